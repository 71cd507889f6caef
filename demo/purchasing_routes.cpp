// Supplier invoices of the sample club: about forty over three months in
// every status (waiting, postponed with urgent and overdue ones, paid by the
// director, split or from the drawer, one awaiting its receipt, cancelled),
// the upload (once per clientId), the acknowledgement of a decision, the
// postponement and the Langame arrivals of each goods line, whose marking
// ends the invoice's arrival. The director pays (one wallet or split,
// receipts now or later, at most 10), adds receipts or cancels; the cashier
// pays from the running shift: its cash part is an expense of the drawer, the
// rest went by Kaspi. The suppliers and their goods are the directory's
// (suppliers_routes.cpp) and the bar's products.

#include <QDateTime>
#include <QHash>
#include <QJsonArray>

#include <algorithm>
#include <optional>

#include "demo_backend.h"

using namespace demo;

namespace {
using Reply = DemoBackend::Reply;
using Request = DemoBackend::Request;

// Keeps the demo's supplier invoices as one JSON array in the backend's state and registers the
// HTTP handlers that list and change them. addPurchasingRoutes first stores the seeded array; from
// then on each changing handler takes a copy of it, edits one invoice and writes the whole array
// back, so an edit that is not written back is lost. Uploaded files and the arrivals already
// counted lie under two state keys of their own, and an invoice refers to them by id or key. The
// payment handlers finish their checks before they book money, and store files and the new status
// only after the booking has gone through. Bar products, suppliers, employees and shifts are read
// from elsewhere in the backend and copied into the invoice as plain values.
const QString kInvoices = QStringLiteral("invoices");
const QString kUploads = QStringLiteral("uploads");
const QString kUsed = QStringLiteral("lgUsed");

QDateTime utcNow() { return demo::demoNow(); }
// Counts back from the demo's present moment in minutes, so the seeded dates move with the clock
// and stay as old as the tables below say.
QString isoAgo(qint64 minutes) { return utcNow().addSecs(-60 * minutes).toString(Qt::ISODate); }
// Adds the club's five hours before taking the date, so the day changes at the club's midnight:
// 20:30 UTC on the 4th is already the 5th here.
QDate clubToday() { return utcNow().addSecs(5 * 3600).date(); }
// Positive days lie ahead and negative ones behind, so clubDate(-3) is a date three days past.
QString clubDate(qint64 days) { return clubToday().addDays(days).toString(Qt::ISODate); }

// Who may pay, postpone and cancel invoices: those who see the profit.
bool pays(const DemoBackend &b, const QJsonObject &me) { return b.can(me, QStringLiteral("finance:view_profit")); }

// A bar product as the invoices' goods lines name it.
struct Product {
    qint64 id;
    QString name;
    QString langameId; // empty: Langame does not keep it (the kitchen's goods)
};
// A supplier of the directory (suppliers_routes.cpp) with its known products.
struct Supplier {
    qint64 id;
    QString name;
    QString phone;
    // The two payment fields are copied onto an invoice for whoever pays it; suppliersJson leaves
    // them out of the list it sends.
    QString payPhone;
    QString payName;
    QList<Product> products;
};

// Scans the bar's list at each call and returns a copy of what the invoices need, so a rename
// there shows in the next lookup but not in lines already written.
std::optional<Product> barProduct(DemoBackend &b, qint64 id)
{
    for (const QJsonValue &v : b.state().value(QStringLiteral("products")).toArray()) {
        const QJsonObject p = v.toObject();
        if (p.value(QStringLiteral("id")).toInteger() == id)
            return Product{id, p.value(QStringLiteral("name")).toString(), p.value(QStringLiteral("langameId")).toString()};
    }
    return std::nullopt;
}

// The directory's entries; ids the bar no longer lists are left out.
QList<Supplier> suppliers(DemoBackend &b)
{
    QList<Supplier> out;
    for (const QJsonValue &v : demoSuppliers(b)) {
        const QJsonObject s = v.toObject();
        // The fields are filled by position, so this order must follow the struct's; the product
        // list starts empty and is filled below.
        Supplier sup{s.value(QStringLiteral("id")).toInteger(), s.value(QStringLiteral("name")).toString(),
                     s.value(QStringLiteral("phone")).toString(), s.value(QStringLiteral("payPhone")).toString(),
                     s.value(QStringLiteral("payName")).toString(), {}};
        for (const QJsonValue &id : s.value(QStringLiteral("productIds")).toArray())
            if (const auto p = barProduct(b, id.toInteger()))
                sup.products << *p;
        // A supplier is kept even when none of its products was found; the upload route then
        // accepts its invoice without goods lines.
        out << sup;
    }
    return out;
}

// Rebuilds the whole directory to find one entry, so the result is a snapshot and not a link to
// stored data.
std::optional<Supplier> supplierById(DemoBackend &b, qint64 id)
{
    for (const Supplier &s : suppliers(b))
        if (s.id == id)
            return s;
    return std::nullopt;
}

QJsonArray suppliersJson(DemoBackend &b)
{
    QJsonArray out;
    for (const Supplier &s : suppliers(b)) {
        QJsonArray products;
        for (const Product &p : s.products)
            products.append(QJsonObject{{QStringLiteral("id"), p.id}, {QStringLiteral("name"), p.name}});
        out.append(QJsonObject{{QStringLiteral("id"), s.id},
                               {QStringLiteral("name"), s.name},
                               {QStringLiteral("phone"), s.phone},
                               {QStringLiteral("products"), products}});
    }
    return out;
}

// One goods line: a product of the supplier.
QJsonObject item(const Product &p, qint64 qty, bool marked)
{
    // A line has three states: langameId null means there is nothing to enter in Langame,
    // langameId set with lg null means its arrival is still awaited, and an object in lg means it
    // is entered. The arrival checks in the rest of the code rest on this.
    const bool langame = !p.langameId.isEmpty();
    QJsonObject l{{QStringLiteral("name"), p.name}, {QStringLiteral("qty"), qty}};
    // Null is written out instead of leaving the key away, because the readers ask isNull(), which
    // is false for a missing key; without the key a kitchen product would count as a Langame one.
    l.insert(QStringLiteral("langameId"), langame ? QJsonValue(p.langameId) : QJsonValue());
    // Seeded lines are marked with auto, while the marking route stores the chosen keys and the
    // time. The readers that decide on the arrival test just whether lg is null.
    l.insert(QStringLiteral("lg"), langame && marked ? QJsonValue(QJsonObject{{QStringLiteral("auto"), true}})
                                                     : QJsonValue());
    return l;
}

// One row of the seed tables below. The ids of the supplier and the uploader are looked up when
// the invoice is built, so name and phone come from the directory and the staff list.
struct Seed {
    int id;
    int supplier;
    const char *status;
    qint64 minutesAgo; // uploaded
    qint64 amount;
    qint64 uploader;   // employee id
};

// The shift that ran when an invoice was uploaded; none between two
// shifts, nor before the club's first.
QJsonValue shiftAt(DemoBackend &b, const QDateTime &at)
{
    // The running shift is tried first because it is not among the closed ones; a moment before
    // its opening falls through to them.
    if (const auto running = b.store().shift(); running && timeOf(running->openedAt) <= at)
        return running->number;
    // With the newest first, the first shift opened by that moment is the one that can hold it. If
    // it had closed by then, the moment fell in a gap and null is returned. With shifts
    // 09:00-21:00 and 22:00-08:00, 21:30 skips the second, stops at the first and gives null.
    for (const DemoPastShift &s : demoClosedShifts(b)) // newest first
        if (timeOf(s.openedAt) <= at)
            return at <= timeOf(s.closedAt) ? QJsonValue(s.number) : QJsonValue(QJsonValue::Null);
    return QJsonValue(QJsonValue::Null);
}

// Builds the fields common to every seeded invoice; the caller then adds what its status needs,
// such as later, paid or cancel. Seen starts as true, so an invoice with a decision to acknowledge
// must be set to false afterwards.
QJsonObject invoiceJson(DemoBackend &b, const Seed &s)
{
    // A supplier missing from the directory still gives an invoice, under a general name and with
    // no phones and no goods.
    const Supplier sup = supplierById(b, s.supplier).value_or(Supplier{s.supplier, S("Поставщик"), {}, {}, {}, {}});
    const auto who = b.employee(s.uploader);
    QJsonObject inv{{QStringLiteral("id"), s.id},
                    {QStringLiteral("status"), QLatin1String(s.status)},
                    {QStringLiteral("amount"), s.amount},
                    {QStringLiteral("supplier"), sup.name},
                    {QStringLiteral("supplierPhone"), sup.phone},
                    {QStringLiteral("payPhone"), sup.payPhone},
                    {QStringLiteral("payName"), sup.payName},
                    {QStringLiteral("createdAt"), isoAgo(s.minutesAgo)},
                    {QStringLiteral("createdBy"), who ? who->value(QStringLiteral("name")) : QJsonValue(QString())},
                    {QStringLiteral("createdById"), s.uploader},
                    {QStringLiteral("shift"), shiftAt(b, timeOf(isoAgo(s.minutesAgo)))},
                    {QStringLiteral("fileId"), 2},
                    {QStringLiteral("photoIds"), QJsonArray{}},
                    {QStringLiteral("seen"), true}};
    QJsonArray items;
    // At most the first two products become lines. The counter has already moved on when the
    // quantity is computed, so the first line gets 12 pieces and the second 24.
    int n = 0;
    for (const Product &p : sup.products)
        if (n++ < 2)
            items.append(item(p, 12 * n, true));
    inv.insert(QStringLiteral("items"), items);
    return inv;
}

// The payment record of a director with one receipt. It holds the receipt both as fileId and in
// the fileIds list, the same shape that the pay route writes.
QJsonObject paid(const char *by, qint64 minutesAgo, const char *method)
{
    return {{QStringLiteral("by"), S(by)}, {QStringLiteral("at"), isoAgo(minutesAgo)}, {QStringLiteral("method"), S(method)},
            {QStringLiteral("comment"), QString()}, {QStringLiteral("fileId"), 2}, {QStringLiteral("fileIds"), QJsonArray{2}}};
}

// An invoice paid from a past shift's drawer: the shift running when it was
// paid, else the next to open; dated inside it, paid by its cashier, so the
// shift's journal and the reports of its day hold the payment.
void paidFromDrawer(DemoBackend &b, QJsonObject &inv, QJsonObject &p)
{
    // The payment record must already carry its time in "at"; the search starts from it. When no
    // closed shift ends after that time, both the invoice and the record stay as they were.
    const QDateTime at = timeOf(p.value(QStringLiteral("at")).toString());
    const QList<DemoPastShift> shifts = demoClosedShifts(b); // newest first
    // Walks from the oldest shift to the newest, so the first one not skipped is the earliest that
    // was still to close at the payment time.
    for (auto it = shifts.crbegin(); it != shifts.crend(); ++it) {
        // A shift closing within a minute of the payment is passed over as well, so the payment
        // does not land on its very end.
        if (timeOf(it->closedAt) <= at.addSecs(60))
            continue;
        const QDateTime opened = timeOf(it->openedAt);
        // The time is moved to at least half an hour after the opening. A payment at 07:00 before
        // a shift opened at 09:00 becomes 09:30, while one at 11:00 in that shift stays as it is.
        p.insert(QStringLiteral("at"), std::max(at, opened.addSecs(1800)).toUTC().toString(Qt::ISODate));
        if (!it->cashier.isEmpty())
            p.insert(QStringLiteral("by"), it->cashier);
        inv.insert(QStringLiteral("paidShift"), it->number);
        return;
    }
}

QJsonArray seedInvoices(DemoBackend &b)
{
    // A day in minutes, the unit of minutesAgo, so day + 120 means 26 hours ago.
    const qint64 day = 60 * 24;
    // The waiting ones the home lists, as before.
    const Seed waiting[] = {
        {301, 1, "WAITING", day + 120, 84500, 4},
        {302, 2, "WAITING", 20 * 60, 36200, 4},
        {303, 3, "WAITING", 9 * 60, 52800, 3},
        {304, 4, "WAITING", 95, 14700, 4},
    };
    // Seeded ids run from 304 down to 266 without a gap or a repeat: 301 to 304 waiting, 296 to
    // 300 postponed, 269 to 295 paid and 266 to 268 cancelled. A row added to one group must not
    // take an id of another, since the routes look invoices up by id.
    QJsonArray out;
    for (const Seed &s : waiting) {
        QJsonObject inv = invoiceJson(b, s);
        if (s.id == 301)
            inv.insert(QStringLiteral("photoIds"), QJsonArray{1, 1});
        if (s.id == 302)
            inv.insert(QStringLiteral("comment"), S("Doritos привезут завтра"));
        out.append(inv);
    }
    // Postponed: one a week off, one urgent, one due today, one overdue.
    const struct {
        Seed seed;
        // Days from the club's today to the payment date: 0 is due today and -3 is three days
        // overdue.
        int dueIn;
        const char *comment;
    } later[] = {
        {{300, 5, "LATER", 2 * day + 120, 9000, 3}, 5, "заплатим с выручки в пятницу"},
        {{299, 2, "LATER", 6 * day, 41800, 4}, 2, ""},
        {{298, 6, "LATER", 9 * day, 27600, 4}, 0, "после инкассации"},
        {{297, 1, "LATER", 16 * day, 63400, 3}, -3, ""},
        {{296, 3, "LATER", 4 * day, 18900, 4}, 12, ""},
    };
    for (const auto &l : later) {
        QJsonObject inv = invoiceJson(b, l.seed);
        // The due value is a bare club date, while "at" is a moment in UTC, placed one hour after
        // the upload.
        inv.insert(QStringLiteral("later"), QJsonObject{{QStringLiteral("due"), clubDate(l.dueIn)},
                                                        {QStringLiteral("by"), S("Айдар Сеитов")},
                                                        {QStringLiteral("at"), isoAgo(l.seed.minutesAgo - 60)},
                                                        {QStringLiteral("comment"), S(l.comment)}});
        out.append(inv);
    }
    // The cashier has two decisions to see, and the goods of two to enter.
    {
        // A second pass over the nine invoices made so far. It works on a copy because an object
        // taken out of a JSON array is itself a copy and has to be put back at each level: line
        // into items, items into invoice, invoice into list.
        QJsonArray list = out;
        for (qsizetype i = 0; i < list.size(); ++i) {
            QJsonObject inv = list[i].toObject();
            const qint64 id = inv.value(QStringLiteral("id")).toInteger();
            if (id == 299 || id == 298) {
                inv.insert(QStringLiteral("arrival"), QStringLiteral("WAITING"));
                QJsonArray items = inv.value(QStringLiteral("items")).toArray();
                for (qsizetype k = 0; k < items.size(); ++k) {
                    QJsonObject line = items[k].toObject();
                    // Clearing lg makes a line awaited again, which has to agree with the WAITING
                    // arrival set above. Lines that Langame does not keep are left alone, having
                    // nothing to enter.
                    if (!line.value(QStringLiteral("langameId")).isNull())
                        line.insert(QStringLiteral("lg"), QJsonValue());
                    items[k] = line;
                }
                inv.insert(QStringLiteral("items"), items);
            }
            if (id == 299)
                inv.insert(QStringLiteral("seen"), false);
            list[i] = inv;
        }
        out = list;
    }
    // Paid over three months, newest first.
    const char *methods[] = {"Kaspi ИП", "Отложенный нал", "Под кроватью", "Freedom"};
    // Counts down through the paid invoices and goes on into the cancelled ones, so that table has
    // to stay after this loop.
    int id = 295;
    for (int k = 0; k < 27; ++k, --id) {
        const int sup = 1 + k % 6;
        // An invoice every three days, with up to four hours added so that they don't all fall at
        // the same time of day: k = 0 is one day old and k = 26 is 79 days and one hour old.
        const qint64 ago = (k * 3 + 1) * day + (k % 5) * 60;
        // Spreads the sums between 15,000 and 74,900 in whole hundreds, the same at each start.
        // For k = 8, 63,352 % 60,000 is 3,352, cut down to 3,300, which gives 18,300.
        QJsonObject inv = invoiceJson(b, {id, sup, "PAID", ago, 15000 + (k * 7919) % 60000 / 100 * 100, k % 3 == 0 ? 4 : 3});
        // The usual case is paid by the director three hours after the upload, through the four
        // methods in turn. The first four invoices change or replace this record below.
        QJsonObject p = paid("Айдар Сеитов", ago - 180, methods[k % 4]);
        inv.insert(QStringLiteral("arrival"), QStringLiteral("DONE"));
        // Needs supplier 1 to have at least one product the bar lists, because the first goods
        // line is taken without a check. That line is reopened, so the arrival goes back from DONE
        // to WAITING with it.
        if (k == 0) {
            // Paid, the receipt still to come; the cashier has not seen it.
            p.remove(QStringLiteral("fileId"));
            p.insert(QStringLiteral("fileIds"), QJsonArray{});
            inv.insert(QStringLiteral("seen"), false);
            inv.insert(QStringLiteral("createdById"), 4);
            inv.insert(QStringLiteral("createdBy"), S("Алия Нурланова"));
            inv.insert(QStringLiteral("arrival"), QStringLiteral("WAITING"));
            QJsonArray items = inv.value(QStringLiteral("items")).toArray();
            QJsonObject first = items[0].toObject();
            first.insert(QStringLiteral("lg"), QJsonValue());
            first.insert(QStringLiteral("qty"), 24);
            items[0] = first;
            inv.insert(QStringLiteral("items"), items);
        } else if (k == 1) {
            // Split over two wallets, two receipts.
            p.insert(QStringLiteral("method"), S("Несколько источников"));
            // Two parts that add up to the sum, whatever it is.
            const qint64 sum = inv.value(QStringLiteral("amount")).toInteger();
            // Sixty percent cut down to whole hundreds, and the second part takes what remains, so
            // no rounding is lost. For k = 1 the sum is 22,900: 13,740 becomes 13,700 and 9,200 is
            // left.
            const qint64 kaspi = sum * 6 / 10 / 100 * 100;
            p.insert(QStringLiteral("parts"), QJsonArray{
                QJsonObject{{QStringLiteral("label"), S("Kaspi ИП")}, {QStringLiteral("amount"), kaspi}},
                QJsonObject{{QStringLiteral("label"), S("Под кроватью")}, {QStringLiteral("amount"), sum - kaspi}}});
            p.insert(QStringLiteral("fileIds"), QJsonArray{2, 1});
            p.insert(QStringLiteral("comment"), S("половину наличными"));
        } else if (k == 2) {
            // Paid by the cashier from the drawer and Kaspi.
            p = QJsonObject{{QStringLiteral("by"), S("Алия Нурланова")}, {QStringLiteral("at"), isoAgo(ago - 30)},
                            {QStringLiteral("method"), S("Касса смены + Kaspi")}, {QStringLiteral("fromCash"), true},
                            {QStringLiteral("fileId"), 1}, {QStringLiteral("split"), QJsonObject{{QStringLiteral("cash"), 10000}}},
                            {QStringLiteral("kaspiFileId"), 2}, {QStringLiteral("comment"), QString()}};
            paidFromDrawer(b, inv, p);
        } else if (k == 3) {
            p = QJsonObject{{QStringLiteral("by"), S("Ержан Абенов")}, {QStringLiteral("at"), isoAgo(ago - 30)},
                            {QStringLiteral("method"), S("Касса смены")}, {QStringLiteral("fromCash"), true},
                            {QStringLiteral("fileId"), 1}, {QStringLiteral("comment"), QString()}};
            paidFromDrawer(b, inv, p);
        }
        // Stored after the branches, because p is a separate value and changes made to it later
        // would not reach the invoice.
        inv.insert(QStringLiteral("paid"), p);
        out.append(inv);
    }
    // Cancelled: the last one not yet seen by the cashier who uploaded it.
    const Seed cancelled[] = {{id--, 2, "CANCELLED", 3 * day, 12400, 4},
                              {id--, 6, "CANCELLED", 33 * day, 22000, 3},
                              {id--, 5, "CANCELLED", 61 * day, 7000, 4}};
    // The reasons go with the cancelled rows by position; an empty one is an invoice cancelled
    // without words, which the cancel route itself does not accept.
    const char *reasons[] = {"Привезли не тот товар — вернули", "Дубль квитанции", ""};
    for (int k = 0; k < 3; ++k) {
        QJsonObject inv = invoiceJson(b, cancelled[k]);
        // The decision is dated an hour and a half after the upload.
        inv.insert(QStringLiteral("cancel"), QJsonObject{{QStringLiteral("by"), S("Айдар Сеитов")},
                                                         {QStringLiteral("at"), isoAgo(cancelled[k].minutesAgo - 90)},
                                                         {QStringLiteral("reason"), S(reasons[k])}});
        if (k == 0)
            inv.insert(QStringLiteral("seen"), false);
        out.append(inv);
    }
    return out;
}

// Compares ids as text because the route hands its parameter over as text, while the invoice keeps
// a number.
std::optional<qsizetype> indexOf(const QJsonArray &list, const QString &id)
{
    for (qsizetype i = 0; i < list.size(); ++i)
        if (idText(list[i].toObject().value(QStringLiteral("id"))) == id)
            return i;
    return std::nullopt;
}

// Keeps the file's text as it was sent and returns the id by which an invoice refers to it.
// Callers do this after their checks, so a refused request leaves no file behind.
qint64 keepFile(DemoBackend &b, const QString &b64, const QString &name)
{
    QJsonArray uploads = b.state().value(kUploads).toArray();
    // The id comes from the length of the list: the first upload is 1000, the next 1001. That
    // holds while entries are appended and not removed, for after a removal an id would be given
    // twice. The seeded invoices use the small ids 1 and 2, well below this range.
    const qint64 id = 1000 + uploads.size();
    // The type is told from the first decoded bytes and not from the name or the request; whatever
    // does not begin as a PDF is stored as a JPEG.
    const bool pdf = QByteArray::fromBase64(b64.toLatin1()).startsWith("%PDF");
    uploads.append(QJsonObject{{QStringLiteral("id"), id},
                               {QStringLiteral("b64"), b64},
                               {QStringLiteral("mime"), pdf ? QStringLiteral("application/pdf") : QStringLiteral("image/jpeg")},
                               {QStringLiteral("name"), name.isEmpty() ? S("Квитанция") : name}});
    b.state().insert(kUploads, uploads);
    return id;
}

// The Langame arrivals of a line's product: one that brought the line's
// quantity, one already counted, a smaller one and an old one.
QJsonArray arrivalsOf(DemoBackend &b, const QString &invoiceId, int index, const QJsonObject &line, const QString &createdAt)
{
    // The arrivals are computed anew at each call from the invoice and the line. Equal input gives
    // equal keys, which lets the marking route call this again and check the keys it is sent.
    const qint64 qty = line.value(QStringLiteral("qty")).toInteger();
    // Product, invoice and line number together make the key, so the same product on two invoices,
    // or on two lines of one, has separate arrivals.
    const QString base = line.value(QStringLiteral("langameId")).toString() + QStringLiteral("-") + invoiceId
                         + QStringLiteral("-") + QString::number(index);
    // The upload time is moved to the club's clock and written without a zone below, so the text
    // reads as local time.
    const QDateTime created = timeOf(createdAt).addSecs(5 * 3600);
    const auto at = [&created](qint64 minutes) {
        return created.addSecs(60 * minutes).toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"));
    };
    const QJsonObject used = b.state().value(kUsed).toObject();
    QJsonArray out;
    const auto add = [&](const QString &key, const QString &when, qint64 count, bool old, const QString &usedBy) {
        QJsonObject a{{QStringLiteral("key"), key}, {QStringLiteral("at"), when}, {QStringLiteral("count"), count},
                      {QStringLiteral("old"), old}};
        // What was really marked comes before the sample label given by the caller, so an arrival
        // counted by the marking route names the invoice that took it.
        const QString by = used.contains(key) ? used.value(key).toString() : usedBy;
        if (!by.isEmpty())
            a.insert(QStringLiteral("usedBy"), by);
        out.append(a);
    };
    // For a line of 24 pieces the four are 24 after 40 minutes, 24 after 55, 12 after 90 and 24
    // from 26 hours before the upload. The first alone fills the line, and the first with the
    // third makes 36, which is too many.
    add(base + QStringLiteral("-a"), at(40), qty, false, {});
    add(base + QStringLiteral("-b"), at(55), qty, false, S("квитанция №280"));
    // Half the quantity, but at least one, so a line of a single piece does not offer an empty
    // arrival.
    add(base + QStringLiteral("-c"), at(90), qMax<qint64>(1, qty / 2), false, {});
    add(base + QStringLiteral("-d"), at(-60 * 26), qty, true, {});
    return out;
}

// ---- decisions ----

const QStringList &invWalletKeys()
{
    // The keys a payment may name. The same five stand in invWalletName and in the payFrom list of
    // the GET route, so a new wallet must be added in all three places.
    static const QStringList keys{QStringLiteral("kaspi"), QStringLiteral("clubcash"), QStringLiteral("freedom"),
                                  QStringLiteral("bed"), QStringLiteral("outside")};
    return keys;
}

QString invWalletName(const QString &key)
{
    static const QHash<QString, QString> names{{QStringLiteral("kaspi"), S("Kaspi ИП")},
                                               {QStringLiteral("clubcash"), S("Отложенный нал")},
                                               {QStringLiteral("freedom"), S("Freedom")},
                                               {QStringLiteral("bed"), S("Под кроватью")},
                                               {QStringLiteral("outside"), S("Не из денег клуба")}};
    // An unknown key comes back as itself. The pay route relies on this when it asks for the name
    // before it has checked the key.
    return names.value(key, key);
}

// The invoice a decision is about, or the refusal to answer.
struct InvFound {
    // A copy of the whole list as it was when the invoice was looked up; invSave puts this copy
    // back.
    QJsonArray list;
    qsizetype at = -1;
    QJsonObject inv;
    // When set, the caller must return it at once: the position is still -1 and the invoice empty,
    // so saving would have no place to write to.
    std::optional<Reply> refused;
};

// Looks the invoice up for the pay, receipt, cash and cancel routes, which edit the inv copy and
// finish with invSave.
InvFound invFind(DemoBackend &b, const QString &id)
{
    InvFound f;
    f.list = b.state().value(kInvoices).toArray();
    const auto at = indexOf(f.list, id);
    if (!at) {
        f.refused = Reply::error(404, S("Квитанция не найдена"), QStringLiteral("NOT_FOUND"));
        return f;
    }
    f.at = *at;
    f.inv = f.list[*at].toObject();
    return f;
}

// Writes back the entire list taken by invFind, so the invoices must not be changed by another
// path between the two calls. Storing files in between is fine, as they lie under a different key.
void invSave(DemoBackend &b, InvFound &f)
{
    f.list[f.at] = f.inv;
    b.state().insert(kInvoices, f.list);
}

// Paid or cancelled already: a repeat is refused with what happened.
std::optional<Reply> invNotOpen(const QJsonObject &inv)
{
    // WAITING and LATER both pass, so a postponed invoice can be paid without being reopened
    // first.
    const QString status = inv.value(QStringLiteral("status")).toString();
    if (status == QLatin1String("PAID"))
        return Reply::error(409, S("Квитанция уже оплачена"), QStringLiteral("ALREADY_PAID"));
    if (status == QLatin1String("CANCELLED"))
        return Reply::error(409, S("Квитанция отменена"), QStringLiteral("CANCELLED"));
    return std::nullopt;
}

// Goods whose Langame lines are not all entered leave an arrival to follow.
void invFollowArrival(QJsonObject &inv)
{
    // One awaited line is enough to decide. When there is none, the arrival field is left as it
    // was, so a DONE set earlier survives the payment.
    for (const QJsonValue &v : inv.value(QStringLiteral("items")).toArray()) {
        const QJsonObject l = v.toObject();
        if (!l.value(QStringLiteral("langameId")).isNull() && l.value(QStringLiteral("lg")).isNull()) {
            inv.insert(QStringLiteral("arrival"), QStringLiteral("WAITING"));
            return;
        }
    }
}

// An expense of the running shift's drawer: the shift's cash follows it.
void invDrawerExpense(DemoBackend &b, qint64 amount, const QString &reason, const QJsonObject &me)
{
    // Works on a copy of the shift's state, so it has to be set back before the recompute, which
    // would otherwise not see the new operation. The caller has already made sure that a shift is
    // open.
    QJsonObject st = b.store().shiftState();
    QJsonArray ops = st.value(QStringLiteral("ops")).toArray();
    // The new id is one above the highest in use and at least 501, so it does not repeat an
    // operation of this shift.
    qint64 id = 500;
    for (const QJsonValue &v : ops)
        id = std::max(id, num(v.toObject().value(QStringLiteral("id"))));
    ops.append(QJsonObject{{QStringLiteral("id"), id + 1},
                           {QStringLiteral("type"), QStringLiteral("EXPENSE")},
                           {QStringLiteral("label"), S("Оплата поставщику")},
                           {QStringLiteral("amount"), amount},
                           {QStringLiteral("at"), DemoBackend::nowIso()},
                           {QStringLiteral("by"), me.value(QStringLiteral("name"))},
                           {QStringLiteral("reason"), reason},
                           {QStringLiteral("cancelled"), false}});
    st.insert(QStringLiteral("ops"), ops);
    b.store().setShiftState(st);
    b.store().recompute();
}

// Gives the receipts of a payment in one form: the list if it has any, else the single fileId as a
// list of one, else nothing, as when the receipt is still to come.
QJsonArray invReceiptsOf(const QJsonObject &paid)
{
    const QJsonArray ids = paid.value(QStringLiteral("fileIds")).toArray();
    if (!ids.isEmpty())
        return ids;
    if (paid.value(QStringLiteral("fileId")).isDouble())
        return QJsonArray{paid.value(QStringLiteral("fileId"))};
    return {};
}

} // namespace

