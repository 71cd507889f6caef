// The shared loading and error states of screens: placeholder, error card
// with retry, the screen's view, and updates in place on later values.

#include <QAbstractButton>
#include <QLabel>
#include <QVBoxLayout>
#include <QSignalSpy>
#include <QTest>

#include <qcoro/qcorosignal.h>

#include "core/errors.h"
#include "core/provider.h"
#include "support/screenshots.h"
#include "support/test_scope.h"
#include "widgets/async_view.h"
#include "widgets/skeleton.h"
#include "widgets/state_banner.h"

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
        QVERIFY(settled.size() == 1 || settled.wait(TestTime::waitMs()));
        QCOMPARE(f.built, inPlace ? 1 : 2);
        QCOMPARE(f.updates.size(), inPlace ? 1 : 0);
        f.provider.refresh();
        f.gate.answer(QStringLiteral("fail"));
        QVERIFY(settled.size() == 2 || settled.wait(TestTime::waitMs()));
        QCOMPARE(f.view->state(), AsyncView::State::Data);
        QVERIFY(!f.card());
    }

    // Each look stands for the data its own way: a page or a block the page
    // placeholder and the card (a page's in its margins), a line the line
    // placeholder and the error as a line; both name the error as asked.
    void looks_data()
    {
        QTest::addColumn<int>("look");
        QTest::addColumn<bool>("line");
        QTest::addColumn<bool>("margins");
        QTest::newRow("page") << int(AsyncView::Look::Page) << false << true;
        QTest::newRow("block") << int(AsyncView::Look::Block) << false << false;
        QTest::newRow("line") << int(AsyncView::Look::Line) << true << false;
    }
    void looks()
    {
        QFETCH(int, look);
        QFETCH(bool, line);
        QFETCH(bool, margins);
        Fixture f(true);
        f.view->setLook(AsyncView::Look(look));
        f.view->setErrorKey(QStringLiteral("blockError"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(f.window.findChild<PageSkeleton *>() != nullptr, !line);
        QCOMPARE(f.window.findChild<Skeleton *>() != nullptr, line);
        f.gate.answer(QStringLiteral("fail"));
        QTRY_COMPARE(f.view->state(), AsyncView::State::Error);
        QWidget *error = f.window.findChild<QWidget *>(QStringLiteral("blockError"));
        QVERIFY(error);
        QCOMPARE(qobject_cast<ErrorLine *>(error) != nullptr, line);
        QCOMPARE(qobject_cast<ErrorRetry *>(error) != nullptr, !line);
        QCOMPARE(error->parentWidget() != f.view, margins);
        if (auto *l = qobject_cast<ErrorLine *>(error)) {
            QCOMPARE(l->text(), QStringLiteral("Нет связи с сервером — повторить"));
            QTest::mouseClick(l, Qt::LeftButton);
            QCOMPARE(f.gate.loads, 2);
            QCOMPARE(f.view->state(), AsyncView::State::Loading);
        }
    }

    // A view the screen keeps: hidden without data, shown and brought up to
    // date with it, never deleted when the data goes and comes back.
    void standingViewStays()
    {
        Fixture f(true);
        auto *label = new QLabel;
        QPointer<QLabel> kept(label);
        int syncs = 0;
        auto *view = AsyncView::standing(&f.provider, label, [&] {
            ++syncs;
            label->setText(QString::number(*f.provider.value()));
        });
        f.window.layout()->addWidget(view);
        QVERIFY(!label->isVisible());
        f.gate.answer(QStringLiteral("5"));
        QTRY_COMPARE(view->state(), AsyncView::State::Data);
        QCOMPARE(view->view(), label);
        QTRY_VERIFY(label->isVisible());
        QCOMPARE(label->text(), QStringLiteral("5"));

        f.provider.reset();
        QCOMPARE(view->state(), AsyncView::State::Loading);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(kept);
        QVERIFY(!label->isVisible());
        f.gate.answer(QStringLiteral("7"));
        QTRY_COMPARE(view->state(), AsyncView::State::Data);
        QTRY_VERIFY(label->isVisible());
        QCOMPARE(label->text(), QStringLiteral("7"));
        QCOMPARE(syncs, 2);
    }

    // A second view of the same data keeps quiet about its failure; a
    // placeholder that is nothing leaves the place empty; the gap under a
    // view goes with what it shows.
    void quietSecondViewAndEmptyPlaces()
    {
        Fixture f(true);
        f.view->setPlaceholder([]() -> QWidget * { return nullptr; });
        f.view->setErrorShown(false);
        f.view->setGapAfter(16);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(f.view->layout()->count(), 0);
        QCOMPARE(f.view->layout()->contentsMargins().bottom(), 0);
        f.gate.answer(QStringLiteral("fail"));
        QTRY_COMPARE(f.view->state(), AsyncView::State::Error);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(f.view->layout()->count(), 0);
        QVERIFY(!f.card());
        f.provider.refresh();
        f.gate.answer(QStringLiteral("3"));
        QTRY_COMPARE(f.view->state(), AsyncView::State::Data);
        QCOMPARE(f.view->layout()->contentsMargins().bottom(), 16);
    }

    // The banner of a page that draws itself: nothing while the first read
    // runs or once data is there, the keyed error card (a tap reads again)
    // after a failed first read, the stale mark over nothing after a failed
    // re-read.
    void stateBannerShowsOnlyTheState()
    {
        Fixture f(true);
        auto *banner = new StateBanner(&f.provider, QStringLiteral("pageError"));
        f.window.layout()->addWidget(banner);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(banner->state(), AsyncView::State::Loading);
        QVERIFY(!banner->findChild<PageSkeleton *>());
        QCOMPARE(banner->layout()->count(), 0);

        f.gate.answer(QStringLiteral("fail"));
        ErrorRetry *card = nullptr;
        QTRY_VERIFY((card = banner->findChild<ErrorRetry *>(QStringLiteral("pageError"))));
        const int loads = f.gate.loads;
        QTest::mouseClick(card, Qt::LeftButton);
        QCOMPARE(f.gate.loads, loads + 1);

        f.gate.answer(QStringLiteral("4"));
        QTRY_COMPARE(banner->state(), AsyncView::State::Data);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!banner->findChild<ErrorRetry *>());
        QVERIFY(!banner->view());
        QVERIFY(!banner->stale());

        f.provider.refresh();
        f.gate.answer(QStringLiteral("fail"));
        QTRY_VERIFY(banner->stale());
        QCOMPARE(banner->state(), AsyncView::State::Data);
    }

    // A view that can be seen keeps a page's data polling; one that cannot,
    // or a card that reads another section's data, does not.
    void seenViewKeepsItsDataPolling()
    {
        Gate gate;
        Provider<int> provider([g = QPointer<Gate>(&gate)] { return load(g); },
                               {.autoDispose = false, .retry = false, .pollMs = 60000, .pollWhileShown = true});
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        auto *view = AsyncView::make<int>(&provider, [](const int &v) -> QWidget * { return new QLabel(QString::number(v)); });
        column->addWidget(view);
        gate.answer(QStringLiteral("1"));
        QTRY_VERIFY(provider.hasValue());
        QVERIFY(!provider.polling());
        window.show();
        QTRY_VERIFY(provider.polling());
        window.hide();
        QTRY_VERIFY(!provider.polling());
        window.show();
        QTRY_VERIFY(provider.polling());
        view->setPolls(false);
        QVERIFY(!provider.polling());
    }

    // The line of data a form waits for: its loading words, its failure with
    // a button that reads again, nothing once it came.
    void sourceNotice()
    {
        Gate gate;
        Provider<int> provider([g = QPointer<Gate>(&gate)] { return load(g); }, {.autoDispose = false, .retry = false});
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        auto *notice = new SourceNotice(&provider, QStringLiteral("Загружаю…"), QStringLiteral("Не загрузилось"),
                                        QStringLiteral("load"), QStringLiteral("loadRetry"));
        column->addWidget(notice);
        window.show();
        auto *retry = window.findChild<QAbstractButton *>(QStringLiteral("loadRetry"));
        QVERIFY(notice->isVisible());
        QCOMPARE(notice->text(), QStringLiteral("Загружаю…"));
        QVERIFY(!retry->isVisible());
        gate.answer(QStringLiteral("fail"));
        QTRY_COMPARE(notice->text(), QStringLiteral("Не загрузилось: Нет связи с сервером"));
        QVERIFY(retry->isVisible());
        retry->click();
        QCOMPARE(gate.loads, 2);
        gate.answer(QStringLiteral("4"));
        QTRY_VERIFY(!notice->isVisible());
        QCOMPARE(AsyncView::stateOf(provider), AsyncView::State::Data);
    }

private:
    std::optional<TestScope> _scope;
};

QTEST_MAIN(TestKitAsync)
#include "tst_kit_async.moc"
