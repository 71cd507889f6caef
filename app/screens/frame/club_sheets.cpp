/*
 * Builds the sheets about the club itself: the notice with a new club's code and the deletion of a
 * club. deleteClubSheet chooses between the real delete form and a notice with the support
 * address, and both showDeleteClub and the placed settings action open what it returns. A submit
 * of the form goes through sendDelete, which runs checkDeleteClub first and calls the session only
 * when that finds nothing wrong.
 */
#include "screens/frame/club_sheets.h"

#include <QPointer>

#include "core/product_info.h"
#include "core/session.h"
#include "screens/section.h"
#include "widgets/form_fields.h"
#include "widgets/sheet.h"
#include "widgets/sheet_form.h"
#include "widgets/write_run.h"

namespace {

// The submit handler of a plain notice: nullopt means no error, the same answer sendDelete gives
// on success.
QCoro::Task<std::optional<QString>> nothing()
{
    co_return std::nullopt;
}

// A notice: grey text and one "Понятно" that closes it.
SheetForm *infoSheet(const QString &title, const QString &text, const QString &key)
{
    auto *form = new SheetForm(title, QStringLiteral("Понятно"));
    form->setObjectName(key);
    form->setSubtitle(text);
    form->setSubmitKey(QStringLiteral("sheetOk"));
    form->setOnSubmit(nothing);
    return form;
}

// Serves both as the field's label and as the error for a wrong code, so the two texts stay the
// same.
QString codeLabel(const QString &code)
{
    return QStringLiteral("Введите код клуба: ") + code;
}

// The strings are taken by value: they live in the coroutine's frame and outlast the form's fields
// while the request runs.
QCoro::Task<std::optional<QString>> sendDelete(QString password, QString typed, QString code)
{
    if (const auto failure = checkDeleteClub(password, typed, code))
        co_return failure;
    // On success the session forgets the club and the root view shows the
    // club code screen; a failure stays on the form.
    co_await sessionController().deleteClub(password, typed.trimmed());
    co_return std::nullopt;
}

} // namespace

std::optional<QString> checkDeleteClub(const QString &password, const QString &typedCode, const QString &code)
{
    // The password is checked first, so with both fields wrong only its message shows.
    if (password.isEmpty())
        return QStringLiteral("Введите пароль");
    // Spaces around the typed code are forgiven, case is not: with the code Ab12, " Ab12 " passes
    // and "ab12" does not.
    if (typedCode.trimmed() != code)
        return codeLabel(code);
    return std::nullopt;
}

QCoro::Task<> showClubCreated(QWidget *context, QString code)
{
    co_await showSheet(context,
                       infoSheet(QStringLiteral("Клуб создан"),
                                 QStringLiteral("Код клуба: %1\n\nСотрудники вводят его один раз при первом входе на своём "
                                                "телефоне или компьютере. Добавьте сотрудников: Настройки → Сотрудники — "
                                                "у каждого будет свой PIN.")
                                     .arg(code),
                                 QStringLiteral("clubCreatedSheet")));
}

namespace {

QWidget *deleteClubSheet()
{
    // Read once: the sheet does not follow later changes of the session.
    const std::optional<Me> me = sessionController().session().me;
    const QString code = me ? me->clubCode() : QString();
    // With nobody signed in this is false too, so the notice is shown and the form below can rely
    // on a person being there.
    const bool self = me && me->selfSignedUp();
    if (!self)
        return infoSheet(QStringLiteral("Удалить клуб"),
                         QStringLiteral("Чтобы удалить клуб и все его данные, напишите на ") + ProductInfo::supportEmail
                             + QStringLiteral(" с почты или телефона директора."),
                         QStringLiteral("deleteClubInfo"));
    auto *form = new SheetForm(QStringLiteral("Удалить клуб и все данные"), QStringLiteral("Удалить навсегда"));
    form->setObjectName(QStringLiteral("deleteClubSheet"));
    form->setSubtitle(QStringLiteral("Клуб, все сотрудники и их входы, смены, касса, бар и фото будут удалены. Вернуть их "
                                     "будет нельзя. Все устройства клуба сразу выйдут."));
    form->setDanger(true);
    form->setSubmitKey(QStringLiteral("deleteClubSubmit"));
    auto *password = new FloatingField(QStringLiteral("Ваш пароль"));
    password->setObjectName(QStringLiteral("deletePassword"));
    password->setEchoMode(QLineEdit::Password);
    password->setInputMethodHints(Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    form->addField(password);
    auto *confirm = new FloatingField(codeLabel(code));
    confirm->setObjectName(QStringLiteral("deleteConfirm"));
    form->addField(confirm);
    QPointer<FloatingField> pw(password), typed(confirm);
    // A plain lambda that returns sendDelete's task, not a coroutine itself, so its captures need
    // not outlive the call. A field that is gone reads as empty.
    form->setOnSubmit([pw, typed, code]() -> QCoro::Task<std::optional<QString>> {
        return sendDelete(pw ? pw->text() : QString(), typed ? typed->text() : QString(), code);
    });
    return form;
}

} // namespace

QCoro::Task<> showDeleteClub(QWidget *context) { co_await runForm(context, deleteClubSheet()); }

namespace {

// The settings page's «Удалить клуб и все данные».
const bool deleteClubPlaced = [] {
    // The constant exists for its initializer, which registers the action during static
    // initialization. The handler starts the form and does not wait for it to close.
    registerPlacedAction(PlacedActionKey::DeleteClub, [](QWidget *context) { runForm(context, deleteClubSheet()); });
    return true;
}();

} // namespace
