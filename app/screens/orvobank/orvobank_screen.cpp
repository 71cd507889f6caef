#include "screens/orvobank/orvobank_screen.h"

#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

#include "core/errors.h"
#include "core/formats.h"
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
#include "widgets/page_blocks.h"
#include "widgets/responsive.h"
#include "widgets/sheet.h"
#include "widgets/tl_card.h"
#include "widgets/write_run.h"

static SectionRegistration registration(QStringLiteral("orvobank"), [](const Section &, const QString &, GoFn go) {
    return new OrvoBankScreen(std::move(go));
});

namespace {

const QString kSubtitle = QStringLiteral("Все деньги клуба: кассы, счета, конверты");

// The places of the later blocks of the accounting page, in order.
const QStringList kSlots{QStringLiteral("obPendingSlot"), QStringLiteral("obMoneyHead"),
                         QStringLiteral("obTookSlot"),    QStringLiteral("obSalesSlot"),
                         QStringLiteral("obStatsSlot"),   QStringLiteral("obAnalystSlot"),
                         QStringLiteral("obFeedSlot"),    QStringLiteral("obEnvPaySlot"),
                         QStringLiteral("obHistorySlot")};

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

    _view = new AsyncView(&orvoBankProvider(), [this] { return build(); }, [this](QWidget *v) { return update(v); });
    _view->setObjectName(QStringLiteral("obBody"));
    _view->setLook(AsyncView::Look::Block);
    _view->setErrorKey(QStringLiteral("obFailed"));
    // A first read that failed only tells: the next poll reads again.
    _view->setRetryShown(false);
    addBlock(_view, {.reveal = false, .gapAfter = 0});

    auto *f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
    f5->setContext(Qt::WidgetWithChildrenShortcut);
    connect(f5, &QShortcut::activated, this, [] {
        orvoBankProvider().refresh();
        obFeedProvider().refresh();
    });
}

QWidget *OrvoBankScreen::slot(const QString &name) const
{
    return _accounting ? _accounting->findChild<QWidget *>(name) : nullptr;
}

void OrvoBankScreen::setAccounting(bool on)
{
    setSubtitle(kSubtitle);
    for (Btn *b : std::as_const(_actions))
        b->setVisible(on);
}

QWidget *OrvoBankScreen::build()
{
    const ObState state = orvoBankProvider().value().value_or(ObState{});
    _shownStarted = state.started;
    setAccounting(state.started);
    if (!state.started) {
        _start = new ObStartPage(state);
        return _start;
    }
    return buildAccounting(state);
}

