// Answers as the server's text, decoded by the client and read by the real
// readers: each row gives the exact figure, or a format error naming what is
// wrong. No fraction is rounded into whole tenge, no key is misread, no sum
// overflows.

#include <QJsonArray>
#include <QTest>

#include "core/api.h"
#include "core/data/bar.h"
#include "core/data/bill_answers.h"
#include "core/data/bill_writes.h"
#include "core/data/bills.h"
#include "core/data/bookings.h"
#include "core/data/cash_history.h"
#include "core/data/credits.h"
#include "core/data/free_topups.h"
#include "core/data/hall.h"
#include "core/data/history.h"
#include "core/data/home.h"
#include "core/data/hoz.h"
#include "core/data/invoices.h"
#include "core/data/orvobank.h"
#include "core/data/pay_calendar.h"
#include "core/data/products.h"
#include "core/data/orvobank_sales.h"
#include "core/data/orvobank_took.h"
#include "core/data/recon.h"
#include "core/data/redzone.h"
#include "core/data/reports.h"
#include "core/data/reports_period.h"
#include "core/data/shift_state.h"
#include "core/data/wage_paid.h"
#include "core/data/wages.h"
#include "core/data/zones.h"
#include "core/errors.h"
#include "core/formats.h"
#include "core/json_text.h"
#include "core/wa_bill.h"
#include "support/read_figure.h"
#include "support/records.h"

