#pragma once
// The app's own updates. Now and then the back end is asked whether a newer
// build exists; the update bar offers it, and one click downloads the
// archive into a fresh temporary folder, checks its SHA-256, writes a
// PowerShell script beside it, starts that script and ends the app. The
// script waits for the app to end, unpacks the archive into a sibling of the
// app's folder, swaps the folders (the old one stays, to roll back to) and
// starts the app again.
//
// One per scope; main starts it. It never throws: a failed check changes
// nothing, a failed installation shows its reason in the bar.

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QJsonValue;

struct UpdateOffer {
    qint64 build = 0;
    QString sha256; // 64 lower-case hex digits
    std::optional<qint64> size;
    QString url;     // the back end's base address followed by the answer's path
    QString version; // letters, digits and . + - only
    bool operator==(const UpdateOffer &) const = default;
};

// What the install script needs to know.
struct ScriptInput {
    QString folder;  // the installation's temporary folder
    QString program; // the running program's full path
    qint64 pid = 0;
    std::optional<QString> sha256;
    QString version;
    QString archive;
};

class Updater : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 ownBuild = 73;
    static constexpr int checkEveryMs = 120000;
    static constexpr int resumeAfterMs = 20000;
    static constexpr int requestTimeoutMs = 20000;

    explicit Updater(QObject *parent = nullptr);
    ~Updater() override;

    // Starts the checks once: now, every 120 s, and on resume.
    void start();
    bool started() const { return _timer.isActive(); }
    // One check; never throws.
    QCoro::Task<> check();
    // The app came back to the foreground: checks when the last check began
    // 20 s or more ago.
    void resumed();
    // Installs the offered build; does nothing without an offer or while an
    // installation runs. On success the app ends.
    QCoro::Task<> install();

    std::optional<UpdateOffer> available() const { return _available; }
    std::optional<double> progress() const { return _progress; }
    std::optional<QString> error() const { return _error; }

    // The offer an answer of GET /api/app/latest makes, against base (the
    // back end's address); nothing when it offers nothing or anything in it
    // is unsafe to use.
    static std::optional<UpdateOffer> offerFrom(const QJsonValue &answer, const QString &base);
    // A text as one PowerShell single-quoted literal: every quote character
    // the shell takes as a single quote (' and U+2018 to U+201B) is doubled.
    static QString quote(const QString &text);
    static QString updateScript(const ScriptInput &input);
    // The command that runs the script hidden and lets it outlive the app.
    static QStringList startArguments(const QString &scriptPath);

    // Knobs for tests: the clock of the resume rule (ms), the folder that
    // holds the installation folders, and how long the script has to show
    // that it started.
    void setClock(std::function<qint64()> clock) { _clock = std::move(clock); }
    void setTempRoot(const QString &folder) { _tempRoot = folder; }
    void setStartWaitMs(int ms) { _startWaitMs = ms; }
    QString lastFolder() const { return _lastFolder; }

Q_SIGNALS:
    void availableChanged();
    void progressChanged();
    void errorChanged();
    // The check that began has ended (whatever its outcome).
    void checked();
    // One look for the script's mark is due.
    void startPollDue();

private:
    QCoro::Task<> download(QString url, QString path, std::optional<qint64> size, QString sha256);
    QCoro::Task<bool> waitForStart(QString marker);
    void setProgress(std::optional<double> progress);
    void setError(std::optional<QString> error);

    QNetworkAccessManager _net;
    QTimer _timer;
    QTimer _startPoll;
    std::function<qint64()> _clock;
    std::optional<qint64> _lastCheck;
    std::optional<UpdateOffer> _available;
    std::optional<double> _progress;
    std::optional<QString> _error;
    QString _tempRoot;
    QString _lastFolder;
    int _startWaitMs = 15000;
};

Updater &updater();
