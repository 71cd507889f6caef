/*
 * Puts one phone field in front of a checked write: text that tabPhoneCheck rejects goes back as a
 * refusal, anything else is posted, and the server's reply lands in _stored. The result callback
 * reads _stored when it is called, so the caller gets that reply rather than the typed text.
 */
#include "screens/bills/phone_sheet.h"

#include <QPointer>

#include "core/data/bill_moves.h"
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
    addField(_phone, QStringLiteral("phone"));
    auto *cancel = new Btn(QStringLiteral("Отмена"), [this] {
        if (SheetHost *host = SheetHost::of(this))
            host->dismiss();
    }, {.text = true});
    cancel->setObjectName(QStringLiteral("phoneCancel"));
    setExtra(cancel);
    setResult([this] { return QVariant(_stored); });
    setOnSubmit([this] { return save(); });
}

QCoro::Task<std::optional<Refusal>> PhoneSheet::save()
{
    const QString typed = _phone->text();
    if (auto refused = tabPhoneCheck(typed))
        co_return refused;
    // The sheet may be destroyed while the request runs, so _stored is written only if it is still
    // there.
    const QPointer<PhoneSheet> self(this);
    const QString stored = co_await postTabPhone(_tab.id, typed);
    if (self)
        _stored = stored;
    co_return std::nullopt;
}
