/*
 * Shows the running shift's money on the home, read from the shift state. OrvoView::of() reduces
 * that state to a small comparable value, build() lays out the card from it, and the async view
 * can compare the current value with the one last built. The dot and the link sit on the outer
 * card, not in the built body, so build() has to update them too. The tasks line is a nested async
 * view with a provider of its own, so it loads and fails apart from the money.
 */
#include "screens/home/orvo_card.h"

#include <QVBoxLayout>

#include "core/data/pay_method.h"
#include "core/data/tasks.h"
#include "core/formats.h"
#include "core/shift.h"
#include "screens/home/home_parts.h"
#include "widgets/async_view.h"
#include "widgets/btn.h"
#include "widgets/cards.h"
#include "widgets/small_views.h"
#include "widgets/text_style.h"
#include "widgets/wrap_layout.h"

OrvoView OrvoView::of(const std::optional<ShiftState> &state)
{
    OrvoView v;
    // No state and a closed shift both give the default view, so they compare equal and amounts of
    // a closed shift never get in.
    if (!state || !state->open())
        return v;
    const ShiftSummary &s = state->summary;
    v.open = true;
    v.figures = s.figures;
    // The amounts stay 0 here but mean "unknown"; whoever shows them must look at figures first,
    // as build() does.
    if (!v.figures)
        return v;
    v.cash = state->cash().value_or(0);
    v.cashIn = s.methodAmount(PayMethod::cash);
    // Kaspi's own total is preferred and the bank method stands in when it is absent. If Kaspi
    // reports 50 000 and the bank method 45 000, the tile shows 50 000 while the total below adds
    // 45 000.
    v.kaspi = s.kaspi.total.value_or(s.methodAmount(PayMethod::bank));
    v.kaspiPc = s.kaspi.pc;
    v.kaspiApp = s.kaspi.app;
    v.pos = s.kaspi.pos.value_or(s.methodAmount(PayMethod::pos));
    v.freedom = s.methodAmount(PayMethod::freedom);
    // The total always adds up the methods, whatever the Kaspi and POS tiles show.
    v.total = v.cashIn + s.methodAmount(PayMethod::bank) + s.methodAmount(PayMethod::pos) + v.freedom;
    return v;
}

