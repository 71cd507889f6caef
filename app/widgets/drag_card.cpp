/*
 * Wraps a card so that it can be both the source and the target of a drag. A left press is
 * remembered, and enough movement starts a QDrag carrying the item key as UTF-8 under a private
 * MIME type. On the receiving side the enter, leave and drop handlers check that key, fade the
 * outline and finally emit moved. The order of the list is not touched here: the signal's receiver
 * has to change it.
 */
#include "widgets/drag_card.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QGraphicsOpacityEffect>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include "core/motion.h"
#include "core/theme.h"

namespace {
constexpr qreal kPlaceOpacity = 0.35;  // the card's own place while it is dragged
constexpr qreal kPictureOpacity = 0.9; // the copy under the pointer
constexpr int kOutlineWidth = 2;
constexpr int kFadeMs = 120;
} // namespace

DragCard::DragCard(QString itemKey, QWidget *card, QWidget *parent)
    : QWidget(parent), _key(std::move(itemKey)), _card(card)
{
    setAcceptDrops(true);
    setCursor(Qt::OpenHandCursor);
    auto *box = new QVBoxLayout(this);
    // Room for the outline around the card.
    box->setContentsMargins(kOutlineWidth, kOutlineWidth, kOutlineWidth, kOutlineWidth);
    box->addWidget(card);
    _fade.setDuration(kFadeMs);
    connect(&_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        _outline = v.toReal();
        update();
    });
}

QString DragCard::mimeType()
{
    return QStringLiteral("application/x-tillora-card-key");
}

void DragCard::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        _pressed = true;
        _pressAt = event->position().toPoint();
    }
    QWidget::mousePressEvent(event);
}

void DragCard::mouseMoveEvent(QMouseEvent *event)
{
    // The distance is |dx| + |dy|: a move of 6 right and 5 down counts as 11. Checking buttons()
    // as well keeps a press whose release has already happened from starting a drag.
    if (_pressed && (event->buttons() & Qt::LeftButton)
        && (event->position().toPoint() - _pressAt).manhattanLength() >= QApplication::startDragDistance()) {
        // Cleared first because startDrag blocks until the drop; later moves need a new press to
        // start another drag.
        _pressed = false;
        startDrag(_pressAt);
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void DragCard::startDrag(QPoint grabbedAt)
{
    _measuredWidth = _card->width();
    // Grabbed before the opacity effect goes on, or the picture under the pointer would be faded
    // twice.
    const QPixmap shot = _card->grab();
    QPixmap picture(shot.size());
    picture.setDevicePixelRatio(shot.devicePixelRatio());
    picture.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixmap is handed to the drag.
        QPainter p(&picture);
        p.setOpacity(kPictureOpacity);
        p.drawPixmap(0, 0, shot);
    }
    auto *data = new QMimeData;
    data->setData(mimeType(), _key.toUtf8());
    QPointer<DragCard> self(this);
    auto *drag = new QDrag(this);
    drag->setMimeData(data);
    drag->setPixmap(picture);
    // The press is in this widget's coordinates, the picture in the card's. With the card at (2,
    // 2), a grab at (50, 20) gives the hot spot (48, 18), so the picture doesn't jump.
    drag->setHotSpot(grabbedAt - _card->pos());
    auto *faded = new QGraphicsOpacityEffect(_card);
    faded->setOpacity(kPlaceOpacity);
    _card->setGraphicsEffect(faded);
    setCursor(Qt::ClosedHandCursor);
    drag->exec(Qt::MoveAction);
    // The drop may have rebuilt the list and deleted this card.
    if (!self)
        return;
    // The card owns its effect, so setting null also deletes it and brings back full opacity.
    _card->setGraphicsEffect(nullptr);
    setCursor(Qt::OpenHandCursor);
}

bool DragCard::accepts(const QMimeData *data) const
{
    if (!data || !data->hasFormat(mimeType()))
        return false;
    // The card's own key is refused, so dropping a card on itself moves nothing.
    return QString::fromUtf8(data->data(mimeType())) != _key;
}

void DragCard::fadeOutline(qreal to)
{
    // Stopped in both cases: a running animation would overwrite the value set below. Starting
    // from the current _outline lets a fade turn back midway, say from 0.4 to 0, without a jump.
    _fade.stop();
    if (!Motion::enabled()) {
        _outline = to;
        update();
        return;
    }
    _fade.setStartValue(_outline);
    _fade.setEndValue(to);
    _fade.start();
}

void DragCard::dragEnterEvent(QDragEnterEvent *event)
{
    if (!accepts(event->mimeData())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    fadeOutline(1);
}

void DragCard::dragLeaveEvent(QDragLeaveEvent *event)
{
    fadeOutline(0);
    QWidget::dragLeaveEvent(event);
}

void DragCard::dropEvent(QDropEvent *event)
{
    fadeOutline(0);
    if (!accepts(event->mimeData())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    Q_EMIT moved(QString::fromUtf8(event->mimeData()->data(mimeType())), _key);
}

void DragCard::paintEvent(QPaintEvent *)
{
    if (_outline <= 0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(_outline);
    p.setPen(QPen(Tl::bronze, kOutlineWidth));
    p.setBrush(Qt::NoBrush);
    // The pen is centred on its path, so an inset of half its width, 1 px here, keeps the whole
    // stroke inside the widget and within the margin left around the card.
    const qreal half = kOutlineWidth / 2.0;
    p.drawRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), Tl::cardRadius, Tl::cardRadius);
}
