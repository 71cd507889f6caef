// Screenshots of the shift close page: waiting for its data, refused for
// data that failed (with the retries), ready against the demo club, and
// scrolled down to a counted difference with its reason and the wages.

#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "core/data/bar.h"
#include "core/data/bills.h"
#include "core/data/wages.h"
#include "core/settings.h"
#include "core/shift.h"
#include "screens/cash/close_shift_form.h"
#include "screens/cash/close_shift_parts.h"
#include "widgets/async_view.h"
#include "screens/cash/close_shift_screen.h"
#include "support/demo_scope.h"
#include "support/screenshots.h"
#include "support/test_scope.h"
#include "widgets/confirm_dialog.h"

namespace {

// Both sizes of one state; focus (when given) is scrolled into view first.
void shoot(QWidget &window, CloseShiftScreen *page, const QString &name, QWidget *focus = nullptr)
{
    for (const auto &[suffix, size] : {std::pair{"-wide", Shots::wide}, std::pair{"-narrow", Shots::narrow}}) {
        window.resize(size);
        // The page has to follow the window to its new size first; scrolling or drawing earlier
        // would use the previous layout.
        QVERIFY(waitUntil([&] { return page->size() == size; }));
        QCoreApplication::processEvents();
        if (focus) {
            // Repeated for both sizes because the resize moves the widget. The margins keep 120 px
            // above or below it in view where the scroll range allows, and none at the sides.
            page->scroll()->ensureWidgetVisible(focus, 0, 120);
            page->scroll()->verticalScrollBar()->setValue(page->scroll()->verticalScrollBar()->value());
        }
        const QImage shot = Shots::take(&window, name + QLatin1String(suffix), size);
        // The message carries the state's name, since many states share this check. A failure
        // returns from shoot() alone: the test is marked failed, but its caller carries on.
        QVERIFY2(Shots::inkRatio(shot) > 0.002, qPrintable(name + " is blank"));
    }
}

} // namespace

