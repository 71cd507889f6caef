#pragma once
// A question with two answers over the window: a title, a text, an optional
// one-line field and the buttons "no" and "yes". Any way out other than the
// "yes" button (the "no" button, Esc, a tap outside) answers no.
//
//     const ConfirmAsk ask{.title = QStringLiteral("У гостя уже открыт счёт"),
//                          .text = ..., .no = QStringLiteral("Понятно — добавлю туда"),
//                          .yes = QStringLiteral("Другой гость — открыть"), .yesKey = QStringLiteral("dupOk")};
//     const auto answer = co_await askConfirm(this, ask);
//     if (!self || !answer.yes) co_return ...;
//
// The question is a named variable: GCC 12 destroys a braced aggregate whose
// full expression holds a co_await twice.

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

#include "core/errors.h"

class Btn;
class FloatingField;

struct ConfirmAsk {
    QString title = {};
    QString text = {};
    QString no = QStringLiteral("Отмена");
    QString yes = QStringLiteral("Да");
    // Keys of the buttons.
    QString yesKey = QStringLiteral("confirmYes");
    QString noKey = QStringLiteral("confirmNo");
    // A red "yes".
    bool danger = false;
    // A text field under the text when a label is given; its text comes
    // back with the answer.
    QString fieldLabel = {};
    QString fieldText = {};
    QString fieldKey = QStringLiteral("confirmField");
};

struct ConfirmAnswer {
    bool yes = false;
    QString text;
};

class ConfirmDialog : public QWidget {
    Q_OBJECT
public:
    explicit ConfirmDialog(const ConfirmAsk &ask, QWidget *parent = nullptr);

    Btn *yesButton() const { return _yes; }
    Btn *noButton() const { return _no; }
    FloatingField *field() const { return _field; }
    // Closes the dialog with this answer.
    void answer(bool yes);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

private:
    Btn *_yes;
    Btn *_no;
    FloatingField *_field = nullptr;
};

// Shows the question in context's window; completes with the answer.
QCoro::Task<ConfirmAnswer> askConfirm(QWidget *context, ConfirmAsk ask);

// The question after an answer that never came, when the user changed the
// values: the earlier attempt may have been booked. reread runs first, so the
// list behind shows what was booked. On yes the key is renewed and the
// caller sends again; no sends nothing.
QCoro::Task<bool> askSendAnew(QWidget *context, const KeyInDoubt &doubt, std::function<void()> reread = {});

class CalledOff : public std::exception {
public:
    const char *what() const noexcept override { return ""; }
};

// A tap's keyed write: runs attempt, and when it stops in doubt asks and on
// yes runs it once more. No throws CalledOff (its text is empty: nothing to
// toast). attempt makes the write afresh each time.
template <typename T = void>
QCoro::Task<T> keyedAttempt(QWidget *context, std::function<QCoro::Task<T>()> attempt,
                            std::function<void()> reread = {})
{
    const QPointer<QWidget> guard(context);
    std::optional<KeyInDoubt> doubt;
    try {
        co_return co_await attempt();
    } catch (const KeyInDoubt &e) {
        doubt = e;
    }
    if (!guard || !co_await askSendAnew(guard, *doubt, reread))
        throw CalledOff();
    co_return co_await attempt();
}
