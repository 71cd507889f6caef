/*
 * Shows what a bill or a linked group costs, collects how it is paid, and posts the closing. The
 * figures in _f are computed once in the constructor and decide which parts are built at all; the
 * cashier's choices gather in _c through the field and chip signals. A change to _c is followed by
 * sync(), which redraws the change, the split tally and the submit label from _f and _c. save()
 * checks the same pair and sends it, and the closing message combines _f with the server's answer.
 */
#include "screens/bills/pay_form.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "core/data/bills.h"
#include "core/data/pay_method.h"
#include "core/figures.h"
#include "core/formats.h"
#include "core/settings.h"
#include "widgets/form_fields.h"
#include "widgets/money_field.h"
#include "widgets/page_blocks.h"
#include "widgets/small_views.h"
#include "widgets/text_style.h"
#include "widgets/tl_card.h"
#include "widgets/write_run.h"

namespace {


QString sign(const PayFigures &f) { return f.depositBill ? QStringLiteral("Закрыть депозит") : QStringLiteral("Закрыть счёт"); }

QLabel *head(const QString &text)
{
    return textLabel(text, Tl::Text::bodyBold, {.wrap = true});
}

} // namespace

// The order of the tests matters: a leftover deposit is named first, then a bill with nothing due,
// and only then a sum to collect. A deposit of 10000 against a total of 7000 leaves 3000 to keep
// or return; against 12000 it leaves 2000 due, which a deposit bill words as an extra payment.
QString paySubmitLabel(const PayFigures &f, bool keepDeposit)
{
    if (f.rest >= 1 && keepDeposit)
        return sign(f) + QStringLiteral(" · ") + money(f.rest) + QStringLiteral(" остаётся на депозите");
    if (f.rest >= 1)
        return sign(f) + QStringLiteral(" и вернуть ") + money(f.rest);
    if (f.due < 1)
        return f.depositBill ? QStringLiteral("Закрыть депозит (потрачен весь)")
                             : QStringLiteral("Закрыть счёт (оплачено депозитом)");
    return (f.depositBill && f.deposits > 0 ? QStringLiteral("Доплатил") : QStringLiteral("Оплачено"))
           + QLatin1Char(' ') + money(f.due);
}

// The total comes from the figures the form showed, but the deposit used, money returned, deposit
// kept and change come from the server's answer. Parts that are zero are left out.
QString payToast(const Tab &tab, const PayFigures &f, const PayAnswer &answer)
{
    QString text = f.group() ? QStringLiteral("Закрыто счетов: ") + QString::number(f.bills) + QStringLiteral(" · итого")
                             : QStringLiteral("Счёт ") + pcName(tab) + QStringLiteral(" закрыт:");
    text += QLatin1Char(' ') + money(f.total);
    if (const qint64 covered = answer.covered; covered > 0)
        text += QStringLiteral(" · из депозита ") + money(covered);
    if (const qint64 back = answer.back; back > 0)
        text += QStringLiteral(" · вернуть гостю ") + money(back);
    if (const qint64 kept = answer.kept; kept > 0)
        text += QStringLiteral(" · на депозите осталось ") + money(kept);
    if (const qint64 change = answer.change; change > 0)
        text += QStringLiteral(" · сдача ") + money(change);
    return text;
}

QString payTitle(const Tab &tab, const QList<Tab> &mates)
{
    // The paying bill is not among its mates, hence the one added: two mates make three bills.
    if (!mates.isEmpty())
        return QStringLiteral("🔗 Оплата за всех · ") + countBills(mates.size() + 1);
    return (isDep(tab) ? QStringLiteral("Закрыть депозит") : QStringLiteral("Оплата")) + QStringLiteral(" · ") + tab.guest
           + QStringLiteral(" · ") + pcName(tab);
}

