/*
 * Turns the bank state into a heading with the total and a grid of tiles. tiles() works out keys
 * and contents from the state; setData() compares the keys with those on screen and either builds
 * the grid anew or passes new data to the standing tiles. The keys therefore do three jobs: they
 * name the widgets, find the tile to update and tell the open callback what was tapped. The
 * constructor makes the heading first, because setData() writes to it at once.
 */
#include "screens/orvobank/ob_overview.h"

#include <QVBoxLayout>

#include "core/formats.h"
#include "core/theme.h"
#include "widgets/responsive.h"

namespace {

const QString kCashTile = QStringLiteral("obOrvo_CASH");

QString sinceTitle(const ObState &s)
{
    return QStringLiteral("Orvo · деньги с ") + (s.since.isValid() ? s.since.toString(QStringLiteral("dd.MM")) : QString());
}

// Both signs are written here, so the two amounts are passed as plain sizes, the outgoing one
// without a minus.
QString inOut(qint64 in, qint64 out)
{
    return QStringLiteral("пришло +") + money(in) + QStringLiteral(" · ушло −") + money(out);
}

} // namespace

QList<QPair<QString, ObTileData>> ObOverview::tiles(const ObState &s)
{
    using namespace ObWallet;
    const ObFlow cashFlow = s.channel(ObChannel::cash);
    const ObFlow bankFlow = s.channel(ObChannel::bank);
    const ObFlow posFlow = s.channel(ObChannel::pos);
    const QString history = QStringLiteral("история →");
    const QString comesToKaspi = QStringLiteral("пришло всего · зачисляется на Kaspi ИП");
    QList<QPair<QString, ObTileData>> out;

    ObTileData cashTile;
    cashTile.emoji = QStringLiteral("💵");
    cashTile.title = QStringLiteral("Наличные");
    cashTile.amount = obCash(s);
    // The line adds up to the amount: the put-aside cash on its way is in it.
    QString parts = QStringLiteral("касса ") + money(s.balance(cash)) + QStringLiteral(" + отложенный нал ") + money(s.balance(clubcash));
    // The third part is shown only when something is on its way, which keeps the line short the
    // rest of the time.
    if (s.inTransit(clubcash) != 0)
        parts += QStringLiteral(" + в пути ") + money(s.inTransit(clubcash));
    cashTile.lines = {parts, inOut(cashFlow.in, cashFlow.out)};
    cashTile.today = cashFlow.today;
    cashTile.linkText = history;
    out.append({kCashTile, cashTile});

    ObTileData bankTile;
    bankTile.emoji = QStringLiteral("📱");
    bankTile.title = QStringLiteral("Kaspi LanGame");
    bankTile.subtitle = QStringLiteral("QR и переводы");
    // This tile counts what came in and subtracts nothing, so its figure for today is todayIn and
    // not the today that the cash and POS tiles take.
    bankTile.amount = bankFlow.in;
    bankTile.lines = {comesToKaspi};
    bankTile.today = bankFlow.todayIn;
    bankTile.linkText = history;
    out.append({QStringLiteral("obOrvo_BANK"), bankTile});

    ObTileData posTile;
    posTile.emoji = QStringLiteral("💳");
    posTile.title = QStringLiteral("POS-терминал");
    // Shown after the bank's fee: 100 000 in and 1 500 out give 98 500, with the 1 500 named in a
    // line of its own. Without a fee that line is left out.
    posTile.amount = posFlow.in - posFlow.out;
    posTile.lines = {comesToKaspi};
    if (posFlow.out > 0)
        posTile.lines << QStringLiteral("комиссия банка −") + money(posFlow.out);
    posTile.today = posFlow.today;
    posTile.linkText = history;
    out.append({QStringLiteral("obOrvo_POS"), posTile});

    // From here on the tiles show what a wallet holds, while the ones above follow the flow of a
    // channel. The same money can appear in both, as the put-aside cash does in the cash tile, so
    // the tiles must not be added up; the heading takes its total from obTotal.
    const ObWalletFlow kaspiFlow = s.walletFlow(kaspi);
    ObTileData kaspiTile;
    kaspiTile.emoji = QStringLiteral("🏦");
    kaspiTile.title = QStringLiteral("Kaspi ИП");
    kaspiTile.subtitle = QStringLiteral("с него платим");
    kaspiTile.amount = s.balance(kaspi);
    kaspiTile.lines = {inOut(kaspiFlow.in, kaspiFlow.out)};
    kaspiTile.inTransit = s.inTransit(kaspi);
    kaspiTile.today = kaspiFlow.today;
    kaspiTile.linkText = obReconLink(s, kaspi);
    out.append({QStringLiteral("obW_kaspi"), kaspiTile});

    ObTileData boxTile;
    boxTile.emoji = QStringLiteral("🏢");
    boxTile.title = QStringLiteral("Отложенный нал");
    boxTile.subtitle = QStringLiteral("входит в наличные");
    boxTile.amount = s.balance(clubcash);
    boxTile.inTransit = s.inTransit(clubcash);
    boxTile.today = s.walletFlow(clubcash).today;
    boxTile.linkText = obReconLink(s, clubcash);
    out.append({QStringLiteral("obW_clubcash"), boxTile});

    // The one tile that comes and goes, so the list has five or six entries. It sets no link text,
    // and setData() gives it no link action.
    if (obFreedomShown(s)) {
        ObTileData freedomTile;
        freedomTile.emoji = QStringLiteral("🏦");
        freedomTile.title = QStringLiteral("Freedom");
        freedomTile.amount = s.balance(freedom);
        freedomTile.lines = {QStringLiteral("счёт Freedom")};
        freedomTile.today = s.walletFlow(freedom).today;
        out.append({QStringLiteral("obW_freedom"), freedomTile});
    }
    return out;
}

