#pragma once
// The section "orders", the page "Заказы": the guests' bar orders of the
// shift and the bartender's own lounge records, three tiles, the tabs as
// chips with one grey status line beside them, and the cards. The desk
// hands orders over ("Выдано"), the cashier punches lounge records
// ("Пробил"). The orders are read again on their provider's rhythm while
// the page is seen.

#include <QPointer>

#include <optional>

#include "core/data/orders.h"
#include "widgets/kit_page.h"

class AsyncView;
class CardList;
class LazyGrid;
class PageTabs;
class QLabel;
class Stats;

class OrdersScreen : public KitPage {
    Q_OBJECT
public:
    explicit OrdersScreen(QWidget *parent = nullptr);

    QString tab() const { return _tab; }
    void selectTab(const QString &tab);
    LazyGrid *grid() const;

    // The grey line beside the tabs, the first that applies.
    static QString statusLine(const std::optional<BarOrders> &data, const QString &tab);
    // The tab labels, with their counts.
    static QList<QPair<QString, QString>> tabLabels(const std::optional<BarOrders> &data);

    void punch(const LoungeRecord &record, QWidget *control);

private:
    void sync();
    void rebuildList();
    // What the grid holds: every read brings a new sync time, and the cards
    // are made again only when what they show changes.
    struct ListShown {
        const LazyGrid *grid = nullptr;
        QString tab;
        bool right = false;
        bool closed = false;
        QList<GuestOrder> orders;
        QList<LoungeRecord> records;
        bool operator==(const ListShown &) const = default;
    };
    // False when the grid already shows next.
    bool showing(ListShown next);

    QString _tab = QStringLiteral("open");
    std::optional<BarOrders> _shown;
    AsyncView *_statsView;
    QPointer<Stats> _stats;
    PageTabs *_tabs;
    QLabel *_status;
    AsyncView *_listView;
    QPointer<CardList> _list;
    ListShown _listShown;
};
