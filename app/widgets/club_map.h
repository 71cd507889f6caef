#pragma once
// The club's fixed floor plan, painted under one transform: the rooms, their
// captions, the notes and the 48 seats, each coloured by what the caller
// passes. The map knows nothing of PC states; every floor page computes the
// colours and sets itself. A tap on a seat that is not disabled reports the
// PC; a tap on a PC room reports the room when the caller takes room taps.

#include <QColor>
#include <QMap>
#include <QSet>
#include <QTransform>
#include <QWidget>

#include <functional>
#include <optional>

class ClubMap : public QWidget {
    Q_OBJECT
public:
    struct Marks {
        QMap<int, QColor> colors; // a PC missing here is free
        QSet<int> picked;
        QSet<int> disabled;
        QSet<int> booked;
        QSet<int> dots;
        std::optional<int> highlight;
        bool operator==(const Marks &) const = default;
    };

    ClubMap(std::function<void(int pc)> onPc, double maxHeight, QWidget *parent = nullptr);

    // Room taps; none: rooms do not react and show no hover.
    void setOnZone(std::function<void(const QString &key)> onZone);
    void setMarks(const Marks &marks);
    const Marks &marks() const { return _marks; }

    // Where seat n stands in the widget (empty for a PC without a seat).
    QRectF seatRect(int pc) const;
    // Where a room stands in the widget.
    QRectF zoneRect(const QString &key) const;
    // The plan's transform: plan units to widget pixels.
    QTransform planTransform() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseMoveEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void leaveEvent(QEvent *) override;

private:
    std::optional<int> seatAt(const QPointF &pos) const;
    QString zoneAt(const QPointF &pos) const;

    std::function<void(int)> _onPc;
    std::function<void(const QString &)> _onZone;
    double _maxHeight;
    Marks _marks;
    QString _hoverZone;
};

// The colour legend under a map: swatches and labels that wrap.
class MapLegend : public QWidget {
    Q_OBJECT
public:
    using Entries = QList<QPair<QString, QColor>>;
    explicit MapLegend(const Entries &entries, QWidget *parent = nullptr);
};
