// Screenshots of the director's planning blocks of Orvo Bank against the
// demo club, wide and narrow: the whole page with the takings, sales,
// analyst and pay summary (an advice asked, a payment's amount entry open),
// the sales card on each period, the fee sheet and the takings sheets (the
// treats with their bonus form, the owner's month, an empty month back).

#include <QTest>

#include "core/data/orvobank.h"
#include "core/data/orvobank_took.h"
#include "core/motion.h"
#include "screens/orvobank/ob_analyst.h"
#include "screens/orvobank/ob_fees_sheet.h"
#include "screens/orvobank/ob_pay_summary.h"
#include "screens/orvobank/ob_sales_card.h"
#include "screens/orvobank/ob_took_sheet.h"
#include "screens/orvobank/ob_overview.h"
#include "screens/orvobank/ob_start.h"
#include "screens/orvobank/orvobank_screen.h"
#include "support/demo_scope.h"
#include "support/screenshots.h"
#include "support/sheet_page.h"
#include "support/test_scope.h"
#include "widgets/money_field.h"
#include "widgets/page_tabs.h"

namespace {

// A long page in screen-high pieces, to be looked at one by one.
void savePieces(const QImage &image, const QString &name, int height)
{
    // The last piece is cut to what is left, since copy would pad past the bottom edge with empty
    // pixels. An image 6200 high cut at 1300 gives part0 to part4, the last one 1000 high. The
    // height must be above zero, or y would never move on.
    for (int y = 0, i = 0; y < image.height(); y += height, ++i)
        image.copy(0, y, image.width(), std::min(height, image.height() - y))
            .save(QStringLiteral(TILLORA_SCREENSHOT_DIR "/") + name + QStringLiteral("-part%1.png").arg(i));
}

} // namespace

// Each slot builds its own DemoScope and screen, so neither depends on what the other left behind.
class TestOrvoBankPlanShots : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Runs once before the other slots, so both start from an app already set up for shots.
        Shots::prepareApp();
        startScopesStill();
    }

    void page()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(1));
        // Has to come after signIn, which turns the motion switch on again; set earlier, it would
        // be lost and figures could be shot while still counting.
        Motion::setOff(true);
        OrvoBankScreen screen({});
        screen.show();
        // The blocks appear some time after show(), so the pointers are asked for again on each
        // try until the sales card has its inner view and the analyst is there.
        QVERIFY(waitUntil([&] { return screen.sales() && screen.sales()->view()->view() && screen.analyst(); }));
        QVERIFY(waitUntil([&] { return tookProvider(ObTookKind::treat).value().has_value(); }));
        MoneyField *ask = screen.analyst()->askField();
        ask->setFocus();
        // Typed key by key into the focused field, as a user would, so the advice follows from the
        // field's own input handling.
        QTest::keyClicks(ask, "100000");
        QVERIFY(waitUntil([&] { return !screen.analyst()->advice().isEmpty(); }));
        // Opened before the first shot, so every page picture below shows the amount entry.
        screen.paySummary()->openEntry(QStringLiteral("Интернет"));
        TL_SHOTS(&screen, "orvobank-plan-page");
        const QImage full = Shots::take(&screen, "orvobank-plan-page-full", {1280, 6200});
        // No stored picture is compared here; the test only asks that the ink ratio passes 0.002.
        QVERIFY(Shots::inkRatio(full) > 0.002);
        savePieces(full, "orvobank-plan-page-full", 1300);
        const QImage narrow = Shots::take(&screen, "orvobank-plan-page-narrow-full", {400, 11000});
        QVERIFY(Shots::inkRatio(narrow) > 0.002);
        savePieces(narrow, "orvobank-plan-page-narrow-full", 1400);
        for (const QString &period : {QStringLiteral("today"), QStringLiteral("prev")}) {
            screen.sales()->setPeriod(period);
            // The wait is repeated after each switch of period, as the card needs its inner view
            // before it is shot.
            QVERIFY(waitUntil([&] { return screen.sales()->view()->view(); }));
            QVERIFY(Shots::inkRatio(Shots::take(screen.sales(), "orvobank-sales-" + period, {1200, 2000})) > 0.002);
            QVERIFY(Shots::inkRatio(Shots::take(screen.sales(), "orvobank-sales-" + period + "-narrow", {400, 3400})) > 0.002);
        }
    }

    void sheets()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(1));
        Motion::setOff(true);
        OrvoBankScreen screen({});
        screen.show();
        QVERIFY(waitUntil([&] { return screen.overview(); }));
        // Read only after the overview is there, because the dereference needs a loaded value. The
        // copy outlives the sheets' makers, which capture it by reference.
        const ObState state = *orvoBankProvider().value();
        QVERIFY(Shots::sheetShots(&screen, [&] { return new ObFeesSheet(state.settings); }, "orvobank-fees"));
        for (const QString &kind : {ObTookKind::treat, ObTookKind::owner}) {
            for (const auto &[size, suffix] : {std::pair{Shots::wide, "wide"}, std::pair{Shots::narrow, "narrow"}}) {
                // The size is set and its events are handled before the sheet opens, so the sheet
                // opens over a page already laid out at that width.
                screen.resize(size);
                QCoreApplication::processEvents();
                screen.openTook(kind);
                ObTookSheet *sheet = nullptr;
                // The lambda also stores the sheet it finds, so the pointer is good to use once
                // the wait passes. It holds out for took() as well, or the shot could show a sheet
                // with no data.
                QVERIFY(waitUntil([&] { return (sheet = openSheetOver<ObTookSheet>(&screen)) && sheet->took(); }));
                QVERIFY(Shots::sheetInPlace(&screen));
                QVERIFY(Shots::inkRatio(Shots::take(&screen, QStringLiteral("orvobank-took-%1-%2").arg(kind, suffix), size)) > 0.002);
                // Three steps back reach a month with no rows in the demo club; took() is tested
                // before its rows are read.
                if (kind == ObTookKind::owner) {
                    sheet->earlier();
                    sheet->earlier();
                    sheet->earlier();
                    QVERIFY(waitUntil([&] { return sheet->took() && sheet->took()->rows.isEmpty(); }));
                    QVERIFY(Shots::inkRatio(Shots::take(&screen, QStringLiteral("orvobank-took-empty-%1").arg(suffix), size)) > 0.002);
                }
                // The QPointer turns null when the host is destroyed. Waiting for that keeps the
                // next round's openSheetOver from finding the old sheet; the plain sheet pointer
                // must not be used after finish().
                QPointer<SheetHost> host(SheetHost::of(sheet));
                host->finish(std::nullopt);
                QVERIFY(waitUntil([&] { return host.isNull(); }));
            }
        }
    }
};

// The moc include below is needed because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestOrvoBankPlanShots)
#include "tst_orvobank_plan_shots.moc"
