// The kit's question dialog and its time and date pickers: every way out
// but "yes" answers no, the field's text comes back with a yes, and a picked
// value never leaves its bounds.

#include <QCalendarWidget>
#include <QTest>
#include <QTimeEdit>

#include "support/test_scope.h"
#include "widgets/btn.h"
#include "widgets/confirm_dialog.h"
#include "widgets/form_fields.h"
#include "widgets/sheet.h"
#include "widgets/time_pickers.h"

// Runs the question dialog and the pickers as live widgets on a shown window. A slot starts the
// asking coroutine without awaiting it, finds the widget it puts into the window, works it by
// click or key, then waits for the task or its result. Since the widgets come and go through the
// event loop, those waits are QTRY checks rather than plain ones. Slots ending in _data fill the
// columns that their namesakes fetch by name, and a TestScope is declared ahead of the window so
// that it outlives it.
class TestConfirmDialog : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Title, text and buttons keep clear of the panel's edges, on a wide
    // window and on a phone's width.
    void keepsInnerPadding_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("wide") << QSize(1280, 720);
        QTest::newRow("narrow") << QSize(400, 800);
    }
    void keepsInnerPadding()
    {
        QFETCH(QSize, size);
        TestScope t;
        QWidget window;
        window.resize(size);
        window.show();
        // The task is kept instead of awaited, because this same slot has to press the key that
        // ends it.
        auto running = askConfirm(&window, {.title = QStringLiteral("Выйти на всех устройствах?"),
                                            .text = QStringLiteral("Все входы в Tillora закончатся."),
                                            .yes = QStringLiteral("Выйти везде"), .danger = true});
        ConfirmDialog *dialog = nullptr;
        // QTRY_VERIFY evaluates the assignment again until it yields a dialog, so the pointer is
        // set once this line passes.
        QTRY_VERIFY((dialog = window.findChild<ConfirmDialog *>()));
        QWidget *panel = dialog->parentWidget();
        // Positions mean something only after layout, hence the wait for a height above zero.
        QTRY_VERIFY(dialog->isVisible() && dialog->height() > 0);
        for (const char *key : {"confirmTitle", "confirmText", "confirmYes", "confirmNo"}) {
            auto *part = dialog->findChild<QWidget *>(QLatin1String(key));
            QVERIFY2(part, key);
            const QRect at(part->mapTo(panel, QPoint(0, 0)), part->size());
            // A panel of 400×300 leaves a room of 368×268 starting at 16,16; a part touching the
            // outer 16 pixels fails.
            const QRect room = panel->rect().adjusted(16, 16, -16, -16);
            QVERIFY2(room.contains(at), qPrintable(QStringLiteral("%1 at %2,%3 %4×%5 in a panel of %6×%7")
                                                       .arg(QLatin1String(key)).arg(at.x()).arg(at.y())
                                                       .arg(at.width()).arg(at.height())
                                                       .arg(panel->width()).arg(panel->height())));
        }
        // Ends the question, so that the coroutine isn't left waiting when the window goes.
        QTest::keyClick(SheetHost::of(dialog), Qt::Key_Escape);
        QTRY_VERIFY(running.isReady());
    }

    void answers_data()
    {
        // In the "no" and "escape" rows the expected text is empty although the slot fills the
        // field, which proves that a refusal drops what was typed.
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("text");
        QTest::newRow("yes") << "yes" << true << "все устройства";
        QTest::newRow("no") << "no" << false << "";
        QTest::newRow("escape") << "escape" << false << "";
        QTest::newRow("enter in the field") << "enter" << true << "все устройства";
    }
    void answers()
    {
        QFETCH(QString, how);
        TestScope t;
        QWidget window;
        window.resize(1000, 700);
        window.show();
        std::optional<ConfirmAnswer> got;
        // Window and result come in as parameters, which are copied into the coroutine's frame;
        // the lambda captures nothing that could go away before the coroutine resumes.
        auto ask = [](QWidget *w, std::optional<ConfirmAnswer> *out) -> QCoro::Task<> {
            const ConfirmAsk question{.title = QStringLiteral("Выйти везде?"), .no = QStringLiteral("Остаться"),
                                      .yes = QStringLiteral("Выйти"), .danger = true,
                                      .fieldLabel = QStringLiteral("Где")};
            *out = co_await askConfirm(w, question);
        };
        auto running = ask(&window, &got);
        ConfirmDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = window.findChild<ConfirmDialog *>()));
        QCOMPARE(dialog->yesButton()->text(), QStringLiteral("Выйти"));
        QVERIFY(dialog->yesButton()->look().danger);
        dialog->field()->setText(QStringLiteral("все устройства"));
        if (how == "yes")
            dialog->yesButton()->click();
        else if (how == "no")
            dialog->noButton()->click();
        else if (how == "enter")
            QTest::keyClick(dialog->field(), Qt::Key_Return);
        else
            QTest::keyClick(SheetHost::of(dialog), Qt::Key_Escape);
        // An empty optional means not answered yet, which a plain false could not tell from a
        // "no".
        QTRY_VERIFY(got.has_value());
        QTEST(got->yes, "yes");
        QTEST(got->text, "text");
    }

    void noWindowAnswersNo()
    {
        TestScope t;
        // Without a window there is nothing to press, so the answer has to come by itself.
        QVERIFY(!finish(askConfirm(nullptr, {})).yes);
    }

    void bounds_data()
    {
        // With bounds 19:05 to 22:40, 18:00 becomes 19:05 and 23:59 becomes 22:40: a value outside
        // moves to the nearer end.
        QTest::addColumn<QTime>("value");
        QTest::addColumn<QTime>("kept");
        QTest::newRow("inside") << QTime(20, 30) << QTime(20, 30);
        QTest::newRow("before the least") << QTime(18, 0) << QTime(19, 5);
        QTest::newRow("after the most") << QTime(23, 59) << QTime(22, 40);
    }
    void bounds()
    {
        QFETCH(QTime, value);
        const TimeBounds b{QTime(19, 5), QTime(22, 40)};
        QTEST(clampTime(value, b.min, b.max), "kept");
        // The picker must hold the clamped value from construction, before anyone touches it.
        TimePicker picker(QStringLiteral("Время посадки"), value, b);
        QTEST(picker.value(), "kept");
        QCOMPARE(clampTime(value, std::nullopt, std::nullopt), value);
    }

    void pickersCloseWithTheirValue()
    {
        TestScope t;
        QWidget window;
        window.resize(1000, 700);
        window.show();
        const QDate today(2026, 12, 15);
        std::optional<QDate> got;
        bool done = false;
        // This lambda captures by reference, so it is a named local that stays alive until the
        // coroutine has finished.
        auto pick = [&]() -> QCoro::Task<> {
            // Asks for 18 December with bounds of 8 to 15 December, so the picker has to open on
            // the 15th.
            got = co_await pickDate(&window, QStringLiteral("Дата"), today.addDays(3), {today.addDays(-7), today});
            done = true;
        };
        auto running = pick();
        DatePicker *picker = nullptr;
        QTRY_VERIFY((picker = window.findChild<DatePicker *>()));
        QCOMPARE(picker->value(), today); // the future is out of bounds
        picker->findChild<QAbstractButton *>("pickDone")->click();
        QTRY_VERIFY(done);
        QCOMPARE(got, std::optional<QDate>(today));
        QCOMPARE(clampDate(today.addDays(-30), today.addDays(-7), today), today.addDays(-7));
    }

    // A form's date button tapped twice opens one picker, the picked day goes
    // to the form once, and the button opens a picker again afterwards.
    void oneFormPickerAtATime()
    {
        TestScope t;
        QWidget window;
        window.resize(1000, 700);
        window.show();
        const QDate today(2026, 12, 15);
        QList<QDate> got;
        // Appends rather than assigns, so a day delivered twice would show as two entries.
        const auto into = [&](QDate d) { got << d; };
        // Both calls run before the event loop turns, as two quick taps would; the second carries
        // the 14th, which must never reach the list.
        auto first = pickDateInto(&window, QStringLiteral("Дата"), today, {}, into);
        auto second = pickDateInto(&window, QStringLiteral("Дата"), today.addDays(-1), {}, into);
        DatePicker *picker = nullptr;
        QTRY_VERIFY((picker = window.findChild<DatePicker *>()));
        QCOMPARE(window.findChildren<DatePicker *>().size(), 1);
        // The second task ends while the picker is still open: it is turned away, not queued.
        QVERIFY(second.isReady());
        picker->findChild<QAbstractButton *>("pickDone")->click();
        QTRY_VERIFY(first.isReady());
        QCOMPARE(got, QList<QDate>{today});

        // The old picker has to be gone first, or the next search could find it and click its
        // button.
        QTRY_VERIFY(window.findChildren<DatePicker *>().isEmpty());
        auto again = pickDateInto(&window, QStringLiteral("Дата"), today.addDays(-2), {}, into);
        QTRY_VERIFY((picker = window.findChild<DatePicker *>()));
        picker->findChild<QAbstractButton *>("pickDone")->click();
        QTRY_VERIFY(again.isReady());
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(got, (QList<QDate>{today, today.addDays(-2)}));
    }
};

QTEST_MAIN(TestConfirmDialog)
#include "tst_confirm_dialog.moc"
