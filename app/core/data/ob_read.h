#pragma once
// The lenient reads of Orvo Bank's planning answers (plan, sales, takings):
// a field of another type reads as nothing, never as an error card.

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <cmath>

// A text, or a number written as text; empty otherwise.
inline QString obText(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', 16);
    return {};
}

// A real number, 0 when missing, not a number or not finite.
inline double obReal(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isDouble() || !std::isfinite(v.toDouble()) || std::fabs(v.toDouble()) > 9e15)
        return 0;
    return v.toDouble() == 0 ? 0.0 : v.toDouble();
}
