/*
 * Asks the back end for a newer Windows build, on a timer and on return to the foreground, and
 * installs it through a PowerShell script that outlives the app. check() fetches the answer,
 * offerFrom() turns it into an offer or nothing, and an offer lands in _available. install()
 * copies that offer, has download() fetch and hash the archive, writes the text from
 * updateScript(), starts it and ends the app once waitForStart() sees the script's marker file.
 * _progress doubles as the busy flag: while it holds a value, another install() returns at once.
 */
#include "core/updater.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

#include <qcoro/qcorosignal.h>
#include <qcoro/qcoronetworkreply.h>

#include <cmath>
#include <stdexcept>

#include "core/api.h"
#include "core/numbers.h"
#include "core/platform.h"
#include "core/scope.h"

namespace {

// A failed step of an installation; its text follows "Не получилось обновить: ".
class UpdateFailure : public std::runtime_error {
public:
    // Both directions go through UTF-8, so Cyrillic text comes back unchanged from what().
    explicit UpdateFailure(const QString &reason) : std::runtime_error(reason.toStdString()) {}
    QString reason() const { return QString::fromStdString(what()); }
};

QNetworkRequest plainRequest(const QUrl &url, int timeoutMs)
{
    QNetworkRequest request(url);
    // No token, no cookie, no redirect: only the back end's own address
    // is ever fetched.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    // A transfer that stalls this long is aborted with OperationCanceledError, which download()
    // reports as a server that did not answer in time.
    request.setTransferTimeout(timeoutMs);
    return request;
}

// The text form of a JSON value, as the offer shows it.
QString textForm(const QJsonValue &v)
{
    if (v.isString())
        return v.toString();
    if (v.isDouble()) {
        const double d = v.toDouble();
        // JSON numbers arrive as doubles; below 1e15 a whole one converts exactly, so 74.0 gives
        // "74" and 1.5 falls through to give "1.5".
        if (std::trunc(d) == d && std::fabs(d) < 1e15)
            return QString::number(qint64(d));
        return QString::number(d, 'g', 15);
    }
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    // Null, missing values, arrays and objects give an empty text, which the version rule in
    // offerFrom() refuses.
    return {};
}

// A path on the back end itself: "/" and then no second slash, backslash,
// blank or control character that could move the address elsewhere.
std::optional<QString> sameHostUrl(const QString &path, QString base)
{
    if (!path.startsWith(QLatin1Char('/')) || path.startsWith(QLatin1String("//")))
        return std::nullopt;
    // 0x20 and below covers the blank and the control characters; Other_Format adds invisible ones
    // such as zero-width joiners and direction marks.
    for (const QChar c : path)
        if (c.unicode() <= 0x20 || c.unicode() == 0x7F || c == QLatin1Char('\\') || c.category() == QChar::Other_Format)
            return std::nullopt;
    // The path brings its own slash, so a base ending in "/" plus "/a.zip" would otherwise join
    // with two.
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    const QUrl own(base, QUrl::StrictMode);
    const QUrl full(base + path, QUrl::StrictMode);
    // Strict parsing refuses a malformed address instead of repairing it. A base that carries a
    // user name is refused too, since the full address inherits it.
    if (!own.isValid() || !full.isValid() || full.isRelative() || !full.userInfo().isEmpty())
        return std::nullopt;
    // An unwritten port counts as the scheme's default, so an https address with ":443" and one
    // without compare as equal.
    const int defaultPort = own.scheme() == QLatin1String("https") ? 443 : 80;
    if (full.scheme() != own.scheme() || full.host() != own.host() || full.port(defaultPort) != own.port(defaultPort))
        return std::nullopt;
    return base + path;
}

QString nativeJoin(const QString &folder, const QString &name)
{
    return folder + QLatin1Char('\\') + name;
}

} // namespace

Updater::Updater(QObject *parent) : QObject(parent)
{
    // check() and resumed() both take the time from here, so replacing this function moves both
    // together.
    _clock = [] { return QDateTime::currentMSecsSinceEpoch(); };
    _net.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    _timer.setObjectName(QStringLiteral("updateCheck"));
    _startPoll.setObjectName(QStringLiteral("updateStartPoll"));
    _timer.setInterval(checkEveryMs);
    connect(&_timer, &QTimer::timeout, this, [this] { check(); });
    // Fires once per start; waitForStart() arms it again for each round of its polling.
    _startPoll.setSingleShot(true);
    connect(&_startPoll, &QTimer::timeout, this, &Updater::startPollDue);
}

