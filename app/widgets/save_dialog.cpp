/*
 * Gives the platform a file saver that asks for the path with the system's dialog and writes the
 * bytes there, or returns no value and writes nothing when the dialog is cancelled.
 */
#include "widgets/save_dialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>

#include "core/platform.h"

namespace {

class DialogSaver : public FileSaver {
public:
    std::optional<QString> save(const QString &title, const QString &suggestedName, const QByteArray &bytes) override
    {
        const QString suffix = QFileInfo(suggestedName).suffix();
        // "report.pdf" gives the filter "PDF (*.pdf)".
        const QString filter = suffix.isEmpty() ? QString() : suffix.toUpper() + QStringLiteral(" (*.") + suffix + QLatin1Char(')');
        const QString path = QFileDialog::getSaveFileName(QApplication::activeWindow(), title, suggestedName, filter);
        if (path.isEmpty())
            return std::nullopt;
        writeFile(path, bytes);
        return path;
    }
};

} // namespace

void installSaveDialog() { Platform::setFiles(std::make_unique<DialogSaver>()); }
