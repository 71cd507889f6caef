#include "screens/home/monthly.h"

#include <QVBoxLayout>

#include "screens/home/home_parts.h"
#include "widgets/btn.h"
#include "widgets/cards.h"
#include "widgets/text_style.h"

namespace {
constexpr int kRows = 3;
}

Monthly::Monthly(std::function<void()> onAll, QWidget *parent) : QWidget(parent), _onAll(std::move(onAll))
{
    setObjectName(QStringLiteral("monthly"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    rebuild();
    // Loading or failed counts as nothing due.
    paymentsProvider().watch(this, [this] { rebuild(); });
}

void Monthly::rebuild()
{
    const Payments payments = paymentsProvider().valueOr({});
    if (_card && _shown == payments)
        return;
    _shown = payments;
    delete _card;
    _card = new InfoCard(QStringLiteral("Ежемесячные платежи"));
    _card->setLink(QStringLiteral("все →"), _onAll);
    const QList<Reminder> due = payments.due();
    if (due.isEmpty())
        _card->addWidget(textLabel(QStringLiteral("Все платежи оплачены вовремя"), Tl::Text::label.withColor(Tl::muted)));
    for (int n = 0; n < qMin(kRows, int(due.size())); ++n) {
        const Reminder &r = due[n];
        const ReminderLabel label = reminderLabel(r.status);
        // A payment whose window has not opened yet is not pressing.
        const bool soon = r.status.state == QLatin1String("soon");
        auto *pay = new Btn(QStringLiteral("Оплатить"), _onAll, {.primary = !soon});
        pay->setObjectName(QStringLiteral("monthlyPay_") + r.id);
        _card->addWidget(new PayRow(r.title, label.text.toLower(), std::nullopt, label.color, {pay}));
    }
    if (due.size() > kRows) {
        auto *more = new LinkBtn(QStringLiteral("ещё ") + QString::number(due.size() - kRows) + QStringLiteral(" →"), _onAll);
        more->setObjectName(QStringLiteral("monthlyMore"));
        _card->addWidget(more);
    }
    layout()->addWidget(_card);
}
