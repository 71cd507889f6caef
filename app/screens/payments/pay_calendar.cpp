/*
 * Paints one month as rows of seven day cells and lists what can be paid on the chosen day.
 * PayCalendar::setData builds one CalendarMonth and feeds both the grid and the lines below from
 * it, so tints and list agree. A release over a day travels back out as picked and then dayPicked;
 * the highlight and the list change only when setData is called again. Painting and hit testing
 * share cellRect(), and the height comes from the same cellHeight(), so geometry changes belong
 * there.
 */
#include "screens/payments/pay_calendar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "core/theme.h"
#include "widgets/clear_layout.h"
#include "widgets/month_switch.h"
#include "widgets/small_views.h"
#include "widgets/text_style.h"

namespace {

constexpr double kTint = 0.14;      // a tinted day: its colour at 14 %
constexpr double kCellShape = 0.72; // a cell's height to its width
constexpr int kHeadRow = 22;        // the weekday names' row
constexpr int kBadge = 16;          // the count on a window's last day
constexpr int kDot = 8;

const char *kWeekdays[] = {"пн", "вт", "ср", "чт", "пт", "сб", "вс"};

} // namespace

// ---- the grid ----
//
//   пн вт ср чт пт сб вс      head row, kHeadRow high
//   [ ][ ][1][2][3][4][5]     cells 7 across, Gap::tight apart,
//   [6][7] …                  kCellShape as high as wide

PayCalendarGrid::PayCalendarGrid(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("calGrid"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setCursor(Qt::PointingHandCursor);
}

void PayCalendarGrid::setMonth(const CalendarMonth &month, const QString &today, const QString &selected)
{
    _month = month;
    _today = today;
    _selected = selected;
    // Months differ in their number of rows, so the height for the same width may change and the
    // layout has to ask again.
    updateGeometry();
    update();
}

// Seven cells share what six gaps leave; the division rounds down, so up to 6 pixels stay free at
// the right. A cell 50 wide becomes 36 high (50 × 0.72), but Gap::wide is the least height.
int PayCalendarGrid::cellHeight(int width) const
{
    const int cellWidth = (width - 6 * Tl::Gap::tight) / 7;
    return qMax(Tl::Gap::wide, qRound(cellWidth * kCellShape));
}

// Index 9 is row 1, column 2. The width formula has to match the one in cellHeight(), or the cells
// lose their proportion.
QRect PayCalendarGrid::cell(int index, int width) const
{
    const int gap = Tl::Gap::tight;
    const int w = (width - 6 * gap) / 7;
    const int h = cellHeight(width);
    const int row = index / 7, col = index % 7;
    return {col * (w + gap), kHeadRow + gap + row * (h + gap), w, h};
}

// With 2 blanks, day 1 is index 2, the third column, and day 6 is index 7, which starts the second
// row.
QRect PayCalendarGrid::cellRect(int day) const { return cell(_month.blanks + day - 1, width()); }

int PayCalendarGrid::heightForWidth(int width) const
{
    // Adding 6 rounds up to whole weeks: 2 blanks and 30 days give 38 / 7 = 5 rows, 6 blanks and
    // 31 days give 43 / 7 = 6.
    const int rows = (_month.blanks + _month.days + 6) / 7;
    return kHeadRow + Tl::Gap::tight + rows * (cellHeight(width) + Tl::Gap::tight);
}

QSize PayCalendarGrid::sizeHint() const { return {320, heightForWidth(320)}; }
QSize PayCalendarGrid::minimumSizeHint() const { return {7 * Tl::Gap::wide, heightForWidth(7 * Tl::Gap::wide)}; }

void PayCalendarGrid::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int W = width();
    p.setFont(Tl::Text::caption.font());
    p.setPen(Tl::muted);
    for (int col = 0; col < 7; ++col) {
        const QRect c = cell(col, W);
        p.drawText(QRect(c.left(), 0, c.width(), kHeadRow), Qt::AlignCenter, QString::fromUtf8(kWeekdays[col]));
    }
    const QFont dayFont = Tl::Text::labelStrong.font();
    const QFont badgeFont = Tl::Text::badge.font();
    for (int day = 1; day <= _month.days; ++day) {
        // Half a pixel in on each side keeps a pen 1 wide inside the cell and on whole pixels.
        const QRectF c = QRectF(cellRect(day)).adjusted(0.5, 0.5, -0.5, -0.5);
        const QString date = _month.date(day);
        const QList<CalendarEntry> covering = _month.on(day);
        // Reset for each day, as the text of the day before left its own pen set. When the
        // selected day is also today, the selection's outline wins.
        p.setPen(Qt::NoPen);
        p.setBrush(covering.isEmpty() ? QColor(Tl::transparent) : Tl::alphaF(payTintColor(CalendarMonth::top(covering)), kTint));
        if (date == _selected)
            p.setPen(QPen(Tl::bronze, 2));
        else if (date == _today)
            p.setPen(QPen(Tl::white, 1));
        p.drawRoundedRect(c, Tl::Gap::item, Tl::Gap::item);
        p.setFont(dayFont);
        p.setPen(Tl::text);
        p.drawText(c, Qt::AlignCenter, QString::number(day));
        const QList<CalendarEntry> ending = _month.endingOn(day);
        if (!ending.isEmpty()) {
            const QRectF badge(c.right() - kBadge + 1, c.top() - 1, kBadge, kBadge);
            p.setPen(Qt::NoPen);
            p.setBrush(payTintColor(CalendarMonth::top(ending)));
            p.drawEllipse(badge);
            p.setFont(badgeFont);
            p.setPen(Tl::black);
            p.drawText(badge, Qt::AlignCenter, QString::number(ending.size()));
        }
    }
}

