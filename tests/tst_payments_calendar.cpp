// The payments page's right column: the month's calendar of pay windows
// (Monday first, windows held to short months, the tint of a full or a
// partial payment, months before and after the status period, the highest
// tint winning a day, badge counts, the caption of today and of a day in
// another month), the history by month (stepping over a year end, a
// cancelled payment, receipts, methods, no payments), the receipt,
// document and cancel sheets, and against the demo club the director
// attaching a receipt, uploading a month's bill and cancelling a payment.

#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "core/data/pay_calendar.h"
#include "core/data/payment_writes.h"
#include "core/formats.h"
#include "screens/payments/pay_calendar.h"
#include "screens/payments/pay_history.h"
#include "screens/payments/payments_screen.h"
#include "screens/payments/receipt_sheets.h"
#include "screens/payments/reminder_row.h"
#include "support/demo_call.h"
#include "support/demo_scope.h"
#include "support/sheet_page.h"
#include "support/test_scope.h"
#include "widgets/btn.h"
#include "widgets/doc_field.h"
#include "widgets/field_button.h"
#include "widgets/sheet.h"
#include "widgets/toast.h"

using OptText = std::optional<QString>;
// Test columns travel through Qt's meta-type system, and PayTint is one of them in
// tintFollowsTheLegend_data().
Q_DECLARE_METATYPE(OptText)
Q_DECLARE_METATYPE(PayTint)

namespace {

// Builds a reminder whose title equals its id, with a pay window from day `from` to day `day`.
// createdPeriod lies far back so that the reminder exists in the months the tests look at, unless
// a test overrides it.
QJsonObject rem(const char *id, const char *state, int from, int day, QJsonObject extra = {}, const char *period = "2026-03")
{
    QJsonObject r{{"id", id}, {"title", id}, {"amount", 0}, {"usual", 0}, {"partial", QJsonObject{{"sum", 0}}},
                  {"dayFrom", from}, {"day", day}, {"active", true},
                  {"createdPeriod", "2020-01"}, {"status", QJsonObject{{"state", state}, {"period", period}}}};
    // An extra replaces a whole top-level key and is not merged into it: a test that passes its
    // own status must repeat state and period, because those built above are lost.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        r.insert(it.key(), it.value());
    return r;
}

// A null reminder becomes a JSON null, which makes the payment a one-off. The date is the 5th of
// the period, so date and period fall in the same month unless extra moves one of them.
QJsonObject pay(qint64 id, const char *reminder, const char *period, QJsonObject extra = {})
{
    QJsonObject p{{"id", id}, {"reminderId", reminder ? QJsonValue(reminder) : QJsonValue()}, {"title", "Аренда"},
                  {"amount", 1000}, {"date", QString(period) + "-05"}, {"period", period}, {"method", "CASH"},
                  {"fileIds", QJsonArray{}}, {"by", "Айдар"}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        p.insert(it.key(), it.value());
    return p;
}

// Today is fixed at 12 March 2026 by default, and the days left and the captions are reckoned from
// it, so the results do not change with the clock.
Payments payload(QJsonArray reminders, QJsonArray payments = {}, const char *today = "2026-03-12")
{
    return Payments::fromJson(QJsonObject{{"today", today}, {"reminders", reminders}, {"payments", payments}});
}

// PayTint(-1) stands for a reminder that has no entry in the month; the tests compare with it to
// show that one is left out.
PayTint tintOf(const CalendarMonth &m, const QString &id)
{
    for (const CalendarEntry &e : m.entries)
        if (e.reminder.id == id)
            return e.tint;
    return PayTint(-1);
}

// Null for a name that is absent, which the tests use in both directions: to wait for a widget and
// to show that a row or button is gone.
template <class T>
T *child(QWidget *in, const QString &name)
{
    return in->findChild<T *>(name);
}

// The object name sits on the inner button, not on the field, so the field is reached through the
// button's parent. Gives null when the button is absent, as it is once a receipt has no room left.
DocField *docField(QWidget *in, const QString &key)
{
    QWidget *button = in->findChild<QWidget *>(key);
    return button ? qobject_cast<DocField *>(button->parentWidget()) : nullptr;
}

// The text goes into the request body unchanged, so attachRoom() can compare what was sent with
// the same constant.
const PickedDoc kPhoto{QStringLiteral("/9j/4AAQ"), true, QStringLiteral("фото.jpg")};

} // namespace

// The tests climb from plain functions to widgets: payCalendar() on built payloads, the calendar
// and history blocks fed by hand, the whole screen and its sheets on a fake back end, and last the
// demo club, where a write really changes what the next load returns.
class TestPaymentsCalendar : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this once, ahead of the first test.
    void initTestCase() { startScopesStill(); }

