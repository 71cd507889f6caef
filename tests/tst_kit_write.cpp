// The one way a write reports outside a form (widgets/write_run.h): the
// control that started it held while it runs, one write per press, the error
// or the done text as a toast on a page still shown, and what follows a
// booked write run even when the page went meanwhile.

#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include <qcoro/qcorosignal.h>

#include "core/errors.h"
#include "support/screenshots.h"
#include "support/test_scope.h"
#include "support/toast_text.h"
#include "support/gestures.h"
#include "widgets/btn.h"
#include "widgets/press_guard.h"
#include "widgets/sheet.h"
#include "widgets/sheet_form.h"
#include "widgets/toast.h"
#include "widgets/write_run.h"

// A write that waits until the test lets it end.
class Gate : public QObject {
    Q_OBJECT
public:
    void pass() { Q_EMIT released(QStringLiteral("ok")); }
    void raise() { Q_EMIT released(QStringLiteral("throw")); }
Q_SIGNALS:
    void released(const QString &how);
};

namespace {

QCoro::Task<> gated(QPointer<Gate> gate)
{
    const QString how = co_await qCoro(gate.data(), &Gate::released);
    if (how == QStringLiteral("throw"))
        throw ApiError(QStringLiteral("Нет связи с сервером"), 0);
}

QCoro::Task<QString> saying(QPointer<Gate> gate, QString text)
{
    co_await gated(gate);
    co_return text;
}

} // namespace

