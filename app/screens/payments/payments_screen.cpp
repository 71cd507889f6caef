/*
 * Registers the payments section and runs its page: tiles on top, the grouped list of reminders
 * below, and the calendar and history beside it. The view gets build() to make the widgets for a
 * payload and setData() to refill them for a later one, and build() itself ends in setData(). That
 * keeps the payload in _shown, which the right column and several of the sheets read. Stepping a
 * month or picking a day refreshes only the right column, while a new payload refills the whole
 * page.
 */
#include "screens/payments/payments_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/formats.h"
#include "core/run_reported.h"
#include "screens/payments/pay_calendar.h"
#include "screens/payments/pay_history.h"
#include "screens/payments/pay_sheet.h"
#include "screens/payments/receipt_sheets.h"
#include "screens/payments/reminder_form.h"
#include "screens/payments/reminder_row.h"
#include "screens/section.h"
#include "widgets/async_view.h"
#include "widgets/btn.h"
#include "widgets/clear_layout.h"
#include "widgets/page_blocks.h"
#include "widgets/responsive.h"
#include "widgets/server_file.h"
#include "widgets/sheet.h"
#include "widgets/small_views.h"
#include "widgets/text_style.h"
#include "widgets/wrap_layout.h"

// This object exists for its constructor, which runs during static initialisation and hands over
// the factory. The page itself is made only when the factory is called.
static SectionRegistration registration(QStringLiteral("payments"),
                                        [](const Section &, const QString &, GoFn) { return new PaymentsScreen; });

namespace {

// The list's group head: "НУЖНО ОПЛАТИТЬ · 3" with its total at the right.
QWidget *groupHead(const QString &key, const QString &title, int count, const QString &total)
{
    auto *head = new QWidget;
    head->setObjectName(key);
    auto *row = new QHBoxLayout(head);
    row->setContentsMargins(0, Tl::Gap::line, 0, Tl::Gap::tight);
    row->setSpacing(Tl::Gap::item);
    auto *name = textLabel(title.toUpper() + QStringLiteral(" · ") + QString::number(count),
                           Tl::Text::overline.withColor(Tl::muted));
    // The parts are named after the group's key: payGroupToPay holds payGroupToPayTitle and, when
    // there is a sum, payGroupToPayTotal.
    name->setObjectName(key + QStringLiteral("Title"));
    row->addWidget(name, 1);
    // An empty total means no label at all, which is how the groups without a sum call this.
    if (!total.isEmpty()) {
        auto *sum = textLabel(total, Tl::Text::noteStrong.withColor(Tl::soft));
        sum->setObjectName(key + QStringLiteral("Total"));
        row->addWidget(sum);
    }
    return head;
}

QLabel *groupEmpty(const QString &text) { return hintLabel(text); }

} // namespace

void PaymentsScreen::reload() { reloadPayments(); }

PaymentsScreen::PaymentsScreen(QWidget *parent) : KitPage(QStringLiteral("Ежемесячные платежи"), parent)
{
    setObjectName(QStringLiteral("paymentsScreen"));
    setSubtitle(QStringLiteral("Аренда, интернет, коммуналка — напомнит за неделю до оплаты"));

    // The first function makes the content and the second refreshes it. The second ignores the
    // widget it is given because setData() reaches the parts through the members that build()
    // stored.
    _view = AsyncView::make<Payments>(
        &paymentsProvider(), [this](const Payments &payload) { return build(payload); },
        [this](QWidget *, const Payments &payload) { setData(payload); });
    _view->setLook(AsyncView::Look::Block);
    // No timer here: read on opening and after writes (the home keeps it fresh).
    _view->setPolls(false);
    _view->setErrorKey(QStringLiteral("payError"));
    addBlock(_view, {.reveal = false, .gapAfter = 0});

    // reload() is static, so the handler needs no pointer to the page.
    readAgainOnF5(this, [] { reload(); });
}

