/*
 * Stacks a card with a note and a lazy grid in one column and lets the count given to setCards
 * decide which of them is visible.
 */
#include "widgets/card_list.h"

#include <QVBoxLayout>

#include "core/theme.h"
#include "widgets/page_blocks.h"
#include "widgets/small_views.h"
#include "widgets/tl_card.h"

CardList::CardList(const QString &key, int maxColumns, int minWidth, int gap, QWidget *parent)
    : QWidget(parent), _note(new EmptyNote(QString())), _grid(new LazyGrid(maxColumns, minWidth, gap))
{
    auto *column = plainColumn(this);
    _note->setObjectName(key + QStringLiteral("None"));
    _empty = new TlCard(_note);
    _empty->setObjectName(key + QStringLiteral("Empty"));
    column->addWidget(_empty);
    _grid->setObjectName(key + QStringLiteral("Grid"));
    column->addWidget(_grid);
    // Hidden until the first setCards, so a list whose count isn't known yet doesn't claim to be
    // empty.
    _empty->hide();
}

void CardList::setEmptyNote(const QString &text, const QString &title)
{
    _note->setText(text);
    _note->setTitle(title);
}

void CardList::setCards(int count, LazyGrid::Make make)
{
    _empty->setVisible(count == 0);
    _grid->setVisible(count > 0);
    // Called for a count of 0 too, not just hidden.
    _grid->setCards(count, std::move(make));
}
