#pragma once
// The section "invoices", the page "Ежедневные платежи": the club's supplier
// invoices by tab with five tiles, a search over every tab and one card per
// invoice; the wages card and, on its own tab, the paid wages for those who
// pay them. The cashier uploads invoices here; a card's buttons open the
// decision sheets (pay_form, cash_form, later_forms), which read the page again.
//
// No timer of its own: the invoices are read when shown and after a write.

#include <QPointer>

#include <optional>

#include "core/data/invoices.h"
#include "core/data/wages.h"
#include "widgets/kit_page.h"
#include "widgets/page_tabs.h"

class AsyncView;
class Btn;
class EmptyNote;
class FloatingField;
class LazyGrid;
class QAction;
class QLabel;
class QVBoxLayout;
class Stats;

class InvoicesScreen : public KitPage {
    Q_OBJECT
public:
    explicit InvoicesScreen(QWidget *parent = nullptr);

    QString tab() const { return _tab; }
    void selectTab(const QString &tab);
    void setSearch(const QString &search);
    // The tabs offered now, key and label, in order.
    PageTabs::Tabs tabs() const;
    // The page's re-read: the invoices, the wages and the shift.
    static void reload();
    // «Понятно» on an invoice: POST …/seen, a failure a toast.
    void seen(const Invoice &invoice);
    // The upload form over the page, once the invoices are in.
    void upload();

private:
    void syncTiles();
    void syncTabs();
    void rebuildList();

    QString _tab = InvStatus::waiting;
    QString _search;
    std::optional<Invoices> _shown;

    AsyncView *_tilesView = nullptr;
    Stats *_stats = nullptr;
    QWidget *_tabsBox;
    QVBoxLayout *_tabsColumn;
    PageTabs *_tabs = nullptr;
    QStringList _tabKeys;
    Btn *_add;
    FloatingField *_searchField;
    QAction *_clear;
    QLabel *_found;
    AsyncView *_listView = nullptr;
    QPointer<QWidget> _list;
    QWidget *_empty = nullptr;
    EmptyNote *_none = nullptr;
    LazyGrid *_grid = nullptr;
    QWidget *_paidWages = nullptr;
};
