// The sample club's news and error inbox. GET /api/push/feed hands out what
// happened after the desk's last sequence number; while the demo program runs
// something happens now and then (a late guest, a delivery), each once. POST
// /api/tech/error keeps the reports and writes each to the demo's log.

#include <QDateTime>
#include <QDebug>
#include <QJsonArray>

#include "demo_backend.h"

using namespace demo;

namespace {
using Reply = DemoBackend::Reply;
using Request = DemoBackend::Request;

const QString kFeed = QStringLiteral("pushFeed");
const QString kErrors = QStringLiteral("techErrors");
constexpr int kKeptErrors = 50;
constexpr int kBatchMax = 20;

// Who hears a piece of news: those who hold the right, the roles named aside.
// News without one reaches everybody signed in.
struct Audience {
    QString right;
    QStringList notRoles;
};

// What the club's back end would announce, in turn and once each: news from
// outside the desk only, never money, which the desk's own records would have
// to show. Each goes to those whose work it is: a booking's to the desk that
// takes bookings, a delivery's to those who see the stock.
struct NewsSample {
    QString title;
    QJsonValue body;
    Audience audience;
};
QList<NewsSample> samples()
{
    const Audience bookings{K("bar:sell_products"), {K("BARTENDER")}};
    const Audience stock{K("inventory:view_stock"), {}};
    return {
        {S("Гость опаздывает"), S("Бронь 19:00, ПК 7: Ринат будет через 15 минут"), bookings},
        {S("Поставка принята"), S("Лимонады: 48 шт."), stock},
        {S("Бронь отменена"), S("ПК 3 на 21:00"), bookings},
    };
}

bool hears(DemoBackend &b, const QJsonObject &me, const QJsonObject &item)
{
    const QJsonObject audience = item.value(QStringLiteral("audience")).toObject();
    if (audience.isEmpty())
        return true;
    const QString role = me.value(QStringLiteral("role")).toString();
    if (audience.value(QStringLiteral("notRoles")).toArray().contains(role))
        return false;
    return b.can(me, audience.value(QStringLiteral("right")).toString());
}

QJsonObject feedOf(DemoBackend &b) { return b.state().value(kFeed).toObject(); }

void append(QJsonObject &feed, const QString &title, const QJsonValue &body, const Audience &audience = {})
{
    const qint64 seq = feed.value(QStringLiteral("seq")).toInteger(100) + 1;
    QJsonArray items = feed.value(QStringLiteral("items")).toArray();
    QJsonObject item{{QStringLiteral("seq"), seq}, {QStringLiteral("title"), title}, {QStringLiteral("body"), body},
                     {QStringLiteral("at"), DemoBackend::nowIso()}};
    if (!audience.right.isEmpty())
        item.insert(QStringLiteral("audience"), QJsonObject{{QStringLiteral("right"), audience.right},
                                                            {QStringLiteral("notRoles"), QJsonArray::fromStringList(audience.notRoles)}});
    items.append(item);
    // The demo keeps the last hundred; a desk that slept longer misses some.
    while (items.size() > 100)
        items.removeFirst();
    feed.insert(QStringLiteral("items"), items);
    feed.insert(QStringLiteral("seq"), seq);
}

// The news that fell due since the last look.
void catchUp(DemoBackend &b)
{
    QJsonObject feed = feedOf(b);
    const qint64 every = feed.value(QStringLiteral("everyMs")).toInteger();
    if (every <= 0)
        return;
    const qint64 now = demo::demoNowMs();
    qint64 next = feed.value(QStringLiteral("nextAt")).toInteger();
    const auto all = samples();
    int turn = int(feed.value(QStringLiteral("turn")).toInteger());
    // Each happens once: a delivery accepted is news the first time only.
    for (int guard = 0; next <= now && guard < kBatchMax && turn < all.size(); ++guard) {
        const NewsSample &s = all[turn % all.size()];
        append(feed, s.title, s.body, s.audience);
        ++turn;
        next += every;
    }
    if (next <= now)
        next = now + every;
    feed.insert(QStringLiteral("nextAt"), next);
    feed.insert(QStringLiteral("turn"), turn);
    b.state().insert(kFeed, feed);
}

} // namespace

void setDemoNews(DemoBackend &backend, int everyMs)
{
    QJsonObject feed = feedOf(backend);
    feed.insert(QStringLiteral("everyMs"), everyMs);
    feed.insert(QStringLiteral("nextAt"), demo::demoNowMs() + everyMs);
    backend.state().insert(kFeed, feed);
}

void addDemoNews(DemoBackend &backend, const QString &title, const QJsonValue &body)
{
    QJsonObject feed = feedOf(backend);
    append(feed, title, body);
    backend.state().insert(kFeed, feed);
}

void addFeedRoutes(DemoBackend &backend)
{
    backend.route("GET", QStringLiteral("/api/push/feed"), [&backend](Request &r) {
        catchUp(backend);
        const QJsonObject feed = feedOf(backend);
        const qint64 seq = feed.value(QStringLiteral("seq")).toInteger(100);
        QJsonArray fresh;
        // Without a number the desk has just started: it hears only what
        // happens from now on.
        bool ok = false;
        const qint64 after = r.query.queryItemValue(QStringLiteral("after")).toLongLong(&ok);
        if (ok) {
            for (const QJsonValue &v : feed.value(QStringLiteral("items")).toArray()) {
                QJsonObject item = v.toObject();
                if (item.value(QStringLiteral("seq")).toInteger() > after && hears(backend, *r.me, item)) {
                    item.remove(QStringLiteral("seq"));
                    item.remove(QStringLiteral("audience"));
                    fresh.append(item);
                }
            }
        }
        return Reply::ok(QJsonObject{{QStringLiteral("items"), fresh}, {QStringLiteral("seq"), seq}});
    });

    backend.route("POST", QStringLiteral("/api/tech/error"), [&backend](Request &r) {
        const QString text = r.body.value(QStringLiteral("text")).toString();
        const QString where = r.body.value(QStringLiteral("where")).toString();
        if (text.isEmpty())
            return Reply::error(400, S("Пустой отчёт"), QStringLiteral("BAD_REQUEST"));
        qInfo().noquote() << QStringLiteral("tech/error [%1] %2: %3")
                                 .arg(r.me ? r.me->value(QStringLiteral("name")).toString() : QString(), where, text);
        QJsonArray kept = backend.state().value(kErrors).toArray();
        kept.append(QJsonObject{{QStringLiteral("text"), text}, {QStringLiteral("where"), where},
                                {QStringLiteral("at"), DemoBackend::nowIso()}});
        while (kept.size() > kKeptErrors)
            kept.removeFirst();
        backend.state().insert(kErrors, kept);
        return Reply::ok();
    });
}