ObOverview::ObOverview(const ObState &state, Actions actions, QWidget *parent)
    : QWidget(parent), _actions(std::move(actions))
{
    setObjectName(QStringLiteral("obOverview"));
    _column = new QVBoxLayout(this);
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(Tl::Gap::card);
    _head = new ObGroupHead(sinceTitle(state), money(obTotal(state)), true, QStringLiteral("obTotal"));
    _column->addWidget(_head);
    setData(state);
}

void ObOverview::setData(const ObState &state)
{
    _head->setTitle(sinceTitle(state));
    _head->setValue(money(obTotal(state)));
    const QString debts = obDebtsLink(state);
    // No debts take the link off the heading; otherwise a standing link gets the new text, and one
    // is built if there is none.
    if (debts.isEmpty()) {
        _head->setTrailing(nullptr);
    } else if (_debts) {
        _debts->setText(debts);
    } else {
        auto credits = _actions.credits;
        _debts = new ObLink(debts, [credits] {
            if (credits)
                credits();
        });
        _debts->setObjectName(QStringLiteral("obCredits"));
        _debts->setWordWrap(false);
        _debts->setTone(Tl::red, false);
        _head->setTrailing(_debts);
    }

    const QList<QPair<QString, ObTileData>> all = tiles(state);
    QStringList keys;
    for (const auto &t : all)
        keys << t.first;
    // _keys is empty at first, so the first call builds the grid. Later calls with the same keys
    // skip this branch and keep the widgets in place.
    if (keys != _keys) {
        // Five tiles or six: the grid is laid out anew for the other count.
        delete _grid;
        // The pointers in _tiles are to cards of the grid just deleted, so they go before new ones
        // are put in.
        _tiles.clear();
        _keys = keys;
        _grid = new CardGrid(int(keys.size()), kTileMinWidth);
        _grid->setObjectName(QStringLiteral("obTiles"));
        for (const auto &[key, data] : all) {
            const auto open = _actions.open;
            const auto reconcile = _actions.reconcile;
            std::function<void()> onLink;
            if (key == QLatin1String("obW_kaspi") || key == QLatin1String("obW_clubcash")) {
                // Cuts off the four characters of "obW_": "obW_kaspi" becomes "kaspi", the wallet
                // handed to reconcile. The prefix and this number have to change together.
                const QString wallet = key.mid(4);
                onLink = [reconcile, wallet] {
                    if (reconcile)
                        reconcile(wallet);
                };
            }
            // The lambdas hold copies of the callback and the key, so they depend neither on the
            // loop nor on the list it walks.
            auto *tile = new ObTile(data, [open, key] {
                if (open)
                    open(key);
            }, onLink);
            tile->setObjectName(key);
            _grid->addCard(tile);
            _tiles.insert(key, tile);
        }
        _column->addWidget(_grid);
        return;
    }
    // Each lookup finds its tile: the keys equal _keys here, and _tiles was filled from the same
    // list when the grid was built. A key missing from the map would give a null pointer.
    for (const auto &[key, data] : all)
        _tiles.value(key)->setData(data);
}
