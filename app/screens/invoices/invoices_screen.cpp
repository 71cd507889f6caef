/*
 * Lays out the invoices page and redraws its parts from two providers, invoices and wages. Two
 * views read the invoices, one for the tiles and one for the cards, and both store the payload in
 * _shown before they draw. From there syncTiles() fills the tiles, syncTabs() the tab strip and
 * rebuildList() the cards, the notes and what is visible. _tab and _search are the page's own
 * state and are changed through selectTab() and setSearch(), which redraw what depends on them.
 * Writes end in reload(), whose result comes back through the same providers.
 */
#include "screens/invoices/invoices_screen.h"

#include <QAction>
#include <QLabel>
#include <QVBoxLayout>

#include "core/formats.h"
#include "screens/invoices/invoice_card.h"
#include "screens/invoices/upload_form.h"
#include "screens/section.h"
#include "widgets/async_view.h"
#include "widgets/btn.h"
#include "widgets/form_fields.h"
#include "widgets/form_steps.h"
#include "widgets/icons.h"
#include "widgets/lazy_grid.h"
#include "widgets/page_blocks.h"
#include "widgets/responsive.h"
#include "widgets/small_views.h"
#include "widgets/text_style.h"
#include "widgets/tl_card.h"
#include "widgets/write_run.h"

static SectionRegistration registration(QStringLiteral("invoices"),
                                        [](const Section &, const QString &, GoFn) { return new InvoicesScreen; });

namespace {

constexpr int kColumns = 2;
constexpr int kCardWidth = 420;

QString count(const QList<Invoice> &list) { return QString::number(list.size()); }

} // namespace

void InvoicesScreen::reload() { Inv::reloadPage(); }

