#include "screens/stock/moves_view.h"

#include <QVBoxLayout>

#include "core/formats.h"
#include "widgets/async_view.h"
#include "widgets/page_blocks.h"
#include "widgets/skeleton.h"
#include "widgets/tl_card.h"

MovesView::MovesView(QWidget *parent) : QWidget(parent), _column(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("movesView"));
    _column->setContentsMargins(0, 0, 0, 0);
    stockMovesProvider().watch(this, [this] { sync(); });
    sync();
}

LineRows::Row MovesView::rowOf(const StockMove &move)
{
    QStringList parts{ddmmHhmm(move.at), moveJournalLabel(move.type)};
    if (move.reason)
        parts << *move.reason;
    parts << move.by;
    const bool plus = move.qty > 0;
    return {move.product, parts.join(QStringLiteral(" · ")),
            (plus ? QStringLiteral("+") : QStringLiteral("−")) + QString::number(qAbs(move.qty)) + QStringLiteral(" шт"),
            plus ? Tl::green : Tl::red, QStringLiteral("стало %1").arg(move.stockAfter)};
}

void MovesView::sync()
{
    Provider<StockMoves> &feed = stockMovesProvider();
    const int state = feed.value() ? 2 : feed.hasError() ? 1 : 0;
    if (state == 2 && _state == 2 && _shown == feed.value())
        return;
    if (state == 0 && _state == 0)
        return;
    _state = state;
    while (QLayoutItem *item = _column->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    if (state == 0) {
        auto *holder = new QWidget;
        auto *box = new QVBoxLayout(holder);
        box->setContentsMargins(30, 30, 30, 30);
        box->addWidget(new PageSkeleton);
        _column->addWidget(holder);
        return;
    }
    if (state == 1) {
        auto *card = new ErrorRetry(feed.errorText());
        card->setObjectName(QStringLiteral("movesError"));
        connect(card, &ErrorRetry::retry, this, [] { stockMovesProvider().invalidate(); });
        _column->addWidget(card);
        return;
    }
    _shown = feed.value();
    if (_shown->moves.isEmpty()) {
        auto *note = new EmptyNote(QStringLiteral("Движений пока нет. Остатки товаров Langame меняются в Langame — "
                                                  "здесь только товары Tillora."));
        note->setObjectName(QStringLiteral("movesEmpty"));
        _column->addWidget(note);
        return;
    }
    QList<LineRows::Row> rows;
    rows.reserve(_shown->moves.size());
    for (const StockMove &m : _shown->moves)
        rows << rowOf(m);
    auto *list = new LineRows(rows);
    list->setObjectName(QStringLiteral("movesList"));
    auto *card = new TlCard(list);
    _column->addWidget(card);
}
