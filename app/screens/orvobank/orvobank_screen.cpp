#include "screens/orvobank/orvobank_screen.h"

#include <QShortcut>
#include <QVBoxLayout>

#include "core/theme.h"
#include "screens/orvobank/ob_move_sheet.h"
#include "screens/orvobank/ob_overview.h"
#include "screens/orvobank/ob_parts.h"
#include "screens/orvobank/ob_start.h"
#include "widgets/async_view.h"
#include "widgets/btn.h"
#include "widgets/page_blocks.h"
#include "widgets/sheet.h"
#include "widgets/tl_card.h"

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

// Shows a form over the page; the form reports and reloads by itself.
QCoro::Task<> openForm(QPointer<QWidget> page, QWidget *form)
{
    if (!page) {
        delete form;
        co_return;
    }
    try {
        co_await showSheet(page, form);
    } catch (...) {
        // The form showed its own failure; nothing reaches the event loop.
    }
}

} // namespace

OrvoBankScreen::OrvoBankScreen(GoFn go, QWidget *parent) : KitPage(QStringLiteral("Orvo Bank"), parent), _go(std::move(go))
{
    setObjectName(QStringLiteral("orvoBankScreen"));
    _rhythm = new OrvoBankRhythm(OrvoBankRhythm::kPeriodMs, this);
    // The feed's card reads it; the page keeps it read with the state.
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
        }, look);
        btn->setObjectName(QLatin1String(b.key));
        btn->hide();
        addAction(btn);
        _actions << btn;
    }

    _failed = new EmptyNote(QString(), QStringLiteral("Не загрузилось"));
    _failed->setObjectName(QStringLiteral("obFailed"));
    _failedCard = new TlCard(_failed);
    _failedCard->hide();
    addBlock(_failedCard, {.reveal = false, .gapAfter = 0});

    _view = new AsyncView(&orvoBankProvider(), [this] { return build(); }, [this](QWidget *v) { return update(v); });
    _view->setObjectName(QStringLiteral("obBody"));
    _view->setLook(AsyncView::Look::Block);
    // The failure is told above, as this page tells it: no retry of its own.
    _view->setErrorShown(false);
    addBlock(_view, {.reveal = false, .gapAfter = 0});
    orvoBankProvider().watch(this, [this] { syncFailure(); });
    syncFailure();

    auto *f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
    f5->setContext(Qt::WidgetWithChildrenShortcut);
    connect(f5, &QShortcut::activated, this, [] {
        orvoBankProvider().refresh();
        obFeedProvider().refresh();
    });
}

void OrvoBankScreen::syncFailure()
{
    const ProviderBase &p = orvoBankProvider();
    const bool failed = AsyncView::stateOf(p) == AsyncView::State::Error;
    if (failed)
        _failed->setText(p.errorText());
    _failedCard->setVisible(failed);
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
        } else {
            // Empty until its block stands: it takes no room.
            slot = new QWidget;
            slot->hide();
        }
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

void OrvoBankScreen::openTile(const QString &)
{
    // The history sheets of the tiles open here once they stand.
}

void OrvoBankScreen::openMove(const QString &kind, const QString &wallet)
{
    const ObState state = orvoBankProvider().value().value_or(ObState{});
    openForm(this, new ObMoveSheet(state, kind, wallet));
}

void OrvoBankScreen::openReset() { openForm(this, new ObResetSheet); }
