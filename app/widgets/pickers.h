#pragma once
// Picking a photo or a document from the computer for a form. Failures show
// as a toast ("Фото: …", "Файл: …") while the calling page is shown, and give
// nothing; a cancelled dialog or choice sheet is silent.
//
//     if (const auto doc = co_await pickDoc(this, QStringLiteral("Накладная"))) body["doc"] = ...;

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

#include "core/server_files.h"

namespace Pickers {
// The system's file dialog: the chosen file's path, or nothing when cancelled.
using AskFile = std::function<std::optional<QString>(QWidget *parent, const QString &title, const QString &filter)>;
// Tests answer the dialog themselves; an empty function brings the system's back.
void setAskFile(AskFile ask);
QString imageFilter(); // jpg, jpeg, png, bmp, webp, gif, tif, tiff, apng
QString docFilter();   // pdf, jpg, jpeg, png, webp
} // namespace Pickers

// A picture from the computer as a shrunk JPEG in base64; nothing when none
// was picked or it failed (the failure told on context). It never throws.
QCoro::Task<std::optional<QString>> takePhoto(QWidget *context);
// A choice sheet (`docPhoto`: a photo, `docFile`: a PDF or picture file), then
// the pick.
QCoro::Task<std::optional<PickedDoc>> pickDoc(QWidget *context, QString title = QStringLiteral("Квитанция"));
