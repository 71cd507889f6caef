/*
 * Lets the cashier recount the bar by entering differences from the expected stock, then posts
 * them as one write. _state holds the last payload taken over, while _diffs and _query hold what
 * the user has entered; a refresh replaces the first and keeps the other two. A click travels from
 * a line's stepped() to press(), which changes _diffs through step() and then updates the line and
 * the head. syncHead() redraws the totals and buttons, relist() the rows, so code that changes
 * _state or _diffs has to call what shows it. save() sends a copy of _diffs under _clientId and
 * clears them only after success.
 */
#include "screens/cash/bar_count_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "core/data/bar_writes.h"
#include "core/formats.h"
#include "core/phone.h"
#include "core/scope.h"
#include "screens/cash/bar_count_line.h"
#include "widgets/async_view.h"
#include "widgets/btn.h"
#include "widgets/confirm_dialog.h"
#include "widgets/icons.h"
#include "widgets/lazy_grid.h"
#include "widgets/small_views.h"
#include "widgets/text_style.h"
#include "widgets/tl_card.h"
#include "widgets/write_run.h"

namespace {

// Saves the count; the toast says what was booked.
QCoro::Task<QString> saveCount(bar::CountDiffs diffs, QString key)
{
    // Both parameters are taken by value, so the coroutine's own copies live through the wait
    // whatever happens to the view.
    const std::optional<qint64> booked = co_await bar::postCount(diffs, key);
    if (!booked)
        co_return QStringLiteral("Пересчёт сохранён");
    // Without a booked figure the plain text above is used. A figure above 0 is named as a
    // shortage, and 0 reports that everything matches.
    co_return *booked > 0 ? QStringLiteral("Пересчёт сохранён · недостача ") + money(*booked)
                                + QStringLiteral(" — вычтется из зарплаты кассира при закрытии смены")
                          : QStringLiteral("Пересчёт сохранён · всё сходится ✓");
}

QString footerText(const std::optional<QString> &cashier)
{
    // Without a cashier the bracketed name drops out and the pronoun is chosen for an empty name,
    // so the sentence still reads whole.
    QString text = QStringLiteral("Недостача считается по цене бара и записывается на кассира смены");
    if (cashier)
        text += QStringLiteral(" (") + *cashier + QStringLiteral(")");
    return text + QStringLiteral(" — при закрытии смены вычтется из ")
           + agreeing(cashier.value_or(QString()), QStringLiteral("его"), QStringLiteral("её"))
           + QStringLiteral(" зарплаты. Взяли товар себе или брак — сначала "
                            "спишите их в Langame, иначе это попадёт в недостачу.");
}

} // namespace