InvoicesScreen::InvoicesScreen(QWidget *parent) : KitPage(QStringLiteral("Ежедневные платежи"), parent)
{
    setObjectName(QStringLiteral("invoicesScreen"));
    setSubtitle(QStringLiteral("Закуп у поставщиков: кассир загружает квитанцию, директор оплачивает"));

    // 1–2. The error card of a failed first read, else the tiles.
    _tilesView = AsyncView::make<Invoices>(
        &invoicesProvider(),
        [this](const Invoices &invoices) -> QWidget * {
            // syncTiles() does nothing until both _shown and _stats are set, so they are set
            // before the call.
            _shown = invoices;
            _stats = new Stats({});
            _stats->setObjectName(QStringLiteral("invStats"));
            syncTiles();
            return _stats;
        },
        [this](QWidget *, const Invoices &invoices) {
            // Later reads keep the same Stats widget and only give it new items.
            _shown = invoices;
            syncTiles();
        });
    _tilesView->setLook(AsyncView::Look::Block);
    // The invoices have no timer here: read on opening and after writes.
    _tilesView->setPolls(false);
    _tilesView->setErrorKey(QStringLiteral("invError"));
    _tilesView->setOnRetry([] { reload(); });
    _tilesView->setPlaceholder([]() -> QWidget * { return nullptr; });
    _tilesView->setGapAfter(Tl::Gap::section);
    // No gap from the page here: the view has its own, set just above.
    addBlock(_tilesView, {.reveal = false, .gapAfter = 0});

    // 3. The wages card, whole (empty for those who do not pay wages).
    if (QWidget *wages = placedBlock(PlacedBlockKey::WagesCardFull))
        addBlock(wages, {.reveal = false, .gapAfter = Tl::Gap::card});

    // 4. Tabs and the upload.
    _tabsBox = new QWidget;
    // The box keeps its place on the page for good, while syncTabs() may replace the strip inside
    // it.
    _tabsColumn = new QVBoxLayout(_tabsBox);
    _tabsColumn->setContentsMargins(0, 0, 0, 0);
    BtnLook filled;
    filled.primary = true;
    filled.icon = QStringLiteral("add");
    // Made without an action, which is given near the end of the constructor.
    _add = new Btn(QStringLiteral("Загрузить квитанцию"), {}, filled);
    _add->setObjectName(QStringLiteral("invAdd"));
    addBlock(new HeadRow(_tabsBox, {_add}), {.reveal = false, .gapAfter = Tl::Gap::tabs});

    // 5–6. Search and what it found.
    _searchField = new FloatingField(QStringLiteral("Поиск по поставщику"));
    _searchField->setObjectName(QStringLiteral("invSearch"));
    _searchField->setMaximumWidth(Tl::searchWidth * 2);
    // Trailing: the field's floating label stands where a leading icon would.
    _searchField->addAction(kitIcon(QStringLiteral("search"), Tl::muted), QLineEdit::TrailingPosition);
    _clear = _searchField->addAction(kitIcon(QStringLiteral("close"), Tl::muted), QLineEdit::TrailingPosition);
    _clear->setToolTip(QStringLiteral("Очистить"));
    _clear->setObjectName(QStringLiteral("invSearchClear"));
    _clear->setVisible(false);
    connect(_clear, &QAction::triggered, this, [this] { setSearch(QString()); });
    // Typing and the clear button both end in setSearch(), so the list is rebuilt from one place.
    connect(_searchField, &QLineEdit::textChanged, this, &InvoicesScreen::setSearch);
    addBlock(_searchField, {.reveal = false, .gapAfter = Tl::Gap::line});
    _found = textLabel(QString(), Tl::Text::mutedLabel, {.wrap = true});
    _found->setObjectName(QStringLiteral("invFound"));
    _found->hide();
    addBlock(_found, {.reveal = false, .gapAfter = Tl::Gap::line});

    // 7–10. The cards (the placeholder while the first read runs; its
    // failure is told once, above).
    _listView = AsyncView::make<Invoices>(
        &invoicesProvider(),
        [this](const Invoices &invoices) -> QWidget * {
            _shown = invoices;
            auto *list = new QWidget;
            auto *column = plainColumn(list);
            _none = new EmptyNote(QString());
            _none->setObjectName(QStringLiteral("invNone"));
            _empty = new TlCard(_none);
            _empty->setObjectName(QStringLiteral("invEmpty"));
            column->addWidget(_empty);
            _grid = new LazyGrid(kColumns, kCardWidth, CardGrid::gap);
            _grid->setObjectName(QStringLiteral("invGrid"));
            column->addWidget(_grid);
            // Set only after the note, the empty card and the grid exist, because rebuildList()
            // takes a live _list as the sign that all three can be used. Being a guarded pointer,
            // it turns null if the view deletes this content, and rebuildList() then leaves the
            // grid alone.
            _list = list;
            rebuildList();
            return list;
        },
        [this](QWidget *, const Invoices &invoices) {
            _shown = invoices;
            rebuildList();
        });
    _listView->setLook(AsyncView::Look::Block);
    _listView->setPolls(false);
    _listView->setErrorShown(false);
    addBlock(_listView, {.reveal = false, .gapAfter = 0});

    // 8. The paid wages on their own tab.
    _paidWages = placedBlock(PlacedBlockKey::WagesPaidList);
    // There may be no such block, so every use of _paidWages is behind a check.
    if (_paidWages) {
        _paidWages->hide();
        addBlock(_paidWages, {.reveal = false, .gapAfter = 0});
    }

    // 11.
    auto *closing = hintLabel(QStringLiteral("Закуп товара у поставщика: кассир загружает квитанцию → директор оплачивает "
                                             "и прикладывает свой чек → кассир видит, что оплачено."));
    closing->setContentsMargins(0, Tl::Gap::block, 0, 0);
    addBlock(closing, {.reveal = false, .gapAfter = 0});

    _add->setOnPressed([this] { upload(); });
    // Uploading needs the loaded payload, so the button is enabled only while there is a value;
    // the watch below keeps that true.
    _add->setEnabled(invoicesProvider().hasValue());
    invoicesProvider().watch(this, [this] {
        _add->setEnabled(invoicesProvider().hasValue());
        syncTabs();
    });
    // The wages decide the wage tile and tab: they change the tiles and tabs.
    wagesProvider().watch(this, [this] {
        syncTiles();
        syncTabs();
    });
    // Builds the first strip, as _tabs is still null; the counts read 0 if no invoices are in yet.
    syncTabs();
    // Sets the first visibility of the search, its clear button and the wages list, even when
    // there are no cards to build yet.
    rebuildList();

    readAgainOnF5(this, [] { reload(); });
}

void InvoicesScreen::upload()
{
    const auto &value = invoicesProvider().value();
    if (!value)
        return;
    // The form's callback may come after the page has been closed, hence the guarded pointer.
    const QPointer<InvoicesScreen> self(this);
    openInvoiceUpload(this, *value, [self] {
        if (self)
            self->selectTab(InvStatus::waiting);
    });
}

void InvoicesScreen::seen(const Invoice &invoice)
{
    WriteReport report;
    // The page is read again after the write, and the card then follows from the new payload
    // rather than being changed by hand.
    report.after = [] { reload(); };
    // Per invoice on the page: the card is rebuilt by the reload.
    startWrite(this, Press(this, QStringLiteral("seen:") + invoice.id), [id = invoice.id] { return Inv::postSeen(id); },
               report);
}

