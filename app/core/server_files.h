#pragma once
// Files that travel with the app's records: what a picker hands to a form
// (sent as base64 inside the form's own JSON request), and the back end's
// files and hall photos that the app shows.

#include <QImage>
#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <optional>
#include <stdexcept>

// A picked photo or document, ready for a request.
struct PickedDoc {
    QString b64;        // the file's bytes in base64 (a photo: the shrunk JPEG)
    bool image = false; // a JPEG from the shrink step; false for a PDF
    QString name;       // the picked file's name ("фото.jpg" for a photo)
    bool operator==(const PickedDoc &) const = default;
};

// A pick that did not work, with the text shown after "Фото: " or "Файл: ".
class PickError : public std::runtime_error {
public:
    explicit PickError(const QString &text) : std::runtime_error(text.toStdString()), _text(text) {}
    QString text() const { return _text; }

private:
    QString _text;
};

namespace FileLimits {
inline constexpr qint64 maxPdfBytes = 4 * 1024 * 1024; // exactly 4 MiB passes
} // namespace FileLimits

QString unreadablePhotoText(); // "Не получилось прочитать фото"
QString pdfTooLargeText();     // "PDF больше 4 МБ"

// A picture from the computer as a shrunk JPEG in base64. Throws PickError.
QCoro::Task<QString> readPhoto(QString path);
// A picked document: a PDF (".pdf" in any case) unchanged up to 4 MiB, any
// other file shrunk as a photo under its own name. Throws PickError.
QCoro::Task<PickedDoc> readDoc(QString path);

// GET /api/files/<id>/link.
struct FileLink {
    QString url;  // a path on the back end
    QString mime; // empty when not sent
    QString name; // empty when not sent
    bool isImage() const { return mime.startsWith(QLatin1String("image/")); }
    // Throws TypeError for a malformed answer.
    static FileLink fromJson(const QJsonValue &answer);
};
QCoro::Task<FileLink> fileLink(qint64 id);

// The full address of a server file: the back end's address followed by
// `url`, only when `url` is a path ("/…", not "//…") and the result stays on
// the back end's own scheme, host and port. Nothing otherwise: a link must
// never send the user's browser to another site.
std::optional<QUrl> serverFileUrl(const QString &base, const QString &url);

// The route of a hall photo, fetched with the signed-in user's token.
QString hallPhotoPath(qint64 photoId);
// A hall photo's picture; a null image when it cannot be had (no answer, an
// error, or bytes that are no picture). Never throws.
QCoro::Task<QImage> loadHallPhoto(qint64 photoId);
// The picture of a server file at path, fetched without the token; a null
// image when it cannot be had. Never throws.
QCoro::Task<QImage> loadFileImage(QString path);
// The full address of a server file on the signed-in back end (see
// serverFileUrl).
std::optional<QUrl> serverFileAddress(const QString &url);
