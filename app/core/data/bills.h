#pragma once
// Guests' bills (GET /api/tabs): every open bill, deposit and treat with its
// time and bar lines and the money on hand, and the bills closed lately.
// Owned by the guest bills; the cash dashboard's open-bills card and the
// shift close read the same provider.

#include <QDateTime>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

#include "core/provider.h"

class JsonReader;

// A closed bill's status.
namespace TabStatus {
inline const QString paid = QStringLiteral("PAID");
inline const QString red = QStringLiteral("RED");
inline const QString cancelled = QStringLiteral("CANCELLED");
inline const QString treat = QStringLiteral("TREAT");
} // namespace TabStatus
// A bill's kind; anything else is a plain bill.
namespace TabKind {
inline const QString deposit = QStringLiteral("deposit");
inline const QString white = QStringLiteral("white"); // a treat
inline const QString part = QStringLiteral("part");
inline const QString green = QStringLiteral("green"); // the guest's own money
} // namespace TabKind

// PC time or a Langame top-up on a bill.
struct TimeLine {
    QString id;
    QString label;
    qint64 amount = 0;
    QString at;
    QString by;
    bool topup = false;
    // The Langame operation a top-up is tied to; empty while untied.
    QString lgOpId;
    QString lgTime;
    bool operator==(const TimeLine &) const = default;
};

// One time a bar line was added to: who, when, how many.
struct BarAdd {
    QString by;
    QString at;
    qint64 qty = 0;
    bool operator==(const BarAdd &) const = default;
};

// Bar goods on a bill; lines differ by product and price.
struct BarLine {
    QString productId = {};
    QString name = {};
    qint64 qty = 0;
    qint64 price = 0;
    // How many of qty are punched into Langame's till.
    qint64 lgPunched = 0;
    bool langame = false;
    QList<BarAdd> adds = {};
    bool operator==(const BarLine &) const = default;
};

// A deposit or a part payment received.
struct MoneyEntry {
    qint64 amount = 0;
    QString method;
    QString by;
    QString at;
    bool part = false;
    // The rest of a previous bill's deposit carried over.
    bool kept = false;
    bool operator==(const MoneyEntry &) const = default;
};

struct WriteOff {
    qint64 amount = 0;
    QStringList what;
    QString by;
    QString at;
    bool operator==(const WriteOff &) const = default;
};

struct Seat {
    QString pc;
    QString at;
    bool operator==(const Seat &) const = default;
};

struct TreatInfo {
    QString reason;
    std::optional<qint64> amount;
    qint64 kept = 0;
    QString by;
    bool operator==(const TreatInfo &) const = default;
};

struct TabPayment {
    // Method key → amount. The answer's own key order is lost in parsing:
    // the parts stand in the fixed method order, other keys after them.
    QList<QPair<QString, qint64>> parts;
    // Guests paid for together in one payment.
    std::optional<QStringList> group;
    qint64 deposit = 0;
    qint64 depositBack = 0;
    qint64 depositKept = 0;
    qint64 change = 0;
    bool operator==(const TabPayment &) const = default;
};

// Another open bill of what looks like the same guest.
struct TabSummary {
    QString id;
    QString guest;
    QString pcId;
    QString awayFromPc;
    QString phone;
    bool operator==(const TabSummary &) const = default;
};

// One guest bill, open or closed. Ids and PC numbers are kept as text: they
// are shown, compared and put into paths, never counted.
struct Tab {
    QString id;
    QString guest;
    QString phone;
    // Empty without a PC.
    QString pcId;
    QString awayFromPc;
    // "deposit", "white" (a treat), "part"; anything else is a plain bill.
    QString kind;
    // Closed bills: "PAID", "RED", "CANCELLED", "TREAT".
    QString status;
    // bill.total (a bare `total` of an older answer counts too).
    qint64 total = 0;
    double minutes = 0;
    qint64 pcAmount = 0;
    qint64 barAmount = 0;
    qint64 deposit = 0;
    qint64 part = 0;
    qint64 due = 0;
    qint64 white = 0;
    qint64 woSum = 0;
    std::optional<TreatInfo> treat;
    QList<TimeLine> time;
    QList<BarLine> items;
    QList<MoneyEntry> deposits;
    QList<WriteOff> writeoffs;
    QList<Seat> seats;
    QString seatedAt;
    QString openedBy;
    QString closedAt;
    QString closedBy;
    QString reason;
    std::optional<TabPayment> payment;
    // Bills sharing a linkId are paid together; empty: not linked.
    QString linkId;
    QList<TabSummary> dups;
    bool canUnpay = false;
    bool canUntreat = false;

