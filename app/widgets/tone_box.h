#pragma once
// A rounded box tinted in one colour: a faint fill and a stronger edge of
// it, for a warning or a note that stands apart from the cards around it
// (amber for what waits for the cashier, red for money that is missing).

#include <QColor>
#include <QWidget>

class QVBoxLayout;

class ToneBox : public QWidget {
    Q_OBJECT
public:
    explicit ToneBox(const QColor &tone, QWidget *parent = nullptr);
    QVBoxLayout *column() const { return _column; }
    QColor tone() const { return _tone; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QColor _tone;
    QVBoxLayout *_column;
};
