// The running shift and the navigation counts of the sample club.

#include "common.h"
#include "demo_backend.h"

namespace {
using Reply = DemoBackend::Reply;
using Request = DemoBackend::Request;

QJsonObject withoutMoney(QJsonObject st)
{
    st.insert(QStringLiteral("summary"), QJsonObject{});
    st.insert(QStringLiteral("ops"), QJsonArray{});
    st.insert(QStringLiteral("adjustments"), QJsonArray{});
    if (st.value(QStringLiteral("shift")).isObject()) {
        QJsonObject shift = st.value(QStringLiteral("shift")).toObject();
        shift.remove(QStringLiteral("openingCash"));
        st.insert(QStringLiteral("shift"), shift);
    }
    if (st.value(QStringLiteral("lastClosed")).isObject()) {
        QJsonObject last = st.value(QStringLiteral("lastClosed")).toObject();
        last.remove(QStringLiteral("countedCash"));
        st.insert(QStringLiteral("lastClosed"), last);
    }
    return st;
}
} // namespace

bool seesShiftMoney(const DemoBackend &b, const QJsonObject &me)
{
    const QString role = me.value(QStringLiteral("role")).toString();
    return role == QLatin1String("OWNER") || role == QLatin1String("DEVELOPER")
           || b.can(me, QStringLiteral("cash:open_shift")) || b.can(me, QStringLiteral("cash:close_shift"))
           || b.can(me, QStringLiteral("finance:view_expenses"));
}

void addClubRoutes(DemoBackend &b)
{
    // GET /api/settings: settings_routes.cpp.

    // The operations on offer are the asking person's own.
    b.route("GET", QStringLiteral("/api/shift/current"), [&b](Request &r) {
        QJsonObject st = b.store().shiftState();
        const bool open = st.value(QStringLiteral("shift")).isObject();
        st.insert(QStringLiteral("allowedOps"), open && r.me ? cashOpsFor(b, *r.me) : QJsonArray{});
        return Reply::ok(seesShiftMoney(b, *r.me) ? st : withoutMoney(st));
    });

    // What waits in each section, counted from the records; what the demo
    // keeps no records of comes from its settings file.
    b.route("GET", QStringLiteral("/api/nav/counts"), [&b](Request &) {
        QJsonObject counts = b.state().value(QStringLiteral("navCounts")).toObject();
        const auto count = [](const QJsonArray &list, const char *key, const char *value) {
            qint64 n = 0;
            for (const QJsonValue &v : list)
                n += v.toObject().value(QLatin1String(key)).toString() == QLatin1String(value);
            return n;
        };
        counts.insert(QStringLiteral("debts"), Tabs(b).open.size());
        counts.insert(QStringLiteral("redzone"),
                      count(b.state().value(QStringLiteral("redzone")).toObject().value(QStringLiteral("debts")).toArray(),
                            "status", "OPEN"));
        // Tasks waiting: to be done, or done and waiting for the check.
        const QJsonArray tasks = b.state().value(QStringLiteral("tasks")).toArray();
        counts.insert(QStringLiteral("tasks"), count(tasks, "status", "OPEN") + count(tasks, "status", "CHECK"));
        counts.insert(QStringLiteral("invoices"), count(b.state().value(QStringLiteral("invoices")).toArray(), "status", "WAITING"));
        counts.insert(QStringLiteral("lost"),
                      count(b.state().value(QStringLiteral("lost")).toObject().value(QStringLiteral("items")).toArray(),
                            "status", "STORED"));
        // The hall's breakdowns and the bookings still to come are counted
        // from their lists, so a badge says what its page lists.
        counts.insert(QStringLiteral("issues"),
                      b.state().value(QStringLiteral("hall")).toObject().value(QStringLiteral("issues")).toArray().size());
        // Every booking not yet marked, late ones included: the page's
        // «Всего ждём» and «Предстоящие», so «Опаздывают» is never more.
        counts.insert(QStringLiteral("bookings"), count(b.state().value(QStringLiteral("bookings")).toArray(), "status", "BOOKED"));
        if (b.state().contains(QStringLiteral("calls"))) {
            const QJsonArray calls = b.state().value(QStringLiteral("calls")).toArray();
            counts.insert(QStringLiteral("calls"), count(calls, "status", "NEW") + count(calls, "status", "GOING"));
        }
        return Reply::ok(counts);
    });
}
