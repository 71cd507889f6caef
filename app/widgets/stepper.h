#pragma once
// A count with a minus and a plus button beside it, held to a range: goods
// pickers, defect counts, returned lines.

#include <QWidget>

#include <climits>

class QLabel;
class QToolButton;

class Stepper : public QWidget {
    Q_OBJECT
public:
    struct Look {
        QString minusKey; // objectNames of the buttons
        QString plusKey;
        int min = 0;
        int max = INT_MAX;
        bool bold = false;   // the count in bold
        int countWidth = 22; // the count centred in a box this wide
    };
    Stepper(int value, Look look, QWidget *parent = nullptr);

    int value() const { return _value; }
    // Held to the range; reports nothing.
    void setValue(int value);
    QToolButton *minusButton() const { return _minus; }
    QToolButton *plusButton() const { return _plus; }

Q_SIGNALS:
    // A press changed the count (a press at an end changes nothing).
    void stepped(int value, int delta);

private:
    void step(int delta);

    Look _look;
    int _value;
    QToolButton *_minus;
    QToolButton *_plus;
    QLabel *_count;
};