// The write key is made with the view, not with the press, so that repeated tries of one count
// share it.
BarCountView::BarCountView(QWidget *parent) : QWidget(parent), _clientId(newClientId())
{
    setObjectName(QStringLiteral("barCountView"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Provider<BarCountState> *provider = &barCountProvider();
    _body = new AsyncView(
        provider, [this, provider] { return build(*provider->value()); },
        [this, provider](QWidget *) {
            // Open stays open and closed stays closed in place; a change of
            // kind builds the other view.
            const BarCountState &next = *provider->value();
            // Only open to open is updated in place. The widgets survive, and with them the search
            // field's focus and the differences entered so far.
            if (next.open != _state.open || !next.open)
                return false;
            // Stored first, because syncHead() and relist() read _state and not the provider.
            _state = next;
            syncHead();
            relist();
            return true;
        },
        [this, provider] { return !(*provider->value() == _state); }, this);
    layout->addWidget(_body);
}

QList<BarCountRow> BarCountView::listed(const QList<BarCountRow> &rows, const Diffs &diffs, const QString &query)
{
    QList<BarCountRow> out;
    const QString needle = query.toLower();
    for (const BarCountRow &r : rows) {
        // Without a search the list holds the rows marked for showing and those already counted,
        // so a counted product found by search stays visible once the search is cleared. A search
        // goes through all rows, hidden ones included, ignoring case.
        const bool in = query.isEmpty() ? (r.show || diffs.contains(r.id)) : r.name.toLower().contains(needle);
        if (in)
            out << r;
    }
    return out;
}

std::optional<qint64> BarCountView::shortage(const QList<BarCountRow> &rows, const Diffs &diffs)
{
    // The sign picks the side: -1 for missing pieces here, 1 for extra ones in surplus(). No value
    // means that the sum cannot be given exactly.
    return countWorth(rows, diffs, -1);
}

std::optional<qint64> BarCountView::surplus(const QList<BarCountRow> &rows, const Diffs &diffs)
{
    return countWorth(rows, diffs, 1);
}

bool BarCountView::step(Diffs &diffs, const BarCountRow &row, int delta)
{
    // A product without an entry counts as 0. With 3 expected, the difference can go down to -3,
    // an empty shelf; the step to -4 is refused and leaves diffs as they were.
    const int next = diffs.value(row.id) + delta;
    if (row.expected + next < 0)
        return false;
    // A zero is removed, not stored: an empty map is how syncHead() knows that everything matches,
    // and how listed() tells counted rows from untouched ones.
    if (next == 0)
        diffs.remove(row.id);
    else
        diffs.insert(row.id, next);
    return true;
}

QWidget *BarCountView::build(const BarCountState &state)
{
    _state = state;
    // These describe the previous view's grid. With _listed emptied, relist() sees any non-empty
    // list as new and fills the new grid; if it were kept, equal rows would leave that grid blank.
    _lines.clear();
    _listed.clear();
    // The closed card has no counting widgets, and _diffs is left alone, so differences already
    // entered are still there when an open view is built again.
    if (!state.open) {
        auto *card = new TlCard;
        card->setObjectName(QStringLiteral("bcClosed"));
        card->setPadding(20);
        card->body()->addWidget(hintLabel(QStringLiteral("Смена закрыта — пересчёт бара делается в открытой смене.")));
        return card;
    }
    return openView();
}

QWidget *BarCountView::openView()
{
    auto *view = new QWidget;
    auto *col = plainColumn(view, Tl::Gap::card);

    // The head: what to do on the left, the shortage so far on the right.
    auto *head = new TlCard;
    head->setPadding(20);
    auto *top = new QHBoxLayout;
    top->setSpacing(Tl::Gap::block);
    auto *left = new QVBoxLayout;
    left->setSpacing(Tl::Gap::note);
    left->addWidget(textLabel(QStringLiteral("Пересчёт бара"), Tl::Text::titleBold));
    left->addWidget(hintLabel(QStringLiteral("Посмотрите на полку. Всё на месте — ничего не трогайте. Не хватает — "
                                            "нажмите «−» столько раз, сколько штук нет.")));
    top->addLayout(left, 1);
    auto *right = new QVBoxLayout;
    right->setSpacing(Tl::Gap::hair);
    right->addWidget(textLabel(QStringLiteral("Недостача"), Tl::Text::mutedCaption,
                               {.align = Qt::AlignRight | Qt::AlignVCenter}));
    _shortage = textLabel(QString(), Tl::Text::figure, {.align = Qt::AlignRight | Qt::AlignVCenter});
    _shortage->setObjectName(QStringLiteral("bcShortage"));
    right->addWidget(_shortage);
    _surplus = textLabel(QString(), Tl::Text::caption.withColor(Tl::green), {.align = Qt::AlignRight | Qt::AlignVCenter});
    _surplus->setObjectName(QStringLiteral("bcSurplus"));
    right->addWidget(_surplus);
    right->addStretch();
    top->addLayout(right);
    head->body()->addLayout(top);
    _last = hintLabel(QString());
    _last->setObjectName(QStringLiteral("bcLast"));
    head->body()->addSpacing(Tl::Gap::item);
    head->body()->addWidget(_last);
    col->addWidget(head);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(Tl::Gap::head);
    BtnLook filled;
    filled.primary = true;
    _save = new Btn(QString(), [this] { save(); }, filled);
    _save->setObjectName(QStringLiteral("bcSave"));
    _reset = new Btn(QStringLiteral("Сбросить"), [this] {
        // The search text is left as it is; only the counts go.
        _diffs.clear();
        syncHead();
        relist();
    });
    _reset->setObjectName(QStringLiteral("bcReset"));
    buttons->addWidget(_save);
    buttons->addWidget(_reset);
    buttons->addStretch();
    col->addLayout(buttons);

    _search = new QLineEdit;
    _search->setObjectName(QStringLiteral("bcSearch"));
    _search->setPlaceholderText(QStringLiteral("Найти товар"));
    _search->setClearButtonEnabled(true);
    _search->addAction(kitIcon(QStringLiteral("search"), Tl::muted), QLineEdit::LeadingPosition);
    // Restored before the signal is connected: otherwise setting the text would call relist()
    // before this view's grid is made.
    _search->setText(_query);
    connect(_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        _query = text;
        relist();
    });
    col->addWidget(_search);

    auto *rowsCard = new TlCard;
    rowsCard->setPadding(QMargins(8, 8, 8, 8));
    // A bar of hundreds of products: lines are made as the page scrolls.
    _rows = new LazyGrid(1, 0, 0);
    _rows->setObjectName(QStringLiteral("bcRows"));
    rowsCard->body()->addWidget(_rows);
    _empty = textLabel(QString(), Tl::Text::mutedLabel, {.align = Qt::AlignCenter});
    _empty->setObjectName(QStringLiteral("bcEmpty"));
    _empty->setContentsMargins(0, Tl::Gap::block, 0, Tl::Gap::block);
    rowsCard->body()->addWidget(_empty);
    col->addWidget(rowsCard);

    _footer = hintLabel(QString());
    _footer->setObjectName(QStringLiteral("bcFooter"));
    col->addWidget(_footer);

    // Comes after all the widgets are made: syncHead() tests only _shortage but also writes to the
    // buttons, the last-count note and the footer.
    syncHead();
    relist();
    return view;
}

void BarCountView::press(qint64 id, int delta)
{
    // Looks among the lines made so far, which is enough because a press comes from one of them.
    for (BarCountLine *line : std::as_const(_lines)) {
        if (line->row().id != id)
            continue;
        // A refused step changes nothing, so there is nothing to redraw.
        if (!step(_diffs, line->row(), delta))
            return;
        // value() gives 0 for an entry that step() has just removed, which also takes the tint off
        // the line.
        line->setDiff(_diffs.value(id));
        syncHead();
        // A line counted back to 0 may leave the list (not shown, no search).
        if (listed(_state.rows, _diffs, _query).size() != _listed.size())
            relist();
        return;
    }
}

void BarCountView::syncHead()
{
    // The head exists only in the open view, so there may be nothing to fill.
    if (!_shortage)
        return;
    // Past the exact range a worth is a dash, never a wrong figure.
    const std::optional<qint64> missing = shortage(_state.rows, _diffs);
    const std::optional<qint64> over = surplus(_state.rows, _diffs);
    const QString missingText = missing ? money(*missing) : QStringLiteral("—");
    _shortage->setText(missingText);
    // An unknown worth is treated as above 0 by value_or(1): the dash is painted red, and likewise
    // the surplus line below stays visible with its dash.
    setTextStyle(_shortage, missing.value_or(1) > 0 ? Tl::Text::figure.withColor(Tl::red) : Tl::Text::figure);
    _surplus->setText(QStringLiteral("лишнее ") + (over ? money(*over) : QStringLiteral("—")));
    _surplus->setVisible(over.value_or(1) > 0);
    // Tested for presence, not for being above 0: an earlier count with a shortage of 0 is still
    // mentioned, since a new one replaces it too.
    if (_state.lastShortage) {
        _last->setText(QStringLiteral("Последний пересчёт этой смены: ") + hhmm(_state.lastAt)
                       + QStringLiteral(" · ") + _state.lastBy + QStringLiteral(" · недостача ")
                       + money(*_state.lastShortage) + QStringLiteral(" — новый заменит его"));
        _last->show();
    } else {
        _last->hide();
    }
    QString label = QStringLiteral("✅ Всё сходится — сохранить");
    if (!_diffs.isEmpty()) {
        label = QStringLiteral("Сохранить · недостача ") + missingText;
        // The name is added only if a first name comes out; with no cashier the label ends at the
        // sum.
        if (const QString first = firstNameAccusative(_state.cashier.value_or(QString())); !first.isEmpty())
            label += QStringLiteral(" на ") + first;
    }
    _save->setText(label);
    // The label's length changes with the sum and the name, so the layout is asked to measure the
    // button again.
    _save->updateGeometry();
    _reset->setVisible(!_diffs.isEmpty());
    _footer->setText(footerText(_state.cashier));
}

void BarCountView::relist()
{
    if (!_rows)
        return;
    const QList<BarCountRow> rows = listed(_state.rows, _diffs, _query);
    // Rows are compared whole, not by id alone: a changed price or expected stock makes new lines,
    // because a line keeps its own copy of the row.
    if (rows == _listed) {
        // The same lines of the same rows: only their counts may have moved.
        for (BarCountLine *line : std::as_const(_lines))
            line->setDiff(_diffs.value(line->row().id));
    } else {
        // The grid lets the old lines go later: the press that got here may
        // be one of their buttons.
        _lines.clear();
        _listed = rows;
        // The rows are copied into the callback so that index i fits this list, while _diffs is
        // read when a line is made: one reached later by scrolling starts with the current count.
        _rows->setCards(int(rows.size()), [this, rows](int i) -> QWidget * {
            const BarCountRow &r = rows.at(i);
            auto *line = new BarCountLine(r, _diffs.value(r.id));
            connect(line, &BarCountLine::stepped, this, &BarCountView::press);
            _lines << line;
            return line;
        });
    }
    _rows->setVisible(!rows.isEmpty());
    // An empty list has two causes, and the note tells a bar with nothing to show from a search
    // that found nothing.
    _empty->setText(_query.isEmpty() ? QStringLiteral("Нет товаров Langame с остатком")
                                     : QStringLiteral("Ничего не найдено"));
    _empty->setVisible(rows.isEmpty());
}

void BarCountView::setBusy(bool busy)
{
    _busy = busy;
    // The button loses its handler while busy, and _busy also stops save() itself. The handler is
    // put back when the flag is cleared, so the two have to change together here.
    if (_save)
        _save->setOnPressed(busy ? std::function<void()>() : std::function<void()>([this] { save(); }));
}

QCoro::Task<> BarCountView::save()
{
    if (_busy)
        co_return;
    // Set before the first wait, so a second press cannot start another write while this one is
    // under way.
    setBusy(true);
    QPointer<BarCountView> self(this);
    const WriteReport report;
    // The differences and the key are copied together: each attempt sends the same count under the
    // same key, even if the user goes on pressing the line buttons meanwhile.
    const Diffs diffs = _diffs;
    const QString key = _clientId;
    const std::function<QCoro::Task<QString>()> attempt = [diffs, key] { return saveCount(diffs, key); };
    // After a lost answer a changed count asks before it is sent again.
    const QPointer<BarCountView> asker(this);
    const std::function<QCoro::Task<QString>()> sending = [asker, attempt] {
        return keyedAttempt<QString>(asker.data(), attempt);
    };
    // The view may be destroyed during this wait, so self is tested before any member is used
    // again.
    const bool saved = co_await runWrite(this, _save.data(), sending, report);
    if (!self)
        co_return;
    // A failed save keeps _diffs and _clientId, so the user can press again and send the count
    // under the same key.
    if (!saved) {
        setBusy(false);
        co_return;
    }
    // The next count is another write: it gets a key of its own.
    _clientId = newClientId();
    _diffs.clear();
    syncHead();
    relist();
    // Without a scope there is no wait for the provider to settle, so the button is released at
    // once.
    if (!Scope::exists()) {
        setBusy(false);
        co_return;
    }
    // The save stays off until the page shows the saved count: the second
    // press of a double click would otherwise save an empty count over it.
    connect(&barCountProvider(), &ProviderBase::settled, this, [this] { setBusy(false); },
            Qt::SingleShotConnection);
}
