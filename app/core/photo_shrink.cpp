/*
 * Decodes a picture, fits it into the side limit, lays it on white where it has transparency, then
 * encodes it at falling quality until it is small enough. The async form runs the same steps in
 * one pool job and hands the outcome back through a promise and its future. An empty result stands
 * for every kind of failure, so a caller can't tell an unreadable picture from one that stayed too
 * big.
 */
#include "core/photo_shrink.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QPromise>
#include <QThreadPool>

#include <qcoro/qcorofuture.h>

#include <cmath>

namespace {

QByteArray jpegAt(const QImage &image, int quality)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    if (!writer.write(image))
        return {};
    return out;
}

} // namespace

std::optional<ShrunkPhoto> shrinkPhoto(const QByteArray &bytes)
{
    QBuffer source;
    source.setData(bytes);
    source.open(QIODevice::ReadOnly);
    QImageReader reader(&source);
    // Phones store the picture sideways with a note on how to turn it: every
    // picture is turned upright, not only the ones that get scaled.
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;

    const int w = image.width();
    const int h = image.height();
    using namespace PhotoLimits;
    if (w > maxSide || h > maxSide) {
        // 4000 × 3000 becomes 1280 × 960. A very thin picture, say 5000 × 1, rounds to a height of
        // 0, which expandedTo lifts back to 1.
        const QSize to = w >= h ? QSize(maxSide, int(std::lround(double(h) * maxSide / w)))
                                : QSize(int(std::lround(double(w) * maxSide / h)), maxSide);
        image = image.scaled(to.expandedTo({1, 1}), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    // JPEG keeps no transparency: see-through parts turn white, not black.
    if (image.hasAlphaChannel()) {
        QImage flat(image.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter p(&flat);
        p.drawImage(0, 0, image);
        p.end();
        image = flat;
    }

    int quality = firstQuality;
    QByteArray jpeg = jpegAt(image, quality);
    // The qualities tried are 72, 60, 48, 36 and 24. A failed encoding is empty, so it ends the
    // loop and is refused below; a file between the two byte limits passes only at 24.
    while (qint64(jpeg.size()) > aimBytes && quality > lowestStepFrom) {
        quality -= qualityStep;
        jpeg = jpegAt(image, quality);
    }
    if (jpeg.isEmpty() || qint64(jpeg.size()) > maxBytes)
        return std::nullopt;
    return ShrunkPhoto{jpeg, quality, image.size()};
}

QCoro::Task<std::optional<ShrunkPhoto>> shrinkPhotoAsync(QByteArray bytes)
{
    // QPromise can't be copied; the shared pointer lets the job's lambda be copied and keeps the
    // promise alive until the job is done.
    auto promise = std::make_shared<QPromise<std::optional<ShrunkPhoto>>>();
    QFuture<std::optional<ShrunkPhoto>> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, bytes = std::move(bytes)] {
        std::optional<ShrunkPhoto> result;
        try {
            result = shrinkPhoto(bytes);
        } catch (...) {
            // An allocation failure on a huge picture is an unreadable photo.
        }
        promise->addResult(std::move(result));
        promise->finish();
    });
    co_return co_await future;
}
