// Screenshots of the suppliers directory and the transfer sheet, wide and
// narrow: the demo club's cards and an empty directory, the supplier form
// new and filled, and the transfer sheet loading, not ready, with its
// counts, after a trial, after a transfer and with a failed run.

#include <QCoreApplication>
#include <QPointer>
#include <QTest>

#include "core/data/suppliers.h"
#include "screens/suppliers/import_screen.h"
#include "screens/suppliers/supplier_sheet.h"
#include "screens/suppliers/suppliers_screen.h"
#include "support/demo_scope.h"
#include "support/screenshots.h"
#include "support/sheet_page.h"
#include "support/test_scope.h"
#include "widgets/btn.h"
#include "widgets/confirm_dialog.h"
#include "widgets/sheet.h"

namespace {

// Shoots the suppliers page with its forms, and the transfer sheet in each state it can be brought
// to here. The filled directory comes from the demo club, while the empty one and the transfer
// sheet use a test scope whose backend answers are set route by route. For the transfer, a test
// sets the answers and calls importShots, which opens a new sheet for each size, hands it to a
// drive callback and closes it after the shot. The callbacks are built on counted, which waits for
// the counts, and run, which goes on to a trial or a real transfer.
QJsonObject shotCounts(bool ready)
{
    return {{"ready", ready},
            {"source", QJsonObject{{"employees", 14}, {"closedShifts", 412}, {"payments", 96}, {"invoices", 238},
                                   {"wages", 401}, {"tasks", 57}}}};
}

// Opens a fresh transfer sheet over screen at both sizes, lets drive bring
// it to the state to show, and shoots it.
bool importShots(QWidget *screen, const QString &name, const std::function<bool(ImportSheet *)> &drive)
{
    // Drive is called once for each size, on a new sheet, because a run leaves the old one in its
    // end state. The routes therefore have to answer the same requests twice.
    for (const auto &[size, suffix] : {std::pair{Shots::wide, "wide"}, std::pair{Shots::narrow, "narrow"}}) {
        screen->resize(size);
        // Lets the resize take effect before the sheet is opened over the screen.
        QCoreApplication::processEvents();
        auto *sheet = new ImportSheet;
        SheetHost *host = openSheet(screen, sheet);
        // The sheet's place is checked after drive, since drive changes what it shows.
        if (!drive(sheet) || !Shots::sheetInPlace(screen))
            return false;
        const QImage shot = Shots::take(screen, name + QLatin1Char('-') + QLatin1String(suffix), size);
        if (Shots::inkRatio(shot) <= 0.002)
            return false;
        // The pointer turns null when the host is destroyed, so the wait below makes sure the old
        // sheet is gone before the next one opens over the same screen.
        QPointer<SheetHost> gone(host);
        host->finish(std::nullopt);
        if (!waitUntil([&] { return gone.isNull(); }))
            return false;
    }
    return true;
}

// An error ends the wait as well as counts do, so this also serves as the drive for the refused
// request.
bool counted(ImportSheet *s)
{
    return waitUntil([s] { return s->counts().has_value() || s->error().has_value(); });
}

bool run(ImportSheet *s, bool dry)
{
    if (!counted(s))
        return false;
    s->run(dry);
    if (!dry) {
        // A real transfer asks for confirmation and a trial does not. The dialog is looked for
        // over the sheet's window and answered with yes; without that answer the wait for busy()
        // below would run out.
        QWidget *over = s->window();
        if (!waitUntil([over] { return openSheetOver<ConfirmDialog>(over) != nullptr; }))
            return false;
        openSheetOver<ConfirmDialog>(over)->answer(true);
    }
    // Both waits are needed: busy() may still be false just after the start, and waiting only for
    // false could end before the run has begun. The outcome is not looked at, so failed runs pass
    // through here too.
    return waitUntil([s] { return s->busy(); }) && waitUntil([s] { return !s->busy(); });
}

} // namespace

