/*
 * Shows a closed bill as rows of label and value, and carries a wrongly closed one back to open.
 * The two ways back differ: a treat is reopened while the receipt stays up behind the question,
 * whereas for a payment the receipt closes first and TabActions then shows UnpaySheet, which
 * checks the amount and posts it. The actions and the page are held through QPointer, since either
 * may be gone by the time a sheet needs them.
 */
#include "screens/bills/receipt.h"

#include <QLabel>

#include "core/data/pay_method.h"
#include "core/formats.h"
#include "screens/bills/tab_actions.h"
#include "widgets/btn.h"
#include "widgets/form_fields.h"
#include "widgets/money_field.h"
#include "widgets/page_blocks.h"
#include "widgets/sheet.h"
#include "widgets/text_style.h"
#include "widgets/write_run.h"

namespace {

KV *kv(const QString &label, const QString &value, const QString &note = {}, std::optional<QColor> color = std::nullopt)
{
    return new KV(label, value, note, color);
}

} // namespace

ReceiptSheet::ReceiptSheet(const Tab &tab, TabActions *actions, QWidget *parent)
    : SheetForm(tab.guest + QStringLiteral(" · ") + pcName(tab), QStringLiteral("Закрыть"), parent), _tab(tab),
      _actions(actions)
{
    setObjectName(QStringLiteral("receipt_") + tab.id);
    setSubmitKey(QStringLiteral("receiptClose"));
    QString sub = QStringLiteral("Сел ") + ddmmHhmm(tab.seatedAt) + QStringLiteral(" · закрыт ") + ddmmHhmm(tab.closedAt);
    if (!tab.closedBy.isEmpty())
        sub += QStringLiteral(" · ") + tab.closedBy;
    setSubtitle(sub);
    setGaps({.field = 0, .errorAbove = 12, .errorBelow = 10, .submitAbove = 16});

    for (const TimeLine &t : tab.time)
        addField(kv(t.label, money(t.amount), hhmm(t.at) + QStringLiteral(" · ") + t.by));
    // The amount is worked out for the row: 3 pieces at 150 show as 450.
    for (const BarLine &b : tab.items)
        addField(kv(b.name + QStringLiteral(" ×") + QString::number(b.qty), money(b.qty * b.price)));
    // The total is the bill's own figure and is not summed from the rows above.
    auto *total = kv(QStringLiteral("Итого"), money(tab.total));
    total->setObjectName(QStringLiteral("receiptTotal"));
    addField(total);

    if (tab.treated()) {
        // treated() does not promise that the treat's details came along, so an absent one is
        // replaced by a default. A treat without an amount shows the bill's total instead.
        const TreatInfo treat = tab.treat.value_or(TreatInfo{});
        addField(kv(QStringLiteral("🎁 Угостили"), money(treat.amount.value_or(tab.total)), {}, Tl::lightBronze));
        if (treat.kept > 0)
            addField(kv(QStringLiteral("Остаток оставлен в клубе"), money(treat.kept)));
        if (!treat.by.isEmpty())
            addField(kv(QStringLiteral("Закрыл"), treat.by));
        if (!treat.reason.isEmpty())
            addField(kv(QStringLiteral("За что"), treat.reason));
    }
    if (tab.payment && tab.payment->group)
        addField(kv(QStringLiteral("🔗 Оплачено вместе"), tab.payment->group->join(QStringLiteral(", "))));
    if (tab.paid()) {
        addField(kv(QStringLiteral("Оплата"), methodText(tab.payment)));
        // The same fallback for a paid bill without payment details, so the rows below can read
        // the fields without checking.
        const TabPayment pay = tab.payment.value_or(TabPayment{});
        const QList<QPair<QString, qint64>> extras{{QStringLiteral("Из депозита"), pay.deposit},
                                                   {QStringLiteral("Вернули гостю"), pay.depositBack},
                                                   {QStringLiteral("Оставлен на депозите"), pay.depositKept},
                                                   {QStringLiteral("Сдача"), pay.change}};
        // Zero amounts get no row: 300 from the deposit and 50 in change, with the other two at 0,
        // add two rows.
        for (const auto &[label, amount] : extras)
            if (amount > 0)
                addField(kv(label, money(amount)));
    }
    if (!tab.reason.isEmpty())
        addField(kv(tab.movedToRed() ? QStringLiteral("Что произошло") : QStringLiteral("Причина"),
                    tab.reason));

    if (tab.canUntreat) {
        auto *back = new Btn(QStringLiteral("↩️ Закрыли по ошибке — вернуть в открытые"), [this] { untreat(); },
                             {.text = true, .color = Tl::amber});
        back->setObjectName(QStringLiteral("untreat_") + tab.id);
        addField(back);
    }
    if (tab.canUnpay) {
        auto *back = new Btn(QStringLiteral("↩️ Оплатил по ошибке — вернуть счёт в открытые"), [this] { unpay(); },
                             {.text = true, .color = Tl::amber});
        back->setObjectName(QStringLiteral("unpay_") + tab.id);
        addField(back);
    }
    // There is nothing to send, so the handler reports no refusal at once and the button merely
    // closes the receipt.
    setOnSubmit([]() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; });
}

