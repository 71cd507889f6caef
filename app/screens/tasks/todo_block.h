#pragma once
// The shift's to-do, "Требует внимания": the checklist items and tasks of
// the running shift, then the signed-in person's own, each marked done or
// not done with a reason; a big task goes to the director's review. The
// cash dashboard places it (onCash, its link opens the tasks) and so does
// the shift close (every row marked there).
//
// It shows todoProvider and nothing while that loads or failed; it reads
// the to-do again every time the shift is read (every 10 s), whether or
// not the shift changed.

#include <QWidget>

#include <functional>

#include "core/data/tasks.h"
#include "widgets/page_blocks.h"

class AsyncView;
class Btn;
class QBoxLayout;
class QLabel;
class QVBoxLayout;

class TodoBlock : public QWidget {
    Q_OBJECT
public:
    TodoBlock(bool onCash, std::function<void()> onChanged = {}, QWidget *parent = nullptr);
    bool onCash() const { return _onCash; }

private:
    void syncShown();

    bool _onCash;
    AsyncView *_view;
};

// The card itself, updated in place on every new to-do.
class TodoCard : public Block {
    Q_OBJECT
public:
    // context: where toasts and sheets stand (the block, which outlives the rows).
    TodoCard(const Todo &todo, bool onCash, std::function<void()> onChanged, QWidget *context,
             QWidget *parent = nullptr);
    void setData(const Todo &todo);

private:
    bool _onCash;
    QWidget *_context;
    QLabel *_left;
    QWidget *_rows = nullptr;
    Todo _shown;
    bool _shownReadOnly = false;
};

// One row: its text, note, facts and status, and the buttons that mark it.
class TodoRowView : public QWidget {
    Q_OBJECT
public:
    TodoRowView(const TodoRow &row, bool readOnly, QWidget *context, QWidget *parent = nullptr);
    static constexpr int besideFrom = 460; // buttons beside the text from this width

    void markDone();
    void askReason(bool change);
    void confirmBig();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    TodoRow _row;
    QWidget *_context;
    QBoxLayout *_box;
    QList<Btn *> _buttons;
};