// Drives the shift close page into its main states and pictures them wide and narrow. Three tests
// script the backend route by route with TestScope, which lets them hold a request open or fail it
// on purpose; the last uses the demo club's full data. All of them set up the data source and sign
// in before opening the page over a plain dashboard widget, then wait on the shared providers
// until the wanted state is reached, and only then call shoot(). Replies must be in place before
// the page opens, because it may ask for them at once.
class TestShotsClose : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        Shots::prepareApp();
        startScopesStill();
    }

    void loading()
    {
        TestScope t(20000);
        t.backend.on("GET", "/api/shift/current", 200,
                     QJsonObject{{"shift", QJsonObject{{"id", 42}, {"number", 42}}},
                                 {"summary", QJsonObject{{"expectedCash", 20000}}}});
        t.backend.on("GET", "/api/settings", 200, QJsonObject{});
        // These three requests stay unanswered, so the page keeps waiting for bills, bar count and
        // wages while the shift and the settings do arrive.
        t.backend.never("GET", "/api/tabs");
        t.backend.never("GET", "/api/bar/count");
        t.backend.never("GET", "/api/wages/close-info");
        t.signIn("CASHIER", {"cash:close_shift"});
        QWidget window;
        // The window owns the dashboard as its parent and lives on the stack, so both go at the
        // end of the test, before the scope declared above them.
        auto *dashboard = new QWidget(&window);
        window.show();
        auto *page = openCloseShiftScreen(dashboard);
        QVERIFY(waitUntil([] { return shiftProvider().hasValue(); }));
        // The shift having loaded is not enough: the notice for the open bills must be on show, as
        // it is what the picture is about.
        QVERIFY(waitUntil([&] { return page->findChild<SourceNotice *>("closeLoad_tabs")->isVisible(); }));
        shoot(window, page, "close-loading");
    }

    void blockedWithRetry()
    {
        TestScope t;
        t.backend.on("GET", "/api/shift/current", 200,
                     QJsonObject{{"shift", QJsonObject{{"id", 42}, {"number", 42}}},
                                 {"summary", QJsonObject{{"expectedCash", 20000}}}});
        t.backend.on("GET", "/api/settings", 200, QJsonObject{});
        t.backend.on("GET", "/api/tabs", 500, QJsonObject{{"message", "Сервер недоступен"}});
        // The bar count succeeds between two failures, so the page shows loaded and failed sources
        // side by side.
        t.backend.on("GET", "/api/bar/count", 200, QJsonObject{{"rows", QJsonArray{QJsonObject{{"id", 1}}}}});
        t.backend.on("GET", "/api/wages/close-info", 502, QJsonObject{{"message", "Шлюз не отвечает"}});
        t.signIn("CASHIER", {"cash:close_shift"});
        QWidget window;
        auto *dashboard = new QWidget(&window);
        window.show();
        auto *page = openCloseShiftScreen(dashboard);
        // Waits for both errors as well as the good answer; otherwise the picture could show a
        // source still loading instead of refused.
        QVERIFY(waitUntil([&] {
            return tabsProvider().hasError() && closeInfoProvider().hasError() && barCountProvider().hasValue();
        }));
        // The count equals expectedCash, 20000 - 20000 = 0, so no difference needs explaining and
        // the failed data is left as the reason for the error.
        QTest::keyClicks(page->findChild<QLineEdit *>("countedCash"), "20000");
        page->form()->submit();
        QVERIFY(page->form()->error());
        shoot(window, page, "close-blocked");
        shoot(window, page, "close-blocked-end", page->findChild<QWidget *>("closeShift"));
    }

    // The close info refused for the closer's role: the retry, and the way
    // past it, asked before the close goes without wages.
    void withoutWages()
    {
        TestScope t;
        t.backend.on("GET", "/api/shift/current", 200,
                     QJsonObject{{"shift", QJsonObject{{"id", 42}, {"number", 42}}},
                                 {"summary", QJsonObject{{"expectedCash", 20000}}}});
        // The checklist is switched off, and the bills and bar rows below are empty, so the
        // missing wages are the one obstacle left.
        t.backend.on("GET", "/api/settings", 200, QJsonObject{{"requireChecklist", false}});
        t.backend.on("GET", "/api/tabs", 200, QJsonObject{{"open", QJsonArray{}}});
        t.backend.on("GET", "/api/bar/count", 200, QJsonObject{{"rows", QJsonArray{}}});
        t.backend.on("GET", "/api/wages/close-info", 403, QJsonObject{{"message", "Нет доступа"}});
        t.signIn("CASHIER", {"cash:close_shift"});
        QWidget window;
        auto *dashboard = new QWidget(&window);
        window.show();
        auto *page = openCloseShiftScreen(dashboard);
        QVERIFY(waitUntil([] {
            return closeInfoProvider().hasError() && tabsProvider().hasValue() && settingsProvider().hasValue();
        }));
        QTest::keyClicks(page->findChild<QLineEdit *>("countedCash"), "20000");
        // Taken before submit(), whose dialog would otherwise lie over the retry and the close
        // button.
        shoot(window, page, "close-info-failed", page->findChild<QWidget *>("closeShift"));
        page->form()->submit();
        // The dialog is searched for under the window, not the page. It is left unanswered, so the
        // test stops at the question.
        QVERIFY(waitUntil([&] { return window.findChild<ConfirmDialog *>() != nullptr; }));
        shoot(window, page, "close-without-wages");
    }

    void readyInTheDemo()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(4));
        QWidget window;
        auto *dashboard = new QWidget(&window);
        window.show();
        auto *page = openCloseShiftScreen(dashboard);
        QVERIFY(waitUntil([] {
            return shiftProvider().hasValue() && tabsProvider().hasValue() && barCountProvider().hasValue()
                   && closeInfoProvider().hasValue() && settingsProvider().hasValue();
        }));
        // The card is built from the close info, so it is awaited apart from the provider's value.
        QVERIFY(waitUntil([&] { return page->findChild<QWidget *>("wageCard") != nullptr; }));
        shoot(window, page, "close-ready");

        // Everything settled but the count: a shortage with its reason, and
        // the advance the cashier paid back.
        for (const OpenBill &bill : tabsProvider().value()->open)
            page->findChild<QAbstractButton *>(QStringLiteral("tabStay_") + bill.id)->click();
        QTest::keyClicks(page->findChild<QLineEdit *>("countedCash"), "61500");
        // Filled in after the count, because the reason explains the difference that the typed
        // 61500 makes.
        page->findChild<QLineEdit *>("closeWhy")->setText(QStringLiteral("сдача гостю ПК 7"));
        QTest::keyClicks(page->findChild<QLineEdit *>("wageAdvIn_cashier"), "4000");
        // One filled-in state is pictured twice, scrolled to the count and then to the close
        // button, where the wages are in view.
        shoot(window, page, "close-difference", page->findChild<QWidget *>("closeCount"));
        shoot(window, page, "close-wages", page->findChild<QWidget *>("closeShift"));
    }
};

QTEST_MAIN(TestShotsClose)
#include "tst_shots_close.moc"