    // Blanks are the cells before the 1st in a week that starts on Monday: six for a month that
    // opens on a Sunday, none for one that opens on a Monday.
    void frame()
    {
        // February 2026 starts on a Sunday, June 2026 on a Monday.
        QCOMPARE(payCalendar(payload({}), "2026-02").blanks, 6);
        QCOMPARE(payCalendar(payload({}), "2026-06").blanks, 0);
        // A window up to the 31st overshoots every February, so one reminder serves both the leap
        // year and the common one.
        const Payments p = payload({rem("end", "due", 25, 31)});
        const CalendarMonth leap = payCalendar(p, "2024-02");
        QCOMPARE(leap.days, 29);
        // Only the end is held to the month's length: the window runs from 25 to 29 here, and
        // endingOn() goes by the shortened end, not by the 31 that was stored.
        QCOMPARE(leap.entries.first().from, 25);
        QCOMPARE(leap.entries.first().to, 29);
        QCOMPARE(leap.endingOn(29).size(), 1);
        const CalendarMonth common = payCalendar(p, "2025-02");
        QCOMPARE(common.entries.first().to, 28);
        // Asking for a day the month does not have gives an empty list.
        QVERIFY(common.on(29).isEmpty());
        QCOMPARE(common.on(25).size(), 1);
        // The day is padded to two digits, which keeps the text in the same form as the dates from
        // the back end.
        QCOMPARE(common.date(5), QStringLiteral("2025-02-05"));
    }

    void tints()
    {
        // One reminder per case. The payments decide the first two, and the one for \"up\" is
        // cancelled so that it must not count.
        const Payments p = payload(
            {rem("full", "due", 10, 15), rem("part", "due", 10, 15), rem("late", "overdue", 1, 5),
             rem("urgent", "due", 10, 14, {{"status", QJsonObject{{"state", "due"}, {"period", "2026-03"}, {"urgent", true}}}}),
             rem("up", "upcoming", 20, 25), rem("paid", "paid", 1, 3), rem("off", "paused", 1, 3, {{"active", false}}),
             rem("new", "soon", 20, 22, {{"createdPeriod", "2026-04"}})},
            {pay(1, "full", "2026-03"), pay(2, "part", "2026-03", {{"partial", true}}),
             pay(3, "up", "2026-03", {{"cancelled", QJsonObject{{"reason", "ошибка"}}}})});
        const CalendarMonth march = payCalendar(p, "2026-03");
        // A live payment for the period gives Paid even though the state still says due; the
        // partial one below gives Yellow.
        QCOMPARE(tintOf(march, "full"), PayTint::Paid);
        QCOMPARE(tintOf(march, "part"), PayTint::Yellow);
        QCOMPARE(tintOf(march, "late"), PayTint::Red);
        // The window ends on the 14th, two days from today, and the status is marked urgent as
        // well.
        QCOMPARE(tintOf(march, "urgent"), PayTint::Red);
        // Its one payment is cancelled, so the tint stays that of an upcoming window.
        QCOMPARE(tintOf(march, "up"), PayTint::Green);
        // No payment is recorded for this reminder; the state alone is enough for Paid.
        QCOMPARE(tintOf(march, "paid"), PayTint::Paid);
        // Paused and not yet created reminders never show.
        QCOMPARE(tintOf(march, "off"), PayTint(-1));
        QCOMPARE(tintOf(march, "new"), PayTint(-1));
        // The status speaks for March. A month before it counts as settled and a month after it as
        // still to come, so one overdue reminder is Paid in February and Green in April.
        QCOMPARE(tintOf(payCalendar(p, "2026-02"), "late"), PayTint::Paid);
        QCOMPARE(tintOf(payCalendar(p, "2026-04"), "late"), PayTint::Green);
        // Day 12 is covered by part (yellow), urgent (red), full (grey): red wins,
        // listed highest first; the badge of the 14th counts the windows ending there.
        const QList<CalendarEntry> day = march.on(12);
        QCOMPARE(CalendarMonth::top(day), PayTint::Red);
        QCOMPARE(day.first().reminder.id, QStringLiteral("urgent"));
        QCOMPARE(day.last().reminder.id, QStringLiteral("full"));
        // Only urgent ends on the 14th, while full and part share the 15th: the count goes by the
        // last day, not by the days covered.
        QCOMPARE(march.endingOn(14).size(), 1);
        QCOMPARE(march.endingOn(15).size(), 2);
        // With no windows on the day there is nothing to compare, and the result is Paid, the same
        // value that came last on day 12.
        QCOMPARE(CalendarMonth::top({}), PayTint::Paid);
    }

