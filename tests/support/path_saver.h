#pragma once
// The save dialog answered by the test: ask returns the path the user would
// pick (or nothing for a cancel) and the bytes are written there as the
// app's own saver does.

#include <functional>
#include <optional>

#include "core/platform.h"

class PathSaver : public FileSaver {
public:
    using Ask = std::function<std::optional<QString>(const QString &title, const QString &suggestedName)>;
    explicit PathSaver(Ask ask) : _ask(std::move(ask)) {}

    // Installs a saver answering with ask as the platform's.
    static void install(Ask ask) { Platform::setFiles(std::make_unique<PathSaver>(std::move(ask))); }

    std::optional<QString> save(const QString &title, const QString &suggestedName, const QByteArray &bytes) override
    {
        const std::optional<QString> path = _ask(title, suggestedName);
        if (path)
            writeFile(*path, bytes);
        return path;
    }

private:
    Ask _ask;
};
