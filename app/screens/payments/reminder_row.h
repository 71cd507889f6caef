#pragma once
// One reminder of the payments list ("rem_<id>"): a dot in the label's
// colour, the title with its window, the state line, the amount at the
// right with its note, and the row's actions: the month's documents, the
// document and receipt sheets, paying and the reminder form.

#include <QWidget>

#include <functional>

#include "core/data/payments.h"

class QLabel;
class QVBoxLayout;
class RunText;

class ReminderRow : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(const Reminder &)> pay;
        std::function<void(const Reminder &)> edit;
        std::function<void(const Reminder &, const QString &period)> doc;
        std::function<void(qint64 paymentId)> attach;
        std::function<void(qint64 fileId)> open;
    };
    ReminderRow(const Reminder &reminder, const Payments &payload, Actions actions, QWidget *parent = nullptr);

    // A thin line over the row, between it and the one before.
    void setDivider(bool on);
    QString labelText() const;
    QString amountText() const;
    QString smallText() const;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QColor _color;
    bool _divider = false;
    RunText *_title;
    QLabel *_label;
    QLabel *_amount;
    QLabel *_small;
};