    // The legend says red for 3 days or fewer to the window's last day:
    // a window opening tomorrow that also ends tomorrow is red beside an
    // urgent one, whatever the back end calls its state.
    void tintFollowsTheLegend_data()
    {
        // Today is 12 March in these rows, so the days left are the due day minus 12.
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("due");
        QTest::addColumn<PayTint>("tint");
        // One day is left, and that outranks the state soon, which gives Yellow in the next row
        // with eight days to go.
        QTest::newRow("soon, one day, tomorrow") << "soon" << "2026-03-13" << PayTint::Red;
        QTest::newRow("soon, ends in 8 days") << "soon" << "2026-03-20" << PayTint::Yellow;
        QTest::newRow("due, last day today") << "due" << "2026-03-12" << PayTint::Red;
        // 15 − 12 = 3 still counts as red; the next row, with 16 − 12 = 4, is the first yellow
        // one.
        QTest::newRow("due, 3 days left") << "due" << "2026-03-15" << PayTint::Red;
        QTest::newRow("due, 4 days left") << "due" << "2026-03-16" << PayTint::Yellow;
        // Without a due date there are no days to count, and the tint is Yellow.
        QTest::newRow("due, no last day sent") << "due" << "" << PayTint::Yellow;
    }
    void tintFollowsTheLegend()
    {
        QFETCH(QString, state);
        QFETCH(QString, due);
        QFETCH(PayTint, tint);
        // With a due date the window opens and closes on that same day; without one it opened on
        // the 10th.
        QJsonObject status{{"state", state}, {"period", "2026-03"}, {"from", due.isEmpty() ? "2026-03-10" : due}};
        if (!due.isEmpty())
            status.insert("due", due);
        // The status passed here replaces the one that rem() builds, so its \"due\" argument has
        // no effect. The window of 10 to 20 is the same for every row, so a difference in tint
        // comes from the status.
        const Payments p = payload({rem("r", "due", 10, 20, {{"status", status}})});
        QCOMPARE(tintOf(payCalendar(p, "2026-03"), "r"), tint);
    }

