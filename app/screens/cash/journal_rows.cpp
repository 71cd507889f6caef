/*
 * Draws the whole journal in a single widget instead of one widget per row. setRows stores the
 * rows and drops the cached layout; layout() measures the texts for a given width and places every
 * row, either as a table with a header from wideFrom up or as stacked lines below it. Size hints,
 * hit testing and painting all read that one cache, so a row is clicked where it is drawn. The
 * cache is keyed by width alone, so any other change that affects heights has to reset it, as
 * setRows does. Mouse events turn a point into a row index through rowAt, for the hover highlight
 * and the tapped signal.
 */
#include "screens/cash/journal_rows.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

#include <QtMath>

#include <algorithm>
#include <memory>

#include "core/data/journal.h"
#include "core/formats.h"
#include "core/theme.h"

namespace {

// Column widths of the wide form; the description takes what is left.
constexpr int kTimeW = 56, kOpW = 150, kMethodW = 160, kEmployeeW = 120, kSumW = 100;
// The narrow form's time column and the gap before its sum.
constexpr int kTimeNarrowW = 44;
// Also taken off the right of the wide form's columns: the method column is 160 wide but its text
// gets 152, so neighbouring texts don't touch.
constexpr int kCellGap = 8;
constexpr int kPillPadX = 8, kPillPadY = 2, kPillRadius = 20;
constexpr int kPillGap = 3; // narrow: pill to description
constexpr double kPillOpacity = 0.14;

// These styles serve both layout() and the painting. Drawing a text in another font than the one
// it was measured in would make its row too high or cut it off.
const TextStyle kHead = Tl::Text::mutedNote;
const TextStyle kTime = Tl::Text::labelStrong;
const TextStyle kTimeNarrow = Tl::Text::mutedNote;
const TextStyle kText = Tl::Text::label;
const TextStyle kMethod = Tl::Text::note.withColor(Tl::soft);
const TextStyle kEmployee = Tl::Text::label;
const TextStyle kSub = Tl::Text::mutedCaption;
const TextStyle kPill = Tl::Text::caption;
const TextStyle kSum = Tl::Text::bodyBold;

} // namespace

// Widths of texts in one font, from the advance of each character: shaping
// every line of a long journal at each layout costs far more than the frame
// has, and one line that fits (the common case) needs no more than this.
// A text near the edge is measured for real.
class JournalRows::Measure {
public:
    // Whole-pixel metrics give the heights, fractional ones the advances, so that rounding errors
    // don't add up over a long text.
    explicit Measure(const QFont &font) : _fm(font), _fmf(font) {}
    const QFontMetrics &metrics() const { return _fm; }
    int height() const { return _fm.height(); }
    int width(QStringView text) const
    {
        qreal sum = 0;
        for (const QChar c : text) {
            // Each distinct character is measured once and then read from the hash, which is what
            // makes long journals cheap.
            auto it = _advance.constFind(c.unicode());
            if (it == _advance.cend())
                it = _advance.insert(c.unicode(), _fmf.horizontalAdvance(c));
            sum += *it;
        }
        // Rounded up once, at the end: a sum of 40.2 gives 41.
        return qCeil(sum);
    }
    // Height of a text wrapped at word boundaries at width. Lines are
    // counted on the estimate with some room to spare, so a text is never
    // given fewer lines than it draws in (at worst a line more).
    int wrapped(int width, const QString &text) const
    {
        const int room = width - kSlack;
        // An empty text still counts as one line high; a caller that wants no height for it must
        // check first, as the narrow form does for the description.
        if (text.isEmpty() || this->width(text) <= room)
            return _fm.height();
        const int space = this->width(u" ");
        int lines = 1, used = 0;
        for (const QStringView word : QStringView(text).split(u' ', Qt::SkipEmptyParts)) {
            const int w = this->width(word);
            // Fills lines greedily. With room 100, a space of 4 and words of 60, 30 and 20, the
            // first two take 94 and the third would reach 118, so it starts line two. The test for
            // used > 0 stops a word wider than the line from leaving an empty line before it.
            if (used > 0 && used + space + w > room) {
                ++lines;
                used = 0;
            }
            used += (used > 0 ? space : 0) + w;
            // A word wider than the line runs over it alone.
        }
        // Takes off the leading under the last line. With a height of 16 and a line spacing of 18,
        // three lines need 54 − 2 = 52, and one line comes to 16, the same as the early return
        // above.
        return lines * _fm.lineSpacing() - (_fm.lineSpacing() - _fm.height());
    }

private:
    static constexpr int kSlack = 3; // kerning the estimate leaves out
    QFontMetrics _fm;
    QFontMetricsF _fmf;
    // Mutable because width() is const and fills it.
    mutable QHash<char16_t, qreal> _advance;
};

