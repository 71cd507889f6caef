#pragma once
// Errors and frozen moments, reported to the back end so the club's support
// sees them (POST /api/tech/error, the technical page's lag list).
//
// Reports leave only while the frame's client holds a sign-in token; one text
// (by its first 200 characters) at most once in 10 minutes, at most 10
// reports in one clock minute. What was sent is remembered for those 10
// minutes only.
//
// Slow frames: a stretch of the UI thread's work between two returns to the
// event loop that lasts 200 ms or more is a lag. The probe rides on the event
// dispatcher's own signals and the first event after them, so an idle desk
// wakes no more often than it would without it.

#include <QDateTime>
#include <QList>
#include <QString>

#include <exception>
#include <functional>

class Api;

struct Lag {
    QDateTime at; // local time when it was seen
    int ms = 0;
    QString where; // the section on screen then
};

class Watch {
public:
    Watch() = delete;

    // Hooks the toolkit's warnings (chained to the handler before) and the
    // stall probe. Once per run, after the application object exists.
    static void install();

    // Reports one error; returns at once, the request runs in the background.
    static void report(const QString &text, const QString &context = {});
    // A caught exception that the code did not expect. A failed call to the
    // back end is the user's news, not a fault of the app, and is not sent.
    static void caught(const std::exception_ptr &error, const QString &context = {});

    // Whether a message of the toolkit is one that is reported: criticals,
    // and warnings about building, laying out and painting the interface.
    static bool isFault(QtMsgType type, const QString &text);

    // Set by the frame: the client reports go through, and the section key on
    // screen ("" without one).
    static void setApi(Api *api);
    // Reports go through the scope's client (the signed-in frame's).
    static void useScopeApi();
    static Api *api();
    static void setWhere(const QString &key);
    static QString where();

    // The newest first, at most 50.
    static QList<Lag> lags();
    // A lag of ms milliseconds (the probe's entry point; tests).
    static void noteFrame(qint64 ms);

    // Tests: a wall clock in milliseconds since the epoch, how many texts are
    // remembered now, and a fresh state.
    static void setClock(std::function<qint64()> epochMs);
    static int remembered();
    static void reset();

    static constexpr int kSlowMs = 200;
    static constexpr int kLagsMax = 50;
    static constexpr int kKeyChars = 200;
    static constexpr int kTextChars = 1500;
    static constexpr int kWhereChars = 190;
    static constexpr int kPerMinute = 10;
    static constexpr qint64 kRepeatMs = 10 * 60 * 1000;
};
