// The owner's walk through the service pages of the sample club: sets the
// developer's access, lifts a lock, saves a data section, adds a master and
// calls him, and opens the shadow check; the demo's refusals for the other
// roles.

#include <QJsonArray>
#include <QPlainTextEdit>
#include <QTest>

#include "core/data/service.h"
#include "core/data/shadow.h"
#include "core/club_time.h"
#include "core/data/tech.h"
#include "core/formats.h"
#include "core/platform.h"
#include "screens/section.h"
#include "screens/service/service_card.h"
#include "screens/service/service_forms.h"
#include "screens/service/service_screen.h"
#include "screens/shadow/shadow_screen.h"
#include "screens/tech/tech_data_view.h"
#include "screens/tech/tech_forms.h"
#include "screens/tech/tech_screen.h"
#include "support/demo_call.h"
#include "support/demo_scope.h"
#include "support/path_saver.h"
#include "support/sheet_page.h"
#include "support/test_scope.h"
#include "widgets/form_fields.h"
#include "widgets/lazy_grid.h"
#include "widgets/page_blocks.h"
#include "widgets/pushed_page.h"

namespace {

// Stands in for the system's link launcher: an address is noted in a list instead of leaving the
// test. The list belongs to the test and is held here by pointer, so the test can read it right
// after a click.
class DemoUrls : public UrlLauncher {
public:
    explicit DemoUrls(QList<QUrl> *opened) : _opened(opened) {}
    bool open(const QUrl &url) override
    {
        _opened->append(url);
        return true;
    }

private:
    QList<QUrl> *_opened;
};

// Looks through all descendants by object name. The type defaults to a button so that a plain
// find(...)->click() works. A missing name or another type gives null, so callers first wait for a
// widget that arrives with an answer.
template <class T = QAbstractButton>
T *find(QWidget *in, const QString &key)
{
    return in->findChild<T *>(key);
}

} // namespace

