// The wide frame's top bar: the club clock, the menus each role sees, the
// admin menu's grouping and current section, the sign-out confirmation;
// the own-password form; and the wage-paid notice told once per payment.

#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "core/club_time.h"
#include "core/motion.h"
#include "core/navigation.h"
#include "core/prefs.h"
#include "core/theme.h"
#include "root.h"
#include "screens/frame/home_shell.h"
#include "support/demo_scope.h"
#include "support/demo_call.h"
#include "core/session.h"
#include "screens/frame/frame_topbar.h"
#include "screens/frame/topbar_menu.h"
#include "screens/frame/wage_paid_notice.h"
#include "core/data/password_change.h"
#include "screens/frame/change_password.h"
#include "widgets/btn.h"
#include "widgets/confirm_dialog.h"
#include "support/test_scope.h"
#include "widgets/nav_badge.h"
#include "widgets/sheet.h"
#include "widgets/sheet_form.h"
#include "widgets/toast.h"

namespace {

// The top bar alone in a wide window, for a signed-in role.
struct Bar {
    // Sets up the sign-in and the backend's answers before the bar is built, so a request the bar
    // makes on its own already has an answer waiting. The current section defaults to home, which
    // leaves the admin anchor unmarked; pass another key to test the marking.
    explicit Bar(const QString &role, const QString &current = "home")
    {
        // Every right the sections ask for: what differs is the role alone.
        QStringList rights;
        // A section without a permission asks for no right and is skipped; a right shared by
        // several sections is listed once.
        for (const Section &s : sectionTable())
            if (s.permission && !rights.contains(*s.permission))
                rights << *s.permission;
        t.signIn(role, rights, 1, QStringLiteral("Анна Петрова"));
        // A null shift is the answer for a club with no shift open.
        t.backend.on("GET", "/api/shift/current", 200, QJsonObject{{"shift", QJsonValue()}});
        // These two counts feed the badges: the admin anchor is expected to show their sum, 2 + 1
        // = 3, and the debts row a badge of its own.
        t.backend.on("GET", "/api/nav/counts", 200, QJsonObject{{"debts", 2}, {"redzone", 1}});
        // A copy, so the role label set next changes what the bar is given and not the session's
        // own record.
        me = *sessionController().session().me;
        me.roleLabel = QStringLiteral("Роль");
        // The list comes from the same navigation function the frame uses and is empty for a role
        // without an admin menu. The tests compare the menu's rows with it.
        admin = frameNav(me, false, true, std::nullopt).adminMenu;
        window.resize(1280, 720);
        auto *col = new QVBoxLayout(&window);
        col->setContentsMargins(0, 0, 0, 0);
        // The second callback collects the keys of opened sections in the order they were chosen,
        // so a test can check navigation without a real frame. It captures this, so a Bar must
        // stay where it was built.
        bar = new FrameTopbar([] {}, [this](const QString &key) { opened << key; });
        col->addWidget(bar);
        col->addStretch();
        bar->setState(false, QStringLiteral("Главная"), me, admin, current);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    // Gives the rows' object names in the order findChildren walks the menu, so comparing whole
    // lists also catches a row that moved.
    QStringList rowKeys(TopbarMenu *menu) const
    {
        QStringList keys;
        for (auto *row : menu->findChildren<TopbarMenuRow *>())
            keys << row->objectName();
        return keys;
    }
    void click(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }

    // Declared first and so destroyed last: the window and the bar inside it are deleted while the
    // test scope still stands.
    TestScope t;
    Me me;
    QList<Section> admin;
    QWidget window;
    // Owned by the window, which becomes its parent through the layout; not to be deleted here.
    FrameTopbar *bar = nullptr;
    QStringList opened;
};

// One paid wage as the backend sends it. The shift's label is made from the id, so wage(9, ...)
// reads "№ 9" in the notice, and an advance or deduction left at zero should add nothing to the
// line.
QJsonObject wage(int id, qint64 total, qint64 advance = 0, qint64 deduction = 0)
{
    return QJsonObject{{"id", id},         {"shift", QStringLiteral("№ %1").arg(id)},
                       {"total", total},   {"method", "наличными"},
                       {"advance", advance}, {"deduction", deduction}};
}

QJsonObject wages(const QJsonArray &list) { return QJsonObject{{"wages", list}}; }

// Looks the form up again on every poll, since it may be created some time after the click that
// asks for it. The result is null if no form with that name turned up, so callers check it before
// use.
SheetForm *openForm(QWidget *window, const QString &key)
{
    SheetForm *form = nullptr;
    waitUntil([&] {
        form = window->findChild<SheetForm *>(key);
        return form && form->isVisible();
    });
    return form;
}

} // namespace

class TestTopbar : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The expected texts put the club five hours ahead of UTC: 23:59:59 UTC is 04:59 of the next
    // day. Seconds are cut, not rounded, which is why 18:59:30 UTC still reads 23:59.
    void clockText_data()
    {
        QTest::addColumn<QDateTime>("utc");
        QTest::addColumn<QString>("text");
        const QDate d(2026, 12, 14);
        QTest::newRow("23:59:59 UTC") << QDateTime(d, QTime(23, 59, 59), Qt::UTC) << "04:59";
        QTest::newRow("midnight UTC") << QDateTime(d.addDays(1), QTime(0, 0), Qt::UTC) << "05:00";
        QTest::newRow("club midnight") << QDateTime(d, QTime(19, 0), Qt::UTC) << "00:00";
        QTest::newRow("a minute before it") << QDateTime(d, QTime(18, 59, 30), Qt::UTC) << "23:59";
        QTest::newRow("morning, leading zeros") << QDateTime(d, QTime(3, 7), Qt::UTC) << "08:07";
        // 10:00 at three hours ahead of UTC is 07:00 UTC, so the club shows 12:00. The moment
        // counts, not the hour written in the given time.
        QTest::newRow("a time in another zone")
            << QDateTime(d, QTime(10, 0), Qt::OffsetFromUTC, 3 * 3600) << "12:00";
    }
    void clockText()
    {
        QFETCH(QDateTime, utc);
        QFETCH(QString, text);
        QCOMPARE(clubClockText(utc), text);
    }

