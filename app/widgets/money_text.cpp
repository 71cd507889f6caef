#include "widgets/money_text.h"

#include <QFontMetricsF>
#include <QPainter>

#include "core/formats.h"
#include "core/theme.h"

QList<MoneyPart> moneySpan(const QString &text, const TextStyle &style)
{
    const int at = text.indexOf(tengeSign);
    if (at < 0)
        return {{text, style}};
    const QColor c = style.colorOr(Tl::text);
    TextStyle sign;
    sign.size = style.size * Tl::currencySignScale;
    sign.weight = QFont::Normal;
    sign.color = withAlphaF(c, Tl::currencySignOpacity);
    QList<MoneyPart> parts;
    if (at > 0)
        parts.append({text.left(at), style});
    parts.append({QString(tengeSign), sign});
    parts.append({text.mid(at + 1), style});
    return parts;
}

QString moneyHtml(const QString &text, const TextStyle &style)
{
    QString html;
    for (const MoneyPart &part : moneySpan(text, style)) {
        if (part.text.isEmpty())
            continue;
        html += QStringLiteral("<span style=\"color:%1;font-size:%2px;font-weight:%3\">%4</span>")
                    .arg(Tl::css(part.style.colorOr(Tl::text)))
                    .arg(qRound(part.style.size))
                    .arg(int(part.style.weight))
                    .arg(part.text.toHtmlEscaped());
    }
    return html;
}

std::optional<QColor> moneyTone(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    const QStringView rest = QStringView(text).mid(i);
    if (!rest.contains(tengeSign))
        return std::nullopt;
    if (rest.startsWith(QChar(0x2212)) || rest.startsWith(QLatin1Char('-')))
        return Tl::red;
    if (rest.startsWith(QLatin1Char('+')))
        return Tl::green;
    return std::nullopt;
}

bool isZeroMoney(const QString &text)
{
    if (!text.contains(tengeSign))
        return false;
    for (const QChar ch : text)
        if (ch >= QLatin1Char('1') && ch <= QLatin1Char('9'))
            return false;
    return true;
}

namespace {

// A money text cut into runs drawn one by one: digits go into equal cells,
// the first tenge sign is small, everything else keeps its own spacing.
struct Run {
    QString text;
    bool digits = false;
    bool sign = false;
};

QList<Run> runsOf(const QString &text)
{
    QList<Run> runs;
    bool signSeen = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        const bool digit = ch >= QLatin1Char('0') && ch <= QLatin1Char('9');
        if (ch == tengeSign && !signSeen) {
            signSeen = true;
            runs.append({QString(ch), false, true});
            continue;
        }
        if (!runs.isEmpty() && !runs.last().sign && runs.last().digits == digit)
            runs.last().text += ch;
        else
            runs.append({QString(ch), digit, false});
    }
    return runs;
}

struct Metrics {
    QFont font, signFont;
    qreal cell = 0;
    QColor color, signColor;

    Metrics(const TextStyle &style, TengeSign sign)
    {
        const auto parts = moneySpan(QString(tengeSign), style);
        font = style.font();
        color = style.colorOr(Tl::text);
        signFont = sign == TengeSign::Small ? parts.first().style.font() : font;
        signColor = sign == TengeSign::Small ? *parts.first().style.color : color;
        const QFontMetricsF fm(font);
        for (char d = '0'; d <= '9'; ++d)
            cell = qMax(cell, fm.horizontalAdvance(QLatin1Char(d)));
    }
    qreal width(const Run &run) const
    {
        if (run.digits)
            return cell * run.text.size();
        return QFontMetricsF(run.sign ? signFont : font).horizontalAdvance(run.text);
    }
};

} // namespace

qreal moneyTextWidth(const QString &text, const TextStyle &style, TengeSign sign)
{
    const Metrics m(style, sign);
    qreal w = 0;
    for (const Run &run : runsOf(text))
        w += m.width(run);
    return w;
}

void paintMoney(QPainter &p, const QRectF &rect, const QString &text, const TextStyle &style, Qt::Alignment align,
                TengeSign sign)
{
    const Metrics m(style, sign);
    const QList<Run> runs = runsOf(text);
    qreal total = 0;
    for (const Run &run : runs)
        total += m.width(run);
    const QFontMetricsF fm(m.font);
    qreal x = rect.left();
    if (align & Qt::AlignRight)
        x = rect.right() - total;
    else if (align & Qt::AlignHCenter)
        x = rect.left() + (rect.width() - total) / 2;
    qreal baseline = rect.top() + fm.ascent();
    if (align & Qt::AlignBottom)
        baseline = rect.bottom() - fm.descent();
    else if (align & Qt::AlignVCenter)
        baseline = rect.top() + (rect.height() - fm.height()) / 2 + fm.ascent();

    p.save();
    p.setRenderHint(QPainter::TextAntialiasing);
    for (const Run &run : runs) {
        if (run.digits) {
            p.setFont(m.font);
            p.setPen(m.color);
            for (const QChar d : run.text) {
                const qreal adv = fm.horizontalAdvance(d);
                p.drawText(QPointF(x + (m.cell - adv) / 2, baseline), QString(d));
                x += m.cell;
            }
            continue;
        }
        p.setFont(run.sign ? m.signFont : m.font);
        p.setPen(run.sign ? m.signColor : m.color);
        p.drawText(QPointF(x, baseline), run.text);
        x += m.width(run);
    }
    p.restore();
}

MoneyText::MoneyText(const QString &text, const TextStyle &style, QWidget *parent)
    : QWidget(parent), _text(text), _style(style)
{
    setAccessibleName(text);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

MoneyText::MoneyText(qint64 amount, const TextStyle &style, QWidget *parent) : MoneyText(money(amount), style, parent) {}

void MoneyText::setText(const QString &text)
{
    if (text == _text)
        return;
    _text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void MoneyText::setStyle(const TextStyle &style)
{
    if (style == _style)
        return;
    _style = style;
    updateGeometry();
    update();
}

void MoneyText::setAlignment(Qt::Alignment align)
{
    if (align == _align)
        return;
    _align = align;
    update();
}

void MoneyText::setTengeSign(TengeSign sign)
{
    _sign = sign;
    updateGeometry();
    update();
}

QSize MoneyText::sizeHint() const
{
    const QFontMetricsF fm(_style.font());
    return {qCeil(moneyTextWidth(_text, _style, _sign)) + 1, qCeil(fm.height())};
}

void MoneyText::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintMoney(p, rect(), _text, _style, _align, _sign);
}
