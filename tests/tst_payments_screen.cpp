// The monthly payments page: its groups and rows from a scripted payload
// (order, totals, the receipt-pending block with one-off payments, the
// empty list, a paused row, the month's documents), its buttons opening
// their sheets and the sheets leaving again, the error card and its retry;
// and against the demo club the sample adding up, 403 without the right,
// a payment booked once per clientId, and the director's walk: a month paid
// in two parts over two ways with a receipt, a reminder added, the list
// following.

#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include "core/data/payment_writes.h"
#include "core/formats.h"
#include "screens/payments/pay_sheet.h"
#include "screens/payments/payments_screen.h"
#include "screens/payments/reminder_form.h"
#include "screens/payments/reminder_row.h"
#include "support/demo_call.h"
#include "support/demo_scope.h"
#include "support/sheet_page.h"
#include "support/test_scope.h"
#include "widgets/async_view.h"
#include "widgets/btn.h"
#include "widgets/doc_field.h"
#include "widgets/form_fields.h"
#include "widgets/page_blocks.h"
#include "widgets/sheet.h"
#include "widgets/toast.h"

namespace {

// Builds the status part of a reminder, defaulting to the period 2026-03 that opens on the first.
// Keys in extra are merged last, so they add fields or replace defaults.
QJsonObject st(const char *state, const char *due, QJsonObject extra = {})
{
    QJsonObject s{{"state", state}, {"period", "2026-03"}, {"from", "2026-03-01"}, {"due", due}};
    // insert overwrites a key that is already there. The "inet" row passes period 2026-02 this way
    // and ends with that instead of 2026-03.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        s.insert(it.key(), it.value());
    return s;
}

// Builds one reminder row around a status from st(). The defaults describe a row with nothing
// paid, no documents and no payment waiting for a receipt, so a caller names just what differs.
QJsonObject rem(const char *id, const char *title, QJsonObject status, QJsonObject extra = {})
{
    // Both amount and usual start at 10000. The "guard" row raises usual to 100000 and leaves
    // amount alone, so the sums expected for it below follow usual less the partial sum.
    QJsonObject r{{"id", id}, {"title", title}, {"amount", 10000}, {"usual", 10000}, {"partial", QJsonObject{{"sum", 0}}},
                  {"win", "с 1 по 15 число"}, {"docs", QJsonArray{}}, {"pending", QJsonArray{}}, {"status", status}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        r.insert(it.key(), it.value());
    return r;
}

// A whole answer of GET /api/payments, seen from 12 March 2026. The reminders stand in a different
// order from the one the page must show, so a page that kept the payload's order would fail. The
// numbers are tied together: stats.paidMonth 113000 is 18000 for water, 60000 in payment 41 and
// 35000 in payment 50, which gives paidCount 3. Change one and the others, with the expected texts
// in groupsAndRows, have to follow.
QJsonObject samplePayload()
{
    // Shared by "water" and "clean". For "clean" it differs from its pending payment 41 in both
    // date and sum, which lets the tests tell which of the two a label was taken from.
    const QJsonObject paid{{"amount", 18000}, {"date", "2026-03-03"}, {"period", "2026-03"}, {"parts", 1}, {"method", "CASH"}};
    return {{"today", "2026-03-12"},
            {"reminders",
             QJsonArray{
                 rem("soon", "Langame", st("soon", "2026-03-20", {{"days", 3}})),
                 rem("guard", "Охрана", st("due", "2026-03-18", {{"days", 6}}),
                     {{"usual", 100000}, {"partial", QJsonObject{{"sum", 40000}}}}),
                 rem("rent", "Аренда", st("due", "2026-03-14", {{"urgent", true}, {"left", 2}}),
                     {{"docs", QJsonArray{QJsonObject{{"period", "2026-03"}, {"fileId", 2}},
                                          QJsonObject{{"period", "2026-03"}, {"fileId", 1}},
                                          QJsonObject{{"period", "2026-02"}, {"fileId", 1}}}}}),
                 rem("inet", "Интернет", st("overdue", "2026-02-15", {{"period", "2026-02"}, {"days", 25}})),
                 rem("water", "Вода", st("paid", "2026-03-05", {{"payment", paid}}),
                     {{"docs", QJsonArray{QJsonObject{{"period", "2026-03"}, {"fileId", 2}}}}}),
                 rem("clean", "Клининг", st("paid", "2026-03-10", {{"payment", paid}}), {{"pending", QJsonArray{41}}}),
                 rem("video", "Видео", st("upcoming", "2026-03-30", {{"from", "2026-03-28"}, {"days", 16}})),
                 rem("tv", "ТВ", st("paused", "2026-03-15"), {{"active", false}}),
             }},
            {"payments", QJsonArray{QJsonObject{{"id", 41}, {"reminderId", "clean"}, {"title", "Клининг"}, {"amount", 60000},
                                                {"date", "2026-03-02"}, {"period", "2026-03"}, {"method", "BANK"},
                                                {"fileIds", QJsonArray{}}},
                                    QJsonObject{{"id", 50}, {"reminderId", QJsonValue()}, {"title", "Кондиционер"},
                                                {"amount", 35000}, {"date", "2026-03-05"}, {"period", "2026-03"},
                                                {"method", "BANK"}, {"fileIds", QJsonArray{}}}}},
            {"stats", QJsonObject{{"paidMonth", 113000}, {"paidCount", 3}}},
            {"oneOffPending", QJsonArray{50}},
            {"categories", QJsonArray{"Аренда", "Прочее"}},
            {"ways", QJsonArray{QJsonObject{{"key", "cash"}, {"label", "Наличные"}}, QJsonObject{{"key", "kaspi"}, {"label", "Kaspi"}}}}};
}

// Finds a descendant at any depth by object name and type, and gives null when there is none. The
// tests use that null to assert absence, so a misspelt name in a negated check would pass
// unnoticed.
template <class T>
T *child(QWidget *in, const QString &name)
{
    return in->findChild<T *>(name);
}

// The rows' keys in the order they stand.
QStringList rowOrder(QWidget *screen)
{
    // findChildren follows the object tree, which need not match what is seen, so the rows are
    // sorted by height. Positions are mapped to the screen because a row's own y counts from its
    // parent, and rows in different groups may have different parents. Until the layout has run
    // the heights mean little, so callers poll the result.
    QList<ReminderRow *> rows = screen->findChildren<ReminderRow *>();
    std::sort(rows.begin(), rows.end(), [screen](ReminderRow *a, ReminderRow *b) {
        return a->mapTo(screen, QPoint()).y() < b->mapTo(screen, QPoint()).y();
    });
    QStringList out;
    for (ReminderRow *r : rows)
        out << r->objectName();
    return out;
}

// Reads the current state through the API and parses it, without looking at the status code. A
// refused call would therefore show up as wrong data in the caller's checks.
Payments readDemo(Api &api) { return Payments::fromJson(call(api, "GET", "/api/payments").body); }

} // namespace

// QTest runs each private slot as a test of its own. Each one builds its own scope and page, so no
// test relies on what an earlier one left behind.
class TestPaymentsScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QTest calls this slot by its name, once, before the first test.
    void initTestCase() { startScopesStill(); }

