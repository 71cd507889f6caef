/*
 * Paints the head of the home page and keeps it in step with the home data. HomeHeader's
 * constructor makes the title, the spinner and two empty containers; set() then fills the
 * containers with TeamBox, KindBadge and ShiftChip widgets, throwing the old ones away when what
 * they show has changed. The boxes and chips are fixed in size and paint themselves, sharing
 * twoLines() for measuring and paintLines() for drawing. Taps leave through callbacks: a team box
 * opens the employee's sheet, a recent shift's chip calls the navigation function with "reports".
 */
#include "screens/home/home_header.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "core/data/employees.h"
#include "core/data/roles.h"
#include "core/errors.h"
#include "core/formats.h"
#include "core/session.h"
#include "widgets/small_views.h"
#include "widgets/text_style.h"
#include "screens/section.h"
#include "widgets/toast.h"
#include "widgets/wrap_layout.h"

namespace {

// A function-local static is built on the first call, so it does not depend on the order in which
// the globals of other files are initialised.
const TextStyle &smallGrey() { static const TextStyle s = Tl::Text::mutedCaption; return s; }
const TextStyle &strong() { static const TextStyle s = Tl::Text::labelStrong; return s; }
constexpr int kPadX = 10, kPadY = 6;

// Two lines, the small grey one first or last, measured alike for boxes and chips.
QSize twoLines(const QString &top, const TextStyle &topStyle, const QString &bottom, const TextStyle &bottomStyle)
{
    const QFontMetrics a(topStyle.font()), b(bottomStyle.font());
    // The wider line decides the width. Texts of 40 and 65 px give 65 + 2 * 10 + 2 = 87, where the
    // last 2 px leave room for the 1 px border on each side.
    const int w = qMax(a.horizontalAdvance(top), b.horizontalAdvance(bottom));
    return {w + 2 * kPadX + 2, a.height() + b.height() + Tl::Gap::hair + 2 * kPadY};
}

// Uses the same paddings, line heights and gap as twoLines(). Change both together, or the text
// will no longer fit the box that was measured for it.
void paintLines(QPainter &p, const QRect &r, const QString &top, const TextStyle &topStyle, const QString &bottom,
                const TextStyle &bottomStyle)
{
    const QFontMetrics a(topStyle.font()), b(bottomStyle.font());
    p.setFont(topStyle.font());
    p.setPen(topStyle.colorOr(Tl::text));
    p.drawText(QRect(r.left() + kPadX, r.top() + kPadY, r.width() - 2 * kPadX, a.height()), Qt::AlignLeft | Qt::AlignVCenter,
               top);
    p.setFont(bottomStyle.font());
    p.setPen(bottomStyle.colorOr(Tl::text));
    p.drawText(QRect(r.left() + kPadX, r.top() + kPadY + a.height() + Tl::Gap::hair, r.width() - 2 * kPadX, b.height()),
               Qt::AlignLeft | Qt::AlignVCenter, bottom);
}

// The С1/С2 mark of today's shift.
class KindBadge : public QLabel {
public:
    explicit KindBadge(const QString &text)
    {
        setObjectName(QStringLiteral("shiftBadge"));
        setText(text);
        setTextStyle(this, Tl::Text::captionStrong.withColor(Tl::lightBronze));
        setAlignment(Qt::AlignCenter);
        // Measured after the style is set, because the size is taken from the label's own font.
        setFixedSize(QFontMetrics(font()).horizontalAdvance(text) + 2 * Tl::Gap::item, QFontMetrics(font()).height() + 4);
    }

protected:
    void paintEvent(QPaintEvent *e) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Tl::cardHighlightBorder, 1));
        p.setBrush(Tl::chipSelected);
        // The half pixel inset puts the 1 px pen on pixel centres, which keeps the border sharp
        // and inside the widget.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        // QLabel opens its own painter on this widget, and only one may be active on it at a time,
        // so this one ends first. The text then lands on top of the fill.
        p.end();
        QLabel::paintEvent(e);
    }
};

} // namespace

// ---- team box ----

