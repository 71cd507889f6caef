#pragma once
// "Orvo News": nine tiles of what happened in the running or last shift
// (collections, expenses, refunds, the director's takings, wages to pay,
// supplier receipts, guests' debts paid, hall rounds, broken PCs). A tile
// opens its sheet of entries or the section it belongs to.

#include <QList>
#include <QWidget>

#include <optional>

#include "core/data/home.h"
#include "core/data/wages.h"
#include "screens/section.h"
#include "screens/home/home_parts.h"
#include "widgets/cards.h"

// What one tile shows and what its tap does.
struct NewsTileInfo {
    QString key;              // element key, empty for none
    HomeTile::Data data;
    QString sheetTitle;       // a sheet over `entries`
    QList<NewsEntry> entries;
    QString section;          // else: the section it opens
    bool retry = false;       // else: its data failed, a tap reads it again
    bool operator==(const NewsTileInfo &) const = default;
};

// The nine tiles for a payload with news; bills are the unpaid wage bills.
QList<NewsTileInfo> newsTiles(const HomeData &data, const QList<WageBill> &bills);
// The card's link text: "смена с HH:MM" or "прошлая смена (закрыта)".
QString newsLinkText(const HomeNews &news);

class NewsCard : public InfoCard {
    Q_OBJECT
public:
    NewsCard(const HomeData &data, GoFn go, QWidget *parent = nullptr);
    // Brings the tiles up to date in place.
    void setData(const HomeData &data);

private:
    void sync();

    HomeData _data;
    GoFn _go;
    QWidget *_empty = nullptr;
    Dot *_dot = nullptr;
    Grid3 *_grid = nullptr;
    QList<HomeTile *> _tiles;
    QList<NewsTileInfo> _specs;
};

// The sheet of one tile: every entry with its time, who and amount.
void showNewsSheet(QWidget *context, const QString &title, const QString &subtitle, const QList<NewsEntry> &entries);
