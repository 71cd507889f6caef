// The money tab and the director's collections: the periods end with the
// club's today, a kind's note keeps the channels in the answer's order (the
// parsed object sorts them), the card's rows and the "now" lines follow the
// figures, the owner-out form's rules and body, a repeat after a lost answer
// carries the same clientId, a cancel posts once however often it is
// pressed, a failed list says why, and ids and dates are encoded.

#include <QAbstractButton>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QSignalSpy>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "core/api.h"
#include "core/club_time.h"
#include "core/data/reports_money.h"
#include "core/formats.h"
#include "core/theme.h"
#include "core/platform.h"
#include "screens/reports/report_shifts.h"
#include "screens/reports/reports_money.h"
#include "screens/reports/reports_period.h"
#include "screens/reports/reports_screen.h"
#include "support/demo_scope.h"
#include "support/path_saver.h"
#include "support/sheet_page.h"
#include "support/test_scope.h"
#include "widgets/async_view.h"
#include "widgets/btn.h"
#include "widgets/cards.h"
#include "widgets/money_field.h"
#include "widgets/page_tabs.h"
#include "widgets/pushed_page.h"
#include "widgets/sheet.h"
#include "widgets/toast.h"

namespace {

// 10:00 UTC is the middle of the afternoon at the club, so the UTC date and the club's date agree
// and tests using this instant do not depend on where the club's day turns.
const QDateTime kJan15(QDate(2026, 1, 15), QTime(10, 0), Qt::UTC);
// The query the tab sends for "this month" seen from kJan15: the first of the month up to today.
// The fake back end is given its routes by this text, so the order of the parameters and the date
// format have to match the request exactly.
const QString kJanQuery = QStringLiteral("from=2026-01-01&to=2026-01-15");

// Builds the answer as raw text because the order of the keys is part of what is tested: FREEDOM
// stands before CASH in monthly, and a QJsonObject would sort them. Both arguments are pasted in
// unquoted, so they must be valid JSON objects. With the defaults the figures agree: CASH out is
// 12000 monthly + 50000 owner = 62000, and FREEDOM out is 7000 monthly + 2000 wages = 9000. Pass
// other values and "out" has to be changed by hand to keep that balance.
QByteArray moneyText(const QByteArray &monthly = R"({"FREEDOM":7000,"CASH":12000,"BANK":0})",
                     const QByteArray &owner = R"({"CASH":50000})")
{
    return R"({"from":"2026-01-01","to":"2026-01-15",
        "inc":{"CASH":100000,"BANK":40000,"POS":0,"FREEDOM":5000,"OUTSIDE":30000},
        "out":{"CASH":62000,"BANK":0,"POS":0,"FREEDOM":9000},
        "what":{"monthly":)" + monthly + R"(,"invoices":{},"wages":{"FREEDOM":2000},"expenses":{},"fromCash":{},"owner":)" + owner + R"(},
        "now":{"stockCost":400000,"noCost":0,"stockSale":650000,"deposits":0,
               "red":{"total":0,"count":0},"tabs":{"total":1800,"count":2},"later":{"count":0,"total":0}}})";
}

// Collects the texts of nested labels too, in the order of the object tree. A test that compares
// the whole list therefore also fixes the order in which a row creates its labels.
QStringList labelsIn(const QWidget *w)
{
    QStringList out;
    for (const QLabel *l : w->findChildren<QLabel *>())
        out << l->text();
    return out;
}

// Matches the whole text, not a part of it, and returns the first hit. nullptr means no such
// label, so the result can go straight into QVERIFY.
QLabel *labelIn(const QWidget *w, const QString &text)
{
    for (QLabel *l : w->findChildren<QLabel *>())
        if (l->text() == text)
            return l;
    return nullptr;
}

// Stands in for the system's browser: a URL is noted in the caller's list and reported as opened,
// so a test can look at the address without starting another program. The list is borrowed, not
// owned, and must be alive whenever open() is called.
class OpenedUrls : public UrlLauncher {
public:
    explicit OpenedUrls(QList<QUrl> *opened) : _opened(opened) {}
    bool open(const QUrl &url) override
    {
        *_opened << url;
        return true;
    }

private:
    QList<QUrl> *_opened;
};

} // namespace

