#pragma once
// The lounge entry's badge: an amber pill with the bartender's open work
// ("loungeNew") and a green one with the work ready to be taken
// ("loungeReady"), side by side; nothing for a zero.

#include "widgets/nav_badge.h"

class LoungeDots : public BadgeBox {
    Q_OBJECT
public:
    explicit LoungeDots(QWidget *parent = nullptr);
    void setCounts(qint64 todo, qint64 ready);

    // Dots that follow the bar-orders data (barTodo and barReady).
    static LoungeDots *live(QWidget *parent = nullptr);

private:
    CountPill *_todo;
    CountPill *_ready;
};
