#pragma once
// "Ежемесячные платежи" on the home: the club's monthly payments that need
// attention, in the payments calendar's order, with their status line.

#include <QWidget>

#include <functional>
#include <optional>

#include "core/data/payments.h"

class AsyncView;

class Monthly : public QWidget {
    Q_OBJECT
public:
    explicit Monthly(std::function<void()> onAll, QWidget *parent = nullptr);
    AsyncView *body() const { return _body; }

private:
    QWidget *rows(const Payments &payments);

    std::function<void()> _onAll;
    AsyncView *_body;
};
