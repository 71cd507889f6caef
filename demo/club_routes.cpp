// Club settings, the running shift and the navigation counts of the sample club.

#include "demo_backend.h"

namespace {
using Reply = DemoBackend::Reply;
using Request = DemoBackend::Request;
} // namespace

void addClubRoutes(DemoBackend &b)
{
    b.route("GET", QStringLiteral("/api/settings"), [&b](Request &) {
        return Reply::ok(b.state().value(QStringLiteral("settings")).toObject());
    });

    // The operations on offer are the asking person's own.
    b.route("GET", QStringLiteral("/api/shift/current"), [&b](Request &r) {
        QJsonObject st = b.state().value(QStringLiteral("shiftState")).toObject();
        const bool open = st.value(QStringLiteral("shift")).isObject();
        st.insert(QStringLiteral("allowedOps"), open && r.me ? cashOpsFor(b, *r.me) : QJsonArray{});
        return Reply::ok(st);
    });

    // What waits in each section; the sample club keeps them in its settings file.
    b.route("GET", QStringLiteral("/api/nav/counts"), [&b](Request &) {
        return Reply::ok(b.state().value(QStringLiteral("navCounts")).toObject());
    });
}
