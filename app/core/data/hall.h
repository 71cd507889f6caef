#pragma once
// The hall's current state (GET /api/hall), owned by the club floor: who
// plays where and how long is left, the PCs switched off, the open bills and
// bookings that sit on a PC, and the freed PCs to clean. The PC map, the cash
// dashboard's club-now card and the hall badge read it. The main frame's
// rhythm is 30 s; a floor page that is shown holds a HallRhythm of its own.

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <optional>

#include "core/provider.h"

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

struct HallState {
    // The Langame state could be read (`live.ok`).
    bool liveOk = false;
    QString liveAt;
    QString liveError; // empty: none
    // By PC number.
    QList<BusyPc> busy;
    QList<EndedPc> ended; // in the order sent
    QMap<int, OfflinePc> offline;
    QMap<int, PcBill> tabs;
    QMap<int, PcBooking> book;
    // PCs waiting to be cleaned.
    int cleanCount = 0;

    const BusyPc *player(int pc) const;
    static HallState fromJson(const QJsonValue &answer);
    bool operator==(const HallState &) const = default;
};

Provider<HallState> &hallProvider();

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

// While it lives, the hall is read again right after the next turn of the
// event loop and then every periodMs: a floor page shown keeps one.
class HallRhythm : public QObject {
    Q_OBJECT
public:
    explicit HallRhythm(int periodMs, QObject *parent = nullptr);
    int periodMs() const { return _timer.interval(); }

private:
    QTimer _timer;
};