    // The clock runs while it can be seen and sleeps hidden or minimised;
    // back on screen it tells the time at once. It wakes with the app's one
    // clock, once a minute just after the minute turns, and has no timer of
    // its own.
    void clockSleepsUnseen()
    {
        Bar b("CASHIER");
        ClubClock *clock = b.bar->clock();
        ClubTime &time = ClubTime::get();
        // True when the next tick falls just after the coming minute. With 40 000 ms to go, it
        // must lie between 39 000 and 40 060 ms. In the first second of a minute the lower bound
        // is dropped, because the tick for the minute that has just turned may still be due. A
        // negative value means no tick is planned.
        const auto onTheMinute = [&time] {
            const qint64 toMinute = ClubTime::minuteMs - QDateTime::currentMSecsSinceEpoch() % ClubTime::minuteMs;
            const int next = time.nextTickMs();
            // Just past the next minute: never a second wake within it.
            return time.running() && next >= 0 && next <= toMinute + 60 && (next >= toMinute - 1000 || toMinute > 59000);
        };
        QVERIFY(onTheMinute());
        // A timer may exist as a child of the clock, but none may be running, or the clock would
        // wake apart from ClubTime.
        for (const QTimer *t : clock->findChildren<QTimer *>())
            QVERIFY2(!t->isActive(), qPrintable(t->objectName()));
        // The time is read both before and after the clock's text, so a minute that turns between
        // the two readings does not fail the check.
        const QString before = clubClockText(QDateTime::currentDateTimeUtc());
        QVERIFY(clock->text() == before || clock->text() == clubClockText(QDateTime::currentDateTimeUtc()));

        b.window.showMinimized();
        // The window system reports a change of window state through events, so the stop is waited
        // for and not expected at once.
        QTRY_VERIFY(!time.running());
        b.window.showNormal();
        QTRY_VERIFY(time.running());
        // Waking must line up with the minute again, not count a full minute from the moment the
        // window came back.
        QVERIFY(onTheMinute());
        b.window.hide();
        QTRY_VERIFY(!time.running());
        b.window.show();
        QTRY_VERIFY(time.running());
    }

