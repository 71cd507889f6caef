#include "screens/bills/pay_form.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "core/api.h"
#include "core/formats.h"
#include "core/scope.h"
#include "core/settings.h"
#include "widgets/form_fields.h"
#include "widgets/money_field.h"
#include "widgets/page_blocks.h"
#include "widgets/text_style.h"
#include "widgets/tl_card.h"
#include "widgets/toast.h"

namespace {

const QString kMixed = QStringLiteral("MIXED");

QString sign(const PayFigures &f) { return f.depositBill ? QStringLiteral("Закрыть депозит") : QStringLiteral("Закрыть счёт"); }

QLabel *head(const QString &text)
{
    return textLabel(text, Tl::Text::bodyBold, {.wrap = true});
}

} // namespace

qint64 PayChoice::parseOr0(const QString &text) { return parseMoney(text).value_or(0); }

qint64 PayChoice::typed() const
{
    qint64 sum = 0;
    for (const QString &s : split)
        sum += parseOr0(s);
    return sum;
}

PayFigures payFigures(const Tab &tab, const QList<Tab> &mates)
{
    PayFigures f;
    f.bills = int(mates.size()) + 1;
    f.depositBill = isDep(tab);
    f.total = tab.total;
    f.deposits = tab.deposit;
    for (const Tab &m : mates) {
        f.total += m.total;
        f.deposits += m.deposit;
    }
    f.cover = qMin(f.deposits, f.total);
    f.due = f.total - f.cover;
    f.rest = f.deposits - f.cover;
    return f;
}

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

std::optional<QString> payRefusal(const PayFigures &f, const PayChoice &c)
{
    if (f.due <= 0)
        return std::nullopt;
    const qint64 received = c.receivedAmount();
    if (c.method == QLatin1String("CASH") && received > 0 && received < f.due)
        return QStringLiteral("Гость дал меньше суммы к оплате");
    if (c.method == kMixed && c.typed() != f.due)
        return QStringLiteral("Сумма частей (%1) не совпадает с итогом %2").arg(money(c.typed()), money(f.due));
    return std::nullopt;
}

QJsonObject payBody(const PayFigures &f, const PayChoice &c)
{
    // Nothing due: no method was offered.
    const QString method = f.due < 1 ? QStringLiteral("CASH") : c.method;
    QJsonObject body{{QStringLiteral("method"), method}, {QStringLiteral("keepDeposit"), c.keepDeposit}};
    if (method == kMixed) {
        QJsonObject split;
        for (qsizetype i = 0; i < splitKeys().size(); ++i)
            if (const qint64 part = PayChoice::parseOr0(c.split.value(i)); part >= 1)
                split.insert(splitKeys().at(i), part);
        body.insert(QStringLiteral("split"), split);
    }
    if (method == QLatin1String("CASH") && c.receivedAmount() > 0)
        body.insert(QStringLiteral("received"), c.receivedAmount());
    return body;
}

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
    if (!mates.isEmpty())
        return QStringLiteral("🔗 Оплата за всех · ") + countBills(mates.size() + 1);
    return (isDep(tab) ? QStringLiteral("Закрыть депозит") : QStringLiteral("Оплата")) + QStringLiteral(" · ") + tab.guest
           + QStringLiteral(" · ") + pcName(tab);
}

PayForm::PayForm(Tab tab, QList<Tab> mates, QWidget *parent)
    : SheetForm(payTitle(tab, mates), QString(), parent), _tab(std::move(tab)), _mates(std::move(mates)),
      _f(payFigures(_tab, _mates))
{
    setObjectName(QStringLiteral("payForm"));
    setSubmitKey(QStringLiteral("paySubmit"));
    setBusyText(QStringLiteral("Закрываю…"));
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
    if (_f.due >= 1)
        last = new KV(QStringLiteral("К оплате"), money(_f.due), {}, Tl::lightBronze);
    else if (_f.rest > 0)
        last = new KV(QStringLiteral("Остаток депозита"), money(_f.rest), {}, Tl::lightBronze);
    else
        last = new KV(QStringLiteral("К оплате"), money(_f.rest), {}, Tl::lightBronze);
    last->setObjectName(QStringLiteral("payLast"));
    sum->addWidget(last);
    addField(summary);

    if (_f.due >= 1) {
        _methodPart = new QWidget;
        auto *col = new QVBoxLayout(_methodPart);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(Tl::Gap::line);
        col->addWidget(new FieldLabel(QStringLiteral("Как оплатил")));
        PickChips::Options options;
        for (const auto &[key, label] : methodsOn())
            options.append({key, label});
        options.append({kMixed, QStringLiteral("Раздельно")});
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
        auto *cash = new QVBoxLayout(_cashPart);
        cash->setContentsMargins(0, 0, 0, 0);
        cash->setSpacing(Tl::Gap::tight);
        cash->addWidget(new FieldLabel(QStringLiteral("Гость дал наличными")));
        auto *received = new MoneyField({.hint = QStringLiteral("Без сдачи"), .fieldKey = QStringLiteral("payReceived")});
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
        auto *split = new QVBoxLayout(_splitPart);
        split->setContentsMargins(0, 0, 0, 0);
        split->setSpacing(Tl::Gap::tight);
        for (qsizetype i = 0; i < splitKeys().size(); ++i) {
            split->addWidget(new FieldLabel(methodLabel(splitKeys().at(i))));
            auto *field = new MoneyField({.fieldKey = QStringLiteral("paySplit_") + splitKeys().at(i)});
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
                                 Tl::Text::note.withColor(Tl::muted), {.wrap = true}));
        addField(_methodPart);
    }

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
    sync();
}

void PayForm::sync()
{
    if (_methods) {
        _methods->setSelected(_c.method);
        const bool cash = _c.method == QLatin1String("CASH");
        const bool mixed = _c.method == kMixed;
        _cashPart->setVisible(cash);
        _splitPart->setVisible(mixed);
        const qint64 received = _c.receivedAmount();
        _change->setText(received > _f.due ? QStringLiteral("Сдача: ") + money(received - _f.due) : QString());
        _change->setVisible(received > _f.due);
        const qint64 typed = _c.typed();
        _typed->setText(QStringLiteral("Набрано ") + money(typed) + QStringLiteral(" из ") + money(_f.due));
        setTextStyle(_typed, Tl::Text::label.withColor(typed == _f.due ? Tl::green : Tl::muted));
    }
    if (_restChips)
        _restChips->setSelected(_c.keepDeposit ? QStringLiteral("keep") : QStringLiteral("back"));
    setSubmitLabel(paySubmitLabel(_f, _c.keepDeposit));
    updateGeometry();
}

QCoro::Task<std::optional<QString>> PayForm::save()
{
    if (auto refused = payRefusal(_f, _c))
        co_return refused;
    const QPointer<PayForm> self(this);
    const Tab tab = _tab;
    const PayFigures f = _f;
    const QJsonObject body = payBody(f, _c);
    const QString path = tabPath(tab.id, QStringLiteral("pay"));
    const QJsonValue answer = co_await apiProvider().post(path, body);
    if (self && self->isVisible())
        toast(self, payToast(tab, f, PayAnswer::fromJson(answer)));
    co_return std::nullopt;
}