// The title reads both arguments before they are moved, as the base is initialised first. _f is
// computed from the members, so it must stay declared after _tab and _mates in the class.
PayForm::PayForm(Tab tab, QList<Tab> mates, QWidget *parent)
    : SheetForm(payTitle(tab, mates), QString(), parent), _tab(std::move(tab)), _mates(std::move(mates)),
      _f(payFigures(_tab, _mates))
{
    setObjectName(QStringLiteral("payForm"));
    // Made once per form and kept in _c, so pressing submit again sends the same key.
    _c.clientId = newClientId();
    setSubmitKey(QStringLiteral("paySubmit"));
    setBusyText(QStringLiteral("Закрываю…"));
    // The payer comes first, so the payer's card and name lead the list of a group.
    QList<Tab> bills{_tab};
    bills += _mates;
    QStringList guests;
    for (const Tab &b : bills)
        guests << b.guest;
    if (_f.group()) {
        setSubtitle(QStringLiteral("Платит ") + _tab.guest + QStringLiteral(" · ") + guests.join(QStringLiteral(", ")));
    } else {
        setSubtitle(_tab.guest + QStringLiteral(" · сидит ") + dur(_tab.minutes));
    }

    // A group gets one card per bill with its own lines and deposit, so the guests can see who
    // took what before the common summary.
    if (_f.group()) {
        for (const Tab &b : bills) {
            auto *card = new TlCard;
            card->setObjectName(QStringLiteral("payWho_") + b.id);
            QVBoxLayout *col = card->body();
            col->setSpacing(Tl::Gap::tight);
            col->addWidget(head(b.guest + QStringLiteral(" · ") + pcName(b)
                                + (b.id == _tab.id ? QStringLiteral(" · платит") : QString())));
            for (const TimeLine &t : b.time)
                col->addWidget(new KV(t.label, money(t.amount)));
            // Bar lines show the line sum: 2 pieces at 700 give 1400.
            for (const BarLine &i : b.items)
                col->addWidget(new KV(i.name + QStringLiteral(" ×") + QString::number(i.qty), money(i.qty * i.price)));
            if (b.deposit > 0)
                col->addWidget(new KV(QStringLiteral("Депозит"), minusMoney(b.deposit), {}, Tl::green));
            col->addWidget(new KV(QStringLiteral("Взял на"), money(b.total), {}, Tl::lightBronze));
            addField(card);
        }
    }

    auto *summary = new TlCard;
    summary->setObjectName(QStringLiteral("paySummary"));
    QVBoxLayout *sum = summary->body();
    sum->setSpacing(Tl::Gap::tight);
    // In a group these parts already stand in the cards above, so the summary starts at the total.
    if (!_f.group()) {
        if (_tab.pcAmount > 0)
            sum->addWidget(new KV(QStringLiteral("Время"), money(_tab.pcAmount)));
        if (_tab.barAmount > 0)
            sum->addWidget(new KV(QStringLiteral("Бар"), money(_tab.barAmount)));
    }
    sum->addWidget(new KV(QStringLiteral("Итого"), money(_f.total)));
    if (_f.cover > 0)
        sum->addWidget(new KV(QStringLiteral("Из депозита"), minusMoney(_f.cover), {}, Tl::green));
    KV *last = nullptr;
    // One closing row in three cases: something to pay, a deposit left over, or neither. A total
    // of 5000 met by a deposit of 5000 reaches the last case and shows zero to pay.
    if (_f.due >= 1)
        last = new KV(QStringLiteral("К оплате"), money(_f.due), {}, Tl::lightBronze);
    else if (_f.rest > 0)
        last = new KV(QStringLiteral("Остаток депозита"), money(_f.rest), {}, Tl::lightBronze);
    else
        last = new KV(QStringLiteral("К оплате"), money(_f.rest), {}, Tl::lightBronze);
    last->setObjectName(QStringLiteral("payLast"));
    sum->addWidget(last);
    addField(summary);

    // Built only when there is money to collect. Otherwise _methods and the parts inside stay
    // null, and sync() skips them on that test.
    if (_f.due >= 1) {
        _methodPart = new QWidget;
        auto *col = plainColumn(_methodPart, Tl::Gap::line);
        col->addWidget(new FieldLabel(QStringLiteral("Как оплатил")));
        PickChips::Options options;
        for (const auto &[key, label] : methodsOn())
            options.append({key, label});
        // Added by hand after the enabled methods, since it opens the split fields and is not a
        // single way of paying.
        options.append({PayMethod::mixed, payMethodLabel(PayMethod::mixed)});
        _methods = new PickChips(options, _c.method);
        _methods->setObjectName(QStringLiteral("payMethod"));
        for (const auto &o : options)
            _methods->chip(o.first)->setObjectName(QStringLiteral("payMethod_") + o.first.toString());
        connect(_methods, &PickChips::picked, this, [this](const QVariant &v) {
            _c.method = v.toString();
            sync();
        });
        col->addWidget(_methods);

        _cashPart = new QWidget;
        auto *cash = plainColumn(_cashPart, Tl::Gap::tight);
        cash->addWidget(new FieldLabel(QStringLiteral("Гость дал наличными")));
        auto *received = new MoneyField({.hint = QStringLiteral("Без сдачи"), .fieldKey = QStringLiteral("payReceived")});
        bindField(QStringLiteral("received"), received);
        // The field is not kept as a member: its text goes into _c.received, and both sync() and
        // save() work from there.
        connect(received, &MoneyField::changed, this, [this](const QString &text) {
            _c.received = text;
            sync();
        });
        cash->addWidget(received);
        _change = textLabel(QString(), Tl::Text::label.withColor(Tl::green), {.wrap = true});
        _change->setObjectName(QStringLiteral("payChange"));
        cash->addWidget(_change);
        col->addWidget(_cashPart);

        _splitPart = new QWidget;
        auto *split = plainColumn(_splitPart, Tl::Gap::tight);
        // Field i writes to _c.split[i], so the order of splitKeys() and that of the split texts
        // must stay the same.
        for (qsizetype i = 0; i < splitKeys().size(); ++i) {
            split->addWidget(new FieldLabel(payMethodLabel(splitKeys().at(i), PayLabel::Chip)));
            auto *field = new MoneyField({.fieldKey = QStringLiteral("paySplit_") + splitKeys().at(i)});
            // The split counts as one field under its key, so the first box alone is bound to it.
            if (i == 0)
                bindField(QStringLiteral("split"), field);
            connect(field, &MoneyField::changed, this, [this, i](const QString &text) {
                _c.split[i] = text;
                sync();
            });
            split->addWidget(field);
        }
        _typed = textLabel(QString(), Tl::Text::label, {.wrap = true});
        _typed->setObjectName(QStringLiteral("payTyped"));
        split->addWidget(_typed);
        col->addWidget(_splitPart);
        col->addWidget(textLabel(QStringLiteral("Не забудьте пробить бар в Langame, если ещё не пробили."),
                                 Tl::Text::mutedNote, {.wrap = true}));
        addField(_methodPart);
    }

    // Offered only when the deposit exceeds the cost. The choice is stored as keepDeposit, which
    // also changes the submit label.
    if (_f.rest > 0) {
        _restChips = new PickChips({{QStringLiteral("back"), QStringLiteral("💵 Вернуть ") + money(_f.rest) + QStringLiteral(" гостю")},
                                    {QStringLiteral("keep"), QStringLiteral("🏦 Оставить на депозите в клубе")}},
                                   QStringLiteral("back"));
        _restChips->setObjectName(QStringLiteral("payRest"));
        _restChips->chip(QStringLiteral("back"))->setObjectName(QStringLiteral("payRest_back"));
        _restChips->chip(QStringLiteral("keep"))->setObjectName(QStringLiteral("payRest_keep"));
        connect(_restChips, &PickChips::picked, this, [this](const QVariant &v) {
            _c.keepDeposit = v.toString() == QLatin1String("keep");
            sync();
        });
        addField(_restChips);
    }

    setOnSubmit([this] { return save(); });
    // Asked after a lost answer: the bills behind show what was booked.
    setOnDoubt([] { tabsProvider().refresh(); });
    // Needed before the form is shown: the base got an empty submit label, and the cash and split
    // parts are both visible until this picks one.
    sync();
}