    // Each tick of the club's clock re-reads the time; only a new minute
    // repaints the clock.
    void clockRepaintsOnlyANewMinute_data()
    {
        QTest::addColumn<QDateTime>("from");
        QTest::addColumn<QDateTime>("to");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("repaints");
        const QDate d(2026, 3, 14);
        // 58 seconds pass but both times read 14:30 in the club, so no repaint is due.
        QTest::newRow("same minute") << QDateTime(d, QTime(9, 30, 1), Qt::UTC) << QDateTime(d, QTime(9, 30, 59), Qt::UTC)
                                     << "14:30" << false;
        QTest::newRow("the minute turns") << QDateTime(d, QTime(9, 30, 59), Qt::UTC)
                                          << QDateTime(d, QTime(9, 31, 0), Qt::UTC) << "14:31" << true;
        // 18:59:30 UTC is 23:59 in the club and 19:00:00 UTC is 00:00, so the day turns along with
        // the minute.
        QTest::newRow("midnight in the club") << QDateTime(d, QTime(18, 59, 30), Qt::UTC)
                                              << QDateTime(d, QTime(19, 0, 0), Qt::UTC) << "00:00" << true;
    }
    void clockRepaintsOnlyANewMinute()
    {
        QFETCH(QDateTime, from);
        QFETCH(QDateTime, to);
        QFETCH(QString, text);
        QFETCH(bool, repaints);
        Bar b("CASHIER");
        ClubClock *clock = b.bar->clock();
        ClubTime::get().setNow(from);
        // The paint caused by showing the bar and by the first set time must be over before
        // counting starts, or it would be taken for a repaint caused by the second.
        QTRY_VERIFY(!clock->testAttribute(Qt::WA_PendingUpdate));
        QCoreApplication::sendPostedEvents();
        int paints = 0;
        // Counts the paint events that reach the clock. It needs no Q_OBJECT, as it only overrides
        // a virtual function and has no signals or slots.
        struct Count : QObject {
            int *n;
            explicit Count(int *n) : n(n) {}
            bool eventFilter(QObject *, QEvent *e) override
            {
                *n += e->type() == QEvent::Paint ? 1 : 0;
                // False passes the event on, so the clock still paints as usual while it is being
                // watched.
                return false;
            }
        } count(&paints);
        clock->installEventFilter(&count);
        ClubTime::get().setNow(to);
        // The text is checked before events run: setNow must bring the clock up to date within the
        // call, and only the painting may come later.
        QCOMPARE(clock->text(), text);
        QCoreApplication::sendPostedEvents();
        // Only whether it painted matters, since the platform may split or repeat a paint.
        QCOMPARE(paints > 0, repaints);
        clock->removeEventFilter(&count);
        // ClubTime is one object shared by the whole program, so a time left set here would carry
        // over into the tests that follow.
        ClubTime::get().setNow({});
    }