// Makes the widgets and stores them in members, leaving their contents to setData(). That call has
// to stay last: it uses _stats without a null test and skips a list, calendar or history that is
// not set yet.
QWidget *PaymentsScreen::build(const Payments &payload)
{
    auto *content = new QWidget;
    auto *column = plainColumn(content, Tl::Gap::block);

    _stats = new Stats({});
    _stats->setObjectName(QStringLiteral("payStats"));
    column->addWidget(_stats);

    auto *list = new Block(QStringLiteral("Платежи клуба"));
    list->setObjectName(QStringLiteral("payList"));
    auto *buttons = new QWidget;
    // On a phone the two buttons go under each other beside the title rather
    // than pushing the page past the window's edge.
    auto *buttonsRow = new WrapLayout(Tl::Gap::item, Tl::Gap::item, WrapLayout::Align::End, buttons);
    // The callbacks hold a guarded pointer and test it, so one that fires after the page is
    // deleted does nothing.
    const QPointer<PaymentsScreen> self(this);
    auto *oneOff = new Btn(QStringLiteral("Разовый платёж"), [self] { if (self) self->pay(std::nullopt); });
    oneOff->setObjectName(QStringLiteral("payOneOff"));
    BtnLook filled;
    filled.primary = true;
    filled.icon = QStringLiteral("add");
    auto *add = new Btn(QStringLiteral("В список"), [self] { if (self) self->editReminder(std::nullopt); }, filled);
    add->setObjectName(QStringLiteral("remAdd"));
    buttonsRow->addWidget(oneOff);
    buttonsRow->addWidget(add);
    list->setTrailing(buttons);
    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("payListBody"));
    _listColumn = plainColumn(body);
    list->addWidget(body);
    _listBody = body;

    // The calendar and the history stand in the right column.
    auto *right = new QWidget;
    right->setObjectName(QStringLiteral("payRight"));
    _rightColumn = plainColumn(right, Tl::Gap::block);
    _calendar = new PayCalendar;
    // Steps and picks come back to the page, which stores them in _calMonth and _calDay and passes
    // them to the calendar again through fillRight().
    connect(_calendar, &PayCalendar::monthStepped, this, &PaymentsScreen::stepCalendar);
    connect(_calendar, &PayCalendar::dayPicked, this, &PaymentsScreen::selectDay);
    _rightColumn->addWidget(_calendar);
    PayHistory::Actions history;
    history.open = [self](qint64 file) { if (self) self->openFile(file); };
    history.attach = [self](const ClubPayment &p) { if (self) self->attachTo(p); };
    history.cancel = [self](const ClubPayment &p) { if (self) self->cancel(p); };
    _history = new PayHistory(history);
    connect(_history, &PayHistory::monthStepped, this, &PaymentsScreen::stepHistory);
    _rightColumn->addWidget(_history);
    // The stretch takes up spare height, so the calendar and the history stay at the top when the
    // list beside them is taller.
    _rightColumn->addStretch(1);

    column->addWidget(new TwoCols(list, right, {3, 2}));
    setData(payload);
    return content;
}

// Takes in a payload, both the first one from build() and each later one. _shown is set first
// because fillRight() reads it, while fillList() works from the argument. The user's month and day
// choices are left as they are.
void PaymentsScreen::setData(const Payments &payload)
{
    _shown = payload;
    QList<Stat> stats;
    for (const PayTile &t : payTiles(payload))
        stats << Stat{t.label, t.value, t.note, t.color, t.icon};
    _stats->setItems(stats);
    fillList(payload);
    fillRight();
}

// Takes the first that exists: the month the user stepped to, the payload's current month, or an
// empty string before any payload. While _calMonth is empty the calendar moves on by itself when a
// reload brings a new current month.
QString PaymentsScreen::calendarMonth() const
{
    return !_calMonth.isEmpty() ? _calMonth : _shown ? _shown->currentMonth() : QString();
}

