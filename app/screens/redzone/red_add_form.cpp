#include "screens/redzone/red_add_form.h"

#include <QDateTime>
#include <QPlainTextEdit>
#include <QPointer>

#include "core/api.h"
#include "core/figures.h"
#include "core/formats.h"
#include "core/scope.h"
#include "core/theme.h"
#include "widgets/field_button.h"
#include "widgets/form_fields.h"
#include "widgets/text_style.h"
#include "widgets/time_pickers.h"
#include "widgets/toast.h"

namespace {

int digitsIn(const QString &text)
{
    int n = 0;
    for (const QChar c : text)
        n += c.isDigit() ? 1 : 0;
    return n;
}

} // namespace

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
    addField(_name);

    _phone = new FloatingField(QStringLiteral("Телефон"));
    _phone->setObjectName(QStringLiteral("redPhone"));
    _phone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    _phone->setText(QStringLiteral("+7 "));
    addField(_phone);

    _amount = new IntField(QStringLiteral("Сумма счёта, ₸ *"), QStringLiteral("redAmount"));
    addField(_amount);

    _dayButton = new FieldButton;
    _dayButton->setObjectName(QStringLiteral("redDay"));
    connect(_dayButton, &QAbstractButton::clicked, this, [this] { pickDay(); });
    addField(_dayButton);
    setDay(std::nullopt);

    addField(new FieldLabel(QStringLiteral("Что произошло")));
    _comment = new QPlainTextEdit;
    _comment->setObjectName(QStringLiteral("redComment"));
    _comment->setPlaceholderText(QStringLiteral("Например: старый счёт из тетради или играл 3 часа на ПК #4 и ушёл"));
    _comment->setTabChangesFocus(true);
    _comment->setFixedHeight(2 * _comment->fontMetrics().lineSpacing() + 22);
    addField(_comment);

    _promise = new FloatingField(QStringLiteral("Что обещал"));
    _promise->setObjectName(QStringLiteral("redPromise"));
    _promise->setPlaceholderText(QStringLiteral("Например: занесёт в пятницу"));
    addField(_promise);

    addField(textLabel(QStringLiteral("Касса и выручка не меняются. Когда гость заплатит — «Оплатить»: в кассе это будет отдельной строкой."),
                       Tl::Text::note.withColor(Tl::muted), {.wrap = true}));
    setOnSubmit([this] { return save(); });
}

void RedAddForm::setDay(std::optional<QDate> day)
{
    _day = day;
    const QString when = day ? day->toString(QStringLiteral("dd.MM.yyyy")) : QStringLiteral("сегодня");
    _dayButton->setLook(QStringLiteral("calendar_today"), QStringLiteral("Когда: ") + when, Tl::text, Tl::outline);
}

QCoro::Task<> RedAddForm::pickDay()
{
    if (_picking)
        co_return;
    _picking = true;
    const QPointer<RedAddForm> self(this);
    const QDate today = QDate::currentDate();
    std::optional<QDate> picked;
    try {
        picked = co_await pickDate(this, QStringLiteral("Когда не оплатил"), _day.value_or(today),
                                   DateBounds{earliest(today), today});
    } catch (...) {
        // A picker that fails leaves the day as it was.
    }
    if (!self)
        co_return;
    _picking = false;
    if (picked)
        setDay(*picked);
}

RedAddForm::Input RedAddForm::input() const
{
    return {_name->text(), _phone->text(), _amount->text(), _day, _comment->toPlainText(), _promise->text()};
}

std::optional<QString> RedAddForm::check(const Input &in)
{
    if (cleanName(in.name).size() < 2)
        return QStringLiteral("Введите имя клиента");
    // The untouched "+7 " has one digit: that is no phone, not half of one.
    const int digits = digitsIn(in.phone);
    if (digits >= 2 && digits <= 10)
        return QStringLiteral("Телефон введён не полностью: +7 XXX XXX XX XX (или оставьте пустым)");
    if (auto refused = tooLongRefusal({in.amount}))
        return refused;
    if (parseMoney(in.amount).value_or(0) < 1)
        return QStringLiteral("Укажите сумму счёта");
    return std::nullopt;
}

QString RedAddForm::atOf(QDate day)
{
    return QDateTime(day, QTime(12, 0)).toUTC().toString(Qt::ISODateWithMs);
}

QJsonObject RedAddForm::body(const QString &clientId, const Input &in)
{
    QJsonObject out{{QStringLiteral("clientId"), clientId},
                    {QStringLiteral("guest"), cleanName(in.name)},
                    {QStringLiteral("amount"), parseMoney(in.amount).value_or(0)},
                    {QStringLiteral("comment"), in.comment.trimmed()},
                    {QStringLiteral("promise"), in.promise.trimmed()}};
    if (digitsIn(in.phone) >= 2)
        out.insert(QStringLiteral("phone"), in.phone);
    if (in.day)
        out.insert(QStringLiteral("at"), atOf(*in.day));
    return out;
}

QCoro::Task<std::optional<QString>> RedAddForm::save()
{
    const Input in = input();
    if (auto refused = check(in))
        co_return refused;
    const QJsonObject request = body(_clientId, in);
    const QPointer<RedAddForm> self(this);
    // Throws on failure: the form shows the text and keeps this clientId.
    co_await apiProvider().post(QStringLiteral("/api/redzone"), request);
    if (!self)
        co_return std::nullopt;
    _clientId = newClientId();
    if (isVisible())
        toast(this, cleanName(in.name) + QStringLiteral(" — в красной зоне на ") + money(parseMoney(in.amount).value_or(0)));
    co_return std::nullopt;
}
