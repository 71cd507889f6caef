// The rules behind the director's planning blocks of Orvo Bank, without a
// screen: the fee checks in their order and the body they send, the
// analyst's texts and plan, the pay summary's numbering, marks, plural and
// lines, the sales conclusions at their edges and the change line, and the
// takings' labels, dates and the bonus rules.

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include "core/data/orvobank.h"
#include "core/data/orvobank_plan.h"
#include "core/data/orvobank_sales.h"
#include "core/data/orvobank_took.h"
#include "core/formats.h"
#include "support/test_scope.h"

namespace {

// Every value is the text as typed into the form, so tests can pass spaces, commas or letters.
// FREEDOM stays empty in both maps, and the BANK arguments default to empty, which the checks
// accept as "not filled in".
ObFeesDraft fees(const QString &posPct, const QString &posDays, const QString &bankPct = {}, const QString &bankDays = {})
{
    ObFeesDraft d;
    d.pct = {{"POS", posPct}, {"BANK", bankPct}, {"FREEDOM", ""}};
    d.days = {{"POS", posDays}, {"BANK", bankDays}, {"FREEDOM", ""}};
    return d;
}

// The baseline is consistent: time 600 plus bar 400 make the total of 1000, and time leads. Each
// test changes only what it is about, so a line that appears or vanishes can be traced to that
// change.
ObSales salesWith(std::function<void(ObSales &)> change)
{
    ObSales s;
    s.total = 1000;
    s.time = 600;
    s.bar = 400;
    s.label = "этот месяц";
    // All 24 hours must exist before the callback runs, because the callbacks write to them by
    // index, such as s.hours[22].
    for (int h = 0; h < 24; ++h)
        s.hours << 0;
    change(s);
    return s;
}

// Matches by prefix only, so a test can ask whether a conclusion is present without fixing its
// numbers.
bool hasLine(const QStringList &lines, const QString &start)
{
    for (const QString &l : lines)
        if (l.startsWith(start))
            return true;
    return false;
}

// Gives the first match, or an empty string when there is none, so a comparison with an expected
// text then fails with a readable difference.
QString lineStarting(const QStringList &lines, const QString &start)
{
    for (const QString &l : lines)
        if (l.startsWith(start))
            return l;
    return {};
}

// A product without a purchase price keeps its default profit, because the profit argument is used
// only with hasCost. The markup m is passed separately and is not derived from sum and profit, so
// a test can set it right on a threshold.
ObProduct product(const QString &name, std::optional<qint64> m, bool hasCost = true, qint64 profit = 100)
{
    ObProduct p;
    p.name = name;
    p.sum = 500;
    p.m = m;
    p.hasCost = hasCost;
    if (hasCost)
        p.profit = profit;
    return p;
}

} // namespace

