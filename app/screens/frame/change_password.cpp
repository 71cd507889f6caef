/*
 * Builds the three-field password form and sends the change. A submit runs save(), which copies
 * the fields into a PasswordChange, lets passwordCheck refuse it locally and only then posts it. A
 * returned Refusal keeps the person on the form, nullopt means the change was made.
 */
#include "screens/frame/change_password.h"

#include "core/data/password_change.h"
#include "core/formats.h"
#include "core/theme.h"
#include "widgets/form_fields.h"
#include "widgets/sheet.h"
#include "widgets/text_style.h"
#include "widgets/write_run.h"

namespace {

FloatingField *secretField(const QString &label, const QString &key)
{
    auto *f = new FloatingField(label);
    f->setObjectName(key);
    f->setEchoMode(QLineEdit::Password);
    return f;
}

} // namespace

ChangePasswordForm::ChangePasswordForm(QWidget *context, QWidget *parent)
    : SheetForm(QStringLiteral("Смена пароля"), QStringLiteral("Сменить пароль"), parent), _context(context),
      _clientId(newClientId())
{
    setObjectName(QStringLiteral("changePasswordForm"));
    setSubtitle(QStringLiteral("Логин остаётся прежним"));
    setBusyText(QStringLiteral("Сохраняю…"));
    _current = secretField(QStringLiteral("Текущий пароль"), QStringLiteral("pwdCurrent"));
    _next = secretField(QStringLiteral("Новый пароль"), QStringLiteral("pwdNext"));
    _repeat = secretField(QStringLiteral("Повторите новый пароль"), QStringLiteral("pwdRepeat"));
    addField(_current, QStringLiteral("current"));
    addField(_next, QStringLiteral("next"));
    addField(_repeat, QStringLiteral("repeat"));
    addField(textLabel(QStringLiteral("Минимум 8 символов, хотя бы одна буква и одна цифра"),
                       Tl::Text::hint.withColor(Tl::muted), {.wrap = true}));
    setOnSubmit([this] { return save(); });
}

QCoro::Task<std::optional<Refusal>> ChangePasswordForm::save()
{
    PasswordChange change;
    change.current = _current->text();
    change.next = _next->text();
    change.repeat = _repeat->text();
    change.clientId = _clientId;
    // A refusal found here ends the submit before anything is sent, and _clientId stays as it was.
    if (auto refused = passwordCheck(change))
        co_return refused;
    // Both are copied to locals because the form may be destroyed during the await, and its
    // members with it; the toast can then still reach the page.
    const QPointer<ChangePasswordForm> self(this);
    const QPointer<QWidget> context = _context;
    // Throws on failure: the form shows the text, keeps the fields and this clientId.
    co_await postPasswordChange(change);
    // Reached only on success, since a failure leaves by exception: a retry repeats the old id,
    // while the next change gets its own.
    if (self)
        _clientId = newClientId();
    sayOn(context, QStringLiteral("Пароль изменён. Используйте его при следующем входе"));
    co_return std::nullopt;
}

void showChangePassword(QWidget *context)
{
    runForm(context, new ChangePasswordForm(context));
}
