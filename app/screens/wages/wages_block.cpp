/*
 * Puts the wage bills of closed shifts on pages, unpaid ones in one card and paid ones in a list.
 * A static initialiser registers the builders and the give-advance action, so pages obtain them by
 * key. Both the card and the list wrap an AsyncView over wagesProvider, which builds a view from
 * the payload and then tries to update that same view when a new payload comes. An update that no
 * longer fits the view, such as another bill count in the title, ends in a rebuilt view. Presses
 * go out to the sheets for paying, adding or correcting a wage, or open a receipt file.
 */
#include "screens/wages/wages_block.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "core/formats.h"
#include "core/run_reported.h"
#include "core/theme.h"
#include "screens/section.h"
#include "screens/wages/advance_sheets.h"
#include "screens/wages/advances_block.h"
#include "screens/wages/wage_sheets.h"
#include "widgets/async_view.h"
#include "widgets/btn.h"
#include "widgets/lazy_grid.h"
#include "widgets/pay_row.h"
#include "widgets/server_file.h"
#include "widgets/small_views.h"
#include "widgets/text_style.h"
#include "widgets/tl_card.h"
#include "widgets/wrap_layout.h"

// What the wages area places in other pages: both cards on the director's
// home, the whole card and the paid bills on the invoices page, and the give-advance sheet behind the shift's tile (which has read
// the advances first).
static const bool wagesPlaced = [] {
    registerPlacedBlock(PlacedBlockKey::WagesCard, [] { return new WagesCard(true); });
    registerPlacedBlock(PlacedBlockKey::AdvancesCard, [] { return new AdvancesCard; });
    // The invoices page: the whole card and, on its wages tab, the paid bills.
    registerPlacedBlock(PlacedBlockKey::WagesCardFull, [] { return new WagesCard(false); });
    registerPlacedBlock(PlacedBlockKey::WagesPaidList, [] { return new WagesPaidList; });
    registerPlacedAction(PlacedActionKey::GiveAdvance, [](QWidget *context) {
        // While the provider holds no value, the action does nothing: the sheet needs the advances
        // as its data.
        if (const auto &advances = advancesProvider().value())
            giveAdvance(context, *advances);
    });
    return true;
}();

// A user who may not pay never gets the card. With the right to pay and no bills left, the compact
// card disappears, while the full one stays because it carries the link for adding a wage.
bool WagesCard::shows(const Wages &wages, bool compact)
{
    return wages.canPay && !(compact && wages.bills.isEmpty());
}

