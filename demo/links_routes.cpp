// What a cashier changes on a guest's bill besides its lines and payment:
// links between bills and to Langame's top-ups, the guest's place, a bill
// cancelled or moved to the red zone, the guest's phone, and a closed bill
// reopened (managers and the owner only).

#include "demo_backend.h"

using namespace demo;

namespace {
using Reply = DemoBackend::Reply;
using Request = DemoBackend::Request;

Reply notFound() { return Reply::error(404, S("Счёт не найден — обновите страницу"), K("NOT_FOUND")); }

// The role check for reopening closed bills. markReopenable repeats the same two roles for the
// flags it sets, so the two must change together or the flags will promise something the handlers
// refuse.
bool manager(const Request &r)
{
    const QString role = r.me->value(K("role")).toString();
    return role == QLatin1String("OWNER") || role == QLatin1String("MANAGER");
}

QString name(const Request &r) { return r.me->value(K("name")).toString(); }

// The PC part plus the bar part. Deposits are not subtracted here, so this is what the bill costs
// and not what is still owed.
qint64 totalOf(const QJsonObject &t) { return pcSum(t) + barSum(t); }

// What a bill is made of, as the red zone lists it.
QJsonArray redLines(const QJsonObject &t)
{
    QJsonArray lines;
    for (const QJsonValue &v : t.value(K("time")).toArray())
        lines.append(QJsonObject{{K("label"), v.toObject().value(K("label"))}, {K("amount"), num(v.toObject().value(K("amount")))}});
    for (const QJsonValue &v : t.value(K("items")).toArray()) {
        const QJsonObject i = v.toObject();
        lines.append(QJsonObject{{K("label"), i.value(K("name")).toString() + S(" ×") + QString::number(num(i.value(K("qty"))))},
                                 {K("amount"), num(i.value(K("qty"))) * num(i.value(K("price")))}});
    }
    return lines;
}

// A bill leaves the open list for the history with its figures frozen.
QJsonObject closed(QJsonObject t, const QString &status, const QString &by)
{
    const QString now = DemoBackend::nowIso();
    const QDateTime seated = QDateTime::fromString(t.value(K("seatedAt")).toString(), Qt::ISODateWithMs);
    // Whole minutes, rounded down: 5740 seconds give 95. A seating time slightly in the future
    // gives 0 instead of a negative number, and so does one that does not parse.
    const qint64 minutes = seated.isValid() ? qMax<qint64>(0, seated.secsTo(demo::demoNow()) / 60) : 0;
    t.insert(K("bill"), QJsonObject{{K("total"), totalOf(t)}, {K("minutes"), minutes}});
    t.insert(K("status"), status);
    t.insert(K("closedAt"), now);
    t.insert(K("closedBy"), by);
    t.remove(K("linkId"));
    return t;
}

// A closed bill back among the open ones.
QJsonObject reopened(QJsonObject t)
{
    for (const char *key : {"status", "closedAt", "closedBy", "bill", "payment", "canUnpay", "canUntreat", "reason"})
        t.remove(QLatin1String(key));
    if (!t.contains(K("deposits")))
        t.insert(K("deposits"), QJsonArray{});
    return t;
}

// The group of a bill after a member left: one bill alone is no group.
void dissolveLonely(QJsonArray &open, const QString &linkId)
{
    // A missing linkId also reads as empty, so without this check all unlinked bills would be
    // counted as one group.
    if (linkId.isEmpty())
        return;
    qsizetype members = 0, last = -1;
    for (qsizetype i = 0; i < open.size(); ++i)
        if (open[i].toObject().value(K("linkId")).toString() == linkId) {
            ++members;
            last = i;
        }
    if (members == 1) {
        // Array elements come out as copies, so the changed bill has to be written back. The same
        // read, change and store pattern is used throughout the handlers below.
        QJsonObject o = open[last].toObject();
        o.remove(K("linkId"));
        open[last] = o;
    }
}

// Puts the bill and all the listed ones into one group. All ids are checked before anything is
// changed, so one unknown bill refuses the whole request.
Reply onLink(DemoBackend &b, Request &r)
{
    Tabs tabs(b);
    const qsizetype at = tabs.openAt(r.param(0));
    if (at < 0)
        return notFound();
    const QJsonArray ids = r.body.value(K("ids")).toArray();
    if (ids.isEmpty())
        return Reply::error(400, S("Выберите хотя бы один счёт"));
    QStringList joining{r.param(0)};
    for (const QJsonValue &v : ids) {
        if (tabs.openAt(idText(v)) < 0)
            return notFound();
        joining << idText(v);
    }
    QJsonObject self = tabs.open[at].toObject();
    QString linkId = self.value(K("linkId")).toString();
    // The group id of the addressed bill wins. If it has none, a new one is made from its own id,
    // so bill 7 starts group "L-7".
    if (linkId.isEmpty())
        linkId = K("L-") + r.param(0);
    // A bill already in a group brings its whole group along.
    QStringList groups;
    for (const QString &id : joining) {
        const QString g = tabs.open[tabs.openAt(id)].toObject().value(K("linkId")).toString();
        // Empty ids must stay out of this list, or the next loop would match every bill without a
        // group and pull it in.
        if (!g.isEmpty())
            groups << g;
    }
    for (qsizetype i = 0; i < tabs.open.size(); ++i) {
        QJsonObject o = tabs.open[i].toObject();
        // Suppose 7 and 8 are in "L-7", and 9 and 10 in "L-9". Linking 7 with 9 moves all four
        // into "L-7": 9 because it was named, 10 because its group was.
        if (joining.contains(idText(o.value(K("id")))) || groups.contains(o.value(K("linkId")).toString())) {
            o.insert(K("linkId"), linkId);
            tabs.open[i] = o;
        }
    }
    tabs.save();
    return Reply::ok();
}

Reply onUnlink(DemoBackend &b, Request &r)
{
    Tabs tabs(b);
    const qsizetype at = tabs.openAt(r.param(0));
    if (at < 0)
        return notFound();
    QJsonObject self = tabs.open[at].toObject();
    const QString linkId = self.value(K("linkId")).toString();
    self.remove(K("linkId"));
    // The bill is stored without its link before the group is examined, so it no longer counts as
    // a member. For a bill that was in no group the id is empty and the request succeeds without
    // effect.
    tabs.open[at] = self;
    dissolveLonely(tabs.open, linkId);
    tabs.save();
    return Reply::ok();
}

// The bill in the path takes over everything from the one in "fromId", which then goes to the
// history as cancelled.
Reply onMerge(DemoBackend &b, Request &r)
{
    Tabs tabs(b);
    const qsizetype at = tabs.openAt(r.param(0));
    const QString fromId = idText(r.body.value(K("fromId")));
    const qsizetype from = tabs.openAt(fromId);
    if (at < 0 || from < 0)
        return notFound();
    if (at == from)
        return Reply::error(400, S("Счёт нельзя объединить с самим собой"));
    QJsonObject self = tabs.open[at].toObject();
    QJsonObject dup = tabs.open[from].toObject();
    // The four lists are appended to the surviving bill and emptied on the duplicate, so no line,
    // deposit or write-off stays on both. This has to happen before closed() freezes the
    // duplicate's figures.
    for (const char *list : {"time", "items", "deposits", "writeoffs"}) {
        QJsonArray mine = self.value(QLatin1String(list)).toArray();
        for (const QJsonValue &v : dup.value(QLatin1String(list)).toArray())
            mine.append(v);
        self.insert(QLatin1String(list), mine);
        dup.insert(QLatin1String(list), QJsonArray{});
    }
    // The surviving bill is stored while its index is still valid. Removing the duplicate first
    // would shift it: with the bills at 3 and 1, the survivor would move to 2.
    tabs.open[at] = self;
    QJsonObject gone = closed(dup, K("CANCELLED"), name(r));
    gone.insert(K("reason"), S("дубль — объединён со счётом ") + self.value(K("guest")).toString());
    const QString linkId = dup.value(K("linkId")).toString();
    tabs.open.removeAt(from);
    dissolveLonely(tabs.open, linkId);
    tabs.history.prepend(gone);
    tabs.save();
    return Reply::ok();
}

// Handles both directions for one time line. A top-up is either in the state's free list or held
// by a line, so tying moves it out of the list and untying puts it back, and both sides are
// changed in the same request.
Reply lineLink(DemoBackend &b, Request &r, bool tie)
{
    Tabs tabs(b);
    const qsizetype at = tabs.openAt(r.param(0));
    if (at < 0)
        return notFound();
    QJsonObject self = tabs.open[at].toObject();
    QJsonArray time = self.value(K("time")).toArray();
    qsizetype line = -1;
    for (qsizetype i = 0; i < time.size(); ++i)
        if (idText(time[i].toObject().value(K("id"))) == r.param(1))
            line = i;
    if (line < 0)
        return Reply::error(404, S("Строки нет в счёте — обновите страницу"), K("NOT_FOUND"));
    QJsonObject l = time[line].toObject();
    QJsonArray free = b.state().value(K("lgTopups")).toArray();
    if (tie) {
        const QString opId = r.body.value(K("opId")).toString();
        qsizetype op = -1;
        for (qsizetype i = 0; i < free.size(); ++i)
            if (idText(free[i].toObject().value(K("id"))) == opId)
                op = i;
        // Tied top-ups are removed from the free list, so not finding the id there is reported as
        // a conflict: another line may have taken it since the list was fetched.
        if (op < 0)
            return Reply::error(409, S("Это пополнение уже связано — выберите другое"), K("OP_TAKEN"));
        const QJsonObject topup = free[op].toObject();
        l.insert(K("lgOpId"), opId);
        l.insert(K("lgTime"), topup.value(K("time")));
        // Kept to hand it back when the line is untied.
        l.insert(K("lgOp"), topup);
        free.removeAt(op);
    } else {
        // Only a line that kept the full top-up can return it. Untying a line that holds none just
        // removes the fields, which does nothing if they are absent.
        if (l.value(K("lgOp")).isObject())
            free.append(l.value(K("lgOp")));
        l.remove(K("lgOpId"));
        l.remove(K("lgTime"));
        l.remove(K("lgOp"));
    }
    time[line] = l;
    self.insert(K("time"), time);
    tabs.open[at] = self;
    // The list was read as a copy, so it must be put back into the state, or the top-up would
    // still be offered after being tied.
    b.state().insert(K("lgTopups"), free);
    tabs.save();
    return Reply::ok();
}

Reply onMove(DemoBackend &b, Request &r)
{
    Tabs tabs(b);
    const qsizetype at = tabs.openAt(r.param(0));
    if (at < 0)
        return notFound();
    QJsonObject self = tabs.open[at].toObject();
    const QJsonValue pc = r.body.value(K("pcId"));
    // An explicit null takes the guest off the PC while the bill stays open. A missing field is
    // not null in Qt's JSON, so it goes on to the number check and is refused.
    if (pc.isNull()) {
        // Remembers the PC the guest left. The check matters when the bill already has no PC:
        // inserting an undefined value would erase the number remembered earlier.
        if (self.value(K("pcId")).isDouble())
            self.insert(K("awayFromPc"), self.value(K("pcId")));
        self.remove(K("pcId"));
        tabs.open[at] = self;
        tabs.save();
        return Reply::ok();
    }
    if (!pc.isDouble() || pc.toInteger() < 1)
        return Reply::error(400, S("Укажите номер ПК"));
    // Looks for another open bill on the target PC. Bills without a PC read as -1, which never
    // equals a valid number of 1 or more. Without freeOld the first such bill stops the move; with
    // it, each one found loses the PC and remembers it in awayFromPc.
    for (qsizetype i = 0; i < tabs.open.size(); ++i) {
        QJsonObject o = tabs.open[i].toObject();
        if (i == at || o.value(K("pcId")).toInteger(-1) != pc.toInteger())
            continue;
        if (!r.body.value(K("freeOld")).toBool())
            return Reply::error(409, S("На ПК %1 открыт счёт %2").arg(pc.toInteger()).arg(o.value(K("guest")).toString()),
                                K("PC_BUSY"));
        o.remove(K("pcId"));
        o.insert(K("awayFromPc"), pc);
        tabs.open[i] = o;
    }
    self.insert(K("pcId"), pc);
    self.remove(K("awayFromPc"));
    // The seats list grows with each move to a PC, so it keeps the sequence of places and times.
    // Taking the guest off a PC adds no entry.
    QJsonArray seats = self.value(K("seats")).toArray();
    seats.append(QJsonObject{{K("pc"), pc}, {K("at"), DemoBackend::nowIso()}});
    self.insert(K("seats"), seats);
    tabs.open[at] = self;
    tabs.save();
    return Reply::ok();
}

Reply onSeat(DemoBackend &b, Request &r)
{
    Tabs tabs(b);
    const qsizetype at = tabs.openAt(r.param(0));
    if (at < 0)
        return notFound();
    const QString when = r.body.value(K("seatedAt")).toString();
    const QDateTime t = QDateTime::fromString(when, Qt::ISODateWithMs);
    // Up to two minutes ahead of the current time is still accepted, so a small difference between
    // clocks does not cause a refusal.
    if (!t.isValid() || t > demo::demoNow().addSecs(120))
        return Reply::error(400, S("Время посадки не может быть в будущем"));
    if (r.body.value(K("reason")).toString().trimmed().size() < 2)
        return Reply::error(400, S("Укажите причину — это попадёт в журнал"));
    QJsonObject self = tabs.open[at].toObject();
    self.insert(K("seatedAt"), when);
    QJsonArray seats = self.value(K("seats")).toArray();
    // The first seat starts when the guest sat down, so it is moved together with seatedAt; later
    // seats keep their times. The new time also decides the minutes that closed() will freeze.
    if (!seats.isEmpty()) {
        QJsonObject first = seats.first().toObject();
        first.insert(K("at"), when);
        seats[0] = first;
        self.insert(K("seats"), seats);
    }
    tabs.open[at] = self;
    tabs.save();
    return Reply::ok();
}

Reply onCancel(DemoBackend &b, Request &r)
{
    Tabs tabs(b);
    const qsizetype at = tabs.openAt(r.param(0));
    if (at < 0)
        return notFound();
    const QString reason = r.body.value(K("reason")).toString().trimmed();
    if (reason.isEmpty())
        return Reply::error(400, S("Выберите причину"));
    const QJsonObject self = tabs.open[at].toObject();
    QJsonObject gone = closed(self, K("CANCELLED"), name(r));
    gone.insert(K("reason"), reason);
    tabs.open.removeAt(at);
    // The group id is taken from the bill as it was while open, because closed() has removed it
    // from the copy. The bill is already out of the open list by now, so a partner left alone
    // loses its link.
    dissolveLonely(tabs.open, self.value(K("linkId")).toString());
    tabs.history.prepend(gone);
    tabs.save();
    return Reply::ok();
}

// Turns an unpaid bill into a debt. The bill is closed as RED for the history, and a separate debt
// record with its own id, lines and balance is put into the red zone.
Reply onRed(DemoBackend &b, Request &r)
{
    Tabs tabs(b);
    const qsizetype at = tabs.openAt(r.param(0));
    if (at < 0)
        return notFound();
    const QJsonObject self = tabs.open[at].toObject();
    // A bill with money on it cannot become a debt here, since the debt below is created for the
    // full total with nothing paid.
    if (depositOf(self) > 0)
        return Reply::error(409, S("На счёте депозит — закройте его через «Оплатил»"), K("HAS_DEPOSIT"));
    const QString comment = r.body.value(K("comment")).toString().trimmed();
    if (comment.size() < 2)
        return Reply::error(400, S("Опишите, что произошло — это попадёт в журнал"));
    QJsonObject gone = closed(self, K("RED"), name(r));
    gone.insert(K("reason"), comment);
    const QString phone = r.body.value(K("phone")).toString().trimmed();

    // The red zone follows the debt from now on, with the bill's lines.
    QJsonObject redzone = b.state().value(K("redzone")).toObject();
    QJsonArray debts = redzone.value(K("debts")).toArray();
    // The new id is the highest existing one plus one: debts 3 and 7 give 8, and an empty list
    // gives 1. The list order does not matter.
    qint64 top = 0;
    for (const QJsonValue &d : debts)
        top = qMax(top, num(d.toObject().value(K("id"))));
    // The guest's other open debts (same phone) make one group with it.
    QString group;
    const QString phoneDigits = phoneKey(phone.isEmpty() ? self.value(K("phone")).toString() : phone);
    for (const QJsonValue &d : debts) {
        const QJsonObject o = d.toObject();
        // The first open debt with the same phone gives its group. The length check requires a
        // full ten-digit key, so two debts with missing or incomplete phones are not taken for the
        // same guest. If none matches, the debt starts its own group, such as "g-t8" for id 8.
        if (group.isEmpty() && phoneDigits.size() == 10 && o.value(K("status")).toString() == QLatin1String("OPEN")
            && phoneKey(o.value(K("phone")).toString()) == phoneDigits)
            group = o.value(K("group")).toString();
    }
    const qint64 total = totalOf(self);
    QJsonObject debt{{K("id"), top + 1},
                     {K("group"), group.isEmpty() ? QStringLiteral("g-t%1").arg(top + 1) : group},
                     {K("status"), K("OPEN")},
                     {K("guest"), self.value(K("guest"))},
                     {K("at"), DemoBackend::nowIso()},
                     {K("by"), name(r)},
                     {K("source"), K("tab")},
                     {K("amount"), total},
                     {K("paid"), 0},
                     {K("left"), total},
                     {K("comment"), comment},
                     {K("promise"), r.body.value(K("promise")).toString().trimmed()},
                     {K("lines"), redLines(self)}};
    // The phone already on the bill is used only when none was typed, so a number typed with the
    // request takes precedence over it.
    if (phone.isEmpty() && !self.value(K("phone")).toString().isEmpty())
        debt.insert(K("phone"), self.value(K("phone")));
    if (phone.size() > 2)
        debt.insert(K("phone"), phone);
    if (self.value(K("pcId")).isDouble())
        debt.insert(K("pcId"), self.value(K("pcId")));
    debts.prepend(debt);
    redzone.insert(K("debts"), debts);
    // The debts and the red zone were read as copies, and this puts the changed version back into
    // the state. It is separate from the bill lists, which are stored by the save below.
    b.state().insert(K("redzone"), redzone);

    tabs.open.removeAt(at);
    dissolveLonely(tabs.open, self.value(K("linkId")).toString());
    tabs.history.prepend(gone);
    tabs.save();
    return Reply::ok();
}

Reply onPhone(DemoBackend &b, Request &r)
{
    Tabs tabs(b);
    const qsizetype at = tabs.openAt(r.param(0));
    if (at < 0)
        return notFound();
    const QString typed = r.body.value(K("phone")).toString().trimmed();
    qsizetype digits = 0;
    // Counts digits only, so spaces, brackets and a plus sign neither help nor hurt. The phone is
    // stored as typed, apart from trimmed ends, and is returned in that form.
    for (const QChar c : typed)
        digits += c.isDigit();
    if (digits < 10)
        return Reply::error(400, S("Введите телефон полностью"));
    QJsonObject self = tabs.open[at].toObject();
    self.insert(K("phone"), typed);
    tabs.open[at] = self;
    tabs.save();
    return Reply::ok(QJsonObject{{K("phone"), typed}});
}

// Takes a bill marked as paid back to the open list when the guest paid less than its total. The
// amount in the request is what was really received, not what is missing.
Reply onUnpay(DemoBackend &b, Request &r)
{
    if (!manager(r))
        return Reply::error(403, S("Вернуть оплаченный счёт может управляющий"), K("FORBIDDEN"));
    Tabs tabs(b);
    const qsizetype at = tabs.closedAt(r.param(0));
    if (at < 0)
        return notFound();
    QJsonObject self = tabs.history[at].toObject();
    if (self.value(K("status")).toString() != QLatin1String("PAID"))
        return Reply::error(409, S("Счёт не оплачен — возвращать нечего"));
    const qint64 amount = num(r.body.value(K("amount")));
    const qint64 total = num(self.value(K("bill")).toObject().value(K("total")));
    // Compared with the total frozen at closing. For a bill of 5000, an amount of 3000 is accepted
    // and reopens it, 0 means nothing was received, and 5000 is refused because the bill is then
    // fully paid.
    if (amount < 0 || amount >= total)
        return Reply::error(400, S("Это вся сумма счёта — возвращать не нужно"));
    QJsonObject back = reopened(self);
    // What the guest really paid stays on the bill as a part payment.
    QJsonArray deposits;
    if (amount > 0) {
        deposits.append(QJsonObject{{K("amount"), amount},
                                    {K("method"), r.body.value(K("method")).toString()},
                                    {K("by"), name(r)},
                                    {K("at"), DemoBackend::nowIso()},
                                    {K("part"), true}});
        back.insert(K("kind"), K("part"));
    } else {
        back.insert(K("kind"), QString());
    }
    // Replaces the earlier deposits instead of adding to them, since the amount given stands for
    // all that was received. With 0 the list becomes empty.
    back.insert(K("deposits"), deposits);
    tabs.history.removeAt(at);
    tabs.open.append(back);
    tabs.save();
    return Reply::ok();
}

Reply onUntreat(DemoBackend &b, Request &r)
{
    if (!manager(r))
        return Reply::error(403, S("Вернуть угощение может управляющий"), K("FORBIDDEN"));
    Tabs tabs(b);
    const qsizetype at = tabs.closedAt(r.param(0));
    if (at < 0)
        return notFound();
    const QJsonObject self = tabs.history[at].toObject();
    if (self.value(K("status")).toString() != QLatin1String("TREAT"))
        return Reply::error(409, S("Это не угощение"));
    QJsonObject back = reopened(self);
    back.insert(K("kind"), K("white"));
    const QJsonObject treat = self.value(K("treat")).toObject();
    // Keeps the bill's own "white" value if it has one, then falls back to the amount recorded
    // with the treat, and finally to the whole total.
    if (!back.contains(K("white")))
        back.insert(K("white"), treat.contains(K("amount")) ? treat.value(K("amount")) : QJsonValue(totalOf(self)));
    // The treat is cut down to its reason. Its amount has been read above, so this must come after
    // that step.
    back.insert(K("treat"), QJsonObject{{K("reason"), treat.value(K("reason"))}});
    tabs.history.removeAt(at);
    tabs.open.append(back);
    tabs.save();
    return Reply::ok();
}

} // namespace

