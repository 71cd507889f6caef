/*
 * Builds the home's card of monthly payments: an async view on the payments provider sits inside
 * an info card, and rows() turns each delivered list into a few pay rows or one muted line.
 * Nothing is paid here. The card's link, the button of each row and the link under the rows all
 * run the one callback given to the constructor, so the page decides where they lead.
 */
#include "screens/home/monthly.h"

#include <QVBoxLayout>

#include "screens/home/home_parts.h"
#include "widgets/async_view.h"
#include "widgets/btn.h"
#include "widgets/cards.h"
#include "widgets/small_views.h"
#include "widgets/text_style.h"
#include "core/data/payments.h"

namespace {
// Caps the rows and also feeds the count in the link under them, so the two agree: 5 due payments
// give 3 rows and "ещё 2 →", while exactly 3 give no link.
constexpr int kRows = 3;
}

Monthly::Monthly(std::function<void()> onAll, QWidget *parent) : QWidget(parent), _onAll(std::move(onAll))
{
    setObjectName(QStringLiteral("monthly"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *card = new InfoCard(QStringLiteral("Ежемесячные платежи"));
    card->setLink(QStringLiteral("все →"), _onAll);
    // The payments' own line while they load or after they failed: never
    // "all paid" before they were read.
    _body = AsyncView::make<Payments>(&paymentsProvider(), [this](const Payments &payments) { return rows(payments); });
    _body->setLook(AsyncView::Look::Line);
    _body->setErrorKey(QStringLiteral("monthlyError"));
    card->addWidget(_body);
    layout->addWidget(card);
}

QWidget *Monthly::rows(const Payments &payments)
{
    auto *box = new QWidget;
    auto *column = plainColumn(box);
    const QList<Reminder> due = payments.due();
    // With nothing due this label stands alone, since the loop below runs zero times and the link
    // is skipped.
    if (due.isEmpty())
        column->addWidget(textLabel(QStringLiteral("Все платежи оплачены вовремя"), Tl::Text::mutedLabel));
    for (int n = 0; n < qMin(kRows, int(due.size())); ++n) {
        const Reminder &r = due[n];
        const ReminderLabel label = reminderLabel(r.status);
        // A payment whose window has not opened yet is not pressing.
        const bool soon = r.status.state == PayState::soon;
        // The row's id goes into the object name alone; the callback is not told which payment was
        // pressed.
        auto *pay = new Btn(QStringLiteral("Оплатить"), _onAll, {.primary = !soon});
        pay->setObjectName(QStringLiteral("monthlyPay_") + r.id);
        column->addWidget(new PayRow(r.title, label.text.toLower(), std::nullopt, label.color, {pay}));
    }
    if (due.size() > kRows) {
        auto *more = new LinkBtn(QStringLiteral("ещё ") + QString::number(due.size() - kRows) + QStringLiteral(" →"), _onAll);
        more->setObjectName(QStringLiteral("monthlyMore"));
        column->addWidget(more);
    }
    return box;
}