// Adds up what was invoiced and not what was paid: waiting and postponed invoices count too, by
// their upload time. An invoice uploaded exactly at the given moment is included.
qint64 demoInvoicedSince(DemoBackend &b, const QDateTime &since)
{
    qint64 sum = 0;
    for (const QJsonValue &v : b.state().value(kInvoices).toArray()) {
        const QJsonObject inv = v.toObject();
        if (inv.value(QStringLiteral("status")).toString() != QLatin1String("CANCELLED")
            && timeOf(inv.value(QStringLiteral("createdAt")).toString()) >= since)
            sum += num(inv.value(QStringLiteral("amount")));
    }
    return sum;
}

// Works the upload shift of every invoice out again from createdAt and the shifts as they are now,
// overwriting the earlier value; a moment outside any shift gives null. The shift that paid,
// paidShift, is not touched.
void demoInvoicesNameTheirShifts(DemoBackend &b)
{
    QJsonArray invoices = b.state().value(kInvoices).toArray();
    for (qsizetype i = 0; i < invoices.size(); ++i) {
        QJsonObject inv = invoices.at(i).toObject();
        inv.insert(QStringLiteral("shift"), shiftAt(b, timeOf(inv.value(QStringLiteral("createdAt")).toString())));
        invoices.replace(i, inv);
    }
    b.state().insert(kInvoices, invoices);
}

