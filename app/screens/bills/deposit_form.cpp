/*
 * Takes money for a bill that is still open, either as a deposit top-up or as a part payment. The
 * part flag picks the wording, decides whether the quick amounts appear and travels in the
 * request. The method is written into _deposit as soon as a chip is picked, the amount only when
 * save runs.
 */
#include "screens/bills/deposit_form.h"

#include <QVBoxLayout>

#include "core/formats.h"
#include "core/settings.h"
#include "screens/bills/new_tab_form.h"
#include "widgets/clear_layout.h"
#include "widgets/form_fields.h"
#include "widgets/form_steps.h"
#include "widgets/money_field.h"
#include "widgets/text_style.h"

namespace {
const QList<qint64> kAmounts{5000, 10000, 20000};
}

// The base class reads tab for the title before _tab takes it over by move. From then on the
// parameter is emptied, so the body must use _tab.
DepositForm::DepositForm(Tab tab, bool part, QWidget *parent)
    : SheetForm((part ? QStringLiteral("Оплатил часть · ") : QStringLiteral("Депозит · ")) + pcName(tab),
                part ? QStringLiteral("Оплатил часть") : QStringLiteral("Внести депозит"), parent),
      _tab(std::move(tab))
{
    _deposit.part = part;
    // Made once for each form and not in save, so pressing submit again after a failure sends the
    // same key.
    _deposit.clientId = newClientId();
    setObjectName(QStringLiteral("depositForm"));
    setSubtitle(part ? QStringLiteral("К оплате сейчас ") + money(_tab.due)
                           + QStringLiteral(" — остаток гость доплатит при уходе")
                     : QStringLiteral("Гость оставляет деньги вперёд — покупки вычитаются из них"));
    setSubmitKey(QStringLiteral("depSubmit"));
    setBusyText(QStringLiteral("Записываю…"));

    addField(new FieldLabel(QStringLiteral("Сумма *")));
    _amount = new MoneyField({.fieldKey = QStringLiteral("depAmount")});
    addField(_amount, QStringLiteral("amount"));
    // A part payment gets no quick amounts and _chipsLayout stays null, so syncChips may be called
    // only for a top-up.
    if (!part) {
        auto *box = new QWidget;
        _chipsLayout = new QVBoxLayout(box);
        _chipsLayout->setContentsMargins(0, 0, 0, 0);
        addField(box);
        connect(_amount, &MoneyField::changed, this, [this] { syncChips(); });
        syncChips();
    }

    addField(new FieldLabel(QStringLiteral("Чем")));
    PickChips::Options on;
    for (const auto &[key, label] : methodsOn())
        on.append({key, label});
    // With cash switched off nothing shows chosen, and CASH is still sent
    // unless a chip is picked.
    auto *methods = new PickChips(on, _deposit.method);
    methods->setObjectName(QStringLiteral("depMethod"));
    for (const auto &m : on)
        methods->chip(m.first)->setObjectName(QStringLiteral("depMethod_") + m.first.toString());
    // The request and the highlighted chip are changed together here, so what is shown as picked
    // is what will be sent.
    connect(methods, &PickChips::picked, this, [this, methods](const QVariant &v) {
        _deposit.method = v.toString();
        methods->setSelected(v);
    });
    addField(methods);

    if (part)
        addField(textLabel(QStringLiteral("Это не депозит: счёт останется в «Открытых», деньги — на руках до оплаты."),
                           Tl::Text::mutedNote, {.wrap = true}));

    setOnSubmit([this] { return save(); });
}

// Builds the chips anew, because amountChips is given the current amount at creation. Typing a sum
// or tapping a chip both end here: a tap on 10000 puts "10000" in the field and redraws the row.
void DepositForm::syncChips()
{
    clearLayout(_chipsLayout);
    _chipsLayout->addWidget(amountChips(kAmounts, _amount->amount(), [this](qint64 a) {
        _amount->setText(QString::number(a));
        syncChips();
    }));
}

QCoro::Task<std::optional<Refusal>> DepositForm::save()
{
    // Handed over as the typed text, not as a number; checkedPost receives it together with
    // tabDepositCheck.
    _deposit.amount = _amount->text();
    // Throws on failure: the form keeps the amount, the method and the key.
    return checkedPost(_tab.id, _deposit, tabDepositCheck, postTabDeposit);
}
