#include "screens/orvobank/orvobank_screen.h"

#include <QVBoxLayout>

#include "core/run_reported.h"
#include "core/theme.h"
#include "screens/orvobank/ob_analyst.h"
#include "screens/orvobank/ob_cancel_sheet.h"
#include "screens/orvobank/ob_env_sheet.h"
#include "screens/orvobank/ob_club_money.h"
#include "screens/orvobank/ob_fees_sheet.h"
#include "screens/orvobank/ob_move_sheet.h"
#include "screens/orvobank/ob_overview.h"
#include "screens/orvobank/ob_parts.h"
#include "screens/orvobank/ob_pay_summary.h"
#include "screens/orvobank/ob_sales_card.h"
#include "screens/orvobank/ob_sheets.h"
#include "screens/orvobank/ob_start.h"
#include "screens/orvobank/ob_took_sheet.h"
#include "widgets/async_view.h"
#include "widgets/btn.h"
#include "widgets/confirm_dialog.h"
#include "widgets/responsive.h"
#include "widgets/sheet.h"
#include "widgets/small_views.h"
#include "widgets/write_run.h"

static SectionRegistration registration(QStringLiteral("orvobank"), [](const Section &, const QString &, GoFn go) {
    return new OrvoBankScreen(std::move(go));
});

namespace {

const QString kSubtitle = QStringLiteral("Все деньги клуба: кассы, счета, конверты");

// What a decision's press is held by: one item at a time, whatever the target.
QString decisionPress(const QString &key) { return QStringLiteral("decide:") + key; }

} // namespace

OrvoBankScreen::OrvoBankScreen(GoFn go, QWidget *parent) : KitPage(QStringLiteral("Orvo Bank"), parent), _go(std::move(go))
{
    setObjectName(QStringLiteral("orvoBankScreen"));
    // The feed's card reads it; it is read after every read of the state.
    obFeedProvider().hold(this);

    const struct {
        const char *label, *key, *kind;
        bool primary;
    } buttons[] = {{"⇄ Перевод", "ob_transfer", "transfer", true},
                   {"＋ Внесение", "ob_income", "income", false},
                   {"− Расход", "ob_expense", "expense", false},
                   {"% Комиссии", "ob_fees", "", false}};
    for (const auto &b : buttons) {
        BtnLook look;
        look.primary = b.primary;
        const QString kind = QLatin1String(b.kind);
        const QString label = obDrawable(QString::fromUtf8(b.label), Tl::Text::buttonCompact.font());
        auto *btn = new Btn(label, [this, kind] {
            if (!kind.isEmpty())
                openMove(kind);
            else
                openFees();
        }, look);
        btn->setObjectName(QLatin1String(b.key));
        btn->hide();
        addAction(btn);
        _actions << btn;
    }

    _view = AsyncView::makeRebuilt<ObState>(
        &orvoBankProvider(), [this](const ObState &state) { return build(state); },
        [this](QWidget *, const ObState &state) { return setData(state); });
    _view->setObjectName(QStringLiteral("obBody"));
    _view->setLook(AsyncView::Look::Block);
    _view->setErrorKey(QStringLiteral("obFailed"));
    // A first read that failed only tells: the next poll reads again.
    _view->setRetryShown(false);
    addBlock(_view, {.reveal = false, .gapAfter = 0});

    readAgainOnF5(this, [] {
        orvoBankProvider().refresh();
        obFeedProvider().refresh();
    });
}

// Out of line: the start page is only declared in the header.
ObStartPage *OrvoBankScreen::startPage() const { return _start; }

QWidget *OrvoBankScreen::build(const ObState &state)
{
    _state = state;
    setSubtitle(kSubtitle);
    for (Btn *b : std::as_const(_actions))
        b->setVisible(state.started);
    if (!state.started) {
        _start = new ObStartPage(state);
        return _start;
    }
    return buildAccounting(state);
}

