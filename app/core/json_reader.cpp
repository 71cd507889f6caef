/*
 * Reads fields out of a parsed JSON object and checks the type and range of each value before
 * handing it on. A reader pairs an object with its path, and nested readers extend that path, so a
 * TypeError can name the exact spot, such as "items[2].price". Most getters fetch the value
 * through at(), treat a missing key and null alike, and send a value of the wrong type to wrong(),
 * which throws. Whole numbers go through moneyOf(), which holds them within ±2^53. The loose
 * getters give an empty or zero result for a wrong type instead of throwing.
 */
#include "core/json_reader.h"

#include <algorithm>
#include <cmath>

#include <QLocale>

#include "core/formats.h"
#include "core/numbers.h"

namespace {

// The largest whole number a JSON double carries exactly.
constexpr double kExact = 9007199254740992.0; // 2^53

// Null counts as not sent, so an explicit null takes the same fallback, or the same "missing"
// error, as a key that is not there.
bool absent(const QJsonValue &v) { return v.isUndefined() || v.isNull(); }

} // namespace

// The path serves only the error text here and is not passed to the reader, so fields of the top
// object are named by their key alone.
JsonReader JsonReader::answer(const QJsonValue &value, const QString &path)
{
    if (!value.isObject())
        throw TypeError(QStringLiteral("ответ %1 не объект").arg(path));
    return JsonReader(value.toObject());
}

JsonReader::JsonReader(QJsonObject object, QString path) : _object(std::move(object)), _path(std::move(path)) {}

QJsonValue JsonReader::at(JsonKey key) const { return key.in(_object); }

QString JsonReader::field(JsonKey key) const
{
    return _path.isEmpty() ? key.name() : _path + QLatin1Char('.') + key.name();
}

void JsonReader::wrong(const QString &field, const char *expected)
{
    throw TypeError(QStringLiteral("%1: %2").arg(field, QString::fromUtf8(expected)));
}

void JsonReader::missing(JsonKey key) const { wrong(field(key), "нет значения"); }

bool JsonReader::has(JsonKey key) const { return !absent(at(key)); }

qint64 JsonReader::requiredMoney(JsonKey key) const
{
    const QJsonValue v = at(key);
    if (absent(v))
        missing(key);
    return moneyOf(v, field(key));
}

// Tests the optional, not the number, so a sent 0 is accepted; requiredText() likewise accepts an
// empty string.
double JsonReader::requiredNumber(JsonKey key) const
{
    if (const auto n = optNumber(key))
        return *n;
    missing(key);
}

QString JsonReader::requiredText(JsonKey key) const
{
    if (const auto t = optText(key))
        return *t;
    missing(key);
}

// The presence check has to come first, because idText() turns an absent value into empty text
// without complaint.
QString JsonReader::requiredIdText(JsonKey key) const
{
    if (!has(key))
        missing(key);
    return idText(key);
}

