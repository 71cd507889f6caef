#pragma once
// Asks for the guest's phone before a bill goes by messenger and stores it
// on the bill; closes with the phone the server kept.

#include "core/data/bills.h"
#include "widgets/sheet_form.h"

class FloatingField;

class PhoneSheet : public SheetForm {
    Q_OBJECT
public:
    explicit PhoneSheet(const Tab &tab, QWidget *parent = nullptr);
    FloatingField *field() const { return _phone; }
    // The phone the server stored, once it did.
    QString stored() const { return _stored; }

private:
    QCoro::Task<std::optional<Refusal>> save();

    Tab _tab;
    FloatingField *_phone;
    QString _stored;
};