class TestShotsSuppliers : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        Shots::prepareApp();
        startScopesStill();
    }

    void directory()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(2));
        SuppliersScreen screen;
        screen.show();
        // The products are awaited as well, because the supplier forms below are given them.
        QVERIFY(waitUntil([] { return suppliersProvider().hasValue() && productsProvider().hasValue(); }));
        TL_SHOTS(&screen, "suppliers");
        QVERIFY(Shots::inkRatio(Shots::take(&screen, "suppliers-full", {1280, 1400})) > 0.002);

        const Supplier first = suppliersProvider().value()->suppliers.first();
        // The retired supplier is picked by position, the sixth in the demo data, so reordering
        // that list changes what the shot shows.
        const Supplier retired = suppliersProvider().value()->suppliers.at(5);
        const QList<Product> products = productsProvider().value()->products;
        QVERIFY(Shots::sheetShots(&screen, [&] { return new SupplierSheet(std::nullopt, products); },
                                  QStringLiteral("suppliers-form-new")));
        QVERIFY(Shots::sheetShots(&screen, [&] { return new SupplierSheet(first, products); },
                                  QStringLiteral("suppliers-form-edit")));
        QVERIFY(Shots::sheetShots(&screen, [&] { return new SupplierSheet(retired, products); },
                                  QStringLiteral("suppliers-form-retired")));
    }

    void emptyDirectory()
    {
        TestScope t;
        t.signIn(QStringLiteral("OWNER"));
        t.backend.on("GET", "/api/suppliers", 200, QJsonObject{{"suppliers", QJsonArray{}}});
        t.backend.on("GET", "/api/products", 200, QJsonObject{{"products", QJsonArray{}}});
        SuppliersScreen screen;
        screen.show();
        QVERIFY(waitUntil([] { return suppliersProvider().hasValue(); }));
        TL_SHOTS(&screen, "suppliers-empty");
    }

    void importSheet()
    {
        TestScope t;
        t.signIn(QStringLiteral("OWNER"));
        QWidget screen;
        screen.show();

        // The request gets no answer, which holds the sheet in its loading state; drive has
        // nothing to wait for and returns true at once.
        t.backend.never("GET", "/api/import");
        QVERIFY(importShots(&screen, "import-loading", [](ImportSheet *) { return true; }));

        // The old routes are dropped before each new answer to the same request, so that the sheet
        // gets only the new one.
        t.backend.clearRoutes();
        t.backend.on("GET", "/api/import", 200, shotCounts(false));
        QVERIFY(importShots(&screen, "import-not-ready", counted));

        t.backend.clearRoutes();
        t.backend.on("GET", "/api/import", 403, QJsonObject{{"message", "Перенос данных доступен только директору"}});
        QVERIFY(importShots(&screen, "import-failed", counted));

        t.backend.clearRoutes();
        t.backend.on("GET", "/api/import", 200, shotCounts(true));
        QVERIFY(importShots(&screen, "import-ready", counted));

        // In each row added and skipped make up the total, as in 93 + 3 = 96 for the payments. The
        // totals for employees, payments and shifts agree with shotCounts (14, 96 and 412), and
        // the credits show a section with nothing to move.
        const QJsonArray results{
            QJsonObject{{"section", "employees"}, {"label", "Сотрудники"}, {"added", 14}, {"skipped", 0}, {"total", 14},
                        {"notes", QJsonArray{"PIN не переносятся — каждый задаст новый при первом входе"}}},
            QJsonObject{{"section", "settings"}, {"label", "Настройки клуба"}, {"added", 1}, {"skipped", 0}, {"total", 1}},
            QJsonObject{{"section", "payments"}, {"label", "Платежи"}, {"added", 93}, {"skipped", 3}, {"total", 96},
                        {"notes", QJsonArray{"3 платежа без квитанции — перенесутся без файла"}}},
            QJsonObject{{"section", "credits"}, {"label", "Кредиты"}, {"added", 0}, {"skipped", 0}, {"total", 0}},
            QJsonObject{{"section", "shifts"}, {"label", "История смен"}, {"added", 412}, {"skipped", 0}, {"total", 412}}};
        // Added without clearing the routes, because run() first waits for the counts, which the
        // earlier GET route still supplies. The trial and the real transfer get the same results.
        t.backend.on("POST", "/api/import", 200, QJsonObject{{"results", results}});
        QVERIFY(importShots(&screen, "import-trial", [](ImportSheet *s) { return run(s, true); }));
        QVERIFY(importShots(&screen, "import-done", [](ImportSheet *s) { return run(s, false); }));

        // A window of its own: the transfer's toast above stays a while.
        QWidget other;
        other.show();
        t.backend.clearRoutes();
        t.backend.on("GET", "/api/import", 200, shotCounts(true));
        t.backend.on("POST", "/api/import", 502, QJsonObject{{"message", "Старая база не отвечает"}});
        QVERIFY(importShots(&other, "import-run-failed", [](ImportSheet *s) { return run(s, false); }));
    }
};

QTEST_MAIN(TestShotsSuppliers)
#include "tst_shots_suppliers.moc"