namespace {

// An empty list gives an empty text, which is why the row "top-ups absent" expects "" and not a
// dash.
QString joined(const QStringList &parts) { return parts.join(QLatin1Char(',')); }

// What each reader yields, as text.
QString figure(const QString &reader, const QJsonValue &answer)
{
    // The reader name from the row picks one branch, and each branch goes through the reader's own
    // fromJson. Nothing here catches exceptions, so a format error leaves this function as it was
    // thrown and reaches the caller, which compares its message with the row.
    if (reader == QLatin1String("cash"))
    {
        const auto cash = ShiftState::fromJson(answer).cash();
        // No figure is shown as a dash, so a reader that finds nothing cannot be mistaken for one
        // that read 0; the rows "-0" and "0e5" expect a real "0".
        return cash ? QString::number(*cash) : QStringLiteral("—");
    }
    if (reader == QLatin1String("minutes")) {
        const HallState h = HallState::fromJson(answer);
        // isEmpty() has to be asked before first(), which must not be called on an empty list.
        // Nothing busy and a busy PC without minutes give the same "-". Minutes may hold a
        // fraction, so 4.5 comes out as "4.5", unlike the money figures.
        return h.busy.isEmpty() || !h.busy.first().leftMin ? QStringLiteral("-")
                                                           : QString::number(*h.busy.first().leftMin);
    }
    if (reader == QLatin1String("busy")) {
        const HallState hall = HallState::fromJson(answer);
        QStringList pcs;
        // The numbers are written in the order the reader holds them. The body with the keys "12"
        // and "3" expects "3,12", so the reader must order by number; ordered as text, "12" would
        // come first.
        for (const BusyPc &b : hall.busy)
            pcs << QString::number(b.pc);
        return joined(pcs);
    }
    if (reader == QLatin1String("parts")) {
        // The state is kept in a local because the loop below walks a list deep inside it. The
        // body must hold at least one history bill with a payment, since first() and the arrow are
        // used without a check.
        const BillsState bills = BillsState::fromJson(answer);
        QStringList out;
        // A NUL in a key is written out as a visible \0, because the expected text comes from a C
        // string literal, which would end at a real NUL. The key is copied first, as replace()
        // changes the string it is called on.
        for (const auto &[key, amount] : bills.history.first().payment->parts)
            out << QString(key).replace(QChar(0), QLatin1String("\\0")) + QLatin1Char('=') + QString::number(amount);
        return joined(out);
    }
    if (reader == QLatin1String("total"))
        return QString::number(BillsState::fromJson(answer).open.first().total);
    if (reader == QLatin1String("close")) {
        // One text covers both maps: team shares first, then advances marked "adv", so a row can
        // fill either part alone and the other adds nothing.
        const CloseInfo info = CloseInfo::fromJson(answer);
        QStringList out;
        for (auto it = info.team.begin(); it != info.team.end(); ++it)
            out << it.key() + QLatin1Char('=') + QString::number(*it);
        QList<qint64> ids = info.advances.keys();
        // Sorting the ids by number makes the text independent of the order in which the container
        // returns its keys: advances under "12" and "7" come out as "adv7=5000,adv12=100".
        std::sort(ids.begin(), ids.end());
        for (const qint64 id : ids)
            out << QStringLiteral("adv%1=%2").arg(id).arg(info.advances.value(id));
        return joined(out);
    }
    // The share is asked for one fixed role, so the rows vary the income and the percentage alone.
    if (reader == QLatin1String("bonus"))
        return QString::number(CloseInfo::fromJson(answer).bonus(QStringLiteral("cashier")));
    // Two steps are under test here: open() picks the debts and owed() adds them. The refusal of a
    // sum past the limit may come from either, and the row sees the same message.
    if (reader == QLatin1String("owed"))
        return QString::number(RedzoneState::owed(RedzoneState::fromJson(answer).open()));
    if (reader == QLatin1String("wages"))
        return QString::number(Wages::fromJson(answer).billsTotal());
    // Ids are kept as text, since an answer may send a number or a string: 7 and "lg-8" give
    // "7:1500,lg-8:500".
    if (reader == QLatin1String("topups")) {
        QStringList out;
        for (const FreeTopup &t : freeTopupsFromJson(answer))
            out << t.id + QLatin1Char(':') + QString::number(t.amount);
        return joined(out);
    }
    if (reader == QLatin1String("bar line")) {
        const BillsState bills = BillsState::fromJson(answer);
        // The bar line is found by the multiplication sign in its label, as the bill has other
        // rows too. A line without an amount gives an empty text and a bill without such a line
        // gives "no line", so neither can pass for a price.
        for (const BillRow &row : waBill(bills.open, QStringLiteral("77011234567")).rows)
            if (row.label.contains(QStringLiteral(" ×")))
                return row.amount.value_or(QString());
        return QStringLiteral("no line");
    }
    if (reader == QLatin1String("stats")) {
        QStringList out;
        // The values are written without labels, in the order obStats returns them, so a new or
        // moved stat changes the expected text of the "stats" rows.
        for (const ObStat &s : obStats(ObState::fromJson(answer)))
            out << QString::number(s.value);
        return joined(out);
    }
    if (reader == QLatin1String("groups")) {
        QStringList out;
        for (const ObGroup &g : obGroups(ObState::fromJson(answer).entries))
            out << QString::number(g.sum);
        return joined(out);
    }
    if (reader == QLatin1String("took"))
        return QString::number(ObTook::fromJson(answer).total);
    if (reader == QLatin1String("round"))
        return QString::number(HallState::fromJson(answer).round.count);
    if (reader == QLatin1String("moves")) {
        const HallState hall = HallState::fromJson(answer);
        // Both numbers are read back in the order from, to, so swapped fields would show: a move
        // from 3 to 12 is "3>12".
        return QStringLiteral("%1>%2").arg(hall.moves.first().from).arg(hall.moves.first().to);
    }
    if (reader == QLatin1String("booked pcs")) {
        // The list is held while its PCs are read: a range-for keeps only the
        // last temporary of its expression alive, not the list it came from.
        const BookingList list = BookingList::fromJson(answer);
        QStringList pcs;
        for (const int pc : list.bookings.first().pcs)
            pcs << QString::number(pc);
        return joined(pcs);
    }
    if (reader == QLatin1String("method")) {
        const MethodHistory h = MethodHistory::fromJson(answer, QStringLiteral("/api/cash/method"));
        // The credits are added before the rows are written, so a credit list past the limit
        // refuses the answer even when it has no payment rows.
        const CreditSums sums = creditSums(h.credit);
        QStringList out;
        for (const MethodPay &p : h.rows)
            out << p.pc + QLatin1Char('/') + p.phone;
        return joined(out) + QStringLiteral(";%1").arg(sums.onBills);
    }
    if (reader == QLatin1String("recon")) {
        const Recon recon = Recon::fromJson(answer);
        QStringList out;
        for (const ReconItem &i : recon.missing)
            out << i.time;
        // The times show that each item was read and the figure after the semicolon shows their
        // sum, signs included: 1500 and -500 give "10:00,11:00;1000".
        return joined(out) + QStringLiteral(";%1").arg(ReconText::missingSum(recon));
    }
    if (reader == QLatin1String("credit left"))
        return QString::number(Credits::fromJson(answer).credits.first().left);
    if (reader == QLatin1String("report")) {
        const ShiftReport r = ShiftReport::fromJson(answer);
        return QStringLiteral("%1,%2,%3,%4").arg(r.barCount).arg(r.barTotal).arg(r.pcTotal).arg(r.topupTotal);
    }
    // The shift is dereferenced without a check, so a body for this reader must contain one. The
    // rows that use it expect fromJson to throw on a bad shift before the arrow is reached.
    if (reader == QLatin1String("opening cash"))
        return QString::number(ShiftReport::fromJson(answer).shift->openingCash);
    if (reader == QLatin1String("report lists")) {
        const ShiftReport r = ShiftReport::fromJson(answer);
        QStringList out;
        for (const ReportExpense &e : r.expenses)
            out << QString::number(e.amount);
        // Expenses come first as bare amounts, then top-ups as pc=amount, so "1200,7=500" tells
        // the two lists apart without a separator of its own.
        for (const auto &[pc, amount] : r.topupsByPc)
            out << pc + QLatin1Char('=') + QString::number(amount);
        return joined(out);
    }
    if (reader == QLatin1String("counted cash")) {
        const auto counted = ShiftReport::fromJson(answer).shift->countedCash;
        // Counted cash may be missing from a shift, and the dash keeps that apart from a count of
        // 0.
        return counted ? QString::number(*counted) : QStringLiteral("—");
    }
    if (reader == QLatin1String("pay")) {
        const PayAnswer a = PayAnswer::fromJson(answer);
        // The change comes last because it may be left out of the answer: the body with covered,
        // back and kept alone expects "500,0,200,0", while a missing kept is an error.
        return QStringLiteral("%1,%2,%3,%4").arg(a.covered).arg(a.back).arg(a.kept).arg(a.change);
    }
    if (reader == QLatin1String("writeoff")) {
        const auto a = WriteoffAnswer::fromJson(answer);
        // An answer that says nothing yields no value and becomes "silent". That differs from a
        // half-filled answer, which must throw: an amount without left is refused, naming left.
        return a ? QStringLiteral("%1,%2").arg(a->amount).arg(a->left) : QStringLiteral("silent");
    }
    if (reader == QLatin1String("history row"))
        return QString::number(ShiftHistory::fromJson(answer).rows.first().amount);
    if (reader == QLatin1String("period expense") || reader == QLatin1String("period time")) {
        // mid(7) cuts off "period " with its space, so the rest of the reader's name, "expense" or
        // "time", is passed on as the kind of report. A new name in this branch must keep that
        // prefix.
        const PeriodReport r = PeriodReport::fromJson(reader.mid(7), answer);
        QStringList out;
        // The kind decides which map is shown: "time" is split by payment method, "expense" by
        // kind of expense. Both belong to the local report, which outlives the loop.
        for (const auto &[key, amount] : reader.endsWith(QLatin1String("time")) ? r.byMethod : r.byKind)
            out << key + QLatin1Char('=') + QString::number(amount);
        return joined(out);
    }
    if (reader == QLatin1String("period bar")) {
        QStringList out;
        // A data member taken straight from the returned report keeps the whole report alive for
        // the loop. Putting a call such as first() in between would lose that, as in the branch
        // for booked PCs.
        for (const PeriodBarRow &row : PeriodReport::fromJson(QStringLiteral("bar"), answer).barRows)
            out << QString::number(row.profit);
        return joined(out);
    }
    if (reader == QLatin1String("household")) {
        const HozPayload h = HozPayload::fromJson(answer);
        // The month's sum is put first, so the list is never empty and a body with one item at
        // price 0 reads "900,0".
        QStringList out{QString::number(h.monthSum)};
        for (const HozItem &i : h.items)
            out << QString::number(i.price);
        return joined(out);
    }
    if (reader == QLatin1String("sales avg")) {
        const auto avg = ObSales::fromJson(answer).avg;
        // An average that was not sent is a dash and not 0, because 0 would claim that sales were
        // counted and averaged nothing.
        return avg ? QString::number(*avg) : QStringLiteral("—");
    }
    if (reader == QLatin1String("invoice ids")) {
        QStringList out;
        for (const Invoice &i : Invoices::fromJson(answer).invoices)
            out << i.id + (i.readable() ? QString() : QStringLiteral("?"));
        return joined(out);
    }
    if (reader == QLatin1String("method figures")) {
        const MethodHistory h = MethodHistory::fromJson(answer, QStringLiteral("/api/cash/method"));
        return QStringLiteral("%1,%2,%3").arg(h.count).arg(h.pcSum).arg(h.phoneSum);
    }
    if (reader == QLatin1String("products")) {
        const ProductsFeed feed = ProductsFeed::fromJson(answer);
        return QString::number(feed.products.size());
    }
    if (reader == QLatin1String("payments")) {
        const Payments p = Payments::fromJson(answer);
        // The month is fixed here, so the payments in the bodies must carry the same period to be
        // counted.
        return QString::number(payHistory(p, QStringLiteral("2026-12")).total);
    }
    if (reader == QLatin1String("split")) {
        const Reports::Split s = Reports::split(ShiftReport::fromJson(answer));
        // Fridge revenue stands first and lounge revenue second, so two fridge products of 1500
        // give "3000,0".
        return QStringLiteral("%1,%2").arg(s.fridgeRev).arg(s.loungeRev);
    }
    // A misspelt reader name in a row stops the whole run here instead of giving a text that might
    // be compared. qFatal does not return, so no value is needed after it.
    qFatal("unknown reader");
}

// Builds a body of equal open debts in which left is the figure that varies, with amount and paid
// fixed at 1 and 0. The comma goes before each item but the first, because a trailing comma is not
// JSON and would be refused before any debt was read.
QByteArray debts(int count, qint64 left)
{
    // The text is put together by hand, so the numbers reach the decoder as the digits written
    // here. Wrapping a literal in QByteArray also makes the plus signs below join texts; two bare
    // literals cannot be added.
    QByteArray out = R"({"debts":[)";
    for (int i = 0; i < count; ++i)
        out += (i ? "," : "") + QByteArray(R"({"status":"OPEN","amount":1,"paid":0,"left":)") + QByteArray::number(left) + "}";
    return out + "]}";
}

// Works like debts() for the wage list: the bills hold nothing but a total, so the one thing that
// can go wrong is the sum.
QByteArray wageBills(int count, qint64 total)
{
    QByteArray out = R"({"bills":[)";
    for (int i = 0; i < count; ++i)
        out += (i ? "," : "") + QByteArray(R"({"total":)") + QByteArray::number(total) + "}";
    return out + "]}";
}

// A shift report with every required figure; extra is spliced into the top
// level and summary into the summary.
QByteArray report(const QByteArray &summary, const QByteArray &extra = {})
{
    // A comma is added just when there is something to splice in, which keeps the body valid JSON
    // for empty arguments. Some rows later put a shift or expenses in by replacing the text
    // "income" in quotes. replace() changes every occurrence, so that key must stay in the body
    // and appear once.
    return R"({"summary":{"byMethod":{"BANK":0,"POS":0,"FREEDOM":0},"expensesTotal":0,"withdrawals":0,)"
           R"("collections":0)" + (summary.isEmpty() ? QByteArray() : "," + summary)
           + R"(},"income":0,"cashNet":0)" + (extra.isEmpty() ? QByteArray() : "," + extra) + "}";
}

// For rows that vary the summary alone. The top-ups are filled with zeros because a report without
// them is refused, and that error would hide the one the row is after.
QByteArray reportFigures(const QByteArray &figures)
{
    return report(figures, R"("topups":{"count":0,"total":0})");
}

// Builds a report with count equal fridge products, so the whole amount lands in the first figure
// of "split". The summary figures are zero and barTotal may be left out because barCount is 0.
QByteArray products(qint64 revenue, int count)
{
    QByteArray list;
    for (int i = 0; i < count; ++i)
        list += (i ? "," : "") + QByteArray(R"({"name":"Кола","qty":1,"type":"fridge","revenue":)")
              + QByteArray::number(revenue) + "}";
    return report(R"("barCount":0,"pcTotal":0)", R"("topups":{"count":0,"total":0},"products":[)" + list + "]");
}

// The entries share one "what", so they fall into a single group and the expected text is one sum:
// three of 2500 give "7500".
QByteArray obEntries(qint64 amount, int count)
{
    QByteArray list;
    for (int i = 0; i < count; ++i)
        list += (i ? "," : "") + QByteArray(R"({"what":"Аренда","amount":)") + QByteArray::number(amount) + "}";
    return R"({"entries":[)" + list + "]}";
}

// The number is pasted in as text, not passed as a numeric type. A value such as
// 2500.0000000000001 would lose its last digit in a double before the decoder ever saw it.
QByteArray cash(const QByteArray &number) { return R"({"summary":{"expectedCash":)" + number + "}}"; }

// count items of one list, each made by item(i).
QJsonArray listOf(int count, const std::function<QJsonObject(int)> &item)
{
    // The index starts at 0, so makers that need an id use i + 1, which keeps the ids distinct and
    // above zero.
    QJsonArray out;
    for (int i = 0; i < count; ++i)
        out.append(item(i));
    return out;
}

// What each helper that adds money from an answer makes of count figures of
// the same size, read from the answer by its reader: the sum, or the read's
// error naming the list (a dash where a figure stands for none).
QString summed(const QString &helper, int count, qint64 figure)
{
    // Every branch below builds its answer as JSON values and hands it straight to the reader. The
    // text decoder is not involved, so a refusal comes from the reader or from the adding itself.
    const auto n = [](qint64 v) { return QString::number(v); };
    if (helper == QLatin1String("invoices") || helper == QLatin1String("invoice tiles")) {
        // The same invoices serve both helpers. They are all WAITING, so each of them counts
        // towards the waiting tile as well as the plain sum.
        const Invoices inv = Invoices::fromJson(QJsonObject{{"invoices", listOf(count, [figure](int i) {
            return QJsonObject{{"id", i + 1}, {"status", "WAITING"}, {"supplier", "Напитки"}, {"amount", figure},
                               {"createdAt", "2025-03-01T10:00:00Z"}, {"createdBy", "Алия"}};
        })}});
        if (helper == QLatin1String("invoices"))
            return n(Inv::amountOf(inv.invoices));
        // The time is passed in and set one day after the invoices were created, so the tiles do
        // not depend on the day the test is run.
        return n(Inv::tiles(inv, {}, QDateTime(QDate(2025, 3, 2), QTime(10, 0), Qt::UTC)).waitingSum);
    }
    if (helper == QLatin1String("paid wage bills"))
        return n(wageBillsSum(Wages::fromJson(QJsonObject{{"paid", listOf(count, [figure](int i) {
                                                  return QJsonObject{{"shiftId", i + 1}, {"total", figure}};
                                              })}}).paid));
    if (helper == QLatin1String("wage notice"))
        return n(paidWagesSum(PaidWages::fromJson(QJsonObject{{"wages", listOf(count, [figure](int i) {
                                                     return QJsonObject{{"id", i + 1}, {"total", figure}};
                                                 })}}).wages));
    // Total and deposit get the same figure, so one set of bills serves both helpers, and the end
    // of the helper's name decides which field is added.
    if (helper.startsWith(QLatin1String("open bills"))) {
        const BillsState bills = BillsState::fromJson(QJsonObject{{"open", listOf(count, [figure](int i) {
            return openBill({.id = i + 1, .total = figure, .deposit = figure});
        })}});
        if (helper.endsWith(QLatin1String("paid together")))
            return n(payFigures(bills.open.first(), bills.open.mid(1)).total);
        return n(sumOfTabs(bills.open, [](const Tab &t) { return t.deposit; }));
    }
    if (helper == QLatin1String("closed bills"))
        return n(sumOfTabs(BillsState::fromJson(QJsonObject{{"history", listOf(count, [figure](int i) {
                                                   return billRecord(QJsonObject{{"id", i + 1}, {"total", figure}});
                                               })}}).history,
                           [](const Tab &t) { return t.total; }));
    if (helper == QLatin1String("exchange")) {
        // The history row's own amount is 1, so a refusal can come from its lines and not from the
        // row. The lines are what the expected error names.
        const ShiftHistory h = ShiftHistory::fromJson(QJsonObject{
            {"number", 41},
            {"rows", QJsonArray{QJsonObject{{"key", "a"}, {"amount", 1}, {"lines", listOf(count, [figure](int) {
                                                return QJsonObject{{"name", "Кола"}, {"qty", 1}, {"amount", figure}};
                                            })}}}}});
        QList<ReturnLine> back;
        for (const ExchangeRow::Line &line : h.rows.first().exchangeRow().lines) {
            back << ReturnLine::of(line);
            // Each line is returned in full. With a quantity of 1 and the count at its maximum, a
            // line is worth exactly its amount, and the sum is count times the figure.
            back.last().count = back.last().max;
        }
        return n(backSum(back));
    }
    if (helper.startsWith(QLatin1String("news")) || helper == QLatin1String("recap")) {
        // One item carries both amount and total, so the same maker can fill either list,
        // whichever of the two fields the sum reads.
        const auto item = [figure](int) { return QJsonObject{{"amount", figure}, {"total", figure}}; };
        const HomeData home = HomeData::fromJson(
            QJsonObject{{"news", QJsonObject{{"coll", helper == QLatin1String("recap") ? QJsonArray{} : listOf(count, item)}}},
                        {"recap", QJsonObject{{"shifts", helper == QLatin1String("recap") ? listOf(count, item) : QJsonArray{}}}}});
        return n(helper == QLatin1String("recap") ? recapSum(home.recap.shifts) : newsSum(home.news->coll));
    }
    if (helper == QLatin1String("envelopes"))
        return n(obEnvSum(ObState::fromJson(QJsonObject{{"envelopes", listOf(count, [figure](int i) {
                                                 return QJsonObject{{"name", QString::number(i)}, {"amount", figure}};
                                             })}}).envelopes));
    // The balances are an object with named accounts and not a list, so count can be at most 4;
    // at(i) has no name beyond that. This is why the helper has its own rows and is not run with
    // 1024 or 1025.
    if (helper == QLatin1String("club's money")) {
        QJsonObject balances;
        for (int i = 0; i < count; ++i)
            balances.insert(QStringList{"kaspi", "clubcash", "freedom", "cash"}.at(i), figure);
        return n(obTotal(ObState::fromJson(QJsonObject{{"balances", balances}})));
    }
    // The pointer to the member tells sumOf which field of a hall to add, so the test exercises
    // the shared adder with the total.
    if (helper == QLatin1String("halls"))
        return n(Zones::sumOf(ZonesPayload::fromJson(QJsonObject{{"zones", listOf(count, [figure](int) {
                                                           return QJsonObject{{"total", figure}};
                                                       })}}).zones,
                              &ZoneRecord::total));
    // Amount and paid hold the same figure, so the two helpers differ just in the field they add,
    // and both must refuse by naming the debts.
    if (helper.startsWith(QLatin1String("debts"))) {
        const RedzoneState red = RedzoneState::fromJson(QJsonObject{{"debts", listOf(count, [figure](int i) {
            return debtRecord(QJsonObject{{"id", i + 1}, {"status", "OPEN"}, {"amount", figure}, {"paid", figure}});
        })}});
        return n(helper.endsWith(QLatin1String("paid")) ? Red::paidOf(red.debts) : Red::amountOf(red.debts));
    }
    // Each good is expected once and counted one short, so its worth is exactly its price. The ids
    // must differ, because the differences are kept in a map by id and equal ids would fold into
    // one entry.
    if (helper == QLatin1String("bar recount")) {
        const BarCountState count_ = BarCountState::fromJson(QJsonObject{{"open", true}, {"rows", listOf(count, [figure](int i) {
            return QJsonObject{{"id", i + 1}, {"name", "Кола"}, {"expected", 1}, {"price", figure}};
        })}});
        QMap<qint64, int> diffs;
        for (const BarCountRow &r : count_.rows)
            diffs.insert(r.id, -1);
        // The last argument has the sign of the differences, and the small row expects a positive
        // 7500 for three goods that are short. Past the limit the result is empty, not an
        // exception, hence the dash.
        const auto worth = countWorth(count_.rows, diffs, -1);
        return worth ? n(*worth) : QStringLiteral("—");
    }
    // Price and cost are equal and each good is picked once with a stock of 1, so both sums come
    // to count times the figure. An unreachable sum is an empty value here too.
    if (helper == QLatin1String("picked goods") || helper == QLatin1String("picked goods at cost")) {
        const QList<Product> products = ProductsFeed::fromJson(QJsonObject{{"products", listOf(count, [figure](int i) {
            return QJsonObject{{"id", i + 1}, {"name", "Кола"}, {"price", figure}, {"cost", figure}, {"stock", 1}};
        })}}).products;
        PickedGoods picked;
        for (const Product &p : products)
            picked.add(p.id);
        const auto worth = helper.endsWith(QLatin1String("cost")) ? picked.costSum(products) : picked.priceSum(products);
        return worth ? n(*worth) : QStringLiteral("—");
    }
    // Guards the helper names in the same way as the reader names above: a row naming no branch
    // ends the run.
    qFatal("unknown helper");
}

} // namespace

