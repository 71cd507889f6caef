/*
 * Shows the stock journal as a single list. The constructor hangs an AsyncView on
 * stockMovesProvider(), which hands the loaded moves to view(); that turns each one into a row
 * with rowOf() and paints them all through one LineRows, or shows a note when there are none.
 */
#include "screens/stock/moves_view.h"

#include <QVBoxLayout>

#include "core/formats.h"
#include "widgets/async_view.h"
#include "widgets/page_blocks.h"
#include "widgets/skeleton.h"
#include "widgets/tl_card.h"

MovesView::MovesView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("movesView"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto *body = AsyncView::make<StockMoves>(&stockMovesProvider(), [](const StockMoves &moves) { return view(moves); });
    body->setLook(AsyncView::Look::Block);
    body->setErrorKey(QStringLiteral("movesError"));
    // The journal's placeholder stands in from the tab's edges.
    body->setPlaceholder([] {
        auto *holder = new QWidget;
        auto *box = new QVBoxLayout(holder);
        box->setContentsMargins(Tl::Gap::apart, Tl::Gap::apart, Tl::Gap::apart, Tl::Gap::apart);
        box->addWidget(new PageSkeleton);
        return holder;
    });
    column->addWidget(body);
}

LineRows::Row MovesView::rowOf(const StockMove &move)
{
    // The grey line reads time, type, reason, author. A move without a reason drops that part
    // altogether, so no empty gap is left between the dots.
    QStringList parts{ddmmHhmm(move.at), moveJournalLabel(move.type)};
    if (move.reason)
        parts << *move.reason;
    parts << move.by;
    // The sign is written apart from the digits: qty 5 gives a green «+5 шт», qty -3 a red «−3
    // шт», and qAbs() keeps a second minus out.
    const bool plus = move.qty > 0;
    return {move.product, parts.join(QStringLiteral(" · ")),
            (plus ? QStringLiteral("+") : QStringLiteral("−")) + QString::number(qAbs(move.qty)) + QStringLiteral(" шт"),
            plus ? Tl::green : Tl::red, QStringLiteral("стало %1").arg(move.stockAfter)};
}

QWidget *MovesView::view(const StockMoves &moves)
{
    if (moves.moves.isEmpty()) {
        auto *note = new EmptyNote(QStringLiteral("Движений пока нет. Остатки товаров Langame меняются в Langame — "
                                                  "здесь только товары Tillora."));
        note->setObjectName(QStringLiteral("movesEmpty"));
        return note;
    }
    QList<LineRows::Row> rows;
    rows.reserve(moves.moves.size());
    for (const StockMove &m : moves.moves)
        rows << rowOf(m);
    auto *list = new LineRows(rows);
    list->setObjectName(QStringLiteral("movesList"));
    return new TlCard(list);
}