// The tests go from pure functions to the whole screen. The first ones call the range, parsing,
// form and path functions directly; the later ones put a MoneyTab on a fake back end, and the last
// one walks through ReportsScreen in the demo. A tab test registers its answers, signs in and sets
// the club's clock before it builds the tab, because the period asked for is worked out from that
// clock. Answers arrive through the event loop, so what depends on them is awaited with QTRY_
// macros, while plain QCOMPARE and QVERIFY check what must already hold.
class TestReportsMoney : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this slot once, before the first test function.
    void initTestCase() { startScopesStill(); }

    // Both ends are kept as text rather than dates because "all" is a valid start that is no date.
    void range_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("today") << kJan15 << "today" << "2026-01-15" << "2026-01-15";
        QTest::newRow("yesterday") << kJan15 << "yesterday" << "2026-01-14" << "2026-01-14";
        // Today counts as one of the seven days, so the start is 15 − 6 = 9 January, not the 8th.
        QTest::newRow("7 days") << kJan15 << "week" << "2026-01-09" << "2026-01-15";
        QTest::newRow("this month") << kJan15 << "month" << "2026-01-01" << "2026-01-15";
        // The month before January lies in the previous year, and unlike the current month it runs
        // to its own last day instead of stopping at today.
        QTest::newRow("January's previous month") << kJan15 << "prevMonth" << "2025-12-01" << "2025-12-31";
        // The word itself is passed on as the start, and only the end is a real date.
        QTest::newRow("all") << kJan15 << "all" << "all" << "2026-01-15";
        QTest::newRow("an unknown key counts as month") << kJan15 << "quarter" << "2026-01-01" << "2026-01-15";
        // 20:30 UTC on 31 March is already 1 April at the club.
        const QDateTime lateMarch(QDate(2026, 3, 31), QTime(20, 30), Qt::UTC);
        QTest::newRow("club's April: today") << lateMarch << "today" << "2026-04-01" << "2026-04-01";
        QTest::newRow("club's April: yesterday") << lateMarch << "yesterday" << "2026-03-31" << "2026-03-31";
        // On the first of a month the range is a single day, with both ends the same.
        QTest::newRow("club's April: month") << lateMarch << "month" << "2026-04-01" << "2026-04-01";
        // Taking the month from the UTC date would give February here, since in UTC it is still
        // March.
        QTest::newRow("club's April: previous") << lateMarch << "prevMonth" << "2026-03-01" << "2026-03-31";
    }
    // Runs once for each row above. The instant is handed in as an argument, so neither the club's
    // clock nor a scope is needed.
    void range()
    {
        QFETCH(QDateTime, now);
        QFETCH(QString, key);
        QFETCH(QString, from);
        QFETCH(QString, to);
        const MoneyRange r = Reports::moneyRange(key, now);
        QCOMPARE(r.from, from);
        QCOMPARE(r.to, to);
    }

    // The note lists the channels above 0 in the answer's order, not the
    // sorted one the parsed object gives.
    void spentNoteKeepsTheAnswersOrder()
    {
        const QByteArray text = moneyText();
        // The same bytes go in twice: decoded for the figures, and raw for the order of the keys,
        // which the decoded object no longer has.
        const MoneyReport r = MoneyReport::fromJson(Api::decodeBody(text), text);
        // BANK is in the answer with 0 and must leave no trace in the note, not even a separator.
        QCOMPARE(Reports::spentNote(r.spentOf(MoneyKind::monthly)),
                 QStringLiteral("freedom ") + money(qint64(7000)) + QStringLiteral(" · наличные ") + money(qint64(12000)));
        QCOMPARE(Reports::sum(r.spentOf(MoneyKind::monthly)), qint64(19000));
        // Missing optional kinds are empty, and the totals take every channel.
        QVERIFY(r.spentOf(MoneyKind::refunds).isEmpty());
        // 100000 + 40000 + 0 + 5000 + 30000, so OUTSIDE counts as income although "out" has no
        // such channel.
        QCOMPARE(r.incTotal(), qint64(175000));
        // 62000 + 0 + 0 + 9000.
        QCOMPARE(r.outTotal(), qint64(71000));
        // Without the text the sorted order stands, figures the same.
        const MoneyReport sorted = MoneyReport::fromJson(Api::decodeBody(text));
        // CASH sorts before FREEDOM, so the two parts change places. A caller that drops the
        // second argument gets no error, only this other order.
        QCOMPARE(Reports::spentNote(sorted.spentOf(MoneyKind::monthly)),
                 QStringLiteral("наличные ") + money(qint64(12000)) + QStringLiteral(" · freedom ") + money(qint64(7000)));
    }

    // The bodies are cut down to what the parser insists on, with one thing wrong in each. Empty
    // objects for "inc", "out" and the kinds are no reason for refusal, as the quiet day's answer
    // further down also shows.
    void malformedMoneyIsRefused_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("no now") << QByteArray(R"({"inc":{},"out":{},"what":{"monthly":{},"invoices":{},"wages":{},"expenses":{},"fromCash":{}}})");
        // "fromCash" is left out here. It must be present even when empty, while "refunds" and
        // "owner" may be absent.
        QTest::newRow("a required kind missing")
            << QByteArray(R"({"inc":{},"out":{},"what":{"monthly":{},"invoices":{},"wages":{},"expenses":{}},"now":{"red":{},"tabs":{},"later":{}}})");
        // An unknown channel fails the whole report instead of being skipped; skipping it would
        // leave money out of the totals without a word.
        QTest::newRow("an unknown channel in a kind")
            << QByteArray(R"({"inc":{},"out":{},"what":{"monthly":{"KASPI_GOLD":5},"invoices":{},"wages":{},"expenses":{},"fromCash":{}},"now":{"red":{},"tabs":{},"later":{}}})");
        QTest::newRow("red is no object")
            << QByteArray(R"({"inc":{},"out":{},"what":{"monthly":{},"invoices":{},"wages":{},"expenses":{},"fromCash":{}},"now":{"red":5,"tabs":{},"later":{}}})");
    }
    void malformedMoneyIsRefused()
    {
        QFETCH(QByteArray, json);
        // Only a TypeError passes. Another exception type, or a report filled with zeros, fails
        // the row.
        QVERIFY_THROWS_EXCEPTION(TypeError, MoneyReport::fromJson(Api::decodeBody(json), json));
    }

    // The tab read through its provider: the answer's order reaches the
    // note, zeros read "—", a channel out above in is red, "Итого" is bold,
    // a kind of 0 has no line, the director's line opens nothing while 0.
    void tabShowsTheFigures()
    {
        TestScope t;
        // onRaw sends the bytes as they are. An answer built from a QJsonObject would arrive
        // sorted, and the note checked below would come out the other way round.
        t.backend.onRaw("GET", "/api/reports/money?" + kJanQuery, 200, moneyText());
        t.signIn(QStringLiteral("OWNER"));
        ClubTime::get().setNow(kJan15);
        // No period button is pressed, so this also fixes "this month" as the period the tab
        // starts with.
        MoneyTab tab(nullptr);
        tab.resize(1100, 900);
        tab.show();
        QTRY_VERIFY(tab.findChild<QWidget *>("moneyCard"));
        // Building and showing the tab must lead to one read between them, not one each.
        QCOMPARE(t.backend.count("GET", "/api/reports/money?" + kJanQuery), 1);
        QCOMPARE(tab.findChild<QLabel *>("moneyCaption")->text(), QStringLiteral("этот месяц · с 01.01.2026"));

        QWidget *pos = tab.findChild<QWidget *>("money_POS");
        // The labels are the name, in, out and what is left. A dash replaces a zero only in the
        // two flow columns; the balance still reads as a sum of 0.
        QCOMPARE(labelsIn(pos), (QStringList{"POS-терминал", "—", "—", money(qint64(0))}));
        QWidget *freedom = tab.findChild<QWidget *>("money_FREEDOM");
        QLabel *left = freedom->findChild<QLabel *>("left");
        // 5000 in − 9000 out = −4000, the one negative balance in this answer.
        QCOMPARE(left->text(), money(qint64(-4000)));
        QCOMPARE(left->palette().color(QPalette::WindowText), Tl::red);
        QWidget *total = tab.findChild<QWidget *>("moneyTotal");
        QVERIFY(labelIn(total, QStringLiteral("Итого"))->font().bold());
        // 175000 in − 71000 out = 104000.
        QCOMPARE(total->findChild<QLabel *>("left")->text(), money(qint64(104000)));

        QWidget *monthly = tab.findChild<QWidget *>("spent_monthly");
        QVERIFY(labelIn(monthly, QStringLiteral("freedom ") + money(qint64(7000)) + QStringLiteral(" · наличные ")
                                     + money(qint64(12000))));
        // The kind is present in the answer but has no channels, and that is enough to leave its
        // line out.
        QVERIFY(!tab.findChild<QWidget *>("spent_invoices"));
        QVERIFY(tab.findChild<QWidget *>("ownerOutList"));
        QVERIFY(!tab.findChild<QWidget *>("nothingSpent"));
        // Both "now" lines are left out when there is nothing to tell: "later" has a count of 0
        // and the deposits are 0.
        QVERIFY(!tab.findChild<QWidget *>("nowLater"));
        QVERIFY(!tab.findChild<QWidget *>("nowDeposits"));
        // The red line stays even at 0, but in the ordinary text colour. The quiet day below
        // checks the other case.
        QCOMPARE(tab.findChild<InfoRow *>("nowRed")->valueColor(), Tl::text);
    }

    // A one-day period shows its label alone; nothing spent says so; a
    // director's kind of 0 leaves no way to the list.
    void quietDay()
    {
        TestScope t;
        // Only the one-day range has an answer in this test, so the card that is awaited below has
        // to come from pressing "today".
        t.backend.onRaw("GET", "/api/reports/money?from=2026-01-15&to=2026-01-15", 200,
                        R"({"from":"2026-01-15","to":"2026-01-15","inc":{"CASH":5000},"out":{},
                            "what":{"monthly":{},"invoices":{},"wages":{},"expenses":{},"fromCash":{},"owner":{"CASH":0}},
                            "now":{"red":{"total":300,"count":1},"tabs":{},"later":{"count":2,"total":9000},"deposits":700}})");
        t.signIn(QStringLiteral("OWNER"));
        ClubTime::get().setNow(kJan15);
        MoneyTab tab(nullptr);
        tab.show();
        tab.findChild<QAbstractButton *>("mp_today")->click();
        QTRY_VERIFY(tab.findChild<QWidget *>("moneyCard"));
        QCOMPARE(tab.findChild<QLabel *>("moneyCaption")->text(), QStringLiteral("сегодня"));
        // "owner" is there with CASH at 0. A channel at 0 counts as nothing spent, just like a
        // kind with no channels at all.
        QVERIFY(tab.findChild<QWidget *>("nothingSpent"));
        QVERIFY(!tab.findChild<QWidget *>("ownerOutList"));
        QVERIFY(tab.findChild<QWidget *>("nowLater"));
        QVERIFY(tab.findChild<QWidget *>("nowDeposits"));
        // One debt of 300 is enough to turn the figure red.
        QCOMPARE(tab.findChild<InfoRow *>("nowRed")->valueColor(), Tl::red);
    }

    // An empty refusal marks a draft that must pass. Otherwise the row names the message and the
    // field it belongs to, which lets the form point at the right input.
    void ownerOutRules_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("field");
        QTest::newRow("12 500 with a blank") << "12 500" << "  сдал в банк " << "" << "";
        // Both fields are wrong and the amount is reported, which fixes the order of the checks:
        // amount first, then note.
        QTest::newRow("zero, note too short as well") << "0" << "ab" << "Укажите сумму" << "amount";
        QTest::newRow("empty amount") << "" << "сдал в банк" << "Укажите сумму" << "amount";
        QTest::newRow("two letters") << "500" << "ab" << "Напишите, на что или куда" << "note";
        // Five characters would satisfy a plain length check, so the note has to be trimmed before
        // it is measured.
        QTest::newRow("spaces only") << "500" << "     " << "Напишите, на что или куда" << "note";
    }
    void ownerOutRules()
    {
        QFETCH(QString, amount);
        QFETCH(QString, note);
        QFETCH(QString, refusal);
        QFETCH(QString, field);
        // The draft is filled by hand, without a form. The check and the body depend on nothing
        // but its fields, so the rules can be tested without widgets.
        OwnerOutDraft d;
        d.amount = amount;
        d.note = note;
        d.method = ReportChannel::bank;
        d.date = QDate(2026, 1, 9);
        d.clientId = QStringLiteral("c1");
        const auto refused = ownerOutCheck(d);
        if (refusal.isEmpty()) {
            QVERIFY(!refused);
            const QJsonObject body = ownerOutBody(d);
            // The whole body is compared, so an added field fails as well. The amount typed as "12
            // 500" goes out as the number 12500, the channel as its key, the date in ISO form and
            // the note without its outer blanks.
            QCOMPARE(body, (QJsonObject{{"clientId", "c1"}, {"amount", 12500}, {"method", "BANK"},
                                        {"date", "2026-01-09"}, {"note", "сдал в банк"}}));
            // An accepted draft has no refusal to look into, so the lines below must not be
            // reached.
            return;
        }
        QVERIFY(refused);
        QCOMPARE(refused->text, refusal);
        QCOMPARE(refused->field, field);
    }

    // The answer to the first submit is lost (status 0): the second carries
    // the same clientId, so the back end books it once; the form then closes,
    // says what it recorded and the shown period is read again.
    void retryAfterLostAnswerBooksOnce()
    {
        TestScope t;
        int posts = 0;
        // The first POST is received and counted but never answered, which is how a lost answer
        // looks to the client: it cannot know whether the record was made. From the second POST on
        // the answer is a success.
        t.backend.onHandler("POST", "/api/reports/owner-outs", [&posts](const FakeBackend::Request &) {
            FakeBackend::Answer a;
            if (++posts == 1)
                a.mode = FakeBackend::Answer::Mode::Never;
            else
                a.body = R"({"id":7,"amount":12500})";
            return a;
        });
        t.backend.onRaw("GET", "/api/reports/money?" + kJanQuery, 200, moneyText());
        t.signIn(QStringLiteral("OWNER"));
        ClubTime::get().setNow(kJan15);
        MoneyTab tab(nullptr);
        tab.resize(1000, 800);
        tab.show();
        QTRY_VERIFY(tab.findChild<QWidget *>("moneyCard"));
        tab.findChild<QAbstractButton *>("ownerOutAdd")->click();
        OwnerOutSheet *form = nullptr;
        // The assignment sits inside the condition so that the search is repeated until the sheet
        // is open; the pointer is then set for the lines that follow.
        QTRY_VERIFY((form = openSheetOver<OwnerOutSheet>(&tab)));
        // The amount goes in key by key, so it passes through the field's own input handling,
        // unlike the note, which is set directly.
        QTest::keyClicks(form->findChild<MoneyField *>("ooAmount"), "12500");
        form->findChild<QLineEdit *>("ooNote")->setText(QStringLiteral("Сдал в банк"));
        QCOMPARE(form->findChild<QAbstractButton *>("ooDate")->text(), QStringLiteral("Дата: 15.01.2026"));
        // The first answer is lost: it is given up after the scope's short
        // wait, long enough that even a busy machine has sent the request.
        form->submit();
        // The form must stay open with its error. The second submit uses the same object, and that
        // is what keeps the clientId.
        QTRY_VERIFY(form->error().has_value());
        QVERIFY(form->error()->contains(QStringLiteral("Нет связи")));
        // The short wait was needed only to give up the first request. The second one must get its
        // answer even on a slow machine, so it is allowed 15 seconds.
        t.api->setTimeoutMs(15000);
        form->submit();
        QTRY_VERIFY(noSheetOver(&tab));
        const auto sent = t.backend.sent("POST", "/api/reports/owner-outs");
        // Two submits make two requests, so nothing is sent again by itself after the timeout.
        QCOMPARE(sent.size(), 2);
        // If the id were made anew on each submit, the back end could not tell a repeat from a
        // second collection of the same amount.
        QCOMPARE(sent.at(0).json().toObject().value("clientId"), sent.at(1).json().toObject().value("clientId"));
        QCOMPARE(sent.at(1).json().toObject().value("amount").toInteger(), 12500);
        QTRY_VERIFY(Toast::current(&tab));
        QCOMPARE(Toast::current(&tab)->text(), QStringLiteral("Записано: ") + money(qint64(12500)));
        // One read when the tab opened and one after the record was accepted. The failed first
        // attempt must not cause another.
        QTRY_COMPARE(t.backend.count("GET", "/api/reports/money?" + kJanQuery), 2);
    }

    // The date picker's bounds: nothing after the club's today, nothing before 2024.
    void ownerOutDateStaysInBounds()
    {
        TestScope t;
        t.signIn(QStringLiteral("OWNER"));
        // The first argument is the club's today and serves as the upper bound, so the form is
        // tested here without setting the clock.
        OwnerOutSheet form(QDate(2026, 1, 15), nullptr);
        form.setDate(QDate(2026, 2, 1));
        QCOMPARE(form.draft().date, QDate(2026, 1, 15));
        // A date out of range is moved to the nearest bound, not ignored: had the call been
        // ignored, the date would still be 15 January.
        form.setDate(QDate(2023, 12, 31));
        QCOMPARE(form.draft().date, QDate(2024, 1, 1));
    }

    // The list: cancelled records stay faded without a button; a cancel
    // posts once however often it is pressed, through an encoded id, and
    // closes the list and reloads the period when accepted.
    void cancelPostsOnce()
    {
        TestScope t;
        t.backend.onRaw("GET", "/api/reports/money?" + kJanQuery, 200, moneyText());
        // One id is text and the other a number, and both must work as names for the rows. The
        // slash in "a/b" is there to show whether the cancel path encodes it.
        t.backend.on("GET", "/api/reports/owner-outs?from=2026-01-01&to=2026-01-15", 200,
                     QJsonObject{{"rows", QJsonArray{QJsonObject{{"id", "a/b"}, {"date", "2026-01-09"}, {"note", "Сдал в банк"},
                                                                 {"amount", 50000}, {"methodLabel", "Наличные"}, {"by", "Марат"}},
                                                     QJsonObject{{"id", 7}, {"date", "2026-01-03"}, {"note", "Личные"},
                                                                 {"amount", 9000}, {"methodLabel", "Kaspi"}, {"by", "Марат"},
                                                                 {"cancelled", "2026-01-04"}}}}});
        // The answer is held back for 300 ms so that the second press falls while the first
        // request is still under way. With an immediate answer the list might already be closed by
        // then.
        t.backend.delay("POST", "/api/reports/owner-outs/a%2Fb/cancel", 300, 200, QJsonObject{});
        t.signIn(QStringLiteral("OWNER"));
        ClubTime::get().setNow(kJan15);
        MoneyTab tab(nullptr);
        tab.resize(1000, 800);
        tab.show();
        QTRY_VERIFY(tab.findChild<QWidget *>("ownerOutList"));
        QTest::mouseClick(tab.findChild<QWidget *>("ownerOutList"), Qt::LeftButton);
        OwnerOutList *list = nullptr;
        QTRY_VERIFY((list = openSheetOver<OwnerOutList>(&tab)));
        // The fading is a graphics effect on the whole row, so its presence is what marks the
        // record as cancelled.
        QVERIFY(list->findChild<QWidget *>("ownerOut_7")->graphicsEffect());
        QVERIFY(!list->findChild<QAbstractButton *>("ownerOutCancel_7"));
        QVERIFY(labelIn(list, QStringLiteral("Kaspi · Марат · отменена")));
        // Object names carry the id as it came from the server; only the request path has it
        // encoded.
        auto *cancel = list->findChild<QAbstractButton *>("ownerOutCancel_a/b");
        QCOMPARE(cancel->text(), QStringLiteral("Отменить: Сдал в банк ") + money(qint64(50000)));
        cancel->click();
        QTRY_VERIFY(!cancel->isEnabled());
        // click() does nothing on a disabled button, so disabling it for the length of the request
        // is what holds the count at one.
        cancel->click();
        QTRY_VERIFY(noSheetOver(&tab));
        QCOMPARE(t.backend.count("POST", "/api/reports/owner-outs/a%2Fb/cancel"), 1);
        QTRY_VERIFY(Toast::current(&tab));
        QCOMPARE(Toast::current(&tab)->text(), QStringLiteral("Запись отменена"));
        // The accepted cancel changes the period's figures, so the tab has to read them again: one
        // read at the start, one now.
        QTRY_COMPARE(t.backend.count("GET", "/api/reports/money?" + kJanQuery), 2);
    }

    // A list that cannot be read opens nothing and says why.
    void failedListSaysWhy()
    {
        TestScope t;
        t.backend.onRaw("GET", "/api/reports/money?" + kJanQuery, 200, moneyText());
        // The server's own message has to reach the toast unchanged; a general text about a failed
        // request would not tell the director what is wrong.
        t.backend.on("GET", "/api/reports/owner-outs?from=2026-01-01&to=2026-01-15", 500,
                     QJsonObject{{"message", "База недоступна"}});
        t.signIn(QStringLiteral("OWNER"));
        ClubTime::get().setNow(kJan15);
        MoneyTab tab(nullptr);
        tab.resize(1000, 800);
        tab.show();
        QTRY_VERIFY(tab.findChild<QWidget *>("ownerOutList"));
        QTest::mouseClick(tab.findChild<QWidget *>("ownerOutList"), Qt::LeftButton);
        QTRY_VERIFY(Toast::current(&tab));
        QCOMPARE(Toast::current(&tab)->text(), QStringLiteral("База недоступна"));
        // Checked after the toast has appeared, when the failure has been handled, so a sheet
        // opened too early would be seen here.
        QVERIFY(noSheetOver(&tab));
    }

    // Values from the server stay inside their segment and their query item.
    void idsAndDatesAreEncoded()
    {
        QCOMPARE(ownerOutCancelPath(QStringLiteral("12")), QStringLiteral("/api/reports/owner-outs/12/cancel"));
        // Left as they are, "/" would add a path segment and "?" would start a query, so the
        // request would go to another address. They become %2F and %3F.
        QCOMPARE(ownerOutCancelPath(QStringLiteral("a/b?c")), QStringLiteral("/api/reports/owner-outs/a%2Fb%3Fc/cancel"));
        QCOMPARE(Reports::rangeQuery(QStringLiteral("all"), QStringLiteral("2026-01-15")), QStringLiteral("from=all&to=2026-01-15"));
        // Unencoded, the "&to=x" inside the value would become a second "to". As %26 and %3D it
        // remains part of "from".
        QCOMPARE(Reports::rangeQuery(QStringLiteral("2026-01-01&to=x"), QStringLiteral("2026-01-15")),
                 QStringLiteral("from=2026-01-01%26to%3Dx&to=2026-01-15"));
    }

    // The director in the sample club records a collection and cancels it,
    // opens a receipt of the month's expenses, steps the weekly bar report
    // back a week and saves the money tab as a PDF.
    void directorWalkInTheDemo()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(1));
        QList<QUrl> opened;
        Platform::setUrls(std::make_unique<OpenedUrls>(&opened));
        ReportsScreen screen;
        screen.resize(1280, 720);
        screen.show();
        // The tab bar is looked up anew on each use, so no pointer to it is held across the
        // changes of the screen.
        auto tabs = [&] { return screen.findChild<PageTabs *>("reportTabs"); };

        tabs()->tab(ReportTab::money)->click();
        QTRY_VERIFY(screen.findChild<QAbstractButton *>("ownerOutAdd"));
        screen.findChild<QAbstractButton *>("ownerOutAdd")->click();
        OwnerOutSheet *form = nullptr;
        QTRY_VERIFY((form = openSheetOver<OwnerOutSheet>(&screen)));
        QTest::keyClicks(form->findChild<MoneyField *>("ooAmount"), "77000");
        form->findChild<QLineEdit *>("ooNote")->setText(QStringLiteral("Сдал в банк вечером"));
        form->submit();
        QTRY_VERIFY(noSheetOver(&screen));
        // The text is part of the awaited condition because a toast may still be there from an
        // earlier step; waiting for just any toast could end too soon.
        QTRY_VERIFY(Toast::current(&screen) && Toast::current(&screen)->text() == QStringLiteral("Записано: ") + money(qint64(77000)));

        QTRY_VERIFY(screen.findChild<QWidget *>("ownerOutList"));
        QTest::mouseClick(screen.findChild<QWidget *>("ownerOutList"), Qt::LeftButton);
        OwnerOutList *list = nullptr;
        QTRY_VERIFY((list = openSheetOver<OwnerOutList>(&screen)));
        QAbstractButton *cancel = nullptr;
        // The id of the new record is given by the demo and not known here, so its button is found
        // by the note typed above.
        for (QAbstractButton *b : list->findChildren<QAbstractButton *>())
            if (b->text().startsWith(QStringLiteral("Отменить: Сдал в банк вечером")))
                cancel = b;
        QVERIFY(cancel);
        cancel->click();
        QTRY_VERIFY(noSheetOver(&screen));
        QTRY_VERIFY(Toast::current(&screen) && Toast::current(&screen)->text() == QStringLiteral("Запись отменена"));

        // The month's list is made as it scrolls: the purchases, which carry
        // their receipts, come first under their chip.
        tabs()->tab(ReportTab::spend)->click();
        QTRY_VERIFY(screen.findChild<QAbstractButton *>("sk_invoice"));
        screen.findChild<QAbstractButton *>("sk_invoice")->click();
        QTRY_VERIFY(screen.findChild<QToolButton *>("spendReceipt_2"));
        screen.findChild<QToolButton *>("spendReceipt_2")->click();
        QTRY_COMPARE(opened.size(), 1);
        // Only the end of the path is compared, which keeps the test independent of the server's
        // base address.
        QVERIFY(opened.first().path().endsWith(QStringLiteral("/api/files/2/raw")));

        tabs()->tab(ReportTab::period)->click();
        QTRY_VERIFY(screen.findChild<QAbstractButton *>("period_week_bar"));
        screen.findChild<QAbstractButton *>("period_week_bar")->click();
        PeriodReportPage *page = nullptr;
        // Pages are stacked over the screen and the last one is on top. The cast also makes sure
        // that it is the report page and not another.
        QTRY_VERIFY(!PushedPage::over(&screen).isEmpty()
                    && (page = qobject_cast<PeriodReportPage *>(PushedPage::over(&screen).last())));
        QTRY_VERIFY(page->view() && page->view()->state() == AsyncView::State::Data);
        // The range is remembered before the step, since the demo's dates are not fixed here and
        // the check can only be relative.
        const auto thisWeek = page->asked();
        page->findChild<QAbstractButton *>("periodPrev")->click();
        QCOMPARE(page->asked().first, thisWeek.first.addDays(-7));
        // The end is counted from this week's Monday, not from its end, because the current week
        // stops at today. A Monday of 7 December gives 30 November to 6 December.
        QCOMPARE(page->asked().second, thisWeek.first.addDays(-1));
        QTRY_VERIFY(page->view() && page->view()->state() == AsyncView::State::Data);
        QTest::mouseClick(page->findChild<QAbstractButton *>("pageBack"), Qt::LeftButton);
        QTRY_VERIFY(PushedPage::over(&screen).isEmpty());

        tabs()->tab(ReportTab::money)->click();
        QTRY_VERIFY(screen.findChild<QWidget *>("spentCard"));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("money.pdf"));
        QString suggested;
        // Answers the question for a file name with a fixed path in the temporary folder, so no
        // dialog waits for a user. It also notes the name that was offered, which is checked
        // below.
        PathSaver::install([&](const QString &, const QString &name) {
            suggested = name;
            return std::optional<QString>(path);
        });
        screen.findChild<QAbstractButton *>("reportPdf")->click();
        // The file is opened only after the screen has stopped being busy; earlier it could be
        // absent or half written.
        QTRY_VERIFY(!screen.busy());
        QVERIFY(suggested.startsWith(QStringLiteral("Отчёт Деньги ")));
        QFile pdf(path);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        // The first eight bytes are the PDF header with its version, which shows that a document
        // was written and not just an empty file.
        QVERIFY(pdf.read(8).startsWith("%PDF-1.4"));
    }
};

// Gives this file its own main() with an application object, which widgets need. The moc include
// that follows is required because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestReportsMoney)
#include "tst_reports_money.moc"