// Sets two flags on each closed bill for the person viewing the list. They are written even when
// false, so values left from another viewer are overwritten. They only describe what is possible:
// the handlers check role and status again on their own.
void markReopenable(QJsonObject &tabs, const QJsonObject &me)
{
    const QString role = me.value(K("role")).toString();
    const bool may = role == QLatin1String("OWNER") || role == QLatin1String("MANAGER");
    QJsonArray history = tabs.value(K("history")).toArray();
    for (qsizetype i = 0; i < history.size(); ++i) {
        QJsonObject t = history[i].toObject();
        const QString status = t.value(K("status")).toString();
        t.insert(K("canUnpay"), may && status == QLatin1String("PAID"));
        t.insert(K("canUntreat"), may && status == QLatin1String("TREAT"));
        history[i] = t;
    }
    tabs.insert(K("history"), history);
}

// Registers the handlers under the bill's path, where param(0) is the bill id and, for line
// routes, param(1) is the line id. The routes keep a reference to the back end, so it must outlive
// them.
void addLinksRoutes(DemoBackend &b)
{
    using Handler = Reply (*)(DemoBackend &, Request &);
    const QList<QPair<const char *, Handler>> posts{{"link", onLink},   {"unlink", onUnlink}, {"merge", onMerge},
                                                    {"move", onMove},   {"seat", onSeat},     {"cancel", onCancel},
                                                    {"red", onRed},     {"phone", onPhone},   {"unpay", onUnpay},
                                                    {"untreat", onUntreat}};
    for (const auto &post : posts) {
        // The function pointer is copied into the lambda, so the route does not depend on this
        // local table after registration.
        const Handler handler = post.second;
        b.route("POST", K("/api/tabs/:id/") + QLatin1String(post.first), [&b, handler](Request &r) { return handler(b, r); });
    }
    b.route("GET", K("/api/tabs/:id/free-topups"), [&b](Request &r) {
        // The bill id is used only to check that the bill is open. The list itself is the same for
        // every bill, and it is the one lineLink takes from and returns to.
        if (Tabs(b).openAt(r.param(0)) < 0)
            return notFound();
        return Reply::ok(QJsonObject{{K("list"), b.state().value(K("lgTopups")).toArray()}});
    });
    b.route("POST", K("/api/tabs/:id/lines/:line/link"), [&b](Request &r) { return lineLink(b, r, true); });
    b.route("POST", K("/api/tabs/:id/lines/:line/unlink"), [&b](Request &r) { return lineLink(b, r, false); });
}