    // Feeds the block directly: setData() takes the payload, the month on view and the selected
    // day, and the captions and rows can be read at once without showing the widget.
    void calendarBlock()
    {
        const Payments p = payload({rem("rent", "due", 10, 12), rem("inet", "soon", 11, 20)});
        PayCalendar block;
        block.setData(p, "2026-03", "2026-03-12");
        QCOMPARE(block.caption(), QStringLiteral("Сегодня, 12.03.2026 — можно оплатить:"));
        // On the 12th rent is at the end of its window and says so, while inet runs on to the 20th
        // and names that day.
        QCOMPARE(child<QLabel>(&block, "calWhen_rent")->text(), QStringLiteral("последний день"));
        QCOMPARE(child<QLabel>(&block, "calWhen_inet")->text(), QStringLiteral("до 20-го"));
        QCOMPARE(child<QLabel>(&block, "calMonth")->text(), QStringLiteral("Март 2026"));
        // Neither window reaches the 25th, and as that is not today the caption carries the plain
        // date.
        block.setData(p, "2026-03", "2026-03-25");
        QCOMPARE(block.caption(), QStringLiteral("25.03.2026 — платежей нет"));
        // The selected day stays in March while April is on view: the caption turns into a prompt
        // and the day's rows must go.
        block.setData(p, "2026-04", "2026-03-12");
        QCOMPARE(block.caption(), QStringLiteral("Нажмите на день, чтобы увидеть платежи"));
        QVERIFY(!child<QWidget>(&block, "calWhen_rent"));
    }

    // Starts in January so that one step back crosses the year end, for the calendar and for the
    // history alike.
    void screenState()
    {
        TestScope t;
        t.signIn(QStringLiteral("OWNER"));
        // The today of the answer, not the clock, decides which month and day the screen opens on.
        // The only payment belongs to December, so January's history is empty although payments
        // exist.
        t.backend.on("GET", "/api/payments", 200,
                     QJsonObject{{"today", "2026-01-12"},
                                 {"reminders", QJsonArray{rem("rent", "due", 10, 15, {}, "2026-01")}},
                                 {"payments", QJsonArray{pay(5, "rent", "2025-12")}}});
        SheetPage page;
        auto *screen = new PaymentsScreen(&page.host);
        screen->resize(page.host.size());
        screen->show();
        PayCalendar *calendar = nullptr;
        // The inner parentheses make the assignment the tested value, so the macro keeps looking
        // until the loaded screen has a calendar.
        QTRY_VERIFY((calendar = child<PayCalendar>(screen, "payCalendar")));
        QCOMPARE(calendar->caption(), QStringLiteral("Сегодня, 12.01.2026 — можно оплатить:"));
        // A tap on a day selects it; stepping to another month leaves it there.
        auto *grid = calendar->grid();
        // The grid must be laid out before cellRect() gives a position worth clicking.
        QTRY_VERIFY(grid->width() > 0);
        QTest::mouseClick(grid, Qt::LeftButton, {}, grid->cellRect(20).center());
        QCOMPARE(screen->selectedDay(), QStringLiteral("2026-01-20"));
        QCOMPARE(calendar->caption(), QStringLiteral("20.01.2026 — платежей нет"));
        // The selection is kept while its month is out of view: December shows the prompt, and the
        // step back to January brings the caption of the 20th back unchanged.
        child<Btn>(calendar, "calPrev")->click();
        QCOMPARE(screen->calendarMonth(), QStringLiteral("2025-12"));
        QCOMPARE(calendar->caption(), QStringLiteral("Нажмите на день, чтобы увидеть платежи"));
        child<Btn>(calendar, "calNext")->click();
        QCOMPARE(calendar->caption(), QStringLiteral("20.01.2026 — платежей нет"));
        // The history steps back over the year end; a reload keeps all three.
        auto *history = child<PayHistory>(screen, "payHistory");
        QVERIFY(child<QLabel>(history, "histEmpty"));
        // This wording is for a month without payments; a club with no payments at all gets
        // another one, which history() checks.
        QCOMPARE(child<QLabel>(history, "histEmpty")->text(), QStringLiteral("За этот месяц оплат нет"));
        child<Btn>(history, "histPrev")->click();
        QCOMPARE(screen->historyMonth(), QStringLiteral("2025-12"));
        QCOMPARE(child<QLabel>(history, "histMonth")->text(), QStringLiteral("Декабрь 2025"));
        QVERIFY(child<QWidget>(history, "pay_5"));
        // Leaves the calendar in December, away from the month it opened on, so a reload that
        // reset it would show.
        screen->stepCalendar(-1);
        // The reload is a static call, so the state it must not disturb is held by the screen
        // itself.
        PaymentsScreen::reload();
        // First the second request has to go out, then nothing may be running any more; comparing
        // sooner would look at the screen before the new answer reached it.
        QTRY_VERIFY(t.backend.count("GET", "/api/payments") >= 2);
        QTRY_VERIFY(!paymentsProvider().inFlight());
        QCOMPARE(screen->historyMonth(), QStringLiteral("2025-12"));
        QCOMPARE(screen->calendarMonth(), QStringLiteral("2025-12"));
        QCOMPARE(screen->selectedDay(), QStringLiteral("2026-01-20"));
    }