WagesCard::WagesCard(bool compact, QWidget *parent) : QWidget(parent), _compact(compact)
{
    setObjectName(QStringLiteral("wagesCard"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Provider<Wages> *wages = &wagesProvider();
    // Both callbacks take the provider pointer and the flag by value and read the payload when
    // they run, so they work on the current wages and not on those of construction time.
    _view = new AsyncView(
        wages,
        [wages, compact]() -> QWidget * {
            const Wages &w = *wages->value();
            return shows(w, compact) ? new WagesCardView(w, compact) : nullptr;
        },
        [wages, compact](QWidget *view) {
            auto *card = qobject_cast<WagesCardView *>(view);
            // The order matters: the cast must succeed first, then the payload must still deserve
            // a card, and only then is it handed over. A false from any of the three means the
            // present view can't be kept.
            return card && shows(*wages->value(), compact) && card->setData(*wages->value());
        });
    _view->setLook(AsyncView::Look::Line);
    // The home keeps the wages fresh; shown beside the invoices they are
    // read when the page opens and after writes, with no timer.
    _view->setPolls(compact);
    // Loading or failed, the card still stands and says so: no room taken
    // would read as no wages to pay.
    _view->setCardTitle(WagesCardView::titleFor(Wages{}));
    _view->setErrorKey(QStringLiteral("wagesError"));
    _view->setGapAfter(Tl::Gap::card);
    layout->addWidget(_view);
}

QString WagesCardView::linesText(const WageBill &bill)
{
    // One person's share never breaks across lines (an amount wrapped alone
    // onto a line of its own); the line breaks only between people.
    QStringList parts;
    for (const Wage &w : bill.list)
        parts << firstWord(w.name) + QStringLiteral("\u00A0(") + w.roleLabel + QStringLiteral(")\u00A0") + money(w.total);
    return parts.join(QStringLiteral(" · "));
}

// The count is stored along with the title made from it, and setData compares later payloads with
// it. The closing setData call fills the body, so the first fill and later updates share one path.
WagesCardView::WagesCardView(const Wages &wages, bool compact, QWidget *parent)
    : InfoCard(titleFor(wages), parent), _compact(compact), _count(wages.bills.size())
{
    setObjectName(QStringLiteral("wagesCardView"));
    _sum = textLabel(QString(), Tl::Text::mutedLabel);
    _sum->setObjectName(QStringLiteral("wagesSum"));
    setTrailing(_sum);
    // The link reads _wages at the moment of the press, so the sheet gets the latest payload the
    // card has taken.
    if (!compact)
        setLink(QStringLiteral("+ Добавить зарплату"), [this] { addWage(this, _wages); });
    // The compact card sets no link, hence the null check before naming it.
    if (link())
        link()->setObjectName(QStringLiteral("wageAdd"));
    setData(wages);
}

// Three bills give "Зарплата за смены · 3"; with none, the count and its dot are left out.
QString WagesCardView::titleFor(const Wages &wages)
{
    return QStringLiteral("Зарплата за смены")
           + (wages.bills.isEmpty() ? QString() : QStringLiteral(" · %1").arg(wages.bills.size()));
}

bool WagesCardView::setData(const Wages &wages)
{
    // The title names the count: another count makes the card anew.
    if (wages.bills.size() != _count)
        return false;
    // An equal payload leaves the rows and their buttons untouched. The check on _rows is needed
    // for the first call: a payload equal to a default Wages would otherwise return here and leave
    // the card without a body.
    if (_rows && wages == _wages)
        return true;
    _wages = wages;
    const bool any = !wages.bills.isEmpty();
    _sum->setText(any ? money(wages.billsTotal()) : QString());
    _sum->setVisible(any);
    setAccent(any ? std::optional<QColor>(Tl::amber) : std::nullopt);
    // Deleting the container takes the old rows and buttons with it and removes it from the card's
    // layout, so the new one can be added at the end. On the first call the pointer is null and
    // the delete does nothing.
    delete _rows;
    _rows = new QWidget;
    auto *column = plainColumn(_rows);
    if (!any) {
        auto *none = textLabel(QStringLiteral("Вся зарплата оплачена. Ставки вписывает кассир при закрытии смены."),
                               Tl::Text::mutedLabel, {.wrap = true});
        none->setObjectName(QStringLiteral("wagesAllPaid"));
        column->addWidget(none);
    }
    for (const WageBill &bill : wages.bills) {
        // Each button keeps its own copy of the bill, so it doesn't depend on the payload
        // reference this loop runs over. The wages passed beside it are read from the card at the
        // press.
        auto *pay = new Btn(QStringLiteral("Оплатить"), [this, bill] { payWages(this, bill, _wages); }, {.primary = true});
        pay->setObjectName(QStringLiteral("wagePay_%1").arg(bill.shiftId));
        auto *row = new PayRow(QStringLiteral("Смена ") + wageShift(bill.shift), linesText(bill), bill.total, std::nullopt, {pay});
        row->setObjectName(QStringLiteral("wageBill_%1").arg(bill.shiftId));
        column->addWidget(row);
    }
    addWidget(_rows);
    return true;
}

// ---- paid ----

WagePaidCard::WagePaidCard(const WageBill &bill, QWidget *parent)
    : InfoCard(QStringLiteral("Зарплата · смена ") + wageShift(bill.shift), parent)
{
    setObjectName(QStringLiteral("wagePaid_%1").arg(bill.shiftId));
    setTrailing(textLabel(money(bill.total), Tl::Text::bodyStrong));
    for (const Wage &w : bill.list) {
        const QString title = w.name + QStringLiteral(" · ") + w.roleLabel
                              + (w.manual ? QStringLiteral(" · вручную") : QString());
        // The withheld advance stays on a paid line: its parts add up to its total.
        addWidget(new InfoRow(title, money(w.total), wageParts(w, true)));
    }
    // A bill without payment details falls back to an empty WagePaid, so the text and the receipt
    // loop below need no separate case.
    const WagePaid paid = bill.paid.value_or(WagePaid{});
    auto *line = hintLabel(paidText(paid));
    line->setObjectName(QStringLiteral("wagePaidText"));
    addWidget(line);
    // The row of buttons is made only when at least one button will stand in it, so no empty
    // widget adds a gap to the card.
    if (!paid.fileIds.isEmpty() || bill.canFix) {
        auto *actions = new QWidget;
        auto *wrap = new WrapLayout(Tl::Gap::item, Tl::Gap::item, WrapLayout::Align::Start, actions);
        wrap->setContentsMargins(0, 0, 0, 0);
        for (const qint64 id : paid.fileIds) {
            // The button is made with an empty handler because the real one needs the button
            // itself, as the place the file opens over.
            auto *receipt = new Btn(QStringLiteral("Квитанция"), {}, {.icon = QStringLiteral("attach_file")});
            QPointer<Btn> guard(receipt);
            receipt->setOnPressed([guard, id] {
                if (guard)
                    runReported(openServerFile(guard, id), QStringLiteral("wage receipt"));
            });
            receipt->setObjectName(QStringLiteral("wageFile_%1").arg(id));
            wrap->addWidget(receipt);
        }
        if (bill.canFix) {
            auto *fix = new Btn(QStringLiteral("↩ платил Kaspi, не наличными — исправить"), {}, {.text = true});
            fix->setOnPressed([fix, bill] { fixKaspi(fix, bill); });
            fix->setObjectName(QStringLiteral("wageFix_%1").arg(bill.shiftId));
            wrap->addWidget(fix);
        }
        addWidget(actions);
    }
}

WagesPaidList::WagesPaidList(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("wagesPaidList"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The update callback goes through _view, which is assigned only when make returns; the
    // callback is therefore meant for later payloads, not for the build inside make.
    _view = AsyncView::make<Wages>(
        &wagesProvider(),
        [this](const Wages &wages) -> QWidget * {
            if (wages.paid.isEmpty()) {
                auto *card = new TlCard(textLabel(QStringLiteral("Оплаченной зарплаты пока нет"),
                                                  Tl::Text::mutedLabel, {.align = Qt::AlignCenter}));
                card->setObjectName(QStringLiteral("wagesPaidEmpty"));
                return card;
            }
            auto *grid = new LazyGrid(1, 280, Tl::Gap::card);
            fill(grid, wages);
            return grid;
        },
        [this](QWidget *view, const Wages &wages) {
            // The grid is refilled only if it is the present view and there are still paid bills.
            // When the first paid bill replaces the empty note, or the last one goes, the kind of
            // widget changes and the view is built again.
            if (auto *grid = qobject_cast<LazyGrid *>(view); grid && !wages.paid.isEmpty())
                fill(grid, wages);
            else
                _view->rebuildView();
        });
    _view->setPolls(false);
    _view->setLook(AsyncView::Look::Block);
    layout->addWidget(_view);
}

void WagesPaidList::fill(LazyGrid *grid, const Wages &wages)
{
    // The card maker holds its own list, because cards are made as the page scrolls, when the
    // payload reference may no longer be valid. QList shares its data, so the copy is cheap.
    const QList<WageBill> paid = wages.paid;
    grid->setCards(int(paid.size()), [paid](int i) -> QWidget * { return new WagePaidCard(paid[i]); });
}
