#pragma once
// The two ways a stored found item leaves the book: given back to its owner
// (POST /api/lost/<id>/give) or disposed of (POST /api/lost/<id>/dispose).
// On success each re-reads the book; a failure stays in the form with what
// was typed.

#include <QPointer>

#include <qcoro/qcorotask.h>

#include <optional>

#include "core/data/lost.h"
#include "widgets/sheet_form.h"

class FloatingField;

class LostGiveForm : public SheetForm {
    Q_OBJECT
public:
    // context: the page whose toast reports the give.
    LostGiveForm(const LostItem &item, QWidget *context, QWidget *parent = nullptr);

private:
    QCoro::Task<std::optional<Refusal>> save();

    LostItem _item;
    QPointer<QWidget> _context;
    FloatingField *_to;
    FloatingField *_phone;
};

class LostDisposeForm : public SheetForm {
    Q_OBJECT
public:
    explicit LostDisposeForm(const LostItem &item, QWidget *parent = nullptr);

private:
    QCoro::Task<std::optional<Refusal>> save();

    LostItem _item;
    FloatingField *_why;
};