    // One cancelled one-off in March and two live payments for February, so each month shows one
    // side of the rules: what a struck row loses, and what a live row offers.
    void history()
    {
        const Payments p = payload(
            {}, {pay(1, nullptr, "2026-03", {{"cancelled", QJsonObject{{"reason", "внесли дважды"}}}}),
                 pay(2, "rent", "2026-02", {{"fileIds", QJsonArray{7}}, {"partial", true}, {"method", "OUTSIDE"},
                                             {"date", "2026-03-04"}, {"comment", "за прошлый месяц"}}),
                 pay(3, "rent", "2026-02", {{"fileIds", QJsonArray{7, 8, 9}}, {"method", "CRYPTO"}, {"amount", 2500}})});
        PayHistory block({});
        block.setData(p, "2026-03");
        // Only a cancelled payment: struck, its reason, nothing to act on, no total.
        auto *title = child<QLabel>(&block, "payTitle_1");
        QVERIFY(title->font().strikeOut());
        QCOMPARE(child<QLabel>(&block, "payCancelled_1")->text(), QStringLiteral("отменена: внесли дважды"));
        // A cancelled payment can be neither cancelled again nor given a receipt, so both buttons
        // are left out.
        QVERIFY(!child<Btn>(&block, "payCancel_1") && !child<Btn>(&block, "payAttach_1"));
        QCOMPARE(block.findChild<QLabel *>("cardSubtitle")->isVisible(), false);
        block.setData(p, "2026-02");
        // 1000 + 2500 = 3500 over two payments; a partial payment counts with its full amount.
        QCOMPARE(block.findChild<QLabel *>("cardSubtitle")->text(), "Итого " + money(3500) + " · оплат 2");
        QCOMPARE(child<QLabel>(&block, "payTitle_2")->text(), QStringLiteral("Аренда · часть"));
        // Paid on 4 March for February, so the line names the month it was for. The next payment
        // has date and period in the same month and goes without that part.
        QCOMPARE(child<QLabel>(&block, "payLine_2")->text(), QStringLiteral("04.03.2026 · Оплата извне · за февраль · Айдар"));
        // A method the page has no words for is shown by its code.
        QCOMPARE(child<QLabel>(&block, "payLine_3")->text(), QStringLiteral("05.02.2026 · CRYPTO · Айдар"));
        // The number at the end of the name counts files from 1. A single file gets the wording
        // without a number, while with three the text says which one it opens.
        QCOMPARE(child<Btn>(&block, "payFile_2_1")->text(), QStringLiteral("Открыть чек"));
        QCOMPARE(child<Btn>(&block, "payAttach_2")->text(), QStringLiteral("+ файл"));
        QCOMPARE(child<Btn>(&block, "payFile_3_3")->text(), QStringLiteral("Чек 3"));
        // Three files fill a payment, so the button to add one is gone; payment 2 with its one
        // file still has it.
        QVERIFY(!child<Btn>(&block, "payAttach_3"));
        QVERIFY(child<Btn>(&block, "payCancel_3"));
        QCOMPARE(child<QLabel>(&block, "payComment_2")->text(), QStringLiteral("за прошлый месяц"));
        // No payments in any month, hence the other empty text than the one in screenState().
        PayHistory none({});
        none.setData(payload({}), "2026-03");
        QCOMPARE(child<QLabel>(&none, "histEmpty")->text(), QStringLiteral("Оплат пока нет"));
    }

