/*
 * Builds the sign-up form and sends it. The button and the Return key in a field both lead to
 * submit(), which checks the form and passes a copy to the coroutine send(). The page's state is
 * _busy, _error and _showPassword: a method changes them and then calls render(), which puts all
 * three on the widgets. On success the page is closed instead of redrawn, and the new club's code
 * is handed to clubCreated().
 */
#include "screens/signin/signup_screen.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QUrl>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/club_created.h"
#include "core/platform.h"
#include "core/product_info.h"
#include "core/session.h"
#include "screens/signin/login_card.h"
#include "screens/signin/login_screen.h"
#include "screens/signin/signin_parts.h"
#include "widgets/btn.h"
#include "widgets/button_styles.h"
#include "widgets/icons.h"
#include "widgets/pushed_page.h"

namespace {

constexpr int kColumn = 480;

// Returns the input for the caller to keep; key becomes its objectName. The column's own spacing
// is 0, so the gaps added here are the whole distance between the rows.
QLineEdit *addField(QVBoxLayout *col, const QString &caption, const QString &key, const QString &hint = {})
{
    col->addWidget(signinLabel(caption, Tl::Text::labelStrong.withColor(Tl::soft), Qt::AlignLeft));
    col->addSpacing(Tl::Gap::note);
    auto *field = new QLineEdit;
    field->setObjectName(key);
    field->setPlaceholderText(hint);
    styleSigninField(field);
    col->addWidget(field);
    col->addSpacing(Tl::Gap::card);
    return field;
}

// Hidden input: dots, and no input method that would swap in smart quotes
// or dashes.
void conceal(QLineEdit *field)
{
    field->setEchoMode(QLineEdit::Password);
    field->setInputMethodHints(field->inputMethodHints() | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText
                               | Qt::ImhNoAutoUppercase);
}

} // namespace

SignupScreen::SignupScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("signupScreen"));
    auto *column = new QWidget;
    auto *col = new QVBoxLayout(column);
    col->setContentsMargins(0, Tl::Gap::tight, 0, Tl::Gap::wide);
    col->setSpacing(0);
    col->addWidget(signinSpacedLabel(QStringLiteral("Tillora для вашего компьютерного клуба: касса и смены, бар, счета "
                                                    "гостей, зал, задачи."),
                                     Tl::Text::mutedBody, 1.45));
    col->addSpacing(Tl::Gap::tabs);
    _club = addField(col, QStringLiteral("Название клуба"), QStringLiteral("signupClub"));
    _city = addField(col, QStringLiteral("Город"), QStringLiteral("signupCity"), QStringLiteral("необязательно"));
    _owner = addField(col, QStringLiteral("Ваше имя"), QStringLiteral("signupName"));
    _phone = addField(col, QStringLiteral("Телефон"), QStringLiteral("signupPhone"), QStringLiteral("необязательно"));
    _phone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    col->addSpacing(Tl::Gap::note);
    col->addWidget(signinLabel(QStringLiteral("Вход директора"), Tl::Text::titleBold, Qt::AlignLeft));
    col->addSpacing(Tl::Gap::line);
    _login = addField(col, QStringLiteral("Логин"), QStringLiteral("signupLogin"), QStringLiteral("латиница и цифры"));
    _password = addField(col, QStringLiteral("Пароль"), QStringLiteral("signupPassword"),
                         QStringLiteral("минимум 8 символов, буквы и цифры"));
    conceal(_password);
    _eye = _password->addAction(kitIcon(QStringLiteral("visibility"), Tl::muted), QLineEdit::TrailingPosition);
    _eye->setObjectName(QStringLiteral("signupEye"));
    // The click only flips the flag; render() then changes the dots and the icon together, so the
    // two agree.
    connect(_eye, &QAction::triggered, this, [this] {
        _showPassword = !_showPassword;
        render();
    });
    _pin = addField(col, QStringLiteral("PIN для быстрого входа"), QStringLiteral("signupPin"), QStringLiteral("4 цифры"));
    conceal(_pin);
    // Added to the hints conceal() has set; assigning ImhDigitsOnly alone would drop them.
    _pin->setInputMethodHints(_pin->inputMethodHints() | Qt::ImhDigitsOnly);
    _pin->setMaxLength(4);
    // Shorter input has to count as acceptable, because QLineEdit emits returnPressed only for
    // acceptable input. With exactly four digits in the pattern, Return after "12" would do
    // nothing; this way it reaches submit() and its check.
    _pin->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}")), _pin));

    _errorLine = signinLabel(QString(), Tl::Text::error.withColor(Tl::red));
    _errorLine->setObjectName(QStringLiteral("signupError"));
    col->addWidget(_errorLine);
    col->addSpacing(Tl::Gap::head);

    _submit = new QPushButton;
    _submit->setObjectName(QStringLiteral("signupSubmit"));
    applyFilledButton(_submit, Tl::signinButtonHeight);
    connect(_submit, &QPushButton::clicked, this, &SignupScreen::submit);
    col->addWidget(_submit);
    col->addSpacing(Tl::Gap::head);
    // A link rather than a button: the sentence wraps on a phone-wide window.
    auto *privacy = signinLabel(QStringLiteral("<a href=\"privacy\" style=\"color:%1;text-decoration:none\">Создавая клуб, вы "
                                               "соглашаетесь с политикой конфиденциальности</a>")
                                    .arg(Tl::css(Tl::muted)),
                                Tl::Text::mutedNote);
    privacy->setObjectName(QStringLiteral("signupPrivacy"));
    privacy->setTextFormat(Qt::RichText);
    privacy->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    privacy->setCursor(Qt::PointingHandCursor);
    // The href only makes the text a link: the handler ignores it and opens the privacy page under
    // the product's site.
    connect(privacy, &QLabel::linkActivated, this,
            [] { Platform::urls().open(QUrl(ProductInfo::site + QStringLiteral("/privacy.html"))); });
    col->addWidget(privacy);

    // Return still works while the button is disabled, which is why submit() tests _busy itself.
    for (QLineEdit *field : {_club, _city, _owner, _phone, _login, _password, _pin})
        connect(field, &QLineEdit::returnPressed, this, &SignupScreen::submit);

    // The pushed page scrolls; the column only keeps to its width, centred.
    column->setMaximumWidth(kColumn);
    auto *page = new QHBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addStretch(1);
    // A stretch of 100 against 1 on each side gives the column nearly the whole width until it
    // reaches 480. Beyond that the sides share the rest evenly: a page 1000 wide leaves 260 on
    // each.
    page->addWidget(column, 100);
    page->addStretch(1);
    // Comes last because render() uses the error line, the button, the password field and its eye,
    // which must exist by then. It also gives the button its first text.
    render();
}

