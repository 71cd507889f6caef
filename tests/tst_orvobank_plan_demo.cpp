// The planning blocks of Orvo Bank against the demo club: its answers pass
// the app's readers and add up (a plan of 7 with one overdue; the pay
// summary's two shift needs and the week's payments marked in full, in
// part, by 1С and not yet, the month's other payments later; sales of four periods whose parts
// make their totals and whose conclusions all show somewhere; takings with
// cash rows, bonuses and empty months); fees, bonuses and marks are kept,
// a bonus once per clientId; only the director reaches them. And the
// director's walk: asks about 100 000, sets the POS fee, reads last month's
// sales, records and deletes a guest's bonus, marks a payment set aside in
// part.

#include <QJsonArray>
#include <QLabel>
#include <QTest>

#include <cmath>

#include "core/data/orvobank.h"
#include "core/data/orvobank_sales.h"
#include "core/data/orvobank_took.h"
#include "core/formats.h"
#include "screens/orvobank/ob_analyst.h"
#include "screens/orvobank/ob_club_money.h"
#include "screens/orvobank/ob_fees_sheet.h"
#include "screens/orvobank/ob_parts.h"
#include "screens/orvobank/ob_pay_summary.h"
#include "screens/orvobank/ob_sales_card.h"
#include "screens/orvobank/ob_took_sheet.h"
#include "screens/orvobank/ob_overview.h"
#include "screens/orvobank/ob_start.h"
#include "screens/orvobank/orvobank_screen.h"
#include "support/demo_call.h"
#include "support/demo_scope.h"
#include "support/plan_dues.h"
#include "support/sheet_page.h"
#include "widgets/btn.h"
#include "widgets/confirm_dialog.h"
#include "widgets/lazy_grid.h"
#include "widgets/money_field.h"
#include "widgets/page_blocks.h"
#include "widgets/page_tabs.h"
#include "widgets/sheet_form.h"

namespace {

ObState readState(Api &api) { return ObState::fromJson(call(api, "GET", "/api/orvobank").body); }

// A payment of the week the sample has not marked: the last of them.
QString unmarkedPayment(Api &api)
{
    QString title;
    for (const ObPayRow &r : readState(api).paySummary.rows)
        if (r.isMonth() && !r.mark && r.autoSet == 0)
            title = r.title;
    return title;
}

QJsonObject bonus(const QString &clientId, const QString &guest, qint64 amount)
{
    return {{"clientId", clientId}, {"guest", guest}, {"amount", amount}, {"note", ""}};
}

QStringList texts(QWidget *in, const QString &name)
{
    QStringList out;
    for (QLabel *l : in->findChildren<QLabel *>(name))
        out << l->text();
    return out;
}

} // namespace

