#pragma once
// The card of one credit on the credits page: its name and what is left, its
// terms, the bank's debits of a daily credit, today's state of one the club
// pays every day, progress, the pay / edit / close buttons and the payments,
// collapsed at first. A closed credit is dimmed and offers nothing.
//
// The card follows its credit in place (setData); whether the payments are
// open survives that.

#include <QColor>
#include <QString>

#include <functional>
#include <optional>

#include "core/data/credits.h"
#include "widgets/tl_card.h"

class QPushButton;
class QVBoxLayout;

class Loan : public TlCard {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(const Credit &)> pay;
        std::function<void(const Credit &)> edit;
        std::function<void(const Credit &)> close;
        std::function<void(const Credit &, const CreditPayment &)> cancel;
    };

    Loan(const Credit &credit, Actions actions, QWidget *parent = nullptr);

    void setData(const Credit &credit);
    const Credit &credit() const { return _credit; }
    bool paymentsOpen() const { return _paysOpen; }
    void setPaymentsOpen(bool open);

    // The texts the card shows, by its parts.
    static QString title(const Credit &credit);
    static QString terms(const Credit &credit);
    // A daily credit's line of the bank's debits; empty for other types.
    static QString bankLine(const Credit &credit);
    // Today's line of a credit the club pays every day, and the tinted box
    // under it (an empty box text: none).
    struct Today {
        QString line;
        QColor lineColor;
        QString box;
        QColor boxColor;
        bool operator==(const Today &) const = default;
    };
    static std::optional<Today> today(const Credit &credit);
    static QString payLabel(const Credit &credit);
    // "Платежи (<n>)", n counting the payments not cancelled.
    static QString paymentsTitle(const Credit &credit);
    // The middle text of a payment row: wallet and who, and why it was cancelled.
    static QString paymentText(const CreditPayment &payment);

private:
    void build();

    Credit _credit;
    Actions _actions;
    bool _paysOpen = false;
    QPushButton *_paysHead = nullptr;
    QWidget *_paysRows = nullptr;
};