class TestKitWrite : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        Shots::prepareApp();
        startScopesStill();
    }
    void init() { _scope.emplace(); }
    void cleanup() { _scope.reset(); }

    // Every way a tap's write ends, with the page shown, hidden or gone.
    void reports_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("page"); // shown, hidden, gone
        QTest::addColumn<bool>("booked");
        QTest::addColumn<int>("afters");
        QTest::addColumn<QString>("toast");
        QTest::newRow("booked") << false << "shown" << true << 1 << "Счета связаны";
        QTest::newRow("refused") << true << "shown" << false << 0 << "Нет связи с сервером";
        QTest::newRow("booked, page hidden: no toast") << false << "hidden" << true << 1 << "";
        QTest::newRow("booked, page gone: still followed") << false << "gone" << true << 1 << "";
        QTest::newRow("refused, page gone") << true << "gone" << false << 0 << "";
    }
    void reports()
    {
        QFETCH(bool, fails);
        QFETCH(QString, page);
        QFETCH(bool, booked);
        QFETCH(int, afters);
        QFETCH(QString, toast);
        QWidget window;
        window.resize(800, 600);
        auto *context = new QLabel(QStringLiteral("Страница"), &window);
        window.show();
        auto *control = new Btn(QStringLiteral("Связать"), [] {}, {}, &window);
        Gate gate;
        int followed = 0;
        WriteReport report;
        report.done = QStringLiteral("Счета связаны");
        report.after = [&followed] { ++followed; };
        std::optional<bool> outcome;
        QPointer<Gate> g(&gate);
        const auto sending = [g] { return gated(g); };
        auto run = [&]() -> QCoro::Task<> { outcome = co_await runWrite(context, control, sending, report); };
        run();
        QVERIFY(!control->isEnabled());
        if (page == QStringLiteral("hidden"))
            context->hide();
        else if (page == QStringLiteral("gone"))
            delete context;
        if (fails)
            gate.raise();
        else
            gate.pass();
        QTRY_VERIFY(outcome.has_value());
        QCOMPARE(*outcome, booked);
        QCOMPARE(followed, afters);
        // The control is free again, whatever became of the page.
        QVERIFY(control->isEnabled());
        QCOMPARE(toastText(&window), toast);
    }

    // A write whose value is a text toasts that text, not the report's.
    void valueIsTheToast()
    {
        QWidget window;
        window.resize(800, 600);
        window.show();
        Gate gate;
        WriteReport report;
        report.done = QStringLiteral("Не это");
        std::optional<bool> outcome;
        auto run = [&]() -> QCoro::Task<> {
            QPointer<Gate> g(&gate);
            const auto sending = [g] { return saying(g, QStringLiteral("Списано ₸ 500")); };
            outcome = co_await runWrite(&window, Press(&window, Press::Look::Kept), sending,
                                        report);
        };
        run();
        gate.pass();
        QTRY_VERIFY(outcome.has_value());
        QVERIFY(*outcome);
        QCOMPARE(toastText(&window), QStringLiteral("Списано ₸ 500"));
    }

    // Two presses in one turn of the event loop start one write; the next
    // press after it ended starts the next. What is held, and how it shows.
    void onePressOneWrite_data()
    {
        QTest::addColumn<QString>("held");
        QTest::addColumn<int>("writes");
        QTest::addColumn<bool>("disabled");
        QTest::newRow("a button") << "button" << 1 << true;
        QTest::newRow("a card of buttons") << "card" << 1 << true;
        QTest::newRow("a page, its look kept") << "page" << 1 << false;
        QTest::newRow("one key of a page") << "key" << 1 << false;
        QTest::newRow("two keys of a page run side by side") << "two keys" << 2 << false;
        QTest::newRow("a form: busy, no submit meanwhile") << "form" << 1 << false;
    }
    void onePressOneWrite()
    {
        QFETCH(QString, held);
        QFETCH(int, writes);
        QFETCH(bool, disabled);
        QWidget window;
        window.resize(1280, 800);
        auto *card = new QWidget(&window);
        auto *button = new Btn(QStringLiteral("Выдано"), [] {}, {}, card);
        window.show();
        auto *form = new SheetForm(QStringLiteral("Тариф"), QStringLiteral("Сохранить"));
        int submits = 0;
        form->setOnSubmit([&submits]() -> QCoro::Task<std::optional<Refusal>> {
            ++submits;
            co_return std::nullopt;
        });
        openSheet(&window, form);

        Gate gate;
        QPointer<Gate> g(&gate);
        int started = 0;
        int ended = 0;
        const std::function<QCoro::Task<>()> write = [g, &started, &ended]() -> QCoro::Task<> {
            ++started;
            co_await gated(g);
            ++ended;
        };
        auto press = [&](int i) -> Press {
            if (held == QStringLiteral("button"))
                return Press(button);
            if (held == QStringLiteral("card"))
                return Press(card);
            if (held == QStringLiteral("page"))
                return Press(&window, Press::Look::Kept);
            if (held == QStringLiteral("key"))
                return Press(&window, QStringLiteral("pc:7"));
            if (held == QStringLiteral("two keys"))
                return Press(&window, QStringLiteral("pc:%1").arg(i));
            return Press(form);
        };
        const WriteReport report;
        startWrite(&window, press(1), write, report);
        startWrite(&window, press(2), write, report);
        QCOMPARE(started, writes);
        if (held == QStringLiteral("card"))
            QVERIFY(!card->isEnabled() && !button->isEnabled());
        if (held == QStringLiteral("button"))
            QVERIFY(!button->isEnabled());
        if (!disabled)
            QVERIFY(card->isEnabled() && button->isEnabled());
        if (held == QStringLiteral("form")) {
            QVERIFY(form->busy());
            form->submit();
            QCOMPARE(submits, 0);
            QVERIFY(!SheetHost::of(form)->dismiss());
        }

        gate.pass();
        // A kept look shows nothing: wait for the writes themselves to end.
        QTRY_COMPARE(ended, writes);
        QTRY_VERIFY(button->isEnabled() && card->isEnabled() && !form->busy());
        startWrite(&window, press(1), write, report);
        QCOMPARE(started, writes + 1);
        gate.pass();
    }

    // A double click on a button whose write ends before the second click
    // and changes the button (a recount saved, «✅ Всё сходится — сохранить»
    // beneath the pointer) writes once; a later click writes again.
    void doubleClickWritesOnce()
    {
        QWidget window;
        window.resize(400, 300);
        auto *column = new QVBoxLayout(&window);
        QStringList saved;
        auto *save = new Btn(QStringLiteral("Сохранить · недостача ₸ 2 400"));
        save->setOnPressed([&saved, save] {
            const QString label = save->text();
            const WriteReport report;
            startWrite(save, save, [&saved, label]() -> QCoro::Task<> {
                saved << label;
                co_return;
            }, report);
            save->setText(QStringLiteral("✅ Всё сходится — сохранить"));
        });
        column->addWidget(save);
        column->addStretch();
        window.show();
        const QPoint p = Gesture::centre(save);
        Gesture::click(&window, p);
        QTRY_VERIFY(save->isEnabled());
        Gesture::secondClick(&window, p);
        QCOMPARE(saved, QStringList{QStringLiteral("Сохранить · недостача ₸ 2 400")});

        Gesture::clickAfter(&window, p, PressGuard::kSettleMs + 1);
        QTRY_COMPARE(saved.size(), 2);
        QCOMPARE(saved.last(), QStringLiteral("✅ Всё сходится — сохранить"));
    }

    // A write refused at once, before the double click's second click:
    // that click lands on a control ready again and starts nothing; the
    // next gesture writes again. A form's save (a login taken) and a tap's
    // write alike.
    void doubleClickAfterARefusal_data()
    {
        QTest::addColumn<bool>("form");
        QTest::newRow("a form's save") << true;
        QTest::newRow("a button's write") << false;
    }
    void doubleClickAfterARefusal()
    {
        QFETCH(bool, form);
        QWidget window;
        window.resize(1280, 800);
        auto *column = new QVBoxLayout(&window);
        int sent = 0;
        QWidget *control = nullptr;
        if (form) {
            auto *sheet = new SheetForm(QStringLiteral("Сотрудник"), QStringLiteral("Сохранить"));
            sheet->setPinnedSubmit();
            sheet->setOnSubmit([&sent]() -> QCoro::Task<std::optional<Refusal>> {
                ++sent;
                co_return Refusal(QStringLiteral("Логин уже занят"));
            });
            window.show();
            openSheet(&window, sheet);
            control = sheet->submitButton();
        } else {
            auto *button = new Btn(QStringLiteral("Связать"));
            button->setOnPressed([&sent, button] {
                const WriteReport report;
                startWrite(button, button, [&sent]() -> QCoro::Task<> {
                    ++sent;
                    throw ApiError(QStringLiteral("Счёт уже закрыт"), 409);
                    co_return;
                }, report);
            });
            column->addWidget(button);
            column->addStretch();
            window.show();
            control = button;
        }
        QTRY_VERIFY(control->isVisible() && control->isEnabled());
        QWidget *shown = control->window();
        const QPoint p = Gesture::centre(control);
        Gesture::click(shown, p);
        QTRY_COMPARE(sent, 1);
        QTRY_VERIFY(control->isEnabled());
        // The button stays under the pointer (the error line may nudge it).
        QVERIFY(control->rect().contains(control->mapFrom(shown, p)));
        Gesture::secondClick(shown, p);
        QCoreApplication::processEvents();
        QCOMPARE(sent, 1);

        Gesture::clickAfter(shown, p, PressGuard::kSettleMs + 1);
        QTRY_COMPARE(sent, 2);
    }

    // A launcher (a call, a chat) opens once for a double press, and again
    // for the next gesture.
    void launcherOncePerGesture()
    {
        QWidget window;
        window.show();
        int calls = 0;
        launchOnce(&window, QStringLiteral("tel:+77015551234"), [&calls] { ++calls; });
        launchOnce(&window, QStringLiteral("tel:+77015551234"), [&calls] { ++calls; });
        launchOnce(&window, QStringLiteral("https://wa.me/77015551234"), [&calls] { ++calls; });
        QCOMPARE(calls, 2);
        QTRY_VERIFY_WITH_TIMEOUT(
            (launchOnce(&window, QStringLiteral("tel:+77015551234"), [&calls] { ++calls; }), calls == 3), TestTime::waitMs());
    }

    // A form opened for a write follows only a success: a value other than
    // false. Leaving it, or closing it with false, changes nothing.
    void formFollowsSuccess_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("done");
        QTest::newRow("closed with true") << "true" << true;
        QTest::newRow("closed with a value") << "value" << true;
        QTest::newRow("closed with false") << "false" << false;
        QTest::newRow("dismissed") << "dismiss" << false;
    }
    void formFollowsSuccess()
    {
        QFETCH(QString, how);
        QFETCH(bool, done);
        QWidget window;
        window.resize(1280, 800);
        window.show();
        auto *form = new SheetForm(QStringLiteral("Форма"), QStringLiteral("Сохранить"));
        form->setOnSubmit([]() -> QCoro::Task<std::optional<Refusal>> { co_return std::nullopt; });
        if (how == QStringLiteral("value"))
            form->setResult([] { return QVariant(QStringLiteral("+7 701 555 12 34")); });
        else if (how == QStringLiteral("false"))
            form->setResult([] { return QVariant(false); });
        int followed = 0;
        std::optional<bool> outcome;
        const std::function<void()> follow = [&followed] { ++followed; };
        auto run = [&]() -> QCoro::Task<> { outcome = co_await runForm(&window, form, follow); };
        run();
        QTRY_VERIFY(SheetHost::of(form));
        if (how == QStringLiteral("dismiss"))
            QVERIFY(SheetHost::of(form)->dismiss());
        else
            form->submit();
        QTRY_VERIFY(outcome.has_value());
        QCOMPARE(*outcome, done);
        QCOMPARE(followed, done ? 1 : 0);
    }

    // Without a page the form never opens and nothing follows.
    void formWithoutPage()
    {
        QPointer<SheetForm> form = new SheetForm(QStringLiteral("Форма"), QStringLiteral("Сохранить"));
        int followed = 0;
        std::optional<bool> outcome;
        const std::function<void()> follow = [&followed] { ++followed; };
        auto run = [&]() -> QCoro::Task<> { outcome = co_await runForm(nullptr, form, follow); };
        run();
        QTRY_VERIFY(outcome.has_value());
        QVERIFY(!*outcome);
        QVERIFY(!form);
        QCOMPARE(followed, 0);
    }

    // A sheet that needs a load opens only over a page still shown, after a
    // load that did not fail; a failure is a toast, and a second tap while
    // it loads starts nothing.
    void loadThenOpen_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("page"); // shown, hidden, gone
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QString>("toast");
        QTest::newRow("loaded") << false << "shown" << true << "";
        QTest::newRow("failed") << true << "shown" << false << "Нет связи с сервером";
        QTest::newRow("loaded, page hidden meanwhile") << false << "hidden" << false << "";
        QTest::newRow("loaded, page gone meanwhile") << false << "gone" << false << "";
        QTest::newRow("failed, page gone meanwhile") << true << "gone" << false << "";
    }
    void loadThenOpen()
    {
        QFETCH(bool, fails);
        QFETCH(QString, page);
        QFETCH(bool, opens);
        QFETCH(QString, toast);
        QWidget window;
        window.resize(1280, 800);
        auto *context = new QLabel(QStringLiteral("Страница"), &window);
        window.show();
        Gate gate;
        QPointer<Gate> g(&gate);
        int loads = 0;
        const std::function<QCoro::Task<QString>()> load = [g, &loads] {
            ++loads;
            return saying(g, QStringLiteral("Список"));
        };
        const auto make = [](QString text) -> QWidget * {
            auto *sheet = new QLabel(text);
            sheet->setObjectName(QStringLiteral("loadedSheet"));
            return sheet;
        };
        std::optional<bool> outcome;
        std::optional<bool> second;
        auto run = [&]() -> QCoro::Task<> {
            outcome = co_await loadForm(context, Press(context, QStringLiteral("list")), load, make);
        };
        auto again = [&]() -> QCoro::Task<> {
            second = co_await loadForm(context, Press(context, QStringLiteral("list")), load, make);
        };
        run();
        again();
        QVERIFY(second.has_value());
        QVERIFY(!*second);
        QCOMPARE(loads, 1);
        if (page == QStringLiteral("hidden"))
            context->hide();
        else if (page == QStringLiteral("gone"))
            delete context;
        if (fails)
            gate.raise();
        else
            gate.pass();
        if (opens) {
            QTRY_VERIFY(window.findChild<QLabel *>(QStringLiteral("loadedSheet")));
            auto *sheet = window.findChild<QLabel *>(QStringLiteral("loadedSheet"));
            QCOMPARE(sheet->text(), QStringLiteral("Список"));
            QVERIFY(!outcome.has_value());
            QVERIFY(SheetHost::of(sheet)->dismiss());
        }
        QTRY_VERIFY(outcome.has_value());
        QVERIFY(!*outcome);
        if (!opens)
            QVERIFY(!window.findChild<QLabel *>(QStringLiteral("loadedSheet")));
        QCOMPARE(toastText(&window), toast);
    }

    // A tap that does not wait for the form: what follows it may fail, and
    // nothing reaches the event loop.
    void formNeverThrows()
    {
        QWidget window;
        window.resize(1280, 800);
        window.show();
        auto *form = new SheetForm(QStringLiteral("Форма"), QStringLiteral("Сохранить"));
        form->setOnSubmit([]() -> QCoro::Task<std::optional<Refusal>> { co_return std::nullopt; });
        const std::function<void()> follow = [] { throw ApiError(QStringLiteral("Нет связи с сервером"), 0); };
        std::optional<bool> outcome;
        auto run = [&]() -> QCoro::Task<> { outcome = co_await runForm(&window, form, follow); };
        run();
        QTRY_VERIFY(SheetHost::of(form));
        form->submit();
        QTRY_VERIFY(outcome.has_value());
        QVERIFY(!*outcome);
    }

private:
    std::optional<TestScope> _scope;
};

QTEST_MAIN(TestKitWrite)
#include "tst_kit_write.moc"
