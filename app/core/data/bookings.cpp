#include "core/data/bookings.h"

std::optional<QString> waPhone(const QString &value)
{
    QString digits;
    for (const QChar c : value)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
    if (digits.size() < 10)
        return std::nullopt;
    if (digits.size() == 10)
        return QStringLiteral("7") + digits;
    if (digits.startsWith(QLatin1Char('8')))
        digits[0] = QLatin1Char('7');
    return digits;
}
