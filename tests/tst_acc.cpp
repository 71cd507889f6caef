// The bookkeeping page: its month switch, the settings fields (filled once,
// saved as their digits), the expense groups, the day line's two layouts, the
// distribution's wording, and the day sheet's one button per state of a day,
// against a scripted back end.

#include <QSignalSpy>
#include <QTest>

#include "core/club_time.h"
#include "core/data/acc.h"
#include "core/formats.h"
#include "screens/acc/acc_dist.h"
#include "screens/acc/acc_screen.h"
#include "support/refused_figures.h"
#include "support/demo_call.h"
#include "support/demo_scope.h"
#include "support/test_scope.h"
#include "widgets/async_view.h"
#include "widgets/btn.h"
#include "widgets/money_field.h"
#include "widgets/month_switch.h"
#include "widgets/sheet.h"
#include "widgets/toast.h"
#include "widgets/cards.h"
#include "widgets/digit_limit.h"
#include "core/errors.h"
#include "core/theme.h"

// Lets QtTest carry an AccLine inside a QVariant, which the "line" column of sub_data() and its
// QFETCH need. It specialises a Qt template, so it stands outside the unnamed namespace and ahead
// of its first use.
Q_DECLARE_METATYPE(AccLine)

namespace {

// One day as the back end sends it. The two shifts add up to the day's income (90000 + 110000 =
// 200000). Without a fourth argument rec is JSON null, which is how a day not yet split looks.
QJsonObject day(const QString &date, const QString &status, bool complete, const QJsonValue &rec = QJsonValue::Null)
{
    return {{"date", date},
            {"income", 200000},
            {"shifts", QJsonArray{QJsonObject{{"name", "С1"}, {"income", 90000}},
                                  QJsonObject{{"name", "С2"}, {"income", 110000}}}},
            {"status", status},
            {"rec", rec},
            {"complete", complete}};
}

// The record of a split day: net is the 200000 of day() less 5000 of expenses, and allocated is
// that net less the owner's 150000. The one line holds only 28000, so a reader that summed the
// lines instead of reading "allocated" would not get 45000.
QJsonObject rec()
{
    return {{"net", 195000},
            {"expenses", 5000},
            {"lines", QJsonArray{QJsonObject{{"kind", "wages"}, {"title", "Зарплата смен"}, {"full", 28000}, {"amount", 28000}}}},
            {"owner", 150000},
            {"allocated", 45000}};
}

// A month's answer with just the parts the tests vary. Its "today" stays at 2025-03-10 whatever
// period is asked for, so the period a screen opens on has to come from the clock the test sets,
// not from here.
QJsonObject month(qint64 keep, qint64 ownerMax, const QJsonArray &days = {})
{
    return {{"enabled", true},
            {"settings", QJsonObject{{"keep", keep}, {"ownerMax", ownerMax}}},
            {"bankStarted", true},
            {"today", QJsonObject{{"date", "2025-03-10"}}},
            {"last", QJsonValue::Null},
            {"month", QJsonObject{{"income", QJsonObject{{"total", 0}, {"byMethod", QJsonObject{}}}},
                                  {"owner", QJsonObject{}},
                                  {"distributed", QJsonObject{}}}},
            {"days", days}};
}

// Mid-month and mid-day, so the club's five-hour shift from UTC (15:00 there) cannot move it into
// another day or month.
const QDateTime kJanuary(QDate(2025, 1, 15), QTime(10, 0), Qt::UTC);

// Sets only net and the lines; the other figures keep the defaults of AccDist, and a test that
// needs an owner's share or a shortfall sets it afterwards.
AccDist dist(qint64 net, QList<AccLine> lines)
{
    AccDist d;
    d.net = net;
    d.lines = std::move(lines);
    return d;
}

// full is what the line asks for and amount what it was given, so leaving amount out makes a line
// that has received nothing.
AccLine line(const QString &kind, qint64 full, qint64 amount = 0)
{
    AccLine l;
    l.kind = kind;
    l.title = QStringLiteral("Строка");
    l.full = full;
    l.amount = amount;
    return l;
}

} // namespace