Updater::~Updater()
{
    // A request still out must not wake its coroutine while this object is
    // half gone: the manager's teardown would finish the replies.
    for (QNetworkReply *reply : _net.findChildren<QNetworkReply *>())
        reply->disconnect();
}

// The running timer marks that this was done already: a second call would connect the state signal
// twice, and each return to the foreground would then ask twice.
void Updater::start()
{
    if (_timer.isActive())
        return;
    // The timer first fires after a full interval, so the first check is made by hand.
    check();
    _timer.start();
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                resumed();
        });
}

void Updater::resumed()
{
    // Brief switches away and back send no request unless resumeAfterMs has passed since the last
    // check began, or none was made yet.
    if (!_lastCheck || _clock() - *_lastCheck >= resumeAfterMs)
        check();
}

QCoro::Task<> Updater::check()
{
    // Stamped before the request goes out, so a failed or still running check also holds resumed()
    // back.
    _lastCheck = _clock();
    QPointer<Updater> self(this);
    const QString base = Scope::exists() ? apiProvider().base() : QString();
    QNetworkReply *reply = _net.get(plainRequest(QUrl(base + QStringLiteral("/api/app/latest?platform=windows")),
                                                 requestTimeoutMs));
    // A reply that is already finished will not emit the signal again, and waiting for it would
    // never end.
    if (!reply->isFinished())
        co_await qCoro(reply, &QNetworkReply::finished);
    // The object may have been destroyed during the wait; from here on members are touched.
    if (!self)
        co_return;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QByteArray body = reply->readAll();
    const bool failed = reply->error() != QNetworkReply::NoError;
    reply->deleteLater();
    // The status is invalid when no HTTP answer came at all. In that case, as with any other
    // failure, the earlier offer stays as it was.
    if (!failed && status.isValid() && status.toInt() == 200) {
        try {
            if (auto offer = offerFrom(Api::decodeBody(body), base)) {
                // Repeated checks that find the same offer stay silent; listeners hear only of a
                // different one.
                if (offer != _available) {
                    _available = offer;
                    Q_EMIT availableChanged();
                }
            }
        } catch (...) {
            // A check that cannot be read changes nothing.
        }
    }
    // Sent after failures and unreadable answers too, so it means the check is over, not that it
    // succeeded.
    Q_EMIT checked();
}

// Refuses the whole offer as soon as one field fails its rule; only the size may be absent.
std::optional<UpdateOffer> Updater::offerFrom(const QJsonValue &answer, const QString &base)
{
    // The whole text: "$" alone also matches before a final line feed.
    static const QRegularExpression versionRule(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9A-Za-z.+-]{1,64}")));
    static const QRegularExpression shaRule(QRegularExpression::anchoredPattern(QStringLiteral("[0-9A-Fa-f]{64}")));
    if (!answer.isObject())
        return std::nullopt;
    const QJsonObject o = answer.toObject();
    // Only a JSON true passes; the text "true" or the number 1 does not.
    if (o.value(QStringLiteral("available")) != QJsonValue(true))
        return std::nullopt;
    // Whole numbers only: build 74.9 is no build 74.
    const auto build = exactInteger(o.value(QStringLiteral("build")));
    if (!build)
        return std::nullopt;
    UpdateOffer offer;
    offer.build = *build;
    // The own build is not offered again: with ownBuild 74, an answer of 74 is refused and 75 goes
    // on.
    if (offer.build <= ownBuild)
        return std::nullopt;
    // Version and checksum go into the install script: only plain ones.
    offer.version = textForm(o.value(QStringLiteral("version")));
    // "1.4.0-rc1" passes; "1.4 beta" fails on the blank, and an empty text on the minimum length.
    if (!versionRule.match(offer.version).hasMatch())
        return std::nullopt;
    const QJsonValue sha = o.value(QStringLiteral("sha256"));
    if (!sha.isString() || !shaRule.match(sha.toString()).hasMatch())
        return std::nullopt;
    // download() compares this text exactly with toHex(), which writes lower case, so upper-case
    // digits would fail there.
    offer.sha256 = sha.toString().toLower();
    const QJsonValue url = o.value(QStringLiteral("url"));
    if (!url.isString())
        return std::nullopt;
    const auto full = sameHostUrl(url.toString(), base);
    if (!full)
        return std::nullopt;
    offer.url = *full;
    const QJsonValue size = o.value(QStringLiteral("size"));
    // A missing or null size leaves the field empty, but a negative or fractional one refuses the
    // offer. Its use is as the progress total when the response names no length.
    if (!size.isUndefined() && !size.isNull()) {
        const auto bytes = exactInteger(size);
        if (!bytes || *bytes < 0)
            return std::nullopt;
        offer.size = *bytes;
    }
    return offer;
}

