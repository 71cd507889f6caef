#pragma once
// The reminder form: a monthly payment added to the club's list, changed,
// switched off or removed. Removing closes the form and asks again in a
// sheet of its own.

#include <QPointer>

#include <optional>

#include "core/data/payment_writes.h"
#include "widgets/sheet_form.h"

class FieldLabel;

class ReminderForm : public SheetForm {
    Q_OBJECT
public:
    // No reminder: a new one. context hosts the removal's question and toast.
    ReminderForm(QWidget *context, const Payments &payload, const std::optional<Reminder> &reminder,
                 QWidget *parent = nullptr);
    const ReminderDraft &draft() const { return _draft; }

private:
    void askDelete();

    QPointer<QWidget> _context;
    ReminderDraft _draft;
    std::optional<Reminder> _reminder;
    FieldLabel *_amountLabel = nullptr;
};

// «Удалить «<title>»?»: the reminder goes from the list and the calendar.
class ReminderDeleteSheet : public SheetForm {
    Q_OBJECT
public:
    ReminderDeleteSheet(QWidget *context, const Reminder &reminder, QWidget *parent = nullptr);

private:
    QCoro::Task<std::optional<Refusal>> send();

    QPointer<QWidget> _context;
    Reminder _reminder;
};
