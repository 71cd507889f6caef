/*
 * Draws line icons by name and colour, and tells whether a font can draw an emoji. A name picks an
 * SVG fragment from outlines(), svgFor() wraps it in a document with the stroke colour, and
 * paintKitIcon() parses that once, keeps the renderer and draws it into a box. kitIcon() puts the
 * same path behind a QIcon, so buttons and direct painting look alike. Names not in the table fall
 * back to a wallet instead of failing. The renderer cache is shared by all callers and has no
 * lock, so painting belongs to one thread.
 */
#include "widgets/icons.h"

#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QGlyphRun>
#include <QSvgRenderer>
#include <QTextLayout>

namespace {

// 24 by 24 outlines, stroked in the icon's colour.
const QHash<QString, QString> &outlines()
{
    // Built on the first call and then shared by reference. An entry holds only shapes; stroke,
    // fill and size come from svgFor(). In "add", M12 5v14 runs from (12, 5) down to (12, 19) and
    // M5 12h14 from (5, 12) to (19, 12), a plus centred on (12, 12). Names must differ: for a
    // repeated key QHash keeps the later entry. "account_balance_wallet" must stay, as both
    // svgFor() and emoIcon() fall back to it.
    static const QHash<QString, QString> table{
        {QStringLiteral("payments"),
         QStringLiteral("<rect x='2' y='5' width='17' height='11' rx='1.5'/><circle cx='10.5' cy='10.5' r='2.5'/>"
                        "<path d='M22 9v10H6'/>")},
        {QStringLiteral("inventory_2"),
         QStringLiteral("<rect x='3' y='3' width='18' height='5' rx='1'/><path d='M4.5 8v12h15V8'/>"
                        "<path d='M9.5 12h5'/>")},
        {QStringLiteral("account_balance"),
         QStringLiteral("<path d='M3 9l9-5 9 5z'/><path d='M5.5 11v6M10 11v6M14 11v6M18.5 11v6'/>"
                        "<path d='M3 20h18'/>")},
        {QStringLiteral("king_bed"),
         QStringLiteral("<path d='M4 11V6a1 1 0 0 1 1-1h14a1 1 0 0 1 1 1v5'/><path d='M2.5 17v-5a1 1 0 0 1 1-1h17"
                        "a1 1 0 0 1 1 1v5z'/><path d='M4 17v3M20 17v3M7 11V8.5h4V11M13 11V8.5h4V11'/>")},
        {QStringLiteral("credit_card"),
         QStringLiteral("<rect x='2.5' y='5' width='19' height='14' rx='2'/><path d='M2.5 9.5h19M6 15h4'/>")},
        {QStringLiteral("smartphone"),
         QStringLiteral("<rect x='6' y='2' width='12' height='20' rx='2'/><path d='M10.5 18.5h3'/>")},
        {QStringLiteral("account_balance_wallet"),
         QStringLiteral("<path d='M19 7V5.5A1.5 1.5 0 0 0 17.5 4h-12A2.5 2.5 0 0 0 3 6.5v11A2.5 2.5 0 0 0 5.5 20h12"
                        "a1.5 1.5 0 0 0 1.5-1.5V17'/><rect x='11' y='8' width='10' height='9' rx='1.5'/>"
                        "<circle cx='15.5' cy='12.5' r='1.2'/>")},
        {QStringLiteral("check"), QStringLiteral("<path d='M5 12.5l4.5 4.5L19 7.5'/>")},
        {QStringLiteral("close"), QStringLiteral("<path d='M6 6l12 12M18 6L6 18'/>")},
        // A record's edit pencil and its bin.
        {QStringLiteral("edit"), QStringLiteral("<path d='M4 20h4L19 9l-4-4L4 16z'/><path d='M13.5 6.5l4 4'/>")},
        {QStringLiteral("delete"),
         QStringLiteral("<path d='M4.5 7h15M9.5 7V4.5h5V7M6.5 7l1 13h9l1-13'/><path d='M10 10.5v6M14 10.5v6'/>")},
        {QStringLiteral("photo_camera"),
         QStringLiteral("<path d='M3 8.5A1.5 1.5 0 0 1 4.5 7h3l1.5-2.5h6L16.5 7h3A1.5 1.5 0 0 1 21 8.5v9"
                        "a1.5 1.5 0 0 1-1.5 1.5h-15A1.5 1.5 0 0 1 3 17.5z'/><circle cx='12' cy='12.5' r='3.5'/>")},
        {QStringLiteral("attach_file"),
         QStringLiteral("<path d='M16.5 6.5v10a4.5 4.5 0 0 1-9 0V5a3 3 0 0 1 6 0v10.5a1.5 1.5 0 0 1-3 0V6.5'/>")},
        {QStringLiteral("description"),
         QStringLiteral("<path d='M14 3H6.5A1.5 1.5 0 0 0 5 4.5v15A1.5 1.5 0 0 0 6.5 21h11a1.5 1.5 0 0 0 1.5-1.5V8z'/>"
                        "<path d='M14 3v5h5M8.5 13h7M8.5 16.5h7'/>")},
        {QStringLiteral("open_in_new"),
         QStringLiteral("<path d='M19 13.5v5a1.5 1.5 0 0 1-1.5 1.5h-12A1.5 1.5 0 0 1 4 18.5v-12A1.5 1.5 0 0 1 5.5 5h5'/>"
                        "<path d='M14 4h6v6M20 4l-9 9'/>")},
        {QStringLiteral("broken_image"),
         QStringLiteral("<path d='M4 12V5.5A1.5 1.5 0 0 1 5.5 4h13A1.5 1.5 0 0 1 20 5.5V11l-3-2.5-3.5 3.5-3-3z'/>"
                        "<path d='M4 15.5l3 3 3.5-3.5 3 3 3.5-3.5 3 2.5v1.5a1.5 1.5 0 0 1-1.5 1.5h-13A1.5 1.5 0 0 1 4 18.5z'/>")},
        {QStringLiteral("refresh"),
         QStringLiteral("<path d='M19.5 12a7.5 7.5 0 1 1-2.2-5.3'/><path d='M19.5 4v4.5H15'/>")},
        {QStringLiteral("add"), QStringLiteral("<path d='M12 5v14M5 12h14'/>")},
        // The password field's eye, open and crossed out; the update bar's arrow.
        {QStringLiteral("visibility"),
         QStringLiteral("<path d='M2.5 12S6 5.5 12 5.5 21.5 12 21.5 12 18 18.5 12 18.5 2.5 12 2.5 12z'/><circle cx='12' cy='12' r='3'/>")},
        {QStringLiteral("visibility_off"),
         QStringLiteral("<path d='M2.5 12S6 5.5 12 5.5 21.5 12 21.5 12 18 18.5 12 18.5 2.5 12 2.5 12z'/><circle cx='12' cy='12' r='3'/>"
                        "<path d='M4 4l16 16'/>")},
        {QStringLiteral("system_update"),
         QStringLiteral("<rect x='6' y='2' width='12' height='20' rx='2'/><path d='M12 7v8M8.5 11.5L12 15l3.5-3.5'/>")},
        {QStringLiteral("info"),
         QStringLiteral("<circle cx='12' cy='12' r='9'/><path d='M12 11v5.5M12 7.5v.5'/>")},
        // Sign-in: the side panel's modes, the hero's promises, fields and keys.
        {QStringLiteral("qr_code"),
         QStringLiteral("<rect x='3.5' y='3.5' width='6.5' height='6.5' rx='1'/><rect x='14' y='3.5' width='6.5' height='6.5' rx='1'/>"
                        "<rect x='3.5' y='14' width='6.5' height='6.5' rx='1'/><path d='M14 14h2.5v2.5H14zM18 18h2.5v2.5H18M14 20.5h1.5M20.5 14v1.5'/>")},
        {QStringLiteral("qr_scanner"),
         QStringLiteral("<path d='M3 8V4.5A1.5 1.5 0 0 1 4.5 3H8M16 3h3.5A1.5 1.5 0 0 1 21 4.5V8M21 16v3.5a1.5 1.5 0 0 1-1.5 1.5H16"
                        "M8 21H4.5A1.5 1.5 0 0 1 3 19.5V16M3 12h18'/>")},
        {QStringLiteral("home"), QStringLiteral("<path d='M4 10.5L12 4l8 6.5V20h-5.5v-5.5h-5V20H4z'/>")},
        {QStringLiteral("dialpad"),
         QStringLiteral("<circle cx='6' cy='5' r='1.3'/><circle cx='12' cy='5' r='1.3'/><circle cx='18' cy='5' r='1.3'/>"
                        "<circle cx='6' cy='11' r='1.3'/><circle cx='12' cy='11' r='1.3'/><circle cx='18' cy='11' r='1.3'/>"
                        "<circle cx='6' cy='17' r='1.3'/><circle cx='12' cy='17' r='1.3'/><circle cx='18' cy='17' r='1.3'/>"
                        "<circle cx='12' cy='22' r='1.1'/>")},
        {QStringLiteral("support"),
         QStringLiteral("<path d='M4 14v-2a8 8 0 0 1 16 0v2'/><rect x='3' y='13' width='4' height='6' rx='1.5'/>"
                        "<rect x='17' y='13' width='4' height='6' rx='1.5'/><path d='M19 19a4 4 0 0 1-4 3h-2'/>")},
        {QStringLiteral("mail"),
         QStringLiteral("<rect x='3' y='5' width='18' height='14' rx='2'/><path d='M3.5 6.5L12 13l8.5-6.5'/>")},
        {QStringLiteral("lock"),
         QStringLiteral("<rect x='4.5' y='10.5' width='15' height='10' rx='2'/><path d='M8 10.5V7.5a4 4 0 0 1 8 0v3M12 14.5v2.5'/>")},
        {QStringLiteral("arrow_forward"), QStringLiteral("<path d='M4 12h15M13 6l6 6-6 6'/>")},
        {QStringLiteral("backspace"),
         QStringLiteral("<path d='M8 5h11.5A1.5 1.5 0 0 1 21 6.5v11a1.5 1.5 0 0 1-1.5 1.5H8l-6-7z'/><path d='M11 9l6 6M17 9l-6 6'/>")},
        {QStringLiteral("bolt"), QStringLiteral("<path d='M13 2.5L4.5 13.5H12l-1 8 8.5-11H12z'/>")},
        {QStringLiteral("shield"),
         QStringLiteral("<path d='M12 3l7.5 3v5.5c0 4.5-3.2 8.2-7.5 9.5-4.3-1.3-7.5-5-7.5-9.5V6z'/><path d='M8.5 12l2.5 2.5 4.5-5'/>")},
        {QStringLiteral("bar_chart"), QStringLiteral("<path d='M4 20h16M7 16.5V11M12 16.5V5M17 16.5v-8'/>")},
        // Cash dashboard: the tiles to the PC map, the bar, open and unpaid bills.
        {QStringLiteral("desktop_windows"),
         QStringLiteral("<rect x='2.5' y='4' width='19' height='12.5' rx='1.5'/><path d='M9 20.5h6M12 16.5v4'/>")},
        {QStringLiteral("local_cafe"),
         QStringLiteral("<path d='M4.5 8h12v6.5a4.5 4.5 0 0 1-4.5 4.5H9a4.5 4.5 0 0 1-4.5-4.5z'/>"
                        "<path d='M16.5 9.5h1.5a2.5 2.5 0 0 1 0 5h-1.5M3.5 21.5h14M8.5 3v2.5M12.5 3v2.5'/>")},
        {QStringLiteral("receipt_long"),
         QStringLiteral("<path d='M5.5 3h13v18l-2.2-1.5-2.1 1.5-2.2-1.5-2.1 1.5-2.2-1.5-2.2 1.5z'/>"
                        "<path d='M9 8h6M9 11.5h6M9 15h3.5'/>")},
        {QStringLiteral("report_gmailerrorred"),
         QStringLiteral("<path d='M8.3 3h7.4L21 8.3v7.4L15.7 21H8.3L3 15.7V8.3z'/><path d='M12 7.5v5.5M12 16.3v.2'/>")},
        // Navigation: sections, the sidebar's own entries, tabs and the top bar.
        {QStringLiteral("space_dashboard"),
         QStringLiteral("<rect x='3' y='3' width='18' height='18' rx='2'/><path d='M10 3v18M10 12h11'/>")},
        {QStringLiteral("point_of_sale"),
         QStringLiteral("<rect x='5' y='3' width='14' height='6' rx='1'/><path d='M4 12h16l1 8H3z'/>"
                        "<path d='M8 6h8M8 15h2M14 15h2'/>")},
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
        {QStringLiteral("event_available"),
         QStringLiteral("<rect x='3' y='5' width='18' height='16' rx='2'/><path d='M3 10h18M8 3v4M16 3v4'/>"
                        "<path d='M8.5 15l2.5 2.5 4.5-4.5'/>")},
        {QStringLiteral("fact_check"),
         QStringLiteral("<rect x='2.5' y='4' width='19' height='16' rx='2'/><path d='M6 9h5M6 13h5M6 17h3'/>"
                        "<path d='M13.5 13l2 2 3.5-4'/>")},
        {QStringLiteral("local_shipping"),
         QStringLiteral("<path d='M2.5 6h11v10h-11zM13.5 9.5h4l3 3.5V16h-7'/><circle cx='6.5' cy='17.5' r='1.8'/>"
                        "<circle cx='17' cy='17.5' r='1.8'/>")},
        {QStringLiteral("search"), QStringLiteral("<circle cx='10.5' cy='10.5' r='6.5'/><path d='M15.5 15.5L21 21'/>")},
        {QStringLiteral("handyman"),
         QStringLiteral("<path d='M3.5 20.5l8-8M9 6l3-3 3 3-3 3zM13.5 10.5l7 7-3 3-7-7'/>"
                        "<path d='M4 7.5L7.5 4'/>")},
        {QStringLiteral("notifications_active"),
         QStringLiteral("<path d='M6 17V11a6 6 0 0 1 12 0v6l1.5 2h-15z'/><path d='M10 21h4'/>"
                        "<path d='M3 8a9 9 0 0 1 3-4.5M21 8a9 9 0 0 0-3-4.5'/>")},
        {QStringLiteral("power_settings_new"),
         QStringLiteral("<path d='M12 3v8'/><path d='M7 5.8a8 8 0 1 0 10 0'/>")},
        // Account panel: the animation switch, on and off.
        {QStringLiteral("auto_awesome"),
         QStringLiteral("<path d='M10 4l1.8 4.7L16.5 10.5l-4.7 1.8L10 17l-1.8-4.7L3.5 10.5l4.7-1.8z'/>"
                        "<path d='M18 3v4M16 5h4M18 15v4M16 17h4'/>")},
        {QStringLiteral("motion_photos_off"),
         QStringLiteral("<path d='M5.6 5.6A9 9 0 0 0 18.4 18.4M8.2 3.8A9 9 0 0 1 20.2 15.8'/><path d='M3 3l18 18'/>")},
        {QStringLiteral("schedule"), QStringLiteral("<circle cx='12' cy='12' r='9'/><path d='M12 7v5l3.5 2'/>")},
        {QStringLiteral("more_horiz"),
         QStringLiteral("<circle cx='5.5' cy='12' r='1.3'/><circle cx='12' cy='12' r='1.3'/>"
                        "<circle cx='18.5' cy='12' r='1.3'/>")},
        {QStringLiteral("chevron_right"), QStringLiteral("<path d='M9.5 6l6 6-6 6'/>")},
        {QStringLiteral("chevron_left"), QStringLiteral("<path d='M14.5 6l-6 6 6 6'/>")},
        {QStringLiteral("expand_more"), QStringLiteral("<path d='M6 9.5l6 6 6-6'/>")},
        {QStringLiteral("expand_less"), QStringLiteral("<path d='M6 14.5l6-6 6 6'/>")},
        {QStringLiteral("arrow_back"), QStringLiteral("<path d='M20 12H5M11 6l-6 6 6 6'/>")},
        // Shift section: the cash operations and the shift's fixed tiles.
        {QStringLiteral("person_outline"),
         QStringLiteral("<circle cx='12' cy='8' r='3.5'/><path d='M5 20v-.5A5.5 5.5 0 0 1 10.5 14h3a5.5 5.5 0 0 1 5.5 5.5v.5z'/>")},
        {QStringLiteral("north"), QStringLiteral("<path d='M12 20V4.5M6 10.5l6-6 6 6'/>")},
        {QStringLiteral("south"), QStringLiteral("<path d='M12 4v15.5M6 13.5l6 6 6-6'/>")},
        {QStringLiteral("remove"), QStringLiteral("<path d='M5 12h14'/>")},
        {QStringLiteral("swap_vert"), QStringLiteral("<path d='M8 19.5V4.5M4 8.5l4-4 4 4M16 4.5v15M12 15.5l4 4 4-4'/>")},
        {QStringLiteral("report_problem"),
         QStringLiteral("<path d='M12 3.5L2.5 20h19z'/><path d='M12 9.5v5M12 17.3v.2'/>")},
        {QStringLiteral("card_giftcard"),
         QStringLiteral("<rect x='2.5' y='7.5' width='19' height='12.5' rx='1.5'/><path d='M2.5 12.5h19M12 7.5V20'/>"
                        "<path d='M12 7.5C10.5 4.5 7 3.5 7 5.5s3 2 5 2c2 0 5 0 5-2s-3.5-1-5 2z'/>")},
        {QStringLiteral("savings"),
         QStringLiteral("<path d='M4.5 12a6.5 6 0 0 1 6.5-6h3a6.5 6 0 0 1 5 2.5h2v4.5l-2 .8-1.2 3.7h-2.8v-2h-4v2H8.2L7 14"
                        "a4.5 4.5 0 0 1-2.5-2z'/><path d='M10 9h4'/><circle cx='16.5' cy='11' r='.6'/>"
                        "<path d='M4.5 12H3.5a1.5 1.5 0 0 1-1.5-1.5'/>")},
        {QStringLiteral("content_copy"),
         QStringLiteral("<rect x='8' y='8' width='12' height='13' rx='1.5'/>"
                        "<path d='M16 8V4.5A1.5 1.5 0 0 0 14.5 3h-9A1.5 1.5 0 0 0 4 4.5v11A1.5 1.5 0 0 0 5.5 17H8'/>")},
        {QStringLiteral("calendar_today"),
         QStringLiteral("<rect x='3' y='5' width='18' height='16' rx='2'/><path d='M3 10h18M8 3v4M16 3v4'/>")},
        {QStringLiteral("download"), QStringLiteral("<path d='M12 4v11M7 10.5l5 5 5-5'/><path d='M5 20h14'/>")},
        // The settings page's tiles and the operator's page.
        {QStringLiteral("link"),
         QStringLiteral("<path d='M10 14a4 4 0 0 0 5.7 0l3.1-3.1a4 4 0 0 0-5.7-5.7L11.5 6.8'/>"
                        "<path d='M14 10a4 4 0 0 0-5.7 0l-3.1 3.1a4 4 0 0 0 5.7 5.7l1.6-1.6'/>")},
        {QStringLiteral("storefront"),
         QStringLiteral("<path d='M4 9.5V20h16V9.5'/><path d='M3 9.5L4.5 4h15L21 9.5a2.6 2.6 0 0 1-4.5 1.6 2.6 2.6 0 0 1-4.5 0"
                        " 2.6 2.6 0 0 1-4.5 0A2.6 2.6 0 0 1 3 9.5z'/><path d='M10 20v-5h4v5'/>")},
        {QStringLiteral("cloud_download"),
         QStringLiteral("<path d='M7 18.5a4.5 4.5 0 0 1-.6-9A6 6 0 0 1 18 8.5a4 4 0 0 1 0 10'/>"
                        "<path d='M12 11v8M9 16l3 3 3-3'/>")},
        {QStringLiteral("delete_forever"),
         QStringLiteral("<path d='M4.5 7h15M9.5 7V4.5h5V7M6.5 7l1 13h9l1-13'/><path d='M10 11l4 5M14 11l-4 5'/>")},
        {QStringLiteral("call"),
         QStringLiteral("<path d='M5 4h3.5l1.5 4.5-2 1.5a11 11 0 0 0 6 6l1.5-2 4.5 1.5V19a1.5 1.5 0 0 1-1.5 1.5"
                        "A15.5 15.5 0 0 1 3.5 5.5 1.5 1.5 0 0 1 5 4z'/>")},
    };
    return table;
}

QByteArray svgFor(const QString &name, const QColor &color)
{
    // value() takes its default as an argument, so the wallet is looked up even when the name is
    // found. If the wallet's entry were gone too, body would be empty and the icon would draw
    // nothing, with no error.
    const QString body = outlines().value(name, outlines().value(QStringLiteral("account_balance_wallet")));
    // The 1.7 wide stroke reaches 0.85 past each outline, so shapes need that much room inside the
    // 24 units: the lowest dot of "dialpad" ends at 22 + 1.1 + 0.85 = 23.95. Round caps turn very
    // short lines into dots; the v.5 in "info" becomes 0.5 + 2 * 0.85 = 2.2 high. arg() with both
    // values fills %1 and %2 in one pass, so a percent sign in a fragment would not be taken for a
    // marker.
    return QStringLiteral("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24' fill='none' stroke='%1'"
                          " stroke-width='1.7' stroke-linecap='round' stroke-linejoin='round'>%2</svg>")
        .arg(color.name(QColor::HexRgb), body)
        .toUtf8();
}

// Holds a name and a colour and no pixels, so the icon is drawn anew for the size asked and stays
// sharp when scaled. It paints through paintKitIcon(), so many icons of one name and colour share
// a parsed outline.
class KitIconEngine : public QIconEngine {
public:
    KitIconEngine(QString name, QColor color) : _name(std::move(name)), _color(color) {}
    // Only Disabled changes the look. Normal, Active and Selected draw alike, and the on or off
    // state is ignored, so a checkable button needs another icon or colour to show its state.
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        QColor c = _color;
        // Multiplying keeps a colour that is already translucent in proportion: at half alpha and
        // an opacity of 0.4, for example, the result is 0.2. The RGB part stays the same, so the
        // disabled icon uses the same cached renderer as the normal one.
        if (mode == QIcon::Disabled)
            c.setAlphaF(c.alphaF() * Tl::disabledOpacity);
        paintKitIcon(*painter, rect, _name, c);
    }
    // Serves callers that want an image instead of drawing straight to a painter. It goes through
    // paint(), so the disabled fading holds here too. size is taken as the pixmap's own pixels,
    // with no device pixel ratio set.
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pm(size);
        // A new QPixmap has undefined contents; without the fill, stray pixels could show around
        // and between the strokes.
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        paint(&p, QRect(QPoint(0, 0), size), mode, state);
        return pm;
    }
    // QIcon calls this when a shared icon is about to be changed, and takes over the copy. Name
    // and colour are the whole state, so a new field would have to be passed on here as well.
    QIconEngine *clone() const override { return new KitIconEngine(_name, _color); }