bool OrvoBankScreen::setData(const ObState &state)
{
    // The start page and the accounting page are two pages: switching
    // between them builds the other; within one, the page follows in place.
    if (_state.started != state.started)
        return false;
    _state = state;
    if (_start)
        _start->setData(state);
    if (_overview)
        _overview->setData(state);
    if (_pending)
        _pending->setData(state);
    if (_stats)
        _stats->setData(state);
    if (_envelopes)
        _envelopes->setData(state);
    if (_history)
        _history->setData(state);
    if (_analyst)
        _analyst->setData(state);
    if (_paySummary)
        _paySummary->setData(state);
    return true;
}

QWidget *OrvoBankScreen::buildAccounting(const ObState &state)
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("obAccounting"));
    auto *column = plainColumn(page, Tl::Gap::section);

    const QPointer<OrvoBankScreen> self(this);
    ObOverview::Actions overview;
    overview.open = [self](const QString &key) { if (self) self->openTile(key); };
    overview.reconcile = [self](const QString &wallet) { if (self) self->openMove(ObMoveKind::reconcile, wallet); };
    overview.credits = [self] { if (self) self->go(QStringLiteral("credit")); };
    _overview = new ObOverview(state, overview);
    column->addWidget(_overview);

    _pending = new ObPendingCard([self](const QString &key, const QString &to) { if (self) self->decide(key, to); });
    column->addWidget(_pending);

    auto *moneyHead = new ObGroupHead(QStringLiteral("Деньги клуба"), QString(), false);
    moneyHead->setObjectName(QStringLiteral("obMoneyHead"));
    column->addWidget(moneyHead);

    _clubMoney = new ObClubMoneyCards([self](const QString &kind) { if (self) self->openTook(kind); });
    column->addWidget(_clubMoney);

    _sales = new ObSalesCard;
    column->addWidget(_sales);

    ObStatsGrid::Actions stats;
    stats.envelopes = [self] { if (self) self->showList(obEnvHistorySheet(self->_state)); };
    stats.monthly = [self] {
        if (self)
            self->showList(obMonthlySheet(self->_state, [self] {
                if (!self)
                    return;
                SheetHost::closeAllOf(self);
                self->go(QStringLiteral("payments"));
            }));
    };
    _stats = new ObStatsGrid(stats);
    column->addWidget(_stats);

    _analyst = new ObAnalystCard(state);
    column->addWidget(_analyst);

    _feed = new ObFeedCard;
    column->addWidget(_feed);

    _envelopes = new ObEnvelopesCard({[self](const QString &env, int direction) {
        if (self)
            self->openEnvelope(env, direction);
    }});
    _paySummary = new ObPaySummaryCard([] { obReload(); });
    // Side by side with equal heights from 800 wide, else one above the other.
    auto *envPay = new Wrap2(_envelopes, _paySummary);
    envPay->setObjectName(QStringLiteral("obEnvPay"));
    column->addWidget(envPay);

    ObHistoryCard::Actions history;
    history.cancel = [self](const ObEntry &e) { if (self) self->openCancel(e); };
    history.reassign = [self](const QString &key, const QString &to) { if (self) self->decide(key, to); };
    _history = new ObHistoryCard(history);
    column->addWidget(_history);

    BtnLook text;
    text.text = true;
    text.color = Tl::muted;
    auto *reset = new Btn(QStringLiteral("Начать учёт заново"), [self] { if (self) self->openReset(); }, text);
    reset->setObjectName(QStringLiteral("obReset"));
    column->addWidget(reset, 0, Qt::AlignHCenter);

    _pending->setData(state);
    _stats->setData(state);
    _envelopes->setData(state);
    _paySummary->setData(state);
    _history->setData(state);
    return page;
}

void OrvoBankScreen::go(const QString &section)
{
    if (_go)
        _go(section);
}

QString OrvoBankScreen::histWallet() const { return _history ? _history->wallet() : QStringLiteral("all"); }
int OrvoBankScreen::histLimit() const { return _history ? _history->limit() : ObHistoryCard::kFirst; }

void OrvoBankScreen::showList(QWidget *sheet)
{
    ++_opened; // a cash answer still on its way no longer opens
    runForm(this, sheet);
}

