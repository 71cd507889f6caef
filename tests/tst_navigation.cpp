// Who sees which sections: the visible list, the main menu, the phone tabs
// and the sidebar groups, per role and permissions.

#include <QTest>

#include <algorithm>

#include "core/navigation.h"
#include "core/session.h"
#include "screens/frame/nav_icons.h"
#include "widgets/icons.h"

namespace {

// Checks what an employee is offered by the navigation code. A test builds a Me from a role and
// permissions, gets the visible list from visibleSections, passes it to phoneTabs and
// menuSections, and compares the keys with expected strings. frameNav, which gives the whole
// answer at once, is checked against that same chain, so the two cannot drift apart. Further tests
// look at the section table itself, where orders, tab slots, icons and badges must fit together.
// The tests share no changing state.
Me employee(const QString &role, const QStringList &permissions = {})
{
    Me me;
    me.id = 9;
    me.name = QStringLiteral("Тест");
    me.role = role;
    me.permissions = permissions;
    return me;
}

// All 28 keys in the order an owner gets them, even without permissions. A new section or a
// changed order has to be repeated here.
const QString kTop = "orvo home orvobank acc credit pc orders lounge hall zones tasks reports invoices payments "
                     "staff tech settings bar cash bookings recon inventory suppliers debts redzone lost service calls";

// Skipping empty parts turns an expected "" into an empty list, not into a list with one empty
// key, which would not equal an empty result.
QStringList words(const QString &s) { return s.split(QLatin1Char(' '), Qt::SkipEmptyParts); }

// title:keys;title:keys
QString groupsText(const QList<NavGroup> &groups)
{
    // A group without a title still writes its colon, so one untitled group without keys reads ":"
    // while no groups at all would read "".
    QStringList got;
    for (const NavGroup &g : groups)
        got << g.first + QLatin1Char(':') + keysOf(g.second).join(QLatin1Char(' '));
    return got.join(QLatin1Char(';'));
}

} // namespace

