// Screenshots of the cash desk's defect, refund and exchange forms over the
// shift section of the demo club, each as a dialog and as a bottom sheet.

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QTest>

#include "screens/cash/defect_sheet.h"
#include "screens/cash/exchange_sheet.h"
#include "screens/cash/refund_sheet.h"
#include "screens/cash/shift_screen.h"
#include "support/demo_scope.h"
#include "support/screenshots.h"
#include "support/test_scope.h"
#include "widgets/form_fields.h"
#include "widgets/sheet.h"
#include "widgets/tiles.h"

namespace {

// The order matters to the slots that keep one screen for both passes: it is laid out wide first
// and then shrunk to narrow.
const std::pair<QSize, const char *> kSizes[] = {{Shots::wide, "wide"}, {Shots::narrow, "narrow"}};

// Waits until the last sheet over the screen holds a Form, then looks it up again and returns it.
// A timeout gives nullptr instead of failing here, because QVERIFY returns without a value and so
// can't be used in a function that returns a pointer; callers check the result themselves.
template <class Form>
Form *openForm(QWidget *screen)
{
    if (!waitUntil([&] {
            const auto open = SheetHost::openOver(screen);
            return !open.isEmpty() && open.last()->findChild<Form *>();
        }))
        return nullptr;
    return SheetHost::openOver(screen).last()->template findChild<Form *>();
}

void closeAll(QWidget *screen)
{
    // The sheets go one at a time, each destroyed before the next is dismissed, so the next pass
    // starts with none left over the screen.
    for (SheetHost *host : SheetHost::openOver(screen)) {
        QPointer<SheetHost> gone(host);
        host->dismiss();
        QVERIFY(waitUntil([&] { return gone.isNull(); }));
    }
}

} // namespace

// Each slot signs in, then for both sizes settles the section, opens a form, brings it to the
// state worth showing, shoots and closes it. The screen outlives the loop while the forms don't,
// so input has to be repeated in every pass. DemoScope is declared before the screen and is
// therefore destroyed after it.
class TestShotsAdjustB : public QObject {
    Q_OBJECT
private:
    // The shift section of the demo's cashier, settled at size.
    static void settle(ShiftScreen &screen, QSize size)
    {
        screen.resize(size);
        screen.show();
        // The tile marks the section as built. On the second pass it is usually there already, so
        // the events processed below are what let the new size take effect.
        QVERIFY(waitUntil([&] { return screen.findChild<ActionTile *>("op_defect") != nullptr; }));
        QCoreApplication::processEvents();
    }

private Q_SLOTS:
    void initTestCase()
    {
        Shots::prepareApp();
        startScopesStill(); // still frames
    }

    // A product chosen, two of them, and a reason that needs a comment.
    void defect()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(4));
        ShiftScreen screen;
        for (const auto &[size, suffix] : kSizes) {
            settle(screen, size);
            auto opening = showDefect(&screen);
            auto *sheet = openForm<DefectSheet>(&screen);
            QVERIFY(sheet);
            const auto rows = sheet->list()->widget()->findChildren<QAbstractButton *>();
            // Guards the index used next: the third button in the list is the one clicked.
            QVERIFY(rows.size() > 3);
            rows[2]->click();
            sheet->findChild<QAbstractButton *>("dfPlus")->click();
            sheet->findChild<PickChips *>("dfWhy")->chip(QStringLiteral("Другое"))->click();
            sheet->submit(); // no comment: the form says so
            const QImage shot = Shots::take(&screen, QStringLiteral("adjust-defect-") + suffix, size);
            QVERIFY(Shots::inkRatio(shot) > 0.002);
            closeAll(&screen);
        }
    }

    void refund()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(4));
        ShiftScreen screen;
        for (const auto &[size, suffix] : kSizes) {
            settle(screen, size);
            // The form opens with its values handed over and is shot as it stands, with nothing
            // typed.
            auto opening = showRefund(&screen, {3500, QStringLiteral("Дамир"), QStringLiteral("time")});
            auto *sheet = openForm<RefundSheet>(&screen);
            QVERIFY(sheet);
            const QImage shot = Shots::take(&screen, QStringLiteral("adjust-refund-") + suffix, size);
            QVERIFY(Shots::inkRatio(shot) > 0.002);
            closeAll(&screen);
        }
    }

    // One can of two given back, a dearer one taken: the guest pays extra.
    void exchange()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(4));
        ShiftScreen screen;
        // The figure in each line is for the whole line, not for one piece: 1200 for two cans and
        // 900 for one bar make the 2100 of the row. One can back is thus worth 600, and against a
        // 1200 drink the guest owes 600 more.
        const ExchangeRow row{QStringLiteral("18:42"), 2100, QStringLiteral("Coca-Cola 0,5 ×2, Сникерс"),
                              {{QStringLiteral("Coca-Cola 0,5"), 2, 1200}, {QStringLiteral("Сникерс"), 1, 900}}};
        for (const auto &[size, suffix] : kSizes) {
            settle(screen, size);
            auto opening = showExchange(&screen, row);
            auto *sheet = openForm<ExchangeSheet>(&screen);
            QVERIFY(sheet);
            // The button's key ends in the product's name, so it has to match the name in the row
            // above exactly.
            sheet->findChild<QAbstractButton *>(QStringLiteral("backPlus_Coca-Cola 0,5"))->click();
            sheet->findChild<QLineEdit *>(QStringLiteral("exSearch"))->setText(QStringLiteral("red "));
            sheet->findChild<QAbstractButton *>(QStringLiteral("takePlus_105"))->click(); // Red Bull 1 200
            const QImage shot = Shots::take(&screen, QStringLiteral("adjust-exchange-") + suffix, size);
            QVERIFY(Shots::inkRatio(shot) > 0.002);
            closeAll(&screen);
        }
    }
};

QTEST_MAIN(TestShotsAdjustB)
#include "tst_shots_adjust_b.moc"