bool OrvoBankScreen::update(QWidget *)
{
    const ObState state = orvoBankProvider().value().value_or(ObState{});
    // The start page and the accounting page are two pages: switching
    // between them builds the other; within one, the page follows in place.
    if (_shownStarted != state.started)
        return false;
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
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Tl::Gap::section);

    const QPointer<OrvoBankScreen> self(this);
    ObOverview::Actions actions;
    actions.open = [self](const QString &key) { if (self) self->openTile(key); };
    actions.reconcile = [self](const QString &wallet) { if (self) self->openMove(ObMoveKind::reconcile, wallet); };
    actions.credits = [self] { if (self && self->_go) self->_go(QStringLiteral("credit")); };
    _overview = new ObOverview(state, actions);
    column->addWidget(_overview);

    for (const QString &name : kSlots) {
        QWidget *slot = nullptr;
        if (name == QLatin1String("obMoneyHead")) {
            slot = new ObGroupHead(QStringLiteral("Деньги клуба"), QString(), false);
        } else if (name == QLatin1String("obPendingSlot")) {
            _pending = new ObPendingCard([self](const QString &key, const QString &to) { if (self) self->decide(key, to); });
            _pending->setData(state);
            slot = _pending;
        } else if (name == QLatin1String("obStatsSlot")) {
            ObStatsGrid::Actions a;
            a.envelopes = [self] { if (self) self->showList(obEnvHistorySheet(*orvoBankProvider().value())); };
            a.monthly = [self] {
                if (!self)
                    return;
                const QPointer<OrvoBankScreen> page(self);
                self->showList(obMonthlySheet(*orvoBankProvider().value(), [page] {
                    if (!page)
                        return;
                    page->closeSheets();
                    if (page->_go)
                        page->_go(QStringLiteral("payments"));
                }));
            };
            _stats = new ObStatsGrid(a);
            _stats->setData(state);
            slot = _stats;
        } else if (name == QLatin1String("obFeedSlot")) {
            _feed = new ObFeedCard;
            slot = _feed;
        } else if (name == QLatin1String("obEnvPaySlot")) {
            _envelopes = new ObEnvelopesCard({[self](const QString &env, int direction) {
                if (self)
                    self->openEnvelope(env, direction);
            }});
            _envelopes->setData(state);
            _paySummary = new ObPaySummaryCard([] { obReload(); });
            _paySummary->setData(state);
            // Side by side with equal heights from 800 wide, else one above the other.
            slot = new Wrap2(_envelopes, _paySummary);
        } else if (name == QLatin1String("obTookSlot")) {
            _clubMoney = new ObClubMoneyCards([self](const QString &kind) { if (self) self->openTook(kind); });
            slot = _clubMoney;
        } else if (name == QLatin1String("obSalesSlot")) {
            _sales = new ObSalesCard;
            slot = _sales;
        } else if (name == QLatin1String("obAnalystSlot")) {
            _analyst = new ObAnalystCard(state);
            slot = _analyst;
        } else if (name == QLatin1String("obHistorySlot")) {
            ObHistoryCard::Actions a;
            a.cancel = [self](const ObEntry &e) { if (self) self->openCancel(e); };
            a.reassign = [self](const QString &key, const QString &to) { if (self) self->decide(key, to); };
            _history = new ObHistoryCard(a);
            _history->setData(state);
            slot = _history;
        } else {
            // Empty until its block stands: it takes no room.
            slot = new QWidget;
            slot->hide();
        }
        // A block keeps its own key (obFeed, obStats, obHistory); only a
        // bare slot takes the slot's name.
        if (slot->objectName().isEmpty())
            slot->setObjectName(name);
        column->addWidget(slot);
    }

    BtnLook text;
    text.text = true;
    text.color = Tl::muted;
    auto *reset = new Btn(QStringLiteral("Начать учёт заново"), [self] { if (self) self->openReset(); }, text);
    reset->setObjectName(QStringLiteral("obReset"));
    column->addWidget(reset, 0, Qt::AlignHCenter);
    _accounting = page;
    return page;
}

QString OrvoBankScreen::histWallet() const { return _history ? _history->wallet() : QStringLiteral("all"); }
int OrvoBankScreen::histLimit() const { return _history ? _history->limit() : ObHistoryCard::kFirst; }

void OrvoBankScreen::showList(QWidget *sheet)
{
    ++_opened; // a cash answer still on its way no longer opens
    runForm(this, sheet);
}

void OrvoBankScreen::closeSheets()
{
    for (SheetHost *h : SheetHost::openOver(window()))
        if (h->context() == this && !h->closing())
            h->finish(std::nullopt);
}

void OrvoBankScreen::openTile(const QString &key)
{
    const ObState state = orvoBankProvider().value().value_or(ObState{});
    if (key == QLatin1String("obOrvo_CASH"))
        cashTap();
    else if (key == QLatin1String("obOrvo_BANK"))
        showList(obFlowSheet(state, ObChannel::bank, QStringLiteral("📱 Kaspi LanGame")));
    else if (key == QLatin1String("obOrvo_POS"))
        showList(obFlowSheet(state, ObChannel::pos, QStringLiteral("💳 POS-терминал")));
    else if (key.startsWith(QLatin1String("obW_")))
        showList(obWalletSheet(state, key.mid(4)));
}

