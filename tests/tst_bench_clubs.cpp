// What opening the operator's page costs with a big service: the page over
// a loaded list of 500 clubs, laid out at 1280×720 and painted once. It
// should fit in one 16 ms frame. The same page with no club is measured
// beside it: the gap between the two is the list's share. ctest runs one
// iteration; run the program alone for figures.

#include <QTest>

#include <memory>
#include <vector>

#include "core/data/platform_clubs.h"
#include "screens/settings/clubs_screen.h"
#include "screens/settings/settings_screen.h"
#include "support/test_scope.h"
#include "widgets/lazy_grid.h"
#include "widgets/pushed_page.h"

namespace {

QJsonObject clubsFeed(int count)
{
    QJsonArray clubs;
    for (int i = 0; i < count; ++i)
        clubs.append(QJsonObject{{"name", QStringLiteral("Клуб %1").arg(i)}, {"code", QStringLiteral("club%1").arg(i)},
                                 {"address", "Алматы, пр. Абая 150"},
                                 {"owner", QJsonObject{{"name", "Виктор Ли"}, {"login", "owner"}, {"phone", "+7 700 300 40 50"}}},
                                 {"createdAt", "2026-01-10T10:00:00Z"}, {"staff", 9}, {"shifts", 140},
                                 {"lastSeen", "2026-12-10T10:00:00Z"}});
    return QJsonObject{{"clubs", clubs}};
}

void settle()
{
    for (int i = 0; i < 4; ++i)
        QCoreApplication::sendPostedEvents();
}

} // namespace

class BenchClubs : public QObject {
    Q_OBJECT
private:
    void open(int count)
    {
        TestScope t;
        t.signIn("OWNER");
        t.backend.on("GET", "/api/platform/clubs", 200, clubsFeed(count));
        t.backend.on("GET", "/api/platform/requests", 200, QJsonObject{{"requests", QJsonArray{}}});
        QWidget window;
        window.resize(1280, 720);
        window.show();
        // One page keeps both lists loaded for the measured ones.
        openPlatformClubs(&window);
        QVERIFY(waitUntil([&] { return window.findChild<QWidget *>(count ? "club_club0" : "clubsNone") != nullptr; }, 60000));
        QVERIFY(waitUntil([] { return clubRequestsProvider().hasValue(); }));
        std::vector<QPointer<PushedPage>> pages;
        QPixmap canvas(1280, 720);
        QBENCHMARK {
            openPlatformClubs(&window);
            PushedPage *page = PushedPage::over(&window).constLast();
            settle();
            page->render(&canvas);
            pages.push_back(page);
        }
        auto *grid = pages.back()->findChild<LazyGrid *>("clubsGrid");
        QVERIFY(grid);
        QCOMPARE(grid->count(), count);
        // Only about a screenful is made.
        QVERIFY2(grid->made() < 60, qPrintable(QString::number(grid->made())));
    }

private Q_SLOTS:
    void initTestCase() { startScopesStill(); }

    void barePage() { open(0); }
    void clubs500() { open(500); }
};

QTEST_MAIN(BenchClubs)
#include "tst_bench_clubs.moc"
