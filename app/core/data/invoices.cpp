/*
 * Reads the invoices answer into records and derives from them what the page shows: tabs, search
 * order, due-day texts, chips, tiles and notices. Invoices::fromJson fills the list that the other
 * functions take as an argument, and those that depend on the day also take the current instant,
 * which is turned into the club's calendar day first. The rest covers uploading an invoice and
 * matching its lines with Langame arrivals: a check, a body and a post for each. Most writes end
 * in reloadPage, which makes both the invoices and the wages stale.
 */
#include "core/data/invoices.h"

#include <QJsonArray>
#include <QSet>

#include <algorithm>

#include "core/api.h"
#include "core/data/club_read.h"
#include "core/data/wage_writes.h"
#include "core/data/wages.h"
#include "core/day_text.h"
#include "core/formats.h"
#include "core/json_reader.h"
#include "core/theme.h"

namespace {

const QString kInvoices = QStringLiteral("invoices");

InvoiceLine lineOf(const JsonReader &l)
{
    InvoiceLine out;
    out.name = l.has("name") ? l.idText("name") : QString();
    out.qty = l.integer("qty");
    if (l.has("langameId"))
        out.langameId = l.idText("langameId");
    // Records that the key is there, not what it holds. noticeDetail uses it with langameId to
    // find the lines still to be entered.
    out.lg = l.has("lg");
    return out;
}

std::optional<qint64> optId(const JsonReader &r, const char *key)
{
    return r.optInteger(key);
}

InvoicePaid paidOf(const JsonReader &p)
{
    InvoicePaid out;
    out.by = p.text("by");
    out.at = p.time("at");
    out.method = p.has("method") ? p.idText("method") : QString();
    for (const JsonReader &part : p.objects("parts"))
        out.parts << InvoicePart{part.text("label"), part.money("amount")};
    out.comment = p.text("comment");
    out.fromCash = p.flag("fromCash");
    // The answer may carry one receipt id, a list of them, or both. They are kept apart here and
    // receiptsOf decides which counts.
    out.fileId = optId(p, "fileId");
    out.fileIds = p.integers("fileIds");
    out.split = p.has("split");
    out.kaspiFileId = optId(p, "kaspiFileId");
    return out;
}

// Any throw in here makes fromJson replace the whole record with an unreadable card, so no
// half-filled invoice reaches the page. The index serves only the error text.
Invoice invoiceOf(const JsonReader &i, int index)
{
    Invoice inv;
    inv.id = i.idText("id");
    inv.status = i.text("status");
    inv.supplier = i.idText("supplier");
    inv.createdBy = i.text("createdBy");
    // Kept twice: the text is what the lists are sorted by, the parsed time is the instant.
    inv.createdAt = i.text("createdAt");
    inv.created = i.time("createdAt");
    // A waiting invoice's amount is what the blocks add up: it must be there.
    if (inv.waiting() && !i.has("amount"))
        throw TypeError(QStringLiteral("invoices[%1].amount: нет значения").arg(index));
    inv.amount = i.money("amount");
    inv.supplierPhone = i.text("supplierPhone");
    inv.payPhone = i.text("payPhone");
    inv.payName = i.text("payName");
    inv.createdById = i.optInteger("createdById");
    inv.shift = i.optInteger("shift");
    inv.comment = i.text("comment");
    for (const JsonReader &l : i.objects("items"))
        inv.items << lineOf(l);
    inv.arrival = i.text("arrival");
    if (const auto later = i.optObject("later"))
        inv.later = InvoiceLater{later->text("due"), later->text("by"), later->time("at"), later->text("comment")};
    if (const auto paid = i.optObject("paid"))
        inv.paid = paidOf(*paid);
    inv.paidShift = i.optInteger("paidShift");
    if (const auto cancel = i.optObject("cancel"))
        inv.cancel = InvoiceCancel{cancel->text("by"), cancel->time("at"), cancel->text("reason")};
    inv.fileId = i.optInteger("fileId");
    inv.photoIds = i.integers("photoIds");
    inv.seen = i.flag("seen");
    return inv;
}

QString dayWord(qint64 n) { return plural(n, QStringLiteral("день"), QStringLiteral("дня"), QStringLiteral("дней")); }

// The tail brings its own leading slash and may hold several segments, as in "/lg/2/arrivals". A
// tail with a variable part has to pass that part through pathSeg itself.
QString invoicePath(const QString &id, const QString &tail)
{
    return QStringLiteral("/api/invoices/") + pathSeg(id) + tail;
}

} // namespace

