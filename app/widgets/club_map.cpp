/*
 * Paints the floor plan and answers taps on it. The plan's coordinates are fixed; planTransform
 * fits them into the widget, and both the painter and the hit tests use it, so a tap lands on what
 * is drawn at any size. The marks from setMarks decide each seat's look through seatStyle at the
 * next paint. Mouse moves keep the room under the pointer for the hover tint, and a release looks
 * for a seat first and for a room only if there is none.
 */
#include "widgets/club_map.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

#include "core/data/floor_plan.h"
#include "core/theme.h"
#include "widgets/text_style.h"
#include "widgets/wrap_layout.h"

namespace {

// Plan caption styles (sizes in plan units, scaled with the plan).
struct Caption {
    double size;
    QFont::Weight weight;
    double spacing;
    QColor color;
};

const Caption roomCaption{12.5, QFont::Medium, 1.0, Tl::white};
const Caption zoneCaption{11, QFont::Medium, 0.3, Tl::mist};
const Caption noteCaption{10, QFont::Medium, 0.3, Tl::muted};

void drawCaption(QPainter &p, const QString &text, double x, double y, const Caption &c, bool start)
{
    QFont f(Tl::fontFamily);
    f.setPixelSize(qRound(c.size));
    f.setWeight(c.weight);
    f.setLetterSpacing(QFont::AbsoluteSpacing, c.spacing);
    p.setFont(f);
    p.setPen(c.color);
    // The text's top stands at y + 12 minus the font size.
    const double top = y + FloorPlan::shiftY - c.size;
    // x is the left edge of a start caption and the centre of any other: x = 300 gives a box from
    // 190 to 410.
    const QRectF box = start ? QRectF(x, top, 200, 60) : QRectF(x - 110, top, 220, 60);
    // Each line gets a box of its own, 1.2 font sizes below the last, so the 12.5 room caption
    // steps by 15 units. The height of 60 above does not limit the number of lines.
    const QStringList lines = text.split(QLatin1Char('\n'));
    double lineY = box.top();
    for (const QString &line : lines) {
        p.drawText(QRectF(box.left(), lineY, box.width(), c.size * 1.2),
                   (start ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignTop, line);
        lineY += c.size * 1.2;
    }
}

// A legend's 10 × 10 colour square with rounded corners.
class Swatch final : public QWidget {
public:
    explicit Swatch(const QColor &color) : _color(color) { setFixedSize(10, 10); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(_color);
        p.drawRoundedRect(rect(), 3, 3);
    }

private:
    QColor _color;
};

} // namespace

ClubMap::ClubMap(std::function<void(int pc)> onPc, double maxHeight, QWidget *parent)
    : QWidget(parent), _onPc(std::move(onPc)), _maxHeight(maxHeight)
{
    setObjectName(QStringLiteral("clubMap"));
    // Moves must arrive with no button held, or the hover and the cursor would not follow the
    // pointer.
    setMouseTracking(true);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ClubMap::setOnZone(std::function<void(const QString &)> onZone)
{
    _onZone = std::move(onZone);
    // A hover kept from the old handler would light its room again as soon as a new handler is
    // set.
    if (!_onZone)
        _hoverZone.clear();
    update();
}

void ClubMap::setMarks(const Marks &marks)
{
    if (marks == _marks)
        return;
    _marks = marks;
    update();
}

int ClubMap::heightForWidth(int width) const
{
    // Rounded up, since a height short by a fraction would become the limiting side in
    // planTransform and shrink the plan.
    return int(std::ceil(std::min(width * FloorPlan::height / FloorPlan::width, _maxHeight)));
}

QSize ClubMap::sizeHint() const { return {int(FloorPlan::width), heightForWidth(int(FloorPlan::width))}; }

QSize ClubMap::minimumSizeHint() const { return {200, heightForWidth(200)}; }

QTransform ClubMap::planTransform() const
{
    // Uniform scale to fit the width and the height (never over maxHeight),
    // centred in the widget.
    const double h = std::min<double>(height(), _maxHeight);
    const double scale = std::min(width() / FloorPlan::width, h / FloorPlan::height);
    const double dx = (width() - FloorPlan::width * scale) / 2;
    // This takes height(), not the capped h: in a widget taller than _maxHeight the spare space is
    // split above and below.
    const double dy = (height() - FloorPlan::height * scale) / 2;
    QTransform t;
    t.translate(dx, dy);
    t.scale(scale, scale);
    return t;
}

QRectF ClubMap::seatRect(int pc) const
{
    for (const MapSeat &s : mapSeats())
        if (s.pc == pc) {
            const double half = FloorPlan::seatSize / 2.0;
            // The seat's x and y are its centre. paintEvent builds the same rectangle, so the two
            // must change together, or taps would miss the drawn seat.
            return planTransform().mapRect(QRectF(s.x - half, s.y + FloorPlan::shiftY - half, FloorPlan::seatSize,
                                                  FloorPlan::seatSize));
        }
    return {};
}

QRectF ClubMap::zoneRect(const QString &key) const
{
    for (const MapZone &z : mapZones())
        if (z.key == key)
            return planTransform().mapRect(QRectF(z.left, z.top + FloorPlan::shiftY, z.width, z.height));
    return {};
}

std::optional<int> ClubMap::seatAt(const QPointF &pos) const
{
    for (const MapSeat &s : mapSeats())
        if (seatRect(s.pc).contains(pos))
            return s.pc;
    return std::nullopt;
}

QString ClubMap::zoneAt(const QPointF &pos) const
{
    // Only PC rooms answer; anywhere else the key is empty, which the callers take as no room.
    for (const MapZone &z : mapZones())
        if (z.pcRoom && zoneRect(z.key).contains(pos))
            return z.key;
    return {};
}

void ClubMap::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setTransform(planTransform());

    // The layers go zones, captions, notes, seats, so no zone's fill or edge covers a neighbour's
    // caption.
    for (const MapZone &z : mapZones()) {
        const QRectF r(z.left, z.top + FloorPlan::shiftY, z.width, z.height);
        QColor fill = Qt::transparent;
        if (z.pcRoom)
            fill = Tl::alphaF(Tl::bronze, (_onZone && _hoverZone == z.key) ? 0.08 : 0.04);
        p.fillRect(r, fill);
        p.setPen(QPen(Tl::outline, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r);
    }
    for (const MapZone &z : mapZones()) {
        if (z.title.isEmpty())
            continue;
        // The lines, when given, replace the title, but an empty title still means no caption at
        // all.
        const QString text = z.lines.isEmpty() ? z.title : z.lines.join(QLatin1Char('\n'));
        drawCaption(p, text, z.labelX, z.labelY, z.pcRoom ? roomCaption : zoneCaption, z.labelStart);
    }
    for (const MapNote &n : mapNotes())
        drawCaption(p, n.text, n.x, n.y, noteCaption, false);

    QFont number(Tl::fontFamily);
    number.setPixelSize(11);
    number.setWeight(QFont::Black);
    p.setFont(number);
    const double half = FloorPlan::seatSize / 2.0;
    for (const MapSeat &s : mapSeats()) {
        SeatInputs in;
        // value() gives an invalid QColor for a PC not in colors, which stands for a free seat.
        in.state = _marks.colors.value(s.pc);
        in.picked = _marks.picked.contains(s.pc);
        in.disabled = _marks.disabled.contains(s.pc);
        in.booked = _marks.booked.contains(s.pc);
        in.dot = _marks.dots.contains(s.pc);
        in.highlight = _marks.highlight == s.pc;
        const SeatStyle st = seatStyle(in);
        const QRectF r(s.x - half, s.y + FloorPlan::shiftY - half, FloorPlan::seatSize, FloorPlan::seatSize);
        const double w = st.outlineWidth;
        p.setPen(QPen(st.outline, w));
        p.setBrush(st.fill);
        // A stroke is centred on its path, so insetting by half its width keeps it inside the
        // seat's square: a width of 2 insets by 1.
        p.drawRoundedRect(r.adjusted(w / 2, w / 2, -w / 2, -w / 2), 6, 6);
        QFont f = number;
        f.setStrikeOut(st.struck);
        p.setFont(f);
        p.setPen(st.number);
        p.drawText(r, Qt::AlignCenter, QString::number(s.pc));
        if (st.dot) {
            p.setPen(Qt::NoPen);
            p.setBrush(Tl::lightBronze);
            p.drawEllipse(QRectF(r.right() - 2 - 6, r.top() + 2, 6, 6));
        }
    }
}

void ClubMap::mouseMoveEvent(QMouseEvent *e)
{
    // Over a seat the zone stays empty, so the room's tint goes out, just as a tap there goes to
    // the seat and not to the room.
    const QString zone = _onZone && !seatAt(e->position()) ? zoneAt(e->position()) : QString();
    const bool overSeat = seatAt(e->position()).has_value();
    setCursor(overSeat || !zone.isEmpty() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (zone != _hoverZone) {
        _hoverZone = zone;
        update();
    }
}

void ClubMap::leaveEvent(QEvent *)
{
    // No moves arrive once the pointer is outside, so the tint has to be cleared here.
    if (!_hoverZone.isEmpty()) {
        _hoverZone.clear();
        update();
    }
}

void ClubMap::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return;
    // A seat takes the tap even when it is disabled; the return keeps it from reaching the room
    // behind.
    if (const auto pc = seatAt(e->position())) {
        if (!_marks.disabled.contains(*pc) && _onPc)
            _onPc(*pc);
        return;
    }
    if (_onZone) {
        const QString zone = zoneAt(e->position());
        if (!zone.isEmpty())
            _onZone(zone);
    }
}

// ---- MapLegend

MapLegend::MapLegend(const Entries &entries, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("mapLegend"));
    auto *wrap = new WrapLayout(14, 6, WrapLayout::Align::Start, this);
    for (const auto &[label, color] : entries) {
        // Swatch and label share one widget, so wrapping cannot part them.
        auto *entry = new QWidget;
        auto *row = new QHBoxLayout(entry);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        auto *swatch = new Swatch(color);
        row->addWidget(swatch, 0, Qt::AlignVCenter);
        row->addWidget(textLabel(label, Tl::Text::mutedNote));
        wrap->addWidget(entry);
    }
}