QCoro::Task<> ReceiptSheet::untreat()
{
    if (!_actions)
        co_return;
    // The confirmation and the request both run inside the await, and the receipt may be gone when
    // they end.
    const QPointer<ReceiptSheet> self(this);
    const bool done = co_await _actions->untreat(_tab);
    // A declined question or a failed write gives false, and the receipt stays open with its
    // button.
    if (done && self)
        if (SheetHost *host = SheetHost::of(this))
            host->finish(true);
}

void ReceiptSheet::unpay()
{
    // Both are copied before finish(), which may take this sheet and its members with it; after
    // that call only the locals are used.
    const QPointer<TabActions> actions = _actions;
    const Tab tab = _tab;
    if (SheetHost *host = SheetHost::of(this))
        host->finish(true);
    // The receipt has gone: the sheet opens on the page through its actions.
    if (actions)
        actions->unpay(tab);
}

UnpaySheet::UnpaySheet(const Tab &tab, QWidget *context, QWidget *parent)
    : SheetForm(QStringLiteral("Вернуть счёт в открытые"), QStringLiteral("Вернуть счёт"), parent), _tab(tab),
      _context(context)
{
    setObjectName(QStringLiteral("unpaySheet"));
    setSubmitKey(QStringLiteral("unpaySubmit"));
    setSubtitle(tab.guest + QStringLiteral(" · ") + pcName(tab) + QStringLiteral(" · по счёту ") + money(tab.total)
                + QStringLiteral(" · отмечено «Оплатил» в ") + hhmm(tab.closedAt));
    addField(new FieldLabel(QStringLiteral("Сколько гость на самом деле заплатил")));
    _amount = new MoneyField({.hint = QStringLiteral("0 — ничего не платил"), .fieldKey = QStringLiteral("unpayAmount")});
    addField(_amount, QStringLiteral("amount"));
    addField(new FieldLabel(QStringLiteral("Чем")));
    PickChips::Options methods;
    // The method's key is the value that reaches _unpay.method; the label is only for the eye.
    for (const QString &key : {PayMethod::cash, PayMethod::bank, PayMethod::pos, PayMethod::freedom})
        methods << qMakePair(QVariant(key), payMethodLabel(key, PayLabel::Chip));
    // The chips start from the default in _unpay, so the method on screen and the one sent agree
    // even if no chip is tapped.
    auto *chips = new PickChips(methods, _unpay.method);
    chips->setObjectName(QStringLiteral("unpayMethod"));
    connect(chips, &PickChips::picked, this, [this](const QVariant &v) { _unpay.method = v.toString(); });
    addField(chips);
    addField(textLabel(QStringLiteral("Оплата ") + money(tab.total) + QStringLiteral(" (") + methodText(tab.payment)
                           + QStringLiteral(") отменится, счёт снова будет в «Открытых». Заплаченное останется «оплатил часть»."),
                       Tl::Text::mutedNote, {.wrap = true}));
    setOnSubmit([this] { return save(); });
}

QCoro::Task<std::optional<Refusal>> UnpaySheet::save()
{
    _unpay.amount = _amount->text();
    // The bill's total goes along so that the amount can be judged against it; a refusal returns
    // before anything is posted.
    if (auto refused = unpayCheck(_unpay, _tab.total))
        co_return refused;
    const QString guest = _tab.guest;
    // Parsed only for the toast, while the request carries the text itself. With 0 the toast says
    // just that the bill is open again; with 500 it adds the sum paid.
    const qint64 amount = parseMoney(_unpay.amount).value_or(0);
    // Taken before the await together with the guest's name, because the toast is worded when the
    // sheet may no longer exist. A post that throws skips the toast.
    const QPointer<QWidget> context = _context;
    co_await postUnpay(_tab.id, _unpay);
    sayOn(context, QStringLiteral("Счёт ") + guest + QStringLiteral(" снова открыт")
                       + (amount > 0 ? QStringLiteral(" · оплачено ") + money(amount) : QString()));
    co_return std::nullopt;
}
