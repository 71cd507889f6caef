/*
 * Draws the navigation's line icons from short SVG fragments held in a table by name. A request
 * goes to paintNavIcon, which passes names missing from the table to the kit and otherwise asks
 * rendererFor for a parsed drawing in the wanted colour. Those renderers live in one static cache
 * shared by all callers, so repainting the same icon in the same colour parses nothing again.
 * NavIcon is a thin widget over the same painting function that holds a name, a size and a colour.
 */
#include "screens/nav_icons.h"

#include <QHash>
#include <QPainter>
#include <QSvgRenderer>

#include "widgets/icons.h"

namespace {

// 24 by 24 outlines, stroked like the kit's icons.
const QHash<QString, QString> &outlines()
{
    // Built on the first call and kept for the life of the process, so it is ready even for a
    // caller that runs during static initialisation. Each value is a bare fragment without a
    // colour or width of its own: rendererFor wraps it in the svg element that sets them.
    // Coordinates are in that wrapper's 24 by 24 view box. The attributes use single quotes so the
    // C++ strings need no escapes.
    static const QHash<QString, QString> table{
        {QStringLiteral("space_dashboard"),
         QStringLiteral("<rect x='3' y='3' width='18' height='18' rx='2'/><path d='M10 3v18M10 12h11'/>")},
        {QStringLiteral("point_of_sale"),
         QStringLiteral("<rect x='5' y='3' width='14' height='6' rx='1'/><path d='M4 12h16l1 8H3z'/>"
                        "<path d='M8 6h8M8 15h2M14 15h2'/>")},
        {QStringLiteral("receipt_long"),
         QStringLiteral("<path d='M6 3h12v18l-2-1.5L14 21l-2-1.5L10 21l-2-1.5L6 21z'/>"
                        "<path d='M9 8h6M9 12h6M9 16h3'/>")},
        {QStringLiteral("desktop_windows"),
         QStringLiteral("<rect x='3' y='4' width='18' height='12' rx='1.5'/><path d='M9 20h6M12 16v4'/>")},
        {QStringLiteral("shopping_bag"),
         QStringLiteral("<path d='M5 8h14l-1 13H6z'/><path d='M9 10V6a3 3 0 0 1 6 0v4'/>")},
        {QStringLiteral("coffee"),
         QStringLiteral("<path d='M4 9h13v6a5 5 0 0 1-5 5H9a5 5 0 0 1-5-5z'/><path d='M17 11h1.5a2.5 2.5 0 0 1 0 5H17'/>"
                        "<path d='M8 3v3M12 3v3'/>")},
        {QStringLiteral("sports_esports"),
         QStringLiteral("<path d='M7 7h10a4 4 0 0 1 4 4l.5 5a2.5 2.5 0 0 1-4.5 1.5L15.5 16h-7L7 17.5A2.5 2.5 0 0 1 2.5 16"
                        "L3 11a4 4 0 0 1 4-4z'/><path d='M7 10v4M5 12h4'/><circle cx='16' cy='11' r='.6'/>"
                        "<circle cx='18' cy='13' r='.6'/>")},
        {QStringLiteral("meeting_room"),
         QStringLiteral("<path d='M4 21h16M6 21V4h9v17'/><path d='M15 6h3v15'/><circle cx='12' cy='12.5' r='.7'/>")},
        {QStringLiteral("task_alt"),
         QStringLiteral("<path d='M20.5 10.5A8.5 8.5 0 1 1 16 4.6'/><path d='M8 11.5l3.5 3.5L21 5.5'/>")},
        {QStringLiteral("bar_chart"), QStringLiteral("<path d='M5 20V11M12 20V4M19 20v-6M3 20.5h18'/>")},
        {QStringLiteral("request_quote"),
         QStringLiteral("<path d='M6 2.5h8l4.5 4.5v14.5H6z'/><path d='M14 2.5V7h4.5'/>"
                        "<path d='M13.5 11h-3a1.25 1.25 0 0 0 0 2.5h2a1.25 1.25 0 0 1 0 2.5h-3M12 9.5v1.5M12 16v1.5'/>")},
        {QStringLiteral("event_repeat"),
         QStringLiteral("<rect x='3' y='5' width='18' height='16' rx='2'/><path d='M3 10h18M8 3v4M16 3v4'/>"
                        "<path d='M15.5 14.5a3.5 3.5 0 1 1-1-2.5M15.5 12v2.5H13'/>")},
        {QStringLiteral("badge"),
         QStringLiteral("<rect x='3' y='7' width='18' height='14' rx='2'/><path d='M10 7V4h4v3'/>"
                        "<circle cx='9' cy='13' r='2'/><path d='M6 18a3 3 0 0 1 6 0M14.5 12.5h3.5M14.5 16h3.5'/>")},
        {QStringLiteral("build"),
         QStringLiteral("<path d='M14.5 6.5a4 4 0 0 0 5 5l-9 9a2.1 2.1 0 0 1-3-3l9-9a4 4 0 0 1 5-5l-2.5 2.5.5 2 2 .5z'/>")},
        {QStringLiteral("settings"),
         QStringLiteral("<circle cx='12' cy='12' r='3'/><path d='M12 2.5v3M12 18.5v3M2.5 12h3M18.5 12h3"
                        "M5.3 5.3l2.1 2.1M16.6 16.6l2.1 2.1M5.3 18.7l2.1-2.1M16.6 7.4l2.1-2.1'/>"
                        "<circle cx='12' cy='12' r='6.5'/>")},
        {QStringLiteral("local_cafe"),
         QStringLiteral("<path d='M5 5h12v7a5 5 0 0 1-5 5h-2a5 5 0 0 1-5-5z'/><path d='M17 6h1.5a2.5 2.5 0 0 1 0 5H17'/>"
                        "<path d='M3 20.5h16'/>")},
        {QStringLiteral("event_available"),
         QStringLiteral("<rect x='3' y='5' width='18' height='16' rx='2'/><path d='M3 10h18M8 3v4M16 3v4'/>"
                        "<path d='M8.5 15l2.5 2.5 4.5-4.5'/>")},
        {QStringLiteral("fact_check"),
         QStringLiteral("<rect x='2.5' y='4' width='19' height='16' rx='2'/><path d='M6 9h5M6 13h5M6 17h3'/>"
                        "<path d='M13.5 13l2 2 3.5-4'/>")},
        {QStringLiteral("local_shipping"),
         QStringLiteral("<path d='M2.5 6h11v10h-11zM13.5 9.5h4l3 3.5V16h-7'/><circle cx='6.5' cy='17.5' r='1.8'/>"
                        "<circle cx='17' cy='17.5' r='1.8'/>")},
        {QStringLiteral("report_gmailerrorred"),
         QStringLiteral("<path d='M8.3 3h7.4L21 8.3v7.4L15.7 21H8.3L3 15.7V8.3z'/><path d='M12 7.5v5.5M12 16.3v.2'/>")},
        {QStringLiteral("search"), QStringLiteral("<circle cx='10.5' cy='10.5' r='6.5'/><path d='M15.5 15.5L21 21'/>")},
        {QStringLiteral("handyman"),
         QStringLiteral("<path d='M3.5 20.5l8-8M9 6l3-3 3 3-3 3zM13.5 10.5l7 7-3 3-7-7'/>"
                        "<path d='M4 7.5L7.5 4'/>")},
        {QStringLiteral("notifications_active"),
         QStringLiteral("<path d='M6 17V11a6 6 0 0 1 12 0v6l1.5 2h-15z'/><path d='M10 21h4'/>"
                        "<path d='M3 8a9 9 0 0 1 3-4.5M21 8a9 9 0 0 0-3-4.5'/>")},
        {QStringLiteral("power_settings_new"),
         QStringLiteral("<path d='M12 3v8'/><path d='M7 5.8a8 8 0 1 0 10 0'/>")},
        {QStringLiteral("schedule"), QStringLiteral("<circle cx='12' cy='12' r='9'/><path d='M12 7v5l3.5 2'/>")},
        {QStringLiteral("more_horiz"),
         QStringLiteral("<circle cx='5.5' cy='12' r='1.3'/><circle cx='12' cy='12' r='1.3'/>"
                        "<circle cx='18.5' cy='12' r='1.3'/>")},
        {QStringLiteral("chevron_right"), QStringLiteral("<path d='M9.5 6l6 6-6 6'/>")},
        {QStringLiteral("arrow_back"), QStringLiteral("<path d='M20 12H5M11 6l-6 6 6 6'/>")},
    };
    return table;
}

// Returns a parsed drawing for one name and colour. The cache owns the result, and a later call
// that misses may delete it, so use the pointer at once and don't store it. The cache has no lock,
// so calls belong on the GUI thread.
QSvgRenderer *rendererFor(const QString &name, const QColor &color)
{
    static QHash<QString, QSvgRenderer *> cache;
    // The key carries alpha as well as RGB, for example search#80ffffff. Without alpha, a
    // half-transparent icon and an opaque one of the same colour would share a renderer, and the
    // first one asked for would win.
    const QString key = name + QLatin1Char('#') + color.name(QColor::HexArgb);
    if (auto *r = cache.value(key))
        return r;
    // The colour is split in two: the stroke takes plain #rrggbb and the opacity goes into its own
    // attribute, so an alpha of 128 becomes about 0.502. The fragment is filled in last, and an
    // unknown name would give an empty one and thus a blank drawing; paintNavIcon checks the name
    // first.
    const QByteArray svg =
        QStringLiteral("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24' fill='none' stroke='%1'"
                       " stroke-opacity='%2' stroke-width='1.7' stroke-linecap='round' stroke-linejoin='round'>"
                       "%3</svg>")
            .arg(color.name(QColor::HexRgb))
            .arg(color.alphaF())
            .arg(outlines().value(name))
            .toUtf8();
    // The bound is enforced by dropping everything, not the oldest entry. With 256 entries the
    // test is still false and a 257th goes in; the next miss then clears all 257. It has to happen
    // before the new renderer is inserted, or that one would be deleted too and a dangling pointer
    // returned.
    if (cache.size() > 256) {
        qDeleteAll(cache);
        cache.clear();
    }
    // No parent is given, so qDeleteAll above is what frees it.
    auto *r = new QSvgRenderer(svg);
    cache.insert(key, r);
    return r;
}

} // namespace

