/*
 * Collects a debt typed by hand, checks it and posts it to the red zone. The constructor lays out
 * the fields and hands save() to the base form as the submit step; save() reads the fields through
 * draft(), checks that draft, posts it and says so in a toast. The chosen day lives in _day, not
 * in a widget, and setDay() keeps it in step with the button's text.
 */
#include "screens/redzone/red_add_form.h"

#include <QDateTime>
#include <QPlainTextEdit>
#include <QPointer>

#include "core/club_time.h"
#include "core/data/redzone.h"
#include "core/formats.h"
#include "core/theme.h"
#include "widgets/field_button.h"
#include "widgets/form_fields.h"
#include "widgets/money_field.h"
#include "widgets/text_style.h"
#include "widgets/time_pickers.h"
#include "widgets/write_run.h"

RedAddForm::RedAddForm(QWidget *parent)
    : SheetForm(QStringLiteral("Добавить неоплаченный счёт"), QStringLiteral("В красную зону"), parent),
      _clientId(newClientId())
{
    setObjectName(QStringLiteral("redAddForm"));
    setSubtitle(QStringLiteral("Без бара и времени — например, старый счёт до Tillora или ушёл без оплаты"));
    setSubmitKey(QStringLiteral("redAddSubmit"));
    setDanger(true);

    _name = new FloatingField(QStringLiteral("Имя клиента *"));
    _name->setObjectName(QStringLiteral("redGuest"));
    _name->setPlaceholderText(QStringLiteral("Например: Арман"));
    addField(_name, QStringLiteral("name"));

    _phone = new FloatingField(QStringLiteral("Телефон"));
    _phone->setObjectName(QStringLiteral("redPhone"));
    _phone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    // This is real text, not a placeholder: a phone left untouched reaches the draft as "+7 ", not
    // as an empty string.
    _phone->setText(QStringLiteral("+7 "));
    addField(_phone, QStringLiteral("phone"));

    addField(new FieldLabel(QStringLiteral("Сумма счёта *")));
    _amount = new MoneyField({.fieldKey = QStringLiteral("redAmount")});
    addField(_amount, QStringLiteral("amount"));

    _dayButton = new FieldButton;
    _dayButton->setObjectName(QStringLiteral("redDay"));
    connect(_dayButton, &QAbstractButton::clicked, this, [this] { pickDay(); });
    addField(_dayButton);
    // Must come after _dayButton is made, since setDay() writes its label. No choice stays nullopt
    // in the draft, while the button reads "сегодня".
    setDay(std::nullopt);

    addField(new FieldLabel(QStringLiteral("Что произошло")));
    _comment = new QPlainTextEdit;
    _comment->setObjectName(QStringLiteral("redComment"));
    _comment->setPlaceholderText(QStringLiteral("Например: старый счёт из тетради или играл 3 часа на ПК #4 и ушёл"));
    _comment->setTabChangesFocus(true);
    // Two text lines plus padding, by the font in use here; longer text scrolls inside the box.
    _comment->setFixedHeight(2 * _comment->fontMetrics().lineSpacing() + Tl::Gap::roomy);
    addField(_comment);

    _promise = new FloatingField(QStringLiteral("Что обещал"));
    _promise->setObjectName(QStringLiteral("redPromise"));
    _promise->setPlaceholderText(QStringLiteral("Например: занесёт в пятницу"));
    addField(_promise);

    addField(textLabel(QStringLiteral("Касса и выручка не меняются. Когда гость заплатит — «Оплатить»: в кассе это будет отдельной строкой."),
                       Tl::Text::mutedNote, {.wrap = true}));
    setOnSubmit([this] { return save(); });
    setOnDoubt([] { redzoneProvider().refresh(); });
}

void RedAddForm::setDay(std::optional<QDate> day)
{
    _day = day;
    const QString when = day ? day->toString(QStringLiteral("dd.MM.yyyy")) : QStringLiteral("сегодня");
    _dayButton->setLook(QStringLiteral("calendar_today"), QStringLiteral("Когда: ") + when, Tl::text, Tl::outline);
}

QCoro::Task<> RedAddForm::pickDay()
{
    // The club's date, not the computer's, is both the upper bound and the day shown when none is
    // chosen, so a future day is out of range.
    const QDate today = clubClock(clockNow()).date();
    const DateBounds bounds{Red::earliestDay(today), today};
    return pickDateInto(this, QStringLiteral("Когда не оплатил"), _day.value_or(today), bounds,
                        [this](QDate d) { setDay(d); });
}

Red::ManualDebt RedAddForm::draft() const
{
    Red::ManualDebt d;
    d.name = _name->text();
    d.phone = _phone->text();
    d.amount = _amount->text();
    d.day = _day;
    d.comment = _comment->toPlainText();
    d.promise = _promise->text();
    d.clientId = _clientId;
    return d;
}

QCoro::Task<std::optional<Refusal>> RedAddForm::save()
{
    const Red::ManualDebt d = draft();
    // A refusal ends the attempt before anything is sent, and the clientId stays.
    if (auto refused = Red::manualCheck(d))
        co_return refused;
    const QPointer<RedAddForm> self(this);
    // Throws on failure: the form shows the text and keeps this clientId.
    co_await Red::postManual(d);
    // The form may be destroyed during the wait, so members are off limits until this check. The
    // debt is already booked by then, hence the plain success.
    if (!self)
        co_return std::nullopt;
    // Changed only after a booked debt: the next submit from this form then counts as another
    // debt, not as a repeat.
    _clientId = newClientId();
    // Reads the posted draft, not the fields, which may have changed during the wait.
    sayOn(this, Red::cleanName(d.name) + QStringLiteral(" — в красной зоне на ") + money(parseMoney(d.amount).value_or(0)));
    co_return std::nullopt;
}
