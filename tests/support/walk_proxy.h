#pragma once
// Stands between the app and the demo back end for the walk: passes what the
// walk allows, answers every read with 500 or holds it for ever when asked,
// refuses writes once the sign-in is done (the walk books nothing), and keeps
// what the app reported to POST /api/tech/error.

#include <QJsonObject>
#include <QElapsedTimer>
#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QStringList>

#include <memory>
#include <vector>

#include "http_host.h"

class QHttpServerResponder;

class WalkProxy : public QObject {
    Q_OBJECT
public:
    enum class Reads { Pass, Fail, Hang };

    explicit WalkProxy(QString target, QObject *parent = nullptr);
    ~WalkProxy() override;

    QString base() const;
    void setReads(Reads reads) { _reads = reads; }
    Reads reads() const { return _reads; }
    void setWritesAllowed(bool allowed) { _writesAllowed = allowed; }

    // Requests forwarded and not answered yet (held reads do not count).
    int inFlight() const { return _inFlight; }
    // Milliseconds since a request last arrived or was answered.
    qint64 idleMs() const { return _activity.elapsed(); }
    // Writes refused since the last take, as "POST /api/...".
    QStringList takeRefused();
    // Reports of the app's watch ("text · where") since the last take.
    QStringList takeReports();

Q_SIGNALS:
    void reported(const QString &text);

private:
    void handle(const HttpRequestInfo &info, QHttpServerResponder &&responder);

    QString _target;
    std::unique_ptr<HttpHost> _host;
    quint16 _port = 0;
    QNetworkAccessManager _net;
    Reads _reads = Reads::Pass;
    bool _writesAllowed = true;
    int _inFlight = 0;
    QElapsedTimer _activity;
    QStringList _refused;
    QStringList _reports;
    // Held so their connections stay open and unanswered.
    std::vector<std::shared_ptr<QHttpServerResponder>> _held;
};
