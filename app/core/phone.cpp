#include "core/phone.h"

QString phoneDigits(const QString &text)
{
    const QString t = text.trimmed();
    QString digits;
    bool plus = false;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c.isDigit() && c.unicode() < 128)
            digits += c;
        else if (c == QLatin1Char('+') && i == 0)
            plus = true;
        else if (c != QLatin1Char(' ') && c != QLatin1Char('-') && c != QLatin1Char('(') && c != QLatin1Char(')')
                 && c != QLatin1Char('.') && c != QChar(0x00A0))
            return {};
    }
    // Written with its country code: taken as it stands (E.164 holds at most 15).
    if (plus)
        return digits.size() >= 11 && digits.size() <= 15 ? digits : QString();
    if (digits.size() == 11 && (digits.startsWith(QLatin1Char('8')) || digits.startsWith(QLatin1Char('7'))))
        return QLatin1Char('7') + digits.mid(1);
    // A local number: the operator's code and the subscriber, without +7.
    if (digits.size() == 10)
        return QLatin1Char('7') + digits;
    return {};
}

QString dialable(const QString &text)
{
    const QString digits = phoneDigits(text);
    return digits.isEmpty() ? QString() : QLatin1Char('+') + digits;
}
