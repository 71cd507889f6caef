// Guests' bills of the sample club, the writes that follow the bill: time
// and its tariffs, deposits and part payments, paying (one bill or a linked
// group, deposits spent first), closing a treat, writing off, removing a
// line and opening a linked bill when a deposit or treat runs out. Totals
// and the money on hand follow; a payment adds its takings to the running
// shift. Writes need "bar:sell_products"; a repeated clientId books once.

#include <QDateTime>

#include "demo_backend.h"

using namespace demo;

namespace {
using Reply = DemoBackend::Reply;
using Request = DemoBackend::Request;

// Turns a guest's bill from open to closed and keeps the money around it in step. Each write loads
// the open bills through Tabs, finds its own by the id in the route, edits a copy of that JSON
// object and puts it back before save(), so a refusal returned earlier leaves the stored bills as
// they were. A bill's kind decides its rules: "white" is a treat, "deposit" holds money paid
// ahead, "part" and an empty kind are ordinary bills. Paying and closing a treat move bills from
// open to history with figures frozen by closed(). Bills sharing a linkId, which spill sets, are
// paid together.
qint64 onHand(const QJsonObject &t) { return depositOf(t); }
bool isTreat(const QJsonObject &t) { return t.value(K("kind")).toString() == QLatin1String("white"); }
bool isDeposit(const QJsonObject &t) { return t.value(K("kind")).toString() == QLatin1String("deposit"); }
// What a deposit or treat holds.
qint64 prepay(const QJsonObject &t) { return onHand(t) > 0 ? onHand(t) : num(t.value(K("white"))); }

// The same ISO form that closed() parses from seatedAt, so change both together or the minutes
// fall to 0.
QString at() { return demo::demoNow().toString(Qt::ISODate); }
QString who(const Request &r) { return r.me->value(K("name")).toString(); }

// The bill as the history keeps it: its figures frozen at closing.
QJsonObject closed(QJsonObject t, const QString &status, const QString &by)
{
    const QDateTime seated = QDateTime::fromString(t.value(K("seatedAt")).toString(), Qt::ISODate);
    // Whole minutes, rounded down: 150 seconds give 2. An unreadable seatedAt, or one later than
    // now, gives 0 rather than a negative time.
    const qint64 minutes = seated.isValid() ? qMax<qint64>(0, seated.secsTo(demo::demoNow()) / 60) : 0;
    // Stored as numbers, so the history does not depend on summing the lines again.
    t.insert(K("bill"), QJsonObject{{K("total"), pcSum(t) + barSum(t)}, {K("minutes"), minutes},
                                    {K("pcAmount"), pcSum(t)}, {K("barAmount"), barSum(t)}});
    t.insert(K("status"), status);
    t.insert(K("closedAt"), at());
    t.insert(K("closedBy"), by);
    return t;
}

QString guestsText(const QJsonArray &guests)
{
    QStringList names;
    for (const QJsonValue &g : guests)
        names << g.toString();
    return names.join(QStringLiteral(", "));
}

// The shared answer of the seven writes when openAt finds no open bill under the id, for instance
// because it was closed from another screen.
Reply notFound() { return Reply::error(404, S("Счёт не найден — обновите список")); }

Reply addTime(DemoBackend &b, const Request &r)
{
    Tabs s(b);
    const qsizetype i = s.openAt(r.param(0));
    if (i < 0)
        return notFound();
    QJsonObject t = s.open.at(i).toObject();
    const qint64 amount = num(r.body.value(K("amount")));
    const QString label = r.body.value(K("label")).toString().trimmed();
    if (amount < 1 || label.isEmpty())
        return Reply::error(400, S("Укажите сумму и название"));
    if (isTreat(t) || isDeposit(t)) {
        // A treat or deposit can't be overdrawn here; ordinary and part-paid bills have no such
        // limit. With 5000 held, 2000 of time and 1500 of goods, left is 1500: an amount of 1500
        // passes and 1501 is refused.
        const qint64 left = prepay(t) - pcSum(t) - barSum(t);
        if (amount > left) {
            Reply over = Reply::error(409, (isTreat(t) ? S("Угощения не хватает: осталось ") : S("Депозита не хватает: осталось "))
                                               + moneyText(qMax<qint64>(0, left)),
                                      K("OVER_DEPOSIT"));
            // The error body is taken out, given the flag "white" and put back, so the caller can
            // tell a treat from a deposit without reading the text.
            QJsonObject body = over.body.toObject();
            body.insert(K("white"), isTreat(t));
            over.body = body;
            return over;
        }
    }
    QJsonArray time = t.value(K("time")).toArray();
    // The line id is what removeLine later looks for as lineId. A line counts as a top-up by its
    // label alone, which must match the text exactly.
    time.append(QJsonObject{{K("id"), s.nextLineId()}, {K("label"), label}, {K("amount"), amount}, {K("at"), at()},
                            {K("by"), who(r)}, {K("topup"), label == S("Пополнение баланса")}});
    t.insert(K("time"), time);
    // t is a copy, as QJsonArray hands out values; without this line save() would store the bill
    // unchanged.
    s.open[i] = t;
    s.save();
    return Reply::ok();
}

Reply addDeposit(DemoBackend &b, const Request &r)
{
    Tabs s(b);
    const qsizetype i = s.openAt(r.param(0));
    if (i < 0)
        return notFound();
    QJsonObject t = s.open.at(i).toObject();
    const qint64 amount = num(r.body.value(K("amount")));
    const QString method = r.body.value(K("method")).toString(K("CASH"));
    const bool part = r.body.value(K("part")).toBool();
    if (amount < 1)
        return Reply::error(400, S("Укажите сумму"));
    // A treat holds a granted sum in "white", not money received, so a deposit on it would mix the
    // two.
    if (isTreat(t))
        return Reply::error(400, S("Угощение не берёт денег"));
    QJsonArray deposits = t.value(K("deposits")).toArray();
    deposits.append(QJsonObject{{K("amount"), amount}, {K("method"), method}, {K("by"), who(r)}, {K("at"), at()},
                                {K("part"), part}});
    t.insert(K("deposits"), deposits);
    // Only a bill with no kind turns into "part". A deposit bill keeps its kind and with it the
    // limit that addTime puts on it.
    if (part && t.value(K("kind")).toString().isEmpty())
        t.insert(K("kind"), K("part"));
    s.open[i] = t;
    s.save();
    // Money on hand: in the drawer and the takings, held until the bill is paid.
    b.store().takeDeposit(t.value(K("guest")).toString(), who(r), method, amount, part);
    return Reply::ok();
}

// Works in three stages: gather the linked bills and their sums, check the request, then move the
// bills and book the takings. The refusals all come before s.open is replaced, so a failed payment
// changes nothing; keep new checks above that point.
Reply pay(DemoBackend &b, const Request &r)
{
    Tabs s(b);
    const qsizetype i = s.openAt(r.param(0));
    if (i < 0)
        return notFound();
    const QJsonObject payer = s.open.at(i).toObject();
    if (isTreat(payer))
        return Reply::error(400, S("Угощение закрывают, а не оплачивают"));
    // The payer first, then the open bills linked with it (treats stay).
    QList<qsizetype> group{i};
    // A bill without a link is paid alone. Dropping this test would group it with every other bill
    // lacking a linkId, since two missing values compare equal.
    const QJsonValue link = payer.value(K("linkId"));
    if (!link.isNull() && !link.isUndefined() && !link.toString().isEmpty())
        for (qsizetype j = 0; j < s.open.size(); ++j)
            if (j != i && s.open.at(j).toObject().value(K("linkId")) == link && !isTreat(s.open.at(j).toObject()))
                group << j;
    qint64 total = 0, deposits = 0, pc = 0, bar = 0;
    QJsonArray guests;
    for (const qsizetype j : group) {
        const QJsonObject t = s.open.at(j).toObject();
        pc += pcSum(t);
        bar += barSum(t);
        deposits += onHand(t);
        guests.append(t.value(K("guest")));
    }
    total = pc + bar;
    // Deposits pay first. With a total of 7000 and deposits of 5000, cover is 5000, due 2000 and
    // rest 0; with deposits of 9000, cover is 7000, due 0 and rest 2000.
    const qint64 cover = qMin(deposits, total), due = total - cover, rest = deposits - cover;
    // Splits cover among the deposits in group order, by the method each came in. Deposits of 3000
    // CASH and 2000 BANK against a total of 4000 give CASH 3000 and BANK 1000; the unspent 1000 is
    // the rest.
    MethodSums coverBy;
    qint64 spend = cover;
    for (const qsizetype j : group)
        for (const QJsonValue &d : s.open.at(j).toObject().value(K("deposits")).toArray()) {
            const qint64 use = qMin(spend, num(d.toObject().value(K("amount"))));
            if (use > 0)
                coverBy.append({d.toObject().value(K("method")).toString(K("CASH")), use});
            spend -= use;
        }
    const QString method = r.body.value(K("method")).toString(K("CASH"));
    const bool keep = r.body.value(K("keepDeposit")).toBool();
    QList<QPair<QString, qint64>> parts;
    // When deposits cover the whole total, parts stays empty whatever method was sent.
    if (due > 0) {
        if (method == QLatin1String("MIXED")) {
            qint64 sum = 0;
            const QJsonObject split = r.body.value(K("split")).toObject();
            // Just these four keys count, and zero or negative shares are dropped. The shares must
            // add up to due exactly, not to the total before deposits.
            for (const char *m : {"CASH", "BANK", "POS", "FREEDOM"})
                if (const qint64 a = num(split.value(QLatin1String(m))); a > 0) {
                    parts.append({QLatin1String(m), a});
                    sum += a;
                }
            if (sum != due)
                return Reply::error(400, S("Сумма частей ") + moneyText(sum) + S(" не совпадает с итогом ") + moneyText(due));
        } else {
            parts.append({method, due});
        }
    }
    const qint64 received = num(r.body.value(K("received")));
    // A received sum of zero means none was stated, so it is not compared with due.
    if (method == QLatin1String("CASH") && received > 0 && received < due)
        return Reply::error(400, S("Гость дал меньше суммы к оплате"));
    const qint64 change = method == QLatin1String("CASH") && received > due ? received - due : 0;
    // The rest goes one way: back to the guest or on to a new deposit, so at least one of the two
    // is zero.
    const qint64 back = keep ? 0 : rest, kept = keep ? rest : 0;

    QJsonObject partsJson;
    for (const auto &[m, a] : parts)
        partsJson.insert(m, a);
    // One payment object, with the figures of the whole group, goes on each bill of it. Adding up
    // payments over the history would count a group's money several times.
    QJsonObject payment{{K("parts"), partsJson}, {K("deposit"), cover}, {K("depositBack"), back},
                        {K("depositKept"), kept}, {K("change"), change}};
    if (group.size() > 1)
        payment.insert(K("group"), QJsonObject{{K("guests"), guests}});
    // The list is rebuilt rather than trimmed, because removing entries would shift the indexes
    // held in group. Bills that stay open keep their order, and the newly paid go before the older
    // history.
    QJsonArray stillOpen;
    QJsonArray history;
    for (qsizetype j = 0; j < s.open.size(); ++j) {
        if (!group.contains(j)) {
            stillOpen.append(s.open.at(j));
            continue;
        }
        QJsonObject t = closed(s.open.at(j).toObject(), K("PAID"), who(r));
        t.insert(K("payment"), payment);
        t.insert(K("canUnpay"), true);
        history.append(t);
    }
    const qint64 newId = s.nextId();
    // The rest kept stays with the guest as a new deposit.
    if (kept > 0) {
        // One CASH deposit whatever methods the money first came by. No takeDeposit is called for
        // it, as the guest hands over nothing new.
        QJsonObject dep{{K("id"), newId}, {K("guest"), payer.value(K("guest"))}, {K("phone"), payer.value(K("phone"))},
                        {K("kind"), K("deposit")}, {K("seatedAt"), at()}, {K("openedBy"), who(r)},
                        {K("time"), QJsonArray{}}, {K("items"), QJsonArray{}}, {K("seats"), QJsonArray{}}, {K("woSum"), 0},
                        {K("deposits"), QJsonArray{QJsonObject{{K("amount"), kept}, {K("method"), K("CASH")},
                                                               {K("by"), who(r)}, {K("at"), at()}, {K("kept"), true}}}}};
        stillOpen.append(dep);
    }
    for (const QJsonValue &h : std::as_const(s.history))
        history.append(h);
    s.open = stillOpen;
    s.history = history;
    // Saved before the shift is looked at: with no shift open the bill is still paid, and no take
    // is added.
    s.save();
    // The due is new money; the deposits spent leave "on hand"; a rest given
    // back leaves the drawer in cash.
    if (DemoStore store(b); store.shiftOpen()) {
        // The takings came by the deposits' own methods first, then by the
        // due; time is counted before bar goods.
        MethodSums paidBy = coverBy;
        // Continuing the deposit example with 2500 of time and 1500 of goods: CASH 3000 gives 2500
        // to time and 500 to goods, then BANK 1000 goes wholly to goods.
        paidBy += parts;
        Take take;
        take.kind = Take::Bill;
        take.at = at();
        take.guest = guestsText(guests);
        take.by = who(r);
        // parts holds just the new money, the due, while pcBy and barBy below also include the
        // deposits spent. The two sides therefore differ whenever a deposit was used.
        take.parts = parts;
        qint64 pcLeft = pc;
        for (const auto &[m, a] : std::as_const(paidBy)) {
            const qint64 forTime = qMin(a, pcLeft);
            pcLeft -= forTime;
            if (forTime > 0)
                take.pcBy.append({m, forTime});
            if (a - forTime > 0)
                take.barBy.append({m, a - forTime});
        }
        store.addTake(take);
        // What the deposits left over goes back to the guest in cash.
        if (back > 0) {
            // A copy of the bill's take with its own id and a negative cash part: a rest of 2000
            // is booked as CASH -2000. The time and goods splits are cleared, or the sale would
            // count twice.
            Take out = take;
            out.id.clear();
            out.kind = Take::Deposit;
            out.parts = {{K("CASH"), -back}};
            out.pcBy.clear();
            out.barBy.clear();
            store.addTake(out);
        }
        // Runs after both takes are in, so the totals include the money given back.
        store.recompute();
    }
    QJsonObject answer{{K("covered"), cover}, {K("back"), back}, {K("kept"), kept}};
    if (change > 0)
        answer.insert(K("change"), change);
    return Reply::ok(answer);
}

Reply treat(DemoBackend &b, const Request &r)
{
    Tabs s(b);
    const qsizetype i = s.openAt(r.param(0));
    if (i < 0)
        return notFound();
    const QJsonObject t = s.open.at(i).toObject();
    if (!isTreat(t))
        return Reply::error(400, S("Это не угощение"));
    const qint64 total = pcSum(t) + barSum(t), white = num(t.value(K("white")));
    // A treat can close only when what was taken fits in it. With 5000 granted and 3200 taken,
    // rest is 1800; with 5200 taken the close is refused as 200 over.
    if (total > white)
        return Reply::error(409, S("Взято на ") + moneyText(total - white) + S(" больше угощения"));
    const bool keep = r.body.value(K("keep")).toBool();
    const qint64 rest = white - total;
    QJsonObject done = closed(t, K("TREAT"), who(r));
    // Starts from the treat's existing details, so its reason survives beside the comment and
    // figures added here.
    QJsonObject info = t.value(K("treat")).toObject();
    const QString comment = r.body.value(K("reason")).toString().trimmed();
    if (!comment.isEmpty())
        info.insert(K("comment"), comment);
    info.insert(K("amount"), total);
    info.insert(K("kept"), keep ? rest : 0);
    info.insert(K("by"), who(r));
    done.insert(K("treat"), info);
    done.insert(K("canUntreat"), true);
    // t was copied out above, so its guest, phone and reason remain usable after the removal.
    s.open.removeAt(i);
    // The rest lives on as a fresh treat of that size, with the old reason but not the closing
    // comment. Without keep, or with nothing left, no bill is opened.
    if (keep && rest > 0)
        s.open.append(QJsonObject{{K("id"), s.nextId()}, {K("guest"), t.value(K("guest"))}, {K("phone"), t.value(K("phone"))},
                                  {K("kind"), K("white")}, {K("white"), rest}, {K("seatedAt"), at()}, {K("openedBy"), who(r)},
                                  {K("treat"), QJsonObject{{K("reason"), t.value(K("treat")).toObject().value(K("reason"))}}},
                                  {K("time"), QJsonArray{}}, {K("items"), QJsonArray{}}, {K("deposits"), QJsonArray{}},
                                  {K("seats"), QJsonArray{}}, {K("woSum"), 0}});
    s.history.prepend(done);
    s.save();
    return Reply::ok();
}

Reply writeoff(DemoBackend &b, const Request &r)
{
    Tabs s(b);
    const qsizetype i = s.openAt(r.param(0));
    if (i < 0)
        return notFound();
    QJsonObject t = s.open.at(i).toObject();
    if (!isTreat(t) && !isDeposit(t))
        return Reply::error(400, S("Списывают только с депозита или угощения"));
    // woSum is what earlier write-offs already covered, so just the growth since then is written
    // off. With 3000 taken and 2000 written off, amount is 1000; repeating it at once gives 0 and
    // is refused.
    const qint64 total = pcSum(t) + barSum(t), wo = num(t.value(K("woSum")));
    const qint64 amount = total - wo;
    if (amount <= 0)
        return Reply::error(400, S("Списывать нечего — гость ничего не брал"));
    // Names all lines now on the bill, including those an earlier write-off listed, while the
    // amount covers just the new part.
    QStringList what;
    for (const QJsonValue &l : t.value(K("time")).toArray())
        what << l.toObject().value(K("label")).toString();
    for (const QJsonValue &l : t.value(K("items")).toArray())
        what << l.toObject().value(K("name")).toString() + S(" ×") + QString::number(num(l.toObject().value(K("qty"))));
    QJsonArray writeoffs = t.value(K("writeoffs")).toArray();
    writeoffs.append(QJsonObject{{K("amount"), amount}, {K("what"), QJsonArray::fromStringList(what)}, {K("by"), who(r)},
                                 {K("at"), at()}});
    t.insert(K("writeoffs"), writeoffs);
    // The lines stay on the bill and woSum now equals their total, so what is left of the deposit
    // or treat is still counted from the lines.
    t.insert(K("woSum"), wo + amount);
    s.open[i] = t;
    s.save();
    return Reply::ok(QJsonObject{{K("amount"), amount}, {K("left"), prepay(t) - total}});
}

Reply removeLine(DemoBackend &b, const Request &r)
{
    Tabs s(b);
    const qsizetype i = s.openAt(r.param(0));
    if (i < 0)
        return notFound();
    QJsonObject t = s.open.at(i).toObject();
    // Time lines are found by their own id, goods by product and price together, since one product
    // can stand on the bill at two prices.
    if (r.body.contains(K("lineId"))) {
        QJsonArray time = t.value(K("time")).toArray();
        const QJsonValue id = r.body.value(K("lineId"));
        qsizetype found = -1;
        for (qsizetype j = 0; j < time.size(); ++j)
            if (time.at(j).toObject().value(K("id")) == id)
                found = j;
        if (found < 0)
            return Reply::error(404, S("Строки уже нет в счёте"));
        time.removeAt(found);
        t.insert(K("time"), time);
    } else {
        QJsonArray items = t.value(K("items")).toArray();
        const QJsonValue product = r.body.value(K("productId"));
        const qint64 price = num(r.body.value(K("price"))), qty = num(r.body.value(K("qty")));
        qsizetype found = -1;
        for (qsizetype j = 0; j < items.size(); ++j) {
            const QJsonObject l = items.at(j).toObject();
            if (l.value(K("productId")) == product && num(l.value(K("price"))) == price)
                found = j;
        }
        if (found < 0)
            return Reply::error(404, S("Строки уже нет в счёте"));
        if (qty < 1)
            return Reply::error(400, S("Укажите, сколько убрать"));
        QJsonObject l = items.at(found).toObject();
        const qint64 left = num(l.value(K("qty"))) - qty;
        // Taking away as many as there are, or more, drops the whole line.
        if (left <= 0) {
            items.removeAt(found);
        } else {
            l.insert(K("qty"), left);
            // lgPunched may not exceed the quantity left: with 5 on the line, 4 punched and 3
            // removed, 2 remain and lgPunched becomes 2.
            l.insert(K("lgPunched"), qMin(left, num(l.value(K("lgPunched")))));
            items[found] = l;
        }
        t.insert(K("items"), items);
    }
    s.open[i] = t;
    s.save();
    return Reply::ok();
}

// A linked bill for the same guest, when the deposit or treat ran out.
Reply spill(DemoBackend &b, const Request &r)
{
    Tabs s(b);
    const qsizetype i = s.openAt(r.param(0));
    if (i < 0)
        return notFound();
    QJsonObject t = s.open.at(i).toObject();
    const qint64 id = s.nextId();
    QString link = t.value(K("linkId")).toString();
    // The first spill makes the link from the new bill's id, such as L-42, and writes it on the
    // source bill too, or pay would not find the pair. Later spills reuse it, so the whole chain
    // is paid at once.
    if (link.isEmpty()) {
        link = K("L-") + QString::number(id);
        t.insert(K("linkId"), link);
        s.open[i] = t;
    }
    // The empty kind makes this an ordinary bill, which addTime does not limit.
    s.open.append(QJsonObject{{K("id"), id}, {K("guest"), t.value(K("guest"))}, {K("phone"), t.value(K("phone"))},
                              {K("kind"), QString()}, {K("linkId"), link}, {K("seatedAt"), at()},
                              {K("openedBy"), who(r)}, {K("time"), QJsonArray{}}, {K("items"), QJsonArray{}},
                              {K("deposits"), QJsonArray{}}, {K("seats"), QJsonArray{}}});
    s.save();
    return Reply::ok(QJsonObject{{K("id"), id}});
}

} // namespace

void addPayRoutes(DemoBackend &b)
{

    using Write = Reply (*)(DemoBackend &, const Request &);
    // The verb is both the last part of the route and the key to its handler, so a new write needs
    // just a row here.
    const QList<QPair<const char *, Write>> writes{{"time", addTime},   {"deposit", addDeposit}, {"pay", pay},
                                                   {"treat", treat},    {"writeoff", writeoff},  {"remove", removeLine},
                                                   {"spill", spill}};
    for (const auto &[verb, write] : writes) {
        // write is captured by value because the loop variable is gone by the time a request
        // arrives; b is held by reference and must outlive the routes.
        b.route("POST", K("/api/tabs/:id/") + QLatin1String(verb), [&b, write](Request &r) {
            // The right is checked outside once(), so a request without it does not reach the
            // repeat handling or a handler.
            if (!b.can(*r.me, K("bar:sell_products")))
                return Reply::error(403, S("Нет права работать со счетами гостей"), K("FORBIDDEN"));
            return b.once(r, [&b, &r, write] { return write(b, r); });
        });
    }
}
