#pragma once
// The four money tiles: what can be taken, the envelopes, the month's
// fixed payments, what is left to pay.

#include <QList>
#include <QWidget>

#include <functional>

#include "core/data/orvobank.h"

class CardGrid;
class MoneyStat;
class QVBoxLayout;

class ObStatsGrid : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> envelopes;
        std::function<void()> monthly;
    };
    explicit ObStatsGrid(Actions actions, QWidget *parent = nullptr);
    void setData(const ObState &state);

private:
    Actions _actions;
    QList<ObStat> _shown;
    QVBoxLayout *_column;
    CardGrid *_grid = nullptr;
    QList<MoneyStat *> _tiles;
};
