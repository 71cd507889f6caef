/*
 * Holds a photo as base64 text together with its decoded image and draws it as a preview scaled to
 * the current width. Taking and removing both go through setPhoto, which brings the text, image,
 * button and preview into line, and then emit changed(). setPhoto itself emits nothing, so code
 * can load a value without it counting as an edit. Each resize draws the preview again.
 */
#include "widgets/photo_field.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/theme.h"
#include "widgets/field_button.h"
#include "widgets/icons.h"
#include "widgets/pickers.h"
#include "widgets/small_views.h"

namespace {
constexpr int kPreviewHeight = 200;
} // namespace

// _remove is created as a child of _preview, so _preview must stay declared before it in the
// class; as a child it also hides along with the preview.
PhotoField::PhotoField(QString label, QWidget *parent)
    : QWidget(parent), _label(std::move(label)), _button(new FieldButton), _preview(new QLabel),
      _remove(new QToolButton(_preview))
{
    auto *column = plainColumn(this, 8);
    _button->setObjectName(QStringLiteral("photoTake"));
    connect(_button, &QAbstractButton::clicked, this, [this] { take(); });
    column->addWidget(_button);

    _preview->setObjectName(QStringLiteral("photoPreview"));
    _preview->setFixedHeight(kPreviewHeight);
    // The pixmap is drawn for the current width: it must not hold the field wide.
    _preview->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    _preview->setMinimumWidth(1);
    _preview->setAlignment(Qt::AlignCenter);
    column->addWidget(_preview);

    _remove->setObjectName(QStringLiteral("photoRemove"));
    _remove->setToolTip(QStringLiteral("Убрать фото"));
    _remove->setIcon(kitIcon(QStringLiteral("close"), Tl::text));
    _remove->setAutoRaise(true);
    _remove->setCursor(Qt::PointingHandCursor);
    connect(_remove, &QToolButton::clicked, this, [this] {
        setPhoto(std::nullopt);
        Q_EMIT changed();
    });
    // Gives the button its first look and hides the preview.
    setPhoto(std::nullopt);
}

void PhotoField::setPhoto(std::optional<QString> photo)
{
    _photo = std::move(photo);
    // Bytes that do not decode leave a null image while _photo stays set; showPreview then paints
    // just the empty rounded box.
    _image = _photo ? QImage::fromData(QByteArray::fromBase64(_photo->toLatin1())) : QImage();
    _button->setLook(QStringLiteral("photo_camera"), _photo ? QStringLiteral("Переснять") : _label, Tl::text,
                     Tl::outline);
    _preview->setVisible(bool(_photo));
    showPreview();
}

QCoro::Task<> PhotoField::take()
{
    // A second click while a pick is under way does nothing.
    if (_busy)
        co_return;
    _busy = true;
    // The field may be destroyed while the pick is awaited, so no member may be touched after the
    // co_await until self is checked.
    QPointer<PhotoField> self(this);
    const std::optional<QString> photo = co_await takePhoto(this);
    if (!self)
        co_return;
    // takePhoto turns failures into an empty result, so the flag is cleared after those as well as
    // after a cancel.
    _busy = false;
    // A cancelled or failed pick keeps the photo there was.
    if (photo) {
        setPhoto(photo);
        Q_EMIT changed();
    }
}

void PhotoField::showPreview()
{
    if (!_photo || _preview->width() <= 0)
        return;
    // The picture fitted into the preview's box with rounded corners.
    const QSize box(_preview->width(), kPreviewHeight);
    // Sized in device pixels but painted in logical ones: a 300 by 200 box at ratio 2 gives a 600
    // by 400 pixmap.
    QPixmap pix(box * devicePixelRatioF());
    pix.setDevicePixelRatio(devicePixelRatioF());
    pix.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixmap is handed to the label.
        QPainter p(&pix);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(QPointF(0, 0), box), Tl::radius, Tl::radius);
        p.fillPath(clip, Tl::field);
        if (!_image.isNull()) {
            // A 400 by 300 picture in a 300 by 200 box becomes 266 by 200 and starts at x = 17.
            // Smaller pictures are scaled up the same way.
            const QSize fitted = _image.size().scaled(box, Qt::KeepAspectRatio);
            const QRectF target(QPointF((box.width() - fitted.width()) / 2.0, (box.height() - fitted.height()) / 2.0),
                                fitted);
            p.setClipPath(clip);
            p.drawImage(target, _image);
        }
    }
    _preview->setPixmap(pix);
    // The button is in no layout, so it is put back near the top right corner on every redraw.
    _remove->move(_preview->width() - _remove->sizeHint().width() - 6, 6);
}

void PhotoField::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    showPreview();
}
