#include "core/json_reader.h"

#include <cmath>

namespace {

// The largest whole number a JSON double carries exactly.
constexpr double kExact = 9007199254740992.0; // 2^53

bool absent(const QJsonValue &v) { return v.isUndefined() || v.isNull(); }

} // namespace

JsonReader JsonReader::answer(const QJsonValue &value, const QString &path)
{
    if (!value.isObject())
        throw TypeError(QStringLiteral("ответ %1 не объект").arg(path));
    return JsonReader(value.toObject());
}

JsonReader::JsonReader(QJsonObject object, QString path) : _object(std::move(object)), _path(std::move(path)) {}

QJsonValue JsonReader::at(const char *key) const { return _object.value(QLatin1String(key)); }

QString JsonReader::field(const char *key) const
{
    return _path.isEmpty() ? QString::fromLatin1(key) : _path + QLatin1Char('.') + QLatin1String(key);
}

void JsonReader::wrong(const QString &field, const char *expected)
{
    throw TypeError(QStringLiteral("%1: %2").arg(field, QString::fromUtf8(expected)));
}

bool JsonReader::has(const char *key) const { return !absent(at(key)); }

qint64 JsonReader::moneyOf(const QJsonValue &v, const QString &name)
{
    if (!v.isDouble())
        wrong(name, "не число");
    const double d = v.toDouble();
    if (!std::isfinite(d) || std::trunc(d) != d)
        wrong(name, "не целое число");
    if (std::fabs(d) > kExact)
        wrong(name, "число вне допустимого диапазона");
    // An integer beyond 2^53 that the parser kept exactly is refused too.
    const qint64 exact = v.toInteger(qint64(d));
    if (exact > qint64(kExact) || exact < -qint64(kExact))
        wrong(name, "число вне допустимого диапазона");
    return exact == 0 ? 0 : exact; // -0 reads as 0
}

qint64 JsonReader::money(const char *key, qint64 fallback) const
{
    const QJsonValue v = at(key);
    if (absent(v))
        return fallback;
    return moneyOf(v, field(key));
}

std::optional<qint64> JsonReader::optInteger(const char *key) const
{
    if (!has(key))
        return std::nullopt;
    return money(key);
}

qint64 JsonReader::moneyOrZero(const char *key) const
{
    const QJsonValue v = at(key);
    if (!v.isDouble())
        return 0;
    return moneyOf(v, field(key));
}

double JsonReader::number(const char *key, double fallback) const
{
    return optNumber(key).value_or(fallback);
}

std::optional<double> JsonReader::optNumber(const char *key) const
{
    const QJsonValue v = at(key);
    if (absent(v))
        return std::nullopt;
    if (!v.isDouble())
        wrong(field(key), "не число");
    const double d = v.toDouble();
    if (!std::isfinite(d) || std::fabs(d) > kExact)
        wrong(field(key), "число вне допустимого диапазона");
    return d == 0 ? 0.0 : d;
}

QString JsonReader::text(const char *key, const QString &fallback) const
{
    return optText(key).value_or(fallback);
}

std::optional<QString> JsonReader::optText(const char *key) const
{
    const QJsonValue v = at(key);
    if (absent(v))
        return std::nullopt;
    if (!v.isString())
        wrong(field(key), "не текст");
    return v.toString();
}

QString JsonReader::idText(const char *key) const
{
    const QJsonValue v = at(key);
    if (absent(v))
        return {};
    if (v.isString())
        return v.toString();
    return QString::number(moneyOf(v, field(key)));
}

bool JsonReader::flag(const char *key, bool fallback) const { return optFlag(key).value_or(fallback); }

std::optional<bool> JsonReader::optFlag(const char *key) const
{
    const QJsonValue v = at(key);
    if (absent(v))
        return std::nullopt;
    if (!v.isBool())
        wrong(field(key), "не да/нет");
    return v.toBool();
}

JsonReader JsonReader::objectOf(const QJsonValue &v, const QString &name)
{
    if (!v.isObject())
        wrong(name, "не объект");
    return JsonReader(v.toObject(), name);
}

JsonReader JsonReader::object(const char *key) const
{
    return optObject(key).value_or(JsonReader({}, field(key)));
}

std::optional<JsonReader> JsonReader::optObject(const char *key) const
{
    const QJsonValue v = at(key);
    if (absent(v))
        return std::nullopt;
    return objectOf(v, field(key));
}

QList<JsonReader> JsonReader::objects(const char *key) const
{
    const QJsonValue v = at(key);
    if (absent(v))
        return {};
    if (!v.isArray())
        wrong(field(key), "не список");
    QList<JsonReader> out;
    const QJsonArray list = v.toArray();
    out.reserve(list.size());
    for (qsizetype i = 0; i < list.size(); ++i)
        out << objectOf(list.at(i), field(key) + QStringLiteral("[%1]").arg(i));
    return out;
}

int JsonReader::listSize(const char *key) const
{
    const QJsonValue v = at(key);
    if (absent(v))
        return 0;
    if (!v.isArray())
        wrong(field(key), "не список");
    return int(v.toArray().size());
}