// layout() fills this by position, so the order of the fields must match the order there; two
// swapped ones would still compile.
struct JournalRows::Measures {
    Measure head, time, timeNarrow, text, method, employee, sub, pill, sum;
};

namespace {

// Used for measuring and for drawing alike, so the height always belongs to the text that is
// shown.
QString subLine(const JournalRow &row) { return row.method + QStringLiteral(" · ") + row.employee; }

} // namespace

JournalRows::JournalRows(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("journalRows"));
    // Without tracking, move events arrive only while a button is held, and the hover would not
    // follow the mouse.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    QSizePolicy sp = sizePolicy();
    // Makes a parent layout ask heightForWidth(), so the widget gets taller when a narrower width
    // wraps the texts.
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
}

void JournalRows::setRows(const QList<JournalRow> &rows)
{
    // Equal rows keep the measured layout and the hover, so a refresh that brings nothing new
    // costs no repaint.
    if (rows == _rows)
        return;
    _rows = rows;
    // The old positions and the hover index belong to the old list and could point past the end of
    // the new one.
    _layout = {};
    _hover = -1;
    updateGeometry();
    update();
}

QString JournalRows::sumText(const JournalRow &row)
{
    return row.amount == 0 ? QStringLiteral("—") : signedMoney(row.amount);
}

// Cancelled wins over the sign, so a cancelled row is grey whatever its amount; otherwise zero has
// the plain text colour, a plus is green and a minus red.
QColor JournalRows::sumColor(const JournalRow &row)
{
    if (row.cancelled || row.amount == 0)
        return row.cancelled ? Tl::muted : Tl::text;
    return row.amount > 0 ? Tl::green : Tl::red;
}

// The strike-out doesn't change the advances, so the plain font measured in layout() fits
// cancelled rows too.
QFont JournalRows::sumFont(const JournalRow &row)
{
    QFont f = kSum.font();
    f.setStrikeOut(row.cancelled);
    return f;
}

QColor JournalRows::toneColor(const QString &tone)
{
    if (tone == Tone::success)
        return Tl::green;
    if (tone == Tone::danger)
        return Tl::red;
    if (tone == Tone::warning)
        return Tl::amber;
    if (tone == Tone::bronze)
        return Tl::bronze;
    return Tl::muted;
}

