// Who sees which sections: the visible list, the main menu, the phone tabs
// and the sidebar groups, per role and permissions.

#include <QTest>

#include "core/navigation.h"
#include "core/session.h"
#include "screens/nav_icons.h"
#include "widgets/icons.h"

namespace {

Me employee(const QString &role, const QStringList &permissions = {})
{
    Me me;
    me.id = 9;
    me.name = QStringLiteral("Тест");
    me.role = role;
    me.permissions = permissions;
    return me;
}

const QString kTop = "orvo home orvobank acc credit pc orders lounge hall zones tasks reports invoices payments "
                     "staff tech settings bar cash bookings recon inventory suppliers debts redzone lost service calls";

QStringList words(const QString &s) { return s.split(QLatin1Char(' '), Qt::SkipEmptyParts); }

} // namespace

class TestNavigation : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void table()
    {
        QCOMPARE(sectionTable().size(), 28);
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
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, sectionByKey("nope"));
        QCOMPARE(logoutSection().title, QStringLiteral("Выход"));
        QVERIFY(!settingsEntrySection().permission);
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

        QTest::newRow("owner without permissions")
            << "OWNER" << QStringList{} << false << kTop << "home orvo orvobank reports"
            << "orvo home orvobank acc credit pc orders lounge hall tasks reports invoices payments";
        QTest::newRow("owner named operator keeps only floor")
            << "OWNER" << QStringList{} << true
            << "orvobank acc credit pc orders lounge hall zones tasks reports payments staff tech settings bar "
               "bookings suppliers debts lost calls"
            << "orvobank reports" << "orvobank acc credit pc orders lounge hall tasks reports payments";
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
        const QList<Section> some{sectionByKey("reports"), sectionByKey("home"), sectionByKey("pc")};
        QCOMPARE(keysOf(phoneTabs(owner, some, false)), words("home reports"));
        QVERIFY(phoneTabs(owner, {}, false).isEmpty());
    }

    void groups_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("groups"); // title:keys;title:keys
        QTest::newRow("six in one untitled group") << "tech orvo zones credit home pc" << ":tech orvo zones credit home pc";
        QTest::newRow("seven are grouped")
            << "home orvo orvobank pc tech recon bar"
            << ":home;Деньги:orvobank recon;Смена:orvo pc bar;Управление:tech";
        QTest::newRow("no home no untitled group")
            << "orvo orvobank pc tech recon bar staff" << "Деньги:orvobank recon;Смена:orvo pc bar;Управление:tech staff";
        QTest::newRow("empty") << "" << ":";
    }
    void groups()
    {
        QFETCH(QString, keys);
        QFETCH(QString, groups);
        QList<Section> sections;
        for (const QString &k : words(keys))
            sections << sectionByKey(k);
        QStringList got;
        for (const NavGroup &g : navGroups(sections))
            got << g.first + QLatin1Char(':') + keysOf(g.second).join(QLatin1Char(' '));
        QCOMPARE(got.join(QLatin1Char(';')), groups);
    }
};

QTEST_MAIN(TestNavigation)
#include "tst_navigation.moc"
