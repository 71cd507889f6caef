/*
 * Lays out and paints the content blocks and brings them to new data in place. Stats puts each
 * tile from statTile into a Reveal, and StatsLayout splits them into rows by Stats::rowSizes;
 * later figures are written into the same tiles, found by the object names statTile gave them,
 * unless a tile's shape changed. KV and the tiles read a figure's colour from its text when none
 * is given, so a new text is followed by a new colour. CountUp waits for its first show, then an
 * animation moves the shown number from its start to its target.
 */
#include "widgets/page_blocks.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

#include "core/formats.h"
#include "core/motion.h"
#include "core/theme.h"
#include "widgets/arranged_layout.h"
#include "widgets/clear_layout.h"
#include "widgets/icons.h"
#include "widgets/money_text.h"
#include "widgets/reveal.h"
#include "widgets/text_style.h"

namespace {

// A small chevron pointing right, drawn in its own box.
class Chevron final : public QWidget {
public:
    Chevron(int size, QColor color, QWidget *parent = nullptr) : QWidget(parent), _color(color)
    {
        setFixedSize(size, size);
        // Presses on the arrow go to the line under it, which handles the tap.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The points lie on a grid of 24: in a box of 18 the scale is 0.75, so the tip at (15.5,
        // 12) lands near (11.6, 9).
        const qreal s = width() / 24.0;
        p.setPen(QPen(_color, 1.8 * s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF{QPointF(9.5 * s, 6 * s), QPointF(15.5 * s, 12 * s), QPointF(9.5 * s, 18 * s)});
    }

private:
    QColor _color;
};

// Rows of tiles balanced by Stats::rowSizes, 14 apart both ways.
class StatsLayout final : public ArrangedLayout {
protected:
    // Takes the items in order, sizes[i] of them per row, and adds up the row heights that
    // Arrange::row returns, with a gap before every row but the first. The sum is the layout's
    // height for this width; `apply` is only handed on to the rows.
    int arrange(const QRect &r, bool apply) const override
    {
        const QList<QLayoutItem *> items = visibleItems();
        const QList<int> sizes = Stats::rowSizes(r.width(), int(items.size()));
        int y = 0, start = 0;
        for (int i = 0; i < sizes.size(); ++i) {
            if (i > 0)
                y += Tl::tileGap;
            const QList<QLayoutItem *> group = items.mid(start, sizes[i]);
            y += Arrange::row(group, QRect(r.x(), r.y() + y, r.width(), 0), Tl::tileGap, {}, int(group.size()),
                              apply);
            start += sizes[i];
        }
        return y;
    }
    // The width at which rowSizes puts all tiles on one row: adding the gap back gives n * 184,
    // and dividing by 184 gives n columns.
    int preferredWidth() const override { return int(visibleItems().size()) * 184 - Tl::tileGap; }
    int narrowestWidth() const override { return 0; }
};

// The object names set here are how Stats::setItems finds the labels again, so the two must change
// together. The icon and the note are made only when their texts are not empty, which is why
// sameShape compares just those.
QWidget *statTile(const Stat &stat)
{
    auto *card = new TlCard;
    card->setPadding(Tl::cardPadding);
    card->body()->setSpacing(0);
    auto *head = new QHBoxLayout;
    head->setContentsMargins(0, 0, 0, 0);
    head->setSpacing(0);
    if (!stat.icon.isEmpty()) {
        auto *icon = new QLabel;
        icon->setPixmap(kitIcon(stat.icon, Tl::bronze).pixmap(15, 15));
        icon->setFixedSize(15, 15);
        head->addWidget(icon, 0, Qt::AlignTop);
        head->addSpacing(Tl::Gap::icon);
    }
    auto *label = textLabel(stat.label, Tl::Text::label.withColor(Tl::soft), {.wrap = true});
    label->setObjectName(QStringLiteral("statLabel"));
    head->addWidget(label, 1);
    card->body()->addLayout(head);
    card->body()->addSpacing(Tl::Gap::head);
    auto *value = new MoneyText(stat.value, Tl::Text::statFigure.withColor(statValueColor(stat)));
    value->setObjectName(QStringLiteral("statValue"));
    card->body()->addWidget(value);
    if (!stat.note.isEmpty()) {
        card->body()->addSpacing(Tl::Gap::note);
        auto *note = textLabel(stat.note, Tl::Text::hint.withColor(Tl::muted), {.wrap = true});
        note->setObjectName(QStringLiteral("statNote"));
        card->body()->addWidget(note);
    }
    // Takes up the spare height when the card is taller than its texts, so they stay at the top.
    card->body()->addStretch(1);
    return card;
}

// Whether a tile made for a can show b by its texts alone.
bool sameShape(const Stat &a, const Stat &b)
{
    // The icon must be the same because setItems never redraws it. For the note only its presence
    // counts: "a" to "b" is a change of text, "a" to empty needs a tile without that label.
    return a.icon == b.icon && a.note.isEmpty() == b.note.isEmpty();
}

} // namespace

// ---- EmptyNote ----

EmptyNote::EmptyNote(const QString &text, const QString &title, QWidget *parent) : QWidget(parent)
{
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(Tl::Gap::item, Tl::emptyPadY, Tl::Gap::item, Tl::emptyPadY);
    col->setSpacing(0);
    _text = textLabel(text, Tl::Text::mutedBody, {.wrap = true});
    _text->setAlignment(Qt::AlignHCenter);
    col->addWidget(_text);
    // Made after the text, so the note's first label stays its text.
    _title = textLabel(title, Tl::Text::heading, {.wrap = true});
    _title->setAlignment(Qt::AlignHCenter);
    // The gap under the title goes with it.
    _title->setContentsMargins(0, 0, 0, Tl::Gap::note);
    col->insertWidget(0, _title);
    // Done after the layout has given the label a parent: a widget without one would open as a
    // window of its own when made visible.
    _title->setVisible(!title.isEmpty());
}

void EmptyNote::setText(const QString &text)
{
    _text->setText(text);
}

void EmptyNote::setTitle(const QString &title)
{
    _title->setText(title);
    _title->setVisible(!title.isEmpty());
}

// ---- KV ----

KV::KV(const QString &label, const QString &value, const QString &note, std::optional<QColor> color,
       std::function<void()> onTap, QWidget *parent)
    : QWidget(parent), _color(color), _onTap(std::move(onTap))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, Tl::Gap::icon, 0, Tl::Gap::icon);
    row->setSpacing(0);
    _left = new QVBoxLayout;
    _left->setContentsMargins(0, 0, 0, 0);
    _left->setSpacing(0);
    _label = textLabel(label, Tl::Text::body, {.wrap = true});
    _left->addWidget(_label);
    if (!note.isEmpty()) {
        _note = textLabel(note, Tl::Text::mutedNote, {.wrap = true});
        _left->addWidget(_note);
    }
    row->addLayout(_left, 1);
    row->addSpacing(Tl::Gap::head);
    _value = textLabel(value, Tl::Text::bodyStrong, {.wrap = true});
    _value->setObjectName(QStringLiteral("kvValue"));
    _value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(_value, 0);
    if (_onTap) {
        row->addWidget(new Chevron(18, Tl::muted, this), 0, Qt::AlignVCenter);
        setCursor(Qt::PointingHandCursor);
        // Has Qt repaint the line as the pointer enters and leaves, which the highlight in
        // paintEvent depends on.
        setAttribute(Qt::WA_Hover);
    }
    recolor();
}

