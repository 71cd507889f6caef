/*
 * Loads a club report for one kind and date range, reads the JSON answer into a PeriodReport, and
 * holds the calendar arithmetic and Russian labels that go with it. spanOf finds the calendar span
 * around a day and periodAsked cuts it at today, which gives a range for periodReportProvider.
 * That provider builds a query string that serves both as its cache key and as the request, then
 * hands the answer to PeriodReport::fromJson. The date functions keep no state: the ones that
 * depend on today take it as an argument.
 */
#include "core/data/reports_period.h"

#include <QUrlQuery>

#include <algorithm>

#include "core/api.h"
#include "core/data/pay_method.h"
#include "core/data/reports.h"
#include "core/formats.h"
#include "core/json_reader.h"
#include "core/scope.h"

namespace {

// A method or kind the map lacks is none; one it names has a required sum.
QList<QPair<QString, qint64>> amountMap(const JsonReader &j, const char *key)
{
    QList<QPair<QString, qint64>> out;
    const JsonReader m = j.object(key);
    for (const QString &k : m.keys())
        out << qMakePair(k, m.requiredMoney(k));
    return out;
}

} // namespace

// Reads the total first, since every kind has one, then takes one branch per kind. Fields of the
// other kinds keep their defaults, so a zero count in a bar report says nothing about treats.
PeriodReport PeriodReport::fromJson(const QString &kind, const QJsonValue &answer)
{
    const JsonReader j = JsonReader::answer(answer, QStringLiteral("/api/reports/period"));
    PeriodReport r;
    r.kind = kind;
    r.total = j.requiredMoney("total");
    if (kind == PeriodKind::bar) {
        r.qty = j.moneyOrZero("qty");
        r.shifts = j.moneyOrZero("shifts");
        r.canProfit = j.flag("canProfit");
        // Cost and profit are asked for only when the answer grants them. Without canProfit both
        // stay 0, so check the flag before showing either as a real sum.
        if (r.canProfit) {
            r.cost = j.requiredMoney("cost");
            r.profit = j.requiredMoney("profit");
        }
        for (const JsonReader &row : j.objects("rows"))
            r.barRows << PeriodBarRow{row.text("name"), row.moneyOrZero("qty"), row.requiredMoney("revenue"),
                                      row.moneyOrZero("profit")};
    } else if (kind == PeriodKind::time) {
        r.shifts = j.moneyOrZero("shifts");
        r.byMethod = amountMap(j, "byMethod");
        for (const JsonReader &row : j.objects("rows"))
            r.dayRows << PeriodDayRow{row.text("date"), row.requiredMoney("amount")};
    } else if (kind == PeriodKind::treat) {
        r.count = j.moneyOrZero("count");
        for (const JsonReader &row : j.objects("rows")) {
            const QString from = row.text("from");
            r.treatRows << PeriodTreatRow{row.text("guest"), row.text("date"), row.text("reason"), row.text("by"),
                                          from == TreatFrom::plain ? QString() : from,
                                          row.requiredMoney("amount")};
        }
    } else if (kind == PeriodKind::purchase) {
        r.count = j.moneyOrZero("count");
        r.paid = j.requiredMoney("paid");
        r.unpaid = j.requiredMoney("unpaid");
        for (const JsonReader &s : j.objects("bySupplier"))
            r.bySupplier << qMakePair(s.text("supplier"), s.requiredMoney("amount"));
        for (const JsonReader &row : j.objects("rows")) {
            // The trailing {} leaves items empty; the loop below fills it before the row is copied
            // into the report.
            PeriodPurchaseRow p{row.text("supplier"), row.text("date"), row.requiredMoney("amount"), row.flag("paid"), {}};
            for (const JsonReader &item : row.objects("items"))
                p.items << qMakePair(item.text("name"), item.moneyOrZero("qty"));
            r.purchaseRows << p;
        }
    } else {
        // Overwrites the kind set above, so a report asked for under an unknown kind says expense,
        // in line with the fields filled here.
        r.kind = PeriodKind::expense;
        r.byKind = amountMap(j, "byKind");
        // Stable, so kinds with equal sums keep the order amountMap gave them: a 500, b 900, c 500
        // becomes b, a, c.
        std::stable_sort(r.byKind.begin(), r.byKind.end(), [](const auto &a, const auto &b) { return a.second > b.second; });
        for (const JsonReader &row : j.objects("rows"))
            r.expenseRows << PeriodExpenseRow{row.text("what"), row.text("kind"), row.text("date"), row.text("who"),
                                              row.requiredMoney("amount")};
    }
    return r;
}

