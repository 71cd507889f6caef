/*
 * Checks a typed password change and posts it. postPasswordChange does not run passwordCheck
 * itself, so the caller must do that first. The repeated password serves the check alone and is
 * left out of the body.
 */
#include "core/data/password_change.h"

#include <QRegularExpression>

#include "core/api.h"
#include "core/scope.h"

// The first broken rule wins, so the form shows one message at a time, at the field named in the
// refusal.
std::optional<Refusal> passwordCheck(const PasswordChange &change)
{
    const QString fill = QStringLiteral("Заполните все поля");
    if (change.current.isEmpty())
        return Refusal(fill, QStringLiteral("current"));
    if (change.next.isEmpty())
        return Refusal(fill, QStringLiteral("next"));
    // Latin or Russian letters, and the digits 0 to 9 only.
    static const QRegularExpression letter(QStringLiteral("[a-zA-Zа-яА-ЯёЁ]"));
    static const QRegularExpression digit(QStringLiteral("[0-9]"));
    // size counts UTF-16 units. "abcdefg1" passes with exactly 8, while "abcdefgh" is refused for
    // its missing digit.
    if (change.next.size() < 8 || !change.next.contains(letter) || !change.next.contains(digit))
        return Refusal(QStringLiteral("Пароль: минимум 8 символов, буквы и цифры"), QStringLiteral("next"));
    if (change.repeat != change.next)
        return Refusal(QStringLiteral("Новые пароли не совпадают"), QStringLiteral("repeat"));
    if (change.next == change.current)
        return Refusal(QStringLiteral("Новый пароль совпадает с текущим"), QStringLiteral("next"));
    return std::nullopt;
}

QJsonObject passwordBody(const PasswordChange &change)
{
    return {{QStringLiteral("current"), change.current},
            {QStringLiteral("next"), change.next},
            {QStringLiteral("clientId"), change.clientId}};
}

QCoro::Task<> postPasswordChange(PasswordChange change)
{
    const QJsonObject body = passwordBody(change);
    co_await apiProvider().post(QStringLiteral("/api/employees/me/password"), body);
}