QList<Invoice> Invoices::waiting() const
{
    QList<Invoice> out;
    for (const Invoice &i : invoices)
        if (i.waiting())
            out << i;
    // Oldest first, the reverse of the order in shown(). The creation texts are compared as
    // strings, and equal ones keep the server's order.
    std::stable_sort(out.begin(), out.end(), [](const Invoice &a, const Invoice &b) { return a.createdAt < b.createdAt; });
    return out;
}

Invoices Invoices::fromJson(const QJsonValue &answer)
{
    const JsonReader json = JsonReader::answer(answer, QStringLiteral("/api/invoices"));
    Invoices out;
    out.canPay = json.flag("canPay");
    out.canCashPay = json.flag("canCashPay");
    out.me = json.optInteger("me");
    out.inCash = json.money("inCash");
    int index = 0;
    for (const JsonReader &i : json.objects("invoices")) {
        // One record that cannot be read costs its own card, not the page.
        try {
            out.invoices << invoiceOf(i, index);
        } catch (const TypeError &e) {
            // Built from the raw object, since the reader's own accessors may throw again on the
            // field that failed. A status or creation text that is not a string becomes empty, and
            // an unreadable time becomes an invalid QDateTime.
            Invoice broken;
            const QJsonObject o = i.object();
            // Its id names the card: one that cannot be read is a malformed answer.
            broken.id = i.idText("id");
            broken.status = o.value(QStringLiteral("status")).toString();
            broken.createdAt = o.value(QStringLiteral("createdAt")).toString();
            broken.created = clubTime(o.value(QStringLiteral("createdAt"))).value_or(QDateTime());
            broken.unreadable = errorText(e);
            out.invoices << broken;
        }
        // Counted for broken records too, so the number in an error text is the record's position
        // in the answer.
        ++index;
    }
    // The tiles and the search add the amounts up.
    JsonReader::checkSummable(out.invoices, [](const Invoice &i) { return i.amount; }, kInvoices);
    // Suppliers and wallets have no guard of their own: an entry that throws here fails the whole
    // answer, unlike an invoice.
    for (const JsonReader &s : json.objects("suppliers")) {
        InvoiceSupplier sup;
        sup.id = s.integer("id");
        sup.name = s.idText("name");
        sup.phone = s.text("phone");
        for (const JsonReader &p : s.objects("products"))
            sup.products << SupplierProduct{p.integer("id"), p.idText("name")};
        out.suppliers << sup;
    }
    for (const JsonReader &w : json.objects("payFrom"))
        out.payFrom << PayFromWallet{w.text("key"), w.text("label")};
    return out;
}

Provider<Invoices> &invoicesProvider()
{
    // No timer of its own: read when watched and after every write.
    return clubRead<Invoices>(QStringLiteral("/api/invoices"));
}

QString weekLaterDue(const QDateTime &instant)
{
    // The seven days are counted from the club's calendar day, not the UTC one, which can differ
    // around midnight: an instant on 2 March by the club's clock gives 9 March.
    return clubClock(instant).date().addDays(7).toString(QStringLiteral("yyyy-MM-dd"));
}

// Leaves reloading to the caller and sends both texts unchanged, so the day must already be
// written as year-month-day.
QCoro::Task<> postponeInvoice(QString id, QString due, QString comment)
{
    QJsonObject body;
    body.insert(QStringLiteral("due"), due);
    body.insert(QStringLiteral("comment"), comment);
    const QString path = invoicePath(id, QStringLiteral("/later"));
    co_await apiProvider().post(path, QJsonValue(body));
}

