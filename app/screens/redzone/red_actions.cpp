/*
 * Opens the sheets for unpaid bills: two that only show facts, for one bill and for a guest's
 * bills, and the forms that pay, forgive, cancel a payment, mark lines, add a phone, delete, add a
 * bill or notify. The coroutines test what their action requires and then await the sheet; a form
 * built here sends its write from its submit callback. A button on a fact sheet goes through
 * chain, which ends that sheet and starts the next action after it has been destroyed, so the two
 * don't stack. Bills are copied into the callbacks, and a sheet therefore works with the figures
 * it was opened with.
 */
#include "screens/redzone/red_actions.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/data/red_writes.h"
#include "core/formats.h"
#include "core/theme.h"
#include "screens/redzone/red_add_form.h"
#include "screens/redzone/red_notify.h"
#include "screens/redzone/red_pay_form.h"
#include "widgets/btn.h"
#include "widgets/form_fields.h"
#include "widgets/page_blocks.h"
#include "widgets/sheet.h"
#include "widgets/sheet_form.h"
#include "widgets/small_views.h"
#include "widgets/text_style.h"
#include "widgets/tl_card.h"
#include "widgets/toast.h"
#include "widgets/wrap_layout.h"
#include "widgets/write_run.h"

namespace {

QLabel *caption(const QString &text)
{
    return textLabel(text, Tl::Text::noteStrong.withColor(Tl::muted));
}

// The key becomes the object name, by which the button can be found in the widget tree. Without
// the two flags the look stays plain.
Btn *button(const QString &key, const QString &label, std::function<void()> run, bool primary = false,
            bool danger = false)
{
    BtnLook look;
    look.primary = primary;
    look.danger = danger;
    auto *b = new Btn(label, std::move(run), look);
    b->setObjectName(key);
    return b;
}

// The layout wraps, so buttons that don't fit the width go on to a new row. They are added before
// the layout has a widget, and setLayout then makes box their parent.
QWidget *buttonRow(const QList<QWidget *> &buttons)
{
    auto *box = new QWidget;
    auto *wrap = new WrapLayout(Tl::Gap::item, Tl::Gap::item);
    for (QWidget *b : buttons)
        wrap->addWidget(b);
    box->setLayout(wrap);
    return box;
}

// The sheets of facts close with their one button and change nothing.
SheetForm *factSheet(const QString &title, const QString &subtitle)
{
    auto *form = new SheetForm(title, QStringLiteral("Закрыть"));
    form->setSubtitle(subtitle);
    form->setSubmitKey(QStringLiteral("redClose"));
    form->setContentMaxWidth(560);
    // The submit has no work to do: it finishes at once with nullopt, meaning no error to show,
    // and the sheet can close.
    form->setOnSubmit([]() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; });
    form->setResult([] { return QVariant(false); });
    return form;
}

// A form's submit: the check's refusal, or the write, whose error the form
// shows.
QCoro::Task<std::optional<Refusal>> refusedWith(Refusal refused) { co_return refused; }

// Turns a write without a result into what a submit returns: nullopt once it has gone through. An
// exception from the write isn't caught here and reaches whoever awaits the submit. The task is
// taken by value so that it lives in this coroutine's frame until it is done.
QCoro::Task<std::optional<Refusal>> sent(QCoro::Task<> send)
{
    co_await std::move(send);
    co_return std::nullopt;
}

} // namespace

// The context is the widget over which the toasts and sheets appear. The callback isn't called in
// this class directly; it is handed to runForm with each form.
RedActions::RedActions(QWidget *context, std::function<void()> onChanged, QObject *parent)
    : QObject(parent), _context(context), _onChanged(std::move(onChanged))
{
}

void RedActions::refuse(const QString &text)
{
    // Without a context there is nowhere to show the message, and the refusal passes silently.
    if (_context)
        toast(_context, text);
}

// The forms go through here, which gives them the onChanged callback. The fact sheets use
// showSheet directly and so don't carry it.
QCoro::Task<bool> RedActions::sheet(QWidget *form)
{
    // The screen's callback: it still runs when this object went with its
    // page while the form was open.
    co_return co_await runForm(_context, form, _onChanged);
}

