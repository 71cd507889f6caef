#pragma once
// The form in which the signed-in person changes their own password
// ("Смена пароля": the current one and the new one twice). The login stays;
// nobody is signed out, the new password counts from the next sign-in.

#include <QPointer>

#include <optional>

#include "widgets/sheet_form.h"

class FloatingField;

class ChangePasswordForm : public SheetForm {
    Q_OBJECT
public:
    // context is the page that opened it (the success toast goes there).
    explicit ChangePasswordForm(QWidget *context, QWidget *parent = nullptr);

private:
    QCoro::Task<std::optional<Refusal>> save();

    QPointer<QWidget> _context;
    QString _clientId;
    FloatingField *_current;
    FloatingField *_next;
    FloatingField *_repeat;
};

// Opens the form over context's window and returns at once.
void showChangePassword(QWidget *context);
