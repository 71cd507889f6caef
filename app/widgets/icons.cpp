#include "widgets/icons.h"

#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace {

// 24 by 24 outlines, stroked in the icon's colour.
const QHash<QString, QString> &outlines()
{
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
        {QStringLiteral("refresh"),
         QStringLiteral("<path d='M19.5 12a7.5 7.5 0 1 1-2.2-5.3'/><path d='M19.5 4v4.5H15'/>")},
        {QStringLiteral("add"), QStringLiteral("<path d='M12 5v14M5 12h14'/>")},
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
    };
    return table;
}

QByteArray svgFor(const QString &name, const QColor &color)
{
    const QString body = outlines().value(name, outlines().value(QStringLiteral("account_balance_wallet")));
    return QStringLiteral("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24' fill='none' stroke='%1'"
                          " stroke-width='1.7' stroke-linecap='round' stroke-linejoin='round'>%2</svg>")
        .arg(color.name(QColor::HexRgb), body)
        .toUtf8();
}

class KitIconEngine : public QIconEngine {
public:
    KitIconEngine(QString name, QColor color) : _name(std::move(name)), _color(color) {}
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        QColor c = _color;
        if (mode == QIcon::Disabled)
            c.setAlphaF(c.alphaF() * Tl::disabledOpacity);
        paintKitIcon(*painter, rect, _name, c);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pm(size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        paint(&p, QRect(QPoint(0, 0), size), mode, state);
        return pm;
    }
    QIconEngine *clone() const override { return new KitIconEngine(_name, _color); }

private:
    QString _name;
    QColor _color;
};

} // namespace

QString emoIcon(const QString &tag)
{
    static const QHash<QString, QString> table{
        {QStringLiteral("💵"), QStringLiteral("payments")},
        {QStringLiteral("🏢"), QStringLiteral("inventory_2")},
        {QStringLiteral("🏦"), QStringLiteral("account_balance")},
        {QStringLiteral("🛏"), QStringLiteral("king_bed")},
        {QStringLiteral("💳"), QStringLiteral("credit_card")},
        {QStringLiteral("📱"), QStringLiteral("smartphone")},
    };
    return table.value(tag, QStringLiteral("account_balance_wallet"));
}

bool hasKitIcon(const QString &name) { return outlines().contains(name); }

void paintKitIcon(QPainter &p, const QRectF &box, const QString &name, const QColor &color)
{
    QSvgRenderer renderer(svgFor(name, color));
    QColor c = color;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    if (c.alpha() < 255)
        p.setOpacity(p.opacity() * c.alphaF());
    renderer.render(&p, box);
    p.restore();
}

QIcon kitIcon(const QString &name, const QColor &color)
{
    return QIcon(new KitIconEngine(name, color));
}
