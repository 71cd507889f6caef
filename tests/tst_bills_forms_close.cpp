// The guest-bills page's own forms opened as a cashier opens them (the page's
// buttons, its real actions, a shown window over the sample back end) and
// closed both ways: a successful submit and Escape. Run under the sanitizers,
// a form whose callbacks outlive their owner shows here.

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "core/data/bills.h"
#include "screens/bills/debts_screen.h"
#include "screens/bills/new_tab_form.h"
#include "support/demo_scope.h"
#include "support/test_scope.h"
#include "widgets/sheet.h"

namespace {

void typeInto(QWidget *form, const QString &key, const QString &text)
{
    auto *field = form->findChild<QLineEdit *>(key);
    QVERIFY2(field, qPrintable(key));
    field->setFocus();
    field->selectAll();
    // Typed as key presses with their text: QTest's own key table is ASCII only.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

} // namespace

class TestBillsFormsClose : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void closeBothWays_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("submit");
        QTest::newRow("new bill, submitted") << QStringLiteral("newTab") << true;
        QTest::newRow("new bill, Escape") << QStringLiteral("newTab") << false;
        QTest::newRow("deposit, submitted") << QStringLiteral("newDeposit") << true;
        QTest::newRow("deposit, Escape") << QStringLiteral("newDeposit") << false;
    }

    void closeBothWays()
    {
        QFETCH(QString, button);
        QFETCH(bool, submit);
        DemoScope demo;
        QVERIFY(demo.signIn(4)); // the cashier
        QWidget window;
        window.resize(1280, 800);
        auto *screen = new DebtsScreen(&window);
        screen->resize(window.size());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(waitUntil([] { return tabsProvider().value().has_value(); }));
        const qsizetype before = tabsProvider().value()->open.size();

        // Twice: the second opening runs after the first form is gone.
        for (int round = 0; round < 2; ++round) {
            auto *open = screen->findChild<QWidget *>(button);
            QVERIFY(open);
            QTest::mouseClick(open, Qt::LeftButton);
            QVERIFY(waitUntil([&] { return SheetHost::openOver(&window).size() == 1; }));
            QPointer<NewTabForm> form = qobject_cast<NewTabForm *>(SheetHost::openOver(&window).first()->content());
            QVERIFY(form);
            if (submit) {
                typeInto(form, "ntGuest", QStringLiteral("Гость %1").arg(round));
                typeInto(form, "ntPhone", QStringLiteral("+7 700 100 20 3%1").arg(round));
                if (button == QLatin1String("newDeposit"))
                    typeInto(form, "ntAmount", QStringLiteral("5000"));
                QTest::mouseClick(form->findChild<QPushButton *>("ntSubmit"), Qt::LeftButton);
            } else {
                QTest::keyClick(form, Qt::Key_Escape);
            }
            QVERIFY(waitUntil([&] { return !form; }));
            QVERIFY(SheetHost::openOver(&window).isEmpty());
            // The page stays and answers.
            QVERIFY(waitUntil([&] {
                return tabsProvider().value() && tabsProvider().value()->open.size() == before + (submit ? round + 1 : 0);
            }));
        }
    }
};

QTEST_MAIN(TestBillsFormsClose)
#include "tst_bills_forms_close.moc"
