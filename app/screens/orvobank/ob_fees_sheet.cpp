/*
 * Builds the form for each payment channel's bank fee and settlement delay, and for the reserve.
 * The fields are filled from _draft, made from the settings, and every later edit goes straight
 * back into it as typed text, so nothing has to gather the fields at the end. Submitting hands
 * that draft to checkedPost together with its check and its write call.
 */
#include "screens/orvobank/ob_fees_sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/theme.h"
#include "widgets/form_fields.h"
#include "widgets/form_steps.h"
#include "widgets/money_field.h"
#include "widgets/text_style.h"

namespace {

FloatingField *feeField(const QString &label, const QString &hint, const QString &key, const QString &text,
                        Qt::InputMethodHints keyboard)
{
    auto *f = new FloatingField(label);
    f->setObjectName(key);
    f->setPlaceholderText(hint);
    f->setInputMethodHints(keyboard);
    // The limit applies to the text filled in below as well as to typing: QLineEdit cuts a longer
    // value to eight characters.
    f->setMaxLength(8);
    f->setText(text);
    return f;
}

} // namespace

ObFeesSheet::ObFeesSheet(const ObSettings &settings, QWidget *parent)
    : SheetForm(QStringLiteral("% Комиссии банка и запас"), QStringLiteral("Сохранить"), parent),
      _draft(ObFeesDraft::of(settings))
{
    setObjectName(QStringLiteral("obFeesSheet"));
    setSubmitKey(QStringLiteral("obFeesSave"));
    addField(hintLabel(QStringLiteral(
        "Сколько банк берёт за POS-терминал и Kaspi и через сколько дней деньги на счёте. Пока банк не "
        "зачислил — сумма видна «в пути». Посмотреть можно в выписке Kaspi Business / Freedom.")));
    for (const QString &code : ObFeeChannel::codes()) {
        auto *box = new QWidget;
        auto *column = new QVBoxLayout(box);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(Tl::Gap::item);
        column->addWidget(textLabel(ObFeeChannel::label(code), Tl::Text::labelStrong, {.wrap = true}));
        auto *row = new QHBoxLayout;
        row->setSpacing(Tl::Gap::item);
        FloatingField *pct = feeField(QStringLiteral("Комиссия, %"), QStringLiteral("0"), QStringLiteral("obPct_") + code,
                                      _draft.pct.value(code), Qt::ImhFormattedNumbersOnly);
        FloatingField *days = feeField(QStringLiteral("Зачисление через, дней"), QStringLiteral("0 — сразу"),
                                       QStringLiteral("obDays_") + code, _draft.days.value(code), Qt::ImhDigitsOnly);
        // Connected after feeField has set the text, so filling the form writes nothing to the
        // draft. The handler keeps its own copy of code, because the loop's reference is gone by
        // the time the user types.
        connect(pct, &QLineEdit::textChanged, this, [this, code](const QString &t) { _draft.pct.insert(code, t); });
        connect(days, &QLineEdit::textChanged, this, [this, code](const QString &t) { _draft.days.insert(code, t); });
        row->addWidget(pct, 1);
        row->addWidget(days, 1);
        column->addLayout(row);
        addField(box);
        // The box went in without a name because it holds two inputs; each is bound here under its
        // own, the prefix plus the channel code.
        bindField(QStringLiteral("pct_") + code, pct);
        bindField(QStringLiteral("days_") + code, days);
    }
    addField(new FieldLabel(QStringLiteral("Неприкосновенный запас")));
    MoneyField::Options o;
    o.hint = QStringLiteral("₸\u00A00");
    o.fieldKey = QStringLiteral("obReserve");
    auto *reserve = new MoneyField(o);
    reserve->setText(_draft.reserve);
    connect(reserve, &MoneyField::changed, this, [this](const QString &t) { _draft.reserve = t; });
    addField(reserve, QStringLiteral("reserve"));
    addField(hintLabel(
        QStringLiteral("Аналитик не предложит взять деньги так, чтобы денег клуба стало меньше этой суммы.")));
    // _draft is read when the user submits, not when this handler is set, so the last typed text
    // is what gets checked and sent.
    setOnSubmit([this] { return checkedPost(_draft, obFeesCheck, putObFees); });
}
