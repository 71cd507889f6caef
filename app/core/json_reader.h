#pragma once
// The one strict way an answer of the back end is read into a typed value.
//
// Every getter takes the documented default when the key is absent or null,
// and throws TypeError naming the field's path ("summary.kaspi.pos: не
// число") when the key holds another JSON type. Whole numbers (money,
// counts, ids) are read exactly: a fraction, a value beyond ±2^53, 1e300 or
// a number sent as text is an error, never a silently wrong figure; -0 reads
// as 0.
//
//     ShiftSummary s;
//     const JsonReader r = JsonReader::answer(value, "/api/shift/current");
//     s.expectedCash = r.money("expectedCash");
//     for (const JsonReader &op : r.objects("allowedOps")) ...

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include "core/errors.h"

// A key of an answer: a literal of the code (plain ASCII) or a key read from
// the answer itself, looked up as the text it is (never as Latin-1 bytes, so a
// key outside ASCII or holding NUL names only itself).
class JsonKey {
public:
    JsonKey(const char *ascii) : _ascii(ascii) {}
    JsonKey(const QString &text) : _text(text), _isText(true) {}

    QJsonValue in(const QJsonObject &object) const
    {
        return _isText ? object.value(_text) : object.value(_ascii);
    }
    QString name() const { return _isText ? _text.toString() : QString(_ascii); }

private:
    QLatin1StringView _ascii;
    QStringView _text;
    bool _isText = false;
};

class JsonReader {
public:
    // The answer of path as an object: anything else is a TypeError.
    static JsonReader answer(const QJsonValue &value, const QString &path);

    explicit JsonReader(QJsonObject object = {}, QString path = {});

    const QJsonObject &object() const { return _object; }
    QString path() const { return _path; }
    // The key is present and not null.
    bool has(JsonKey key) const;
    QStringList keys() const { return _object.keys(); }

    // The key's value that has no default: absent or null is a TypeError
    // naming the field ("bills[0].total: нет значения").
    qint64 requiredMoney(JsonKey key) const;
    qint64 requiredInteger(JsonKey key) const { return requiredMoney(key); }
    double requiredNumber(JsonKey key) const;
    QString requiredText(JsonKey key) const;
    QString requiredIdText(JsonKey key) const;
    // A key of a map whose keys are ids: only the plain decimal form ("12",
    // never "+12", " 12" or "012") within the exact range names one.
    qint64 idKey(const QString &key) const;
    // Every key of the object read as an id (see idKey), in key order.
    QList<qint64> idKeys() const;

    // Whole tenge or a count (see above).
    qint64 money(JsonKey key, qint64 fallback = 0) const;
    qint64 integer(JsonKey key, qint64 fallback = 0) const { return money(key, fallback); }
    std::optional<qint64> optInteger(JsonKey key) const;
    // Money where a non-number means nothing to show: absent, null or another
    // JSON type reads as 0; a number is still read exactly.
    qint64 moneyOrZero(JsonKey key) const;
    // The same for any finite number (shares, quantities).
    double numberOrZero(JsonKey key) const;
    // Any finite number (minutes, shares).
    double number(JsonKey key, double fallback = 0) const;
    std::optional<double> optNumber(JsonKey key) const;
    QString text(JsonKey key, const QString &fallback = {}) const;
    std::optional<QString> optText(JsonKey key) const;
    // A time stamp read as the club's wall clock (clubTime, core/formats.h):
    // ISO text with or without an offset; a null date-time when absent, null
    // or not a time. Another JSON type is an error.
    QDateTime time(JsonKey key) const;
    std::optional<QDateTime> optTime(JsonKey key) const;
    // A time where anything but a text means none to show: absent, null, a
    // number or another JSON type reads as a null date-time, never an error.
    QDateTime timeOrNone(JsonKey key) const;
    // An ISO time stamp (with milliseconds or without) as a UTC instant; a
    // null date-time when absent or not a time. Another JSON type is an error.
    QDateTime instant(JsonKey key) const;
    // An id or number that the app only shows or compares: text or a whole number.
    QString idText(JsonKey key) const;
    // A text or a number only to be shown, as the back end sent it: a whole
    // number in its digits, a fraction as written (12.5, never "12" or "0");
    // empty for anything else, a number beyond ±(2^53 − 1) included.
    QString shownText(JsonKey key) const;
    static QString shownTextOf(const QJsonValue &value);
    bool flag(JsonKey key, bool fallback = false) const;
    std::optional<bool> optFlag(JsonKey key) const;
    // A flag where only the JSON value true is yes: absent, null or another
    // JSON type reads as no, never an error.
    bool isTrue(JsonKey key) const { return at(key) == QJsonValue(true); }

    // A nested object; the empty one when absent.
    JsonReader object(JsonKey key) const;
    // A nested object that has no default: absent or null is a TypeError.
    JsonReader requiredObject(JsonKey key) const;
    std::optional<JsonReader> optObject(JsonKey key) const;
    // A list of objects; the empty list when absent.
    QList<JsonReader> objects(JsonKey key) const;
    // A list of objects that is always sent: absent or null is a TypeError.
    QList<JsonReader> requiredObjects(JsonKey key) const;
    // The objects of a list where anything else in it is passed over; the
    // empty list when absent or not a list.
    QList<JsonReader> looseObjects(JsonKey key) const;
    // A list of whole numbers (ids); the empty list when absent.
    QList<qint64> integers(JsonKey key) const;
    // A list of texts; the empty list when absent.
    QStringList texts(JsonKey key) const;
    // How many entries a list holds, whatever they are; 0 when absent.
    int listSize(JsonKey key) const;

    // Whole numbers of a list read from one answer, checked once so that any
    // sum of some of them stays held exactly: the sum of their sizes must be
    // within ±(2^53 − 1), else a TypeError naming the list.
    static void checkSummable(const QList<qint64> &values, const QString &name);
    // The same over one figure of each item of a list read from the answer.
    template <class List, class Figure>
    static void checkSummable(const List &items, Figure figure, const QString &name)
    {
        QList<qint64> values;
        values.reserve(items.size());
        for (const auto &item : items)
            values << figure(item);
        checkSummable(values, name);
    }

    // a + b and a × b of figures read from the answer's list name: a result
    // beyond ±(2^53 − 1) is a TypeError naming the list, as a figure beyond it
    // is; never overflows, whatever it is given.
    static qint64 sum(qint64 a, qint64 b, const QString &name);
    static qint64 product(qint64 a, qint64 b, const QString &name);
    // The sum of one figure of each item of the answer's list name, by sum.
    template <class List, class Figure>
    static qint64 sumOf(const List &items, Figure figure, const QString &name)
    {
        qint64 total = 0;
        for (const auto &item : items)
            total = sum(total, figure(item), name);
        return total;
    }
    // A whole number within [low, high] (a PC, a count): a fraction or a
    // number outside is a TypeError, never cast into range.
    int whole(JsonKey key, int low, int high, int fallback = 0) const;
    static int wholeOf(const QJsonValue &value, const QString &name, int low, int high);

    // The same rules for a value that is not under a key of this object
    // (map values, list elements); name is what the error calls it.
    static qint64 moneyOf(const QJsonValue &value, const QString &name);
    static JsonReader objectOf(const QJsonValue &value, const QString &name);

private:
    QJsonValue at(JsonKey key) const;
    QString field(JsonKey key) const;
    [[noreturn]] static void wrong(const QString &field, const char *expected);
    [[noreturn]] void missing(JsonKey key) const;

    QJsonObject _object;
    QString _path;
};
