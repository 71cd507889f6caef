#pragma once
// "Ежедневные платежи" on the home: the supplier invoices waiting to be paid,
// oldest first, three of them as rows with "Оплатить" and, for those who may
// pay, "Оплатить позже", which moves the invoice a week on.

#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>

#include "core/data/invoices.h"

class AsyncView;
class InfoCard;
class QLabel;

class DailyPay : public QWidget {
    Q_OBJECT
public:
    explicit DailyPay(std::function<void()> onAll, QWidget *parent = nullptr);
    // An invoice whose postponement is running: its button ignores presses.
    bool postponing(const QString &id) const { return _postponing.contains(id); }
    AsyncView *body() const { return _body; }

private:
    QWidget *rows(const Invoices &invoices);
    QCoro::Task<> postpone(Invoice invoice);

    std::function<void()> _onAll;
    InfoCard *_card;
    QLabel *_count;
    AsyncView *_body;
    QSet<QString> _postponing;
};
