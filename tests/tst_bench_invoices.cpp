// What the invoices page costs with a long history: 500 invoices under «Все»
// laid out again at a new width and painted, beside the same page with
// none. ctest runs one iteration; run the program alone for figures (one
// frame is 16 ms).

#include <QJsonArray>
#include <QTest>

#include "core/data/invoices.h"
#include "core/data/wages.h"
#include "screens/invoices/invoice_card.h"
#include "screens/invoices/invoices_screen.h"
#include "support/bench.h"
#include "support/test_scope.h"

namespace {

// Status follows i % 5 with i starting at 1: invoice 1 is LATER, 2 and 3 are PAID, 4 is CANCELLED,
// 5 is WAITING. 500 invoices give 200 PAID and 100 of each other status.
QJsonObject invoices(int n)
{
    const char *statuses[] = {"WAITING", "LATER", "PAID", "PAID", "CANCELLED"};
    QJsonArray list;
    for (int i = 1; i <= n; ++i) {
        const QString status = QLatin1String(statuses[i % 5]);
        // The month stays within 1 to 9, so the literal zero before it is right, and the day
        // within 10 to 27, valid in any month. Invoice 17 gets 2026-09-27.
        QJsonObject inv{{"id", i}, {"status", status}, {"amount", 1000 + i * 10}, {"supplier", QStringLiteral("Поставщик %1").arg(i % 37)},
                        {"supplierPhone", "+7 701 555 12 34"}, {"payPhone", "8 701 555 12 34"}, {"payName", "Айгерим"},
                        {"createdAt", QStringLiteral("2026-0%1-%2T10:00:00Z").arg(1 + i % 9).arg(10 + i % 18)},
                        {"createdBy", "Алия Нурланова"}, {"createdById", 4}, {"shift", 40}, {"fileId", 2},
                        {"photoIds", QJsonArray{1, 1}}, {"seen", true}, {"arrival", i % 2 ? "WAITING" : "DONE"},
                        {"items", QJsonArray{QJsonObject{{"name", "Coca-Cola 0.5"}, {"qty", 24}, {"langameId", 5}},
                                             QJsonObject{{"name", "Салфетки"}, {"qty", 2}}}}};
        // The extra object goes in before the append below, because the array stores a copy and
        // later changes to inv would not reach it.
        if (status == QLatin1String("LATER"))
            inv.insert("later", QJsonObject{{"due", "2026-12-20"}, {"by", "Айдар"}, {"at", "2026-12-01T10:00:00Z"}});
        if (status == QLatin1String("PAID"))
            inv.insert("paid", QJsonObject{{"by", "Айдар"}, {"at", "2026-12-02T10:00:00Z"}, {"method", "Kaspi ИП"}, {"fileId", 2}});
        list.append(inv);
    }
    // The user id here equals createdById above, so every invoice in the list is the signed-in
    // user's own.
    return {{"invoices", list}, {"canPay", true}, {"me", 4}};
}

// Both tests take their answers from here, so only the number of invoices differs between them. It
// is called before the screen is built, so the answers are ready for its first requests.
void serve(TestScope &t, int n)
{
    t.backend.on("GET", "/api/invoices", 200, invoices(n));
    t.backend.on("GET", "/api/wages", 200, QJsonObject{{"canPay", true}});
    t.backend.on("GET", "/api/shift/current", 200, QJsonObject{{"shift", QJsonValue::Null}});
}

} // namespace

class BenchInvoices : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { startScopesStill(); }

    void allOf500()
    {
        TestScope t;
        t.signIn("OWNER");
        serve(t, 500);
        InvoicesScreen screen;
        screen.resize(1280, 720);
        screen.show();
        QVERIFY(waitUntil([] { return invoicesProvider().hasValue() && wagesProvider().hasValue(); }, 60000));
        screen.selectTab(InvTab::all);
        // Loaded data doesn't mean cards exist yet, so one card is awaited before measuring. The
        // page without invoices has no such wait, as it would only run into the timeout.
        QVERIFY(waitUntil([&] { return screen.findChild<InvoiceCard *>() != nullptr; }, 60000));
        benchFrames(screen);
    }

    // The same page with no invoice: what the frame costs without a list.
    void barePage()
    {
        TestScope t;
        t.signIn("OWNER");
        serve(t, 0);
        InvoicesScreen screen;
        screen.resize(1280, 720);
        screen.show();
        QVERIFY(waitUntil([] { return invoicesProvider().hasValue() && wagesProvider().hasValue(); }, 60000));
        screen.selectTab(InvTab::all);
        benchFrames(screen);
    }
};

// The class is declared in this .cpp, so its moc output has to be included below, after the full
// definition.
QTEST_MAIN(BenchInvoices)
#include "tst_bench_invoices.moc"
