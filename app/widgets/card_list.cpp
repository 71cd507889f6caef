#include "widgets/card_list.h"

#include <QVBoxLayout>

#include "core/theme.h"
#include "widgets/page_blocks.h"
#include "widgets/tl_card.h"

CardList::CardList(const QString &key, int maxColumns, int minWidth, QWidget *parent)
    : QWidget(parent), _note(new EmptyNote(QString())), _grid(new LazyGrid(maxColumns, minWidth, Tl::Gap::item))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    _note->setObjectName(key + QStringLiteral("None"));
    _empty = new TlCard(_note);
    column->addWidget(_empty);
    _grid->setObjectName(key + QStringLiteral("Grid"));
    column->addWidget(_grid);
    _empty->hide();
}

void CardList::setEmptyText(const QString &text) { _note->setText(text); }

void CardList::setCards(int count, LazyGrid::Make make)
{
    _empty->setVisible(count == 0);
    _grid->setVisible(count > 0);
    _grid->setCards(count, std::move(make));
}
