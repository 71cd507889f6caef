/*
 * Shows a sheet with three password fields, checks them on the spot and posts the change for the
 * signed-in employee. showChangePassword starts openForm, which waits for the sheet; the form's
 * submit runs save, which answers with a refusal text, or with nothing when the change went
 * through. The clientId made with the form is renewed only after a successful post, so a retry
 * after a failure carries the same one.
 */
#include "screens/staff/change_password.h"

#include <QJsonObject>
#include <QRegularExpression>

#include "core/api.h"
#include "core/formats.h"
#include "core/scope.h"
#include "core/theme.h"
#include "widgets/form_fields.h"
#include "widgets/sheet.h"
#include "widgets/text_style.h"
#include "widgets/toast.h"

namespace {

FloatingField *secretField(const QString &label, const QString &key)
{
    auto *f = new FloatingField(label);
    f->setObjectName(key);
    f->setEchoMode(QLineEdit::Password);
    return f;
}

// Outside the coroutine: the compiler cannot keep literals of a braced
// list across a suspension.
QJsonObject passwordBody(const QString &current, const QString &next, const QString &clientId)
{
    return QJsonObject{{QStringLiteral("current"), current},
                       {QStringLiteral("next"), next},
                       {QStringLiteral("clientId"), clientId}};
}

QCoro::Task<> openForm(QPointer<QWidget> context)
{
    if (!context)
        co_return;
    co_await showSheet(context, new ChangePasswordForm(context));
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
    addField(_current);
    addField(_next);
    addField(_repeat);
    addField(textLabel(QStringLiteral("Минимум 8 символов, хотя бы одна буква и одна цифра"),
                       Tl::Text::hint.withColor(Tl::muted), {.wrap = true}));
    setOnSubmit([this] { return save(); });
}

std::optional<QString> ChangePasswordForm::check(const QString &current, const QString &next, const QString &repeat)
{
    // An empty repeat is not caught here: next is filled by then, so it ends at the mismatch test
    // below.
    if (current.isEmpty() || next.isEmpty())
        return QStringLiteral("Заполните все поля");
    // Latin or Russian letters, and the digits 0 to 9 only.
    static const QRegularExpression letter(QStringLiteral("[a-zA-Zа-яА-ЯёЁ]"));
    static const QRegularExpression digit(QStringLiteral("[0-9]"));
    // "пароль12" passes with 8 characters, letters and digits; "password" has the length but no
    // digit and is refused.
    if (next.size() < 8 || !next.contains(letter) || !next.contains(digit))
        return QStringLiteral("Пароль: минимум 8 символов, буквы и цифры");
    if (repeat != next)
        return QStringLiteral("Новые пароли не совпадают");
    if (next == current)
        return QStringLiteral("Новый пароль совпадает с текущим");
    return std::nullopt;
}

QCoro::Task<std::optional<QString>> ChangePasswordForm::save()
{
    // Copied before the request goes out, so what is checked is also what is sent.
    const QString current = _current->text(), next = _next->text();
    if (auto refused = check(current, next, _repeat->text()))
        co_return refused;
    // Both guards are taken before the wait: the form may be gone after it, and _context could
    // then no longer be read. The toast needs only the context, so it still shows when the form
    // has closed.
    const QPointer<ChangePasswordForm> self(this);
    const QPointer<QWidget> context = _context;
    // Throws on failure: the form shows the text, keeps the fields and this clientId.
    const QString path = QStringLiteral("/api/employees/me/password");
    co_await apiProvider().post(path, passwordBody(current, next, _clientId));
    if (self)
        _clientId = newClientId();
    if (context)
        toast(context, QStringLiteral("Пароль изменён. Используйте его при следующем входе"));
    co_return std::nullopt;
}

void showChangePassword(QWidget *context)
{
    openForm(context);
}
