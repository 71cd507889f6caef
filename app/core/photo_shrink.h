#pragma once
// Turns a picked picture into the small upright JPEG the back end takes: the
// longer side at most 1280 pixels, the file at most 600 000 bytes. The work
// runs on a pool thread; the interface only awaits it.

#include <QByteArray>
#include <QSize>

#include <qcoro/qcorotask.h>

#include <optional>

struct ShrunkPhoto {
    QByteArray jpeg;
    int quality = 0; // the JPEG quality the result was written with
    QSize size;
};

namespace PhotoLimits {
inline constexpr int maxSide = 1280;
inline constexpr int firstQuality = 72;
inline constexpr int qualityStep = 12;
inline constexpr int lowestStepFrom = 35; // no further step from a quality at or below this
inline constexpr qint64 aimBytes = 550'000;
inline constexpr qint64 maxBytes = 600'000;
// A source file larger than this is not read at all.
inline constexpr qint64 maxSourceBytes = 64 * 1024 * 1024;
} // namespace PhotoLimits

// Decodes any picture Qt reads, turns it upright by its EXIF orientation
// (small pictures too), scales the longer side down to 1280 and writes a JPEG
// at quality 72, stepping down by 12 while it is over 550 000 bytes. Nothing
// for an undecodable picture or one still over 600 000 bytes at quality 24.
std::optional<ShrunkPhoto> shrinkPhoto(const QByteArray &bytes);

// The same on a pool thread.
QCoro::Task<std::optional<ShrunkPhoto>> shrinkPhotoAsync(QByteArray bytes);
