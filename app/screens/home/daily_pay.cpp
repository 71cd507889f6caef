/*
 * Shows the supplier invoices waiting for payment on the home page and lets those who may pay push
 * one back. The constructor builds the card and an AsyncView over invoicesProvider(); the view's
 * builder is rows(), which returns the list for the loaded invoices and also sets the count and
 * the accent of the card around it. The "later" button starts postpone(), a coroutine that writes
 * the new due date and then invalidates the invoice and home providers.
 */
#include "screens/home/daily_pay.h"

#include <QVBoxLayout>

#include "core/club_time.h"
#include "core/data/home.h"
#include "core/errors.h"
#include "core/formats.h"
#include "screens/home/home_parts.h"
#include "widgets/async_view.h"
#include "widgets/btn.h"
#include "widgets/cards.h"
#include "widgets/small_views.h"
#include "widgets/text_style.h"
#include "widgets/toast.h"
#include "widgets/write_run.h"

namespace {
constexpr int kRows = 3;
}

DailyPay::DailyPay(std::function<void()> onAll, QWidget *parent) : QWidget(parent), _onAll(std::move(onAll))
{
    setObjectName(QStringLiteral("dailyPay"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _card = new InfoCard(QStringLiteral("Ежедневные платежи"));
    _card->setLink(QStringLiteral("все →"), _onAll);
    // _card and _count have to exist before the view below is made, because its builder rows()
    // writes to both.
    _count = textLabel(QString(), Tl::Text::noteStrong.withColor(Tl::amber));
    _count->setObjectName(QStringLiteral("dailyPayCount"));
    _count->hide();
    _card->setTrailing(_count);
    // The invoices' own line while they load or after they failed: never
    // "nothing to pay" before they were read.
    _body = AsyncView::make<Invoices>(&invoicesProvider(), [this](const Invoices &invoices) { return rows(invoices); });
    _body->setLook(AsyncView::Look::Line);
    _body->setErrorKey(QStringLiteral("dailyPayError"));
    _card->addWidget(_body);
    layout->addWidget(_card);
}

QWidget *DailyPay::rows(const Invoices &invoices)
{
    auto *box = new QWidget;
    auto *column = plainColumn(box);
    const QList<Invoice> waiting = invoices.waiting();
    // The count and the accent live outside the returned box, so they are set on both paths;
    // otherwise they would keep the look of the previous list.
    _count->setVisible(!waiting.isEmpty());
    _card->setAccent(waiting.isEmpty() ? std::nullopt : std::optional<QColor>(Tl::amber));
    if (waiting.isEmpty()) {
        column->addWidget(textLabel(QStringLiteral("Платить сейчас ничего не нужно"), Tl::Text::mutedLabel));
        return box;
    }
    _count->setText(QStringLiteral("к оплате: ") + QString::number(waiting.size()) + QStringLiteral(" · ")
                    + money(Inv::amountOf(waiting)));
    // With 5 invoices waiting, three rows are built and the link below reads "ещё 2 →"; with 3 or
    // fewer there is no link.
    for (int n = 0; n < qMin(kRows, int(waiting.size())); ++n) {
        const Invoice inv = waiting[n];
        QList<QWidget *> actions;
        // This button pays nothing itself: it runs _onAll, just as the card's own link does.
        auto *pay = new Btn(QStringLiteral("Оплатить"), _onAll, {.primary = true});
        pay->setObjectName(QStringLiteral("homePay_") + inv.id);
        actions << pay;
        if (invoices.canPay) {
            // Captured by value, since the press comes after the local list has gone.
            auto *later = new Btn(QStringLiteral("Оплатить позже"), [this, inv] { postpone(inv); });
            later->setObjectName(QStringLiteral("homeLater_") + inv.id);
            actions << later;
        }
        column->addWidget(new PayRow(inv.supplier,
                                     QStringLiteral("квитанция · ") + inv.createdBy + QStringLiteral(" · ")
                                         + ddmm(inv.created),
                                     inv.amount, std::nullopt, actions));
    }
    if (waiting.size() > kRows) {
        auto *more = new LinkBtn(QStringLiteral("ещё ") + QString::number(waiting.size() - kRows) + QStringLiteral(" →"),
                                 _onAll);
        more->setObjectName(QStringLiteral("dailyPayMore"));
        column->addWidget(more);
    }
    return box;
}

// The invoice is taken by value so that the coroutine keeps its own copy across the await, even if
// the button that passed it is deleted meanwhile.
QCoro::Task<> DailyPay::postpone(Invoice invoice)
{
    // A second press while the first runs would move the date twice.
    Press press(this, QStringLiteral("postpone:") + invoice.id);
    if (!press || _postponing.contains(invoice.id))
        co_return;
    _postponing.insert(invoice.id);
    QPointer<DailyPay> self(this);
    // The club's date, not the computer's: a PC in another zone would be a
    // day off around midnight.
    const QString due = weekLaterDue(clockNow());
    WriteReport report;
    report.done = invoice.supplier + QStringLiteral(" — оплатить позже, до ") + dayMonth(due);
    report.after = [self] {
        // Gone with its page: the page's providers went with it, nothing to reload.
        if (!self)
            return;
        invoicesProvider().invalidate();
        homeProvider().invalidate();
    };
    const auto sending = [id = invoice.id, due] { return postponeInvoice(id, due, QStringLiteral("отложено с Главной")); };
    co_await runWrite(this, std::move(press),
                      sending,
                      report);
    // The widget can be destroyed during the await, so members are touched only after testing
    // self.
    if (self)
        _postponing.remove(invoice.id);
}
