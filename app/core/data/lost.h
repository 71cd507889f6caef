#pragma once
// The club's book of found items (GET /api/lost): stored until given back to
// the owner or disposed of. The found-item form of the club floor (POST
// /api/hall/lost) and the give and dispose forms check and build their
// bodies here, away from widgets.

#include <QColor>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

#include "core/club_time.h"
#include "core/provider.h"
#include "core/refusal.h"

class JsonReader;

struct LostItem {
    QString id; // a number or a text on the wire; only shown and put into paths
    QString status; // "STORED", "GIVEN", "DISPOSED"
    QString what;
    QString where;
    QString foundAt;
    QString foundBy;
    QString guest; // empty: nobody guessed
    QString note;  // empty: none
    std::optional<qint64> photoId;
    QString givenTo;
    QString givenPhone; // empty: none
    QString closedAt;
    QString closedBy;
    QString closedNote; // why it was disposed of; empty: none

    bool stored() const { return status == QLatin1String("STORED"); }
    bool given() const { return status == QLatin1String("GIVEN"); }
    bool disposed() const { return status == QLatin1String("DISPOSED"); }
    static LostItem fromJson(const JsonReader &json);
    bool operator==(const LostItem &) const = default;
};

struct LostState {
    QList<LostItem> items; // in the server's order

    // Throws TypeError for a malformed answer.
    static LostState fromJson(const QJsonValue &answer);
    bool operator==(const LostState &) const = default;
};

// GET /api/lost; no poll: re-read after a write of this book.
Provider<LostState> &lostProvider();

// "/api/lost/<id>/<verb>", the id kept inside one path segment.
QString lostPath(const QString &id, const QString &verb);

namespace Lost {

inline const QString stored = QStringLiteral("STORED");
inline const QString given = QStringLiteral("GIVEN");
inline const QString disposed = QStringLiteral("DISPOSED");
inline const QString all = QStringLiteral("all");

// "Хранится", "Выдано", "Утилизировано"; "" for any other status.
QString statusWord(const QString &status);
// Amber, green, grey; grey for any other status.
QColor statusColor(const QString &status);

// Whole 24-hour days from a server time to now; 0 when it does not parse.
int days(const QString &value, const QDateTime &now = clockNow());

// The items of a tab ("all" or a status) whose text holds the search
// (trimmed, any case), in the given order.
bool matches(const LostItem &item, const QString &tab, const QString &query);
QList<LostItem> shown(const QList<LostItem> &items, const QString &tab, const QString &query);

// The three tiles over the whole book, whatever the tab and the search.
struct Counts {
    int stored = 0;
    int oldestDays = 0; // of the stored ones
    int given = 0;
    int disposed = 0;
    bool operator==(const Counts &) const = default;
};
Counts counts(const QList<LostItem> &items, const QDateTime &now = clockNow());

// The place of a found item names a PC: one to three digits, after "пк" or
// not, in any case ("12", "пк12", "ПК 12"). Nothing for any other place.
std::optional<int> pcOfPlace(const QString &place);

// The found-item form as typed.
struct Found {
    QString what;
    QString place; // ignored when pc is given
    QString guest;
    QString note;
    std::optional<QString> photo; // base64 JPEG
    std::optional<int> pc;        // the PC the form was opened for
    QString clientId;             // one per opened form
};
// "Опишите, что нашли" for less than 2 characters (field what).
std::optional<Refusal> foundCheck(const Found &found);
// POST /api/hall/lost: pc when one is known, else place when typed.
QJsonObject foundBody(const Found &found);
QCoro::Task<> postFound(Found found);

// The give-back form: "Укажите, кому выдали" (to), "Телефон введён не
// полностью" (phone).
std::optional<Refusal> giveCheck(const QString &to, const QString &phone);
QJsonObject giveBody(const QString &to, const QString &phone);
// POST /api/lost/<id>/give, then the book is read again.
QCoro::Task<> postGive(QString id, QString to, QString phone);
// The disposal: "Укажите причину — это попадёт в журнал" below 3 characters
// (field why).
std::optional<Refusal> disposeCheck(const QString &why);
QJsonObject disposeBody(const QString &why);
// POST /api/lost/<id>/dispose, then the book is read again.
QCoro::Task<> postDispose(QString id, QString why);

} // namespace Lost
