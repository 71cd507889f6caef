// The main frame against the demo club: first section per role, the back
// history and its three roads back, sections the role cannot see, the "Ещё"
// page, idle sign-out (shortened minutes), section disposal and the refresh.

#include <QLabel>
#include <QRegularExpression>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "core/device_prefs.h"
#include "core/formats.h"
#include "core/motion.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/shift.h"
#include "core/sign_out.h"
#include "root.h"
#include "core/data/hall.h"
#include "core/data/wage_paid.h"
#include "screens/cash/close_shift_form.h"
#include "screens/frame/home_shell.h"
#include "screens/frame/nav_item.h"
#include "screens/frame/phone_tabs.h"
#include "screens/frame/section_screen.h"
#include "screens/frame/sidebar.h"
#include "support/app_frame.h"
#include "support/demo_scope.h"
#include "support/poll_beat.h"
#include "support/test_scope.h"
#include "widgets/kit_page.h"
#include "widgets/page_tabs.h"
#include "widgets/tiles.h"
#include "widgets/run_text.h"
#include "widgets/live_text.h"
#include "widgets/cards.h"
#include "widgets/sheet.h"
#include "widgets/skeleton.h"
#include "widgets/tl_card.h"
#include "widgets/news_toast.h"
#include "widgets/ring_toast.h"
#include "widgets/toast.h"

namespace {

// A section page with a running timer, to see that switching away ends it.
class TickingPage : public QWidget {
public:
    TickingPage()
    {
        ++alive;
        timer.start(5);
        connect(&timer, &QTimer::timeout, this, [] { ++ticks; });
    }
    ~TickingPage() override { --alive; }
    QTimer timer;
    static inline int alive = 0;
    static inline int ticks = 0;
};

// The money a person can read in the window: every shown text with the
// tenge sign, the drawer's figures by name, and the cards made of sums.
QStringList moneyOnScreen(QWidget *root)
{
    QStringList out;
    const QString tenge = QStringLiteral("₸");
    for (QWidget *w : root->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(root))
            continue;
        QString text;
        if (auto *label = qobject_cast<QLabel *>(w))
            text = label->text();
        else if (auto *live = qobject_cast<LiveText *>(w))
            text = live->text();
        else if (auto *row = qobject_cast<InfoRow *>(w))
            text = row->value();
        else if (auto *runs = qobject_cast<RunText *>(w))
            text = runs->text();
        if (text.contains(tenge))
            out << (w->objectName().isEmpty() ? text : w->objectName() + QLatin1Char('=') + text);
        else if (qobject_cast<MoneyStat *>(w) || w->inherits("RevenueCard") || w->inherits("TabsMini")
                 || w->inherits("RedMini"))
            out << QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(':') + w->objectName();
    }
    return out;
}


// The role's rights in the demo's state, as the director's switch sets them.
void setRoleRights(DemoBackend &b, const QString &role, const QStringList &rights)
{
    QJsonObject roles = b.state().value("roles").toObject();
    QJsonObject entry = roles.value(role).toObject();
    entry.insert("permissions", QJsonArray::fromStringList(rights));
    roles.insert(role, entry);
    b.state().insert("roles", roles);
}

// Money of the shift shown while the shift's answer leaves it out: then no
// figure of it may stand on screen (a dash or nothing, never ₸ 0), and a
// close form offers no close against a drawer figure it has not got.
QStringList leftOutMoneyShown(QWidget *root)
{
    QStringList out;
    if (!shiftProvider().hasValue() || !shiftController().state().open()
        || shiftController().state().summary.figures)
        return out;
    const QString tenge = QStringLiteral("₸");
    for (QWidget *w : root->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(root))
            continue;
        const QString name = w->objectName();
        // The hero's figures and the drawer's tiles; other blocks (the guests'
        // bills, the lounge) read answers of their own.
        if (auto *live = qobject_cast<LiveText *>(w);
            live && (name == "cashNow" || name == "shiftTotal") && live->text().contains(tenge))
            out << name + QLatin1Char('=') + live->text();
        else if (auto *stat = qobject_cast<MoneyStat *>(w);
                 stat && !stat->pending()
                 && (stat->label().startsWith(QStringLiteral("Общий приход"))
                     || stat->label().startsWith(QStringLiteral("Остаток на начало смены"))))
            out << QStringLiteral("tile ") + stat->label() + QLatin1Char('=') + stat->value();
        else if (w->inherits("RevenueCard"))
            out << QStringLiteral("RevenueCard");
        else if (auto *label = qobject_cast<QLabel *>(w); label && name == "closeExpected" && label->text().contains(tenge))
            out << name + QLatin1Char('=') + label->text();
        else if (auto *form = qobject_cast<CloseShiftForm *>(w)) {
            QWidget *note = form->findChild<QWidget *>(QStringLiteral("closeNoExpected"));
            if (!note || !note->isVisibleTo(root))
                out << QStringLiteral("a close offered without the drawer's figure");
        }
    }
    return out;
}

using Frame = AppFrame;

} // namespace

