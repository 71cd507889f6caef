// Presses that were not meant for what they land on: the second click of a
// double click on a list whose rows move up, a press on a card that just
// moved under a still pointer, and a sheet closed by the first click of a
// double click or by a press on its barrier, over the page under it.

#include <QTest>
#include <QVBoxLayout>

#include "core/motion.h"
#include "support/gestures.h"
#include "support/test_scope.h"
#include "widgets/btn.h"
#include "widgets/press_guard.h"
#include "widgets/sheet.h"
#include "widgets/sheet_form.h"
#include "widgets/tiles.h"

namespace {

// A shown list of cards, each with a button that hands the card over: the
// card goes and the ones below move up.
struct HandOver {
    QWidget window;
    QVBoxLayout *column;
    QStringList given;
    QList<Btn *> buttons;

    explicit HandOver(int cards = 4)
    {
        window.resize(600, 600);
        column = new QVBoxLayout(&window);
        for (int i = 0; i < cards; ++i) {
            auto *card = new QWidget;
            auto *row = new QHBoxLayout(card);
            const QString name = QStringLiteral("card%1").arg(i);
            auto *give = new Btn(QStringLiteral("Выдано"));
            give->setObjectName(name);
            give->setOnPressed([this, card, name] {
                given << name;
                card->deleteLater();
            });
            row->addWidget(give);
            column->addWidget(card);
            buttons << give;
        }
        column->addStretch();
        window.show();
    }
    // The button under p, once the layout has settled on it.
    bool under(QPoint p, const QString &name)
    {
        return waitUntil([&] {
            QWidget *w = window.childAt(p);
            return w && w->objectName() == name;
        });
    }
};

} // namespace

class TestKitPresses : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { _scope.emplace(); }
    void cleanup() { _scope.reset(); }

    // The first card is given; the second moves up under the pointer. What
    // the next press there does, by how long after the first it comes.
    void cardMovedUnder_data()
    {
        QTest::addColumn<int>("msAfter");
        QTest::addColumn<QStringList>("given");
        QTest::newRow("second click of a double click") << 1 << QStringList{"card0"};
        QTest::newRow("a slower second click, the card still settling")
            << QApplication::styleHints()->mouseDoubleClickInterval() + 1 << QStringList{"card0"};
    }
    void cardMovedUnder()
    {
        QFETCH(int, msAfter);
        QFETCH(QStringList, given);
        HandOver list;
        const QPoint p = Gesture::centre(list.buttons.at(0));
        Gesture::click(&list.window, p);
        QCOMPARE(list.given, QStringList{"card0"});
        QVERIFY(list.under(p, "card1"));
        Gesture::clickAfter(&list.window, p, msAfter);
        QCOMPARE(list.given, given);

        // Once it has settled, the card under the pointer takes a press.
        QVERIFY(waitUntil([&] { return !PressGuard::settling(list.buttons.at(1)); }));
        Gesture::click(&list.window, p);
        QCOMPARE(list.given, (QStringList{"card0", "card1"}));
    }

    // A double click on what stays put acts twice, as it always did; a click
    // elsewhere on the list right after a move acts at once.
    void stillTargetsTakeEveryPress()
    {
        QWidget window;
        window.resize(400, 300);
        auto *column = new QVBoxLayout(&window);
        int plus = 0;
        auto *step = new Btn(QStringLiteral("+"), [&plus] { ++plus; });
        column->addWidget(step);
        column->addStretch();
        window.show();
        const QPoint p = Gesture::centre(step);
        Gesture::click(&window, p);
        Gesture::secondClick(&window, p);
        QCOMPARE(plus, 2);

        HandOver list;
        const QPoint first = Gesture::centre(list.buttons.at(0));
        Gesture::click(&list.window, first);
        QVERIFY(list.under(first, "card1"));
        Gesture::click(&list.window, Gesture::centre(list.buttons.at(2)));
        QCOMPARE(list.given, (QStringList{"card0", "card2"}));
    }

    // A sheet closed by the first click of a double click (its submit) or
    // by a press on the barrier: the rest of the gesture reaches nothing on
    // the page under it, a tile that acts on release included.
    void closingSheetSwallowsItsGesture_data()
    {
        QTest::addColumn<bool>("motion");
        QTest::addColumn<bool>("barrier");
        QTest::newRow("submit, still") << false << false;
        QTest::newRow("submit, animated") << true << false;
        QTest::newRow("barrier, still") << false << true;
        QTest::newRow("barrier, animated") << true << true;
    }
    void closingSheetSwallowsItsGesture()
    {
        QFETCH(bool, motion);
        QFETCH(bool, barrier);
        Motion::setOff(!motion);
        QWidget window;
        // Narrow: a bottom sheet, whose barrier tap closes it.
        window.resize(500, 700);
        auto *column = new QVBoxLayout(&window);
        int taps = 0;
        auto *tile = new ActionTile(QStringLiteral("Приход налом"), QStringLiteral("payments"), [&taps] { ++taps; });
        // Over the whole page, so the sheet's submit and barrier lie on it.
        tile->setMinimumHeight(0);
        tile->setMaximumHeight(QWIDGETSIZE_MAX);
        tile->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        column->addWidget(tile);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        auto *form = new SheetForm(QStringLiteral("Расход"), QStringLiteral("Записать"));
        form->setOnSubmit([]() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; });
        QPointer<SheetHost> host = openSheet(tile, form);
        QVERIFY(waitUntil([&] { return host->panel()->geometry().bottom() == window.height() - 1; }));
        const QPoint p = barrier ? QPoint(window.width() / 2, window.height() / 4) : Gesture::centre(form->submitButton());
        QVERIFY(tile->geometry().contains(p));

        if (barrier) {
            // The press closes it; the release comes once it is gone.
            QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, p);
            QVERIFY(!host || host->closing());
            QVERIFY(waitUntil([&] { return !host; }));
            QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, p);
        } else {
            Gesture::click(&window, p);
            QVERIFY(!host || host->closing());
        }
        Gesture::secondClick(&window, p);
        QVERIFY(waitUntil([&] { return !host; }));
        QCOMPARE(taps, 0);
        // The page answers the next gesture.
        Gesture::click(&window, p);
        QCOMPARE(taps, 1);
    }

private:
    std::optional<TestScope> _scope;
};

QTEST_MAIN(TestKitPresses)
#include "tst_kit_presses.moc"