// Equal kinds and ranges build the same query text and so reach the same provider. The parameter
// order and the ISO date form are part of that key; a caller need not keep the reference to find
// the report again.
Provider<PeriodReport> &periodReportProvider(const QString &kind, const QDate &from, const QDate &to)
{
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("kind"), QString::fromLatin1(QUrl::toPercentEncoding(kind)));
    q.addQueryItem(QStringLiteral("from"), from.toString(Qt::ISODate));
    q.addQueryItem(QStringLiteral("to"), to.toString(Qt::ISODate));
    const QString key = q.toString(QUrl::FullyEncoded);
    return scopeFamily<QString, PeriodReport>([](const QString &query) {
               return [query]() -> QCoro::Task<PeriodReport> {
                   const QJsonValue answer = co_await apiProvider().get(QStringLiteral("/api/reports/period?") + query);
                   // The family passes on only the key, so the kind is read back out of the query
                   // and decoded. fromJson needs it because it picks its branch by the kind asked
                   // for, not by a field of the answer.
                   co_return PeriodReport::fromJson(QUrlQuery(query).queryItemValue(QStringLiteral("kind"), QUrl::FullyDecoded),
                                                    answer);
               };
           }).get(key);
}

namespace Reports {

QList<PeriodKindInfo> periodKinds()
{
    return {{PeriodKind::bar, QStringLiteral("Бар"), QStringLiteral("что продали, выручка, прибыль"), QStringLiteral("local_cafe")},
            {PeriodKind::time, QStringLiteral("Время"), QStringLiteral("пополнения и пакеты ПК по дням"), QStringLiteral("schedule")},
            {PeriodKind::treat, QStringLiteral("Угостил гостя"), QStringLiteral("кого угостили, на сколько и за что"),
             QStringLiteral("card_giftcard")},
            {PeriodKind::purchase, QStringLiteral("Закуп товара"), QStringLiteral("квитанции поставщиков"),
             QStringLiteral("local_shipping")},
            {PeriodKind::expense, QStringLiteral("Расходы"), QStringLiteral("всё, что ушло из клуба"), QStringLiteral("receipt_long")}};
}

// An unknown key gets the title of the last entry. That entry must stay expense, because fromJson
// reads unknown kinds as expense too; a kind appended after it would split title from content.
QString periodKindTitle(const QString &kind)
{
    for (const PeriodKindInfo &k : periodKinds())
        if (k.key == kind)
            return k.title;
    return periodKinds().last().title;
}

QList<QPair<QString, QString>> periodSpans()
{
    return {{PeriodSpan::day, QStringLiteral("За день")},
            {PeriodSpan::week, QStringLiteral("За неделю")},
            {PeriodSpan::month, QStringLiteral("За месяц")}};
}

// An unknown span is labelled as the first entry, day, which matches spanOf and periodStep, where
// anything but week and month counts as a day. Keep day first in periodSpans.
QString periodSpanLabel(const QString &span)
{
    for (const auto &s : periodSpans())
        if (s.first == span)
            return s.second;
    return periodSpans().first().second;
}

// The shift to the club's clock comes before the date is taken, since the two can fall on
// different days: 20:30 UTC on 12.12 is already 01:30 on 13.12 in the club.
QDate clubToday(const QDateTime &now) { return clubClock(now).date(); }

QPair<QDate, QDate> spanOf(const QString &span, const QDate &d)
{
    if (span == PeriodSpan::week) {
        // dayOfWeek runs from 1 for Monday to 7 for Sunday, so Monday steps back 0 days and Sunday
        // 6. Thursday 10.12.2026 steps back 3 to 07.12, and the week ends on 13.12.
        const QDate start = d.addDays(-(d.dayOfWeek() - 1));
        return {start, start.addDays(6)};
    }
    if (span == PeriodSpan::month) {
        const QDate start(d.year(), d.month(), 1);
        // The first day is already counted, hence the minus one: a month of 28 days ends 27 days
        // after the 1st.
        return {start, start.addDays(start.daysInMonth() - 1)};
    }
    return {d, d};
}

QPair<QDate, QDate> periodAsked(const QString &span, const QDate &at, const QDate &today)
{
    const auto [start, end] = spanOf(span, at);
    // Only the end moves. With today at 10.12.2026 the week 07.12 to 13.12 is asked as 07.12 to
    // 10.12, while a finished week goes through whole.
    return {start, end > today ? today : end};
}

// Week and month return early, so the today mark can appear only on a day. A week shows the year
// of its end alone: 28.12 – 03.01.2027. The start must be a valid date, as its month number
// indexes the names.
QString periodLabel(const QString &span, const QDate &start, const QDate &end, const QDate &today)
{
    static const QStringList months{QStringLiteral("Январь"), QStringLiteral("Февраль"), QStringLiteral("Март"),
                                    QStringLiteral("Апрель"), QStringLiteral("Май"),     QStringLiteral("Июнь"),
                                    QStringLiteral("Июль"),   QStringLiteral("Август"),  QStringLiteral("Сентябрь"),
                                    QStringLiteral("Октябрь"), QStringLiteral("Ноябрь"), QStringLiteral("Декабрь")};
    const auto dm = [](const QDate &d) { return d.toString(QStringLiteral("dd.MM")); };
    if (span == PeriodSpan::week)
        return dm(start) + QStringLiteral(" – ") + dm(end) + QLatin1Char('.') + QString::number(end.year());
    if (span == PeriodSpan::month)
        return months.at(start.month() - 1) + QLatin1Char(' ') + QString::number(start.year());
    QString out = dm(start) + QLatin1Char('.') + QString::number(start.year());
    if (start == today)
        out += QStringLiteral(" · сегодня");
    return out;
}

QDate periodStep(const QString &span, const QDate &at, int delta)
{
    if (span == PeriodSpan::week)
        return at.addDays(7 * delta);
    if (span == PeriodSpan::month) {
        // Steps from the 1st, because addMonths clamps a day the target month lacks: 31.01 plus
        // one month would land on the last of February and later steps would keep that day. The
        // result is therefore the 1st whatever day came in.
        const QDate first = QDate(at.year(), at.month(), 1).addMonths(delta);
        return first;
    }
    return at.addDays(delta);
}

// Tests the full span, not the one cut at today, so the span holding today gives false even on its
// last day.
bool periodCanStep(const QString &span, const QDate &at, const QDate &today) { return spanOf(span, at).second < today; }

int periodColumns(int width) { return width >= 900 ? 3 : width >= 560 ? 2 : 1; }

QString marginNote(qint64 profit, qint64 total)
{
    // Also keeps the division below away from a zero total.
    if (total <= 0)
        return QStringLiteral("—");
    // Multiplies before dividing, since whole numbers would otherwise lose the fraction: 250 of
    // 1000 gives 25000 / 1000, so 25%.
    return QStringLiteral("маржа ") + QString::number(roundDiv(profit * 100, total)) + QLatin1Char('%');
}

QList<QPair<QString, QString>> periodExpenseKinds()
{
    return {{QStringLiteral("monthly"), QStringLiteral("Ежемесячные платежи")},
            {QStringLiteral("invoice"), QStringLiteral("Поставщики")},
            {QStringLiteral("wage"), QStringLiteral("Зарплата")},
            {QStringLiteral("cashExp"), QStringLiteral("Расходы кассы")},
            {QStringLiteral("collection"), QStringLiteral("Инкассация")},
            {QStringLiteral("owner"), QStringLiteral("Директор (не из кассы)")},
            {QStringLiteral("fromCash"), QStringLiteral("Взял директор из кассы")},
            {QStringLiteral("refund"), QStringLiteral("Возврат гостю")}};
}

QString periodExpenseLabel(const QString &kind)
{
    for (const auto &k : periodExpenseKinds())
        if (k.first == kind)
            return k.second;
    return {};
}

QList<QPair<QString, QString>> periodMethods()
{
    return payMethodLabels({PayMethod::cash, PayMethod::bank, PayMethod::pos, PayMethod::freedom, PayMethod::langame});
}

} // namespace Reports