void RedActions::chain(QWidget *from, std::function<void()> next)
{
    // Looks up the sheet that holds the given widget. If there is none, nothing has to close and
    // the next step runs at once.
    SheetHost *host = SheetHost::of(from);
    const QPointer<RedActions> self(this);
    if (!host) {
        next();
        return;
    }
    // The signal comes from inside the host's destructor, so the call is queued: the next sheet
    // opens from the event loop and not in the middle of the teardown. Having this object as the
    // context also drops the connection if it is destroyed first, so the next step doesn't run for
    // a page that is gone.
    connect(host, &QObject::destroyed, this, [self, next] {
        if (self)
            next();
    }, Qt::QueuedConnection);
    // Comes after the connect on purpose: a host that went away during finish would otherwise send
    // its signal before anyone listened, and the next step would be lost. The sheet ends with no
    // result.
    host->finish(std::nullopt);
}

// ---- detail ----

SheetForm *RedActions::detailSheet(const Debt &bill)
{
    // The separator belongs to the phone, so a bill without one starts straight with the date.
    const QString sub = (bill.phone.isEmpty() ? QString() : bill.phone + QStringLiteral(" · "))
                        + QStringLiteral("не оплачен с ") + Red::ddmm(bill.at);
    auto *form = factSheet(bill.guest, sub);
    form->setObjectName(QStringLiteral("redDetail"));
    const QPointer<RedActions> self(this);
    // Wraps an action for a button or a line of this sheet: a tap closes the sheet, then runs the
    // action on the live object. self is tested at the tap and again after the closing, because
    // the page can go in between. The form is held as a plain pointer, as the widgets that keep
    // this callback sit on the form itself.
    const auto go = [self, form](std::function<void(RedActions *)> next) {
        return [self, form, next] {
            if (self)
                self->chain(form, [self, next] { if (self) next(self); });
        };
    };

    // A bill from a tab names its PC, with a dash when the id is empty; the others are shown as
    // added by hand.
    form->addField(new KV(QStringLiteral("Откуда"), bill.fromTab()
                                                        ? QStringLiteral("Открытый счёт на ПК #") + (bill.pcId.isEmpty() ? QStringLiteral("—") : bill.pcId)
                                                        : QStringLiteral("Добавлен вручную")));
    form->addField(new KV(QStringLiteral("Добавил(а)"), bill.by + QStringLiteral(", ") + ddmmHhmm(bill.at)));
    form->addField(new KV(QStringLiteral("Что произошло"), bill.comment.isEmpty() ? QStringLiteral("—") : bill.comment));
    // An empty promise leaves its line out, while an empty comment above keeps its line with a
    // dash.
    if (!bill.promise.isEmpty())
        form->addField(new KV(QStringLiteral("Что обещал"), bill.promise));
    form->addField(caption(QStringLiteral("Из чего сложился")));
    const QList<RedLine> lines = Red::linesOf(bill);
    for (const RedLine &l : lines)
        form->addField(new KV(l.label, money(l.amount), {}, Tl::text));
    form->addField(new KV(QStringLiteral("Сумма счёта"), money(bill.amount), {}, Tl::text));
    // Compares the marked lines with the number of lines in the bill. With two of three marked it
    // reads «списано 2 из 3» in grey; with three of three it becomes «✓ списано» in green. The
    // line can be tapped in both states, so marks can still be corrected.
    const int off = Red::offCount(bill);
    auto *lgLine = new KV(QStringLiteral("В Langame"),
                          off == lines.size() ? QStringLiteral("✓ списано")
                                              : QStringLiteral("списано %1 из %2").arg(off).arg(lines.size()),
                          {}, off == lines.size() ? Tl::green : Tl::muted,
                          go([bill](RedActions *a) { a->lg(bill); }));
    lgLine->setObjectName(QStringLiteral("redLgLine"));
    form->addField(lgLine);

    form->addField(caption(QStringLiteral("Уведомления гостю")));
    if (bill.notices.isEmpty())
        form->addField(new KV(QStringLiteral("Ещё не уведомляли"), QStringLiteral("—"), {}, Tl::red));
    for (const RedNotice &n : bill.notices)
        form->addField(new KV(ddmmHhmm(n.at) + QStringLiteral(" · ") + n.by, Red::noticeText(n.how), n.comment, Tl::text));

    form->addField(caption(QStringLiteral("Оплаты")));
    if (bill.payments.isEmpty())
        form->addField(new KV(QStringLiteral("Пока не платил"), QStringLiteral("—"), {}, Tl::muted));
    // Cancelled payments stay in the list, greyed and with a note, so the history remains complete
    // as the bill carries it.
    for (const RedPayment &pay : bill.payments) {
        QString note;
        // The note about a cancelled payment goes before the hint on undoing.
        if (pay.cancelled)
            note = QStringLiteral("отменена — принята по ошибке");
        else if (pay.canUndo)
            note = QStringLiteral("↩ принял по ошибке — нажмите, чтобы отменить");
        // Stays empty unless canUndo is set, and the line is then given no action. The flag comes
        // with the payment; nothing here works out who may cancel or for how long.
        std::function<void()> onTap;
        if (pay.canUndo)
            onTap = go([bill, pay](RedActions *a) { a->undo(bill, pay); });
        auto *line = new KV(ddmmHhmm(pay.at) + QStringLiteral(" · ") + pay.by + QStringLiteral(" · ") + Red::payText(pay),
                            money(pay.amount), note, pay.cancelled ? Tl::muted : Tl::text, onTap);
        line->setObjectName(QStringLiteral("redPayment_") + pay.id);
        form->addField(line);
    }

    if (bill.treat) {
        form->addField(caption(QStringLiteral("🎁 Угостили")));
        form->addField(new KV(QStringLiteral("Простили"), money(bill.treat->amount), {}, Tl::text));
        form->addField(new KV(QStringLiteral("Кто решил"), bill.treat->by + QStringLiteral(", ") + ddmmHhmm(bill.treat->at)));
        form->addField(new KV(QStringLiteral("Почему"), bill.treat->reason));
    }
    // Forgiveness is tested first, so a forgiven bill isn't reported as paid in full. Next comes a
    // closed bill, and otherwise the sum still owed. The colour below goes by isOpen() alone: red
    // while open, green after.
    const QString rest = bill.treat ? QStringLiteral("Угостили — долг закрыт")
                         : bill.isClosed() ? QStringLiteral("Оплачен полностью")
                                           : money(bill.left);
    auto *restLine = new KV(QStringLiteral("Осталось"), rest, {}, bill.isOpen() ? Tl::red : Tl::green);
    restLine->setObjectName(QStringLiteral("redRest"));
    form->addField(restLine);

    QList<QWidget *> buttons;
    // A bill that isn't open offers neither payment nor forgiveness. The right to forgive isn't
    // tested here: the button shows regardless, and treat() answers with a toast that says who may
    // do it.
    if (bill.isOpen()) {
        buttons << button(QStringLiteral("rzPayOne"), QStringLiteral("Оплатить"),
                          go([bill](RedActions *a) { a->pay({bill}); }), true);
        buttons << button(QStringLiteral("rzTreatOne_") + bill.id, QStringLiteral("🎁 Угостил"),
                          go([bill](RedActions *a) { a->treat({bill}); }));
    }
    buttons << button(QStringLiteral("rzLg"), QStringLiteral("Списал в Langame"), go([bill](RedActions *a) { a->lg(bill); }));
    // Offered only while the bill has no phone, so this sheet gives no way to change one already
    // there.
    if (bill.phone.isEmpty())
        buttons << button(QStringLiteral("rzPhone"), QStringLiteral("Добавить телефон"),
                          go([bill](RedActions *a) { a->phone(bill); }));
    if (isOwner())
        buttons << button(QStringLiteral("rzDelete"), QStringLiteral("Удалить счёт"),
                          go([bill](RedActions *a) { a->remove(bill); }), false, true);
    form->addField(buttonRow(buttons));
    return form;
}