void OrvoBankScreen::openTile(const QString &key)
{
    if (key == QLatin1String("obOrvo_CASH"))
        cashTap();
    else if (key == QLatin1String("obOrvo_BANK"))
        showList(obFlowSheet(_state, ObChannel::bank, QStringLiteral("📱 Kaspi LanGame")));
    else if (key == QLatin1String("obOrvo_POS"))
        showList(obFlowSheet(_state, ObChannel::pos, QStringLiteral("💳 POS-терминал")));
    else if (key.startsWith(QLatin1String("obW_")))
        showList(obWalletSheet(_state, key.mid(4)));
}

QWidget *OrvoBankScreen::scopeChips()
{
    const QPointer<OrvoBankScreen> self(this);
    return obScopeChips(_state, _cashScope, [self](const QString &scope) { if (self) self->setCashScope(scope); });
}

void OrvoBankScreen::cashTap()
{
    if (_cashScope == QLatin1String("all"))
        runReported(openCashAll(), QStringLiteral("Orvo Bank: наличные"));
    else
        showList(obFlowSheet(_state, ObChannel::cash, QStringLiteral("💵 Наличные"), scopeChips()));
}

void OrvoBankScreen::setCashScope(const QString &scope)
{
    if (scope == _cashScope)
        return;
    _cashScope = scope;
    // The sheet of the other scope opens once this one has gone.
    const QPointer<OrvoBankScreen> self(this);
    SheetHost::closeAllOf(this, [self] {
        if (self && self->isVisible())
            self->cashTap();
    });
}

QCoro::Task<> OrvoBankScreen::openCashAll()
{
    // One load at a time: a tap while it runs starts nothing.
    Press press(this, QStringLiteral("cashAll"), Press::Look::Kept);
    if (!press)
        co_return;
    const QPointer<OrvoBankScreen> self(this);
    const int asked = ++_opened;
    const std::function<QCoro::Task<ObCashAll>()> load = [] { return loadObCashAll(); };
    // The user opened something else meanwhile: the answer came too late to
    // open over it.
    const auto make = [self, asked](const ObCashAll &cash) -> QWidget * {
        if (!self || self->_opened != asked)
            return nullptr;
        return obCashAllSheet(cash, self->scopeChips());
    };
    co_await loadForm(this, std::move(press), load, make);
}

void OrvoBankScreen::openEnvelope(const QString &name, int direction)
{
    showList(new ObEnvSheet(_state, name, direction));
}

void OrvoBankScreen::openCancel(const ObEntry &entry) { showList(new ObCancelSheet(entry)); }

// The item's key is kept in core, and the client binds it to what it sends:
// after a lost answer another target asks first, never books a second
// decision unasked.
QString OrvoBankScreen::decisionId(const QString &key) const { return obDecisionId(key); }

bool OrvoBankScreen::deciding(const QString &key) const { return Press::held(this, decisionPress(key)); }

void OrvoBankScreen::decide(const QString &key, const QString &to)
{
    // Held per item: a second tap while its post runs would book twice.
    Press press(this, decisionPress(key));
    if (press)
        runReported(runDecision(std::move(press), key, to), QStringLiteral("Orvo Bank: решение"));
}

QCoro::Task<> OrvoBankScreen::runDecision(Press press, QString key, QString to)
{
    QPointer<OrvoBankScreen> self(this);
    // A failure is said; the row stays as it was until the re-read shows
    // whether a lost answer's decision was booked after all.
    const WriteReport report;
    const std::function<QCoro::Task<>()> attempt = [key, to] { return postObAssign(key, to); };
    // Asked after a lost answer: the page behind shows what was booked.
    const std::function<void()> reread = [] { orvoBankProvider().refresh(); };
    const std::function<QCoro::Task<>()> write = [self, attempt, reread] { return keyedAttempt(self.data(), attempt, reread); };
    const bool booked = co_await runWrite(this, std::move(press), write, report);
    if (!booked)
        orvoBankProvider().refresh();
}

void OrvoBankScreen::openMove(const QString &kind, const QString &wallet)
{
    showList(new ObMoveSheet(_state, kind, wallet));
}

void OrvoBankScreen::openReset() { showList(new ObResetSheet); }

void OrvoBankScreen::openFees() { showList(new ObFeesSheet(_state.settings)); }

void OrvoBankScreen::openTook(const QString &kind) { showList(new ObTookSheet(kind)); }
