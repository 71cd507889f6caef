// The staff page's rights matrix and audit log against a scripted back end:
// the columns and the groups as the payload gives them, the director's
// switches (the whole list sent, the role waiting for the read that
// follows, a refusal changing nothing) and everyone else's disabled ones;
// the log's lines, red on a failure or a lock, an empty log, a time that
// does not parse, and a refresh.

#include <QLabel>
#include <QTest>
#include <QVBoxLayout>
#include <QScrollBar>
#include <QScrollArea>

#include "core/data/staff_rights.h"
#include "core/errors.h"
#include "core/theme.h"
#include "core/session.h"
#include "screens/staff/staff_log.h"
#include "screens/staff/staff_roles.h"
#include "screens/staff/staff_screen.h"
#include "support/test_scope.h"
#include "support/toast_text.h"
#include "widgets/async_view.h"
#include "widgets/page_tabs.h"
#include "widgets/toast.h"

namespace {

QJsonObject perm(const QString &code, const QString &category)
{
    return {{"code", code}, {"label", "label " + code}, {"category", category}};
}

QJsonObject role(const QString &code, const QStringList &perms)
{
    return {{"role", code}, {"label", code.toLower()}, {"permissions", QJsonArray::fromStringList(perms)}};
}

QJsonObject payload(const QJsonArray &roles)
{
    return {{"permissions", QJsonArray{perm("cash:open", "Касса"), perm("bar:sell", "Бар"), perm("cash:close", "Касса")}},
            {"roles", roles}};
}

QJsonObject club()
{
    return payload({role("OWNER", {}), role("MANAGER", {"cash:open", "bar:sell", "cash:open"}),
                    role("CASHIER", {"cash:open"})});
}

struct Tab {
    StaffRoles roles;
    Tab()
    {
        roles.resize(1100, 700);
        roles.show();
    }
    RightSwitch *sw(const QString &r, const QString &code) const { return roles.switchOf(r, code); }
};

QJsonArray audit(const QJsonArray &entries) { return entries; }

} // namespace

