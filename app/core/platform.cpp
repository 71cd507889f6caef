#include "core/platform.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QHostInfo>
#include <QProcess>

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
        for (const QString &a : args)
            quoted << (a.contains(QLatin1Char(' ')) && !a.startsWith(QLatin1Char('"')) ? QLatin1Char('"') + a + QLatin1Char('"') : a);
        process.setNativeArguments(quoted.join(QLatin1Char(' ')));
#else
        process.setArguments(args);
#endif
        return process.startDetached();
    }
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

} // namespace

namespace Platform {
Clipboard &clipboard() { return *clipboardSlot(); }
UrlLauncher &urls() { return *urlsSlot(); }
Haptics &haptics() { return *hapticsSlot(); }
SystemInfo &system() { return *systemSlot(); }
Processes &processes() { return *processesSlot(); }
SystemSounds &sounds() { return *soundsSlot(); }
void setClipboard(std::unique_ptr<Clipboard> service) { clipboardSlot() = std::move(service); }
void setUrls(std::unique_ptr<UrlLauncher> service) { urlsSlot() = std::move(service); }
void setHaptics(std::unique_ptr<Haptics> service) { hapticsSlot() = std::move(service); }
void setSystem(std::unique_ptr<SystemInfo> service) { systemSlot() = std::move(service); }
void setProcesses(std::unique_ptr<Processes> service) { processesSlot() = std::move(service); }
// Nothing brings the operating system's sound back.
void setSounds(std::unique_ptr<SystemSounds> service)
{
    soundsSlot() = service ? std::move(service) : std::make_unique<OsSounds>();
}
} // namespace Platform
