/*
 * Builds two sheets that each end in one write to the server: one sets the developer's login and
 * password, the other wipes the statistics. Both constructors lay out the fields and hand save()
 * to the base sheet as its submit action. save() reads the fields, returns a Refusal if the check
 * finds one, and otherwise awaits the post and puts a toast on the page behind.
 */
#include "screens/tech/tech_forms.h"

#include "core/theme.h"
#include "widgets/form_fields.h"
#include "widgets/text_style.h"
#include "widgets/write_run.h"

TechDevForm::TechDevForm(const TechDev &dev, QWidget *context, QWidget *parent)
    : SheetForm(QStringLiteral("Логин и пароль разработчика"), QStringLiteral("Сохранить и включить"), parent),
      _context(context)
{
    setObjectName(QStringLiteral("devForm"));
    setSubtitle(QStringLiteral("Вход — на обычной странице входа, «Войти по логину и паролю»"));
    setSubmitKey(QStringLiteral("devSubmit"));
    setBusyText(QStringLiteral("Сохраняю…"));

    _login = new FloatingField(QStringLiteral("Логин *"));
    _login->setObjectName(QStringLiteral("devLogin"));
    // With no login stored yet the field starts as "dev"; otherwise it holds the current one, so a
    // password can be changed without retyping the login.
    _login->setText(dev.login.isEmpty() ? QStringLiteral("dev") : dev.login);
    addField(_login, QStringLiteral("login"));

    _password = new FloatingField(QStringLiteral("Пароль * — от 10 символов"));
    _password->setObjectName(QStringLiteral("devPwd"));
    _password->setEchoMode(QLineEdit::Password);
    addField(_password, QStringLiteral("password"));

    _repeat = new FloatingField(QStringLiteral("Ещё раз *"));
    _repeat->setObjectName(QStringLiteral("devPwd2"));
    _repeat->setEchoMode(QLineEdit::Password);
    addField(_repeat, QStringLiteral("repeat"));

    addField(hintLabel(QStringLiteral("Не используйте этот пароль больше нигде. Пароль нигде не показывается — "
                                      "хранится только его хэш.")));
    setOnSubmit([this] { return save(); });
}

QCoro::Task<std::optional<Refusal>> TechDevForm::save()
{
    Tech::DevDraft draft;
    draft.login = _login->text();
    draft.password = _password->text();
    draft.repeat = _repeat->text();
    if (auto refused = Tech::devCheck(draft))
        co_return refused;
    // The page and the login are copied into the coroutine before the wait, because the sheet may
    // be gone when it resumes. Nothing after co_await may touch a member. The trimmed login is
    // just for the toast; the draft goes out as typed.
    const QPointer<QWidget> context = _context;
    const QString login = draft.login.trimmed();
    QCoro::Task<> write = Tech::postDev(draft);
    co_await std::move(write);
    sayOn(context, QStringLiteral("Доступ разработчика включён · логин ") + login);
    co_return std::nullopt;
}

TechWipeForm::TechWipeForm(QWidget *context, QWidget *parent)
    : SheetForm(QStringLiteral("Стереть всю статистику?"), QStringLiteral("Стереть"), parent), _context(context)
{
    setObjectName(QStringLiteral("wipeForm"));
    setSubtitle(QStringLiteral("Это нельзя отменить"));
    setSubmitKey(QStringLiteral("wipeSubmit"));
    setBusyText(QStringLiteral("Стираю…"));
    setDanger(true);
    addField(hintLabel(QStringLiteral(
        "Стираются смены и отчёты, продажи, касса, оплаты, счета, должники, потерянные вещи, квитанции и платежи, "
        "зарплаты, задачи, движения склада и журналы. Остаются сотрудники, права, настройки, тарифы, товары, "
        "поставщики, список ежемесячных платежей, брони, кредиты и Orvo Bank.")));
    _word = new FloatingField(QStringLiteral("Чтобы подтвердить, напишите: СТЕРЕТЬ"));
    _word->setObjectName(QStringLiteral("clearWord"));
    // The word is a placeholder, not text, so the field starts empty and wipeCheck() gets what the
    // user really typed.
    _word->setPlaceholderText(Tech::wipeWord);
    addField(_word, QStringLiteral("confirm"));
    setOnSubmit([this] { return save(); });
}

QCoro::Task<std::optional<Refusal>> TechWipeForm::save()
{
    const QString typed = _word->text();
    if (auto refused = Tech::wipeCheck(typed))
        co_return refused;
    const QPointer<QWidget> context = _context;
    // If the post throws, the exception leaves save() here and the success toast is skipped.
    co_await Tech::postClearStats(typed);
    sayOn(context, QStringLiteral("Статистика стёрта"));
    co_return std::nullopt;
}
