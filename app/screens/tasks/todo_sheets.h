#pragma once
// The to-do's two sheets: why a row was not done (or, changing a mark, that
// it was done after all), and what was done on a big task before it goes to
// the director's review.

#include <QPointer>

#include "core/data/tasks.h"
#include "widgets/sheet_form.h"

class QPlainTextEdit;
class WrapCheck;

class TodoReasonForm : public SheetForm {
    Q_OBJECT
public:
    // change: an existing mark is being changed.
    TodoReasonForm(const TodoRow &row, bool change, QWidget *parent = nullptr);

private:
    QCoro::Task<std::optional<Refusal>> save();

    TodoRow _row;
    WrapCheck *_anyway = nullptr;
    QPlainTextEdit *_reason;
};

class TodoBigForm : public SheetForm {
    Q_OBJECT
public:
    TodoBigForm(const TodoRow &row, QWidget *context, QWidget *parent = nullptr);

private:
    QCoro::Task<std::optional<Refusal>> save();

    TodoRow _row;
    QPointer<QWidget> _context;
    QPlainTextEdit *_note;
    WrapCheck *_sure;
};

// A multi-line field of a few lines, for the sheets of this area.
QPlainTextEdit *linesField(const QString &key, const QString &example, int lines);
