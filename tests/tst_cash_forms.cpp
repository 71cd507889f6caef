// Opening a shift and the cash operation sheet: the local checks in their
// order, the request bodies, a failed attempt that keeps the form with the
// same clientId, an answer lost on its way back, and Enter that cannot start
// a second save.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "widgets/small_views.h"

#include "core/formats.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/shift.h"
#include "screens/cash/cash_op_sheet.h"
#include "screens/cash/open_shift_view.h"
#include "support/booker.h"
#include "support/test_scope.h"
#include "support/sheet_page.h"
#include "widgets/confirm_dialog.h"
#include "widgets/money_field.h"
#include "widgets/sheet.h"
#include "widgets/toast.h"

namespace {

// The last close left 20 000, and the rows of leftNote_data are worked out against that figure: 19
// 500 is 500 less, 21 000 is 1 000 more. Changing countedCash, the number or the time here means
// changing the texts expected from lastClosedLine and leftNote too.
const QJsonObject kNoShift{{"shift", QJsonValue::Null},
                           {"lastClosed", QJsonObject{{"number", 41}, {"closedAt", "2026-12-13T21:05:00Z"},
                                                      {"countedCash", 20000}}}};
// Before the club's first close: nothing was left on record.
const QJsonObject kFirstShift{{"shift", QJsonValue::Null}};
// An open shift with 20 000 expected in the drawer. Tests swap it in for the two closed answers
// above when the shift has to read as open.
const QJsonObject kOpen{{"shift", QJsonObject{{"id", 42}, {"number", 42}}},
                        {"summary", QJsonObject{{"expectedCash", 20000}}}};

// Keeps the order of the recorded requests, so [0] is the first attempt and last() the latest. The
// list is a copy taken at the moment of the call: a test that waits for another request has to
// call this again.
QList<FakeBackend::Request> posts(const FakeBackend &b, const QString &path)
{
    QList<FakeBackend::Request> out;
    for (const auto &r : b.requests)
        if (r.method == "POST" && r.path == path)
            out << r;
    return out;
}

// An allowed operation as the shift answer brings it.
AllowedOp opOf(const QJsonObject &op)
{
    // Goes through the real parser, so a row can hold a "reason" of the wrong type and see what
    // the client makes of it. value(0) gives a default AllowedOp instead of asserting if the
    // parser drops the entry.
    return ShiftState::fromJson(QJsonObject{{"allowedOps", QJsonArray{op}}}).allowedOps.value(0);
}

// Delivers the key straight to the widget and returns once it is handled, so busy() can be checked
// on the very next line. Only the press is sent, with no release, and the widget needs no keyboard
// focus.
void pressEnter(QWidget *w)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

} // namespace

