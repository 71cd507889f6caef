// Screenshots of the director's home against the demo club: as the owner and
// as the manager, wide and narrow; and the news sheet.

#include <QTest>

#include "core/data/home.h"
#include "core/data/invoices.h"
#include "core/data/payments.h"
#include "core/data/tasks.h"
#include "core/data/wages.h"
#include "core/shift.h"
#include "screens/home/home_screen.h"
#include "screens/home/news.h"
#include "support/demo_scope.h"
#include "support/screenshots.h"
#include "support/test_scope.h"
#include "widgets/sheet.h"

class TestShotsHome : public QObject {
    Q_OBJECT
private:
    static bool settle(HomeScreen &screen)
    {
        // The news block watches the wages once the home is in; asking for
        // them before would only start reads nobody keeps.
        if (!waitUntil([&] { return homeProvider().hasValue() && screen.findChild<NewsCard *>() != nullptr; }))
            return false;
        return waitUntil([] {
            // The shift's tasks are read only while a shift is open.
            return homeProvider().hasValue() && invoicesProvider().hasValue() && paymentsProvider().hasValue()
                   && wagesProvider().hasValue() && shiftProvider().hasValue()
                   && (!shiftProvider().value()->open() || todoProvider().hasValue());
        });
    }

private Q_SLOTS:
    void initTestCase()
    {
        Shots::prepareApp();
        startScopesStill();
    }

    void home_data()
    {
        QTest::addColumn<qint64>("employee");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shot");
        QTest::newRow("owner") << qint64(1) << "Айдар Сеитов" << "home-owner";
        QTest::newRow("manager") << qint64(2) << "Мария Ким" << "home-manager";
    }
    void home()
    {
        QFETCH(qint64, employee);
        QFETCH(QString, name);
        QFETCH(QString, shot);
        DemoScope demo;
        QVERIFY(demo.signIn(employee));
        HomeScreen screen([](const QString &) {}, name);
        screen.show();
        QVERIFY(settle(screen));
        TL_SHOTS(&screen, shot);
        // The whole page, to see the lower blocks too.
        QVERIFY(Shots::inkRatio(Shots::take(&screen, shot + "-full", QSize(1280, 2100))) > 0.002);
    }

    void homeWithoutShift()
    {
        DemoScope demo;
        QJsonObject st = demo.backend.state()["shiftState"].toObject();
        st["shift"] = QJsonValue::Null;
        demo.backend.state()["shiftState"] = st;
        QVERIFY(demo.signIn(1));
        HomeScreen screen([](const QString &) {}, "Айдар Сеитов");
        screen.show();
        QVERIFY(settle(screen));
        TL_SHOTS(&screen, "home-no-shift");
    }

    void newsSheet()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(1));
        HomeScreen screen([](const QString &) {}, "Айдар Сеитов");
        screen.resize(Shots::wide);
        screen.show();
        QVERIFY(settle(screen));
        QWidget *tile = nullptr;
        QVERIFY(waitUntil([&] { return (tile = screen.findChild<QWidget *>("news_exp")) != nullptr; }));
        QTest::mouseClick(tile, Qt::LeftButton);
        QVERIFY(waitUntil([&] { return !SheetHost::openOver(screen.window()).isEmpty(); }));
        const QImage image = Shots::take(&screen, "home-news-sheet", Shots::wide);
        QVERIFY(Shots::inkRatio(image) > 0.002);
    }
};

QTEST_MAIN(TestShotsHome)
#include "tst_shots_home.moc"