class TestStaffRights : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { startScopesStill(); }

    void matrixFollowsThePayload()
    {
        const RolesPayload p = RolesPayload::fromJson(club());
        QCOMPARE(Rights::columns(p).size(), 2);
        QCOMPARE(Rights::columns(p).first().role, QStringLiteral("MANAGER"));
        // A category seen again keeps its first place and takes the later key.
        const QList<Rights::Group> groups = Rights::groups(p);
        QCOMPARE(groups.size(), 2);
        QCOMPARE(groups[0].category, QStringLiteral("Касса"));
        QCOMPARE(groups[0].permissions.size(), 2);
        QCOMPARE(groups[0].permissions[1].code, QStringLiteral("cash:close"));
        QCOMPARE(groups[1].category, QStringLiteral("Бар"));
        // Only the owner: the single column "Право".
        QVERIFY(Rights::columns(RolesPayload::fromJson(payload({role("OWNER", {})}))).isEmpty());
        // Off drops the first occurrence only; on appends at the end.
        const QStringList held{"cash:open", "bar:sell", "cash:open"};
        QCOMPARE(Rights::switched(held, "cash:open", false), (QStringList{"bar:sell", "cash:open"}));
        QCOMPARE(Rights::switched({"bar:sell"}, "cash:open", true), (QStringList{"bar:sell", "cash:open"}));
        QVERIFY_THROWS_EXCEPTION(TypeError, RolesPayload::fromJson(QJsonObject{{"roles", QJsonArray{QJsonObject{{"role", "X"}, {"permissions", 3}}}}}));
    }

    void onlyOwnerGivesTheSingleColumn()
    {
        TestScope t;
        t.signIn(QStringLiteral("OWNER"), {}, 1);
        t.backend.on("GET", "/api/roles", 200, payload({role("OWNER", {})}));
        Tab tab;
        QTRY_VERIFY(tab.roles.findChild<QWidget *>("rolesMatrix"));
        QVERIFY(!tab.roles.findChild<RightSwitch *>());
        QCOMPARE(tab.roles.findChildren<QLabel *>("rightsGroup").size(), 2);
        QVERIFY(tab.roles.findChild<QLabel *>("right_cash:close"));
    }

    void othersSeeDisabledSwitches()
    {
        TestScope t;
        t.signIn(QStringLiteral("MANAGER"), {QStringLiteral("staff:manage_employees")}, 2);
        t.backend.on("GET", "/api/roles", 200, club());
        Tab tab;
        QTRY_VERIFY(tab.sw("CASHIER", "cash:open"));
        QCOMPARE(tab.roles.findChild<QLabel *>("rolesNote")->text(),
                 QStringLiteral("Изменять права может только директор. У директора всегда полный доступ."));
        QVERIFY(tab.sw("CASHIER", "cash:open")->on());
        QVERIFY(!tab.sw("CASHIER", "bar:sell")->on());
        for (RightSwitch *s : tab.roles.findChildren<RightSwitch *>())
            QVERIFY(!s->isEnabled());
        tab.sw("CASHIER", "cash:open")->click();
        QCOMPARE(t.backend.count("PUT", "/api/roles/CASHIER"), 0);
    }

    // The director switches: the whole list goes, the role waits for the
    // read after it (a second switch of that role does nothing meanwhile),
    // and the switch moves only with the new payload.
    void directorSwitches()
    {
        TestScope t;
        t.signIn(QStringLiteral("OWNER"), {}, 1);
        t.backend.on("GET", "/api/roles", 200, club());
        Tab tab;
        QTRY_VERIFY(tab.sw("MANAGER", "cash:open"));
        QCOMPARE(tab.roles.findChild<QLabel *>("rolesNote")->text(),
                 QStringLiteral("Права выдаёт директор. У директора всегда полный доступ."));
        t.backend.delay("PUT", "/api/roles/MANAGER", 300, 200, QJsonObject{});
        tab.sw("MANAGER", "cash:open")->click();
        QTRY_COMPARE(t.backend.count("PUT", "/api/roles/MANAGER"), 1);
        QVERIFY(!tab.sw("MANAGER", "bar:sell")->isEnabled());
        QVERIFY(tab.sw("CASHIER", "bar:sell")->isEnabled());
        tab.sw("MANAGER", "bar:sell")->click(); // waits: nothing sent
        QCOMPARE(t.backend.sent("PUT", "/api/roles/MANAGER").first().json().toObject(),
                 (QJsonObject{{"permissions", QJsonArray{"bar:sell", "cash:open"}}}));
        QVERIFY(tab.sw("MANAGER", "cash:open")->on()); // not moved yet
        t.backend.on("GET", "/api/roles", 200,
                     payload({role("OWNER", {}), role("MANAGER", {"bar:sell", "cash:open"}), role("CASHIER", {"cash:open"})}));
        QTRY_VERIFY(tab.roles.pending().isEmpty());
        QTRY_VERIFY(tab.sw("MANAGER", "bar:sell")->isEnabled());
        QCOMPARE(t.backend.count("PUT", "/api/roles/MANAGER"), 1);
        // On again: the key at the end.
        t.backend.on("PUT", "/api/roles/CASHIER", 200, QJsonObject{});
        tab.sw("CASHIER", "bar:sell")->click();
        QTRY_COMPARE(t.backend.count("PUT", "/api/roles/CASHIER"), 1);
        QCOMPARE(t.backend.sent("PUT", "/api/roles/CASHIER").first().json().toObject(),
                 (QJsonObject{{"permissions", QJsonArray{"cash:open", "bar:sell"}}}));
    }

    void failedSwitchChangesNothing()
    {
        TestScope t;
        t.signIn(QStringLiteral("OWNER"), {}, 1);
        t.backend.on("GET", "/api/roles", 200, club());
        Tab tab;
        QTRY_VERIFY(tab.sw("CASHIER", "cash:open"));
        const int reads = t.backend.count("GET", "/api/roles");
        t.backend.on("PUT", "/api/roles/CASHIER", 403, QJsonObject{{"message", "Права меняет только директор"}});
        tab.sw("CASHIER", "cash:open")->click();
        QTRY_COMPARE(toastText(&tab.roles), QStringLiteral("Права меняет только директор"));
        QVERIFY(tab.sw("CASHIER", "cash:open")->on());
        QVERIFY(tab.sw("CASHIER", "cash:open")->isEnabled());
        QCOMPARE(t.backend.count("GET", "/api/roles"), reads);
    }

    // A switch that went through waits for the matrix to be read back: after
    // a failed read the shown lists are the old ones, and a second switch
    // would send one of them and undo the first. The matrix says it is not
    // current, and its retry brings the role back.
    void switchWaitsForAFreshMatrix()
    {
        TestScope t;
        t.signIn(QStringLiteral("OWNER"), {}, 1);
        t.backend.on("GET", "/api/roles", 200, club());
        Tab tab;
        QTRY_VERIFY(tab.sw("CASHIER", "bar:sell"));
        t.backend.on("PUT", "/api/roles/CASHIER", 200, QJsonObject{});
        t.backend.on("GET", "/api/roles", 500, QJsonObject{{"message", "Нет связи с базой"}});
        tab.sw("CASHIER", "bar:sell")->click();
        QTRY_COMPARE(t.backend.count("PUT", "/api/roles/CASHIER"), 1);
        auto *view = tab.roles.findChild<AsyncView *>();
        QTRY_VERIFY(view->stale());
        QVERIFY(!tab.sw("CASHIER", "bar:sell")->isEnabled());
        QVERIFY(!tab.sw("CASHIER", "cash:open")->isEnabled());
        QVERIFY(tab.sw("MANAGER", "bar:sell")->isEnabled());
        tab.sw("CASHIER", "cash:open")->click(); // waits: nothing sent
        QCOMPARE(t.backend.count("PUT", "/api/roles/CASHIER"), 1);

        t.backend.on("GET", "/api/roles", 200,
                     payload({role("OWNER", {}), role("MANAGER", {"cash:open", "bar:sell"}),
                              role("CASHIER", {"cash:open", "bar:sell"})}));
        if (auto *mark = tab.roles.findChild<StaleMark *>(); mark && mark->isVisible())
            Q_EMIT mark->retry();
        QTRY_VERIFY(tab.sw("CASHIER", "bar:sell")->isEnabled());
        QVERIFY(tab.sw("CASHIER", "bar:sell")->on());
        QVERIFY(!view->stale());
    }

    // A switch leaves the table where the user left it: neither the
    // sideways scroll nor the switch pressed moves, so the next click lands.
    // On a phone a whole role's column shows beside the names, scrolled or
    // not.
    void tableStaysWhereLeft_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("665 px") << 665;
        QTest::newRow("400 px") << 400;
    }
    void tableStaysWhereLeft()
    {
        QFETCH(int, width);
        TestScope t;
        t.signIn(QStringLiteral("OWNER"), {}, 1);
        const QJsonArray perms{
            QJsonObject{{"code", "cash:open"}, {"label", "Открывать и закрывать смену"}, {"category", "Касса, смена и деньги клуба"}},
            QJsonObject{{"code", "bar:sell"}, {"label", "Продавать товары бара гостям"}, {"category", "Бар, склад и закупки у поставщиков"}},
            QJsonObject{{"code", "cash:close"}, {"label", "Видеть выручку смены"}, {"category", "Касса, смена и деньги клуба"}}};
        const auto club = [&perms](const QStringList &cashier) {
            QJsonArray roles{role("OWNER", {})};
            for (const char *r : {"MANAGER", "SENIOR_ADMIN", "CASHIER", "OPERATOR", "CLEANER"})
                roles << role(r, QString::fromLatin1(r) == QLatin1String("CASHIER") ? cashier : QStringList{"cash:open"});
            return QJsonObject{{"permissions", perms}, {"roles", roles}};
        };
        t.backend.on("GET", "/api/roles", 200, club({"cash:open"}));
        QWidget window;
        window.resize(width, 900);
        auto *column = new QVBoxLayout(&window);
        auto *tab = new StaffRoles;
        column->addWidget(tab);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTRY_VERIFY(tab->switchOf("CASHIER", "bar:sell"));
        auto *scroll = tab->findChild<QScrollArea *>("rolesScroll");
        QScrollBar *bar = scroll->horizontalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0);
        QWidget *viewport = scroll->viewport();
        // The part of the view no frozen name covers.
        const auto open = [tab, viewport] {
            QRect view = viewport->rect();
            if (auto *names = tab->findChild<QWidget *>("rolesFrozenNames"); names && names->isVisible())
                view.setLeft(names->geometry().right() + 1);
            return view;
        };
        const auto inView = [viewport, &open](QWidget *w) {
            return open().contains(QRect(w->mapTo(viewport, QPoint(0, 0)), w->size()));
        };
        // A role whose head and switches are all in sight.
        const auto wholeColumn = [tab, &inView] {
            for (const char *r : {"MANAGER", "SENIOR_ADMIN", "CASHIER", "OPERATOR", "CLEANER"}) {
                auto *head = tab->findChild<QWidget *>(QStringLiteral("roleHead_") + QLatin1String(r));
                bool all = head && inView(head);
                for (const char *code : {"cash:open", "bar:sell", "cash:close"})
                    all = all && inView(tab->switchOf(QLatin1String(r), QLatin1String(code)));
                if (all)
                    return QString::fromLatin1(r);
            }
            return QString();
        };
        QTRY_VERIFY(!wholeColumn().isEmpty());
        // Where there is room, sideways to the cashier's column first, just
        // right of the frozen names; a phone-wide table stays at its start.
        if (width > 500) {
            auto *frozen = tab->findChild<QWidget *>("rolesFrozenNames");
            const int covered = frozen && frozen->isVisible() ? frozen->width() : 0;
            bar->setValue(qMin(bar->maximum(), tab->findChild<QWidget *>("roleHead_CASHIER")->x() - covered - 8));
            QTRY_VERIFY(!wholeColumn().isEmpty());
        }
        // Where the eye finds the switch once the table is laid out: a busy
        // machine may still hold the last layout pass of the first read.
        for (int pass = 0; pass < 3; ++pass) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::processEvents();
        }
        const QString role = wholeColumn();
        RightSwitch *sw = tab->switchOf(role, "bar:sell");
        const int sideways = bar->value();
        const QPoint at = sw->mapTo(&window, QPoint(sw->width() / 2, sw->height() / 2));

        t.backend.on("PUT", "/api/roles/" + role, 200, QJsonObject{});
        QJsonObject after = club({"cash:open"});
        QJsonArray roles = after.value("roles").toArray();
        for (qsizetype i = 0; i < roles.size(); ++i)
            if (roles[i].toObject().value("role").toString() == role)
                roles[i] = QJsonValue(::role(role, {"cash:open", "bar:sell"}));
        after.insert("roles", roles);
        t.backend.on("GET", "/api/roles", 200, after);
        QTest::mouseClick(sw, Qt::LeftButton);
        QTRY_COMPARE(t.backend.count("PUT", "/api/roles/" + role), 1);
        QTRY_VERIFY(tab->pending().isEmpty() && sw->on() && sw->isEnabled());
        QCoreApplication::processEvents();
        QCOMPARE(bar->value(), sideways);
        QCOMPARE(sw->mapTo(&window, QPoint(sw->width() / 2, sw->height() / 2)), at);
        QVERIFY(inView(sw));
        QVERIFY(!wholeColumn().isEmpty());
        // The next click lands on the same switch: off again.
        QCOMPARE(window.childAt(at), static_cast<QWidget *>(sw));
    }

    void rolesLoadErrorInRed()
    {
        TestScope t;
        t.signIn(QStringLiteral("OWNER"), {}, 1);
        t.backend.on("GET", "/api/roles", 500, QJsonObject{{"message", "Нет связи с базой"}});
        Tab tab;
        ErrorRetry *error = nullptr;
        QTRY_VERIFY((error = tab.roles.findChild<ErrorRetry *>("rolesError")) && error->isVisible());
        QCOMPARE(error->text(), QStringLiteral("Нет связи с базой"));
    }

    void auditLines_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("red");
        QTest::newRow("failed") << "auth.pin_failed" << true;
        QTest::newRow("locked anywhere") << "user_locked_out" << true;
        QTest::newRow("a plain sign-in") << "auth.pin" << false;
        QTest::newRow("capitals are another word") << "auth.FAILED" << false;
    }
    void auditLines()
    {
        QFETCH(QString, action);
        QFETCH(bool, red);
        const AuditLog log = AuditLog::fromJson(QJsonArray{QJsonObject{{"at", "2025-03-07T05:30:00Z"}, {"action", action}, {"text", "t"}}});
        QCOMPARE(AuditLines::textColor(log.entries[0]), red ? Tl::red : Tl::text);
        QCOMPARE(AuditLines::timeText(log.entries[0]), QStringLiteral("07.03 10:30"));
    }

    void logTab()
    {
        TestScope t;
        t.signIn(QStringLiteral("OWNER"), {}, 1);
        t.backend.on("GET", "/api/audit", 200,
                     audit({QJsonObject{{"at", "вчера"}, {"action", "auth.pin"}, {"text", "Вход по PIN — Алия"}},
                            QJsonObject{{"at", "2025-03-07T05:30:00Z"}, {"action", "auth.locked"}, {"text", "Вход закрыт"}}}));
        StaffLog log;
        log.resize(900, 600);
        log.show();
        QTRY_VERIFY(log.lines());
        QCOMPARE(log.lines()->entries().size(), 2);
        QCOMPARE(AuditLines::timeText(log.lines()->entries()[0]), QString()); // a bad time shows none
        QCOMPARE(log.lines()->entries()[0].text, QStringLiteral("Вход по PIN — Алия"));
        QTRY_COMPARE(log.lines()->height(), 2 * AuditLines::lineHeight);
        // The refresh reads again; an empty log is an empty list, no note.
        t.backend.on("GET", "/api/audit", 200, QJsonArray{});
        log.findChild<QAbstractButton *>("auditRefresh")->click();
        QTRY_VERIFY(log.lines()->entries().isEmpty());
        QVERIFY(!log.findChild<ErrorRetry *>("auditError"));
        QTRY_COMPARE(log.lines()->height(), 0);
    }

    void logLoadErrorInRed()
    {
        TestScope t;
        t.signIn(QStringLiteral("OWNER"), {}, 1);
        t.backend.on("GET", "/api/audit", 403, QJsonObject{{"message", "Недостаточно прав"}});
        StaffLog log;
        log.resize(900, 600);
        log.show();
        ErrorRetry *error = nullptr;
        QTRY_VERIFY((error = log.findChild<ErrorRetry *>("auditError")) && error->isVisible());
        QCOMPARE(error->text(), QStringLiteral("Недостаточно прав"));
        QVERIFY(!log.lines());
    }

    void screenTabsLeadToTheBodies()
    {
        TestScope t;
        t.signIn(QStringLiteral("OWNER"), {}, 1);
        t.backend.on("GET", "/api/employees", 200, QJsonArray{});
        t.backend.on("GET", "/api/roles", 200, club());
        t.backend.on("GET", "/api/audit", 200, QJsonArray{});
        StaffScreen screen;
        screen.resize(1280, 800);
        screen.show();
        auto *tabs = screen.findChild<PageTabs *>("staffTabs");
        tabs->tab(QStringLiteral("roles"))->click();
        QTRY_VERIFY(screen.findChild<StaffRoles *>());
        QVERIFY(!screen.findChild<QWidget *>("staffSearch")->isVisible());
        tabs->tab(QStringLiteral("log"))->click();
        QTRY_VERIFY(screen.findChild<StaffLog *>());
        QTRY_VERIFY(!screen.findChild<StaffRoles *>());
        tabs->tab(QStringLiteral("people"))->click();
        QTRY_VERIFY(screen.findChild<QWidget *>("staffSearch")->isVisible());
    }
};

QTEST_MAIN(TestStaffRights)
#include "tst_staff_rights.moc"
