#pragma once
// The technical page's two forms: the developer's login and password, and
// the owner's wipe of all statistics behind its confirmation word.

#include <QPointer>

#include <qcoro/qcorotask.h>

#include <optional>

#include "core/data/tech.h"
#include "widgets/sheet_form.h"

class FloatingField;

class TechDevForm : public SheetForm {
    Q_OBJECT
public:
    // context: the page whose toast tells the outcome.
    TechDevForm(const TechDev &dev, QWidget *context, QWidget *parent = nullptr);

private:
    QCoro::Task<std::optional<Refusal>> save();

    QPointer<QWidget> _context;
    FloatingField *_login;
    FloatingField *_password;
    FloatingField *_repeat;
};

class TechWipeForm : public SheetForm {
    Q_OBJECT
public:
    explicit TechWipeForm(QWidget *context, QWidget *parent = nullptr);

private:
    QCoro::Task<std::optional<Refusal>> save();

    QPointer<QWidget> _context;
    FloatingField *_word;
};
