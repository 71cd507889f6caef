// The reactive layer: states, watching, refresh, retry, disposal, stale results.

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

#include <qcoro/qcorotimer.h>

#include "core/provider.h"
#include "support/test_scope.h"

namespace {

// A loader whose answers the test hands out one by one.
struct Script {
    int calls = 0;
    QList<int> delays; // per call, ms; missing → 0
    QList<std::optional<int>> results; // nothing = fail
    int running = 0, mostRunning = 0;  // loads under way at once
    int next() { return calls++; }
};

QCoro::Task<int> scripted(std::shared_ptr<Script> s)
{
    const int i = s->next();
    const int delay = s->delays.value(i, 0);
    s->mostRunning = qMax(s->mostRunning, ++s->running);
    if (delay > 0) {
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(delay);
        co_await timer;
    }
    --s->running;
    const auto r = s->results.value(i, s->results.isEmpty() ? std::optional<int>(i) : s->results.last());
    if (!r)
        throw ApiError(QStringLiteral("сбой %1").arg(i), 500);
    co_return *r;
}

Provider<int>::Loader loaderOf(std::shared_ptr<Script> s)
{
    return [s] { return scripted(s); };
}

} // namespace

class TestProvider : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void loadsWhenWatched()
    {
        auto s = std::make_shared<Script>();
        s->results = {10};
        Provider<int> p(loaderOf(s), {.autoDispose = false});
        QCOMPARE(p.status(), ProviderBase::Status::Idle);
        QObject owner;
        int changes = 0;
        p.watch(&owner, [&] { ++changes; });
        QVERIFY(waitUntil([&] { return p.hasValue(); }));
        QCOMPARE(*p.value(), 10);
        QCOMPARE(p.status(), ProviderBase::Status::Data);
        QVERIFY(changes >= 1);
    }

    void invalidateKeepsValueWhileLoading()
    {
        auto s = std::make_shared<Script>();
        s->results = {1, 2};
        s->delays = {0, 100};
        Provider<int> p(loaderOf(s), {.autoDispose = false});
        QObject owner;
        p.hold(&owner);
        QVERIFY(waitUntil([&] { return p.hasValue(); }));
        p.invalidate();
        QVERIFY(p.isLoading());
        QCOMPARE(*p.value(), 1);
        QVERIFY(waitUntil([&] { return p.status() == ProviderBase::Status::Data; }));
        QCOMPARE(*p.value(), 2);
    }

    void quietRefreshFailureKeepsValue()
    {
        auto s = std::make_shared<Script>();
        s->results = {5, std::nullopt};
        s->delays = {0, 50};
        Provider<int> p(loaderOf(s), {.autoDispose = false, .retry = false});
        QObject owner;
        p.hold(&owner);
        QVERIFY(waitUntil([&] { return p.hasValue(); }));
        p.refresh();
        QVERIFY(!p.isLoading()); // no loading state on a quiet refresh
        QVERIFY(p.isRefreshing());
        QVERIFY(waitUntil([&] { return p.hasError(); }));
        QCOMPARE(*p.value(), 5);
        QCOMPARE(p.errorText(), QStringLiteral("сбой 1"));
    }

    void staleResultIsDropped()
    {
        // The first build answers last; its value must not win.
        auto s = std::make_shared<Script>();
        s->results = {111, 222};
        s->delays = {200, 10};
        Provider<int> p(loaderOf(s), {.autoDispose = false});
        QObject owner;
        p.hold(&owner);
        p.invalidate();
        QVERIFY(waitUntil([&] { return p.hasValue(); }));
        QCOMPARE(*p.value(), 222);
        // The first build's answer lands now.
        QVERIFY(waitUntil([&] { return s->running == 0; }));
        QCOMPARE(*p.value(), 222);
    }

    void setValueDropsRunningBuild()
    {
        auto s = std::make_shared<Script>();
        s->results = {1};
        s->delays = {100};
        Provider<int> p(loaderOf(s), {.autoDispose = false});
        QObject owner;
        p.hold(&owner);
        p.setValue(7);
        QVERIFY(waitUntil([&] { return s->running == 0; }));
        QCOMPARE(*p.value(), 7);
    }

    void failedLoadRetriesWhileWatched()
    {
        auto s = std::make_shared<Script>();
        s->results = {std::nullopt, std::nullopt, 3};
        Provider<int> p(loaderOf(s), {.autoDispose = false});
        QObject owner;
        p.hold(&owner);
        // 200 ms, then 400 ms.
        QVERIFY(waitUntil([&] { return p.hasValue(); }));
        QCOMPARE(*p.value(), 3);
        QCOMPARE(s->calls, 3);
    }

    void retryStopsWhenUnwatched()
    {
        auto s = std::make_shared<Script>();
        s->results = {std::nullopt};
        Provider<int> p(loaderOf(s), {.autoDispose = false});
        auto *owner = new QObject;
        p.hold(owner);
        QVERIFY(waitUntil([&] { return s->calls >= 2; }));
        delete owner;
        const int calls = s->calls;
        // The next retries would come after 400 and 800 ms.
        QVERIFY(!waitUntil([&] { return s->calls > calls + 1; }, 1000));
        QVERIFY(s->calls <= calls + 1);
    }

    void noRetryWithoutWatchers()
    {
        auto s = std::make_shared<Script>();
        s->results = {std::nullopt};
        Provider<int> p(loaderOf(s), {.autoDispose = false});
        p.ensureStarted();
        QVERIFY(waitUntil([&] { return p.hasError(); }));
        QVERIFY(!waitUntil([&] { return s->calls > 1; }, 500));
        QCOMPARE(s->calls, 1);
    }

    void selectFiresOnlyOnChange()
    {
        Provider<int> p([]() -> QCoro::Task<int> { co_return 1; }, {.autoDispose = false});
        QObject owner;
        QList<bool> seen;
        p.select(&owner, [](const int &v) { return v % 2 == 0; }, [&](const bool &even) { seen << even; });
        QVERIFY(waitUntil([&] { return p.hasValue(); }));
        p.setValue(3);
        p.setValue(4);
        p.setValue(6);
        p.setValue(7);
        QCOMPARE(seen, (QList<bool>{false, true, false}));
    }

    void watchEndsWithContext()
    {
        Provider<int> p([]() -> QCoro::Task<int> { co_return 1; }, {.autoDispose = false});
        int calls = 0;
        {
            QObject owner;
            p.watch(&owner, [&] { ++calls; });
            QVERIFY(waitUntil([&] { return p.hasValue(); }));
            QCOMPARE(p.watcherCount(), 1);
        }
        const int before = calls;
        p.setValue(2);
        QCOMPARE(calls, before);
        QCOMPARE(p.watcherCount(), 0);
    }

    void autoDisposeWhenUnwatched()
    {
        auto s = std::make_shared<Script>();
        s->results = {1};
        s->delays = {100};
        QPointer<Provider<int>> p = new Provider<int>(loaderOf(s));
        auto *owner = new QObject;
        p->hold(owner);
        delete owner;
        // Gone on the next turn of the loop; its late result lands nowhere.
        QVERIFY(waitUntil([&] { return p.isNull(); }));
        // The load ends and its result is handed back.
        QVERIFY(waitUntil([&] { return s->running == 0; }));
    }

    void processWideProviderStays()
    {
        Provider<int> p([]() -> QCoro::Task<int> { co_return 1; }, {.autoDispose = false});
        auto *owner = new QObject;
        p.hold(owner);
        delete owner;
        // A dispose check would run on the next turn of the loop.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(p.hasValue());
    }

    void familyKeepsOneInstancePerKey()
    {
        int made = 0;
        ProviderFamily<int, int> family([&made](const int &key) -> Provider<int>::Loader {
            ++made;
            return [key]() -> QCoro::Task<int> { co_return key * 10; };
        });
        QObject owner;
        auto *a = &family.get(1);
        a->hold(&owner);
        QCOMPARE(&family.get(1), a);
        auto *b = &family.get(2);
        QVERIFY(a != b);
        QVERIFY(waitUntil([&] { return a->hasValue(); }));
        QCOMPARE(*a->value(), 10);
        // The unwatched one goes away; asking again makes a new one.
        QVERIFY(waitUntil([&] { return family.size() == 1; }));
        family.get(2);
        QCOMPARE(made, 3);
    }

    void dependentReloadsOnKeyChange()
    {
        Provider<int> source([]() -> QCoro::Task<int> { co_return 1; }, {.autoDispose = false});
        int loads = 0;
        Provider<int> dependent([&]() -> QCoro::Task<int> { co_return ++loads; }, {.autoDispose = false});
        QObject owner;
        source.hold(&owner);
        QVERIFY(waitUntil([&] { return source.hasValue(); }));
        dependent.dependOn(&source, [&] { return QVariant(source.valueOr(0) / 10); });
        dependent.hold(&owner);
        QVERIFY(waitUntil([&] { return dependent.hasValue(); }));
        QCOMPARE(loads, 1);
        source.setValue(5); // same key (0): no reload
        QVERIFY(!waitUntil([&] { return loads != 1; }, 100));
        QCOMPARE(loads, 1);
        source.setValue(25); // key 2
        QVERIFY(waitUntil([&] { return loads == 2; }));
    }

    // Reset on a new key: the old key's value goes at once, and a watcher of
    // the source already finds the dependent loading, whatever the order in
    // which they subscribed.
    void dependentResetsBeforeTheSourceIsAnnounced_data()
    {
        QTest::addColumn<bool>("watcherFirst");
        QTest::newRow("watcher subscribed first") << true;
        QTest::newRow("watcher subscribed later") << false;
    }
    void dependentResetsBeforeTheSourceIsAnnounced()
    {
        QFETCH(bool, watcherFirst);
        Provider<int> source([]() -> QCoro::Task<int> { co_return 1; }, {.autoDispose = false});
        auto s = std::make_shared<Script>();
        s->delays = {0, 200};
        s->results = {7, 8};
        Provider<int> dependent(loaderOf(s), {.autoDispose = false});
        QObject owner;
        QList<std::optional<int>> seen; // the dependent's value as each watcher call found it
        const auto watchSource = [&] { source.watch(&owner, [&] { seen << dependent.value(); }); };
        if (watcherFirst)
            watchSource();
        source.hold(&owner);
        QVERIFY(waitUntil([&] { return source.hasValue(); }));
        dependent.dependOn(&source, [&] { return QVariant(source.valueOr(0)); },
                           ProviderBase::OnKeyChange::Reset);
        if (!watcherFirst)
            watchSource();
        dependent.hold(&owner);
        QVERIFY(waitUntil([&] { return dependent.hasValue(); }));
        QCOMPARE(*dependent.value(), 7);

        seen.clear();
        source.setValue(2);
        QCOMPARE(seen, (QList<std::optional<int>>{std::nullopt}));
        QVERIFY(dependent.isLoading());
        QVERIFY(!dependent.hasError());
        QVERIFY(waitUntil([&] { return dependent.hasValue(); }));
        QCOMPARE(*dependent.value(), 8);
    }

    void equalValueAnnouncesNothing()
    {
        // Answers come at once: count the signals, a load may finish inside the call.
        auto s = std::make_shared<Script>();
        s->results = {5, 5, 6};
        Provider<int> p(loaderOf(s), {.autoDispose = false});
        QObject owner;
        int changes = 0;
        QSignalSpy loaded(&p, &ProviderBase::loaded);
        p.watch(&owner, [&] { ++changes; });
        QTRY_COMPARE(loaded.size(), 1);
        const int afterFirst = changes;

        // An equal answer: nothing to rebuild, but every load is still reported.
        p.refresh();
        QTRY_COMPARE(loaded.size(), 2);
        QCOMPARE(changes, afterFirst);

        p.refresh();
        QTRY_COMPARE(loaded.size(), 3);
        QCOMPARE(*p.value(), 6);
        QCOMPARE(changes, afterFirst + 1);
    }

    void pollRunsWhileWatchedOneLoadAtATime()
    {
        // Each load takes longer than the poll period.
        auto s = std::make_shared<Script>();
        s->delays = {0, 120, 120, 120, 120, 120, 120, 120};
        Provider<int> p(loaderOf(s), {.autoDispose = false, .pollMs = 30});
        QVERIFY(!p.polling());
        auto *owner = new QObject;
        p.hold(owner);
        QVERIFY(p.polling());
        QSignalSpy loaded(&p, &ProviderBase::loaded);
        QTRY_VERIFY(loaded.size() >= 3);
        QCOMPARE(s->mostRunning, 1);

        // Nobody watches: the poll stops and no load starts any more.
        delete owner;
        QVERIFY(!p.polling());
        QTRY_COMPARE(s->running, 0);
        const int calls = s->calls;
        QVERIFY(!QSignalSpy(&p, &ProviderBase::loaded).wait(200));
        QCOMPARE(s->calls, calls);
    }

    // A page's poll: an equal answer reaches its watcher not once, a new one
    // once.
    void equalPollReachesNoWatcher()
    {
        auto s = std::make_shared<Script>();
        s->results = {5};
        Provider<int> p(loaderOf(s), {.autoDispose = false, .pollMs = 20});
        QObject screen;
        int changes = 0;
        QSignalSpy loaded(&p, &ProviderBase::loaded);
        p.watch(&screen, [&] { ++changes; });
        QTRY_VERIFY(p.hasValue());
        const int afterFirst = changes;
        QTRY_VERIFY(loaded.size() >= 4);
        QCOMPARE(changes, afterFirst);

        s->results = {6};
        QTRY_VERIFY(*p.value() == 6);
        const int seen = loaded.size();
        QTRY_VERIFY(loaded.size() >= seen + 2);
        QCOMPARE(changes, afterFirst + 1);
    }

    // An answer slower than the poll period lands: a tick that finds the
    // load running waits for the next one instead of starting over.
    void pollLandsAnAnswerSlowerThanItsPeriod()
    {
        auto s = std::make_shared<Script>();
        s->delays = {150, 150, 150, 150};
        s->results = {1, 2, 3, 4};
        Provider<int> p(loaderOf(s), {.autoDispose = false, .pollMs = 40});
        QObject screen;
        p.watch(&screen, [] {});
        QTRY_VERIFY(p.hasValue());
        QCOMPARE(*p.value(), 1);
        QTRY_VERIFY(*p.value() >= 2);
        QCOMPARE(s->mostRunning, 1);
    }

    // Data a page polls: the poll runs while a page shows it, not for any
    // watcher (a badge); shown again, it is read at once.
    void pollWhileShown()
    {
        auto s = std::make_shared<Script>();
        Provider<int> p(loaderOf(s), {.autoDispose = false, .pollMs = 30, .pollWhileShown = true});
        QObject badge;
        p.watch(&badge, [] {});
        QTRY_VERIFY(p.hasValue());
        QVERIFY(!p.polling());

        auto *page = new QObject;
        int calls = s->calls;
        p.setShown(page, true);
        QCOMPARE(s->calls, calls + 1);
        QVERIFY(p.polling());
        QSignalSpy loaded(&p, &ProviderBase::loaded);
        QTRY_VERIFY(loaded.size() >= 3);

        p.setShown(page, false);
        QVERIFY(!p.polling());
        QTRY_VERIFY(!p.inFlight());
        calls = s->calls;
        p.setShown(page, true);
        QCOMPARE(s->calls, calls + 1);
        QVERIFY(p.polling());

        // A page that goes stops showing it.
        delete page;
        QVERIFY(!p.polling());
        QCOMPARE(p.watcherCount(), 1);
    }

    // A read asked for by a caller: a load already running is waited for,
    // not started again; the answer tells whether a value came.
    void readAndWait_data()
    {
        QTest::addColumn<bool>("running");
        QTest::addColumn<QList<std::optional<int>>>("results");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("calls");
        QTest::newRow("idle: reads") << false << QList<std::optional<int>>{1, 2} << true << 2;
        QTest::newRow("running: waits") << true << QList<std::optional<int>>{1} << true << 1;
        QTest::newRow("failure") << false << QList<std::optional<int>>{1, std::nullopt} << false << 2;
    }
    void readAndWait()
    {
        QFETCH(bool, running);
        QFETCH(QList<std::optional<int>>, results);
        QFETCH(bool, ok);
        QFETCH(int, calls);
        auto s = std::make_shared<Script>();
        s->results = results;
        s->delays = {40, 40};
        Provider<int> p(loaderOf(s), {.autoDispose = false, .retry = false});
        QObject owner;
        p.hold(&owner);
        if (!running)
            QVERIFY(waitUntil([&] { return p.hasValue() && !p.inFlight(); }));
        QCOMPARE(finish(p.readAndWait()), ok);
        QCOMPARE(s->calls, calls);
    }

    // A failed re-read is known beside the value it leaves standing, quiet
    // or not, without a word to the watchers of a quiet one; a read that
    // lands clears it, and a reset forgets it.
    void readFailedStandsUntilARead_data()
    {
        QTest::addColumn<bool>("keepOnQuiet");
        QTest::addColumn<bool>("quiet");
        QTest::addColumn<int>("told");
        QTest::newRow("quiet, kept") << true << true << 0;
        QTest::newRow("quiet, not kept") << false << true << 1;
        QTest::newRow("asked for") << true << false << 1;
    }
    void readFailedStandsUntilARead()
    {
        QFETCH(bool, keepOnQuiet);
        QFETCH(bool, quiet);
        QFETCH(int, told);
        auto s = std::make_shared<Script>();
        s->results = {5, std::nullopt, 5, 6};
        Provider<int> p(loaderOf(s), {.autoDispose = false, .retry = false, .keepValueOnQuietFailure = keepOnQuiet});
        QObject owner;
        p.hold(&owner);
        QVERIFY(waitUntil([&] { return p.hasValue(); }));
        QVERIFY(!p.readFailed());
        int changes = 0;
        p.watch(&owner, [&] { ++changes; });
        QSignalSpy settled(&p, &ProviderBase::settled);
        p.refresh(quiet);
        QTRY_COMPARE(settled.size(), 1);
        QVERIFY(p.readFailed());
        QCOMPARE(*p.value(), 5);
        QCOMPARE(changes, told);
        p.refresh(true);
        QTRY_COMPARE(settled.size(), 2);
        QVERIFY(!p.readFailed());
        p.reset();
        QVERIFY(!p.readFailed());
    }

    // A page shown reads on its own quicker rhythm, at once when it comes
    // into view; out of view the watched rhythm stands again.
    void shownRhythmWhileAPageShows()
    {
        auto s = std::make_shared<Script>();
        Provider<int> p(loaderOf(s), {.autoDispose = false, .pollMs = 60000, .shownPollMs = 40});
        QObject badge, page;
        p.hold(&badge);
        QVERIFY(waitUntil([&] { return p.hasValue() && !p.inFlight(); }));
        QCOMPARE(p.pollPeriod(), 60000);
        const int before = s->calls;
        p.setShown(&page, true);
        QCOMPARE(s->calls, before + 1); // at once
        QCOMPARE(p.pollPeriod(), 40);
        QVERIFY(waitUntil([&] { return s->calls >= before + 4; }));
        p.setShown(&page, false);
        QCOMPARE(p.pollPeriod(), 60000);
        QVERIFY(p.polling());
        QVERIFY(waitUntil([&] { return !p.inFlight(); }));
        const int after = s->calls;
        QVERIFY(!waitUntil([&] { return s->calls > after; }, 300));
    }

    // A follower reads after each read of its leader that brings a value,
    // so the two are read in order; unwatched, it reads nothing.
    void followReadsAfterTheLeader()
    {
        auto leaderScript = std::make_shared<Script>();
        leaderScript->results = {1, 1, std::nullopt};
        auto followerScript = std::make_shared<Script>();
        Provider<int> leader(loaderOf(leaderScript), {.autoDispose = false, .retry = false});
        Provider<int> follower(loaderOf(followerScript), {.autoDispose = false, .retry = false});
        follower.followReads(&leader);
        QVERIFY(waitUntil([&] { return leader.hasValue() && !leader.inFlight(); }));
        QCOMPARE(followerScript->calls, 0);

        QObject owner;
        follower.hold(&owner);
        QVERIFY(waitUntil([&] { return follower.hasValue() && !follower.inFlight(); }));
        const int reads = followerScript->calls;
        QSignalSpy leaderLoaded(&leader, &ProviderBase::loaded);
        leader.refresh(true); // equal: still a read
        QVERIFY(leaderLoaded.count() || leaderLoaded.wait());
        QVERIFY(waitUntil([&] { return followerScript->calls == reads + 1; }));
        QSignalSpy leaderSettled(&leader, &ProviderBase::settled);
        leader.refresh(true); // fails: nothing to follow
        QVERIFY(leaderSettled.count() || leaderSettled.wait());
        QVERIFY(!waitUntil([&] { return followerScript->calls > reads + 1; }, 200));
    }

    void quietFailureKeepsTheShownValueWhenAsked()
    {
        auto s = std::make_shared<Script>();
        s->results = {5, std::nullopt, std::nullopt};
        Provider<int> p(loaderOf(s), {.autoDispose = false, .retry = false, .keepValueOnQuietFailure = true});
        QObject owner;
        p.hold(&owner);
        QVERIFY(waitUntil([&] { return p.hasValue(); }));
        int changes = 0;
        p.watch(&owner, [&] { ++changes; });
        QSignalSpy settled(&p, &ProviderBase::settled);

        p.refresh(true);
        QTRY_COMPARE(settled.size(), 1);
        QCOMPARE(p.status(), ProviderBase::Status::Data);
        QVERIFY(p.errorText().isEmpty());
        QCOMPARE(changes, 0);

        // A refresh that is not quiet shows its failure beside the value.
        p.refresh();
        QTRY_COMPARE(settled.size(), 2);
        QVERIFY(p.hasError());
        QCOMPARE(*p.value(), 5);
        QCOMPARE(changes, 1);
    }

    // The wait ends with the load that follows the invalidation, never with
    // the value already shown; a second invalidation while waiting hands the
    // newer load's result; a failure answers false.
    void invalidateAndWaitEndsWithTheNextLoad_data()
    {
        QTest::addColumn<QList<int>>("delays");
        QTest::addColumn<QList<std::optional<int>>>("results");
        QTest::addColumn<bool>("again");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("value");
        QTest::newRow("next value") << QList<int>{0, 60} << QList<std::optional<int>>{1, 2} << false << true << 2;
        QTest::newRow("replaced while waiting")
            << QList<int>{0, 150, 20} << QList<std::optional<int>>{1, 2, 3} << true << true << 3;
        QTest::newRow("failure") << QList<int>{0, 30} << QList<std::optional<int>>{1, std::nullopt} << false << false
                                 << 1;
    }
    void invalidateAndWaitEndsWithTheNextLoad()
    {
        QFETCH(QList<int>, delays);
        QFETCH(QList<std::optional<int>>, results);
        QFETCH(bool, again);
        QFETCH(bool, ok);
        QFETCH(int, value);
        auto s = std::make_shared<Script>();
        s->delays = delays;
        s->results = results;
        Provider<int> p(loaderOf(s), {.autoDispose = false, .retry = false});
        QObject owner;
        p.hold(&owner);
        QVERIFY(waitUntil([&] { return p.hasValue(); }));
        auto wait = p.invalidateAndWait();
        if (again)
            p.invalidate();
        QCOMPARE(finish(std::move(wait)), ok);
        QCOMPARE(*p.value(), value);
        // The replaced load lands later and changes nothing.
        QVERIFY(waitUntil([&] { return s->running == 0; }));
        QCOMPARE(*p.value(), value);
    }

    // A screen's provider that nobody watches stays while the caller waits,
    // and goes once the wait is over.
    void invalidateAndWaitHoldsAnUnwatchedProvider()
    {
        auto s = std::make_shared<Script>();
        s->results = {4, 5};
        s->delays = {0, 80};
        QPointer<Provider<int>> p = new Provider<int>(loaderOf(s));
        {
            QObject owner;
            p->hold(&owner);
            QVERIFY(waitUntil([&] { return p && p->hasValue(); }));
        }
        QVERIFY(finish(p->invalidateAndWait()));
        QVERIFY(p);
        QCOMPARE(*p->value(), 5);
        QTRY_VERIFY(!p);
    }

    void throwingLoaderBecomesError()
    {
        Provider<int> p([]() -> QCoro::Task<int> {
            throw std::runtime_error("плохой ответ");
            co_return 0;
        }, {.autoDispose = false, .retry = false});
        p.ensureStarted();
        QVERIFY(waitUntil([&] { return p.hasError(); }));
        QCOMPARE(p.errorText(), QStringLiteral("плохой ответ"));
    }
};

QTEST_GUILESS_MAIN(TestProvider)
#include "tst_provider.moc"
