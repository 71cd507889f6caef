// What the audit log costs with 1 000 entries: the staff page's log tab laid
// out again at a new width and painted, beside a bare page of the same size.
// ctest runs one iteration; run the program alone for figures (one frame is
// 16 ms).

#include <QJsonArray>
#include <QTest>

#include "screens/staff/staff_log.h"
#include "screens/staff/staff_screen.h"
#include "support/bench.h"
#include "support/test_scope.h"
#include "widgets/kit_page.h"

namespace {

QJsonArray entries(int n)
{
    QJsonArray out;
    for (int i = 0; i < n; ++i)
        out.append(QJsonObject{{"at", "2026-05-03T03:00:00Z"},
                               {"action", i % 9 == 0 ? "auth.pin_failed" : "auth.pin"},
                               {"text", QStringLiteral("Вход по PIN — Алия Нурланова, касса 1, запись %1").arg(i)}});
    return out;
}

} // namespace

class BenchAudit : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { startScopesStill(); }

    void thousandEntries()
    {
        TestScope t;
        t.signIn("OWNER");
        t.backend.on("GET", "/api/employees", 200, QJsonArray{});
        t.backend.on("GET", "/api/audit", 200, entries(1000));
        StaffScreen screen;
        screen.resize(1280, 720);
        screen.show();
        screen.selectTab(QStringLiteral("log"));
        QVERIFY(waitUntil([&] {
            auto *log = screen.findChild<StaffLog *>();
            return log && log->lines() && log->lines()->entries().size() == 1000;
        }, 60000));
        benchFrames(screen);
    }

    // A bare page of the same size: what the frame costs without the log.
    void barePage()
    {
        TestScope t;
        t.signIn("OWNER");
        KitPage page(QStringLiteral("Сотрудники"));
        page.resize(1280, 720);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        benchFrames(page);
    }
};

QTEST_MAIN(BenchAudit)
#include "tst_bench_audit.moc"
