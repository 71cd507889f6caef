/*
 * Supplies the building blocks of the home page: a status dot, a grid that changes its column
 * count with the width, and a painted tile. Grid3 hands its cells to Grid3Layout, which places
 * them row by row or just measures the height. HomeTile has no child widgets: setData() stores new
 * content and asks for layout and repaint, heightForWidth() works out the height from the fonts,
 * and paintEvent() draws the content with the same paddings and gaps.
 */
#include "screens/home/home_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "core/theme.h"
#include "widgets/arranged_layout.h"
#include "widgets/money_text.h"
#include "widgets/text_style.h"
#include "widgets/wrap_layout.h"

// ---- dot ----

Dot *openDot(bool on)
{
    // 8 px with room for the glow around it.
    auto *dot = new Dot(Tl::muted, 8, 4);
    setDotOpen(dot, on);
    return dot;
}

// Switches an existing dot as well as a new one. The object name changes with the state, so a
// lookup by name has to use the current one.
void setDotOpen(Dot *dot, bool on)
{
    dot->setObjectName(on ? QStringLiteral("dotOn") : QStringLiteral("dotOff"));
    dot->setColor(on ? Tl::green : Tl::muted);
    dot->setGlow(on ? std::optional<QColor>(Tl::onlineGlow) : std::nullopt);
}

// ---- grid ----

namespace {

class Grid3Layout final : public ArrangedLayout {
protected:
    // Returns the total height; with apply false the same walk serves for measuring, so both
    // passes agree. Five items at a width of 500 give k = 2 and rows starting at 0, 2 and 4, with
    // the gap added before the second and third rows.
    int arrange(const QRect &r, bool apply) const override
    {
        const QList<QLayoutItem *> items = visibleItems();
        const int k = Grid3::columnsFor(r.width());
        int y = 0;
        for (int start = 0; start < items.size(); start += k) {
            if (start > 0)
                y += Grid3::gap;
            // The row starts with height 0, as its real height is known only from what
            // Arrange::row returns, which moves y on.
            const QRect line(r.x(), r.y() + y, r.width(), 0);
            y += Arrange::row(items.mid(start, k), line, Grid3::gap, {}, k, apply);
        }
        return y;
    }
    int preferredWidth() const override { return 640; }
    int narrowestWidth() const override { return 120; }
};

} // namespace

Grid3::Grid3(QWidget *parent) : QWidget(parent)
{
    auto *layout = new Grid3Layout;
    layout->setContentsMargins(0, 0, 0, 0);
    setLayout(layout);
    QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
}

void Grid3::addCell(QWidget *cell) { layout()->addWidget(cell); }

// Both limits are inclusive: 640 gives three columns, 639 and 400 give two, 399 gives one.
int Grid3::columnsFor(int width) { return width >= 640 ? 3 : width >= 400 ? 2 : 1; }


// ---- tile ----

namespace {

const TextStyle &tileTitle() { static const TextStyle s = Tl::Text::label.withColor(Tl::soft); return s; }
const TextStyle &tileFoot() { static const TextStyle s = Tl::Text::mutedNote; return s; }
constexpr int kLineGap = Tl::Gap::note;

} // namespace

HomeTile::HomeTile(Kind kind, const Data &data, std::function<void()> onTap, QWidget *parent)
    : QWidget(parent), _kind(kind), _data(data), _onTap(std::move(onTap))
{
    setAttribute(Qt::WA_Hover); // repaints on entering and leaving; paint asks underMouse()
    QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The tile has no layout, so this flag is what makes a parent layout call heightForWidth().
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
    if (_onTap)
        setCursor(Qt::PointingHandCursor);
    setAccessibleName(_data.title + QStringLiteral(": ") + _data.value);
}

void HomeTile::setData(const Data &data)
{
    // Equal data costs nothing. Otherwise updateGeometry() is needed besides update(), because a
    // foot line that appears or goes changes the height.
    if (data == _data)
        return;
    _data = data;
    setAccessibleName(_data.title + QStringLiteral(": ") + _data.value);
    updateGeometry();
    update();
}

TextStyle HomeTile::valueStyle() const
{
    switch (_kind) {
    case Kind::Big:
        return Tl::Text::homeBigFigure;
    case Kind::Small:
        return Tl::Text::figure;
    case Kind::News:
        break;
    }
    return Tl::Text::figure;
}

QColor HomeTile::valueColor() const
{
    // Dashed is tested first, so a tile that is both dashed and alert gets a muted value, though
    // its edge still takes the alert colour.
    if (_data.dashed)
        return Tl::muted;
    if (_data.alert)
        return Tl::amber;
    return Tl::text;
}

QMargins HomeTile::padding() const
{
    // The wide left padding holds the badge: it is painted from Gap::section for homeBadge pixels,
    // then Gap::card separates it from the text.
    if (_kind == Kind::Big)
        return {Tl::Gap::section + Tl::homeBadge + Tl::Gap::card, Tl::Gap::section, Tl::Gap::section, Tl::Gap::section};
    return {Tl::Gap::card, Tl::Gap::line, Tl::Gap::card, Tl::Gap::line};
}

