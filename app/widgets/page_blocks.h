#pragma once
// The content blocks of section pages: the titled card, the empty-state note,
// the key/value line, the row of money tiles and the counting money figure.

#include <QColor>
#include <QList>
#include <QVariantAnimation>
#include <QWidget>
#include <functional>
#include <optional>

#include "widgets/kit_paint.h"
#include "widgets/titled_card.h"

class QLabel;
class QVBoxLayout;

// A section page's titled card: the title (and subtitle), an optional view
// right of it, and the block's children under a 16 gap.
class Block : public TitledCard {
    Q_OBJECT
public:
    explicit Block(const QString &title, const QString &subtitle = {}, QWidget *parent = nullptr)
        : TitledCard(title, blockLook(), parent)
    {
        if (!subtitle.isEmpty())
            setSubtitle(subtitle);
    }
};

// A centred note for an empty list, with an optional bold title.
class EmptyNote : public QWidget {
    Q_OBJECT
public:
    explicit EmptyNote(const QString &text, const QString &title = {}, QWidget *parent = nullptr);
    void setText(const QString &text);
    void setTitle(const QString &title);

private:
    QLabel *_title;
    QLabel *_text;
};

// A label/value line. The value is coloured by `color`, else by the sign of a
// money text; with an action the line is tappable and ends in a chevron.
class KV : public QWidget {
    Q_OBJECT
public:
    KV(const QString &label, const QString &value, const QString &note = {},
       std::optional<QColor> color = std::nullopt, std::function<void()> onTap = {}, QWidget *parent = nullptr);

    void setValue(const QString &value);
    // The whole line in place, for a row kept by id whose record changed.
    void setLine(const QString &label, const QString &value, const QString &note = {},
                 std::optional<QColor> color = std::nullopt);
    QString value() const;
    QColor valueColor() const;
    bool tappable() const { return bool(_onTap); }

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;

private:
    void recolor();
    QVBoxLayout *_left;
    QLabel *_label;
    QLabel *_note = nullptr;
    QLabel *_value;
    std::optional<QColor> _color;
    std::function<void()> _onTap;
};

// One money tile of a Stats row.
struct Stat {
    QString label;
    QString value; // money text
    QString note;
    std::optional<QColor> color;
    QString icon; // kit icon name
    bool operator==(const Stat &) const = default;
};

// Colour of a Stat's value: its own colour, else the sign of the money text,
// else muted for a zero amount, else white.
QColor statValueColor(const Stat &stat);

// Money tiles in balanced rows: c = ⌊(W + 14) ÷ 184⌋ columns (1…n), the tiles
// spread evenly over ⌈n ÷ c⌉ rows, each row's tiles filling the full width.
class Stats : public QWidget {
    Q_OBJECT
public:
    explicit Stats(const QList<Stat> &items, QWidget *parent = nullptr);
    // Brings the tiles to new figures in place; tiles change only when
    // their number or shape (icon, a note or none) does.
    void setItems(const QList<Stat> &items);
    QList<Stat> items() const { return _items; }
    // Tiles per row for n items in a width.
    static QList<int> rowSizes(double width, int count);
    QList<QWidget *> tiles() const { return _tiles; }

private:
    void build();

    QList<Stat> _items;
    QList<QWidget *> _tiles;
};

// A money amount that counts up to its value (900 ms, ease-out-cubic), from 0
// when first shown and from the shown number on later changes. Shows the
// amount at once when motion is off.
class CountUp : public QWidget {
    Q_OBJECT
public:
    explicit CountUp(double value, const TextStyle &style = {}, QWidget *parent = nullptr);

    void setValue(double value);
    double value() const { return _target; }
    // The amount drawn right now, rounded to whole tenge.
    qint64 shown() const { return qRound64(_shown); }
    QString text() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void showEvent(QShowEvent *) override;

private:
    void runTo(double target);

    TextStyle _style;
    double _target;
    double _shown = 0;
    double _from = 0;
    bool _started = false;
    QVariantAnimation _anim;
};
