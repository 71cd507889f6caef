#pragma once
// The wages of the shift's team, sent with the shift close: what the back end
// says about the closing shift (GET /api/wages/close-info), the closer's
// entries (who was paid for each role, their rates and the advances they paid
// back) and the wage list of the close request with its checks.

#include <QHash>
#include <QJsonArray>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

#include "core/provider.h"

// The roles paid at the close, in the order they are listed and checked.
// Bartenders are paid elsewhere.
struct WageRole {
    QString key;   // "cashier", "operator", "cleaner"
    QString label;
    bool bonus;    // gets the share of the shift income
};
const QList<WageRole> &wageRoles();

struct PoolPerson {
    qint64 id = 0;
    QString name;
    bool operator==(const PoolPerson &) const = default;
};

struct BarShortage {
    qint64 amount = 0;
    QString items;
    bool operator==(const BarShortage &) const = default;
};

struct CloseInfo {
    // Only an open close info shows the wage block and sends wages.
    bool open = false;
    // Percentage of the shift income added to the bonus roles' wage.
    double pct = 0;
    qint64 income = 0;
    // Role → who may be picked for it.
    QMap<QString, QList<PoolPerson>> pool;
    // Role → who worked it this shift.
    QMap<QString, qint64> team;
    QHash<qint64, QString> names;
    QHash<qint64, qint64> lastBase;
    // Open advance debt per person.
    QHash<qint64, qint64> advances;
    std::optional<BarShortage> barShort;

    qint64 advOf(qint64 id) const { return advances.value(id, 0); }
    // The display name: names, else the first pool entry with the id, else "—".
    QString name(qint64 id) const;
    // The name up to its first blank.
    QString shortName(qint64 id) const;
    // The share of the income for a role, whole tenge (halves away from zero).
    qint64 bonus(const QString &role) const;
    // pct as the server wrote it: "5", "2.5".
    QString pctText() const;

    // Throws TypeError for a malformed answer.
    static CloseInfo fromJson(const QJsonValue &answer);
    bool operator==(const CloseInfo &) const = default;
};

// What the closer typed and picked. Lives with the close form; survives
// reloads of the close info.
struct WageEntries {
    // Role → the person paid for it; taken once from the first close info.
    QMap<QString, std::optional<qint64>> staff;
    bool staffTaken = false;
    // Person → rate text and advance text (one of each per person, whatever
    // the number of roles they worked).
    QHash<qint64, QString> base;
    QHash<qint64, QString> advance;

    // Takes the team of the first close info seen; later calls change nothing.
    void adopt(const CloseInfo &info);
    std::optional<qint64> person(const QString &role) const { return staff.value(role); }
    // The first role (in table order) the person is paid for; empty for none.
    QString firstRoleOf(qint64 id) const;
    // The person's rate text, made from their last rate on first use.
    QString &baseText(qint64 id, const CloseInfo &info);
    QString &advanceText(qint64 id) { return advance[id]; }
};

// A role's sum for the wage block: the rate and bonus less the advance paid
// back (on the person's first role only); nothing without a rate.
struct WageSum {
    std::optional<qint64> base;
    qint64 bonus = 0;
    qint64 closed = 0;
    std::optional<qint64> total() const
    {
        return base ? std::optional<qint64>(*base + bonus - closed) : std::nullopt;
    }
};
WageSum wageSum(const CloseInfo &info, WageEntries &entries, const QString &role);
// The advance a person paid back (0 without digits or without a debt).
qint64 advanceClosed(const CloseInfo &info, WageEntries &entries, qint64 id);

// The wage entries of the close request, or the first failing check's text.
struct WageList {
    std::optional<QString> refusal;
    QJsonArray entries;
};
WageList wageList(const CloseInfo &info, WageEntries &entries);

// GET /api/wages/close-info; disposed when nobody watches it.
Provider<CloseInfo> &closeInfoProvider();

// Wages of closed shifts (GET /api/wages): the shifts whose wages are not
// paid yet, each with its amount to pay.
struct WageBill {
    qint64 total = 0;
    bool operator==(const WageBill &) const = default;
};
struct Wages {
    QList<WageBill> bills;
    bool canPay = false;
    qint64 billsTotal() const;

    // Throws TypeError for a malformed answer.
    static Wages fromJson(const QJsonValue &answer);
    bool operator==(const Wages &) const = default;
};
// GET /api/wages; disposed when nobody watches it; polls every 60 s while
// a page shows it.
Provider<Wages> &wagesProvider();

// Advances to staff (GET /api/advances).
struct Advances {
    bool can = false;  // the user may give and manage advances
    qint64 total = 0;  // not yet returned, over all employees

    // Throws TypeError for a malformed answer.
    static Advances fromJson(const QJsonValue &answer);
    bool operator==(const Advances &) const = default;
};
// GET /api/advances; disposed when nobody watches it.
Provider<Advances> &advancesProvider();
// Reloads the advances where something watches them; starts no load otherwise.
void reloadAdvances();
