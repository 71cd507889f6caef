// TabActions: links, place changes, the red zone, the bill by messenger and
// the ways back for a closed bill. The object may go with its page while a
// request runs: after every await only copies of the callback and the
// context are used.

#include <QLabel>
#include <QPointer>

#include "core/club_time.h"
#include "core/data/bill_moves.h"
#include "core/data/bookings.h"
#include "core/data/free_topups.h"
#include "core/errors.h"
#include "core/platform.h"
#include "screens/bills/link_sheets.h"
#include "screens/bills/phone_sheet.h"
#include "screens/bills/place_sheets.h"
#include "screens/bills/receipt.h"
#include "screens/bills/tab_actions.h"
#include "core/wa_bill.h"
#include "widgets/confirm_dialog.h"
#include "widgets/sheet.h"
#include "widgets/write_run.h"

namespace {

// Made outside the coroutine: GCC 12 cannot compile a braced list of
// QStringLiteral texts inside one.
ConfirmAsk untreatAsk(const QString &guest)
{
    return {.title = QStringLiteral("Вернуть угощение в открытые?"),
            .text = QStringLiteral("«🎁 Угостил гостя» ") + guest
                    + QStringLiteral(" снова будет открыт как был: всё, что взял, и остаток угощения."),
            .no = QStringLiteral("Отмена"),
            .yes = QStringLiteral("Вернуть"),
            .yesKey = QStringLiteral("untreatYes")};
}

} // namespace

void TabActions::say(const QString &text) const { sayOn(_context, text); }

// ---- links ----

QCoro::Task<> TabActions::link(Tab tab)
{
    const QList<Tab> candidates = linkCandidates(open(), tab);
    if (candidates.isEmpty()) {
        say(QStringLiteral("Других открытых счетов нет — связывать не с чем"));
        co_return;
    }
    // The toast appears only if the form closed with success; a dismissed form says nothing.
    co_await sheetSaying(new LinkSheet(tab, candidates), QStringLiteral("Счета связаны — «Оплатил» закроет все сразу"));
}

QCoro::Task<> TabActions::unlink(Tab tab)
{
    // Named apart from the co_await: GCC 12 destroys a temporary closure inside one twice.
    const std::function<QCoro::Task<>()> sending = [id = tab.id] { return postTabUnlink(id); };
    // The press is keyed by the bill, so this write and the others on the same bill exclude one
    // another, even when started from different cards.
    co_await write(pressFor(tab), sending, tab.guest + QStringLiteral(" теперь платит сам"));
}

QCoro::Task<> TabActions::linkTo(Tab tab, TabSummary other)
{
    // postTabLink takes a list of bills; here the other bill was already chosen, so the list has
    // one entry and no form is needed.
    const QStringList ids{other.id};
    const std::function<QCoro::Task<>()> sending = [id = tab.id, ids] { return postTabLink(id, ids); };
    co_await write(pressFor(tab), sending, QStringLiteral("Счета связаны — «Оплатил» закроет оба"));
}

QCoro::Task<> TabActions::merge(Tab tab, TabSummary dup)
{
    co_await sheetSaying(new MergeSheet(tab, dup), QStringLiteral("Объединено — теперь это один счёт"));
}

QCoro::Task<> TabActions::linkLg(Tab tab, TimeLine line)
{
    // The top-ups are read before the form is built, so the page and this object may both go while
    // the cashier waits.
    const QPointer<TabActions> self(this);
    const QPointer<QWidget> context = _context;
    QList<FreeTopup> topups;
    QString failure;
    try {
        topups = co_await loadFreeTopups(tab.id);
    } catch (...) {
        // Only the text is kept here, so that a failure and a success pass the same check of the
        // page below.
        failure = errorText(std::current_exception());
    }
    // With the page gone or hidden, neither the toast nor the form should turn up over something
    // else. self is checked too, because sheet() is a member call.
    if (!self || !context || !context->isVisible())
        co_return;
    // A failed read says why rather than leaving the tap unanswered.
    if (!failure.isEmpty()) {
        sayOn(context, failure);
        co_return;
    }
    co_await sheet(new LgLinkSheet(tab, line, topups));
}

QCoro::Task<> TabActions::unlinkLg(Tab tab, TimeLine line)
{
    const std::function<QCoro::Task<>()> sending = [id = tab.id, lineId = line.id] { return postLgUnlink(id, lineId); };
    co_await write(pressFor(tab), sending, QStringLiteral("Отвязано — само больше не свяжется, связать можно вручную"));
}

// ---- place changes ----

QCoro::Task<> TabActions::move(Tab tab)
{
    const QPointer<TabActions> self(this);
    const QString id = tab.id;
    // MoveSheet calls this on every change of the number and again at submit. Leaving out the
    // bill's own id keeps it from blocking itself: for a bill at PC 5, typing 5 finds only some
    // other bill there. Once this object is gone the answer is nobody.
    auto lookup = [self, id](std::optional<int> pc) -> std::optional<Tab> {
        if (!self)
            return std::nullopt;
        return self->busy(pc, id);
    };
    co_await sheet(new MoveSheet(tab, std::move(lookup)));
}

