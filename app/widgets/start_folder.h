#pragma once
// Where the file dialog opens: the user's pictures for a photo, documents for
// a file, else the home folder; never the program's own folder (the dialog's
// default, the working directory).

#include <QDir>
#include <QStandardPaths>
#include <QString>

namespace Pickers {
inline QString startFolder(bool photo)
{
    const auto first = {photo ? QStandardPaths::PicturesLocation : QStandardPaths::DocumentsLocation,
                        QStandardPaths::HomeLocation};
    for (QStandardPaths::StandardLocation where : first) {
        const QString dir = QStandardPaths::writableLocation(where);
        if (!dir.isEmpty() && QDir(dir).exists())
            return dir;
    }
    return QDir::homePath();
}
} // namespace Pickers