    bool isTreat() const { return kind == TabKind::white; }
    bool isDeposit() const { return kind == TabKind::deposit; }
    bool isPart() const { return kind == TabKind::part; }
    bool paid() const { return status == TabStatus::paid; }
    bool movedToRed() const { return status == TabStatus::red; }
    bool cancelled() const { return status == TabStatus::cancelled; }
    bool treated() const { return status == TabStatus::treat; }
    // An open bill must carry its money on hand and what is due (a treat:
    // what the club gives); a closed one may leave them out.
    static Tab fromJson(const JsonReader &json, bool open = false);
    bool operator==(const Tab &) const = default;
};

// The bill kept under its old name by the cash desk's readers.
using OpenBill = Tab;

// What an opener of the new-bill form knows of the guest (the floor's PC,
// guest and phone).
struct NewTabPrefill {
    std::optional<int> pc = {};
    QString guest = {};
    QString phone = {};
};

struct BillsState {
    QList<Tab> open;
    QList<Tab> history;
    // Absent counts as open.
    bool shiftOpen = true;

    static BillsState fromJson(const QJsonValue &answer);
    bool operator==(const BillsState &) const = default;
};

// GET /api/tabs; polls every 30 s while a page shows it.
Provider<BillsState> &tabsProvider();

// "/api/tabs/<id>/<verb>", the id encoded as one path segment whatever the
// server sent.
QString tabPath(const QString &id, const QString &verb);

// ---- how every view writes a bill ----

// "45 мин", "1 ч 00 мин", "2 ч 05 мин".
QString dur(double minutes);
// "ПК #12", "Без ПК · отошёл с ПК #7" or "Без ПК".
QString pcName(const Tab &tab);
// "3 счёта", "5 счетов": a count of bills.
QString countBills(qint64 n);
// A deposit's running rest after one of its moves (a write-off negated).
qint64 depositRest(qint64 rest, qint64 change);
// One figure of each tab added up; the lists were checked summable when read.
qint64 sumOfTabs(const QList<Tab> &tabs, qint64 (*figure)(const Tab &));
QString pcName(const TabSummary &tab);
// A deposit or a treat.
bool isDep(const Tab &tab);
// The open bills that are not deposits: the page's tab and its tile count these.
int openBillCount(const QList<Tab> &open);
// How a closed bill was paid: "депозитом", one label, or "Наличные ₸ 2 000 + Kaspi ₸ 1 500".
QString methodText(const std::optional<TabPayment> &payment);
// " · 🔗 вместе: Арман, Даулет" for a bill paid with others, else "".
QString groupText(const Tab &tab);
// "✓ Langame", "Langame 1 из 3" or "не пробито".
QString lgMark(const BarLine &line);
// What can still be written off a deposit or a treat.
qint64 toWriteOff(const Tab &tab);

// ---- what the bills page derives ----

// The other open bills linked with this one (treats never count as mates):
// those a payment of this bill closes with it.
QList<Tab> matesOf(const QList<Tab> &open, const Tab &tab);
// Every other open bill linked with this one, treats included: the links a
// bill's card shows and can undo (a bill opened when a treat ran out is
// linked to that treat).
QList<Tab> linkedOf(const QList<Tab> &open, const Tab &tab);
// The first open bill at the PC, leaving out the bill exceptId.
std::optional<Tab> busyAt(const QList<Tab> &open, std::optional<int> pc, const QString &exceptId = {});
// The history search: a name, a phone from three digits, or a PC ("12", "#12", "пк 12").
bool historyMatch(const Tab &tab, const QString &query);
// The PAID bills closed on the club's date of nowUtc.
QList<Tab> closedToday(const QList<Tab> &history, const QDateTime &nowUtc);

// The card's summary row: the grey caption and the big amount.
struct TabDue {
    QString caption;
    qint64 amount = 0;
    bool operator==(const TabDue &) const = default;
};
TabDue tabDue(const Tab &tab);
