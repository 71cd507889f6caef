// The one way a write reports outside a form (widgets/write_run.h): busy
// while it runs, the error or the done text as a toast on a page still shown,
// and what follows a booked write run even when the page went meanwhile.

#include <QLabel>
#include <QPointer>
#include <QTest>

#include <qcoro/qcorosignal.h>

#include "core/errors.h"
#include "support/screenshots.h"
#include "support/test_scope.h"
#include "support/toast_text.h"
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
        Gate gate;
        int followed = 0;
        QList<bool> busy;
        WriteReport report;
        report.done = QStringLiteral("Счета связаны");
        report.after = [&followed] { ++followed; };
        report.busy = [&busy](bool on) { busy << on; };
        std::optional<bool> outcome;
        auto run = [&]() -> QCoro::Task<> { outcome = co_await runWrite(context, gated(&gate), report); };
        run();
        QCOMPARE(busy, QList<bool>{true});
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
        // Busy ends where the page still stands to hear it.
        QCOMPARE(busy, page == QStringLiteral("gone") ? QList<bool>{true} : (QList<bool>{true, false}));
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
            outcome = co_await runWrite(&window, saying(&gate, QStringLiteral("Списано ₸ 500")), report);
        };
        run();
        gate.pass();
        QTRY_VERIFY(outcome.has_value());
        QVERIFY(*outcome);
        QCOMPARE(toastText(&window), QStringLiteral("Списано ₸ 500"));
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
        auto run = [&]() -> QCoro::Task<> { outcome = co_await runForm(&window, form, [&followed] { ++followed; }); };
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
        auto run = [&]() -> QCoro::Task<> { outcome = co_await runForm(nullptr, form, [&followed] { ++followed; }); };
        run();
        QTRY_VERIFY(outcome.has_value());
        QVERIFY(!*outcome);
        QVERIFY(!form);
        QCOMPARE(followed, 0);
    }

private:
    std::optional<TestScope> _scope;
};

QTEST_MAIN(TestKitWrite)
#include "tst_kit_write.moc"
