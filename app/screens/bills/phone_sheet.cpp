#include "screens/bills/phone_sheet.h"

#include "core/data/bill_answers.h"

#include <QLabel>
#include <QJsonObject>
#include <QPointer>

#include "core/api.h"
#include "core/scope.h"
#include "core/data/bookings.h"
#include "widgets/btn.h"
#include "widgets/form_fields.h"
#include "widgets/sheet.h"

PhoneSheet::PhoneSheet(const Tab &tab, QWidget *parent)
    : SheetForm(QStringLiteral("📲 WhatsApp · ") + (tab.guest.isEmpty() ? QStringLiteral("гость") : tab.guest),
                QStringLiteral("Отправить"), parent),
      _tab(tab)
{
    setObjectName(QStringLiteral("phoneSheet"));
    setSubmitKey(QStringLiteral("phoneSubmit"));
    _phone = new FloatingField(QStringLiteral("Телефон гостя *"));
    _phone->setObjectName(QStringLiteral("waPhoneField"));
    _phone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    _phone->setText(QStringLiteral("+7 "));
    addField(_phone);
    auto *cancel = new Btn(QStringLiteral("Отмена"), [this] {
        if (SheetHost *host = SheetHost::of(this))
            host->dismiss();
    }, {.text = true});
    cancel->setObjectName(QStringLiteral("phoneCancel"));
    setExtra(cancel);
    setResult([this] { return QVariant(_stored); });
    setOnSubmit([this] { return save(); });
}

QCoro::Task<std::optional<QString>> PhoneSheet::save()
{
    const QString typed = _phone->text();
    if (!waPhone(typed))
        co_return QStringLiteral("Введите телефон полностью");
    const QPointer<PhoneSheet> self(this);
    const QString path = tabPath(_tab.id, QStringLiteral("phone"));
    QJsonObject body;
    body.insert(QStringLiteral("phone"), typed);
    const QJsonValue answer = co_await apiProvider().post(path, body);
    QString phone = PhoneAnswer::fromJson(answer).phone;
    if (phone.isEmpty())
        phone = typed.trimmed();
    if (self)
        _stored = phone;
    co_return std::nullopt;
}
