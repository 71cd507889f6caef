/*
 * Takes a club code from the user and opens that club through the session controller. Return in
 * the field and the button both lead to submit, which marks the page busy and starts the coroutine
 * check; a failure comes back as text, ends the busy state and is shown under the field. _busy and
 * _error hold the state, and render copies them into the widgets, so a change of either must be
 * followed by a render call.
 */
#include "screens/signin/club_screen.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/run_reported.h"
#include "core/session.h"
#include "core/theme.h"
#include "screens/signin/signin_parts.h"
#include "screens/signin/signup_screen.h"
#include "widgets/btn.h"
#include "widgets/button_styles.h"
#include "widgets/kit_paint.h"
#include "widgets/small_views.h"
#include "widgets/tl_mark.h"

ClubScreen::ClubScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ClubScreen"));
    auto *column = new QWidget;
    auto *layout = plainColumn(column);

    layout->addWidget(new TlMark(64), 0, Qt::AlignHCenter);
    layout->addSpacing(Tl::Gap::block);
    layout->addWidget(signinLabel(QStringLiteral("Tillora"), Tl::Text::brand));
    layout->addSpacing(Tl::Gap::item);
    layout->addWidget(signinLabel(QStringLiteral("Введите код клуба — его даёт директор. Это нужно один раз на этом устройстве."),
                                  Tl::Text::mutedBody));
    layout->addSpacing(Tl::Gap::far);

    _code = new QLineEdit;
    _code->setObjectName(QStringLiteral("clubCode"));
    _code->setPlaceholderText(QStringLiteral("код клуба"));
    _code->setAlignment(Qt::AlignCenter);
    styleSigninField(_code);
    _code->setMinimumHeight(58);
    _code->setFont(Tl::Text::code.font());
    connect(_code, &QLineEdit::returnPressed, this, &ClubScreen::submit);
    layout->addWidget(_code);

    _errorLabel = signinLabel(QString(), Tl::Text::error.withColor(Tl::red));
    _errorLabel->setObjectName(QStringLiteral("clubError"));
    _errorLabel->setContentsMargins(0, Tl::Gap::line, 0, 0);
    layout->addWidget(_errorLabel);
    layout->addSpacing(Tl::Gap::block);

    _submit = new QPushButton;
    _submit->setObjectName(QStringLiteral("clubSubmit"));
    applyFilledButton(_submit);
    connect(_submit, &QPushButton::clicked, this, &ClubScreen::submit);
    layout->addWidget(_submit);

    layout->addSpacing(Tl::Gap::far);
    auto *divider = new QFrame;
    divider->setFixedHeight(Tl::ruleWidth);
    divider->setStyleSheet(QStringLiteral("background:%1;").arg(Tl::css(Tl::outline)));
    layout->addWidget(divider);
    layout->addSpacing(Tl::Gap::tabs);
    layout->addWidget(signinLabel(QStringLiteral("Нет кода? Подключите свой клуб — это займёт пару минут."), Tl::Text::mutedLabel));
    layout->addSpacing(Tl::Gap::line);
    layout->addWidget(signinOutlined(QStringLiteral("Подключить свой клуб"), QStringLiteral("signup"), [this] { openSignup(this); }));

    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(new Centered(column, 440));

    // Gives the button its first caption and hides the error label, which is still empty; neither
    // is done above.
    render();
}

void ClubScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Focus given while the page was still being placed is lost on the way
    // in, and a window no window manager activates never hands it out: the
    // code is typed here as soon as the page shows.
    _code->setFocus(Qt::OtherFocusReason);
}

void ClubScreen::render()
{
    _errorLabel->setText(_error);
    _errorLabel->setVisible(!_error.isEmpty());
    _submit->setText(_busy ? QStringLiteral("Проверяю…") : QStringLiteral("Продолжить"));
    _submit->setEnabled(!_busy);
}

void ClubScreen::submit()
{
    // Disabling the button does not stop the Return key in the field, so _busy is tested here too.
    // A code of spaces only is dropped without a message; any other is passed on untrimmed.
    if (_busy || _code->text().trimmed().isEmpty())
        return;
    _busy = true;
    _error.clear();
    render();
    runReported(check(_code->text()), QStringLiteral("код клуба"));
}

// The code is taken by value because the coroutine goes on after submit has returned; a reference
// to the temporary from text() would dangle after the first suspension.
QCoro::Task<> ClubScreen::check(QString code)
{
    // The page can be deleted while openClub is awaited, so self is tested before a member is
    // touched. On success _busy stays true, which keeps the button off until the page goes.
    QPointer<ClubScreen> self(this);
    const QString failure = co_await failureOf(sessionController().openClub(code));
    // On success the root view replaces this page; nothing is left to do.
    if (!self || failure.isEmpty())
        co_return;
    _busy = false;
    _error = failure;
    render();
}
