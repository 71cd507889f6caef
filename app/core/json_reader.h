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

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include "core/errors.h"

class JsonReader {
public:
    // The answer of path as an object: anything else is a TypeError.
    static JsonReader answer(const QJsonValue &value, const QString &path);

    explicit JsonReader(QJsonObject object = {}, QString path = {});

    const QJsonObject &object() const { return _object; }
    QString path() const { return _path; }
    // The key is present and not null.
    bool has(const char *key) const;
    QStringList keys() const { return _object.keys(); }

    // Whole tenge or a count (see above).
    qint64 money(const char *key, qint64 fallback = 0) const;
    qint64 integer(const char *key, qint64 fallback = 0) const { return money(key, fallback); }
    std::optional<qint64> optInteger(const char *key) const;
    // Money where the server may send a non-number that means nothing to
    // show: such a value reads as 0; a number is still read exactly.
    qint64 moneyOrZero(const char *key) const;
    // Any finite number (minutes, shares).
    double number(const char *key, double fallback = 0) const;
    std::optional<double> optNumber(const char *key) const;
    QString text(const char *key, const QString &fallback = {}) const;
    std::optional<QString> optText(const char *key) const;
    // An id or number that the app only shows or compares: text or a whole number.
    QString idText(const char *key) const;
    bool flag(const char *key, bool fallback = false) const;
    std::optional<bool> optFlag(const char *key) const;

    // A nested object; the empty one when absent.
    JsonReader object(const char *key) const;
    std::optional<JsonReader> optObject(const char *key) const;
    // A list of objects; the empty list when absent.
    QList<JsonReader> objects(const char *key) const;
    // How many entries a list holds, whatever they are; 0 when absent.
    int listSize(const char *key) const;

    // The same rules for a value that is not under a key of this object
    // (map values, list elements); name is what the error calls it.
    static qint64 moneyOf(const QJsonValue &value, const QString &name);
    static JsonReader objectOf(const QJsonValue &value, const QString &name);

private:
    QJsonValue at(const char *key) const;
    QString field(const char *key) const;
    [[noreturn]] static void wrong(const QString &field, const char *expected);

    QJsonObject _object;
    QString _path;
};
