#pragma once
// Supplier invoices (GET /api/invoices), owned by purchasing: a cashier
// uploads one when goods arrive, the director pays, postpones or cancels it,
// and its goods lines are matched to the arrivals entered in Langame. The
// invoices page, the cashier's notices on the cash dashboard and the home's
// daily payments block read this one payload. The writes of the upload, the
// Langame marks and the acknowledgement of a decision are here too.

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

#include "core/club_time.h"
#include "core/provider.h"
#include "core/refusal.h"
#include "core/server_files.h"

struct WageBill;

namespace InvStatus {
inline const QString waiting = QStringLiteral("WAITING");
inline const QString later = QStringLiteral("LATER");
inline const QString paid = QStringLiteral("PAID");
inline const QString cancelled = QStringLiteral("CANCELLED");
} // namespace InvStatus

// The invoices page's tabs: the statuses, and three of its own.
namespace InvTab {
inline const QString noReceipt = QStringLiteral("NORCPT");
inline const QString wages = QStringLiteral("WAGES");
inline const QString all = QStringLiteral("all");
} // namespace InvTab

// The goods' Langame arrival as a whole.
namespace InvArrival {
inline const QString waiting = QStringLiteral("WAITING");
inline const QString done = QStringLiteral("DONE");
} // namespace InvArrival

// One goods line.
struct InvoiceLine {
    QString name;
    qint64 qty = 0;
    std::optional<QString> langameId; // none: Langame does not keep the product
    bool lg = false;                  // the line's arrival is known to be in Langame
    bool operator==(const InvoiceLine &) const = default;
};

struct InvoiceLater {
    QString due; // YYYY-MM-DD
    QString by;
    QDateTime at; // club time
    QString comment;
    bool operator==(const InvoiceLater &) const = default;
};

struct InvoicePart {
    QString label;
    qint64 amount = 0;
    bool operator==(const InvoicePart &) const = default;
};

struct InvoicePaid {
    QString by;
    QDateTime at; // club time
    QString method;
    QList<InvoicePart> parts;
    QString comment;
    bool fromCash = false;
    std::optional<qint64> fileId;
    QList<qint64> fileIds;
    bool split = false;
    std::optional<qint64> kaspiFileId;
    bool operator==(const InvoicePaid &) const = default;
};

struct InvoiceCancel {
    QString by;
    QDateTime at; // club time
    QString reason;
    bool operator==(const InvoiceCancel &) const = default;
};

struct Invoice {
    QString id; // only shown, compared and put into paths
    QString status;
    QString supplier, createdBy;
    QString createdAt; // as sent: lists sort by it as text
    QDateTime created; // club time
    qint64 amount = 0;
    QString supplierPhone, payPhone, payName;
    std::optional<qint64> createdById;
    std::optional<qint64> shift;
    QString comment;
    QList<InvoiceLine> items;
    QString arrival; // empty: no arrival to follow
    std::optional<InvoiceLater> later;
    std::optional<InvoicePaid> paid;
    std::optional<qint64> paidShift;
    std::optional<InvoiceCancel> cancel;
    std::optional<qint64> fileId;
    QList<qint64> photoIds;
    bool seen = false;
    // Why the record could not be read; empty when it was. Such a record
    // keeps only its id and status: its card says so, and it counts in no
    // sum and offers no action.
    QString unreadable;

    bool readable() const { return unreadable.isEmpty(); }
    bool waiting() const { return status == InvStatus::waiting && readable(); }
    bool operator==(const Invoice &) const = default;
};

struct SupplierProduct {
    qint64 id = 0;
    QString name;
    bool operator==(const SupplierProduct &) const = default;
};

struct InvoiceSupplier {
    qint64 id = 0;
    QString name;
    QString phone;
    QList<SupplierProduct> products;
    bool operator==(const InvoiceSupplier &) const = default;
};

struct PayFromWallet {
    QString key, label;
    bool operator==(const PayFromWallet &) const = default;
};

struct Invoices {
    QList<Invoice> invoices; // in the server's order
    bool canPay = false;
    bool canCashPay = false;
    std::optional<qint64> me;
    QList<InvoiceSupplier> suppliers;
    QList<PayFromWallet> payFrom;
    qint64 inCash = 0;

    // The waiting invoices, oldest first (createdAt compared as text).
    QList<Invoice> waiting() const;

    // Throws TypeError for a malformed answer; an invoice that cannot be read
    // stays in the list with `unreadable` set.
    static Invoices fromJson(const QJsonValue &answer);
    bool operator==(const Invoices &) const = default;
};

// GET /api/invoices; disposed when nobody watches it; no timer: read when
// first watched and again after every write.
Provider<Invoices> &invoicesProvider();

// The due date of a postponement by a week, as YYYY-MM-DD: the club's date
// (UTC + 5 h) seven days after the instant, whatever the computer's zone.
QString weekLaterDue(const QDateTime &instant);

// POST /api/invoices/<id>/later with the due date and the comment; throws the
// request's failure.
QCoro::Task<> postponeInvoice(QString id, QString due, QString comment);

