#include "core/phone.h"

#include "core/formats.h"

namespace Phone {

namespace {

// Every digit of the text, or none when the text holds a character that
// no way of writing a phone uses.
std::optional<QString> onlyDigits(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            out += c;
        else if (!c.isSpace() && !QStringLiteral("+-().").contains(c))
            return std::nullopt;
    }
    return out;
}

// A full number's 8 in front reads as 7; ten digits get the 7.
QString countryAsSeven(QString d)
{
    if (d.size() == 10)
        return QLatin1Char('7') + d;
    if (d.size() == 11 && d.startsWith(QLatin1Char('8')))
        d[0] = QLatin1Char('7');
    return d;
}

} // namespace

std::optional<QString> digits(const QString &text)
{
    const std::optional<QString> d = onlyDigits(text.trimmed());
    if (!d || (d->size() != 10 && d->size() != 11))
        return std::nullopt;
    // A plus belongs in front of the country alone.
    const QString t = text.trimmed();
    if (t.lastIndexOf(QLatin1Char('+')) > 0)
        return std::nullopt;
    if (d->size() == 11 && !d->startsWith(QLatin1Char('7')) && !d->startsWith(QLatin1Char('8')))
        return std::nullopt;
    if (d->size() == 11 && d->startsWith(QLatin1Char('8')) && t.startsWith(QLatin1Char('+')))
        return std::nullopt;
    return countryAsSeven(*d);
}

std::optional<QString> normal(const QString &text)
{
    const std::optional<QString> d = digits(text);
    if (!d)
        return std::nullopt;
    return QStringLiteral("+7 %1 %2 %3 %4").arg(d->mid(1, 3), d->mid(4, 3), d->mid(7, 2), d->mid(9, 2));
}

std::optional<QString> refusal(const QString &text, bool required)
{
    if (text.trimmed().isEmpty())
        return required ? std::optional<QString>(QStringLiteral("Впишите телефон")) : std::nullopt;
    if (!onlyDigits(text))
        return QStringLiteral("В телефоне только цифры, например +7 707 400 44 44");
    if (!digits(text))
        return QStringLiteral("Телефон — 11 цифр, например +7 707 400 44 44");
    return std::nullopt;
}

QString dialable(const QString &text)
{
    if (const std::optional<QString> d = digits(text))
        return QLatin1Char('+') + *d;
    // Another country's number, with its "+" in front only.
    const QString t = text.trimmed();
    if (!t.startsWith(QLatin1Char('+')) || t.lastIndexOf(QLatin1Char('+')) > 0)
        return {};
    const std::optional<QString> d = onlyDigits(t);
    if (!d || d->size() < 11 || d->size() > 15 || d->startsWith(QLatin1Char('7')) || d->startsWith(QLatin1Char('8')))
        return {};
    return QLatin1Char('+') + *d;
}

bool matches(const QString &phone, const QString &query)
{
    const QString q = digitsOf(query);
    if (q.size() < 3)
        return false;
    const QString p = countryAsSeven(digitsOf(phone));
    // A number typed from its start the local way, "8 702 …", is the 7 of
    // the saved one.
    return p.contains(q) || (q.startsWith(QLatin1Char('8')) && q.size() >= 4 && p.startsWith(QLatin1Char('7') + q.mid(1)));
}

} // namespace Phone
