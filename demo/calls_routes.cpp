// The guests' calls of the sample club: calls in all three states, answered
// by the desk ("Иду", "Готово"), the owner's call key, and the open call
// page a guest's shortcut opens, which records a new call (or a repeated
// press of one still open) when its key is right.

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

#include "common.h"
#include "demo_backend.h"

using namespace demo;

namespace {

using Reply = DemoBackend::Reply;
using Request = DemoBackend::Request;

// Seeds the sample calls into the shared state and registers the routes that list, answer and add
// them. The "calls" array in b.state() is the one store, and demoCalls hands out a copy of it, so
// a handler that changes a call must put the whole array back. Staff answers move a call to GOING
// or DONE through answerCall, while the open page either raises the count of an unfinished call
// from the same place or prepends a new one. addCallsRoutes overwrites the list, the id counter
// and the link key, so it belongs before the first request.
QString isoMinutesAgo(int minutes)
{
    return demo::demoNow().addSecs(-60 * minutes).toString(Qt::ISODateWithMs);
}

// atAgo and lastAgo are minutes before now, while doneAt is a ready value, null for a call still
// open. A call carries either pc or name and leaves the other null, which the matching in the call
// page relies on.
QJsonObject sampleCall(int id, const char *status, const QJsonValue &pc, const QJsonValue &name, const char *label,
                       int times, int atAgo, int lastAgo, const QJsonValue &by, const QJsonValue &doneAt)
{
    return {{K("id"), id},
            {K("status"), K(status)},
            {K("pc"), pc},
            {K("name"), name},
            {K("label"), S(label)},
            {K("times"), times},
            {K("at"), isoMinutesAgo(atAgo)},
            {K("lastAt"), isoMinutesAgo(lastAgo)},
            {K("doneAt"), doneAt},
            {K("by"), by}};
}

QJsonArray demoCalls(DemoBackend &b) { return b.state().value(K("calls")).toArray(); }

// The PC of a call link: its digits ("PC18" → 18), or none.
std::optional<qint64> pcOfLink(const QString &value)
{
    const QString digits = digitsOf(value);
    // At most three digits pass, so the number stays within 0–999 and the conversion can't
    // overflow. "PC1234" counts as no PC, and the caller falls back to the name.
    if (digits.isEmpty() || digits.size() > 3)
        return std::nullopt;
    return digits.toLongLong();
}

// The text goes into the markup unescaped. The callers pass fixed phrases; anything taken from a
// request would have to be escaped first.
Reply callPage(int status, const QString &text)
{
    const QByteArray html = "<!doctype html><meta charset=\"utf-8\"><title>Tillora</title><h1>" + text.toUtf8() + "</h1>";
    Reply r = Reply::file(html, "text/html; charset=utf-8");
    r.status = status;
    return r;
}

// Serves both staff routes, with done choosing the target state. It reads r.me, so it fits only
// routes that have a signed-in person.
Reply answerCall(DemoBackend &b, Request &r, bool done)
{
    if (!b.can(*r.me, K("bar:sell_products")))
        return Reply::error(403, S("Нет прав отвечать на вызовы"));
    QJsonArray calls = demoCalls(b);
    for (qsizetype i = 0; i < calls.size(); ++i) {
        QJsonObject c = calls[i].toObject();
        // Ids are compared as text, so a malformed id in the path matches nothing and ends in the
        // 404.
        if (idText(c.value(K("id"))) != r.param(0))
            continue;
        // DONE is final: a second answer gets 409 and the first doneAt and by stay. A GOING call
        // may be taken again, which replaces by, and a NEW one may go straight to DONE.
        if (c.value(K("status")).toString() == QLatin1String("DONE"))
            return Reply::error(409, S("Вызов уже закрыт"));
        c.insert(K("status"), done ? K("DONE") : K("GOING"));
        c.insert(K("by"), r.me->value(K("name")));
        if (done)
            c.insert(K("doneAt"), DemoBackend::nowIso());
        // Both c and calls are copies, so the call goes back into the array and the array into the
        // state.
        calls[i] = c;
        b.state().insert(K("calls"), calls);
        return Reply::ok(c);
    }
    return Reply::error(404, S("Вызов не найден"));
}

} // namespace

