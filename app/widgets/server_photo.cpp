/*
 * Fetches a photo once, at construction, and paints the state reached: a plain rounded field while
 * loading, an icon after a failure, or the picture. A given side fixes the size and crops the
 * picture; without one it is fitted whole. A tap runs the caller's action or opens the loaded
 * picture in a zoom overlay.
 */
#include "widgets/server_photo.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include "core/server_files.h"
#include "core/theme.h"
#include "widgets/icons.h"
#include "widgets/image_overlay.h"
#include "widgets/zoom_image.h"

namespace {
constexpr int kBadgeFrom = 60; // the magnifier shows on squares this big or bigger
constexpr int kFallbackSide = 120;
} // namespace

ServerPhoto::ServerPhoto(qint64 photoId, std::optional<int> side, QWidget *parent)
    : QWidget(parent), _photoId(photoId), _side(side)
{
    setCursor(Qt::PointingHandCursor);
    if (_side)
        setFixedSize(*_side, *_side);
    load();
}

QSize ServerPhoto::sizeHint() const
{
    const int s = _side.value_or(kFallbackSide);
    return {s, s};
}

QCoro::Task<> ServerPhoto::load()
{
    QPointer<ServerPhoto> self(this);
    // A null image: the broken picture icon says it.
    const QImage image = co_await loadHallPhoto(_photoId);
    if (!self)
        co_return;
    _image = image;
    // The image is null both while loading and after a failure; this flag tells the two apart.
    _failed = image.isNull();
    update();
    // Sent last, so a slot already finds loaded() or failed() true.
    Q_EMIT settled();
}

void ServerPhoto::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QRectF box(rect());
    if (!_side && !_image.isNull()) {
        // A 400 by 200 picture in a 120 by 120 widget becomes 120 by 60, centred; the clip below
        // follows this box, so the rounded corners fall on the picture itself.
        const QSizeF fitted = QSizeF(_image.size()).scaled(box.size(), Qt::KeepAspectRatio);
        box = QRectF(box.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
    }
    QPainterPath clip;
    clip.addRoundedRect(box, Tl::radius, Tl::radius);
    p.fillPath(clip, Tl::field);
    if (_image.isNull()) {
        if (_failed) {
            const qreal s = qMin(box.width(), box.height()) * 0.4;
            paintKitIcon(p, QRectF(box.center() - QPointF(s / 2, s / 2), QSizeF(s, s)), QStringLiteral("broken_image"),
                         Tl::muted);
        }
        return;
    }
    p.setClipPath(clip);
    if (_side) {
        // Cropped to fill the square.
        const QSizeF cover = QSizeF(_image.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
        // In a square of 100 a 400 by 200 picture is drawn 200 by 100, and the clip cuts 50 from
        // its left and right.
        p.drawImage(QRectF(box.center() - QPointF(cover.width() / 2, cover.height() / 2), cover), _image);
    } else {
        p.drawImage(box, _image);
    }
    if (_side && *_side >= kBadgeFrom) {
        p.setClipping(false);
        const QRectF badge(box.right() - 24, box.bottom() - 24, 20, 20);
        p.setPen(Qt::NoPen);
        p.setBrush(Tl::dialogBarrier);
        p.drawRoundedRect(badge, 6, 6);
        paintKitIcon(p, badge.adjusted(3, 3, -3, -3), QStringLiteral("search"), Tl::text);
    }
}

void ServerPhoto::mouseReleaseEvent(QMouseEvent *event)
{
    // Sliding off before letting go cancels the tap, since the release is still delivered here.
    if (!rect().contains(event->position().toPoint()))
        return;
    // The caller's action runs even when the photo is still loading or has failed; the zoom below
    // needs a picture.
    if (_onTap) {
        _onTap();
        return;
    }
    if (_image.isNull())
        return;
    auto *full = new ImageOverlay(window(), {.key = QStringLiteral("photoFull"), .maxZoom = 5, .titleBar = false});
    full->view()->setImage(_image);
}