private:
    QString _name;
    QColor _color;
};

} // namespace

// The tag must match a key exactly. The same emoji with a space or a variation selector that the
// key lacks is another string and gets the wallet. The names on the right are all in outlines(),
// and a new one has to be too, or svgFor() will draw the wallet in its place.
QString emoIcon(const QString &tag)
{
    static const QHash<QString, QString> table{
        {QStringLiteral("💵"), QStringLiteral("payments")},
        {QStringLiteral("🏢"), QStringLiteral("inventory_2")},
        {QStringLiteral("🏦"), QStringLiteral("account_balance")},
        {QStringLiteral("🛏"), QStringLiteral("king_bed")},
        {QStringLiteral("💳"), QStringLiteral("credit_card")},
        {QStringLiteral("📱"), QStringLiteral("smartphone")},
        {QStringLiteral("👤"), QStringLiteral("person_outline")},
        {QStringLiteral("🎁"), QStringLiteral("card_giftcard")},
    };
    return table.value(tag, QStringLiteral("account_balance_wallet"));
}

// Drawing an unknown name raises no error, so this is how a caller tells a real icon from the
// fallback. The check is case-sensitive.
bool hasKitIcon(const QString &name) { return outlines().contains(name); }

// Draws the outline into box and leaves the painter as it found it. The box should be square:
// QSvgRenderer by default stretches the 24 by 24 view to fill it, so a 20 by 10 box would squash
// the icon. In FieldButton's 20 px box the scale is 20 / 24, and the 1.7 stroke comes out about
// 1.4 px wide.
void paintKitIcon(QPainter &p, const QRectF &box, const QString &name, const QColor &color)
{
    // Icons repaint on every hover and tick: keep the parsed outlines.
    static QHash<QString, QSvgRenderer *> cache;
    // HexRgb leaves the alpha out: for "check", QColor(255, 128, 0) gives "check#ff8000" at any
    // alpha. A colour that fades keeps one entry, but one that runs through many shades adds an
    // entry for each. An unknown name is stored under its own name, though it draws the wallet.
    const QString key = name + QLatin1Char('#') + color.name(QColor::HexRgb);
    QSvgRenderer *renderer = cache.value(key);
    if (!renderer) {
        // The size is checked before the insert, so the cache can reach 257 entries: at 256 one
        // more goes in, and the next miss empties it and starts again from one. The hash holds
        // bare pointers, so it must be cleared straight after the deletion, or later lookups would
        // return deleted renderers.
        if (cache.size() > 256) {
            qDeleteAll(cache);
            cache.clear();
        }
        // No parent is given, so the cache is the sole owner. No pointer leaves this function,
        // which is why emptying the cache can't break an icon still in use: it is parsed again at
        // its next paint.
        renderer = new QSvgRenderer(svgFor(name, color));
        cache.insert(key, renderer);
    }
    // The hint and the opacity below change the caller's painter. FieldButton draws its label with
    // the same painter right after the icon, and a translucent icon would fade that label if the
    // opacity were not restored.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The SVG has no alpha of its own, so it is applied here, on top of the painter's opacity: 0.5
    // with a colour alpha of 0.5 gives 0.25.
    if (color.alpha() < 255)
        p.setOpacity(p.opacity() * color.alphaF());
    renderer->render(&p, box);
    p.restore();
}