SignupForm SignupScreen::form() const
{
    // The values are matched to SignupForm's fields by position, so the two orders must stay the
    // same.
    return {_club->text(), _city->text(), _owner->text(), _phone->text(), _login->text(), _password->text(), _pin->text()};
}

// _busy is set before send() starts and is dropped only when the request fails. A form that
// signupCheck() rejects shows the reason and sends nothing.
void SignupScreen::submit()
{
    if (_busy)
        return;
    const SignupForm f = form();
    if (const auto failure = signupCheck(f)) {
        _error = *failure;
        render();
        return;
    }
    _busy = true;
    _error.clear();
    render();
    send(f);
}

// Takes the form by value: submit() returns while the request is still running, and its own copy
// goes with it.
QCoro::Task<> SignupScreen::send(SignupForm form)
{
    // Both pointers are taken before the wait, as the page can be destroyed meanwhile. The window
    // is tracked apart from the page, so its pages can still be closed then.
    QPointer<SignupScreen> self(this);
    QPointer<QWidget> window = this->window();
    QString code;
    QString failure;
    try {
        code = co_await sessionController().signup(form, deviceName());
    } catch (...) {
        failure = errorText(std::current_exception());
    }
    if (failure.isEmpty()) {
        // Signed in: every page over the root goes, the main frame shows and
        // takes the code on its first frame. Busy stays: this page is leaving.
        if (window)
            for (PushedPage *page : PushedPage::over(window))
                page->close();
        // Done without checking self: the sign-up went through, and the code must be passed on
        // even if this page is gone.
        clubCreated().put(code);
        co_return;
    }
    if (!self)
        co_return;
    _busy = false;
    _error = failure;
    render();
}

void SignupScreen::render()
{
    _errorLine->setText(_error);
    _errorLine->setVisible(!_error.isEmpty());
    _submit->setText(_busy ? QStringLiteral("Создаю клуб…") : QStringLiteral("Создать клуб"));
    _submit->setEnabled(!_busy);
    _password->setEchoMode(_showPassword ? QLineEdit::Normal : QLineEdit::Password);
    _eye->setIcon(kitIcon(_showPassword ? QStringLiteral("visibility_off") : QStringLiteral("visibility"), Tl::muted));
}

PushedPage *openSignup(QWidget *context)
{
    auto *page = new PushedPage(context, QStringLiteral("Подключить клуб"), QStringLiteral("signupPage"));
    page->setBody(new SignupScreen);
    return page;
}