    // A payment holds up to three receipt files. Payment 13 is full and payment 12 has room for
    // one, which covers both sides of the limit.
    void attachRoom()
    {
        TestScope t;
        t.signIn(QStringLiteral("OWNER"));
        t.backend.on("POST", "/api/payments/12/receipt", 200, QJsonObject{});
        // Answers a reading of the payments while the sheets are at work.
        t.backend.on("GET", "/api/payments", 200, QJsonObject{});
        const Payments p = payload({}, {pay(12, "rent", "2026-03", {{"fileIds", QJsonArray{1, 2}}}),
                                        pay(13, "rent", "2026-03", {{"fileIds", QJsonArray{1, 2, 3}}})});
        SheetPage page;
        auto *full = new PayReceiptSheet(&page.host, *p.payment(13));
        openSheet(&page.host, full);
        // A full payment gets no field to add a file, so its draft stays empty and the submit is
        // refused in the form.
        QVERIFY(!docField(full, "receiptAdd"));
        full->submit();
        QTRY_COMPARE(full->error(), OptText("Выберите фото чека"));
        SheetHost::of(full)->dismiss();
        // Waits until the first sheet is gone, so that the checks for noSheet() below speak of the
        // second one.
        QTRY_VERIFY(page.noSheet());

        auto *sheet = new PayReceiptSheet(&page.host, *p.payment(12));
        openSheet(&page.host, sheet);
        QCOMPARE(sheet->submitLabel(), QStringLiteral("Прикрепить"));
        auto *add = docField(sheet, "receiptAdd");
        QVERIFY(add);
        // 3 − 2 = 1, and the button's text tells how many more will fit.
        QVERIFY(add->button()->text().endsWith(QStringLiteral("можно ещё 1")));
        add->setDoc(kPhoto);
        // The signal is sent by hand after setDoc(), and it is on the signal that the sheet takes
        // the file over.
        Q_EMIT add->changed();
        // The picked file moves to a slot of its own, numbered from 1, and with the room used up
        // the field for adding goes away.
        QTRY_VERIFY(docField(sheet, "receiptFile_1"));
        QTRY_VERIFY(!docField(sheet, "receiptAdd"));
        sheet->submit();
        QTRY_VERIFY(page.noSheet());
        // Only the newly picked file is sent, by its content alone: neither the files already
        // attached nor the file name are in the body.
        QCOMPARE(t.backend.sent("POST", "/api/payments/12/receipt").first().json().toObject(),
                 (QJsonObject{{"files", QJsonArray{kPhoto.b64}}}));
        QTRY_VERIFY(Toast::current(&page.host));
        QCOMPARE(Toast::current(&page.host)->text(), QStringLiteral("Чек прикреплён"));
        // p is the local payload and was not changed by the upload, so payment 12 still has two
        // files and room for one.
        ReceiptDraft two = receiptDraftOf(*p.payment(12));
        QCOMPARE(two.room, 1);
        // Two files in the draft turn the toast into the plural; the function words whatever draft
        // it is handed.
        two.files = {kPhoto, kPhoto};
        QCOMPARE(receiptToast(two), QStringLiteral("Чеки прикреплены"));
    }