// QtTest runs the private slots in order of declaration and calls X once per row of X_data. Tests
// that need a scope build their own, so canned answers and request counts start afresh; it is
// declared before the screen, so the screen is destroyed first.
class TestAcc : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { startScopesStill(); }

    // The club's current month is the upper end of the switch: "next" is off in January, comes on
    // after a step back to December and goes off again on return. Starting from January makes the
    // step back cross a year as well.
    void monthSwitch()
    {
        TestScope t;
        t.signIn(QStringLiteral("OWNER"));
        t.backend.on("GET", "/api/acc?period=2025-01", 200, month(0, 0));
        t.backend.on("GET", "/api/acc?period=2024-12", 200, month(0, 0));
        // Set before the screen is built, since the period it opens on is checked straight after
        // show().
        ClubTime::get().setNow(kJanuary);
        AccScreen screen(nullptr);
        screen.show();
        QCOMPARE(screen.period(), QStringLiteral("2025-01"));
        QCOMPARE(screen.monthSwitch()->title(), QStringLiteral("Январь 2025"));
        QVERIFY(!screen.monthSwitch()->nextEnabled());
        QTest::mouseClick(screen.monthSwitch()->prevButton(), Qt::LeftButton);
        QCOMPARE(screen.period(), QStringLiteral("2024-12"));
        QCOMPARE(screen.monthSwitch()->title(), QStringLiteral("Декабрь 2024"));
        QVERIFY(screen.monthSwitch()->nextEnabled());
        // The period changes within the click, but the request goes out through the event loop, so
        // its count is polled for rather than read once.
        QTRY_COMPARE(t.backend.count("GET", "/api/acc?period=2024-12"), 1);
        QTest::mouseClick(screen.monthSwitch()->nextButton(), Qt::LeftButton);
        QCOMPARE(screen.period(), QStringLiteral("2025-01"));
        QVERIFY(!screen.monthSwitch()->nextEnabled());
        // A step past the club's month does nothing.
        screen.step(1);
        QCOMPARE(screen.period(), QStringLiteral("2025-01"));
    }

    // The club's clock runs five hours ahead of UTC, and the rows sit around its midnight: 19:30
    // on 31 March is 00:30 on 1 April, 18:59 is still 23:59 on 31 March, and 19:00 on 31 December
    // is exactly 00:00 of the new year.
    void clubMonth_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("period");
        QTest::newRow("evening of 31 March is April") << QDateTime(QDate(2025, 3, 31), QTime(19, 30), Qt::UTC) << "2025-04";
        QTest::newRow("just before") << QDateTime(QDate(2025, 3, 31), QTime(18, 59), Qt::UTC) << "2025-03";
        QTest::newRow("new year") << QDateTime(QDate(2024, 12, 31), QTime(19, 0), Qt::UTC) << "2025-01";
    }
    void clubMonth()
    {
        QFETCH(QDateTime, now);
        QFETCH(QString, period);
        // The leading :: is needed: inside the class the plain name finds this test slot, not the
        // free function from club_time.h.
        QCOMPARE(Acc::period(::clubMonth(now)), period);
    }

    // The settings answer fills the fields on the first load only. December is given other values
    // for both (7000 and 3000), so a second fill would show in either field and wipe out what the
    // user was typing.
    void fieldsFilledOnce()
    {
        TestScope t;
        t.signIn(QStringLiteral("OWNER"));
        t.backend.on("GET", "/api/acc?period=2025-01", 200, month(12000, 0));
        t.backend.on("GET", "/api/acc?period=2024-12", 200, month(7000, 3000));
        ClubTime::get().setNow(kJanuary);
        AccScreen screen(nullptr);
        screen.show();
        auto *keep = screen.findChild<MoneyField *>(QStringLiteral("accKeep"));
        auto *ownerMax = screen.findChild<MoneyField *>(QStringLiteral("accOwnerMax"));
        QVERIFY(keep && ownerMax);
        QTRY_VERIFY(screen.filled());
        QCOMPARE(keep->text(), QStringLiteral("12 000"));
        // A limit of 0 means no limit, so it is shown as an empty field with the placeholder, not
        // as a zero.
        QCOMPARE(ownerMax->text(), QString());
        QCOMPARE(ownerMax->placeholderText(), QStringLiteral("без ограничения"));
        keep->setText(QStringLiteral("9 500"));
        screen.step(-1);
        // Waits for December's answer to arrive, then lets pending events run. Without both, the
        // checks below could pass simply because a refill had not had its chance yet.
        QTRY_VERIFY(accProvider(QStringLiteral("2024-12")).hasValue());
        QCoreApplication::processEvents();
        QCOMPARE(keep->text(), QStringLiteral("9 500"));
        QCOMPARE(ownerMax->text(), QString());
    }

    // Everything but digits is dropped before the figure is read, and text with no digits left
    // counts as 0, which is also how an empty owner's limit is sent.
    void savedValues_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qint64>("sent");
        QTest::newRow("grouped") << "12 000" << qint64(12000);
        QTest::newRow("with the sign") << "5 000 ₸" << qint64(5000);
        QTest::newRow("empty") << "" << qint64(0);
        QTest::newRow("no digits") << "—" << qint64(0);
    }
    void savedValues()
    {
        QFETCH(QString, typed);
        QFETCH(qint64, sent);
        // The same text goes into both fields, so each row checks both keys of the body.
        const QJsonObject body = Acc::settingsBody({typed, typed});
        QCOMPARE(body.value("keep").toInteger(), sent);
        QCOMPARE(body.value("ownerMax").toInteger(), sent);
    }

    // Follows a save from the button through the request and the reload to the toast.
    void saveSendsAndReloads()
    {
        TestScope t;
        t.signIn(QStringLiteral("OWNER"));
        t.backend.on("GET", "/api/acc?period=2025-01", 200, month(12000, 0));
        t.backend.on("PUT", "/api/acc/settings", 200, QJsonObject{{"ok", true}});
        ClubTime::get().setNow(kJanuary);
        AccScreen screen(nullptr);
        screen.show();
        QTRY_VERIFY(screen.filled());
        // The settings block has just appeared: a click lands once it is laid out.
        QWidget *save = screen.findChild<QWidget *>(QStringLiteral("accSave"));
        QTRY_VERIFY(!save->rect().isEmpty());
        QTest::mouseClick(save, Qt::LeftButton);
        QTRY_COMPARE(t.backend.count("PUT", "/api/acc/settings"), 1);
        const QJsonObject body = t.backend.sent("PUT", "/api/acc/settings").first().json().toObject();
        // Compares the whole object, so an extra key fails too; the empty owner's limit goes out
        // as 0 rather than being left out.
        QCOMPARE(body, (QJsonObject{{"keep", 12000}, {"ownerMax", 0}}));
        // The first GET is the screen's own load, the second is the reload after the save.
        QTRY_COMPARE(t.backend.count("GET", "/api/acc?period=2025-01"), 2);
        QTRY_VERIFY(Toast::current(&screen));
        QCOMPARE(Toast::current(&screen)->text(), QStringLiteral("Настройки 1С сохранены"));
    }

    // A figure a field refuses is never saved as 0 or as another figure:
    // the note under the field says why, nothing is sent and nothing says
    // «сохранены»; mended, the same press saves the figure shown.
    void refusedFigureSavesNothing_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("pasted");
        QTest::addColumn<QString>("note");
        // The inputs and their notes come from a shared list, so a figure added there is tried
        // here too.
        const QList<QPair<QString, QString>> &inputs = refusedFigures();
        for (const char *field : {"accKeep", "accOwnerMax"})
            for (const auto &[typed, note] : inputs)
                for (const bool pasted : {false, true})
                    QTest::newRow(qPrintable(QStringLiteral("%1 · %2 (%3)")
                                                 .arg(QLatin1String(field), typed,
                                                      pasted ? QStringLiteral("pasted") : QStringLiteral("typed"))))
                        << QString::fromLatin1(field) << typed << pasted << note;
    }
    void refusedFigureSavesNothing()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(bool, pasted);
        QFETCH(QString, note);
        TestScope t;
        t.signIn(QStringLiteral("OWNER"));
        t.backend.on("GET", "/api/acc?period=2025-01", 200, month(12000, 0));
        t.backend.on("PUT", "/api/acc/settings", 200, QJsonObject{{"ok", true}});
        ClubTime::get().setNow(kJanuary);
        AccScreen screen(nullptr);
        screen.show();
        QTRY_VERIFY(screen.filled());
        auto *input = screen.findChild<MoneyField *>(field);
        input->clear();
        input->setFocus();
        // insert() puts the whole text in at once, as a paste does, while keyClicks sends it a
        // character at a time; the field has to end up the same by both routes.
        if (pasted)
            input->insert(typed);
        else
            QTest::keyClicks(input, typed);
        // The field keeps the refused figure, only grouped. Cutting or clearing it would leave
        // another figure on show, and that one could then be saved.
        QCOMPARE(input->text(), MoneyField::group(typed));
        screen.save();
        // Gives a request that was wrongly queued the chance to go out before the count is
        // compared with 0.
        QCoreApplication::processEvents();
        QCOMPARE(t.backend.count("PUT", "/api/acc/settings"), 0);
        QLabel *said = fieldNote(input);
        QVERIFY(said && said->isVisible());
        QCOMPARE(said->text(), note);
        QVERIFY(!Toast::current(&screen));
        // The refused save must leave the text alone as well, so that the user can mend it.
        QCOMPARE(input->text(), MoneyField::group(typed));
        // Mended, the same save sends the figure shown.
        input->clear();
        QTest::keyClicks(input, QStringLiteral("12500"));
        screen.save();
        QTRY_COMPARE(t.backend.count("PUT", "/api/acc/settings"), 1);
        const QJsonObject body = t.backend.sent("PUT", "/api/acc/settings").first().json().toObject();
        // Only the key of the field under test is compared; the other one keeps what the month
        // filled in.
        QCOMPARE(body.value(field == QLatin1String("accKeep") ? "keep" : "ownerMax"), QJsonValue(12500));
        QTRY_VERIFY(Toast::current(&screen));
        QCOMPARE(Toast::current(&screen)->text(), QStringLiteral("Настройки 1С сохранены"));
    }

    // After a refusal the toast shows the server's own words, the typed 777 stays, and the month
    // is not asked for again: the GET count remains at the one from the first load.
    void failedSaveKeepsTheFields()
    {
        TestScope t;
        t.signIn(QStringLiteral("OWNER"));
        t.backend.on("GET", "/api/acc?period=2025-01", 200, month(12000, 0));
        t.backend.on("PUT", "/api/acc/settings", 400, QJsonObject{{"error", "Суммы должны быть целыми"}});
        ClubTime::get().setNow(kJanuary);
        AccScreen screen(nullptr);
        screen.show();
        QTRY_VERIFY(screen.filled());
        auto *keep = screen.findChild<MoneyField *>(QStringLiteral("accKeep"));
        keep->setText(QStringLiteral("777"));
        screen.save();
        QTRY_VERIFY(Toast::current(&screen));
        QCOMPARE(Toast::current(&screen)->text(), QStringLiteral("Суммы должны быть целыми"));
        QCOMPARE(keep->text(), QStringLiteral("777"));
        QCOMPARE(t.backend.count("GET", "/api/acc?period=2025-01"), 1);
    }

    // The answer has status 200 but "days" is a string. The month is rejected as a whole: the
    // error card replaces the body, and the settings block stays hidden, since there are no values
    // to fill it with.
    void malformedMonthShowsTheErrorCard()
    {
        TestScope t;
        t.signIn(QStringLiteral("OWNER"));
        t.backend.on("GET", "/api/acc?period=2025-01", 200, QJsonObject{{"enabled", true}, {"days", "много"}});
        ClubTime::get().setNow(kJanuary);
        AccScreen screen(nullptr);
        screen.show();
        QTRY_VERIFY(screen.findChild<QWidget *>(QStringLiteral("accError")));
        QVERIFY(!screen.findChild<AccBody *>());
        // isHidden() asks about the block's own state, so the check does not pass merely because
        // some parent is not on screen.
        QVERIFY(screen.findChild<QWidget *>(QStringLiteral("accSettings"))->isHidden());
    }

    // Eight bar expenses of 1000 to 8000 make a total of 36000, while only the six largest are
    // listed, 8000 down to 3000: the total also counts those not shown.
    void expenseGroups()
    {
        QList<AccExpense> expenses;
        for (int i = 1; i <= 8; ++i)
            expenses << AccExpense{QStringLiteral("Бар"), QStringLiteral("П%1").arg(i), i * 1000};
        // Placed among the bar's expenses, so grouping has to gather entries that are not next to
        // each other.
        expenses.insert(2, AccExpense{QStringLiteral("Свет"), QStringLiteral("Электричество"), 50000});
        const auto groups = Acc::expenseGroups(expenses);
        QCOMPARE(groups.size(), 2);
        // The bar comes first although the other group's total is larger, so groups are not
        // ordered by total.
        QCOMPARE(groups.at(0).name, QStringLiteral("Бар"));
        QCOMPARE(groups.at(0).total, qint64(36000));
        QCOMPARE(groups.at(0).shown.size(), 6);
        QCOMPARE(groups.at(0).shown.first().amount, qint64(8000));
        QCOMPARE(groups.at(0).shown.last().amount, qint64(3000));
        QCOMPARE(groups.at(1).total, qint64(50000));
    }

    // The last row has a time after the date: only the date part counts, and the weekday is worked
    // out from it.
    void dayText_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("dd");
        QTest::addColumn<QString>("day");
        QTest::newRow("monday") << "2025-03-10" << "10.03" << "10.03 пн";
        QTest::newRow("sunday") << "2025-03-16" << "16.03" << "16.03 вс";
        QTest::newRow("with a time") << "2025-01-01T00:00:00Z" << "01.01" << "01.01 ср";
    }
    void dayText()
    {
        QFETCH(QString, date);
        QFETCH(QString, dd);
        QFETCH(QString, day);
        QCOMPARE(Acc::dd(date), dd);
        QCOMPARE(Acc::day(date), day);
    }

    // The switch is at exactly 600 pixels: 599 is still narrow, 600 already wide.
    void dayLineLayout_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("wide");
        QTest::newRow("599") << 599 << false;
        QTest::newRow("600") << 600 << true;
    }
    void dayLineLayout()
    {
        QFETCH(int, width);
        QFETCH(bool, wide);
        TestScope t;
        AccDay d;
        d.date = QStringLiteral("2025-03-10");
        d.status = Acc::waiting;
        QWidget host;
        auto *lineWidget = new AccDayLine(d, {}, &host);
        // The host has to be shown first: isVisible() below is false for any child of a hidden
        // window, whichever layout was chosen. Both layouts exist as children and exactly one is
        // visible.
        host.show();
        lineWidget->resize(width, 60);
        QCOMPARE(lineWidget->wideLayout(), wide);
        QCOMPARE(lineWidget->findChild<QWidget *>(QStringLiteral("accDayWide"))->isVisible(), wide);
        QCOMPARE(lineWidget->findChild<QWidget *>(QStringLiteral("accDayNarrow"))->isVisible(), !wide);
    }

    // The share is net over need, rounded to the nearest whole: 3000 of 12000 is 25%, 2000 of 3000
    // is 66.7 and shows as 67%. A negative net counts as 0%. Once net reaches the need the wording
    // changes, and a need of 0 takes that same branch, so nothing is divided by zero.
    void percentage_data()
    {
        QTest::addColumn<qint64>("net");
        QTest::addColumn<qint64>("need");
        QTest::addColumn<QString>("text");
        QTest::newRow("a quarter") << qint64(3000) << qint64(12000) << "Нужно на платежи ₸ 12 000 — пока набрано 25%";
        QTest::newRow("two thirds round up") << qint64(2000) << qint64(3000) << "Нужно на платежи ₸ 3 000 — пока набрано 67%";
        QTest::newRow("negative") << qint64(-500) << qint64(3000) << "Нужно на платежи ₸ 3 000 — пока набрано 0%";
        QTest::newRow("nothing needed") << qint64(0) << qint64(0) << "Нужно на платежи ₸ 0 — уже набрано ✓";
        QTest::newRow("all gathered") << qint64(5000) << qint64(3000) << "Нужно на платежи ₸ 3 000 — уже набрано ✓";
    }
    void percentage()
    {
        QFETCH(qint64, net);
        QFETCH(qint64, need);
        QFETCH(QString, text);
        // The need is not a figure of its own but comes from what the lines ask for, so a need of
        // 0 is built as a distribution without lines.
        const AccDist d = need > 0 ? dist(net, {line(Acc::wages, need)}) : dist(net, {});
        // The amounts are written with non-breaking spaces; they are turned into plain ones so
        // that the expected texts can be typed normally.
        QCOMPARE(Acc::needLine(d).replace(QChar(0x00A0), QLatin1Char(' ')), text);
    }

    void sub_data()
    {
        QTest::addColumn<AccLine>("line");
        QTest::addColumn<bool>("finished");
        QTest::addColumn<QString>("text");
        QTest::newRow("daily") << line(Acc::daily, 100, 100) << true << "банк спишет сам";
        QTest::newRow("wages") << line(Acc::wages, 100, 100) << true << "в конверт «Зарплата»";
        QTest::newRow("keep") << line(Acc::keepKind, 100, 100) << false << "на закуп и текущие расходы";
        // Asks for 5000 and got 3000, so it is 2000 short. The preview row leaves that out, and
        // only the finished row adds "не хватило ₸ 2 000".
        AccLine rent = line(QStringLiteral("payment"), 5000, 3000);
        rent.due = QStringLiteral("2025-03-25");
        rent.need = 40000;
        rent.daysLeft = 4;
        QTest::newRow("payment, preview") << rent << false << "до 25.03 · нужно ещё ₸ 40 000 · 4 дн. · в конверт";
        QTest::newRow("payment, short") << rent << true
                                         << "до 25.03 · нужно ещё ₸ 40 000 · 4 дн. · в конверт · не хватило ₸ 2 000";
        AccLine late = rent;
        // Being overdue replaces the due date and the days left: the text speaks of 7 days
        // although daysLeft is still 4 in this copy.
        late.overdue = true;
        QTest::newRow("overdue") << late << false << "срок прошёл — набираем за 7 дн., нужно ещё ₸ 40 000";
    }
    void sub()
    {
        QFETCH(AccLine, line);
        QFETCH(bool, finished);
        QFETCH(QString, text);
        QCOMPARE(Acc::sub(line, finished).replace(QChar(0x00A0), QLatin1Char(' ')), text);
    }

    void distView()
    {
        TestScope t;
        AccDist finished = dist(10000, {line(QStringLiteral("payment"), 5000, 3000)});
        finished.owner = 0;
        AccDistView view(finished, false);
        const auto rows = view.findChildren<InfoRow *>();
        // The checks by index below rely on the rows being created in this order.
        QCOMPARE(rows.size(), 3); // income, the line, the owner
        QCOMPARE(rows.at(1)->valueColor(), Tl::red);
        QCOMPARE(view.findChild<InfoRow *>(QStringLiteral("accOwner"))->valueColor(), Tl::green);
        QVERIFY(!view.findChild<QWidget *>(QStringLiteral("accShort")));
        finished.shortfall = 2000;
        AccDistView withShort(finished, false);
        QVERIFY(withShort.findChild<QWidget *>(QStringLiteral("accShort")));
        // The preview's owner line: nothing below zero.
        AccDistView preview(dist(10000, {line(Acc::wages, 12000)}), true);
        // The wages ask for 12000 out of 10000, which would leave the owner −2000; the row shows 0
        // instead.
        QCOMPARE(preview.findChild<InfoRow *>(QStringLiteral("accOwner"))->value().replace(QChar(0x00A0), QLatin1Char(' ')),
                 QStringLiteral("₸ 0"));
    }

    // The button follows two facts about the day. A running day can only be closed, with nothing
    // sent; a complete one is split, or split again when it already has a record, and both go
    // through the same request.
    void daySheet_data()
    {
        QTest::addColumn<bool>("complete");
        QTest::addColumn<bool>("hasRec");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("sends");
        QTest::newRow("running") << false << false << "Закрыть" << false;
        QTest::newRow("waiting") << true << false << "Разделить сейчас" << true;
        QTest::newRow("split") << true << true << "Пересчитать (конверты этих суток — заново)" << true;
    }
    void daySheet()
    {
        QFETCH(bool, complete);
        QFETCH(bool, hasRec);
        QFETCH(QString, button);
        QFETCH(bool, sends);
        TestScope t;
        t.signIn(QStringLiteral("OWNER"));
        // The status is derived from the two flags so that it agrees with them: "open" while
        // incomplete, then "waiting" without a record or "done" with one.
        const QJsonObject dayJson = day("2025-01-10", complete ? (hasRec ? "done" : "waiting") : "open", complete,
                                        hasRec ? QJsonValue(rec()) : QJsonValue(QJsonValue::Null));
        t.backend.on("GET", "/api/acc?period=2025-01", 200, month(0, 0, {dayJson}));
        t.backend.on("POST", "/api/acc/redo", 200, QJsonObject{{"ok", true}});
        ClubTime::get().setNow(kJanuary);
        AccScreen screen(nullptr);
        screen.resize(1280, 720);
        screen.show();
        QWidget *dayLine = nullptr;
        // The assignment inside the macro repeats the lookup on every try, because the line exists
        // only after the month has loaded; the extra parentheses mark it as intended.
        QTRY_VERIFY((dayLine = screen.findChild<QWidget *>(QStringLiteral("accDay_2025-01-10"))));
        QTRY_VERIFY(dayLine->isVisible());
        QTest::mouseClick(dayLine, Qt::LeftButton);
        AccDaySheet *sheet = nullptr;
        // Looked up from the window, as the sheet need not be a child of the screen that opened
        // it.
        QTRY_VERIFY((sheet = screen.window()->findChild<AccDaySheet *>()));
        QCOMPARE(sheet->submitLabel(), button);
        QCOMPARE(bool(sheet->findChild<QWidget *>(QStringLiteral("accDayNone"))), !hasRec);
        // The sheet may be deleted while the wait below runs. The guarded pointer turns null then,
        // so the wait can accept a sheet that is gone, has no host any more or is on its way out.
        QPointer<AccDaySheet> alive(sheet);
        QTest::mouseClick(sheet->submitButton(), Qt::LeftButton);
        QTRY_VERIFY(!alive || !SheetHost::of(alive) || SheetHost::of(alive)->closing());
        QCOMPARE(t.backend.count("POST", "/api/acc/redo"), sends ? 1 : 0);
        if (sends) {
            QCOMPARE(t.backend.sent("POST", "/api/acc/redo").first().json().toObject(),
                     (QJsonObject{{"date", "2025-01-10"}}));
            // A split changes the month's figures, so a second GET must follow the screen's first
            // one.
            QTRY_COMPARE(t.backend.count("GET", "/api/acc?period=2025-01"), 2);
            QTRY_VERIFY(Toast::current(&screen));
            QCOMPARE(Toast::current(&screen)->text(), QStringLiteral("Сутки 10.01 разделены заново"));
        }
    }

    // A refused split leaves the sheet open with the server's reason in it, does not reload the
    // month, and lets the user press again.
    void failedResplitKeepsTheSheet()
    {
        TestScope t;
        t.signIn(QStringLiteral("OWNER"));
        t.backend.on("GET", "/api/acc?period=2025-01", 200, month(0, 0, {day("2025-01-10", "waiting", true)}));
        t.backend.on("POST", "/api/acc/redo", 409, QJsonObject{{"error", "Смена ещё идёт"}});
        ClubTime::get().setNow(kJanuary);
        AccScreen screen(nullptr);
        screen.resize(1280, 720);
        screen.show();
        // Waits for the month to be on screen, so that the GET count of 1 checked later stands for
        // a finished load and not for one still to come.
        QTRY_VERIFY(screen.findChild<AccBody *>());
        AccDay d;
        d.date = QStringLiteral("2025-01-10");
        d.complete = true;
        screen.openDay(d);
        AccDaySheet *sheet = nullptr;
        QTRY_VERIFY((sheet = screen.window()->findChild<AccDaySheet *>()));
        sheet->submit();
        QTRY_VERIFY(sheet->error().has_value());
        QCOMPARE(*sheet->error(), QStringLiteral("Смена ещё идёт"));
        QVERIFY(!SheetHost::of(sheet)->closing());
        QCOMPARE(t.backend.count("GET", "/api/acc?period=2025-01"), 1);
        sheet->submit();
        // The second request shows that the failure released the button; a sheet still marked as
        // busy would send nothing.
        QTRY_COMPARE(t.backend.count("POST", "/api/acc/redo"), 2);
    }

    // The demo club: saving the settings leaves every day already split as
    // it was split (its lines, its owner's share, the month's "Отложено");
    // they apply from the next split: the preview at once, a day split again.
    void settingsApplyFromTheNextSplit()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(1));
        // Today by the club's clock, five hours ahead of UTC; with the plain UTC date the test
        // would read the wrong month in the last hours of a month.
        const QDate today = QDateTime::currentDateTimeUtc().addSecs(5 * 3600).date();
        // Two months are read because early in a month the current one has few split days, too few
        // for the check of more than 20 below.
        const QStringList months{today.addMonths(-1).toString("yyyy-MM"), today.toString("yyyy-MM")};
        const auto read = [&](const QString &m) { return call(*demo.api, "GET", "/api/acc?period=" + m).body.toObject(); };
        // Keeps only the days whose rec is an object, by date; days with a null rec drop out. ISO
        // dates sort as text in time order, so the map's first key is the earliest split day.
        const auto splitDays = [](const QJsonObject &payload) {
            QMap<QString, QJsonObject> out;
            for (const QJsonValue &d : payload.value("days").toArray())
                if (d.toObject().value("rec").isObject())
                    out.insert(d.toObject().value("date").toString(), d.toObject().value("rec").toObject());
            return out;
        };
        QMap<QString, QJsonObject> before;
        QList<QJsonObject> monthsBefore;
        QString waiting;
        for (const QString &m : months) {
            const QJsonObject p = read(m);
            before.insert(splitDays(p));
            monthsBefore << p.value("month").toObject();
            for (const QJsonValue &d : p.value("days").toArray())
                if (d.toObject().value("status").toString() == "waiting")
                    waiting = d.toObject().value("date").toString();
        }
        // Guards the comparisons below, which would pass without checking anything if the demo
        // club had no split days.
        QVERIFY(before.size() > 20);
        QVERIFY(!waiting.isEmpty());
        const QJsonObject previewBefore = read(months.last()).value("today").toObject().value("preview").toObject();

        // Both figures are picked to show: a keep line asking for 500000 and an owner's share of
        // at most 1000 are easy to recognise in whatever is split from now on.
        finish(demo.api->put("/api/acc/settings", QJsonObject{{"keep", 500000}, {"ownerMax", 1000}}));
        QMap<QString, QJsonObject> after;
        for (int i = 0; i < months.size(); ++i) {
            const QJsonObject p = read(months[i]);
            QCOMPARE(p.value("settings").toObject().value("keep").toInteger(), 500000);
            after.insert(splitDays(p));
            QCOMPARE(p.value("month").toObject().value("distributed"), monthsBefore[i].value("distributed"));
        }
        // Comparing the dates first also catches a day that became split by the save alone, such
        // as the waiting one; the loop below goes only through the days known before.
        QCOMPARE(after.keys(), before.keys());
        for (const QString &date : before.keys())
            QVERIFY2(after.value(date) == before.value(date), qPrintable(date));
        // What a split made now would be: with the new settings.
        const QJsonObject preview = read(months.last()).value("today").toObject().value("preview").toObject();
        QVERIFY(preview != previewBefore);
        QVERIFY(preview.value("owner").toInteger() <= 1000);

        // Split again: that day, and the day that waited, take the new settings.
        const QString again = before.firstKey();
        // One day that already has a record and one that never had: the request has to work for
        // both.
        for (const QString &date : {again, waiting})
            QCOMPARE(call(*demo.api, "POST", "/api/acc/redo", QJsonObject{{"date", date}}).status, 200);
        // Both months are read again, since the two days may lie in different ones.
        QMap<QString, QJsonObject> redone;
        for (const QString &m : months)
            redone.insert(splitDays(read(m)));
        for (const QString &date : {again, waiting}) {
            const QJsonObject rec = redone.value(date);
            QVERIFY2(rec.value("owner").toInteger() <= 1000, qPrintable(date));
            bool keeps = false;
            // Looks at full, what the line asked for, because a day may have earned too little to
            // fill a line of 500000.
            for (const QJsonValue &l : rec.value("lines").toArray())
                keeps = keeps || (l.toObject().value("kind") == "keep" && l.toObject().value("full").toInteger() == 500000);
            QVERIFY2(keeps, qPrintable(date));
        }
        // The others still as they were split.
        for (const QString &date : before.keys())
            if (date != again)
                QVERIFY2(redone.value(date) == before.value(date), qPrintable(date));

        // A second save keeps the re-split day as re-split.
        finish(demo.api->put("/api/acc/settings", QJsonObject{{"keep", 0}, {"ownerMax", 0}}));
        // The save above goes the other way, with nothing to keep and no owner's limit, so a day
        // worked out anew from the current settings would differ from the record taken before it.
        QMap<QString, QJsonObject> last;
        for (const QString &m : months)
            last.insert(splitDays(read(m)));
        QCOMPARE(last.value(again), redone.value(again));
        QCOMPARE(last.value(waiting), redone.value(waiting));
    }

    // Reads a payload straight through AccMonth::fromJson, without a screen: a split day, a day
    // with a status the app does not know, and a channel it has no name for.
    void readsAMonth()
    {
        QJsonObject m = month(12000, 0, {day("2025-01-09", "done", true, rec()), day("2025-01-10", "weird", false)});
        // value() returns a copy, so the changed object has to be put back into the payload before
        // it is read.
        QJsonObject body = m.value("month").toObject();
        body.insert("income", QJsonObject{{"total", 400000}, {"byMethod", QJsonObject{{"BANK", 0}, {"CASH", 250000}, {"ZZZ", 150}}}});
        m.insert("month", body);
        const AccMonth a = AccMonth::fromJson(m);
        QCOMPARE(a.days.size(), 2);
        QVERIFY(a.days.at(0).rec);
        QCOMPARE(a.days.at(0).rec->allocated, qint64(45000));
        QVERIFY(!a.days.at(1).rec);
        // An unknown status is worded like a running day instead of failing the whole month.
        QCOMPARE(Acc::statusWord(a.days.at(1).status), QStringLiteral("смена идёт"));
        // BANK stands first in the JSON, whose keys are sorted, but its amount is 0; the list has
        // to begin with the channel that took money.
        QCOMPARE(a.byMethod.first().first, QStringLiteral("CASH"));
        // A channel without a label is shown by its own code, so its money stays visible.
        QCOMPARE(Acc::channelLabel(QStringLiteral("ZZZ")), QStringLiteral("ZZZ"));
        QCOMPARE(Acc::channelLabel(QStringLiteral("LANGAME")), QStringLiteral("Langame"));
        // A wrong type throws instead of reading as an empty month; the error card in
        // malformedMonthShowsTheErrorCard() answers the same payload fault.
        QVERIFY_THROWS_EXCEPTION(TypeError, AccMonth::fromJson(QJsonObject{{"days", "много"}}));
    }
};

// Supplies main() with the application object the widgets need. The moc file is included below
// because a Q_OBJECT class declared in a .cpp needs its generated code in the same unit.
QTEST_MAIN(TestAcc)
#include "tst_acc.moc"
