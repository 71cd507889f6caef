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

    b.route("GET", QStringLiteral("/api/shift/current"), [&b](Request &) {
        return Reply::ok(b.state().value(QStringLiteral("shiftState")).toObject());
    });

    // What waits in each section; the sample club keeps them in its settings file.
    b.route("GET", QStringLiteral("/api/nav/counts"), [&b](Request &) {
        return Reply::ok(b.state().value(QStringLiteral("navCounts")).toObject());
    });
}
