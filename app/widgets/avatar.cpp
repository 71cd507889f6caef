/*
 * Paints a round picture or, while _image is null, the name's initial on a bronze gradient.
 * setPhoto drops the old image at once and starts load, a coroutine that finishes after the call
 * has returned. Its result is kept when the widget still exists and still wants that id, so
 * painting needs no loading or error state of its own.
 */
#include "widgets/avatar.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTextBoundaryFinder>

#include "core/server_files.h"
#include "core/theme.h"

Avatar::Avatar(const QString &name, int size, QWidget *parent) : QWidget(parent), _name(name), _size(size)
{
    setFixedSize(size, size);
    setAccessibleName(name);
}

void Avatar::setName(const QString &name)
{
    _name = name;
    setAccessibleName(name);
    update();
}

void Avatar::setPhoto(std::optional<qint64> photoId)
{
    if (photoId == _photoId)
        return;
    _photoId = photoId;
    _image = QImage();
    update();
    if (photoId)
        load(*photoId);
}

QCoro::Task<> Avatar::load(qint64 photoId)
{
    // Taken before the wait: the widget may be destroyed while the coroutine is suspended, and
    // touching a member then would be invalid.
    const QPointer<Avatar> self(this);
    const QImage image = co_await loadHallPhoto(photoId);
    // A later photo (or none) asked meanwhile wins.
    if (!self || self->_photoId != photoId)
        co_return;
    _image = image;
    update();
    Q_EMIT photoSettled();
}

QString Avatar::initial(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("?");
    // A grapheme, so an emoji or a letter with combining marks stays whole.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, name);
    // The finder gives -1 when it finds no boundary; the whole name is used then.
    const qsizetype end = finder.toNextBoundary();
    return name.left(end > 0 ? end : name.size()).toUpper();
}

void Avatar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (!_image.isNull()) {
        QPainterPath circle;
        circle.addEllipse(box);
        p.setClipPath(circle);
        // Cropped to fill the circle.
        const QSizeF cover = QSizeF(_image.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
        // Centred overflow is cut by the clip: a 200x100 photo in a 40 px avatar has a 39x39 box,
        // is scaled to 78x39 and loses 19.5 px at either side.
        p.drawImage(QRectF(box.center() - QPointF(cover.width() / 2, cover.height() / 2), cover), _image);
        p.setClipping(false);
        p.setPen(QPen(Tl::avatarBorder, 1));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(box);
        return;
    }
    QLinearGradient g(box.topLeft(), box.bottomRight());
    g.setColorAt(0, Tl::deepBronze);
    g.setColorAt(1, Tl::avatarEnd);
    p.setBrush(g);
    p.setPen(QPen(Tl::avatarBorder, 1));
    p.drawEllipse(box);
    p.setPen(Tl::text);
    p.setFont(Tl::font(qMax(1, qRound(_size * 0.4)), QFont::Medium));
    p.drawText(rect(), Qt::AlignCenter, shown());
}