void OrvoBankScreen::cashTap()
{
    const ObState state = orvoBankProvider().value().value_or(ObState{});
    if (_cashScope == QLatin1String("all")) {
        openCashAll();
        return;
    }
    const QPointer<OrvoBankScreen> self(this);
    QWidget *chips = obScopeChips(state, _cashScope, [self](const QString &scope) { if (self) self->setCashScope(scope); });
    showList(obFlowSheet(state, ObChannel::cash, QStringLiteral("💵 Наличные"), chips));
}

void OrvoBankScreen::setCashScope(const QString &scope)
{
    if (scope == _cashScope)
        return;
    closeSheets();
    _cashScope = scope;
    QTimer::singleShot(kScopeReopenMs, this, [this] {
        if (isVisible())
            cashTap();
    });
}

QCoro::Task<> OrvoBankScreen::openCashAll()
{
    QPointer<OrvoBankScreen> self(this);
    const int asked = ++_opened;
    ObCashAll cash;
    try {
        cash = co_await loadObCashAll();
    } catch (...) {
        // Opening nothing in silence would read as a dead tile: say why.
        const QString failed = errorText(std::current_exception());
        if (self)
            sayOn(self, failed);
        co_return;
    }
    // Gone, hidden, or the user opened something else meanwhile: the answer
    // came too late to open over it.
    if (!self || !self->isVisible() || _opened != asked)
        co_return;
    const ObState state = orvoBankProvider().value().value_or(ObState{});
    QWidget *chips = obScopeChips(state, _cashScope, [self](const QString &scope) { if (self) self->setCashScope(scope); });
    showList(obCashAllSheet(cash, chips));
}

void OrvoBankScreen::openEnvelope(const QString &name, int direction)
{
    const ObState state = orvoBankProvider().value().value_or(ObState{});
    showList(new ObEnvSheet(state, name, direction));
}

void OrvoBankScreen::openCancel(const ObEntry &entry) { showList(new ObCancelSheet(entry)); }

// A decision's key belongs to its item, and the client binds it to what it
// sends: after a lost answer another target asks first, never books a
// second decision unasked.
QString OrvoBankScreen::decisionId(const QString &key) const { return _decisionIds.value(key); }

void OrvoBankScreen::decide(const QString &key, const QString &to)
{
    if (_deciding.contains(key))
        return; // its post runs: a second tap would book twice
    if (!_decisionIds.contains(key))
        _decisionIds.insert(key, newClientId());
    runReported(runDecision(key, to), QStringLiteral("Orvo Bank: решение"));
}

QCoro::Task<> OrvoBankScreen::runDecision(QString key, QString to)
{
    QPointer<OrvoBankScreen> self(this);
    _deciding.insert(key);
    const QString clientId = _decisionIds.value(key);
    struct Done {
        QPointer<OrvoBankScreen> self;
        QString key;
        ~Done()
        {
            if (self)
                self->_deciding.remove(key);
        }
    } done{self, key};
    // A failure is said; the row stays as it was until the re-read shows
    // whether a lost answer's decision was booked after all.
    const WriteReport report;
    const std::function<QCoro::Task<>()> attempt = [clientId, key, to] { return postObAssign(clientId, key, to); };
    // Asked after a lost answer: the page behind shows what was booked.
    const std::function<void()> reread = [] { orvoBankProvider().refresh(); };
    const std::function<QCoro::Task<>()> write = [self, attempt, reread] { return keyedAttempt(self.data(), attempt, reread); };
    const bool booked = co_await runWrite(this, Press(this, QStringLiteral("decide:") + key), write, report);
    if (booked && self)
        self->_decisionIds.remove(key);
    if (!booked)
        orvoBankProvider().refresh();
}

void OrvoBankScreen::openMove(const QString &kind, const QString &wallet)
{
    const ObState state = orvoBankProvider().value().value_or(ObState{});
    showList(new ObMoveSheet(state, kind, wallet));
}

void OrvoBankScreen::openReset() { showList(new ObResetSheet); }

void OrvoBankScreen::openFees()
{
    const ObState state = orvoBankProvider().value().value_or(ObState{});
    showList(new ObFeesSheet(state.settings));
}

void OrvoBankScreen::openTook(const QString &kind) { showList(new ObTookSheet(kind)); }
