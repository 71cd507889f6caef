// What the desk's busy pages cost: «Бронирование ПК» on its history with 500
// closed bookings, and «Вызовы» with 200 calls, each laid out at 1280×720
// and painted once, which should fit in one 16 ms frame (the cards are made
// as the page scrolls). The same pages with nothing to list are measured
// beside them. ctest runs one iteration; run the program alone for figures.

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include <memory>
#include <vector>

#include "core/data/booking_desk.h"
#include "core/data/calls.h"
#include "screens/bookings/bookings_screen.h"
#include "screens/calls/calls_screen.h"
#include "support/test_scope.h"
#include "widgets/lazy_grid.h"

namespace {

// Each booking lasts three hours and ends i hours before now: booking 0 ends right now, booking
// 499 began 502 hours ago and ended 499 hours ago. None ends in the future, whatever day the test
// runs. The two computers of a booking always differ, since one number is odd and the other even:
// booking 0 has 1 and 2, booking 46 has 47 and 2.
QJsonObject pastBookings(int count)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QJsonArray list;
    for (int i = 0; i < count; ++i) {
        const QDateTime start = now.addSecs(-3600 * (3 + i));
        list << QJsonObject{{"id", QStringLiteral("b%1").arg(i)},
                            {"status", i % 3 == 0 ? "CAME" : i % 3 == 1 ? "NOSHOW" : "CANCELLED"},
                            {"start", start.toString(Qt::ISODateWithMs)},
                            {"end", start.addSecs(3 * 3600).toString(Qt::ISODateWithMs)},
                            {"unlim", false},
                            {"hours", 3},
                            {"pcs", QJsonArray{1 + i % 48, 2 + i % 46}},
                            {"guest", QStringLiteral("Гость %1").arg(i)},
                            {"phone", "+7 701 555 44 33"},
                            {"prepay", QJsonObject{{"amount", 2000}, {"method", "CASH"}}},
                            {"by", "Алия Нурланова"},
                            {"closedBy", "Мария Ким"}};
    }
    return {{"bookings", list}};
}

// Calls are one minute apart going back from now, so the last of 200 is 199 minutes old. The
// statuses take turns, and the count check in openCalls needs a tab that leaves none of them out.
QJsonObject calls(int count)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QJsonArray list;
    for (int i = 0; i < count; ++i)
        list << QJsonObject{{"id", i},
                            {"status", i % 3 == 0 ? "NEW" : i % 3 == 1 ? "GOING" : "DONE"},
                            {"pc", 1 + i % 48},
                            {"label", "Позвать оператора"},
                            {"times", 1 + i % 3},
                            {"at", now.addSecs(-60 * i).toString(Qt::ISODateWithMs)},
                            {"lastAt", now.addSecs(-60 * i).toString(Qt::ISODateWithMs)},
                            {"by", "Алия"}};
    return {{"calls", list}};
}

// Delivers the queued events, layouts among them, before the page is painted. The number of passes
// is fixed and nothing is waited for, so no polling time gets into the measured figure.
void settle()
{
    for (int i = 0; i < 4; ++i)
        QCoreApplication::sendPostedEvents();
}

} // namespace

class BenchCalls : public QObject {
    Q_OBJECT
private:
    // Not a slot, so Qt Test doesn't run it as a test of its own. Locals are destroyed in reverse
    // order: the pages go first, then the holder, then the scope they were made under.
    void openBookings(int count)
    {
        TestScope t;
        t.signIn("CASHIER", {"bar:sell_products"});
        t.backend.on("GET", "/api/bookings", 200, pastBookings(count));
        QObject keep;
        // The bookings are loaded before the measured block starts, so the figure covers building
        // and painting the page and not the wait for the answer.
        bookingsProvider().hold(&keep);
        QVERIFY(waitUntil([] { return bookingsProvider().hasValue(); }, 60000));
        // Keeps every page made by the benchmark alive until the function ends. Without it each
        // page would be destroyed inside the measured block and its teardown counted too.
        std::vector<std::unique_ptr<BookingsScreen>> pages;
        QPixmap canvas(1280, 720);
        QBENCHMARK {
            auto page = std::make_unique<BookingsScreen>();
            page->selectTab(QStringLiteral("hist"));
            page->resize(1280, 720);
            page->show();
            settle();
            page->render(&canvas);
            pages.push_back(std::move(page));
        }
        // The grid pointer may still be null right after the last round, so this retries with
        // events running before the count is read.
        QTRY_VERIFY(pages.back()->grid());
        // The history grid must hold more entries than there are bookings, so the check is
        // "greater than" and not equality. An empty history skips it.
        if (count)
            QVERIFY(pages.back()->grid()->count() > count);
    }

    void openCalls(int count)
    {
        TestScope t;
        t.signIn("CASHIER", {"bar:sell_products"});
        t.backend.on("GET", "/api/calls", 200, calls(count));
        QObject keep;
        callsProvider().hold(&keep);
        QVERIFY(waitUntil([] { return callsProvider().hasValue(); }, 60000));
        std::vector<std::unique_ptr<CallsScreen>> pages;
        QPixmap canvas(1280, 720);
        QBENCHMARK {
            auto page = std::make_unique<CallsScreen>();
            page->selectTab(QStringLiteral("all"));
            page->resize(1280, 720);
            page->show();
            settle();
            page->render(&canvas);
            pages.push_back(std::move(page));
        }
        QTRY_VERIFY(pages.back()->grid());
        // Here the grid has exactly one entry per call, so 200 calls must give 200 and an empty
        // list 0.
        QCOMPARE(pages.back()->grid()->count(), count);
    }

private Q_SLOTS:
    void initTestCase() { startScopesStill(); }

    void bareBookings() { openBookings(0); }
    void bookings500() { openBookings(500); }
    void bareCalls() { openCalls(0); }
    void calls200() { openCalls(200); }
};

QTEST_MAIN(BenchCalls)
#include "tst_bench_calls.moc"