TeamBox::TeamBox(const QString &label, const QString &name, std::function<void()> onTap, QWidget *parent)
    : QWidget(parent), _label(label), _name(name), _onTap(std::move(onTap))
{
    setAccessibleName(label + QStringLiteral(": ") + name);
    if (_onTap) {
        // Makes Qt repaint the box when the mouse enters or leaves; paintEvent() reads
        // underMouse() for the hot look. A box without a tap action needs neither this nor the
        // hand cursor.
        setAttribute(Qt::WA_Hover);
        setCursor(Qt::PointingHandCursor);
        setToolTip(QStringLiteral("Открыть карточку"));
    }
    // sizeHint() measures _label and _name, which the initialiser list has already set. Neither
    // text changes afterwards, so the size can be fixed once.
    setFixedSize(sizeHint());
}

QSize TeamBox::sizeHint() const { return twoLines(_label, smallGrey(), _name, strong()); }

void TeamBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool hot = _onTap && underMouse();
    p.setPen(QPen(hot ? Tl::cardHighlightEdge : Tl::outline, 1));
    p.setBrush(hot ? Tl::buttonHot : Tl::homeTileFill);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), Tl::radius, Tl::radius);
    paintLines(p, rect(), _label, smallGrey(), _name, _onTap ? strong().withColor(Tl::lightBronze) : strong());
}

void TeamBox::mouseReleaseEvent(QMouseEvent *event)
{
    // Qt sends the release to the widget that was pressed, even when the mouse has moved off it.
    // The rect test lets the user cancel a press by dragging away.
    if (_onTap && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        _onTap();
}

// ---- chip ----

ShiftChip::ShiftChip(const QString &title, const QString &subtitle, bool today, std::function<void()> onTap,
                     QWidget *parent)
    : QWidget(parent), _title(title), _subtitle(subtitle), _today(today), _onTap(std::move(onTap))
{
    if (_onTap)
        setCursor(Qt::PointingHandCursor);
    setAccessibleName(title + QStringLiteral(", ") + subtitle);
    setFixedSize(sizeHint());
}

QSize ShiftChip::sizeHint() const
{
    const QSize s = twoLines(_title, strong(), _subtitle, smallGrey());
    // Short texts still get a chip 72 px wide: a measured width of 50 becomes 72, while 90 stays
    // 90.
    return {qMax(s.width(), 72), s.height()};
}

void ShiftChip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(_today ? Tl::chipToday : Tl::outline, 1));
    p.setBrush(_today ? Tl::chipSelectedSoft : Tl::homeTileFill);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), Tl::radius, Tl::radius);
    paintLines(p, rect(), _title, strong(), _subtitle, smallGrey());
}

