#pragma once
// The section "debts": every open bill as a card, the deposits and treats
// apart, four summary tiles and the bills closed lately with a search. The
// cashier drags cards into an order this computer keeps; the feed polls
// while the page is seen and is read again after every change made through
// a card. The tabs and buttons stand from the start; the rest waits for the
// feed and then follows it in place.

#include <QPointer>
#include <optional>

#include "core/data/bills.h"
#include "widgets/kit_page.h"

class AsyncView;
class FloatingField;
class LazyGrid;
class PageTabs;
class QVBoxLayout;
class QLabel;
class Stats;
class TabActions;

class DebtsScreen : public KitPage {
    Q_OBJECT
public:
    explicit DebtsScreen(QWidget *parent = nullptr);

    QString tab() const { return _tab; }
    QString histTab() const { return _histTab; }
    QString query() const { return _query; }
    TabActions *actions() const { return _actions; }
    AsyncView *body() const { return _body; }

    // The four tiles of a feed at a moment: label, value, note each.
    struct Tile {
        QString label, value, note;
        bool operator==(const Tile &) const = default;
    };
    static QList<Tile> tiles(const BillsState &feed, const QDateTime &nowUtc);

private:
    void selectTab(const QString &tab);
    // After a change made through a card: the bills and the shift again.
    void changed();
    // The page under the tabs, made once the feed is there.
    QWidget *makeBody(const BillsState &feed);
    void setData(const BillsState &feed);
    void syncGrids();
    void syncHistory();
    void rebuildHistoryBlock();
    void fillGrid(LazyGrid *cards, const QList<Tab> &list, const QString &listName);
    void moved(const QString &listName, const QStringList &shown, const QString &dragged, const QString &target);

    QString _tab = QStringLiteral("open");
    QString _histTab = QStringLiteral("hTabs");
    QString _query;
    TabActions *_actions;
    std::optional<BillsState> _shown;

    QLabel *_shiftLine;
    PageTabs *_strip = nullptr;
    AsyncView *_body;
    // The parts of the body: valid while it stands.
    QPointer<QWidget> _view;
    Stats *_stats = nullptr;
    QWidget *_openBody = nullptr;
    QWidget *_openEmpty = nullptr;
    LazyGrid *_openGrid = nullptr;
    QWidget *_depBody = nullptr;
    QWidget *_depEmpty = nullptr;
    LazyGrid *_depGrid = nullptr;
    QWidget *_histBody = nullptr;
    PageTabs *_histChips = nullptr;
    FloatingField *_search = nullptr;
    QVBoxLayout *_histSlot = nullptr;
    QWidget *_histBlock = nullptr;
    LazyGrid *_histList = nullptr;
    QWidget *_histNone = nullptr;
};