class TestOrvoBankPlanDemo : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { startScopesStill(); }

    void sampleAddsUp()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(1));
        const ObState s = readState(*demo.api);
        // The planner is the month's dues of the payments and credits pages;
        // the sample has some overdue and some paid whatever the day.
        const QString differs = planMatchesPages(*demo.api);
        QVERIFY2(differs.isEmpty(), qPrintable(differs));
        QVERIFY(std::any_of(s.plan.begin(), s.plan.end(), [](const ObPlanRow &r) { return r.overdue; }));
        QVERIFY(std::any_of(s.plan.begin(), s.plan.end(), [](const ObPlanRow &r) { return r.amount > 0 && r.have == r.amount; }));
        QCOMPARE(s.settings.fee("POS").pct, 1.5);
        QCOMPARE(s.settings.reserve, s.safeInfo.reserve);
        QCOMPARE(s.safeInfo.amount, s.safe);
        // The monthly payments with no amount are the payments page's.
        QStringList noAmount;
        for (const QJsonValue &r : call(*demo.api, "GET", "/api/payments").body["reminders"].toArray())
            if (r["active"].toBool(true) && r["usual"].toInteger() <= 0)
                noAmount << r["title"].toString();
        QCOMPARE(s.safeInfo.unknown, noAmount);
        QCOMPARE(s.paySummary.unknown, noAmount.size());
        const ObPaySummary &p = s.paySummary;
        const QList<ObPayLine> lines = obPayLines(p);
        QCOMPARE(std::count_if(lines.begin(), lines.end(), [](const ObPayLine &l) { return !l.row.isMonth(); }), 2);
        QSet<int> tones;
        for (const ObPayLine &l : lines)
            if (l.row.isMonth())
                tones.insert(obMarkLine(l.row).text.isEmpty() ? -1 : int(obMarkLine(l.row).tone));
        // Marked in full, in part, by 1С, and one not yet.
        QCOMPARE(tones, (QSet<int>{int(ObTone::Green), int(ObTone::Amber), int(ObTone::Grey), -1}));
        // Every payment still due this month is in the week's rows or later.
        QStringList open, summed;
        for (const PlanDue &d : duesOnPages(*demo.api))
            if (!d.paid)
                open << d.title;
        for (const ObPayLine &l : lines)
            if (l.row.isMonth())
                summed << l.row.title;
        for (const ObLater &l : p.later)
            summed << l.title;
        open.sort();
        summed.sort();
        QCOMPARE(summed, open);
        double per = 0;
        for (const ObPayRow &r : p.rows) {
            // A whole-tenge club: "отложил всю сумму" must match the sum shown.
            QVERIFY2(r.per == std::trunc(r.per), qPrintable(r.title));
            per += r.per;
        }
        QCOMPARE(p.total, qint64(per));
        QCOMPARE(double(p.total), per);
        QCOMPARE(p.left, p.income - p.total);

        QStringList conclusions;
        for (const auto &[period, label] : ObSalesPeriod::chips()) {
            const ObSales sales = ObSales::fromJson(call(*demo.api, "GET", obSalesPath(period)).body);
            if (period == ObSalesPeriod::today) {
                // The business day's takings so far, as the home shows them.
                QVERIFY(sales.total > 0);
                QCOMPARE(sales.time + sales.bar, sales.total);
                continue;
            }
            QCOMPARE(sales.time + sales.bar, sales.total);
            qint64 hours = 0, channels = 0, groups = 0, zones = 0, products = 0;
            for (qint64 h : sales.hours)
                hours += h;
            for (const ObSalesChannel &c : sales.channels)
                channels += c.sum;
            for (const ObSalesGroup &g : sales.groups)
                groups += g.sum;
            for (const ObZone &z : sales.zones)
                zones += z.sum;
            for (const ObProduct &pr : sales.products)
                products += pr.sum;
            QCOMPARE(hours, sales.total);
            QCOMPARE(channels, sales.total);
            QCOMPARE(groups, sales.bar);
            QCOMPARE(products, sales.bar);
            QCOMPARE(zones, sales.time);
            for (const QString &c : obConclusions(sales, obSalesView(sales)))
                conclusions << c;
        }
        // Every conclusion shows in some period. The club's takings are
        // mostly time, as the reports count them: the bar leads in none.
        for (const char *start : {"Главный доход — время:", "Больше всего денег", "Больше всего прибыли",
                                  "Мало зарабатываем (наценка", "У 3 товаров", "Лежат без продаж", "Самый денежный час",
                                  "Средняя смена: С1"})
            QVERIFY2(std::any_of(conclusions.begin(), conclusions.end(),
                                 [start](const QString &c) { return c.startsWith(QString::fromUtf8(start)); }),
                     start);

        const ObTook owner = ObTook::fromJson(call(*demo.api, "GET", obTookPath(ObTookKind::owner, 0)).body);
        QVERIFY(!owner.rows.isEmpty());
        QVERIFY(std::any_of(owner.items.begin(), owner.items.end(), [](const ObTookItem &i) {
            return i.name.startsWith("Наличн") && i.qty > 1;
        }));
        const ObTook treat = ObTook::fromJson(call(*demo.api, "GET", obTookPath(ObTookKind::treat, 0)).body);
        QVERIFY(treat.bonus > 0);
        QVERIFY(std::any_of(treat.rows.begin(), treat.rows.end(), [](const ObTookRecord &r) { return !r.id.isEmpty(); }));
        QVERIFY(ObTook::fromJson(call(*demo.api, "GET", obTookPath(ObTookKind::treat, 3)).body).rows.isEmpty());
    }

    // Each period's change lines compare against the period before it, by
    // that period's own figures; «наценка» is profit over the purchase price
    // on the card, its groups and every product alike.
    void salesCompareAndMarkup()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(1));
        const auto read = [&](const char *p) { return ObSales::fromJson(call(*demo.api, "GET", obSalesPath(p)).body); };
        const ObSales month = read("month"), prev = read("prev"), week = read("week");
        QCOMPARE(month.prevTotal, prev.total);
        QCOMPARE(month.prevTime, prev.time);
        QCOMPARE(month.prevBar, prev.bar);
        // Not one ratio for every period.
        QStringList lines;
        for (const ObSales *s : {&month, &prev, &week}) {
            QVERIFY(s->prevTotal > 0);
            QVERIFY(s->prevTotal != s->total);
            lines << obChg(s->total, s->prevTotal, s->vs).text + obChg(s->bar, s->prevBar, s->vs).text;
        }
        lines.removeDuplicates();
        QCOMPARE(lines.size(), 3);

        for (const ObSales *s : {&month, &prev, &week}) {
            for (const ObProduct &p : s->products)
                if (p.m) {
                    const qint64 cost = p.sum - *p.profit;
                    QCOMPARE(*p.m, qint64(std::llround(100.0 * double(*p.profit) / double(cost))));
                }
            const ObSalesView v = obSalesView(*s);
            QCOMPARE(v.barProfit, s->bar - s->barNoCost - s->barCost);
            QCOMPARE(v.barMarkup, std::optional<qint64>(obPct(v.barProfit, s->barCost)));
            QVERIFY(*v.barMarkup > obPct(v.barProfit, s->bar - s->barNoCost)); // a markup, not a margin
        }
    }

    void writesAreKept()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(1));
        const qint64 before = ObTook::fromJson(call(*demo.api, "GET", obTookPath(ObTookKind::treat, 0)).body).total;
        const QString id = newClientId();
        QCOMPARE(call(*demo.api, "POST", "/api/orvobank/bonus", bonus(id, "Асхат", 700)).status, 200);
        QCOMPARE(call(*demo.api, "POST", "/api/orvobank/bonus", bonus(id, "Асхат", 700)).status, 200);
        ObTook after = ObTook::fromJson(call(*demo.api, "GET", obTookPath(ObTookKind::treat, 0)).body);
        QCOMPARE(after.total, before + 700);
        QString booked;
        for (const ObTookRecord &r : after.rows)
            if (r.bonus && r.amount == 700)
                booked = r.id;
        QVERIFY(!booked.isEmpty());
        QCOMPARE(call(*demo.api, "POST", obBonusCancelPath(booked)).status, 200);
        QCOMPARE(call(*demo.api, "POST", obBonusCancelPath(booked)).status, 404);
        QCOMPARE(ObTook::fromJson(call(*demo.api, "GET", obTookPath(ObTookKind::treat, 0)).body).total, before);
        QCOMPARE(call(*demo.api, "POST", "/api/orvobank/bonus", bonus(newClientId(), " ", 700)).status, 400);

        const QString open = unmarkedPayment(*demo.api);
        QVERIFY(!open.isEmpty());
        QCOMPARE(call(*demo.api, "POST", "/api/orvobank/pay-summary/mark", obMarkBody(open, 2000)).status, 200);
        auto mark = [&] {
            for (const ObPayRow &r : readState(*demo.api).paySummary.rows)
                if (r.title == open)
                    return r.mark;
            return std::optional<double>();
        };
        QCOMPARE(mark(), std::optional<double>(2000));
        QCOMPARE(call(*demo.api, "POST", "/api/orvobank/pay-summary/mark", obMarkBody(open, std::nullopt)).status, 200);
        QCOMPARE(mark(), std::nullopt);

        ObFeesDraft fees = ObFeesDraft::of(readState(*demo.api).settings);
        fees.pct["POS"] = "2,5";
        fees.reserve = "200 000";
        finish(putObFees(fees));
        const ObState s = readState(*demo.api);
        QCOMPARE(s.settings.fee("POS").pct, 2.5);
        QCOMPARE(s.settings.reserve, 200000);
        QCOMPARE(s.safeInfo.reserve, 200000);
    }

    // What the payments and credits pages change reaches the planner at
    // once: a reminder made today, a monthly payment paid in full, a credit
    // instalment paid in part, a payment cancelled.
    void plannerFollowsThePages()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(1));
        const QString today = QDateTime::currentDateTimeUtc().addSecs(5 * 3600).date().toString(Qt::ISODate);
        const qint64 day = QDate::fromString(today, Qt::ISODate).day();
        QCOMPARE(call(*demo.api, "POST", "/api/payments/reminders",
                      {{"title", "Вывоз мусора"}, {"amount", 15000}, {"day", day}, {"dayFrom", day}, {"clientId", newClientId()}})
                     .status,
                 200);
        QJsonValue open;
        for (const QJsonValue &r : call(*demo.api, "GET", "/api/payments").body["reminders"].toArray())
            if ((!open.isObject() || r["usual"].toInteger() < open["usual"].toInteger()) && r["status"]["period"].toString() == today.left(7) && r["status"]["state"].toString() != "paid"
                && r["status"]["state"].toString() != "paused" && r["usual"].toInteger() > 0)
                open = r;
        QVERIFY(open.isObject());
        QCOMPARE(call(*demo.api, "POST", "/api/payments/pay",
                      {{"reminderId", open["id"]}, {"period", today.left(7)}, {"date", today}, {"full", true},
                       {"parts", QJsonArray{QJsonObject{{"way", "cash"}, {"amount", open["usual"].toInteger()}}}},
                       {"files", QJsonArray{}}, {"clientId", newClientId()}})
                     .status,
                 200);
        QCOMPARE(call(*demo.api, "POST", "/api/credits/1/pay", {{"amount", 10000}, {"wallet", "kaspi"}, {"clientId", newClientId()}}).status,
                 200);
        const QString differs = planMatchesPages(*demo.api);
        QVERIFY2(differs.isEmpty(), qPrintable(differs));
        const QList<ObPlanRow> plan = readState(*demo.api).plan;
        const auto row = [&](const QString &title) {
            for (const ObPlanRow &r : plan)
                if (r.title == title)
                    return r;
            return ObPlanRow{};
        };
        QCOMPARE(row("Вывоз мусора").amount, 15000);
        QCOMPARE(row(open["title"].toString()).have, row(open["title"].toString()).amount);
        QCOMPARE(row(open["title"].toString()).today, 0);
        QVERIFY(row("Рассрочка на ПК").have >= 10000);
    }

    void onlyTheDirector()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(2));
        for (const QString &path : {obSalesPath("month"), obTookPath("treat", 0)})
            QCOMPARE(call(*demo.api, "GET", path).status, 403);
        QCOMPARE(call(*demo.api, "POST", "/api/orvobank/bonus", bonus(newClientId(), "Асхат", 700)).status, 403);
        QCOMPARE(call(*demo.api, "POST", "/api/orvobank/pay-summary/mark", obMarkBody("Интернет", 1)).status, 403);
    }

    // The director asks about 100 000, sets the POS fee, reads last month's
    // sales, records and deletes a guest's bonus, and marks a payment set
    // aside in part.
    void directorsWalk()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(1));
        SheetPage page;
        auto *screen = new OrvoBankScreen({}, &page.host);
        screen->resize(page.host.size());
        screen->show();
        QVERIFY(waitUntil([&] { return screen->analyst() && screen->sales() && screen->paySummary(); }));

        // Asks about 100 000.
        MoneyField *ask = screen->analyst()->askField();
        ask->setFocus();
        QTest::keyClicks(ask, "100000");
        QTRY_VERIFY(!screen->analyst()->advice().isEmpty());
        qInfo() << "advice for 100 000:" << screen->analyst()->advice();

        // Sets the POS fee.
        screen->findChild<Btn *>("ob_fees")->click();
        ObFeesSheet *fees = nullptr;
        QVERIFY(waitUntil([&] { return (fees = page.sheet<ObFeesSheet>()); }));
        auto *pos = fees->findChild<QLineEdit *>("obPct_POS");
        pos->selectAll();
        QTest::keyClicks(pos, "1,8");
        fees->submit();
        QVERIFY(waitUntil([&] { return page.noSheet(); }));
        QTRY_COMPARE(orvoBankProvider().value()->settings.fee("POS").pct, 1.8);

        // Reads last month's sales.
        ObSalesCard *sales = screen->sales();
        sales->findChild<PageTabs *>("salesChips")->tab("prev")->click();
        QTRY_VERIFY(sales->view()->view() && sales->view()->view()->findChild<QLabel *>("salesConclusion"));
        const QStringList said = texts(sales, "salesConclusion");
        QVERIFY(said.first().startsWith("• Главный доход — время:"));
        qInfo() << "last month:" << said;

        // Records a guest's bonus, then deletes it.
        screen->openTook(ObTookKind::treat);
        ObTookSheet *took = nullptr;
        QVERIFY(waitUntil([&] { return (took = page.sheet<ObTookSheet>()) && took->took(); }));
        const qint64 before = took->took()->total;
        took->findChild<QLineEdit *>("bGuest")->setText("Dauren_kz");
        QTest::keyClicks(took->findChild<MoneyField *>("bAmount"), "2500");
        took->findChild<QAbstractButton *>("bonusAdd")->click();
        QTRY_COMPARE(took->took()->total, before + 2500);
        QTRY_COMPARE(screen->clubMoney()->tile("treat")->data().amount, before + 2500);
        QString id;
        for (const ObTookRecord &r : took->took()->rows)
            if (r.bonus && r.guest == "Dauren_kz")
                id = r.id;
        QVERIFY(!id.isEmpty());
        took->records()->makeUpTo(took->records()->count() - 1);
        QTest::mouseClick(took->findChild<KV *>("tookBonus_" + id), Qt::LeftButton);
        ConfirmDialog *confirm = nullptr;
        QVERIFY(waitUntil([&] { return (confirm = page.host.window()->findChild<ConfirmDialog *>()); }));
        confirm->answer(true);
        QTRY_COMPARE(took->took()->total, before);
        QTest::keyClick(took, Qt::Key_Escape);
        QVERIFY(waitUntil([&] { return page.noSheet(); }));

        // Marks a payment set aside in part.
        ObPaySummaryCard *pay = screen->paySummary();
        const QString open = unmarkedPayment(*demo.api);
        QVERIFY(!open.isEmpty());
        pay->findChild<QAbstractButton *>("psLess_" + open)->click();
        QTest::keyClicks(pay->findChild<MoneyField *>("psAmount"), "2000");
        pay->findChild<QAbstractButton *>("psOk")->click();
        QTRY_VERIFY(pay->editing().isEmpty());
        QTRY_VERIFY(std::any_of(orvoBankProvider().value()->paySummary.rows.begin(),
                                orvoBankProvider().value()->paySummary.rows.end(),
                                [&open](const ObPayRow &r) { return r.title == open && r.mark == 2000; }));
        QWidget *line = nullptr;
        QTRY_VERIFY((line = pay->findChild<QWidget *>("psLine_" + open)) && line->findChild<QLabel *>("psMark"));
        QVERIFY(line->findChild<QLabel *>("psMark")->text().startsWith("⚠ отложил " + money(2000)));
        qInfo() << "marked:" << line->findChild<QLabel *>("psMark")->text();
    }
};

QTEST_MAIN(TestOrvoBankPlanDemo)
#include "tst_orvobank_plan_demo.moc"