// Taken by value, as in the other coroutines here: a parameter lives in the coroutine's frame, so
// the bill stays valid while the sheet is open even if the caller's list has been replaced.
QCoro::Task<> RedActions::detail(Debt bill)
{
    if (!_context)
        co_return;
    co_await showSheet(_context, detailSheet(bill));
}

// ---- one guest's bills ----

SheetForm *RedActions::groupSheet(const QList<Debt> &bills)
{
    const qint64 left = Red::leftOf(bills);
    const int n = int(bills.size());
    auto *form = factSheet(Red::namesOf(bills), QStringLiteral("счетов: %1 · к оплате ").arg(n) + money(left));
    form->setObjectName(QStringLiteral("redGroup"));
    const QPointer<RedActions> self(this);
    const auto go = [self, form](std::function<void(RedActions *)> next) {
        return [self, form, next] {
            if (self)
                self->chain(form, [self, next] { if (self) next(self); });
        };
    };
    // The two buttons on top pass the whole list. Those on the cards below pass a list of one
    // bill, so the same pay and treat serve both.
    form->addField(buttonRow({button(QStringLiteral("rzPayAll"), QStringLiteral("Оплатить все · ") + money(left),
                                     go([bills](RedActions *a) { a->pay(bills); }), true),
                              button(QStringLiteral("rzTreatAll"), QStringLiteral("🎁 Угостил — все %1").arg(n),
                                     go([bills](RedActions *a) { a->treat(bills); }))}));
    // The cards don't test isOpen(): each offers payment and shows the rest in red. The list is
    // therefore expected to hold open bills.
    for (const Debt &bill : bills) {
        auto *card = new TlCard;
        card->setObjectName(QStringLiteral("rzBill_") + bill.id);
        card->body()->setSpacing(Tl::Gap::tight);
        QString head = ddmmHhmm(bill.at);
        if (!bill.pcId.isEmpty())
            head += QStringLiteral(" · ПК #") + bill.pcId;
        head += QStringLiteral(" · ") + bill.guest;
        card->body()->addWidget(textLabel(head, Tl::Text::bodyBold, {.wrap = true}));
        for (const RedLine &l : Red::linesOf(bill))
            card->body()->addWidget(new KV(l.label, money(l.amount), {}, Tl::text));
        // Shown with a minus so that the card reads as a sum: lines worth 1000, then −400 paid,
        // then 600 left. The rest is taken from the bill and not calculated here.
        if (bill.paid > 0)
            card->body()->addWidget(new KV(QStringLiteral("Уже оплачено"), minusMoney(bill.paid), {}, Tl::text));
        card->body()->addWidget(new KV(QStringLiteral("Осталось"), money(bill.left), {}, Tl::red));
        // The bill's id is part of the object names, as the same three buttons appear once per
        // card.
        card->body()->addWidget(buttonRow(
            {button(QStringLiteral("rzPayThis_") + bill.id, QStringLiteral("Оплатить этот"),
                    go([bill](RedActions *a) { a->pay({bill}); }), true),
             button(QStringLiteral("rzTreatOne_") + bill.id, QStringLiteral("🎁 Угостил"),
                    go([bill](RedActions *a) { a->treat({bill}); })),
             button(QStringLiteral("rzMore_") + bill.id, QStringLiteral("Подробно"),
                    go([bill](RedActions *a) { a->detail(bill); }))}));
        form->addField(card);
    }
    return form;
}

