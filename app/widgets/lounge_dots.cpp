/*
 * Shows two counts as pills, each hidden at zero, and reports to the badge base whether either is
 * left to show.
 */
#include "widgets/lounge_dots.h"
#include "widgets/small_views.h"

#include <QHBoxLayout>

#include "core/data/orders.h"
#include "core/theme.h"

LoungeDots::LoungeDots(QWidget *parent) : BadgeBox(parent)
{
    auto *row = plainRow(this);
    _todo = new CountPill(Tl::amber, QStringLiteral("loungeNew"), this);
    _ready = new CountPill(Tl::green, QStringLiteral("loungeReady"), this);
    row->addWidget(_todo);
    row->addWidget(_ready);
    _todo->hide();
    _ready->hide();
}

void LoungeDots::setCounts(qint64 todo, qint64 ready)
{
    _todo->setCount(todo);
    _ready->setCount(ready);
    _todo->setVisible(todo > 0);
    _ready->setVisible(ready > 0);
    setContent(todo > 0 || ready > 0);
}

LoungeDots *LoungeDots::live(QWidget *parent)
{
    auto *dots = new LoungeDots(parent);
    auto sync = [dots] {
        const auto &data = ordersProvider().value();
        dots->setCounts(barTodo(data).size(), barReady(data).size());
    };
    // The dots are passed to watch along with the callback that captures them; the direct call
    // below fills in the first counts without waiting for a change.
    ordersProvider().watch(dots, sync);
    sync();
    return dots;
}