void KV::setValue(const QString &value)
{
    _value->setText(value);
    recolor();
}

// Sets all parts anew: a colour left out drops the earlier one. A note label is made the first
// time it is needed and from then on only hidden when the note is empty.
void KV::setLine(const QString &label, const QString &value, const QString &note, std::optional<QColor> color)
{
    _label->setText(label);
    if (!note.isEmpty() && !_note) {
        _note = textLabel(note, Tl::Text::mutedNote, {.wrap = true});
        _left->addWidget(_note);
    }
    if (_note) {
        _note->setText(note);
        _note->setVisible(!note.isEmpty());
    }
    // Set before setValue, whose recolor() reads it.
    _color = color;
    setValue(value);
}

QString KV::value() const
{
    return _value->text();
}

QColor KV::valueColor() const
{
    if (_color)
        return *_color;
    return moneyTone(_value->text()).value_or(Tl::text);
}

// Must run after each change of the text or of _color, since the label keeps the colour it was
// last given.
void KV::recolor()
{
    setTextStyle(_value, Tl::Text::bodyStrong.withColor(valueColor()));
}

void KV::paintEvent(QPaintEvent *)
{
    // The highlight is drawn only for a line with an action; the labels are child widgets and so
    // paint on top of it.
    if (!_onTap || !underMouse())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Tl::pressHighlight);
    p.drawRoundedRect(QRectF(rect()).adjusted(-4, 0, 4, 0), Tl::radius, Tl::radius);
}