// Qt Test calls each private slot as a test. A slot with the suffix _data runs first and fills a
// table, and its partner then runs once per row, reading the columns with QFETCH by the same names
// and types.
class TestOrvoBankPlan : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // An empty refusal means the draft passes, and then the field is empty too. Otherwise the
    // field is "pct_" or "days_" plus the account key, which ties the message to one input.
    void feeChecks_data()
    {
        QTest::addColumn<QString>("posPct");
        QTest::addColumn<QString>("posDays");
        QTest::addColumn<QString>("bankPct");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("field");
        // Both limits are inclusive: 20 passes here and 10 days pass below, while 20,5 and 11 are
        // the nearest refused values in the table.
        QTest::newRow("fee 20 passes") << "20" << "" << "" << "" << "";
        QTest::newRow("fee 20,5") << "20,5" << "" << "" << "Комиссия «POS-терминал» — от 0 до 20 %" << "pct_POS";
        QTest::newRow("negative fee") << "-1" << "" << "" << "Комиссия «POS-терминал» — от 0 до 20 %" << "pct_POS";
        // Unreadable text is refused rather than taken as 0; only an empty field counts as nothing
        // entered.
        QTest::newRow("fee of letters") << "abc" << "" << "" << "Комиссия «POS-терминал» — от 0 до 20 %" << "pct_POS";
        // Spaces around the number are ignored and a comma works as the decimal sign in a fee.
        // Days take no fraction, so 2,5 is refused although it lies within the range.
        QTest::newRow("days 10 pass") << "1,5" << " 10 " << "" << "" << "";
        QTest::newRow("days 11") << "" << "11" << "" << "Дни POS-терминал — целое число от 0 до 10" << "days_POS";
        QTest::newRow("days 2,5") << "" << "2,5" << "" << "Дни POS-терминал — целое число от 0 до 10" << "days_POS";
        QTest::newRow("days -1") << "" << "-1" << "" << "Дни POS-терминал — целое число от 0 до 10" << "days_POS";
        // The check finishes one account, its days included, before it goes to the next. With both
        // POS days 11 and BANK fee 25 wrong, only the POS days are reported; checking all the fees
        // first would name pct_BANK instead.
        QTest::newRow("bad BANK fee, bad POS days: POS days first")
            << "" << "11" << "25" << "Дни POS-терминал — целое число от 0 до 10" << "days_POS";
        QTest::newRow("bad BANK fee alone")
            << "" << "" << "25" << "Комиссия «Kaspi (QR, с ПК и телефона)» — от 0 до 20 %" << "pct_BANK";
    }
    void feeChecks()
    {
        QFETCH(QString, posPct);
        QFETCH(QString, posDays);
        QFETCH(QString, bankPct);
        QFETCH(QString, refusal);
        QFETCH(QString, field);
        const auto r = obFeesCheck(fees(posPct, posDays, bankPct));
        // The result is empty when nothing is wrong, so it is turned into empty strings to compare
        // with the table's passing rows.
        QCOMPARE(r ? r->text : QString(), refusal);
        QCOMPARE(r ? r->field : QString(), field);
    }

    void feeBody()
    {
        ObFeesDraft d = fees("1,5", "2", "", "");
        // Spaces that group the thousands are accepted in the reserve, and the body carries the
        // plain number 150000.
        d.reserve = "150 000";
        const QJsonObject body = obFeesBody(d);
        QCOMPARE(body["POS"]["pct"].toDouble(), 1.5);
        QCOMPARE(body["POS"]["days"].toInteger(), 2);
        QCOMPARE(body["BANK"]["pct"].toDouble(), 0.0);
        QVERIFY(body["BANK"]["pct"].isDouble());
        QCOMPARE(body["FREEDOM"]["days"].toInteger(), 0);
        QCOMPARE(body["reserve"].toInteger(), 150000);
        // All empty: zeros everywhere.
        const QJsonObject empty = obFeesBody(fees("", "", "", ""));
        QCOMPARE(empty["POS"]["pct"].toDouble(), 0.0);
        QCOMPARE(empty["reserve"].toInteger(), 0);
        // The fields as the sheet opens: commas, empty for 0.
        ObSettings s;
        // Only POS is stored. BANK and FREEDOM have no entry, and their inputs must open empty
        // rather than with a "0".
        s.fees.insert("POS", {1.5, 1});
        s.reserve = 150000;
        const ObFeesDraft opened = ObFeesDraft::of(s);
        QCOMPARE(opened.pct["POS"], QStringLiteral("1,5"));
        QCOMPARE(opened.days["POS"], QStringLiteral("1"));
        QCOMPARE(opened.pct["BANK"], QString());
        QCOMPARE(opened.days["FREEDOM"], QString());
        // The reserve is compared through parseMoney, so the test does not depend on which
        // separator the formatted text uses. A text that cannot be parsed becomes 0 and fails the
        // comparison.
        QCOMPARE(parseMoney(opened.reserve).value_or(0), 150000);
    }

    void settingsRead()
    {
        // Wrongly typed settings fall back to zero without an exception: BANK is a string instead
        // of an object, and the FREEDOM fee "3" is a string, so it reads as 0 and not as 3. The
        // valid neighbours still load.
        const ObSettings s = ObSettings::read(QJsonDocument::fromJson(
            R"({"POS":{"pct":1.5,"days":2},"BANK":"x","FREEDOM":{"pct":"3"},"reserve":5000})").object());
        QCOMPARE(s.fee("POS").pct, 1.5);
        QCOMPARE(s.fee("POS").days, 2);
        QCOMPARE(s.fee("BANK").pct, 0.0);
        QCOMPARE(s.fee("FREEDOM").pct, 0.0);
        QCOMPARE(s.reserve, 5000);
    }

    // At most four titles are named and an ellipsis stands for the rest, while the leading count
    // stays complete: six titles give "6" and t1 to t4. With no titles the text is empty.
    void analystTexts_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("text");
        QTest::newRow("4 titles") << 4 << "У 4 ежемесячных платежей нет суммы (t1, t2, t3, t4) — аналитик их не учитывает.";
        QTest::newRow("6 titles") << 6 << "У 6 ежемесячных платежей нет суммы (t1, t2, t3, t4…) — аналитик их не учитывает.";
        QTest::newRow("none") << 0 << "";
    }
    void analystTexts()
    {
        QFETCH(int, count);
        QFETCH(QString, text);
        QStringList titles;
        for (int i = 1; i <= count; ++i)
            titles << QStringLiteral("t%1").arg(i);
        QCOMPARE(obUnknownText(titles), text);
    }

    void planLines()
    {
        // The numbers after the overdue flag are the amount needed, the amount in the envelope,
        // the days left, the amount per day and what was put aside today. Noon UTC keeps the same
        // calendar day for any offset from −12 up to just below +12, so the expected dates hold if
        // the time is converted.
        ObPlanRow over{"Рассрочка", QDateTime(QDate(2026, 3, 5), QTime(12, 0), Qt::UTC), true, 84000, 20000, 0, 0, 3000};
        QCOMPARE(obPlanTitle(over), QStringLiteral("проср. · Рассрочка"));
        QCOMPARE(obPlanNote(over), "нужно " + money(84000) + " · в конверте " + money(20000) + " · срок прошёл · сегодня отложено "
                                       + money(3000));
        ObPlanRow ahead{"Аренда", QDateTime(QDate(2026, 3, 9), QTime(12, 0), Qt::UTC), false, 9000, 0, 5, 300, 0};
        QCOMPARE(obPlanTitle(ahead), QStringLiteral("до 09.03 · Аренда"));
        // Zero parts are left out: this row has nothing in the envelope and nothing put aside
        // today, so only the need and the days remain.
        QCOMPARE(obPlanNote(ahead), "нужно " + money(9000) + " · 5 дн.");
        // The daily amounts are 0 for the overdue row and 300 for the coming one, which gives 300.
        // With the overdue row alone the daily amount is 0, and the head says that all is put
        // aside, although 64000 of its need is still not in the envelope.
        QCOMPARE(obPlanHead({over, ahead}), "Отложить за сутки ≈ " + money(300));
        QCOMPARE(obPlanHead({over}), QStringLiteral("✓ На сегодня всё отложено"));
        // The collapsed plan shows at most five rows and the expanded one shows all of them; a
        // plan of exactly five looks the same either way.
        QCOMPARE(obPlanShown(7, false), 5);
        QCOMPARE(obPlanShown(7, true), 7);
        QCOMPARE(obPlanShown(5, false), 5);
        ObSafe safe;
        safe.minAt = QDateTime(QDate(2026, 3, 7), QTime(12, 0), Qt::UTC);
        QCOMPARE(obSafeExplain(safe), QStringLiteral("так, чтобы хватило на все платежи ближайших 35 дней. Самый тонкий день — 07.03."));
    }

    // The form depends on the whole number and not on its last digit: 21 takes the same form as 5,
    // not the form of 1.
    void paymentsWord_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("word");
        QTest::newRow("1") << 1 << "платёж";
        QTest::newRow("2") << 2 << "платежа";
        QTest::newRow("4") << 4 << "платежа";
        QTest::newRow("5") << 5 << "платежей";
        QTest::newRow("21") << 21 << "платежей";
    }
    void paymentsWord()
    {
        QFETCH(int, count);
        QFETCH(QString, word);
        QCOMPARE(obPaymentsWord(count), word);
        ObPaySummary s;
        // All the payments share one date, so the line must name the first in the list, P0, as the
        // next one. The word is checked again inside the line, so the two cannot drift apart.
        for (int i = 0; i < count; ++i)
            s.later << ObLater{QStringLiteral("P%1").arg(i), QDateTime(QDate(2026, 3, 20), QTime(12, 0), Qt::UTC)};
        QVERIFY(obLaterLine(s).startsWith(QStringLiteral("Дальше — %1 ").arg(count) + word + " (следующий — P0 к 20.03)"));
    }

    void paySummaryLines()
    {
        // The groups are mixed on purpose. The lines put the shift rows first and the month rows
        // after them, each group in its incoming order: S1, S2, A, B, C, numbered 1 to 5. X is
        // dropped and takes no number.
        const ObPaySummary s = ObPaySummary::read(QJsonDocument::fromJson(R"({"total":100,"income":500,"n":3,"left":0,
            "rows":[{"group":"month","title":"A","per":100,"mark":100},{"group":"shift","title":"S1","per":10},
                    {"group":"other","title":"X","per":1},{"group":"month","title":"B","per":200.7,"mark":50,"auto":30},
                    {"group":"shift","title":"S2","per":10},{"group":"month","title":"C","per":99.9,"overdue":true,"auto":20}]})")
                                                  .object());
        const QList<ObPayLine> lines = obPayLines(s);
        QCOMPARE(lines.size(), 5); // the other group is not shown
        QCOMPARE(lines[0].row.title, QStringLiteral("S1"));
        QCOMPARE(obPayLeft(lines[1]), QStringLiteral("2. смена"));
        QCOMPARE(lines[2].number, 3); // the month rows go on counting
        QCOMPARE(lines[4].number, 5);
        QCOMPARE(obPayLeft(lines[4]), QStringLiteral("5. проср."));
        // Marked in full: green; less: amber, and the mark wins over 1С.
        QCOMPARE(obMarkLine(lines[2].row).tone, ObTone::Green);
        QCOMPARE(obMarkLine(lines[2].row).text, "✓ отложил " + money(100) + " в эту смену");
        QCOMPARE(obMarkLine(lines[3].row).tone, ObTone::Amber);
        QVERIFY(obMarkLine(lines[3].row).text.startsWith("⚠ отложил " + money(50) + " из "));
        QCOMPARE(obMarkLine(lines[4].row).text, "1С отложил " + money(20));
        QCOMPARE(obCheckTone(lines[2].row), std::optional<ObTone>(ObTone::Green));
        QCOMPARE(obCheckTone(lines[3].row), std::optional<ObTone>(ObTone::Amber));
        // An automatic amount gives no check tone; only a mark made by hand colours the check.
        QCOMPARE(obCheckTone(lines[4].row), std::nullopt);
        // An unmarked check sends the whole part of a fractional per; a marked one clears.
        QCOMPARE(obCheckSends(lines[4].row), std::optional<qint64>(99));
        QCOMPARE(obCheckSends(lines[3].row), std::nullopt);
        // Only month rows count here: the marks are 100 + 50 = 150, and the parts are 100 + 200.7
        // + 99.9 = 400.6. The two shift rows of 10 each are left out.
        QCOMPARE(obMarkedLine(s), "в эту смену отмечено отложенным " + money(150) + " из " + money(400.6));
        // Exactly 0 left still counts as enough and is green. From −1 on the wording and tone
        // change, and the shortage is shown without its minus sign.
        QCOMPARE(obLeftLine(s).text, "остаётся ≈ " + money(0));
        QCOMPARE(obLeftLine(s).tone, ObTone::Green);
        ObPaySummary short1 = s;
        short1.left = -1;
        QCOMPARE(obLeftLine(short1).text, "не хватает ≈ " + money(1));
        QCOMPARE(obLeftLine(short1).tone, ObTone::Red);
        // No amount is sent as JSON null, matching the nullopt with which obCheckSends clears a
        // mark.
        QVERIFY(obMarkBody("A", std::nullopt)["amount"].isNull());
        QCOMPARE(obMarkBody("A", 0)["amount"].toInteger(), 0);
    }

    // A null summary reads as an empty one instead of throwing. A missing "left" must stay
    // distinct from 0: here its line is empty, while the 0 in paySummaryLines gives a green text.
    void paySummaryAbsent()
    {
        const ObPaySummary s = ObPaySummary::read(QJsonValue());
        QCOMPARE(s.total, 0);
        QCOMPARE(obIncomeLine(s), QStringLiteral("средний приход смены —"));
        QVERIFY(obLeftLine(s).text.isEmpty());
        QVERIFY(obMarkedLine(s).isEmpty());
        QVERIFY(obClosingText(s).contains("Закрытых смен за 14 дней нет"));
        QVERIFY(obLaterLine(s).isEmpty());
    }

    // The edge number selects a branch in the callback of conclusionEdges, so each new row needs
    // its own number and branch. Edge 7 has no branch: the plain baseline has no unpriced products
    // and must give no such line.
    void conclusionEdges_data()
    {
        QTest::addColumn<int>("edge");
        QTest::addColumn<QString>("start");
        QTest::addColumn<bool>("shown");
        QTest::newRow("3 hours: no hour line") << 0 << "Самый денежный час" << false;
        QTest::newRow("4 hours") << 1 << "Самый денежный час" << true;
        QTest::newRow("markup 25: not low") << 2 << "Мало зарабатываем" << false;
        QTest::newRow("markup 24: low") << 3 << "Мало зарабатываем" << true;
        QTest::newRow("1 zone with PCs") << 4 << "Больше всего денег на 1 ПК" << false;
        QTest::newRow("2 zones with PCs") << 5 << "Больше всего денег на 1 ПК" << true;
        QTest::newRow("time = bar: time leads") << 6 << "Главный доход — время:" << true;
        QTest::newRow("bar over time: the bar leads") << 8 << "Главный доход — бар:" << true;
        QTest::newRow("no products without price") << 7 << "У " << false;
    }
    void conclusionEdges()
    {
        QFETCH(int, edge);
        QFETCH(QString, start);
        QFETCH(bool, shown);
        const ObSales s = salesWith([edge](ObSales &s) {
            // Edge 0 fills hours 10 to 12, three in all, and edge 1 fills 10 to 13. The hour line
            // needs at least four hours with revenue.
            if (edge <= 1)
                for (int h = 10; h < 13 + edge; ++h)
                    s.hours[h] = 100;
            // Low markup means strictly below 25, so 25 gives no warning and 24 does.
            if (edge == 2)
                s.products << product("Кола", 25);
            if (edge == 3)
                s.products << product("Кола", 24);
            if (edge >= 4 && edge <= 5) {
                // The fourth value is the number of PCs and the fifth the money per PC. At edge 4
                // VIP has 0 PCs but still carries 60 per PC; it must not count, and a single
                // remaining zone leaves nothing to compare.
                s.zones << ObZone{"Зал", 300, "5", 10, 30} << ObZone{"VIP", 300, "3", edge == 5 ? 5 : 0, 60};
            }
            // On a tie at 600 each, time is named as the main income; one unit more for the bar at
            // edge 8 turns it round.
            if (edge == 6)
                s.bar = s.time;
            if (edge == 8)
                s.bar = s.time + 1;
        });
        QCOMPARE(hasLine(obConclusions(s, obSalesView(s)), start), shown);
    }

    void conclusionTexts()
    {
        ObSales s = salesWith([](ObSales &s) {
            // Four hours have revenue, just enough for the line. The other twenty hold 0 and must
            // be ignored, otherwise the quietest hour would be 0:00 and not 9:00.
            s.hours[9] = 50;
            s.hours[18] = 300;
            s.hours[20] = 300;
            s.hours[22] = 50;
            s.zones << ObZone{"Зал", 300, "5", 10, 30} << ObZone{"VIP", 300, "3", 5, 60};
            // Six unsold products are one more than the five that are named, so the text ends with
            // "и ещё 1". Only the first has a value, 800; a zero value leaves just the quantity in
            // the brackets.
            for (int i = 0; i < 6; ++i)
                s.dead << ObDead{QStringLiteral("Д%1").arg(i), "2", i == 0 ? 800 : 0};
            s.avgDay = 500;
            s.avgNight = 700;
            s.products << product("Чай", std::nullopt, false);
            // The amount in the line about missing purchase prices comes from this total, not from
            // the product's own sum, which the helper also sets to 500.
            s.barNoCost = 500;
        });
        const QStringList lines = obConclusions(s, obSalesView(s));
        // Two hours of the same top revenue: the earlier one; the quiet one likewise.
        QCOMPARE(lineStarting(lines, "Самый денежный час"),
                 QStringLiteral("Самый денежный час — 18:00–19:00, самый тихий — 9:00–10:00 (время для акций)."));
        QCOMPARE(lineStarting(lines, "Больше всего денег на 1 ПК"),
                 "Больше всего денег на 1 ПК — VIP (" + money(60) + "), меньше всего — Зал (" + money(30) + ").");
        QCOMPARE(lineStarting(lines, "Лежат без продаж"),
                 "Лежат без продаж за этот месяц: Д0 (2 шт, " + money(800)
                     + "), Д1 (2 шт), Д2 (2 шт), Д3 (2 шт), Д4 (2 шт) и ещё 1 — деньги заморожены на полке.");
        QVERIFY(lineStarting(lines, "Средняя смена").endsWith("; сильнее ночная."));
        QVERIFY(lineStarting(lines, "У 1 товаров нет закупочной цены").contains(money(500)));
        // With exactly five left, all of them are named and the tail must go.
        s.dead.removeLast();
        QVERIFY(!lineStarting(obConclusions(s, obSalesView(s)), "Лежат без продаж").contains(" и ещё "));
    }

    // The tone is 1 for growth, −1 for a fall and 0 when there is nothing to compare with. No
    // change at all counts as growth of 0%.
    void changeLine_data()
    {
        QTest::addColumn<qint64>("current");
        QTest::addColumn<qint64>("previous");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("tone");
        // A previous value of 0 would mean dividing by zero, so a fixed text replaces the
        // percentage, and the "vs" label is dropped with it.
        QTest::newRow("no base") << qint64(500) << qint64(0) << "не с чем сравнить" << 0;
        QTest::newRow("equal") << qint64(500) << qint64(500) << "▲ +0% · vs" << 1;
        QTest::newRow("fell") << qint64(440) << qint64(500) << "▼ -12% · vs" << -1;
        // 5 / 1000 is 0.5%, which rounds up to 1%.
        QTest::newRow("half rounds away") << qint64(1005) << qint64(1000) << "▲ +1% · vs" << 1;
        // The change is divided by the absolute value of the base: (100 + 200) / 200 = +150%. With
        // the signed base this growth would show as −150%, and the fall in the next row as growth.
        QTest::newRow("negative base, growth") << qint64(100) << qint64(-200) << "▲ +150% · vs" << 1;
        QTest::newRow("negative base, fall") << qint64(-300) << qint64(-200) << "▼ -50% · vs" << -1;
    }
    void changeLine()
    {
        QFETCH(qint64, current);
        QFETCH(qint64, previous);
        QFETCH(QString, text);
        QFETCH(int, tone);
        const ObChange c = obChg(current, previous, "vs");
        QCOMPARE(c.text, text);
        QCOMPARE(c.tone, tone);
    }

    // «Наценка» on the card and its groups is profit over the purchase
    // price, as each product's: keeping 40 % of the price is a 67 % markup.
    void markupOverPurchasePrice_data()
    {
        // A sentinel stands for "no markup", because 0 would be a valid result. It must stay far
        // from the real values in the table, the lowest of which is −20.
        constexpr int kNone = -1000; // no markup
        QTest::addColumn<qint64>("sum");
        QTest::addColumn<qint64>("noCost");
        QTest::addColumn<qint64>("cost");
        QTest::addColumn<qint64>("profit");
        QTest::addColumn<int>("markup"); // kNone: none
        // 400 / 600 is 66.7%, rounded to 67; measured against the selling price it would be 40%.
        QTest::newRow("40 % of the price kept") << qint64(1000) << qint64(0) << qint64(600) << qint64(400) << 67;
        // Revenue without a known purchase price is taken out first: 2000 − 1000 − 600 = 400, so
        // the markup equals that of the row above. Left in, it would raise the profit to 1400.
        QTest::newRow("half without a price") << qint64(2000) << qint64(1000) << qint64(600) << qint64(400) << 67;
        QTest::newRow("doubled") << qint64(1000) << qint64(0) << qint64(500) << qint64(500) << 100;
        QTest::newRow("sold at a loss") << qint64(1000) << qint64(0) << qint64(1250) << qint64(-250) << -20;
        // In this row and the next the purchase cost is 0, so there is nothing to divide by and no
        // markup is given, even where the profit is 1000.
        QTest::newRow("nothing priced") << qint64(500) << qint64(500) << qint64(0) << qint64(0) << kNone;
        QTest::newRow("priced at nothing") << qint64(1000) << qint64(0) << qint64(0) << qint64(1000) << kNone;
    }
    void markupOverPurchasePrice()
    {
        constexpr int kNone = -1000;
        QFETCH(qint64, sum);
        QFETCH(qint64, noCost);
        QFETCH(qint64, cost);
        QFETCH(qint64, profit);
        QFETCH(int, markup);
        // The whole sum goes to the bar, since only the bar has purchase prices in this
        // calculation.
        ObSales s;
        s.total = sum;
        s.bar = sum;
        s.barNoCost = noCost;
        s.barCost = cost;
        const ObSalesView v = obSalesView(s);
        QCOMPARE(v.barProfit, profit);
        const std::optional<qint64> expected = markup == kNone ? std::nullopt : std::optional<qint64>(markup);
        QCOMPARE(v.barMarkup, expected);
        // The same numbers go through the group's function as well, because the card and its
        // groups must agree on the markup.
        QCOMPARE(obGroupMarkup(ObSalesGroup{QStringLiteral("drinks"), sum, noCost, cost}), expected);
    }

    void salesReadAndShares()
    {
        // The hours are short and hold a negative and a text value, and avg is null. Reading must
        // fill the gaps with defaults, keep the missing average apart from 0, and leave 24 hours
        // that can be indexed.
        const ObSales s = ObSales::fromJson(QJsonDocument::fromJson(
            R"({"total":1000,"time":500,"bar":500,"hours":[5,-10,"x"],"avg":null,"groups":[{"key":"drinks","sum":100,"noCost":100}],
                "products":[{"name":"A","qty":2,"sum":10,"profit":4,"m":40,"hasCost":true}]})").object());
        QCOMPARE(s.hours.size(), 24); // missing hours count 0
        QCOMPARE(s.hours[2], 0);
        QVERIFY(!s.avg);
        QCOMPARE(obHourBar(s.hours[1], 5, 90), 0.0); // a negative hour draws nothing
        // The arguments are the value, the largest value and the full height, so the busiest hour
        // fills all 90.
        QCOMPARE(obHourBar(5, 5, 90), 90.0);
        // The group's whole sum of 100 has no purchase price, so no priced part is left to work
        // out a markup from.
        QCOMPARE(obGroupMarkup(s.groups[0]), std::nullopt);
        QCOMPARE(obPct(1, 200), 1); // 0.5 rounds away from zero
        QCOMPARE(obPct(5, 0), 0);
        QCOMPARE(obProductsToggle(4, false), QStringLiteral("▼ Все товары (4)"));
        QCOMPARE(obProductsToggle(4, true), QStringLiteral("▲ Свернуть"));
        // A root that is not an object throws, unlike the wrong values inside it, which are
        // replaced by defaults.
        QVERIFY_THROWS_EXCEPTION(std::exception, ObSales::fromJson(QJsonArray{}));
    }

    // The quantity is added only when it is not 1, and cash taken from the till shows none even at
    // 3.
    void tookLabels_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("qty");
        QTest::addColumn<QString>("label");
        QTest::newRow("qty 3") << "Кола" << 3.0 << "Кола ×3";
        QTest::newRow("qty 1") << "Кола" << 1.0 << "Кола";
        QTest::newRow("cash, qty 3") << "Наличные из кассы" << 3.0 << "Наличные из кассы";
    }
    void tookLabels()
    {
        QFETCH(QString, name);
        QFETCH(double, qty);
        QFETCH(QString, label);
        // The third argument is the quantity already written as text; the number itself serves to
        // decide whether to show it.
        QCOMPARE(obTookItemLabel(name, qty, QString::number(qty)), label);
    }

    void tookRecords()
    {
        QCOMPARE(obTookGuestLabel({"Асхат", 2, 100}), QStringLiteral("Асхат · 2 раза"));
        QCOMPARE(obTookGuestLabel({"Асхат", 1, 100}), QStringLiteral("Асхат"));
        QCOMPARE(obDm("2026-03-07"), QStringLiteral("07.03"));
        // Only an ISO date is understood. A text that already looks like the result gives an empty
        // string, which the note below relies on.
        QCOMPARE(obDm("07.03"), QString());
        ObTookRecord bad;
        // A day that cannot be read is left out, but the space after it stays, hence the leading
        // space in the expected note.
        bad.day = "вчера";
        bad.time = "12:00";
        bad.shift = "С1";
        QCOMPARE(obTookRecordNote(ObTookKind::owner, bad), QStringLiteral(" 12:00 · С1"));
        ObTookRecord bonus = bad;
        bonus.day = "2026-03-07";
        bonus.guest = "Асхат";
        bonus.what = "бонусы";
        bonus.who = "Айдар";
        bonus.bonus = true;
        bonus.id = "b1";
        QCOMPARE(obTookRecordLabel(ObTookKind::treat, bonus), QStringLiteral("🎁 Асхат: бонусы"));
        QCOMPARE(obTookRecordNote(ObTookKind::treat, bonus), QStringLiteral("07.03 12:00 · С1 · записал Айдар · удалить"));
        // Dropping the bonus flag and the id turns the record into an ordinary treat: the verb
        // before the name changes and the delete action disappears.
        bonus.bonus = false;
        bonus.id.clear();
        QCOMPARE(obTookRecordNote(ObTookKind::treat, bonus), QStringLiteral("07.03 12:00 · С1 · угостил Айдар"));
        // The second argument is how many months back the view is. At 0 the text speaks of the
        // time since the month began, and the request path leaves out "back".
        QCOMPARE(obTookEmpty(ObTookKind::owner, 0), QStringLiteral("С начала месяца директор ничего не брал."));
        QCOMPARE(obTookEmpty(ObTookKind::treat, 2), QStringLiteral("В этом месяце гостей не угощали."));
        QCOMPARE(obTookPath(ObTookKind::treat, 2), QStringLiteral("/api/orvobank/took?kind=treat&back=2"));
        QCOMPARE(obTookPath(ObTookKind::owner, 0), QStringLiteral("/api/orvobank/took?kind=owner"));
        // The slash in the id is percent-encoded, so the id stays a single path segment and the
        // address still ends in /cancel.
        QCOMPARE(obBonusCancelPath("a/b"), QStringLiteral("/api/orvobank/bonus/a%2Fb/cancel"));
        // The label starts at the first of the month whatever day is given: the 15th still yields
        // the 1st.
        QCOMPARE(obMonthFrom(QDate(2026, 3, 15)), QStringLiteral("с 1 марта"));
    }

    // The guest is checked before the amount, so a form with both empty asks for the guest. Spaces
    // alone count as empty, and an amount of 0 is refused just like a missing one.
    void bonusRules_data()
    {
        QTest::addColumn<QString>("guest");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("blank guest") << "   " << "500" << "Впишите гостя";
        QTest::newRow("guest before amount") << "" << "" << "Впишите гостя";
        QTest::newRow("amount 0") << "Асхат" << "0" << "Впишите, сколько бонусов";
        QTest::newRow("amount empty") << "Асхат" << "" << "Впишите, сколько бонусов";
        QTest::newRow("fine") << " Асхат " << "1 500" << "";
    }
    void bonusRules()
    {
        QFETCH(QString, guest);
        QFETCH(QString, amount);
        QFETCH(QString, refusal);
        const ObBonusDraft d{guest, amount, QString(), "id1"};
        const auto r = obBonusCheck(d);
        QCOMPARE(r ? r->text : QString(), refusal);
        // The body is examined only for accepted drafts, and the expected values belong to the row
        // "fine". Another passing row would need the same guest and amount, or its own columns for
        // them.
        if (!r) {
            const QJsonObject body = obBonusBody(d);
            QCOMPARE(body["guest"].toString(), QStringLiteral("Асхат"));
            QCOMPARE(body["amount"].toInteger(), 1500);
            QCOMPARE(body["note"].toString(), QString()); // an empty note is sent as empty text
            QCOMPARE(body["clientId"].toString(), QStringLiteral("id1"));
        }
    }

    void tookRead()
    {
        // Mistyped fields do not spoil the record: the text total reads as 0, the string "true"
        // does not make it a bonus, and the numeric id 7 becomes the text "7". Only a root of the
        // wrong type throws.
        const ObTook t = ObTook::fromJson(QJsonDocument::fromJson(
            R"({"month":"март","total":"x","rows":[{"day":"2026-03-01","qty":"2","amount":5,"bonus":"true","id":7}]})").object());
        QCOMPARE(t.total, 0);
        QCOMPARE(t.rows.size(), 1);
        QVERIFY(!t.rows[0].bonus); // only the JSON true
        QCOMPARE(t.rows[0].id, QStringLiteral("7"));
        QVERIFY_THROWS_EXCEPTION(std::exception, ObTook::fromJson(QJsonValue(3)));
    }
};

// This supplies main() and runs the slots of the class. Because the class with Q_OBJECT is defined
// in a .cpp, the generated .moc must be included after it, under this source file's own name.
QTEST_MAIN(TestOrvoBankPlan)
#include "tst_orvobank_plan.moc"
