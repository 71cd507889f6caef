/*
 * Draws and checks form inputs on top of Qt's own widgets. FloatingField lets QLineEdit paint
 * itself and adds a label or example over it; IntField turns a text change into a check, a note
 * and, if the note's height changed, a new layout. WrapCheck measures and paints its sentence from
 * the same offset, so the two agree. In PickChips a click goes through setSelected() to the chips
 * first and out as picked() second. The free functions at the end build ready fields and keep a
 * search box and its stored query in step.
 */
#include "widgets/form_fields.h"
#include "widgets/form_steps.h"

#include <QPainter>
#include <QVBoxLayout>
#include <QStyleOption>
#include <QToolButton>

#include "core/figures.h"
#include "core/motion.h"
#include "core/theme.h"
#include "widgets/digit_limit.h"
#include "widgets/icons.h"
#include "widgets/kit_paint.h"
#include "widgets/small_views.h"
#include "widgets/wrap_layout.h"
#include "widgets/text_style.h"
#include "widgets/touch_watch.h"

namespace {
constexpr int kLabelLift = 14; // room at the top for the floated label
constexpr int kFieldHeight = 58;
} // namespace

FloatingField::FloatingField(const QString &label, QWidget *parent) : QLineEdit(parent), _label(label)
{
    setAccessibleName(label);
    setTextMargins(0, kLabelLift, 0, 0);
    connect(this, &QLineEdit::textChanged, this, [this] { update(); });
}

void FloatingField::setLabel(const QString &label)
{
    _label = label;
    setAccessibleName(label);
    update();
}

// QLineEdit's setter is not virtual, so this one hides it instead of overriding it: a call through
// a QLineEdit pointer reaches the base and sets the placeholder that Qt paints.
void FloatingField::setPlaceholderText(const QString &example)
{
    _example = example;
    update();
}

QSize FloatingField::sizeHint() const
{
    return {QLineEdit::sizeHint().width(), kFieldHeight};
}

QSize FloatingField::minimumSizeHint() const
{
    return {QLineEdit::minimumSizeHint().width(), kFieldHeight};
}

void FloatingField::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    update();
}

void FloatingField::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    update();
}

void FloatingField::paintEvent(QPaintEvent *event)
{
    // The base goes first because its frame and background would cover the label. An empty label
    // ends the painting here, so such a field shows no example either.
    QLineEdit::paintEvent(event);
    if (_label.isEmpty())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    const auto [left, right] = textColumn();
    const int across = qMax(0, right - left);
    if (floating()) {
        p.setFont(Tl::Text::note.font());
        p.setPen(hasFocus() ? Tl::lightBronze : Tl::muted);
        p.drawText(QRect(left, 7, across, 16), Qt::AlignLeft | Qt::AlignVCenter,
                   p.fontMetrics().elidedText(_label, Qt::ElideRight, across));
        if (text().isEmpty() && !_example.isEmpty()) {
            // Where the typed text will start: the line edit's contents less
            // its text margins and the 2 px it keeps on either side.
            QRect box = textRect().adjusted(2, 0, -2, 0);
            box.setLeft(qMax(box.left(), left));
            box.setRight(qMin(box.right(), right));
            p.setFont(font());
            p.setPen(Tl::muted);
            p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter,
                       fontMetrics().elidedText(_example, Qt::ElideRight, box.width()));
        }
    } else {
        p.setFont(font());
        p.setPen(Tl::muted);
        p.drawText(QRect(left, 0, across, height()), Qt::AlignLeft | Qt::AlignVCenter,
                   fontMetrics().elidedText(_label, Qt::ElideRight, across));
    }
}

QRect FloatingField::textRect() const
{
    QStyleOptionFrame option;
    initStyleOption(&option);
    return style()->subElementRect(QStyle::SE_LineEditContents, &option, this).marginsRemoved(textMargins());
}

QPair<int, int> FloatingField::textColumn() const
{
    const int pad = Tl::fieldPadding + 1;
    int left = pad;
    int right = width() - pad;
    // The line edit moves its text past an action's icon by the icon's room;
    // the label and the example, painted here, move as far.
    for (const QToolButton *icon : findChildren<QToolButton *>(Qt::FindDirectChildrenOnly)) {
        // isHidden() asks about the icon itself, so the answer holds before the window is shown,
        // when isVisible() would still be false.
        if (icon->isHidden())
            continue;
        // The half of the field an icon stands in decides which edge it moves. QRect::right() is
        // the last pixel inside, hence the + 1: an icon at x 10, 20 px wide, has right() 29, and
        // the text starts at 30 plus pad.
        const QRect r = icon->geometry();
        if (r.center().x() < width() / 2)
            left = qMax(left, r.right() + 1 + pad);
        else
            right = qMin(right, r.left() - pad);
    }
    return {left, right};
}

