// Nested effects paint with one painter: the start-up card and the red zone,
// shown with animations on, as their entrances and fades run. Qt's warning
// "QPainter::begin: A paint device can only be painted by one painter at a
// time" means a part went unpainted, and Watch would send it to support as
// an app error.

#include <QAbstractButton>
#include <QCoreApplication>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>

#include "core/data/redzone.h"
#include "core/motion.h"
#include "core/session.h"
#include "root.h"
#include "screens/frame/home_shell.h"
#include "support/demo_scope.h"
#include "support/test_scope.h"
#include "widgets/reveal.h"

namespace {

// Qt's complaints about painters, collected while a scene plays.
QStringList g_painterWarnings;
QtMessageHandler g_previous = nullptr;

void collect(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (text.contains(QLatin1String("QPainter")) || text.contains(QLatin1String("paint device"))
        || text.contains(QLatin1String("Painter not active")))
        g_painterWarnings << text;
    if (g_previous)
        g_previous(type, context, text);
}

// Every entrance under root has run to its end.
bool settledEntrances(QWidget *root)
{
    const auto reveals = root->findChildren<Reveal *>();
    return std::all_of(reveals.begin(), reveals.end(), [](Reveal *r) { return !r->isVisible() || r->finished(); });
}

} // namespace

class TestOnePainter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        g_painterWarnings.clear();
        g_previous = qInstallMessageHandler(collect);
    }
    void cleanup() { qInstallMessageHandler(g_previous); }

    void scenes_data()
    {
        QTest::addColumn<QString>("scene");
        QTest::addColumn<QSize>("size");
        QTest::newRow("start-up: club code") << "club" << QSize(1280, 800);
        QTest::newRow("start-up: club code to sign-in") << "signin" << QSize(1280, 800);
        QTest::newRow("start-up: sign-in, narrow") << "signin" << QSize(400, 800);
        QTest::newRow("start-up: error card") << "error" << QSize(1280, 800);
        QTest::newRow("red zone") << "redzone" << QSize(1280, 800);
        QTest::newRow("red zone, narrow") << "redzone" << QSize(400, 800);
    }
    void scenes()
    {
        QFETCH(QString, scene);
        QFETCH(QSize, size);
        DemoScope demo;
        Motion::setOff(false);
        if (!Motion::enabled())
            QSKIP("the system asks for reduced motion");
        if (scene == QLatin1String("redzone"))
            demo.onDevice(1);
        else if (scene == QLatin1String("error")) {
            demo.onDevice(1);
            demo.store->failReads = QStringLiteral("Хранилище недоступно");
        }
        TilloraApp app;
        app.resize(size);
        app.show();
        QVERIFY(QTest::qWaitForWindowExposed(&app));
        QVERIFY(waitUntil([] { return sessionProvider().hasValue() || sessionProvider().hasError(); }));

        if (scene == QLatin1String("signin")) {
            QVERIFY(app.root()->kind() == Root::Kind::Club);
            finish(sessionController().openClub(QStringLiteral("demo")));
            QVERIFY(waitUntil([&] { return app.root()->kind() == Root::Kind::Login; }));
            // The fade between the pages, then the card's own changes.
            QVERIFY(waitUntil([&] { return !app.root()->page()->graphicsEffect(); }));
            QVERIFY(waitUntil([&] { return app.root()->page()->findChild<QWidget *>(QStringLiteral("staff_4")); }));
            QTest::mouseClick(app.root()->page()->findChild<QWidget *>(QStringLiteral("staff_4")), Qt::LeftButton);
            QVERIFY(waitUntil([&] { return app.root()->page()->findChild<QWidget *>(QStringLiteral("pinForm")); }));
        } else if (scene == QLatin1String("club")) {
            QVERIFY(app.root()->kind() == Root::Kind::Club);
            QVERIFY(waitUntil([&] { return !app.root()->page()->graphicsEffect(); }));
        } else if (scene == QLatin1String("error")) {
            QVERIFY(waitUntil([&] { return app.root()->page()->objectName() == QLatin1String("rootError"); }));
        } else {
            QVERIFY(waitUntil([&] { return app.findChild<HomeShell *>(); }));
            HomeShell *shell = app.findChild<HomeShell *>();
            shell->go(QStringLiteral("redzone"));
            QVERIFY(waitUntil([&] { return shell->page() && redzoneProvider().hasValue(); }));
            // The page's fade and every entrance on it run to their end.
            QVERIFY(waitUntil([&] { return !shell->page()->graphicsEffect() && settledEntrances(shell->page()); },
                              10000));
        }
        app.repaint();
        QCoreApplication::processEvents();
        QVERIFY2(g_painterWarnings.isEmpty(), qPrintable(g_painterWarnings.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestOnePainter)
#include "tst_one_painter.moc"
