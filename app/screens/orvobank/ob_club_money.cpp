/*
 * Shows two tiles for the month, one per kind, each wrapping the read of its own kind in an
 * AsyncView. tileOf turns a month into tile data; the placeholder, the first build and the later
 * updates all go through it, so a tile keeps its emoji and title from loading to loaded. A tap
 * hands the tile's kind to the callback given to the constructor.
 */
#include "screens/orvobank/ob_club_money.h"

#include <QVBoxLayout>

#include "core/club_time.h"
#include "core/data/orvobank_took.h"
#include "core/formats.h"
#include "screens/orvobank/ob_parts.h"
#include "widgets/async_view.h"
#include "widgets/responsive.h"

namespace {

constexpr int kTileMinWidth = 220;

// The tile of a kind; without a month (still loading) its figure is "—".
ObTileData tileOf(const QString &kind, const ObTook *took)
{
    const bool treat = kind == ObTookKind::treat;
    ObTileData d;
    d.emoji = treat ? QStringLiteral("🎁") : QStringLiteral("👤");
    const QString title = treat ? QStringLiteral("Угостил гостей") : QStringLiteral("На себя");
    // Null comes from the placeholder: the title then carries no month, and failed is set although
    // nothing went wrong, because that is what turns the figure into a dash.
    if (!took) {
        d.title = title;
        d.failed = true;
        return d;
    }
    d.title = took->month.isEmpty() ? title : title + QStringLiteral(" · ") + took->month;
    d.amount = took->total;
    d.lines = obTookLines(kind, *took, clubClock(clockNow()).date());
    return d;
}

} // namespace

ObClubMoneyCards::ObClubMoneyCards(std::function<void(const QString &)> open, QWidget *parent)
    : QWidget(parent), _open(std::move(open))
{
    setObjectName(QStringLiteral("obClubMoney"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto *grid = new CardGrid(2, kTileMinWidth);
    _ownerView = tileView(ObTookKind::owner);
    _treatView = tileView(ObTookKind::treat);
    grid->addCard(_ownerView);
    grid->addCard(_treatView);
    column->addWidget(grid);
}

ObTile *ObClubMoneyCards::makeTile(const QString &kind, const ObTileData &data) const
{
    // The lambda holds its own copies of the callback and the kind, so a tap does not reach back
    // into this card.
    return new ObTile(data, [open = _open, kind] {
        if (open)
            open(kind);
    });
}

AsyncView *ObClubMoneyCards::tileView(const QString &kind)
{
    const bool treat = kind == ObTookKind::treat;
    // The first function builds the tile from a loaded month; the second refills that same tile on
    // a later read, and its static_cast holds because the first returns an ObTile.
    auto *view = AsyncView::make<ObTook>(
        &tookProvider(kind),
        [this, kind, treat](const ObTook &took) -> QWidget * {
            ObTile *tile = makeTile(kind, tileOf(kind, &took));
            tile->setObjectName(treat ? QStringLiteral("obTreatTook") : QStringLiteral("obOwnerTook"));
            return tile;
        },
        [kind](QWidget *tile, const ObTook &took) { static_cast<ObTile *>(tile)->setData(tileOf(kind, &took)); });
    view->setObjectName(treat ? QStringLiteral("obTreatTookView") : QStringLiteral("obOwnerTookView"));
    view->setLook(AsyncView::Look::Block);
    view->setErrorKey(treat ? QStringLiteral("obTreatTookError") : QStringLiteral("obOwnerTookError"));
    // The tile itself stands while its month is read, its figure a dash.
    view->setPlaceholder([this, kind] {
        ObTile *tile = makeTile(kind, tileOf(kind, nullptr));
        tile->setObjectName(QStringLiteral("obTookLoading"));
        return tile;
    });
    return view;
}

AsyncView *ObClubMoneyCards::view(const QString &kind) const
{
    // Any kind other than treat gets the owner's view, so an unknown kind is not reported.
    return kind == ObTookKind::treat ? _treatView : _ownerView;
}

ObTile *ObClubMoneyCards::tile(const QString &kind) const { return qobject_cast<ObTile *>(view(kind)->view()); }
