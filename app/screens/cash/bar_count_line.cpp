/*
 * Paints one line of the recount and turns clicks on its two buttons into stepped(id, ±1). The
 * line does not change its own count: the receiver decides whether the step is allowed and answers
 * with setDiff(), which repaints. resizeEvent() places the buttons, and paintEvent() takes the
 * text's right edge and the count's place from the minus button, so the two must stay in step. The
 * name, the grey detail and the count are drawn by hand, with no label widgets.
 */
#include "screens/cash/bar_count_line.h"

#include <QPainter>
#include <QPainterPath>

#include "core/formats.h"
#include "widgets/icons.h"

namespace {

// A line with pieces missing or over wears a faint tint of its sign.
const QColor kShortTint = Tl::alpha(Tl::red, 22);
const QColor kOverTint = Tl::alpha(Tl::green, 18);
const QColor kStepHover = Tl::chipHover;

// Horizontal layout in pixels: a margin on both sides, then the button, the count's box and the
// other button at the right. The count's box is exactly the space left between the buttons.
constexpr int kPadX = 12;
constexpr int kButton = 32;
constexpr int kCountBox = 40;
constexpr int kRadius = 12;

} // namespace

CountStepButton::CountStepButton(const QString &icon, const QString &key, const QString &name, QWidget *parent)
    : QAbstractButton(parent), _icon(icon)
{
    setAttribute(Qt::WA_Hover); // repaints on entering and leaving; paint asks underMouse()
    setObjectName(key);
    setAccessibleName(name);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    resize(kButton, kButton);
}

void CountStepButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Pulled in by 1 px so that the outline is not clipped at the widget's edge.
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    p.setPen(QPen(Tl::outline, 1));
    // Keyboard focus gets the hover fill too, since the button is reached with Tab and draws no
    // other focus mark.
    p.setBrush(underMouse() || isDown() || hasFocus() ? kStepHover : Tl::field);
    p.drawEllipse(box);
    // From 32 px the outline inset leaves 30 and this one 16, the size of the icon's box.
    paintKitIcon(p, box.adjusted(7, 7, -7, -7), _icon, Tl::bronze);
}

BarCountLine::BarCountLine(const BarCountRow &row, int diff, QWidget *parent)
    : QWidget(parent), _row(row), _diff(diff)
{
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setToolTip(row.name);
    _minus = new CountStepButton(QStringLiteral("remove"), QStringLiteral("bcMinus_%1").arg(row.id),
                                 QStringLiteral("Меньше"), this);
    _plus = new CountStepButton(QStringLiteral("add"), QStringLiteral("bcPlus_%1").arg(row.id),
                                QStringLiteral("Больше"), this);
    // The id is copied because row is a reference that need not outlive the constructor, while the
    // lambdas do.
    const qint64 id = row.id;
    connect(_minus, &QAbstractButton::clicked, this, [this, id] { Q_EMIT stepped(id, -1); });
    connect(_plus, &QAbstractButton::clicked, this, [this, id] { Q_EMIT stepped(id, 1); });
}

void BarCountLine::setDiff(int diff)
{
    // relist() in the recount view calls this on its existing lines, so an unchanged count must
    // not cost a repaint.
    if (diff == _diff)
        return;
    _diff = diff;
    update();
}

QString BarCountLine::detail(const BarCountRow &row, int diff)
{
    // At 0 the line tells what should be there; the sum of tabs and sales is added only when above
    // 0.
    if (diff == 0) {
        QString text = QStringLiteral("должно быть ") + QString::number(row.expected);
        const qint64 unpunched = row.tabs + row.sales;
        if (unpunched > 0)
            text += QStringLiteral(" · у гостей не пробито ") + QString::number(unpunched);
        return text;
    }
    // With 14 expected, a difference of -2 and a price of 1238, this reads 14 → 12 and a loss of 2
    // 476. The minus sign is written by hand, so the difference is negated first; the cast makes
    // the product 64-bit. A surplus shows no money.
    QString text = QStringLiteral("должно ") + QString::number(row.expected) + QStringLiteral(" → на полке ")
                   + QString::number(row.expected + diff);
    if (diff < 0)
        text += QStringLiteral(" · −") + money(qint64(-diff) * row.price);
    return text;
}

QString BarCountLine::diffText(int diff)
{
    // Only the plus has to be added; a negative number brings its own sign and 0 has none.
    return diff > 0 ? QStringLiteral("+") + QString::number(diff) : QString::number(diff);
}

void BarCountLine::resizeEvent(QResizeEvent *)
{
    const int y = (height() - kButton) / 2;
    const int right = width() - kPadX;
    _plus->setGeometry(right - kButton, y, kButton, kButton);
    _minus->setGeometry(right - kButton - kCountBox - kButton, y, kButton, kButton);
}

void BarCountLine::paintEvent(QPaintEvent *)
{
    //  ┌──────────────────────────────────────────────┐
    //  │ name                          (−)  -2  (+)   │
    //  │ должно 14 → на полке 12 · −₸ 2 476           │
    //  └──────────────────────────────────────────────┘
    QPainter p(this);
    if (_diff != 0) {
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // The tint stops 2 px short of the top and bottom, so tinted lines stacked without a gap
        // stay visibly apart.
        path.addRoundedRect(QRectF(rect()).adjusted(0, 2, 0, -2), kRadius, kRadius);
        p.fillPath(path, _diff < 0 ? kShortTint : kOverTint);
    }
    const int textRight = _minus->x() - 10;
    // The text ends 10 px before the minus button. On a very narrow line the width is held at 0
    // instead of going negative.
    const QRect text(kPadX, 0, qMax(0, textRight - kPadX), height());

    const QFont nameFont = Tl::Text::body.font();
    const QFont smallFont = Tl::Text::caption.font();
    const QFontMetrics nameMetrics(nameFont);
    const QFontMetrics smallMetrics(smallFont);
    // The two text rows and the 2 px between them are centred as one block, so the line stays
    // balanced whatever the font heights.
    const int block = nameMetrics.height() + 2 + smallMetrics.height();
    const int top = (height() - block) / 2;

    p.setFont(nameFont);
    p.setPen(Tl::text);
    p.drawText(QRect(text.x(), top, text.width(), nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
               nameMetrics.elidedText(_row.name, Qt::ElideRight, text.width()));

    p.setFont(smallFont);
    p.setPen(_diff < 0 ? Tl::red : Tl::muted);
    p.drawText(QRect(text.x(), top + nameMetrics.height() + 2, text.width(), smallMetrics.height()),
               Qt::AlignLeft | Qt::AlignVCenter,
               smallMetrics.elidedText(detail(_row, _diff), Qt::ElideRight, text.width()));

    p.setFont(Tl::Text::bodyBold.font());
    p.setPen(_diff < 0 ? Tl::red : _diff > 0 ? Tl::green : Tl::muted);
    // QRect::right() is the last pixel inside the rectangle, hence the + 1: a minus button at 244
    // ends at 275 and the box starts at 276.
    const QRect count(_minus->geometry().right() + 1, 0, kCountBox, height());
    p.drawText(count, Qt::AlignCenter, diffText(_diff));
}
