/*
 * Runs the form that adds a tariff package or a balance top-up to a bill. The mode, the tariff and
 * the package picked are kept as state, and rebuild() draws the chips anew from it after a pick.
 * Tariffs arrive later through load(), so the name and price fields work without them. On submit
 * save() checks the line, posts it and, when the bill refuses it, passes the matter to the actions
 * object, remembering the other bill if the line is sent there.
 */
#include "screens/bills/time_form.h"

#include <QLabel>
#include <QVBoxLayout>

#include "core/formats.h"
#include "screens/bills/new_tab_form.h"
#include "screens/bills/tab_actions.h"
#include "widgets/clear_layout.h"
#include "widgets/form_fields.h"
#include "widgets/money_field.h"
#include "widgets/small_views.h"
#include "widgets/text_style.h"

namespace {

const QList<qint64> kTopups{500, 1000, 2000, 3000, 5000, 10000, 20000};

} // namespace

// Three tries in order: a tariff covering the PC, the first with packages, then simply the first.
// Only the first try counts as matched. Without a PC, a list of A (no packages) and B (with
// packages) gives index 1, unmatched.
TariffChoice chooseTariff(const QList<Tariff> &tariffs, const QString &pcId)
{
    for (qsizetype i = 0; i < tariffs.size(); ++i)
        if (!pcId.isEmpty() && tariffs.at(i).covers(pcId))
            return {i, false};
    for (qsizetype i = 0; i < tariffs.size(); ++i)
        if (!tariffs.at(i).packages.isEmpty())
            return {i, true};
    if (!tariffs.isEmpty())
        return {0, true};
    return {std::nullopt, true};
}

// The tariff is named only for a picked package on an unmatched PC, where the zone isn't plain
// from the seat: "Пакет «3 часа» (VIP)". A name typed by hand belongs to no tariff, so it gets no
// brackets.
QString timeLabel(bool topup, const QString &name, const std::optional<QString> &tariffName, bool unmatched,
                  bool packagePicked)
{
    if (topup)
        return QStringLiteral("Пополнение баланса");
    QString label = QStringLiteral("Пакет «") + name.trimmed() + QStringLiteral("»");
    if (unmatched && tariffName && packagePicked)
        label += QStringLiteral(" (") + *tariffName + QStringLiteral(")");
    return label;
}

// The base class is built first, so pcName reads tab before it is moved into _tab. The three keys
// are made once per form, so a repeated submit carries the same key as the first.
TimeForm::TimeForm(Tab tab, TabActions *actions, QWidget *parent)
    : SheetForm(QStringLiteral("Время в счёт · ") + pcName(tab), QStringLiteral("Добавить в счёт"), parent),
      _tab(std::move(tab)), _actions(actions), _clientId(newClientId()), _spillKey(newClientId()),
      _spillLineKey(newClientId())
{
    setObjectName(QStringLiteral("timeForm"));
    setSubtitle(QStringLiteral("Пробейте пополнение в Langame · оплата в конце вместе со всем счётом"));
    setSubmitKey(QStringLiteral("timeSubmit"));
    setBusyText(QStringLiteral("Записываю…"));

    _mode = new PickChips({{QStringLiteral("package"), QStringLiteral("Пакет тарифа")},
                           {QStringLiteral("topup"), QStringLiteral("Пополнить баланс")}},
                          QStringLiteral("package"));
    _mode->setObjectName(QStringLiteral("timeMode"));
    _mode->chip(QStringLiteral("package"))->setObjectName(QStringLiteral("timeMode_package"));
    _mode->chip(QStringLiteral("topup"))->setObjectName(QStringLiteral("timeMode_topup"));
    connect(_mode, &PickChips::picked, this,
            [this](const QVariant &v) { setTopup(v.toString() == QLatin1String("topup")); });
    addField(_mode);

    _packagePart = new QWidget;
    auto *col = plainColumn(_packagePart, Tl::Gap::line);
    _chips = new QWidget;
    _chipsLayout = plainColumn(_chips, Tl::Gap::line);
    col->addWidget(_chips);
    _name = new FloatingField(QStringLiteral("Пакет *"));
    _name->setObjectName(QStringLiteral("timeName"));
    _name->setPlaceholderText(QStringLiteral("Например: 3 часа"));
    bindField(QStringLiteral("name"), _name);
    // textEdited fires for typing but not for setText, so pickPackage can fill in the name without
    // losing the package it has just set.
    connect(_name, &QLineEdit::textEdited, this, [this] {
        // A name typed by hand is no longer the package picked.
        if (_package) {
            _package.reset();
            rebuild();
        }
    });
    col->addWidget(_name);
    addField(_packagePart);

    _topupChips = new QWidget;
    _topupLayout = new QVBoxLayout(_topupChips);
    _topupLayout->setContentsMargins(0, 0, 0, 0);
    addField(_topupChips);

    _amountLabel = new FieldLabel(QStringLiteral("Цена пакета *"));
    addField(_amountLabel);
    _amount = new MoneyField({.fieldKey = QStringLiteral("timeAmount")});
    // A change of price leaves the picked package in place, unlike a change of name.
    connect(_amount, &MoneyField::changed, this, [this] { rebuild(); });
    addField(_amount, QStringLiteral("amount"));

    setOnSubmit([this] { return save(); });
    rebuild();
    load();
}