// Redraws from _f and _c alone, so it can be called after any change and as often as needed.
void PayForm::sync()
{
    if (_methods) {
        _methods->setSelected(_c.method);
        const bool cash = _c.method == PayMethod::cash;
        const bool mixed = _c.method == PayMethod::mixed;
        _cashPart->setVisible(cash);
        _splitPart->setVisible(mixed);
        // A refused figure previews nothing: no change, no tally.
        const qint64 received = previewMoney(_c.received).value_or(0);
        // With 7000 due, 10000 in cash shows 3000 change. An exact or smaller sum hides the line,
        // and so does text that cannot be read, which counts as 0.
        _change->setText(received > _f.due ? QStringLiteral("Сдача: ") + money(received - _f.due) : QString());
        _change->setVisible(received > _f.due);
        if (previewSum(_c.split)) {
            const qint64 typed = _c.typed();
            const qint64 change = splitChange(_f, _c);
            _typed->setText(QStringLiteral("Набрано ") + money(typed) + QStringLiteral(" из ") + money(_f.due)
                            + (change > 0 ? QStringLiteral(" · сдача наличными ") + money(change) : QString()));
            // Green means the split is enough: either it matches the sum due exactly or the excess
            // comes back as cash. With 5000 typed of 7000 it stays muted.
            setTextStyle(_typed, Tl::Text::label.withColor(typed == _f.due || change > 0 ? Tl::green : Tl::muted));
        } else {
            _typed->clear();
        }
    }
    if (_restChips)
        _restChips->setSelected(_c.keepDeposit ? QStringLiteral("keep") : QStringLiteral("back"));
    setSubmitLabel(paySubmitLabel(_f, _c.keepDeposit));
    updateGeometry();
}

// A refusal from the local check returns before anything is sent. The closing message appears only
// after the server has answered.
QCoro::Task<std::optional<Refusal>> PayForm::save()
{
    if (auto refused = payCheck(_f, _c))
        co_return refused;
    const QPointer<PayForm> self(this);
    // Copied into the coroutine's frame because the message is built after the wait, when the form
    // and its members may be gone.
    const Tab tab = _tab;
    const PayFigures f = _f;
    const PayAnswer answer = co_await postPay(tab.id, f, _c);
    sayOn(self, payToast(tab, f, answer));
    co_return std::nullopt;
}
