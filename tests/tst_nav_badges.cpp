// The navigation's count badges: what each section key shows for the counts
// the back end sends, the admin sum, the lounge dots and the phone tabs'
// counts, and that a count that stays the same repaints nothing.

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include "core/api.h"
#include "core/data/hall.h"
#include "core/errors.h"
#include "core/scope.h"
#include "core/data/nav_counts.h"
#include "core/data/orders.h"
#include "root.h"
#include "widgets/lounge_dots.h"
#include "screens/frame/home_shell.h"
#include "screens/frame/nav_item.h"
#include "screens/frame/phone_tabs.h"
#include "support/demo_scope.h"
#include "support/test_scope.h"
#include "widgets/nav_badge.h"

namespace {

// Every key is always written: the default `{}` for `ready` is a JSON null, not an absent key, and
// so is a `{}` passed for `done`. `order({}, {}, 1)` is therefore an order neither done nor ready
// with one lounge item. All orders share id 1, so a test can't tell them apart by id.
QJsonObject order(const QJsonValue &done, const QJsonValue &ready = {}, int loungeItems = 0)
{
    QJsonArray lounge;
    for (int i = 0; i < loungeItems; ++i)
        lounge << QJsonObject{{"name", "Латте"}};
    return QJsonObject{{"id", 1}, {"done", done}, {"ready", ready}, {"lounge", lounge}};
}

// Counts one widget's paint events.
class PaintCounter : public QObject {
public:
    // The filter is installed on the widget given, so paints before this point aren't counted. The
    // widget isn't kept; Qt drops the filter by itself when either object goes.
    explicit PaintCounter(QWidget *w) { w->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        // Counted before the widget sees the event, one for each paint event delivered, however
        // small the area.
        paints += e->type() == QEvent::Paint ? 1 : 0;
        // False lets the event go on to the widget; true would swallow the paint.
        return false;
    }
};

// A shown host for badges, as the sidebar holds them.
struct Host {
    // The window has to be on screen: isVisible() is true only when all of a widget's parents are
    // visible too, so under a hidden host every "badge is shown" check would fail.
    Host()
    {
        window.resize(300, 60);
        window.show();
    }
    // Gives back the same pointer with its own type, so a test can create, place and keep a badge
    // in one line. The window owns the badge from here on. Tests declare the Host after their
    // TestScope, so the badges are destroyed before the scope is.
    template <class W>
    W *add(W *badge)
    {
        badge->setParent(&window);
        // setParent() hides a widget, so show() has to follow it. It is called even where nothing
        // should appear: a later `!isVisible()` then proves that the badge hides itself, not that
        // nobody showed it.
        badge->show();
        return badge;
    }
    QWidget window;
};

// A value alone isn't enough: one left from an earlier read may be there while a new read is under
// way. A first answer that can't be used needs another wait, which is why failedCounts() watches
// hasError().
bool loaded(ProviderBase &p)
{
    return waitUntil([&] { return p.hasValue() && !p.inFlight(); });
}

// A hall answer with n breakdowns listed.
QJsonObject withIssues(QJsonObject hall, int n)
{
    // The hall comes by value, so the constant a row starts from stays as it was and can serve the
    // next row. With n = 2 the breakdowns get ids 1 and 2 on PCs 11 and 12.
    QJsonArray issues;
    for (int i = 1; i <= n; ++i)
        issues.append(QJsonObject{{"id", i}, {"pc", 10 + i}, {"text", "не включается"}, {"by", "Алия"},
                                  {"at", "2026-12-15T10:00:00Z"}});
    hall.insert("issues", issues);
    return hall;
}

} // namespace