// An empty list opens nothing, so the sheet can rely on at least one bill for its heading and
// totals.
QCoro::Task<> RedActions::group(QList<Debt> bills)
{
    if (!_context || bills.isEmpty())
        co_return;
    co_await showSheet(_context, groupSheet(bills));
}

// ---- payment ----

QCoro::Task<> RedActions::pay(QList<Debt> bills)
{
    if (bills.isEmpty())
        co_return;
    // Money can be taken only into an open shift. Testing it here covers the buttons of both
    // sheets, which lead to this method without looking at the shift themselves.
    if (!_data.shiftOpen) {
        refuse(QStringLiteral("Смена закрыта — откройте смену в «Кассе»"));
        co_return;
    }
    co_await sheet(new RedPayForm(bills, _context));
}

// ---- forgive ----

SheetForm *RedActions::treatForm(const QList<Debt> &bills)
{
    // The amount forgiven is what is still owed, not the original sum, and the same figure stands
    // in the button, the subtitle and the hint.
    const qint64 sum = Red::leftOf(bills);
    // One bill is named by its date, several by their number. first() needs a list that isn't
    // empty, which treat() makes sure of before building the form.
    const QString what = bills.size() == 1 ? QStringLiteral("Неоплаченный счёт от ") + Red::ddmm(bills.first().at)
                                           : QStringLiteral("Все неоплаченные счета гостя (%1)").arg(bills.size());
    auto *form = new SheetForm(QStringLiteral("🎁 Угостил · ") + Red::namesOf(bills),
                               QStringLiteral("Угостил — простить ") + money(sum));
    form->setObjectName(QStringLiteral("rzTreatForm"));
    form->setSubtitle(what + QStringLiteral(" · простить ") + money(sum));
    auto *reason = new FloatingField(QStringLiteral("Почему угостили *"));
    reason->setObjectName(QStringLiteral("rzReason"));
    reason->setPlaceholderText(QStringLiteral("Например: постоянный гость, день рождения"));
    form->addField(reason, QStringLiteral("reason"));
    form->addField(hintLabel(QStringLiteral("Долг ") + money(sum)
                            + QStringLiteral(" закроется без денег — касса не меняется. Во вкладке «🎁 Угостили» будет видно, кто решил и почему.")));
    // A plain function that returns a task, not a coroutine itself, which is why a refusal also
    // has to be wrapped into one. The reason is checked first, so a refused text sends no write.
    form->setOnSubmit([reason, bills] {
        const QString why = reason->text();
        if (auto refused = Red::forgiveCheck(why))
            return refusedWith(*refused);
        return sent(Red::postForgive(bills, why));
    });
    return form;
}