// Returns a reference to the one cached layout. A later call with another width overwrites it, so
// don't hold the reference across such a call.
const JournalRows::Layout &JournalRows::layout(int width) const
{
    if (_layout.width == width)
        return _layout;
    Layout l;
    l.width = width;
    const bool wide = width >= wideFrom;
    // Made on first use and kept when the rows change, so the advances already measured are
    // reused.
    if (!_measures) {
        _measures.reset(new Measures{Measure(kHead.font()), Measure(kTime.font()), Measure(kTimeNarrow.font()),
                                     Measure(kText.font()), Measure(kMethod.font()), Measure(kEmployee.font()),
                                     Measure(kSub.font()), Measure(kPill.font()), Measure(kSum.font())});
    }
    const Measures &m = *_measures;
    const Measure &head = m.head, &time = m.time, &timeNarrow = m.timeNarrow, &text = m.text, &method = m.method,
                  &employee = m.employee, &sub = m.sub, &pill = m.pill, &sum = m.sum;
    const int pillH = pill.height() + 2 * kPillPadY;
    const int pad = Tl::Gap::row;
    int y = 0;
    if (wide) {
        l.header = head.height() + pad;
        y = l.header;
    }
    l.rows.reserve(_rows.size());
    for (const JournalRow &row : _rows) {
        Placed at;
        at.y = y;
        if (wide) {
            const int textX = kTimeW + kOpW;
            // The description gets the rest. At a width of 1000 it starts at 206 and is 1000 − 206
            // − 160 − 120 − 100 = 414 wide, which puts the method at 620, the employee at 780 and
            // the sum at 900. paintEvent repeats this formula for the header, so change both
            // together.
            const int textW = qMax(40, width - textX - kMethodW - kEmployeeW - kSumW);
            const int methodX = textX + textW, employeeX = methodX + kMethodW, sumX = employeeX + kEmployeeW;
            const int textH = text.wrapped(textW - kCellGap, row.text);
            const int methodH = method.wrapped(kMethodW - kCellGap, row.method);
            const int employeeH = employee.wrapped(kEmployeeW - kCellGap, row.employee);
            // The tallest cell sets the height of the row.
            const int h = std::max({time.height(), pillH, textH, methodH, employeeH, sum.height()});
            const int top = y + pad;
            at.time = QRect(0, top, kTimeW - kCellGap, h);
            // A long label is capped at its column here and shortened with an ellipsis when
            // painted.
            const int pillW = qMin(kOpW - kCellGap, pill.width(row.label) + 2 * kPillPadX);
            at.pill = QRect(kTimeW, top + (h - pillH) / 2, pillW, pillH);
            at.text = QRect(textX, top, textW - kCellGap, h);
            at.sub = QRect(methodX, top, kMethodW - kCellGap, h);
            at.employee = QRect(employeeX, top, kEmployeeW - kCellGap, h);
            at.sum = QRect(sumX, top, width - sumX, h);
            at.h = h + 2 * pad;
        } else {
            // The sum is measured first and gets all it needs. At a width of 360 with a sum of 70,
            // the middle column has 360 − 44 − 70 − 8 = 238.
            const int sumW = sum.width(sumText(row));
            const int colX = kTimeNarrowW;
            const int colW = qMax(40, width - colX - sumW - kCellGap);
            const int textH = row.text.isEmpty() ? 0 : text.wrapped(colW, row.text);
            const int subH = sub.wrapped(colW, subLine(row));
            const int colH = pillH + kPillGap + textH + subH;
            const int h = std::max({timeNarrow.height(), colH, sum.height()});
            const int top = y + pad;
            at.time = QRect(0, top, kTimeNarrowW - kCellGap, timeNarrow.height());
            const int pillW = qMin(colW, pill.width(row.label) + 2 * kPillPadX);
            at.pill = QRect(colX, top, pillW, pillH);
            at.text = QRect(colX, top + pillH + kPillGap, colW, textH);
            // QRect::bottom() is the last row of pixels inside, hence the + 1. With an empty
            // description the height is 0 and this line moves up to where the description would
            // start.
            at.sub = QRect(colX, at.text.bottom() + 1, colW, subH);
            at.sum = QRect(width - sumW, top, sumW, sum.height());
            at.h = h + 2 * pad;
        }
        // Rows follow each other without gaps and in rising y, which the binary search in rowAt
        // relies on.
        y += at.h;
        l.rows << at;
    }
    l.height = y;
    _layout = std::move(l);
    return _layout;
}

int JournalRows::heightForWidth(int width) const { return layout(width).height; }

QSize JournalRows::sizeHint() const
{
    // Before the widget has a width, 600 stands in so that a height can be worked out.
    const int w = width() > 0 ? width() : 600;
    return {w, heightForWidth(w)};
}

QRect JournalRows::rowRect(int i) const
{
    const Layout &l = layout(width());
    // Accepts −1, the value for no hovered row, and gives an empty rectangle, for which update()
    // repaints nothing.
    if (i < 0 || i >= l.rows.size())
        return {};
    return QRect(0, l.rows[i].y, width(), l.rows[i].h);
}

int JournalRows::rowAt(const QPoint &pos) const
{
    const Layout &l = layout(width());
    // Rows stand in order: find the last that starts above the point.
    auto it = std::upper_bound(l.rows.cbegin(), l.rows.cend(), pos.y(),
                               [](int y, const Placed &p) { return y < p.y; });
    // The point lies above the first row, for example on the header, or there are no rows.
    if (it == l.rows.cbegin())
        return -1;
    --it;
    // Only a point below the last row gets here. The lower edge is exclusive: a row at 30 with
    // height 40 ends at 69, and 70 belongs to the next.
    if (pos.y() >= it->y + it->h)
        return -1;
    return int(it - l.rows.cbegin());
}