QCoro::Task<> TabActions::away(Tab tab) { co_await sheet(new AwaySheet(tab)); }

QCoro::Task<> TabActions::seat(Tab tab) { co_await sheet(new SeatSheet(tab, clockNow())); }

QCoro::Task<> TabActions::cancel(Tab tab) { co_await sheet(new CancelSheet(tab)); }

QCoro::Task<> TabActions::red(Tab tab)
{
    // Checked before the form opens, so the cashier learns the reason from a toast instead of
    // filling in a form for nothing.
    if (const auto refused = redRefusal(tab)) {
        say(*refused);
        co_return;
    }
    co_await sheet(new RedSheet(tab));
}

// ---- the bill by messenger ----

QCoro::Task<std::optional<QString>> TabActions::askPhone(Tab tab)
{
    if (!_context)
        co_return std::nullopt;
    // Copied before the await, since the page's refresh must run even if this object went while
    // the phone was being typed.
    const auto onChanged = _onChanged;
    auto *form = new PhoneSheet(tab);
    const auto result = co_await showSheet(_context, form);
    // No result means the sheet was dismissed without storing a phone.
    if (!result)
        co_return std::nullopt;
    // The phone is on the bill now, whatever happens to the picture.
    if (onChanged)
        onChanged();
    // PhoneSheet sets the server's stored phone as its result, so this may differ from what was
    // typed.
    co_return result->toString();
}

QCoro::Task<> TabActions::sendWa(Tab tab)
{
    const QPointer<TabActions> self(this);
    const QPointer<QWidget> context = _context;
    const auto said = [context](const QString &text) { sayOn(context, text); };
    // Kept apart from tab, which is a copy from before the phone was asked for and would still
    // hold the old number.
    QString phone = tab.phone;
    if (!waPhone(phone)) {
        const auto asked = co_await askPhone(tab);
        // self is needed as well as the answer, because matesOf() below reads through this object.
        if (!asked || !self)
            co_return;
        phone = *asked;
    }
    // The bill comes first and its linked bills follow, so one picture and one message cover the
    // whole group.
    QList<Tab> group{tab};
    group << matesOf(tab);
    const WaBill bill = waBill(group, phone);

    bool copied = false;
    try {
        const QByteArray png = billPng(tab.guest, bill.rows, bill.subtitle, bill.amount, bill.texts);
        copied = copyImage(png);
        // The save dialog opens only when the clipboard did not take the picture. Cancelling it
        // ends the action without opening the chat, as there would be no picture to send.
        if (!copied && !Platform::files().save(QStringLiteral("Сохранить картинку счёта"),
                                               QStringLiteral("schet-zelmor.png"), png))
            co_return; // the cashier cancelled the save
    } catch (...) {
        said(QStringLiteral("Не получилось: ") + errorText(std::current_exception()));
        co_return;
    }

    const QString digits = waPhone(phone).value_or(QString());
    if (!openWaChat(digits, bill.message)) {
        // The text depends on copied, because the cashier has the picture either on the clipboard
        // or in a file.
        said(waNotOpened(copied));
        co_return;
    }
    said(copied ? QStringLiteral("Картинка счёта скопирована — в чате нажмите Ctrl+V и «Отправить»")
                : QStringLiteral("Картинку скопировать не удалось — она сохранена файлом, прикрепите её в чат"));
}

// ---- closed bills back to open ----

QCoro::Task<bool> TabActions::untreat(Tab tab)
{
    if (!_context)
        co_return false;
    // Taken before the question is asked and held until the write: a second tap while the dialog
    // is open finds the press refused and gets false.
    Press press = pressFor(tab);
    if (!press)
        co_return false;
    // Filled in before the dialog, while _onChanged can still be read.
    WriteReport report;
    report.done = QStringLiteral("🎁 ") + tab.guest + QStringLiteral(" — снова в открытых");
    // The reopened treat shows at once rather than with the next poll.
    report.after = _onChanged;
    const QPointer<QWidget> context = _context;
    const auto answer = co_await askConfirm(_context, untreatAsk(tab.guest));
    // False tells ReceiptSheet to stay open.
    if (!answer.yes)
        co_return false;
    const auto sending = [id = tab.id] { return postUntreat(id); };
    // Calls runWrite directly with the copied context rather than write(), which would read the
    // members of an object that may be gone.
    co_return co_await runWrite(context, std::move(press), sending, report);
}

QCoro::Task<> TabActions::unpay(Tab tab)
{
    if (!_context)
        co_return;
    // The sheet's result is not used: UnpaySheet posts the request and words its own toast on the
    // page passed to it.
    co_await showSheet(_context, new UnpaySheet(tab, _context));
}
