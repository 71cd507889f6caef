#pragma once
// Makes one card of a reorderable list draggable (at once, no long press)
// and a drop target for the others. While dragged, the card's place shows it
// at 35 % and a 90 % copy follows the pointer from where it was grabbed; a
// card under an acceptable drag wears a bronze outline. A drop emits
// moved(dragged, own): the list calls CardOrder::move and rebuilds.

#include <QVariantAnimation>
#include <QWidget>

class QGraphicsOpacityEffect;
class QMimeData;

class DragCard : public QWidget {
    Q_OBJECT
public:
    DragCard(QString itemKey, QWidget *card, QWidget *parent = nullptr);

    QString itemKey() const { return _key; }
    QWidget *card() const { return _card; }
    // The width the drag picture takes: the card's, once measured at a drag.
    int measuredWidth() const { return _measuredWidth; }
    // Between 0 and 1: how far the drop outline has faded in.
    qreal outline() const { return _outline; }

    static QString mimeType(); // the item key travels under this type

Q_SIGNALS:
    void moved(const QString &dragged, const QString &target);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void paintEvent(QPaintEvent *) override;

private:
    void startDrag(QPoint grabbedAt);
    // A key this card takes: another card's.
    bool accepts(const QMimeData *data) const;
    void fadeOutline(qreal to);

    QString _key;
    QWidget *_card;
    int _measuredWidth = 320;
    QPoint _pressAt;
    bool _pressed = false;
    qreal _outline = 0;
    QVariantAnimation _fade;
};
