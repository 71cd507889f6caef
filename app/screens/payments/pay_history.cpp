/*
 * Shows one month's payments as rows, with their total and count in the subtitle. Each setData
 * throws the old rows away and builds new ones through entry(), which gives every button its own
 * copy of the callbacks held in _actions. Pressing a button or stepping the month only reports
 * outwards; the rows change when setData is called again.
 */
#include "screens/payments/pay_history.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/formats.h"
#include "core/theme.h"
#include "widgets/btn.h"
#include "widgets/clear_layout.h"
#include "widgets/month_switch.h"
#include "widgets/small_views.h"
#include "widgets/text_style.h"
#include "widgets/wrap_layout.h"

namespace {

// The box is returned without a parent, so the caller has to put it in a layout. divider only adds
// space above the row.
QWidget *entry(const ClubPayment &p, const PayHistory::Actions &actions, bool divider)
{
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("pay_%1").arg(p.id));
    auto *col = new QVBoxLayout(box);
    col->setContentsMargins(0, divider ? Tl::Gap::line : 0, 0, 0);
    col->setSpacing(Tl::Gap::tight);
    auto *head = new QHBoxLayout;
    head->setSpacing(Tl::Gap::line);
    auto *title = textLabel(p.title + (p.partial ? QStringLiteral(" · часть") : QString()),
                            Tl::Text::bodyBold.withColor(p.cancelled() ? Tl::muted : Tl::text), {.wrap = true});
    title->setObjectName(QStringLiteral("payTitle_%1").arg(p.id));
    // Strikes through a copy of the label's own font, so its size and weight stay; the amount is
    // muted but not struck.
    if (p.cancelled()) {
        QFont struck = title->font();
        struck.setStrikeOut(true);
        title->setFont(struck);
    }
    head->addWidget(title, 1);
    auto *amount = textLabel(money(p.amount), Tl::Text::bodyBold.withColor(p.cancelled() ? Tl::muted : Tl::text));
    amount->setObjectName(QStringLiteral("payAmount_%1").arg(p.id));
    head->addWidget(amount, 0, Qt::AlignTop);
    col->addLayout(head);
    auto *line = hintLabel(payHistoryLine(p));
    line->setObjectName(QStringLiteral("payLine_%1").arg(p.id));
    col->addWidget(line);

    // A cancelled payment keeps the buttons that open its files, but the reason stands in place of
    // attaching and cancelling.
    auto *acts = new QWidget;
    auto *row = new WrapLayout(Tl::Gap::item, Tl::Gap::tight, WrapLayout::Align::Start, acts);
    row->setContentsMargins(0, 0, 0, 0);
    BtnLook textLook;
    textLook.text = true;
    // A single file gets "Открыть чек", two get "Чек 1" and "Чек 2". The file's id is captured by
    // value because the button outlives this loop; an unset callback leaves the button doing
    // nothing.
    for (int i = 0; i < p.fileIds.size(); ++i) {
        const qint64 file = p.fileIds.at(i);
        auto *open = new Btn(p.fileIds.size() <= 1 ? QStringLiteral("Открыть чек") : QStringLiteral("Чек %1").arg(i + 1),
                             [actions, file] { if (actions.open) actions.open(file); }, textLook);
        open->setObjectName(QStringLiteral("payFile_%1_%2").arg(p.id).arg(i + 1));
        row->addWidget(open);
    }
    // Offered up to the third file: with 2 attached "+ файл" still shows, with 3 it is gone. The
    // payment is copied into the callback, since p refers to a list that lives only as long as
    // setData runs.
    if (!p.cancelled() && p.fileIds.size() < 3) {
        auto *attach = new Btn(p.fileIds.isEmpty() ? QStringLiteral("Прикрепить чек") : QStringLiteral("+ файл"),
                               [actions, p] { if (actions.attach) actions.attach(p); }, textLook);
        attach->setObjectName(QStringLiteral("payAttach_%1").arg(p.id));
        row->addWidget(attach);
    }
    if (!p.cancelled()) {
        BtnLook red = textLook;
        red.color = Tl::red;
        auto *cancel = new Btn(QStringLiteral("отменить"), [actions, p] { if (actions.cancel) actions.cancel(p); }, red);
        cancel->setObjectName(QStringLiteral("payCancel_%1").arg(p.id));
        row->addWidget(cancel);
    } else {
        // Dereferenced without a test, so a payment whose cancelled() is true must carry a reason.
        auto *why = textLabel(QStringLiteral("отменена: ") + *p.cancelReason, Tl::Text::note.withColor(Tl::red), {.wrap = true});
        why->setObjectName(QStringLiteral("payCancelled_%1").arg(p.id));
        row->addWidget(why);
    }
    col->addWidget(acts);
    if (!p.comment.isEmpty()) {
        auto *comment = hintLabel(p.comment);
        comment->setObjectName(QStringLiteral("payComment_%1").arg(p.id));
        col->addWidget(comment);
    }
    return box;
}

} // namespace

// The callbacks are kept for the rows that later setData calls build; until the first one the body
// stays empty.
PayHistory::PayHistory(Actions actions, QWidget *parent)
    : Block(QStringLiteral("История оплат"), {}, parent), _actions(std::move(actions))
{
    setObjectName(QStringLiteral("payHistory"));
    _switch = new MonthSwitch(QStringLiteral("histPrev"), QStringLiteral("histNext"), QStringLiteral("histMonth"));
    connect(_switch, &MonthSwitch::stepped, this, &PayHistory::monthStepped);
    setTrailing(_switch);
    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("histBody"));
    _column = plainColumn(body, Tl::Gap::line);
    addWidget(body);
}

void PayHistory::setData(const Payments &payload, const QString &month)
{
    const PayHistoryMonth shown = payHistory(payload, month);
    _switch->setTitle(monthName(month));
    // The subtitle goes by count and the note below by the list itself, so the two are decided
    // separately.
    setSubtitle(shown.count > 0 ? QStringLiteral("Итого ") + money(shown.total) + QStringLiteral(" · оплат ")
                                      + QString::number(shown.count)
                                : QString());
    clearLayout(_column);
    if (shown.payments.isEmpty()) {
        // The whole payload is checked here, not the month, to tell "no payments yet" from "none
        // this month".
        auto *note = hintLabel(payload.payments.isEmpty() ? QStringLiteral("Оплат пока нет")
                                                          : QStringLiteral("За этот месяц оплат нет"));
        note->setObjectName(QStringLiteral("histEmpty"));
        _column->addWidget(note);
        return;
    }
    // The first row gets no extra space above it.
    for (int i = 0; i < shown.payments.size(); ++i)
        _column->addWidget(entry(shown.payments.at(i), _actions, i > 0));
}
