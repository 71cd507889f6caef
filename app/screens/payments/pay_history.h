#pragma once
// "История оплат": the payments recorded for one month (the month they pay
// for), with their total, receipts, and the actions to attach a receipt or
// cancel a payment. The shown month is the screen's: the block tells it
// when the user steps.

#include <functional>

#include "core/data/pay_calendar.h"
#include "widgets/page_blocks.h"

class MonthSwitch;
class QVBoxLayout;

class PayHistory : public Block {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(qint64 fileId)> open;
        std::function<void(const ClubPayment &)> attach;
        std::function<void(const ClubPayment &)> cancel;
    };
    explicit PayHistory(Actions actions, QWidget *parent = nullptr);
    void setData(const Payments &payload, const QString &month);

Q_SIGNALS:
    void monthStepped(int delta);

private:
    Actions _actions;
    MonthSwitch *_switch;
    QVBoxLayout *_column;
};
