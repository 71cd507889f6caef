#pragma once
// The tasks page's right column: the checklist every shift marks, edited
// here, and how each shift marked its to-do.

#include <QWidget>

#include "core/data/tasks.h"
#include "widgets/page_blocks.h"

class LazyGrid;
class QLineEdit;
class QVBoxLayout;

class Btn;

class ChecklistBlock : public Block {
    Q_OBJECT
public:
    explicit ChecklistBlock(QWidget *parent = nullptr);
    // The items change; the typed new item stays.
    void setItems(const QList<ChecklistItem> &items);
    void add();

private:
    QList<ChecklistItem> _items;
    QWidget *_rows = nullptr;
    QVBoxLayout *_column;
    QLineEdit *_text;
    Btn *_add;
    // The key of the item being added and the text it was made for: a repeat
    // of the same item after a lost answer books it once.
    QString _key;
    QString _keyText;
};

class HistoryBlock : public Block {
    Q_OBJECT
public:
    explicit HistoryBlock(QWidget *parent = nullptr);
    void setShifts(const QList<ShiftTodoRecord> &shifts);

private:
    QList<ShiftTodoRecord> _shifts;
    QWidget *_none;
    LazyGrid *_grid;
};

// One shift of the history: its head and a line per row.
class ShiftTodoEntry : public QWidget {
    Q_OBJECT
public:
    explicit ShiftTodoEntry(const ShiftTodoRecord &shift, QWidget *parent = nullptr);
};