// Tests the same rectangles that were painted, so a release in a gap, on a blank or on the weekday
// names picks nothing.
void PayCalendarGrid::mouseReleaseEvent(QMouseEvent *event)
{
    for (int day = 1; day <= _month.days; ++day)
        if (cellRect(day).contains(event->position().toPoint())) {
            Q_EMIT picked(_month.date(day));
            return;
        }
}

// ---- the block ----

PayCalendar::PayCalendar(QWidget *parent) : Block(QStringLiteral("Календарь оплат"), {}, parent)
{
    setObjectName(QStringLiteral("payCalendar"));
    _switch = new MonthSwitch(QStringLiteral("calPrev"), QStringLiteral("calNext"), QStringLiteral("calMonth"));
    connect(_switch, &MonthSwitch::stepped, this, &PayCalendar::monthStepped);
    setTrailing(_switch);
    _grid = new PayCalendarGrid;
    connect(_grid, &PayCalendarGrid::picked, this, &PayCalendar::dayPicked);
    addWidget(_grid);
    auto *legend = textLabel(QStringLiteral("зелёный — ещё рано · жёлтый — скоро оплатить · красный — ≤ 3 дней / "
                                            "просрочено · серый — оплачено"),
                             Tl::Text::mutedCaption, {.wrap = true});
    legend->setObjectName(QStringLiteral("calLegend"));
    addWidget(legend);
    _caption = textLabel(QString(), Tl::Text::bodyBold, {.wrap = true});
    _caption->setObjectName(QStringLiteral("calCaption"));
    addWidget(_caption);
    _list = new QWidget;
    _list->setObjectName(QStringLiteral("calList"));
    _listColumn = plainColumn(_list, Tl::Gap::item);
    addWidget(_list);
}

QString PayCalendar::caption() const { return _caption->text(); }

void PayCalendar::setData(const Payments &payload, const QString &month, const QString &selected)
{
    const CalendarMonth shown = payCalendar(payload, month);
    _switch->setTitle(monthName(month));
    _grid->setMonth(shown, payload.today, selected);
    clearLayout(_listColumn);
    // An empty selection or a day of another month gets only the prompt. The lines were cleared
    // before this return, so old ones can't reappear when the list is next shown.
    if (selected.left(7) != month) {
        _caption->setText(QStringLiteral("Нажмите на день, чтобы увидеть платежи"));
        _list->hide();
        return;
    }
    // In a yyyy-MM-dd date the day starts at position 8: an ending of 07 gives 7, the plain day
    // number that on() and e.to work with.
    const int day = selected.mid(8, 2).toInt();
    const QList<CalendarEntry> covering = shown.on(day);
    _caption->setText((selected == payload.today ? QStringLiteral("Сегодня, ") : QString()) + payFullDate(selected)
                      + (covering.isEmpty() ? QStringLiteral(" — платежей нет") : QStringLiteral(" — можно оплатить:")));
    for (const CalendarEntry &e : covering) {
        auto *line = new QWidget;
        line->setObjectName(QStringLiteral("calLine_") + e.reminder.id);
        auto *row = plainRow(line, Tl::Gap::item);
        row->addWidget(new Dot(payTintColor(e.tint), kDot));
        row->addWidget(textLabel(e.reminder.title, Tl::Text::label, {.wrap = true}), 1);
        // Paid is tested first, so a paid reminder says so even on its last day. An unpaid one
        // with e.to = 20 reads "последний день" on day 20 and "до 20-го" on day 18.
        const QString when = e.tint == PayTint::Paid ? QStringLiteral("оплачено")
                             : e.to == day          ? QStringLiteral("последний день")
                                                    : QStringLiteral("до %1-го").arg(e.to);
        auto *right = textLabel(when, Tl::Text::mutedNote);
        right->setObjectName(QStringLiteral("calWhen_") + e.reminder.id);
        row->addWidget(right);
        _listColumn->addWidget(line);
    }
    // Undoes the hide() of an earlier call; with nothing to pay the caption stands alone.
    _list->setVisible(!covering.isEmpty());
}