void JournalRows::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Layout &l = layout(width());
    const bool wide = width() >= wideFrom;
    const QRect dirty = event->rect();
    if (wide && dirty.top() < l.header) {
        p.setFont(kHead.font());
        // Dereferenced without a fallback, so kHead has to be a style with a colour of its own.
        p.setPen(*kHead.color);
        const int h = l.header - Tl::Gap::row;
        const int textW = qMax(40, width() - kTimeW - kOpW - kMethodW - kEmployeeW - kSumW);
        int x = 0;
        // Each call moves x on by its width, so the order of the calls is the order of the
        // columns.
        const auto cell = [&](int w, const QString &label, Qt::Alignment align = Qt::AlignLeft) {
            p.drawText(QRect(x, 0, w, h), align | Qt::AlignVCenter, label);
            x += w;
        };
        cell(kTimeW, QStringLiteral("Время"));
        cell(kOpW, QStringLiteral("Операция"));
        cell(textW, QStringLiteral("Описание"));
        cell(kMethodW, QStringLiteral("Способ"));
        cell(kEmployeeW, QStringLiteral("Сотрудник"));
        cell(width() - x, QStringLiteral("Сумма"), Qt::AlignRight);
    }
    // Only the rows in the part to repaint: a long journal scrolls past.
    int first = rowAt(QPoint(0, qMax(dirty.top(), l.header)));
    // With −1 there is no row at the top of the dirty part; starting from 0 is harmless, as the
    // loop skips or stops at rows outside it.
    if (first < 0)
        first = 0;
    for (int i = first; i < l.rows.size(); ++i) {
        const Placed &at = l.rows[i];
        if (at.y > dirty.bottom())
            break;
        if (at.y + at.h < dirty.top())
            continue;
        // Filled before paintRow so that the texts lie on top of the highlight.
        if (i == _hover && tappable(_rows[i]))
            p.fillRect(QRect(0, at.y, width(), at.h), Tl::pressHighlight);
        paintRow(p, _rows[i], at, wide);
    }
}

void JournalRows::paintRow(QPainter &p, const JournalRow &row, const Placed &at, bool wide) const
{
    p.setPen(QPen(Tl::outline, 1));
    // With antialiasing, a pen one pixel wide is sharp only when centred on a pixel; at a whole y
    // it would blur over two.
    p.drawLine(QPointF(0, at.y + 0.5), QPointF(width(), at.y + 0.5));

    const auto text = [&p](const QRect &r, const TextStyle &style, const QString &s, int flags) {
        p.setFont(style.font());
        p.setPen(style.colorOr(Tl::text));
        p.drawText(r, flags, s);
    };
    const int wrapTop = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
    if (wide) {
        text(at.time, kTime, row.time, Qt::AlignLeft | Qt::AlignTop);
        text(at.text, kText, row.text, wrapTop);
        text(at.sub, kMethod, row.method, wrapTop);
        text(at.employee, kEmployee, row.employee, wrapTop);
    } else {
        text(at.time, kTimeNarrow, row.time, Qt::AlignLeft | Qt::AlignTop);
        if (!row.text.isEmpty())
            text(at.text, kText, row.text, wrapTop);
        text(at.sub, kSub, subLine(row), wrapTop);
    }

    // The pill: the operation's name in its tone on the tone, faint.
    const QColor tone = toneColor(row.tone);
    p.setPen(Qt::NoPen);
    p.setBrush(Tl::alphaF(tone, kPillOpacity));
    const QRectF pill(at.pill);
    // Capped at half the height: a pill 18 high gets a radius of 9, not 20.
    const qreal r = qMin<qreal>(kPillRadius, pill.height() / 2);
    p.drawRoundedRect(pill, r, r);
    p.setFont(kPill.font());
    p.setPen(tone);
    const QRect inner = at.pill.adjusted(kPillPadX, 0, -kPillPadX, 0);
    p.drawText(inner, Qt::AlignCenter, QFontMetrics(p.font()).elidedText(row.label, Qt::ElideRight, inner.width()));

    p.setFont(sumFont(row));
    p.setPen(sumColor(row));
    p.drawText(at.sum, Qt::AlignRight | Qt::AlignTop, sumText(row));
}

void JournalRows::mouseMoveEvent(QMouseEvent *event)
{
    const int at = rowAt(event->position().toPoint());
    if (at != _hover) {
        // Taken before _hover changes, because the row left behind has to be repainted as well as
        // the new one.
        const QRect before = rowRect(_hover);
        _hover = at;
        update(before);
        update(rowRect(at));
        setCursor(at >= 0 && tappable(_rows[at]) ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
    QWidget::mouseMoveEvent(event);
}

void JournalRows::leaveEvent(QEvent *event)
{
    if (_hover >= 0) {
        update(rowRect(_hover));
        _hover = -1;
    }
    QWidget::leaveEvent(event);
}

void JournalRows::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        const int at = rowAt(event->position().toPoint());
        // The index passed on refers to the rows held now, so a receiver must use it before the
        // next setRows.
        if (at >= 0 && tappable(_rows[at]))
            Q_EMIT tapped(at);
    }
    QWidget::mouseReleaseEvent(event);
}