    void groupsAndRows()
    {
        // Declaration order matters here: locals are destroyed in reverse, so the page, with the
        // screen parented to its host, goes before the scope it works in. The sign-in and the
        // scripted answer come before the screen exists, so its first read finds both ready.
        TestScope t;
        t.signIn(QStringLiteral("OWNER"));
        t.backend.on("GET", "/api/payments", 200, samplePayload());
        SheetPage page;
        auto *screen = new PaymentsScreen(&page.host);
        screen->resize(page.host.size());
        screen->show();
        // The payload arrives through the event loop, so the first check has to poll. Once one row
        // is there the answer has been shown, and the plain checks further down can read the
        // widgets directly.
        QTRY_VERIFY(child<ReminderRow>(screen, "rem_rent"));
        // Overdue comes first, then the open rows by due date: rent on the 14th, guard on the
        // 18th, soon on the 20th. Next are the row waiting for a receipt, the paid one, the
        // upcoming one and the paused one.
        QTRY_COMPARE(rowOrder(screen), (QStringList{"rem_inet", "rem_rent", "rem_guard", "rem_soon", "rem_clean", "rem_water",
                                                   "rem_video", "rem_tv"}));
        QCOMPARE(child<QLabel>(screen, "payGroupToPayTitle")->text(), QStringLiteral("НУЖНО ОПЛАТИТЬ · 4"));
        // 10 000 + 10 000 + 60 000 still expected + 10 000.
        QCOMPARE(child<QLabel>(screen, "payGroupToPayTotal")->text(), "≈ " + money(90000));
        // The two are the "clean" row, through its pending payment 41, and the one-off payment 50,
        // which has no reminder.
        QCOMPARE(child<QLabel>(screen, "payPendingTitle")->text(), QStringLiteral("Оплачен, чек в обработке · 2"));
        // This is "water" alone. "clean" carries the same 18000 payment in its status but stands
        // in the receipt block; counted here as well it would make 36000.
        QCOMPARE(child<QLabel>(screen, "payGroupPaidTotal")->text(), money(18000));
        QVERIFY(child<KV>(screen, "payOneOff_50"));
        QCOMPARE(child<QLabel>(screen, "payGroupPausedTitle")->text(), QStringLiteral("ВЫКЛЮЧЕНЫ · 1"));

        auto *inet = child<ReminderRow>(screen, "rem_inet");
        // From 15 February to 12 March is 13 days to the end of February plus 12, the 25 given in
        // the payload. The month is named because the unpaid period is 2026-02, not the current
        // one.
        QCOMPARE(inet->labelText(), QStringLiteral("Просрочено на 25 дней · срок был 15.02 · за февраль"));
        auto *guard = child<ReminderRow>(screen, "rem_guard");
        // With a part already paid, the large figure is what has come in, 40 000, and the small
        // line carries the rest: 100 000 - 40 000 = 60 000.
        QCOMPARE(guard->amountText(), money(40000));
        QCOMPARE(guard->smallText(), "внесено из " + money(100000) + " · осталось " + money(60000));
        QCOMPARE(child<Btn>(guard, "remPay_guard")->text(), QStringLiteral("Доплатить"));
        // An upcoming payment can already be made, but its button is not highlighted the way the
        // one of a due row is.
        QVERIFY(!child<Btn>(screen, "remPay_video")->look().primary);
        QVERIFY(child<Btn>(screen, "remPay_rent")->look().primary);
        // Two documents of the row's month, numbered; the older month's not shown.
        QVERIFY(child<Btn>(screen, "remBill_rent_1") && child<Btn>(screen, "remBill_rent_2"));
        // The payload holds three documents for the rent, one of them for 2026-02. File id 1
        // occurs in both months, so the choice has to go by period and not by file id.
        QVERIFY(!child<Btn>(screen, "remBill_rent_3"));
        QCOMPARE(child<Btn>(screen, "remBill_rent_1")->text(), QStringLiteral("Счёт 1"));
        QCOMPARE(child<Btn>(screen, "remDoc_rent")->text(), QStringLiteral("Ещё документ"));
        // A single document gets no number, and a row without any words its add button
        // differently, as "inet" shows on the next line.
        QCOMPARE(child<Btn>(screen, "remBill_water_1")->text(), QStringLiteral("Счёт"));
        QCOMPARE(child<Btn>(screen, "remDoc_inet")->text(), QStringLiteral("Счёт на оплату"));
        // A paid row waiting for its receipt.
        auto *clean = child<ReminderRow>(screen, "rem_clean");
        // The date is that of pending payment 41, 2 March, and not the 3 March of the payment
        // inside the row's status.
        QCOMPARE(clean->labelText(), QStringLiteral("Оплачено 02.03.2026 — загрузите чек"));
        QVERIFY(child<Btn>(clean, "remAttach_clean"));
        QVERIFY(!child<Btn>(clean, "remPay_clean"));
        // A paused row: the edit icon alone.
        auto *tv = child<ReminderRow>(screen, "rem_tv");
        QVERIFY(!child<Btn>(tv, "remDoc_tv") && !child<Btn>(tv, "remPay_tv"));
        QVERIFY(child<QToolButton>(tv, "remEdit_tv"));
        QCOMPARE(tv->labelText(), QStringLiteral("Платёж выключен"));
    }

