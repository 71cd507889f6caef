// Closing the shift: the local checks in their order and the exact close
// request with its wages; a close refused while the bills, the bar recount or
// the close info have not loaded; the wage list (rates, bonus, advances, a
// person in two roles); the answer that finds the form gone; the sign-out of
// everyone but the director a moment after the close.

#include <QApplication>
#include <QCheckBox>
#include <cmath>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "core/theme.h"
#include "core/data/bar.h"
#include "core/data/bills.h"
#include "core/data/wages.h"
#include "core/api.h"
#include "core/errors.h"
#include "core/motion.h"
#include "core/platform.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/shift.h"
#include "screens/bills/place_sheets.h"
#include "screens/cash/close_shift_form.h"
#include "screens/cash/close_shift_parts.h"
#include "widgets/async_view.h"
#include "screens/cash/close_shift_screen.h"
#include "support/refused_figures.h"
#include "support/records.h"
#include "support/demo_call.h"
#include "support/demo_scope.h"
#include "support/booker.h"
#include "support/test_scope.h"
#include "widgets/btn.h"
#include "widgets/celebrate.h"
#include "widgets/confirm_dialog.h"
#include "widgets/kit_page.h"
#include "widgets/money_field.h"
#include "widgets/ring_toast.h"
#include "widgets/toast.h"

namespace {

// The expected 20 000 is the figure the typed counts are measured against: 19000 gives a
// difference of −1 000 and calls for a reason, 20500 gives +500, and 20000 matches and needs none.
// Changing it shifts the outcome of nearly every row that types a count.
const QJsonObject kShift{{"shift", QJsonObject{{"id", 42}, {"number", 42}}},
                         {"summary", QJsonObject{{"expectedCash", 20000}}}};
// One unpaid bill, so a fresh form has exactly one guest to mark. Its id is part of the widget
// names the tests look up, such as tabStay_101, tabLeft_101 and tabRed_101, so the id and those
// names must change together.
const QJsonObject kTabs{{"open", QJsonArray{billRecord(QJsonObject{{"id", 101},
                                                                   {"pcId", 12},
                                                                   {"guest", "Арман"},
                                                                   {"bill", QJsonObject{{"total", 3500}}},
                                                                   {"due", 3500},
                                                                   {"openedBy", "Алия"}},
                                                       true)}}};
// One stock row and a zero shortage read as a recount that is done, which is why the bar's tick is
// already set in a fresh form and tickAll() leaves it alone.
const QJsonObject kBar{{"rows", QJsonArray{QJsonObject{{"id", 1}}}}, {"last", QJsonObject{{"shortage", 0}}}};

// Алия worked the drawer and the hall and owes 10 000; the cleaner's slot is open.
QJsonObject closeInfo(bool open = true)
{
    // With open false the close request carries no wages at all. The last rate of 8 000 fills
    // Алия's rate field in advance, so a test that is not about rates can close without typing
    // one. The bonus is 5 % of 123 450, that is 6 172.5, rounded to 6 173.
    return {{"open", open},
            {"pct", 5},
            {"income", 123450},
            {"pool", QJsonObject{{"cashier", QJsonArray{QJsonObject{{"id", 4}, {"name", "Алия Нурланова"}}}},
                                 {"operator", QJsonArray{QJsonObject{{"id", 5}, {"name", "Тимур Жаксылыков"}}}},
                                 {"cleaner", QJsonArray{QJsonObject{{"id", 7}, {"name", "Гульнара Исаева"}}}}}},
            {"team", QJsonObject{{"cashier", 4}, {"operator", 4}}},
            {"names", QJsonObject{{"4", "Алия Нурланова"}}},
            {"lastBase", QJsonObject{{"4", 8000}}},
            {"advances", QJsonObject{{"4", 10000}}}};
}

// The four refusals are listed in the order the form checks them: bills, checklist, count, reason.
// They are compared word for word with both error() and the label, so a change of wording in the
// form has to be made here as well.
const QString kBillsMsg = QStringLiteral("Отметьте открытые счета: гость ещё в клубе или ушёл (ушедших — в должники)");
const QString kChecklistMsg = QStringLiteral("Отметьте «Проверку кассы» — все пункты обязательны для закрытия");
const QString kCountMsg = QStringLiteral("Пересчитайте наличные и введите сумму");
const QString kDiffMsg = QStringLiteral("Касса не сходится — напишите почему");

// A signed-in closer with the close form in a window of its own.
struct Desk {
    // Builds everything in the order the form needs: the back end's answers, then the signed-in
    // person, then the form, whose sources load from those answers. The arguments replace single
    // parts of that default; a test that wants another answer only later calls backend.on() again
    // on the running desk.
    explicit Desk(const QString &role = QStringLiteral("CASHIER"), QJsonObject info = closeInfo(),
                  QJsonObject settings = {}, const std::function<void(FakeBackend &)> &tweak = {})
    {
        t.backend.on("GET", "/api/shift/current", 200, kShift);
        t.backend.on("GET", "/api/tabs", 200, kTabs);
        t.backend.on("GET", "/api/bar/count", 200, kBar);
        t.backend.on("GET", "/api/wages/close-info", 200, info);
        t.backend.on("GET", "/api/settings", 200, settings);
        // The answer has a fixed difference of −1 000 whatever count is sent. The toast takes its
        // figure from this answer and not from the form's own sum, so a test that sends a matching
        // 20000 still expects −1 000 in the toast.
        t.backend.on("POST", "/api/shift/close", 200, QJsonObject{{"diff", -1000}, {"number", 42}});
        t.backend.on("POST", "/api/auth/logout", 200, QJsonObject{});
        // Runs after the default answers, so whatever it registers for the same path takes their
        // place, and before the sign-in and the form, so the form's first requests already meet
        // the changed answer.
        if (tweak)
            tweak(t.backend);
        // Put in by hand so that the sign-out tests have something to see disappear: the key has
        // to be gone after a sign-out and still there for the director.
        t.store->values.insert("who", "4");
        t.signIn(role, {"cash:open_shift", "cash:close_shift"});
        window.resize(700, 1400);
        auto *layout = new QVBoxLayout(&window);
        form = new CloseShiftForm(false);
        // The layout hands the form to the window as its child, so the window deletes it. A test
        // may also delete it earlier; the guarded pointer in form then turns null instead of
        // dangling.
        layout->addWidget(form);
        window.show();
    }

    // True once all five sources of the form hold a value, false if the wait runs out. A test that
    // makes one of them fail or hang cannot use this, since that source would not get a value;
    // such tests wait for the others by name.
    bool ready()
    {
        return waitUntil([] {
            return shiftProvider().hasValue() && tabsProvider().hasValue() && barCountProvider().hasValue()
                   && closeInfoProvider().hasValue() && settingsProvider().hasValue();
        });
    }
    template <class T = QWidget>
    T *find(const QString &key) const { return window.findChild<T *>(key); }
    // Gives back false for a missing button, so the caller's QVERIFY reports it instead of
    // crashing. True means only that the button was found: click() on a disabled button does
    // nothing and still ends in true here.
    bool press(const QString &key)
    {
        auto *b = find<QAbstractButton>(key);
        if (!b)
            return false;
        b->click();
        return true;
    }
    // Replaces the field's whole content. An empty text therefore just wipes the field, which is
    // how the rate gets removed in the "no rate" rows.
    void type(const QString &key, const QString &text)
    {
        auto *field = find<QLineEdit>(key);
        // A failed check inside a helper leaves only the helper. The test is marked as failed but
        // its body runs on, so the first message in the log is the one to read.
        QVERIFY2(field, qPrintable(key));
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        // Key clicks carry Latin-1 only: words are put in as a paste would.
        bool latin = true;
        // The test is for plain ASCII, below 0x80, and holds for an empty text too, which then
        // types nothing. "19000" goes in key by key, while "сдача гостю" fails at its first letter
        // and is inserted whole.
        for (const QChar c : text)
            latin = latin && c.unicode() < 0x80;
        if (latin)
            QTest::keyClicks(field, text);
        else
            field->insert(text);
    }
    void tickAll()
    {
        // Three of the checklist's four ticks. The fourth, check_bar, follows the bar recount by
        // itself. setChecked(true) leaves a set tick alone, so calling this twice does no harm,
        // which a click would not allow.
        for (const char *key : {"check_counted", "check_expenses", "check_collection"})
            find<QCheckBox>(key)->setChecked(true);
    }
    // Submits and reads the error in the same breath, so it sees only the form's own checks. An
    // empty result means nothing was refused locally: the request is under way or a question has
    // been opened. A refusal by the back end comes later and must be waited for.
    QString attempt()
    {
        form->submit();
        return form->error().value_or(QString());
    }
    // Counts the close requests that reached the fake back end, whether they were accepted,
    // refused or left without an answer. Zero is therefore proof that a check stopped the close
    // before sending.
    int closes() const { return t.backend.count("POST", "/api/shift/close"); }
    QJsonObject closeBody() const
    {
        // Takes the first close request on record. With none it gives an empty object, so a
        // comparison with an expected body fails cleanly.
        for (const auto &r : t.backend.requests)
            if (r.method == "POST" && r.path == "/api/shift/close")
                return r.json().toObject();
        return {};
    }

    // A long wait for answers: a request left unanswered reads as loading.
    TestScope t{8000};
    // Declared after the scope and so destroyed before it: the window takes the form down while
    // the back end, the session and the providers the form uses still exist. Moving this member
    // above t would turn that order round.
    QWidget window;
    QPointer<CloseShiftForm> form;
};

// The waiting sign-out hangs on the session controller under this object name, not on the form,
// and so outlives a form that is deleted. Null means no sign-out is coming.
QObject *pendingSignOut() { return sessionController().findChild<QObject *>("signOutAfterClose"); }

// A plain global because the counting object is handed over to Platform as a unique_ptr, which
// leaves the test without an owner's hold on it. It keeps its value between data rows, so the test
// sets it to zero first.
int g_pulses = 0;
class CountingHaptics : public Haptics {
public:
    void pulse() override { ++g_pulses; }
};

} // namespace

