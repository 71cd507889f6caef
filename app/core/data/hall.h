#pragma once
// The hall's current state (GET /api/hall), owned by the club floor: who
// plays where and how long is left, the PCs switched off, the open bills and
// bookings that sit on a PC, the freed PCs to clean, the moved guests, the
// breakdowns and the round. The PC map, the hall operator's page, the cash
// dashboard's club-now card and the hall badge read it. It is read again
// every 30 s while watched, every 20 s while a floor page shows it.

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <optional>

#include "core/club_time.h"
#include "core/provider.h"
#include "core/refusal.h"
#include "core/ring.h"

// A PC with a running session (live.busy).
struct BusyPc {
    int pc = 0;
    std::optional<double> leftMin; // paid minutes left; absent when the server cannot tell
    QString guest;
    QString packet;
    QString guestId; // empty: an unknown guest
    QString phone;   // digits without "+"
    bool perMinute = false;
    qint64 price = 0;
    QString endsAt;                // display text; empty: none
    std::optional<QString> overrun; // the package ran out at this time, the guest plays on
    std::optional<double> balanceMin;
    double minutes = 0;
    QString since;
    std::optional<qint64> balance;
    std::optional<qint64> bonus;
    qint64 debt = 0;
    bool byReserve = false;
    QString sinceAt;    // the visit's start as sent: one visit, one key
    QDateTime debtSince; // club time; invalid when absent
    bool operator==(const BusyPc &) const = default;
};

// A session that ended a moment ago (live.ended).
struct EndedPc {
    int pc = 0;
    QString guest;
    QString stopped;
    double minutesAgo = 0;
    bool operator==(const EndedPc &) const = default;
};

struct OfflinePc {
    QString by;
    QString reason;
    bool operator==(const OfflinePc &) const = default;
};

// An open bill that sits on a PC.
struct PcBill {
    QString guest;
    qint64 total = 0;
    QStringList lines;
    bool operator==(const PcBill &) const = default;
};

// A booking the server reports on a PC now.
struct PcBooking {
    QDateTime start, end; // instants; invalid when absent
    bool unlim = false;
    QString guest;
    bool going = false;
    bool operator==(const PcBooking &) const = default;
};

// A freed PC waiting to be cleaned (clean).
struct CleanPc {
    int pc = 0;
    QString stopAt; // as sent: sent back by the clean, part of its signal key
    QString stopped;
    double minutesAgo = 0;
    QString guest;
    bool operator==(const CleanPc &) const = default;
};

// A guest who moved to another PC while the bill stayed behind (moves).
struct HallMove {
    QString tabId;
    int from = 0;
    int to = 0;
    QString guest;
    bool operator==(const HallMove &) const = default;
};

// An open breakdown (issues).
struct HallIssue {
    QString id;
    int pc = 0;
    QString text;
    QString by;
    QDateTime at; // club time
    QString photoId; // empty: no photo
    bool operator==(const HallIssue &) const = default;
};

// A round of the shift (round.done).
struct RoundDone {
    QDateTime at; // club time
    QString by;
    int missed = 0;
    QString note;
    bool operator==(const RoundDone &) const = default;
};

// The hall round (round).
struct HallRound {
    bool open = false; // a shift runs
    bool due = false;
    int count = 0;
    QDateTime last, next; // club time; invalid when absent
    QStringList list;     // the checklist
    QList<RoundDone> done;
    bool operator==(const HallRound &) const = default;
};

struct HallState {
    // The Langame state could be read (`live.ok`).
    bool liveOk = false;
    QDateTime liveAt; // club time; null when absent
    QString liveError; // empty: none
    // By PC number.
    QList<BusyPc> busy;
    QList<EndedPc> ended; // in the order sent
    QMap<int, OfflinePc> offline;
    QMap<int, PcBill> tabs;
    QMap<int, PcBooking> book;
    // PCs waiting to be cleaned, in the order sent.
    QList<CleanPc> clean;
    int cleanCount = 0;
    QList<HallMove> moves;
    QList<HallIssue> issues;
    HallRound round;
    // When the answer came, on the club clock: its minutes (minutesAgo,
    // minutes played) count from then. It is no part of what the hall
    // says, so a re-read that says the same stays equal.
    struct Received {
        QDateTime at;
        bool operator==(const Received &) const { return true; }
    } received;