// Qt Test runs each private slot as a test and calls the slot with the same name plus _data first
// to fill its table. The two tables of answers end in checkFigure; the large and the deeply nested
// answers are checked separately, as they concern cost and stack and not figures.
class TstExactAnswers : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void bodies_data()
    {
        // The values streamed into a row must follow these columns in order and type: reader,
        // body, expected. The reader has to be a name that figure() knows.
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QByteArray>("body");
        // The figure read, or "error:" and a part of the message.
        QTest::addColumn<QString>("expected");

        // Fractions the double cannot hold are no whole tenge.
        QTest::newRow("0.99999999999999999") << "cash" << cash("0.99999999999999999") << "error:";
        // The nearest double to this number is exactly 2500, so a check made after conversion
        // would see a whole figure. The refusal must come from the digits in the text, and the
        // message quotes them as sent.
        QTest::newRow("2500.0000000000001") << "cash" << cash("2500.0000000000001") << "error:2500.0000000000001";
        // This is 2^52 and a half. Doubles of that size are a whole unit apart, so the half would
        // vanish and the figure would look whole.
        QTest::newRow("4503599627370496.5") << "cash" << cash("4503599627370496.5") << "error:";
        QTest::newRow("-2500.0000000000001") << "cash" << cash("-2500.0000000000001") << "error:";
        // Too small for a double, which would turn it into 0. A figure that is not zero must not
        // be read as an empty till.
        QTest::newRow("1e-400") << "cash" << cash("1e-400") << "error:";
        // The bad number sits in a list that this reader's output does not show. The answer is
        // refused all the same, so one unreadable number is enough to reject the whole body.
        QTest::newRow("in a list") << "busy" << QByteArray(R"({"live":{"busy":{"3":{}}},"clean":[1,0.99999999999999999]})")
                                   << "error:";
        // Minutes may be fractions, yet this one would round to 5 in a double. It is refused,
        // while 4.5, which a double holds exactly, is accepted further down.
        QTest::newRow("in minutes") << "minutes" << QByteArray(R"({"live":{"busy":{"3":{"leftMin":4.9999999999999999}}}})")
                                    << "error:";
        // Whole numbers however they are written, and fractions that are fractions.
        QTest::newRow("2500.0") << "cash" << cash("2500.0") << "2500";
        // Whether a number is whole depends on its value and not its spelling: 2.5 moved three
        // places is 2500, and 250000 moved back two places is 2500 as well.
        QTest::newRow("2.5e3") << "cash" << cash("2.5e3") << "2500";
        QTest::newRow("25E+2") << "cash" << cash("25E+2") << "2500";
        QTest::newRow("250000e-2") << "cash" << cash("250000e-2") << "2500";
        // A negative zero must come out as plain "0", without a sign.
        QTest::newRow("-0") << "cash" << cash("-0") << "0";
        QTest::newRow("-0.0") << "cash" << cash("-0.0") << "0";
        QTest::newRow("0e5") << "cash" << cash("0e5") << "0";
        // A double holds 12.5 exactly, so the text itself is fine and the money field is what
        // refuses it. That is why the error names the field here and not the number.
        QTest::newRow("12.5 stays a fraction") << "cash" << cash("12.5") << "error:summary.expectedCash";
        QTest::newRow("minutes 4.5") << "minutes" << QByteArray(R"({"live":{"busy":{"3":{"leftMin":4.5}}}})") << "4.5";
        // Spellings JSON does not have.
        QTest::newRow("1.") << "cash" << cash("1.") << "error:не JSON";
        // JSON needs a digit on both sides of the point and after an exponent's "e", and allows no
        // plus sign, leading zero or hexadecimal form. Lenient number parsers take several of
        // these, so each has a row.
        QTest::newRow(".5") << "cash" << cash(".5") << "error:не JSON";
        QTest::newRow("-0.") << "cash" << cash("-0.") << "error:не JSON";
        QTest::newRow("1.e5") << "cash" << cash("1.e5") << "error:не JSON";
        QTest::newRow("+1") << "cash" << cash("+1") << "error:не JSON";
        QTest::newRow("01") << "cash" << cash("01") << "error:не JSON";
        QTest::newRow("1e") << "cash" << cash("1e") << "error:не JSON";
        QTest::newRow("-") << "cash" << cash("-") << "error:не JSON";
        QTest::newRow("0x10") << "cash" << cash("0x10") << "error:не JSON";
        QTest::newRow("trailing comma") << "cash" << QByteArray(R"({"summary":{"expectedCash":1,}})") << "error:не JSON";

        // Strings hold no raw control characters.
        QTest::newRow("raw TAB in a text") << "busy" << QByteArray("{\"live\":{\"at\":\"12:00\t\"}}")
                                           << "error:управляющий символ";
        // These bodies are ordinary literals, so \n becomes a real line feed inside the JSON
        // string. In a raw literal it would be the two characters of a valid escape and the row
        // would test nothing.
        QTest::newRow("raw LF in a key") << "busy" << QByteArray("{\"live\n\":{}}") << "error:управляющий символ";
        QTest::newRow("raw 0x01") << "busy" << QByteArray("{\"live\":{\"at\":\"\x01\"}}") << "error:управляющий символ";
        // The raw literal keeps the backslash and the t, so the decoder gets the escaped form,
        // which is allowed, and goes on to read PC 4.
        QTest::newRow("escaped TAB") << "busy" << QByteArray(R"({"live":{"at":"12:00\t","busy":{"4":{}}}})") << "4";
        QTest::newRow("bad escape") << "busy" << QByteArray(R"({"live":{"at":"\x41"}})") << "error:не JSON";

        // Keys are the text they are.
        const QByteArray paid = R"({"history":[{"id":1,"bill":{"total":5000,"minutes":0},"payment":{"parts":)";
        // The shared beginning stops right after "parts":, so each row supplies the parts object
        // and then closes the payment, the bill, the list and the answer itself.
        QTest::newRow("key in Cyrillic") << "parts" << paid + R"({"Наличные":5000}}}]})" << "Наличные=5000";
        QTest::newRow("fraction under a Cyrillic key") << "parts" << paid + R"({"Наличные":0.5}}}]})"
                                                       << "error:payment.parts.Наличные";
        // The two keys differ by a trailing NUL alone. Handled as C strings they would be one key,
        // and 7 could replace 1000.
        QTest::newRow("key with NUL") << "parts" << paid + R"({"CASH":1000,"CASH\u0000":7}}}]})"
                                      << "CASH=1000,CASH\\0=7";
        QTest::newRow("key given twice") << "parts" << paid + R"({"CASH":1000,"CASH":7}}}]})" << "error:ключ повторяется";
        QTest::newRow("key given twice, escaped") << "parts" << paid + R"({"CASH":1000,"\u0043ASH":7}}}]})"
                                                  << "error:ключ повторяется";
        QTest::newRow("role outside ASCII") << "close" << QByteArray(R"({"team":{"кассир":12}})") << "кассир=12";

        // Keys that are ids: the plain decimal form only.
        QTest::newRow("PC keys") << "busy" << QByteArray(R"({"live":{"busy":{"12":{},"3":{}}}})") << "3,12";
        // A number parser that takes a sign, spaces or leading zeros would read "+12", " 12" and
        // "012" all as 12, and two entries would quietly become one PC. The key must be exactly
        // the digits of the number.
        QTest::newRow("PC key +12") << "busy" << QByteArray(R"({"live":{"busy":{"12":{},"+12":{}}}})") << "error:+12";
        QTest::newRow("PC key blank 12") << "busy" << QByteArray(R"({"live":{"busy":{" 12":{}}}})") << "error: 12";
        QTest::newRow("PC key 012") << "busy" << QByteArray(R"({"live":{"busy":{"012":{}}}})") << "error:012";
        QTest::newRow("PC key 0") << "busy" << QByteArray(R"({"live":{"busy":{"0":{}}}})") << "error:live.busy.0";
        // This is 2^32 + 1, which would become PC 1 if it were cut down to 32 bits.
        QTest::newRow("PC key beyond int") << "busy" << QByteArray(R"({"live":{"busy":{"4294967297":{}}}})")
                                           << "error:4294967297";
        QTest::newRow("PC key twice") << "busy" << QByteArray(R"({"live":{"busy":{"12":{},"12":{}}}})")
                                      << "error:ключ повторяется";
        QTest::newRow("advances") << "close" << QByteArray(R"({"advances":{"12":100,"7":5000}})") << "adv7=5000,adv12=100";
        // Trimmed, the second key would also be 12, and 5000 could take the place of 100 in the
        // wrong person's advance.
        QTest::newRow("advance 12 and blank 12") << "close" << QByteArray(R"({"advances":{"12":100," 12":5000}})")
                                                 << "error:advances. 12";
        // A no-break space counts as white space for Qt's trimming, so it needs a row beside the
        // ordinary blank. The expected part stops before it, as it could not be seen in the text.
        QTest::newRow("advance keyed 12 NBSP") << "close" << QByteArray(R"({"advances":{"12\u00a0":5000}})")
                                               << "error:advances.12";
        QTest::newRow("advance keyed x") << "close" << QByteArray(R"({"advances":{"x":5000}})") << "error:advances.x";
        QTest::newRow("name keyed +3") << "close" << QByteArray(R"({"names":{"+3":"Алия"}})") << "error:names.+3";
        // Read as a floating number, "1e1" would be 10 and the rate would go to somebody else's
        // id.
        QTest::newRow("last rate keyed 1e1") << "close" << QByteArray(R"({"lastBase":{"1e1":8000}})")
                                             << "error:lastBase.1e1";

        // Sums stay within the exact range.
        QTest::newRow("1100 debts of 2^53-1") << "owed" << debts(1100, 9007199254740991) << "error:debts";
        // Each debt is within range, but the sum is 2^53, one past the greatest figure allowed.
        // The next row ends one below that greatest figure and must be accepted.
        QTest::newRow("two debts of 2^52") << "owed" << debts(2, 4503599627370496) << "error:debts";
        QTest::newRow("debts up to 2^53-1") << "owed" << debts(3, 3002399751580330) << "9007199254740990";
        QTest::newRow("1100 wage bills of 2^53-1") << "wages" << wageBills(1100, 9007199254740991) << "error:bills";
        QTest::newRow("wage bills") << "wages" << wageBills(3, 25000) << "75000";
        // 5% of 123450 is 6172.5, and the half goes up to 6173.
        QTest::newRow("bonus") << "bonus" << QByteArray(R"({"income":123450,"pct":5})") << "6173";
        QTest::newRow("bonus of 100%") << "bonus" << QByteArray(R"({"income":1000000,"pct":100})") << "1000000";
        // The percentage is a whole number here, so a check for fractions would let it through,
        // and the product with the income would be far beyond a qint64. The bound of 0 to 100 has
        // to be tested before multiplying.
        QTest::newRow("pct 1e15") << "bonus" << QByteArray(R"({"income":9007199254740991,"pct":1e15})") << "error:pct";
        QTest::newRow("pct 100.5") << "bonus" << QByteArray(R"({"income":1000,"pct":100.5})") << "error:pct";
        QTest::newRow("pct below 0") << "bonus" << QByteArray(R"({"income":1000,"pct":-5})") << "error:pct";

        // Free top-ups through the strict reader.
        QTest::newRow("top-up") << "topups" << QByteArray(R"({"list":[{"id":7,"amount":1500},{"id":"lg-8","amount":500}]})")
                                << "7:1500,lg-8:500";
        QTest::newRow("top-up amount 1500.5") << "topups" << QByteArray(R"({"list":[{"id":7,"amount":1500.5}]})")
                                              << "error:list[0].amount";
        // Text made of digits is not turned into a number. The error gives the place in the list,
        // so the faulty entry can be found.
        QTest::newRow("top-up amount as text") << "topups" << QByteArray(R"({"list":[{"id":7,"amount":"1500"}]})")
                                               << "error:list[0].amount";
        QTest::newRow("top-up id 7.5") << "topups" << QByteArray(R"({"list":[{"id":7.5,"amount":1500}]})")
                                       << "error:list[0].id";
        QTest::newRow("top-up without amount") << "topups" << QByteArray(R"({"list":[{"id":7}]})")
                                               << "error:list[0].amount: нет значения";
        QTest::newRow("top-ups absent") << "topups" << QByteArray("{}") << "";

        // A product of two figures stays within the exact range.
        const QByteArray barBill = R"({"open":[{"id":1,"bill":{"total":0,"minutes":0},"deposit":0,"part":0,"due":0,"items":[)";
        // The expected text comes from money(), so the row checks the product, 1500, and follows
        // any change in how amounts are formatted.
        QTest::newRow("bar line 3 × 500") << "bar line" << barBill + R"({"name":"Кола","qty":3,"price":500}]}]})"
                                          << money(qint64(1500));
        // The product is 10^19, more than a qint64 can hold, so testing the result after
        // multiplying would be too late.
        QTest::newRow("bar line 10^6 × 10^13") << "bar line"
                                               << barBill + R"({"name":"Кола","qty":1000000,"price":10000000000000}]}]})"
                                               << "error:items[0]";
        // The product is -2^53, one past the limit on the negative side, so the bound has to hold
        // for both signs.
        QTest::newRow("bar line −2 × 2^52") << "bar line"
                                            << barBill + R"({"name":"Кола","qty":-2,"price":4503599627370496}]}]})"
                                            << "error:items[0]";
        const QByteArray forecast = R"({"forecast":{"oblTotal":0,"envelopes":0,)";
        QTest::newRow("per day × days") << "stats" << forecast + R"("perDay":1000,"daysLeft":30}})" << "0,0,0,0";
        // Again 10^19, though each factor alone is a valid figure. The check belongs to the
        // multiplication and not to the reading of the two fields.
        QTest::newRow("per day 10^13 × 10^6 days") << "stats" << forecast + R"("perDay":10000000000000,"daysLeft":1000000}})"
                                                   << "error:forecast";
        // The first obligation is already at the limit and the second adds 1, so this is the
        // smallest step past it.
        QTest::newRow("overdue past the limit") << "stats" << QByteArray(R"({"forecast":{"obligations":[)"
                                                                         R"({"amount":9007199254740991,"overdue":true},)"
                                                                         R"({"amount":1,"overdue":true}]}})")
                                                << "error:forecast.obligations";

        // Sums of a list: two figures can pass the limit, and 1 025 of 2^53−1 overflow unchecked.
        QTest::newRow("money moves") << "groups" << obEntries(2500, 3) << "7500";
        QTest::newRow("money moves, two of 2^52") << "groups" << obEntries(4503599627370496, 2) << "error:entries";
        QTest::newRow("money moves, 1025 of 2^53-1") << "groups" << obEntries(9007199254740991, 1025) << "error:entries";
        QTest::newRow("bar products") << "split" << products(1500, 2) << "3000,0";
        QTest::newRow("bar products past the limit") << "split" << products(4503599627370496, 2) << "error:products";
        QTest::newRow("bar products 1025 of 2^53-1") << "split" << products(9007199254740991, 1025) << "error:products";
        QTest::newRow("lounge shares") << "split"
                                       << report(R"("barCount":0,"pcTotal":0)",
                                                 R"("topups":{"count":0,"total":0},"loungePct":50,"products":[)"
                                                 R"({"name":"Латте","qty":1,"type":"lounge","revenue":3000000000000000},)"
                                                 R"({"name":"Чай","qty":1,"type":"lounge","revenue":3000000000000000}])")
                                       << "0,6000000000000000";
        // The revenue is the same 6 × 10^15 that the row above accepts. At 200% each share is 6 ×
        // 10^15 and still fits, but the two together are 1.2 × 10^16 and do not, so the sum of the
        // shares needs its own check.
        QTest::newRow("lounge shares past the limit")
            << "split"
            << report(R"("barCount":0,"pcTotal":0)",
                      R"("topups":{"count":0,"total":0},"loungePct":200,"products":[)"
                      R"({"name":"Латте","qty":1,"type":"lounge","revenue":3000000000000000},)"
                      R"({"name":"Чай","qty":1,"type":"lounge","revenue":3000000000000000}])")
            << "error:products";
        QTest::newRow("method figures") << "method figures" << QByteArray(R"({"count":3,"pcSum":6000,"phoneSum":1500})")
                                        << "3,6000,1500";
        QTest::newRow("method figures left out") << "method figures" << QByteArray(R"({"total":0})") << "0,0,0";
        // A figure left out is 0 for this reader, but one that was sent and is malformed is still
        // an error. The default must not hide it.
        QTest::newRow("method count 2.5") << "method figures" << QByteArray(R"({"count":2.5})") << "error:count";
        QTest::newRow("method PC sum 6000.4") << "method figures" << QByteArray(R"({"pcSum":6000.4})") << "error:pcSum";
        QTest::newRow("method phone sum as text") << "method figures" << QByteArray(R"({"phoneSum":"1500"})")
                                                  << "error:phoneSum";
        QTest::newRow("products") << "products" << QByteArray(R"({"products":[]})") << "0";
        // An absent list must not look like an empty one: the row with [] expects 0 products,
        // while a missing key and null are both refused with the same message.
        QTest::newRow("products left out") << "products" << QByteArray("{}") << "error:products: нет значения";
        QTest::newRow("products null") << "products" << QByteArray(R"({"products":null})")
                                       << "error:products: нет значения";
        QTest::newRow("a month's payments") << "payments"
                                            << QByteArray(R"({"payments":[{"id":1,"amount":1500,"period":"2026-12"},)"
                                                          R"({"id":2,"amount":700,"period":"2026-12"}]})")
                                            << "2200";
        QTest::newRow("a month's payments past the limit")
            << "payments"
            << QByteArray(R"({"payments":[{"id":1,"amount":4503599627370496,"period":"2026-12"},)"
                          R"({"id":2,"amount":4503599627370496,"period":"2026-12"}]})")
            << "error:payments";
        QTest::newRow("credits on bills") << "method"
                                          << QByteArray(R"({"credit":[{"state":"open","amount":4503599627370496},)"
                                                        R"({"state":"open","amount":4503599627370496}]})")
                                          << "error:credit";
        QTest::newRow("missing payments") << "recon"
                                          << QByteArray(R"({"missing":[{"amount":9007199254740991},{"amount":-1}]})")
                                          << "error:missing";
        QTest::newRow("missing payments summed") << "recon"
                                                 << QByteArray(R"({"missing":[{"time":"10:00","amount":1500},)"
                                                               R"({"time":"11:00","amount":-500}]})")
                                                 << "10:00,11:00;1000";

        // Whole numbers in range, never cast into it.
        QTest::newRow("round count 3") << "round" << QByteArray(R"({"round":{"count":3}})") << "3";
        // A cast would make this 2 and drop the rest without a sign.
        QTest::newRow("round count 2.9") << "round" << QByteArray(R"({"round":{"count":2.9}})") << "error:round.count";
        QTest::newRow("round count 1e10") << "round" << QByteArray(R"({"round":{"count":1e10}})") << "error:round.count";
        QTest::newRow("round count -1") << "round" << QByteArray(R"({"round":{"count":-1}})") << "error:round.count";
        QTest::newRow("move 3 to 12") << "moves" << QByteArray(R"({"moves":[{"from":3,"to":12}]})") << "3>12";
        // This is 2^32 + 12. Cut down to 32 bits it would be PC 12, the very target of the valid
        // move above, and the error would go unnoticed.
        QTest::newRow("move to 4294967308") << "moves" << QByteArray(R"({"moves":[{"from":3,"to":4294967308}]})")
                                            << "error:moves[0].to";
        QTest::newRow("move from 0") << "moves" << QByteArray(R"({"moves":[{"from":0,"to":3}]})") << "error:moves[0].from";
        QTest::newRow("booked pcs") << "booked pcs" << QByteArray(R"({"bookings":[{"id":1,"pcs":[3,12]}]})") << "3,12";
        QTest::newRow("booked pc 4294967308") << "booked pcs" << QByteArray(R"({"bookings":[{"id":1,"pcs":[4294967308]}]})")
                                              << "error:pcs[0]";
        QTest::newRow("booked pc 2.5") << "booked pcs" << QByteArray(R"({"bookings":[{"id":1,"pcs":[2.5]}]})")
                                       << "error:pcs[0]";

        // Texts that may be numbers show what was sent.
        QTest::newRow("PC and phone as sent") << "method"
                                              << QByteArray(R"({"rows":[{"pc":12,"phone":"+7 701"},{"pc":12.5,"phone":77011234567},)"
                                                            R"({"pc":false,"phone":true}]})")
                                              << "12/+7 701,12.5/77011234567,/;0";
        // A number past 2^53 has lost digits: the answer is refused before any reader sees it.
        QTest::newRow("PC past 2^53") << "method" << QByteArray(R"({"rows":[{"pc":9007199254740993,"phone":"+7 701"}]})")
                                      << "error:число вне допустимого диапазона";
        // The time is a text field, so a number sent there is shown as written and not refused.
        QTest::newRow("time 12.5") << "recon" << QByteArray(R"({"missing":[{"time":12.5,"amount":0}]})") << "12.5;0";

        // The money section reads one way: absent or no number is 0, a number exactly.
        QTest::newRow("took total") << "took" << QByteArray(R"({"total":1500})") << "1500";
        QTest::newRow("took total as text") << "took" << QByteArray(R"({"total":"много"})") << "0";
        QTest::newRow("took total 1500.5") << "took" << QByteArray(R"({"total":1500.5})") << "error:total";

        // An exponent is read to its last digit.
        const QByteArray nearlyOne = "1000000000000000000001" + QByteArray(999979, '0');
        // The digits are 1 followed by twenty zeros, a 1 and 999979 zeros, and the exponent moves
        // the point back a million places. That leaves 1.000000000000000000001, a fraction that a
        // shortcut on long exponents could take for 1.
        QTest::newRow("1.000000000000000000001 with a seven-digit exponent") << "cash" << cash(nearlyOne + "e-1000000")
                                                                              << "error:";
        // A million zeros and an exponent of minus a million cancel out exactly, so the length of
        // a number alone is no reason to refuse it.
        QTest::newRow("whole with a seven-digit exponent") << "cash" << cash("1" + QByteArray(1000000, '0') + "e-1000000")
                                                           << "1";
        // The exponent is -1 behind nineteen leading zeros, which JSON allows there, so the value
        // is 0.15 and not whole.
        QTest::newRow("exponent of 20 digits") << "cash" << cash("1.5e-00000000000000000001") << "error:";

        // Figures without a default are required.
        QTest::newRow("credit left") << "credit left" << QByteArray(R"({"credits":[{"id":1,"left":1500}]})") << "1500";
        QTest::newRow("credit left as text") << "credit left" << QByteArray(R"({"credits":[{"id":1,"left":"1500"}]})")
                                             << "error:credits[0].left";
        QTest::newRow("credit without left") << "credit left" << QByteArray(R"({"credits":[{"id":1}]})")
                                             << "error:credits[0].left: нет значения";
        QTest::newRow("report figures") << "report"
                                        << report(R"("barCount":2,"barTotal":900,"pcTotal":5000)",
                                                  R"("topups":{"count":1,"total":700})")
                                        << "2,900,5000,700";
        // barTotal may be missing just when there were no bar receipts. With barCount at 2, as in
        // a row below, its absence is an error.
        QTest::newRow("no bar receipts, no bar total") << "report" << reportFigures(R"("barCount":0,"pcTotal":0)")
                                                       << "0,0,0,0";
        QTest::newRow("report without barCount") << "report" << reportFigures(R"("pcTotal":0)")
                                                 << "error:summary.barCount: нет значения";
        QTest::newRow("report without barTotal") << "report" << reportFigures(R"("barCount":2,"pcTotal":0)")
                                                 << "error:summary.barTotal: нет значения";
        QTest::newRow("report without pcTotal") << "report" << reportFigures(R"("barCount":0)")
                                                << "error:summary.pcTotal: нет значения";
        QTest::newRow("report pcTotal as text") << "report" << reportFigures(R"("barCount":0,"pcTotal":"—")")
                                                << "error:summary.pcTotal";
        QTest::newRow("report without topups") << "report" << report(R"("barCount":0,"pcTotal":0)") << "error:topups";
        QTest::newRow("top-ups without total") << "report"
                                               << report(R"("barCount":0,"pcTotal":0)", R"("topups":{"count":0})")
                                               << "error:topups.total: нет значения";
        // The shift is spliced in ahead of "income" by replacing that key with the shift and the
        // key itself, so the rest of the report stays valid.
        QTest::newRow("shift without opening cash") << "opening cash"
                                                    << reportFigures(R"("barCount":0,"pcTotal":0)")
                                                           .replace("\"income\"", R"("shift":{"date":"2026-12-15"},"income")")
                                                    << "error:shift.openingCash: нет значения";
        // The opening cash is fine and is all this reader shows, yet the answer is refused for
        // another field of the shift: the whole report is checked when it is read.
        QTest::newRow("expected cash as text") << "opening cash"
                                               << reportFigures(R"("barCount":0,"pcTotal":0)")
                                                      .replace("\"income\"", R"("shift":{"openingCash":5000,"expectedCash":"x"},"income")")
                                               << "error:shift.expectedCash";

        // Per area: a required figure that is missing or malformed fails
        // naming it; an optional one reads as its answer documents.
        QTest::newRow("report expense without amount")
            << "report lists" << reportFigures(R"("barCount":0,"pcTotal":0)").replace("\"income\"", R"("expenses":[{"label":"Вода"}],"income")")
            << "error:expenses[0].amount: нет значения";
        QTest::newRow("report top-up as text")
            << "report lists" << report(R"("barCount":0,"pcTotal":0)", R"("topups":{"count":1,"total":500,"byPc":[{"pc":7,"amount":"500"}]})")
            << "error:topups.byPc[0].amount";
        QTest::newRow("report lists") << "report lists"
                                      << report(R"("barCount":0,"pcTotal":0)",
                                                R"("expenses":[{"label":"Вода","amount":1200}],"topups":{"count":1,"total":500,"byPc":[{"pc":7,"amount":500}]})")
                                      << "1200,7=500";
        // Written out by hand because report() always puts byMethod in.
        QTest::newRow("report without byMethod") << "report lists" << QByteArray(R"({"summary":{},"income":0,"cashNet":0})")
                                                 << "error:summary.byMethod: нет значения";
        QTest::newRow("counted cash absent shows a dash")
            << "counted cash" << reportFigures(R"("barCount":0,"pcTotal":0)").replace("\"income\"", R"("shift":{"openingCash":0},"income")")
            << "—";
        QTest::newRow("pay answer") << "pay" << QByteArray(R"({"covered":500,"back":0,"kept":200})") << "500,0,200,0";
        QTest::newRow("pay answer without kept") << "pay" << QByteArray(R"({"covered":500,"back":0})")
                                                 << "error:kept: нет значения";
        QTest::newRow("pay answer back as text") << "pay" << QByteArray(R"({"covered":0,"back":"300","kept":0})")
                                                 << "error:back: не число";
        QTest::newRow("write-off answer") << "writeoff" << QByteArray(R"({"amount":1500,"left":-200})") << "1500,-200";
        QTest::newRow("write-off answer says nothing") << "writeoff" << QByteArray("{}") << "silent";
        QTest::newRow("write-off answer without left") << "writeoff" << QByteArray(R"({"amount":1500})")
                                                       << "error:left: нет значения";
        QTest::newRow("history row without amount")
            << "history row" << QByteArray(R"({"number":41,"rows":[{"key":"a","ids":[1],"where":"Касса"}]})")
            << "error:rows[0].amount: нет значения";
        QTest::newRow("history row amount as text")
            << "history row" << QByteArray(R"({"number":41,"rows":[{"key":"a","ids":[1],"where":"Касса","amount":"700"}]})")
            << "error:rows[0].amount";
        QTest::newRow("period kind as text")
            << "period expense" << QByteArray(R"({"total":900,"byKind":{"wage":"900"}})") << "error:byKind.wage";
        // A method that is present with null is malformed, while one that is not mentioned, as in
        // the next row, is just not listed.
        QTest::newRow("period method null") << "period time" << QByteArray(R"({"total":900,"byMethod":{"CASH":null}})")
                                            << "error:byMethod.CASH: нет значения";
        QTest::newRow("period method absent") << "period time" << QByteArray(R"({"total":900,"byMethod":{"BANK":900}})")
                                              << "BANK=900";
        QTest::newRow("period row profit absent") << "period bar"
                                                  << QByteArray(R"({"total":900,"rows":[{"name":"Кола","qty":1,"revenue":900}]})")
                                                  << "0";
        // A price of 0 is valid, so it must be told apart from a missing price, which a later row
        // refuses.
        QTest::newRow("household") << "household"
                                   << QByteArray(R"({"items":[{"id":1,"price":0}],"moves":[],"month":{"count":2,"sum":900}})")
                                   << "900,0";
        QTest::newRow("household without month") << "household" << QByteArray(R"({"items":[],"moves":[]})")
                                                 << "error:month: нет значения";
        QTest::newRow("household month sum as text")
            << "household" << QByteArray(R"({"items":[],"moves":[],"month":{"count":2,"sum":"900"}})") << "error:month.sum";
        QTest::newRow("household item without price")
            << "household" << QByteArray(R"({"items":[{"id":1,"stock":3}],"moves":[],"month":{"count":0,"sum":0}})")
            << "error:items[0].price: нет значения";
        QTest::newRow("sales average absent shows a dash") << "sales avg" << QByteArray(R"({"total":900})") << "—";
        QTest::newRow("sales average") << "sales avg" << QByteArray(R"({"total":900,"avg":450})") << "450";

        // An invoice that cannot be read keeps its card under its id; an id
        // that cannot be read either is no answer, never «Квитанция №0».
        QTest::newRow("unreadable invoice") << "invoice ids" << QByteArray(R"({"invoices":[{"id":88121,"amount":"много"}]})")
                                            << "88121?";
        // The id here is a fraction, so there is nothing to keep the card under and the whole
        // answer fails.
        QTest::newRow("unreadable invoice, id 88121.5")
            << "invoice ids" << QByteArray(R"({"invoices":[{"id":88121.5,"amount":"много"}]})") << "error:invoices[0].id";
        QTest::newRow("bill without total") << "total" << QByteArray(R"({"open":[{"id":1,"bill":{"minutes":5}}]})")
                                            << "error:open[0].bill.total: нет значения";
        QTest::newRow("bill total null") << "total" << QByteArray(R"({"open":[{"id":1,"bill":{"total":null}}]})")
                                         << "error:open[0].bill.total: нет значения";
        // The total may stand beside the bill instead of inside it. When neither place has one, or
        // the inner one is null, the error names the inner path.
        QTest::newRow("bill total at the top") << "total" << QByteArray(R"({"open":[{"id":1,"total":5000,"bill":{"minutes":0},"deposit":0,"part":0,"due":5000}]})")
                                                << "5000";
        QTest::newRow("bill total") << "total" << QByteArray(R"({"open":[{"id":1,"bill":{"total":5000,"minutes":0},"deposit":0,"part":0,"due":5000}]})")
                                      << "5000";
        QTest::newRow("debt without left") << "owed" << QByteArray(R"({"debts":[{"status":"OPEN","amount":1}]})")
                                           << "error:debts[0].left: нет значения";
        QTest::newRow("debt left null") << "owed"
                                        << QByteArray(R"({"debts":[{"status":"OPEN","amount":1,"paid":0,"left":null}]})")
                                        << "error:debts[0].left: нет значения";
    }
    void bodies()
    {
        QFETCH(QString, reader);
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        // Decoding happens inside the lambda, so checkFigure sees errors from the text decoder and
        // from the reader alike. Decoded outside it, a malformed body would fail the test before
        // it could be compared.
        checkFigure([&] { return figure(reader, Api::decodeBody(body)); }, expected);
    }

    // Every helper that adds money from an answer, over figures of 2^53 − 1:
    // two already pass the exact range, 1 024 fill a qint64 and 1 025 would
    // overflow it. Each is a malformed answer naming its list (a dash where
    // the figure is a count's worth), never a wrong figure; small ones add up.
    void sumsInRange_data()
    {
        QTest::addColumn<QString>("helper");
        QTest::addColumn<int>("count");
        QTest::addColumn<qint64>("figure");
        QTest::addColumn<QString>("expected");
        // Each name must match a branch in summed(), and beside it stands the list its error has
        // to name. Helpers that return an empty value and do not throw have the dash.
        const QList<QPair<const char *, const char *>> helpers{
            {"invoices", "error:invoices"},          {"invoice tiles", "error:invoices"},
            {"paid wage bills", "error:paid"},       {"wage notice", "error:wages"},
            {"open bills paid together", "error:open"}, {"open bills' deposits", "error:open"},
            {"closed bills", "error:history"},       {"exchange", "error:lines"},
            {"news", "error:news.coll"},             {"recap", "error:recap.shifts"},
            {"envelopes", "error:envelopes"},        {"halls", "error:zones"},
            {"debts billed", "error:debts"},         {"debts paid", "error:debts"},
            {"bar recount", "—"},                    {"picked goods", "—"},
            {"picked goods at cost", "—"}};
        for (const auto &[helper, refused] : helpers) {
            QTest::addRow("%s: 3 of 2500", helper) << QString::fromUtf8(helper) << 3 << qint64(2500) << "7500";
            // 1024 times 2^53 - 1 is 2^63 - 1024, which still fits a qint64, so an adder that
            // looked for overflow alone would return it. One more figure goes past the end, and
            // both must be refused alike.
            for (const int count : {2, 1024, 1025})
                QTest::addRow("%s: %d of 2^53-1", helper, count)
                    << QString::fromUtf8(helper) << count << qint64(9007199254740991) << QString::fromUtf8(refused);
        }
        QTest::newRow("club's money: 2 of 2500") << "club's money" << 2 << qint64(2500) << "5000";
        QTest::newRow("club's money: 2 of 2^53-1") << "club's money" << 2 << qint64(9007199254740991) << "error:balances";
        // Each of the four balances is in range, but together they make 2^54.
        QTest::newRow("club's money: 4 of 2^52") << "club's money" << 4 << qint64(4503599627370496) << "error:balances";
    }
    void sumsInRange()
    {
        QFETCH(QString, helper);
        QFETCH(int, count);
        QFETCH(qint64, figure);
        QFETCH(QString, expected);
        // The answer is built, read and added inside the lambda, so a refusal at any of those
        // steps is compared with the expected text.
        checkFigure([&] { return summed(helper, count, figure); }, expected);
    }

    // The strict pass reads a large answer in a small share of the decoding.
    void megabyteAnswer_data()
    {
        QTest::addColumn<bool>("strictPassOnly");
        QTest::newRow("decoding") << false;
        QTest::newRow("strict pass") << true;
    }
    void megabyteAnswer()
    {
        QFETCH(bool, strictPassOnly);
        QByteArray body = "{\"debts\":[";
        // Records are added until the body reaches a mebibyte. They mix escaped quotes, letters
        // outside ASCII, 2500.0 and 1.5e3, so the strict pass has to go through its slower cases
        // and not just skip plain digits.
        for (int i = 0; body.size() < 1024 * 1024; ++i)
            body += (i ? "," : "") + QByteArray(R"({"id":)") + QByteArray::number(i)
                  + ",\"status\":\"OPEN\",\"guest\":\"Гость \\\"Айдар\\\" № " + QByteArray::number(i)
                  + "\",\"at\":\"2026-12-15T10:00:00Z\",\"amount\":2500.0,\"paid\":0,\"left\":2500,"
                    "\"lines\":[{\"label\":\"Время\",\"amount\":1.5e3}]}";
        body += "]}";
        if (strictPassOnly) {
            // Declared outside the benchmark block, which may run many times, so that the last
            // result can be checked afterwards.
            std::variant<JsonTextFacts, JsonTextFault> facts;
            QBENCHMARK {
                facts = checkJsonText(body);
            }
            // Confirms that the body was accepted. A fault found early would end the pass at once
            // and make its time meaningless.
            QVERIFY(std::holds_alternative<JsonTextFacts>(facts));
            return;
        }
        QJsonValue value;
        QBENCHMARK {
            value = Api::decodeBody(body);
        }
        // At around 200 bytes a record the body holds some five thousand debts, so more than 1000
        // shows that the list was really decoded and read.
        QVERIFY(RedzoneState::fromJson(value).debts.size() > 1000);
    }

    // Nesting deep enough to exhaust a recursive reader's stack is refused
    // without a crash.
    void deepNesting()
    {
        // The brackets are balanced, so the first text is well formed and depth is the one reason
        // to refuse it. The unclosed form below must end in the same exception and not run out of
        // stack on the way down.
        const QByteArray deep = QByteArray(200000, '[') + QByteArray(200000, ']');
        QVERIFY_THROWS_EXCEPTION(FormatError, Api::decodeBody(deep));
        QVERIFY_THROWS_EXCEPTION(FormatError, Api::decodeBody(QByteArray(200000, '[')));
    }
};

// This main creates no application object, so nothing tested here may depend on an event loop. The
// moc file is included below because the Q_OBJECT class is defined in this source file and not in
// a header.
QTEST_APPLESS_MAIN(TstExactAnswers)
#include "tst_exact_answers.moc"
