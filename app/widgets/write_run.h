#pragma once
// The one way a write reports. A form's write runs in its SheetForm (busy,
// the error line, closing on success); a write from a tap (a card's button,
// a confirm dialog's yes, a menu item, Enter in a field) runs through
// runWrite, and a form opened for a write through runForm:
//
//     const WriteReport report{.done = QStringLiteral("Счета связаны"), .after = onChanged};
//     const auto sending = [id] { return postTabLink(id); };
//     co_await runWrite(this, button, sending, report);
//
// The write is handed over unstarted: the control that started it is held
// (disabled) from the press until the write ends, and a second press of it
// meanwhile, or the rest of the gesture that started it (the second press of
// a double click, even on a control the write replaced), starts nothing.
// A gesture that asks or loads before writing takes its Press first and
// hands it to runWrite, so the hold spans the question too.
//
// Both outlive their context: what follows a booked write (after) runs even
// when the page went meanwhile, as the data changed all the same; toasts
// show only on a page still shown.

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

struct WriteReport {
    // Toasted on success (nothing when empty); a write whose value is a text
    // toasts that instead.
    QString done;
    // Runs on success, whether or not the context still stands.
    std::function<void()> after;
    // Takes a failure's text in place of the toast: a write whose failure
    // stands on its page (a red line above its button), or stays unsaid.
    std::function<void(const QString &)> failed;
};

// A press of a control that starts a write. Taking it holds the control
// until the last copy goes; it is not taken (false) while a write from the
// control still runs, or when the press goes on with a gesture that already
// started a write.
class Press {
public:
    // A held control is disabled (a button, a field, a card of buttons); a
    // page that holds one write of a kind keeps its look (Look::Kept).
    enum class Look { Disabled, Kept };
    Press(QWidget *control, Look look = Look::Disabled);
    // One of many things a control starts writes for (a PC of the floor
    // plan): held per key, the control's look kept.
    Press(QWidget *control, const QString &key, Look look = Look::Kept);
    explicit operator bool() const { return bool(_hold); }
    // Whether a write from control under key still runs.
    static bool held(const QWidget *control, const QString &key);
    QWidget *control() const;

private:
    struct Hold;
    std::shared_ptr<Hold> _hold;
};

// Runs write for context unless press was not taken: a failure is a toast of
// its text, never thrown. Returns whether the write was booked. Name the
// report and the write in statements of their own (GCC 12 frees a braced
// one or a closure inside a co_await twice).
QCoro::Task<bool> runWrite(QWidget *context, Press press, std::function<QCoro::Task<>()> write,
                           WriteReport report);
QCoro::Task<bool> runWrite(QWidget *context, Press press, std::function<QCoro::Task<QString>()> write,
                           WriteReport report);

// The same for a tap that does not wait for it (started through runReported).
void startWrite(QWidget *context, Press press, std::function<QCoro::Task<>()> write, WriteReport report);

// Runs a gesture that ends in a write (a question first, a load, a sheet) with
// its press held throughout; nothing when the press was not taken.
void startHeld(Press press, std::function<QCoro::Task<>(Press)> gesture, const QString &what);

// A launcher (a call, a chat): launch runs once per gesture for key; the same
// key on context takes no press for a double click's time after it.
void launchOnce(QWidget *context, const QString &key, const std::function<void()> &launch);

// Shows form over context and waits for it; a form that closed with success
// (any value but false) runs after. Returns whether it did. Never throws: the
// form shows its own failures, and what escapes goes to Watch, so a tap may
// start it without awaiting (`runForm(this, new SomeForm(...));`).
QCoro::Task<bool> runForm(QWidget *context, QWidget *form, std::function<void()> after = {});

// A failed load's toast on context while shown, and its report.
void sayLoadFailed(QWidget *context, std::exception_ptr failure);

// Loads what a sheet shows, then opens it over context through runForm. The
// press is held while loading (a second tap starts nothing, a page holds it
// with Look::Kept); a failed load is a toast of its text; an answer that comes
// after context went or hid opens nothing. make builds the sheet from the
// answer, or returns nothing when the answer has no place to open any more.
// Name load and make in statements of their own (GCC 12).
template <typename T, typename Make>
QCoro::Task<bool> loadForm(QWidget *context, Press press, std::function<QCoro::Task<T>()> load, Make make,
                           std::function<void()> after = {})
{
    if (!press)
        co_return false;
    const QPointer<QWidget> shown(context);
    std::optional<T> loaded;
    try {
        loaded.emplace(co_await load());
    } catch (...) {
        sayLoadFailed(shown, std::current_exception());
        co_return false;
    }
    press = Press(nullptr);
    if (!shown || !shown->isVisible())
        co_return false;
    co_return co_await runForm(shown, make(std::move(*loaded)), std::move(after));
}

// A toast on context while it is shown; nothing once it went or hid.
void sayOn(QWidget *context, const QString &text);