    const BusyPc *player(int pc) const;
    // A count of minutes the answer gave, as it stands now: "25 мин назад"
    // read at 15:45 is 40 at 16:00.
    double minutesNow(double minutesThen, const QDateTime &nowUtc = clockNow()) const;
    // Minutes left that the answer gave, as they stand now: 10 read at
    // 15:45 are 5 at 15:50.
    double leftNow(double leftThen, const QDateTime &nowUtc = clockNow()) const;
    // The instant such a count stood at 0 (a time left's end for a negated
    // one): its whole minutes turn on that instant's seconds. Invalid
    // while the answer's own time is unknown.
    QDateTime countedFrom(double minutesThen) const;
    // A player as things stand now: the minutes played and left counted on.
    BusyPc playerNow(const BusyPc &player, const QDateTime &nowUtc = clockNow()) const;
    static HallState fromJson(const QJsonValue &answer);
    bool operator==(const HallState &) const = default;
};

Provider<HallState> &hallProvider();

// A PC number as the hall shows it: at least two digits, 7 → "07",
// 123 → "123"; a fraction is cut off.
QString pc2(double pc);
// The guest's name, or "гость" without one.
QString guestOr(const QString &guest);

// The PC count of the floor plan, the hall's "из 48".
inline constexpr int kHallPcs = 48;

// Players whose time ends soon: −3 < leftMin ≤ 10 (unknown never), by
// leftMin; the amber of the floor, its "Скоро встанут" and its signals.
QList<BusyPc> hallSoon(const HallState &hall);
// Players with an unpaid bill, by PC.
QList<BusyPc> hallDebtors(const HallState &hall);

// What the hall operator sees of a PC, the first that holds.
enum class PcLook { Offline, Clean, Soon, Busy, Free };
PcLook hallLook(const HallState &hall, int pc);

// The seat list: playing PCs whose number (without leading zeros, or as
// pc2) is the search or whose guest contains it; ascending. The search is
// trimmed and case-blind; empty keeps every one.
QList<int> hallSeats(const HallState &hall, const QString &search);

// The hall screen's signals while it is shown: keys seen, the first data,
// the last round alarm.
struct HallSignals {
    RingMemory memory;
    std::optional<QDateTime> lastRound;
};
// What to announce for one hall (empty: nothing): nothing while Langame is
// not current; the freed PCs, the ending ones and the moves new to it, the
// first current data silent but for the round alarm (10 whole minutes
// apart), whose text wins.
QString hallSignal(HallSignals &state, const HallState &hall, const QDateTime &now);

// The hall writes. Each re-reads the hall and the open bills on success.
// POST /api/hall/clean: the PC is cleaned.
QJsonObject cleanBody(const CleanPc &clean);
QCoro::Task<> postHallClean(CleanPc clean);
// POST /api/hall/issues/<id>/fixed.
QCoro::Task<> postIssueFixed(QString id);
// POST /api/tabs/<tabId>/move: the bill follows its guest.
QCoro::Task<> postBillMove(QString tabId, int to);
// The hall and the open bills read again.
void reloadHall();

// The breakdown form as sent.
struct IssueDraft {
    QString clientId; // one per opened form
    QString pc;       // the field's text
    QString text;
    bool off = true;
    std::optional<QString> photo; // base64 JPEG
};
// "Укажите номер ПК" (field pc) unless 1..999; "Напишите, что сломалось"
// (field text) below 2 characters.
std::optional<Refusal> issueCheck(const IssueDraft &draft);
QJsonObject issueBody(const IssueDraft &draft);
// The PC of a checked draft.
int issuePc(const IssueDraft &draft);
// POST /api/hall/issues, then the hall is read again.
QCoro::Task<> postIssue(IssueDraft draft);

// The round form as sent.
struct RoundDraft {
    QString clientId;
    QStringList items;
    QSet<int> ticked;
    QString note;
};
// "Не всё отмечено — напишите в комментарии, что не так" (field note).
std::optional<Refusal> roundCheck(const RoundDraft &draft);
QJsonObject roundBody(const RoundDraft &draft);
QCoro::Task<> postRound(RoundDraft draft);

// The time-left text of one player: the overrun wins, then an unknown
// balance, then "время вышло", else "≈ " for per-minute guests, the duration
// and " · до <endsAt>".
QString leftText(const BusyPc &player);

// Minutes left as the floor colours them: 99 when unknown.
double leftOr99(const BusyPc &player);

// POST /api/hall/offline: switches PCs off (offline) or on; then the hall is
// read again.
QJsonObject offlineBody(const QList<int> &pcs, bool offline);
QCoro::Task<> postOffline(QList<int> pcs, bool offline);

