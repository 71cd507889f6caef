#pragma once
// The director's money of this month on the Orvo Bank page: "На себя" (what
// he took: cash, transfers to himself, bar goods) and "Угостил гостей"
// (treats and bonuses; they move no money). Each tile is its read's view: a
// tile with "—" while it loads, the error with a retry, a failed re-read
// marked over the figures shown; never ₸ 0 for what did not load. A tap
// opens the month's records.

#include <QPointer>
#include <QWidget>

#include <functional>

class AsyncView;
class ObTile;
struct ObTileData;

class ObClubMoneyCards : public QWidget {
    Q_OBJECT
public:
    explicit ObClubMoneyCards(std::function<void(const QString &kind)> open, QWidget *parent = nullptr);
    // The kind's tile once its month has loaded; none before.
    ObTile *tile(const QString &kind) const;
    AsyncView *view(const QString &kind) const;

private:
    AsyncView *tileView(const QString &kind);
    ObTile *makeTile(const QString &kind, const ObTileData &data) const;

    std::function<void(const QString &)> _open;
    AsyncView *_ownerView;
    AsyncView *_treatView;
};
