#pragma once
// A page's list of cards made as it scrolls (LazyGrid), and in its place,
// while the list is empty, a card saying why.
//
//     _list = new CardList(QStringLiteral("calls"));   // "callsGrid", "callsEmpty", "callsNone"
//     _list->setEmptyNote(QStringLiteral("Никто не ждёт"));
//     _list->setCards(calls.size(), [calls](int i) { return new CallCard(calls.at(i)); });

#include <QWidget>

#include "core/theme.h"
#include "widgets/async_view.h"
#include "widgets/lazy_grid.h"

class EmptyNote;

class CardList : public QWidget {
    Q_OBJECT
public:
    // key names the parts: key + "Grid", the empty card key + "Empty" and its
    // note key + "None". Columns as LazyGrid takes them.
    explicit CardList(const QString &key, int maxColumns = 1, int minWidth = 0, int gap = Tl::Gap::item,
                      QWidget *parent = nullptr);

    LazyGrid *grid() const { return _grid; }
    // What the empty list says; kept until changed.
    void setEmptyNote(const QString &text, const QString &title = {});
    // Replaces the cards; none shows the empty card instead.
    void setCards(int count, LazyGrid::Make make);

private:
    EmptyNote *_note;
    QWidget *_empty;
    LazyGrid *_grid;
};

// A page's card list as a view of its provider: made once the data is there,
// then refilled in place by fill. Its failure is told by another view of the
// page, so the list shows nothing then.
template <class T>
AsyncView *cardListView(Provider<T> *provider, std::function<CardList *()> make, std::function<void(const T &)> fill)
{
    auto *view = AsyncView::make<T>(
        provider,
        [make, fill](const T &data) -> QWidget * {
            CardList *list = make();
            fill(data);
            return list;
        },
        [fill](QWidget *, const T &data) { fill(data); });
    view->setLook(AsyncView::Look::Block);
    view->setErrorShown(false);
    return view;
}