void KV::mouseReleaseEvent(QMouseEvent *e)
{
    // Letting go outside the line cancels the tap.
    if (_onTap && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        _onTap();
}

// ---- Stats ----

QColor statValueColor(const Stat &stat)
{
    if (stat.color)
        return *stat.color;
    if (const auto tone = moneyTone(stat.value))
        return *tone;
    // Reached only when the text has no tone. KV::valueColor has no such step: a zero amount
    // without a tone stays in the plain text colour there.
    return isZeroMoney(stat.value) ? Tl::muted : Tl::text;
}

// Fills rows with p tiles each and leaves the rest to the last one. With a gap of 14, five tiles
// in a width of 750 give c = floor(764 / 184) = 4, r = 2 rows and p = 3, so the rows are 3 and 2
// rather than 4 and 1.
QList<int> Stats::rowSizes(double width, int n)
{
    QList<int> out;
    // Needed before the bounds below, whose upper limit n must not be less than 1.
    if (n <= 0)
        return out;
    const int c = qBound(1, int(std::floor((width + Tl::tileGap) / 184.0)), n);
    const int r = qBound(1, (n + c - 1) / c, 99);
    // At least 1, so the loop below always comes to an end.
    const int p = qBound(1, (n + r - 1) / r, c);
    for (int left = n; left > 0; left -= p)
        out.append(qMin(p, left));
    return out;
}

Stats::Stats(const QList<Stat> &items, QWidget *parent) : QWidget(parent), _items(items)
{
    // Must come before build(), which adds to this layout.
    setLayout(new StatsLayout);
    build();
}

// Appends to _tiles and the layout, so both have to be empty when it runs. _tiles keeps the tile
// itself, not the Reveal around it.
void Stats::build()
{
    for (const Stat &s : std::as_const(_items)) {
        QWidget *tile = statTile(s);
        _tiles.append(tile);
        layout()->addWidget(new Reveal(tile, int(_tiles.size()) - 1, true));
    }
}

void Stats::setItems(const QList<Stat> &items)
{
    if (items == _items)
        return;
    bool inPlace = items.size() == _items.size();
    for (int i = 0; inPlace && i < items.size(); ++i)
        inPlace = sameShape(items[i], _items[i]);
    if (!inPlace) {
        // The old tiles leave the layout and the list together, and _items is replaced before
        // build() reads it.
        clearLayout(layout());
        _tiles.clear();
        _items = items;
        build();
        return;
    }
    for (int i = 0; i < items.size(); ++i) {
        const Stat &s = items[i];
        QWidget *tile = _tiles[i];
        tile->findChild<QLabel *>(QStringLiteral("statLabel"))->setText(s.label);
        auto *value = tile->findChild<MoneyText *>(QStringLiteral("statValue"));
        value->setText(s.value);
        // The colour may change with the sign of the new figure, so the style is set along with
        // the text.
        value->setStyle(Tl::Text::statFigure.withColor(statValueColor(s)));
        // A tile made without a note has no such label; sameShape has made sure that the new note
        // is empty then too.
        if (auto *note = tile->findChild<QLabel *>(QStringLiteral("statNote")))
            note->setText(s.note);
    }
    _items = items;
}

// ---- CountUp ----

CountUp::CountUp(double value, const TextStyle &style, QWidget *parent)
    : QWidget(parent), _style(style), _target(value)
{
    _anim.setDuration(900);
    _anim.setStartValue(0.0);
    _anim.setEndValue(1.0);
    // The animation runs evenly from 0 to 1 and the easing is applied here. From 1000 to 2000,
    // half the time gives 1 - 0.5³ = 0.875, so 1875 is shown.
    connect(&_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        _shown = _from + (_target - _from) * Ease::outCubic(v.toReal());
        update();
    });
    if (!Motion::enabled())
        _shown = _target;
}

QString CountUp::text() const
{
    return money(double(qRound64(_shown)));
}

void CountUp::runTo(double target)
{
    _target = target;
    _anim.stop();
    if (!Motion::enabled()) {
        _shown = target;
        update();
        return;
    }
    // Starts from the number on screen, so a change in mid-count goes on without a jump.
    _from = _shown;
    _anim.start();
}

void CountUp::setValue(double value)
{
    // Before the first show the value is only stored; showEvent starts the count to it.
    if (!_started) {
        _target = value;
        if (!Motion::enabled())
            _shown = value;
        update();
        return;
    }
    if (value != _target || _anim.state() == QAbstractAnimation::Running)
        runTo(value);
}

// Only the first show counts up from 0; hiding and showing again leaves the figure as it is.
void CountUp::showEvent(QShowEvent *)
{
    if (_started)
        return;
    _started = true;
    _shown = Motion::enabled() ? 0 : _target;
    if (Motion::enabled())
        runTo(_target);
}

// The shown text is measured too, since on the way down from a larger amount it can be wider than
// the target.
QSize CountUp::sizeHint() const
{
    // Wide enough for the final figure so the box does not jump while counting.
    const qreal w = qMax(moneyTextWidth(money(_target), _style, TengeSign::Plain),
                         moneyTextWidth(text(), _style, TengeSign::Plain));
    return {int(std::ceil(w)) + 1, QFontMetrics(_style.font()).height()};
}

void CountUp::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paintMoney(p, rect(), text(), _style, Qt::AlignLeft | Qt::AlignVCenter, TengeSign::Plain);
}