namespace Inv {

QDate clubToday(const QDateTime &now) { return clubClock(now).date(); }

// Month and day are padded to two digits, so 7 March 2025 gives "2025-03-07". The padding matters
// because dueDay parses exactly this form and shown() sorts due days as plain text.
QString ymd(const QDate &date)
{
    return QString::number(date.year()) + QLatin1Char('-') + QStringLiteral("%1").arg(date.month(), 2, 10, QLatin1Char('0'))
           + QLatin1Char('-') + QStringLiteral("%1").arg(date.day(), 2, 10, QLatin1Char('0'));
}

// Works on the text alone, without checking that it is a date: "2025-03-07" becomes "07.03.2025",
// and text without a dash comes back unchanged.
QString dmy(const QString &day)
{
    QStringList parts = day.split(QLatin1Char('-'));
    std::reverse(parts.begin(), parts.end());
    return parts.join(QLatin1Char('.'));
}

// Invalid both when the invoice was not postponed and when its due text is not in this form.
// Callers test isValid() to tell these cases from a real day.
QDate dueDay(const Invoice &invoice)
{
    return QDate::fromString(invoice.later ? invoice.later->due : QString(), QStringLiteral("yyyy-MM-dd"));
}

// Negative once the day has passed: due on 10 March, it gives 3 on the 7th and -2 on the 12th. A
// missing day also gives 0, the same as due today, which is why laterText and urgent check the day
// before they use this number.
int daysLeft(const Invoice &invoice, const QDateTime &now)
{
    const QDate due = dueDay(invoice);
    if (!due.isValid())
        return 0;
    return int(clubToday(now).daysTo(due));
}

QString laterText(const Invoice &invoice, const QDateTime &now)
{
    // No day to count from: neither "today" nor urgent.
    if (!dueDay(invoice).isValid())
        return QStringLiteral("срок не указан");
    const int n = daysLeft(invoice, now);
    // The sign is turned before the number is printed and before its word is chosen, so -2 reads
    // as two days overdue.
    if (n < 0)
        return QStringLiteral("просрочено на ") + QString::number(-n) + QLatin1Char(' ') + dayWord(-n);
    if (n == 0)
        return QStringLiteral("оплатить сегодня");
    return QStringLiteral("оплатить до ") + dmy(invoice.later ? invoice.later->due : QString()) + QStringLiteral(" · ")
           + QString::number(n) + QLatin1Char(' ') + dayWord(n);
}

// Below 4 takes in today, the next three days and everything overdue, since those counts are
// negative. The validity test is needed because a missing day would otherwise count as 0 and look
// urgent.
bool urgent(const Invoice &invoice, const QDateTime &now)
{
    return invoice.status == InvStatus::later && invoice.readable() && dueDay(invoice).isValid()
           && daysLeft(invoice, now) < 4;
}

bool noReceipt(const Invoice &invoice)
{
    if (invoice.status != InvStatus::paid)
        return false;
    // A paid invoice without a payment record is judged by a default-made one, so the optional is
    // never read while empty. Payments from the shift's cash are left out whether or not they have
    // a file.
    const InvoicePaid paid = invoice.paid.value_or(InvoicePaid{});
    return !paid.fileId && !paid.fromCash;
}

// A split payment lists each part with its sum, joined by plus signs; the single method is used
// only when there are no parts.
QString paidHow(const InvoicePaid &paid)
{
    if (paid.parts.isEmpty())
        return paid.method;
    QStringList out;
    for (const InvoicePart &p : paid.parts)
        out << p.label + QLatin1Char(' ') + money(p.amount);
    return out.join(QStringLiteral(" + "));
}

// The list wins when it has entries, and the single id is used only without it. Joining the two
// could count one receipt twice, and receiptLimit in the write code relies on this count. The
// Kaspi file of a cash payment is not included.
QList<qint64> receiptsOf(const std::optional<InvoicePaid> &paid)
{
    if (!paid)
        return {};
    if (!paid->fileIds.isEmpty())
        return paid->fileIds;
    if (paid->fileId)
        return {*paid->fileId};
    return {};
}

// The colour follows the same rules as the tabs and tiles, through urgent and noReceipt, so they
// cannot disagree. The last return takes any status the three tests above did not match.
Chip chip(const Invoice &invoice, const QDateTime &now)
{
    if (invoice.status == InvStatus::waiting)
        return {QStringLiteral("Ждёт решения"), Tl::amber};
    if (invoice.status == InvStatus::later)
        return {QStringLiteral("Оплатить позже · ") + laterText(invoice, now), urgent(invoice, now) ? Tl::red : Tl::bronze};
    if (invoice.status == InvStatus::paid)
        return noReceipt(invoice) ? Chip{QStringLiteral("Оплачено · чек в обработке"), Tl::amber}
                                  : Chip{QStringLiteral("Оплачено"), Tl::green};
    return {QStringLiteral("Отменено"), Tl::red};
}

bool outlined(const Invoice &invoice, const QDateTime &now)
{
    return invoice.status == InvStatus::waiting || urgent(invoice, now);
}

QList<Invoice> ofTab(const QList<Invoice> &invoices, const QString &tab)
{
    if (tab == InvTab::all)
        return invoices;
    QList<Invoice> out;
    // The tab without receipts is not a status, so it has its own test. The other tabs are
    // compared with the status directly, so a tab's key has to be the same text as the status it
    // shows.
    for (const Invoice &i : invoices)
        if (tab == InvTab::noReceipt ? noReceipt(i) : i.status == tab)
            out << i;
    return out;
}

qint64 amountOf(const QList<Invoice> &invoices)
{
    return JsonReader::sumOf(invoices, [](const Invoice &i) { return i.amount; }, kInvoices);
}

// A search looks through all the invoices and ignores the tab; only an empty query falls back to
// it. The match is on a part of the supplier's name, regardless of case.
QList<Invoice> shown(const QList<Invoice> &invoices, const QString &tab, const QString &search)
{
    const QString query = search.trimmed().toLower();
    QList<Invoice> out;
    if (query.isEmpty()) {
        out = ofTab(invoices, tab);
    } else {
        for (const Invoice &i : invoices)
            if (i.supplier.toLower().contains(query))
                out << i;
    }
    // Postponed invoices come soonest due first, and one without a due record sorts ahead of them
    // as an empty text. With a search the result mixes statuses, so it goes newest first even on
    // this tab.
    if (tab == InvStatus::later && query.isEmpty()) {
        std::stable_sort(out.begin(), out.end(), [](const Invoice &a, const Invoice &b) {
            return (a.later ? a.later->due : QString()) < (b.later ? b.later->due : QString());
        });
    } else {
        std::stable_sort(out.begin(), out.end(), [](const Invoice &a, const Invoice &b) { return a.createdAt > b.createdAt; });
    }
    return out;
}

// One pass over the invoices puts each readable one in at most one sum, then the suppliers and
// wages are added. Waiting and postponed sums cover all dates, while paid invoices and wages count
// only in the club's current month.
Tiles tiles(const Invoices &invoices, const QList<WageBill> &paidWages, const QDateTime &now)
{
    Tiles t;
    const QDate today = clubToday(now);
    // Payments compare as instants in club time: one made at 01:00 club time
    // on the 1st belongs to the new month, whatever its UTC text says.
    const auto inMonth = [&today](const QDateTime &clubAt) {
        return clubAt.isValid() && clubAt.date().year() == today.year() && clubAt.date().month() == today.month();
    };
    // A set, so a supplier known both from an invoice and from the supplier list counts once.
    // Invoices from "A" and "A" with a list of "A" and "B" give 2. Names must match exactly.
    QSet<QString> names;
    for (const Invoice &i : invoices.invoices) {
        if (!i.readable())
            continue;
        names.insert(i.supplier);
        if (i.status == InvStatus::waiting) {
            t.waitingSum = JsonReader::sum(t.waitingSum, i.amount, kInvoices);
            ++t.waitingCount;
        } else if (i.status == InvStatus::later) {
            t.laterSum = JsonReader::sum(t.laterSum, i.amount, kInvoices);
            ++t.laterCount;
            if (urgent(i, now))
                ++t.urgentCount;
        } else if (i.status == InvStatus::paid && i.paid && inMonth(i.paid->at)) {
            t.paidMonthSum = JsonReader::sum(t.paidMonthSum, i.amount, kInvoices);
            ++t.paidMonthCount;
        }
    }
    for (const InvoiceSupplier &s : invoices.suppliers)
        names.insert(s.name);
    t.suppliers = int(names.size());
    for (const WageBill &bill : paidWages) {
        if (!bill.paid)
            continue;
        // A wage payment's time is still text here, so it is parsed into club time first; a bill
        // whose time cannot be read is passed over.
        const auto at = clubTime(bill.paid->at);
        if (at && inMonth(*at)) {
            t.wagesMonthSum = JsonReader::sum(t.wagesMonthSum, bill.total, QStringLiteral("paid"));
            ++t.wagesMonthCount;
        }
    }
    return t;
}

// ---- the upload ----

int clampQty(const QString &text)
{
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    if (!ok)
        return 1;
    return int(std::clamp<qint64>(n, 1, maxQty));
}

std::optional<Refusal> uploadCheck(const Upload &upload, const QList<InvoiceSupplier> &suppliers)
{
    if (!upload.freeText && !upload.supplierId)
        return Refusal(QStringLiteral("Выберите поставщика"), QStringLiteral("supplier"));
    if (upload.freeText && upload.name.trimmed().size() < 2)
        return Refusal(QStringLiteral("Напишите название поставщика"), QStringLiteral("name"));
    // The first rule has already ensured that supplierId is set on this path, so reading it is
    // valid. Goods are demanded only from a supplier that has products listed.
    if (!upload.freeText) {
        for (const InvoiceSupplier &s : suppliers)
            if (s.id == *upload.supplierId && !s.products.isEmpty() && upload.qty.isEmpty())
                return Refusal(QStringLiteral("Выберите, какой товар пришёл"), QStringLiteral("goods"));
    }
    // An unreadable figure counts as 0, so blank, zero and refused amounts share one message.
    if (parseMoney(upload.amount).value_or(0) < 1)
        return Refusal(QStringLiteral("Укажите сумму"), QStringLiteral("amount"));
    if (!upload.file)
        return Refusal(QStringLiteral("Прикрепите квитанцию"), QStringLiteral("file"));
    return std::nullopt;
}

// The supplier is sent either as a typed name and phone or as an id, never both. The fallbacks for
// the amount and the file keep this function from failing on an unfinished draft; uploadCheck
// refuses such a draft.
QJsonObject uploadBody(const Upload &upload)
{
    QJsonObject body{{QStringLiteral("clientId"), upload.clientId}};
    if (upload.freeText) {
        body.insert(QStringLiteral("supplier"), upload.name.trimmed());
        body.insert(QStringLiteral("supplierPhone"), upload.phone.trimmed());
    } else if (upload.supplierId) {
        body.insert(QStringLiteral("supplierId"), *upload.supplierId);
    }
    QJsonArray items;
    for (const auto &[id, qty] : upload.qty)
        items.append(QJsonObject{{QStringLiteral("productId"), id}, {QStringLiteral("qty"), qty}});
    body.insert(QStringLiteral("items"), items);
    body.insert(QStringLiteral("amount"), parseMoney(upload.amount).value_or(0));
    body.insert(QStringLiteral("comment"), upload.note.trimmed());
    body.insert(QStringLiteral("file"), upload.file ? upload.file->b64 : QString());
    body.insert(QStringLiteral("fileName"), upload.file ? upload.file->name : QString());
    body.insert(QStringLiteral("photos"), QJsonArray::fromStringList(upload.photos));
    return body;
}

QCoro::Task<> postUpload(Upload upload)
{
    const QJsonObject body = uploadBody(upload);
    co_await apiProvider().post(QStringLiteral("/api/invoices"), body);
    reloadPage();
}

// ---- acknowledging ----

QCoro::Task<> postSeen(QString id)
{
    const QString path = invoicePath(id, QStringLiteral("/seen"));
    const QJsonObject body;
    co_await apiProvider().post(path, body);
    // Only the invoices are read again: marking one as seen changes no money, so the wages are
    // left alone.
    invoicesProvider().invalidate();
}

// Shared by the writes here and in the payment code. Payments can touch the shift as well as the
// invoice, so reloading the invoices alone could leave old figures beside new ones.
void reloadPage()
{
    invoicesProvider().invalidate();
    reloadWages(); // the wages and the shift
}

// ---- Langame arrivals ----

LgArrivals LgArrivals::fromJson(const QJsonValue &answer)
{
    const JsonReader json = JsonReader::answer(answer, QStringLiteral("/api/invoices/lg/arrivals"));
    LgArrivals out;
    out.noLangame = json.flag("noLangame");
    for (const JsonReader &a : json.objects("list")) {
        LgArrival arr;
        // The key is demanded because a chosen arrival is sent back by it; one without a key could
        // not be picked.
        arr.key = a.requiredIdText("key");
        arr.at = a.text("at");
        arr.count = a.integer("count");
        // Stays unset for a free arrival, which is what lgFirstPick tests for.
        if (a.has("usedBy"))
            arr.usedBy = a.idText("usedBy");
        arr.old = a.flag("old");
        out.list << arr;
    }
    return out;
}

QCoro::Task<LgArrivals> loadLgArrivals(QString id, int index)
{
    const QString path = invoicePath(id, QStringLiteral("/lg/") + pathSeg(qint64(index)) + QStringLiteral("/arrivals"));
    co_return LgArrivals::fromJson(co_await apiProvider().get(path));
}

// Takes the first free, recent arrival whose count equals the line's exactly; it never combines
// several. For a quantity of 24 and arrivals of 12, 24 already used and 24 free, the third is
// picked.
std::optional<QString> lgFirstPick(const LgArrivals &arrivals, qint64 qty)
{
    for (const LgArrival &a : arrivals.list)
        if (!a.usedBy && !a.old && a.count == qty)
            return a.key;
    return std::nullopt;
}

// Text that is neither a clock time nor a day gives an empty string, so raw server text is not
// displayed.
QString lgTime(const QString &at)
{
    if (const auto t = wallClockOf(at))
        return t->toString(QStringLiteral("dd.MM HH:mm"));
    // A day alone is shown as the day it names.
    return clubDayOf(at) ? at : QString();
}

// Walks the arrivals and not the keys, so a chosen key that has left the list adds nothing and a
// key listed twice is counted once.
qint64 lgChosenCount(const LgArrivals &arrivals, const QStringList &keys)
{
    qint64 sum = 0;
    for (const LgArrival &a : arrivals.list)
        if (keys.contains(a.key))
            sum += a.count;
    return sum;
}

// The flag beside the text is true only when too much is chosen, such as 30 of 24. Choosing less
// is no warning, as more arrivals can still be added. anyChosen is passed separately because a
// chosen arrival may itself count 0.
QPair<QString, bool> lgFooter(qint64 chosen, bool anyChosen, qint64 qty)
{
    if (!anyChosen)
        return {QStringLiteral("Выберите приход (можно несколько)"), false};
    const QString text = QStringLiteral("Выбрано %1 шт из %2").arg(chosen).arg(qty);
    if (chosen > qty)
        return {text + QStringLiteral(" — больше, чем в квитанции"), true};
    return {text, false};
}

// Declaring the goods absent from Langame skips the other rules. Otherwise at least one arrival is
// needed and the total may fall short of the quantity but not exceed it.
std::optional<Refusal> lgCheck(bool noLangame, const QStringList &keys, qint64 chosen, qint64 qty)
{
    if (noLangame)
        return std::nullopt;
    if (keys.isEmpty())
        return Refusal(QStringLiteral("Выберите приход из Langame"));
    if (chosen > qty)
        return Refusal(QStringLiteral("Выбрано %1 шт, а в квитанции %2 — снимите лишний приход").arg(chosen).arg(qty));
    return std::nullopt;
}

QJsonObject lgBody(bool noLangame, const QStringList &keys)
{
    // Keys picked before noLangame was ticked are dropped. Once lgCheck has passed, an empty body
    // can therefore only mean noLangame.
    if (noLangame || keys.isEmpty())
        return {};
    return {{QStringLiteral("keys"), QJsonArray::fromStringList(keys)}};
}

QCoro::Task<> postLgMark(QString id, int index, QStringList keys, bool noLangame)
{
    const QString path = invoicePath(id, QStringLiteral("/lg/") + pathSeg(qint64(index)));
    const QJsonObject body = lgBody(noLangame, keys);
    co_await apiProvider().post(path, body);
    reloadPage();
}

// ---- notices ----

QList<Notice> notices(const QList<Invoice> &invoices, qint64 meId)
{
    QList<Notice> out;
    for (const Invoice &i : invoices)
        if ((i.status == InvStatus::paid || i.status == InvStatus::later) && i.arrival == InvArrival::waiting)
            out << Notice{Notice::Kind::Arrival, i};
    for (const Invoice &i : invoices)
        if (i.createdById == meId && i.status != InvStatus::waiting && !i.seen)
            out << Notice{Notice::Kind::Decision, i};
    return out;
}

QString noticeTitle(const Notice &n)
{
    const Invoice &i = n.invoice;
    if (n.kind == Notice::Kind::Arrival)
        return QStringLiteral("Внесите приход в Langame · ") + i.supplier;
    if (i.status == InvStatus::paid)
        return QStringLiteral("Директор оплатил квитанцию ") + i.supplier + QStringLiteral(" · ") + money(i.amount);
    if (i.status == InvStatus::later)
        return QStringLiteral("Директор принял товар ") + i.supplier + QStringLiteral(" · оплатит позже");
    // What remains is neither paid nor postponed, and notices() makes no decision notice for a
    // waiting invoice.
    return QStringLiteral("Директор отменил квитанцию ") + i.supplier + QStringLiteral(" · ") + money(i.amount);
}

QString noticeDetail(const Notice &n)
{
    const Invoice &i = n.invoice;
    QStringList parts;
    if (n.kind == Notice::Kind::Arrival) {
        for (const InvoiceLine &l : i.items)
            if (l.langameId && !l.lg)
                parts << l.name + QStringLiteral(" — ") + QString::number(l.qty) + QStringLiteral(" шт");
        return parts.join(QStringLiteral(" · "));
    }
    if (i.status == InvStatus::paid) {
        const InvoicePaid p = i.paid.value_or(InvoicePaid{});
        // Empty pieces are skipped so that the separator never stands next to nothing.
        for (const QString &s : {p.by, p.method, p.comment})
            if (!s.isEmpty())
                parts << s;
        return parts.join(QStringLiteral(" · "));
    }
    if (i.status == InvStatus::later)
        return QStringLiteral("Внесите приход в Langame");
    const QString reason = i.cancel ? i.cancel->reason : QString();
    // A missing cancel record and an empty reason both show as a dash, so the label is never left
    // hanging.
    return QStringLiteral("Причина: ") + (reason.isEmpty() ? QStringLiteral("—") : reason);
}

QColor noticeColor(const Notice &n)
{
    if (n.kind == Notice::Kind::Arrival)
        return Tl::amber;
    const QString s = n.invoice.status;
    return s == InvStatus::paid || s == InvStatus::later ? Tl::green : Tl::red;
}

} // namespace Inv
