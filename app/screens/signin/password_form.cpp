/*
 * Builds the login and password form and runs its request to the session. Enter in the password
 * field and the button both lead to submit(), which checks the input, marks the form busy and
 * starts send(). The answer comes back there later: a failure is shown and unlocks the form, while
 * a success leaves it locked. What the user sees of this follows from _busy and _errorText, which
 * render() copies into the widgets.
 */
#include "screens/signin/password_form.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/session.h"
#include "screens/signin/login_card.h"
#include "screens/signin/login_screen.h"
#include "screens/signin/signin_parts.h"
#include "widgets/btn.h"
#include "widgets/button_styles.h"
#include "widgets/icons.h"
#include "widgets/small_views.h"

namespace {

// Login and password.
class PasswordForm : public QWidget {
public:
    explicit PasswordForm(std::function<void()> byPin)
    {
        setObjectName(QStringLiteral("passwordForm"));
        auto *col = plainColumn(this);
        col->addWidget(signinLabel(QStringLiteral("Вход в систему"), 30, QFont::Bold, Tl::text, Qt::AlignLeft));
        col->addSpacing(Tl::Gap::head);
        auto *lead = signinSpacedLabel(QStringLiteral("Авторизуйтесь, чтобы получить доступ к вашему кабинету Tillora"), 16,
                                       QFont::Normal, Tl::muted, 1.5);
        col->addWidget(lead);
        col->addSpacing(Tl::Gap::airy);
        _login = addField(col, QStringLiteral("Логин или номер телефона"), QStringLiteral("loginField"),
                          QStringLiteral("Логин или +7 7XX…"), QStringLiteral("mail"));
        col->addSpacing(Tl::Gap::section);
        _password = addField(col, QStringLiteral("Пароль"), QStringLiteral("passwordField"), QStringLiteral("Введите пароль"),
                             QStringLiteral("lock"));
        _password->setEchoMode(QLineEdit::Password);
        // setStyleSheet() replaces the whole sheet, so the field's existing style is put in front
        // of the added rule.
        _password->setStyleSheet(_password->styleSheet() + QStringLiteral("QLineEdit{lineedit-password-character:8226;}"));
        QObject::connect(_login, &QLineEdit::returnPressed, _password, [this] { _password->setFocus(); });
        QObject::connect(_password, &QLineEdit::returnPressed, this, [this] { submit(); });
        col->addSpacing(Tl::Gap::card);
        _error = signinLabel(QString(), 13, QFont::Medium, Tl::red);
        _error->setObjectName(QStringLiteral("passwordError"));
        _error->hide();
        col->addWidget(_error);
        col->addSpacing(Tl::Gap::item);
        _submit = new QPushButton;
        _submit->setObjectName(QStringLiteral("passwordSubmit"));
        applyFilledButton(_submit, Tl::signinButtonHeight);
        _submit->setLayoutDirection(Qt::RightToLeft); // the arrow after the label
        _submit->setIcon(kitIcon(QStringLiteral("arrow_forward"), Tl::text));
        _submit->setIconSize(QSize(18, 18));
        QObject::connect(_submit, &QPushButton::clicked, this, [this] { submit(); });
        col->addWidget(_submit);
        col->addSpacing(Tl::Gap::item);
        col->addWidget(cardTextButton(QStringLiteral("Войти по PIN-коду"), QStringLiteral("loginByPin"), std::move(byPin)), 0,
                       Qt::AlignHCenter);
        // Comes last because it needs both _error and _submit; it also gives the button its first
        // label.
        render();
    }

protected:
    void showEvent(QShowEvent *) override { _login->setFocus(Qt::OtherFocusReason); }

private:
    // A captioned field with a leading icon.
    static QLineEdit *addField(QVBoxLayout *col, const QString &caption, const QString &key, const QString &placeholder,
                               const QString &icon)
    {
        col->addWidget(signinLabel(caption, 13.5, QFont::DemiBold, Tl::soft, Qt::AlignLeft));
        col->addSpacing(Tl::Gap::item);
        auto *field = new QLineEdit;
        field->setObjectName(key);
        field->setPlaceholderText(placeholder);
        field->addAction(kitIcon(icon, Tl::muted), QLineEdit::LeadingPosition);
        styleSigninField(field);
        col->addWidget(field);
        return field;
    }

    // Has to be called after each change of _busy or _errorText, as nothing else brings the button
    // and the error line up to date.
    void render()
    {
        _submit->setText(_busy ? QStringLiteral("Вхожу…") : QStringLiteral("Войти"));
        _submit->setEnabled(!_busy);
        _error->setText(_errorText);
        _error->setVisible(!_errorText.isEmpty());
    }

    void submit()
    {
        const QString login = _login->text().trimmed();
        // The busy check is needed besides the disabled button, because Enter in the password
        // field gets here without it. A login of spaces only counts as empty; the password is
        // taken exactly as typed.
        if (_busy || login.isEmpty() || _password->text().isEmpty())
            return;
        _busy = true;
        _errorText.clear();
        render();
        send(login, _password->text());
    }

    // Both strings are taken by value: submit() returns while the request is still waiting, and
    // references to its locals would then be dangling.
    QCoro::Task<> send(QString login, QString password)
    {
        // The form may be deleted during the wait; the pointer then turns null, and the members
        // must not be touched.
        QPointer<PasswordForm> self(this);
        const QString failure =
            co_await failureOf(sessionController().loginPassword(login, password, deviceName(), this));
        // An empty text means success. _busy stays set in that case, so no second request can
        // follow from this form.
        if (!self || failure.isEmpty())
            co_return;
        _errorText = failure;
        _busy = false;
        render();
    }

    QLineEdit *_login;
    QLineEdit *_password;
    QLabel *_error;
    QPushButton *_submit;
    QString _errorText;
    bool _busy = false;
};

} // namespace

// The form is created without a parent, so it belongs to the caller until it is placed in a layout
// or given one.
QWidget *passwordForm(std::function<void()> byPin) { return new PasswordForm(std::move(byPin)); }
