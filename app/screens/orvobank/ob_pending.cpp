/*
 * Shows the cash events that still wait for a decision and hands each tap back to the owner as an
 * item key plus a target. Data enters through setData, which shows or hides the whole card and
 * then lets KeptRows match rows to items by key and kind. A tap changes nothing here by itself:
 * the row stays until a later state arrives without its item.
 */
#include "screens/orvobank/ob_pending.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/formats.h"
#include "screens/orvobank/ob_parts.h"
#include "widgets/btn.h"
#include "widgets/cards.h"
#include "widgets/clear_layout.h"
#include "widgets/small_views.h"
#include "widgets/text_style.h"
#include "widgets/wrap_layout.h"

namespace {

// One waiting item: the rule above it (hidden on the first), what, how much,
// who and when, and its decisions. Its texts follow the item in place; its
// buttons belong to its kind.
class PendingRow : public QWidget {
public:
    // The labels start empty and setData runs last, once they all exist, so the first fill and
    // later updates take the same path.
    PendingRow(const ObPending &item, const ObPendingCard::Decide &decide) : _kind(item.kind)
    {
        setObjectName(QStringLiteral("obPendingRow_") + item.key);
        // The rule stands a list's gap above the item, as between rows.
        QVBoxLayout *outer = plainColumn(this, Tl::Gap::line);
        _rule = new ObRule;
        outer->addWidget(_rule);
        auto *body = new QWidget;
        QVBoxLayout *c = plainColumn(body, Tl::Gap::tight);
        outer->addWidget(body);
        auto *line = new QHBoxLayout;
        _what = textLabel(QString(), Tl::Text::label, {.wrap = true});
        line->addWidget(_what, 1);
        _amount = textLabel(QString(), Tl::Text::bodyStrong);
        line->addWidget(_amount);
        c->addLayout(line);
        _who = textLabel(QString(), Tl::Text::mutedCaption);
        c->addWidget(_who);
        auto *buttons = new QWidget;
        auto *wrap = new WrapLayout(Tl::Gap::item, Tl::Gap::item, WrapLayout::Align::Start, buttons);
        // The buttons are made once, here; setData leaves them alone, which is why the kind is
        // part of a row's identity in the card.
        for (const auto &[label, to] : ObPendingCard::choices(item)) {
            BtnLook look;
            // For cash taken out, the button that targets bed stands out; for cash put in, no
            // button is primary.
            look.primary = item.cashOut() && to == ObWallet::bed;
            // The handler keeps its own copies of the key and target, as item is only borrowed for
            // the constructor. An empty decide makes the tap do nothing.
            auto *b = new Btn(label, [decide, key = item.key, target = to] {
                if (decide)
                    decide(key, target);
            }, look);
            // Key and target together keep the names apart: key k7 with target kassa gives
            // obAssign_k7_kassa.
            b->setObjectName(QStringLiteral("obAssign_") + item.key + QLatin1Char('_') + to);
            wrap->addWidget(b);
        }
        c->addWidget(buttons);
        setData(item);
    }
    QString kind() const { return _kind; }
    void setFirst(bool first) { _rule->setVisible(!first); }
    void setData(const ObPending &item)
    {
        _what->setText(item.what);
        // The sign is dropped, so -5000 and 5000 read the same; the direction shows in the choice
        // of buttons.
        _amount->setText(money(qAbs(item.amount)));
        _who->setText(item.by + QStringLiteral(" · ") + ddmmHhmm(item.at));
    }

private:
    QString _kind;
    ObRule *_rule;
    QLabel *_what;
    QLabel *_amount;
    QLabel *_who;
};

} // namespace

ObPendingCard::ObPendingCard(Decide decide, QWidget *parent) : QWidget(parent), _decide(std::move(decide))
{
    setObjectName(QStringLiteral("obPending"));
    QVBoxLayout *outer = plainColumn(this);
    _card = new InfoCard(QString());
    _card->setAccent(Tl::amber);
    _card->addWidget(hintLabel(QStringLiteral(
        "Пока не решите: взятое из кассы лежит в «Отложенных деньгах», внесённое в кассу — взято из них. "
        "Инкассация уходит в «Отложенные деньги» сама.")));
    auto *rows = new QWidget;
    _column = plainColumn(rows, Tl::Gap::line);
    _rows = KeptRows<ObPending>(_column);
    _card->addWidget(rows);
    outer->addWidget(_card);
    // Hidden until setData brings a state with something pending.
    hide();
}

QList<QPair<QString, QString>> ObPendingCard::choices(const ObPending &item)
{
    if (item.cashOut())
        return {{QStringLiteral("🏢 В отложенные деньги"), ObWallet::clubcash}, {QStringLiteral("👤 На себя"), ObWallet::bed}};
    // Cash put in has two more targets, kassa and none, which are plain strings rather than
    // ObWallet names. The receiver of Decide must know all four.
    return {{QStringLiteral("🏢 Из отложенных денег"), ObWallet::clubcash},
            {QStringLiteral("👤 Из своих"), ObWallet::bed},
            {QStringLiteral("💵 В кассу"), QStringLiteral("kassa")},
            {QStringLiteral("✨ Новые"), QStringLiteral("none")}};
}

void ObPendingCard::setData(const ObState &state)
{
    setVisible(!state.pending.isEmpty());
    _card->setTitle(QStringLiteral("Ждут решения (") + QString::number(state.pending.size()) + QLatin1Char(')'));
    // Rows follow their items in place, in the server's order; a decision
    // tapped in a row may be what removed it. An item whose kind changed
    // gets a row of its new kind.
    const Decide decide = _decide;
    // The tab joins key and kind into one identity, so a changed kind counts as another item and
    // gets new buttons.
    _rows.show(
        state.pending, [](const ObPending &item) { return item.key + QLatin1Char('\t') + item.kind; },
        [decide](const ObPending &item) { return new PendingRow(item, decide); },
        [](QWidget *row, const ObPending &item) { static_cast<PendingRow *>(row)->setData(item); });
    // Which row is first can change with each state, so the rule is set again on all rows, kept
    // ones included.
    for (int i = 0; i < _column->count(); ++i)
        if (auto *row = dynamic_cast<PendingRow *>(_column->itemAt(i)->widget()))
            row->setFirst(i == 0);
}
