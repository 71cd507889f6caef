// The director's planning blocks of the Orvo Bank page against a scripted
// back end: the fee sheet opened from its button, refusing, saving and
// closing; a bonus booked once for a double press, with the clientId kept
// across a failure (the server's words in red) and renewed after success;
// a bonus deleted only after «Удалить»; a late month dropped; a failed mark
// toasting and "OK" empty or 0; a write reloading the takings and sales,
// the tick not; the analyst dropping a late advice, its plan of 5 or 7; and
// a failed sales or takings load read as not loaded, never as nothing.

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QTest>

#include "core/data/orvobank.h"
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
#include "support/sheet_page.h"
#include "support/test_scope.h"
#include "widgets/btn.h"
#include "widgets/confirm_dialog.h"
#include "widgets/form_fields.h"
#include "widgets/lazy_grid.h"
#include "widgets/money_field.h"
#include "widgets/page_blocks.h"
#include "widgets/sheet_form.h"
#include "widgets/toast.h"

namespace {

// Whether a spy on the back end's answers saw the answer to that path.
bool answeredTo(const QSignalSpy &answers, const QString &path)
{
    // The spy keeps one argument list per emission, and the path is the second argument. It is
    // compared whole, query string included, so "?kind=treat&back=1" and "?kind=treat&back=2"
    // count as different answers.
    for (const QList<QVariant> &args : answers)
        if (args.at(1).toString() == path)
            return true;
    return false;
}

// Text that doesn't parse gives a null document and so an empty object. A typo in a fixture
// therefore shows up as missing fields in a test, not as a parse error here.
QJsonObject json(const char *text) { return QJsonDocument::fromJson(text).object(); }

// Makes rows titled P0, P1 and so on. Only row 0 is overdue, and "today" alternates: 0 for even
// rows, 100 for odd ones.
QJsonArray planOf(int n)
{
    QJsonArray out;
    for (int i = 0; i < n; ++i)
        out.append(QJsonObject{{"title", QStringLiteral("P%1").arg(i)}, {"due", "2026-03-20T07:00:00Z"}, {"overdue", i == 0},
                               {"amount", 1000}, {"days", 5}, {"today", i % 2 ? 100 : 0}});
    return out;
}

// The state of the whole page. Only the number of plan rows and the safe amount vary between
// tests; the rest is fixed, and the tests below compare against its figures.
QJsonObject planState(int planRows = 7, qint64 safe = 250000)
{
    // The pay summary adds up: 15000 + 5000 = 20000, and 60000 - 20000 = 40000 left. A test that
    // changes one row's "per" has to change the totals with it. «Аренда» is the only month row,
    // and its title is part of the widget names the mark test looks up.
    QJsonObject s = json(R"({"started":true,"today":"2026-03-31","balances":{"kaspi":1000,"transit":{}},"flow":{},"wallet":{},
      "lastRec":{},"settings":{"POS":{"pct":1.5,"days":1},"BANK":{"pct":0,"days":0},"FREEDOM":{"pct":1,"days":2},"reserve":150000},
      "paySummary":{"total":20000,"income":60000,"n":14,"left":40000,
        "rows":[{"group":"shift","title":"Зарплата","per":15000},{"group":"month","title":"Аренда","per":5000,"due":"2026-04-03T07:00:00Z"}]}})");
    s["safe"] = QJsonObject{{"amount", safe}, {"shifts", 14}, {"minAt", "2026-04-03T07:00:00Z"}};
    s["plan"] = planOf(planRows);
    return s;
}

// The total of 5000 is the treat of 3000 plus the bonus of 2000. Only the bonus row carries an id,
// "b1", which the delete test uses both in the widget name and in the cancel path.
const QJsonObject kTreat = json(R"({"month":"март","total":5000,"today":0,"bonus":2000,
    "guests":[{"name":"Асхат","n":2,"amount":5000}],
    "rows":[{"day":"2026-03-02","time":"18:00","shift":"С2","guest":"Асхат","what":"Кофе","amount":3000,"who":"Айдар"},
            {"day":"2026-03-05","time":"19:00","shift":"С2","guest":"Асхат","what":"бонусы","amount":2000,"who":"Айдар",
             "bonus":true,"id":"b1"}]})");
