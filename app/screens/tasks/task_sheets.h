#pragma once
// The tasks page's sheets: the task form (new or edited), the reason sheet
// of a cancel or a return, and the removal of a checklist item.

#include <QDate>
#include <QPointer>

#include "core/data/tasks.h"
#include "widgets/sheet_form.h"

class FieldButton;
class FloatingField;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QToolButton;
class WrapCheck;

class TaskForm : public SheetForm {
    Q_OBJECT
public:
    // edit: the task changed; none for a new one. people: whom it may be given.
    TaskForm(const std::optional<Task> &edit, const QList<TaskPerson> &people, QWidget *context,
             QWidget *parent = nullptr);

    Tasks::Draft draft() const;
    QString clientId() const { return _clientId; }
    void setDue(std::optional<QString> day);
    // The picker's bounds: today in the club to the same day a year on.
    static QDate today();

private:
    QCoro::Task<std::optional<Refusal>> save();
    QCoro::Task<> pickDue();

    std::optional<Task> _edit;
    QPointer<QWidget> _context;
    QString _clientId; // one per opening, kept across failures
    std::optional<QString> _due;
    FloatingField *_text;
    QLabel *_count;
    QPlainTextEdit *_note;
    QComboBox *_who;
    FieldButton *_dueButton;
    QToolButton *_noDue;
    WrapCheck *_big;
};

class TaskReasonForm : public SheetForm {
    Q_OBJECT
public:
    struct Ask {
        QString title;
        QString label;
        QString path;
        QString submit;
        QString done; // the toast; none when empty
        bool must = false;
    };
    TaskReasonForm(const Task &task, const Ask &ask, QWidget *context, QWidget *parent = nullptr);

private:
    QCoro::Task<std::optional<Refusal>> save();

    Ask _ask;
    QPointer<QWidget> _context;
    QPlainTextEdit *_reason;
};

class CheckDeleteForm : public SheetForm {
    Q_OBJECT
public:
    explicit CheckDeleteForm(const ChecklistItem &item, QWidget *parent = nullptr);

private:
    ChecklistItem _item;
};