QCoro::Task<> RedActions::treat(QList<Debt> bills)
{
    if (bills.isEmpty())
        co_return;
    // The right is tested before the form is built, so nobody types a reason only to be turned
    // away. The toast names who may forgive and where the right is switched on.
    if (!canTreat()) {
        refuse(QStringLiteral("🎁 Угостить может директор или управляющий. Кассиру — включите право «Угостить гостя» в «Сотрудники → Роли и права»"));
        co_return;
    }
    co_await sheet(treatForm(bills));
}

// ---- cancel a payment ----

SheetForm *RedActions::undoForm(const Debt &bill, const RedPayment &payment)
{
    // The subtitle repeats the sum, the way of payment, who took it and when, so that the right
    // payment can be recognised before it is cancelled.
    auto *form = new SheetForm(QStringLiteral("Отменить оплату · ") + bill.guest, QStringLiteral("Отменить оплату"));
    form->setObjectName(QStringLiteral("rzUndoForm"));
    form->setSubtitle(money(payment.amount) + QStringLiteral(" · ") + Red::payText(payment) + QStringLiteral(" · принял(а) ")
                      + payment.by + QStringLiteral(" в ") + hhmm(payment.at));
    form->setDanger(true);
    form->addField(hintLabel(QStringLiteral("Оплата уйдёт из кассы этой смены, счёт ") + bill.guest
                            + QStringLiteral(" снова будет «не оплачен». Если деньги принесли за другого гостя — после этого нажмите «Оплатить» у него.")));
    // The write needs only the payment's id, so the callback keeps that and not the whole payment.
    const QString id = payment.id;
    form->setOnSubmit([id] { return sent(Red::postPaymentCancel(id)); });
    return form;
}

// Makes no test of its own: in the detail sheet only a payment with canUndo set has the tap that
// leads here.
QCoro::Task<> RedActions::undo(Debt bill, RedPayment payment)
{
    co_await sheet(undoForm(bill, payment));
}

// ---- Langame marks ----

SheetForm *RedActions::lgForm(const Debt &bill)
{
    auto *form = new SheetForm(QStringLiteral("Списал в Langame · ") + bill.guest, QStringLiteral("Сохранить"));
    form->setObjectName(QStringLiteral("rzLgForm"));
    form->setSubtitle(QStringLiteral("Отметьте, что уже списали в Langame — второй раз списывать не нужно"));
    // The ticked lines in the order they were ticked, the earlier marks first.
    auto ticked = std::make_shared<QList<int>>();
    // A mark is tied to a line by its index in this list, so the indexes sent on saving mean
    // something only in the order that linesOf gives.
    const QList<RedLine> lines = Red::linesOf(bill);
    for (int i = 0; i < lines.size(); ++i)
        if (bill.mark(i))
            ticked->append(i);
    for (int i = 0; i < lines.size(); ++i) {
        auto *row = new QWidget;
        auto *h = plainRow(row, Tl::Gap::line);
        auto *box = new QCheckBox;
        box->setObjectName(QStringLiteral("rzLgLine_%1").arg(i));
        box->setChecked(ticked->contains(i));
        // Connected after setChecked, so the first ticks don't fire it. Removing before adding
        // keeps an index from appearing twice and moves a line ticked again to the end: starting
        // from 0, 2, ticking 1 gives 0, 2, 1; unticking 0 and ticking it again gives 2, 1, 0. The
        // list is shared by the boxes and the submit, so it outlives this function.
        connect(box, &QCheckBox::toggled, box, [ticked, i](bool on) {
            ticked->removeAll(i);
            if (on)
                ticked->append(i);
        });
        h->addWidget(box, 0, Qt::AlignTop);
        auto *text = new QVBoxLayout;
        text->setSpacing(Tl::Gap::hair);
        text->addWidget(textLabel(lines[i].label, Tl::Text::body, {.wrap = true}));
        // Shows who made the earlier mark and when. It describes the bill as it was opened and
        // doesn't follow the box.
        if (const RedMark *m = bill.mark(i))
            text->addWidget(textLabel(m->by + QStringLiteral(" · ") + Red::ddmm(m->at), Tl::Text::note.withColor(Tl::green)));
        h->addLayout(text, 1);
        h->addWidget(textLabel(money(lines[i].amount), Tl::Text::mutedLabel), 0, Qt::AlignTop);
        form->addField(row);
    }
    form->addField(hintLabel(QStringLiteral("Сначала спишите в Langame, затем отметьте здесь. Галочку можно снять, если отметили по ошибке.")));
    const QString id = bill.id;
    // The list is read at the moment of saving and goes out whole, not as a set of changes; an
    // unticked line is simply absent from it.
    form->setOnSubmit([id, ticked] { return sent(Red::postLgMarks(id, *ticked)); });
    return form;
}