QString PaymentsScreen::selectedDay() const { return !_calDay.isEmpty() ? _calDay : _shown ? _shown->today : QString(); }

QString PaymentsScreen::historyMonth() const
{
    return !_histMonth.isEmpty() ? _histMonth : _shown ? _shown->currentMonth() : QString();
}

// Counts from the month on show, so a step of -1 from March stores February. From then on the
// month is fixed, even if the user steps back to the current one. The selected day does not
// change.
void PaymentsScreen::stepCalendar(int delta)
{
    _calMonth = addMonths(calendarMonth(), delta);
    fillRight();
}

void PaymentsScreen::selectDay(const QString &date)
{
    _calDay = date;
    fillRight();
}

// The history keeps a month of its own, so stepping it leaves the calendar where it is, and the
// other way round.
void PaymentsScreen::stepHistory(int delta)
{
    _histMonth = addMonths(historyMonth(), delta);
    fillRight();
}

// Hands the kept payload and the current choices to both blocks. Before the first payload there is
// nothing to show, and the guarded pointers are null before build() and after the blocks are
// deleted.
void PaymentsScreen::fillRight()
{
    if (!_shown)
        return;
    if (_calendar)
        _calendar->setData(*_shown, calendarMonth(), selectedDay());
    if (_history)
        _history->setData(*_shown, historyMonth());
}

// Empties the list and builds it again from the payload, so no row widget is kept from one payload
// to the next.
void PaymentsScreen::fillList(const Payments &payload)
{
    // _listColumn is a plain pointer to the layout that _listBody owns. The guarded pointer to the
    // body therefore stands for both: once the body is deleted, the layout must not be touched.
    if (!_listBody)
        return;
    clearLayout(_listColumn);
    if (payload.reminders.isEmpty()) {
        auto *note = new EmptyNote(QStringLiteral(
            "Список пуст. Нажмите «В список», чтобы добавить аренду, интернет и другие ежемесячные платежи."));
        note->setObjectName(QStringLiteral("payListEmpty"));
        _listColumn->addWidget(note);
        return;
    }
    const QPointer<PaymentsScreen> self(this);
    ReminderRow::Actions actions;
    actions.pay = [self](const Reminder &r) { if (self) self->pay(r); };
    actions.edit = [self](const Reminder &r) { if (self) self->editReminder(r); };
    actions.doc = [self](const Reminder &r, const QString &period) { if (self) self->addDoc(r, period); };
    actions.attach = [self](qint64 id) { if (self) self->attach(id); };
    actions.open = [self](qint64 file) { if (self) self->openFile(file); };
    const auto rows = [&](const QList<Reminder> &list) {
        for (int i = 0; i < list.size(); ++i) {
            auto *row = new ReminderRow(list.at(i), payload, actions);
            // The divider goes between rows and not under the group's head: three rows get two
            // dividers.
            row->setDivider(i > 0);
            _listColumn->addWidget(row);
        }
    };

    // The groups to pay, paid and later keep their heads when empty, with a line saying so. The
    // pending and paused groups appear only when they have something in them.
    const PayGroups g = payGroups(payload);
    // A total of zero is passed as an empty string, so the head shows no sum instead of an
    // approximate 0.
    _listColumn->addWidget(groupHead(QStringLiteral("payGroupToPay"), QStringLiteral("Нужно оплатить"), int(g.toPay.size()),
                                     g.toPayTotal > 0 ? QStringLiteral("≈ ") + money(g.toPayTotal) : QString()));
    if (g.toPay.isEmpty())
        _listColumn->addWidget(groupEmpty(QStringLiteral("Сейчас ничего — отлично")));
    rows(g.toPay);

    // This block lists reminders and one-off payments together, so the condition is the joint
    // count and not g.pending alone: a single one-off without a receipt is enough to show it.
    if (g.pendingCount() > 0) {
        auto *block = new QWidget;
        block->setObjectName(QStringLiteral("payPendingBlock"));
        auto *col = new QVBoxLayout(block);
        col->setContentsMargins(0, Tl::Gap::line, 0, 0);
        col->setSpacing(Tl::Gap::tight);
        auto *head = textLabel(QStringLiteral("Оплачен, чек в обработке · ") + QString::number(g.pendingCount()),
                               Tl::Text::bodyBold.withColor(Tl::amber));
        head->setObjectName(QStringLiteral("payPendingTitle"));
        col->addWidget(head);
        col->addWidget(textLabel(QStringLiteral("⚠️ Не забудьте загрузить чеки! Платёж уйдёт в «Оплачено», когда "
                                                "прикрепите чек."),
                                 Tl::Text::note.withColor(Tl::amber), {.wrap = true}));
        _listColumn->addWidget(block);
        rows(g.pending);
        for (const ClubPayment &p : g.oneOffs) {
            // The id is copied because g is gone by the time of the click. attach() then looks the
            // payment up in the payload shown at that moment, not the one this line was drawn
            // from.
            const qint64 id = p.id;
            auto *line = new KV(p.title + QStringLiteral(" · разовый"), money(p.amount),
                                QStringLiteral("Оплачено ") + payFullDate(p.date) + QStringLiteral(" — загрузите чек"),
                                std::nullopt, [self, id] { if (self) self->attach(id); });
            line->setObjectName(QStringLiteral("payOneOff_%1").arg(id));
            _listColumn->addWidget(line);
        }
    }

    _listColumn->addWidget(groupHead(QStringLiteral("payGroupPaid"), QStringLiteral("Оплачено"), int(g.paid.size()),
                                     money(g.paidTotal)));
    if (g.paid.isEmpty())
        _listColumn->addWidget(groupEmpty(QStringLiteral("Пока ничего не оплачено")));
    rows(g.paid);

    _listColumn->addWidget(groupHead(QStringLiteral("payGroupLater"), QStringLiteral("Позже"), int(g.later.size()), {}));
    if (g.later.isEmpty())
        _listColumn->addWidget(groupEmpty(QStringLiteral("Нет")));
    rows(g.later);

    if (!g.paused.isEmpty()) {
        _listColumn->addWidget(
            groupHead(QStringLiteral("payGroupPaused"), QStringLiteral("Выключены"), int(g.paused.size()), {}));
        rows(g.paused);
    }
}

