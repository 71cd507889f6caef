#include "screens/orvobank/ob_club_money.h"

#include <QVBoxLayout>

#include "core/data/orvobank_took.h"
#include "core/formats.h"
#include "screens/orvobank/ob_parts.h"
#include "widgets/async_view.h"
#include "widgets/responsive.h"

namespace {

constexpr int kTileMinWidth = 220;

ObTileData tileOf(const QString &kind)
{
    const Provider<ObTook> &p = tookProvider(kind);
    const bool treat = kind == ObTookKind::treat;
    ObTileData d;
    d.emoji = treat ? QStringLiteral("🎁") : QStringLiteral("👤");
    const QString title = treat ? QStringLiteral("Угостил гостей") : QStringLiteral("На себя");
    if (!p.value()) {
        d.title = title;
        d.failed = true;
        if (AsyncView::stateOf(p) == AsyncView::State::Error)
            d.lines << QStringLiteral("не загрузилось");
        return d;
    }
    const ObTook &t = *p.value();
    d.title = t.month.isEmpty() ? title : title + QStringLiteral(" · ") + t.month;
    d.amount = t.total;
    d.lines = obTookLines(kind, t, clubClock(QDateTime::currentDateTimeUtc()).date());
    return d;
}

} // namespace

ObClubMoneyCards::ObClubMoneyCards(std::function<void(const QString &)> open, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("obClubMoney"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto *grid = new CardGrid(2, kTileMinWidth);
    _owner = new ObTile(tileOf(ObTookKind::owner), [open] { if (open) open(ObTookKind::owner); });
    _owner->setObjectName(QStringLiteral("obOwnerTook"));
    _treat = new ObTile(tileOf(ObTookKind::treat), [open] { if (open) open(ObTookKind::treat); });
    _treat->setObjectName(QStringLiteral("obTreatTook"));
    grid->addCard(_owner);
    grid->addCard(_treat);
    column->addWidget(grid);
    tookProvider(ObTookKind::owner).watch(this, [this] { sync(); });
    tookProvider(ObTookKind::treat).watch(this, [this] { sync(); });
    sync();
}

ObTile *ObClubMoneyCards::tile(const QString &kind) const { return kind == ObTookKind::treat ? _treat : _owner; }

void ObClubMoneyCards::sync()
{
    _owner->setData(tileOf(ObTookKind::owner));
    _treat->setData(tileOf(ObTookKind::treat));
}
