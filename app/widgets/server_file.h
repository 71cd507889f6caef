#pragma once
// Shows a file the back end keeps: a picture on the in-app zoom page
// (`fileImage`), anything else in the system's own application. Only a path
// on the back end's own address is opened; any other link, and any failure,
// shows as a toast while the calling page is shown.

#include <QWidget>

#include <qcoro/qcorotask.h>

class ImageOverlay;

QString badFileLinkText(); // the toast for a link that leaves the back end

// Completes when the picture's page is closed, or once the file was handed on.
QCoro::Task<> openServerFile(QWidget *context, qint64 fileId);

// The zoom page of a file at `path` on the back end (loaded without the
// token), titled by its name or "Фото".
ImageOverlay *showFileImage(QWidget *context, const QString &path, const QUrl &address, const QString &name);