// Points into _tariffs, so it must not be kept across a point where load() may replace the list.
const Tariff *TimeForm::tariff() const { return _tariff ? &_tariffs.at(*_tariff) : nullptr; }

QCoro::Task<> TimeForm::load()
{
    // The form can be closed while the tariffs are on their way. The answer waits in a local list,
    // and no member is touched until this pointer has been tested.
    const QPointer<TimeForm> self(this);
    QList<Tariff> tariffs;
    try {
        tariffs = co_await loadTariffs();
    } catch (...) {
        // Silent: the name and price are typed by hand.
        co_return;
    }
    if (!self)
        co_return;
    _tariffs = tariffs;
    _loaded = true;
    const TariffChoice choice = chooseTariff(_tariffs, _tab.pcId);
    _tariff = choice.index;
    _unmatched = choice.unmatched;
    // With no tariffs there is no package to pick, so the form turns to the top-up; the mode chips
    // still lead back to typing a package by hand.
    if (_tariffs.isEmpty())
        setTopup(true);
    rebuild();
    // Sent after the rebuild, so whoever listens finds the new chips in place.
    Q_EMIT tariffsArrived();
}

// Also called from load(), where no chip was clicked, so the mode chips have to be set here. Name,
// amount and package survive the switch.
void TimeForm::setTopup(bool topup)
{
    _topup = topup;
    _mode->setSelected(topup ? QStringLiteral("topup") : QStringLiteral("package"));
    rebuild();
}

// The package, name and price belonged to the tariff left behind; kept, they would be posted under
// the new one.
void TimeForm::pickTariff(qsizetype index)
{
    _tariff = index;
    _package.reset();
    _name->clear();
    _amount->clear();
    rebuild();
}

// The package refers to a list held by the handler of the chips, and rebuild() clears those chips,
// so read everything needed from it before that call.
void TimeForm::pickPackage(const TariffPackage &package)
{
    _package = package.id;
    _name->setText(package.name);
    _amount->setText(QString::number(package.price));
    rebuild();
}

