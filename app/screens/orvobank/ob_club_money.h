#pragma once
// The director's money of this month on the Orvo Bank page: "На себя" (what
// he took: cash, transfers to himself, bar goods) and "Угостил гостей"
// (treats and bonuses; they move no money). A tile that has not loaded shows
// "—", and "не загрузилось" while it is read again, never ₸ 0. A tap opens
// the month's records.

#include <QWidget>

#include <functional>

class ObTile;

class ObClubMoneyCards : public QWidget {
    Q_OBJECT
public:
    explicit ObClubMoneyCards(std::function<void(const QString &kind)> open, QWidget *parent = nullptr);
    ObTile *tile(const QString &kind) const;

private:
    void sync();

    ObTile *_owner;
    ObTile *_treat;
};