PageTabs::Tabs InvoicesScreen::tabs() const
{
    // Before the first read the tabs are still offered, over an empty list.
    const QList<Invoice> all = _shown ? _shown->invoices : QList<Invoice>{};
    const auto &wages = wagesProvider().value();
    const bool payWages = wages && wages->canPay;
    PageTabs::Tabs out;
    out << qMakePair(InvStatus::waiting, QStringLiteral("Ждут решения · ") + count(Inv::ofTab(all, InvStatus::waiting)));
    out << qMakePair(InvStatus::later, QStringLiteral("Оплатить позже · ") + count(Inv::ofTab(all, InvStatus::later)));
    const QList<Invoice> noReceipt = Inv::ofTab(all, InvTab::noReceipt);
    // Offered while it has invoices or is the open tab. If its last invoice gets a receipt while
    // the user is on it, the tab stays with a count of 0 and goes once another tab is selected, as
    // syncTabs() then finds different keys.
    if (!noReceipt.isEmpty() || _tab == InvTab::noReceipt)
        out << qMakePair(InvTab::noReceipt, QStringLiteral("Чек в обработке · ") + count(noReceipt));
    out << qMakePair(InvStatus::paid, QStringLiteral("Оплачено · ") + count(Inv::ofTab(all, InvStatus::paid)));
    if (payWages)
        out << qMakePair(InvTab::wages, QStringLiteral("Зарплата · ") + QString::number(wages->paid.size()));
    out << qMakePair(InvStatus::cancelled, QStringLiteral("Отменено · ") + count(Inv::ofTab(all, InvStatus::cancelled)));
    out << qMakePair(InvTab::all, QStringLiteral("Все · ") + QString::number(all.size()));
    return out;
}

// Brings the strip in line with tabs(). Labels change in place as long as the keys and their order
// are the same; otherwise a new strip is built. It is called on every change of tab, invoices or
// wages, so it has to be cheap in the usual case.
void InvoicesScreen::syncTabs()
{
    // The wages tab goes when wages may not be paid.
    if (_tab == InvTab::wages) {
        const auto &wages = wagesProvider().value();
        if (wagesProvider().hasValue() && !(wages && wages->canPay))
            _tab = InvStatus::waiting;
    }
    const PageTabs::Tabs now = tabs();
    QStringList keys;
    for (const auto &t : now)
        keys << t.first;
    // An invoice moving from waiting to paid changes two counts but no key, so the strip is kept.
    // Gaining or losing the wages tab changes the keys and leads to the rebuild below.
    if (_tabs && keys == _tabKeys) {
        _tabs->setLabels(now);
        _tabs->setSelected(_tab);
        return;
    }
    if (_tabs) {
        // This may run inside the old strip's own click: it goes once that
        // click has returned, out of sight and deaf meanwhile.
        _tabs->disconnect(this);
        // Frees the name for the new strip, so a lookup by "invTabs" does not find the dying one.
        _tabs->setObjectName(QString());
        _tabs->hide();
        _tabsColumn->removeWidget(_tabs);
        _tabs->deleteLater();
    }
    _tabs = new PageTabs(now, _tab, true);
    _tabs->setObjectName(QStringLiteral("invTabs"));
    connect(_tabs, &PageTabs::changed, this, &InvoicesScreen::selectTab);
    _tabsColumn->addWidget(_tabs);
    // Kept for the comparison on the next call, so it must always describe the strip now standing.
    _tabKeys = keys;
}

void InvoicesScreen::syncTiles()
{
    // The wages may arrive before the invoices, when there are no tiles to fill yet.
    if (!_stats || !_shown)
        return;
    const auto &wages = wagesProvider().value();
    // Missing wages count as no paid shifts, so the invoice tiles do not wait for them.
    const QList<WageBill> paid = wages ? wages->paid : QList<WageBill>{};
    const Inv::Tiles t = Inv::tiles(*_shown, paid);
    QList<Stat> stats;
    // The note depends on who is looking: with two waiting, whoever may pay reads "2 квит." and a
    // call to decide, the others that the director has yet to. Red marks that something is
    // waiting.
    stats << Stat{QStringLiteral("Ждут решения"), money(t.waitingSum),
                  t.waitingCount == 0 ? QStringLiteral("новых нет")
                                      : QStringLiteral("%1 квит. — ").arg(t.waitingCount)
                                            + (_shown->canPay ? QStringLiteral("решите: оплатить, позже или отменить")
                                                              : QStringLiteral("ждут директора")),
                  t.waitingCount > 0 ? std::optional<QColor>(Tl::red) : std::nullopt, QString()};
    QString laterNote = t.laterCount == 0 ? QStringLiteral("долгов поставщикам нет") : QStringLiteral("%1 квит.").arg(t.laterCount);
    // With three postponed and one of them urgent the note reads "3 квит. · срок ≤ 3 дней: 1";
    // without urgent ones it ends after the count.
    if (t.laterCount > 0 && t.urgentCount > 0)
        laterNote += QStringLiteral(" · срок ≤ 3 дней: %1").arg(t.urgentCount);
    // Red wins over amber: one urgent invoice colours the tile red, postponed ones without urgency
    // make it amber, and none leaves it without a colour.
    stats << Stat{QStringLiteral("Оплатить позже"), money(t.laterSum), laterNote,
                  t.urgentCount > 0 ? std::optional<QColor>(Tl::red)
                                    : (t.laterCount > 0 ? std::optional<QColor>(Tl::amber) : std::nullopt),
                  QString()};
    stats << Stat{QStringLiteral("Оплачено в этом месяце"), money(t.paidMonthSum),
                  QStringLiteral("%1 квит.").arg(t.paidMonthCount), std::nullopt, QString()};
    // Present only for those who may pay wages, so there are four tiles or five.
    if (wages && wages->canPay)
        stats << Stat{QStringLiteral("Зарплата в этом месяце"), money(t.wagesMonthSum),
                      QString::number(t.wagesMonthCount) + QLatin1Char(' ')
                          + plural(t.wagesMonthCount, QStringLiteral("смена"), QStringLiteral("смены"),
                                   QStringLiteral("смен")), std::nullopt, QString()};
    stats << Stat{QStringLiteral("Поставщиков"), QString::number(t.suppliers), QStringLiteral("с кем работали"),
                  std::optional<QColor>(Tl::text), QString()};
    _stats->setItems(stats);
}

