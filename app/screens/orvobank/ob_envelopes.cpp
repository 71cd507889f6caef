/*
 * Draws the envelope card: the total, a link to start a new envelope, and a row per envelope with
 * buttons to put money in or take it out. The buttons change no amount themselves; they call the
 * open callback with a name and a direction, and new figures arrive with the next setData. Rows
 * are matched to envelopes by name and refilled in place, so an EnvRow must cope with repeated
 * setData calls as its amount and goal come and go.
 */
#include "screens/orvobank/ob_envelopes.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

#include "core/formats.h"
#include "core/theme.h"
#include "screens/orvobank/ob_parts.h"
#include "widgets/btn.h"
#include "widgets/cards.h"
#include "widgets/clear_layout.h"
#include "widgets/page_blocks.h"
#include "widgets/small_views.h"
#include "widgets/text_style.h"

namespace {

// One envelope: its name, the bar and goal while it has one, the amount,
// and put / take (take only while something is in it). Follows its
// envelope in place.
class EnvRow : public QWidget {
public:
    // Sets up what stays the same for the row's life. The name can be fixed here since rows are
    // matched by it; the amount stays blank and the take button has no handler until setData runs.
    EnvRow(const QString &name, const ObEnvelopesCard::Actions &actions) : _open(actions.open), _name(name)
    {
        setObjectName(QStringLiteral("obEnv_") + name);
        auto *line = new QHBoxLayout(this);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(Tl::Gap::item);
        auto *left = new QVBoxLayout;
        left->setSpacing(Tl::Gap::tight);
        left->addWidget(textLabel(name, Tl::Text::label, {.wrap = true}));
        _left = left;
        line->addLayout(left, 1);
        _amount = textLabel(QString(), Tl::Text::bodyBold);
        line->addWidget(_amount);
        BtnLook look;
        look.clear = true;
        const auto open = _open;
        auto *put = new Btn(QStringLiteral("+"), [open, name] { if (open) open(name, 1); }, look);
        put->setToolTip(QStringLiteral("Положить"));
        put->setObjectName(QStringLiteral("obEnvPut_") + name);
        line->addWidget(put);
        _take = new Btn(QStringLiteral("−"), {}, look);
        _take->setToolTip(QStringLiteral("Взять"));
        _take->setObjectName(QStringLiteral("obEnvTake_") + name);
        line->addWidget(_take);
    }
    void setData(const ObEnvelope &e)
    {
        // The bar and the goal stand only for an envelope with a goal.
        const bool goal = e.target > 0;
        // The bar and its caption are made together the first time a goal appears and afterwards
        // only hidden, so testing _bar covers both, and a goal that is removed and set again
        // reuses them.
        if (goal && !_bar) {
            _bar = new ProgressBar;
            _bar->setObjectName(QStringLiteral("obEnvBar"));
            _left->addWidget(_bar);
            _target = textLabel(QString(), Tl::Text::mutedCaption);
            _left->addWidget(_target);
        }
        if (_bar) {
            _bar->setVisible(goal);
            _target->setVisible(goal);
        }
        if (goal) {
            // The goal test guarantees a divisor above zero, and the casts keep the fraction:
            // 30000 saved of 120000 gives 0.25, where whole-number division would give 0.
            _bar->setShare(double(e.amount) / double(e.target));
            _target->setText(QStringLiteral("цель ") + money(e.target));
        }
        _amount->setText(money(e.amount));
        // An empty envelope gives nothing to take.
        const auto open = _open;
        const QString name = _name;
        // The handler is set on every update, as the amount can reach zero or leave it: 500 gets
        // the callback with -1, while 0 gets an empty function in place of the earlier one.
        _take->setOnPressed(e.amount > 0 ? std::function<void()>([open, name] {
            if (open)
                open(name, -1);
        }) : std::function<void()>());
    }

private:
    std::function<void(const QString &, int)> _open;
    QString _name;
    QVBoxLayout *_left;
    ProgressBar *_bar = nullptr;
    QLabel *_target = nullptr;
    QLabel *_amount;
    Btn *_take;
};

} // namespace

ObEnvelopesCard::ObEnvelopesCard(Actions actions, QWidget *parent) : QWidget(parent), _actions(std::move(actions))
{
    setObjectName(QStringLiteral("obEnvelopes"));
    QVBoxLayout *outer = plainColumn(this);
    _card = new InfoCard(QStringLiteral("Конверты"));
    _sum = textLabel(QString(), Tl::Text::mutedLabel);
    _sum->setObjectName(QStringLiteral("obEnvSum"));
    _card->setTrailing(_sum);
    auto open = _actions.open;
    _card->setLink(obDrawable(QStringLiteral("＋ Новый конверт"), Tl::Text::note.font()), [open] {
        if (open)
            open(QString(), 1);
    });
    if (_card->link())
        _card->link()->setObjectName(QStringLiteral("obEnvNew"));
    _card->addWidget(hintLabel(QStringLiteral("Деньги остаются в своих кошельках — конверт только отмечает, что они "
                                              "уже заняты (аренда, налоги, зарплата).")));
    auto *rows = new QWidget;
    QVBoxLayout *column = plainColumn(rows, Tl::Gap::line);
    _empty = new EmptyNote(QStringLiteral("Конвертов пока нет"));
    column->addWidget(_empty);
    // The 1 skips the empty note, which is the column's first widget and stays outside the kept
    // rows; another fixed widget above the rows would need a higher number.
    _rows = KeptRows<ObEnvelope>(column, 1);
    _card->addWidget(rows);
    outer->addWidget(_card);
}

void ObEnvelopesCard::setData(const ObState &state)
{
    _sum->setText(money(obEnvSum(state.envelopes)));
    _empty->setVisible(state.envelopes.isEmpty());
    // Rows follow their envelopes in place; a row's own tap may be what
    // emptied it.
    const Actions actions = _actions;
    _rows.show(
        state.envelopes, [](const ObEnvelope &e) { return e.name; },
        [actions](const ObEnvelope &e) {
            auto *row = new EnvRow(e.name, actions);
            row->setData(e);
            return row;
        },
        [](QWidget *row, const ObEnvelope &e) { static_cast<EnvRow *>(row)->setData(e); });
}