// Tests that need the backend declare their TestScope ahead of any view or page, then script the
// routes, sign in and build the widget. Locals die in reverse order, so the widgets are gone
// before the scope they talk to. A slot ending in _data feeds its rows to the slot of the same
// name, which runs once per row.
class TestCashForms : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // ---- Opening a shift ----

    void initialCount_data()
    {
        // Held as a raw JSON value so that a row can carry a null or a string where a number
        // belongs.
        QTest::addColumn<QJsonValue>("setting");
        QTest::addColumn<QString>("shown");
        // A setting of another type fails the settings: nothing is prefilled.
        QTest::newRow("15000") << QJsonValue(15000) << "15 000";
        // A default of zero proposes nothing. A prefilled "0" would pass for a count, since zero
        // is accepted and sent, and the cashier could open the shift without counting.
        QTest::newRow("zero") << QJsonValue(0) << "";
        QTest::newRow("negative") << QJsonValue(-500) << "";
        // QJsonValue() is a JSON null, so the key is in the object with null under it.
        QTest::newRow("missing") << QJsonValue() << "";
        QTest::newRow("text") << QJsonValue("15000") << "";
    }
    void initialCount()
    {
        QFETCH(QJsonValue, setting);
        QFETCH(QString, shown);
        qint64 cash = 0;
        try {
            // If the parser throws, the assignment never happens and cash keeps its 0. Rejected
            // settings and a real zero therefore meet the same expectation, an empty field.
            cash = ClubSettings::fromJson(QJsonObject{{"defaultOpeningCash", setting}}).defaultOpeningCash;
        } catch (const TypeError &) {
        }
        QCOMPARE(OpenShiftView::initialCount(cash), shown);
    }

    void lastClosedLine()
    {
        // No closed shift on record is its own case, with a text that names neither a number nor a
        // sum.
        QCOMPARE(OpenShiftView::lastClosedLine(std::nullopt), QStringLiteral("Это первая смена в Tillora 2.0"));
        // 21:05 UTC is 02:05 next day in the club.
        QCOMPARE(OpenShiftView::lastClosedLine(ShiftState::fromJson(kNoShift).lastClosed),
                 QStringLiteral("Прошлая смена №41 закрыта 14.12 02:05, в кассе оставили ₸ 20 000"));
        // Both expected times are five hours ahead of UTC: here 10:00 becomes 15:00 and the date
        // stays 02.01, while 21:05 above crosses midnight from 13.12 to 14.12.
        QCOMPARE(OpenShiftView::lastClosedLine(ShiftState::fromJson(QJsonObject{
                     {"lastClosed", QJsonObject{{"number", 7}, {"closedAt", "2026-01-02T10:00:00Z"}}}}).lastClosed),
                 QStringLiteral("Прошлая смена №7 закрыта 02.01 15:00")); // no count sent: no figure, never ₸ 0
    }

    // The employee is signed in with an unrelated right. The line about the last shift still
    // shows; the count and the button are not merely disabled, they are not there at all.
    void withoutTheRightThereIsNothingToPress()
    {
        TestScope t;
        t.backend.on("GET", "/api/shift/current", 200, kNoShift);
        t.backend.on("GET", "/api/settings", 200, QJsonObject{});
        t.signIn("OPERATOR", {"inventory:view_stock"});
        OpenShiftView view;
        view.show();
        shiftProvider().ensureStarted();
        // Wait for the answer before looking for the missing widgets: while nothing has loaded,
        // their absence would prove nothing.
        QVERIFY(waitUntil([] { return shiftProvider().hasValue(); }));
        QVERIFY(!view.findChild<MoneyField *>("openingCash"));
        QVERIFY(!view.findChild<QPushButton *>("openShift"));
        QVERIFY(view.findChild<QLabel *>("lastClosed")->text().startsWith("Прошлая смена №41"));
    }

    void countStartsFromTheClubDefault()
    {
        TestScope t;
        t.backend.on("GET", "/api/shift/current", 200, kFirstShift);
        t.backend.on("GET", "/api/settings", 200, QJsonObject{{"defaultOpeningCash", 15000}});
        t.signIn("CASHIER", {"cash:open_shift"});
        // The settings are in before the view exists, so the count has to be right as soon as the
        // constructor returns: the view is neither shown nor given time to update.
        settingsProvider().ensureStarted();
        QVERIFY(waitUntil([] { return settingsProvider().hasValue(); }));
        OpenShiftView view;
        QCOMPARE(view.count()->text(), QStringLiteral("15 000"));
    }

    // Right after sign-in the settings may land after the card is built: the
    // untouched count takes the default then; a typed count is kept.
    void lateSettingsFillAnUntouchedCount_data()
    {
        QTest::addColumn<QString>("typed");
        // Backspace presses after the typing. "1234" stands in the field as "1 234", five
        // characters, so five presses empty it even if the separator takes a press of its own.
        QTest::addColumn<int>("erased");
        QTest::addColumn<QString>("shown");
        QTest::newRow("untouched") << QString() << 0 << QStringLiteral("15 000");
        QTest::newRow("typed first") << QStringLiteral("700") << 0 << QStringLiteral("700");
        // Regrouping rewrites the text: still the cashier's count.
        QTest::newRow("typed and regrouped") << QStringLiteral("12345") << 0 << QStringLiteral("12 345");
        // Emptied on purpose: still theirs.
        QTest::newRow("typed then emptied") << QStringLiteral("1234") << 5 << QString();
    }
    void lateSettingsFillAnUntouchedCount()
    {
        QFETCH(QString, typed);
        QFETCH(int, erased);
        QFETCH(QString, shown);
        TestScope t;
        t.backend.on("GET", "/api/shift/current", 200, kFirstShift);
        // The delay leaves time to build the card and type into it before the club's default
        // arrives.
        t.backend.delay("GET", "/api/settings", 150, 200, QJsonObject{{"defaultOpeningCash", 15000}});
        // As in the app: the settings of the signed-out state stand until
        // the sign-in; they are no answer for this employee.
        settingsProvider().ensureStarted();
        // A value is present before sign-in. Signing in has to discard it, or the wait further
        // down would end at once on the old value.
        QVERIFY(settingsProvider().hasValue());
        t.signIn("CASHIER", {"cash:open_shift"});
        OpenShiftView view;
        view.show();
        QVERIFY(view.count());
        // The field is there and empty while the settings are still on their way; nothing stale is
        // proposed.
        QCOMPARE(view.count()->text(), QString());
        // An empty string sends no key at all, which is what makes the first row an untouched
        // field.
        QTest::keyClicks(view.count(), typed);
        for (int i = 0; i < erased; ++i)
            QTest::keyClick(view.count(), Qt::Key_Backspace);
        QVERIFY(waitUntil([] { return settingsProvider().hasValue(); }));
        // Proves that the default did arrive. Without this the rows with a typed count would pass
        // even if no settings had come.
        QCOMPARE(clubSettings().defaultOpeningCash, 15000);
        QCOMPARE(view.count()->text(), shown);
    }

    // Counting less (or more) than the last shift left says so under the
    // count, as the cashier types.
    void leftNote_data()
    {
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("note");
        // The note gives the distance from the 20 000 left, without a sign: the wording says which
        // way. 20 000 − 19 500 = 500.
        QTest::newRow("less than left") << "19 500" << "Меньше, чем оставили, на ₸ 500";
        QTest::newRow("more than left") << "21000" << "Больше, чем оставили, на ₸ 1 000";
        QTest::newRow("what was left") << "20 000" << "";
        QTest::newRow("nothing typed") << "" << "";
        // Zero is a count, so the whole 20 000 is missing. An empty field, one row up, is no count
        // and gets no note.
        QTest::newRow("zero") << "0" << "Меньше, чем оставили, на ₸ 20 000";
        // A figure the field refuses compares with nothing.
        QTest::newRow("decimal comma") << "12 500,50" << "";
        QTest::newRow("minus") << "-5" << "";
        // Twenty digits do not fit into a signed 64-bit number, whose largest value has nineteen.
        // The text has to be refused, not wrapped round into some other sum.
        QTest::newRow("twenty digits") << "99999999999999999999" << "";
        QTest::newRow("letters") << "12a" << "";
        QTest::newRow("four digits after a point") << "12.5000" << "";
        // A point followed by exactly three digits is read as a thousands separator, so "21.000"
        // is 21 000 and 1 000 over. "12.5000" above has four digits after the point and is
        // refused.
        QTest::newRow("a point groups thousands") << "21.000" << "Больше, чем оставили, на ₸ 1 000";
    }
    // Each row is checked twice: on the static function alone, then typed into a live view, so
    // that the rule and its wiring to the label are both covered.
    void leftNote()
    {
        QFETCH(QString, count);
        QFETCH(QString, note);
        const auto last = ShiftState::fromJson(kNoShift).lastClosed;
        QCOMPARE(OpenShiftView::leftNote(last, count), note);
        // With no earlier close there is nothing to compare with, so any text at all gives an
        // empty note.
        QCOMPARE(OpenShiftView::leftNote(std::nullopt, count), QString());

        TestScope t;
        t.backend.on("GET", "/api/shift/current", 200, kNoShift);
        t.backend.on("GET", "/api/settings", 200, QJsonObject{});
        t.signIn("CASHIER", {"cash:open_shift"});
        OpenShiftView view;
        view.show();
        // The note needs the last close, and the same answer brings the proposed count. Typing
        // before it lands would test neither.
        QVERIFY(waitUntil([] { return shiftController().state().lastClosed.has_value(); }));
        // The cashier's own count over the one proposed.
        view.count()->selectAll();
        // For the empty row no key is sent, so the proposed 20 000 stays in the field. It equals
        // what was left, and the expected note is empty all the same.
        QTest::keyClicks(view.count(), count);
        auto *line = view.findChild<QLabel *>("openLeftNote");
        QVERIFY(line);
        // isVisibleTo asks whether the label would show along with its view, so the result does
        // not hang on the state of the window itself.
        QCOMPARE(line->isVisibleTo(&view), !note.isEmpty());
        if (!note.isEmpty())
            QCOMPARE(line->text(), note);
    }

    // The drawer holds what the last close counted: the count starts there
    // and says nothing until the cashier counts otherwise. The club's
    // default is for a club that has closed no shift yet.
    void countStartsFromWhatWasLeft_data()
    {
        // A raw JSON value, so that a row can say null for a club that has closed no shift.
        QTest::addColumn<QJsonValue>("lastClosed");
        QTest::addColumn<qint64>("defaultCash");
        QTest::addColumn<QString>("start");
        const auto closed = [](qint64 counted) {
            return QJsonValue(QJsonObject{{"number", 41}, {"closedAt", "2026-12-13T21:05:00Z"}, {"countedCash", counted}});
        };
        // The last count wins over the club's default: 81 000 is proposed, not 20 000.
        QTest::newRow("after a close with 81 000") << closed(81000) << qint64(20000) << "81 000";
        // A close that counted 0 is still a count. The field reads "0" and does not fall back to
        // the default of 20 000.
        QTest::newRow("a close that left nothing") << closed(0) << qint64(20000) << "0";
        QTest::newRow("first shift") << QJsonValue(QJsonValue::Null) << qint64(20000) << "20 000";
        // The zero here comes from the settings, not from a count, so the field stays empty.
        // Compare with the "0" of the row that left nothing.
        QTest::newRow("first shift, no default") << QJsonValue(QJsonValue::Null) << qint64(0) << "";
    }
    void countStartsFromWhatWasLeft()
    {
        QFETCH(QJsonValue, lastClosed);
        QFETCH(qint64, defaultCash);
        QFETCH(QString, start);
        // The one object feeds both the direct call to startCount and the backend's answer, so the
        // two halves cannot drift apart.
        const QJsonObject state{{"shift", QJsonValue::Null}, {"lastClosed", lastClosed}};
        QCOMPARE(OpenShiftView::startCount(ShiftState::fromJson(state).lastClosed, defaultCash), start);

        TestScope t;
        t.backend.on("GET", "/api/shift/current", 200, state);
        t.backend.on("GET", "/api/settings", 200, QJsonObject{{"defaultOpeningCash", defaultCash}});
        t.signIn("CASHIER", {"cash:open_shift"});
        settingsProvider().ensureStarted();
        shiftProvider().ensureStarted();
        QVERIFY(waitUntil([] { return shiftProvider().hasValue() && settingsProvider().hasValue(); }));
        OpenShiftView view;
        view.show();
        // Retried, because the field may take its starting count only after the view is up.
        QTRY_COMPARE(view.count()->text(), start);
        // The proposed count either equals what was left or has no last close to be compared with,
        // so no note may show before the cashier changes it.
        QVERIFY(!view.findChild<QLabel *>("openLeftNote")->isVisibleTo(&view));
    }

    // Three attempts on one view: stopped by the local check, refused by the server, accepted.
    // Each starts from what the one before left in the form, so their order matters.
    void openingChecksAndSends()
    {
        TestScope t;
        t.backend.on("GET", "/api/shift/current", 200, kFirstShift);
        t.backend.on("GET", "/api/settings", 200, QJsonObject{});
        // A refusal with a message of its own, so that the test can tell the server's words from
        // the local check's.
        t.backend.on("POST", "/api/shift/open", 409, QJsonObject{{"message", "Смена уже открыта"}});
        t.signIn("CASHIER", {"cash:open_shift"});
        OpenShiftView view;
        view.show();
        auto *button = view.findChild<QPushButton *>("openShift");
        QVERIFY(button);
        // No last close and no default in the settings, so nothing is proposed. The local check
        // below depends on this empty field.
        QCOMPARE(view.count()->text(), QString());

        // Nothing counted: the message, and nothing goes out.
        button->click();
        QCOMPARE(view.error(), std::optional<QString>("Пересчитайте наличные в ящике и введите сумму"));
        QVERIFY(view.findChild<QLabel *>("sheetError")->isVisibleTo(&view));
        QCOMPARE(posts(t.backend, "/api/shift/open").size(), 0);

        // Zero is a count: it is sent. The server refuses; the count stays.
        QTest::keyClick(view.count(), '0');
        button->click();
        // The request is answered later, through the event loop, so right after the click the view
        // has to be busy already, with its button disabled.
        QVERIFY(view.busy());
        QCOMPARE(button->text(), QStringLiteral("Открываю…"));
        QVERIFY(!button->isEnabled());
        QVERIFY(waitUntil([&] { return !view.busy(); }));
        QCOMPARE(view.error(), std::optional<QString>("Смена уже открыта"));
        QVERIFY(button->isEnabled());
        QCOMPARE(button->text(), QStringLiteral("Открыть смену"));
        QCOMPARE(view.count()->text(), QStringLiteral("0"));
        // Still one request in all: the empty attempt sent none and the refused one was not
        // repeated by itself.
        QCOMPARE(posts(t.backend, "/api/shift/open").size(), 1);
        QJsonObject first = posts(t.backend, "/api/shift/open")[0].json().toObject();
        // The key differs from run to run, so it is checked for presence and taken out. What
        // remains is compared as a whole, and an extra field in the body would fail the test.
        QVERIFY(!first.take("clientId").toString().isEmpty());
        QCOMPARE(first, QJsonObject({{"openingCash", 0}}));

        // Now it works: the body carries the grouped count as a number and the
        // shift is read again.
        t.backend.clearRoutes();
        // Only the routes were cleared. The recorded requests stay, so index 0 below is still the
        // refused attempt.
        t.backend.on("POST", "/api/shift/open", 200, QJsonObject{{"id", 42}});
        t.backend.on("GET", "/api/shift/current", 200, kOpen);
        // The "0" of the refused attempt is still in the field; without clearing it the new digits
        // would be added to it.
        view.count()->clear();
        QTest::keyClicks(view.count(), "18500");
        QCOMPARE(view.count()->text(), QStringLiteral("18 500"));
        pressEnter(view.count());
        // Waits for the shift state and not just for the POST, so the re-read that brings kOpen is
        // covered as well.
        QVERIFY(waitUntil([] { return shiftController().state().open(); }));
        QJsonObject second = posts(t.backend, "/api/shift/open").last().json().toObject();
        // Other values after a refusal: another key.
        QVERIFY(second.take("clientId") != posts(t.backend, "/api/shift/open")[0].json()["clientId"]);
        QCOMPARE(second, QJsonObject({{"openingCash", 18500}}));
        // The refusal's message must not outlive the successful attempt.
        QCOMPARE(view.error(), std::nullopt);
    }

    void deletedWhileOpeningIsQuiet()
    {
        TestScope t;
        // Connected before the first request goes out. The final wait compares the number of
        // answers with the number of requests, and an answer missed here would keep the two from
        // ever meeting.
        QSignalSpy answered(&t.backend, &FakeBackend::answered);
        t.backend.on("GET", "/api/shift/current", 200, kNoShift);
        t.backend.on("GET", "/api/settings", 200, QJsonObject{});
        // The failure comes 300 ms after the request, which leaves time to delete the view in
        // between.
        t.backend.delay("POST", "/api/shift/open", 300, 500, QJsonObject{{"message", "Сбой"}});
        t.signIn("CASHIER", {"cash:open_shift"});
        auto *view = new OpenShiftView;
        view->show();
        QTest::keyClicks(view->count(), "100");
        view->findChild<QPushButton *>("openShift")->click();
        // The request must have reached the backend before the view goes, otherwise there would be
        // no late answer to survive.
        QVERIFY(waitUntil([&] { return t.backend.count("POST", "/api/shift/open") == 1; }));
        // From here on the reply has no view to report to. A handler still bound to it would touch
        // freed memory when the 500 arrives.
        delete view;
        // The late failure reaches no widget.
        QVERIFY(waitUntil([&] { return answered.count() == t.backend.requests.size(); }));
        t.drainAnswers();
    }

    // ---- Cash operation sheet ----

    void checks_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("required");
        QTest::addColumn<QString>("message");
        // The amount is checked first, so with both fields wrong the cashier reads about the
        // amount. An empty message column means that the form passes.
        QTest::newRow("empty amount first, even without reason") << "" << "" << true << "Введите сумму";
        QTest::newRow("zero amount") << "0" << "вода" << true << "Введите сумму";
        // The amount is judged by its value and not by its text: "000" is zero like "0". The
        // reason is not required here, so only the amount can be at fault.
        QTest::newRow("zeros") << "000" << "" << false << "Введите сумму";
        QTest::newRow("required reason missing") << "2 000" << "" << true << "Напишите, за что расход";
        // Spaces alone do not count as a reason.
        QTest::newRow("blank reason is missing") << "2 000" << "   " << true << "Напишите, за что расход";
        QTest::newRow("reason not needed") << "2 000" << "" << false << "";
        QTest::newRow("all there") << "2 000" << "вода" << true << "";
    }
    void checks()
    {
        QFETCH(QString, amount);
        QFETCH(QString, reason);
        QFETCH(bool, required);
        QFETCH(QString, message);
        QCOMPARE(OpSheet::check(amount, reason, required).value_or(QString()), message);
    }

    // Each operation kind as the server lists it: the sheet, its checks and
    // the body it sends.
    void kinds_data()
    {
        QTest::addColumn<QJsonObject>("op");
        QTest::addColumn<QString>("reasonTyped");
        // Empty when the amount alone is enough. Such a row has no second refusal to check, and an
        // early submit would already send the operation.
        QTest::addColumn<QString>("firstRefusal"); // with the amount typed and no reason
        QTest::addColumn<QJsonObject>("body");     // without clientId
        // An undefined reason would leave the key out. QJsonValue(), used by one row below, is
        // null and not undefined, so that row does carry "reason": null.
        const auto op = [](const char *type, const char *label, QJsonValue reason) {
            QJsonObject o{{"type", type}, {"label", label}};
            if (!reason.isUndefined())
                o["reason"] = reason;
            return o;
        };
        // A reason left empty is absent from the body, not sent as an empty string.
        QTest::newRow("deposit, reason optional and left out")
            << op("DEPOSIT", "Внесение", false) << "" << ""
            << QJsonObject{{"type", "DEPOSIT"}, {"amount", 2000}};
        // A null reason flag makes the reason optional, like false. The text goes out without its
        // outer spaces: "  размен  " becomes "размен".
        QTest::newRow("deposit, comment trimmed")
            << op("DEPOSIT", "Внесение", QJsonValue()) << "  размен  " << ""
            << QJsonObject{{"type", "DEPOSIT"}, {"amount", 2000}, {"reason", "размен"}};
        QTest::newRow("expense needs a reason")
            << op("EXPENSE", "Расход", true) << "вода для кулера" << "Напишите, за что расход"
            << QJsonObject{{"type", "EXPENSE"}, {"amount", 2000}, {"reason", "вода для кулера"}};
        // Only a JSON true makes the reason required; the string "true" does not.
        QTest::newRow("collection, reason \"true\" as text is not required")
            << op("COLLECTION", "Инкассация", "true") << "" << ""
            << QJsonObject{{"type", "COLLECTION"}, {"amount", 2000}};
        // The refusal has the same wording for a correction as for an expense: the message does
        // not depend on the kind of operation.
        QTest::newRow("correction needs a reason")
            << op("CORRECTION", "Корректировка", true) << "пересчёт" << "Напишите, за что расход"
            << QJsonObject{{"type", "CORRECTION"}, {"amount", 2000}, {"reason", "пересчёт"}};
    }
    void kinds()
    {
        QFETCH(QJsonObject, op);
        QFETCH(QString, reasonTyped);
        QFETCH(QString, firstRefusal);
        QFETCH(QJsonObject, body);
        TestScope t;
        t.backend.on("GET", "/api/shift/current", 200, kOpen);
        t.backend.on("POST", "/api/cash/ops", 200, QJsonObject{{"id", 1}});
        t.signIn("CASHIER", {"cash:open_shift"});
        shiftProvider().ensureStarted();
        QVERIFY(waitUntil([] { return shiftProvider().hasValue(); }));

        QWidget page;
        page.resize(1280, 800);
        page.show();
        auto *sheet = new OpSheet(opOf(op), &page);
        openSheet(&page, sheet);
        // The placeholder and the check both follow reasonRequired(), so the field has to tell the
        // cashier beforehand what submit() will insist on.
        const QString hint = sheet->reasonField()->placeholderText();
        QCOMPARE(hint, sheet->reasonRequired() ? QStringLiteral("За что (обязательно): вода для кулера, 2 бутыли")
                                               : QStringLiteral("Комментарий (необязательно)"));

        // The amount first.
        sheet->submit();
        // Both fields are empty at this point. Even where a reason is required, the amount is what
        // gets reported.
        QCOMPARE(sheet->error(), std::optional<QString>("Введите сумму"));
        QTest::keyClicks(sheet->amountField(), "2000");
        QCOMPARE(sheet->amountField()->text(), QStringLiteral("2 000"));
        if (!firstRefusal.isEmpty()) {
            // Submitted only where a refusal is expected. In the other rows the form is already
            // complete, the request would go out, and the check for zero posts below would fail.
            sheet->submit();
            QCOMPARE(sheet->error(), std::optional<QString>(firstRefusal));
        }
        QCOMPARE(posts(t.backend, "/api/cash/ops").size(), 0);

        // Puts the text in at once, without key events, outer spaces included.
        sheet->reasonField()->insert(reasonTyped);
        // Read before the submit: a save that lands gives the sheet a new key, and the one sent
        // could no longer be compared.
        const QString clientId = sheet->clientId();
        QCOMPARE(clientId.size(), 16);
        sheet->submit();
        QVERIFY(waitUntil([&] { return posts(t.backend, "/api/cash/ops").size() == 1; }));
        QJsonObject sent = posts(t.backend, "/api/cash/ops")[0].json().toObject();
        // The key sent has to be the one the sheet held. Once it is taken out, the rest of the
        // body must match the row exactly.
        QCOMPARE(sent.take("clientId").toString(), clientId);
        QCOMPARE(sent, body);
        // The sheet may be on its way out or gone already, and both count as closed. The isEmpty()
        // test has to come first, since first() needs a list that is not empty.
        QVERIFY(waitUntil([&] { return SheetHost::openOver(&page).isEmpty() || SheetHost::openOver(&page).first()->closing(); }));
        QVERIFY(Toast::current(&page));
        // The toast uses the label the server sent, not the type, and shows the amount grouped.
        QCOMPARE(Toast::current(&page)->text(), op["label"].toString() + QStringLiteral(": ₸ 2 000"));
    }

    void failedSaveKeepsTheSheetAndItsClientId()
    {
        TestScope t;
        t.backend.on("GET", "/api/shift/current", 200, kOpen);
        t.backend.on("POST", "/api/cash/ops", 400,
                     QJsonObject{{"message", "В кассе нет столько наличных"}, {"code", "OVER_CASH"}});
        t.signIn("CASHIER", {"cash:open_shift"});
        shiftProvider().ensureStarted();
        QVERIFY(waitUntil([] { return shiftProvider().hasValue(); }));
        // The baseline for two later checks: no further read after the failure, exactly one more
        // after the success.
        const int readsBefore = t.backend.count("GET", "/api/shift/current");

        QWidget page;
        // At 400 pixels wide the sheet comes up from the bottom, which is checked below.
        page.resize(400, 800);
        page.show();
        auto *sheet = new OpSheet(AllowedOp{"COLLECTION", "Инкассация", false}, &page);
        SheetHost *host = openSheet(&page, sheet);
        QCOMPARE(host->kind(), SheetHost::Kind::BottomSheet);
        QTest::keyClicks(sheet->amountField(), "90000");
        const QString clientId = sheet->clientId();

        sheet->submit();
        QVERIFY(waitUntil([&] { return sheet->error().has_value(); }));
        QCOMPARE(*sheet->error(), QStringLiteral("В кассе нет столько наличных"));
        // The message has to reach the label on the sheet, not just the value that error()
        // returns.
        QCOMPARE(sheet->findChild<QLabel *>("sheetError")->text(), QStringLiteral("В кассе нет столько наличных"));
        QVERIFY(!host->closing());
        QCOMPARE(sheet->amountField()->text(), QStringLiteral("90 000"));
        QCOMPARE(sheet->clientId(), clientId);
        // A failed write does not re-read the shift.
        QCOMPARE(t.backend.count("GET", "/api/shift/current"), readsBefore);

        // The repeat carries the same key; once it lands the key is new and
        // the shift is read again.
        t.backend.clearRoutes();
        t.backend.on("GET", "/api/shift/current", 200, kOpen);
        t.backend.on("POST", "/api/cash/ops", 200, QJsonObject{{"id", 9}});
        sheet->submit();
        QVERIFY(waitUntil([&] { return host->closing(); }));
        const auto sent = posts(t.backend, "/api/cash/ops");
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent[0].json()["clientId"].toString(), clientId);
        // The same key on both attempts lets the server recognise the second as a repeat of the
        // first, should the first have been booked after all.
        QCOMPARE(sent[1].json()["clientId"].toString(), clientId);
        // The key is spent once the write lands. A later operation under it would look like a
        // repeat of this one.
        QVERIFY(sheet->clientId() != clientId);
        // The sheet closed on the answer; the re-read follows in the background.
        QVERIFY(waitUntil([&] { return t.backend.count("GET", "/api/shift/current") == readsBefore + 1; }));
    }

    void twoOpeningsTwoKeys()
    {
        TestScope t;
        QWidget page;
        const AllowedOp op{"DEPOSIT", "Внесение", false};
        // The key belongs to the opened sheet, not to the operation: the same op gives two keys.
        // Both sheets live on the stack and are declared after their parent page, so they are
        // destroyed first and the page does not delete them again.
        OpSheet a(op, &page), b(op, &page);
        QVERIFY(a.clientId() != b.clientId());
    }

    // Enter in the reason field while a save runs starts no second save.
    void enterWhileSavingIsIgnored()
    {
        TestScope t;
        t.backend.on("GET", "/api/shift/current", 200, kOpen);
        // The save stays unanswered for 400 ms, long enough for the extra Enters and the click to
        // fall into it.
        t.backend.delay("POST", "/api/cash/ops", 400, 200, QJsonObject{{"id", 3}});
        t.signIn("CASHIER", {"cash:open_shift"});
        shiftProvider().ensureStarted();
        QVERIFY(waitUntil([] { return shiftProvider().hasValue(); }));

        QWidget page;
        page.resize(1280, 800);
        page.show();
        auto *sheet = new OpSheet(AllowedOp{"EXPENSE", "Расход", true}, &page);
        SheetHost *host = openSheet(&page, sheet);
        QTest::keyClicks(sheet->amountField(), "1500");
        sheet->reasonField()->insert("Скотч");
        sheet->reasonField()->setFocus();
        pressEnter(sheet->reasonField());
        // Enter in the reason field is itself the way to save, so the sheet is busy before the
        // repeats below begin.
        QVERIFY(sheet->busy());
        QVERIFY(!sheet->submitButton()->isEnabled());
        QCOMPARE(sheet->submitButton()->objectName(), QStringLiteral("opSave"));
        // The button reads "Сохраняю…": the text itself, not a spinner over it.
        auto *label = sheet->submitButton()->findChild<BusyLabel *>();
        QCOMPARE(label->text(), QStringLiteral("Сохраняю…"));
        QVERIFY(!label->busy());
        QVERIFY(label->label()->isVisible());
        QCOMPARE(sheet->submitButton()->text(), QStringLiteral("Сохраняю…"));
        // Sent straight to the field, so the disabled button does not stand in the way: the sheet
        // itself has to ignore a submit while it is busy.
        pressEnter(sheet->reasonField());
        pressEnter(sheet->reasonField());
        // click() does nothing on a disabled button, so this covers the mouse as the two Enters
        // cover the keyboard.
        sheet->submitButton()->click();
        QVERIFY(waitUntil([&] { return host->closing(); }));
        // The wait is meant to run out. It gives a stray second request 100 ms to show itself
        // after the sheet has begun to close.
        QVERIFY(!waitUntil([&] { return t.backend.count("POST", "/api/cash/ops") > 1; }, 100));
        QCOMPARE(t.backend.count("POST", "/api/cash/ops"), 1);
    }

    // Enter in the amount saves nothing: it moves on to the reason, whose
    // Enter saves (a required reason is often still missing there).
    void enterInTheAmountMovesToTheReason()
    {
        TestScope t;
        t.backend.on("GET", "/api/shift/current", 200, kOpen);
        t.backend.on("POST", "/api/cash/ops", 200, QJsonObject{{"id", 3}});
        t.signIn("CASHIER", {"cash:open_shift"});
        QWidget page;
        page.resize(1280, 800);
        page.show();
        auto *sheet = new OpSheet(AllowedOp{"DEPOSIT", "Внесение", false}, &page);
        SheetHost *host = openSheet(&page, sheet);
        sheet->amountField()->setFocus();
        QTest::keyClicks(sheet->amountField(), "1500");
        QTest::keyClick(sheet->amountField(), Qt::Key_Return);
        QVERIFY(!sheet->busy());
        // No message either: Enter in the amount does not run the form's checks at all.
        QCOMPARE(sheet->error(), std::nullopt);
        // Asks the window which widget holds its focus, and not hasFocus(), which would also need
        // the window to be the active one.
        QCOMPARE(sheet->window()->focusWidget(), sheet->reasonField());
        QCOMPARE(posts(t.backend, "/api/cash/ops").size(), 0);

        // The reason is optional here and still empty, so two Enters in a row are enough to save a
        // deposit.
        QTest::keyClick(sheet->reasonField(), Qt::Key_Return);
        QVERIFY(sheet->busy());
        QVERIFY(waitUntil([&] { return host->closing(); }));
        QCOMPARE(posts(t.backend, "/api/cash/ops").size(), 1);
        QCOMPARE(posts(t.backend, "/api/cash/ops")[0].json()["amount"].toInt(), 1500);
    }

    // The sheet's column: at most 440 wide, reason 12 under the amount, the
    // button 16 under the reason; an error line 10 under the reason and 16
    // over the button.
    void sheetColumnAndGaps_data()
    {
        // The column is capped at 440. In the 400 wide window it is 360, which leaves 40 in all
        // beside it.
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("column");
        QTest::newRow("wide window") << 1280 << 440;
        QTest::newRow("phone") << 400 << 360;
    }
    void sheetColumnAndGaps()
    {
        QFETCH(int, width);
        QFETCH(int, column);
        TestScope t;
        QWidget page;
        page.resize(width, 800);
        page.show();
        auto *sheet = new OpSheet(AllowedOp{"EXPENSE", "Расход", true}, &page);
        openSheet(&page, sheet);
        QWidget *amount = sheet->amountField();
        QWidget *reason = sheet->reasonField();
        QWidget *button = sheet->submitButton();
        // Measured in the sheet's own coordinates, so the widgets can be compared whatever
        // containers they sit in.
        const auto top = [&](QWidget *w) { return w->mapTo(sheet, QPoint(0, 0)).y(); };
        // The first row below the widget, so that top minus bottom is the gap itself.
        // QRect::bottom() would be one less and put every gap out by one.
        const auto bottom = [&](QWidget *w) { return top(w) + w->height(); };
        // Sizes mean something only after the layout has run, so the measuring waits until the
        // button is visible and has a width.
        QTRY_VERIFY(button->isVisible() && button->width() > 0);
        QCOMPARE(button->width(), column);
        QCOMPARE(reason->width(), column);
        QCOMPARE(top(reason) - bottom(amount), 12);
        QCOMPARE(top(button) - bottom(reason), 16);

        sheet->submit(); // no amount: the error line
        QLabel *error = sheet->findChild<QLabel *>("sheetError");
        QVERIFY(error);
        // Retried, because the new line moves the button only when the layout runs again.
        QTRY_COMPARE(top(error) - bottom(reason), 10);
        // The 16 above the button is kept with the error line in place: the line and its 10 above
        // are added to the column, not taken out of the old gap.
        QCOMPARE(top(button) - bottom(error), 16);
    }

    // The answer to the first save is lost. The same amount again books once
    // and toasts it; a changed amount asks first, and only a yes books it.
    void opAnswerLost_data()
    {
        QTest::addColumn<QString>("retyped"); // empty: the same amount
        QTest::addColumn<int>("answer");      // to the question: -1 none, 0 no, 1 yes
        QTest::addColumn<int>("booked");
        QTest::addColumn<QString>("toast");
        QTest::newRow("same amount") << QString() << -1 << 1 << QStringLiteral("Внесение: ") + money(qint64(2000));
        QTest::newRow("changed, kept the first") << "3000" << 0 << 1 << QString();
        QTest::newRow("changed, sent anew") << "3000" << 1 << 2 << QStringLiteral("Внесение: ") + money(qint64(3000));
    }
    // The three rows differ after the lost answer: the same amount goes out again without a
    // question, while a changed one waits for the dialog.
    void opAnswerLost()
    {
        QFETCH(QString, retyped);
        QFETCH(int, answer);
        QFETCH(int, booked);
        QFETCH(QString, toast);
        TestScope t;
        t.api->setTimeoutMs(15000);
        t.backend.on("GET", "/api/shift/current", 200, kOpen);
        Booker booker;
        booker.serve(t.backend, "/api/cash/ops", R"({"id":1})");
        t.signIn("CASHIER", {"cash:open_shift"});
        SheetPage page;
        auto *sheet = new OpSheet(AllowedOp{"DEPOSIT", "Внесение", false}, &page.host);
        SheetHost *host = openSheet(&page.host, sheet);
        QTest::keyClicks(sheet->amountField(), "2000");
        // The booker takes the next request and books it, but its answer does not come back.
        booker.dropNext = true;
        sheet->submit();
        QVERIFY(waitUntil([&] { return sheet->error().has_value(); }));
        QVERIFY(sheet->error()->contains(QStringLiteral("Нет связи")));
        // The sheet reports no connection, yet the operation is on the books. That is why a second
        // submit cannot simply be sent as a new one.
        QCOMPARE(booker.booked, 1);

        if (!retyped.isEmpty()) {
            sheet->amountField()->clear();
            QTest::keyClicks(sheet->amountField(), retyped);
        }
        sheet->submit();
        if (answer >= 0) {
            ConfirmDialog *ask = nullptr;
            // The dialog is looked up on each pass and kept in ask, which is used only after this
            // check has found it.
            QVERIFY(waitUntil([&] { return (ask = page.sheet<ConfirmDialog>()) != nullptr; }));
            QCOMPARE(posts(t.backend, "/api/cash/ops").size(), 1); // nothing sent before the answer
            ask->answer(answer == 1);
        }
        // An empty toast marks the row answered with no: nothing is sent, and the sheet stays open
        // with the changed amount of 3 000.
        if (toast.isEmpty()) {
            QVERIFY(waitUntil([&] { return !sheet->busy(); }));
            QVERIFY(!host->closing());
            QCOMPARE(sheet->amountField()->text(), QStringLiteral("3 000"));
        } else {
            QVERIFY(waitUntil([&] { return host->closing(); }));
            QVERIFY(Toast::current(&page.host));
            QCOMPARE(Toast::current(&page.host)->text(), toast);
        }
        // The same amount is sent a second time and still counts once; a yes to the changed amount
        // makes it two, since the first booking stands.
        QCOMPARE(booker.booked, booked);
    }

    // The back end refuses a key sent again with other values (422): the
    // form shows its message and keeps what was typed.
    void keyReusedIsShownAsTheError()
    {
        // The answer comes back this time, so this is an ordinary refusal: the sheet is not left
        // with an unknown outcome as in opAnswerLost.
        TestScope t;
        t.backend.on("GET", "/api/shift/current", 200, kOpen);
        t.backend.on("POST", "/api/cash/ops", 422,
                     QJsonObject{{"message", "Этот ключ записи уже использован с другими значениями"},
                                 {"code", "KEY_REUSED"}});
        t.signIn("CASHIER", {"cash:open_shift"});
        SheetPage page;
        auto *sheet = new OpSheet(AllowedOp{"DEPOSIT", "Внесение", false}, &page.host);
        SheetHost *host = openSheet(&page.host, sheet);
        QTest::keyClicks(sheet->amountField(), "2000");
        sheet->submit();
        QVERIFY(waitUntil([&] { return sheet->error().has_value(); }));
        QCOMPARE(*sheet->error(), QStringLiteral("Этот ключ записи уже использован с другими значениями"));
        QVERIFY(!host->closing());
        QCOMPARE(sheet->amountField()->text(), QStringLiteral("2 000"));
    }

    // Opening a shift whose answer was lost: the same count again opens it
    // once; another count asks first.
    void openingAnswerLost()
    {
        TestScope t;
        t.api->setTimeoutMs(15000);
        // The shift reads as closed throughout, even after a booking, so the form stays and can be
        // submitted again within the one test.
        t.backend.on("GET", "/api/shift/current", 200, kNoShift);
        Booker booker;
        booker.serve(t.backend, "/api/shift/open", R"({"id":43})");
        t.signIn("CASHIER", {"cash:open_shift"});
        shiftProvider().ensureStarted();
        QVERIFY(waitUntil([] { return shiftProvider().hasValue(); }));
        OpenShiftView view;
        view.resize(1000, 800);
        view.show();
        QLineEdit *count = view.count();
        QVERIFY(count);
        // The view proposes the 20 000 left by the last shift. The field is emptied first so that
        // the typed digits stand alone.
        count->clear();
        QTest::keyClicks(count, "20000");
        booker.dropNext = true;
        view.open();
        QVERIFY(waitUntil([&] { return view.error().has_value(); }));
        view.open();
        // Two posts alone are not enough: the second must also be answered, or the next open()
        // would come while the view is still busy.
        QVERIFY(waitUntil([&] { return !view.busy() && posts(t.backend, "/api/shift/open").size() == 2; }));
        // Two requests and one booking. The equal keys compared below are what lets the backend
        // see one write in them.
        QCOMPARE(booker.booked, 1);
        const auto sent = posts(t.backend, "/api/shift/open");
        QCOMPARE(sent[0].json()["clientId"], sent[1].json()["clientId"]);

        // Booked: the next opening is another write under another key...
        booker.dropNext = true;
        // The count is still 20 000, and yet this is a new write: what was settled by an answer no
        // longer ties the form to its old key.
        view.open();
        QVERIFY(waitUntil([&] { return view.error().has_value(); }));
        QCOMPARE(booker.booked, 2);
        QVERIFY(posts(t.backend, "/api/shift/open")[2].json()["clientId"] != sent[0].json()["clientId"]);
        // ...and once lost, another count asks before anything is sent.
        count->clear();
        QTest::keyClicks(count, "25000");
        view.open();
        ConfirmDialog *ask = nullptr;
        QVERIFY(waitUntil([&] { return (ask = openSheetOver<ConfirmDialog>(&view)) != nullptr; }));
        // Three posts so far: the lost one, its repeat, and the second lost one. The question
        // stands in front of a fourth.
        QCOMPARE(posts(t.backend, "/api/shift/open").size(), 3);
        ask->answer(false);
        QVERIFY(waitUntil([&] { return !view.busy(); }));
        // A no sends nothing: the two bookings stay, and the view is free again.
        QCOMPARE(booker.booked, 2);
    }
};

// Supplies main() with the QApplication that the widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestCashForms)
#include "tst_cash_forms.moc"