    void documentAndCancel()
    {
        TestScope t;
        t.signIn(QStringLiteral("OWNER"));
        t.backend.on("POST", "/api/payments/reminders/rent/doc", 200, QJsonObject{});
        t.backend.on("POST", "/api/payments/7/cancel", 200, QJsonObject{});
        t.backend.on("GET", "/api/payments", 200, QJsonObject{});
        // Payment 7 is a one-off and payment 8 belongs to the rent reminder, the difference on
        // which the note of the cancel sheet depends.
        const Payments p = payload({rem("rent", "due", 1, 5, {{"title", "Аренда"}})},
                                   {pay(7, nullptr, "2026-03", {{"title", "Кондиционер"}}), pay(8, "rent", "2026-03")});
        SheetPage page;
        auto *doc = new PeriodDocSheet(&page.host, p.reminders.first(), "2026-03");
        openSheet(&page.host, doc);
        auto *field = docField(doc, "docFile");
        field->setDoc(kPhoto);
        Q_EMIT field->changed();
        // Clearing the field must also empty the sheet's draft. If the photo picked a moment ago
        // were kept, the submit below would send it instead of asking for a document.
        field->setDoc(std::nullopt);
        Q_EMIT field->changed();
        doc->submit();
        QTRY_COMPARE(doc->error(), OptText("Выберите документ"));
        field->setDoc(PickedDoc{"JVBERi0=", false, "счёт.pdf"});
        Q_EMIT field->changed();
        doc->submit();
        QTRY_VERIFY(page.noSheet());
        // Unlike a receipt, a month's document is sent with its file name and the period it
        // belongs to.
        QCOMPARE(t.backend.sent("POST", "/api/payments/reminders/rent/doc").first().json().toObject(),
                 (QJsonObject{{"period", "2026-03"}, {"file", "JVBERi0="}, {"fileName", "счёт.pdf"}}));
        // The toast is tested for null first, because the macro evaluates the condition repeatedly
        // and there may be no toast yet on the early rounds.
        QTRY_VERIFY(Toast::current(&page.host) && Toast::current(&page.host)->text() == QStringLiteral("Счёт загружен"));

        // A one-off's cancel: only the first sentence of the note.
        auto *cancel = new PayCancelSheet(*p.payment(7));
        openSheet(&page.host, cancel);
        QCOMPARE(child<QLabel>(cancel, "payCancelNote")->text(), QStringLiteral("Запись останется в истории с пометкой «отменена»."));
        // A reason made of blanks counts as empty, so the sheet refuses it and the count below
        // stays at 0.
        cancel->findChild<QLineEdit *>("payReason")->setText("   ");
        cancel->submit();
        QTRY_COMPARE(cancel->error(), OptText("Укажите причину"));
        QCOMPARE(t.backend.count("POST", "/api/payments/7/cancel"), 0);
        cancel->findChild<QLineEdit *>("payReason")->setText(" ошибка в сумме ");
        cancel->submit();
        QTRY_VERIFY(page.noSheet());
        // The outer blanks are cut before sending; those between the words stay.
        QCOMPARE(t.backend.sent("POST", "/api/payments/7/cancel").first().json().toObject(),
                 (QJsonObject{{"reason", "ошибка в сумме"}}));
        // The sheet is not opened here: its note is complete after construction. A payment tied to
        // a reminder gets the further sentence that the bill will be due again.
        PayCancelSheet ofReminder(*p.payment(8));
        QVERIFY(child<QLabel>(&ofReminder, "payCancelNote")->text().endsWith("Платёж снова появится в «Нужно оплатить»."));
    }

    // The director attaches a receipt, uploads a month's bill and cancels a
    // payment; the rows, calendar and history follow.
    // The demo refuses a reminder's days with the rule each one broke.
    void demoReminderDays_data()
    {
        // The columns are the first and last day of the window and the expected refusal; an empty
        // refusal means that the reminder is accepted.
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("day");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("from 0") << 0 << 5 << "«С» — от 1 до 31";
        QTest::newRow("from below 0") << -3 << 5 << "«С» — от 1 до 31";
        // Both days are within 1 to 31, so their order is the one rule broken.
        QTest::newRow("from after to") << 10 << 5 << "«С» не может быть позже «по»";
        // From 1 to 0 breaks the order as well, yet the message is about the range, so the range
        // of the last day is checked before the order.
        QTest::newRow("to 0") << 1 << 0 << "Число — от 1 до 31";
        QTest::newRow("a good window") << 1 << 5 << "";
    }
    void demoReminderDays()
    {
        QFETCH(int, from);
        QFETCH(int, day);
        QFETCH(QString, refusal);
        // Each row gets its own demo scope and its own clientId, so a reminder accepted in one row
        // is no repeat in another.
        DemoScope demo;
        QVERIFY(demo.signIn(1));
        const Answer a = call(*demo.api, "POST", "/api/payments/reminders",
                              {{"clientId", newClientId()}, {"title", "Интернет"}, {"amount", 36000},
                               {"dayFrom", from}, {"day", day}});
        // A refusal must come with status 400 and its exact message; an accepted reminder answers
        // 200 with an empty one.
        QCOMPARE(a.status, refusal.isEmpty() ? 200 : 400);
        QCOMPARE(a.message, refusal);
    }

