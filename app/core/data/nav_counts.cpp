#include "core/data/nav_counts.h"

#include <cmath>

#include "core/api.h"
#include "core/data/club_read.h"
#include "core/json_reader.h"
#include "core/write_notice.h"

namespace {

qint64 countOf(const JsonReader &json, const char *key)
{
    const double n = std::trunc(json.number(key));
    // Far beyond anything a club counts; kept inside qint64.
    return qint64(qBound(-1e15, n, 1e15));
}

} // namespace

qint64 NavCounts::of(const QString &key) const
{
    if (key == QLatin1String("debts"))
        return debts;
    if (key == QLatin1String("redzone"))
        return redzone;
    if (key == QLatin1String("invoices"))
        return invoices;
    if (key == QLatin1String("lost"))
        return lost;
    if (key == QLatin1String("tasks"))
        return tasks;
    if (key == QLatin1String("calls"))
        return calls;
    if (key == QLatin1String("bookings"))
        return bookings;
    if (key == QLatin1String("issues"))
        return issues;
    return 0;
}

NavCounts NavCounts::fromJson(const QJsonValue &answer)
{
    const JsonReader json = JsonReader::answer(answer, QStringLiteral("/api/nav/counts"));
    NavCounts c;
    c.debts = countOf(json, "debts");
    c.redzone = countOf(json, "redzone");
    c.invoices = countOf(json, "invoices");
    c.lost = countOf(json, "lost");
    c.tasks = countOf(json, "tasks");
    c.calls = countOf(json, "calls");
    c.bookings = countOf(json, "bookings");
    c.issues = countOf(json, "issues");
    return c;
}

Provider<NavCounts> &navCountsProvider()
{
    // A failed poll keeps the counts shown; the next one tries again.
    Provider<NavCounts> &p = clubRead<NavCounts>(QStringLiteral("/api/nav/counts"),
                                                 {.keepValueOnQuietFailure = true, .pollMs = 30000});
    // A decision, a payment or a call taken changes what waits: the badges
    // follow the write at once, not the next poll.
    if (!p.property("followsWrites").toBool()) {
        p.setProperty("followsWrites", true);
        ProviderBase *counts = &p;
        WriteNotice::listen(counts, [counts] { counts->refresh(true); });
    }
    return p;
}
