#pragma once
// The small parts the home blocks share: the status dot, the three-column
// grid and the painted tile (a money tile of the shift card or
// a news tile).

#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

#include "widgets/kit_paint.h"
#include "widgets/pay_row.h"
#include "widgets/small_views.h"

class QLabel;

// A card's open/closed mark: the kit's dot, 8 px, green with a soft glow
// while on, grey while off.
Dot *openDot(bool on);
void setDotOpen(Dot *dot, bool on);

// Cells in rows of equal widths 10 apart: 3 columns from 640, 2 from 400,
// else 1; a row is as tall as its tallest cell, and a short last row keeps
// its empty cells.
class Grid3 : public QWidget {
    Q_OBJECT
public:
    static constexpr int gap = 10;
    explicit Grid3(QWidget *parent = nullptr);
    void addCell(QWidget *cell);
    static int columnsFor(int width);
};

// A rounded tile painted in one widget: a title (with a bronze arrow on news
// tiles), a value (a money text or a plain one) and a grey foot cut with an
// ellipsis. The big money tile has a "₸" badge and a bronze tint; a tile
// without an action is still.
class HomeTile : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Big, Small, News };
    struct Data {
        QString title;
        QString value;
        QString foot;
        bool alert = false;  // news: amber value and edge
        bool dashed = false; // news: a "—" value in grey
        bool operator==(const Data &) const = default;
    };
    HomeTile(Kind kind, const Data &data, std::function<void()> onTap = {}, QWidget *parent = nullptr);

    void setData(const Data &data);
    const Data &data() const { return _data; }
    QColor valueColor() const;
    bool tappable() const { return bool(_onTap); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {100, heightForWidth(100)}; }

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;

private:
    TextStyle valueStyle() const;
    QMargins padding() const;

    Kind _kind;
    Data _data;
    std::function<void()> _onTap;
    PaintCache _still;
};