QCoro::Task<> RedActions::lg(Debt bill)
{
    co_await sheet(lgForm(bill));
}

// ---- phone ----

SheetForm *RedActions::phoneForm(const Debt &bill)
{
    auto *form = new SheetForm(QStringLiteral("Телефон · ") + bill.guest, QStringLiteral("Сохранить"));
    form->setObjectName(QStringLiteral("rzPhoneForm"));
    auto *field = new FloatingField(QStringLiteral("Телефон *"));
    field->setObjectName(QStringLiteral("rzPhoneField"));
    // The hint only picks a suitable on-screen keyboard. It doesn't limit what can be typed or
    // pasted.
    field->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    field->setText(QStringLiteral("+7 "));
    form->addField(field);
    const QString id = bill.id;
    // The field is read when the form is submitted, and its text goes out as it stands, the
    // prefilled «+7 » included.
    form->setOnSubmit([id, field] { return sent(Red::postDebtPhone(id, field->text())); });
    return form;
}

QCoro::Task<> RedActions::phone(Debt bill)
{
    co_await sheet(phoneForm(bill));
}

// ---- the owner's delete ----

SheetForm *RedActions::removeForm(const Debt &bill)
{
    auto *form = new SheetForm(QStringLiteral("Удалить счёт · ") + bill.guest, QStringLiteral("Удалить"));
    form->setObjectName(QStringLiteral("rzDeleteForm"));
    // Tells whether money is still owed before the bill is deleted: an open bill shows the unpaid
    // rest, any other is called paid.
    form->setSubtitle(QStringLiteral("Сумма ") + money(bill.amount)
                      + (bill.isOpen() ? QStringLiteral(" · не оплачено ") + money(bill.left) : QStringLiteral(" · уже оплачен")));
    form->setDanger(true);
    auto *reason = new FloatingField(QStringLiteral("Почему удаляете *"));
    reason->setObjectName(QStringLiteral("rzReason"));
    reason->setPlaceholderText(QStringLiteral("Например: ошибка кассира, дубль"));
    form->addField(reason, QStringLiteral("reason"));
    form->addField(hintLabel(QStringLiteral("Счёт пропадёт из «Неоплаченных счетов» и итогов. Уже принятые оплаты останутся в кассе своих смен. Запись об удалении — в журнале.")));
    const QString id = bill.id;
    // Follows the same path as forgiving, with a check of its own: a refused reason comes back to
    // the form and no removal is sent.
    form->setOnSubmit([id, reason] {
        const QString why = reason->text();
        if (auto refused = Red::removeCheck(why))
            return refusedWith(*refused);
        return sent(Red::postDebtRemoval(id, why));
    });
    return form;
}

// Tests the owner again although the detail sheet already hides the button, so a call from
// elsewhere is stopped too. It returns without a toast.
QCoro::Task<> RedActions::remove(Debt bill)
{
    // The owner's alone: the button shows only to the owner.
    if (!isOwner())
        co_return;
    co_await sheet(removeForm(bill));
}

// ---- the manual bill and the notice ----

QCoro::Task<> RedActions::add()
{
    co_await sheet(new RedAddForm);
}

// With no bills there is nobody to notify, and no form opens. Neither the shift nor any right is
// tested here.
QCoro::Task<> RedActions::notify(QList<Debt> bills)
{
    if (bills.isEmpty())
        co_return;
    co_await sheet(new RedNotifyForm(bills));
}
