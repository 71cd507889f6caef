#include "core/watch.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QJsonObject>
#include <QPointer>
#include <QThread>

#include <qcoro/qcorotask.h>

#include "core/api.h"
#include "core/errors.h"
#include "core/run_reported.h"
#include "core/scope.h"

namespace {

struct WatchState {
    QPointer<Api> api;
    QString where;
    QList<Lag> lags;
    // Key (first 200 characters) -> when it was last sent.
    QHash<QString, qint64> sent;
    qint64 minute = -1;
    int count = 0;
    std::function<qint64()> clock;
    QtMessageHandler previous = nullptr;
    bool installed = false;
};

WatchState &state()
{
    static WatchState s;
    return s;
}

qint64 nowMs()
{
    const WatchState &s = state();
    return s.clock ? s.clock() : QDateTime::currentMSecsSinceEpoch();
}

QCoro::Task<> send(QPointer<Api> api, QJsonObject body)
{
    try {
        co_await api->post(QStringLiteral("/api/tech/error"), body);
    } catch (...) {
        // A report that cannot leave is dropped.
    }
}

QCoro::Task<> reportEnd(QCoro::Task<> task, QString context)
{
    try {
        co_await std::move(task);
    } catch (...) {
        Watch::caught(std::current_exception(), context);
    }
}

// The toolkit's complaints about building, laying out and painting the
// interface, and its network stack's; its other chatter (fonts, platform
// plugin notes) is not a fault.
const char *const kInterfaceWarnings[] = {
    "QPainter",        "QWidget",           "QLayout",         "QBoxLayout",      "QGridLayout",
    "QFormLayout",     "QStackedLayout",    "QStackedWidget",  "QPixmap",         "QImage",
    "QBackingStore",   "QPaintDevice",      "QObject::connect", "QPropertyAnimation", "QVariantAnimation",
    "QGraphicsEffect", "QAbstractAnimation", "QScrollArea",     "QTextLayout",
    // The network stack's: a reply aborted or finished twice.
    "QNetworkReply",
};

// Qt 6.4 says this when a reply the app cancels already has the network
// thread's own error queued (a failed answer racing a page that re-reads): the
// cancel wins and nothing is lost. Later Qt versions stay silent there.
const char kCancelRace[] = "QNetworkReplyImplPrivate::error: Internal problem, this method must only be called once";

bool worthReporting(QtMsgType type, const QString &text)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        return true;
    if (type != QtWarningMsg || text.startsWith(QLatin1String(kCancelRace)))
        return false;
    for (const char *prefix : kInterfaceWarnings)
        if (text.startsWith(QLatin1String(prefix)))
            return true;
    return false;
}

QString contextLine(const QMessageLogContext &context)
{
    QStringList parts;
    if (context.category && qstrcmp(context.category, "default") != 0)
        parts << QString::fromUtf8(context.category);
    if (context.function)
        parts << QString::fromUtf8(context.function);
    else if (context.file)
        parts << QStringLiteral("%1:%2").arg(QString::fromUtf8(context.file)).arg(context.line);
    return parts.join(QLatin1Char(' '));
}

thread_local bool g_inHandler = false;

void onMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    WatchState &s = state();
    if (s.previous)
        s.previous(type, context, text);
    // A warning raised while reporting would report itself.
    if (g_inHandler || !worthReporting(type, text))
        return;
    g_inHandler = true;
    const QString where = contextLine(context);
    // Reports run on the UI thread, after the code that warned is done.
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, [text, where] { Watch::report(text, where); }, Qt::QueuedConnection);
    g_inHandler = false;
}

// The stall probe. A stretch of work starts with the first event delivered
// after the loop came back to the dispatcher and ends when the dispatcher
// next reports in (about to wait, or awake for another round): the time
// between is how long the interface could not answer.
class StallProbe : public QObject {
public:
    explicit StallProbe(QAbstractEventDispatcher *dispatcher)
    {
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &StallProbe::boundary);
        connect(dispatcher, &QAbstractEventDispatcher::awake, this, &StallProbe::boundary);
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *) override
    {
        if (!_busy.isValid() && QThread::currentThread() == thread())
            _busy.start();
        return false;
    }

private:
    void boundary()
    {
        if (!_busy.isValid())
            return;
        const qint64 ms = _busy.elapsed();
        _busy.invalidate();
        if (ms >= Watch::kSlowMs)
            Watch::noteFrame(ms);
    }
    QElapsedTimer _busy;
};

} // namespace

void Watch::install()
{
    WatchState &s = state();
    if (s.installed)
        return;
    s.installed = true;
    s.previous = qInstallMessageHandler(onMessage);
    QCoreApplication *app = QCoreApplication::instance();
    if (app && app->eventDispatcher())
        new StallProbe(app->eventDispatcher()); // lives as long as the dispatcher's thread's app
}

void Watch::report(const QString &text, const QString &context)
{
    WatchState &s = state();
    if (!s.api || !s.api->token())
        return;
    const qint64 now = nowMs();
    // Only the 10-minute window is kept: older texts may be sent again anyway.
    for (auto it = s.sent.begin(); it != s.sent.end();)
        it = now - it.value() >= kRepeatMs ? s.sent.erase(it) : std::next(it);
    const QString key = text.left(kKeyChars);
    if (s.sent.contains(key))
        return;
    const qint64 minute = now / 60000;
    if (minute != s.minute) {
        s.minute = minute;
        s.count = 0;
    }
    if (++s.count > kPerMinute)
        return;
    s.sent.insert(key, now);
    QStringList where;
    if (!s.where.isEmpty())
        where << s.where;
    if (!context.isEmpty())
        where << context;
    send(s.api, QJsonObject{{QStringLiteral("text"), text.left(kTextChars)},
                            {QStringLiteral("where"), where.join(QStringLiteral(" · ")).left(kWhereChars)}});
}

void Watch::caught(const std::exception_ptr &error, const QString &context)
{
    if (!error || asApiError(error))
        return;
    // A write held back for the user's yes, or one the user called off
    // (no text), is no fault.
    try {
        std::rethrow_exception(error);
    } catch (const KeyInDoubt &) {
        return;
    } catch (...) {
    }
    const QString text = errorText(error);
    if (!text.isEmpty())
        report(text, context);
}

void runReported(QCoro::Task<> task, const QString &context)
{
    reportEnd(std::move(task), context);
}

bool Watch::isFault(QtMsgType type, const QString &text) { return worthReporting(type, text); }

void Watch::setApi(Api *api) { state().api = api; }
void Watch::useScopeApi() { setApi(&apiProvider()); }
Api *Watch::api() { return state().api; }
void Watch::setWhere(const QString &key) { state().where = key; }
QString Watch::where() { return state().where; }
QList<Lag> Watch::lags() { return state().lags; }

void Watch::noteFrame(qint64 ms)
{
    if (ms < kSlowMs)
        return;
    WatchState &s = state();
    s.lags.prepend(Lag{QDateTime::currentDateTime(), int(qMin<qint64>(ms, std::numeric_limits<int>::max())), s.where});
    while (s.lags.size() > kLagsMax)
        s.lags.removeLast();
}

void Watch::setClock(std::function<qint64()> epochMs) { state().clock = std::move(epochMs); }
int Watch::remembered() { return int(state().sent.size()); }

void Watch::reset()
{
    WatchState &s = state();
    s.api = nullptr;
    s.where.clear();
    s.lags.clear();
    s.sent.clear();
    s.minute = -1;
    s.count = 0;
}
