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