// No reminder means a one-off payment. The page passes itself as the context, so the toast appears
// on it after the sheet has done its work.
void PaymentsScreen::pay(const std::optional<Reminder> &reminder)
{
    if (_shown)
        openSheet(this, new MonthPaySheet(this, *_shown, reminder));
}

void PaymentsScreen::editReminder(const std::optional<Reminder> &reminder)
{
    if (_shown)
        openSheet(this, new ReminderForm(this, *_shown, reminder));
}

// Turns an id into the payment from the payload on show. If that payload does not have it, no
// sheet opens.
void PaymentsScreen::attach(qint64 paymentId)
{
    if (!_shown)
        return;
    if (const std::optional<ClubPayment> payment = _shown->payment(paymentId))
        attachTo(*payment);
}

// The caller brings the whole payment, so this works without _shown.
void PaymentsScreen::attachTo(const ClubPayment &payment) { openSheet(this, new PayReceiptSheet(this, payment)); }

void PaymentsScreen::addDoc(const Reminder &reminder, const QString &period)
{
    openSheet(this, new PeriodDocSheet(this, reminder, period));
}

// This sheet takes no context widget, unlike the pay, receipt and document sheets.
void PaymentsScreen::cancel(const ClubPayment &payment) { openSheet(this, new PayCancelSheet(payment)); }

void PaymentsScreen::openFile(qint64 fileId)
{
    const QPointer<PaymentsScreen> self(this);
    // The task is handed to runReported() because this function is no coroutine and cannot await
    // it.
    runReported(openServerFile(self, fileId), QStringLiteral("payment file"));
}