// Makes a PowerShell single-quoted literal, in which "$" and backticks have no meaning and a quote
// is written twice: it's becomes 'it''s'. PowerShell also accepts U+2018 to U+201B as single
// quotes, so those are doubled as well.
QString Updater::quote(const QString &text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += QLatin1Char('\'');
    for (const QChar c : text) {
        out += c;
        if (c == QLatin1Char('\'') || (c.unicode() >= 0x2018 && c.unicode() <= 0x201B))
            out += c;
    }
    out += QLatin1Char('\'');
    return out;
}

// Only builds text from its input and touches no file. With the program D:\Apps\Prog\prog.exe,
// appDir is D:\Apps\Prog, exeName is prog.exe, appLeaf is Prog, and the stage is
// D:\Apps\Prog.tl2-new.
QString Updater::updateScript(const ScriptInput &in)
{
    const qsizetype cut = qMax(in.program.lastIndexOf(QLatin1Char('\\')), in.program.lastIndexOf(QLatin1Char('/')));
    const QString appDir = cut >= 0 ? in.program.left(cut) : QString();
    const QString exeName = cut >= 0 ? in.program.mid(cut + 1) : in.program;
    const qsizetype leafCut = qMax(appDir.lastIndexOf(QLatin1Char('\\')), appDir.lastIndexOf(QLatin1Char('/')));
    const QString appLeaf = leafCut >= 0 ? appDir.mid(leafCut + 1) : appDir;
    // The new build is assembled beside the app's folder and swapped in
    // whole; the old folder stays as it was, to roll back to.
    const QString stage = appDir + QStringLiteral(".tl2-new");
    const QString old = appDir + QStringLiteral(".tl2-old");
    // Rename-Item takes a bare name as its new name, hence the leaf beside the full path.
    const QString oldLeaf = appLeaf + QStringLiteral(".tl2-old");

    QStringList l;
    // Makes cmdlet errors end the try block. Otherwise a failed copy would only print a message
    // and the swap would go on with an incomplete stage.
    l << QStringLiteral("$ErrorActionPreference = 'Stop'");
    // Set ahead of the try block, so the catch block has a log path whichever step fails.
    l << QStringLiteral("$log = ") + quote(nativeJoin(in.folder, QStringLiteral("update.log")));
    l << QStringLiteral("try {");
    // The app waits for this file before it ends: proof the script runs.
    l << QStringLiteral("  Set-Content -LiteralPath ") + quote(nativeJoin(in.folder, QStringLiteral("update.started")))
             + QStringLiteral(" -Value 'started'");
    // An app that has already ended is no error here; after 60 seconds the script goes on either
    // way.
    l << QStringLiteral("  Wait-Process -Id %1 -Timeout 60 -ErrorAction SilentlyContinue").arg(in.pid);
    l << QStringLiteral("  Start-Sleep -Milliseconds 500");
    if (in.sha256) {
        // download() has checked this hash already; the second look covers the time the archive
        // lay on disk since.
        l << QStringLiteral("  $hash = (Get-FileHash -LiteralPath ") + quote(in.archive)
                 + QStringLiteral(" -Algorithm SHA256).Hash.ToLower()");
        l << QStringLiteral("  if ($hash -ne ") + quote(in.sha256->toLower())
                 + QStringLiteral(") { throw 'checksum mismatch' }");
    } else {
        // Never unpack an archive that nothing vouches for.
        l << QStringLiteral("  throw 'checksum mismatch'");
    }
    l << QStringLiteral("  $new = ") + quote(nativeJoin(in.folder, QStringLiteral("new")));
    l << QStringLiteral("  Expand-Archive -LiteralPath ") + quote(in.archive) + QStringLiteral(" -DestinationPath $new -Force");
    // The folder holding the first match counts as the root of the new build, so an archive that
    // wraps everything in a top folder works too.
    l << QStringLiteral("  $exe = Get-ChildItem -LiteralPath $new -Recurse -Filter ") + quote(exeName)
             + QStringLiteral(" | Select-Object -First 1");
    l << QStringLiteral("  if (-not $exe) { throw 'program not found in archive' }");
    l << QStringLiteral("  $app = ") + quote(appDir);
    l << QStringLiteral("  $stage = ") + quote(stage);
    l << QStringLiteral("  $old = ") + quote(old);
    // A stage left by an interrupted run must go first: Copy-Item into an existing folder would
    // put the app inside it as a subfolder.
    l << QStringLiteral("  if (Test-Path -LiteralPath $stage) { Remove-Item -LiteralPath $stage -Recurse -Force }");
    // Files the new build lacks stay: the stage starts as a copy of the app.
    l << QStringLiteral("  Copy-Item -LiteralPath $app -Destination $stage -Recurse -Force");
    l << QStringLiteral("  Get-ChildItem -LiteralPath $exe.DirectoryName | Copy-Item -Destination $stage -Recurse -Force");
    // The previous rollback copy is given up only once the new stage is complete; the rename below
    // needs its name free.
    l << QStringLiteral("  if (Test-Path -LiteralPath $old) { Remove-Item -LiteralPath $old -Recurse -Force }");
    l << QStringLiteral("  Rename-Item -LiteralPath $app -NewName ") + quote(oldLeaf);
    // If the stage cannot take the app's name, the old folder gets it back, and the rethrow
    // carries the error to the outer catch and into the log.
    l << QStringLiteral("  try { Rename-Item -LiteralPath $stage -NewName ") + quote(appLeaf)
             + QStringLiteral(" } catch { Rename-Item -LiteralPath $old -NewName ") + quote(appLeaf)
             + QStringLiteral("; throw }");
    l << QStringLiteral("  ") + quote(QStringLiteral("updated to ") + in.version)
             + QStringLiteral(" | Out-File -LiteralPath $log -Encoding utf8");
    l << QStringLiteral("} catch {");
    l << QStringLiteral("  $_ | Out-File -LiteralPath $log -Encoding utf8");
    l << QStringLiteral("}");
    // Stands outside the try block, so the app comes back after a failure as well. The path is the
    // same either way; after a swap it leads to the new build.
    l << QStringLiteral("Start-Process -FilePath ") + quote(in.program);
    return l.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// "start" takes its first quoted argument as a window title, so the empty pair fills that place.
// It also returns without waiting, which lets PowerShell run on after the app ends.
QStringList Updater::startArguments(const QString &scriptPath)
{
    return {QStringLiteral("/c"), QStringLiteral("start"), QStringLiteral("\"\""), QStringLiteral("/min"),
            QStringLiteral("powershell"), QStringLiteral("-NoProfile"), QStringLiteral("-ExecutionPolicy"),
            QStringLiteral("Bypass"), QStringLiteral("-WindowStyle"), QStringLiteral("Hidden"), QStringLiteral("-File"),
            scriptPath};
}

QCoro::Task<> Updater::install()
{
    if (!_available || _progress)
        co_return;
    // A copy, because a check() finishing during the waits below may replace _available.
    const UpdateOffer offer = *_available;
    QPointer<Updater> self(this);
    setError(std::nullopt);
    setProgress(0.0);
    QString failure;
    try {
        const QString root = _tempRoot.isEmpty() ? QDir::tempPath() : _tempRoot;
        QTemporaryDir dir(QDir(root).filePath(QStringLiteral("tl2-update-XXXXXX")));
        // The script reads this folder after the app has ended, so it must outlive this coroutine;
        // it also stays behind after a failure.
        dir.setAutoRemove(false);
        if (!dir.isValid())
            throw UpdateFailure(QStringLiteral("не удалось создать временную папку"));
        _lastFolder = dir.path();
        const QString archive = dir.filePath(QStringLiteral("update.zip"));
        co_await download(offer.url, archive, offer.size, offer.sha256);
        if (!self)
            co_return;
        Processes &processes = Platform::processes();
        if (!processes.canInstallUpdates())
            throw UpdateFailure(QStringLiteral("установка обновлений работает только в Windows"));

        const QString folder = QDir::toNativeSeparators(dir.path());
        const QString script = updateScript({.folder = folder,
                                             .program = QDir::toNativeSeparators(QCoreApplication::applicationFilePath()),
                                             .pid = QCoreApplication::applicationPid(),
                                             .sha256 = offer.sha256,
                                             .version = offer.version,
                                             .archive = QDir::toNativeSeparators(archive)});
        QFile file(dir.filePath(QStringLiteral("update.ps1")));
        // Without the byte order mark Windows PowerShell reads a script in the system's code page,
        // which would garble Cyrillic letters in paths.
        const QByteArray bytes = QByteArrayLiteral("\xEF\xBB\xBF") + script.toUtf8();
        // write() may only fill a buffer, so a full disk can first show itself in flush().
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush())
            throw UpdateFailure(QStringLiteral("не удалось записать скрипт установки"));
        file.close();
        if (!processes.startDetached(QStringLiteral("cmd"), startArguments(QDir::toNativeSeparators(file.fileName()))))
            throw UpdateFailure(QStringLiteral("не удалось запустить установку"));
        // Ending the app before the script runs would leave nobody to update
        // it: wait until the script says it started.
        const bool started = co_await waitForStart(dir.filePath(QStringLiteral("update.started")));
        if (!self)
            co_return;
        if (!started)
            throw UpdateFailure(QStringLiteral("установка не запустилась"));
        // _progress stays set on this path, so no second installation can begin while the app is
        // ending.
        processes.exitApp(0);
        co_return;
    } catch (const UpdateFailure &e) {
        failure = e.reason();
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    } catch (...) {
        failure = QStringLiteral("неизвестная ошибка");
    }
    if (!self)
        co_return;
    // The error is set before the progress is cleared, so a listener to progressChanged already
    // finds the reason.
    setError(QStringLiteral("Не получилось обновить: ") + failure);
    setProgress(std::nullopt);
}