void ShiftChip::mouseReleaseEvent(QMouseEvent *event)
{
    if (_onTap && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        _onTap();
}

// ---- header ----

HomeHeader::HomeHeader(QString name, GoFn go, QWidget *parent)
    : QWidget(parent), _name(std::move(name)), _go(std::move(go))
{
    setObjectName(QStringLiteral("homeHeader"));
    auto *col = plainColumn(this, Tl::Gap::line);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(Tl::Gap::line);
    _title = textLabel(QString(), Tl::Text::greeting, {.wrap = true});
    _title->setObjectName(QStringLiteral("homeTitle"));
    titleRow->addWidget(_title, 1);
    _spinner = new Spinner(18, Tl::bronze);
    _spinner->setObjectName(QStringLiteral("homeRefreshing"));
    _spinner->hide();
    titleRow->addWidget(_spinner, 0, Qt::AlignVCenter);
    col->addLayout(titleRow);
    // The two containers stay for the header's whole life; set() replaces just their layouts and
    // children.
    _today = new QWidget;
    _today->setObjectName(QStringLiteral("homeToday"));
    col->addWidget(_today);
    _chips = new QWidget;
    _chips->setObjectName(QStringLiteral("homeChips"));
    col->addWidget(_chips);
}

QString HomeHeader::title() const { return _title->text(); }

void HomeHeader::setRefreshing(bool on) { _spinner->setVisible(on); }

void HomeHeader::set(const std::optional<HomeData> &data, const QDateTime &clubNow)
{
    const int hour = clubNow.time().hour();
    // The title is set before the early return below, because it depends on the hour, while the
    // stamp holds just the date and the default shift kind. A greeting may thus change without a
    // rebuild.
    _title->setText(homeTitle(hour, _name));
    // Rebuilt only when what they show changes: the payload, the date or the
    // default shift kind.
    const QString stamp = clubNow.toString(QStringLiteral("dd.MM")) + defaultShiftKind(hour);
    // A container without a layout has not been filled yet, so the first call gets past this test
    // even when there is no data.
    if (_shown == data && _shownStamp == stamp && _today->layout())
        return;
    _shown = data;
    _shownStamp = stamp;
    // The layout goes first, since a widget that still has one refuses another. Deleting a layout
    // leaves its widgets alive, so they are deleted separately; direct children are enough, as
    // each takes its own children with it.
    delete _today->layout();
    qDeleteAll(_today->findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    delete _chips->layout();
    qDeleteAll(_chips->findChildren<QWidget *>(Qt::FindDirectChildrenOnly));

    // Today's line.
    auto *line = new WrapLayout(Tl::Gap::item, Tl::Gap::item, WrapLayout::Align::Start, _today);
    line->setContentsMargins(0, 0, 0, 0);
    const std::optional<HomeShift> shift = data ? data->shift : std::optional<HomeShift>();
    QString date = clubNow.toString(QStringLiteral("dd.MM"));
    if (shift)
        date += QStringLiteral(" · ") + hhmm(shift->openedAt);
    auto *dateRow = new QWidget;
    auto *dateLayout = plainRow(dateRow);
    dateLayout->addWidget(textLabel(QStringLiteral("Сегодня · "), Tl::Text::mutedLabel));
    auto *dateLabel = textLabel(date, Tl::Text::labelStrong);
    dateLabel->setObjectName(QStringLiteral("homeDate"));
    dateLayout->addWidget(dateLabel);
    line->addWidget(dateRow);
    // The kind recorded with the shift wins; the one derived from the hour fills in when there is
    // no open shift or it carries no kind.
    const QString kind = shift && shift->kind ? *shift->kind : defaultShiftKind(hour);
    line->addWidget(new KindBadge(shiftBadge(kind)));
    if (shift) {
        const Session s = sessionController().session();
        const bool manages = may(s.me, Right::manageEmployees);
        for (const HomeSlot &slot : homeSlots()) {
            // value() gives an empty name for a slot nobody holds, which is shown as a dash below.
            const QString name = shift->team.value(slot.key);
            std::function<void()> tap;
            // Both conditions are needed for a link: the right to manage employees and a known id.
            // Otherwise tap stays empty and TeamBox shows plain text without a hand cursor.
            if (manages && shift->teamIds.contains(slot.key)) {
                const qint64 id = shift->teamIds.value(slot.key);
                tap = [this, id] { openEmployee(id); };
            }
            auto *box = new TeamBox(slot.label, name.isEmpty() ? QStringLiteral("—") : firstWord(name), tap);
            box->setObjectName(QStringLiteral("team_") + slot.key);
            line->addWidget(box);
        }
    } else if (data) {
        QString closed = QStringLiteral("смена закрыта");
        if (data->lastClosedAt)
            closed += QStringLiteral(" в ") + hhmm(*data->lastClosedAt);
        auto *label = textLabel(closed, Tl::Text::mutedLabel);
        label->setObjectName(QStringLiteral("homeClosed"));
        line->addWidget(label);
    }

    // Chips.
    auto *chips = new WrapLayout(Tl::Gap::item, Tl::Gap::item, WrapLayout::Align::Start, _chips);
    chips->setContentsMargins(0, 0, 0, 0);
    auto *today = new ShiftChip(QStringLiteral("Сегодня"),
                                shift ? QStringLiteral("идёт с ") + hhmm(shift->openedAt)
                                      : QStringLiteral("смена закрыта"),
                                true);
    today->setObjectName(QStringLiteral("chipToday"));
    chips->addWidget(today);
    if (data) {
        int n = 0;
        for (const RecentShift &r : data->recent) {
            // The chips carry no shift of their own into the callback: a tap on any recent one
            // opens the same "reports" section.
            auto *chip = new ShiftChip(shiftBadge(r.kind) + QStringLiteral(" · ") + dayMonth(r.date), firstWord(r.cashier),
                                       false, [this] { _go(QStringLiteral("reports")); });
            chip->setObjectName(QStringLiteral("chipRecent_") + QString::number(n++));
            chips->addWidget(chip);
        }
    }
    // Children added to a parent that is already on screen are not visible at once, so both
    // containers show theirs here, in the same pass that built them.
    for (QWidget *w : _today->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        w->show();
    for (QWidget *w : _chips->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        w->show();
}

// The staff section's employee sheet, read afresh for the id.
void HomeHeader::openEmployee(qint64 id) { openEmployeeById(this, id); }
