// Screenshots of the main frame against the demo club: owner and cashier,
// wide and narrow, and the narrow layout's "Ещё" page.

#include <QScrollArea>
#include <QTest>

#include "core/session.h"
#include "core/settings.h"
#include "core/shift.h"
#include "root.h"
#include "screens/frame/home_shell.h"
#include "screens/home/home_screen.h"
#include "screens/invoices/invoices_screen.h"
#include "screens/payments/payments_screen.h"
#include "support/demo_scope.h"
#include "support/screenshots.h"
#include "support/test_scope.h"

class TestShotsFrame : public QObject {
    Q_OBJECT
private:
    static HomeShell *frameOf(TilloraApp &app) { return app.findChild<HomeShell *>(); }

    static bool settled(TilloraApp &app)
    {
        return frameOf(app) && shiftProvider().hasValue() && settingsProvider().hasValue();
    }

    // The page's name for every scrolling column whose content is wider
    // than its view (it runs past the window's edge); a strip that scrolls
    // sideways on purpose is left out.
    static QStringList overflowing(QWidget *page)
    {
        QStringList out;
        for (QScrollArea *area : page->findChildren<QScrollArea *>())
            if (area->isVisible() && area->widgetResizable() && area->widget()
                && area->widget()->width() > area->viewport()->width())
                out << QStringLiteral("%1 %2 > %3")
                           .arg(area->objectName())
                           .arg(area->widget()->width())
                           .arg(area->viewport()->width());
        return out;
    }

private Q_SLOTS:
    void initTestCase() { Shots::prepareApp(); }

    // The pages a narrow window showed wider than itself: each asks no more
    // than the narrow window's width, and nothing in it runs past the edge.
    void narrowPagesFit_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QStringList>("shown"); // what must be there before measuring
        QTest::newRow("home") << "home" << QStringList{"advances", "monthly"};
        QTest::newRow("monthly payments") << "payments" << QStringList{"rem_rent", "payCalendar", "payHistory"};
        QTest::newRow("daily payments") << "invoices" << QStringList{"invGrid", "invStats"};
    }
    void narrowPagesFit()
    {
        QFETCH(QString, page);
        QFETCH(QStringList, shown);
        DemoScope demo;
        QVERIFY(demo.signIn(1));
        std::unique_ptr<QWidget> screen;
        if (page == QLatin1String("home"))
            screen = std::make_unique<HomeScreen>([](const QString &) {}, QStringLiteral("Айдар Сеитов"));
        else if (page == QLatin1String("payments"))
            screen = std::make_unique<PaymentsScreen>();
        else
            screen = std::make_unique<InvoicesScreen>();
        screen->resize(Shots::narrow);
        screen->show();
        QVERIFY(waitUntil([&] {
            return std::all_of(shown.begin(), shown.end(),
                               [&](const QString &key) { return screen->findChild<QWidget *>(key) != nullptr; });
        }));
        QCoreApplication::processEvents();
        QVERIFY2(screen->minimumSizeHint().width() <= Shots::narrow.width(),
                 qPrintable(QString::number(screen->minimumSizeHint().width())));
        QTRY_COMPARE(screen->width(), Shots::narrow.width());
        QTRY_VERIFY2_WITH_TIMEOUT(overflowing(screen.get()).isEmpty(),
                                  qPrintable(overflowing(screen.get()).join(QStringLiteral("; "))), 15000);
        const QImage shot = Shots::take(screen.get(), page + QStringLiteral("-fits-narrow"), Shots::narrow);
        QVERIFY(Shots::inkRatio(shot) > 0.002);
        // Each named block brought into view, to look at it whole.
        for (const QString &key : shown) {
            QWidget *block = screen->findChild<QWidget *>(key);
            for (QScrollArea *area : screen->findChildren<QScrollArea *>())
                if (area->widget() && area->widget()->isAncestorOf(block))
                    area->ensureWidgetVisible(block, 0, 0);
            const QImage part = Shots::take(screen.get(), page + QStringLiteral("-fits-narrow-") + key, Shots::narrow);
            QVERIFY(Shots::inkRatio(part) > 0.002);
        }
    }

    void frame_data()
    {
        QTest::addColumn<qint64>("employee");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("first");
        QTest::newRow("owner") << qint64(1) << "frame-owner" << "home";
        QTest::newRow("cashier") << qint64(4) << "frame-cashier" << "orvo";
    }
    void frame()
    {
        QFETCH(qint64, employee);
        QFETCH(QString, name);
        QFETCH(QString, first);
        DemoScope demo;
        demo.onDevice(employee);
        TilloraApp app;
        QVERIFY(waitUntil([&] { return settled(app); }));
        QCOMPARE(frameOf(app)->shown(), first);
        TL_SHOTS(&app, name);
    }

    void more()
    {
        DemoScope demo;
        demo.onDevice(4);
        TilloraApp app;
        QVERIFY(waitUntil([&] { return settled(app); }));
        app.resize(Shots::narrow);
        app.show();
        QVERIFY(waitUntil([&] { return !frameOf(app)->wide(); }));
        frameOf(app)->openMore();
        const QImage shot = Shots::take(&app, QStringLiteral("frame-more-narrow"), Shots::narrow);
        QVERIFY(Shots::inkRatio(shot) > 0.002);
        QVERIFY(app.findChild<QWidget *>(QStringLiteral("more_debts")));

        // Scrolled down to the account panel.
        auto *panel = app.findChild<QWidget *>(QStringLiteral("accountPanel"));
        QVERIFY(panel);
        auto *scroll = qobject_cast<QScrollArea *>(app.findChild<QWidget *>(QStringLiteral("moreScreen"))
                                                       ->findChild<QScrollArea *>());
        QVERIFY(scroll);
        scroll->ensureWidgetVisible(panel->findChild<QWidget *>(QStringLiteral("logoutAll")));
        const QImage account = Shots::take(&app, QStringLiteral("frame-more-account-narrow"), Shots::narrow);
        QVERIFY(Shots::inkRatio(account) > 0.002);
    }
};

QTEST_MAIN(TestShotsFrame)
#include "tst_shots_frame.moc"