    // Walks three writes through the real screen in one go. Each step waits for the sheet to close
    // and then for the reloaded data or rows, since the next step clicks on a screen that the
    // previous one has rebuilt.
    void demoWalk()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(1));
        SheetPage page;
        auto *screen = new PaymentsScreen(&page.host);
        screen->resize(1000, 800);
        screen->show();
        QTRY_VERIFY(child<ReminderRow>(screen, "rem_cleaning"));
        // A copy, not a reference: the provider's value is replaced as the writes below are
        // followed by new loads, and the search for the security payment works on the state from
        // the start.
        const Payments before = *paymentsProvider().value();

        child<Btn>(screen, "remAttach_cleaning")->click();
        PayReceiptSheet *receipt = nullptr;
        QTRY_VERIFY((receipt = page.sheet<PayReceiptSheet>()));
        auto *add = docField(receipt, "receiptAdd");
        add->setDoc(kPhoto);
        Q_EMIT add->changed();
        // The draft must hold the file before the submit, or the sheet would refuse with the
        // message for an empty one.
        QTRY_COMPARE(receipt->draft().files.size(), 1);
        receipt->submit();
        QTRY_VERIFY(page.noSheet());
        // The data changes first and the widget follows: once the reminder waits for no receipt,
        // its button to attach one has to go.
        QTRY_VERIFY(paymentsProvider().value()->reminder("cleaning")->pending.isEmpty());
        QTRY_VERIFY(!child<Btn>(screen, "remAttach_cleaning"));

        child<Btn>(screen, "remDoc_inet")->click();
        PeriodDocSheet *doc = nullptr;
        QTRY_VERIFY((doc = page.sheet<PeriodDocSheet>()));
        auto *file = docField(doc, "docFile");
        file->setDoc(PickedDoc{"JVBERi0xLjQ=", false, "счёт.pdf"});
        Q_EMIT file->changed();
        doc->submit();
        QTRY_VERIFY(page.noSheet());
        // The uploaded bill shows up as a button of its own, numbered from 1.
        QTRY_VERIFY(child<Btn>(screen, "remBill_inet_1"));

        // Cancelling the partial cash payment of the security reopens its sum.
        const QString month = before.currentMonth();
        // The id is searched for, not written down, so the test does not depend on how the demo
        // numbers its payments. 0 means not found and is caught by the check after the loop.
        qint64 guardPay = 0;
        for (const ClubPayment &p : before.payments)
            if (p.reminderId == QStringLiteral("security") && p.period == month && !p.cancelled())
                guardPay = p.id;
        QVERIFY(guardPay > 0);
        auto *history = child<PayHistory>(screen, "payHistory");
        child<Btn>(history, QStringLiteral("payCancel_%1").arg(guardPay))->click();
        PayCancelSheet *cancel = nullptr;
        // The click opens the sheet for exactly this payment, since the button's name carries its
        // id.
        QTRY_VERIFY((cancel = page.sheet<PayCancelSheet>()));
        cancel->findChild<QLineEdit *>("payReason")->setText("ошибка в сумме");
        cancel->submit();
        QTRY_VERIFY(page.noSheet());
        // Waits for the reloaded history; the row stays in the list and gains the label with the
        // reason, and the provider's copy must agree that the payment is cancelled.
        QTRY_VERIFY(child<QLabel>(history, QStringLiteral("payCancelled_%1").arg(guardPay)));
        QTRY_VERIFY(paymentsProvider().value()->payment(guardPay)->cancelled());
        QCOMPARE(child<QLabel>(history, QStringLiteral("payCancelled_%1").arg(guardPay))->text(),
                 QStringLiteral("отменена: ошибка в сумме"));
    }
};

QTEST_MAIN(TestPaymentsCalendar)
#include "tst_payments_calendar.moc"
