#pragma once
// The small views of the Orvo Bank page: the heading row of a group of
// blocks, the money tile, the advice box and the accent text link.

#include <QLabel>
#include <QWidget>

#include <functional>
#include <optional>

#include "core/theme.h"
#include "widgets/page_blocks.h"

class QHBoxLayout;
class QVBoxLayout;
class RunText;

// The width of a row's time column (history, feed).
constexpr int kObTimeWidth = 44;

// The text as the font can draw it: a full-width plus it lacks (it would
// show as a box) becomes the plain one.
QString obDrawable(const QString &text, const QFont &font);

// A signed amount's colour: green above 0, red below, grey at 0.
QColor obTone(qint64 amount);

// A thin rule between rows.
class ObRule : public QWidget {
    Q_OBJECT
public:
    explicit ObRule(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *) override;
};

// A small text in the accent colour, underlined; a tap runs its action.
class ObLink : public QLabel {
    Q_OBJECT
public:
    ObLink(const QString &label, std::function<void()> onTap, QWidget *parent = nullptr);
    void setOnTap(std::function<void()> onTap) { _onTap = std::move(onTap); }
    // Another colour, and whether it is underlined.
    void setTone(const QColor &color, bool underline);

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    std::function<void()> _onTap;
};

// The heading row of a group of blocks: a green dot when asked, the title
// taking the free width, an optional view, and the value (keyed).
class ObGroupHead : public QWidget {
    Q_OBJECT
public:
    ObGroupHead(const QString &title, const QString &value, bool dot, const QString &valueKey = {},
                QWidget *parent = nullptr);
    void setTitle(const QString &title);
    void setValue(const QString &value);
    // Replaces the view beside the value (none removes it).
    void setTrailing(QWidget *trailing);
    QString title() const { return _title->text(); }
    QString value() const { return _value->text(); }

private:
    QLabel *_title;
    QLabel *_value;
    QHBoxLayout *_row;
    QWidget *_trailing = nullptr;
};

// The money figure of a tile: counts up to its amount and shrinks to the
// tile's width.
class ObFigure : public CountUp {
    Q_OBJECT
public:
    explicit ObFigure(qint64 amount, QWidget *parent = nullptr);
    void setAmount(qint64 amount);
    // "—" in place of the amount (a figure that did not load).
    void setDash(bool dash);
    // A colour of its own instead of white (red below 0).
    void setColor(std::optional<QColor> color);
    QColor color() const { return _style.color.value_or(Tl::text); }
    bool dash() const { return _dash; }
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    TextStyle _style;
    bool _dash = false;
    std::optional<QColor> _color;
    qint64 _amount = 0;
};

// One money tile of the channels and wallets.
struct ObTileData {
    QString emoji;
    QString title;
    QString subtitle;
    QString linkText;
    qint64 amount = 0;
    qint64 inTransit = 0;
    std::optional<qint64> today;
    QStringList lines;
    bool failed = false; // "—" in place of the amount
    bool operator==(const ObTileData &) const = default;
};

class ObTile : public QWidget {
    Q_OBJECT
public:
    // onLink: what the link does; none repeats onTap.
    ObTile(const ObTileData &data, std::function<void()> onTap, std::function<void()> onLink = {},
           QWidget *parent = nullptr);
    void setData(const ObTileData &data);
    const ObTileData &data() const { return _data; }
    ObFigure *figure() const { return _figure; }
    QString transitText() const;
    QString todayText() const;
    QColor todayColor() const;
    QString linkText() const;

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void enterEvent(QEnterEvent *) override { update(); }
    void leaveEvent(QEvent *) override { update(); }

private:
    ObTileData _data;
    std::function<void()> _onTap;
    QLabel *_icon;
    QHBoxLayout *_head;
    RunText *_title = nullptr;
    ObFigure *_figure;
    QVBoxLayout *_lines;
    QLabel *_transit;
    QLabel *_today;
    ObLink *_link;
};

// The advice under an amount: red when bad, amber when a warning, green
// otherwise; a faint fill and a stronger edge of that colour.
class ObAdviceBox : public QWidget {
    Q_OBJECT
public:
    explicit ObAdviceBox(QWidget *parent = nullptr);
    void setAdvice(const QString &text, bool bad, bool warn = false);
    QString text() const { return _text->text(); }
    QColor tone() const { return _tone; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QLabel *_text;
    QColor _tone;
};
