#pragma once
// The club's bookkeeping ("1С"): one month of business days (day and night
// shift together) and how each day's income was split into earmarked amounts
// (GET /api/acc?period=YYYY-MM), the split's two settings (PUT
// /api/acc/settings) and a day split again on demand (POST /api/acc/redo).
// The back end computes every split; what is here reads and words it.

#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

#include "core/provider.h"
#include "core/refusal.h"

class JsonReader;

// One line of a split.
struct AccLine {
    QString kind; // "daily", "wages", "keep", or a payment or credit
    QString title;
    qint64 amount = 0;
    qint64 full = 0;
    qint64 need = 0;
    QString due;
    qint64 daysLeft = 0;
    bool overdue = false;
    static AccLine fromJson(const JsonReader &json);
    bool operator==(const AccLine &) const = default;
};

// One shift's share of a finished day.
struct AccPart {
    QString name;
    qint64 net = 0;
    qint64 owner = 0;
    QList<QPair<QString, qint64>> lines; // title, amount
    bool operator==(const AccPart &) const = default;
};

// A distribution record: a day's split, finished or as it would be now.
struct AccDist {
    qint64 net = 0;
    qint64 expenses = 0;
    QList<AccLine> lines;
    qint64 owner = 0;
    qint64 ownerTaken = 0;
    qint64 ownerLeft = 0;
    qint64 shortfall = 0; // "short"
    qint64 allocated = 0;
    QList<AccPart> parts;
    static AccDist fromJson(const JsonReader &json);
    bool operator==(const AccDist &) const = default;
};

struct AccShift {
    QString name;
    qint64 income = 0;
    bool closed = false;
    bool operator==(const AccShift &) const = default;
};

struct AccDay {
    QString date; // YYYY-MM-DD
    qint64 income = 0;
    QList<AccShift> shifts;
    QString status;
    std::optional<AccDist> rec;
    bool complete = false;
    bool operator==(const AccDay &) const = default;
};

struct AccExpense {
    QString group;
    QString title;
    qint64 amount = 0;
    bool operator==(const AccExpense &) const = default;
};

struct AccMonth {
    bool enabled = false;
    qint64 keep = 0;
    qint64 ownerMax = 0;
    bool bankStarted = false;
    QString todayDate;
    QList<AccShift> todayShifts;
    std::optional<AccDist> preview;
    std::optional<AccDist> last;
    QString lastDate;
    qint64 incomeTotal = 0;
    QList<QPair<QString, qint64>> byMethod; // in the order received
    qint64 incomeTime = 0;
    qint64 incomeBar = 0;
    qint64 ownerSelf = 0;
    qint64 ownerFromShifts = 0;
    qint64 ownerGoods = 0;
    qint64 ownerToSelf = 0;
    qint64 ownerTotal = 0;
    qint64 allocated = 0;
    qint64 distributedDays = 0;
    qint64 distributedOwner = 0;
    QList<AccExpense> expenses;
    qint64 expTotal = 0;
    qint64 net = 0;
    QList<AccDay> days;

    // Throws TypeError for a malformed answer.
    static AccMonth fromJson(const QJsonValue &answer);
    bool operator==(const AccMonth &) const = default;
};

// GET /api/acc?period=<YYYY-MM>: one provider per month, gone when no page
// shows that month.
Provider<AccMonth> &accProvider(const QString &period);

namespace Acc {

// Statuses of a day.
inline const QString done = QStringLiteral("done");
inline const QString before = QStringLiteral("before");
inline const QString waiting = QStringLiteral("waiting");

// Kinds of a split's line.
inline const QString daily = QStringLiteral("daily");
inline const QString wages = QStringLiteral("wages");
inline const QString keepKind = QStringLiteral("keep");

// "2025-03".
QString period(const QDate &month);

// "10.03" of a text that begins with a date; the text itself when too short.
QString dd(const QString &date);
// "10.03 пн".
QString day(const QString &date);

// The channel's label: "Наличные", "Kaspi (гости сами)" …, else the key.
QString channelLabel(const QString &key);

// The status pill's words; its colour comes from statusTone.
QString statusWord(const QString &status);
enum class Tone { Green, Grey, Amber };
Tone statusTone(const QString &status);

// Expenses grouped by group, groups in the order of their first entry, each
// with the sum of all its entries and its six largest, largest first.
struct ExpenseGroup {
    QString name;
    qint64 total = 0;
    QList<AccExpense> shown;
    bool operator==(const ExpenseGroup &) const = default;
};
QList<ExpenseGroup> expenseGroups(const QList<AccExpense> &expenses);
constexpr int groupShows = 6;

// "за 12 сут. · себе по плану ₸ …" and the owner tile's line.
QString ownerNote(const AccMonth &m);

// The preview's needed sum: full of every line.
qint64 needed(const AccDist &dist);
// How much of the needed sum the net has gathered, in whole per cent
// (halves away from zero); 0 when nothing is needed.
int gathered(qint64 net, qint64 need);
// "Нужно на платежи ₸ … — уже набрано ✓" or "… — пока набрано 25%".
QString needLine(const AccDist &dist);
// The description under a line of the split.
QString sub(const AccLine &line, bool finished);

// A day line holds everything on one row from this width on.
constexpr int dayLineWide = 600;

// The day sheet's button: "Разделить сейчас", "Пересчитать (конверты этих
// суток — заново)" or "Закрыть".
QString dayButton(const AccDay &day);
// Whether the day sheet's button sends a re-split.
inline bool daySends(const AccDay &day) { return day.complete; }

// The split's settings as the fields hold them: each the digits of its
// field, 0 without any.
struct Settings {
    QString keep;
    QString ownerMax;
};
// A figure the body would not send as typed (a fraction, a sign, letters,
// too many digits), naming "keep" or "ownerMax"; nothing when both are
// whole or empty.
std::optional<Refusal> settingsCheck(const Settings &settings);
QJsonObject settingsBody(const Settings &settings);
// The field's text for an amount: "12 000", empty for 0.
QString fieldText(qint64 amount);
// PUT /api/acc/settings, then the month is read again.
QCoro::Task<> putSettings(Settings settings, QString period);
// POST /api/acc/redo {date}, then the month is read again.
QJsonObject redoBody(const QString &date);
QCoro::Task<> postRedo(QString date, QString period);

} // namespace Acc