namespace Inv {

// The club's date at an instant (UTC + 5 h).
QDate clubToday(const QDateTime &now = clockNow());
// "2025-03-07".
QString ymd(const QDate &date);
// A business day "2025-03-07" as "07.03.2025" (any text: its "-" pieces reversed, joined by ".").
QString dmy(const QString &day);

// A postponed invoice's due day read as a date (invalid when absent or not a day).
QDate dueDay(const Invoice &invoice);
// Calendar days from the club's today to later.due; negative once passed,
// 0 without a valid due day.
int daysLeft(const Invoice &invoice, const QDateTime &now = clockNow());
// "оплатить сегодня", "оплатить до 07.03.2025 · 5 дней", "просрочено на 1 день";
// "срок не указан" without a valid due day.
QString laterText(const Invoice &invoice, const QDateTime &now = clockNow());
// A postponed invoice due in 3 days or less (overdue included); never one
// without a valid due day.
bool urgent(const Invoice &invoice, const QDateTime &now = clockNow());
// Paid by the director and no receipt yet.
bool noReceipt(const Invoice &invoice);
// "Kaspi ИП ₸ 30 000 + Под кроватью ₸ 20 000", or the method.
QString paidHow(const InvoicePaid &paid);
// The receipts of a payment: fileIds, else fileId, else none.
QList<qint64> receiptsOf(const std::optional<InvoicePaid> &paid);

// The status chip of a card: its text and colour.
struct Chip {
    QString text;
    QColor color;
};
Chip chip(const Invoice &invoice, const QDateTime &now = clockNow());
// The card is outlined in its chip colour: waiting, or postponed and urgent.
bool outlined(const Invoice &invoice, const QDateTime &now = clockNow());

// The invoices of a tab (a status, NORCPT or all).
QList<Invoice> ofTab(const QList<Invoice> &invoices, const QString &tab);
// What the page lists: with a search every invoice whose supplier holds it
// (any tab), else the tab's; postponed ones by due day when the tab is
// LATER without a search, all others newest first.
QList<Invoice> shown(const QList<Invoice> &invoices, const QString &tab, const QString &search);
// What invoices of one answer come to together.
qint64 amountOf(const QList<Invoice> &invoices);

// The page's five tiles.
struct Tiles {
    qint64 waitingSum = 0;
    int waitingCount = 0;
    qint64 laterSum = 0;
    int laterCount = 0;
    int urgentCount = 0;
    qint64 paidMonthSum = 0;
    int paidMonthCount = 0;
    qint64 wagesMonthSum = 0;
    int wagesMonthCount = 0;
    int suppliers = 0;
    bool operator==(const Tiles &) const = default;
};
Tiles tiles(const Invoices &invoices, const QList<WageBill> &paidWages,
            const QDateTime &now = clockNow());

// ---- the upload ----

// What the upload form holds.
struct Upload {
    QString clientId; // one per opened form
    std::optional<qint64> supplierId;
    bool freeText = false;
    QString name;
    QString phone = QStringLiteral("+7 ");
    QList<QPair<qint64, int>> qty; // product id → pieces, in the order ticked
    QString amount;
    std::optional<PickedDoc> file;
    QStringList photos; // base64 JPEG, at most maxPhotos
    QString note;       // at most maxNote characters
};
inline constexpr int maxQty = 10000;
inline constexpr int maxPhotos = 4;
inline constexpr int maxNote = 200;
// Where the minus and plus buttons step from: the typed quantity held within
// 1..10000; not a number: 1. What was typed is never read this way.
int clampQty(const QString &text);
// The first broken rule, in the form's order (fields "supplier", "name",
// "goods", "amount", "file").
std::optional<Refusal> uploadCheck(const Upload &upload, const QList<InvoiceSupplier> &suppliers);
QJsonObject uploadBody(const Upload &upload);
// POST /api/invoices; the payload is read again.
QCoro::Task<> postUpload(Upload upload);

// ---- acknowledging a decision ----

// POST /api/invoices/<id>/seen; the payload is read again.
QCoro::Task<> postSeen(QString id);
// The invoices page's re-read: the invoices, the wages and the shift.
void reloadPage();

// ---- Langame arrivals of a line ----

struct LgArrival {
    QString key;
    QString at; // as sent: "2025-03-07T14:05:00"
    qint64 count = 0;
    std::optional<QString> usedBy;
    bool old = false;
    bool operator==(const LgArrival &) const = default;
};
struct LgArrivals {
    bool noLangame = false;
    QList<LgArrival> list;
    static LgArrivals fromJson(const QJsonValue &answer);
    bool operator==(const LgArrivals &) const = default;
};
// GET /api/invoices/<id>/lg/<index>/arrivals.
QCoro::Task<LgArrivals> loadLgArrivals(QString id, int index);
// The arrival chosen when the sheet first shows: the first new, unused one
// that brought exactly the line's quantity.
std::optional<QString> lgFirstPick(const LgArrivals &arrivals, qint64 qty);
// "07.03 14:05" of a time stamp (core/day_text.h); a day alone unchanged;
// anything else empty.
QString lgTime(const QString &at);
// The pieces the chosen arrivals brought.
qint64 lgChosenCount(const LgArrivals &arrivals, const QStringList &keys);
// What the sheet's footer says of the choice; the second is true when it is
// more than the line holds.
QPair<QString, bool> lgFooter(qint64 chosen, bool anyChosen, qint64 qty);
// "Выберите приход из Langame" for no choice, unless Langame is not
// connected; more pieces than the line holds are refused, since the rest
// would count as arrived for nothing.
std::optional<Refusal> lgCheck(bool noLangame, const QStringList &keys, qint64 chosen = 0, qint64 qty = 0);
QJsonObject lgBody(bool noLangame, const QStringList &keys);
// POST /api/invoices/<id>/lg/<index>.
QCoro::Task<> postLgMark(QString id, int index, QStringList keys, bool noLangame);

// ---- the cashier's notices ----

struct Notice {
    enum class Kind { Arrival, Decision };
    Kind kind;
    Invoice invoice;
};
// Arrivals to enter in Langame first, then the decisions on the viewer's own
// uploads not yet acknowledged; each in the payload's order.
QList<Notice> notices(const QList<Invoice> &invoices, qint64 meId);
QString noticeTitle(const Notice &notice);
QString noticeDetail(const Notice &notice);
QColor noticeColor(const Notice &notice);

} // namespace Inv