// Qt Test runs the private slots as tests and takes the rows for X from X_data. The slots
// operatorMode and frameNav hide the free functions of the same names, so calls to those need the
// leading ::.
class TestNavigation : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void table()
    {
        QCOMPARE(sectionTable().size(), 28);
        // Sets drop duplicates, so their sizes prove the values distinct: two rows with one key
        // would leave 27 keys here.
        QSet<QString> keys, icons;
        for (const Section &s : sectionTable()) {
            keys << s.key;
            QVERIFY(!s.stage);
            QVERIFY2(hasKitIcon(s.icon), qPrintable(s.key + " " + s.icon));
            icons << s.icon;
        }
        QCOMPARE(keys.size(), 28);
        // Only acc and debts share a drawing (both are receipts).
        QCOMPARE(icons.size(), 27);
        QCOMPARE(sectionByKey("hall").barTitle(), QStringLiteral("Зал"));
        QCOMPARE(sectionByKey("pc").barTitle(), QStringLiteral("ПК"));
        QCOMPARE(sectionByKey("invoices").permission.value_or(QString()), QStringLiteral("cash:open_shift"));
        QVERIFY(sectionByKey("tech").topOnly);
        QCOMPARE(logoutSection().title, QStringLiteral("Выход"));
        QVERIFY(!settingsEntrySection().permission);
    }

    // The columns that replace the old key lists must stay whole: a row added
    // without its order never shows, two tabs on one slot swap at random.
    void tableColumnsAreWhole()
    {
        // The two orders are collected apart, because a topOnly section may have a negative
        // staffOrder. On any other row that is a failure.
        QList<int> top, staff;
        QMap<QString, QMap<int, QString>> tabs; // tab set: slot -> key
        QSet<QString> screens;
        for (const Section &s : sectionTable()) {
            top << s.topOrder;
            if (s.staffOrder >= 0)
                staff << s.staffOrder;
            else
                QVERIFY2(s.topOnly, qPrintable(s.key + " has no place for the staff"));
            // A slot below zero means the section is no tab in that set. Slots are claimed one by
            // one, so a clash is reported with the key of the second row that wants the slot.
            for (const auto &[set, slot] : {std::pair{"top", s.tabs.top}, std::pair{"bartender", s.tabs.bartender},
                                            std::pair{"operator", s.tabs.operatorMode}, std::pair{"staff", s.tabs.staff}}) {
                if (slot < 0)
                    continue;
                QVERIFY2(!tabs[set].contains(slot), qPrintable(s.key + " shares a tab slot"));
                tabs[set][slot] = s.key;
            }
            QVERIFY2(!s.screen.isEmpty() && !screens.contains(s.screen), qPrintable(s.key));
            screens << s.screen;
            // A count badge names its key of the counts answer; no other kind does.
            QVERIFY2((s.badge.from == BadgeFrom::NavCounts) == !s.badge.count.isEmpty(), qPrintable(s.key));
        }
        // After sorting, value and position must agree, which catches gaps and duplicates alike: 0
        // 1 3 fails at index 2, and so does 0 1 1 3.
        std::sort(top.begin(), top.end());
        std::sort(staff.begin(), staff.end());
        for (int i = 0; i < top.size(); ++i)
            QCOMPARE(top[i], i);
        for (int i = 0; i < staff.size(); ++i)
            QCOMPARE(staff[i], i);
        // QMap gives its keys in ascending order, so this comparison demands exactly four tabs, in
        // slots 0 to 3, of each set.
        for (const auto &set : tabs)
            QCOMPARE(set.keys(), (QList<int>{0, 1, 2, 3}));
        QCOMPARE(sectionByKey("orvo").screen, QStringLiteral("CashScreen"));
        QCOMPARE(sectionByKey("cash").screen, QStringLiteral("ShiftScreen"));
        // The badge column: what the pill beside an entry counts.
        QCOMPARE(sectionByKey("redzone").badge, (SectionBadge{BadgeFrom::NavCounts, "redzone", true}));
        QCOMPARE(sectionByKey("debts").badge, (SectionBadge{BadgeFrom::NavCounts, "debts", false}));
        QCOMPARE(sectionByKey("lounge").badge.from, BadgeFrom::Lounge);
        QCOMPARE(sectionByKey("hall").badge.from, BadgeFrom::Hall);
        QCOMPARE(sectionByKey("orders").badge.from, BadgeFrom::OpenOrders);
        QCOMPARE(sectionByKey("orvo").badge.from, BadgeFrom::None);
    }

    // A mistyped key is no crash: it stands in as a section nobody is offered,
    // and a frame asked for it shows its default.
    void unknownKeyIsSafe()
    {
        // Has to come before the lookup. The test also fails if the announced warning does not
        // arrive, so the warning itself is checked.
        QTest::ignoreMessage(QtWarningMsg, "no section orvoo");
        const Section typo = sectionByKey("orvoo");
        QCOMPARE(typo.key, QStringLiteral("orvoo"));
        QCOMPARE(typo.title, QStringLiteral("orvoo"));
        QVERIFY(!hasSection("orvoo"));
        QVERIFY(!typo.permission);
        const Me owner = employee("OWNER");
        QVERIFY(phoneTabs(owner, {typo}, false).isEmpty());
        QCOMPARE(::frameNav(owner, false, true, QStringLiteral("orvoo")).shown, QStringLiteral("home"));
    }

    void operatorMode_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<qint64>("id");
        // A value streamed into a row must have the exact type of its column, hence qint64(3) and
        // the alias O in the rows below.
        QTest::addColumn<std::optional<qint64>>("cashier");
        QTest::addColumn<std::optional<qint64>>("operatorId");
        QTest::addColumn<bool>("mode");
        using O = std::optional<qint64>;
        // Keeping the till wins over being named operator: employee 3 is both, and the mode stays
        // off.
        QTest::newRow("cashier also named operator") << "CASHIER" << qint64(3) << O(3) << O(3) << false;
        QTest::newRow("named operator") << "CASHIER" << qint64(3) << O(4) << O(3) << true;
        QTest::newRow("somebody else operates") << "CASHIER" << qint64(3) << O(4) << O(5) << false;
        // The OPERATOR role is enough with nobody named, and even without a shift. It gives way
        // when that employee is the cashier, as 5 is two rows down.
        QTest::newRow("OPERATOR not the cashier") << "OPERATOR" << qint64(5) << O(4) << O() << true;
        QTest::newRow("OPERATOR without a shift") << "OPERATOR" << qint64(5) << O() << O() << true;
        QTest::newRow("OPERATOR keeping the till") << "OPERATOR" << qint64(5) << O(5) << O(5) << false;
        // Empty optionals mean nobody and must not be taken for the employee whose id is 0.
        QTest::newRow("no shift, employee 0") << "CASHIER" << qint64(0) << O() << O() << false;
        QTest::newRow("owner named operator") << "OWNER" << qint64(1) << O() << O(1) << true;
    }
    void operatorMode()
    {
        QFETCH(QString, role);
        QFETCH(qint64, id);
        QFETCH(std::optional<qint64>, cashier);
        QFETCH(std::optional<qint64>, operatorId);
        QFETCH(bool, mode);
        Me me = employee(role);
        // employee() hands out id 9, so the row's id must replace it before it is compared with
        // the cashier and the operator.
        me.id = id;
        QCOMPARE(::operatorMode(me, cashier, operatorId), mode);
    }

    void frameNav_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QStringList>("permissions");
        QTest::addColumn<bool>("operatorMode");
        QTest::addColumn<bool>("accEnabled");
        QTest::addColumn<QString>("asked");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("settingsArea");
        QTest::addColumn<QString>("adminMenu");
        QTest::addColumn<QString>("more");
        const QStringList cashier{"bar:sell_products", "cash:open_shift", "cash:close_shift", "inventory:view_stock"};

        // The default is the first phone tab, not the first visible section: the visible list
        // starts with orvo, the tabs with home. The 28 sections less the four tabs leave 24 in
        // more.
        QTest::newRow("owner lands home")
            << "OWNER" << QStringList{} << false << true << QString() << "home" << "zones staff tech settings"
            << "bar cash bookings recon inventory suppliers debts redzone lost service calls"
            << "acc credit pc orders lounge hall zones tasks invoices payments staff tech settings bar cash bookings "
               "recon inventory suppliers debts redzone lost service calls";
        // Without bookkeeping acc leaves the visible list, so asking for it falls back to home,
        // and more shrinks from 24 to 23.
        QTest::newRow("owner without bookkeeping")
            << "OWNER" << QStringList{} << false << false << "acc" << "home" << "zones staff tech settings"
            << "bar cash bookings recon inventory suppliers debts redzone lost service calls"
            << "credit pc orders lounge hall zones tasks invoices payments staff tech settings bar cash bookings "
               "recon inventory suppliers debts redzone lost service calls";
        // debts is no tab here but is shown as asked: what counts for a request is the visible
        // list, not the tabs.
        QTest::newRow("cashier asks for a visible section")
            << "CASHIER" << cashier << false << true << "debts" << "debts" << "" << ""
            << "orders lounge hall bookings debts redzone invoices recon inventory lost service calls";
        QTest::newRow("cashier asks for staff") << "CASHIER" << cashier << false << true << "staff" << "orvo" << ""
                                                << "" << "orders lounge hall bookings debts redzone invoices recon "
                                                         "inventory lost service calls";
        // tasks is no tab in operator mode. With no tab to land on, the frame shows the first
        // visible section, which also stays in more.
        QTest::newRow("no tab visible: the first section")
            << "CASHIER" << QStringList{"tasks:manage"} << true << true << QString() << "tasks" << "" << "" << "tasks";
        QTest::newRow("nothing visible") << "OPERATOR" << QStringList{} << true << true << "orvo" << "" << "" << ""
                                         << "";
    }
    void frameNav()
    {
        QFETCH(QString, role);
        QFETCH(QStringList, permissions);
        QFETCH(bool, operatorMode);
        QFETCH(bool, accEnabled);
        QFETCH(QString, asked);
        QFETCH(QString, shown);
        QFETCH(QString, settingsArea);
        QFETCH(QString, adminMenu);
        QFETCH(QString, more);
        const Me me = employee(role, permissions);
        // A null string in the row means nothing was asked and becomes nullopt. An empty but
        // non-null one would be passed on as a key.
        const FrameNav nav =
            ::frameNav(me, operatorMode, accEnabled, asked.isNull() ? std::nullopt : std::optional<QString>(asked));
        QCOMPARE(nav.shown, shown);
        QCOMPARE(keysOf(nav.settingsArea), words(settingsArea));
        QCOMPARE(keysOf(nav.adminMenu), words(adminMenu));
        QCOMPARE(keysOf(nav.more), words(more));
        // The rest is what the single functions give for the same inputs.
        QList<Section> visible = visibleSections(me, operatorMode);
        // visibleSections knows nothing of accEnabled, so the filter is repeated here. It must run
        // before phoneTabs and menuSections get the list, or the expected values would still
        // contain acc.
        if (!accEnabled)
            visible.removeIf([](const Section &s) { return s.key == QLatin1String("acc"); });
        QCOMPARE(keysOf(nav.visible), keysOf(visible));
        QCOMPARE(keysOf(nav.tabs), keysOf(phoneTabs(me, visible, operatorMode)));
        QCOMPARE(groupsText(nav.groups), groupsText(navGroups(menuSections(me, visible))));
    }

    void perRole_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QStringList>("permissions");
        QTest::addColumn<bool>("operatorMode");
        QTest::addColumn<QString>("visible");
        QTest::addColumn<QString>("tabs");
        QTest::addColumn<QString>("menu");

        const QStringList sell{"bar:sell_products"};
        const QStringList cashier{"bar:sell_products", "cash:open_shift", "cash:close_shift", "inventory:view_stock"};
        const QStringList manager{"bar:sell_products", "cash:open_shift", "finance:view_expenses",
                                  "finance:monthly_payments", "inventory:suppliers", "inventory:view_stock",
                                  "staff:manage_employees", "tasks:manage"};

        // The 13 menu keys are the 28 less the four of the settings area and the eleven of the
        // admin menu, as listed in the owner row of frameNav_data.
        QTest::newRow("owner without permissions")
            << "OWNER" << QStringList{} << false << kTop << "home orvo orvobank reports"
            << "orvo home orvobank acc credit pc orders lounge hall tasks reports invoices payments";
        // Operator mode takes orvo, home, invoices, cash, recon, inventory, redzone and service
        // from the owner, 28 less 8. The tabs still come from the top set, so losing home and orvo
        // leaves two, and the operator tabs are not used.
        QTest::newRow("owner named operator keeps only floor")
            << "OWNER" << QStringList{} << true
            << "orvobank acc credit pc orders lounge hall zones tasks reports payments staff tech settings bar "
               "bookings suppliers debts lost calls"
            << "orvobank reports" << "orvobank acc credit pc orders lounge hall tasks reports payments";
        // A developer shares the owner's order and tab set but not the full list: seven sections
        // show, and the fourth tab, reports, is missing with its section.
        QTest::newRow("developer without permissions")
            << "DEVELOPER" << QStringList{} << false << "orvo home orvobank acc credit zones tech"
            << "home orvo orvobank" << "orvo home orvobank acc credit";
        QTest::newRow("cashier with cash only")
            << "CASHIER" << QStringList{"cash:open_shift"} << false << "orvo cash invoices recon" << "orvo cash"
            << "orvo cash invoices recon";
        QTest::newRow("demo cashier")
            << "CASHIER" << cashier << false
            << "orvo pc orders lounge hall bookings cash debts redzone invoices bar recon inventory lost service calls"
            << "orvo cash pc bar" << "orvo pc orders lounge hall bookings cash debts redzone invoices recon inventory lost service calls";
        QTest::newRow("bartender")
            << "BARTENDER" << sell << false << "pc orders lounge debts bar lost calls" << "lounge bar orders calls"
            << "pc orders lounge debts bar lost calls";
        // The bartender's tabs come before operator mode's.
        QTest::newRow("bartender named operator")
            << "BARTENDER" << sell << true << "pc orders lounge debts bar lost calls" << "lounge bar orders calls"
            << "pc orders lounge debts bar lost calls";
        // Outside operator mode cash:open_shift brings orvo, cash, invoices and recon, as in the
        // cash-only row. Here the same permission brings none of them.
        QTest::newRow("operator mode")
            << "CASHIER" << QStringList{"bar:sell_products", "cash:open_shift"} << true
            << "pc orders lounge hall bookings debts bar lost calls" << "hall pc orders calls"
            << "pc orders lounge hall bookings debts lost calls";
        QTest::newRow("manager sees suppliers in menu")
            << "MANAGER" << manager << false
            << "orvo pc orders lounge hall bookings cash debts redzone invoices bar recon inventory suppliers lost "
               "service tasks reports payments staff calls"
            << "orvo cash pc bar"
            << "orvo pc orders lounge hall bookings cash debts redzone invoices recon inventory suppliers lost "
               "service tasks reports payments calls";
        // orvo needs no permission, so a cleaner still has one section. The next row shows that
        // operator mode takes even that away.
        QTest::newRow("cleaner without permissions")
            << "CLEANER" << QStringList{} << false << "orvo" << "orvo" << "orvo";
        QTest::newRow("operator without sell sees nothing")
            << "OPERATOR" << QStringList{"inventory:view_stock"} << true << "" << "" << "";
    }
    void perRole()
    {
        QFETCH(QString, role);
        QFETCH(QStringList, permissions);
        QFETCH(bool, operatorMode);
        QFETCH(QString, visible);
        QFETCH(QString, tabs);
        QFETCH(QString, menu);
        const Me me = employee(role, permissions);
        const QList<Section> shown = visibleSections(me, operatorMode);
        QCOMPARE(keysOf(shown), words(visible));
        QCOMPARE(keysOf(phoneTabs(me, shown, operatorMode)), words(tabs));
        QCOMPARE(keysOf(menuSections(me, shown)), words(menu));
    }

    void phoneTabsSkipUnseenKeys()
    {
        const Me owner = employee("OWNER");
        // The result follows the tab slots and not this list, so home comes before reports. pc is
        // dropped because it has no slot in the top set.
        const QList<Section> some{sectionByKey("reports"), sectionByKey("home"), sectionByKey("pc")};
        QCOMPARE(keysOf(phoneTabs(owner, some, false)), words("home reports"));
        QVERIFY(phoneTabs(owner, {}, false).isEmpty());
    }

    void groups_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("groups"); // title:keys;title:keys
        // Up to six sections stay in one untitled group, in the order given. The seventh brings in
        // the titled groups.
        QTest::newRow("six in one untitled group") << "tech orvo zones credit home pc" << ":tech orvo zones credit home pc";
        // Inside a group the given order holds: recon follows orvobank although pc and tech stand
        // between them in the input.
        QTest::newRow("seven are grouped")
            << "home orvo orvobank pc tech recon bar"
            << ":home;Деньги:orvobank recon;Смена:orvo pc bar;Управление:tech";
        QTest::newRow("no home no untitled group")
            << "orvo orvobank pc tech recon bar staff" << "Деньги:orvobank recon;Смена:orvo pc bar;Управление:tech staff";
        // An empty list also stays under the limit, so it gives one untitled group without keys,
        // not an empty list of groups.
        QTest::newRow("empty") << "" << ":";
    }
    void groups()
    {
        QFETCH(QString, keys);
        QFETCH(QString, groups);
        QList<Section> sections;
        for (const QString &k : words(keys))
            sections << sectionByKey(k);
        QCOMPARE(groupsText(navGroups(sections)), groups);
    }
};

// The moc include after this line is needed because the Q_OBJECT class is defined in a source file
// and not in a header.
QTEST_MAIN(TestNavigation)
#include "tst_navigation.moc"