    // The account column lists the rows from top to bottom and is compared whole, so an extra,
    // missing or moved row fails. The admin column says whether the role has the admin anchor and
    // a non-empty admin list.
    void menusPerRole_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QStringList>("account");
        QTest::addColumn<bool>("admin");
        QTest::newRow("owner") << "OWNER"
                               << QStringList{"shadow", "motionToggle", "changePassword", "logoutAll", "logout"}
                               << true;
        QTest::newRow("developer: a top role without the owner's rows")
            << "DEVELOPER" << QStringList{"motionToggle", "logoutAll", "logout"} << true;
        QTest::newRow("manager: the password row added")
            << "MANAGER" << QStringList{"motionToggle", "changePassword", "logoutAll", "logout"} << false;
        QTest::newRow("cashier") << "CASHIER" << QStringList{"motionToggle", "logoutAll", "logout"} << false;
    }
    void menusPerRole()
    {
        QFETCH(QString, role);
        QFETCH(QStringList, account);
        QFETCH(bool, admin);
        Bar b(role);
        auto *anchor = b.bar->findChild<QAbstractButton *>("account");
        QVERIFY(anchor && anchor->isVisible());
        b.click(anchor);
        TopbarMenu *menu = b.bar->accountMenu();
        QVERIFY(menu && menu->isVisible());
        QCOMPARE(b.rowKeys(menu), account);
        // The head names the person; the row of the switch says its state.
        QVERIFY(menu->findChild<QWidget *>("accountHead"));
        // The switch may stand either way where the test runs, so the expected text follows
        // Motion::off() instead of assuming one state.
        QCOMPARE(menu->findChild<TopbarMenuRow *>("motionToggle")->text(),
                 Motion::off() ? QStringLiteral("Анимация: выключена") : QStringLiteral("Анимация: включена"));
        QCOMPARE(menu->findChild<TopbarMenuRow *>("logout")->text(), QStringLiteral("Выйти"));

        auto *adminChip = b.bar->findChild<QAbstractButton *>("nav_admin");
        // The anchor exists for every role in the table and is only hidden where there is no admin
        // menu, so it can be looked up without a check on the role.
        QCOMPARE(adminChip->isVisible(), admin);
        QCOMPARE(b.admin.isEmpty(), !admin);
        if (admin) {
            // The press on the other anchor only closes the open menu; the
            // next one opens its own.
            b.click(adminChip);
            // The closed menu may take a moment to go, so its end is waited for; only then does
            // the check that no admin menu opened mean something.
            QTRY_VERIFY(!b.bar->accountMenu());
            QVERIFY(!b.bar->adminMenu());
            b.click(adminChip);
            QVERIFY(b.bar->adminMenu() && b.bar->adminMenu()->isVisible());
            // The sum appears once the answer with the counts has arrived, so both the pill and
            // its number are waited for.
            QTRY_VERIFY(b.bar->findChild<CountPill *>("adminSum"));
            QTRY_COMPARE(b.bar->findChild<CountPill *>("adminSum")->count(), qint64(3));
        }
    }

    // The admin menu follows the grouping table; the section shown is marked
    // on the anchor and on its row; choosing a row opens it and closes the menu.
    void adminMenuGroupsAndCurrent()
    {
        // Starts with debts as the current section, so the anchor and one row of the menu have
        // something to mark.
        Bar b("OWNER", "debts");
        auto *chip = b.bar->findChild<TopChip *>("nav_admin");
        QCOMPARE(chip->border(), QColor(Tl::deepBronze));
        b.click(chip);
        TopbarMenu *menu = b.bar->adminMenu();
        QVERIFY(menu);
        // Builds the expected rows from the grouping table, in its order, keeping only the keys
        // this user has a section for. A key in the table without such a section adds no row.
        QStringList expected;
        for (const auto &[heading, keys] : FrameTopbar::adminGroups())
            for (const QString &key : keys)
                for (const Section &s : b.admin)
                    if (s.key == key)
                        expected << "nav_" + key;
        QStringList got = b.rowKeys(menu);
        QVERIFY(!expected.isEmpty());
        // Only the beginning is compared, so rows that stand in no group may follow the grouped
        // ones.
        QCOMPARE(got.mid(0, expected.size()), expected);
        for (auto *row : menu->findChildren<TopbarMenuRow *>()) {
            QVERIFY(row->rich());
            // Checks both ways: the debts row is marked and no other row is.
            QCOMPARE(row->current(), row->objectName() == "nav_debts");
        }
        // Grouped rows carry their section's badge.
        QVERIFY(menu->findChild<NavBadge *>());
        QTRY_VERIFY(menu->findChild<CountPill *>("navBadge_debts"));

        b.click(menu->findChild<TopbarMenuRow *>("nav_redzone"));
        // The section opens within the click itself, while the menu's closing is waited for below.
        QCOMPARE(b.opened, QStringList{"redzone"});
        QTRY_VERIFY(!b.bar->adminMenu());

        // Another section shown: the anchor's border is plain again.
        b.bar->setState(true, "Главная", b.me, b.admin, "home");
        // The same chip object is read as before, so setState has to restyle the existing anchor
        // and not replace it.
        QCOMPARE(chip->border(), QColor(Tl::outline));
    }

    // A press outside closes the menu and goes no further; a press on the
    // anchor while open only closes it; Esc closes it.
    void menuClosing()
    {
        Bar b("OWNER");
        auto *anchor = b.bar->findChild<QAbstractButton *>("account");
        b.click(anchor);
        QVERIFY(b.bar->accountMenu());
        // The press that closes the menu must not also count as a click on the anchor, or the menu
        // would open again at once.
        b.click(anchor);
        QTRY_VERIFY(!b.bar->accountMenu());

        b.click(anchor);
        QVERIFY(b.bar->accountMenu());
        auto *admin = b.bar->findChild<QAbstractButton *>("nav_admin");
        // The spy shows that the press was swallowed: closing the account menu must not reach the
        // admin button beneath it, so it gives no clicked signal.
        QSignalSpy adminClicks(admin, &QAbstractButton::clicked);
        b.click(admin);
        QTRY_VERIFY(!b.bar->accountMenu());
        QCOMPARE(adminClicks.count(), 0);
        QVERIFY(!b.bar->adminMenu());

        b.click(anchor);
        QVERIFY(b.bar->accountMenu());
        // The key goes to the logout row, not to the menu, so Esc has to work from inside a row.
        QTest::keyClick(b.bar->accountMenu()->findChild<TopbarMenuRow *>("logout"), Qt::Key_Escape);
        QTRY_VERIFY(!b.bar->accountMenu());
        // Esc on the logout row closes the menu without choosing the row, so the user is still
        // signed in.
        QVERIFY(sessionController().session().me);
    }

    // Only "Выйти везде" signs out everywhere; "Отмена" and a dismissal of
    // the dialog sign nobody out.
    void logoutAllConfirmation_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::newRow("confirmed") << "confirm";
        QTest::newRow("cancelled") << "cancel";
        QTest::newRow("dismissed outside") << "dismiss";
    }
    void logoutAllConfirmation()
    {
        QFETCH(QString, answer);
        Bar b("OWNER");
        // Both sign-out routes get a good answer, so the counts at the end tell which one was
        // really called.
        b.t.backend.on("POST", "/api/auth/logout-all", 200, QJsonObject{});
        b.t.backend.on("POST", "/api/auth/logout", 200, QJsonObject{});
        b.click(b.bar->findChild<QAbstractButton *>("account"));
        b.click(b.bar->accountMenu()->findChild<TopbarMenuRow *>("logoutAll"));
        ConfirmDialog *ask = nullptr;
        // The dialog opens after the click returns, so the lookup is repeated until it is visible.
        QVERIFY(waitUntil([&] {
            ask = b.window.findChild<ConfirmDialog *>();
            return ask && ask->isVisible();
        }));
        QCOMPARE(ask->yesButton()->objectName(), QStringLiteral("logoutEverywhere"));
        // Three ways out of the same dialog. The last one goes through the sheet's host, as a
        // dismissal presses no button; dismiss() must report that it closed the dialog.
        if (answer == "confirm")
            b.click(ask->yesButton());
        else if (answer == "cancel")
            b.click(ask->findChild<QAbstractButton *>("logoutCancel"));
        else
            QVERIFY(SheetHost::of(ask)->dismiss());
        // Whatever the answer, the dialog must be gone before the session is looked at.
        QTRY_VERIFY(SheetHost::openOver(&b.window).isEmpty());
        if (answer == "confirm") {
            QTRY_VERIFY(!sessionController().session().me);
            QCOMPARE(b.t.backend.count("POST", "/api/auth/logout-all"), 1);
        } else {
            // A request sent late would slip past a check made at once, so pending answers are let
            // through before asserting that nothing was sent.
            b.t.drainAnswers();
            QVERIFY(sessionController().session().me);
            QCOMPARE(b.t.backend.count("POST", "/api/auth/logout-all"), 0);
        }
        // Holds for the confirmed case too: signing out everywhere must not send the single-device
        // request as well.
        QCOMPARE(b.t.backend.count("POST", "/api/auth/logout"), 0);
    }

    // "Выйти" signs out of this device only, without asking.
    void logoutHere()
    {
        // The session ends straight after the click on the row, with no dialog to answer in
        // between.
        Bar b("CASHIER");
        b.t.backend.on("POST", "/api/auth/logout", 200, QJsonObject{});
        b.click(b.bar->findChild<QAbstractButton *>("account"));
        b.click(b.bar->accountMenu()->findChild<TopbarMenuRow *>("logout"));
        QTRY_VERIFY(!sessionController().session().me);
        QCOMPARE(b.t.backend.count("POST", "/api/auth/logout"), 1);
        QCOMPARE(b.t.backend.count("POST", "/api/auth/logout-all"), 0);
    }

    // The rows also fix the order of the checks: an empty current or new password comes first,
    // then a weak new one, then the mismatch. The field column names the input the message belongs
    // to, and it is empty together with the error when the change passes.
    void passwordRules_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("next");
        QTest::addColumn<QString>("repeat");
        QTest::addColumn<QString>("error"); // empty: passes
        QTest::addColumn<QString>("field");
        const QString fill = "Заполните все поля", weak = "Пароль: минимум 8 символов, буквы и цифры";
        QTest::newRow("no current") << "" << "abcdef12" << "abcdef12" << fill << "current";
        QTest::newRow("no new") << "old-pass1" << "" << "" << fill << "next";
        // Only the current and new passwords count as required fields; an empty repeat simply
        // differs from the new one.
        QTest::newRow("empty repeat is a mismatch, not a missing field")
            << "old-pass1" << "abcdef12" << "" << "Новые пароли не совпадают" << "repeat";
        // "abcde12" has letters and digits but seven characters, so length alone refuses it.
        QTest::newRow("seven characters") << "old-pass1" << "abcde12" << "abcde12" << weak << "next";
        QTest::newRow("eight digits") << "old-pass1" << "12345678" << "12345678" << weak << "next";
        QTest::newRow("eight letters") << "old-pass1" << "abcdefgh" << "abcdefgh" << weak << "next";
        // The text has eight characters and letters enough, but its only digit is not one of 0 to
        // 9, so it fails on the digit alone.
        QTest::newRow("Arabic-Indic digits are no digits") << "old-pass1" << "abcdefg١" << "abcdefg١" << weak << "next";
        QTest::newRow("Russian letters and a digit") << "old-pass1" << "пароль2026" << "пароль2026" << "" << "";
        // In Unicode ё lies outside the range а to я, so a plain range test would miss it. Seven
        // of them and a digit make exactly eight characters.
        QTest::newRow("ё counts as a letter") << "old-pass1" << "ёёёёёёё1" << "ёёёёёёё1" << "" << "";
        // Both rules are broken here, and the message is the one about strength.
        QTest::newRow("weak wins over mismatch") << "old-pass1" << "1234" << "5678" << weak << "next";
        // Nothing is trimmed before comparing: nine characters against eight is a mismatch.
        QTest::newRow("a trailing blank must be repeated")
            << "old-pass1" << "abcdef12 " << "abcdef12" << "Новые пароли не совпадают" << "repeat";
        // Long enough and repeated correctly, so only the comparison with the current password
        // refuses it.
        QTest::newRow("same as current") << "abcdef12" << "abcdef12" << "abcdef12"
                                         << "Новый пароль совпадает с текущим" << "next";
        QTest::newRow("good") << "old-pass1" << "abcdef12" << "abcdef12" << "" << "";
    }
    void passwordRules()
    {
        QFETCH(QString, current);
        QFETCH(QString, next);
        QFETCH(QString, repeat);
        PasswordChange change;
        change.current = current;
        change.next = next;
        change.repeat = repeat;
        const std::optional<Refusal> refused = passwordCheck(change);
        // QTEST compares with the named column of the current row, so the expected values need no
        // QFETCH. No refusal is read as an empty text and an empty field.
        QTEST(refused ? refused->text : QString(), "error");
        QTEST(refused ? refused->field : QString(), "field");
    }

    // A refused change stays in the form with the fields as typed and the
    // same clientId; the next attempt that succeeds toasts and closes. The
    // passwords go exactly as typed, blanks included.
    void passwordSubmit()
    {
        // A manager is used because this role's account menu has the password row.
        Bar b("MANAGER");
        // The message in the refusal is what the form has to show as its error.
        b.t.backend.on("POST", "/api/employees/me/password", 400,
                       QJsonObject{{"message", "Неверный текущий пароль"}});
        b.click(b.bar->findChild<QAbstractButton *>("account"));
        b.click(b.bar->accountMenu()->findChild<TopbarMenuRow *>("changePassword"));
        SheetForm *form = openForm(&b.window, "changePasswordForm");
        QVERIFY(form);
        form->findChild<QLineEdit *>("pwdCurrent")->setText("old pass1");
        // The blanks at both ends are deliberate: they must survive in the field after the refusal
        // and in the request body.
        form->findChild<QLineEdit *>("pwdNext")->setText(" newpass22 ");
        form->findChild<QLineEdit *>("pwdRepeat")->setText(" newpass22 ");
        // The new password is masked on screen, while text() still gives the real characters.
        QCOMPARE(form->findChild<QLineEdit *>("pwdNext")->echoMode(), QLineEdit::Password);
        form->submit();
        QTRY_COMPARE(form->error().value_or(QString()), QStringLiteral("Неверный текущий пароль"));
        QCOMPARE(form->findChild<QLineEdit *>("pwdNext")->text(), QStringLiteral(" newpass22 "));
        const QString route = QStringLiteral("/api/employees/me/password");
        // A write that went through makes the navigation ask its counts
        // again: the password's own requests are read by their route.
        QCOMPARE(b.t.backend.sent("POST", route).size(), 1);
        const QJsonObject first = b.t.backend.sent("POST", route).last().json().toObject();
        QCOMPARE(first["current"].toString(), QStringLiteral("old pass1"));
        QCOMPARE(first["next"].toString(), QStringLiteral(" newpass22 "));

        // The same route now answers with success, so the second submit of the untouched form goes
        // through.
        b.t.backend.on("POST", "/api/employees/me/password", 200, QJsonObject{});
        form->submit();
        QTRY_VERIFY(SheetHost::openOver(&b.window).isEmpty());
        QCOMPARE(b.t.backend.sent("POST", route).size(), 2);
        const QJsonObject second = b.t.backend.sent("POST", route).last().json().toObject();
        // Both tries carry one clientId, so it has to be made for the form and not for the single
        // request.
        QCOMPARE(second["clientId"], first["clientId"]);
        // The toast is looked up on the window, since the form that caused it is already gone.
        QVERIFY(Toast::current(&b.window));
        QCOMPARE(Toast::current(&b.window)->text(), QStringLiteral("Пароль изменён. Используйте его при следующем входе"));
        QVERIFY(sessionController().session().me); // nobody is signed out
    }

    // First run on a device: nothing shown, the newest id stored. Later runs
    // tell only what is newer, store before showing, and write nothing when
    // there is no news.
    void wageNoticeFirstSilentThenNews()
    {
        TestScope t;
        t.signIn("CASHIER", {}, 4);
        // The key is made of the club and the employee's id, here 4, the one signed in above.
        const QString key = "wageSeen.demo.4";
        QWidget page;
        page.resize(1280, 720);
        page.show();
        t.backend.on("GET", "/api/wages/mine-paid", 200, wages({wage(5, 10000), wage(7, 12000)}));
        finish(showWagePaidOnce(&page));
        // The highest id of the list is kept, 7 out of 5 and 7, as the mark for what has been
        // seen.
        QCOMPARE(t.prefs->values.value(key), QStringLiteral("7"));
        QVERIFY(SheetHost::openOver(&page).isEmpty());

        t.backend.on("GET", "/api/wages/mine-paid", 200,
                     wages({wage(5, 10000), wage(7, 12000), wage(9, 15000, 5000)}));
        // The run is kept and not finished yet: the dialog has to be answered first, which happens
        // below.
        auto run = showWagePaidOnce(&page);
        SheetForm *notice = openForm(&page, "wagePaidNotice");
        QVERIFY(notice);
        // Stored before the dialog shows.
        QCOMPARE(t.prefs->values.value(key), QStringLiteral("9"));
        const QList<QLabel *> lines = notice->findChildren<QLabel *>("wagePaidLine");
        // The answer still holds three wages, but 5 and 7 are not above the stored 7, so only 9 is
        // told.
        QCOMPARE(lines.size(), 1);
        // The advance of 5 000 adds its own part to the line; the deduction is zero and is left
        // out.
        QCOMPARE(lines.first()->text(), QStringLiteral("За смену № 9 — ₸ 15 000 · наличными · удержан аванс ₸ 5 000"));
        QCOMPARE(notice->submitButton()->text(), QStringLiteral("Понятно"));
        notice->submit();
        finish(std::move(run));

        // The backend still gives the same three wages and the stored mark is 9, so this run must
        // end with no dialog and no write.
        const int writes = t.prefs->writes;
        finish(showWagePaidOnce(&page));
        QCOMPARE(t.prefs->writes, writes);
        QVERIFY(SheetHost::openOver(&page).isEmpty());
    }

    // The frame asks after its first frame: an employee's first sign-in on
    // this device is silent, the next one tells the wage paid since, for a
    // shift they worked.
    void frameTellsWagesOnce()
    {
        // Runs the whole app against the demo backend instead of a lone page, so the moment the
        // frame asks is tested too.
        DemoScope demo;
        demo.onDevice(4);
        // Two people take part: the app belongs to employee 4, while the wages are read and paid
        // over a separate connection signed in as employee 1.
        Api director(demo.backend.base());
        director.setToken(demo.backend.signIn(1));
        // The cashier's newest line of a wage bill still to pay.
        QJsonObject bill;
        // Holds the highest line id found so far. Zero means none was found, which the check after
        // the loop turns into a clear failure.
        qint64 line = 0;
        for (const QJsonValue &b : call(director, "GET", "/api/wages").body["bills"].toArray())
            for (const QJsonValue &l : b["list"].toArray())
                if (l["employeeId"].toInteger() == 4 && l["total"].toInteger() > 0 && l["id"].toInteger() > line) {
                    bill = b.toObject();
                    line = l["id"].toInteger();
                }
        QVERIFY(line > 0);
        // Declared outside the block because the second run needs it after the first app is gone.
        // It is filled inside, once the session knows its club.
        QString key;
        // Notices count payments: the next one paid is numbered past this.
        const qint64 nextPaid = (demo.backend.state().value(QStringLiteral("wagePaid")).toArray().size() + 1) * 1000;
        {
            // The first run lives in its own block, so this app is destroyed before the wage is
            // paid and the second one starts afresh on the same stored preferences.
            TilloraApp app;
            app.resize(1280, 720);
            app.show();
            QVERIFY(waitUntil([&] { return app.findChild<HomeShell *>() != nullptr; }));
            key = wageSeenKey(sessionController().session().club.value_or(QString()), 4);
            // The stored mark shows that the first check has run; only after that does the absence
            // of a notice prove anything.
            QVERIFY(waitUntil([&] { return demo.prefs->values.contains(key); }));
            // Below any notice the next payment makes: notices count payments.
            QVERIFY(demo.prefs->values.value(key).toLongLong() < nextPaid);
            QVERIFY(!app.findChild<SheetForm *>("wagePaidNotice"));
        }
        // Pays the bill of the shift found above, with the demo club's own date and a small file
        // sent as base64 text.
        const Answer paid = call(director, "POST", "/api/wages/pay",
                                 {{"shiftId", bill["shiftId"]}, {"method", "BANK"},
                                  {"date", demo::demoClubToday().toString(Qt::ISODate)},
                                  {"files", QJsonArray{QString::fromLatin1(QByteArray("receipt").toBase64())}}});
        QVERIFY2(paid.status == 200, qPrintable(paid.message));
        TilloraApp again;
        again.resize(1280, 720);
        again.show();
        SheetForm *notice = nullptr;
        // The app has to start, reach its frame and ask the backend before the notice can show, so
        // the wait is given 15 seconds.
        QVERIFY(waitUntil([&] {
            notice = again.findChild<SheetForm *>("wagePaidNotice");
            return notice && notice->isVisible();
        }, 15000));
        // Seen up to the newest notice, the one just paid.
        QVERIFY(demo.prefs->values.value(key).toLongLong() >= nextPaid);
        // Only the new payment is told; what the silent first run passed over does not come back.
        QCOMPARE(notice->findChildren<QLabel *>("wagePaidLine").size(), 1);
    }

    void wageTexts()
    {
        // The title gives the sum of all the wages: 20 000 + 15 000 = 35 000.
        QCOMPARE(wagePaidTitle({PaidWage{10, "a", 20000}, PaidWage{11, "b", 15000}}),
                 QStringLiteral("💰 Зарплата поступила: ₸ 35 000"));
        // The last two numbers are the advance and the deduction. Each has wording of its own and
        // appears only when it is above zero, which this case and the one below check from both
        // sides.
        const QString advanceOnly = wagePaidLine(PaidWage{1, "№ 3", 20000, "Kaspi", 5000, 0});
        QVERIFY(advanceOnly.endsWith(QStringLiteral(" · удержан аванс ₸ 5 000")));
        QVERIFY(!advanceOnly.contains(QStringLiteral(" · удержано ")));
        QCOMPARE(wagePaidLine(PaidWage{1, "№ 3", 20000, "Kaspi", 0, 700}),
                 QStringLiteral("За смену № 3 — ₸ 20 000 · Kaspi · удержано ₸ 700"));
        // Each club and each employee keeps a key of its own.
        QCOMPARE(wageSeenKey("demo", 4), QStringLiteral("wageSeen.demo.4"));
        QVERIFY(wageSeenKey("demo", 4) != wageSeenKey("other", 4));
        QVERIFY(wageSeenKey("demo", 4) != wageSeenKey("demo", 14));
    }

    // Failures end it silently and leave the stored value for the next try;
    // a page gone before the answer shows and writes nothing.
    void wageNoticeFailures_data()
    {
        // The rows cover an answer with an error status, two answers that arrive but are
        // malformed, and a good one that comes too late.
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<bool>("pageGone");
        QTest::newRow("server error") << 500 << QJsonObject{{"message", "нет"}} << false;
        QTest::newRow("an entry without an id") << 200 << wages({QJsonObject{{"total", 100}}}) << false;
        // Id 12 is above the stored 7, so the entry would be news; a total of the wrong type must
        // stop it before the mark moves.
        QTest::newRow("a total that is text") << 200 << wages({QJsonObject{{"id", 12}, {"total", "100"}}}) << false;
        // Nothing is wrong with this answer: with the page still open it would be shown and
        // stored.
        QTest::newRow("page gone meanwhile") << 200 << wages({wage(12, 100)}) << true;
    }
    void wageNoticeFailures()
    {
        QFETCH(int, status);
        QFETCH(QJsonObject, answer);
        QFETCH(bool, pageGone);
        TestScope t;
        t.signIn("OWNER", {}, 1);
        // Put straight into the stored values, as the counter of writes must still be zero at the
        // end.
        t.prefs->values.insert("wageSeen.demo.1", "7");
        // Held by a unique_ptr so the page can be deleted in the middle of a run.
        auto page = std::make_unique<QWidget>();
        page->show();
        // The delay of 200 ms keeps the request open long enough for the page to be deleted before
        // the answer comes.
        t.backend.delay("GET", "/api/wages/mine-paid", pageGone ? 200 : 0, status, answer);
        auto run = showWagePaidOnce(page.get());
        if (pageGone)
            page.reset();
        // The run has to reach its end even without its page, and it must not touch the deleted
        // widget on the way.
        finish(std::move(run));
        QCOMPARE(t.prefs->values.value("wageSeen.demo.1"), QStringLiteral("7"));
        QCOMPARE(t.prefs->writes, 0);
        // With the page deleted there is nothing a dialog could be open over, so only the stored
        // value and the writes are checked.
        if (page)
            QVERIFY(SheetHost::openOver(page.get()).isEmpty());
    }
};

QTEST_MAIN(TestTopbar)
#include "tst_topbar.moc"
