#pragma once
// Reminding a guest of the unpaid bills, and recording it. The form opens the
// messenger chat with the bill (a picture on the clipboard, or text), saves
// the picture, copies the text; none of these records anything or closes the
// form. Only the submit posts the notice with how the guest was told.

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

#include "core/data/redzone.h"
#include "widgets/sheet_form.h"

class FloatingField;
class PickChips;

class RedNotifyForm : public SheetForm {
    Q_OBJECT
public:
    explicit RedNotifyForm(const QList<Debt> &bills, QWidget *parent = nullptr);

    // "bill", "person" or "call".
    QString how() const { return _how; }
    void setHow(const QString &how);

private:
    QCoro::Task<std::optional<QString>> save();
    // Runs after the tap has been handled: the save dialog spins its own
    // loop, which must not run inside the button's event.
    void later(std::function<void(RedNotifyForm *)> run);
    void copyText();

    QList<Debt> _bills;
    QString _how = QStringLiteral("bill");
    PickChips *_chips;
    FloatingField *_comment;
};

// The messenger digits of the first bill's phone; none under 10 digits.
std::optional<QString> notifyDigits(const QList<Debt> &bills);
// The short message that goes with the picture.
QString notifyMessage(const QList<Debt> &bills);

// Asks where to save the bill picture. Toasts on form while it is open;
// never throws.
void saveBillImage(QWidget *form, const QList<Debt> &bills);
// Opens the chat with the guest: with the picture copied for pasting (or
// saved when copying fails) and a short message, or with the whole text.
// Without messenger digits it only offers to save the picture.
void sendBillWa(QWidget *form, const QList<Debt> &bills, bool picture);
