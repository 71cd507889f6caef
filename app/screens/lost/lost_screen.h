#pragma once
// The section "lost", the page "Потерянные вещи": the club's book of things
// guests left behind, with three tiles, the status chips, a search, and a
// grid of item cards. New items come through the club floor's found-item
// form; stored ones are given back or disposed of from their card.
//
// The book is read when the page is built and re-read only after a write of
// its own, a retry or F5: it does not poll. The tabs, the search and the
// button stand from the start.

#include <QPointer>

#include <optional>

#include "core/club_time.h"
#include "core/data/lost.h"
#include "widgets/kit_page.h"

class AsyncView;
class CardList;
class FloatingField;
class PageTabs;
class Stats;

class LostScreen : public KitPage {
    Q_OBJECT
public:
    explicit LostScreen(QWidget *parent = nullptr);

    QString tab() const { return _tab; }
    void selectTab(const QString &tab);
    void setQuery(const QString &query);
    // The tiles as shown: label, value, note.
    struct Tile {
        QString label, value, note;
        bool operator==(const Tile &) const = default;
    };
    static QList<Tile> tiles(const QList<LostItem> &items, const QDateTime &now = clockNow());

    // The book is read again; every write of this page ends with it.
    static void reload();

    void give(const LostItem &item);
    void dispose(const LostItem &item);

private:
    void setData(const LostState &book);
    void rebuildList();

    QString _tab = Lost::stored;
    QString _query;
    std::optional<LostState> _shown;

    AsyncView *_tilesView;
    Stats *_stats = nullptr;
    QWidget *_head;
    PageTabs *_tabs;
    FloatingField *_search;
    AsyncView *_listView;
    // The list's parts: valid while it stands.
    QPointer<CardList> _list;
};
