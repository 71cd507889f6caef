#pragma once
// The section "suppliers", the page "Поставщики": the club's directory of
// suppliers as cards in up to two columns, each with its phones, transfer
// number and payee, and the bar products it brings; «Новый поставщик» and
// each card's «Изменить» open the supplier form once the bar's products
// are there.
//
// The directory is read when the page is built and again after each save
// or removal, a retry or F5: nothing polls it. The products are watched
// for the chips' names and never read again from here.

#include <QPointer>

#include <optional>

#include <qcoro/qcorotask.h>

#include "core/data/suppliers.h"
#include "widgets/kit_page.h"

class AsyncView;
class LazyGrid;
class TlCard;

class SuppliersScreen : public KitPage {
    Q_OBJECT
public:
    explicit SuppliersScreen(QWidget *parent = nullptr);

    // Waits for the bar's products, then opens the form for the supplier
    // (none: a new one); a failed product list is a toast and opens nothing.
    QCoro::Task<> open(std::optional<Supplier> supplier);

    // The directory is read again.
    static void reload();

private:
    QWidget *build(const SuppliersState &state);
    void rebuildList();

    std::optional<SuppliersState> _shown;
    AsyncView *_view;
    // The list's parts: valid while it stands.
    QPointer<QWidget> _list;
    TlCard *_empty = nullptr;
    LazyGrid *_grid = nullptr;
};
