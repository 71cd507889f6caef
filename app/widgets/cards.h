#pragma once
// Static dashboard cards: the titled card with label/value lines, the revenue
// card by payment method, the strip of small numbers and the grey text link.
// The money field of dashboards is the one money input (money_field.h).

#include <QAbstractButton>
#include <QColor>
#include <QMap>
#include <QWidget>
#include <functional>
#include <optional>

#include "widgets/money_field.h"
#include "widgets/titled_card.h"

class QLabel;

// The dashboard's titled card: the title with a view beside it, an optional
// bronze link on the right, and its rows under a 14 gap. An accent colours
// its edge.
class InfoCard : public TitledCard {
    Q_OBJECT
public:
    explicit InfoCard(const QString &title, QWidget *parent = nullptr) : TitledCard(title, infoLook(), parent) {}
};

// A label (with a note under it) and a value, under a faint rule.
class InfoRow : public QWidget {
    Q_OBJECT
public:
    InfoRow(const QString &label, const QString &value, const QString &note = {},
            std::optional<QColor> color = std::nullopt, QWidget *parent = nullptr);
    QString value() const;
    QColor valueColor() const { return _color; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QWidget *_value;
    QColor _color;
};

// Revenue of a kind (time, bar) with its total and one line per payment method.
class RevenueCard : public QWidget {
    Q_OBJECT
public:
    RevenueCard(const QString &title, const QString &icon, qint64 total,
                std::optional<QMap<QString, qint64>> byMethod = std::nullopt, QWidget *parent = nullptr);
    QList<InfoRow *> rows() const { return _rows; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QList<InfoRow *> _rows;
};

// A strip of equal small tiles: a number over its label.
class MiniStats : public QWidget {
    Q_OBJECT
public:
    struct Item {
        QString value;
        QString label;
        QColor color;
    };
    explicit MiniStats(const QList<Item> &items, QWidget *parent = nullptr);
    // The tiles' figures in place (as many tiles as it was made with).
    void setItems(const QList<Item> &items);
    QString value(int index) const;

private:
    QList<QWidget *> _tiles;
};

// A grey text link.
class LinkBtn : public QAbstractButton {
    Q_OBJECT
public:
    LinkBtn(const QString &label, std::function<void()> onTap, QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
};
