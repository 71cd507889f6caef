// The shift's to-do block against a scripted back end: who marks which rows
// on the dashboard and in the close form, empty payloads, the count and the
// highlight, the re-read at every read of the shift, the reason and the
// big-task sheets with their bodies, and a failed mark.

#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

#include <algorithm>

#include "core/data/tasks.h"
#include "core/shift.h"
#include "screens/section.h"
#include "screens/tasks/todo_block.h"
#include "screens/tasks/todo_sheets.h"
#include "support/test_scope.h"
#include "widgets/form_fields.h"
#include "support/sheet_page.h"
#include "widgets/sheet.h"
#include "widgets/toast.h"

namespace {

// The id goes in as a JSON number, while the posts checked below carry it back as a string. The
// text is built from the id, so id 1 reads «Строка 1», which is the name the success toast is
// compared with.
QJsonObject row(const QString &kind, int id, const QString &state, const QString &meta = {})
{
    return {{"kind", kind}, {"id", id}, {"text", QStringLiteral("Строка %1").arg(id)}, {"state", state},
            {"meta", meta}, {"required", true}};
}

// Two rows of the shift (one open, one done) and one of the person's own.
QJsonObject payload(int left = 1)
{
    // "left" is set apart from the rows: payload(3) still holds one open shift row and one open
    // row of the person's own. A count of 3 on the card can therefore only come from this field,
    // not from counting rows.
    return {{"open", true},
            {"left", left},
            {"cashier", "Алия Нурланова"},
            {"items", QJsonArray{row("check", 1, "open"), row("task", 2, "done")}},
            {"mine", QJsonArray{row("task", 9, "open")}}};
}

// Finds the button at any depth by object name. A missing one fails the test and returns from this
// helper alone, so the caller goes on to its next line. click() does nothing on a disabled button,
// so a press on one shows up as an effect that never comes.
void press(QWidget *in, const QString &key)
{
    auto *b = in->findChild<QAbstractButton *>(key);
    QVERIFY2(b, qPrintable(key));
    b->click();
}

// The block in a window of its own, wide enough for buttons beside the text.
struct Host {
    QWidget window;
    // Owned by the window through its layout, so it must not be deleted here.
    TodoBlock *block;
    explicit Host(bool onCash, std::function<void()> onChanged = {}, int width = 900)
    {
        auto *l = new QVBoxLayout(&window);
        block = new TodoBlock(onCash, std::move(onChanged));
        l->addWidget(block);
        // The stretch takes the spare height, which leaves the block at its own size at the top of
        // the window.
        l->addStretch(1);
        window.resize(width, 800);
        // The window has to be really shown, since emptyPayloads() reads isVisible(), and that is
        // false for any child of a hidden window.
        window.show();
    }
    // Finds hidden widgets too. A non-null result means only that the widget was built; tests that
    // care whether it can be seen ask that separately.
    QWidget *find(const QString &key) const { return window.findChild<QWidget *>(key); }
    // For payloads that leave the block hidden there is no card to wait for, so the wait is on the
    // provider having an answer instead.
    bool ready() const { return todoProvider().hasValue(); }
};

} // namespace

