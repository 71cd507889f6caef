// Screenshots of the director's take and treat over the shift section of the
// demo club, as a dialog on a wide window and as a bottom sheet on a phone.

#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include "core/shift.h"
#include "screens/cash/owner_take_sheet.h"
#include "screens/cash/shift_screen.h"
#include "support/demo_scope.h"
#include "support/screenshots.h"
#include "support/test_scope.h"
#include "widgets/async_view.h"
#include "widgets/money_field.h"
#include "widgets/sheet.h"

// Each slot hands shoot() a lambda that fills in the form. shoot() signs in, shows the section
// once, then goes through the same cycle at the wide and the narrow size: open, fill, shoot,
// close. The lambda therefore runs once per size on a newly opened sheet and has to enter
// everything from scratch. Image names join the slot's name and the size, as in
// owner-took-goods-wide.
class TestShotsAdjust : public QObject {
    Q_OBJECT
private:
    // Opens the form over the section at each size, fills it and shoots.
    static void shoot(bool treat, const std::function<void(OwnerTakeSheet *)> &fill, const QString &name)
    {
        DemoScope demo;
        QVERIFY(demo.signIn(1));
        ShiftScreen screen;
        screen.show();
        QVERIFY(waitUntil([&] { return screen.body()->state() == AsyncView::State::Data; }));
        for (const auto &[size, suffix] : {std::pair{Shots::wide, "wide"}, std::pair{Shots::narrow, "narrow"}}) {
            screen.resize(size);
            QCoreApplication::processEvents();
            showOwnerTake(&screen, treat);
            QVERIFY(waitUntil([&] { return !SheetHost::openOver(&screen).isEmpty(); }));
            SheetHost *host = SheetHost::openOver(&screen).first();
            // The width decides the container: from 900 up the form has to arrive as a dialog,
            // below that as a bottom sheet. The screen is resized before showOwnerTake so that the
            // sheet opens at the size under test.
            QCOMPARE(host->kind(), size.width() >= 900 ? SheetHost::Kind::Dialog : SheetHost::Kind::BottomSheet);
            auto *sheet = qobject_cast<OwnerTakeSheet *>(host->content());
            QVERIFY(sheet);
            fill(sheet);
            const QImage shot = Shots::take(&screen, name + QLatin1Char('-') + suffix, size);
            QVERIFY(Shots::inkRatio(shot) > 0.002);
            // QPointer turns null once the host is destroyed. Waiting for that keeps first() in
            // the next pass from picking up the old sheet.
            QPointer<SheetHost> gone(host);
            host->dismiss();
            QVERIFY(waitUntil([&] { return gone.isNull(); }));
        }
    }

    static void click(QWidget *in, const QString &key)
    {
        auto *b = in->findChild<QAbstractButton *>(key);
        QVERIFY2(b, qPrintable(key));
        b->click();
    }

private Q_SLOTS:
    void initTestCase()
    {
        Shots::prepareApp();
        startScopesStill();
    }

    void tookGoods()
    {
        shoot(false, [](OwnerTakeSheet *sheet) {
            sheet->findChild<QLineEdit *>("owNote")->setText(QStringLiteral("на хоз. нужды"));
            click(sheet, "takePlus_101");
            click(sheet, "takePlus_101");
            click(sheet, "takePlus_116");
        }, QStringLiteral("owner-took-goods"));
    }

    void treatedBonus()
    {
        shoot(true, [](OwnerTakeSheet *sheet) {
            sheet->findChild<QLineEdit *>("owGuest")->setText(QStringLiteral("Айгерим"));
            sheet->findChild<QLineEdit *>("owNote")->setText(QStringLiteral("день рождения"));
            click(sheet, "pick_bonus");
            // Typed key by key, so the field's own key handling runs, which setting the text
            // directly would bypass.
            QTest::keyClicks(sheet->findChild<MoneyField *>("owAmount"), "1000");
            sheet->findChild<QLineEdit *>("owPc")->setText(QStringLiteral("12"));
        }, QStringLiteral("owner-treated-bonus"));
    }
};

QTEST_MAIN(TestShotsAdjust)
#include "tst_shots_adjust.moc"