// Call it once the products, suppliers, employees and shifts are in place, since the seed reads
// them at once and copies their names. It replaces any invoices already stored. The handlers hold
// the backend by reference, so it must outlive them.
void addPurchasingRoutes(DemoBackend &b)
{
    b.state().insert(kInvoices, seedInvoices(b));

    b.route("GET", QStringLiteral("/api/invoices"), [&b](Request &r) {
        const QJsonObject st = b.store().shiftState();
        const bool open = b.store().shiftOpen();
        // The cash the drawer should hold by the shift's own count, the same figure against which
        // the cash route checks a payment.
        const qint64 inCash = num(st.value(QStringLiteral("summary")).toObject().value(QStringLiteral("expectedCash")));
        return Reply::ok(QJsonObject{
            {QStringLiteral("invoices"), b.state().value(kInvoices)},
            {QStringLiteral("canPay"), pays(b, *r.me)},
            {QStringLiteral("canCashPay"), open && b.can(*r.me, QStringLiteral("cash:open_shift"))},
            {QStringLiteral("me"), r.me->value(QStringLiteral("id"))},
            {QStringLiteral("suppliers"), suppliersJson(b)},
            {QStringLiteral("payFrom"), QJsonArray{
                QJsonObject{{QStringLiteral("key"), QStringLiteral("kaspi")}, {QStringLiteral("label"), S("Kaspi ИП")}},
                QJsonObject{{QStringLiteral("key"), QStringLiteral("clubcash")}, {QStringLiteral("label"), S("Отложенный нал")}},
                QJsonObject{{QStringLiteral("key"), QStringLiteral("freedom")}, {QStringLiteral("label"), S("Freedom")}},
                QJsonObject{{QStringLiteral("key"), QStringLiteral("bed")}, {QStringLiteral("label"), S("Под кроватью")}},
                QJsonObject{{QStringLiteral("key"), QStringLiteral("outside")}, {QStringLiteral("label"), S("Не из денег клуба")}}}},
            {QStringLiteral("inCash"), inCash}});
    });

    // The repeat guard wraps the whole handler, so the files and the invoice are stored inside it.
    // Nothing is written until the supplier, the goods, the sum and the file have passed.
    b.route("POST", QStringLiteral("/api/invoices"), [&b](Request &r) {
        return b.once(r, [&b, &r]() -> Reply {
            const QJsonObject &body = r.body;
            QString name, phone, payPhone, payName;
            QJsonArray items;
            // With a supplierId, the name, phones and payment details come from the directory and
            // whatever the body says of them is ignored. Without one, the name and phone are taken
            // as typed, and the invoice has neither payment details nor goods lines.
            if (body.contains(QStringLiteral("supplierId"))) {
                const auto sup = supplierById(b, num(body.value(QStringLiteral("supplierId"))));
                if (!sup)
                    return Reply::error(400, S("Поставщик не найден"), QStringLiteral("NO_SUPPLIER"));
                name = sup->name;
                phone = sup->phone;
                payPhone = sup->payPhone;
                payName = sup->payName;
                for (const QJsonValue &v : body.value(QStringLiteral("items")).toArray()) {
                    const qint64 pid = num(v.toObject().value(QStringLiteral("productId")));
                    const qint64 qty = num(v.toObject().value(QStringLiteral("qty")));
                    // The quantity is checked before the product is matched, so a bad quantity
                    // refuses the upload even on a line that would have been dropped.
                    if (qty < 1 || qty > 10000)
                        return Reply::error(400, S("Количество от 1 до 10 000"), QStringLiteral("BAD_QTY"));
                    // A product that is not the supplier's matches nothing and its line is left
                    // out. New lines are not marked, so those that Langame keeps start as awaited.
                    for (const Product &p : sup->products)
                        if (p.id == pid)
                            items.append(item(p, qty, false));
                }
                // Goods are demanded just where there is something to choose: a supplier with no
                // known products may send none.
                if (!sup->products.isEmpty() && items.isEmpty())
                    return Reply::error(400, S("Выберите, какой товар пришёл"), QStringLiteral("NO_ITEMS"));
            } else {
                name = body.value(QStringLiteral("supplier")).toString().trimmed();
                phone = body.value(QStringLiteral("supplierPhone")).toString().trimmed();
                if (name.size() < 2)
                    return Reply::error(400, S("Напишите название поставщика"), QStringLiteral("NO_SUPPLIER"));
                // The bare country prefix with no digits after it counts as no phone.
                if (phone == QLatin1String("+7"))
                    phone.clear();
            }
            const qint64 amount = num(body.value(QStringLiteral("amount")));
            if (amount < 1)
                return Reply::error(400, S("Укажите сумму"), QStringLiteral("BAD_AMOUNT"));
            const QString file = body.value(QStringLiteral("file")).toString();
            if (file.isEmpty())
                return Reply::error(400, S("Прикрепите квитанцию"), QStringLiteral("NO_FILE"));
            QJsonArray list = b.state().value(kInvoices).toArray();
            // One above the highest id, whatever the order of the list. The seed ends at 304, so
            // the first upload becomes 305.
            qint64 id = 300;
            for (const QJsonValue &v : list)
                id = qMax(id, v.toObject().value(QStringLiteral("id")).toInteger());
            ++id;
            QJsonArray photos;
            for (const QJsonValue &p : body.value(QStringLiteral("photos")).toArray())
                if (photos.size() < 4)
                    photos.append(keepFile(b, p.toString(), S("Фото товара.jpg")));
            // The lines were made just now and none is marked, so a single one with a Langame id
            // is enough for an arrival to follow.
            bool lgLines = false;
            for (const QJsonValue &v : items)
                lgLines = lgLines || !v.toObject().value(QStringLiteral("langameId")).isNull();
            // The goods photos were stored above and the invoice's own file is stored here, so
            // with two photos as the first uploads they take 1000 and 1001 and the file 1002. The
            // invoice starts as seen, because there is no decision to show its uploader yet.
            QJsonObject inv{{QStringLiteral("id"), id},
                            {QStringLiteral("status"), QStringLiteral("WAITING")},
                            {QStringLiteral("amount"), amount},
                            {QStringLiteral("supplier"), name},
                            {QStringLiteral("supplierPhone"), phone},
                            {QStringLiteral("payPhone"), payPhone},
                            {QStringLiteral("payName"), payName},
                            {QStringLiteral("createdAt"), DemoBackend::nowIso()},
                            {QStringLiteral("createdBy"), r.me->value(QStringLiteral("name"))},
                            {QStringLiteral("createdById"), r.me->value(QStringLiteral("id"))},
                            {QStringLiteral("comment"), body.value(QStringLiteral("comment")).toString().left(200)},
                            {QStringLiteral("items"), items},
                            {QStringLiteral("fileId"), keepFile(b, file, body.value(QStringLiteral("fileName")).toString())},
                            {QStringLiteral("photoIds"), photos},
                            {QStringLiteral("seen"), true}};
            // With no shift running the key is left out altogether; seeded invoices carry a null
            // there instead.
            if (b.store().shiftOpen())
                inv.insert(QStringLiteral("shift"), b.store().shiftNumber());
            if (lgLines)
                inv.insert(QStringLiteral("arrival"), QStringLiteral("WAITING"));
            // Put in front, so the newest upload heads the list.
            list.prepend(inv);
            b.state().insert(kInvoices, list);
            return Reply::ok(inv);
        });
    });

    b.route("POST", QStringLiteral("/api/invoices/:id/seen"), [&b](Request &r) {
        QJsonArray list = b.state().value(kInvoices).toArray();
        const auto at = indexOf(list, r.param(0));
        if (!at)
            return Reply::error(404, S("Квитанция не найдена"), QStringLiteral("NOT_FOUND"));
        QJsonObject inv = list[*at].toObject();
        // The acknowledgement belongs to the uploader, whose attention the decision needs; if a
        // director could give it, the cashier might miss the news. Repeating it changes nothing.
        if (inv.value(QStringLiteral("createdById")).toInteger() != r.me->value(QStringLiteral("id")).toInteger())
            return Reply::error(403, S("Отметить может тот, кто загрузил квитанцию"), QStringLiteral("FORBIDDEN"));
        inv.insert(QStringLiteral("seen"), true);
        list[*at] = inv;
        b.state().insert(kInvoices, list);
        return Reply::ok();
    });

    b.route("POST", QStringLiteral("/api/invoices/:id/later"), [&b](Request &r) {
        if (!pays(b, *r.me))
            return Reply::error(403, S("Откладывать оплату может директор или управляющий"), QStringLiteral("FORBIDDEN"));
        const QString due = r.body.value(QStringLiteral("due")).toString();
        // An empty or unreadable date is refused here, before the invoice is looked up; a valid
        // one is stored as the text that was sent.
        if (!QDate::fromString(due, Qt::ISODate).isValid())
            return Reply::error(400, S("Укажите дату оплаты"), QStringLiteral("BAD_DUE"));
        QJsonArray list = b.state().value(kInvoices).toArray();
        const auto at = indexOf(list, r.param(0));
        if (!at)
            return Reply::error(404, S("Квитанция не найдена"), QStringLiteral("NOT_FOUND"));
        QJsonObject inv = list[*at].toObject();
        // Stricter than the payment routes: an invoice already postponed is refused too, so the
        // first due date stands.
        if (inv.value(QStringLiteral("status")).toString() != QLatin1String("WAITING"))
            return Reply::error(409, S("Квитанция уже не ждёт оплаты"), QStringLiteral("NOT_WAITING"));
        inv.insert(QStringLiteral("status"), QStringLiteral("LATER"));
        // Turns the invoice into news for its uploader again, until the seen route is called.
        inv.insert(QStringLiteral("seen"), false);
        inv.insert(QStringLiteral("later"), QJsonObject{{QStringLiteral("due"), due},
                                                        {QStringLiteral("by"), r.me->value(QStringLiteral("name"))},
                                                        {QStringLiteral("at"), DemoBackend::nowIso()},
                                                        {QStringLiteral("comment"), r.body.value(QStringLiteral("comment")).toString().trimmed()}});
        list[*at] = inv;
        b.state().insert(kInvoices, list);
        return Reply::ok(inv);
    });

    b.route("POST", QStringLiteral("/api/invoices/:id/pay"), [&b](Request &r) {
        if (!pays(b, *r.me))
            return Reply::error(403, S("Оплачивать квитанции может директор или управляющий"), QStringLiteral("FORBIDDEN"));
        InvFound f = invFind(b, r.param(0));
        if (f.refused)
            return *f.refused;
        // Must come before the booking, or a second request would take the money from the wallets
        // twice.
        if (const auto closed = invNotOpen(f.inv))
            return *closed;
        // The sum comes from the stored invoice; the body can divide it between wallets but cannot
        // change it.
        const qint64 amount = num(f.inv.value(QStringLiteral("amount")));
        const QString from = r.body.value(QStringLiteral("from")).toString();
        QJsonArray parts;
        QString method = invWalletName(from);
        // When the body brings a list of parts, it decides and the single wallet is not checked.
        if (r.body.value(QStringLiteral("parts")).isArray()) {
            const QJsonArray asked = r.body.value(QStringLiteral("parts")).toArray();
            if (asked.size() < 2 || asked.size() > 4)
                return Reply::error(400, S("От двух до четырёх способов"), QStringLiteral("BAD_PARTS"));
            // Remembers the wallets already named, so that each one gives a single part.
            QStringList keys;
            qint64 sum = 0;
            for (const QJsonValue &v : asked) {
                const QString key = v.toObject().value(QStringLiteral("from")).toString();
                const qint64 part = num(v.toObject().value(QStringLiteral("amount")));
                if (!invWalletKeys().contains(key))
                    return Reply::error(400, S("Неизвестный кошелёк"), QStringLiteral("BAD_WALLET"));
                if (part < 1)
                    return Reply::error(400, S("Впишите сумму каждого способа"), QStringLiteral("BAD_PARTS"));
                if (keys.contains(key))
                    return Reply::error(400, S("Один и тот же кошелёк выбран дважды"), QStringLiteral("BAD_PARTS"));
                keys << key;
                sum += part;
                parts.append(QJsonObject{{QStringLiteral("label"), invWalletName(key)}, {QStringLiteral("amount"), part}});
            }
            // The parts must meet the sum exactly: for 22,900, 13,700 and 9,200 pass, while 13,700
            // and 9,000 are refused with both totals in the answer.
            if (sum != amount)
                return Reply::error(400, S("Набрано %1, а квитанция — %2").arg(moneyText(sum), moneyText(amount)),
                                    QStringLiteral("BAD_SUM"));
            method = S("Несколько источников");
        } else if (!invWalletKeys().contains(from)) {
            return Reply::error(400, S("Неизвестный кошелёк"), QStringLiteral("BAD_WALLET"));
        }
        // The director may pay first and send the receipt afterwards; without this flag a file is
        // required.
        const bool later = r.body.value(QStringLiteral("later")).toBool();
        const QString file = r.body.value(QStringLiteral("file")).toString();
        if (!later && file.isEmpty())
            return Reply::error(400, S("Загрузите чек оплаты"), QStringLiteral("NO_RECEIPT"));
        // Each wallet it was paid from gives its part, once; money not the
        // club's moves no wallet.
        const QString by = r.me->value(QStringLiteral("name")).toString();
        const QString what = S("Квитанция №") + r.param(0) + S(" · ") + f.inv.value(QStringLiteral("supplier")).toString();
        QList<WalletMove> lines;
        if (parts.isEmpty())
            lines << WalletMove::paid(from, amount, what, by, QStringLiteral("invoice"));
        // Goes through the request's parts again because the list built above keeps the wallets'
        // display names and not their keys. For a payment from one wallet the loop has nothing to
        // do.
        for (const QJsonValue &v : r.body.value(QStringLiteral("parts")).toArray())
            lines << WalletMove::paid(v.toObject().value(QStringLiteral("from")).toString(),
                                      num(v.toObject().value(QStringLiteral("amount"))), what, by, QStringLiteral("invoice"));
        // All the moves go in one call, before any file or status is written, so a refusal leaves
        // the invoice open and the same payment can be tried again.
        const DemoStore::Booked booked = b.store().book(lines);
        if (!booked.refusal.isEmpty())
            return Reply::error(400, booked.refusal, QStringLiteral("NOT_ENOUGH"));
        QJsonObject p{{QStringLiteral("by"), r.me->value(QStringLiteral("name"))},
                      {QStringLiteral("at"), DemoBackend::nowIso()},
                      {QStringLiteral("method"), method},
                      {QStringLiteral("from"), from},
                      {QStringLiteral("later"), later},
                      {QStringLiteral("comment"), r.body.value(QStringLiteral("comment")).toString().trimmed()},
                      {QStringLiteral("fileIds"), QJsonArray{}}};
        if (!parts.isEmpty())
            p.insert(QStringLiteral("parts"), parts);
        // Ties the payment to its ledger entry, when the booking gave one.
        if (!booked.ref.isEmpty())
            p.insert(QStringLiteral("ledgerRef"), booked.ref);
        if (!later) {
            // Both fields receive the first receipt; with a postponed receipt fileId is absent and
            // the list empty, which is how the receipt route finds it.
            const qint64 id = keepFile(b, file, r.body.value(QStringLiteral("fileName")).toString());
            p.insert(QStringLiteral("fileId"), id);
            p.insert(QStringLiteral("fileIds"), QJsonArray{id});
        }
        f.inv.insert(QStringLiteral("status"), QStringLiteral("PAID"));
        f.inv.insert(QStringLiteral("paid"), p);
        f.inv.insert(QStringLiteral("seen"), false);
        invFollowArrival(f.inv);
        invSave(b, f);
        return Reply::ok();
    });

    b.route("POST", QStringLiteral("/api/invoices/:id/receipt"), [&b](Request &r) {
        if (!pays(b, *r.me))
            return Reply::error(403, S("Чеки добавляет директор или управляющий"), QStringLiteral("FORBIDDEN"));
        InvFound f = invFind(b, r.param(0));
        if (f.refused)
            return *f.refused;
        QJsonObject p = f.inv.value(QStringLiteral("paid")).toObject();
        // A cashier's payment is closed to this route, since its photo and Kaspi receipt were
        // required at the moment of paying.
        if (f.inv.value(QStringLiteral("status")).toString() != QLatin1String("PAID") || p.value(QStringLiteral("fromCash")).toBool())
            return Reply::error(409, S("Чек добавляют к оплате директора"), QStringLiteral("NOT_PAID"));
        QJsonArray ids = invReceiptsOf(p);
        // Checked before the file is stored: with nine receipts one more passes, with ten the
        // request is refused.
        if (ids.size() >= 10)
            return Reply::error(409, S("У оплаты уже 10 чеков"), QStringLiteral("TOO_MANY"));
        const QString file = r.body.value(QStringLiteral("file")).toString();
        if (file.isEmpty())
            return Reply::error(400, S("Выберите чек"), QStringLiteral("NO_RECEIPT"));
        const qint64 id = keepFile(b, file, r.body.value(QStringLiteral("fileName")).toString());
        ids.append(id);
        p.insert(QStringLiteral("fileIds"), ids);
        // fileId stays on the first receipt; it is filled here just when the payment was made
        // without one.
        if (!p.value(QStringLiteral("fileId")).isDouble())
            p.insert(QStringLiteral("fileId"), id);
        f.inv.insert(QStringLiteral("paid"), p);
        invSave(b, f);
        return Reply::ok();
    });

    b.route("POST", QStringLiteral("/api/invoices/:id/cash"), [&b](Request &r) {
        if (!b.can(*r.me, QStringLiteral("cash:open_shift")))
            return Reply::error(403, S("Платить из кассы может кассир смены"), QStringLiteral("FORBIDDEN"));
        // The drawer belongs to a running shift: the expense is entered among its operations and
        // the invoice gets its number, so neither would have a place without one.
        if (!b.store().shiftOpen())
            return Reply::error(403, S("Смена закрыта — из кассы платить нельзя"), QStringLiteral("NO_SHIFT"));
        InvFound f = invFind(b, r.param(0));
        if (f.refused)
            return *f.refused;
        if (const auto closed = invNotOpen(f.inv))
            return *closed;
        const qint64 amount = num(f.inv.value(QStringLiteral("amount")));
        const qint64 cash = num(r.body.value(QStringLiteral("cash")));
        const qint64 kaspi = num(r.body.value(QStringLiteral("kaspi")));
        // Negative parts are refused on their own because the sum alone would let them by: 15,000
        // and -5,000 also make 10,000.
        if (cash < 0 || kaspi < 0 || cash + kaspi != amount)
            return Reply::error(400, S("Наличные + Kaspi должно быть %1").arg(moneyText(amount)), QStringLiteral("BAD_SUM"));
        const QString photo = r.body.value(QStringLiteral("file")).toString();
        const QString kaspiFile = r.body.value(QStringLiteral("kaspiFile")).toString();
        // Each part that is paid needs its own proof: a photo for the cash, a receipt for Kaspi. A
        // part of zero needs none.
        if (cash > 0 && photo.isEmpty())
            return Reply::error(400, S("Сфотографируйте, что наличные выданы"), QStringLiteral("NO_PHOTO"));
        if (kaspi > 0 && kaspiFile.isEmpty())
            return Reply::error(400, S("Приложите чек Kaspi"), QStringLiteral("NO_RECEIPT"));
        const qint64 inCash = num(b.store().shiftState().value(QStringLiteral("summary")).toObject().value(QStringLiteral("expectedCash")));
        // Taking exactly what the drawer holds is allowed, which leaves it at zero.
        if (cash > inCash)
            return Reply::error(400, S("В кассе нет столько наличных: сейчас %1").arg(moneyText(inCash)), QStringLiteral("OVER_CASH"));
        const QString supplier = f.inv.value(QStringLiteral("supplier")).toString();
        // The Kaspi part leaves Kaspi ИП; the cash part is the drawer's.
        const DemoStore::Booked booked = b.store().book(
            {WalletMove::paid(QStringLiteral("kaspi"), kaspi, S("Квитанция №") + r.param(0) + S(" · ") + supplier,
                              r.me->value(QStringLiteral("name")).toString(), QStringLiteral("invoice"))});
        if (!booked.refusal.isEmpty())
            return Reply::error(400, booked.refusal, QStringLiteral("NOT_ENOUGH"));
        QJsonObject p{{QStringLiteral("by"), r.me->value(QStringLiteral("name"))},
                      {QStringLiteral("at"), DemoBackend::nowIso()},
                      {QStringLiteral("method"), cash > 0 && kaspi > 0 ? S("Касса смены + Kaspi")
                                                  : cash > 0         ? S("Касса смены")
                                                                     : S("Kaspi ИП")},
                      {QStringLiteral("fromCash"), true},
                      {QStringLiteral("comment"), r.body.value(QStringLiteral("comment")).toString().trimmed()}};
        if (cash > 0) {
            p.insert(QStringLiteral("fileId"), keepFile(b, photo, S("Фото выдачи.jpg")));
            // Entered after the wallet booking has succeeded, so a refusal there does not leave an
            // expense in the drawer for an invoice still open.
            invDrawerExpense(b, cash, S("Квитанция №") + r.param(0) + S(" · ") + supplier, *r.me);
        }
        if (kaspi > 0) {
            const qint64 id = keepFile(b, kaspiFile, S("Чек Kaspi.jpg"));
            p.insert(QStringLiteral("kaspiFileId"), id);
            // With no cash there is no handover photo, so the Kaspi receipt takes its place and
            // fileId is filled in either case.
            if (cash == 0)
                p.insert(QStringLiteral("fileId"), id);
        }
        if (!booked.ref.isEmpty())
            p.insert(QStringLiteral("ledgerRef"), booked.ref);
        if (cash > 0 && kaspi > 0)
            p.insert(QStringLiteral("split"), QJsonObject{{QStringLiteral("cash"), cash}, {QStringLiteral("kaspi"), kaspi}});
        f.inv.insert(QStringLiteral("status"), QStringLiteral("PAID"));
        f.inv.insert(QStringLiteral("paid"), p);
        // The shift that paid, which may differ from the one in which the invoice was uploaded.
        f.inv.insert(QStringLiteral("paidShift"), b.store().shiftNumber());
        // A cashier who pays an invoice they uploaded themselves already knows of it; for anyone
        // else's it becomes news to its uploader.
        f.inv.insert(QStringLiteral("seen"), num(f.inv.value(QStringLiteral("createdById"))) == num(r.me->value(QStringLiteral("id"))));
        invFollowArrival(f.inv);
        invSave(b, f);
        return Reply::ok();
    });

    b.route("POST", QStringLiteral("/api/invoices/:id/cancel"), [&b](Request &r) {
        if (!pays(b, *r.me))
            return Reply::error(403, S("Отменять квитанции может директор или управляющий"), QStringLiteral("FORBIDDEN"));
        InvFound f = invFind(b, r.param(0));
        if (f.refused)
            return *f.refused;
        // A paid or postponed invoice is refused here. No money has moved for a waiting one, so
        // the cancellation has nothing to give back.
        if (f.inv.value(QStringLiteral("status")).toString() != QLatin1String("WAITING"))
            return Reply::error(409, S("Квитанция уже не ждёт решения"), QStringLiteral("NOT_WAITING"));
        const QString reason = r.body.value(QStringLiteral("reason")).toString().trimmed();
        // Measured after the spaces around it are cut, so blanks alone do not pass as a reason.
        if (reason.size() < 3)
            return Reply::error(400, S("Напишите причину"), QStringLiteral("NO_REASON"));
        f.inv.insert(QStringLiteral("status"), QStringLiteral("CANCELLED"));
        f.inv.insert(QStringLiteral("cancel"), QJsonObject{{QStringLiteral("by"), r.me->value(QStringLiteral("name"))},
                                                           {QStringLiteral("at"), DemoBackend::nowIso()},
                                                           {QStringLiteral("reason"), reason}});
        f.inv.insert(QStringLiteral("seen"), false);
        invSave(b, f);
        return Reply::ok();
    });

    b.route("GET", QStringLiteral("/api/invoices/:id/lg/:index/arrivals"), [&b](Request &r) {
        const QJsonArray list = b.state().value(kInvoices).toArray();
        const auto at = indexOf(list, r.param(0));
        if (!at)
            return Reply::error(404, S("Квитанция не найдена"), QStringLiteral("NOT_FOUND"));
        const QJsonObject inv = list[*at].toObject();
        const QJsonArray items = inv.value(QStringLiteral("items")).toArray();
        // A text that is not a number converts to 0, so without this flag it would pass for the
        // first line. Indexes count from zero: an invoice with two lines has 0 and 1.
        bool number = false;
        const int index = r.param(1).toInt(&number);
        if (!number || index < 0 || index >= items.size())
            return Reply::error(404, S("Строка не найдена"), QStringLiteral("NOT_FOUND"));
        return Reply::ok(QJsonObject{
            {QStringLiteral("noLangame"), false},
            {QStringLiteral("list"), arrivalsOf(b, r.param(0), index, items[index].toObject(),
                                                inv.value(QStringLiteral("createdAt")).toString())}});
    });

    b.route("POST", QStringLiteral("/api/invoices/:id/lg/:index"), [&b](Request &r) {
        QJsonArray list = b.state().value(kInvoices).toArray();
        const auto at = indexOf(list, r.param(0));
        if (!at)
            return Reply::error(404, S("Квитанция не найдена"), QStringLiteral("NOT_FOUND"));
        QJsonObject inv = list[*at].toObject();
        // Goods may be entered before the payment as well as after it; a cancelled invoice is the
        // one status refused.
        if (inv.value(QStringLiteral("status")).toString() == QLatin1String("CANCELLED"))
            return Reply::error(409, S("Квитанция отменена"), QStringLiteral("CANCELLED"));
        QJsonArray items = inv.value(QStringLiteral("items")).toArray();
        bool number = false;
        const int index = r.param(1).toInt(&number);
        if (!number || index < 0 || index >= items.size())
            return Reply::error(404, S("Строка не найдена"), QStringLiteral("NOT_FOUND"));
        const QJsonArray keys = r.body.value(QStringLiteral("keys")).toArray();
        // Only this line's arrivals, and no more pieces than it holds.
        const QJsonArray offered = arrivalsOf(b, r.param(0), index, items[index].toObject(),
                                              inv.value(QStringLiteral("createdAt")).toString());
        // Adds up the pieces of the chosen arrivals for the check against the line below. A key
        // sent twice is added twice.
        qint64 chosen = 0;
        for (const QJsonValue &k : keys) {
            bool known = false;
            for (const QJsonValue &a : offered)
                if (a.toObject().value(QStringLiteral("key")).toString() == k.toString()) {
                    known = true;
                    chosen += a.toObject().value(QStringLiteral("count")).toInteger();
                }
            if (!known)
                return Reply::error(400, S("Такого прихода у этой строки нет"), QStringLiteral("UNKNOWN_ARRIVAL"));
        }
        const qint64 qty = items[index].toObject().value(QStringLiteral("qty")).toInteger();
        // Fewer pieces than the line holds are accepted: for 24, the smaller arrival of 12 may
        // stand alone, while 24 and 12 together are refused.
        if (chosen > qty)
            return Reply::error(400, S("Выбрано %1 шт, а в квитанции %2 — снимите лишний приход").arg(chosen).arg(qty),
                                QStringLiteral("OVER_QTY"));
        // A working copy, stored after the loop, so a key refused halfway leaves none of the
        // others counted. As each key is added at once, the same key sent twice in one request is
        // refused at its second turn.
        QJsonObject used = b.state().value(kUsed).toObject();
        for (const QJsonValue &k : keys) {
            if (used.contains(k.toString()))
                return Reply::error(409, S("Этот приход уже засчитан"), QStringLiteral("USED"));
            // This text is what arrivalsOf later shows as usedBy, so the marked arrival names its
            // invoice.
            used.insert(k.toString(), S("квитанция №") + r.param(0));
        }
        b.state().insert(kUsed, used);
        QJsonObject line = items[index].toObject();
        // An object in lg is what marks the line as entered; the keys record which arrivals it
        // took.
        line.insert(QStringLiteral("lg"), QJsonObject{{QStringLiteral("keys"), keys}, {QStringLiteral("at"), DemoBackend::nowIso()}});
        items[index] = line;
        // Looks over the updated lines, this one included. Those without a Langame id have nothing
        // to enter and so do not hold the arrival back.
        bool all = true;
        for (const QJsonValue &v : items) {
            const QJsonObject l = v.toObject();
            if (!l.value(QStringLiteral("langameId")).isNull() && l.value(QStringLiteral("lg")).isNull())
                all = false;
        }
        inv.insert(QStringLiteral("items"), items);
        // While another line is still awaited, the arrival keeps its earlier value, and the last
        // line to be marked closes it.
        if (all)
            inv.insert(QStringLiteral("arrival"), QStringLiteral("DONE"));
        list[*at] = inv;
        b.state().insert(kInvoices, list);
        return Reply::ok();
    });
}
