#pragma once
// One task on the tasks page: its text and label, the facts, every skip
// and return, the line of its state, and the buttons its state allows.

#include <QWidget>

#include <functional>

#include "core/data/tasks.h"
#include "widgets/tl_card.h"

class TaskCard : public TlCard {
    Q_OBJECT
public:
    // An action left empty is not offered: its button is not made.
    struct Actions {
        std::function<void(const Task &)> giveBack, edit, cancel;
        // Given the button, held while the write runs.
        std::function<void(const Task &, QWidget *)> accept;
    };
    TaskCard(const Task &task, const Actions &actions, QWidget *parent = nullptr);
};