void addCallsRoutes(DemoBackend &b)
{
    // Call 5 was made 1560 minutes ago and closed 5 minutes later, at 1555, so the list also holds
    // a call from an earlier day.
    b.state().insert(K("calls"),
                     QJsonArray{sampleCall(1, "NEW", 7, QJsonValue::Null, "Позвать оператора", 2, 6, 1, QJsonValue::Null,
                                           QJsonValue::Null),
                                sampleCall(2, "NEW", QJsonValue::Null, S("VIP-зал"), "Позвать оператора", 1, 3, 3,
                                           QJsonValue::Null, QJsonValue::Null),
                                sampleCall(3, "GOING", 12, QJsonValue::Null, "Не запускается игра", 1, 9, 9,
                                           S("Алия Нурланова"), QJsonValue::Null),
                                sampleCall(4, "DONE", 22, QJsonValue::Null, "Позвать оператора", 1, 52, 52,
                                           S("Мария Ким"), isoMinutesAgo(44)),
                                sampleCall(5, "DONE", 3, QJsonValue::Null, "Позвать оператора", 1, 26 * 60, 26 * 60,
                                           S("Алия Нурланова"), isoMinutesAgo(26 * 60 - 5))});
    // The first id after the five samples.
    b.state().insert(K("nextCallId"), 6);
    b.state().insert(K("callKey"), QJsonObject{{K("club"), K("demo")}, {K("key"), K("k7Qz2mVd9xLp")}});

    b.route("GET", K("/api/calls"), [&b](Request &) { return Reply::ok(QJsonObject{{K("calls"), demoCalls(b)}}); });
    b.route("POST", K("/api/calls/:id/going"), [&b](Request &r) { return answerCall(b, r, false); });
    b.route("POST", K("/api/calls/:id/done"), [&b](Request &r) { return answerCall(b, r, true); });

    // Only the owner hands out the key; the club's network is not set.
    b.route("GET", K("/api/calls/key"), [&b](Request &r) {
        if (r.me->value(K("role")).toString() != QLatin1String("OWNER"))
            return Reply::error(403, S("Ключ вызова видит только владелец"));
        QJsonObject key = b.state().value(K("callKey")).toObject();
        // key is a copy, so clubIps reaches the reply but not the stored object.
        key.insert(K("clubIps"), false);
        return Reply::ok(key);
    });

    // The page a guest's shortcut opens: no token, the key in the link.
    b.route(
        "GET", K("/call"),
        [&b](Request &r) {
            const QJsonObject key = b.state().value(K("callKey")).toObject();
            // Checked before anything else, so a stale link records nothing.
            if (r.query.queryItemValue(K("club")) != key.value(K("club")).toString()
                || r.query.queryItemValue(K("k")) != key.value(K("key")).toString())
                return callPage(403, S("Ссылка вызова устарела — попросите администратора обновить ярлык"));
            const std::optional<qint64> pc = pcOfLink(r.query.queryItemValue(K("pc"), QUrl::FullyDecoded));
            // Full decoding matters because the name is stored and compared as text; the default
            // would leave sequences such as %25 encoded.
            const QString name = r.query.queryItemValue(K("name"), QUrl::FullyDecoded).trimmed();
            if (!pc && name.isEmpty())
                return callPage(400, S("Не удалось понять, какой это компьютер"));
            QJsonArray calls = demoCalls(b);
            const QString now = DemoBackend::nowIso();
            for (qsizetype i = 0; i < calls.size(); ++i) {
                QJsonObject c = calls[i].toObject();
                // A PC number decides alone when there is one; the name is compared only with
                // calls that have no number. With the samples, pc=7 finds call 1.
                const bool samePlace = pc ? c.value(K("pc")).isDouble() && num(c.value(K("pc"))) == *pc
                                          : !c.value(K("pc")).isDouble() && c.value(K("name")).toString() == name;
                // A finished call doesn't absorb a new press: pc=22 skips call 4 and gets a new
                // call, while pc=12 still counts on call 3, which is GOING.
                if (!samePlace || c.value(K("status")).toString() == QLatin1String("DONE"))
                    continue;
                // Only the count and the last time change; at, status and by stay as they were.
                c.insert(K("times"), num(c.value(K("times"))) + 1);
                c.insert(K("lastAt"), now);
                calls[i] = c;
                b.state().insert(K("calls"), calls);
                return callPage(200, S("Оператор уже знает — скоро подойдёт"));
            }
            const qint64 id = num(b.state().value(K("nextCallId")));
            b.state().insert(K("nextCallId"), id + 1);
            // Newest goes first. When the link gives both a number and a name, the name is
            // dropped, so later presses match by number.
            calls.prepend(QJsonObject{{K("id"), id},
                                      {K("status"), K("NEW")},
                                      {K("pc"), pc ? QJsonValue(*pc) : QJsonValue::Null},
                                      {K("name"), pc ? QJsonValue::Null : QJsonValue(name)},
                                      {K("label"), S("Позвать оператора")},
                                      {K("times"), 1},
                                      {K("at"), now},
                                      {K("lastAt"), now},
                                      {K("doneAt"), QJsonValue::Null},
                                      {K("by"), QJsonValue::Null}});
            b.state().insert(K("calls"), calls);
            return callPage(200, S("Оператор скоро подойдёт"));
        },
        true);
}