IntField::IntField(const QString &label, const QString &fieldKey, QWidget *parent) : FloatingField(label, parent)
{
    if (!fieldKey.isEmpty())
        setObjectName(fieldKey);
    setInputMethodHints(Qt::ImhDigitsOnly);
    // textEdited leaves out setText(), so filling the form from code does not count as a user's
    // change. problem() reads the live text, not the note, so a listener gets the right answer
    // whichever slot runs first.
    connect(this, &QLineEdit::textEdited, this, &IntField::changed);
    // Typed or set by the form, the note follows the text.
    connect(this, &QLineEdit::textChanged, this, &IntField::showProblem);
}

std::optional<QString> IntField::problem() const
{
    if (!_range)
        return countTextProblem(text());
    // The form's note replaces this answer only when countTextProblem() accepts the text. With 1
    // to 10 allowed, 25 gets the note, while letters keep their own reason.
    auto problem = countProblem(text(), _range->min, _range->max);
    // Out of range, in the form's own words when it has them.
    if (problem && !_range->note.isEmpty() && !countTextProblem(text()))
        return _range->note;
    return problem;
}

void IntField::setRange(qint64 min, qint64 max, const QString &note)
{
    _range = Range{min, max, note};
    showProblem();
}

void IntField::showProblem()
{
    // The room is taken before the note changes, as the comparison below needs the old height. A
    // new layout is asked for only when the height differs, not on each keystroke.
    const int before = noteRoom();
    setFieldNote(this, problem().value_or(QString()));
    // The field grows by the note instead of squeezing the text into what
    // the floated label leaves.
    if (noteRoom() != before)
        updateGeometry();
}

int IntField::noteRoom() const
{
    const QLabel *note = fieldNote(this);
    return note && !note->isHidden() ? note->sizeHint().height() : 0;
}

QSize IntField::sizeHint() const { return FloatingField::sizeHint() + QSize(0, noteRoom()); }

QSize IntField::minimumSizeHint() const { return FloatingField::minimumSizeHint() + QSize(0, noteRoom()); }

std::optional<qint64> IntField::value() const
{
    if (problem())
        return std::nullopt;
    // An empty field has no problem() yet no number either: toLongLong() then leaves ok false and
    // the result is nothing. A caller who must tell empty from wrong has to ask problem().
    bool ok = false;
    const qint64 n = text().trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

WrapCheck::WrapCheck(const QString &text, QWidget *parent) : QCheckBox(text, parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    connect(this, &QAbstractButton::toggled, this, [this] { update(); });
}

QRect WrapCheck::indicatorRect() const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    return style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
}

// The sentence is measured and painted from this one offset; if the two differed, the wrapping and
// so the height would not match.
int WrapCheck::textLeft() const
{
    return indicatorRect().width() + style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, this);
}

int WrapCheck::heightForWidth(int width) const
{
    const int textWidth = qMax(1, width - textLeft());
    const QRect text = fontMetrics().boundingRect(QRect(0, 0, textWidth, 100000), Qt::TextWordWrap, this->text());
    return qMax(indicatorRect().height(), text.height());
}

// A text's width as the wrapping lays it out, rounded up: a width rounded to
// the nearest pixel can fall a fraction short and send the last word down.
static int checkLineWidth(const QFontMetrics &metrics, const QString &text)
{
    return metrics.boundingRect(QRect(0, 0, QWIDGETSIZE_MAX, QWIDGETSIZE_MAX), Qt::AlignLeft, text).width();
}

QSize WrapCheck::sizeHint() const
{
    const int line = checkLineWidth(fontMetrics(), text());
    const int width = textLeft() + qMin(line, Tl::formMaxWidth);
    return {width, heightForWidth(width)};
}

QSize WrapCheck::minimumSizeHint() const
{
    // Room for the box and a few words; the rest wraps.
    const int width = textLeft() + qMin(checkLineWidth(fontMetrics(), text()), fontMetrics().averageCharWidth() * 12);
    // The height is only the box's, since the true height depends on the width and comes from
    // heightForWidth().
    return {width, indicatorRect().height()};
}

void WrapCheck::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRect box = indicatorRect();
    const int textHeight = heightForWidth(width());
    // The box sits by the first line, not in the middle of a tall paragraph.
    const int lineHeight = fontMetrics().height();
    // With a 20 px line and a 16 px box, the top is (20 - 16) / 2 = 2.
    option.rect = QRect(box.left(), (qMin(lineHeight, textHeight) - box.height()) / 2, box.width(), box.height());
    style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &p, this);
    p.setFont(font());
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    p.drawText(QRect(textLeft(), 0, width() - textLeft(), height()), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
               text());
}

FieldLabel::FieldLabel(const QString &text, QWidget *parent) : QLabel(parent)
{
    // Set before the text, so a label that looks like markup is shown as typed and not read as
    // rich text.
    setTextFormat(Qt::PlainText);
    setText(text);
    setWordWrap(true);
    setTextStyle(this, Tl::Text::mutedBody);
}

