#pragma once
// The first block of the Orvo Bank page: the club's money since accounting
// began (the head, with the credits link while the club owes) and the tiles
// of the cash, Kaspi and POS channels and of the club's wallets. A tile opens
// the history of its money; the link of Kaspi ИП and of the put-aside cash
// reconciles that wallet.

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>

#include "core/data/orvobank.h"
#include "screens/orvobank/ob_parts.h"

class CardGrid;
class QVBoxLayout;

class ObOverview : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(const QString &tileKey)> open; // a tile's history
        std::function<void(const QString &wallet)> reconcile;
        std::function<void()> credits;
    };
    static constexpr int kTileMinWidth = 165;

    ObOverview(const ObState &state, Actions actions, QWidget *parent = nullptr);
    void setData(const ObState &state);

    // The tiles of a state, in order, by key ("obOrvo_CASH" … "obW_freedom").
    static QList<QPair<QString, ObTileData>> tiles(const ObState &state);
    ObGroupHead *head() const { return _head; }
    ObTile *tile(const QString &key) const { return _tiles.value(key); }
    int tileCount() const { return int(_tiles.size()); }

private:
    Actions _actions;
    ObGroupHead *_head;
    QPointer<ObLink> _debts;
    QVBoxLayout *_column;
    CardGrid *_grid = nullptr;
    QStringList _keys;
    QHash<QString, ObTile *> _tiles;
};
