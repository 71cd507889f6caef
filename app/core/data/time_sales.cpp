/*
 * Decodes the answer of /api/cash/time-sales into rows and adds them up, for the whole list or for
 * one payment channel. Both sums walk the same rows that fromJson fills, and the provider is tied
 * to the shift's reads.
 */
#include "core/data/time_sales.h"

#include "core/api.h"
#include "core/data/club_read.h"
#include "core/json_reader.h"
#include "core/scope.h"
#include "core/session.h"
#include "core/shift.h"

qint64 TimeSales::total() const
{
    qint64 sum = 0;
    for (const TimeSale &s : rows)
        sum = JsonReader::sum(sum, s.amount, QStringLiteral("rows"));
    return sum;
}

qint64 TimeSales::channel(const QString &key) const
{
    qint64 sum = 0;
    // A row without this channel gives 0 from value(), so it leaves the sum alone.
    for (const TimeSale &s : rows)
        sum = JsonReader::sum(sum, s.parts.value(key), QStringLiteral("rows"));
    return sum;
}

TimeSales TimeSales::fromJson(const QJsonValue &answer)
{
    const JsonReader r = JsonReader::answer(answer, QStringLiteral("/api/cash/time-sales"));
    TimeSales out;
    QList<qint64> amounts;
    for (const JsonReader &row : r.objects("rows")) {
        TimeSale s;
        s.time = row.text("time");
        s.pc = row.optInteger("pc");
        s.what = row.text("what");
        s.method = row.text("method");
        s.employee = row.text("employee");
        s.amount = row.money("amount");
        const JsonReader parts = row.object("parts");
        for (const QString &key : parts.keys())
            s.parts.insert(key, parts.money(key));
        // Channel parts and row amounts go through one check, so numbers too big to add are caught
        // here, before a sum is asked for.
        amounts << s.parts.values();
        amounts << s.amount;
        out.rows << s;
    }
    JsonReader::checkSummable(amounts, QStringLiteral("rows"));
    return out;
}

Provider<TimeSales> &timeSalesProvider()
{
    Provider<TimeSales> &p = clubRead<TimeSales>(QStringLiteral("/api/cash/time-sales"));
    followShiftReads(p);
    return p;
}
