#include "screens/signin_parts.h"

#include <QHash>
#include <QIconEngine>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSvgRenderer>

#include "core/theme.h"
#include "widgets/kit_paint.h"

namespace {

// 24 by 24 outlines, stroked in the icon's colour.
const QHash<QString, QString> &outlines()
{
    static const QHash<QString, QString> table{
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
    };
    return table;
}

class SigninIconEngine : public QIconEngine {
public:
    SigninIconEngine(QString name, QColor color) : _name(std::move(name)), _color(color) {}
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        QColor c = _color;
        if (mode == QIcon::Disabled)
            c.setAlphaF(c.alphaF() * Tl::disabledOpacity);
        paintSigninIcon(*painter, rect, _name, c);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pm(size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        paint(&p, QRect(QPoint(0, 0), size), mode, state);
        return pm;
    }
    QIconEngine *clone() const override { return new SigninIconEngine(_name, _color); }

private:
    QString _name;
    QColor _color;
};

} // namespace

void paintSigninIcon(QPainter &p, const QRectF &box, const QString &name, const QColor &color)
{
    const QString svg = QStringLiteral("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24' fill='none' stroke='%1'"
                                       " stroke-opacity='%2' stroke-width='1.7' stroke-linecap='round' stroke-linejoin='round'>%3</svg>")
                            .arg(color.name(QColor::HexRgb))
                            .arg(color.alphaF())
                            .arg(outlines().value(name));
    QSvgRenderer renderer(svg.toUtf8());
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    renderer.render(&p, box);
    p.restore();
}

QIcon signinIcon(const QString &name, const QColor &color)
{
    return QIcon(new SigninIconEngine(name, color));
}

WordMark::WordMark(int pixelSize, QWidget *parent) : QWidget(parent), _size(pixelSize)
{
    setAccessibleName(QStringLiteral("Tillora"));
}

namespace {
QFont wordFont(int size)
{
    QFont f = TextStyle{qreal(size), QFont::Medium, {}}.font();
    f.setLetterSpacing(QFont::AbsoluteSpacing, -0.3);
    return f;
}
} // namespace

QSize WordMark::sizeHint() const
{
    const QFontMetrics fm(wordFont(_size));
    return {fm.horizontalAdvance(QStringLiteral("Tillora")) + 2, fm.height()};
}

void WordMark::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(wordFont(_size));
    const QFontMetrics fm(p.font());
    const int y = (height() - fm.height()) / 2 + fm.ascent();
    const QString first = QStringLiteral("Till");
    p.setPen(Tl::text);
    p.drawText(0, y, first);
    p.setPen(Tl::markMid);
    p.drawText(fm.horizontalAdvance(first), y, QStringLiteral("ora"));
}

void styleTextButton(QPushButton *button, const QColor &color)
{
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(TextStyle{14, QFont::DemiBold, {}}.font());
    button->setStyleSheet(QStringLiteral("QPushButton{background:transparent;border:none;color:%1;padding:8px 12px;}"
                                         "QPushButton:hover{background:%2;border-radius:8px;}"
                                         "QPushButton:disabled{color:%3;}")
                              .arg(Tl::css(color), Tl::css(Tl::pressHighlight),
                                   Tl::css(withAlphaF(color, Tl::disabledOpacity))));
}

void styleOutlinedButton(QPushButton *button, int height)
{
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(TextStyle{14, QFont::DemiBold, {}}.font());
    button->setMinimumHeight(height);
    button->setIconSize(QSize(20, 20));
    button->setStyleSheet(QStringLiteral("QPushButton{background:transparent;border:1px solid %1;border-radius:%2px;"
                                         "color:%3;padding:0 16px;}"
                                         "QPushButton:hover{background:%4;}"
                                         "QPushButton:disabled{color:%5;border-color:%6;}")
                              .arg(Tl::css(Tl::outline)).arg(Tl::radius)
                              .arg(Tl::css(Tl::text), Tl::css(Tl::pressHighlight),
                                   Tl::css(withAlphaF(Tl::text, Tl::disabledOpacity)),
                                   Tl::css(withAlphaF(Tl::outline, 0.6))));
}

void styleSigninField(QLineEdit *field)
{
    field->setMinimumHeight(48);
    field->setFont(TextStyle{15, QFont::Medium, {}}.font());
    field->setStyleSheet(QStringLiteral("QLineEdit{background:%1;border:1px solid %2;border-radius:8px;padding:0 12px;color:%3;}"
                                        "QLineEdit:focus{border:1px solid %4;}")
                             .arg(Tl::css(Tl::signinFieldFill), Tl::css(Tl::signinFieldBorder), Tl::css(Tl::text),
                                  Tl::css(Tl::signinFieldFocus)));
    QPalette pal = field->palette();
    pal.setColor(QPalette::PlaceholderText, Tl::signinHint);
    field->setPalette(pal);
}

void styleLabel(QWidget *label, qreal size, QFont::Weight weight, const QColor &color)
{
    label->setFont(TextStyle{size, weight, {}}.font());
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, color);
    label->setPalette(pal);
    label->setStyleSheet(QStringLiteral("color:%1;background:transparent;").arg(Tl::css(color)));
}