// Each test scripts its answers before building the Host, so the block's first read already finds
// them. The TestScope is declared before the Host and so outlives it: the widgets are gone before
// the scope they read through is torn down.
class TestTasksBlock : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { startScopesStill(); }

    // In the close form all three roles get buttons on the shift's rows; on the dashboard the
    // cashier alone does. The link to all tasks needs both the dashboard and the right to manage
    // tasks, so one row of the six expects it.
    void whoMarksWhichRows_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QStringList>("rights");
        QTest::addColumn<bool>("onCash");
        QTest::addColumn<bool>("shiftButtons");
        QTest::addColumn<bool>("link");
        const QStringList manage{Right::manageTasks};
        QTest::newRow("cashier, dashboard") << "CASHIER" << QStringList() << true << true << false;
        QTest::newRow("manager, dashboard") << "MANAGER" << manage << true << false << true;
        QTest::newRow("bartender, dashboard") << "BARTENDER" << QStringList() << true << false << false;
        QTest::newRow("cashier, close form") << "CASHIER" << QStringList() << false << true << false;
        QTest::newRow("manager, close form") << "MANAGER" << manage << false << true << false;
        QTest::newRow("bartender, close form") << "BARTENDER" << QStringList() << false << true << false;
    }
    void whoMarksWhichRows()
    {
        QFETCH(QString, role);
        QFETCH(QStringList, rights);
        QFETCH(bool, onCash);
        QFETCH(bool, shiftButtons);
        QFETCH(bool, link);
        TestScope t;
        t.signIn(role, rights);
        t.backend.on("GET", "/api/todo", 200, payload());
        int opened = 0;
        // The callback goes in only for the dashboard; the close form gets an empty function. Both
        // arms are spelled as std::function because the lambda and an empty function would
        // otherwise have different types.
        Host h(onCash, onCash ? std::function<void()>([&] { ++opened; }) : std::function<void()>());
        QVERIFY(waitUntil([&] { return h.find("todoCard") != nullptr; }));
        // Button names are made of action, kind and id. The open row 1 is looked up by its "done"
        // button and the done row 2 by its "undo" button, so both states of a shift row are
        // covered.
        QCOMPARE(h.find("todoDone_check_1") != nullptr, shiftButtons);
        QCOMPARE(h.find("todoUndo_task_2") != nullptr, shiftButtons);
        // The line naming the cashier stands in for the buttons: exactly one of the two is there,
        // so someone who can't mark is told who does.
        QCOMPARE(h.find("todoCashier") != nullptr, !shiftButtons);
        if (!shiftButtons)
            QCOMPARE(qobject_cast<QLabel *>(h.find("todoCashier"))->text(),
                     QStringLiteral("Отмечает кассир смены · Алия Нурланова"));
        // The person's own rows always carry buttons.
        QVERIFY(h.find("todoDone_task_9"));
        QVERIFY(h.find("todoMine"));
        QCOMPARE(h.find("todoAll") != nullptr, link);
        if (link) {
            // The count must be exactly 1 right after the click, so the callback has to run within
            // the click and only once.
            press(&h.window, "todoAll");
            QCOMPARE(opened, 1);
        }
    }

    // With no rows the place decides: an open shift still gets a card saying there is nothing on
    // the dashboard, but the close form hides the whole block. The person's own rows are enough to
    // show the block without a shift, and then the "none" line is left out.
    void emptyPayloads_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<bool>("onCash");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("none");
        const QJsonObject mineOnly{{"mine", QJsonArray{row("task", 9, "open")}}};
        QTest::newRow("no shift, dashboard") << QJsonObject{} << true << false << false;
        QTest::newRow("open shift, dashboard") << QJsonObject{{"open", true}} << true << true << true;
        QTest::newRow("open shift, close form") << QJsonObject{{"open", true}} << false << false << false;
        QTest::newRow("only mine, no shift") << mineOnly << true << true << false;
    }
    void emptyPayloads()
    {
        QFETCH(QJsonObject, answer);
        QFETCH(bool, onCash);
        QFETCH(bool, shown);
        QFETCH(bool, none);
        TestScope t;
        t.signIn(QStringLiteral("CASHIER"));
        t.backend.on("GET", "/api/todo", 200, answer);
        Host h(onCash);
        QVERIFY(waitUntil([&] { return h.ready(); }));
        // Retried rather than compared once, because the provider may have its value a moment
        // before the block has shown or hidden itself.
        QTRY_COMPARE(h.block->isVisible(), shown);
        QCOMPARE(h.find("todoNone") != nullptr, none);
        if (shown) {
            auto *card = qobject_cast<TlCard *>(h.find("todoCard"));
            // Neither of the two shown payloads has a "left" key, so a missing count has to act as
            // zero: no highlight, and the label built but hidden.
            QVERIFY(card);
            QVERIFY(!card->highlight());
            QVERIFY(h.find("todoLeft")->isHidden());
        }
    }

    // Zero is the edge: the highlight and the count both go by left > 0, so 0 must turn both off
    // and 3 both on.
    void leftCountsAndHighlights_data()
    {
        QTest::addColumn<int>("left");
        QTest::newRow("0") << 0;
        QTest::newRow("3") << 3;
    }
    void leftCountsAndHighlights()
    {
        QFETCH(int, left);
        TestScope t;
        t.signIn(QStringLiteral("CASHIER"));
        t.backend.on("GET", "/api/todo", 200, payload(left));
        Host h(true);
        QVERIFY(waitUntil([&] { return h.find("todoCard") != nullptr; }));
        auto *card = qobject_cast<TlCard *>(h.find("todoCard"));
        QCOMPARE(card->highlight(), left > 0);
        auto *count = qobject_cast<QLabel *>(h.find("todoLeft"));
        // isVisibleTo() asks about the label's own state within the card, whatever the state of
        // the window around it. The label exists at zero as well, only hidden.
        QCOMPARE(count->isVisibleTo(card), left > 0);
        // The expected text is written out for 3, so another non-zero row in the table would need
        // its own text here.
        if (left > 0)
            QCOMPARE(count->text(), QStringLiteral("3 не отмечено"));
    }

    // Every read of the shift reads the to-do again, whether or not the
    // shift changed; the card stays and is updated in place.
    void readsAgainAtEveryShiftRead()
    {
        TestScope t;
        t.signIn(QStringLiteral("CASHIER"));
        // The shift is null at every read, so nothing about it ever changes; a new read of the
        // to-do can only come from the shift having been read.
        t.backend.on("GET", "/api/shift/current", 200, QJsonObject{{"shift", QJsonValue()}});
        t.backend.on("GET", "/api/todo", 200, payload(1));
        Host h(true);
        QVERIFY(waitUntil([&] { return h.find("todoCard") != nullptr; }));
        // A QPointer turns null when its widget is deleted. If the card were rebuilt, the last
        // comparison would set a new widget against null and fail, even if the new one landed at
        // the old address.
        QPointer<QWidget> card = h.find("todoCard");
        for (int i = 0; i < 2; ++i) {
            // Drained before the count is taken, so that a read already under way is not mistaken
            // for the one this refresh causes.
            t.drainAnswers();
            const int before = t.backend.count("GET", "/api/todo");
            shiftProvider().refresh();
            QVERIFY(waitUntil([&] { return t.backend.count("GET", "/api/todo") > before; }));
        }
        // Scripting the same path again replaces the earlier answer, so the next read brings a
        // count of 3.
        t.backend.on("GET", "/api/todo", 200, payload(3));
        shiftProvider().refresh();
        QVERIFY(waitUntil([&] { return qobject_cast<QLabel *>(h.find("todoLeft"))->text() == QStringLiteral("3 не отмечено"); }));
        QCOMPARE(h.find("todoCard"), card.data());
    }

    void doneAfterAllSendsDoneWithoutText()
    {
        TestScope t;
        t.signIn(QStringLiteral("CASHIER"));
        t.backend.on("GET", "/api/todo", 200, payload());
        t.backend.on("POST", "/api/todo", 200, QJsonObject{});
        Host h(true);
        QVERIFY(waitUntil([&] { return h.find("todoUndo_task_2") != nullptr; }));
        press(&h.window, "todoUndo_task_2");
        QVERIFY(waitUntil([&] { return openSheetOver<TodoReasonForm>(&h.window) != nullptr; }));
        TodoReasonForm *form = openSheetOver<TodoReasonForm>(&h.window);
        auto *reason = form->findChild<QPlainTextEdit *>("todoReason");
        // Two letters once trimmed, which is too short. The «нет» of the next test shows that
        // three are enough.
        reason->setPlainText(QStringLiteral(" ab "));
        form->submit();
        QCOMPARE(form->error(), std::optional<QString>(QStringLiteral("Напишите причину")));
        QCOMPARE(t.backend.count("POST", "/api/todo"), 0);
        // With this ticked the form asks for no reason and sends an empty text, although the field
        // still holds " ab ". The mark goes out as done: true, so the row stays done.
        form->findChild<WrapCheck *>("todoAnyway")->setChecked(true);
        form->submit();
        QVERIFY(waitUntil([&] { return noSheetOver(&h.window); }));
        QCOMPARE(t.backend.sent("POST", "/api/todo").last().json().toObject(),
                 (QJsonObject{{"kind", "task"}, {"id", "2"}, {"done", true}, {"text", ""}}));
    }

    void notDoneSendsTheTrimmedReason()
    {
        TestScope t;
        t.signIn(QStringLiteral("CASHIER"));
        t.backend.on("GET", "/api/todo", 200, payload());
        t.backend.on("POST", "/api/todo", 200, QJsonObject{});
        Host h(false);
        QVERIFY(waitUntil([&] { return h.find("todoSkip_check_1") != nullptr; }));
        // «Skip» opens the reason sheet first; the post goes out when the sheet is submitted.
        press(&h.window, "todoSkip_check_1");
        QVERIFY(waitUntil([&] { return openSheetOver<TodoReasonForm>(&h.window) != nullptr; }));
        TodoReasonForm *form = openSheetOver<TodoReasonForm>(&h.window);
        QVERIFY(!form->findChild<WrapCheck *>("todoAnyway")); // only when changing a mark
        form->findChild<QPlainTextEdit *>("todoReason")->setPlainText(QStringLiteral("  нет  "));
        form->submit();
        QVERIFY(waitUntil([&] { return noSheetOver(&h.window); }));
        QCOMPARE(t.backend.sent("POST", "/api/todo").last().json().toObject(),
                 (QJsonObject{{"kind", "check"}, {"id", "1"}, {"done", false}, {"text", "нет"}}));
        // Unlike a done mark, a not-done one closes its sheet without a toast.
        QVERIFY(!Toast::current(&h.window));
    }

    void bigTaskGoesForReview()
    {
        TestScope t;
        t.signIn(QStringLiteral("CASHIER"));
        QJsonObject answer = payload();
        // Replaces the person's own rows with one whose meta is filled. Kind, state and the other
        // fields are those of the usual row 9, so the meta is what sets this task apart.
        answer.insert("mine", QJsonArray{row("task", 5, "open", "крупная, с проверкой")});
        t.backend.on("GET", "/api/todo", 200, answer);
        t.backend.on("POST", "/api/todo", 200, QJsonObject{});
        Host h(true);
        QVERIFY(waitUntil([&] { return h.find("todoDone_task_5") != nullptr; }));
        press(&h.window, "todoDone_task_5");
        QVERIFY(waitUntil([&] { return openSheetOver<TodoBigForm>(&h.window) != nullptr; }));
        QCOMPARE(t.backend.count("POST", "/api/todo"), 0); // nothing before the sheet
        TodoBigForm *form = openSheetOver<TodoBigForm>(&h.window);
        auto *note = form->findChild<QPlainTextEdit *>("todoNote");
        // The note is checked before the tick. With both lacking, the first error is about the
        // note (" ok " trims to two letters), and the one about the tick comes only after the note
        // is good.
        note->setPlainText(QStringLiteral(" ok "));
        form->submit();
        QCOMPARE(form->error(), std::optional<QString>(QStringLiteral("Напишите, что сделано")));
        note->setPlainText(QStringLiteral(" все 48 клавиатур "));
        form->submit();
        QCOMPARE(form->error(),
                 std::optional<QString>(QStringLiteral("Подтвердите галочкой, что задача выполнена полностью")));
        form->findChild<WrapCheck *>("todoSure")->setChecked(true);
        form->submit();
        QVERIFY(waitUntil([&] { return noSheetOver(&h.window); }));
        QCOMPARE(t.backend.sent("POST", "/api/todo").last().json().toObject(),
                 (QJsonObject{{"kind", "task"}, {"id", "5"}, {"done", true}, {"text", "все 48 клавиатур"}}));
        QVERIFY(Toast::current(&h.window));
        QCOMPARE(Toast::current(&h.window)->text(), QStringLiteral("Отправлено директору на проверку"));
    }

    void markFromTheButton()
    {
        TestScope t;
        t.signIn(QStringLiteral("CASHIER"));
        t.backend.on("GET", "/api/todo", 200, payload());
        // The refusal comes first, so the same button can then be pressed again against a back end
        // that accepts.
        t.backend.on("POST", "/api/todo", 409, QJsonObject{{"message", "Смена уже закрыта"}});
        Host h(true);
        QVERIFY(waitUntil([&] { return h.find("todoDone_check_1") != nullptr; }));
        const int loads = t.backend.count("GET", "/api/todo");
        press(&h.window, "todoDone_check_1");
        QVERIFY(waitUntil([&] { return Toast::current(&h.window) != nullptr; }));
        QCOMPARE(Toast::current(&h.window)->text(), QStringLiteral("Смена уже закрыта"));
        t.drainAnswers();
        // A refused mark must not read the list again; the count is compared after the answers are
        // drained so that a late read would be seen.
        QCOMPARE(t.backend.count("GET", "/api/todo"), loads);
        // The button has to be usable again after a failure, or the second press below would do
        // nothing.
        QVERIFY(h.find("todoDone_check_1")->isEnabled());

        t.backend.on("POST", "/api/todo", 200, QJsonObject{});
        press(&h.window, "todoDone_check_1");
        // The toast from the refusal may still be up, so the wait is for the new text and not just
        // for any toast.
        QVERIFY(waitUntil([&] { return Toast::current(&h.window)
                                       && Toast::current(&h.window)->text() == QStringLiteral("Отмечено: Строка 1"); }));
        QCOMPARE(t.backend.sent("POST", "/api/todo").last().json().toObject(),
                 (QJsonObject{{"kind", "check"}, {"id", "1"}, {"done", true}, {"text", ""}}));
        QVERIFY(waitUntil([&] { return t.backend.count("GET", "/api/todo") > loads; }));
    }

    void narrowRowsPutButtonsUnder()
    {
        TestScope t;
        t.signIn(QStringLiteral("CASHIER"));
        t.backend.on("GET", "/api/todo", 200, payload());
        Host h(true, {}, 400);
        QVERIFY(waitUntil([&] { return h.find("todoDone_check_1") != nullptr; }));
        QWidget *rowView = h.find("todoRow_check_1");
        QWidget *text = h.find("todoRow_check_1")->findChild<QWidget *>("todoText");
        QWidget *done = h.find("todoDone_check_1");
        // Both places are put into the row's own coordinates. A text at y 8 with height 20 ends at
        // pixel 27, so the button must start at 28 or lower. Retried because the layout settles
        // only once events have run.
        QTRY_VERIFY(done->mapTo(rowView, QPoint()).y() > text->mapTo(rowView, QPoint()).y() + text->height() - 1);
    }

    void placedThroughTheRegistry()
    {
        TestScope t;
        t.signIn(QStringLiteral("CASHIER"));
        t.backend.on("GET", "/api/todo", 200, payload());
        // The registry hands back a block without a parent, so the test owns it. The plain key
        // must give the close form's block and the link key the dashboard's, which onCash() tells
        // apart.
        std::unique_ptr<QWidget> close(placedBlock(PlacedBlockKey::TodoBlock));
        QString went;
        std::unique_ptr<QWidget> cash(placedLinkBlock(PlacedLinkKey::TodoBlock, [&](const QString &k) { went = k; }));
        QVERIFY(qobject_cast<TodoBlock *>(close.get()) && !qobject_cast<TodoBlock *>(close.get())->onCash());
        QVERIFY(qobject_cast<TodoBlock *>(cash.get()) && qobject_cast<TodoBlock *>(cash.get())->onCash());
    }
};

// Makes the application object and runs the private slots. The moc file has to be included after
// it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestTasksBlock)
#include "tst_tasks_block.moc"
