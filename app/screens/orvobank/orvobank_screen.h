#pragma once
// The section "orvobank": all of the club's money. Until the director types
// the opening balances the start page stands; then the accounting page: the
// channels and wallets, the blocks of the club's money, and the history,
// with the transfer, income, expense and fee buttons beside the title.
//
// The state is read again every 60 s while the page is seen, the shift feed
// after it, and both after each write; a reload, failed or not, keeps the
// page as it stands, marked when it failed. A first read that fails says so,
// with no retry of its own: the next poll reads again.

#include <QPointer>

#include <qcoro/qcorotask.h>

#include "core/data/orvobank.h"
#include "screens/orvobank/ob_analyst.h"
#include "screens/orvobank/ob_envelopes.h"
#include "screens/orvobank/ob_feed.h"
#include "screens/orvobank/ob_history.h"
#include "screens/orvobank/ob_pending.h"
#include "screens/orvobank/ob_stats.h"
#include "screens/orvobank/ob_club_money.h"
#include "screens/orvobank/ob_pay_summary.h"
#include "screens/orvobank/ob_sales_card.h"
#include "screens/section.h"
#include "widgets/kit_page.h"
#include "widgets/write_run.h"

class AsyncView;
class Btn;
class ObAnalystCard;
class ObClubMoneyCards;
class ObEnvelopesCard;
class ObPaySummaryCard;
class ObSalesCard;
class ObFeedCard;
class ObHistoryCard;
class ObOverview;
class ObPendingCard;
class ObStatsGrid;
class ObStartPage;
class QVBoxLayout;

class OrvoBankScreen : public KitPage {
    Q_OBJECT
public:
    explicit OrvoBankScreen(GoFn go, QWidget *parent = nullptr);

    // Opens the moves sheet of a kind over the page (the reconciled wallet
    // for a reconciliation).
    void openMove(const QString &kind, const QString &wallet = {});
    void openReset();
    // "% Комиссии": the banks' fees and the reserve of the shown state.
    void openFees();
    // The month's records of the director's takings or treats.
    void openTook(const QString &kind);
    // What a tile opens, by its key.
    void openTile(const QString &key);
    // The cash: of all time or since accounting began, as the scope says.
    void cashTap();
    void setCashScope(const QString &scope);
    void openEnvelope(const QString &name, int direction);
    void openCancel(const ObEntry &entry);
    // A decision on pending cash (or a re-assignment), its key kept in core
    // per item and target until booked; taps on the item while its post
    // runs are ignored; a failure is toasted.
    void decide(const QString &key, const QString &to);
    bool deciding(const QString &key) const;
    QString decisionId(const QString &key) const;

    AsyncView *body() const { return _view; }
    ObOverview *overview() const { return _overview; }
    ObStartPage *startPage() const;

    // Kept while the section stays open, afresh on the next visit.
    QString histWallet() const;
    int histLimit() const;
    ObHistoryCard *history() const { return _history; }
    ObPendingCard *pending() const { return _pending; }
    ObEnvelopesCard *envelopes() const { return _envelopes; }
    ObStatsGrid *stats() const { return _stats; }
    ObFeedCard *feed() const { return _feed; }
    ObClubMoneyCards *clubMoney() const { return _clubMoney; }
    ObSalesCard *sales() const { return _sales; }
    ObAnalystCard *analyst() const { return _analyst; }
    ObPaySummaryCard *paySummary() const { return _paySummary; }
    QString cashScope() const { return _cashScope; }

private:
    QWidget *build(const ObState &state);
    // Brings the shown page up to state; false when state is the other page.
    bool setData(const ObState &state);
    QWidget *buildAccounting(const ObState &state);
    void go(const QString &section);
    QWidget *scopeChips();
    QCoro::Task<> openCashAll();
    QCoro::Task<> runDecision(Press press, QString key, QString to);
    void showList(QWidget *sheet);

    GoFn _go;
    AsyncView *_view;
    QList<Btn *> _actions;
    // The state the view was given last: what the sheets open over.
    ObState _state;
    QPointer<ObOverview> _overview;
    QPointer<ObStartPage> _start;
    QPointer<ObPendingCard> _pending;
    QPointer<ObStatsGrid> _stats;
    QPointer<ObFeedCard> _feed;
    QPointer<ObEnvelopesCard> _envelopes;
    QPointer<ObHistoryCard> _history;
    QPointer<ObClubMoneyCards> _clubMoney;
    QPointer<ObSalesCard> _sales;
    QPointer<ObAnalystCard> _analyst;
    QPointer<ObPaySummaryCard> _paySummary;
    QString _cashScope = QStringLiteral("all");
    int _opened = 0; // sheets opened (or asked for) so far
};
