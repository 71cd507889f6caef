// The shared loading and error states of screens: placeholder, error card
// with retry, the screen's view, and updates in place on later values.

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <qcoro/qcorosignal.h>

#include "core/errors.h"
#include "core/provider.h"
#include "support/screenshots.h"
#include "support/test_scope.h"
#include "widgets/async_view.h"
#include "widgets/skeleton.h"

class Gate : public QObject {
    Q_OBJECT
public:
    int loads = 0;
    void answer(const QString &how) { Q_EMIT released(how); }
Q_SIGNALS:
    void released(const QString &how);
};

namespace {
QCoro::Task<int> load(QPointer<Gate> gate)
{
    ++gate->loads;
    const QString how = co_await qCoro(gate.data(), &Gate::released);
    if (how == QStringLiteral("fail"))
        throw ApiError(QStringLiteral("Нет связи с сервером"), 0);
    co_return how.toInt();
}

struct Fixture {
    Gate gate;
    Provider<int> provider;
    QWidget window;
    AsyncView *view = nullptr;
    int built = 0;
    QList<int> updates;

    explicit Fixture(bool inPlace)
        : provider([g = QPointer<Gate>(&gate)] { return load(g); }, ProviderBase::Options{false, false})
    {
        window.resize(1000, 700);
        auto *column = new QVBoxLayout(&window);
        std::function<void(QWidget *, const int &)> update;
        if (inPlace)
            update = [this](QWidget *w, const int &value) {
                updates << value;
                static_cast<QLabel *>(w)->setText(QString::number(value));
            };
        view = AsyncView::make<int>(
            &provider,
            [this](const int &value) -> QWidget * {
                ++built;
                auto *label = new QLabel(QString::number(value));
                label->setObjectName(QStringLiteral("data"));
                return label;
            },
            update);
        column->addWidget(view);
        window.show();
    }
    ErrorRetry *card() const { return window.findChild<ErrorRetry *>(QStringLiteral("errorRetry")); }
};
} // namespace

class TestKitAsync : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        Shots::prepareApp();
        startScopesStill();
    }
    // The motion policy belongs to a scope: a fresh one per test.
    void init() { _scope.emplace(); }
    void cleanup() { _scope.reset(); }

    // Loading shows the page placeholder; a failure the error card; a tap on
    // it reloads; the data comes through the screen's build.
    void threeStatesAndRetry()
    {
        Fixture f(true);
        QCOMPARE(f.view->state(), AsyncView::State::Loading);
        QTRY_VERIFY(f.window.findChild<PageSkeleton *>(QStringLiteral("pageSkeleton")));

        f.gate.answer(QStringLiteral("fail"));
        QTRY_COMPARE(f.view->state(), AsyncView::State::Error);
        QTRY_VERIFY(f.card());
        QCOMPARE(f.card()->text(), QStringLiteral("Нет связи с сервером — повторить"));

        QTest::mouseClick(f.card(), Qt::LeftButton);
        QCOMPARE(f.gate.loads, 2);
        QCOMPARE(f.view->state(), AsyncView::State::Loading);

        f.gate.answer(QStringLiteral("5"));
        QTRY_COMPARE(f.view->state(), AsyncView::State::Data);
        QCOMPARE(f.built, 1);
        QCOMPARE(static_cast<QLabel *>(f.view->view())->text(), QStringLiteral("5"));
        QTRY_VERIFY(!f.card());
    }

    void laterValues_data()
    {
        QTest::addColumn<bool>("inPlace");
        QTest::newRow("update in place") << true;
        QTest::newRow("no update function: rebuild") << false;
    }
    void laterValues()
    {
        QFETCH(bool, inPlace);
        Fixture f(inPlace);
        f.gate.answer(QStringLiteral("5"));
        QTRY_COMPARE(f.view->state(), AsyncView::State::Data);
        QPointer<QWidget> first = f.view->view();

        // A reload keeps the shown data while it runs, then updates it.
        f.provider.invalidate();
        QCOMPARE(f.view->state(), AsyncView::State::Data);
        QCOMPARE(f.view->view(), first.data());
        f.gate.answer(QStringLiteral("6"));
        QTRY_COMPARE(static_cast<QLabel *>(f.view->view())->text(), QStringLiteral("6"));
        if (inPlace) {
            QCOMPARE(f.built, 1);
            QCOMPARE(f.updates, QList<int>{6});
            QCOMPARE(f.view->view(), first.data());
        } else {
            QCOMPARE(f.built, 2);
        }

        // The same value again changes nothing; a failed refresh keeps the data.
        QSignalSpy settled(&f.provider, &ProviderBase::settled);
        f.provider.refresh();
        f.gate.answer(QStringLiteral("6"));
        QVERIFY(settled.size() == 1 || settled.wait(2000));
        QCOMPARE(f.built, inPlace ? 1 : 2);
        QCOMPARE(f.updates.size(), inPlace ? 1 : 0);
        f.provider.refresh();
        f.gate.answer(QStringLiteral("fail"));
        QVERIFY(settled.size() == 2 || settled.wait(2000));
        QCOMPARE(f.view->state(), AsyncView::State::Data);
        QVERIFY(!f.card());
    }

private:
    std::optional<TestScope> _scope;
};

QTEST_MAIN(TestKitAsync)
#include "tst_kit_async.moc"