// Qt Test runs each slot once per row of the slot named the same with `_data` added. Tests that
// read counts follow one order: scope, sign-in, scripted answers, then the widgets, so that the
// first read already finds its answer. They wait for the provider before looking at a badge, since
// the answer doesn't arrive within the constructor.
class TestNavBadges : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Values in a row go by position and must match the columns in order and type. The colour is
    // filled in for empty rows too, but the test compares it only where a text is expected.
    void badgeBySectionKey_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonObject>("counts");
        QTest::addColumn<QString>("text"); // empty: nothing shown
        QTest::addColumn<QColor>("color");
        const QColor bronze = NavBadge::ordinary, red = NavBadge::urgent;
        QTest::newRow("open bills, bronze") << "debts" << QJsonObject{{"debts", 2}, {"redzone", 0}} << "2" << bronze;
        QTest::newRow("red zone at 0: nothing") << "redzone" << QJsonObject{{"debts", 2}, {"redzone", 0}} << ""
                                                << red;
        QTest::newRow("red zone, red") << "redzone" << QJsonObject{{"redzone", 1}} << "1" << red;
        QTest::newRow("receipts at 99") << "invoices" << QJsonObject{{"invoices", 99}} << "99" << red;
        QTest::newRow("tasks at 100: 99+") << "tasks" << QJsonObject{{"tasks", 100}} << "99+" << bronze;
        // Cut, not rounded: 3.7 rounded would show 4.
        QTest::newRow("found items, a fraction cut") << "lost" << QJsonObject{{"lost", 3.7}} << "3" << bronze;
        QTest::newRow("calls, red") << "calls" << QJsonObject{{"calls", 5}} << "5" << red;
        QTest::newRow("negative calls: nothing") << "calls" << QJsonObject{{"calls", -4}} << "" << red;
        // The 9 belongs to another section, so this also shows that a badge reads its own key and
        // no other.
        QTest::newRow("bookings absent: nothing") << "bookings" << QJsonObject{{"debts", 9}} << "" << bronze;
        // A default QJsonValue is a JSON null: the key is there, but it counts as nothing waiting,
        // the same as an absent one.
        QTest::newRow("bookings null: nothing") << "bookings" << QJsonObject{{"bookings", QJsonValue()}} << ""
                                                << bronze;
        QTest::newRow("bookings") << "bookings" << QJsonObject{{"bookings", 12}} << "12" << bronze;
    }
    void badgeBySectionKey()
    {
        QFETCH(QString, key);
        QFETCH(QJsonObject, counts);
        QFETCH(QString, text);
        QFETCH(QColor, color);
        TestScope t;
        t.signIn("OWNER");
        t.backend.on("GET", "/api/nav/counts", 200, counts);
        Host host;
        auto *badge = host.add(new NavBadge(key));
        QVERIFY(loaded(navCountsProvider()));
        // The pill is looked up before visibility is checked because it must exist even with
        // nothing to show: a count of 0 hides the badge, it doesn't remove the pill.
        auto *pill = badge->findChild<CountPill *>("navBadge_" + key);
        QVERIFY(pill);
        QCOMPARE(badge->isVisible(), !text.isEmpty());
        if (!text.isEmpty()) {
            QCOMPARE(pill->text(), text);
            QCOMPARE(pill->color(), color);
            QVERIFY(badge->sizeHint().height() >= 22);
        }
    }

    // A decision on a receipt changes what waits: the badge reads the counts
    // again after any successful write, not at the next poll; a refused
    // write or a read changes nothing.
    void writeRefreshesTheCounts_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("after");
        QTest::newRow("a write") << "POST" << 200 << "4";
        QTest::newRow("a change") << "PATCH" << 200 << "4";
        QTest::newRow("a refused write") << "POST" << 409 << "5";
        QTest::newRow("a read") << "GET" << 200 << "5";
    }
    void writeRefreshesTheCounts()
    {
        QFETCH(QString, method);
        QFETCH(int, status);
        QFETCH(QString, after);
        TestScope t;
        t.signIn("OWNER");
        t.backend.on("GET", "/api/nav/counts", 200, QJsonObject{{"invoices", 5}});
        t.backend.on(method.toUtf8(), "/api/invoices/7/decide", status, QJsonObject{{"message", "Нельзя"}});
        Host host;
        auto *badge = host.add(new NavBadge("invoices"));
        QVERIFY(loaded(navCountsProvider()));
        auto *pill = badge->findChild<CountPill *>("navBadge_invoices");
        QCOMPARE(pill->text(), QStringLiteral("5"));
        // Taken after the first load, so the checks below count only the reads that the request
        // itself caused.
        const int reads = t.backend.sent("GET", "/api/nav/counts").size();
        // The new answer is in place before the request goes out. A badge that still says 5
        // afterwards has therefore not read again, and one that says 4 has.
        t.backend.on("GET", "/api/nav/counts", 200, QJsonObject{{"invoices", 4}});
        // finish() throws ApiError for the 409 row. It is dropped here because only the effect on
        // the counts matters, and the checks below must run for that row too.
        try {
            if (method == "POST")
                finish(apiProvider().post("/api/invoices/7/decide", QJsonObject{{"ok", true}}));
            else if (method == "PATCH")
                finish(apiProvider().patch("/api/invoices/7/decide", QJsonObject{{"ok", true}}));
            else
                finish(apiProvider().get("/api/invoices/7/decide"));
        } catch (const ApiError &) {
        }
        if (after == "4") {
            QTRY_COMPARE(pill->text(), after);
            // Exactly one more read: a write that set off two would fail here though the text is
            // right.
            QCOMPARE(t.backend.sent("GET", "/api/nav/counts").size(), reads + 1);
        } else {
            // Lets a queued read go out, if there is one, before the number of reads is compared;
            // without this the check could pass too early.
            QCoreApplication::processEvents();
            QCOMPARE(t.backend.sent("GET", "/api/nav/counts").size(), reads);
            QCOMPARE(pill->text(), after);
        }
    }

    // A key outside the table never shows a badge and loads nothing.
    void keyWithoutBadge()
    {
        TestScope t;
        t.signIn("OWNER");
        // The answer does hold a count for `settings`, so the badge stays hidden because of its
        // key and not for want of a number.
        t.backend.on("GET", "/api/nav/counts", 200, QJsonObject{{"debts", 4}, {"settings", 3}});
        Host host;
        auto *badge = host.add(new NavBadge("settings"));
        auto *other = host.add(new NavBadge("debts"));
        QVERIFY(loaded(navCountsProvider()));
        // The `debts` badge is the control: once it shows, the counts have reached the widgets,
        // and the hidden one beside it isn't merely late.
        QVERIFY(other->isVisible());
        QVERIFY(!badge->isVisible());
        QVERIFY(badge->findChildren<CountPill *>().isEmpty());
        QVERIFY(!NavBadge::hasBadge("settings"));
        // «Ещё» of the phone tabs is no section: asked quietly, every time.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("no section")));
        // failOnWarning() holds from its call to the end of this function, so it covers both this
        // question and the badge built below.
        QVERIFY(!NavBadge::hasBadge("more"));
        auto *more = host.add(new NavBadge("more"));
        QVERIFY(!more->isVisible());
    }

    void pillTextAndInk_data()
    {
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("text");
        QTest::newRow("1") << qint64(1) << "1";
        QTest::newRow("99") << qint64(99) << "99";
        QTest::newRow("100") << qint64(100) << "99+";
        QTest::newRow("12345") << qint64(12345) << "99+";
    }
    // Only static functions are called, so no scope, sign-in or host is needed. The ink checks
    // don't depend on the row and simply repeat with each.
    void pillTextAndInk()
    {
        QFETCH(qint64, count);
        QFETCH(QString, text);
        QCOMPARE(CountPill::textFor(count), text);
        QCOMPARE(CountPill::ink(NavBadge::urgent), QColor(0xFF, 0x9A, 0x9D));
        QCOMPARE(CountPill::ink(NavBadge::cleaning), QColor(0xFF, 0xD2, 0x7A));
        QCOMPARE(CountPill::ink(NavBadge::ordinary), QColor(0xF7, 0xB2, 0x7A));
    }

    // Orders are counted until they have a `done` value; the hall shows its
    // breakdowns (wrench) and the PCs to clean (amber) apart.
    void ordersAndHall_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonObject>("orders");
        QTest::addColumn<QJsonObject>("hall");
        QTest::addColumn<qint64>("issues");
        QTest::addColumn<qint64>("pill"); // 0: no pill
        QTest::addColumn<bool>("wrench");
        QTest::addColumn<qint64>("light"); // the light count of breakdowns; -1: as listed
        const QJsonObject noHall{{"live", QJsonObject{{"ok", true}}}};
        // Three PCs are listed, so the pill must say 3: the length of the list counts, not the `n`
        // values, which add up to 12.
        const QJsonObject threeToClean{{"live", QJsonObject{{"ok", true}}}, {"clean", QJsonArray{QJsonObject{{"n", 1}}, QJsonObject{{"n", 4}}, QJsonObject{{"n", 7}}}}};
        // The first order has a `done` time and drops out; the other two are both null, one
        // written out and one by `{}`, which leaves 2.
        QTest::newRow("orders: done counted out, null done counted")
            << "orders"
            << QJsonObject{{"orders", QJsonArray{order("2026-12-15T10:00:00Z"), order(QJsonValue()), order({})}}}
            << noHall << qint64(0) << qint64(2) << false << qint64(-1);
        QTest::newRow("orders: none open") << "orders"
                                           << QJsonObject{{"orders", QJsonArray{order("2026-12-15T10:00:00Z")}}}
                                           << noHall << qint64(0) << qint64(0) << false << qint64(-1);
        QTest::newRow("orders: no list") << "orders" << QJsonObject{} << noHall << qint64(0) << qint64(0) << false << qint64(-1);
        QTest::newRow("hall: only three to clean") << "hall" << QJsonObject{} << threeToClean << qint64(0)
                                                   << qint64(3) << false << qint64(-1);
        QTest::newRow("hall: only two breakdowns") << "hall" << QJsonObject{} << withIssues(noHall, 2) << qint64(2)
                                                   << qint64(0) << true << qint64(-1);
        QTest::newRow("hall: both") << "hall" << QJsonObject{} << withIssues(threeToClean, 1) << qint64(1) << qint64(3)
                                    << true << qint64(-1);
        QTest::newRow("hall: neither") << "hall" << QJsonObject{} << noHall << qint64(0) << qint64(0) << false << qint64(-1);
        // The wrench counts what the hall lists, whatever the light count
        // read at another moment says.
        QTest::newRow("hall: four listed, the light count says one") << "hall" << QJsonObject{} << withIssues(noHall, 4)
                                                                     << qint64(4) << qint64(0) << true << qint64(1);
        QTest::newRow("hall: none listed, the light count says three") << "hall" << QJsonObject{} << noHall << qint64(0)
                                                                       << qint64(0) << false << qint64(3);
    }
    void ordersAndHall()
    {
        QFETCH(QString, key);
        QFETCH(QJsonObject, orders);
        QFETCH(QJsonObject, hall);
        QFETCH(qint64, issues);
        QFETCH(qint64, pill);
        QFETCH(bool, wrench);
        TestScope t;
        t.signIn("OWNER");
        QFETCH(qint64, light);
        // A row with -1 sends the same number the hall lists, so the two sources agree. The last
        // two rows send 1 against four listed and 3 against none, and the expected result still
        // follows the list.
        t.backend.on("GET", "/api/nav/counts", 200, QJsonObject{{"issues", light < 0 ? issues : light}});
        t.backend.on("GET", "/api/orders", 200, orders);
        t.backend.on("GET", "/api/hall", 200, hall);
        Host host;
        auto *badge = host.add(new NavBadge(key));
        QVERIFY(loaded(navCountsProvider()));
        // The two providers have different types, and a conditional needs one common type, hence
        // the cast to the base. The section's own provider is waited for as well as the counts,
        // because these badges are checked against its lists.
        QVERIFY(loaded(key == "hall" ? static_cast<ProviderBase &>(hallProvider()) : ordersProvider()));
        QCOMPARE(badge->isVisible(), pill > 0 || wrench);
        const QList<CountPill *> pills = badge->findChildren<CountPill *>();
        // One CountPill even for the hall with both kinds: the breakdowns must not appear as a
        // second CountPill, only through the row's visibility and countFor().
        QCOMPARE(pills.size(), 1);
        QCOMPARE(pills.first()->isVisible(), pill > 0);
        if (pill > 0)
            QCOMPARE(pills.first()->count(), pill);
        if (key == "hall") {
            // The row carries the key; the amber pill has none of its own.
            QCOMPARE(badge->objectName(), QStringLiteral("navBadge_hall"));
            QVERIFY(pills.first()->objectName().isEmpty());
            QCOMPARE(pills.first()->color(), NavBadge::cleaning);
            QCOMPARE(NavBadge::countFor("hall").issues, issues);
        } else if (pill > 0) {
            QCOMPARE(pills.first()->objectName(), QStringLiteral("navBadge_orders"));
        }
    }

    // Only `debts` and `redzone` are added up: 2 and 3 give 5, and the 40 under `lost` stays out.
    void adminSum_data()
    {
        QTest::addColumn<QJsonObject>("counts");
        QTest::addColumn<qint64>("sum"); // 0: nothing shown
        QTest::newRow("open bills only") << QJsonObject{{"debts", 2}, {"redzone", 0}} << qint64(2);
        QTest::newRow("both") << QJsonObject{{"debts", 2}, {"redzone", 3}, {"lost", 40}} << qint64(5);
        QTest::newRow("neither") << QJsonObject{{"lost", 40}} << qint64(0);
        QTest::newRow("over 99") << QJsonObject{{"debts", 60}, {"redzone", 50}} << qint64(110);
    }
    void adminSum()
    {
        QFETCH(QJsonObject, counts);
        QFETCH(qint64, sum);
        TestScope t;
        t.signIn("OWNER");
        t.backend.on("GET", "/api/nav/counts", 200, counts);
        Host host;
        auto *badge = host.add(new AdminSumBadge);
        QVERIFY(loaded(navCountsProvider()));
        QCOMPARE(badge->isVisible(), sum > 0);
        auto *pill = badge->findChild<CountPill *>("adminSum");
        QVERIFY(pill);
        // The count keeps the full sum, 60 + 50 = 110, while the text stops at "99+". The colour
        // is the urgent one even when the sum comes from open bills alone.
        QCOMPARE(pill->count(), sum);
        QCOMPARE(pill->color(), NavBadge::urgent);
        if (sum >= 100)
            QCOMPARE(pill->text(), QStringLiteral("99+"));
    }

    // No counts, or a malformed answer: no badge and no message. Counts once
    // shown stay through a failed poll.
    void failedCounts()
    {
        TestScope t;
        t.signIn("OWNER");
        // The count is a string here, not a number. That makes the whole answer an error, and its
        // text names the key at fault.
        t.backend.on("GET", "/api/nav/counts", 200, QJsonObject{{"debts", "3"}});
        Host host;
        auto *badge = host.add(new NavBadge("debts"));
        QVERIFY(waitUntil([] { return navCountsProvider().hasError(); }));
        QVERIFY(navCountsProvider().errorText().contains("debts"));
        QVERIFY(!badge->isVisible());

        t.backend.on("GET", "/api/nav/counts", 200, QJsonObject{{"debts", 3}});
        // Leaves the error state by reading again; the badge already on screen has to appear by
        // itself, with no new widget.
        navCountsProvider().invalidate();
        QTRY_VERIFY(badge->isVisible());
        t.backend.on("GET", "/api/nav/counts", 500, QJsonObject{{"message", "down"}});
        // The spy is made before the refresh, so the signal can't slip by between the two. settled
        // is waited for rather than changed, since a failed read brings no new value to wait on.
        QSignalSpy settled(&navCountsProvider(), &ProviderBase::settled);
        navCountsProvider().refresh(true);
        QVERIFY(settled.wait(TestTime::waitMs()));
        QVERIFY(badge->isVisible());
        QCOMPARE(badge->findChild<CountPill *>()->count(), qint64(3));
    }

    // A poll that changes another section's count leaves this badge's paint alone.
    void equalCountRepaintsNothing()
    {
        TestScope t;
        t.signIn("OWNER");
        t.backend.on("GET", "/api/nav/counts", 200, QJsonObject{{"debts", 2}, {"tasks", 1}});
        Host host;
        auto *badge = host.add(new NavBadge("debts"));
        auto *tasks = host.add(new NavBadge("tasks"));
        QVERIFY(loaded(navCountsProvider()));
        QTRY_VERIFY(badge->isVisible());
        auto *pill = badge->findChild<CountPill *>();
        auto *taskPill = tasks->findChild<CountPill *>();
        // Added badges all start at the window's corner. Overlapping, a repaint of the tasks pill
        // would also repaint the one under it, and the zero below would fail for no fault of the
        // badge.
        tasks->move(150, 0); // beside it, as the entries stand apart
        PaintCounter painted(pill), taskPainted(taskPill);
        // Both drawn once on screen; from then on only a change draws again.
        QTRY_VERIFY(painted.paints > 0 && taskPainted.paints > 0);
        // Drops the paints of the first showing, so what is counted from here on comes from the
        // second answer.
        painted.paints = taskPainted.paints = 0;

        t.backend.on("GET", "/api/nav/counts", 200, QJsonObject{{"debts", 2}, {"tasks", 7}});
        QSignalSpy changed(&navCountsProvider(), &ProviderBase::changed);
        navCountsProvider().refresh(true);
        QVERIFY(changed.wait(TestTime::waitMs()));
        QTRY_COMPARE(taskPill->count(), qint64(7));
        // Waiting for the changed pill to be drawn proves that a round of painting has passed;
        // only then does a zero for the other pill mean anything.
        QTRY_VERIFY(taskPainted.paints > 0);
        QCOMPARE(painted.paints, 0);
    }

    void loungeDots_data()
    {
        QTest::addColumn<QJsonObject>("orders");
        QTest::addColumn<qint64>("todo");
        QTest::addColumn<qint64>("ready");
        const QJsonArray tickets{QJsonObject{{"id", 1}, {"status", "NEW"}}, QJsonObject{{"id", 2}, {"status", "READY"}},
                                 QJsonObject{{"id", 3}, {"status", "DONE"}}};
        // To do: the first order and the NEW ticket, 2. Ready: the second order and the READY
        // ticket, 2. The third order is done and so counts nowhere though it has a ready time, the
        // fourth has no lounge items, and the DONE ticket is left out.
        QTest::newRow("open and ready work")
            << QJsonObject{{"orders", QJsonArray{order({}, {}, 1), order({}, "2026-12-15T10:00:00Z", 1),
                                                 order("2026-12-15T10:00:00Z", "2026-12-15T09:00:00Z", 1),
                                                 order({}, {}, 0)}},
                           {"tickets", tickets}}
            << qint64(2) << qint64(2);
        QTest::newRow("nothing to do") << QJsonObject{{"orders", QJsonArray{order({}, {}, 0)}}} << qint64(0)
                                       << qint64(0);
        QTest::newRow("ready only") << QJsonObject{{"tickets", QJsonArray{QJsonObject{{"status", "READY"}}}}}
                                    << qint64(0) << qint64(1);
    }
    void loungeDots()
    {
        QFETCH(QJsonObject, orders);
        QFETCH(qint64, todo);
        QFETCH(qint64, ready);
        TestScope t;
        t.signIn("BARTENDER");
        t.backend.on("GET", "/api/orders", 200, orders);
        Host host;
        auto *dots = host.add(LoungeDots::live());
        // The tabs stand outside the host and are never shown, so they are checked by their
        // badge() value and not by visibility. They and the dots draw on the same orders, so one
        // wait serves both.
        PhoneTabs tabs;
        Section lounge;
        lounge.key = "lounge";
        lounge.title = "Лаунж";
        lounge.icon = "coffee";
        tabs.setTabs({lounge}, 0);
        QVERIFY(loaded(ordersProvider()));
        QCOMPARE(dots->isVisible(), todo > 0 || ready > 0);
        auto *newDot = dots->findChild<CountPill *>("loungeNew");
        auto *readyDot = dots->findChild<CountPill *>("loungeReady");
        // isVisibleTo() asks whether the dot would show if its parent did, so each dot is judged
        // on its own, also in the row where the whole widget is hidden.
        QCOMPARE(newDot->isVisibleTo(dots), todo > 0);
        QCOMPARE(readyDot->isVisibleTo(dots), ready > 0);
        QCOMPARE(newDot->count(), todo);
        QCOMPARE(readyDot->count(), ready);
        QCOMPARE(newDot->color(), QColor(Tl::amber));
        QCOMPARE(readyDot->color(), QColor(Tl::green));
        // The phone's lounge tab: the open work alone, in amber.
        auto *tab = tabs.findChild<PhoneTab *>("tab_lounge");
        QCOMPARE(tab->badge(), todo);
    }

    // The frame puts them beside the director's sidebar entries.
    void sidebarOfTheDemoClub()
    {
        DemoScope demo;
        demo.onDevice(1);
        TilloraApp app;
        app.resize(1280, 800);
        app.show();
        // The shell isn't there as soon as the window is shown, so it is waited for before any
        // entry is looked up.
        QVERIFY(waitUntil([&] { return app.findChild<HomeShell *>() != nullptr; }));
        auto *tasks = app.findChild<NavItem *>("nav_tasks");
        QVERIFY(tasks);
        // The tasks the demo keeps that still wait: six to do, one to check.
        QVERIFY(waitUntil([&] {
            // Looked up afresh on each try and checked for null first, as the pill may not exist
            // yet or may still hold an earlier count.
            auto *pill = tasks->findChild<CountPill *>("navBadge_tasks");
            return pill && pill->isVisible() && pill->text() == QStringLiteral("7");
        }, 15000));
        auto *lounge = app.findChild<NavItem *>("nav_lounge");
        QVERIFY(lounge);
        QVERIFY(waitUntil([&] {
            auto *todo = lounge->findChild<CountPill *>("loungeNew");
            auto *ready = lounge->findChild<CountPill *>("loungeReady");
            return todo && ready && todo->isVisible() && todo->count() == 2 && ready->count() == 2;
        }, 15000));
        // The lounge entry carries the dots in place of a count badge, and the home entry below
        // carries neither kind.
        QVERIFY(!lounge->findChild<NavBadge *>());
        auto *home = app.findChild<NavItem *>("nav_home");
        QVERIFY(home && !home->findChild<BadgeBox *>());
    }

    // The phone tabs show the counts of their sections too.
    void phoneTabCounts()
    {
        TestScope t;
        t.signIn("CASHIER");
        // 150 is above the limit of the pill's text on purpose: the tab's badge() must give the
        // plain number and not a capped one.
        t.backend.on("GET", "/api/nav/counts", 200, QJsonObject{{"debts", 150}, {"calls", 0}});
        PhoneTabs tabs;
        QList<Section> list;
        // `orvo` has no count in the answer, `calls` has a 0; both tabs must end at 0.
        for (const char *key : {"debts", "calls", "orvo"}) {
            Section s;
            s.key = key;
            s.title = key;
            s.icon = "payments";
            list << s;
        }
        tabs.setTabs(list, 0);
        QVERIFY(loaded(navCountsProvider()));
        QTRY_COMPARE(tabs.findChild<PhoneTab *>("tab_debts")->badge(), qint64(150));
        QCOMPARE(tabs.findChild<PhoneTab *>("tab_debts")->badgeColor(), NavBadge::ordinary);
        QCOMPARE(tabs.findChild<PhoneTab *>("tab_calls")->badge(), qint64(0));
        QCOMPARE(tabs.findChild<PhoneTab *>("tab_orvo")->badge(), qint64(0));
    }

    // "Ещё" tells what waits behind it: the sum of its sections' counts, red
    // when one of them is urgent, nothing when none waits.
    void moreTabSumsWhatIsBehindIt_data()
    {
        QTest::addColumn<int>("calls");
        QTest::addColumn<int>("debts");
        QTest::addColumn<qint64>("badge");
        QTest::addColumn<bool>("urgent");
        QTest::newRow("calls wait") << 2 << 0 << qint64(2) << true;
        QTest::newRow("calls and debts") << 2 << 3 << qint64(5) << true;
        QTest::newRow("debts only") << 0 << 3 << qint64(3) << false;
        QTest::newRow("nothing waits") << 0 << 0 << qint64(0) << false;
    }
    void moreTabSumsWhatIsBehindIt()
    {
        QFETCH(int, calls);
        QFETCH(int, debts);
        QFETCH(qint64, badge);
        QFETCH(bool, urgent);
        TestScope t;
        t.signIn("CASHIER");
        t.backend.on("GET", "/api/nav/counts", 200, QJsonObject{{"debts", debts}, {"calls", calls}});
        PhoneTabs tabs;
        // The third argument lists the sections behind the "more" tab. `lost` is among them but
        // not in the answer, so it must add nothing: 2 calls and 3 debts give 5.
        tabs.setTabs({sectionByKey("orvo")}, 0, {sectionByKey("calls"), sectionByKey("debts"), sectionByKey("lost")});
        QVERIFY(loaded(navCountsProvider()));
        auto *more = tabs.findChild<PhoneTab *>("tab_more");
        QVERIFY(more);
        QTRY_COMPARE(more->badge(), badge);
        // The colour is compared only when something waits. Calls turn the sum red even when debts
        // are the larger part, as in the row with 2 and 3.
        if (badge > 0)
            QCOMPARE(more->badgeColor(), urgent ? NavBadge::urgent : NavBadge::ordinary);
    }
};

// Creates the QApplication that widgets need and runs the slots above. The .moc file has to be
// included after the class, since a Q_OBJECT class defined in a .cpp file has its meta-object code
// there.
QTEST_MAIN(TestNavBadges)
#include "tst_nav_badges.moc"
