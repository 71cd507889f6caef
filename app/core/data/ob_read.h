#pragma once
// The lenient reads of Orvo Bank's planning answers (plan, sales, takings):
// a field of another type reads as nothing, never as an error card.

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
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

// The objects of a list; anything else in it is passed over.
inline QList<QJsonObject> obObjects(const QJsonObject &o, const char *key)
{
    QList<QJsonObject> out;
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isArray())
        for (const QJsonValue &e : v.toArray())
            if (e.isObject())
                out << e.toObject();
    return out;
}

// A real number, 0 when missing, not a number or not finite.
inline double obReal(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isDouble() || !std::isfinite(v.toDouble()) || std::fabs(v.toDouble()) > 9e15)
        return 0;
    return v.toDouble() == 0 ? 0.0 : v.toDouble();
}

// Whole tenge: a fraction is rounded, anything that is no number reads 0.
inline qint64 obWhole(const QJsonObject &o, const char *key) { return qint64(std::llround(obReal(o, key))); }