class TestFrame : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup()
    {
        HomeShell::setMinuteMs(60000);
    }

    void firstSectionPerRole_data()
    {
        QTest::addColumn<qint64>("employee");
        QTest::addColumn<QString>("first");
        QTest::addColumn<bool>("operatorMode");
        QTest::newRow("owner") << qint64(1) << "home" << false;
        QTest::newRow("manager") << qint64(2) << "orvo" << false;
        QTest::newRow("senior admin") << qint64(3) << "orvo" << false;
        QTest::newRow("cashier") << qint64(4) << "orvo" << false;
        // The demo operator may sell at the bar: he lands on the hall.
        QTest::newRow("operator") << qint64(5) << "hall" << true;
        QTest::newRow("bartender") << qint64(6) << "lounge" << false;
        QTest::newRow("cleaner") << qint64(7) << "orvo" << false;
    }
    void firstSectionPerRole()
    {
        QFETCH(qint64, employee);
        QFETCH(QString, first);
        QFETCH(bool, operatorMode);
        Frame f(employee);
        QVERIFY(f.shell());
        QCOMPARE(f.shell()->shown(), first);
        QCOMPARE(f.shell()->operatorMode(), operatorMode);
        QVERIFY(f.shell()->history().isEmpty());
        QVERIFY(f.shell()->page());
        if (!first.isEmpty()) {
            auto *item = f.app->findChild<QWidget *>(QStringLiteral("nav_") + first);
            if (first != QLatin1String("orvo") || employee != 7) // one section: still listed
                QVERIFY(item);
        }
    }

    // Each role of the sample club opens the cash dashboard where its
    // sections hold it: the drawer's figures only for a right that opens
    // the shift's money, and the cleaner reads no sum anywhere.
    void moneyEachRoleSees_data()
    {
        QTest::addColumn<qint64>("employee");
        QTest::addColumn<bool>("reachesDashboard");
        QTest::addColumn<bool>("drawer");
        QTest::newRow("owner") << qint64(1) << true << true;
        QTest::newRow("manager") << qint64(2) << true << true;
        QTest::newRow("senior admin") << qint64(3) << true << true;
        QTest::newRow("cashier") << qint64(4) << true << true;
        // The hall operator and the bartender are not offered the dashboard.
        QTest::newRow("operator") << qint64(5) << false << false;
        QTest::newRow("bartender") << qint64(6) << false << false;
        QTest::newRow("cleaner") << qint64(7) << true << false;
    }
    void moneyEachRoleSees()
    {
        QFETCH(qint64, employee);
        QFETCH(bool, reachesDashboard);
        QFETCH(bool, drawer);
        Frame f(employee);
        QVERIFY(f.shell());
        f.shell()->go(QStringLiteral("orvo"));
        QCOMPARE(f.shell()->shown() == QLatin1String("orvo"), reachesDashboard);
        if (!reachesDashboard)
            return;
        QWidget *hero = nullptr;
        QVERIFY(waitUntil([&] {
            hero = f.shell()->page() ? f.shell()->page()->findChild<QWidget *>(QStringLiteral("cashHero")) : nullptr;
            return hero && hero->isVisible();
        }, 15000));
        const QStringList seen = moneyOnScreen(f.app.get());
        auto *cashNow = hero->findChild<LiveText *>(QStringLiteral("cashNow"));
        QCOMPARE(cashNow && cashNow->isVisibleTo(f.app.get()), drawer);
        if (drawer) {
            QVERIFY2(seen.join(' ').contains(QStringLiteral("stat_CASH")), qPrintable(seen.join(" | ")));
            return;
        }
        // The team and the note stay; no sum, no card of sums.
        QVERIFY2(seen.isEmpty(), qPrintable(seen.join(" | ")));
        QVERIFY(hero->findChild<QLabel *>(QStringLiteral("shiftTotalNote"))->isVisibleTo(f.app.get()));
    }

    // The director changes the rights of a role while its person's cash page
    // is shown. Once the frame reads the person again (after a 403, on a
    // switch) the page decides anew: no figure of the shift's money stays,
    // not even as ₸ 0, no tile of a right gone; a right given shows them.
    void rightsChangeOnAShownCashPage_data()
    {
        QTest::addColumn<qint64>("employee");
        QTest::addColumn<QStringList>("rights"); // the role's rights after
        QTest::addColumn<bool>("drawer");
        QTest::addColumn<bool>("close");
        QTest::newRow("shift rights taken from the cashier")
            << qint64(4) << QStringList{"bar:sell_products", "inventory:view_stock"} << false << false;
        QTest::newRow("the close taken, the opening kept")
            << qint64(4) << QStringList{"bar:sell_products", "cash:open_shift", "inventory:view_stock"} << true << false;
        QTest::newRow("shift rights given to the cleaner")
            << qint64(7) << QStringList{"cash:open_shift", "cash:close_shift"} << true << true;
    }
    void rightsChangeOnAShownCashPage()
    {
        QFETCH(qint64, employee);
        QFETCH(QStringList, rights);
        QFETCH(bool, drawer);
        QFETCH(bool, close);
        Frame f(employee);
        QVERIFY(f.shell());
        f.shell()->go(QStringLiteral("orvo"));
        QCOMPARE(f.shell()->shown(), QStringLiteral("orvo"));
        const auto hero = [&]() -> QWidget * {
            QWidget *page = f.shell()->page();
            QWidget *h = page ? page->findChild<QWidget *>(QStringLiteral("cashHero")) : nullptr;
            return h && h->isVisible() ? h : nullptr;
        };
        QVERIFY(waitUntil([&] { return hero() != nullptr; }, 15000));

        const QString role = sessionController().session().me->role;
        QJsonObject roles = f.demo.backend.state().value("roles").toObject();
        QJsonObject entry = roles.value(role).toObject();
        entry.insert("permissions", QJsonArray::fromStringList(rights));
        roles.insert(role, entry);
        f.demo.backend.state().insert("roles", roles);
        // As after a refused request: the frame reads the person again.
        sessionEnd().recheck();
        QVERIFY(waitUntil([&] { return sessionController().session().me->permissions == rights; }, 15000));

        QCOMPARE(f.shell()->shown(), QStringLiteral("orvo"));
        const auto decided = [&] {
            QWidget *h = hero();
            if (!h || !shiftProvider().hasValue() || shiftProvider().inFlight())
                return false;
            auto *cashNow = h->findChild<LiveText *>(QStringLiteral("cashNow"));
            const bool drawerShown = cashNow && cashNow->isVisibleTo(f.app.get());
            const bool closeShown = f.shell()->page()->findChild<QWidget *>(QStringLiteral("goClose")) != nullptr;
            return drawerShown == drawer && closeShown == close;
        };
        QVERIFY(waitUntil(decided, 15000));
        const QStringList seen = moneyOnScreen(f.app.get());
        // The shift's money: the hero's figures, its tiles and cards of sums.
        const QRegularExpression shiftMoney(QStringLiteral("cashNow|shiftTotal|stat_|MoneyStat|RevenueCard|nonMoney|debtPayments"));
        if (drawer) {
            // The drawer as the server counts it for the new rights, not ₸ 0.
            QVERIFY2(seen.join(' ').contains(QStringLiteral("stat_CASH")), qPrintable(seen.join(" | ")));
            QVERIFY(shiftController().state().cash().value_or(0) > 0);
            QTRY_COMPARE(hero()->findChild<LiveText *>(QStringLiteral("cashNow"))->text(),
                         money(*shiftController().state().cash()));
        } else {
            // What the sale right still opens (the guests' orders) may stay.
            QVERIFY2(seen.filter(shiftMoney).isEmpty(), qPrintable(seen.join(" | ")));
        }
        // The next read of the shift, now without its money, changes nothing.
        shiftProvider().refresh();
        QVERIFY(waitUntil([&] { return !shiftProvider().inFlight(); }));
        QVERIFY(waitUntil(decided, 15000));
        if (!drawer)
            QVERIFY2(moneyOnScreen(f.app.get()).filter(shiftMoney).isEmpty(),
                     qPrintable(moneyOnScreen(f.app.get()).join(" | ")));
    }


    // The director gives or takes a right while the person's window stands.
    // Nothing is clicked: the shift's next read (its poll) or the frame's
    // next read of the person, in either order, brings the new rights, and
    // the menu and the shown page follow. While the shift's answer leaves its
    // money out, no figure of it stands on screen, not even as ₸ 0.
    void rightsFollowWithoutAClick_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("tab");          // of the shift section
        QTest::addColumn<QStringList>("before");   // the cashier's rights at sign-in (empty: the demo's)
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<bool>("shiftFirst");     // the shift's read lands before the person's
        QTest::addColumn<QString>("probe");       // a part decided by the rights
        QTest::addColumn<bool>("probeShown");
        QTest::addColumn<QStringList>("menuHas");
        QTest::addColumn<QStringList>("menuLacks");
        const QStringList all{"bar:sell_products", "cash:open_shift", "cash:close_shift", "inventory:view_stock"};
        const QStringList noDesk{"bar:sell_products", "inventory:view_stock"};
        const QStringList desk{"cash", "invoices", "recon"};
        for (const bool shiftFirst : {true, false}) {
            const char *order = shiftFirst ? "the shift read first" : "the person read first";
            QTest::addRow("dashboard, desk rights taken, %s", order)
                << "orvo" << "" << QStringList{} << noDesk << shiftFirst << "goClose" << false << QStringList{"orvo"}
                << desk;
            QTest::addRow("dashboard, desk rights given back, %s", order)
                << "orvo" << "" << noDesk << all << shiftFirst << "cashNow" << true << (desk + QStringList{"orvo"})
                << QStringList{};
            QTest::addRow("shift section, desk rights taken, %s", order)
                << "cash" << "ops" << QStringList{} << noDesk << shiftFirst << "shiftPage" << false
                << QStringList{"orvo"} << desk;
            QTest::addRow("close form, desk rights taken, %s", order)
                << "cash" << "close" << QStringList{} << noDesk << shiftFirst << "shiftPage" << false
                << QStringList{"orvo"} << desk;
            QTest::addRow("daily payments, desk rights taken, %s", order)
                << "invoices" << "" << QStringList{} << noDesk << shiftFirst << "goClose" << false
                << QStringList{"orvo"} << desk;
            QTest::addRow("reconciliation, desk rights taken, %s", order)
                << "recon" << "" << QStringList{} << noDesk << shiftFirst << "goClose" << false
                << QStringList{"orvo"} << desk;
            // A page that decides by a right and never reads the shift: only
            // the rebuild on new rights makes its button appear.
            QTest::addRow("stock, the price right given, %s", order)
                << "inventory" << "" << QStringList{} << (all + QStringList{"bar:edit_prices"}) << shiftFirst
                << "newProduct" << true << QStringList{"inventory", "cash"} << QStringList{};
        }
    }
    void rightsFollowWithoutAClick()
    {
        QFETCH(QString, section);
        QFETCH(QString, tab);
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        QFETCH(bool, shiftFirst);
        QFETCH(QString, probe);
        QFETCH(bool, probeShown);
        QFETCH(QStringList, menuHas);
        QFETCH(QStringList, menuLacks);
        Frame f(4, [&](DemoBackend &b) {
            if (!before.isEmpty())
                setRoleRights(b, "CASHIER", before);
        });
        QVERIFY(f.shell());
        f.shell()->go(section);
        QCOMPARE(f.shell()->shown(), section);
        QVERIFY(waitUntil([&] { return shiftProvider().hasValue() && !shiftProvider().inFlight(); }, 15000));
        if (!tab.isEmpty()) {
            auto *tabs = f.shell()->page()->findChild<PageTabs *>();
            QVERIFY(tabs);
            Q_EMIT tabs->changed(tab);
            if (tab == "close")
                QVERIFY(waitUntil([&] { return f.app->findChild<CloseShiftForm *>() != nullptr; }, 15000));
        }

        // Every state the window passes through is looked at, the moment
        // after the shift's answer or the person lands.
        QStringList seen;
        const auto look = [&] { seen << leftOutMoneyShown(f.app.get()); };
        connect(&shiftProvider(), &ProviderBase::changed, f.app.get(), look, Qt::QueuedConnection);
        connect(&sessionProvider(), &ProviderBase::changed, f.app.get(), look, Qt::QueuedConnection);

        setRoleRights(f.demo.backend, "CASHIER", after);
        if (shiftFirst) {
            // The shift's poll: nothing else is asked for.
            shiftProvider().refresh(true);
        } else {
            // The frame's read of the person (as after a refused request).
            sessionEnd().recheck();
        }
        QVERIFY(waitUntil([&] { return sessionController().session().me->permissions == after; }, 15000));
        const auto settled = [&] {
            look();
            if (!shiftProvider().hasValue() || shiftProvider().inFlight() || !f.shell()->page())
                return false;
            const QStringList menu = keysOf(f.shell()->visible());
            for (const QString &key : menuHas)
                if (!menu.contains(key) || !f.app->findChild<NavItem *>("nav_" + key))
                    return false;
            for (const QString &key : menuLacks)
                if (menu.contains(key))
                    return false;
            QWidget *part = f.shell()->page()->findChild<QWidget *>(probe);
            if (probe == f.shell()->page()->objectName())
                part = f.shell()->page();
            const bool shown = part && part->isVisibleTo(f.app.get());
            return shown == probeShown;
        };
        QVERIFY2(waitUntil(settled, 15000),
                 qPrintable(QStringLiteral("shown %1, menu %2")
                                .arg(f.shell()->shown(), keysOf(f.shell()->visible()).join(','))));
        QVERIFY2(seen.isEmpty(), qPrintable(seen.join(" | ")));
        if (menuLacks.contains(section))
            QVERIFY(f.shell()->shown() != section);
        // Money given back shows as the server counts it.
        if (probe == "cashNow") {
            QVERIFY(shiftController().state().cash().value_or(0) > 0);
            QTRY_COMPARE(f.shell()->page()->findChild<LiveText *>("cashNow")->text(),
                         money(*shiftController().state().cash()));
        }
    }

    // A suspended person's open sign-in: her next request is refused, and
    // the frame ends it as it does a dismissal, dropping every figure.
    void aSuspensionEndsTheSignIn()
    {
        Frame f(4);
        QVERIFY(f.shell());
        QVERIFY(waitUntil([&] { return !moneyOnScreen(f.app.get()).isEmpty(); }));
        QJsonArray staff = f.demo.backend.staff();
        for (qsizetype i = 0; i < staff.size(); ++i)
            if (staff.at(i).toObject().value("id").toInteger() == 4) {
                QJsonObject e = staff.at(i).toObject();
                e.insert("status", "SUSPENDED");
                staff.replace(i, e);
            }
        f.demo.backend.state().insert("staff", staff);
        shiftProvider().invalidate();
        QWidget *ended = nullptr;
        QVERIFY(waitUntil([&] {
            ended = f.app->findChild<QWidget *>(QStringLiteral("sessionEnded"));
            return ended && ended->isVisible();
        }, 15000));
        QVERIFY2(moneyOnScreen(f.app.get()).isEmpty(), qPrintable(moneyOnScreen(f.app.get()).join(" | ")));
        QVERIFY(!f.shell()->page() || !f.shell()->page()->isVisibleTo(f.app.get()));
        // Nothing of the frame is left to read or tap but the way back.
        auto *sidebar = f.app->findChild<Sidebar *>();
        QVERIFY(!sidebar || !sidebar->isVisibleTo(f.app.get()));
        f.shell()->go(QStringLiteral("cash"));
        QVERIFY(f.app->findChild<QWidget *>(QStringLiteral("sessionEnded"))->isVisible());
        QVERIFY(moneyOnScreen(f.app.get()).isEmpty());
    }

    // An order's notice waits until answered and a toast may tell a payment:
    // both carry money, and neither stays on the window once the sign-in
    // ends, whether the back end ended it (a suspension) or she signed out.
    void nothingWithMoneyOutlivesTheSignIn_data()
    {
        QTest::addColumn<bool>("suspended");
        QTest::newRow("suspended") << true;
        QTest::newRow("signed out") << false;
    }
    void nothingWithMoneyOutlivesTheSignIn()
    {
        QFETCH(bool, suspended);
        Frame f(4);
        QVERIFY(f.shell());
        QWidget *window = f.app.get();
        auto *orders = new RingNotice(window, QStringLiteral("orders"), nullptr, {QStringLiteral("К заказам"), {}});
        orders->add({QStringLiteral("ПК 7: кола ₸1 700"), QStringLiteral("ПК 3: чипсы ₸500")}, {QStringLiteral("o1"), QStringLiteral("o2")});
        orders->show();
        toast(window, QStringLiteral("Оплачено ₸1 700"));
        newsToast(window, QStringLiteral("Счёт оплачен · ₸ 4 500")); // waits behind her own toast
        QVERIFY(RingNotice::current(window, QStringLiteral("orders")) && Toast::current(window));
        if (suspended) {
            QJsonArray staff = f.demo.backend.staff();
            for (qsizetype i = 0; i < staff.size(); ++i)
                if (staff.at(i).toObject().value("id").toInteger() == 4) {
                    QJsonObject e = staff.at(i).toObject();
                    e.insert("status", "SUSPENDED");
                    staff.replace(i, e);
                }
            f.demo.backend.state().insert("staff", staff);
            shiftProvider().invalidate();
            QVERIFY(waitUntil([&] {
                auto *ended = window->findChild<QWidget *>(QStringLiteral("sessionEnded"));
                return ended && ended->isVisible();
            }, 15000));
        } else {
            auto *logout = window->findChild<QAbstractButton *>(QStringLiteral("nav_logout"));
            QVERIFY(logout);
            logout->click();
            QVERIFY(waitUntil([&] { return f.app->root()->kind() == Root::Kind::Login; }));
        }
        QVERIFY(!RingNotice::current(window, QStringLiteral("orders")));
        QVERIFY(!Toast::current(window));
        QVERIFY2(moneyOnScreen(window).isEmpty(), qPrintable(moneyOnScreen(window).join(" | ")));
    }

    void operatorModeFollowsTheTeam_data()
    {
        QTest::addColumn<qint64>("employee");
        QTest::addColumn<QJsonObject>("team");
        QTest::addColumn<bool>("operatorMode");
        QTest::addColumn<QString>("first");
        QTest::newRow("cashier also named operator")
            << qint64(3) << QJsonObject{{"cashier", QJsonObject{{"id", 3}}}, {"operator", QJsonObject{{"id", 3}}}}
            << false << "orvo";
        QTest::newRow("named operator") << qint64(3) << QJsonObject{{"operator", QJsonObject{{"id", 3}}}} << true
                                        << "hall";
    }
    void operatorModeFollowsTheTeam()
    {
        QFETCH(qint64, employee);
        QFETCH(QJsonObject, team);
        QFETCH(bool, operatorMode);
        QFETCH(QString, first);
        Frame f(employee, [&](DemoBackend &b) {
            QJsonObject state = b.state().value("shiftState").toObject();
            QJsonObject shift = state.value("shift").toObject();
            shift.insert("team", team);
            state.insert("shift", shift);
            b.state().insert("shiftState", state);
        });
        QCOMPARE(f.shell()->operatorMode(), operatorMode);
        QCOMPARE(f.shell()->shown(), first);
    }

    void accHiddenWhenSwitchedOff()
    {
        Frame f(1, [](DemoBackend &b) {
            QJsonObject s = b.state().value("settings").toObject();
            s.insert("accEnabled", false);
            b.state().insert("settings", s);
        });
        QVERIFY(!keysOf(f.shell()->visible()).contains("acc"));
        QVERIFY(!f.app->findChild<QWidget *>("nav_acc"));
        QVERIFY(f.app->findChild<QWidget *>("nav_credit"));
        // Code without a watch reads the same settings.
        QVERIFY(!clubSettings().accEnabled);
    }

    void historyAndWaysBack()
    {
        Frame f(1);
        HomeShell *s = f.shell();
        s->go("reports");
        s->go("pc");
        s->go("credit");
        QCOMPARE(s->history(), (QStringList{"home", "reports", "pc"}));
        QCOMPARE(s->direction(), 1);
        // The same key again adds nothing.
        s->go("credit");
        QCOMPARE(s->history().size(), 3);

        // Left without Alt, and a key-up of Alt+Left, do nothing.
        QTest::keyClick(s, Qt::Key_Left);
        QTest::keyRelease(s, Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(s->shown(), QStringLiteral("credit"));

        QTest::keyClick(s, Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(s->shown(), QStringLiteral("pc"));
        QCOMPARE(s->direction(), -1);
        QCOMPARE(s->history(), (QStringList{"home", "reports"}));

        auto *chip = f.app->findChild<QPushButton *>("navBack");
        QVERIFY(chip && chip->isVisible());
        chip->click();
        QCOMPARE(s->shown(), QStringLiteral("reports"));

        QTest::mousePress(s->page(), Qt::BackButton);
        QCOMPARE(s->shown(), QStringLiteral("home"));
        QVERIFY(s->history().isEmpty());
        QTRY_VERIFY(!chip->isVisible());

        // With nothing to go back to, Alt+Left is left to others.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Left, Qt::AltModifier);
        QApplication::sendEvent(s, &press);
        QVERIFY(!press.isAccepted() || s->shown() == QLatin1String("home"));
        QCOMPARE(s->shown(), QStringLiteral("home"));
    }

    void keysThatDoNotGoBack_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("repeat");
        QTest::newRow("held Alt+Left repeats") << int(QEvent::KeyPress) << int(Qt::Key_Left) << int(Qt::AltModifier)
                                               << true;
        QTest::newRow("Left alone") << int(QEvent::KeyPress) << int(Qt::Key_Left) << int(Qt::NoModifier) << false;
        QTest::newRow("Ctrl+Left") << int(QEvent::KeyPress) << int(Qt::Key_Left) << int(Qt::ControlModifier)
                                   << false;
        QTest::newRow("Alt+Left let go") << int(QEvent::KeyRelease) << int(Qt::Key_Left) << int(Qt::AltModifier)
                                         << false;
        QTest::newRow("Alt+Right") << int(QEvent::KeyPress) << int(Qt::Key_Right) << int(Qt::AltModifier) << false;
        QTest::newRow("system back in the wide layout")
            << int(QEvent::KeyPress) << int(Qt::Key_Back) << int(Qt::NoModifier) << false;
    }
    void keysThatDoNotGoBack()
    {
        QFETCH(int, type);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, repeat);
        HomeShell::setMinuteMs(50);
        Frame f(1);
        HomeShell *s = f.shell();
        s->go("reports");
        s->touch();
        // Let the wait run down, so that a restart shows.
        const int full = s->idleTimer().interval();
        QVERIFY(waitUntil([&] { return s->idleTimer().remainingTime() <= full - 300; }));
        const int before = s->idleTimer().remainingTime();
        QKeyEvent e(QEvent::Type(type), key, Qt::KeyboardModifiers(modifiers), QString(), repeat);
        QApplication::sendEvent(s, &e);
        QCOMPARE(s->shown(), QStringLiteral("reports"));
        QCOMPARE(s->history(), QStringList{"home"});
        // Every key event still counts as activity.
        QVERIFY(s->idleTimer().remainingTime() > before);
    }

    void systemBackInNarrowLayout()
    {
        Frame f(4, {}, {400, 800});
        HomeShell *s = f.shell();
        const auto systemBack = [s] {
            QKeyEvent e(QEvent::KeyPress, Qt::Key_Back, Qt::NoModifier);
            return QApplication::sendEvent(s, &e) && e.isAccepted() && s->shown() != QString();
        };
        s->go("pc");
        s->openMore();
        // Back closes "Ещё" first, then walks the history.
        QVERIFY(systemBack());
        QVERIFY(!s->moreOpen());
        QCOMPARE(s->shown(), QStringLiteral("pc"));
        QVERIFY(systemBack());
        QCOMPARE(s->shown(), QStringLiteral("orvo"));
        QCOMPARE(s->direction(), -1);
        // Nothing left: the platform may close the window.
        QKeyEvent last(QEvent::KeyPress, Qt::Key_Back, Qt::NoModifier);
        last.ignore();
        QApplication::sendEvent(s, &last);
        QCOMPARE(s->shown(), QStringLiteral("orvo"));
        QVERIFY(s->history().isEmpty());
    }

    void edgeSwipe_data()
    {
        QTest::addColumn<qreal>("dx");
        QTest::addColumn<qreal>("speed");
        QTest::addColumn<bool>("back");
        QTest::newRow("61 px") << 61.0 << 0.0 << true;
        QTest::newRow("60 px") << 60.0 << 0.0 << false;
        QTest::newRow("60 px, flicked") << 60.0 << 501.0 << true;
        QTest::newRow("short, 500 px/s") << 20.0 << 500.0 << false;
        QTest::newRow("leftwards, fast") << -80.0 << 900.0 << true;
    }
    void edgeSwipe()
    {
        QFETCH(qreal, dx);
        QFETCH(qreal, speed);
        QFETCH(bool, back);
        int backs = 0;
        EdgeSwipeBack swipe([&] { ++backs; });
        swipe.resize(400, 600);
        swipe.setEnabledBack(true);
        swipe.dragStart();
        swipe.dragUpdate(dx / 2);
        swipe.dragUpdate(dx / 2);
        swipe.dragEnd(speed);
        QCOMPARE(backs, back ? 1 : 0);
        // The distance starts again with the next drag.
        swipe.dragStart();
        swipe.dragUpdate(30);
        swipe.dragEnd(0);
        QCOMPARE(backs, back ? 1 : 0);
    }

    // The shift row claims a state only once the shift has been read.
    void sidebarShiftRow_data()
    {
        QTest::addColumn<bool>("known");
        QTest::addColumn<bool>("open");
        QTest::addColumn<QString>("line");
        QTest::newRow("not read yet") << false << false << QStringLiteral("—");
        QTest::newRow("closed") << true << false << QStringLiteral("Закрыта");
        QTest::newRow("open") << true << true << QStringLiteral("Открыта ") + hhmm(QStringLiteral("2026-12-14T09:05:00"));
    }
    void sidebarShiftRow()
    {
        QFETCH(bool, known);
        QFETCH(bool, open);
        QFETCH(QString, line);
        TestScope t;
        Sidebar sidebar([](const QString &) {}, [] {}, [](const Section &) -> QWidget * { return nullptr; });
        std::optional<OpenShift> shift;
        if (open)
            shift = OpenShift{.id = "1", .number = "7", .kind = "DAY", .openedAt = "2026-12-14T09:05:00", .openingCash = 0, .team = {}};
        sidebar.setState({}, QString(), known, shift, {});
        auto *row = sidebar.findChild<QLabel *>(QStringLiteral("sidebarShift"));
        QVERIFY(row);
        QCOMPARE(row->text(), line);
    }

    void edgeStripByMouse()
    {
        int backs = 0;
        EdgeSwipeBack swipe([&] { ++backs; });
        auto *content = new QWidget;
        auto *button = new QPushButton(QStringLiteral("x"), content);
        button->setGeometry(4, 100, 120, 40);
        swipe.setContent(content);
        swipe.resize(400, 600);
        swipe.setEnabledBack(true);
        swipe.show();
        QVERIFY(QTest::qWaitForWindowExposed(&swipe));
        auto *strip = swipe.findChild<QWidget *>(QStringLiteral("edgeBack"));
        QVERIFY(strip && strip->isVisible());
        QCOMPARE(strip->width(), 24);

        // A tap on the strip reaches the button under it.
        QSignalSpy clicked(button, &QPushButton::clicked);
        QTest::mouseClick(strip, Qt::LeftButton, {}, QPoint(10, 120));
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(backs, 0);

        // Speed is measured from the events' own times: a drag is sent with
        // chosen timestamps instead of waiting between moves.
        const auto send = [strip](QEvent::Type type, int x, quint64 at) {
            const QPointF local(x, 300);
            const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
            QMouseEvent e(type, local, strip->mapToGlobal(local), Qt::LeftButton, held, Qt::NoModifier);
            e.setTimestamp(at);
            QApplication::sendEvent(strip, &e);
        };
        struct Drag {
            int to;
            quint64 moveMs, pauseMs;
            bool back;
        };
        // A slow drag of 61 px goes back; 50 px slowly does not; 50 px as a
        // flick does; a flick followed by a pause before letting go does not.
        const Drag drags[] = {{66, 100, 120, true}, {55, 100, 120, false}, {55, 20, 10, true}, {55, 20, 100, false}};
        quint64 t = 1000;
        for (const Drag &d : drags) {
            const int before = backs;
            send(QEvent::MouseButtonPress, 5, t);
            send(QEvent::MouseMove, 30, t += d.moveMs);
            send(QEvent::MouseMove, d.to, t += d.moveMs);
            send(QEvent::MouseButtonRelease, d.to, t += d.pauseMs);
            QCOMPARE(backs - before, d.back ? 1 : 0);
            t += 1000;
        }
        QCOMPARE(clicked.count(), 1); // none of them was a tap

        // Switched off, the strip is gone.
        swipe.setEnabledBack(false);
        QVERIFY(!strip->isVisible());
    }

    void shimmerFollowsMotionAtRebuild()
    {
        Frame f(1);
        auto *home = f.app->findChild<NavItem *>("nav_home");
        auto *reports = f.app->findChild<NavItem *>("nav_reports");
        QVERIFY(home && reports);
        QVERIFY(home->selected());
        QCOMPARE(home->shimmering(), Motion::enabled());
        QVERIFY(!reports->shimmering());
        if (!Motion::enabled())
            QSKIP("the system asks for reduced motion");
        // An unchanged shift no longer rebuilds the frame: a section switch does.
        const auto rebuild = [&] {
            f.shell()->go(QStringLiteral("reports"));
            f.shell()->go(QStringLiteral("home"));
        };
        Motion::setOff(true);
        rebuild();
        QTRY_VERIFY(!home->shimmering());
        Motion::setOff(false);
        rebuild();
        QTRY_VERIFY(home->shimmering());
        // Only the selected entry sweeps; hovering it changes nothing.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(home, &enter);
        QVERIFY(home->hovered());
        QVERIFY(home->shimmering());
    }

    // Switching animations rebuilds the window under the new policy; the frame
    // comes back on the same section, with the same way back.
    void motionSwitchKeepsSectionAndHistory_data()
    {
        QTest::addColumn<qint64>("employee");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("last");
        QTest::addColumn<bool>("more");
        QTest::newRow("wide") << qint64(1) << QSize(1280, 800) << "credit" << false;
        QTest::newRow("narrow, on the Ещё page") << qint64(4) << QSize(400, 800) << "debts" << true;
    }
    void motionSwitchKeepsSectionAndHistory()
    {
        QFETCH(qint64, employee);
        QFETCH(QSize, size);
        QFETCH(QString, last);
        QFETCH(bool, more);
        Frame f(employee, {}, size);
        QPointer<HomeShell> before = f.shell();
        const QString first = before->shown();
        before->go("pc");
        before->go(last);
        if (more)
            before->openMore();
        const QStringList history{first, "pc"};

        finish(devicePrefs().setMotion(false));
        QTRY_VERIFY(!before);
        QVERIFY(Motion::off());
        HomeShell *after = f.shell();
        QVERIFY(after);
        QTRY_VERIFY(after->isVisible() && after->wide() == !more);
        QCOMPARE(after->shown(), last);
        QCOMPARE(after->history(), history);
        QCOMPARE(after->moreOpen(), more);
        QCOMPARE(after->page() == nullptr, more);
        if (!more) {
            auto *item = f.app->findChild<NavItem *>("nav_" + last);
            QVERIFY(item && item->selected());
            QVERIFY(f.app->findChild<QPushButton *>("navBack")->isVisibleTo(after));
        }

        // The way back still leads where it did, and the switch back keeps it.
        if (more)
            after->go(last);
        after->back();
        QCOMPARE(after->shown(), QStringLiteral("pc"));
        before = after;
        finish(devicePrefs().setMotion(true));
        QTRY_VERIFY(!before);
        QVERIFY(!Motion::off());
        QCOMPARE(f.shell()->shown(), QStringLiteral("pc"));
        QCOMPARE(f.shell()->history(), QStringList{first});
    }

    // Every sidebar title, a badge beside it or not, is drawn whole in the
    // entry's own font: one line, or two broken between words.
    void sidebarTitlesKeepTheirFont()
    {
        Frame f(1);
        const QList<NavItem *> items = f.app->findChildren<NavItem *>();
        QVERIFY(!items.isEmpty());
        for (NavItem *item : items) {
            if (!item->isVisible())
                continue;
            const QStringList lines = item->titleLines();
            QVERIFY2(lines.size() <= 2, qPrintable(item->text()));
            QCOMPARE(lines.join(QLatin1Char(' ')), item->text());
            for (const QString &line : lines)
                QVERIFY2(item->fontMetrics().horizontalAdvance(line) <= item->titleWidth(),
                         qPrintable(QStringLiteral("%1: «%2» in %3").arg(item->text(), line).arg(item->titleWidth())));
            QVERIFY(lines.size() * item->fontMetrics().lineSpacing() <= item->height());
        }
    }

    void sidebarBottomBlock()
    {
        Frame f(4);
        // The cashier sees no settings area: no "Настройки", but "Выход".
        QVERIFY(!f.app->findChild<NavItem *>("nav_settings"));
        auto *logout = f.app->findChild<NavItem *>("nav_logout");
        QVERIFY(logout);
        QCOMPARE(logout->text(), QStringLiteral("Выход"));
        QVERIFY(!logout->selected());
        logout->click();
        QTRY_VERIFY(!f.signedIn());
    }

    void sidebarSettingsEntry()
    {
        Frame f(1);
        auto *settings = f.app->findChild<NavItem *>("nav_settings");
        QVERIFY(settings);
        QVERIFY(!settings->selected());
        settings->click();
        QCOMPARE(f.shell()->shown(), QStringLiteral("settings"));
        QTRY_VERIFY(f.app->findChild<NavItem *>("nav_settings")->selected());
        f.shell()->go("tech");
        QVERIFY(f.app->findChild<NavItem *>("nav_settings")->selected());
    }

    void historyKeepsTheLast30()
    {
        Frame f(1);
        HomeShell *s = f.shell();
        const QStringList keys = keysOf(s->visible());
        QStringList opened{"home"};
        for (int i = 0; i < 31; ++i) {
            QString key = keys[(i + 2) % keys.size()];
            if (key == opened.last())
                key = keys[(i + 3) % keys.size()];
            s->go(key);
            opened << key;
        }
        QCOMPARE(s->history().size(), 30);
        // Opened 32 sections, left 31: the first left is gone.
        QCOMPARE(s->history(), opened.mid(1, 30));
    }

    void sectionOutsideTheRoleShowsTheDefault_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("outside the role") << "staff";
        QTest::newRow("mistyped") << "orvoo";
    }
    void sectionOutsideTheRoleShowsTheDefault()
    {
        QFETCH(QString, key);
        Frame f(4);
        HomeShell *s = f.shell();
        s->go(key);
        QCOMPARE(s->asked().value_or(QString()), key);
        QCOMPARE(s->shown(), QStringLiteral("orvo"));
        QCOMPARE(s->history(), QStringList{"orvo"});
        QVERIFY(s->page());
    }

    // On a phone's width the bottom tabs stay readable under a toast.
    void toastStandsAboveThePhoneTabs()
    {
        Frame f(4, {}, {400, 800});
        QVERIFY(!f.shell()->wide());
        auto *bar = f.app->findChild<PhoneTabs *>("phoneTabs");
        QVERIFY(bar && bar->isVisible());
        toast(f.shell(), QStringLiteral("Записано"));
        Toast *t = Toast::current(f.shell()->window());
        QVERIFY(t);
        const int barTop = bar->mapTo(t->parentWidget(), QPoint(0, 0)).y();
        QVERIFY2(t->geometry().bottom() < barTop,
                 qPrintable(QStringLiteral("toast ends at %1, tabs start at %2").arg(t->geometry().bottom()).arg(barTop)));
    }

    void morePageInNarrowLayout()
    {
        Frame f(4, {}, {400, 800});
        HomeShell *s = f.shell();
        QVERIFY(!s->wide());
        QCOMPARE(keysOf(s->tabs()), (QStringList{"orvo", "cash", "pc", "bar"}));
        // The bottom bar: the tabs, then "Ещё"; choosing one opens it.
        auto *bar = f.app->findChild<PhoneTabs *>("phoneTabs");
        QVERIFY(bar);
        QStringList names;
        for (PhoneTab *tab : bar->tabs())
            names << tab->objectName() + "=" + tab->text();
        QCOMPARE(names, (QStringList{"tab_orvo=Tillora", "tab_cash=Касса", "tab_pc=ПК", "tab_bar=Бар", "tab_more=Ещё"}));
        QCOMPARE(bar->selected(), 0);
        bar->findChild<QAbstractButton *>("tab_pc")->click();
        QCOMPARE(s->shown(), QStringLiteral("pc"));
        QCOMPARE(bar->selected(), 2);
        bar->findChild<QAbstractButton *>("tab_more")->click();
        QVERIFY(s->moreOpen());
        QCOMPARE(bar->selected(), 4);
        s->back();
        QVERIFY(!s->moreOpen());
        QCOMPARE(s->shown(), QStringLiteral("orvo"));

        s->openMore();
        QVERIFY(s->moreOpen());
        QVERIFY(!s->page());
        QVERIFY(f.app->findChild<QWidget *>("more_debts"));
        QVERIFY(!f.app->findChild<QWidget *>("more_orvo")); // has a tab
        // Going to the shown key only closes the page.
        s->go("orvo");
        QVERIFY(!s->moreOpen());
        QVERIFY(s->history().isEmpty());
        s->openMore();
        auto *row = f.app->findChild<QAbstractButton *>("more_debts");
        QVERIFY(row);
        row->click();
        QCOMPARE(s->shown(), QStringLiteral("debts"));
        QVERIFY(!s->moreOpen());
        // A section without a tab keeps "Ещё" selected.
        QCOMPARE(bar->selected(), 4);
        QTRY_VERIFY(!f.app->findChild<QWidget *>("moreScreen"));
    }

    void switchingDisposesThePage()
    {
        registerSectionScreen("pc", [](const Section &, const QString &, GoFn) { return new TickingPage; });
        Frame f(4);
        HomeShell *s = f.shell();
        s->go("pc");
        QCOMPARE(TickingPage::alive, 1);
        QPointer<QWidget> page = s->page();
        QVERIFY(dynamic_cast<TickingPage *>(page.data()));
        s->go("cash");
        QVERIFY(!page || !page->isVisible());
        QTRY_VERIFY(!page);
        QCOMPARE(TickingPage::alive, 0);
        const int ticks = TickingPage::ticks;
        QVERIFY(!waitUntil([&] { return TickingPage::ticks != ticks; }, 100));
        QCOMPARE(TickingPage::ticks, ticks);
        registerSectionScreen("pc", {});
    }

    void everyTableKeyYieldsAPage()
    {
        DemoScope demo;
        demo.onDevice(1);
        for (const Section &section : sectionTable()) {
            std::unique_ptr<QWidget> page(sectionScreen(section, QStringLiteral("Айгерим"), [](const QString &) {}));
            QVERIFY2(page, qPrintable(section.key));
            if (auto *soon = dynamic_cast<SectionSoon *>(page.get())) {
                QCOMPARE(soon->section().key, section.key);
            } else {
                // The table names the class each key's registration makes.
                QVERIFY2(hasSectionScreen(section.key), qPrintable(section.key));
                QCOMPARE(QString::fromLatin1(page->metaObject()->className()), section.screen);
            }
        }
        // A registration under a key the table does not know would never be
        // reached.
        QVERIFY(!sectionScreenKeys().isEmpty());
        for (const QString &key : sectionScreenKeys())
            QVERIFY2(hasSection(key), qPrintable(key));
        QTest::ignoreMessage(QtWarningMsg, "no section orvoo");
        std::unique_ptr<QWidget> typo(sectionScreen(sectionByKey("orvoo"), {}, {}));
        QVERIFY(dynamic_cast<SectionSoon *>(typo.get()));
    }

    // Every placed key has its owner's registration, so no page places a
    // block that silently never comes or a tap that does nothing.
    void everyPlacedKeyIsRegistered()
    {
        for (int k = 0; k <= int(PlacedBlockKey::Last); ++k)
            QVERIFY2(hasPlaced(PlacedBlockKey(k)), qPrintable(QStringLiteral("block %1").arg(k)));
        for (int k = 0; k <= int(PlacedLinkKey::Last); ++k)
            QVERIFY2(hasPlaced(PlacedLinkKey(k)), qPrintable(QStringLiteral("link block %1").arg(k)));
        for (int k = 0; k <= int(PlacedActionKey::Last); ++k)
            QVERIFY2(hasPlaced(PlacedActionKey(k)), qPrintable(QStringLiteral("action %1").arg(k)));
    }

    void pageGetsNameAndGo()
    {
        QString gotName;
        GoFn gotGo;
        // A key of its own: a real section's registration stays as it is.
        Section kiosk;
        kiosk.key = QStringLiteral("kiosk");
        registerSectionScreen(kiosk.key, [&](const Section &, const QString &name, GoFn go) {
            gotName = name;
            gotGo = go;
            return new QWidget;
        });
        QStringList opened;
        std::unique_ptr<QWidget> page(
            sectionScreen(kiosk, QStringLiteral("Айгерим"), [&](const QString &k) { opened << k; }));
        registerSectionScreen(kiosk.key, {});
        QVERIFY(!dynamic_cast<SectionSoon *>(page.get()));
        QCOMPARE(gotName, QStringLiteral("Айгерим"));
        QVERIFY(gotGo);
        gotGo("payments");
        QCOMPARE(opened, QStringList{"payments"});
        // Unregistered again: the placeholder.
        std::unique_ptr<QWidget> soon(sectionScreen(kiosk, {}, {}));
        QVERIFY(dynamic_cast<SectionSoon *>(soon.get()));
    }

    void placeholderShowsTitleDescriptionAndStage_data()
    {
        QTest::addColumn<std::optional<QString>>("stage");
        QTest::addColumn<QString>("note");
        QTest::newRow("with stage") << std::optional<QString>(QStringLiteral("β"))
                                    << "Раздел заработает на этапе β Tillora 2.0. Пока — в текущей Tillora.";
        QTest::newRow("without stage") << std::optional<QString>()
                                       << "Раздел заработает на этапе Tillora 2.0. Пока — в текущей Tillora.";
    }
    void placeholderShowsTitleDescriptionAndStage()
    {
        QFETCH(std::optional<QString>, stage);
        QFETCH(QString, note);
        Section x;
        x.key = QStringLiteral("kiosk");
        x.title = QStringLiteral("Киоск");
        x.description = QStringLiteral("Самообслуживание гостей");
        x.icon = QStringLiteral("search");
        x.stage = stage;
        std::unique_ptr<QWidget> page(sectionScreen(x, {}, {}));
        auto *soon = dynamic_cast<SectionSoon *>(page.get());
        QVERIFY(soon);
        page->resize(800, 600);
        page->show();
        QStringList texts;
        for (QLabel *l : page->findChildren<QLabel *>())
            if (l->isVisible())
                texts << l->text();
        QVERIFY2(texts.contains("Киоск"), qPrintable(texts.join('|')));
        QVERIFY(texts.contains("Самообслуживание гостей"));
        QVERIFY2(texts.contains(note), qPrintable(texts.join('|')));
    }

    // The hall's description names lost property, which already works as a
    // section of its own: its placeholder must not read as if it were missing.
    // The hall operator's section is built now: its key makes the hall page,
    // no placeholder.
    void hallSectionIsThePage()
    {
        TestScope t;
        t.signIn(QStringLiteral("OPERATOR"));
        std::unique_ptr<QWidget> page(sectionScreen(sectionByKey(QStringLiteral("hall")), {}, {}));
        QVERIFY(!dynamic_cast<SectionSoon *>(page.get()));
        QCOMPARE(page->metaObject()->className(), "HallScreen");
    }

    // Also inside the wide frame, whose top bar names the section, the
    // placeholder keeps its own heading, 24 extra bold, 20 in and 22 down,
    // with the card 16 under it.
    void placeholderHasItsOwnHeading_data()
    {
        QTest::addColumn<bool>("inTopbar");
        QTest::newRow("wide, under the top bar") << true;
        QTest::newRow("narrow") << false;
    }
    void placeholderHasItsOwnHeading()
    {
        QFETCH(bool, inTopbar);
        Section x;
        x.key = QStringLiteral("kiosk");
        x.title = QStringLiteral("Киоск");
        x.description = QStringLiteral("Самообслуживание гостей");
        auto *soon = new SectionSoon(x);
        std::unique_ptr<QWidget> host;
        if (inTopbar)
            host = std::make_unique<TopbarScope>(soon);
        else
            host.reset(soon);
        host->resize(inTopbar ? 1000 : 400, 700);
        host->show();
        QVERIFY(QTest::qWaitForWindowExposed(host.get()));
        auto *title = soon->findChild<QLabel *>(QStringLiteral("soonTitle"));
        QVERIFY(title);
        QTRY_VERIFY(title->isVisible());
        QCOMPARE(title->text(), QStringLiteral("Киоск"));
        QCOMPARE(title->font().pixelSize(), 24);
        QCOMPARE(title->font().weight(), QFont::ExtraBold);
        QCOMPARE(title->mapTo(soon, QPoint(0, 0)), QPoint(20, 22));
        auto *card = soon->findChild<TlCard *>();
        QVERIFY(card);
        const QRect box(card->mapTo(soon, QPoint(0, 0)), card->size());
        QCOMPARE(box.left(), 20);
        QCOMPARE(box.top(), 22 + title->height() + 16);
        QCOMPARE(box.right() + 1, soon->width() - 20);
    }

    void moreScreenRows()
    {
        TestScope t; // the account panel reads the session's club
        QStringList opened;
        Me me;
        me.id = 4;
        me.name = QStringLiteral("Касир");
        me.role = QStringLiteral("CASHIER");
        MoreScreen empty(me, {}, [&](const QString &k) { opened << k; });
        QVERIFY(empty.findChildren<MoreRow *>().isEmpty());
        QVERIFY(empty.findChild<QWidget *>("accountPanel"));
        bool heading = false;
        for (QLabel *l : empty.findChildren<QLabel *>())
            heading |= l->text() == QStringLiteral("Ещё");
        QVERIFY(heading);

        MoreScreen some(me, {sectionByKey("debts"), sectionByKey("lost")}, [&](const QString &k) { opened << k; });
        const auto rows = some.findChildren<MoreRow *>();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0]->objectName(), QStringLiteral("more_debts"));
        QCOMPARE(rows[0]->text(), QStringLiteral("Открытые счета"));
        rows[1]->click();
        QCOMPARE(opened, QStringList{"lost"});
    }

    void idleMinutes_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<int>("minutes");
        QTest::newRow("20") << QJsonValue(20) << 20;
        QTest::newRow("fraction") << QJsonValue(12.7) << 12;
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << 30;
        QTest::newRow("zero") << QJsonValue(0) << 30;
        QTest::newRow("under one") << QJsonValue(0.5) << 30;
        QTest::newRow("negative") << QJsonValue(-5) << 30;
        QTest::newRow("text") << QJsonValue("15") << 30;
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << 30;
    }
    void idleMinutes()
    {
        QFETCH(QJsonValue, value);
        QFETCH(int, minutes);
        QJsonObject json;
        if (!value.isUndefined())
            json.insert("autoLogoutMinutes", value);
        // Settings of another type fail to load: the frame keeps the default.
        ClubSettings settings;
        try {
            settings = ClubSettings::fromJson(json);
        } catch (const TypeError &) {
        }
        QCOMPARE(HomeShell::idleMinutes(settings), minutes);
    }

    void idleSignOut_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("wide") << QSize(1280, 800);
        QTest::newRow("narrow") << QSize(400, 800);
    }
    void idleSignOut()
    {
        QFETCH(QSize, size);
        // 20 "minutes" of 300 ms: a loaded machine may stall for seconds
        // between a check and the activity that follows it.
        HomeShell::setMinuteMs(300);
        Frame f(4, [](DemoBackend &b) {
            QJsonObject s = b.state().value("settings").toObject();
            s.insert("autoLogoutMinutes", 20);
            b.state().insert("settings", s);
        }, size);
        HomeShell *s = f.shell();
        QVERIFY(s);
        s->touch(); // the settings are in now
        // The wait is the club's 20 minutes, not the default.
        QCOMPARE(HomeShell::idleMinutes(clubSettings()), 20);
        QVERIFY(s->idleTimer().isActive());

        // Keys and pointer activity, in either layout, restart the wait.
        for (int i = 0; i < 4; ++i) {
            // Let a quarter of the wait run out (but not all of it) first.
            QVERIFY(QTest::qWaitFor([&] {
                const int left = s->idleTimer().remainingTime();
                return left >= 0 && left < 4500;
            }, TestTime::waitMs()));
            QVERIFY(f.signedIn());
            if (i % 2) {
                QTest::keyClick(s, Qt::Key_A);
            } else {
                QWidget *page = s->page();
                const QPointF at(50 + i, 60);
                QMouseEvent move(QEvent::MouseMove, at, page->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                                 Qt::NoModifier);
                QApplication::sendEvent(page, &move);
            }
            QVERIFY2(s->idleTimer().remainingTime() > 4500, qPrintable(QString::number(i)));
        }
        f.demo.store->values.insert("who", "4");
        QVERIFY(f.signedIn());
        QTRY_VERIFY(!f.signedIn());
        // This device only: the club and the last PIN user stay.
        QCOMPARE(f.demo.store->values.value("who"), QStringLiteral("4"));
        QVERIFY(sessionController().session().club);
    }

    void zeroMinutesDoNotSignOutAtOnce()
    {
        // Real minutes: only the wait's end brought below signs out.
        HomeShell::setMinuteMs(60000);
        Frame f(4, [](DemoBackend &b) {
            QJsonObject s = b.state().value("settings").toObject();
            s.insert("autoLogoutMinutes", 0);
            b.state().insert("settings", s);
        });
        f.shell()->touch();
        QVERIFY(!waitUntil([&] { return !f.signedIn(); }, 100));
        QVERIFY(f.signedIn());
        // The default's wait stands in: its end signs out all the same.
        QCOMPARE(HomeShell::idleMinutes(clubSettings()), 30);
        QVERIFY(runOut(f.shell()->idleTimer()));
        QTRY_VERIFY(!f.signedIn());
    }

    void frameGoneNeverSignsOut()
    {
        // Short minutes only once the frame stands: loading the demo club may
        // outlast them on a busy machine. The restarted wait surely runs when
        // the frame goes.
        Frame f(4);
        HomeShell::setMinuteMs(5);
        f.shell()->touch();
        QVERIFY(f.shell()->idleTimer().isActive());
        delete f.shell();
        QVERIFY(!waitUntil([&] { return !f.signedIn(); }, 300));
        QVERIFY(f.signedIn());
    }

    // The hall keeps itself fresh while a screen shows it; the frame times nothing.
    void hallPollsItselfOnlyWhileWatched()
    {
        TestScope t;
        t.backend.on("GET", "/api/hall", 200, QJsonObject{{"clean", QJsonArray{QJsonObject{{"n", 1}}, QJsonObject{{"n", 2}}}}});
        t.signIn("CASHIER");
        auto &hall = hallProvider();
        auto *screen = new QObject;
        int changes = 0;
        hall.watch(screen, [&] { ++changes; });
        QVERIFY(waitUntil([&] { return hall.hasValue(); }));
        QCOMPARE(hall.value()->cleanCount, 2);
        const int afterFirst = changes;
        // Nothing between beats; quiet, equal re-reads on two: the hall stays
        // shown and nobody is told.
        QVERIFY(!waitUntil([&] { return t.backend.count("GET", "/api/hall") > 1; }, 300));
        for (int beat = 1; beat <= 2; ++beat) {
            QVERIFY(beatPoll(hall));
            QVERIFY(waitUntil([&] { return t.backend.count("GET", "/api/hall") >= 1 + beat; }));
        }
        QVERIFY(waitUntil([&] { return !hall.inFlight(); }));
        QCOMPARE(hall.status(), ProviderBase::Status::Data);
        QCOMPARE(changes, afterFirst);

        // Once nobody shows it, nothing reads the hall any more.
        QPointer<ProviderBase> watched(&hall);
        delete screen;
        QVERIFY(waitUntil([&] { return watched.isNull(); }));
        const int reads = t.backend.count("GET", "/api/hall");
        QVERIFY(!QSignalSpy(&t.backend, &FakeBackend::requested).wait(200));
        QCOMPARE(t.backend.count("GET", "/api/hall"), reads);
    }

    void settingsAreaAndAdminSections_data()
    {
        QTest::addColumn<qint64>("employee");
        QTest::addColumn<QString>("settingsArea");
        QTest::addColumn<QString>("admin");
        QTest::newRow("owner") << qint64(1) << "zones staff tech settings"
                               << "bar cash bookings recon inventory suppliers debts redzone lost service calls";
        QTest::newRow("cashier") << qint64(4) << "" << "";
    }
    void settingsAreaAndAdminSections()
    {
        QFETCH(qint64, employee);
        QFETCH(QString, settingsArea);
        QFETCH(QString, admin);
        Frame f(employee);
        QCOMPARE(keysOf(f.shell()->settingsArea()).join(' '), settingsArea);
        QCOMPARE(keysOf(f.shell()->adminSections()).join(' '), admin);
    }

    // The back end ended this sign-in (signed out everywhere from another
    // device): the 401 signs nobody out, but the frame gives way to the way
    // back to sign-in, and the sheets and figures go with the sign-in.
    void endedSignInLeadsBackToSignIn()
    {
        Frame f(4);
        QVERIFY(f.shell());
        openSheet(f.shell(), new QLabel(QStringLiteral("Лист открыт")));
        QTRY_COMPARE(SheetHost::openOver(f.app.get()).size(), 1);

        f.demo.backend.signOut(*f.demo.api->token(), true);
        shiftProvider().invalidate(); // the next read meets the ended sign-in
        QWidget *bar = nullptr;
        QVERIFY(waitUntil([&] {
            bar = f.app->findChild<QWidget *>(QStringLiteral("sessionEnded"));
            return bar && bar->isVisible();
        }));
        QVERIFY(f.signedIn());
        // The ended sign-in's sheets and pages go: only the way back stays.
        QTRY_VERIFY(SheetHost::openOver(f.app.get()).isEmpty());
        QVERIFY(!f.shell()->page() || !f.shell()->page()->isVisibleTo(f.app.get()));
        QVERIFY(moneyOnScreen(f.app.get()).isEmpty());

        // Nothing stands over it: a tap there reaches the button.
        auto *button = bar->findChild<QAbstractButton *>(QStringLiteral("signInAgain"));
        QVERIFY(button);
        QWidget *hit = f.app->childAt(button->mapTo(f.app.get(), button->rect().center()));
        QVERIFY(hit == button || button->isAncestorOf(hit));
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_VERIFY(!f.signedIn());
        QTRY_VERIFY(SheetHost::openOver(f.app.get()).isEmpty());
        QTRY_VERIFY(f.app->root()->kind() == Root::Kind::Login);
        QTRY_VERIFY(!f.app->findChild<QWidget *>(QStringLiteral("sessionEnded")));
        // This device only: the club and its name stay for the next sign-in.
        QCOMPARE(sessionController().session().club, std::optional<QString>(QStringLiteral("demo")));
    }

    // The sidebar's "Выход" finishes on this device when the secret store
    // refuses to delete the token, and says in Russian what stayed.
    void signOutFinishesWhenTheStoreRefuses_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("sidebar") << "sidebar";
        QTest::newRow("idle") << "idle";
    }
    void signOutFinishesWhenTheStoreRefuses()
    {
        QFETCH(QString, how);
        Frame f(4);
        QVERIFY(f.shell());
        f.demo.store->refuseWrites = QStringList{QStringLiteral("token")};
        if (how == QLatin1String("sidebar")) {
            auto *item = f.app->findChild<QAbstractButton *>(QStringLiteral("nav_logout"));
            QVERIFY(item);
            QTest::mouseClick(item, Qt::LeftButton);
        } else {
            HomeShell::setMinuteMs(1);
            f.shell()->touch();
        }
        QTRY_VERIFY(!f.signedIn());
        QTRY_VERIFY(f.app->root()->kind() == Root::Kind::Login);
        QTRY_VERIFY(Toast::current(f.app.get()));
        const QString told = Toast::current(f.app.get())->text();
        QVERIFY2(told.startsWith(QStringLiteral("Вы вышли, но хранилище паролей не дало стереть вход")), qPrintable(told));
        QVERIFY2(!told.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))), qPrintable(told));
    }

    // The motion switch rebuilds the frame for the same sign-in: the home
    // shows what it showed (the shift's unticked tasks), and a wage paid
    // since sign-in waits for the next sign-in instead of popping up now.
    void motionSwitchKeepsWhatTheHomeShowed()
    {
        Frame f(1);
        QVERIFY(f.shell());
        QCOMPARE(f.shell()->shown(), QStringLiteral("home"));
        const auto tasks = [&]() -> QString {
            auto *b = f.app->findChild<QAbstractButton *>(QStringLiteral("homeTasks"));
            return b && b->isVisible() ? b->text() : QString();
        };
        QVERIFY(waitUntil([&] { return !tasks().isEmpty(); }));
        const QString before = tasks();
        QCOMPARE(before, QStringLiteral("Задачи смены: 7 не отмечено"));
        // The sign-in has had its look at the paid wages.
        QVERIFY(waitUntil([&] { return f.demo.prefs->read(wageSeenKey(QStringLiteral("demo"), 1)).has_value(); }));

        QPointer<HomeShell> old = f.shell();
        finish(devicePrefs().setMotion(Motion::off()));
        QTRY_VERIFY(!old);
        QVERIFY(waitUntil([&] { return tasks() == before; }));
        // F5 keeps it too.
        QTest::keyClick(f.shell()->page(), Qt::Key_F5);
        QVERIFY(!waitUntil([&] { return tasks() != before; }, 1000));
        QVERIFY(!waitUntil([&] { return f.app->findChild<QWidget *>(QStringLiteral("wagePaidNotice")); }, 1500));
    }
};

QTEST_MAIN(TestFrame)
#include "tst_frame.moc"