// Can be called at any time: it empties both chip areas before filling them and leaves the name
// and amount fields as they are, setting them only in the handlers of the chips.
void TimeForm::rebuild()
{
    _packagePart->setVisible(!_topup);
    _topupChips->setVisible(_topup);
    _amountLabel->setText(_topup ? QStringLiteral("Другая сумма") : QStringLiteral("Цена пакета *"));
    const std::optional<qint64> typed = _amount->amount();

    clearLayout(_topupLayout);
    if (_topup) {
        _topupLayout->addWidget(amountChips(kTopups, typed, [this](qint64 a) {
            _amount->setText(QString::number(a));
            rebuild();
        }));
    }

    clearLayout(_chipsLayout);
    const auto note = [this](const QString &text) {
        auto *l = textLabel(text, Tl::Text::mutedNote, {.wrap = true});
        l->setObjectName(QStringLiteral("timeNote"));
        _chipsLayout->addWidget(l);
    };
    if (!_topup) {
        // Asks for the zone only when the PC decided nothing and there is a real choice; a lone
        // tariff goes straight to its packages.
        if (_unmatched && _tariffs.size() > 1) {
            note(QStringLiteral("ПК не указан — выберите тариф / зону"));
            PickChips::Options options;
            for (const Tariff &t : _tariffs)
                options.append({t.id, t.name});
            auto *chips = new PickChips(options, tariff() ? QVariant(tariff()->id) : QVariant());
            chips->setObjectName(QStringLiteral("timeTariffs"));
            for (const Tariff &t : _tariffs)
                chips->chip(t.id)->setObjectName(QStringLiteral("tariff_") + t.id);
            connect(chips, &PickChips::picked, this, [this](const QVariant &v) {
                // The id is looked up in the current list at the click, so no index has to stay
                // valid. It returns right after the pick, because that has already cleared the
                // chips being handled.
                for (qsizetype i = 0; i < _tariffs.size(); ++i)
                    if (_tariffs.at(i).id == v.toString()) {
                        pickTariff(i);
                        return;
                    }
            });
            _chipsLayout->addWidget(chips);
        }
        const Tariff *t = tariff();
        if (!t) {
            note(QStringLiteral("Тарифов нет — их добавляет директор в «Настройки → Тарифы времени». "
                                "Пока — название и цена вручную."));
        } else if (t->packages.isEmpty()) {
            note(QStringLiteral("У тарифа «") + t->name
                 + QStringLiteral("» нет пакетов. Их добавляет директор в «Настройки → Тарифы времени»."));
        } else {
            PickChips::Options options;
            for (const TariffPackage &p : t->packages)
                options.append({p.id, p.name + QStringLiteral(" · ") + money(p.price)});
            auto *chips = new PickChips(options, _package ? QVariant(*_package) : QVariant());
            chips->setObjectName(QStringLiteral("timePackages"));
            for (const TariffPackage &p : t->packages)
                chips->chip(p.id)->setObjectName(QStringLiteral("pkg_") + QString::number(p.id));
            // A copy for the handler, since t points into a list that load() may replace.
            const QList<TariffPackage> packages = t->packages;
            connect(chips, &PickChips::picked, this, [this, packages](const QVariant &v) {
                for (const TariffPackage &p : packages)
                    if (p.id == v.toLongLong()) {
                        pickPackage(p);
                        return;
                    }
            });
            _chipsLayout->addWidget(chips);
        }
    }
    // In top-up mode the column is empty; hiding it keeps its spacing out of the form.
    _chips->setVisible(_chipsLayout->count() > 0);
    updateGeometry();
}

QString TimeForm::label() const
{
    const Tariff *t = tariff();
    return timeLabel(_topup, _name->text(), t ? std::optional(t->name) : std::nullopt, _unmatched,
                     _package.has_value());
}

// An empty result means the line was accepted; a Refusal carries the reason back to the form. The
// check comes before any post, so a line it refuses is never sent.
QCoro::Task<std::optional<Refusal>> TimeForm::save()
{
    TabTime time;
    time.topup = _topup;
    time.name = _name->text();
    time.amount = _amount->text();
    time.label = label();
    if (auto refused = tabTimeCheck(time))
        co_return refused;
    const QPointer<TimeForm> self(this);
    // The line already went to a linked bill: the repeat goes there too.
    if (_spilledTo) {
        // Uses the same line key as the retry below, so both attempts name the same line. A filled
        // answer is a refusal.
        if (const LineAnswer over = co_await postTabTime(*_spilledTo, time, _spillLineKey))
            co_return over->message;
        co_return std::nullopt;
    }
    const LineAnswer over = co_await postTabTime(_tab.id, time, _clientId);
    if (!over)
        co_return std::nullopt;
    // The form may have closed during the post. over is a local, so its message can still be
    // returned without touching a member.
    if (!self || !_actions)
        co_return over->message;
    const QString lineKey = _spillLineKey;
    // The target is stored before the post, so a submit after a failed attempt goes to that bill
    // too. The lambda is a plain function that returns the task of postTabTime; with a co_await
    // inside, its captures would have to outlive the wait.
    auto retry = [self, time, lineKey](QString newId) -> QCoro::Task<LineAnswer> {
        if (self)
            self->_spilledTo = newId;
        return postTabTime(newId, time, lineKey);
    };
    co_return co_await _actions->overflow(this, _tab, *over, _spillKey, retry);
}