// Takes its arguments by value: the coroutine suspends, and references could outlive what they
// point to.
QCoro::Task<> Updater::download(QString url, QString path, std::optional<qint64> size, QString sha256)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw UpdateFailure(QStringLiteral("не удалось записать архив"));
    QNetworkReply *reply = _net.get(plainRequest(QUrl(url), requestTimeoutMs));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    qint64 received = 0;
    bool writeFailed = false;
    // Runs for each readyRead and once more by hand, writing and hashing the same bytes, so the
    // archive need not be read again for its checksum. The body of an answer other than 200 is
    // dropped.
    auto pump = [&] {
        const QByteArray chunk = reply->readAll();
        if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200 || chunk.isEmpty())
            return;
        writeFailed = writeFailed || file.write(chunk) != chunk.size();
        hash.addData(chunk);
        received += chunk.size();
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        // The response's own length wins over the offer's size. With 50 of 200 bytes the progress
        // is 0.25; with no known total it stays where it was, and qMin holds it at 1 if more
        // arrives than announced.
        const qint64 total = length.isValid() ? length.toLongLong() : size.value_or(0);
        if (total >= 1)
            setProgress(qMin(1.0, double(received) / double(total)));
    };
    const auto connection = connect(reply, &QNetworkReply::readyRead, this, pump);
    if (!reply->isFinished())
        co_await qCoro(reply, &QNetworkReply::finished);
    // Takes what came in after the last readyRead, or the whole body if the reply was finished
    // before the connection was made.
    pump();
    disconnect(connection);
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError error = reply->error();
    reply->deleteLater();
    file.close();
    // The order goes from the broadest cause to the narrowest: no answer at all, a wrong status, a
    // transfer cut short, then a failed write.
    if (!status.isValid())
        throw UpdateFailure(error == QNetworkReply::OperationCanceledError ? QStringLiteral("сервер не ответил вовремя")
                                                                           : QStringLiteral("нет связи с сервером"));
    if (status.toInt() != 200)
        throw UpdateFailure(QStringLiteral("сервер ответил %1").arg(status.toInt()));
    if (error != QNetworkReply::NoError)
        throw UpdateFailure(QStringLiteral("загрузка прервалась"));
    if (writeFailed)
        throw UpdateFailure(QStringLiteral("не удалось записать архив"));
    // A damaged or swapped archive never reaches the install step.
    if (QString::fromLatin1(hash.result().toHex()) != sha256)
        throw UpdateFailure(QStringLiteral("архив повреждён: контрольная сумма не совпала"));
}

QCoro::Task<bool> Updater::waitForStart(QString marker)
{
    QPointer<Updater> self(this);
    QElapsedTimer waited;
    waited.start();
    while (!QFileInfo::exists(marker)) {
        // Tested only while the marker is missing, so a marker that appears during the last pause
        // still counts as a start.
        if (waited.elapsed() >= _startWaitMs)
            co_return false;
        // Waiting on a timer signal keeps the event loop running, so the window stays responsive
        // between looks.
        _startPoll.start(100);
        co_await qCoro(this, &Updater::startPollDue);
        if (!self)
            co_return false;
    }
    co_return true;
}

// An empty value means that no installation runs, which differs from 0.0, one that has just begun.
// Setting an equal value emits nothing.
void Updater::setProgress(std::optional<double> progress)
{
    if (progress == _progress)
        return;
    _progress = progress;
    Q_EMIT progressChanged();
}

void Updater::setError(std::optional<QString> error)
{
    if (error == _error)
        return;
    _error = std::move(error);
    Q_EMIT errorChanged();
}

Updater &updater()
{
    return Scope::current().single<Updater>([] { return new Updater; });
}
