#pragma once
// The director's home dashboard as GET /api/home reports it: the open shift
// and its team, the last shifts, yesterday's recap with the revenue of the
// last shifts, the running or last shift's events and the supplier receipts
// of the day. Read once when it arrives; absent lists are empty, absent names
// "—" at the screen. The recap and the figures the blocks add up are required.
// Also the club-clock rules of the page (greeting, default shift kind) and
// the two short formats of its chart and chips.

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

#include "core/provider.h"

// The four team slots, in the order the page lists them.
struct HomeSlot {
    QString key;   // "cashier", "operator", "bartender", "cleaner"
    QString label; // "Кассир" …
};
const QList<HomeSlot> &homeSlots();

struct HomeShift {
    QDateTime openedAt;
    std::optional<QString> kind; // "DAY"; anything else is a night
    // By slot key: the name (absent or null: nobody) and the id when it is a
    // whole number.
    QHash<QString, QString> team;
    QHash<QString, qint64> teamIds;
    bool operator==(const HomeShift &) const = default;
};

struct RecentShift {
    QString kind, date, cashier;
    bool operator==(const RecentShift &) const = default;
};

struct RecapDay {
    QString wd, date;
    qint64 income = 0;
    std::optional<qint64> usual;
    std::optional<double> vsUsualPct;
    qint64 ownerTook = 0, expenses = 0;
    bool operator==(const RecapDay &) const = default;
};

struct RecapShift {
    qint64 total = 0;
    QString kind, date;
    bool yesterday = false;
    bool operator==(const RecapShift &) const = default;
};

struct Recap {
    std::optional<RecapDay> yesterday;
    QList<RecapShift> shifts; // oldest first
    bool operator==(const Recap &) const = default;
};

// One event of the shift: a collection, an expense, the director's take or a
// guest's debt paid.
struct NewsEntry {
    qint64 amount = 0; // its absolute value
    QDateTime at;
    QString time, by, guest, reason, text, type;
    bool operator==(const NewsEntry &) const = default;
};

struct PcIssue {
    qint64 pc = 0;
    QString text;
    bool operator==(const PcIssue &) const = default;
};

struct HallRounds {
    std::optional<QPair<QDateTime, QString>> last; // at, by
    qint64 count = 0;
    bool operator==(const HallRounds &) const = default;
};

struct HomeNews {
    bool open = false;
    QDateTime openedAt;
    QList<NewsEntry> coll, exp, owner, debt, refund;
    QList<PcIssue> issues;
    std::optional<HallRounds> rounds;
    bool roundLate = false;
    bool operator==(const HomeNews &) const = default;
};

// The day's supplier receipts.
struct ReceiptsDay {
    qint64 waiting = 0, waitingTotal = 0;
    qint64 paidTotal = 0, paidCount = 0;
    bool operator==(const ReceiptsDay &) const = default;
};

struct HomeData {
    std::optional<HomeShift> shift;
    std::optional<QDateTime> lastClosedAt;
    QList<RecentShift> recent;
    Recap recap;
    std::optional<HomeNews> news;
    std::optional<ReceiptsDay> invoices;

    // Throws TypeError for a malformed answer.
    static HomeData fromJson(const QJsonValue &answer);
    bool operator==(const HomeData &) const = default;
};

// What a list of the news and the recap's shifts come to.
qint64 newsSum(const QList<NewsEntry> &entries);
qint64 recapSum(const QList<RecapShift> &shifts);

// GET /api/home; the home page watches it (and what follows its reads holds
// it), and it goes with them. Polls every 60 s while the page is seen.
Provider<HomeData> &homeProvider();
// Wires a provider the home shows beside its own answer and that keeps no
// timer of its own (the invoices, the monthly payments), once per instance:
// it is read again quietly after each read of the home, on the home's beat.
void followHomeReads(ProviderBase &records);

// "Доброе утро" … for an hour of the club's clock.
QString greetingFor(int clubHour);
// The title: the greeting, and ", " with the first word of the name.
QString homeTitle(int clubHour, const QString &name);
// The kind a shift counts as without one of its own: DAY from 08:00 to 19:59.
QString defaultShiftKind(int clubHour);
// "С1" for a day shift, "С2" for any other kind.
QString shiftBadge(const QString &kind);
// DD.MM of a day or a time stamp (core/day_text.h); empty for anything else.
QString dayMonth(const QString &date);
// A chart label: 999, 235к, 1,5 млн, 12 млн (halves away from zero).
QString shortAmount(qint64 amount);
// "в среду", "во вторник": a weekday named as the answer sends it, after
// "в"; a text that is no weekday stays as it came.
QString onWeekday(const QString &weekday);
// The first word of a name.
QString firstWord(const QString &name);