    void emptyList()
    {
        TestScope t;
        t.signIn(QStringLiteral("OWNER"));
        QJsonObject p = samplePayload();
        // The payments and the oneOffPending list stay in the payload, so the missing block below
        // results from the empty reminders and not from a lack of data.
        p["reminders"] = QJsonArray{};
        t.backend.on("GET", "/api/payments", 200, p);
        SheetPage page;
        auto *screen = new PaymentsScreen(&page.host);
        screen->show();
        QTRY_VERIFY(child<EmptyNote>(screen, "payListEmpty"));
        // One-off payments waiting for receipts do not show without reminders.
        QVERIFY(!child<QWidget>(screen, "payPendingBlock"));
        // Absence proves something here because the empty note has been waited for: before the
        // answer arrives these widgets would be missing too.
        QVERIFY(!child<QWidget>(screen, "payGroupToPay"));
    }

    void buttonsOpenSheets()
    {
        TestScope t;
        t.signIn(QStringLiteral("OWNER"));
        t.backend.on("GET", "/api/payments", 200, samplePayload());
        SheetPage page;
        auto *screen = new PaymentsScreen(&page.host);
        screen->resize(page.host.size());
        screen->show();
        QTRY_VERIFY(child<ReminderRow>(screen, "rem_rent"));

        // Each sheet is opened, checked and dismissed before the next button is clicked. Waiting
        // for noSheet() between the steps matters because two of the buttons open the same sheet
        // type, and a sheet still leaving could be taken for the new one.
        child<Btn>(screen, "remPay_guard")->click();
        MonthPaySheet *pay = nullptr;
        // The assignment inside the macro is repeated on each poll, so pay is set as soon as the
        // sheet exists. The extra parentheses mark the assignment as intended.
        QTRY_VERIFY((pay = page.sheet<MonthPaySheet>()));
        QCOMPARE(pay->draft().reminderId, std::optional<QString>(QStringLiteral("guard")));
        QCOMPARE(pay->submitLabel(), QStringLiteral("Внести"));
        SheetHost::of(pay)->dismiss();
        QTRY_VERIFY(page.noSheet());

        child<Btn>(screen, "payOneOff")->click();
        QTRY_VERIFY((pay = page.sheet<MonthPaySheet>()));
        QVERIFY(pay->draft().oneOff());
        SheetHost::of(pay)->dismiss();
        QTRY_VERIFY(page.noSheet());

        child<Btn>(screen, "remAdd")->click();
        ReminderForm *form = nullptr;
        QTRY_VERIFY((form = page.sheet<ReminderForm>()));
        QVERIFY(form->draft().isNew());
        SheetHost::of(form)->dismiss();
        QTRY_VERIFY(page.noSheet());

        child<QToolButton>(screen, "remEdit_tv")->click();
        QTRY_VERIFY((form = page.sheet<ReminderForm>()));
        QCOMPARE(form->draft().id, std::optional<QString>(QStringLiteral("tv")));
        // The flag comes from the "tv" row, which the payload marks with active false; editing a
        // paused reminder must not switch it back on.
        QVERIFY(!form->draft().active);
        SheetHost::of(form)->dismiss();
        QTRY_VERIFY(page.noSheet());
    }