// The width is ignored because each text takes a single line and never wraps. The sum follows the
// steps of y in paintEvent(), so a line added there must be added here.
int HomeTile::heightForWidth(int) const
{
    const QMargins pad = padding();
    const int title = QFontMetrics(tileTitle().font()).height();
    const int value = QFontMetrics(valueStyle().font()).height();
    int h = pad.top() + title + kLineGap + value;
    if (!_data.foot.isEmpty())
        h += kLineGap + QFontMetrics(tileFoot().font()).height();
    h += pad.bottom();
    // A big tile is never lower than its badge plus a section gap above and below, even if the
    // text needs less.
    return _kind == Kind::Big ? qMax(h, Tl::homeBadge + 2 * Tl::Gap::section) : h;
}

QSize HomeTile::sizeHint() const { return {220, heightForWidth(220)}; }

void HomeTile::mouseReleaseEvent(QMouseEvent *event)
{
    if (_onTap && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        _onTap();
}

void HomeTile::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The key mixes the texts and flags the lambda below depends on, hover included; anything new
    // that alters the picture belongs in it. The shifts keep equal strings from cancelling out:
    // without them, a title and a value with the same text would XOR to 0. The flags are widened
    // to 64 bits before they move to bits 60 to 62.
    const quint64 key = qHash(_data.title) ^ (qHash(_data.value) << 1) ^ (qHash(_data.foot) << 2)
                        ^ (quint64(_data.alert) << 60) ^ (quint64(_data.dashed) << 61) ^ (quint64(_onTap && underMouse()) << 62);
    _still.draw(p, this, key, [this](QPainter &q) {
        q.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QColor edge = _kind == Kind::Big ? Tl::totalEdge : Tl::outline;
        // Alert comes before hover, so the edge of an alert tile does not change under the mouse;
        // a tile that is not Big still shows hover through its fill.
        if (_data.alert)
            edge = Tl::alertEdge;
        else if (_onTap && underMouse())
            edge = Tl::cardHighlightEdge;
        q.setPen(QPen(edge, 1));
        if (_kind == Kind::Big) {
            QLinearGradient tint(box.topLeft(), box.bottomRight());
            tint.setColorAt(0, Tl::totalTint);
            tint.setColorAt(1, Tl::homeTileFill);
            q.setBrush(tint);
        } else {
            q.setBrush(_onTap && underMouse() ? Tl::buttonHot : Tl::homeTileFill);
        }
        q.drawRoundedRect(box, Tl::homeTileRadius, Tl::homeTileRadius);

        const QMargins pad = padding();
        if (_kind == Kind::Big) {
            // The "₸" badge, centred on the left.
            const QRectF badge(Tl::Gap::section, (height() - Tl::homeBadge) / 2.0, Tl::homeBadge, Tl::homeBadge);
            q.setPen(Qt::NoPen);
            q.setBrush(Tl::bronzeGradient(badge));
            q.drawRoundedRect(badge, Tl::radius + 2, Tl::radius + 2);
            q.setPen(Tl::text);
            q.setFont(Tl::Text::amountSign.font());
            q.drawText(badge, Qt::AlignCenter, QStringLiteral("₸"));
        }
        const qreal x = pad.left(), w = width() - pad.left() - pad.right();
        qreal y = pad.top();
        const QFontMetricsF tm(tileTitle().font());
        q.setFont(tileTitle().font());
        // The colour is optional; dereferencing it works because tileTitle() is built with
        // withColor().
        q.setPen(*tileTitle().color);
        const QRectF titleBox(x, y, w, tm.height());
        if (_kind == Kind::News) {
            // The title gives up 16 px on the right, in its box and in the eliding alike, so that
            // a long one stops before the arrow.
            q.drawText(titleBox.adjusted(0, 0, -16, 0), Qt::AlignLeft | Qt::AlignVCenter,
                       tm.elidedText(_data.title, Qt::ElideRight, w - 16));
            q.setPen(Tl::bronze);
            q.drawText(titleBox, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("→"));
        } else {
            q.drawText(titleBox, Qt::AlignLeft | Qt::AlignVCenter, tm.elidedText(_data.title, Qt::ElideRight, w));
        }
        y += tm.height() + kLineGap;
        const TextStyle vs = valueStyle().withColor(valueColor());
        const qreal vh = QFontMetricsF(vs.font()).height();
        // Values with the tenge sign go to paintMoney(), which gets the same box and style; other
        // texts are drawn here and cut with an ellipsis if too wide.
        if (_data.value.contains(QStringLiteral("₸")))
            paintMoney(q, QRectF(x, y, w, vh), _data.value, vs);
        else {
            q.setFont(vs.font());
            q.setPen(*vs.color);
            q.drawText(QRectF(x, y, w, vh), Qt::AlignLeft | Qt::AlignVCenter,
                       QFontMetricsF(vs.font()).elidedText(_data.value, Qt::ElideRight, w));
        }
        y += vh;
        if (!_data.foot.isEmpty()) {
            y += kLineGap;
            const QFontMetricsF fm(tileFoot().font());
            q.setFont(tileFoot().font());
            q.setPen(*tileFoot().color);
            q.drawText(QRectF(x, y, w, fm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                       fm.elidedText(_data.foot, Qt::ElideRight, w));
        }
    });
}
