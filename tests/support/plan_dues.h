/*
 * Works out the month's dues twice and compares them. duesOnPages rebuilds them from the payments
 * and credits answers, and planMatchesPages turns the planner's rows into the same PlanDue form,
 * sorts both lists and returns a description of the first inconsistent row or of the two differing
 * lists.
 */
#pragma once
// The money section's planner against the monthly payments and credits
// pages, read at one moment: every monthly payment and monthly credit
// instalment due this month is one planner row with the amount and due day
// those pages show, paid ones all in hand with nothing left to set aside,
// overdue ones overdue.

#include <QDate>

#include <algorithm>
#include <tuple>

#include "core/data/orvobank.h"
#include "support/demo_call.h"

// One due in the form both sides are brought to; have is the part of amount already in hand.
// Equality covers all the fields, so a difference in one flag fails the comparison.
struct PlanDue {
    QString title;
    QDate due;
    qint64 amount = 0, have = 0;
    bool paid = false, overdue = false;
    bool operator==(const PlanDue &) const = default;
};

// The calendar day at UTC+5, whatever offset the text carries: 20:00 UTC on 31 March is already 1
// April here.
inline QDate planClubDay(const QString &iso) { return QDateTime::fromString(iso, Qt::ISODate).toUTC().addSecs(5 * 3600).date(); }

// first must be the first of a month. A day outside the month is clamped to it: 31 in April gives
// the 30th, and 0 gives the 1st.
inline QDate planDayIn(QDate first, qint64 day) { return first.addDays(std::clamp<qint64>(day, 1, first.daysInMonth()) - 1); }

// What the payments and credits pages say is due this month.
inline QList<PlanDue> duesOnPages(Api &api)
{
    QList<PlanDue> out;
    const QJsonObject pays = call(api, "GET", "/api/payments").body.toObject();
    const QDate today = QDate::fromString(pays["today"].toString(), Qt::ISODate);
    const QString month = today.toString("yyyy-MM");
    const QDate first(today.year(), today.month(), 1);
    for (const QJsonValue &r : pays["reminders"].toArray()) {
        const QJsonObject st = r["status"].toObject();
        const QString state = st["state"].toString();
        if (state == "paused")
            continue;
        // Last month's bill paid late, this month: a due of the month, paid.
        const QDate prevFirst = first.addMonths(-1);
        // Adds up the bill's uncancelled payments for last month. It counts as closed late when at
        // least one is dated this month and at least one is not partial: 300 in part last month
        // and 700 in full this month give one paid row of 1000.
        qint64 late = 0;
        bool lateNow = false, lateClosed = false;
        for (const QJsonValue &p : pays["payments"].toArray())
            if (!p["cancelled"].isObject() && p["reminderId"] == r["id"] && p["period"].toString() == prevFirst.toString("yyyy-MM")) {
                late += p["amount"].toInteger();
                lateNow = lateNow || p["date"].toString().startsWith(month);
                lateClosed = lateClosed || !p["partial"].toBool();
            }
        // A bill still overdue for another month is left to the branch below, which lists it under
        // the status's own due date.
        if (lateNow && lateClosed && !(state == "overdue" && st["period"].toString() != month))
            out << PlanDue{r["title"].toString(), planDayIn(prevFirst, r["day"].toInteger()), late, late, true, false};
        PlanDue d;
        d.title = r["title"].toString();
        if (state == "overdue" || st["period"].toString() == month) {
            d.due = QDate::fromString(st["due"].toString(), Qt::ISODate);
            d.paid = state == "paid";
            d.overdue = state == "overdue";
            // A paid bill shows what was really paid, an open one its usual amount with the
            // partial payments in hand.
            d.amount = d.paid ? st["payment"]["amount"].toInteger() : r["usual"].toInteger();
            d.have = d.paid ? d.amount : r["partial"]["sum"].toInteger();
        } else { // this month closed, the page already on the next
            d.due = planDayIn(first, r["day"].toInteger());
            d.paid = true;
            for (const QJsonValue &p : pays["payments"].toArray())
                if (!p["cancelled"].isObject() && p["reminderId"] == r["id"] && p["period"].toString() == month)
                    d.amount += p["amount"].toInteger();
            d.have = d.amount;
        }
        // Drops a bill without an amount, such as one whose page has moved on though no payment
        // for this month is found.
        if (d.amount > 0)
            out << d;
    }
    for (const QJsonValue &c : call(api, "GET", "/api/credits").body["credits"].toArray()) {
        if (c["type"].toString() != "monthly" || c.toObject().contains("closed") || !c["day"].isDouble())
            continue;
        qint64 inMonth = 0;
        for (const QJsonValue &p : c["payments"].toArray())
            if (!p.toObject().contains("cancelled") && planClubDay(p["at"].toString()).toString("yyyy-MM") == month)
                inMonth += p["amount"].toInteger();
        PlanDue d{c["name"].toString(), planDayIn(first, c["day"].toInteger())};
        // The last instalment may be smaller than the usual one, so it is capped by the debt
        // before this month's payments. With monthly 500, left 100 and 200 paid this month, the
        // due is min(500, 300) = 300, of which 200 is in hand.
        d.amount = std::min(c["monthly"].toInteger(), c["left"].toInteger() + inMonth);
        if (d.amount <= 0)
            continue;
        d.have = std::min(inMonth, d.amount);
        d.paid = d.have >= d.amount;
        // On the due day itself an unpaid instalment is not overdue yet.
        d.overdue = !d.paid && today > d.due;
        out << d;
    }
    return out;
}

// Empty when the planner shows exactly the pages' dues, else what differs.
inline QString planMatchesPages(Api &api)
{
    QList<PlanDue> want = duesOnPages(api);
    QList<PlanDue> got;
    for (const ObPlanRow &r : ObState::fromJson(call(api, "GET", "/api/orvobank").body).plan) {
        // A row must not hold more than its amount, and must ask for money today exactly when it
        // is short. This is checked first, because PlanDue does not carry the sum for today.
        if (r.have > r.amount || (r.have < r.amount) != (r.today > 0))
            return QStringLiteral("«%1»: needs %2, has %3, sets aside %4 today").arg(r.title).arg(r.amount).arg(r.have).arg(r.today);
        got << PlanDue{r.title, r.due.toUTC().addSecs(5 * 3600).date(), r.amount, r.have, r.have == r.amount && r.today == 0,
                       r.overdue};
    }
    // The two sides list their dues in different orders, so both are sorted by due day and then
    // title before they are compared.
    const auto order = [](const PlanDue &a, const PlanDue &b) { return std::tie(a.due, a.title) < std::tie(b.due, b.title); };
    std::sort(want.begin(), want.end(), order);
    std::sort(got.begin(), got.end(), order);
    if (got == want)
        return {};
    const auto line = [](const QList<PlanDue> &l) {
        QStringList out;
        for (const PlanDue &d : l)
            out << QStringLiteral("%1 %2 %3/%4%5%6").arg(d.title, d.due.toString(Qt::ISODate)).arg(d.have).arg(d.amount)
                       .arg(QLatin1String(d.paid ? " paid" : ""), QLatin1String(d.overdue ? " overdue" : ""));
        return out.join("; ");
    };
    return QStringLiteral("planner [%1], pages [%2]").arg(line(got), line(want));
}
