#pragma once
// Loading placeholders: grey rounded boxes with a light band sweeping across.
// The sweep follows the operating system's reduced-motion setting only.

#include <QVariantAnimation>
#include <QWidget>

#include <optional>

class Skeleton : public QWidget {
    Q_OBJECT
public:
    // No width: as wide as the layout allows.
    explicit Skeleton(int height, std::optional<int> width = std::nullopt, QWidget *parent = nullptr);
    QSize sizeHint() const override;
    bool animating() const;

    // Paints one placeholder box at sweep value v (0..1; 0.5 when still).
    static void paintBox(QPainter &p, const QRectF &box, qreal v);

protected:
    void paintEvent(QPaintEvent *) override;
    void showEvent(QShowEvent *) override;
    void hideEvent(QHideEvent *) override;

private:
    int _height;
    std::optional<int> _width;
    QVariantAnimation _sweep;
};

// A whole page's placeholder that adapts to the space it is given: a header,
// a row of tiles and a large block when there is room for a page, one bar
// otherwise.
class PageSkeleton : public QWidget {
    Q_OBJECT
public:
    explicit PageSkeleton(QWidget *parent = nullptr);
    QSize sizeHint() const override { return {260, 80}; }
    QSize minimumSizeHint() const override { return {0, 40}; }
    // True when the full page form is shown at the current size.
    bool pageForm() const;
    // The boxes painted at the current size (for tests and painting).
    QList<QRectF> boxes() const;
    bool animating() const;

protected:
    void paintEvent(QPaintEvent *) override;
    void showEvent(QShowEvent *) override;
    void hideEvent(QHideEvent *) override;

private:
    QVariantAnimation _sweep;
};