// QIcon owns the engine and deletes it with its last copy. Nothing is parsed until the icon is
// painted, so an unknown name goes unnoticed here.
QIcon kitIcon(const QString &name, const QColor &color)
{
    return QIcon(new KitIconEngine(name, color));
}

// Shapes the text as Qt would for painting and looks at the glyphs that come out. The layout may
// borrow glyphs from other installed fonts, so true means that the text can be drawn, not that
// font itself holds the characters. Text that yields no glyphs counts as drawable.
bool fontDraws(const QFont &font, const QString &text)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // The 1e6 width keeps the text on one line. Only laid-out lines yield glyph runs, and only one
    // line is made, so with a narrow width the characters after a wrap would go unchecked.
    if (line.isValid())
        line.setLineWidth(1e6);
    layout.endLayout();
    // A character no font has becomes glyph 0, the empty box.
    for (const QGlyphRun &run : layout.glyphRuns())
        for (const quint32 glyph : run.glyphIndexes())
            if (glyph == 0)
                return false;
    return true;
}

// Pass the font the result will be shown in, as another may give another answer. Only the emoji is
// tested, and words is returned as it is. The layout runs on each call with no memory of earlier
// ones, so a caller that repaints often does better to keep the result.
QString emojiOr(const QFont &font, const QString &emoji, const QString &words)
{
    return fontDraws(font, emoji) ? emoji : words;
}