    void errorCard()
    {
        TestScope t;
        t.signIn(QStringLiteral("OWNER"));
        // The status is 200 but reminders is a text where a list belongs. The error card therefore
        // has to come from reading the body, not from the status code.
        t.backend.on("GET", "/api/payments", 200, QJsonObject{{"reminders", "нет"}});
        SheetPage page;
        auto *screen = new PaymentsScreen(&page.host);
        screen->show();
        ErrorRetry *error = nullptr;
        QTRY_VERIFY((error = child<ErrorRetry>(screen, "payError")));
        QVERIFY(error->text().contains(QStringLiteral("повторить")));
        QVERIFY(!child<QWidget>(screen, "payStats"));
        // The reads so far are counted and the good answer is put in place before the retry. A
        // higher count then proves that the retry asked the server again.
        const int reads = t.backend.count("GET", "/api/payments");
        t.backend.on("GET", "/api/payments", 200, samplePayload());
        // Emits the card's signal directly, which tests the screen's reaction to it and leaves out
        // the click on the card's own button.
        Q_EMIT error->retry();
        QTRY_VERIFY(t.backend.count("GET", "/api/payments") > reads);
        QTRY_VERIFY(child<ReminderRow>(screen, "rem_rent"));
    }

    // ---- the demo club ----

