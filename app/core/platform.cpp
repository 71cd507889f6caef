/*
 * Puts the operating system's services behind small interfaces, so that callers go through
 * Platform and a test or the window layer can swap in its own. Each service lives in a slot that
 * builds its default on first use; the getters hand out a reference to what the slot holds, and
 * the setters replace it. Replacing destroys the former service, so a reference taken earlier must
 * not be used afterwards. Beside the slots stand the loading of Qt's Russian texts and the file
 * writing that the default saver relies on.
 */
#include "core/platform.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QLibraryInfo>
#include <QTranslator>
#include <QGuiApplication>
#include <QHostInfo>
#include <QProcess>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <stdexcept>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

class QtClipboard : public Clipboard {
public:
    void setText(const QString &text) override { QGuiApplication::clipboard()->setText(text); }
    void setImage(const QImage &image) override { QGuiApplication::clipboard()->setImage(image); }
};

class QtUrlLauncher : public UrlLauncher {
public:
    bool open(const QUrl &url) override { return QDesktopServices::openUrl(url); }
};

// Desktop computers have no vibration motor.
class NoHaptics : public Haptics {
public:
    void pulse() override {}
};

class QtSystemInfo : public SystemInfo {
public:
    QString hostName() const override { return QHostInfo::localHostName(); }
    // Windows exposes this as the "show animations" setting; this build's
    // platforms have no such switch.
    bool reducedMotion() const override { return false; }
};

class QtProcesses : public Processes {
public:
    bool canInstallUpdates() const override
    {
#ifdef Q_OS_WIN
        return true;
#else
        return false;
#endif
    }
    bool startDetached(const QString &program, const QStringList &args) override
    {
        QProcess process;
        process.setProgram(program);
#ifdef Q_OS_WIN
        // cmd reads its own command line: an argument with a blank goes in
        // double quotes, and the empty window title of start stays "".
        QStringList quoted;
        // An argument that already begins with a quote is taken as quoted and passes untouched, as
        // does one without a blank: /c stays /c, while C:\My Files\a.exe gets its quotes. Native
        // arguments reach the program as joined here; setArguments would add Qt's own quoting.
        for (const QString &a : args)
            quoted << (a.contains(QLatin1Char(' ')) && !a.startsWith(QLatin1Char('"')) ? QLatin1Char('"') + a + QLatin1Char('"') : a);
        process.setNativeArguments(quoted.join(QLatin1Char(' ')));
#else
        process.setArguments(args);
#endif
        // True means only that the program was started; it runs on by itself, even after the app
        // has ended, and its exit code is not reported.
        return process.startDetached();
    }
    // This only tells the event loop to stop: the call returns, and the code after it still runs.
    void exitApp(int code) override { QCoreApplication::exit(code); }
};

class OsSounds : public SystemSounds {
public:
    void beep() override
    {
#ifdef Q_OS_WIN
        MessageBeep(MB_OK);
#endif
        // Elsewhere the app only runs for development and tests: silence.
    }
};

// A static inside a function is built at the first call, so the slots don't depend on the order in
// which globals are set up. The other slots work alike.
std::unique_ptr<Clipboard> &clipboardSlot()
{
    static std::unique_ptr<Clipboard> slot = std::make_unique<QtClipboard>();
    return slot;
}
std::unique_ptr<UrlLauncher> &urlsSlot()
{
    static std::unique_ptr<UrlLauncher> slot = std::make_unique<QtUrlLauncher>();
    return slot;
}
std::unique_ptr<Haptics> &hapticsSlot()
{
    static std::unique_ptr<Haptics> slot = std::make_unique<NoHaptics>();
    return slot;
}
std::unique_ptr<SystemInfo> &systemSlot()
{
    static std::unique_ptr<SystemInfo> slot = std::make_unique<QtSystemInfo>();
    return slot;
}

std::unique_ptr<Processes> &processesSlot()
{
    static std::unique_ptr<Processes> slot = std::make_unique<QtProcesses>();
    return slot;
}

std::unique_ptr<SystemSounds> &soundsSlot()
{
    static std::unique_ptr<SystemSounds> slot = std::make_unique<OsSounds>();
    return slot;
}

// Core has no dialogs: until the window layer installs its save dialog a
// file goes to the Downloads folder under a name not taken yet.
class DownloadsSaver : public FileSaver {
public:
    std::optional<QString> save(const QString &, const QString &suggestedName, const QByteArray &bytes) override
    {
        QString dir = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
        if (dir.isEmpty())
            dir = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
        // Used only to split the name, not to look at the disk. With report.pdf taken, the next
        // tries are "report (2).pdf" and "report (3).pdf"; only the last suffix is kept apart, so
        // a.tar.gz gives "a.tar (2).gz".
        const QFileInfo name(suggestedName);
        QString path = dir + QLatin1Char('/') + suggestedName;
        for (int n = 2; QFileInfo::exists(path); ++n)
            path = dir + QLatin1Char('/') + name.completeBaseName() + QStringLiteral(" (%1).").arg(n) + name.suffix();
        // A failed write throws, so this saver never answers with an empty path.
        writeFile(path, bytes);
        return path;
    }
};

std::unique_ptr<FileSaver> &filesSlot()
{
    static std::unique_ptr<FileSaver> slot = std::make_unique<DownloadsSaver>();
    return slot;
}

} // namespace

bool installToolkitRussian()
{
    // Qt keeps only a pointer to an installed translator, so it must outlive this call: the
    // application object owns it and has to exist by now. Qt's own translations folder is tried
    // first, then the one beside the program.
    auto *translator = new QTranslator(QCoreApplication::instance());
    const QString name = QStringLiteral("qtbase_ru");
    if (translator->load(name, QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        || translator->load(name, QCoreApplication::applicationDirPath() + QStringLiteral("/translations")))
        return QCoreApplication::installTranslator(translator);
    delete translator;
    return false;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    // QSaveFile writes to a temporary file and puts it in place at commit. When a step fails, a
    // file already at the path keeps its old contents, and the caller gets the error text as an
    // exception.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw std::runtime_error(file.errorString().toStdString());
}

namespace Platform {
Clipboard &clipboard() { return *clipboardSlot(); }
UrlLauncher &urls() { return *urlsSlot(); }
Haptics &haptics() { return *hapticsSlot(); }
SystemInfo &system() { return *systemSlot(); }
Processes &processes() { return *processesSlot(); }
SystemSounds &sounds() { return *soundsSlot(); }
// This setter and the four below store what they are given, and the getters dereference it
// unchecked, so they need a real service.
void setClipboard(std::unique_ptr<Clipboard> service) { clipboardSlot() = std::move(service); }
void setUrls(std::unique_ptr<UrlLauncher> service) { urlsSlot() = std::move(service); }
void setHaptics(std::unique_ptr<Haptics> service) { hapticsSlot() = std::move(service); }
void setSystem(std::unique_ptr<SystemInfo> service) { systemSlot() = std::move(service); }
void setProcesses(std::unique_ptr<Processes> service) { processesSlot() = std::move(service); }
// Nothing brings the operating system's sound back.
FileSaver &files() { return *filesSlot(); }
void setFiles(std::unique_ptr<FileSaver> service)
{
    // Null is allowed here: it brings the Downloads saver back, for instance when the window that
    // installed its dialog goes away.
    filesSlot() = service ? std::move(service) : std::make_unique<DownloadsSaver>();
}
void setSounds(std::unique_ptr<SystemSounds> service)
{
    soundsSlot() = service ? std::move(service) : std::make_unique<OsSounds>();
}
} // namespace Platform
