#include "core/server_files.h"

#include <QFile>
#include <QFileInfo>

#include "core/api.h"
#include "core/json_reader.h"
#include "core/photo_shrink.h"
#include "core/scope.h"

QString unreadablePhotoText()
{
    return QStringLiteral("Не получилось прочитать фото");
}

QString pdfTooLargeText()
{
    return QStringLiteral("PDF больше 4 МБ");
}

namespace {

// The file's bytes; at most `limit` of them, a larger file being `tooLarge`.
QByteArray readFile(const QString &path, qint64 limit, const QString &tooLarge)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw PickError(file.errorString());
    // Checked before reading, so a huge file is never loaded.
    if (file.size() > limit)
        throw PickError(tooLarge);
    QByteArray bytes = file.read(limit + 1);
    if (qint64(bytes.size()) > limit)
        throw PickError(tooLarge);
    return bytes;
}

QCoro::Task<QByteArray> shrunk(QString path)
{
    const QByteArray bytes = readFile(path, PhotoLimits::maxSourceBytes, unreadablePhotoText());
    const auto photo = co_await shrinkPhotoAsync(bytes);
    if (!photo)
        throw PickError(unreadablePhotoText());
    co_return photo->jpeg;
}

} // namespace

QCoro::Task<QString> readPhoto(QString path)
{
    const QByteArray jpeg = co_await shrunk(std::move(path));
    co_return QString::fromLatin1(jpeg.toBase64());
}

QCoro::Task<PickedDoc> readDoc(QString path)
{
    const QString name = QFileInfo(path).fileName();
    if (name.toLower().endsWith(QLatin1String(".pdf"))) {
        const QByteArray bytes = readFile(path, FileLimits::maxPdfBytes, pdfTooLargeText());
        co_return PickedDoc{QString::fromLatin1(bytes.toBase64()), false, name};
    }
    // A PNG or WebP becomes JPEG content but keeps the name it was picked by.
    const QByteArray jpeg = co_await shrunk(path);
    co_return PickedDoc{QString::fromLatin1(jpeg.toBase64()), true, name};
}

FileLink FileLink::fromJson(const QJsonValue &answer)
{
    const JsonReader r = JsonReader::answer(answer, QStringLiteral("file"));
    return {r.text("url"), r.text("mime"), r.text("name")};
}

QCoro::Task<FileLink> fileLink(qint64 id)
{
    const QJsonValue answer = co_await apiProvider().get(QStringLiteral("/api/files/%1/link").arg(pathSeg(id)));
    co_return FileLink::fromJson(answer);
}

std::optional<QUrl> serverFileUrl(const QString &base, const QString &url)
{
    // A path of the back end only: "//host/…" is another host, a backslash
    // reads as a slash in browsers, and blanks or control characters have no
    // place in a path the server made.
    if (!url.startsWith(QLatin1Char('/')) || url.startsWith(QLatin1String("//")))
        return std::nullopt;
    for (QChar c : url)
        if (c == QLatin1Char('\\') || c.isSpace() || c.category() == QChar::Other_Control)
            return std::nullopt;
    const QUrl origin(base, QUrl::StrictMode);
    const QUrl full(base + url, QUrl::StrictMode);
    if (!origin.isValid() || !full.isValid() || origin.host().isEmpty())
        return std::nullopt;
    const auto samePort = [](const QUrl &u) {
        return u.port(u.scheme() == QLatin1String("https") ? 443 : u.scheme() == QLatin1String("http") ? 80 : -1);
    };
    if (full.scheme() != origin.scheme() || full.host() != origin.host() || samePort(full) != samePort(origin)
        || !full.userInfo().isEmpty())
        return std::nullopt;
    return full;
}

QString hallPhotoPath(qint64 photoId)
{
    return QStringLiteral("/api/hall/photo/") + pathSeg(photoId);
}

QCoro::Task<QImage> loadHallPhoto(qint64 photoId)
{
    try {
        // The Api adds the bearer token when someone is signed in, and only then.
        co_return QImage::fromData(co_await apiProvider().getBytes(hallPhotoPath(photoId)));
    } catch (...) {
        // The caller shows a broken picture.
    }
    co_return QImage();
}

QCoro::Task<QImage> loadFileImage(QString path)
{
    try {
        co_return QImage::fromData(co_await apiProvider().getBytes(path, false));
    } catch (...) {
        // The caller says the picture did not load.
    }
    co_return QImage();
}

std::optional<QUrl> serverFileAddress(const QString &url) { return serverFileUrl(apiProvider().base(), url); }
