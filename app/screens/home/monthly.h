#pragma once
// "Ежемесячные платежи" on the home: the club's monthly payments that need
// attention, in the payments calendar's order, with their status line.

#include <QWidget>

#include <functional>
#include <optional>

#include "core/data/payments.h"

class InfoCard;

class Monthly : public QWidget {
    Q_OBJECT
public:
    explicit Monthly(std::function<void()> onAll, QWidget *parent = nullptr);

private:
    void rebuild();

    std::function<void()> _onAll;
    InfoCard *_card = nullptr;
    std::optional<Payments> _shown;
};
