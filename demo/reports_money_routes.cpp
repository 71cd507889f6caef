// The sample club's money beyond the till: money by channel over any period,
// the director's collections outside the desk (stateful, once per clientId,
// one of the seeded ones cancelled), a month's expenses with receipts, and
// the period reports of bar, time, treats, purchases and expenses.
//
// A day's expenses are the books': the sections' payments from the club's
// wallets (those made before the demo started are booked once at start from
// the sections' own records), the collections the books hold, the stored
// director's collections, and what left the shifts' drawers as their
// journals hold it, with the sections' payments no wallet holds (made before
// the books began, or with money not the club's); the purchases are the
// invoices the purchasing section keeps.
// So every report that counts a payment names it once, as the section that
// made it does. Money, spend and expense reports need
// "finance:monthly_payments".

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>

#include <algorithm>

#include "common.h"
#include "demo_backend.h"

using namespace demo;

using Request = DemoBackend::Request;
using Reply = DemoBackend::Reply;

namespace {

constexpr int kClubHours = 5;
constexpr int kAllDays = 90;   // "all" reaches back this far
constexpr int kMaxDays = 400;  // the longest range counted

QDate rmToday() { return demo::demoNow().addSecs(kClubHours * 3600).date(); }

bool rmMayMoney(DemoBackend &b, const Request &r) { return r.me && b.can(*r.me, K("finance:monthly_payments")); }
bool rmMayProfit(DemoBackend &b, const Request &r) { return r.me && b.can(*r.me, K("finance:view_profit")); }
Reply rmForbidden() { return Reply::error(403, S("Нет доступа к финансам клуба"), K("FORBIDDEN")); }

QString ymd(const QDate &d) { return d.toString(Qt::ISODate); }

struct Expense {
    QDate date;
    QString kind;
    QString method; // empty: none recorded
    qint64 amount = 0;
    QString what;
    QString who;
    QList<qint64> files;
};

QJsonArray ownerOuts(DemoBackend &b) { return b.state().value(K("ownerOuts")).toArray(); }

void seedOwnerOuts(DemoBackend &b)
{
    const QDate today = rmToday();
    auto rec = [](qint64 id, const QDate &d, const char *note, qint64 amount, const char *method, bool cancelled) {
        QJsonObject o{{K("id"), id},         {K("date"), ymd(d)},        {K("note"), S(note)},
                      {K("amount"), amount}, {K("method"), K(method)}, {K("by"), S("Айдар Сеитов")}};
        if (cancelled)
            o.insert(K("cancelled"), ymd(d));
        return o;
    };
    QJsonArray list;
    list.append(rec(1, today.addDays(-40), "Сдал в банк", 300'000, "CASH", false));
    list.append(rec(2, QDate(today.year(), today.month(), 1), "Ремонт кондиционера", 45'000, "BANK", false));
    list.append(rec(3, today.addDays(-1), "Личные", 50'000, "FREEDOM", true));
    list.append(rec(4, today, "Сдал в банк", 120'000, "CASH", false));
    b.state().insert(K("ownerOuts"), list);
    b.state().insert(K("ownerOutsNext"), 5);
}

// A record's moment, no later than now: a payment of today dated at noon
// that has not come yet is booked as just made.
QString notAhead(const QDateTime &when)
{
    const QDateTime now = demo::demoNow();
    return (when.isValid() && when < now ? when : now).toString(Qt::ISODate);
}

QString noonOf(const QString &day)
{
    return notAhead(QDateTime(QDate::fromString(day, Qt::ISODate), QTime(12, 0), Qt::UTC).addSecs(-kClubHours * 3600));
}

// Books one record's payment into the wallets, dated when it was made;
// the record keeps the ref its cancel takes back. false: nothing booked.
bool bookPast(DemoBackend &b, QJsonObject &paid, QList<WalletMove> lines, const QString &at)
{
    for (WalletMove &m : lines)
        m.at = at;
    const DemoStore::Booked booked = b.store().book(lines);
    if (booked.ref.isEmpty())
        return false;
    paid.insert(K("ledgerRef"), booked.ref);
    return true;
}

} // namespace

// The sections' payments made since the books began, before the demo
// started: monthly payments, paid invoices, wages paid from a wallet,
// credit payments and what a bank debited for a credit, each booked once
// into the wallet it left, so the money section, the reports' expenses and
// the sections' own pages name the same payments. Money from the shift's
// drawer is the desk's, not the books'.
void demoBookPastPayments(DemoBackend &b)
{
    const QDateTime since = timeOf(b.state().value(K("orvobank")).toObject().value(K("since")).toString());
    const auto inBooks = [&since](const QString &at) {
        const QDateTime t = timeOf(at);
        return t.isValid() && since.isValid() && t >= since && t <= demo::demoNow();
    };
    // Monthly payments: one record a way of paying.
    QJsonObject monthly = b.state().value(K("monthly")).toObject();
    QJsonArray pays = monthly.value(K("payments")).toArray();
    for (qsizetype i = 0; i < pays.size(); ++i) {
        QJsonObject p = pays.at(i).toObject();
        const QString at = noonOf(p.value(K("date")).toString());
        const QString method = p.value(K("method")).toString();
        const QString wallet = method == QLatin1String("BANK") ? K("kaspi") : method == QLatin1String("CASH") ? K("clubcash") : QString();
        if (p.value(K("cancelled")).isObject() || p.contains(K("ledgerRef")) || wallet.isEmpty() || !inBooks(at))
            continue;
        if (bookPast(b, p, {WalletMove::paid(wallet, num(p.value(K("amount"))), p.value(K("title")).toString(),
                                             p.value(K("by")).toString(), K("monthly"))},
                     at))
            pays.replace(i, p);
    }
    monthly.insert(K("payments"), pays);
    b.state().insert(K("monthly"), monthly);

    // Paid invoices: each wallet its part; the drawer's part is the shift's.
    static const QHash<QString, QString> walletOfLabel{{S("Kaspi ИП"), K("kaspi")}, {S("Отложенный нал"), K("clubcash")},
                                                       {S("Freedom"), K("freedom")},  {S("Под кроватью"), K("bed")}};
    QJsonArray invoices = b.state().value(K("invoices")).toArray();
    for (qsizetype i = 0; i < invoices.size(); ++i) {
        QJsonObject inv = invoices.at(i).toObject();
        QJsonObject p = inv.value(K("paid")).toObject();
        const QString at = p.value(K("at")).toString();
        if (inv.value(K("status")).toString() != QLatin1String("PAID") || p.contains(K("ledgerRef")) || !inBooks(at))
            continue;
        const qint64 amount = num(inv.value(K("amount")));
        const QString what = S("Квитанция №") + idText(inv.value(K("id"))) + S(" · ") + inv.value(K("supplier")).toString();
        const QString by = p.value(K("by")).toString();
        QList<WalletMove> lines;
        if (p.value(K("fromCash")).toBool()) {
            const qint64 cash = num(p.value(K("split")).toObject().value(K("cash")));
            if (p.contains(K("split")) && amount > cash)
                lines << WalletMove::paid(K("kaspi"), amount - cash, what, by, K("invoice"));
        } else if (p.value(K("parts")).isArray()) {
            for (const QJsonValue &v : p.value(K("parts")).toArray())
                if (walletOfLabel.contains(v.toObject().value(K("label")).toString()))
                    lines << WalletMove::paid(walletOfLabel.value(v.toObject().value(K("label")).toString()),
                                              num(v.toObject().value(K("amount"))), what, by, K("invoice"));
        } else if (walletOfLabel.contains(p.value(K("method")).toString())) {
            lines << WalletMove::paid(walletOfLabel.value(p.value(K("method")).toString()), amount, what, by, K("invoice"));
        }
        if (!lines.isEmpty() && bookPast(b, p, lines, notAhead(timeOf(at)))) {
            inv.insert(K("paid"), p);
            invoices.replace(i, inv);
        }
    }
    b.state().insert(K("invoices"), invoices);

    // Wages paid by Kaspi or from the put-aside cash.
    QJsonArray wages = b.state().value(K("wagePaid")).toArray();
    for (qsizetype i = 0; i < wages.size(); ++i) {
        QJsonObject bill = wages.at(i).toObject();
        QJsonObject p = bill.value(K("paid")).toObject();
        const QString at = p.value(K("at")).toString();
        if (p.value(K("fromCash")).toBool() || p.contains(K("ledgerRef")) || !inBooks(at))
            continue;
        const QString wallet = p.value(K("wallet")).isString() ? p.value(K("wallet")).toString()
                               : p.value(K("method")).toString() == QLatin1String("BANK") ? K("kaspi")
                                                                                          : K("clubcash");
        if (bookPast(b, p, {WalletMove::paid(wallet, num(bill.value(K("total"))),
                                             S("Зарплата · смена №%1").arg(num(bill.value(K("number")))),
                                             p.value(K("by")).toString(), K("wage"))},
                     notAhead(timeOf(at)))) {
            bill.insert(K("paid"), p);
            wages.replace(i, bill);
        }
    }
    b.state().insert(K("wagePaid"), wages);

    // Credit payments: money leaves a wallet, no expense of the month.
    QJsonObject credits = b.state().value(K("credits")).toObject();
    QJsonArray list = credits.value(K("list")).toArray();
    for (qsizetype i = 0; i < list.size(); ++i) {
        QJsonObject c = list.at(i).toObject();
        QJsonArray cp = c.value(K("payments")).toArray();
        for (qsizetype k = 0; k < cp.size(); ++k) {
            QJsonObject p = cp.at(k).toObject();
            const QString at = p.value(K("at")).toString();
            if (p.contains(K("cancelled")) || p.contains(K("ledgerRef")) || !inBooks(at))
                continue;
            if (bookPast(b, p, {WalletMove::paid(p.value(K("wallet")).toString(), num(p.value(K("amount"))),
                                                 S("Платёж по кредиту · ") + c.value(K("name")).toString(),
                                                 p.value(K("by")).toString())},
                         notAhead(timeOf(at))))
                cp.replace(k, p);
        }
        c.insert(K("payments"), cp);
        // What the bank took by itself leaves the credit's wallet too.
        QJsonArray debits = c.value(K("debits")).toArray();
        for (qsizetype k = 0; k < debits.size(); ++k) {
            QJsonObject p = debits.at(k).toObject();
            const QString at = p.value(K("at")).toString();
            if (p.contains(K("ledgerRef")) || !inBooks(at))
                continue;
            if (bookPast(b, p, {WalletMove::paid(c.value(K("wallet")).toString(), num(p.value(K("amount"))),
                                                 S("Списание банком · ") + c.value(K("name")).toString(), S("банк"))},
                         at))
                debits.replace(k, p);
        }
        c.insert(K("debits"), debits);
        list.replace(i, c);
    }
    credits.insert(K("list"), list);
    b.state().insert(K("credits"), credits);
}

namespace {

// The receipts of the sections' payments, by the books' ref they were
// booked under: a monthly payment's files, a paid invoice's.
using ReceiptsByRef = QHash<QString, QList<qint64>>;
ReceiptsByRef receiptsByRef(DemoBackend &b)
{
    ReceiptsByRef out;
    const auto keep = [&out](const QJsonObject &paid) {
        const QString ref = paid.value(K("ledgerRef")).toString();
        if (ref.isEmpty())
            return;
        for (const QJsonValue &f : paid.value(K("fileIds")).toArray())
            out[ref] << num(f);
    };
    for (const QJsonValue &v : b.state().value(K("monthly")).toObject().value(K("payments")).toArray())
        keep(v.toObject());
    for (const QJsonValue &v : b.state().value(K("invoices")).toArray())
        keep(v.toObject().value(K("paid")).toObject());
    return out;
}

// The sections' payments of a day no wallet holds: made before the books
// began, or with money not the club's. The month paid them all the same, as
// the payments and invoices pages show, so each is an expense of its day by
// the channel it was paid through; a drawer's part is its shift's journal's.
QList<Expense> paidBesideTheBooks(DemoBackend &b, const QDate &d)
{
    QList<Expense> out;
    const auto booked = [](const QJsonObject &paid) { return !paid.value(K("ledgerRef")).toString().isEmpty(); };
    for (const QJsonValue &v : b.state().value(K("monthly")).toObject().value(K("payments")).toArray()) {
        const QJsonObject p = v.toObject();
        if (p.value(K("date")).toString() != ymd(d) || p.value(K("cancelled")).isObject() || booked(p))
            continue;
        const QString method = p.value(K("method")).toString();
        out << Expense{d, K("monthly"),
                       method == QLatin1String("BANK") || method == QLatin1String("CASH") ? method : K("OUTSIDE"),
                       num(p.value(K("amount"))), p.value(K("title")).toString(), p.value(K("by")).toString(), {}};
    }
    static const QHash<QString, QString> channelOfLabel{{S("Kaspi ИП"), K("BANK")}, {S("Отложенный нал"), K("CASH")},
                                                        {S("Под кроватью"), K("CASH")}, {S("Freedom"), K("FREEDOM")}};
    for (const QJsonValue &v : b.state().value(K("invoices")).toArray()) {
        const QJsonObject inv = v.toObject();
        const QJsonObject p = inv.value(K("paid")).toObject();
        const QDateTime at = timeOf(p.value(K("at")).toString());
        if (inv.value(K("status")).toString() != QLatin1String("PAID") || !at.isValid()
            || at.toUTC().addSecs(kClubHours * 3600).date() != d)
            continue;
        const qint64 amount = num(inv.value(K("amount")));
        const QString what = S("Квитанция №") + idText(inv.value(K("id"))) + S(" · ") + inv.value(K("supplier")).toString();
        const QString by = p.value(K("by")).toString();
        const auto part = [&](const QString &label, qint64 sum, bool walletsBooked) {
            // A wallet's part is in the books once they hold the payment;
            // money not the club's never is.
            if (sum > 0 && !(walletsBooked && channelOfLabel.contains(label)))
                out << Expense{d, K("invoice"), channelOfLabel.value(label, K("OUTSIDE")), sum, what, by, {}};
        };
        if (p.value(K("fromCash")).toBool()) {
            // The drawer's part is its shift's; the rest went by Kaspi.
            const qint64 kaspi = p.contains(K("split")) ? amount - num(p.value(K("split")).toObject().value(K("cash")))
                                 : p.value(K("method")).toString() == S("Kaspi ИП") ? amount
                                                                                     : 0;
            part(S("Kaspi ИП"), kaspi, booked(p));
        } else if (p.value(K("parts")).isArray()) {
            for (const QJsonValue &pv : p.value(K("parts")).toArray())
                part(pv.toObject().value(K("label")).toString(), num(pv.toObject().value(K("amount"))), booked(p));
        } else {
            part(p.value(K("method")).toString(), amount, booked(p));
        }
    }
    return out;
}

// The expenses of one day: what left its shifts' drawers (the desk's own,
// the director's cash, invoices and wages paid from the drawer), the
// collections and every payment the books hold for that day, each once, as
// it was booked.
// The books' lines that put a drawer's cash aside: a shift's collection at
// its close, and a desk's collection the director decided into «Отложенный
// нал»; each with its shift's business day, so a night shift's collection
// after midnight is the evening's.
using Collected = QList<QPair<WalletMove, QDate>>;
Collected collectedOf(DemoBackend &b, const QList<WalletMove> &moves)
{
    QList<WalletMove> lines;
    QStringList moments;
    for (const WalletMove &m : moves)
        if (!m.cancelled && !m.inTransit && m.amount > 0
            && (m.kind == QLatin1String("collect") || (m.kind == QLatin1String("cashout") && m.wallet == QLatin1String("clubcash")))) {
            lines << m;
            moments << m.at;
        }
    const QList<QDate> days = demoShiftDaysAt(b, moments);
    Collected out;
    for (qsizetype i = 0; i < lines.size(); ++i)
        out.append({lines.at(i), days.value(i)});
    return out;
}

QList<Expense> dayExpenses(DemoBackend &b, const QDate &d, const ReceiptsByRef &receipts, const QList<WalletMove> &moves,
                           const Collected &collected)
{
    QList<Expense> out;
    const int n = d.day();
    // What left the drawers, as the shifts' journals hold it: cash, always
    // with its channel.
    for (const DemoDeskOut &o : demoDeskOuts(b, d))
        out << Expense{d, o.kind, K("CASH"), o.amount, o.what, o.who, {}};
    // The sample's past days gave some money back beside their journals;
    // the running day's refunds are its desk's own.
    if (n % 5 == 0 && d < demoBusinessToday(b))
        out << Expense{d, K("refund"), K("CASH"), 3'000, S("Вернули за неработающий ПК"), S("Алия Нурланова"), {}};
    static const QHash<QString, QString> channelOf{{K("kaspi"), K("BANK")}, {K("freedom"), K("FREEDOM")},
                                                   {K("clubcash"), K("CASH")}, {K("bed"), K("CASH")},
                                                   {K("personal"), K("OUTSIDE")}};
    // The drawer's cash put aside: a collection out of the desk.
    for (const auto &[m, day] : collected)
        if (day == d)
            out << Expense{d, K("collection"), K("CASH"), m.amount, m.what, m.by, {}};
    for (const WalletMove &m : moves) {
        if (m.cancelled || m.inTransit || m.day() != ymd(d))
            continue;
        // What the sections paid from the club's wallets that day.
        if (!m.spend.isEmpty() && m.amount < 0)
            out << Expense{d, m.spend, channelOf.value(m.wallet, K("CASH")), -m.amount, m.what, m.by, receipts.value(m.ref)};
    }
    out << paidBesideTheBooks(b, d);
    for (const QJsonValue &v : ownerOuts(b)) {
        const QJsonObject o = v.toObject();
        if (o.value(K("date")).toString() != ymd(d) || o.contains(K("cancelled")))
            continue;
        out << Expense{d, K("owner"), o.value(K("method")).toString(), num(o.value(K("amount"))), o.value(K("note")).toString(),
                       o.value(K("by")).toString(), {}};
    }
    return out;
}

// The days of a range, cut at the club's today and at the longest range.
QList<QDate> daysOf(QDate from, QDate to)
{
    QList<QDate> out;
    to = std::min(to, rmToday());
    for (QDate d = from; d.isValid() && d <= to && out.size() < kMaxDays; d = d.addDays(1))
        out << d;
    return out;
}

QList<Expense> expensesOf(DemoBackend &b, const QList<QDate> &days)
{
    QList<Expense> out;
    if (days.isEmpty())
        return out;
    const ReceiptsByRef receipts = receiptsByRef(b);
    const QList<WalletMove> moves = b.store().movesEver();
    const Collected collected = collectedOf(b, moves);
    for (auto it = days.rbegin(); it != days.rend(); ++it)
        out << dayExpenses(b, *it, receipts, moves, collected);
    return out;
}

} // namespace

QList<DemoDeskOut> demoSpentOver(DemoBackend &b, const QDate &from, const QDate &to)
{
    QList<DemoDeskOut> out;
    for (const Expense &e : expensesOf(b, daysOf(from, to)))
        out << DemoDeskOut{e.kind, e.amount, e.what, e.who};
    return out;
}

namespace {

QJsonObject expenseJson(const Expense &e)
{
    QJsonObject o{{K("amount"), e.amount}, {K("kind"), e.kind}, {K("date"), ymd(e.date)}, {K("what"), e.what}, {K("who"), e.who}};
    if (!e.method.isEmpty())
        o.insert(K("method"), e.method);
    QJsonArray files;
    for (qint64 f : e.files)
        files.append(f);
    if (!files.isEmpty())
        o.insert(K("files"), files);
    return o;
}

// A day's takings split by channel as its shifts took them (today: so far).
QJsonObject dayIn(DemoBackend &b, const QDate &d)
{
    const DemoSplit s = demoDaySplit(b, d);
    return {{K("CASH"), s.cash}, {K("BANK"), s.bank}, {K("POS"), s.pos}, {K("FREEDOM"), s.freedom}};
}

QString moneyKindOf(const QString &spendKind)
{
    if (spendKind == QLatin1String("monthly"))
        return K("monthly");
    if (spendKind == QLatin1String("invoice"))
        return K("invoices");
    if (spendKind == QLatin1String("wage"))
        return K("wages");
    if (spendKind == QLatin1String("cashExp"))
        return K("expenses");
    if (spendKind == QLatin1String("refund"))
        return K("refunds");
    if (spendKind == QLatin1String("owner"))
        return K("owner");
    return K("fromCash"); // taken from the desk: the director's and the collections
}

QJsonObject moneyReport(DemoBackend &b, const QDate &from, const QDate &to)
{
    const QList<QDate> days = daysOf(from, to);
    QJsonObject inc, out;
    QJsonObject what{{K("monthly"), QJsonObject{}}, {K("invoices"), QJsonObject{}}, {K("wages"), QJsonObject{}},
                     {K("expenses"), QJsonObject{}}, {K("fromCash"), QJsonObject{}}, {K("refunds"), QJsonObject{}},
                     {K("owner"), QJsonObject{}}};
    for (const char *c : {"CASH", "BANK", "POS", "FREEDOM", "OUTSIDE"}) {
        inc.insert(QLatin1String(c), 0);
        out.insert(QLatin1String(c), 0);
    }
    for (const QDate &d : days) {
        const QJsonObject in = dayIn(b, d);
        for (auto it = in.begin(); it != in.end(); ++it)
            inc.insert(it.key(), num(inc.value(it.key())) + num(it.value()));
    }
    for (const Expense &e : expensesOf(b, days)) {
        const QString channel = e.method.isEmpty() ? K("CASH") : e.method;
        out.insert(channel, num(out.value(channel)) + e.amount);
        const QString kind = moneyKindOf(e.kind);
        QJsonObject k = what.value(kind).toObject();
        k.insert(channel, num(k.value(channel)) + e.amount);
        what.insert(kind, k);
    }
    // The red zone as its page counts it: what the open bills still owe,
    // and how many guests owe it.
    qint64 redLeft = 0;
    QSet<QString> redGuests;
    for (const QJsonValue &v : b.state().value(K("redzone")).toObject().value(K("debts")).toArray()) {
        const QJsonObject d = v.toObject();
        if (d.value(K("status")).toString() != QLatin1String("OPEN"))
            continue;
        redLeft += num(d.value(K("left")));
        redGuests.insert(d.value(K("group")).toString());
    }
    // The open bills and deposits as the bills page counts them, the
    // suppliers' debts as the invoices page's «Оплатить позже».
    const DemoTabsNow tabs = demoTabsNow(b);
    qint64 laterTotal = 0, laterCount = 0;
    for (const QJsonValue &v : b.state().value(K("invoices")).toArray())
        if (v.toObject().value(K("status")).toString() == QLatin1String("LATER")) {
            laterTotal += num(v.toObject().value(K("amount")));
            ++laterCount;
        }
    const QJsonObject now{{K("stockCost"), 412'000},
                          {K("noCost"), 3},
                          {K("stockSale"), 690'000},
                          {K("deposits"), tabs.deposits},
                          {K("red"), QJsonObject{{K("total"), redLeft}, {K("count"), qint64(redGuests.size())}}},
                          {K("tabs"), QJsonObject{{K("total"), tabs.due}, {K("count"), tabs.bills}}},
                          {K("later"), QJsonObject{{K("count"), laterCount}, {K("total"), laterTotal}}}};
    return {{K("from"), ymd(from)}, {K("to"), ymd(std::min(to, rmToday()))}, {K("inc"), inc}, {K("out"), out},
            {K("what"), what}, {K("now"), now}};
}

struct Product {
    const char *name;
    qint64 price;
    qint64 cost;
};

// The days' takings as the reports count them (none for no days).
DemoTakings takingsOf(DemoBackend &b, const QList<QDate> &days)
{
    return days.isEmpty() ? DemoTakings{} : demoTakingsOver(b, days.first(), days.last());
}

// The bar of the days, shared over the goods as they sold.
QJsonObject barPeriod(DemoBackend &b, const QList<QDate> &days, bool profit)
{
    static const Product goods[]{{"Red Bull 0.25", 900, 520}, {"Coca-Cola 0.5", 600, 310}, {"Чипсы Lays", 700, 380},
                                 {"Кофе американо", 800, 150}, {"Сэндвич", 1'200, 640}, {"Вода 0.5", 300, 120}};
    const DemoTakings took = takingsOf(b, days);
    QList<qint64> weights;
    int i = 0;
    for (const Product &p : goods) {
        qint64 q = 0;
        for (const QDate &d : days)
            q += 3 + (d.day() + i) % 6;
        ++i;
        weights << q * p.price;
    }
    const QList<qint64> sums = demoSplit(took.bar, weights);
    QJsonArray rows;
    qint64 total = 0, qty = 0, cost = 0;
    for (qsizetype k = 0; k < sums.size(); ++k) {
        const Product &p = goods[k];
        const qint64 revenue = sums[k], q = (revenue + p.price / 2) / p.price, c = revenue * p.cost / p.price;
        total += revenue;
        qty += q;
        cost += c;
        QJsonObject row{{K("name"), S(p.name)}, {K("qty"), q}, {K("revenue"), revenue}};
        if (profit)
            row.insert(K("profit"), revenue - c);
        rows.append(row);
    }
    QJsonObject out{{K("total"), total}, {K("qty"), qty}, {K("shifts"), took.shifts}, {K("canProfit"), profit}, {K("rows"), rows}};
    if (profit) {
        out.insert(K("cost"), cost);
        out.insert(K("profit"), total - cost);
    }
    return out;
}

// The time sold over the days, by channel as the shifts took the money.
QJsonObject timePeriod(DemoBackend &b, const QList<QDate> &days)
{
    qint64 total = 0;
    qint64 cash = 0, bank = 0, pos = 0, freedom = 0;
    QJsonArray rows;
    for (const QDate &d : days) {
        const DemoTakings t = demoTakingsOver(b, d, d);
        const qint64 pc = t.time();
        total += pc;
        const QList<qint64> parts = demoSplit(pc, {t.split.cash, t.split.bank, t.split.pos, t.split.freedom});
        cash += parts[0];
        bank += parts[1];
        pos += parts[2];
        freedom += parts[3];
        rows.append(QJsonObject{{K("date"), ymd(d)}, {K("amount"), pc}});
    }
    const QJsonObject by{{K("CASH"), cash}, {K("BANK"), bank}, {K("POS"), pos}, {K("FREEDOM"), freedom},
                         {K("LANGAME"), total - cash - bank - pos - freedom}};
    return {{K("total"), total}, {K("shifts"), takingsOf(b, days).shifts}, {K("byMethod"), by}, {K("rows"), rows}};
}

// The guests treated over the days, as the money section lists them.
QJsonObject treatPeriod(DemoBackend &b, const QList<QDate> &days)
{
    QJsonArray rows;
    qint64 total = 0;
    if (!days.isEmpty())
        for (const QJsonValue &v : demoTreatRows(b, days.first(), days.last())) {
            const QJsonObject t = v.toObject();
            total += num(t.value(K("amount")));
            rows.append(QJsonObject{{K("guest"), t.value(K("guest"))},
                                    {K("amount"), num(t.value(K("amount")))},
                                    {K("date"), t.value(K("day"))},
                                    {K("reason"), t.value(K("what"))},
                                    {K("by"), t.value(K("who"))},
                                    {K("from"), t.value(K("bonus")).toBool() ? S("Бонусы") : S("Угостил гостя")}});
        }
    return {{K("total"), total}, {K("count"), rows.size()}, {K("rows"), rows}};
}

// The invoices of the days, as the purchasing section keeps them (a
// cancelled one bought nothing).
QJsonObject purchasePeriod(DemoBackend &b, const QList<QDate> &days)
{
    if (days.isEmpty())
        return {{K("total"), 0}, {K("count"), 0}, {K("paid"), 0}, {K("unpaid"), 0}, {K("bySupplier"), QJsonArray{}}, {K("rows"), QJsonArray{}}};
    const QString first = ymd(days.first()), last = ymd(days.last());
    QList<QJsonObject> picked;
    for (const QJsonValue &v : b.state().value(K("invoices")).toArray()) {
        const QJsonObject inv = v.toObject();
        const QDateTime at = timeOf(inv.value(K("createdAt")).toString());
        const QString day = at.isValid() ? ymd(at.toUTC().addSecs(kClubHours * 3600).date()) : QString();
        if (day.isEmpty() || day < first || day > last || inv.value(K("status")).toString() == QLatin1String("CANCELLED"))
            continue;
        QJsonObject row{{K("supplier"), inv.value(K("supplier"))}, {K("amount"), num(inv.value(K("amount")))},
                        {K("paid"), inv.value(K("status")).toString() == QLatin1String("PAID")}, {K("date"), day}};
        QJsonArray items;
        for (const QJsonValue &i : inv.value(K("items")).toArray())
            items.append(QJsonObject{{K("name"), i.toObject().value(K("name"))}, {K("qty"), num(i.toObject().value(K("qty")))}});
        row.insert(K("items"), items);
        picked << row;
    }
    // Oldest first, as the days run.
    std::stable_sort(picked.begin(), picked.end(),
                     [](const QJsonObject &x, const QJsonObject &y) { return x.value(K("date")).toString() < y.value(K("date")).toString(); });
    QJsonArray rows;
    QHash<QString, qint64> by;
    QStringList order;
    qint64 total = 0, paid = 0;
    for (const QJsonObject &row : picked) {
        const QString supplier = row.value(K("supplier")).toString();
        const qint64 amount = num(row.value(K("amount")));
        total += amount;
        paid += row.value(K("paid")).toBool() ? amount : 0;
        if (!by.contains(supplier))
            order << supplier;
        by[supplier] += amount;
        rows.append(row);
    }
    QJsonArray bySupplier;
    for (const QString &s : order)
        bySupplier.append(QJsonObject{{K("supplier"), s}, {K("amount"), by.value(s)}});
    return {{K("total"), total}, {K("count"), rows.size()}, {K("paid"), paid}, {K("unpaid"), total - paid},
            {K("bySupplier"), bySupplier}, {K("rows"), rows}};
}

QJsonObject expensePeriod(DemoBackend &b, const QList<QDate> &days)
{
    QJsonObject byKind;
    QJsonArray rows;
    qint64 total = 0;
    for (const Expense &e : expensesOf(b, days)) {
        total += e.amount;
        byKind.insert(e.kind, num(byKind.value(e.kind)) + e.amount);
        rows.append(QJsonObject{{K("what"), e.what}, {K("kind"), e.kind}, {K("amount"), e.amount}, {K("date"), ymd(e.date)},
                                {K("who"), e.who}});
    }
    return {{K("total"), total}, {K("byKind"), byKind}, {K("rows"), rows}};
}

} // namespace

void addReportsMoneyRoutes(DemoBackend &b)
{
    seedOwnerOuts(b);

    b.route("GET", QStringLiteral("/api/reports/money"), [&b](Request &r) {
        if (!rmMayMoney(b, r))
            return rmForbidden();
        const QString fromText = r.query.queryItemValue(K("from"));
        QDate from = fromText == QLatin1String("all") ? rmToday().addDays(-kAllDays) : QDate::fromString(fromText, Qt::ISODate);
        const QDate to = QDate::fromString(r.query.queryItemValue(K("to")), Qt::ISODate);
        if (!from.isValid() || !to.isValid() || from > to)
            return Reply::error(400, S("Неверный период"));
        return Reply::ok(moneyReport(b, from, to));
    });

    b.route("GET", QStringLiteral("/api/reports/owner-outs"), [&b](Request &r) {
        if (!rmMayMoney(b, r))
            return rmForbidden();
        const QString from = r.query.queryItemValue(K("from")), to = r.query.queryItemValue(K("to"));
        QJsonArray rows;
        for (const QJsonValue &v : ownerOuts(b)) {
            QJsonObject o = v.toObject();
            const QString date = o.value(K("date")).toString();
            if ((from != QLatin1String("all") && date < from) || date > to)
                continue;
            static const QHash<QString, QString> labels{{K("CASH"), S("Наличные")}, {K("BANK"), S("Kaspi")},
                                                        {K("POS"), S("POS-терминал")}, {K("FREEDOM"), S("Freedom")}};
            o.insert(K("methodLabel"), labels.value(o.value(K("method")).toString()));
            rows.prepend(o); // newest first
        }
        return Reply::ok(QJsonObject{{K("rows"), rows}});
    });

    b.route("POST", QStringLiteral("/api/reports/owner-outs"), [&b](Request &r) {
        if (!rmMayMoney(b, r))
            return rmForbidden();
        return b.once(r, [&b, &r]() {
            const qint64 amount = num(r.body.value(K("amount")));
            const QString method = r.body.value(K("method")).toString();
            const QString note = r.body.value(K("note")).toString().trimmed();
            const QDate date = QDate::fromString(r.body.value(K("date")).toString(), Qt::ISODate);
            if (amount < 1)
                return Reply::error(400, S("Укажите сумму"));
            if (note.size() < 3)
                return Reply::error(400, S("Напишите, на что или куда"));
            if (!QStringList{K("CASH"), K("BANK"), K("POS"), K("FREEDOM")}.contains(method))
                return Reply::error(400, S("Неизвестный способ"));
            if (!date.isValid() || date > rmToday() || date < QDate(2024, 1, 1))
                return Reply::error(400, S("Неверная дата"));
            const QString by = r.me->value(K("name")).toString();
            // The director's takings leave the club's wallet of the method for
            // his own, dated the day he took them.
            const QString wallet = method == QLatin1String("CASH")      ? K("clubcash")
                                   : method == QLatin1String("FREEDOM") ? K("freedom")
                                                                        : K("kaspi");
            WalletMove from = WalletMove::paid(wallet, amount, S("Взял директор · ") + note, by);
            WalletMove to = WalletMove::received(K("personal"), amount, S("Взял директор · ") + note, by);
            from.kind = to.kind = K("took");
            if (date < rmToday())
                from.at = to.at = QDateTime(date, QTime(12, 0), Qt::UTC).addSecs(-kClubHours * 3600).toString(Qt::ISODate);
            const DemoStore::Booked booked = b.store().book({from, to});
            if (!booked.refusal.isEmpty())
                return Reply::error(400, booked.refusal, K("NOT_ENOUGH"));
            const qint64 id = num(b.state().value(K("ownerOutsNext")));
            b.state().insert(K("ownerOutsNext"), id + 1);
            QJsonObject o{{K("id"), id}, {K("date"), ymd(date)}, {K("note"), note}, {K("amount"), amount},
                          {K("method"), method}, {K("by"), by}};
            if (!booked.ref.isEmpty())
                o.insert(K("ledgerRef"), booked.ref);
            QJsonArray list = ownerOuts(b);
            list.append(o);
            b.state().insert(K("ownerOuts"), list);
            return Reply::ok(o);
        });
    });

    b.route("POST", QStringLiteral("/api/reports/owner-outs/:id/cancel"), [&b](Request &r) {
        if (!rmMayMoney(b, r))
            return rmForbidden();
        QJsonArray list = ownerOuts(b);
        for (int i = 0; i < list.size(); ++i) {
            QJsonObject o = list.at(i).toObject();
            if (idText(o.value(K("id"))) != r.param(0))
                continue;
            if (o.contains(K("cancelled")))
                return Reply::error(409, S("Запись уже отменена"), K("ALREADY_CANCELLED"));
            o.insert(K("cancelled"), DemoBackend::nowIso());
            b.store().cancelMoves(o.value(K("ledgerRef")).toString(), S("отменено"));
            list.replace(i, o);
            b.state().insert(K("ownerOuts"), list);
            return Reply::ok(o);
        }
        return Reply::error(404, S("Запись не найдена"));
    });

    b.route("GET", QStringLiteral("/api/reports/spend"), [&b](Request &r) {
        if (!rmMayMoney(b, r))
            return rmForbidden();
        const QString period = r.query.queryItemValue(K("period"));
        const QDate first = QDate::fromString(period + QStringLiteral("-01"), Qt::ISODate);
        if (period.size() != 7 || !first.isValid())
            return Reply::error(400, S("Неверный месяц"));
        QJsonArray rows;
        for (const Expense &e : expensesOf(b, daysOf(first, first.addDays(first.daysInMonth() - 1))))
            rows.append(expenseJson(e));
        return Reply::ok(QJsonObject{{K("rows"), rows}});
    });

    b.route("GET", QStringLiteral("/api/reports/period"), [&b](Request &r) {
        const QString kind = r.query.queryItemValue(K("kind"));
        const QDate from = QDate::fromString(r.query.queryItemValue(K("from")), Qt::ISODate);
        const QDate to = QDate::fromString(r.query.queryItemValue(K("to")), Qt::ISODate);
        if (!from.isValid() || !to.isValid() || from > to)
            return Reply::error(400, S("Неверный период"));
        const QList<QDate> days = daysOf(from, to);
        if (kind == QLatin1String("bar"))
            return Reply::ok(barPeriod(b, days, rmMayProfit(b, r)));
        if (kind == QLatin1String("time"))
            return Reply::ok(timePeriod(b, days));
        if (kind == QLatin1String("treat"))
            return Reply::ok(treatPeriod(b, days));
        if (kind == QLatin1String("purchase"))
            return Reply::ok(purchasePeriod(b, days));
        if (kind == QLatin1String("expense")) {
            if (!rmMayMoney(b, r))
                return rmForbidden();
            return Reply::ok(expensePeriod(b, days));
        }
        return Reply::error(400, S("Неизвестный отчёт"));
    });
}