void InvoicesScreen::selectTab(const QString &tab)
{
    // Selecting the open tab again rebuilds nothing.
    if (tab == _tab)
        return;
    _tab = tab;
    // Runs after _tab is set, since tabs() and the selection read it, and before the list, since
    // it may itself move _tab from the wages back to waiting.
    syncTabs();
    rebuildList();
}

void InvoicesScreen::setSearch(const QString &search)
{
    // takeQuery() settles the field and the stored query together; the cards are rebuilt only when
    // it returns true.
    if (takeQuery(_searchField, _search, search))
        rebuildList();
}

// Applies _tab, _search and _shown to everything below the tabs. Visibility comes first because it
// must be right even without cards; then come the found line, and either the empty note or the
// grid.
void InvoicesScreen::rebuildList()
{
    const bool wagesTab = _tab == InvTab::wages;
    const QString query = _search.trimmed();
    _clear->setVisible(!query.isEmpty());
    // The search does not apply to wages, so it is hidden there; the query itself is kept and
    // works again on the next invoice tab.
    _searchField->setVisible(!wagesTab);
    // The first build runs inside the view's making, before it is kept.
    if (_listView)
        _listView->setVisible(!wagesTab);
    if (_paidWages)
        _paidWages->setVisible(wagesTab);
    // The first read is still running, or the content has been deleted: the note and the grid must
    // not be touched.
    if (!_list || !_shown) {
        _found->hide();
        return;
    }
    const QList<Invoice> items = Inv::shown(_shown->invoices, _tab, _search);
    // A query of spaces alone trims to nothing and gets no found line.
    if (!query.isEmpty() && !wagesTab) {
        _found->setText(QStringLiteral("Найдено: %1 · ").arg(items.size()) + money(Inv::amountOf(items)) + QStringLiteral(" — по всем вкладкам"));
        _found->show();
    } else {
        _found->hide();
    }
    _empty->setVisible(items.isEmpty());
    _grid->setVisible(!items.isEmpty());
    if (items.isEmpty()) {
        QString text = QStringLiteral("Здесь пока пусто");
        // A query explains the emptiness better than the tab, so it is tested first. Tabs without
        // a text of their own, such as paid or cancelled, keep the general one.
        if (!query.isEmpty())
            text = QStringLiteral("Платежей поставщику «") + query + QStringLiteral("» нет");
        else if (_tab == InvStatus::waiting)
            text = QStringLiteral("Новых квитанций нет");
        else if (_tab == InvStatus::later)
            text = QStringLiteral("Отложенных оплат нет — поставщикам никто не должен");
        else if (_tab == InvTab::noReceipt)
            text = QStringLiteral("Все чеки загружены");
        _none->setText(text);
        // Drops the previous cards too, rather than only hiding the grid that holds them.
        _grid->setCards(0, {});
        return;
    }
    // The card builder below is handed to the grid and may run after this function returns, so it
    // carries its own copies of the list and the payload. A later read that replaces _shown then
    // cannot shift the indexes under it.
    const Invoices payload = *_shown;
    const QPointer<InvoicesScreen> self(this);
    _grid->setCards(int(items.size()), [items, payload, self](int i) -> QWidget * {
        return new InvoiceCard(items.at(i), payload, [self](const Invoice &inv) {
            if (self)
                self->seen(inv);
        });
    });
}