class TestTechDemo : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { startScopesStill(); }

    // The steps run against one demo back end and build on each other: what a form posts must come
    // back in the page's next read.
    void ownersWalk()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(1));

        // The technical page: developer access, then the lock.
        TechScreen tech;
        tech.resize(1280, 900);
        tech.show();
        // The page asks for its payload after it is shown. Waiting for this button first keeps the
        // lookups below from reaching through a null pointer.
        QTRY_VERIFY(find(&tech, "devSet"));
        // Just the start of the line is compared, because the time after it depends on when the
        // test runs.
        QVERIFY(find<KV>(&tech, "lockNow")->value().startsWith("заблокировано: Олжас Тулегенов до "));
        find(&tech, "devSet")->click();
        TechDevForm *dev = nullptr;
        // The assignment sits inside the retried condition: the sheet is looked for again until it
        // is open, and the pointer found stays in dev for the lines below.
        QTRY_VERIFY((dev = openSheetOver<TechDevForm>(tech.window())));
        find<QLineEdit>(dev, "devLogin")->setText("support.kz");
        find<QLineEdit>(dev, "devPwd")->setText("верный-пароль-2026");
        find<QLineEdit>(dev, "devPwd2")->setText("верный-пароль-2026");
        dev->submit();
        // The sheet closes when the save has gone through. The new login then needs a wait of its
        // own, because the page has to show it.
        QTRY_VERIFY(noSheetOver(tech.window()));
        QTRY_COMPARE(find<KV>(&tech, "devLoginLine")->value(), QStringLiteral("support.kz"));

        find(&tech, "techUnlock")->click();
        // Post and reload take time, so this line is waited for. The two checks after it do not
        // wait: the count and the disabled button must change together with the lock line.
        QTRY_COMPARE(find<KV>(&tech, "lockNow")->value(), QStringLiteral("вход открыт"));
        QCOMPARE(find<KV>(&tech, "lockAttempts")->value(), QStringLiteral("0 из 5"));
        QVERIFY(!find(&tech, "techUnlock")->isEnabled());

        // A data section saved whole.
        auto *data = tech.findChild<TechDataView *>();
        QTRY_VERIFY(find<QPlainTextEdit>(data, "dataJson")->isVisibleTo(data));
        // The box ends with the cut mark, so its text is no longer valid JSON. The file saved
        // below has to be checked by parsing it.
        QVERIFY(find<QPlainTextEdit>(data, "dataJson")->toPlainText().endsWith("\n… (обрезано)"));
        QTemporaryDir dir;
        // Answers the save question with a path in the temporary folder. The folder is captured by
        // reference and must outlive the download.
        PathSaver::install([&](const QString &, const QString &name) -> std::optional<QString> {
            return dir.filePath(name);
        });
        find(data, "dataDownload")->click();
        // The expected name uses the club's date and not the computer's. The file is opened with
        // no wait, so the download has to be written by the time click() returns.
        QFile saved(dir.filePath(Tech::dataFileName("shift", clubClock(clockNow()).date())));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QJsonDocument doc = QJsonDocument::fromJson(saved.readAll());
        // A cut text would fail to parse and give an empty array, so 200 records show that the
        // whole section was saved.
        QCOMPARE(doc.array().size(), 200);

        // A master added and called.
        QList<QUrl> opened;
        // The launcher is handed over to Platform, while the list it fills stays with the test.
        Platform::setUrls(std::make_unique<DemoUrls>(&opened));
        ServiceScreen service;
        service.resize(1280, 720);
        service.show();
        QTRY_VERIFY(find<QWidget>(&service, "sv_1"));
        find(&service, "svAdd")->click();
        ServiceMasterForm *form = nullptr;
        QTRY_VERIFY((form = openSheetOver<ServiceMasterForm>(service.window())));
        find<QLineEdit>(form, "svName")->setText("Мастер Айбек");
        find<QLineEdit>(form, "svPhone")->setText("8 705 123 45 67");
        find(form, "svSpec_ПК")->click();
        form->submit();
        QTRY_VERIFY(noSheetOver(service.window()));
        // The sample holds 20 contacts, so the added master is expected under number 21, and his
        // buttons carry that number too.
        QTRY_VERIFY(find<QWidget>(&service, "sv_21"));
        find(&service, "svCall_21")->click();
        // The number was typed with a leading 8 and blanks. The link must carry +7 in place of the
        // 8 and digits with no gaps.
        QCOMPARE(opened.last().toString(), QStringLiteral("tel:+77051234567"));
        find(&service, "svWa_21")->click();
        // The message travels percent-encoded inside the link, so it is decoded in full before the
        // Cyrillic text is looked for.
        QVERIFY(opened.last().toString(QUrl::FullyDecoded).contains("Это компьютерный клуб "));

        // The shadow check, from the account's entry.
        QWidget host;
        host.resize(1280, 720);
        host.show();
        runPlacedAction(PlacedActionKey::Shadow, &host);
        QTRY_COMPARE(PushedPage::over(&host).size(), 1);
        auto *page = PushedPage::over(&host).first();
        // The rows come with the check's answer.
        const auto rows = [page] {
            // Before the answer there may be no grid at all. Then -1 is returned, which differs
            // from the 0 of an empty grid and lets the comparison below keep retrying.
            auto *grid = find<LazyGrid>(page, "shadowRows");
            return grid ? grid->count() : -1;
        };
        QTRY_COMPARE(rows(), 12);
        QTRY_VERIFY(find<QWidget>(page, "shadowSummary") && find<QWidget>(page, "shadowSummary")->isVisible());
        page->close();
    }

    // The journal lists the sign-ins that happened, each once, and no other.
    void theJournalListsOnlySignInsThatHappened()
    {
        DemoScope demo;
        // The token comes straight from the back end and not through a sign-in request, so this
        // session must leave no line in the journal being checked.
        demo.api->setToken(demo.backend.signIn(1));
        const auto logins = [&demo] {
            QStringList out;
            const QJsonArray log = call(*demo.api, "GET", "/api/tech").body.toObject().value("log").toArray();
            // The journal also holds entries of other types, so the list is narrowed to sign-ins
            // before it is compared.
            for (const QJsonValue &v : log)
                if (v.toObject().value("type").toString() == "login")
                    out << v.toObject().value("text").toString();
            return out;
        };
        QCOMPARE(logins(), QStringList{});
        QCOMPARE(call(*demo.api, "POST", "/api/auth/pin", {{"club", "demo"}, {"employeeId", 4}, {"pin", "4444"}}).status, 200);
        // A wrong PIN is refused with 401 and must add no line: after three attempts the list
        // below has two.
        QCOMPARE(call(*demo.api, "POST", "/api/auth/pin", {{"club", "demo"}, {"employeeId", 5}, {"pin", "0000"}}).status, 401);
        QCOMPARE(call(*demo.api, "POST", "/api/auth/password", {{"club", "demo"}, {"login", "manager"}, {"password", "manager-demo"}}).status,
                 200);
        // Newest first: the password sign-in was made last and stands first.
        QCOMPARE(logins(), (QStringList{"Вход по логину и паролю — Мария Ким", "Вход по PIN — Алия Нурланова"}));
    }

    void refusals_data()
    {
        // QFETCH needs the exact type the column was declared with, hence the qint64(...) casts in
        // the rows.
        QTest::addColumn<qint64>("employee");
        QTest::addColumn<int>("tech");
        QTest::addColumn<int>("shadow");
        QTest::addColumn<bool>("canDelete");
        QTest::newRow("owner") << qint64(1) << 200 << 200 << true;
        QTest::newRow("manager") << qint64(2) << 403 << 403 << false;
        QTest::newRow("cashier") << qint64(4) << 403 << 403 << false;
    }

    void refusals()
    {
        QFETCH(qint64, employee);
        QFETCH(int, tech);
        QFETCH(int, shadow);
        QFETCH(bool, canDelete);
        DemoScope demo;
        QVERIFY(demo.signIn(employee));
        // Runs a request to its end and turns the outcome into a number: 200 if nothing was
        // thrown, otherwise the status carried by ApiError. Other exceptions pass through and fail
        // the test.
        const auto status = [&](QCoro::Task<QJsonValue> call) {
            try {
                finish(std::move(call));
                return 200;
            } catch (const ApiError &e) {
                return e.status;
            }
        };
        QCOMPARE(status(demo.api->get("/api/tech")), tech);
        QCOMPARE(status(demo.api->get("/api/shadow/shifts")), shadow);
        // The service page is open to all three roles with the same 20 contacts. What differs is
        // the right to delete.
        const ServicePayload service = ServicePayload::fromJson(finish(demo.api->get("/api/service")));
        QCOMPARE(service.canDelete, canDelete);
        QCOMPARE(service.contacts.size(), 20);
        // For the other roles these reads would throw on 403, so they run for the owner's row
        // alone.
        if (tech == 200) {
            // The sample's answers pass the typed readers.
            const TechPayload t = TechPayload::fromJson(finish(demo.api->get("/api/tech")));
            QVERIFY(t.log.size() >= 300);
            QCOMPARE(Tech::checksToMind(t.checks), 2);
            QCOMPARE(ShadowPayload::fromJson(finish(demo.api->get("/api/shadow/shifts"))).rows.size(), 12);
            // The back end checks the word itself: a request that bypasses the form with a wrong
            // word gets 400.
            QCOMPARE(status(demo.api->post("/api/tech/clear-stats", QJsonObject{{"confirm", "нет"}})), 400);
        }
    }
};

QTEST_MAIN(TestTechDemo)
#include "tst_tech_demo.moc"
