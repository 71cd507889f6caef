#pragma once
// The one way a write reports. A form's write runs in its SheetForm (busy,
// the error line, closing on success); a write from a tap (a card's button,
// a confirm dialog's yes) runs through runWrite, and a form opened for a
// write through runForm:
//
//     const WriteReport report{.done = QStringLiteral("Счета связаны"), .after = onChanged};
//     co_await runWrite(this, postTabLink(link), report);
//
// Both outlive their context: what follows a booked write (after) runs even
// when the page went meanwhile, as the data changed all the same; toasts
// show only on a page still shown.

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

struct WriteReport {
    // Toasted on success (nothing when empty); a write whose value is a text
    // toasts that instead.
    QString done;
    // Runs on success, whether or not the context still stands.
    std::function<void()> after;
    // Told true as the write starts and false as it ends, while the context
    // stands (a button that must not be pressed twice).
    std::function<void(bool)> busy;
};

// Runs write for context: a failure is a toast of its text, never thrown.
// Returns whether the write was booked. Name the report in a statement of
// its own (GCC 12 frees a braced one inside a co_await twice).
QCoro::Task<bool> runWrite(QWidget *context, QCoro::Task<> write, WriteReport report);
QCoro::Task<bool> runWrite(QWidget *context, QCoro::Task<QString> write, WriteReport report);

// The same for a tap that does not wait for it (started through runReported).
void startWrite(QWidget *context, QCoro::Task<> write, WriteReport report);

// Shows form over context and waits for it; a form that closed with success
// (any value but false) runs after. Returns whether it did.
QCoro::Task<bool> runForm(QWidget *context, QWidget *form, std::function<void()> after = {});

// A toast on context while it is shown; nothing once it went or hid.
void sayOn(QWidget *context, const QString &text);