    void demoSample()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(1));
        const Payments p = readDemo(*demo.api);
        QCOMPARE(p.reminders.size(), 10);
        // today is a date text, so this 10 is the length of a form like 2026-03-12. The 10 on the
        // line before counts reminders.
        QCOMPARE(p.today.size(), 10);
        QStringList states;
        for (const Reminder &r : p.reminders) {
            states << r.status.state;
            // Every pending id names a payment of the same answer.
            for (qint64 id : r.pending)
                QVERIFY(p.payment(id));
        }
        // States that hold on any day of the month (near its end the paid
        // ones already wait for the next month's window).
        for (const QString &s : {PayState::overdue, PayState::paused})
            QVERIFY2(states.contains(s), qPrintable(s));
        QVERIFY(p.reminder("inet")->status.state == PayState::overdue);
        // Periods are texts of year and zero-padded month, so comparing them as strings also
        // orders them in time: "2025-12" is less than "2026-01".
        QVERIFY(p.reminder("inet")->status.period < p.currentMonth());
        QVERIFY(!p.reminder("cleaning")->pending.isEmpty());
        QVERIFY(p.reminder("power")->stats && p.reminder("power")->stats->count == 3);
        QCOMPARE(p.oneOffPending.size(), 1);
        qint64 month = 0, count = 0;
        // Recomputes the month's figures from the payments themselves. A payment counts by the
        // month of its date, not by its period, so February's bill paid in March belongs to March.
        // Cancelled ones are left out. The comma keeps both updates under the one if.
        for (const ClubPayment &x : p.payments)
            if (!x.cancelled() && x.date.startsWith(p.currentMonth()))
                month += x.amount, ++count;
        QCOMPARE(p.paidMonth, month);
        QCOMPARE(p.paidCount, count);
        // Alerts: the open ones, overdue first.
        QVERIFY(!p.alerts.isEmpty());
        QCOMPARE(p.alerts.first(), QStringLiteral("inet"));
        // Three months back paid, a cancelled one among them.
        QVERIFY(std::any_of(p.payments.begin(), p.payments.end(), [](const ClubPayment &x) { return x.cancelled(); }));
        QVERIFY(std::any_of(p.payments.begin(), p.payments.end(),
                            [&](const ClubPayment &x) { return x.period == addMonths(p.currentMonth(), -3); }));
    }

    void demoRights()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(4));
        QCOMPARE(call(*demo.api, "GET", "/api/payments").status, 403);
        // The body lacks the parts, date and period that demoPayOnce sends, yet the expected
        // answer is 403, so the missing right has to win over any complaint about the body.
        QCOMPARE(call(*demo.api, "POST", "/api/payments/pay", {{"clientId", "x"}}).status, 403);
    }
    // The counterpart of demoRights: this account may read the page's data.
    void demoManager()
    {
        DemoScope manager;
        QVERIFY(manager.signIn(2));
        QCOMPARE(call(*manager.api, "GET", "/api/payments").status, 200);
    }

    void demoPayOnce()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(1));
        const Payments before = readDemo(*demo.api);
        // One body is kept for both calls, so the clientId is the same in each. It pays the
        // overdue period, not the current one; full asks to close that period, and the empty files
        // list is what makes the answer report noReceipt.
        const QJsonObject body{{"clientId", "0123456789abcdef"},
                               {"reminderId", "inet"},
                               {"parts", QJsonArray{QJsonObject{{"way", "kaspi"}, {"amount", 25000}}}},
                               {"date", before.today},
                               {"period", before.reminder("inet")->status.period},
                               {"full", true},
                               {"comment", ""},
                               {"files", QJsonArray{}}};
        const Answer first = call(*demo.api, "POST", "/api/payments/pay", body);
        QCOMPARE(first.body.toObject().value("noReceipt").toBool(), true);
        QCOMPARE(first.body.toObject().value("closes").toBool(), true);
        call(*demo.api, "POST", "/api/payments/pay", body);
        const Payments after = readDemo(*demo.api);
        // Comparing with the list read beforehand keeps the check independent of how many payments
        // the demo data holds. The second call's own answer is not looked at; what counts is that
        // it added nothing.
        QCOMPARE(after.payments.size(), before.payments.size() + 1);
        // Last month is closed: the reminder moves on, waiting for its receipt.
        QVERIFY(after.reminder("inet")->status.period != before.reminder("inet")->status.period);
        QCOMPARE(after.reminder("inet")->pending.size(), 1);
    }

    // The director pays the rent in two parts over two ways with a receipt
    // and adds a reminder; the list follows.
    void demoWalk()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(1));
        SheetPage page;
        auto *screen = new PaymentsScreen(&page.host);
        screen->resize(1000, 800);
        screen->show();
        QTRY_VERIFY(child<ReminderRow>(screen, "rem_rent"));
        // A copy, not a pointer into the provider's value, because that value is replaced when the
        // list is read again. The old period and state are still needed at the end of the walk.
        const Reminder rent = *paymentsProvider().value()->reminder("rent");
        QVERIFY(PayState::unpaid(rent.status.state));

        // First part: cash, the month left open.
        child<Btn>(screen, "remPay_rent")->click();
        MonthPaySheet *pay = nullptr;
        QTRY_VERIFY((pay = page.sheet<MonthPaySheet>()));
        // The sheet opens with the whole sum under one way. That field must be emptied before the
        // cash is typed in, or the parts would add up to 450 000 + 200 000 = 650 000.
        QCOMPARE(pay->findChild<QLineEdit *>("payPart_kaspi")->text(), QStringLiteral("450 000"));
        pay->findChild<QLineEdit *>("payPart_kaspi")->setText(QString());
        pay->findChild<QLineEdit *>("payPart_cash")->setText(QStringLiteral("200 000"));
        // full has gone false by itself, as 200 000 does not cover 450 000. The test never sets
        // it.
        QVERIFY(!pay->draft().full);
        pay->submit();
        QTRY_VERIFY(page.noSheet());
        QTRY_VERIFY(Toast::current(&page.host));
        QCOMPARE(Toast::current(&page.host)->text(), "Внесено " + money(200000) + " — «Аренда помещения» ждёт доплаты");
        QTRY_COMPARE(paymentsProvider().value()->reminder("rent")->partialSum, 200000);
        // The widget is looked up again on each poll instead of being kept from before the
        // payment, since a refresh may replace the rows.
        QTRY_COMPARE(child<Btn>(screen, "remPay_rent")->text(), QStringLiteral("Доплатить"));
        QCOMPARE(child<ReminderRow>(screen, "rem_rent")->amountText(), money(200000));

        // The rest by Kaspi, with its receipt.
        child<Btn>(screen, "remPay_rent")->click();
        QTRY_VERIFY((pay = page.sheet<MonthPaySheet>()));
        // What is left after the first part: 450 000 - 200 000 = 250 000. Leaving it untouched
        // covers the rest, so full is true this time.
        QCOMPARE(pay->findChild<QLineEdit *>("payPart_kaspi")->text(), QStringLiteral("250 000"));
        QCOMPARE(pay->submitLabel(), QStringLiteral("Внести"));
        QVERIFY(pay->draft().full);
        // The named widget sits directly inside the field, so its parent is the DocField. If that
        // nesting changes the cast gives null and the next line crashes, instead of failing a
        // check.
        auto *file = qobject_cast<DocField *>(pay->findChild<QWidget *>("payFileAdd")->parentWidget());
        file->setDoc(PickedDoc{QStringLiteral("/9j/4AAQSkZJRg=="), true, QStringLiteral("фото.jpg")});
        // The signal is emitted by hand after setDoc to play the part of a user's pick. The draft
        // is then polled until it holds the file, so that submit() does not go out without it.
        Q_EMIT file->changed();
        QTRY_COMPARE(pay->draft().files.size(), 1);
        pay->submit();
        QTRY_VERIFY(page.noSheet());
        // The text is part of the polled condition because the toast of the first part may still
        // be showing. The pointer is tested first, as there may be no toast at that moment.
        QTRY_VERIFY(Toast::current(&page.host)
                    && Toast::current(&page.host)->text() == "Оплачено: Аренда помещения — " + money(250000));
        // Depending on the day the test runs, the closed month either stays on display as paid or
        // gives way to the next period, so either outcome counts as done.
        QTRY_VERIFY(paymentsProvider().value()->reminder("rent")->status.period != rent.status.period
                    || paymentsProvider().value()->reminder("rent")->status.state == PayState::paid);
        const Payments now = *paymentsProvider().value();
        int parts = 0;
        // Picks the two payments made just now. Filtering by today's date and the old period keeps
        // out the rent payments of earlier months.
        for (const ClubPayment &x : now.payments)
            if (x.reminderId == QStringLiteral("rent") && x.period == rent.status.period && !x.cancelled()
                && x.date == now.today) {
                ++parts;
                // Comparing the two booleans checks both directions: the cash part must have no
                // file, and the part paid the other way must have one.
                QCOMPARE(x.fileIds.isEmpty(), x.method == QStringLiteral("CASH"));
            }
        QCOMPARE(parts, 2);
        // The cash part has no file either, yet it is not listed as pending: a receipt is not
        // awaited for cash.
        QVERIFY(now.reminder("rent")->pending.isEmpty());

        // A new reminder joins the list.
        child<Btn>(screen, "remAdd")->click();
        ReminderForm *form = nullptr;
        QTRY_VERIFY((form = page.sheet<ReminderForm>()));
        form->findChild<QLineEdit *>("remTitle")->setText(QStringLiteral("Вывоз снега"));
        form->findChild<QLineEdit *>("remFrom")->setText(QStringLiteral("20"));
        form->findChild<QLineEdit *>("remDay")->setText(QStringLiteral("25"));
        form->findChild<QLineEdit *>("remAmount")->setText(QStringLiteral("15 000"));
        form->submit();
        QTRY_VERIFY(page.noSheet());
        // The row's name is built from the id given to the new reminder, r1. The sheet closing
        // does not mean the list has been read again, hence the polling.
        QTRY_VERIFY(child<ReminderRow>(screen, "rem_r1"));
        // The window text is put together from the two day fields, 20 and 25.
        QCOMPARE(paymentsProvider().value()->reminder("r1")->win, QStringLiteral("с 20 по 25 число"));
    }
};

// Supplies main() with the application object that widgets need. The moc file is included at the
// end because the class carries Q_OBJECT and is defined in this source file, so the generated code
// has to follow its definition.
QTEST_MAIN(TestPaymentsScreen)
#include "tst_payments_screen.moc"