Chip::Chip(const QString &label, Kind kind, QWidget *parent)
    : QAbstractButton(parent), _touch(new TouchWatch(this)), _kind(kind)
{
    setAttribute(Qt::WA_Hover); // repaints on entering and leaving; paint asks underMouse()
    setText(label);
    setCheckable(false);
    setCursor(Qt::PointingHandCursor);
    setFont(Tl::Text::labelMedium.font());
    _anim.setDuration(150);
    connect(&_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        _sel = v.toReal();
        update();
    });
}

int Chip::verticalPadding() const
{
    return _touch->narrow() ? 13 : 9;
}

QSize Chip::sizeHint() const
{
    const QFontMetrics fm(font());
    // With a 17 px font height this is 17 + 18 + 2 = 37 high, or 17 + 26 + 2 = 45 in the narrow
    // case.
    return {fm.horizontalAdvance(text()) + 28 + 2, fm.height() + 2 * verticalPadding() + 2};
}

void Chip::setSelected(bool on)
{
    if (on == _selected)
        return;
    _selected = on;
    setAccessibleDescription(on ? QStringLiteral("selected") : QString());
    _anim.stop();
    // A chip not on screen jumps to its end state, so the chips PickChips builds start with the
    // right one already lit.
    if (!Motion::enabled() || !isVisible()) {
        _sel = on ? 1 : 0;
        update();
        return;
    }
    // Starting from the current _sel lets a change made halfway run back from there without a
    // jump. Both ends are doubles because the animation needs one type to interpolate.
    _anim.setStartValue(_sel);
    _anim.setEndValue(on ? 1.0 : 0.0);
    _anim.start();
}

void Chip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Filter chips fill with bronze at 12 %; choice chips are painted alike.
    const QColor base = underMouse() ? Tl::chipHover : Tl::field;
    p.setBrush(lerpColor(base, Tl::chipSelectedSoft, _sel));
    p.setPen(QPen(lerpColor(Tl::outline, Tl::deepBronze, _sel), 1));
    p.drawRoundedRect(box, Tl::radius, Tl::radius);
    const QColor fg = _kind == Kind::Filter ? lerpColor(Tl::text, Tl::lightBronze, _sel) : Tl::text;
    p.setPen(isEnabled() ? fg : withAlphaF(fg, Tl::disabledOpacity));
    p.setFont(font());
    p.drawText(rect(), Qt::AlignCenter, text());
}

PickChips::PickChips(const Options &options, const QVariant &selected, QWidget *parent)
    : QWidget(parent), _options(options), _selected(selected)
{
    auto *wrap = new WrapLayout(Tl::Gap::item, Tl::Gap::item, WrapLayout::Align::Start, this);
    wrap->setContentsMargins(0, 0, 0, 0);
    for (const auto &[value, label] : options) {
        auto *chip = new Chip(label, Chip::Kind::Choice, this);
        chip->setObjectName(QStringLiteral("pick_") + value.toString());
        chip->setSelected(value == selected);
        // The selection is stored before the signal, so a slot that reads selected() sees the new
        // value. value = value gives the lambda its own copy, not a reference into the list.
        connect(chip, &QAbstractButton::clicked, this, [this, value = value] {
            setSelected(value);
            Q_EMIT picked(value);
        });
        wrap->addWidget(chip);
        _chips.append(chip);
    }
}

// Chip i belongs to option i, so the two lists must keep one order. Setting from code emits
// nothing, and options with equal values light up together, while chip() finds the first.
void PickChips::setSelected(const QVariant &value)
{
    _selected = value;
    for (int i = 0; i < _chips.size(); ++i)
        _chips[i]->setSelected(_options[i].first == value);
}

Chip *PickChips::chip(const QVariant &value) const
{
    for (int i = 0; i < _chips.size(); ++i)
        if (_options[i].first == value)
            return _chips[i];
    return nullptr;
}

QWidget *labelledField(const QString &label, QWidget *field)
{
    auto *box = new QWidget;
    auto *col = plainColumn(box, Tl::Gap::item);
    col->addWidget(new FieldLabel(label));
    col->addWidget(field);
    return box;
}

FloatingField *namedField(const QString &label, const QString &key, const QString &text, const QString &example)
{
    auto *field = new FloatingField(label);
    field->setObjectName(key);
    field->setText(text);
    if (!example.isEmpty())
        field->setPlaceholderText(example);
    return field;
}

bool takeQuery(QLineEdit *field, QString &held, const QString &query)
{
    // When textChanged leads back here with the same query, the inner call finds the field equal,
    // stores held and returns true. The outer call then sees held == query and returns false, so
    // the list is rebuilt once. Skipping setText() for equal text also leaves the cursor where the
    // user has it.
    if (field->text() != query)
        field->setText(query);
    if (held == query)
        return false;
    held = query;
    return true;
}

FloatingField *headSearch(const QString &label, const QString &key)
{
    auto *field = new FloatingField(label);
    field->setObjectName(key);
    field->setFixedWidth(Tl::searchWidth);
    // Trailing: the floating label stands where a leading glass would.
    field->addAction(kitIcon(QStringLiteral("search"), Tl::muted), QLineEdit::TrailingPosition);
    return field;
}