qint64 JsonReader::idKey(const QString &key) const
{
    // Digits only, no sign, blank or leading zero: one id has one spelling,
    // so two keys can never name the same id.
    const bool plain = !key.isEmpty() && key.size() <= 16 && (key == QLatin1String("0") || key.front() != u'0')
        && std::all_of(key.begin(), key.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    // Sixteen digits at most always fit in qint64, so the conversion cannot overflow; the limit
    // below then refuses the 16-digit values that are too large.
    const qint64 id = plain ? key.toLongLong() : -1;
    if (!plain || id > kMaxExactInteger)
        wrong(field(key), "не номер");
    return id;
}

// One malformed key throws and no list is returned. The order is that of the object's keys, which
// Qt sorts as text, so "10" comes before "2".
QList<qint64> JsonReader::idKeys() const
{
    QList<qint64> out;
    out.reserve(_object.size());
    for (auto it = _object.begin(); it != _object.end(); ++it)
        out << idKey(it.key());
    return out;
}

// The shared gate for whole numbers, whether amounts, ids or counts. The name is used only for the
// error, so callers pass the full path, including any list index.
qint64 JsonReader::moneyOf(const QJsonValue &v, const QString &name)
{
    if (!v.isDouble())
        wrong(name, "не число");
    const double d = v.toDouble();
    // 15.0 passes and 15.5 is refused: a fraction is never rounded away.
    if (!std::isfinite(d) || std::trunc(d) != d)
        wrong(name, "не целое число");
    if (std::fabs(d) > kExact)
        wrong(name, "число вне допустимого диапазона");
    // An integer beyond 2^53 that the parser kept exactly is refused too.
    const qint64 exact = v.toInteger(qint64(d));
    // 9007199254740993 becomes 9007199254740992 as a double and passes the check above; only the
    // integer form shows that it is one too many.
    if (exact > qint64(kExact) || exact < -qint64(kExact))
        wrong(name, "число вне допустимого диапазона");
    return exact == 0 ? 0 : exact; // -0 reads as 0
}

// Adds up magnitudes rather than signed values: 5 and -5 count as 10. If that total fits, the sum
// of any part of the list, in any order and with any signs, fits as well.
void JsonReader::checkSummable(const QList<qint64> &values, const QString &name)
{
    qint64 total = 0;
    for (const qint64 v : values) {
        const auto sum = exactSum(total, v < 0 ? -v : v);
        if (!sum)
            wrong(name, "сумма вне допустимого диапазона");
        total = *sum;
    }
}

qint64 JsonReader::sum(qint64 a, qint64 b, const QString &name)
{
    const auto total = exactSum(a, b);
    if (!total)
        wrong(name, "сумма вне допустимого диапазона");
    return *total;
}

qint64 JsonReader::product(qint64 a, qint64 b, const QString &name)
{
    const auto product = exactProduct(a, b);
    if (!product)
        wrong(name, "произведение вне допустимого диапазона");
    return *product;
}

int JsonReader::wholeOf(const QJsonValue &value, const QString &name, int low, int high)
{
    const qint64 n = moneyOf(value, name);
    if (n < low || n > high)
        wrong(name, "число вне допустимого диапазона");
    // The cast cannot lose anything, since the value already lies between two int bounds, both
    // inclusive.
    return int(n);
}

// The fallback is returned as given, without a check against low and high.
int JsonReader::whole(JsonKey key, int low, int high, int fallback) const
{
    const QJsonValue v = at(key);
    if (absent(v))
        return fallback;
    return wholeOf(v, field(key), low, high);
}

qint64 JsonReader::money(JsonKey key, qint64 fallback) const
{
    const QJsonValue v = at(key);
    if (absent(v))
        return fallback;
    return moneyOf(v, field(key));
}

std::optional<qint64> JsonReader::optInteger(JsonKey key) const
{
    if (!has(key))
        return std::nullopt;
    return money(key);
}

// Forgives only a wrong type or an absent value: text gives 0, but a fractional or out-of-range
// number still throws through moneyOf().
qint64 JsonReader::moneyOrZero(JsonKey key) const
{
    const QJsonValue v = at(key);
    if (!v.isDouble())
        return 0;
    return moneyOf(v, field(key));
}

double JsonReader::numberOrZero(JsonKey key) const
{
    return at(key).isDouble() ? number(key) : 0.0;
}

double JsonReader::number(JsonKey key, double fallback) const
{
    return optNumber(key).value_or(fallback);
}

std::optional<double> JsonReader::optNumber(JsonKey key) const
{
    const QJsonValue v = at(key);
    if (absent(v))
        return std::nullopt;
    if (!v.isDouble())
        wrong(field(key), "не число");
    const double d = v.toDouble();
    if (!std::isfinite(d) || std::fabs(d) > kExact)
        wrong(field(key), "число вне допустимого диапазона");
    // Negative zero equals 0, so this turns it into plain 0.0 and no minus sign can reach the
    // screen.
    return d == 0 ? 0.0 : d;
}

QString JsonReader::text(JsonKey key, const QString &fallback) const
{
    return optText(key).value_or(fallback);
}

std::optional<QString> JsonReader::optText(JsonKey key) const
{
    const QJsonValue v = at(key);
    if (absent(v))
        return std::nullopt;
    if (!v.isString())
        wrong(field(key), "не текст");
    return v.toString();
}

QDateTime JsonReader::time(JsonKey key) const { return optTime(key).value_or(QDateTime()); }

// Three outcomes besides a throw: no value when the field is absent, a null QDateTime when text or
// a number is there but cannot be read as a time, and otherwise the club's wall clock. time()
// folds the first two into one null time.
std::optional<QDateTime> JsonReader::optTime(JsonKey key) const
{
    const QJsonValue v = at(key);
    if (absent(v))
        return std::nullopt;
    if (!v.isString() && !v.isDouble())
        wrong(field(key), "не время");
    return clubTime(v).value_or(QDateTime());
}

// Never calls wrong(): anything but text gives a null time, even a number, which optTime() would
// try to read.
QDateTime JsonReader::timeOrNone(JsonKey key) const
{
    const QJsonValue v = at(key);
    return v.isString() ? clubTime(v.toString()).value_or(QDateTime()) : QDateTime();
}

// Ids may arrive as text or as a number, and both come out as text: "42" and 42 give the same
// result. Text is passed on unchecked, while a number must be whole and in range.
QString JsonReader::idText(JsonKey key) const
{
    const QJsonValue v = at(key);
    if (absent(v))
        return {};
    if (v.isString())
        return v.toString();
    return QString::number(moneyOf(v, field(key)));
}

QString JsonReader::shownText(JsonKey key) const { return shownTextOf(at(key)); }

QString JsonReader::shownTextOf(const QJsonValue &v)
{
    if (v.isString())
        return v.toString();
    if (!v.isDouble() || !heldExactly(v.toDouble()))
        return {};
    // Whole numbers are printed as integers first, because the 'g' format below can switch to an
    // exponent for large values.
    if (const auto whole = exactInteger(v))
        return QString::number(*whole);
    // The shortest text that reads back as the same double: what was sent.
    return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
}

bool JsonReader::flag(JsonKey key, bool fallback) const { return optFlag(key).value_or(fallback); }

std::optional<bool> JsonReader::optFlag(JsonKey key) const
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

// An absent object becomes an empty reader that still carries its path, so optional fields inside
// it yield their fallbacks and a required one is reported under its full name.
JsonReader JsonReader::object(JsonKey key) const
{
    return optObject(key).value_or(JsonReader({}, field(key)));
}

JsonReader JsonReader::requiredObject(JsonKey key) const
{
    if (const auto o = optObject(key))
        return *o;
    missing(key);
}

std::optional<JsonReader> JsonReader::optObject(JsonKey key) const
{
    const QJsonValue v = at(key);
    if (absent(v))
        return std::nullopt;
    return objectOf(v, field(key));
}

// Strict about elements: a single one that is not an object, null included, throws for the whole
// list and is named by its index.
QList<JsonReader> JsonReader::objects(JsonKey key) const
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

QList<JsonReader> JsonReader::requiredObjects(JsonKey key) const
{
    if (!has(key))
        missing(key);
    return objects(key);
}

// Skips elements that are not objects, and a value that is not a list gives an empty result. The
// path keeps the index in the source list: if element 0 is skipped, the first reader returned is
// still "[1]".
QList<JsonReader> JsonReader::looseObjects(JsonKey key) const
{
    QList<JsonReader> out;
    const QJsonArray list = at(key).toArray();
    for (qsizetype i = 0; i < list.size(); ++i)
        if (list.at(i).isObject())
            out << JsonReader(list.at(i).toObject(), field(key) + QStringLiteral("[%1]").arg(i));
    return out;
}

QList<qint64> JsonReader::integers(JsonKey key) const
{
    const QJsonValue v = at(key);
    if (absent(v))
        return {};
    if (!v.isArray())
        wrong(field(key), "не список");
    QList<qint64> out;
    const QJsonArray list = v.toArray();
    out.reserve(list.size());
    for (qsizetype i = 0; i < list.size(); ++i)
        out << moneyOf(list.at(i), field(key) + QStringLiteral("[%1]").arg(i));
    return out;
}

// Gives the real moment in UTC, unlike time(), whose fields are shifted to club time, so the two
// must not be compared. Text without an offset is taken as the computer's local time, and
// unreadable text gives a null time.
QDateTime JsonReader::instant(JsonKey key) const
{
    const QString stamp = text(key);
    QDateTime t = QDateTime::fromString(stamp, Qt::ISODateWithMs);
    if (!t.isValid())
        t = QDateTime::fromString(stamp, Qt::ISODate);
    return t.isValid() ? t.toUTC() : QDateTime();
}

QStringList JsonReader::texts(JsonKey key) const
{
    const QJsonValue v = at(key);
    if (absent(v))
        return {};
    if (!v.isArray())
        wrong(field(key), "не список");
    QStringList out;
    const QJsonArray list = v.toArray();
    out.reserve(list.size());
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (!list.at(i).isString())
            wrong(field(key) + QStringLiteral("[%1]").arg(i), "не текст");
        out << list.at(i).toString();
    }
    return out;
}

// Counts elements without looking at them, so the number can exceed what looseObjects() returns
// for the same key.
int JsonReader::listSize(JsonKey key) const
{
    const QJsonValue v = at(key);
    if (absent(v))
        return 0;
    if (!v.isArray())
        wrong(field(key), "не список");
    return int(v.toArray().size());
}