const QJsonObject kOwner = json(R"({"month":"март","total":1000,"items":[{"name":"Кола","qty":1,"amount":1000}],
    "rows":[{"day":"2026-03-02","time":"18:00","shift":"С2","name":"Кола","qty":1,"amount":1000}]})");
// Time 600 and bar 400 make the total of 1000. The lists are empty but present.
const QJsonObject kSales = json(R"({"total":1000,"time":600,"bar":400,"label":"этот месяц","vs":"прошлый месяц",
    "hours":[],"zones":[],"groups":[],"channels":[],"products":[],"dead":[]})");

// A signed-in page over a scripted back end. Members are destroyed in reverse order, so the
// widgets under the host go before the TestScope whose back end they talk to; keep `t` declared
// first.
struct PlanPage {
    TestScope t;
    SheetPage host;
    OrvoBankScreen *screen = nullptr;
    // With `open` false the screen is not created yet, so a test can replace an answer before the
    // page's first reads and then call show() itself.
    explicit PlanPage(const QJsonObject &state = planState(), bool open = true)
    {
        t.signIn(QStringLiteral("OWNER"));
        t.backend.on("GET", "/api/orvobank", 200, state);
        t.backend.on("GET", "/api/orvobank/feed", 200, json(R"({"list":[]})"));
        t.backend.on("GET", "/api/orvobank/took?kind=owner", 200, kOwner);
        t.backend.on("GET", "/api/orvobank/took?kind=treat", 200, kTreat);
        t.backend.on("GET", "/api/orvobank/sales?p=month", 200, kSales);
        if (open)
            show();
    }
    void show()
    {
        screen = new OrvoBankScreen({}, &host.host);
        screen->resize(host.host.size());
        screen->show();
    }
    QString toast() const
    {
        // Toast::current() is given a non-const widget, hence the cast in a const method. With no
        // toast it returns an empty string, so a QTRY_COMPARE can poll it before the toast
        // appears.
        Toast *t = Toast::current(const_cast<QWidget *>(&host.host));
        return t ? t->text() : QString();
    }
    ObTookSheet *openTreat()
    {
        // The tile has to exist before it can be clicked, as the page fills in after its first
        // answers. The QtTest check macros return void on failure and can't be used in a function
        // with a result, so failure is a null pointer that callers check with QVERIFY(sheet).
        if (!waitUntil([&] { return screen->clubMoney() && screen->clubMoney()->tile("treat"); }))
            return nullptr;
        QTest::mouseClick(screen->clubMoney()->tile("treat"), Qt::LeftButton);
        ObTookSheet *sheet = nullptr;
        // The assignment inside the condition keeps the sheet once it is found. The wait then goes
        // on until its month has loaded, so tests can read took() and the records straight away.
        waitUntil([&] { return (sheet = host.sheet<ObTookSheet>()) && sheet->took(); });
        return sheet;
    }
};

template <class T>
T *named(QWidget *in, const QString &name)
{
    return in->findChild<T *>(name);
}

} // namespace

