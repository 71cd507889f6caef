#pragma once
// The notification feed: while someone is signed in the desk asks the back
// end for news every 15 s (GET /api/push/feed?after=<seq>). Each batch rings
// the alert sound once and shows its newest three entries through the
// frame's message hook. Failures are silent: the next pull asks again from
// the same sequence number.

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class Api;
class JsonReader;
class QJsonValue;

// One entry of the feed, as the desk shows it.
struct FeedItem {
    QString title;
    // The body's text form; empty when absent.
    QString body;

    // "title · body", or the title alone when the body is empty.
    QString message() const;
    bool operator==(const FeedItem &) const = default;
};

// GET /api/push/feed. Throws TypeError on a malformed answer.
struct FeedAnswer {
    QList<FeedItem> items; // oldest first
    std::optional<qint64> seq;
    static FeedAnswer fromJson(const QJsonValue &answer);
};

// A section key the feed asks the frame to open. Nothing in the app sets it
// today (tapping a system notification is not part of the desk); the frame
// listens all the same.
class PushOpen : public QObject {
    Q_OBJECT
public:
    std::optional<QString> key() const { return _key; }
    void set(std::optional<QString> key)
    {
        _key = std::move(key);
        Q_EMIT changed();
    }
Q_SIGNALS:
    void changed();

private:
    std::optional<QString> _key;
};

class Push {
public:
    Push() = delete;

    using OnMessage = std::function<void(const QString &)>;

    // Starts (or restarts, forgetting the sequence number) the feed for api:
    // a pull now, then one every period. Returns at once.
    static void registerFeed(Api &api);
    // The same for the scope's client (the signed-in frame's).
    static void registerScopeFeed();
    // Stops the feed (sign-out, leaving the club).
    static void unregisterFeed(Api &api);
    static bool running();

    // The frame's message hook. Clearing names the owner, so an old frame
    // going after a new one opened does not take the new one's hook.
    static void setOnMessage(QObject *owner, OnMessage onMessage);
    static void clearOnMessage(QObject *owner);

    static PushOpen &open();

    // The time between pulls (15 s); tests stretch or shorten it.
    static int periodMs();
    static void setPeriodMs(int ms);
    // A pull of the running feed, as the timer makes it, and how many pulls
    // of this feed have ended, answered or not (tests).
    static QCoro::Task<> pullNow();
    static int pullsEnded();
};