// Asks the two sources that paintNavIcon draws from, so a name accepted here has a drawing there.
// Keep both in step when adding a source.
bool hasNavIcon(const QString &name) { return outlines().contains(name) || hasKitIcon(name); }

// The table here is asked before the kit, so a name present in both is drawn from the table.
void paintNavIcon(QPainter &p, const QRectF &box, const QString &name, const QColor &color)
{
    if (!outlines().contains(name)) {
        paintKitIcon(p, box, name, color);
        return;
    }
    // Save and restore keep the antialiasing hint from leaking into the caller's later drawing.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The view box is stretched to the given box, so the line width scales along with it: in a 17
    // px box the factor is 17/24, and the 1.7 stroke comes out about 1.2 px wide. Pass a square
    // box, as any other shape distorts the icon.
    rendererFor(name, color)->render(&p, box);
    p.restore();
}

NavIcon::NavIcon(const QString &name, int size, const QColor &color, QWidget *parent)
    : QWidget(parent), _name(name), _size(size), _color(color)
{
    // The size is fixed here for good; sizeHint reports the same number, and there is no setter
    // for it.
    setFixedSize(size, size);
    // Lets clicks and hover pass through to the widget underneath, so an icon laid over a button
    // does not swallow its presses.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void NavIcon::setColor(const QColor &color)
{
    // An unchanged colour costs no repaint, so callers may set it freely on each state change.
    if (color == _color)
        return;
    _color = color;
    update();
}

void NavIcon::setName(const QString &name)
{
    _name = name;
    update();
}

void NavIcon::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintNavIcon(p, rect(), _name, _color);
}
