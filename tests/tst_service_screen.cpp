// The service centre: its strict reader, the search with the three-digit
// phone rule, the tab that falls back to «Все», the call and chat links,
// the form's rules and body, a form that keeps its clientId across a
// failure, and the page against a scripted back end.

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

#include "core/data/service.h"
#include "core/errors.h"
#include "core/platform.h"
#include "core/session.h"
#include "screens/service/service_card.h"
#include "screens/service/service_forms.h"
#include "screens/service/service_screen.h"
#include "support/fake_outside.h"
#include "support/sheet_page.h"
#include "support/test_scope.h"
#include "support/toast_text.h"
#include "widgets/async_view.h"
#include "widgets/form_fields.h"
#include "widgets/lazy_grid.h"
#include "widgets/page_tabs.h"
#include "widgets/sheet.h"
#include "widgets/toast.h"

namespace {

QJsonObject contact(int id, const QString &name, const QString &phone, const QStringList &specs,
                    const QString &phone2 = {})
{
    QJsonObject o{{"id", id}, {"name", name}, {"phone", phone}, {"specs", QJsonArray::fromStringList(specs)}};
    if (!phone2.isEmpty())
        o.insert("phone2", phone2);
    return o;
}

QJsonObject payload(bool canDelete = true)
{
    return {{"contacts", QJsonArray{contact(1, "Комп-Сервис", "+7 701 555 12 34", {"ПК", "Мониторы"},
                                            "8 (727) 355-10-20"),
                                    contact(2, "Прохлада", "87012223344", {"Кондиционеры"}),
                                    contact(3, "Электрик Саян", "7059876543", {"Электрика"})}},
            {"specs", QJsonArray{"ПК", "Мониторы", "Кондиционеры", "Электрика", "Мебель"}},
            {"canDelete", canDelete}};
}

QStringList idsOf(const QList<ServiceContact> &contacts)
{
    QStringList out;
    for (const ServiceContact &c : contacts)
        out << c.id;
    return out;
}

} // namespace

class TestServiceScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { startScopesStill(); }

    void readerDefaultsAndRefusals()
    {
        const ServicePayload p = ServicePayload::fromJson(payload());
        QCOMPARE(p.contacts.size(), 3);
        QCOMPARE(p.contacts[0].id, QStringLiteral("1"));
        QCOMPARE(p.contacts[0].specs, (QStringList{"ПК", "Мониторы"}));
        QVERIFY(p.canDelete);
        const ServicePayload empty = ServicePayload::fromJson(QJsonObject{{"canDelete", "yes"}});
        QVERIFY(empty.contacts.isEmpty() && empty.specs.isEmpty());
        QVERIFY(!empty.canDelete); // only true counts
        QVERIFY_THROWS_EXCEPTION(TypeError, ServicePayload::fromJson(QJsonArray{}));
        QVERIFY_THROWS_EXCEPTION(TypeError, ServicePayload::fromJson(QJsonObject{{"specs", QJsonArray{1}}}));
        QVERIFY_THROWS_EXCEPTION(
            TypeError, ServicePayload::fromJson(QJsonObject{{"contacts", QJsonArray{QJsonObject{{"name", 5}}}}}));
    }

    void idStaysInOneSegment()
    {
        QCOMPARE(Service::contactPath("7"), QStringLiteral("/api/service/7"));
        QCOMPARE(Service::contactPath("a/b?c", "delete"), QStringLiteral("/api/service/a%2Fb%3Fc/delete"));
    }

    void search_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("everyone") << "all" << "  " << QStringList{"1", "2", "3"};
        QTest::newRow("name, any case") << "all" << "КОМП" << QStringList{"1"};
        QTest::newRow("speciality text") << "all" << "кондиц" << QStringList{"2"};
        QTest::newRow("two digits find no phone") << "all" << "55" << QStringList{};
        QTest::newRow("three digits in phone2") << "all" << "355" << QStringList{"1"};
        QTest::newRow("digits across signs") << "all" << "222-33" << QStringList{"2"};
        QTest::newRow("tab filters") << "ПК" << "" << QStringList{"1"};
        QTest::newRow("tab and search") << "ПК" << "987" << QStringList{};
        QTest::newRow("an unused tab falls back") << "Мебель" << "" << QStringList{"1", "2", "3"};
    }

    void search()
    {
        QFETCH(QString, tab);
        QFETCH(QString, query);
        QFETCH(QStringList, ids);
        QCOMPARE(idsOf(Service::shown(ServicePayload::fromJson(payload()), tab, query)), ids);
    }

    void tabsOnlyForUsedSpecialities()
    {
        const ServicePayload p = ServicePayload::fromJson(payload());
        const Service::Tabs tabs = Service::tabs(p);
        QCOMPARE(tabs.size(), 5);
        QCOMPARE(tabs.first().second, QStringLiteral("Все · 3"));
        QCOMPARE(tabs.last().first, QStringLiteral("Электрика")); // "Мебель" has nobody
        QCOMPARE(Service::shownTab(p, "Мебель"), Service::all);
        QCOMPARE(Service::shownTab(p, "ПК"), QStringLiteral("ПК"));
    }

    void links_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("call");
        QTest::addColumn<bool>("chat");
        QTest::newRow("8 and ten digits") << "8 (701) 555-12-34" << "tel:+77015551234" << true;
        QTest::newRow("ten digits") << "701 555 12 34" << "tel:+77015551234" << true;
        QTest::newRow("nine digits") << "355-10-20-12" << "tel:+355102012" << false;
    }

    void links()
    {
        QFETCH(QString, phone);
        QFETCH(QString, call);
        QFETCH(bool, chat);
        QCOMPARE(Service::callLink(phone), call);
        const auto link = Service::chatLink(phone, "Zelmor");
        QCOMPARE(link.has_value(), chat);
        if (link) {
            QVERIFY(link->toString().contains("/77015551234?text="));
            QVERIFY(link->toString(QUrl::FullyDecoded).contains("Здравствуйте! Это компьютерный клуб Zelmor. "));
        }
    }

    void greetingNamesTheSignedInClub()
    {
        QCOMPARE(Service::greeting("Арена"), QStringLiteral("Здравствуйте! Это компьютерный клуб Арена. "));
        QCOMPARE(Service::greeting("  "), QStringLiteral("Здравствуйте! "));
        QVERIFY(Service::mapLink("ул. Абая 1/2").toString(QUrl::FullyEncoded).endsWith(
            "/almaty/search/%D1%83%D0%BB.%20%D0%90%D0%B1%D0%B0%D1%8F%201%2F2"));
    }

    void formRules_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("no name") << "   " << "+7 701 555 12 34" << "Впишите имя или название мастерской";
        QTest::newRow("only the prefill") << "Саян" << "+7 " << "Впишите телефон полностью";
        QTest::newRow("ten digits dressed up") << "Саян" << " +(701) 555-12-34 " << "Впишите телефон полностью";
        QTest::newRow("eleven digits") << "Саян" << "8 701 555 12 34" << "";
    }

    void formRules()
    {
        QFETCH(QString, name);
        QFETCH(QString, phone);
        QFETCH(QString, refusal);
        Service::Draft d;
        d.name = name;
        d.phone = phone;
        const auto refused = Service::check(d);
        QCOMPARE(refused ? refused->text : QString(), refusal);
    }

    void bodyTrimsAndKeepsTheListsOrder()
    {
        Service::Draft d;
        d.clientId = "k1";
        d.name = "  Саян ";
        d.phone = " 8 701 555 12 34 ";
        d.specs = {"Электрика", "Гаджеты", "ПК"};
        const QJsonObject body = Service::body(d, {"ПК", "Мониторы", "Электрика"});
        QCOMPARE(body["name"].toString(), QStringLiteral("Саян"));
        QCOMPARE(body["phone"].toString(), QStringLiteral("8 701 555 12 34"));
        QCOMPARE(body["specs"].toArray(), (QJsonArray{"ПК", "Электрика"}));
        QCOMPARE(body["person"].toString(), QString());
        QCOMPARE(body["clientId"].toString(), QStringLiteral("k1"));
    }

    // A failed save keeps the form and its key; the repeat books once.
    void formKeepsItsClientIdAcrossAFailure()
    {
        TestScope t;
        t.signIn("OWNER");
        int posts = 0;
        t.backend.onHandler("POST", "/api/service", [&](const FakeBackend::Request &) {
            ++posts;
            return posts == 1 ? FakeBackend::Answer{500, R"({"message":"Сервер занят"})"}
                              : FakeBackend::Answer{200, "{}"};
        });
        t.backend.on("GET", "/api/service", 200, payload());
        SheetPage page;
        auto *form = new ServiceMasterForm({"ПК", "Электрика"}, std::nullopt, &page.host);
        openSheet(&page.host, form);
        form->findChild<QLineEdit *>("svName")->setText("Саян");
        form->findChild<QLineEdit *>("svPhone")->setText("+7 705 987 65 43");
        form->findChild<Chip *>("svSpec_Электрика")->click();
        form->submit();
        QTRY_VERIFY(form->error().has_value());
        QCOMPARE(*form->error(), QStringLiteral("Сервер занят"));
        QVERIFY(!page.noSheet());
        form->submit();
        QTRY_VERIFY(page.noSheet());
        const auto sent = t.backend.sent("POST", "/api/service");
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent[0].json()["clientId"], sent[1].json()["clientId"]);
        QVERIFY(!sent[0].json()["clientId"].toString().isEmpty());
        QCOMPARE(sent[1].json()["specs"].toArray(), (QJsonArray{"Электрика"}));
        QTRY_COMPARE(toastText(&page.host), QStringLiteral("Добавлено: Саян"));
    }

    void editPatchesTheEncodedId()
    {
        TestScope t;
        t.signIn("CASHIER");
        t.backend.on("PATCH", "/api/service/a%2Fb", 200, QJsonObject{});
        t.backend.on("GET", "/api/service", 200, payload());
        SheetPage page;
        ServiceContact c;
        c.id = "a/b";
        c.name = "Саян";
        c.phone = "8 701 555 12 34";
        auto *form = new ServiceMasterForm({"ПК"}, c, &page.host);
        openSheet(&page.host, form);
        QCOMPARE(form->findChild<QLineEdit *>("svName")->text(), QStringLiteral("Саян"));
        form->submit();
        QTRY_VERIFY(page.noSheet());
        QCOMPARE(t.backend.count("PATCH", "/api/service/a%2Fb"), 1);
        QTRY_COMPARE(toastText(&page.host), QStringLiteral("Сохранено"));
    }

    void pageCardsTabsAndDelete()
    {
        TestScope t;
        t.signIn("CASHIER");
        t.backend.on("GET", "/api/service", 200, payload(false));
        FakeOutside outside;
        outside.install();
        ServiceScreen screen;
        screen.resize(1280, 720);
        screen.show();
        QTRY_VERIFY(screen.findChild<ServiceCard *>("sv_1"));
        QVERIFY(!screen.findChild<QWidget *>("svDel_1")); // canDelete false
        QVERIFY(!screen.findChild<QWidget *>("svWa_9"));
        // Calling and a link that does not open.
        outside.opens = false;
        qobject_cast<QAbstractButton *>(screen.findChild<QWidget *>("svCall_1"))->click();
        QCOMPARE(outside.opened.last().toString(), QStringLiteral("tel:+77015551234"));
        QTRY_COMPARE(toastText(&screen), QStringLiteral("Не открылось: tel:+77015551234"));

        // A tab whose last master goes: the strip and the list fall back.
        screen.selectSpec("Кондиционеры");
        QTRY_COMPARE(screen.findChild<LazyGrid *>("svGrid")->count(), 1);
        QJsonObject less = payload(false);
        QJsonArray contacts = less["contacts"].toArray();
        contacts.removeAt(1);
        less["contacts"] = contacts;
        t.backend.on("GET", "/api/service", 200, less);
        serviceProvider().refresh();
        QTRY_COMPARE(screen.findChild<LazyGrid *>("svGrid")->count(), 2);
        QCOMPARE(screen.tabs()->selected(), Service::all);

        // Nothing found.
        screen.setQuery("нет такого");
        QTRY_VERIFY(screen.findChild<QWidget *>("svEmpty")->isVisible());
    }

    void deleteSheetOpensAndCloses()
    {
        TestScope t;
        t.signIn("OWNER");
        t.backend.on("GET", "/api/service", 200, payload(true));
        t.backend.on("POST", "/api/service/2/delete", 200, QJsonObject{});
        ServiceScreen screen;
        screen.resize(1280, 720);
        screen.show();
        QTRY_VERIFY(screen.findChild<QWidget *>("svDel_2"));
        qobject_cast<QAbstractButton *>(screen.findChild<QWidget *>("svDel_2"))->click();
        ServiceDeleteForm *form = nullptr;
        QTRY_VERIFY((form = openSheetOver<ServiceDeleteForm>(screen.window())));
        form->submit();
        QTRY_VERIFY(noSheetOver(screen.window()));
        QCOMPARE(t.backend.sent("POST", "/api/service/2/delete").first().json(), QJsonValue(QJsonObject{}));
        // The add form opens from the page and closes by Esc.
        qobject_cast<QAbstractButton *>(screen.findChild<QWidget *>("svAdd"))->click();
        QTRY_VERIFY(openSheetOver<ServiceMasterForm>(screen.window()));
        QTest::keyClick(openSheetOver<ServiceMasterForm>(screen.window()), Qt::Key_Escape);
        QTRY_VERIFY(noSheetOver(screen.window()));
    }
};

QTEST_MAIN(TestServiceScreen)
#include "tst_service_screen.moc"
