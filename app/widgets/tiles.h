#pragma once
// Dashboard tiles: the clickable money tile and its grid, the square action
// tile and its grid. Each tile paints itself (no child widgets), so a grid of
// many stays cheap to lay out and repaint.

#include <QList>
#include <QVariantAnimation>
#include <QWidget>
#include <functional>

#include "widgets/kit_paint.h"

class LiveText;
class Pressable;
class TileEffect;

enum class StatTone { Plain, Total };

struct MoneyStatOptions {
    QString hint = {};           // sub-line; a trailing " · история →" is dropped
    QString icon = {};           // kit icon name
    StatTone tone = StatTone::Plain;
    std::function<void()> onTap = {}; // none: a still tile
    bool signedAmount = false;   // a rise shows as "+ ₸ 250", in green
    bool count = false;          // a count of things, not money: the figure alone
};

class MoneyStat : public QWidget {
    Q_OBJECT
public:
    MoneyStat(const QString &label, qint64 amount, MoneyStatOptions options = {}, QWidget *parent = nullptr);

    // The figure rolls to a new amount.
    void setValue(qint64 amount);
    // Not known yet (its data still loads): a dash in place of the figure,
    // never a zero that reads as "nothing".
    void setPending(bool pending);
    bool pending() const { return _pending; }
    qint64 amount() const { return _amount; }
    // The amount as shown.
    QString value() const { return _value; }
    QString label() const { return _label; }
    StatTone tone() const { return _o.tone; }
    bool hot() const { return _hovered && bool(_o.onTap); }
    QColor valueColor() const;
    // The hint as shown: without its "история →" ending, trimmed.
    static QString hintText(const QString &hint);
    QString shownHint() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {120, 0}; }

protected:
    void paintEvent(QPaintEvent *) override;
    void enterEvent(QEnterEvent *) override;
    void leaveEvent(QEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    void paintTile(QPainter &p);
    void placeValue();
    QString valueText() const;
    void showFigure();
    bool narrow() const;
    QMargins padding() const;
    void setHovered(bool on);

    QString _label, _value;
    qint64 _amount = 0;
    bool _pending = false;
    MoneyStatOptions _o;
    bool _hovered = false;
    bool _wasNarrow = false;
    qreal _heat = 0; // 0 at rest … 1 hot, animated over 180 ms
    QVariantAnimation _anim;
    PaintCache _still;
    TileEffect *_effect;
    Pressable *_press;
    LiveText *_figure;
};

// Money tiles in rows: 2 columns, 3 from 520, 4 from 760, 8 from 1500. With two
// per row a total tile always stands alone over the full width.
class MoneyGrid : public QWidget {
    Q_OBJECT
public:
    static constexpr int gap = 12;
    struct Row {
        QList<int> tiles; // indexes
        int slots = 0;
    };

    explicit MoneyGrid(const QList<MoneyStat *> &tiles = {}, QWidget *parent = nullptr);
    void addTile(MoneyStat *tile);
    static int columnsFor(double width);
    static QList<Row> rows(double width, const QList<StatTone> &tones);
};

// A square tile with an icon over a label.
class ActionTile : public QWidget {
    Q_OBJECT
public:
    static constexpr int height = 104;
    ActionTile(const QString &label, const QString &icon, std::function<void()> onTap, bool danger = false,
               QWidget *parent = nullptr);
    bool hovered() const { return _hovered; }

    QSize sizeHint() const override { return {150, height}; }
    // The label's font for a text box this wide (13, down to 11 for a word
    // that would not fit whole).
    static QFont labelFont(const QString &label, qreal width);

protected:
    void paintEvent(QPaintEvent *) override;
    void enterEvent(QEnterEvent *) override;
    void leaveEvent(QEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;

private:
    void paintTile(QPainter &p);
    void setHovered(bool on);

    QString _label, _icon;
    std::function<void()> _onTap;
    bool _danger;
    bool _hovered = false;
    qreal _heat = 0;
    QVariantAnimation _anim;
    PaintCache _still;
    TileEffect *_effect;
};

// Action tiles of equal width, 104 high, 12 apart: 3 columns under 600,
// wideColumns from 900 when given, else as many of minWidth as fit.
class ActionGrid : public QWidget {
    Q_OBJECT
public:
    static constexpr int gap = 12;
    explicit ActionGrid(int minWidth, int wideColumns = 0, QWidget *parent = nullptr);
    void addTile(QWidget *tile);
    static int columnsFor(double width, int count, int minWidth, int wideColumns);
};