// Qt Test runs each private slot as a test, and a slot named like another with _data added fills
// the rows for it, one run per row. The slots that need a back end build their Desk or scope as a
// local, so the answers and the session of one row end with that row.
class TestShiftClose : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // ---- the local checks, in order ----

    void checksInOrder_data()
    {
        // Levels add up: level 3 means the bill is marked, the ticks are set and 19 000 is
        // counted. Each row goes just far enough to pass the checks before the one it is about, so
        // a check moved out of its order shows up as the wrong message.
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("tweak");
        QTest::addColumn<QString>("message");
        // The field the refusal puts the cursor in (empty: none of its own).
        QTest::addColumn<QString>("focus");
        // level: 1 bills kept, 2 + ticks, 3 + count 19 000, 4 + reason.
        QTest::newRow("bill unmarked") << 0 << "" << kBillsMsg << "";
        // Marking the guest as gone does not settle the bill. It still has to go to the debtors,
        // so the refusal is the same as for no mark at all.
        QTest::newRow("bill marked left") << 0 << "left" << kBillsMsg << "";
        QTest::newRow("checklist") << 1 << "" << kChecklistMsg << "check_counted";
        // The missing tick is check_expenses, yet the cursor goes to check_counted: the refusal
        // leads to the head of the checklist, not to the gap in it.
        QTest::newRow("one tick short") << 2 << "untick" << kChecklistMsg << "check_counted";
        QTest::newRow("no count") << 2 << "" << kCountMsg << "countedCash";
        QTest::newRow("difference without a reason") << 3 << "" << kDiffMsg << "closeWhy";
        // Three spaces stand for a reason that is empty once trimmed, so the form must refuse as
        // if nothing had been typed.
        QTest::newRow("blank reason") << 3 << "blank reason" << kDiffMsg << "closeWhy";
        // Алия fills two roles but has one rate, so wiping the cashier's field leaves her without
        // any and the message names her once. Messages use the first word of the name only.
        QTest::newRow("rate wiped") << 4 << "no rate" << "Впишите ЗП: Алия" << "wageBlock";
        // Her debt is 10 000, so 15 000 goes over it. This is caught in the form, after the reason
        // check, before anything is sent.
        QTest::newRow("advance above the debt") << 4 << "advance 15000"
                                                << "Алия: закрыл аванса больше, чем должен" << "wageBlock";
    }
    // Brings the form to the row's level, adds the row's one disturbance and submits. The steps
    // follow the form from top to bottom, because a later field may exist or show only after an
    // earlier entry, as the reason does after a count that differs.
    void checksInOrder()
    {
        QFETCH(int, level);
        QFETCH(QString, tweak);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        Desk d;
        QVERIFY(d.ready());
        if (tweak == "left")
            QVERIFY(d.press("tabLeft_101"));
        if (level >= 1)
            QVERIFY(d.press("tabStay_101"));
        if (level >= 2)
            d.tickAll();
        // Has to come after tickAll(), which would set the tick again.
        if (tweak == "untick")
            d.find<QCheckBox>("check_expenses")->setChecked(false);
        if (level >= 3)
            d.type("countedCash", "19000");
        if (tweak == "blank reason")
            d.type("closeWhy", "   ");
        if (level >= 4)
            d.type("closeWhy", "сдача гостю");
        if (tweak == "no rate")
            d.type("wage_cashier", "");
        if (tweak == "advance 15000")
            d.type("wageAdvIn_cashier", "15000");
        QCOMPARE(d.attempt(), message);
        // The text is checked in two places, the form's state and the label the closer reads,
        // since either could be left behind by a change to the other.
        QCOMPARE(d.find<QLabel>("sheetError")->text(), message);
        // Not busy and nothing sent together show that the refusal was local. A form left busy
        // here would keep its button locked with no answer ever due.
        QVERIFY(!d.form->busy());
        QCOMPARE(d.closes(), 0);
        if (!focus.isEmpty()) {
            QWidget *field = d.find(focus);
            // The named widget may be a container: wageBlock takes no text itself and the cursor
            // lands in a field inside it, so an ancestor counts as a match. The wait allows for
            // focus that arrives after the submit.
            QTRY_VERIFY(QApplication::focusWidget() == field || field->isAncestorOf(QApplication::focusWidget()));
        }
    }

    // The message goes with the fix it asks for, whatever the fix is: a
    // bill marked, a tick, a count, a reason, a rate, an advance.
    void theFixTakesTheMessageAway_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("tweak");
        QTest::addColumn<QString>("message");
        // An empty typed value marks a fix that is a click; otherwise fix names a field and typed
        // is what goes in. A tick box is a button to Qt too, so the checklist row needs no case of
        // its own.
        QTest::addColumn<QString>("fix");
        QTest::addColumn<QString>("typed");
        QTest::newRow("bill unmarked") << 0 << "" << kBillsMsg << "tabStay_101" << "";
        QTest::newRow("bill marked left") << 0 << "left" << kBillsMsg << "tabStay_101" << "";
        QTest::newRow("checklist") << 1 << "" << kChecklistMsg << "check_counted" << "";
        QTest::newRow("no count") << 2 << "" << kCountMsg << "countedCash" << "19000";
        QTest::newRow("difference without a reason") << 3 << "" << kDiffMsg << "closeWhy" << "ok";
        QTest::newRow("rate wiped") << 4 << "no rate" << "Впишите ЗП: Алия" << "wage_cashier" << "8000";
        QTest::newRow("advance above the debt") << 4 << "advance 15000" << "Алия: закрыл аванса больше, чем должен"
                                                << "wageAdvIn_cashier" << "5000";
    }
    // Provokes the refusal, applies only the fix and expects the message gone without another
    // submit. Then it submits again and expects anything but the same message: a bill just marked
    // runs into the checklist next, while a repaired rate lets the close go out.
    void theFixTakesTheMessageAway()
    {
        QFETCH(int, level);
        QFETCH(QString, tweak);
        QFETCH(QString, message);
        QFETCH(QString, fix);
        QFETCH(QString, typed);
        Desk d;
        QVERIFY(d.ready());
        if (tweak == "left")
            QVERIFY(d.press("tabLeft_101"));
        if (level >= 1)
            QVERIFY(d.press("tabStay_101"));
        if (level >= 2)
            d.tickAll();
        if (level >= 3)
            d.type("countedCash", "19000");
        if (level >= 4)
            d.type("closeWhy", "ok");
        if (tweak == "no rate")
            d.type("wage_cashier", "");
        if (tweak == "advance 15000")
            d.type("wageAdvIn_cashier", "15000");
        QCOMPARE(d.attempt(), message);
        if (typed.isEmpty()) {
            auto *button = d.find<QAbstractButton>(fix);
            QVERIFY2(button, qPrintable(fix));
            button->click();
        } else {
            d.type(fix, typed);
        }
        QVERIFY(!d.form->error());
        // The label itself must be gone, not just empty: it is looked up by name and has to be
        // missing. Read together with the line above, state and screen are cleared in the same
        // step, since neither check waits.
        QVERIFY(!d.find<QLabel>("sheetError"));
        // Fixed (the checklist wants its other ticks too), the next press
        // gets past this check.
        if (level == 1)
            d.tickAll();
        QVERIFY(d.attempt() != message);
    }

    // «Ещё в клубе» pressed with the mouse: the row is made again with the
    // mark, and the press stays where it was. The focus does not run on
    // down the form (it scrolled the page to the count and selected the
    // wage rate, which the next key would have overwritten).
    void stayKeepsThePlace()
    {
        // The desk is here for its back end and sign-in. The form under test is a second one
        // inside a scrolling page, so its widgets are looked up through form and not through
        // d.find(), which would return those in the desk's own window.
        Desk d;
        QVERIFY(d.ready());
        KitPage page;
        auto *form = new CloseShiftForm(false);
        page.addBlock(form, {.reveal = false});
        page.resize(700, 480);
        page.show();
        page.activateWindow();
        // Active, not merely shown: QApplication::focusWidget() reports a widget only in the
        // active window, and the checks below depend on it.
        QVERIFY(QTest::qWaitForWindowActive(&page));
        // The wages come last and lengthen the page. Noting the scroll position before they are
        // there would blame their arrival on the click.
        QTRY_VERIFY(form->findChild<QWidget *>("wageBlock") && form->findChild<QWidget *>("wageBlock")->isVisible());
        auto *stay = form->findChild<QAbstractButton *>("tabStay_101");
        QVERIFY(stay);
        page.list()->ensureWidgetVisible(stay, 0, 0);
        QCoreApplication::processEvents();
        QScrollBar *bar = page.list()->verticalScrollBar();
        const int scrolled = bar->value();
        const QPoint at = stay->mapTo(&page, QPoint(0, 0));
        // A real mouse click, because click() would not move the focus the way a press on the
        // screen does, and where the focus ends up is the point of this test.
        QTest::mouseClick(stay, Qt::LeftButton);
        QAbstractButton *again = nullptr;
        // The row is built anew, so the wait is for another button under the same name. From here
        // on the old pointer is only compared, not used, as its button may already be deleted.
        QTRY_VERIFY((again = form->findChild<QAbstractButton *>("tabStay_101")) && again != stay && again->isVisible());
        QCoreApplication::sendPostedEvents();
        // Lets queued layout, focus and scroll work finish first. A page that jumps one event
        // later would otherwise slip past the comparison.
        QCoreApplication::processEvents();
        QCOMPARE(bar->value(), scrolled);
        // The row may grow by its new line; the button stays where the click was.
        const QPoint now = again->mapTo(&page, QPoint(0, 0));
        QCOMPARE(now.x(), at.x());
        // Up or down by less than one button height is allowed for the row's extra line; more than
        // that would put the button out from under the pointer.
        QVERIFY2(qAbs(now.y() - at.y()) < again->height(), qPrintable(QStringLiteral("%1 -> %2").arg(at.y()).arg(now.y())));
        QWidget *focused = QApplication::focusWidget();
        QVERIFY2(focused == again, qPrintable(focused ? focused->objectName() : QStringLiteral("-")));
        // Selected text in any field is the trace of focus having passed through it, and the next
        // key would replace that text.
        for (auto *field : form->findChildren<QLineEdit *>())
            QVERIFY2(!field->hasSelectedText(), qPrintable(field->objectName()));
    }

    // A refusal of the back end while a guest's order waits at the window's
    // bottom: the notice stands over the form's column, yet the refusal and
    // the close button come clear of it.
    void refusalClearsTheNotice()
    {
        // The 409 comes from the back end, so the form must first pass all of its own checks; the
        // steps below therefore fill it in completely, with a count of 20000 that matches and
        // needs no reason.
        Desk d(QStringLiteral("CASHIER"), closeInfo(), {}, [](FakeBackend &b) {
            b.on("POST", "/api/shift/close", 409,
                 QJsonObject{{"message", "Отметьте чек-лист и задачи смены — не отмечено: 7"}, {"code", "TODO_LEFT"}});
        });
        QVERIFY(d.ready());
        KitPage page;
        auto *form = new CloseShiftForm(false);
        page.addBlock(form, {.reveal = false});
        page.resize(700, 480);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // The notice is put on the page itself, above the scrolled form. Scrolling moves the form
        // beneath it while the notice keeps its place.
        auto *notice = new RingNotice(&page, QStringLiteral("orders"), nullptr, RingAnswer{QStringLiteral("Открыть"), {}});
        notice->add({QStringLiteral("ПК 07 · Асель — заказ на ₸ 1 700")}, {QStringLiteral("o1")});
        notice->show();
        auto *button = form->findChild<QPushButton *>("closeShift");
        QTRY_VERIFY(form->findChild<QWidget *>("wageBlock") && button->isVisible());
        form->findChild<QAbstractButton *>("tabStay_101")->click();
        for (const char *key : {"check_counted", "check_expenses", "check_collection"})
            form->findChild<QCheckBox *>(key)->setChecked(true);
        QTest::keyClicks(form->findChild<QLineEdit *>("countedCash"), "20000");
        page.list()->ensureWidgetVisible(button, 0, 0);
        QCoreApplication::processEvents();
        // Pressed where it shows above the notice's corner.
        button->click();
        // The request goes out and its answer arrives through the event loop, so the message has
        // to be waited for, unlike the local refusals that are there as soon as submit() returns.
        QTRY_COMPARE(form->error().value_or(QString()), QStringLiteral("Отметьте чек-лист и задачи смены — не отмечено: 7"));
        QLabel *line = nullptr;
        QTRY_VERIFY((line = form->findChild<QLabel *>("sheetError")));
        const QRect over = notice->geometry();
        // True if the widget is visible, lies wholly inside the page's viewport and does not touch
        // the notice. Everything is brought into the page's coordinates first; rectangles taken
        // relative to different parents could not be compared.
        const auto clear = [&page, &over](QWidget *w) {
            const QRect r(w->mapTo(&page, QPoint(0, 0)), w->size());
            const QRect view(page.list()->viewport()->mapTo(&page, QPoint(0, 0)), page.list()->viewport()->size());
            return w->isVisible() && view.contains(r) && !r.intersects(over);
        };
        // Both must hold at the same moment: scrolling the message clear of the notice is no help
        // if that pushes the button under it. On failure the three heights are printed, which
        // tells which one was in the way.
        QTRY_VERIFY2(clear(line) && clear(button),
                     qPrintable(QStringLiteral("line %1, button %2, notice %3")
                                    .arg(line->mapTo(&page, QPoint(0, 0)).y())
                                    .arg(button->mapTo(&page, QPoint(0, 0)).y())
                                    .arg(over.top())));
    }

    // A guest who left the PC is told apart by her name: «отошла» for Асель.
    void awayAgreesWithTheGuest()
    {
        Desk d(QStringLiteral("CASHIER"), closeInfo(), {}, [](FakeBackend &b) {
            // The bill has no pcId but an awayFromPc of 7, which gives the "Без ПК … с ПК #7"
            // wording. The verb ending is derived from the guest's name, and this row covers the
            // feminine form.
            b.on("GET", "/api/tabs", 200,
                 QJsonObject{{"open", QJsonArray{billRecord(QJsonObject{{"id", 102},
                                                                       {"guest", "Асель"},
                                                                       {"awayFromPc", 7},
                                                                       {"bill", QJsonObject{{"total", 1700}}},
                                                                       {"due", 1700},
                                                                       {"openedBy", "Алия"}},
                                                           true)}}});
        });
        QVERIFY(d.ready());
        QWidget *row = nullptr;
        QTRY_VERIFY((row = d.find("tabRow_102")));
        QStringList texts;
        // Gathers the texts of all labels in the row, as the test cares that the line is shown and
        // not which label shows it. On failure the whole list is printed.
        for (auto *label : row->findChildren<QLabel *>())
            texts << label->text();
        QVERIFY2(texts.contains(QStringLiteral("Без ПК · отошла с ПК #7 · Асель")), qPrintable(texts.join(" | ")));
    }

    // The closer pressed at the foot of a long page: the refusal shows there,
    // where the eye is, and the page stays put (it jumped off the message).
    void refusalSeenWherePressed_data()
    {
        // Only the refusals whose cause lies above the button are used here, because that is where
        // a jump to the field at fault would take the page away from the message.
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("message");
        QTest::newRow("bills") << 0 << kBillsMsg;
        QTest::newRow("checklist") << 1 << kChecklistMsg;
        QTest::newRow("count") << 2 << kCountMsg;
    }
    void refusalSeenWherePressed()
    {
        QFETCH(int, level);
        QFETCH(QString, message);
        Desk d;
        QVERIFY(d.ready());
        KitPage page;
        auto *form = new CloseShiftForm(false);
        page.addBlock(form, {.reveal = false});
        page.resize(700, 480);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        if (level >= 1)
            form->findChild<QAbstractButton *>("tabStay_101")->click();
        if (level >= 2)
            for (const char *key : {"check_counted", "check_expenses", "check_collection"})
                form->findChild<QCheckBox *>(key)->setChecked(true);
        QScrollBar *bar = page.list()->verticalScrollBar();
        QWidget *viewport = page.list()->viewport();
        // True only for a widget that is visible and wholly inside the viewport; one cut off at
        // the edge does not count as seen.
        const auto seen = [viewport](QWidget *w) {
            const QRect r(w->mapTo(viewport, QPoint(0, 0)), w->size());
            return w->isVisible() && viewport->rect().contains(r);
        };
        // The page has all its blocks (the wages last) before the closer
        // scrolls down to the button.
        auto *button = form->findChild<QPushButton *>("closeShift");
        // The scroll range has to exceed 200 pixels, or the page would nearly fit the window and
        // the test would pass without anything having been able to move.
        QTRY_VERIFY(form->findChild<QWidget *>("wageBlock") && button->isVisible() && bar->maximum() > 200);
        QCoreApplication::processEvents();
        page.list()->ensureWidgetVisible(button, 0, 0);
        QTRY_VERIFY(seen(button));
        button->click();
        QTRY_COMPARE(form->error().value_or(QString()), message);
        QLabel *line = nullptr;
        QTRY_VERIFY((line = form->findChild<QLabel *>("sheetError")));
        QTRY_VERIFY2(seen(line), qPrintable(QStringLiteral("line at %1 of %2, bar %3 of %4, focus %5")
                                                .arg(line->mapTo(viewport, QPoint(0, 0)).y())
                                                .arg(viewport->height())
                                                .arg(bar->value())
                                                .arg(bar->maximum())
                                                .arg(QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                                                                  : QStringLiteral("-"))));
        // The button must stay in view along with the message, so that the closer can press again
        // without searching for it.
        QVERIFY(seen(button));
        // Still so once everything the refusal set off has run.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QVERIFY(seen(line));
    }

    void passingCloseSendsExactly_data()
    {
        QTest::addColumn<QString>("counted");
        QTest::addColumn<QString>("why");
        QTest::addColumn<QString>("advance");
        QTest::addColumn<bool>("infoOpen");
        QTest::addColumn<QJsonObject>("body");
        // The rate is the 8 000 taken over from the last shift, as no row types one. The advance
        // is in every entry, even as 0, because Алия has a debt.
        const auto entry = [](const char *role, qint64 advance) {
            return QJsonObject{{"employeeId", 4}, {"role", role}, {"base", 8000}, {"advance", advance}};
        };
        // A person in two roles: one entry per role, each with the same
        // rate and the same advance.
        QTest::newRow("difference with reason, advance paid back")
            << "19000" << "  сдача гостю " << "3000" << true
            << QJsonObject{{"countedCash", 19000}, {"comment", "сдача гостю"},
                           {"wages", QJsonArray{entry("cashier", 3000), entry("operator", 3000)}}};
        // With no difference there is no reason, and the comment key is then left out of the body
        // instead of being sent empty.
        QTest::newRow("matching count, no advance typed")
            << "20000" << "" << "" << true
            << QJsonObject{{"countedCash", 20000}, {"wages", QJsonArray{entry("cashier", 0), entry("operator", 0)}}};
        // A typed 0 differs from an empty field: it passes the count check and gives a difference
        // of −20 000, which is why this row has to supply a reason.
        QTest::newRow("zero counted is a count") << "0" << "пусто" << "" << true
            << QJsonObject{{"countedCash", 0}, {"comment", "пусто"},
                           {"wages", QJsonArray{entry("cashier", 0), entry("operator", 0)}}};
        // The wages key is missing altogether here. That is not the same as an empty list, which
        // would say that nobody worked.
        QTest::newRow("close info not open: no wages") << "20000" << "" << "" << false
            << QJsonObject{{"countedCash", 20000}};
    }
    void passingCloseSendsExactly()
    {
        QFETCH(QString, counted);
        QFETCH(QString, why);
        QFETCH(QString, advance);
        QFETCH(bool, infoOpen);
        QFETCH(QJsonObject, body);
        Desk d(QStringLiteral("CASHIER"), closeInfo(infoOpen));
        QVERIFY(d.ready());
        QVERIFY(d.press("tabStay_101"));
        d.tickAll();
        d.type("countedCash", counted);
        if (!why.isEmpty())
            d.type("closeWhy", why);
        if (!advance.isEmpty())
            d.type("wageAdvIn_cashier", advance);
        // An empty result means that every local check passed and the request is on its way;
        // busy() must be true right after it, before any answer.
        QCOMPARE(d.attempt(), QString());
        QVERIFY(d.form->busy());
        QCOMPARE(d.find<QPushButton>("closeShift")->text(), QStringLiteral("Закрываю…"));
        QVERIFY(!d.find<QPushButton>("closeShift")->isEnabled());
        // A second press while sending sends nothing more.
        d.form->submit();
        QTRY_COMPARE(d.closes(), 1);
        QJsonObject sent = d.closeBody();
        // The form makes up clientId for the request, so no fixed value can be expected, only that
        // it is not empty. take() also removes it, and the rest can then be compared as a whole,
        // where an extra or a missing key counts as a failure.
        QVERIFY(!sent.take(QStringLiteral("clientId")).toString().isEmpty());
        QCOMPARE(sent, body);
        QTRY_VERIFY(Toast::current(&d.window));
        QCOMPARE(Toast::current(&d.window)->text(), QStringLiteral("Смена №42 закрыта, расхождение − ₸ 1 000"));
        // The form is done with: the line stands in its place and another
        // press sends nothing.
        QVERIFY(d.find<QLabel>("closeShiftGone")->isVisible());
        QVERIFY(!d.find<QPushButton>("closeShift")->isVisible());
        d.form->submit();
        // Checked after the extra submit() on the finished form: the count stays at one, so a
        // closed shift cannot be closed again from a form that is still on the screen.
        QCOMPARE(d.closes(), 1);
    }

    // A figure a money field refuses is previewed as nothing (the
    // difference shows a dash, no reason is asked) and closes nothing, in
    // the count and in the wages alike.
    void refusedFigurePreviewsAndSendsNothing_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("note");
        const QList<QPair<QString, QString>> &inputs = refusedFigures();
        // Crosses the three money fields with each refused figure from the shared list, so a
        // figure added there is tested in all three fields at once. The row's name carries both
        // parts and tells which pair failed.
        for (const char *key : {"countedCash", "wage_cashier", "wageAdvIn_cashier"})
            for (const auto &[typed, note] : inputs)
                QTest::newRow(qPrintable(QStringLiteral("%1 · %2").arg(QLatin1String(key), typed)))
                    << QString::fromLatin1(key) << typed << note;
    }
    void refusedFigurePreviewsAndSendsNothing()
    {
        QFETCH(QString, key);
        QFETCH(QString, typed);
        QFETCH(QString, note);
        Desk d;
        QVERIFY(d.ready());
        QVERIFY(d.press("tabStay_101"));
        d.tickAll();
        // When the bad figure belongs in a wage field the count is a matching 20000, so that
        // nothing but this figure can stop the close.
        d.type("countedCash", key == QLatin1String("countedCash") ? typed : QStringLiteral("20000"));
        if (key != QLatin1String("countedCash")) {
            QTRY_VERIFY(d.find<QLineEdit>(key));
            d.type(key, typed);
        } else {
            QCOMPARE(d.find<QLabel>("closeDiff")->text(), QStringLiteral("—"));
            QVERIFY(!d.find("closeWhy")->isVisible());
        }
        // The refused text stays in the field, grouped like any other figure, so the closer can
        // see and mend it. The same check after the attempt shows that submitting does not wipe it
        // either.
        QCOMPARE(d.find<QLineEdit>(key)->text(), MoneyField::group(typed));
        QCOMPARE(d.attempt(), note);
        QCOMPARE(d.closes(), 0);
        QCOMPARE(d.find<QLineEdit>(key)->text(), MoneyField::group(typed));
    }

    void refusalKeepsWhatWasTyped()
    {
        Desk d;
        QVERIFY(d.ready());
        // Registered after the sources have loaded, so only the answer to the close changes.
        d.t.backend.on("POST", "/api/shift/close", 409, QJsonObject{{"message", "Смена уже закрыта"}});
        QVERIFY(d.press("tabStay_101"));
        d.tickAll();
        d.type("countedCash", "20000");
        QCOMPARE(d.attempt(), QString());
        QTRY_VERIFY(!d.form->busy());
        // The back end's own message is shown unchanged. The checks after it show that the count
        // and the mark on the bill are kept, so a retry needs nothing typed again.
        QCOMPARE(d.form->error().value_or(QString()), QStringLiteral("Смена уже закрыта"));
        QCOMPARE(d.find<QLineEdit>("countedCash")->text(), QStringLiteral("20 000"));
        QCOMPARE(d.form->mark("101"), QStringLiteral("stay"));
        // Only a close that went through may sign the closer out; after a refusal the person still
        // has work to do here.
        QVERIFY(!pendingSignOut());
        // Marking or ticking clears the line; the next press checks again.
        d.find<QCheckBox>("check_expenses")->setChecked(false);
        QVERIFY(!d.form->error());
    }

    // The answer to the close was lost (booked, then the connection closed).
    // The same count again closes once and says so; another count asks
    // first and closes nothing more unless sent anew.
    void closeAnswerLost_data()
    {
        QTest::addColumn<QString>("recounted"); // empty: the same count
        QTest::addColumn<bool>("sendAnew");
        // How often the back end took the close in the end. The first attempt accounts for one in
        // every row, although the form gets no answer to it.
        QTest::addColumn<int>("booked");
        QTest::newRow("same count") << QString() << false << 1;
        QTest::newRow("another count, kept the first") << "19000" << false << 1;
        QTest::newRow("another count, sent anew") << "19000" << true << 2;
    }
    void closeAnswerLost()
    {
        QFETCH(QString, recounted);
        QFETCH(bool, sendAnew);
        QFETCH(int, booked);
        // The director is not signed out after a close, so the session stays in place through the
        // retry and the checks that follow it.
        Desk d(QStringLiteral("OWNER"));
        QVERIFY(d.ready());
        Booker booker;
        booker.serve(d.t.backend, "/api/shift/close", R"({"diff":-1000,"number":42})");
        QVERIFY(d.press("tabStay_101"));
        d.tickAll();
        d.type("countedCash", "20000");
        // The next close is booked but its answer is lost. The form then reports no connection
        // while the booker already stands at 1, which is the state the rest of the test starts
        // from.
        booker.dropNext = true;
        QCOMPARE(d.attempt(), QString());
        QTRY_VERIFY(!d.form->busy());
        QCOMPARE(d.form->error().value_or(QString()), ApiError::noConnectionText());
        QCOMPARE(booker.booked, 1);

        if (!recounted.isEmpty()) {
            d.type("countedCash", recounted);
            d.type("closeWhy", "сдача гостю");
        }
        // Empty in all three rows, for two reasons: the same count is sent again at once, while
        // another count opens a question instead of sending.
        QCOMPARE(d.attempt(), QString());
        if (!recounted.isEmpty()) {
            ConfirmDialog *ask = nullptr;
            QVERIFY(waitUntil([&] { return (ask = openSheetOver<ConfirmDialog>(&d.window)) != nullptr; }));
            QCOMPARE(d.closes(), 1); // nothing sent before the answer
            ask->answer(sendAnew);
        }
        // Waits until the question is gone and the form is idle. The form may be gone by then too,
        // hence the test for null before busy() is asked.
        QVERIFY(waitUntil([&] { return !openSheetOver<ConfirmDialog>(&d.window) && (!d.form || !d.form->busy()); }));
        // With the same count the request goes out again and the figure stays at 1, so the shift
        // is not closed twice. Only the answer to send anew brings it to 2.
        QCOMPARE(booker.booked, booked);
        if (recounted.isEmpty() || sendAnew) {
            QTRY_VERIFY(Toast::current(&d.window));
            QCOMPARE(Toast::current(&d.window)->text(), QStringLiteral("Смена №42 закрыта, расхождение −\u00A0₸\u00A01\u00A0000"));
        } else {
            // Declining sends nothing, raises no error and leaves the new count in its field with
            // the button ready, so the closer can still decide otherwise.
            QCOMPARE(d.closes(), 1);
            QVERIFY(!d.form->error());
            QCOMPARE(d.find<QLineEdit>("countedCash")->text(), QStringLiteral("19 000"));
            QVERIFY(d.find<QPushButton>("closeShift")->isVisible());
        }
    }

    void checklistMayBeOptional()
    {
        // Only an explicit false lifts the checklist. The other tests answer with empty settings
        // and still get the checklist refusal, so a missing key means it is required.
        Desk d(QStringLiteral("CASHIER"), closeInfo(), QJsonObject{{"requireChecklist", false}});
        QVERIFY(d.ready());
        QCOMPARE(d.find<QLabel>("checkNote")->text(), QStringLiteral("Чек-лист рекомендуется, но не обязателен"));
        QVERIFY(d.press("tabStay_101"));
        // No tick is set and the refusal is already about the count: the checklist is skipped,
        // while the check of the bills before it stays in force.
        QCOMPARE(d.attempt(), kCountMsg);
    }

    // A guest who left: the bills' own red-zone sheet; once it went through
    // the bills reload and the bill leaves the list.
    void leaverGoesToTheRedZone()
    {
        Desk d;
        QVERIFY(d.ready());
        // The way to the red zone is not offered until the guest is marked as gone, since for a
        // guest who is still in the club the bill simply passes to the next shift.
        QVERIFY(!d.find("tabRed_101"));
        QVERIFY(d.press("tabLeft_101"));
        QTRY_VERIFY(d.find("tabRed_101"));
        d.t.backend.on("POST", "/api/tabs/101/red", 200, QJsonObject{});
        QVERIFY(d.press("tabRed_101"));
        RedSheet *sheet = nullptr;
        QTRY_VERIFY((sheet = d.window.findChild<RedSheet *>()));
        sheet->findChild<QPlainTextEdit *>("redComment")->setPlainText(QStringLiteral("ушёл, пока кассир был в баре"));
        // The list without the bill is put in place before the sheet submits, because the bills
        // are loaded again after it succeeds and that reload must already find the bill gone.
        d.t.backend.on("GET", "/api/tabs", 200, QJsonObject{{"open", QJsonArray{}}});
        sheet->submit();
        QTRY_COMPARE(d.t.backend.count("POST", "/api/tabs/101/red"), 1);
        // With no open bill left the whole block hides, and there is nothing more to mark.
        QTRY_VERIFY(d.find("closeTabs")->isHidden());
    }

    void blocksFollowTheirSources()
    {
        Desk d;
        QVERIFY(d.ready());
        QCOMPARE(d.find<QLabel>("tabsStatus")->text(), QStringLiteral("отметьте каждого: 1 без отметки"));
        QVERIFY(d.press("tabLeft_101"));
        QTRY_VERIFY(d.find("tabLeftNote_101"));
        // Still one without a mark: a guest marked as gone counts as open work until the bill has
        // been moved, in line with the refusal at submit.
        QCOMPARE(d.find<QLabel>("tabsStatus")->text(), QStringLiteral("отметьте каждого: 1 без отметки"));
        QVERIFY(d.press("tabStay_101"));
        QTRY_COMPARE(d.find<QLabel>("tabsStatus")->text(),
                     QStringLiteral("всё отмечено — перейдут в следующую смену"));
        // One of four although nobody has ticked anything: the bar's step is done through the
        // loaded recount.
        QCOMPARE(d.find<QLabel>("checkCount")->text(), QStringLiteral("1 из 4"));
        QCOMPARE(d.find<StepCard>("stepBar")->subtitle(), QStringLiteral("Сделан — недостачи нет ✓"));
        QCOMPARE(d.find<StepCard>("stepBar")->actionText(), QStringLiteral("Открыть"));

        // The bill was settled elsewhere and the recount turned up empty.
        d.t.backend.on("GET", "/api/tabs", 200, QJsonObject{{"open", QJsonArray{}}});
        d.t.backend.on("GET", "/api/bar/count", 200, QJsonObject{{"rows", QJsonArray{}}});
        // The answers were swapped first and the reload is asked for now, as the form does not
        // learn of changes made elsewhere until its sources load again.
        tabsProvider().refresh();
        barCountProvider().refresh();
        QTRY_VERIFY(d.find("closeTabs")->isHidden());
        QTRY_COMPARE(d.find<StepCard>("stepBar")->subtitle(), QStringLiteral("Товаров Langame в баре нет — не нужен"));
        QCOMPARE(d.find<StepCard>("stepBar")->actionText(), QString());
        // A bar without any goods needs no recount, so its tick stays set and does not hold the
        // checklist back.
        QVERIFY(d.find<QCheckBox>("check_bar")->isChecked());

        // Typing the count: the difference and the reason field follow.
        d.type("countedCash", "20500");
        // 20 500 counted less 20 000 expected. At exactly 20 000 the text changes to a match and
        // the reason field is hidden again.
        QCOMPARE(d.find<QLabel>("closeDiff")->text(), QStringLiteral("+ ₸ 500"));
        QVERIFY(d.find("closeWhy")->isVisible());
        d.type("countedCash", "20000");
        QCOMPARE(d.find<QLabel>("closeDiff")->text(), QStringLiteral("сходится"));
        QVERIFY(!d.find("closeWhy")->isVisible());
    }

    // ---- mends: nothing is guessed about data that did not load ----

    void closeWaitsForItsSources_data()
    {
        QTest::addColumn<QString>("path");
        // True makes the source answer with a 500, false leaves its request without any answer.
        // There is no row for a close info that failed, because that case asks a question instead
        // of refusing; lastingFailureHasAWayPast covers it.
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("message");
        QTest::newRow("bills loading") << "/api/tabs" << false << "tabs"
                                       << "Открытые счета ещё загружаются — подождите";
        QTest::newRow("bills failed") << "/api/tabs" << true << "tabs"
                                      << "Открытые счета не загрузились — нажмите «Повторить»";
        QTest::newRow("bar loading") << "/api/bar/count" << false << "bar"
                                     << "Пересчёт бара ещё загружается — подождите";
        QTest::newRow("bar failed") << "/api/bar/count" << true << "bar"
                                    << "Пересчёт бара не загрузился — нажмите «Повторить»";
        QTest::newRow("close info loading") << "/api/wages/close-info" << false << "info"
                                            << "Данные для зарплаты ещё загружаются — подождите";
    }
    void closeWaitsForItsSources()
    {
        QFETCH(QString, path);
        QFETCH(bool, fails);
        QFETCH(QString, source);
        QFETCH(QString, message);
        Desk d(QStringLiteral("CASHIER"), closeInfo(), {}, [&](FakeBackend &b) {
            if (fails)
                b.on("GET", path, 500, QJsonObject{{"message", "Сервер недоступен"}});
            else
                b.never("GET", path);
        });
        auto *notice = d.find<SourceNotice>("closeLoad_" + source);
        // ready() would time out here, as one source does not get a value. The wait is for the
        // shift, the settings and the notice text that fits the row.
        QVERIFY(waitUntil([&] {
            return shiftProvider().hasValue() && settingsProvider().hasValue()
                   && notice->text().contains(fails ? "не загрузил" : "Загружаю");
        }));
        QVERIFY(notice->isVisible());
        // Retry is offered only after a failure; while a load is still running there is nothing to
        // repeat yet.
        QCOMPARE(d.find("closeRetry_" + source)->isVisible(), fails);
        // The row of the bill exists only once the bills have loaded, so in the bills' own rows
        // the mark has to wait until the source is back.
        if (path != "/api/tabs")
            QVERIFY(d.press("tabStay_101"));
        d.tickAll();
        d.type("countedCash", "20000");
        // Submits again on each try until the message fits. Another source may still be loading at
        // first and be named instead, and a refused attempt sends nothing, so repeating it does no
        // harm.
        QTRY_COMPARE(d.attempt(), message);
        QCOMPARE(d.closes(), 0);

        // The source answers again: the retry (or the load still under way)
        // brings it, and the close goes on.
        d.t.backend.on("GET", "/api/tabs", 200, kTabs);
        d.t.backend.on("GET", "/api/bar/count", 200, kBar);
        d.t.backend.on("GET", "/api/wages/close-info", 200, closeInfo());
        // A failed source is brought back through the button the closer would use. A request that
        // was left hanging will not be answered any more, so invalidate() has to start a new one.
        if (fails)
            QVERIFY(d.press("closeRetry_" + source));
        else if (path == "/api/tabs")
            tabsProvider().invalidate();
        else if (path == "/api/bar/count")
            barCountProvider().invalidate();
        else
            closeInfoProvider().invalidate();
        QTRY_VERIFY(notice->isHidden());
        if (path == "/api/tabs")
            QTRY_VERIFY(d.press("tabStay_101"));
        d.tickAll();
        // Where the bill was marked before the source came back, this shows that the mark survived
        // the reload. It is also the condition for the attempt below to get past the bills.
        QTRY_COMPARE(d.form->mark("101"), QStringLiteral("stay"));
        QCOMPARE(d.attempt(), QString());
        QTRY_COMPARE(d.closes(), 1);
    }

    // A lasting failure must not hold the shift for good: a close info that
    // is refused or keeps failing lets the closer close without wages after
    // a confirmation (the retry stays), and a recount that fails holds the
    // close only where the checklist needs it.
    void lastingFailureHasAWayPast_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("required"); // requireChecklist
        QTest::addColumn<bool>("asks");     // the close-without-wages question
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<QString>("message"); // the refusal; empty: the close goes
        // A 403 and a 500 are treated alike: whatever keeps the close info away, the closer gets
        // the question and not a dead end.
        QTest::newRow("close info refused for the role") << "/api/wages/close-info" << 403 << true << true << true << "";
        QTest::newRow("close info keeps failing") << "/api/wages/close-info" << 500 << true << true << true << "";
        QTest::newRow("question declined") << "/api/wages/close-info" << 500 << true << true << false << "";
        // The same failing recount blocks the close in the row below. Only requireChecklist
        // differs, so the form needs the recount just for the checklist and not for the close
        // itself.
        QTest::newRow("recount failing, checklist optional") << "/api/bar/count" << 500 << false << false << false << "";
        QTest::newRow("recount failing, checklist required")
            << "/api/bar/count" << 500 << true << false << false << "Пересчёт бара не загрузился — нажмите «Повторить»";
    }
    void lastingFailureHasAWayPast()
    {
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(bool, required);
        QFETCH(bool, asks);
        QFETCH(bool, confirm);
        QFETCH(QString, message);
        Desk d(QStringLiteral("CASHIER"), closeInfo(), QJsonObject{{"requireChecklist", required}},
               [&](FakeBackend &b) { b.on("GET", path, status, QJsonObject{{"message", "Нет доступа"}}); });
        const QString source = path == "/api/bar/count" ? "bar" : "info";
        QVERIFY(waitUntil([&] {
            return shiftProvider().hasValue() && settingsProvider().hasValue() && tabsProvider().hasValue()
                   && d.find<SourceNotice>("closeLoad_" + source)->text().contains("не загрузил");
        }));
        // The retry stays on offer.
        QVERIFY(d.find("closeRetry_" + source)->isVisible());
        QVERIFY(d.press("tabStay_101"));
        d.tickAll();
        d.type("countedCash", "20000");
        QTRY_COMPARE(d.form->mark("101"), QStringLiteral("stay"));
        // Empty when the question opens as well as when the close goes straight out; the asks
        // column tells the two apart below.
        QCOMPARE(d.attempt(), message);
        if (asks) {
            ConfirmDialog *ask = nullptr;
            QTRY_VERIFY((ask = d.window.findChild<ConfirmDialog *>()));
            QCOMPARE(ask->yesButton()->text(), QStringLiteral("Закрыть без зарплаты"));
            // Pressing again while it asks sends nothing and asks no twice.
            d.form->submit();
            // An open question holds further submits back. Without that, two dialogs could be
            // answered one after the other and the shift closed twice.
            QCOMPARE(d.window.findChildren<ConfirmDialog *>().size(), 1);
            QCOMPARE(d.closes(), 0);
            ask->answer(confirm);
        }
        // A local refusal and a declined question end in the same state: no dialog, an idle form
        // and nothing sent. That leaves the closer free to retry the load.
        if (!message.isEmpty() || (asks && !confirm)) {
            QTRY_VERIFY(!d.window.findChild<ConfirmDialog *>());
            QVERIFY(!d.form->busy());
            QCOMPARE(d.closes(), 0);
            return;
        }
        QTRY_COMPARE(d.closes(), 1);
        const QJsonObject body = d.closeBody();
        // Even without wages the rest of the body is complete, and the counted cash must still
        // arrive.
        QCOMPARE(body.value("countedCash").toInteger(), 20000);
        // Without a close info no wages go; with one, they do.
        QCOMPARE(body.contains("wages"), !asks);
    }

    void answerAfterTheFormWentStillTellsAndSignsOut()
    {
        Desk d;
        QVERIFY(d.ready());
        // With motion off celebrate() shows no overlay for anyone, and its absence further down
        // would then prove nothing about the form that went away.
        Motion::setOff(false);
        // The answer is held back so that the form can be deleted while the request is still under
        // way. An immediate answer would finish the close with the form in place.
        d.t.backend.delay("POST", "/api/shift/close", 200, 200, QJsonObject{{"diff", 500}, {"number", 42}});
        QVERIFY(d.press("tabStay_101"));
        d.tickAll();
        d.type("countedCash", "20500");
        d.type("closeWhy", "нашли купюру");
        QCOMPARE(d.attempt(), QString());
        delete d.form.data(); // the closer left the tab
        // The toast appears on the window, which is still there, so the outcome of the close
        // reaches the closer even after leaving the tab.
        QTRY_VERIFY(Toast::current(&d.window));
        QCOMPARE(Toast::current(&d.window)->text(), QStringLiteral("Смена №42 закрыта, расхождение + ₸ 500"));
        // No celebration without the form; the sign-out still comes.
        QVERIFY(!d.window.findChild<PartyOverlay *>());
        QVERIFY(pendingSignOut());
        // The sign-out has to run to its end without the form: the session loses its person and
        // the stored key goes with it.
        QTRY_VERIFY(!sessionController().session().me);
        QVERIFY(!d.t.store->values.contains("who"));
    }

    void signOutFollowsOnlyForNonDirectors_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("signedOut");
        QTest::newRow("cashier") << "CASHIER" << true;
        QTest::newRow("manager") << "MANAGER" << true;
        QTest::newRow("director") << "OWNER" << false;
    }
    void signOutFollowsOnlyForNonDirectors()
    {
        QFETCH(QString, role);
        QFETCH(bool, signedOut);
        Desk d(role);
        QVERIFY(d.ready());
        Motion::setOff(false);
        // A difference of zero is what brings the party and the "всё сходится" wording; the
        // default answer of −1 000 would bring neither.
        d.t.backend.on("POST", "/api/shift/close", 200, QJsonObject{{"diff", 0}, {"number", 42}});
        QVERIFY(d.press("tabStay_101"));
        d.tickAll();
        d.type("countedCash", "20000");
        // Started before the send: the sign-out's delay begins after the
        // answer, so a test that looks late cannot see less than the delay.
        QElapsedTimer since;
        since.start();
        QCOMPARE(d.attempt(), QString());
        QTRY_VERIFY(Toast::current(&d.window));
        QCOMPARE(Toast::current(&d.window)->text(), QStringLiteral("Смена №42 закрыта — всё сходится"));
        QVERIFY(d.window.findChild<PartyOverlay *>());
        QCOMPARE(d.window.findChild<PartyOverlay *>()->text(), QStringLiteral("Смена закрыта · касса сошлась"));
        QCOMPARE(pendingSignOut() != nullptr, signedOut);
        // Right after the close the person is still signed in, whatever the role. The sign-out is
        // only waiting, which leaves time to read the toast.
        QVERIFY(sessionController().session().me.has_value());
        if (!signedOut) {
            QVERIFY(d.t.store->values.contains("who"));
            return;
        }
        QTRY_VERIFY(!sessionController().session().me);
        // The 150 ms of slack allow for a timer that fires a little early. Without the lower
        // bound, a sign-out that came at once would pass as well.
        QVERIFY2(since.elapsed() >= CloseShiftForm::signOutDelayMs - 150, qPrintable(QString::number(since.elapsed())));
        QVERIFY(!d.t.store->values.contains("who"));
        // The back end is told too, and only once; clearing the session in the program alone would
        // leave the other side unaware.
        QTRY_COMPARE(d.t.backend.count("POST", "/api/auth/logout"), 1);
    }

    void pageClosesItselfAfterTheClose()
    {
        TestScope t;
        t.backend.on("GET", "/api/shift/current", 200, kShift);
        // With no open bills, an optional checklist and a close info that is not open, just the
        // count and the reason remain to be filled in before the page can close the shift.
        t.backend.on("GET", "/api/tabs", 200, QJsonObject{{"open", QJsonArray{}}});
        t.backend.on("GET", "/api/bar/count", 200, kBar);
        t.backend.on("GET", "/api/wages/close-info", 200, closeInfo(false));
        t.backend.on("GET", "/api/settings", 200, QJsonObject{{"requireChecklist", false}});
        t.backend.on("POST", "/api/shift/close", 200, QJsonObject{{"diff", -200}, {"number", 42}});
        t.signIn("OWNER", {});
        QWidget window;
        window.resize(800, 900);
        auto *dashboard = new QWidget(&window);
        window.show();
        // The page removes itself after the close, so a guarded pointer is needed: it turns null
        // at that moment, and that is what the test waits for.
        QPointer<CloseShiftScreen> page = openCloseShiftScreen(dashboard);
        QTRY_COMPARE(page->title(), QStringLiteral("Закрытие смены №42"));
        QVERIFY(waitUntil([] { return closeInfoProvider().hasValue() && settingsProvider().hasValue(); }));
        auto *count = page->findChild<QLineEdit *>("countedCash");
        // 19 800 against the expected 20 000 is a shortage of 200, so the reason on the next line
        // is required for the close to pass.
        QTest::keyClicks(count, "19800");
        page->findChild<QLineEdit *>("closeWhy")->setText(QStringLiteral("сдача"));
        page->form()->submit();
        QTRY_VERIFY(!page);
        // The toast is looked for on the window and after the page is gone, so it must not depend
        // on the page that caused it.
        QTRY_VERIFY(Toast::current(&window));
        QCOMPARE(Toast::current(&window)->text(), QStringLiteral("Смена №42 закрыта, расхождение − ₸ 200"));
        // A shortage is not celebrated; the director stays.
        QVERIFY(!window.findChild<PartyOverlay *>());
        QVERIFY(!pendingSignOut());
    }

    void closedShiftShowsOnlyTheLine()
    {
        TestScope t;
        // The source answers properly but with no shift. That is a loaded value and not a failure,
        // so the form shows its closing line instead of a notice to wait or retry.
        t.backend.on("GET", "/api/shift/current", 200, QJsonObject{{"shift", QJsonValue::Null}});
        t.signIn("CASHIER", {"cash:close_shift"});
        CloseShiftForm form(false);
        form.show();
        QVERIFY(waitUntil([] { return shiftProvider().hasValue(); }));
        QVERIFY(form.findChild<QLabel *>("closeShiftGone")->isVisible());
        QVERIFY(!form.findChild<QPushButton *>("closeShift")->isVisible());
    }

    // ---- the wages ----

    void wageList_data()
    {
        QTest::addColumn<QJsonObject>("info");
        // Keyed by the person and not by the role, in the same way as WageEntries: somebody with
        // two roles has one rate and one advance to type.
        QTest::addColumn<QVariantMap>("rates");    // person id → rate text
        QTest::addColumn<QVariantMap>("advances"); // person id → advance text
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QJsonArray>("entries");
        const QJsonObject pool{{"cashier", QJsonArray{QJsonObject{{"id", 4}, {"name", "Алия Нурланова"}}}},
                               {"operator", QJsonArray{QJsonObject{{"id", 5}, {"name", "Тимур Жаксылыков"}}}},
                               {"cleaner", QJsonArray{QJsonObject{{"id", 7}, {"name", "Гульнара Исаева"}}}}};
        // Each person stands for one case: 4 has neither a last rate nor a debt, 5 has a last rate
        // of 7 000, and 7 owes 2 000 but has no rate.
        const QJsonObject three{{"open", true}, {"pool", pool},
                                {"team", QJsonObject{{"cashier", 4}, {"operator", 5}, {"cleaner", 7}}},
                                {"lastBase", QJsonObject{{"5", 7000}}},
                                {"advances", QJsonObject{{"7", 2000}}}};
        // Тимур is not named because his last rate fills the gap. The other two appear in the
        // order of the roles, cashier before cleaner.
        QTest::newRow("two rates missing, in role order")
            << three << QVariantMap{} << QVariantMap{} << "Впишите ЗП: Алия, Гульнара" << QJsonArray{};
        // A rate typed with a space is read as 8000. The advance key appears only for the person
        // with a debt, as 0 when nothing is typed, and is absent for the other two.
        QTest::newRow("last rate counts as typed, debt without typing sends 0")
            << three << QVariantMap{{"4", "8 000"}, {"7", "5000"}} << QVariantMap{} << ""
            << QJsonArray{QJsonObject{{"employeeId", 4}, {"role", "cashier"}, {"base", 8000}},
                          QJsonObject{{"employeeId", 5}, {"role", "operator"}, {"base", 7000}},
                          QJsonObject{{"employeeId", 7}, {"role", "cleaner"}, {"base", 5000}, {"advance", 0}}};
        QTest::newRow("advance above the debt")
            << three << QVariantMap{{"4", "8000"}, {"7", "5000"}} << QVariantMap{{"7", "2 500"}}
            << "Гульнара: закрыл аванса больше, чем должен" << QJsonArray{};
        // The 900 typed for somebody who owes nothing is dropped without a refusal, and the entry
        // for person 4 has no advance key.
        QTest::newRow("advance of a person without a debt is not sent")
            << three << QVariantMap{{"4", "8000"}, {"7", "5000"}} << QVariantMap{{"4", "900"}} << ""
            << QJsonArray{QJsonObject{{"employeeId", 4}, {"role", "cashier"}, {"base", 8000}},
                          QJsonObject{{"employeeId", 5}, {"role", "operator"}, {"base", 7000}},
                          QJsonObject{{"employeeId", 7}, {"role", "cleaner"}, {"base", 5000}, {"advance", 0}}};
        const QJsonObject twoRoles{{"open", true}, {"pool", pool},
                                   {"team", QJsonObject{{"cashier", 4}, {"operator", 4}}},
                                   {"advances", QJsonObject{{"4", 10000}}}};
        // The 6 000 stands in both entries in full and is not split between them. Added together
        // they would make 12 000, more than the debt of 10 000, so the advance must not be summed
        // over the entries.
        QTest::newRow("two roles: one entry per role with the same rate and advance")
            << twoRoles << QVariantMap{{"4", "8000"}} << QVariantMap{{"4", "6000"}} << ""
            << QJsonArray{QJsonObject{{"employeeId", 4}, {"role", "cashier"}, {"base", 8000}, {"advance", 6000}},
                          QJsonObject{{"employeeId", 4}, {"role", "operator"}, {"base", 8000}, {"advance", 6000}}};
        // The edge of the rule: an advance equal to the debt passes, and one more, as in the next
        // row, is refused.
        QTest::newRow("two roles: the whole debt closed on both entries")
            << twoRoles << QVariantMap{{"4", "8000"}} << QVariantMap{{"4", "10000"}} << ""
            << QJsonArray{QJsonObject{{"employeeId", 4}, {"role", "cashier"}, {"base", 8000}, {"advance", 10000}},
                          QJsonObject{{"employeeId", 4}, {"role", "operator"}, {"base", 8000}, {"advance", 10000}}};
        QTest::newRow("two roles: the debt is checked once against the one advance")
            << twoRoles << QVariantMap{{"4", "8000"}} << QVariantMap{{"4", "10001"}}
            << "Алия: закрыл аванса больше, чем должен" << QJsonArray{};
        QTest::newRow("two roles without a rate: named once")
            << twoRoles << QVariantMap{} << QVariantMap{} << "Впишите ЗП: Алия" << QJsonArray{};
        // Nobody to pay is a valid answer: an empty list and no refusal, so such a shift can still
        // be closed.
        QTest::newRow("nobody in any role: an empty list")
            << QJsonObject{{"open", true}} << QVariantMap{} << QVariantMap{} << "" << QJsonArray{};
    }
    void wageList()
    {
        QFETCH(QJsonObject, info);
        QFETCH(QVariantMap, rates);
        QFETCH(QVariantMap, advances);
        QFETCH(QString, refusal);
        QFETCH(QJsonArray, entries);
        const CloseInfo closeInfo = CloseInfo::fromJson(info);
        WageEntries typed;
        // The rows hold the ids as text because a QVariantMap has string keys; the typed entries
        // are keyed by number, so they are converted here.
        for (auto it = rates.begin(); it != rates.end(); ++it)
            typed.base[it.key().toLongLong()] = it.value().toString();
        for (auto it = advances.begin(); it != advances.end(); ++it)
            typed.advance[it.key().toLongLong()] = it.value().toString();
        // The leading :: is needed: inside the class the plain name means this test slot, which
        // hides the free function.
        const WageList list = ::wageList(closeInfo, typed);
        QCOMPARE(list.refusal.value_or(QString()), refusal);
        // Entries matter only when nothing is refused. The empty arrays in the refused rows are
        // fillers and say nothing about what the list holds then.
        if (refusal.isEmpty())
            QCOMPARE(list.entries, entries);
    }

    void closeInfoReads_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<qint64>("bonus");
        QTest::addColumn<QString>("pct");
        QTest::addColumn<QString>("name");
        // 5 % of 123 450 is 6 172.5 and is rounded up to 6 173. The wage block's sums rest on the
        // same rounding.
        QTest::newRow("half rounds away from zero") << QJsonObject{{"pct", 5}, {"income", 123450}} << qint64(6173)
                                                    << "5" << "—";
        // 2.5 % of 1 000 is 25, so the percentage is not cut down to a whole number first; its
        // text uses a decimal comma.
        QTest::newRow("fractional percentage") << QJsonObject{{"pct", 2.5}, {"income", 1000}} << qint64(25) << "2,5"
                                               << "—";
        QTest::newRow("absent means 0") << QJsonObject{} << qint64(0) << "0" << "—";
        QTest::newRow("name from the pool") << QJsonObject{{"pool", QJsonObject{{"cleaner", QJsonArray{QJsonObject{
                                                                {"id", 9}, {"name", "Гульнара Исаева"}}}}}}}
                                            << qint64(0) << "0" << "Гульнара Исаева";
        QTest::newRow("names win over the pool")
            << QJsonObject{{"names", QJsonObject{{"9", "Гуля"}}},
                           {"pool", QJsonObject{{"cleaner", QJsonArray{QJsonObject{{"id", 9}, {"name", "Гульнара"}}}}}}}
            << qint64(0) << "0" << "Гуля";
    }
    void closeInfoReads()
    {
        QFETCH(QJsonObject, answer);
        QFETCH(qint64, bonus);
        QFETCH(QString, pct);
        QFETCH(QString, name);
        const CloseInfo info = CloseInfo::fromJson(answer);
        QCOMPARE(info.bonus("cashier"), bonus);
        // The cleaner gets no bonus in any row, even where there is income, since the percentage
        // is for the cashier and the operator.
        QCOMPARE(info.bonus("cleaner"), qint64(0));
        QCOMPARE(info.pctText(), pct);
        // Person 9 is looked up in every row. If neither the names nor the pool know the id, a
        // dash is returned.
        QCOMPARE(info.name(9), name);
    }

    void closeInfoRefusesWrongTypes()
    {
        // A missing field reads as 0, but a field of the wrong type throws. The four cases are a
        // list in place of the object, an amount sent as text, an advance with a fraction and a
        // pool that is not a list. Wages must not be worked out from an answer that was misread.
        QVERIFY_THROWS_EXCEPTION(TypeError, CloseInfo::fromJson(QJsonArray{}));
        QVERIFY_THROWS_EXCEPTION(TypeError, CloseInfo::fromJson(QJsonObject{{"income", "123"}}));
        QVERIFY_THROWS_EXCEPTION(TypeError, CloseInfo::fromJson(QJsonObject{{"advances", QJsonObject{{"4", 1.5}}}}));
        QVERIFY_THROWS_EXCEPTION(TypeError, CloseInfo::fromJson(QJsonObject{{"pool", QJsonObject{{"cashier", 4}}}}));
    }

    void wageBlockShowsSumsPerRole()
    {
        Desk d;
        QVERIFY(d.ready());
        // Алия fills two rows; the cleaner's slot offers "Никого" and the pool.
        QTRY_VERIFY(d.find("wageCard"));
        QCOMPARE(d.find<QLabel>("wageName_cashier")->text(), QStringLiteral("Алия Нурланова"));
        QCOMPARE(d.find<QLabel>("wageName_operator")->text(), QStringLiteral("Алия Нурланова"));
        // A role that the team leaves open gets a choice of people instead of a fixed name, and no
        // rate field until somebody is picked.
        auto *cleaner = d.find<QComboBox>("wageWho_cleaner");
        QVERIFY(cleaner);
        QCOMPARE(cleaner->itemText(0), QStringLiteral("Никого"));
        QCOMPARE(cleaner->itemText(1), QStringLiteral("Гульнара Исаева"));
        QCOMPARE(d.find<QLabel>("wageNone_cleaner")->text(), QStringLiteral("не было"));
        QCOMPARE(d.find<QLineEdit>("wage_cashier")->text(), QStringLiteral("8 000"));
        // 5 % of 123 450 is 6 173 on both bonus roles.
        QCOMPARE(d.find<QLabel>("wageSum_cashier")->text(), QStringLiteral("₸ 14 173"));
        QCOMPARE(d.find<QLabel>("wageSum_operator")->text(), QStringLiteral("₸ 14 173"));
        // One rate per person: typing in one row changes the other.
        d.type("wage_operator", "9000");
        // The rate belongs to the person, so both rows show it. The cashier's sum follows: 9 000
        // and 6 173 make 15 173.
        QCOMPARE(d.find<QLineEdit>("wage_cashier")->text(), QStringLiteral("9 000"));
        QCOMPARE(d.find<QLabel>("wageSum_cashier")->text(), QStringLiteral("₸ 15 173"));
        // The advance comes off the first role only, and its box is single.
        d.type("wageAdvIn_cashier", "4000");
        QCOMPARE(d.find<QLabel>("wageAdv_cashier")->text(), QStringLiteral("− аванс ₸ 4 000"));
        // 15 173 less the 4 000. The operator's sum keeps its full 15 173, so the advance is taken
        // off once in what is shown, even though both entries carry it when sent.
        QCOMPARE(d.find<QLabel>("wageSum_cashier")->text(), QStringLiteral("₸ 11 173"));
        QCOMPARE(d.find<QLabel>("wageSum_operator")->text(), QStringLiteral("₸ 15 173"));
        QVERIFY(!d.find("wageAdvIn_operator"));
        // What remains of the debt after this close: 10 000 less 4 000.
        QCOMPARE(d.find<QLabel>("wageAdvLeft_cashier")->text(), QStringLiteral("₸ 6 000"));
        d.type("wageAdvIn_cashier", "12000");
        QCOMPARE(d.find<QLabel>("wageAdvLeft_cashier")->text(), QStringLiteral("—"));
        QCOMPARE(d.find<QLabel>("wageAdvNote_cashier")->text(), QStringLiteral("Больше, чем должна (₸ 10 000)"));
        // No wage below zero for an advance the close will refuse.
        QCOMPARE(d.find<QLabel>("wageSum_cashier")->text(), QStringLiteral("—"));
        QCOMPARE(d.find<QLabel>("wageSum_cashier")->palette().color(QPalette::WindowText), Tl::red);
        QCOMPARE(d.find<QLabel>("wageSum_operator")->text(), QStringLiteral("₸ 15 173"));
        // Picking the cleaner lists her rate field; a reload keeps the pick.
        cleaner->setCurrentIndex(1);
        // Qt sends activated only when a user picks an entry, not for setCurrentIndex(), so the
        // signal is sent by hand to stand for the pick.
        Q_EMIT cleaner->activated(1);
        QTRY_VERIFY(d.find("wage_cleaner"));
        closeInfoProvider().refresh();
        // The spy is created after refresh() and so relies on the answer coming through the event
        // loop. Waiting for it makes sure that the checks below see the block after the reload.
        QVERIFY(QSignalSpy(&closeInfoProvider(), &ProviderBase::settled).wait(TestTime::waitMs()));
        QVERIFY(d.find("wage_cleaner"));
        // The typed 9 000 has to win over the 8 000 that the reloaded close info brings once more
        // as the last rate.
        QCOMPARE(d.find<QLineEdit>("wage_cashier")->text(), QStringLiteral("9 000"));
    }

    // The bar's shortage "вычтется из зарплаты кассира": the cashier's row
    // shows it and its sum is what the back end books; the other roles of
    // the same person keep theirs whole.
    void wageBlockTakesShortageFromCashier()
    {
        QJsonObject info = closeInfo();
        info.insert("barShort", QJsonObject{{"amount", 600}, {"items", "Кола ×2"}});
        Desk d(QStringLiteral("CASHIER"), info);
        QVERIFY(d.ready());
        QTRY_VERIFY(d.find("wageCard"));
        QCOMPARE(d.find<QLabel>("wageShort_cashier")->text(), QStringLiteral("− недостача ₸ 600"));
        QVERIFY(!d.find<QLabel>("wageShort_cashier")->isHidden());
        // The label exists in the operator's row as well but is hidden: the same person pays for
        // the shortage once, in the role of cashier.
        QVERIFY(d.find<QLabel>("wageShort_operator")->isHidden());
        // 8 000 + 6 173 − 600.
        QCOMPARE(d.find<QLabel>("wageSum_cashier")->text(), QStringLiteral("₸ 13 573"));
        QCOMPARE(d.find<QLabel>("wageSum_operator")->text(), QStringLiteral("₸ 14 173"));
        d.type("wageAdvIn_cashier", "5000");
        // Shortage and advance both come off the same row: 13 573 less 5 000.
        QCOMPARE(d.find<QLabel>("wageSum_cashier")->text(), QStringLiteral("₸ 8 573"));
    }

    void wageBlockIsAbsentWithNobodyToPay()
    {
        Desk d(QStringLiteral("CASHIER"), QJsonObject{{"open", true}, {"pct", 5}, {"income", 1000}});
        QVERIFY(d.ready());
        QVERIFY(!d.find("wageCard"));
        // The block as a whole is hidden, not just without its card, so no empty heading is left.
        // Percentage and income alone are not enough to show it.
        QVERIFY(d.find("wageBlock")->isHidden());
    }

    // ---- the demo club ----

    void demoClosesAndOpensTheNextShift()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(4));
        shiftProvider().ensureStarted();
        QVERIFY(waitUntil([] { return shiftController().state().open(); }));
        // finish() waits for the request and gives its result or throws its error, so the demo's
        // answers can be read here in a straight line.
        const BarCountState bar = BarCountState::fromJson(finish(apiProvider().get("/api/bar/count")));
        QVERIFY(bar.lastShortage.value_or(0) > 0);
        QVERIFY(!bar.rows.isEmpty());
        QVERIFY(!BillsState::fromJson(finish(apiProvider().get("/api/tabs"))).open.isEmpty());
        const CloseInfo info = CloseInfo::fromJson(finish(apiProvider().get("/api/wages/close-info")));
        QVERIFY(info.open);
        QCOMPARE(info.team.value("cashier"), qint64(4));
        // The shift's own team, each person once.
        QCOMPARE(info.team.value("operator"), qint64(5));
        QCOMPARE(info.team.value("cleaner"), qint64(7));
        QCOMPARE(info.advOf(4), qint64(10000));
        QVERIFY(info.barShort);

        WageEntries typed;
        typed.advance[4] = "4 000";
        const WageList wages = ::wageList(info, typed);
        QVERIFY2(!wages.refusal, qPrintable(wages.refusal.value_or(QString())));
        QVERIFY(shiftController().state().cash());
        // The count is derived from the demo's own cash figure instead of a fixed sum, so the +500
        // further down stays right if the demo's takings change.
        const qint64 expected = *shiftController().state().cash();
        // A person's entries must carry the one advance: Алия also written as
        // the operator with none is refused, and nothing closes.
        QJsonArray uneven = wages.entries;
        // Becomes a copy of Алия's own entry with the role changed and the advance set to 0, next
        // to the real one with 4 000. The list in wages stays untouched for the proper close.
        QJsonObject second;
        for (const QJsonValue &v : wages.entries)
            if (v.toObject().value("employeeId").toInteger() == 4)
                second = v.toObject();
        QCOMPARE(second.value("advance").toInteger(), qint64(4000));
        second.insert("role", "operator");
        second.insert("advance", 0);
        uneven.append(second);
        QVERIFY_THROWS_EXCEPTION(ApiError, finish(shiftController().close(expected, QStringLiteral("x"), uneven)));
        QVERIFY(shiftController().state().open());
        // The to-do is marked before the close, as the cashier must.
        markShiftTodo(*demo.api);
        const ShiftCloseResult result =
            finish(shiftController().close(expected + 500, QStringLiteral("нашли купюру"), wages.entries));
        QCOMPARE(result.diff, qint64(500));
        QCOMPARE(result.number, QStringLiteral("42"));
        QTRY_VERIFY(!shiftController().state().open());
        QCOMPARE(shiftController().state().lastClosed->number, QStringLiteral("42"));
        QCOMPARE(shiftController().state().lastClosed->countedCash, std::optional<qint64>(expected + 500));
        const CloseInfo after = CloseInfo::fromJson(finish(apiProvider().get("/api/wages/close-info")));
        QVERIFY(!after.open);
        // The 10 000 owed less the 4 000 closed with the wages: the demo books the advance as part
        // of the close.
        QCOMPARE(after.advOf(4), qint64(6000));
        // With no shift open a close is refused, so a second one cannot go through on the same
        // shift.
        QVERIFY_THROWS_EXCEPTION(ApiError, finish(shiftController().close(0, {}, {})));

        // The next shift starts from its own figures.
        finish(shiftController().open(20000));
        QTRY_VERIFY(shiftController().state().open());
        QCOMPARE(shiftController().state().shift->number, QStringLiteral("43"));
        // The drawer starts at the amount the shift was opened with; nothing of the previous
        // shift's takings is carried over.
        QCOMPARE(shiftController().state().cash(), std::optional<qint64>(20000));
        const CloseInfo next = CloseInfo::fromJson(finish(apiProvider().get("/api/wages/close-info")));
        QVERIFY(next.open);
        QCOMPARE(next.team.value("cashier"), qint64(4));
        // The cashier is known from the start, but the operator of the last shift is not carried
        // over, and neither is the shortage of its bar.
        QVERIFY(!next.team.contains("operator"));
        QVERIFY(!next.barShort);
        QVERIFY(BarCountState::fromJson(finish(apiProvider().get("/api/bar/count"))).done());
    }

    // ---- the effects ----

    void effectsFollowMotion_data()
    {
        QTest::addColumn<bool>("motion");
        QTest::newRow("motion on") << true;
        QTest::newRow("motion off") << false;
    }
    void effectsFollowMotion()
    {
        QFETCH(bool, motion);
        TestScope t;
        // The counter outlives a data row, so without this the second row would start from the
        // pulses of the first.
        g_pulses = 0;
        const int &pulses = g_pulses;
        Platform::setHaptics(std::make_unique<CountingHaptics>());
        Motion::setOff(!motion);
        QWidget window;
        window.resize(800, 600);
        window.show();
        successTick(&window, QStringLiteral("Оплачено ₸ 1 500"));
        celebrate(&window, QStringLiteral("Смена закрыта · касса сошлась"));
        QCOMPARE(pulses, 1); // the tick's pulse, motion or not
        // With motion off the overlays are not created at all, as opposed to created and hidden,
        // so nothing is left on the window to clean up.
        QCOMPARE(window.findChildren<TickOverlay *>().size(), motion ? 1 : 0);
        QCOMPARE(window.findChildren<PartyOverlay *>().size(), motion ? 1 : 0);
        if (!motion)
            return;
        // They let the pointer through and go when done.
        QVERIFY(window.findChild<TickOverlay *>()->testAttribute(Qt::WA_TransparentForMouseEvents));
        QVERIFY(window.findChild<PartyOverlay *>()->testAttribute(Qt::WA_TransparentForMouseEvents));
        QCOMPARE(window.findChild<PartyOverlay *>()->geometry(), window.rect());
        // The overlays delete themselves when they have run. An overlay left behind would keep
        // covering the window.
        QTRY_VERIFY(window.findChildren<TickOverlay *>().isEmpty());
        QTRY_VERIFY(window.findChildren<PartyOverlay *>().isEmpty());
        // Without a window to stand on nothing shows.
        celebrate(nullptr, QStringLiteral("x"));
        successTick(nullptr, QStringLiteral("x"));
        // The second pulse comes from the tick without a window: only its picture needs one.
        // celebrate() adds no pulse in either case.
        QCOMPARE(pulses, 2);
    }

    void burstSizeAndFrameSteps_data()
    {
        QTest::addColumn<QSizeF>("screen");
        QTest::addColumn<int>("count");
        QTest::addColumn<qreal>("maxSpeed");
        // The two widths lie on either side of the switch: 699 still gets the small burst of 70,
        // while 700 gets 130 pieces with a higher top speed.
        QTest::newRow("phone") << QSizeF(699, 800) << 70 << 18.0;
        QTest::newRow("desktop") << QSizeF(700, 800) << 130 << 21.0;
    }
    void burstSizeAndFrameSteps()
    {
        QFETCH(QSizeF, screen);
        QFETCH(int, count);
        QFETCH(qreal, maxSpeed);
        const auto particles = PartyOverlay::burst(screen);
        QCOMPARE(particles.size(), count);
        int coins = 0;
        for (const auto &p : particles) {
            coins += p.coin;
            // Measured along the path and not per axis, as a piece could keep both parts below the
            // limit and still fly faster than allowed. The tiny margin absorbs rounding in the
            // floating-point sum.
            QVERIFY(std::hypot(p.vx, p.vy) <= maxSpeed + 1e-9);
            QVERIFY(p.vy < 0); // upwards
            // All pieces start on one line at 62 % of the height, which is 496 for a screen of
            // 800.
            QCOMPARE(p.y, 0.62 * screen.height());
        }
        // A third of the pieces, rounded up, are coins: 24 of 70 and 44 of 130.
        QCOMPARE(coins, (count + 2) / 3);
        // A long pause advances by three frames at most; a burst of frames by a fifth.
        QCOMPARE(PartyOverlay::frameStep(500), 3.0);
        QCOMPARE(PartyOverlay::frameStep(1), 0.2);
        QCOMPARE(PartyOverlay::frameStep(16.667), 1.0);
    }
};

// Supplies main() with the application object and runs the slots. The generated .moc has to be
// included below because the Q_OBJECT class lives in this source and not in a header.
QTEST_MAIN(TestShiftClose)
#include "tst_shift_close.moc"
