#pragma once
// "Orvo ₸" on the home: the money of the running shift as the shift state
// tells it (not the home's own answer): cash in the drawer, the takings by
// channel with their total, and links to the cashier's screen and, while
// checklist items wait, to the shift's tasks.

#include <QWidget>

#include <optional>

#include "core/data/shift_state.h"
#include "screens/section.h"

class AsyncView;
class QVBoxLayout;
class InfoCard;
class Dot;

// What the card shows of the money, read from the shift state.
struct OrvoView {
    bool open = false;
    bool figures = false; // the answer held the shift's money
    qint64 cash = 0, cashIn = 0;
    qint64 kaspi = 0, kaspiPc = 0, kaspiApp = 0;
    qint64 pos = 0, freedom = 0;
    qint64 total = 0; // the four methods added up
    static OrvoView of(const std::optional<ShiftState> &state);
    bool operator==(const OrvoView &) const = default;
};

class OrvoCard : public QWidget {
    Q_OBJECT
public:
    explicit OrvoCard(GoFn go, QWidget *parent = nullptr);
    const OrvoView &view() const { return _view; }
    AsyncView *body() const { return _body; }

private:
    OrvoView current() const;
    QWidget *build();
    // The drawer, the takings by channel and their total.
    void addFigures(QVBoxLayout *column);
    QWidget *tasksLink();

    GoFn _go;
    InfoCard *_card;
    Dot *_dot;
    AsyncView *_body;
    OrvoView _view;
};
