/*
 * Builds the form for a cash refund, checks what was typed and sends it. The constructor fills the
 * fields from the prefill and hands save() to the form as its submit action. save() copies the
 * fields into a draft, stops at a refusal from refundCheck(), and otherwise posts the draft under
 * the sheet's current clientId. The id changes after a post that went through, so a repeated
 * attempt carries the old one.
 */
#include "screens/cash/refund_sheet.h"

#include <QLineEdit>

#include "core/data/cash_adjust.h"
#include "core/formats.h"
#include "widgets/goods_parts.h"
#include "screens/cash/adjust_send.h"
#include "widgets/form_fields.h"
#include "widgets/money_field.h"
#include "widgets/sheet.h"
#include "widgets/text_style.h"

QString RefundSheet::prefillText(std::optional<qint64> amount)
{
    // A negative amount would lose its sign in the field and come back as
    // a refund of the same size: such a payment starts the field empty.
    if (!amount || *amount <= 0)
        return {};
    return fieldDigits(*amount);
}

RefundSheet::RefundSheet(const RefundPrefill &prefill, QWidget *context, QWidget *parent)
    : SheetForm(QStringLiteral("Возврат гостю"), QStringLiteral("Вернуть наличными"), parent), _context(context),
      _clientId(newClientId()),
      _part(prefill.part == QLatin1String("bar") ? QStringLiteral("bar") : QStringLiteral("time"))
{
    // The part has been narrowed by now: whatever is not exactly "bar" became "time", so one of
    // the two chips below is picked from the start.
    setObjectName(QStringLiteral("refundSheet"));
    setSubtitle(QStringLiteral("Деньги отдаём наличными из кассы"));
    setDanger(true);

    addField(new FieldLabel(QStringLiteral("Сколько вернуть *")));
    _amount = new MoneyField({.hint = QStringLiteral("₸ 0"), .big = false, .autofocus = true,
                              .fieldKey = QStringLiteral("rfAmount")});
    _amount->setText(prefillText(prefill.amount));
    addField(_amount, QStringLiteral("amount"));

    _guest = new HintField(QStringLiteral("Гость"), QStringLiteral("Имя"), QStringLiteral("rfGuest"));
    _guest->setText(prefill.guest);
    addField(_guest);

    _parts = new PickChips({{QStringLiteral("time"), QStringLiteral("Время / пополнение")},
                            {QStringLiteral("bar"), QStringLiteral("Товар бара")}},
                           _part);
    _parts->setObjectName(QStringLiteral("rfPart"));
    // save() reads _part and not the chips, so this connection has to keep it in step with the
    // pick.
    connect(_parts, &PickChips::picked, this, [this](const QVariant &v) { _part = v.toString(); });
    addField(_parts);

    _why = new HintField(QStringLiteral("Почему возвращаем *"),
                         QStringLiteral("Например: ошибся суммой при оплате через приложение"), QStringLiteral("rfWhy"));
    addField(_why, QStringLiteral("why"));

    addField(hintLabel(QStringLiteral("Деньги выдаются наличными из кассы. Если возвращаете пополнение — спишите "
                                     "эту сумму с баланса гостя в Langame.")));

    setOnSubmit([this] { return save(); });
}

QCoro::Task<std::optional<Refusal>> RefundSheet::save()
{
    RefundDraft draft;
    draft.amount = _amount->text();
    draft.guest = _guest->text();
    draft.part = _part;
    draft.why = _why->text();
    // A refused draft ends here, before anything is sent, and the clientId stays as it was.
    if (auto refused = refundCheck(draft))
        co_return refused;
    const QPointer<RefundSheet> self(this);
    // Throws on failure: the form shows it and keeps this clientId.
    const auto posting = [clientId = _clientId, draft] { return postAdjust(clientId, draft); };
    co_await sendAdjust(_context, posting, refundHint(draft));
    // Reached when sendAdjust() did not throw. The sheet may have been destroyed meanwhile, so the
    // member is written only if it still stands.
    if (self)
        _clientId = newClientId();
    co_return std::nullopt;
}

QCoro::Task<> showRefund(QWidget *context, RefundPrefill prefill)
{
    if (!context)
        co_return;
    co_await showSheet(context, new RefundSheet(prefill, context));
}
