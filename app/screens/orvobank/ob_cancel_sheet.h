#pragma once
// "Отменить запись?": the reason, then the cancel of the entry's move.

#include "core/data/orvobank.h"
#include "widgets/sheet_form.h"

class FloatingField;

class ObCancelSheet : public SheetForm {
    Q_OBJECT
public:
    explicit ObCancelSheet(const ObEntry &entry, QWidget *parent = nullptr);
    FloatingField *reason() const { return _reason; }

private:
    FloatingField *_reason;
};
