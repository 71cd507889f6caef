#pragma once
// A debt put into the red zone by hand: an old bill from the paper notebook,
// or a guest who played and left without an open bill. No time or bar lines;
// the cash desk and the revenue stay as they are.
//
// The form makes its clientId once when it opens; every attempt sends the
// same one, so a repeat after a lost answer cannot book the debt twice.

#include <QDate>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

#include "core/data/red_writes.h"
#include "widgets/sheet_form.h"

class FieldButton;
class FloatingField;
class MoneyField;
class QPlainTextEdit;

class RedAddForm : public SheetForm {
    Q_OBJECT
public:
    explicit RedAddForm(QWidget *parent = nullptr);

    QString clientId() const { return _clientId; }
    std::optional<QDate> day() const { return _day; }
    void setDay(std::optional<QDate> day);
    FieldButton *dayButton() const { return _dayButton; }
    // The form as typed.
    Red::ManualDebt draft() const;

private:
    QCoro::Task<std::optional<Refusal>> save();
    QCoro::Task<> pickDay();

    QString _clientId;
    std::optional<QDate> _day;
    FloatingField *_name;
    FloatingField *_phone;
    MoneyField *_amount;
    FieldButton *_dayButton;
    QPlainTextEdit *_comment;
    FloatingField *_promise;
};