// Each test builds its own PlanPage, so request counts start anew. A QTRY_ check runs the event
// loop until it holds, while a plain QCOMPARE or QVERIFY straight after an action demands that the
// effect is already there; swapping one for the other changes what is tested.
class TestOrvoBankPlanScreens : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { startScopesStill(); }

    void feesSheetFromItsButton()
    {
        PlanPage page;
        QVERIFY(waitUntil([&] { return page.screen->overview(); }));
        named<Btn>(page.screen, "ob_fees")->click();
        ObFeesSheet *sheet = nullptr;
        QVERIFY(waitUntil([&] { return (sheet = page.host.sheet<ObFeesSheet>()); }));
        // The fields show the settings of planState(): 1.5 is written with a decimal comma, and a
        // fee of 0 is left as an empty field.
        QCOMPARE(named<QLineEdit>(sheet, "obPct_POS")->text(), QStringLiteral("1,5"));
        QCOMPARE(named<QLineEdit>(sheet, "obPct_BANK")->text(), QString());
        QCOMPARE(named<QLineEdit>(sheet, "obDays_FREEDOM")->text(), QStringLiteral("2"));
        // Read back through parseMoney, so the check doesn't depend on how the digits are grouped.
        // An unreadable text becomes 0 and fails the comparison.
        QCOMPARE(parseMoney(named<QLineEdit>(sheet, "obReserve")->text()).value_or(0), 150000);

        page.t.backend.on("PUT", "/api/orvobank/settings", 200, QJsonObject{{"ok", true}});
        auto *days = named<QLineEdit>(sheet, "obDays_POS");
        // 2,5 days is not a whole number. The zero count below shows that the refusal happens
        // before anything is sent, and the focus must land on the field at fault.
        days->setText("2,5");
        sheet->submit();
        QTRY_COMPARE(sheet->error().value_or(QString()), QStringLiteral("Дни POS-терминал — целое число от 0 до 10"));
        QCOMPARE(page.t.backend.count("PUT", "/api/orvobank/settings"), 0);
        QVERIFY(days->hasFocus());
        days->setText("3");
        // Counted before the save, so that the last check can tell the re-read after it from the
        // page's first load.
        const int reads = page.t.backend.count("GET", "/api/orvobank");
        sheet->submit();
        QVERIFY(waitUntil([&] { return page.host.noSheet(); }));
        const QJsonObject body = page.t.backend.sent("PUT", "/api/orvobank/settings").first().json().toObject();
        QCOMPARE(body["POS"]["days"].toInteger(), 3);
        // Only the days were edited, yet the percentage and the reserve go along unchanged: the
        // save sends the other settings too.
        QCOMPARE(body["POS"]["pct"].toDouble(), 1.5);
        QCOMPARE(body["reserve"].toInteger(), 150000);
        QTRY_VERIFY(page.t.backend.count("GET", "/api/orvobank") > reads);

        // Opened again, Esc closes it.
        named<Btn>(page.screen, "ob_fees")->click();
        QVERIFY(waitUntil([&] { return (sheet = page.host.sheet<ObFeesSheet>()); }));
        QTest::keyClick(sheet, Qt::Key_Escape);
        QVERIFY(waitUntil([&] { return page.host.noSheet(); }));
    }

    void bonusBooksOncePerSheet()
    {
        PlanPage page;
        // The 300 ms delay keeps the first request in flight while the second press comes. With an
        // immediate answer the test would not prove that a busy form ignores the press.
        page.t.backend.delay("POST", "/api/orvobank/bonus", 300, 200, QJsonObject{{"ok", true}});
        ObTookSheet *sheet = page.openTreat();
        QVERIFY(sheet);
        QTRY_VERIFY(named<MoneyField>(sheet, "bAmount")->hasFocus());
        // Taken before booking, to compare with the id that was sent and with the one the draft
        // holds afterwards.
        const QString first = sheet->draft().clientId;
        named<QLineEdit>(sheet, "bGuest")->setText("Асхат");
        auto *amount = named<MoneyField>(sheet, "bAmount");
        QTest::keyClicks(amount, "1500");
        auto *add = named<QAbstractButton>(sheet, "bonusAdd");
        add->click();
        add->click();
        QVERIFY(sheet->bonusForm()->busy());
        // Taken while the request is still in flight, so any increase later comes from the booking
        // itself.
        const int reads = page.t.backend.count("GET", "/api/orvobank/took?kind=treat");
        QTRY_COMPARE(page.t.backend.count("POST", "/api/orvobank/bonus"), 1);
        QTRY_VERIFY(!sheet->bonusForm()->busy());
        // Checked again once the form is free: the wait above ends at the first request, and a
        // second one could still have followed it.
        QCOMPARE(page.t.backend.count("POST", "/api/orvobank/bonus"), 1);
        const QJsonObject body = page.t.backend.sent("POST", "/api/orvobank/bonus").first().json().toObject();
        QCOMPARE(body["clientId"].toString(), first);
        QCOMPARE(body["amount"].toInteger(), 1500);
        QCOMPARE(body["note"].toString(), QString());
        // Booked: the fields empty, the sheet stays, a new clientId, the treats read again.
        QVERIFY(page.host.sheet<ObTookSheet>());
        QCOMPARE(named<QLineEdit>(sheet, "bGuest")->text(), QString());
        QVERIFY(sheet->draft().clientId != first);
        QTRY_VERIFY(page.t.backend.count("GET", "/api/orvobank/took?kind=treat") > reads);
        QTRY_COMPARE(page.toast(), QStringLiteral("Бонусы записаны"));
    }

    void bonusFailureSaysTheServersWords()
    {
        PlanPage page;
        // The server's refusal is scripted from the start, but the first two presses below must
        // not reach it: the guest is checked first, then the amount.
        page.t.backend.on("POST", "/api/orvobank/bonus", 409, QJsonObject{{"message", "Гость не найден в Langame"}});
        ObTookSheet *sheet = page.openTreat();
        QVERIFY(sheet);
        auto *add = named<QAbstractButton>(sheet, "bonusAdd");
        add->click();
        QTRY_COMPARE(sheet->bonusForm()->error().value_or(QString()), QStringLiteral("Впишите гостя"));
        named<QLineEdit>(sheet, "bGuest")->setText("Асхат");
        add->click();
        QTRY_COMPARE(sheet->bonusForm()->error().value_or(QString()), QStringLiteral("Впишите, сколько бонусов"));
        QTest::keyClicks(named<MoneyField>(sheet, "bAmount"), "500");
        add->click();
        QTRY_COMPARE(sheet->bonusForm()->error().value_or(QString()), QStringLiteral("Гость не найден в Langame"));
        // The error text would be the same after this press, so the wait is on the number of
        // requests. Four presses were made and two requests sent, since the two with missing
        // fields stayed on the form.
        add->click();
        QTRY_COMPARE(page.t.backend.count("POST", "/api/orvobank/bonus"), 2);
        const auto sent = page.t.backend.sent("POST", "/api/orvobank/bonus");
        // A failure keeps the clientId: a repeat after a lost answer books once.
        QCOMPARE(sent[0].json()["clientId"], sent[1].json()["clientId"]);
        QCOMPARE(named<QLineEdit>(sheet, "bGuest")->text(), QStringLiteral("Асхат"));
    }

    void bonusDeletedOnlyAfterYes()
    {
        // Three rounds on the same bonus: answered no, nothing is sent; answered yes with a
        // failing server, its words show on the sheet; answered yes with success, the month is
        // read again and the error goes.
        PlanPage page;
        page.t.backend.on("POST", "/api/orvobank/bonus/b1/cancel", 500, QJsonObject{{"message", "Бонусы уже списаны"}});
        ObTookSheet *sheet = page.openTreat();
        QVERIFY(sheet);
        // Newest first: the bonus stands on top; the plain treat has no delete.
        QCOMPARE(sheet->records()->count(), 2);
        // The name is built from the id of the bonus row in kTreat. The other row has no id and
        // goes by the plain name "tookRecord".
        auto *bonus = named<KV>(sheet, "tookBonus_b1");
        QVERIFY(bonus && bonus->tappable());
        QVERIFY(!named<KV>(sheet, "tookRecord")->tappable());
        QTest::mouseClick(bonus, Qt::LeftButton);
        ConfirmDialog *ask = nullptr;
        QVERIFY(waitUntil([&] { return (ask = page.host.host.window()->findChild<ConfirmDialog *>()); }));
        QVERIFY(ask->findChild<QLabel *>() != nullptr);
        ask->answer(false);
        // The dialog has to be gone before the next click, or the search for the second one could
        // find the first, already answered.
        QTRY_VERIFY(!page.host.host.window()->findChild<ConfirmDialog *>());
        QCOMPARE(page.t.backend.count("POST", "/api/orvobank/bonus/b1/cancel"), 0);

        QTest::mouseClick(bonus, Qt::LeftButton);
        QVERIFY(waitUntil([&] { return (ask = page.host.host.window()->findChild<ConfirmDialog *>()); }));
        ask->answer(true);
        QTRY_COMPARE(page.t.backend.count("POST", "/api/orvobank/bonus/b1/cancel"), 1);
        QTRY_COMPARE(sheet->error(), QStringLiteral("Бонусы уже списаны"));

        page.t.backend.on("POST", "/api/orvobank/bonus/b1/cancel", 200, QJsonObject{{"ok", true}});
        const int reads = page.t.backend.count("GET", "/api/orvobank/took?kind=treat");
        // The row is looked up by name again, so the test doesn't rely on the earlier pointer
        // outliving the failed attempt.
        QTest::mouseClick(named<KV>(sheet, "tookBonus_b1"), Qt::LeftButton);
        QVERIFY(waitUntil([&] { return (ask = page.host.host.window()->findChild<ConfirmDialog *>()); }));
        ask->answer(true);
        QTRY_VERIFY(page.t.backend.count("GET", "/api/orvobank/took?kind=treat") > reads);
        QTRY_COMPARE(sheet->error(), QString());
    }

    void lateMonthIsDropped()
    {
        PlanPage page;
        // The month one step back answers after 600 ms and the one two steps back at once, so the
        // answers arrive in the opposite order to the presses.
        page.t.backend.delay("GET", "/api/orvobank/took?kind=treat&back=1", 600, 200, json(R"({"month":"февраль","rows":[]})"));
        page.t.backend.on("GET", "/api/orvobank/took?kind=treat&back=2", 200, json(R"({"month":"январь","rows":[]})"));
        ObTookSheet *sheet = page.openTreat();
        QVERIFY(sheet);
        QVERIFY(!sheet->bonusForm()->isHidden());
        auto *prev = named<QAbstractButton>(sheet, "tookPrev");
        // Heard from the start: the late answer can come before the newer one shows.
        QSignalSpy answered(&page.t.backend, &FakeBackend::answered);
        prev->click();
        // The form follows the month at once; "позже ›" shows.
        QVERIFY(sheet->bonusForm()->isHidden());
        QVERIFY(!named<QWidget>(sheet, "tookNext")->isHidden());
        // Pressed without waiting for the first answer, so the request for back=1 is still open
        // when back=2 is asked for.
        prev->click();
        QTRY_COMPARE(sheet->took()->month, QStringLiteral("январь"));
        QVERIFY(waitUntil([&] { return answeredTo(answered, "/api/orvobank/took?kind=treat&back=1"); }));
        // The stale answer arrives and is dropped: the month stays.
        QVERIFY(!waitUntil([&] { return sheet->took()->month != QStringLiteral("январь"); }, 200));
        // The scripted month has no total, which reads as 0, and its name is shown with a capital
        // letter.
        QCOMPARE(named<QLabel>(sheet, "tookMonth")->text(), "Январь · " + money(0));
        QCOMPARE(named<QLabel>(sheet, "tookEmpty")->text(), QStringLiteral("В этом месяце гостей не угощали."));
    }

    void markFailsAsAToast()
    {
        PlanPage page;
        QVERIFY(waitUntil([&] { return page.screen->paySummary(); }));
        ObPaySummaryCard *card = page.screen->paySummary();
        page.t.backend.on("POST", "/api/orvobank/pay-summary/mark", 500, QJsonObject{{"message", "Не удалось отметить"}});
        named<QAbstractButton>(card, "psLess_Аренда")->click();
        QCOMPARE(card->editing(), QStringLiteral("Аренда"));
        named<QAbstractButton>(card, "psOk")->click(); // empty: nothing
        // Absence can only be shown by giving a request time to appear, here 200 ms. An empty
        // field is not an amount, while the 0 typed next is one and is sent.
        QVERIFY(!waitUntil([&] { return page.t.backend.count("POST", "/api/orvobank/pay-summary/mark") > 0; }, 200));
        QTest::keyClicks(named<MoneyField>(card, "psAmount"), "0");
        named<QAbstractButton>(card, "psOk")->click();
        QTRY_COMPARE(page.toast(), QStringLiteral("Не удалось отметить"));
        QCOMPARE(page.t.backend.sent("POST", "/api/orvobank/pay-summary/mark").first().json()["amount"].toInteger(), 0);
        QCOMPARE(card->editing(), QStringLiteral("Аренда")); // the entry and the amount stay
        QCOMPARE(named<MoneyField>(card, "psAmount")->text(), QStringLiteral("0"));

        page.t.backend.on("POST", "/api/orvobank/pay-summary/mark", 200, QJsonObject{{"ok", true}});
        named<QAbstractButton>(card, "psChk_Аренда")->click();
        // The second request in all: the first was the failed one for 0.
        QTRY_COMPARE(page.t.backend.count("POST", "/api/orvobank/pay-summary/mark"), 2);
        QTRY_VERIFY(card->editing().isEmpty());
        // The tick marks the row's full sum, 5000 from planState(), and not the 0 still standing
        // in the open entry. Success also closes that entry.
        QCOMPARE(page.t.backend.sent("POST", "/api/orvobank/pay-summary/mark").last().json()["amount"].toInteger(), 5000);
    }

    void writeReloadsTheCardsTheTickDoesNot()
    {
        PlanPage page;
        // The first loads must be in before the counts are taken, or a late first read would look
        // like a reload.
        QVERIFY(waitUntil([&] { return page.screen->sales() && page.screen->sales()->view()->view(); }));
        QTRY_VERIFY(page.t.backend.count("GET", "/api/orvobank/took?kind=treat") == 1);
        // The order matters below: index 0 is the state, and 1 to 3 are the owner's takings, the
        // treats and the sales.
        const auto counts = [&] {
            return QList<int>{page.t.backend.count("GET", "/api/orvobank"),
                              page.t.backend.count("GET", "/api/orvobank/took?kind=owner"),
                              page.t.backend.count("GET", "/api/orvobank/took?kind=treat"),
                              page.t.backend.count("GET", "/api/orvobank/sales?p=month")};
        };
        const QList<int> before = counts();
        // Stands for the tick: the state is read again, and mid(1) checks that the three card
        // reads were left alone.
        orvoBankProvider().refresh(true);
        QTRY_VERIFY(counts()[0] > before[0]);
        QCOMPARE(counts().mid(1), before.mid(1));
        // Stands for what follows a write: the three cards have to be read again too.
        obReload();
        QTRY_VERIFY(counts()[1] > before[1] && counts()[2] > before[2] && counts()[3] > before[3]);
    }

    void analystDropsALateAdvice()
    {
        PlanPage page;
        // The two answers differ in "ok", so adviceBad() tells which of them is on show: false for
        // 100, true for 1000.
        page.t.backend.delay("GET", "/api/orvobank/advice?amount=100", 500, 200, QJsonObject{{"ok", true}, {"safe", 5000}});
        page.t.backend.on("GET", "/api/orvobank/advice?amount=1000", 200, QJsonObject{{"ok", false}, {"safe", 500}});
        QVERIFY(waitUntil([&] { return page.screen->analyst(); }));
        ObAnalystCard *a = page.screen->analyst();
        MoneyField *ask = a->askField();
        ask->setFocus();
        // Heard from the start: on a slow machine the late answer can be
        // written before the newer one shows.
        QSignalSpy answered(&page.t.backend, &FakeBackend::answered);
        QTest::keyClicks(ask, "100");
        // The request for 100 has to be out before the next digit is typed; otherwise there would
        // be no late answer to drop.
        QTRY_COMPARE(page.t.backend.count("GET", "/api/orvobank/advice?amount=100"), 1);
        QTest::keyClicks(ask, "0");
        QTRY_VERIFY(a->adviceBad());
        QVERIFY(a->advice().contains(money(500)));
        QVERIFY(waitUntil([&] { return answeredTo(answered, "/api/orvobank/advice?amount=100"); }));
        // The answer about 100 comes late: it is not shown.
        QVERIFY(!waitUntil([&] { return !a->adviceBad(); }, 200));
        // A new state keeps the typed amount and the advice.
        orvoBankProvider().invalidate();
        QTRY_VERIFY(!orvoBankProvider().isLoading());
        QCOMPARE(parseMoney(ask->text()).value_or(0), 1000);
        QVERIFY(a->adviceBad());
        ask->selectAll();
        QTest::keyClick(ask, Qt::Key_Backspace);
        // Checked without waiting: clearing the field takes the advice away at once, with no
        // answer needed.
        QVERIFY(a->advice().isEmpty());
    }

    // A figure the field refuses is no amount to ask about: the verdict on
    // the last good one goes, and nothing is asked until it is mended.
    void analystAsksNothingOfARefusedFigure_data()
    {
        // Each row is typed after "100", giving 100,50, then 100.5000, then 100a, and last a
        // number of twenty digits, more than a 64-bit integer can hold.
        QTest::addColumn<QString>("more");
        QTest::newRow("decimal comma") << ",50";
        QTest::newRow("four digits after a point") << ".5000";
        QTest::newRow("letters") << "a";
        QTest::newRow("twenty digits") << "99999999999999999";
    }
    void analystAsksNothingOfARefusedFigure()
    {
        QFETCH(QString, more);
        PlanPage page;
        page.t.backend.on("GET", "/api/orvobank/advice?amount=100", 200, QJsonObject{{"ok", true}, {"safe", 5000}});
        page.t.backend.on("GET", "/api/orvobank/advice?amount=2000", 200, QJsonObject{{"ok", false}, {"safe", 500}});
        QVERIFY(waitUntil([&] { return page.screen->analyst(); }));
        ObAnalystCard *a = page.screen->analyst();
        MoneyField *ask = a->askField();
        ask->setFocus();
        QTest::keyClicks(ask, "100");
        QTRY_VERIFY(!a->advice().isEmpty());
        QTest::keyClicks(ask, more);
        // These two checks don't wait: the field must refuse the figure and the old verdict must
        // go on the keystroke itself.
        QVERIFY(ask->problem());
        QVERIFY(a->advice().isEmpty());
        ask->selectAll();
        QTest::keyClicks(ask, "2000");
        QTRY_VERIFY(a->adviceBad());
        // Counts requests for advice whatever the amount. Exactly two are expected, for 100 and
        // for 2000: none for the refused figure, and none for partial entries such as 10 or 200.
        int asked = 0;
        for (const auto &r : page.t.backend.requests)
            asked += r.path.startsWith(QStringLiteral("/api/orvobank/advice"));
        QCOMPARE(asked, 2);
    }

    // «✓ Можно» for 100 000 is no verdict on 1 000 000: it goes at once,
    // and a failed ask for the new amount brings none.
    void analystLeavesNoStaleVerdict()
    {
        PlanPage page;
        page.t.backend.on("GET", "/api/orvobank/advice?amount=100000", 200, QJsonObject{{"ok", true}, {"safe", 500000}});
        page.t.backend.on("GET", "/api/orvobank/advice?amount=1000000", 503, QJsonObject{{"message", "нет"}});
        QVERIFY(waitUntil([&] { return page.screen->analyst(); }));
        ObAnalystCard *a = page.screen->analyst();
        MoneyField *ask = a->askField();
        ask->setFocus();
        QTest::keyClicks(ask, "100000");
        QTRY_VERIFY(!a->advice().isEmpty());
        QVERIFY(!a->adviceBad());
        QTest::keyClicks(ask, "0");
        // Checked before the new request can be answered: the extra 0 turns 100000 into 1000000,
        // and the verdict must not outlive the amount it was given for.
        QVERIFY(a->advice().isEmpty());
        QTRY_COMPARE(page.t.backend.count("GET", "/api/orvobank/advice?amount=1000000"), 1);
        // A counted request is not yet a handled answer. The answers are let through and the
        // pending events run first, so that the last check sees the card after the failure.
        page.t.drainAnswers();
        QCoreApplication::processEvents();
        QVERIFY(a->advice().isEmpty());
    }

    void analystPlan_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("shown");
        QTest::addColumn<QString>("more");
        // Of seven rows five show, and the button names the other two. With five nothing is
        // hidden, and the empty text stands for no button at all.
        QTest::newRow("plan of 7") << 7 << 5 << "Ещё 2";
        QTest::newRow("plan of 5") << 5 << 5 << "";
    }
    void analystPlan()
    {
        QFETCH(int, rows);
        QFETCH(int, shown);
        QFETCH(QString, more);
        // A safe amount of 0 replaces the usual 250000, for the colour check below.
        PlanPage page(planState(rows, 0));
        QVERIFY(waitUntil([&] { return page.screen->analyst(); }));
        ObAnalystCard *a = page.screen->analyst();
        QCOMPARE(a->planRows(), shown);
        auto *button = named<Btn>(a, "obPlanMore");
        QCOMPARE(button ? button->text() : QString(), more);
        // Nothing safe to take: a red ₸ 0.
        QCOMPARE(named<ObFigure>(a, "obSafeAmount")->color(), Tl::red);
        if (button) {
            button->click();
            QCOMPARE(a->planRows(), rows);
            // The same button now folds the list back, so it stays in place after expanding, with
            // another text.
            QCOMPARE(named<Btn>(a, "obPlanMore")->text(), QStringLiteral("Свернуть"));
            orvoBankProvider().invalidate();
            QTRY_VERIFY(!orvoBankProvider().isLoading());
            QVERIFY(a->expanded()); // the refresh keeps it open
        }
    }

    void failedLoadsSayNotLoaded()
    {
        // Not opened yet: the failures below must replace the good answers before the first reads,
        // or the cards would load normally.
        PlanPage page(planState(), false);
        page.t.backend.on("GET", "/api/orvobank/sales?p=month", 500, QJsonObject{{"message", "сбой"}});
        page.t.backend.on("GET", "/api/orvobank/took?kind=owner", 500, QJsonObject{{"message", "сбой"}});
        page.show();
        QVERIFY(waitUntil([&] { return page.screen->sales() && page.screen->clubMoney(); }));
        // Each failure is its view's error with a retry, never ₸ 0.
        QTRY_VERIFY(page.screen->sales()->findChild<ErrorRetry *>("salesError"));
        QCOMPARE(page.screen->sales()->view()->state(), AsyncView::State::Error);
        AsyncView *ownerView = page.screen->clubMoney()->view("owner");
        QTRY_VERIFY(ownerView->findChild<ErrorRetry *>("obOwnerTookError"));
        QCOMPARE(ownerView->state(), AsyncView::State::Error);
        // Without a loaded answer the tile isn't there at all, so no figure can be taken for a
        // real zero.
        QVERIFY(!page.screen->clubMoney()->tile("owner"));
        // Back again: the card and the tile show their figures.
        page.t.backend.on("GET", "/api/orvobank/sales?p=month", 200, kSales);
        page.t.backend.on("GET", "/api/orvobank/took?kind=owner", 200, kOwner);
        // Nothing in the test presses the retry: once the back end answers again, the views are
        // expected to recover by themselves within the wait.
        QTRY_COMPARE(page.screen->sales()->view()->state(), AsyncView::State::Data);
        QTRY_VERIFY(page.screen->clubMoney()->tile("owner"));
        ObTile *owner = page.screen->clubMoney()->tile("owner");
        QVERIFY(!owner->figure()->dash());
        // The 1000 is the total of kOwner, so the tile shows the loaded figure and not a leftover
        // default.
        QCOMPARE(owner->data().amount, 1000);
    }
};

// The Q_OBJECT class is defined in a .cpp, so the code moc generates for it has to be included
// after the class, under this file's own name; renaming the file means changing that line too.
QTEST_MAIN(TestOrvoBankPlanScreens)
#include "tst_orvobank_plan_screens.moc"
