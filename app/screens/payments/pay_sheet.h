#pragma once
// The pay sheet: money the club paid for one month of a reminder, or for a
// one-off expense that is not in the list, split over the ways the back end
// offers, in full or in part, with up to three receipts. The sheet makes its
// clientId when it opens and keeps it across failed submits, so a repeat
// after a lost answer books the payment once.

#include <QDate>
#include <QPointer>

#include <optional>

#include "core/data/payment_writes.h"
#include "widgets/sheet_form.h"

class Btn;
class QComboBox;
class QLabel;
class QVBoxLayout;
class WrapCheck;

class MonthPaySheet : public SheetForm {
    Q_OBJECT
public:
    // context hears the toast once the payment is booked; no reminder: a one-off.
    MonthPaySheet(QWidget *context, const Payments &payload, const std::optional<Reminder> &reminder,
                  QWidget *parent = nullptr);
    const MonthPayDraft &draft() const { return _draft; }
    // The payment day, as the picker would set it (held to the last year).
    void setDate(QDate day);
    QDate firstDay() const;
    QDate lastDay() const;

private:
    QCoro::Task<std::optional<Refusal>> send();
    QCoro::Task<> pickDay();
    void changed();
    void rebuildReceipts();
    void setFile(int index, std::optional<PickedDoc> doc);

    QPointer<QWidget> _context;
    MonthPayDraft _draft;
    QDate _today;
    QLabel *_summary = nullptr;
    WrapCheck *_full = nullptr;
    Btn *_date = nullptr;
    QWidget *_receipts = nullptr;
    QVBoxLayout *_receiptsColumn = nullptr;
    bool _shownKaspi = false;
};
