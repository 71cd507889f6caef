/*
 * Shows the money figures as a grid of tiles and renews them with as little change as possible:
 * nothing when the data is equal, new values in the standing tiles when only those moved, a
 * rebuilt grid otherwise.
 */
#include "screens/orvobank/ob_stats.h"

#include <QVBoxLayout>

#include "widgets/responsive.h"
#include "widgets/small_views.h"
#include "widgets/tiles.h"

namespace {

constexpr int kStatMinWidth = 160;

// What a tile is, apart from its figure.
bool sameTiles(const QList<ObStat> &a, const QList<ObStat> &b)
{
    // Compared by position, so the same tiles in another order also lead to a rebuild.
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (a.at(i).label != b.at(i).label || a.at(i).note != b.at(i).note || a.at(i).total != b.at(i).total)
            return false;
    return true;
}

} // namespace

ObStatsGrid::ObStatsGrid(Actions actions, QWidget *parent) : QWidget(parent), _actions(std::move(actions))
{
    setObjectName(QStringLiteral("obStats"));
    _column = plainColumn(this);
}

void ObStatsGrid::setData(const ObState &state)
{
    const QList<ObStat> stats = obStats(state);
    if (_grid && stats == _shown)
        return;
    // Only the figures moved: they roll in place.
    if (_grid && sameTiles(stats, _shown)) {
        // _tiles runs parallel to _shown; sameTiles has just proved the sizes equal, so the index
        // fits both.
        for (int i = 0; i < stats.size(); ++i)
            _tiles.at(i)->setValue(stats.at(i).value);
        _shown = stats;
        return;
    }
    _shown = stats;
    delete _grid;
    _tiles.clear();
    _grid = new CardGrid(4, kStatMinWidth);
    // Names here and tap actions below go by position, so obStats must keep its order and give no
    // more than four tiles.
    const QStringList keys{QStringLiteral("obSafe"), QStringLiteral("obEnvStat"), QStringLiteral("obMonthly"),
                           QStringLiteral("obLeftToPay")};
    for (int i = 0; i < stats.size(); ++i) {
        const ObStat &s = stats.at(i);
        MoneyStatOptions o;
        o.hint = s.note;
        o.tone = s.total ? StatTone::Total : StatTone::Plain;
        if (i == 1)
            o.onTap = _actions.envelopes;
        if (i == 2)
            o.onTap = _actions.monthly;
        auto *tile = new MoneyStat(s.label, s.value, o);
        tile->setObjectName(keys.at(i));
        _grid->addCard(tile);
        _tiles << tile;
    }
    _column->addWidget(_grid);
}