OrvoCard::OrvoCard(GoFn go, QWidget *parent) : QWidget(parent), _go(std::move(go))
{
    setObjectName(QStringLiteral("orvoCard"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _card = new InfoCard(QStringLiteral("Orvo ₸"));
    _dot = openDot(false);
    // The dot and the link stay hidden until the first build(), since before that the card cannot
    // tell an open shift from a closed one.
    _dot->hide();
    _card->setTrailing(_dot);
    _card->setLink(QString(), {});
    _card->link()->hide();
    // The money waits for the shift: a placeholder line while it loads, its
    // error after a failure, never "not open" before it is known.
    _body = new AsyncView(
        &shiftProvider(), [this] { return build(); },
        [this](QWidget *) { return current() == _view; });
    _body->setLook(AsyncView::Look::Line);
    _body->setErrorKey(QStringLiteral("orvoError"));
    // Retry makes the same shift read as the page's F5.
    _body->setOnRetry([] { shiftController().refresh(false); });
    _card->addWidget(_body);
    layout->addWidget(_card);
}

// Computed anew at each call: build() stores the result in _view, and the check given to the async
// view compares a fresh one with it. A field left out of OrvoView would change without the
// comparison noticing.
OrvoView OrvoCard::current() const { return OrvoView::of(shiftProvider().value()); }

// The shift's tasks left, read on their own: loading or failed is not
// "nothing left to tick" (the failure stands in the link's place).
QWidget *OrvoCard::tasksLink()
{
    auto *view = AsyncView::make<Todo>(&todoProvider(), [this](const Todo &todo) -> QWidget * {
        // An empty widget stands for "nothing to show", so the line has no text once the tasks are
        // done.
        if (todo.left <= 0)
            return new QWidget;
        auto *tasks = new Btn(QStringLiteral("Задачи смены: ") + QString::number(todo.left)
                                  + QStringLiteral(" не отмечено"),
                              [this] { _go(QStringLiteral("tasks")); }, {.text = true, .color = Tl::amber});
        tasks->setObjectName(QStringLiteral("homeTasks"));
        return tasks;
    });
    view->setObjectName(QStringLiteral("homeTasksView"));
    view->setLook(AsyncView::Look::Line);
    view->setErrorKey(QStringLiteral("homeTasksError"));
    return view;
}

QWidget *OrvoCard::build()
{
    // Must come first: the dot, the link, addFigures() and the later comparison all read _view.
    _view = current();
    setDotOpen(_dot, _view.open);
    _dot->show();
    _card->setLink(_view.open ? QStringLiteral("касса онлайн") : QStringLiteral("касса закрыта"), {});
    _card->link()->show();
    auto *box = new QWidget;
    auto *column = plainColumn(box);
    // A closed shift ends here, without the links to the cashier's screen and the tasks. An open
    // shift keeps them even when its amounts are unknown.
    if (!_view.open) {
        column->addWidget(textLabel(QStringLiteral("Смена не открыта — деньги появятся, когда кассир откроет смену."),
                                    Tl::Text::mutedLabel, {.wrap = true}));
        return box;
    }
    if (!_view.figures) {
        // Left out of the answer for these rights: unknown, never ₸ 0.
        auto *none = textLabel(QStringLiteral("Суммы смены не пришли — обновятся с вашими правами"),
                               Tl::Text::mutedLabel, {.wrap = true});
        none->setObjectName(QStringLiteral("homeNoFigures"));
        column->addWidget(none);
    } else {
        addFigures(column);
    }
    auto *links = new QWidget;
    auto *wrap = new WrapLayout(Tl::Gap::section, Tl::Gap::tight, WrapLayout::Align::Start, links);
    wrap->setContentsMargins(0, Tl::Gap::item, 0, 0);
    auto *cashier = new Btn(QStringLiteral("Экран кассира →"), [this] { _go(QStringLiteral("orvo")); }, {.text = true});
    cashier->setObjectName(QStringLiteral("homeCashier"));
    wrap->addWidget(cashier);
    wrap->addWidget(tasksLink());
    column->addWidget(links);
    return box;
}

void OrvoCard::addFigures(QVBoxLayout *column)
{
    // Two different amounts: the value is the cash now in the drawer, the foot the cash taken
    // during the shift.
    auto *big = new HomeTile(HomeTile::Kind::Big,
                             {QStringLiteral("Наличные в кассе"), money(_view.cash),
                              QStringLiteral("пришло наличными за смену ") + money(_view.cashIn)},
                             [this] { _go(QStringLiteral("cash")); });
    big->setObjectName(QStringLiteral("homeCash"));
    column->addWidget(big);
    auto *space = new QWidget;
    space->setFixedHeight(Tl::Gap::head);
    column->addWidget(space);
    auto *grid = new Grid3;
    // The split is left out when both parts add up to 0, so the tile has no foot reading zero
    // twice. With 3 000 from PCs and 0 from phones both are named.
    const QString kaspiFoot = _view.kaspiPc + _view.kaspiApp > 0
                                  ? QStringLiteral("с ПК ") + money(_view.kaspiPc) + QStringLiteral(" · с телефона ")
                                        + money(_view.kaspiApp)
                                  : QString();
    const QList<QPair<QString, HomeTile::Data>> small{
        {QStringLiteral("homeKaspi"), {QStringLiteral("Kaspi"), money(_view.kaspi), kaspiFoot}},
        {QStringLiteral("homePos"), {QStringLiteral("POS-терминал"), money(_view.pos), {}}},
        {QStringLiteral("homeFreedom"), {QStringLiteral("Freedom"), money(_view.freedom), {}}},
    };
    // These tiles get no action, so unlike the cash tile they do not respond to a tap.
    for (const auto &[key, data] : small) {
        auto *tile = new HomeTile(HomeTile::Kind::Small, data);
        tile->setObjectName(key);
        grid->addCell(tile);
    }
    column->addWidget(grid);
    // Taken from the view, not added up from the tiles above, which may hold Kaspi's own figures.
    auto *total = new InfoRow(QStringLiteral("Всего за смену"), money(_view.total));
    total->setObjectName(QStringLiteral("homeShiftTotal"));
    column->addWidget(total);
}
