// The bartender's lounge page: always a fresh load when it opens, the error
// card that loads again, the note without a shift, the tickets' place with
// one, and the orders' poll that runs only while the page can be seen.

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include "core/data/orders.h"
#include "screens/bar/lounge_screen.h"
#include "screens/frame/section_screen.h"
#include "support/test_scope.h"
#include "widgets/async_view.h"
#include "widgets/page_blocks.h"

namespace {

const QJsonObject kOpen{{"shift", QJsonObject{{"id", 42}}},
                        {"orders", QJsonArray{}},
                        {"tickets", QJsonArray{QJsonObject{{"id", 1}, {"status", "NEW"}}}}};

std::unique_ptr<QWidget> openPage()
{
    std::unique_ptr<QWidget> page(sectionScreen(sectionByKey("lounge"), "Дана", [](const QString &) {}));
    page->resize(1000, 700);
    page->show();
    return page;
}

} // namespace

class TestLounge : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Data already held elsewhere is loaded afresh the moment the page opens.
    void opensWithFreshLoad()
    {
        TestScope t;
        t.signIn("BARTENDER");
        t.backend.on("GET", "/api/orders", 200, kOpen);
        QObject holder;
        ordersProvider().watch(&holder, [] {});
        QTRY_VERIFY(ordersProvider().hasValue() && !ordersProvider().inFlight());
        QCOMPARE(t.backend.count("GET", "/api/orders"), 1);

        auto page = openPage();
        QCOMPARE(page->metaObject()->className(), "LoungeScreen");
        QTRY_COMPARE(t.backend.count("GET", "/api/orders"), 2);
        QVERIFY(ordersProvider().polling());
        QTRY_VERIFY(page->findChild<QWidget *>("loungeTickets"));
        QVERIFY(!page->findChild<QWidget *>("loungeNoShift"));
    }

    // Unreachable on the first load: only the error card; a tap loads again.
    void errorCardRetries()
    {
        TestScope t;
        t.signIn("BARTENDER");
        t.backend.on("GET", "/api/orders", 500, QJsonObject{{"message", "Сервер недоступен"}});
        auto page = openPage();
        auto *body = static_cast<LoungeScreen *>(page.get())->body();
        QTRY_COMPARE(body->state(), AsyncView::State::Error);
        auto *card = page->findChild<ErrorRetry *>();
        QVERIFY(card);
        QVERIFY(card->text().startsWith("Сервер недоступен"));
        QVERIFY(card->text().endsWith(" — повторить"));
        QVERIFY(!page->findChild<QWidget *>("loungeNoShift"));

        t.backend.on("GET", "/api/orders", 200, QJsonObject{{"orders", QJsonArray{}}});
        const int before = t.backend.count("GET", "/api/orders");
        Q_EMIT card->retry();
        QTRY_VERIFY(t.backend.count("GET", "/api/orders") > before);
        QTRY_COMPARE(body->state(), AsyncView::State::Data);
        QTRY_VERIFY(page->findChild<QWidget *>("loungeNoShift"));
    }

    // Without a shift only the note shows, whatever else the data holds; a
    // failed refresh keeps what is shown and shows no error.
    void noShiftNoteAndQuietFailure()
    {
        TestScope t;
        t.signIn("BARTENDER");
        QJsonObject closed = kOpen;
        closed.remove("shift");
        t.backend.on("GET", "/api/orders", 200, closed);
        auto page = openPage();
        QTRY_VERIFY(page->findChild<QWidget *>("loungeNoShift"));
        auto *note = page->findChild<EmptyNote *>();
        QVERIFY(note);
        QVERIFY(!page->findChild<QWidget *>("loungeTickets"));
        QVERIFY(page->findChildren<QLabel *>().size() > 0);
        bool said = false;
        for (QLabel *l : note->findChildren<QLabel *>())
            said = said || l->text() == QStringLiteral("Откройте смену — заказы бармену появятся здесь");
        QVERIFY(said);

        t.backend.on("GET", "/api/orders", 500, QJsonObject{{"message", "нет связи"}});
        QSignalSpy settled(&ordersProvider(), &ProviderBase::settled);
        ordersProvider().invalidate();
        QVERIFY(settled.wait(TestTime::waitMs()));
        QVERIFY(page->findChild<QWidget *>("loungeNoShift"));
        QVERIFY(!page->findChild<ErrorRetry *>());
    }

    // The poll sleeps while nobody can see the page, reads at once on return
    // and brings a changed answer in; the badges that count the orders keep
    // no poll going.
    void pollSleepsUnseen()
    {
        TestScope t;
        t.signIn("BARTENDER");
        t.backend.on("GET", "/api/orders", 200, kOpen);
        QObject badge;
        ordersProvider().watch(&badge, [] {});
        QTRY_VERIFY(ordersProvider().hasValue() && !ordersProvider().inFlight());
        QVERIFY(!ordersProvider().polling());

        auto page = openPage();
        QTRY_VERIFY(page->findChild<QWidget *>("loungeTickets"));
        QVERIFY(ordersProvider().polling());
        page->hide();
        QTRY_VERIFY(!ordersProvider().polling());
        QTRY_VERIFY(!ordersProvider().inFlight());
        const int before = t.backend.count("GET", "/api/orders");
        page->show();
        QTRY_VERIFY(ordersProvider().polling());
        QTRY_COMPARE(t.backend.count("GET", "/api/orders"), before + 1);

        // The poll brings the shift's end in.
        QJsonObject closed = kOpen;
        closed.remove("shift");
        t.backend.on("GET", "/api/orders", 200, closed);
        ordersProvider().setPollInterval(30);
        QTRY_VERIFY(page->findChild<QWidget *>("loungeNoShift"));
    }
};

QTEST_MAIN(TestLounge)
#include "tst_lounge.moc"
