#pragma once
// Platform services behind small interfaces, so screens never reach the OS
// directly and tests swap in fakes (Platform::set...).

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>

class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual void setText(const QString &text) = 0;
    virtual void setImage(const QImage &image) = 0;
};

class UrlLauncher {
public:
    virtual ~UrlLauncher() = default;
    // Opens a web link, tel: link or file in its outside application.
    virtual bool open(const QUrl &url) = 0;
};

class Haptics {
public:
    virtual ~Haptics() = default;
    virtual void pulse() = 0;
};

class SystemInfo {
public:
    virtual ~SystemInfo() = default;
    virtual QString hostName() const = 0;
    // The OS asks apps to keep motion down.
    virtual bool reducedMotion() const = 0;
};

class Processes {
public:
    virtual ~Processes() = default;
    // The update installer is a PowerShell script: Windows only.
    virtual bool canInstallUpdates() const = 0;
    // Starts a program that outlives the app; false when it did not start.
    virtual bool startDetached(const QString &program, const QStringList &args) = 0;
    // Ends the app with this exit code.
    virtual void exitApp(int code) = 0;
};

class SystemSounds {
public:
    virtual ~SystemSounds() = default;
    // The operating system's own alert sound.
    virtual void beep() = 0;
};

class FileSaver {
public:
    virtual ~FileSaver() = default;
    // Asks where to keep bytes (a dialog titled title, proposing
    // suggestedName) and writes them there: the path, or nothing when the
    // user cancelled. A write that fails throws std::runtime_error.
    virtual std::optional<QString> save(const QString &title, const QString &suggestedName, const QByteArray &bytes) = 0;
};

// Qt's own texts (a field's context menu, standard buttons) in Russian,
// from Qt's translations folder (or "translations" beside the app); false
// when they are not there and those texts stay English.
bool installToolkitRussian();

// Writes bytes to path whole or not at all; throws std::runtime_error with
// the reason when it cannot.
void writeFile(const QString &path, const QByteArray &bytes);

namespace Platform {
Clipboard &clipboard();
UrlLauncher &urls();
Haptics &haptics();
SystemInfo &system();
Processes &processes();
SystemSounds &sounds();
FileSaver &files();

// Tests replace a service; the previous one is dropped.
void setClipboard(std::unique_ptr<Clipboard> service);
void setUrls(std::unique_ptr<UrlLauncher> service);
void setHaptics(std::unique_ptr<Haptics> service);
void setSystem(std::unique_ptr<SystemInfo> service);
void setProcesses(std::unique_ptr<Processes> service);
void setSounds(std::unique_ptr<SystemSounds> service);
// Nothing brings back the saver that asks nobody (see platform.cpp).
void setFiles(std::unique_ptr<FileSaver> service);
} // namespace Platform
