/*
 * Draws the analyst's card: a figure with its explanation, a field that asks for a verdict on a
 * typed amount, and notes with the payment plan. The constructor builds the fixed parts once and
 * setData pours a state into them. Typing goes through onAsk to a single-shot timer, from there to
 * askNow and on to showAdvice, with _advice, _bad and _adviceFor carrying the verdict. That path
 * shares no fields with setData, so a refresh leaves the typed amount and its verdict alone.
 */
#include "screens/orvobank/ob_analyst.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/figures.h"
#include "core/formats.h"
#include "core/theme.h"
#include "screens/orvobank/ob_parts.h"
#include "widgets/btn.h"
#include "widgets/cards.h"
#include "widgets/clear_layout.h"
#include "widgets/form_fields.h"
#include "widgets/money_field.h"
#include "widgets/responsive.h"
#include "widgets/small_views.h"
#include "widgets/text_style.h"
#include "widgets/tl_card.h"

ObAnalystCard::ObAnalystCard(const ObState &state, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("obAnalyst"));
    _timer.setObjectName(QStringLiteral("obAnalystAsk"));
    // Single shot, and restarted by onAsk on each change, so one pause in typing brings one
    // question.
    _timer.setSingleShot(true);
    _timer.setInterval(kAskDelayMs);

    auto *outer = plainColumn(this, 0);
    auto *inner = new QWidget;
    auto *column = plainColumn(inner, Tl::Gap::line);

    auto *left = new QWidget;
    auto *lc = plainColumn(left, Tl::Gap::tight);
    lc->addWidget(hintLabel(QStringLiteral("🧠 Аналитик · можно взять безопасно")));
    _figure = new ObFigure(0);
    _figure->setObjectName(QStringLiteral("obSafeAmount"));
    lc->addWidget(_figure);
    _explain = textLabel(QString(), Tl::Text::mutedCaption, {.wrap = true});
    _explain->setObjectName(QStringLiteral("obSafeExplain"));
    lc->addWidget(_explain);
    lc->addStretch(1);

    auto *right = new QWidget;
    auto *rc = plainColumn(right, Tl::Gap::tight);
    rc->addWidget(new FieldLabel(QStringLiteral("Хочу взять")));
    MoneyField::Options o;
    o.hint = QStringLiteral("Например, 100 000");
    o.fieldKey = QStringLiteral("obAsk");
    _ask = new MoneyField(o);
    connect(_ask, &MoneyField::changed, this, &ObAnalystCard::onAsk);
    // The amount is read when the timer fires, not when it was started. The returned task is
    // dropped and the coroutine runs on by itself, which is why askNow has to watch the card's
    // lifetime.
    connect(&_timer, &QTimer::timeout, this, [this] { askNow(_ask->amount().value_or(0)); });
    rc->addWidget(_ask);
    _adviceBox = new ObAdviceBox;
    _adviceBox->hide();
    rc->addWidget(_adviceBox);
    rc->addStretch(1);
    column->addWidget(new Wrap2(left, right));

    auto *notes = new QWidget;
    _notes = plainColumn(notes, Tl::Gap::item);
    column->addWidget(notes);
    buildNotes();

    auto *card = new TlCard(inner);
    outer->addWidget(card);
    // Comes last because setData writes to the figure, the explanation and the notes made above.
    setData(state);
}

void ObAnalystCard::setData(const ObState &state)
{
    // Nothing safe to take reads red, 0 included.
    _figure->setColor(state.safeInfo.amount > 0 ? Tl::text : Tl::red);
    _figure->setAmount(state.safeInfo.amount);
    _explain->setText(obSafeExplain(state.safeInfo));
    // _built lets the first call through even when the state equals the default _safe and _plan;
    // without it the notes would never get their first visibility.
    if (_built && state.safeInfo == _safe && state.plan == _plan)
        return;
    _built = true;
    _safe = state.safeInfo;
    _plan = state.plan;
    rebuildNotes();
}

void ObAnalystCard::onAsk(const QString &text)
{
    // Stopped before anything else, so an emptied field or a zero leaves no question waiting.
    _timer.stop();
    const qint64 amount = typedMoney(text).value_or(0);
    // With a verdict on 100 000 standing, one more zero makes 1 000 000 and the verdict goes at
    // once. Going back to 100 000 has to ask again, since _adviceFor is 0 by then.
    if (amount != _adviceFor) {
        // A verdict about another amount is none about this one.
        _advice.clear();
        _adviceFor = 0;
        showAdvice();
    }
    if (amount > 0)
        _timer.start();
}

QCoro::Task<> ObAnalystCard::askNow(qint64 amount)
{
    if (amount <= 0)
        co_return;
    // The card can be destroyed while the answer is on its way, so after the co_await no member
    // may be touched until self is checked.
    QPointer<ObAnalystCard> self(this);
    ObAdvice answer;
    bool failed = false;
    try {
        answer = co_await loadObAdvice(amount);
    } catch (...) {
        failed = true;
    }
    if (failed) {
        // A hint: a failure says nothing, and leaves no verdict standing.
        if (self && _ask->amount().value_or(0) == amount) {
            _advice.clear();
            _adviceFor = 0;
            showAdvice();
        }
        co_return;
    }
    // A late answer about an amount the field no longer holds is an old one.
    if (!self || _ask->amount().value_or(0) != amount)
        co_return;
    // The tone, the text and the amount are set together with no co_await between them, so onAsk
    // never sees a verdict paired with another amount.
    _bad = !answer.ok;
    _advice = obAdviceText(amount, answer);
    _adviceFor = amount;
    showAdvice();
}

void ObAnalystCard::showAdvice()
{
    _adviceBox->setVisible(!_advice.isEmpty());
    if (!_advice.isEmpty())
        _adviceBox->setAdvice(_advice, _bad);
}

void ObAnalystCard::toggle()
{
    _expanded = !_expanded;
    rebuildNotes();
}

// Counts the row widgets by their object name, so the name given in rebuildNotes must stay the
// same as here.
int ObAnalystCard::planRows() const { return int(findChildren<InfoRow *>(QStringLiteral("obPlanRow")).size()); }

// Runs once, from the constructor. The order of the addWidget calls is the order on the page, and
// texts that never change are set here, the others in rebuildNotes.
void ObAnalystCard::buildNotes()
{
    const auto box = [this](const QString &key) {
        auto *b = new ObAdviceBox;
        b->setObjectName(key);
        _notes->addWidget(b);
        return b;
    };
    _shortage = box(QStringLiteral("obShortage"));
    _unknown = box(QStringLiteral("obUnknown"));
    _noShifts = box(QStringLiteral("obNoShifts"));
    _noShifts->setAdvice(QStringLiteral("Нет закрытых смен за 14 дней — доход в день неизвестен, расчёт только по остаткам."),
                         false, true);
    _planNone = hintLabel(QStringLiteral("Под ближайшие платежи всё отложено (или суммы платежей не вписаны)."),
                          QStringLiteral("obPlanNone"));
    _notes->addWidget(_planNone);
    _planHead = textLabel(QString(), Tl::Text::bodyBold, {.wrap = true});
    _planHead->setObjectName(QStringLiteral("obPlanHead"));
    _notes->addWidget(_planHead);
    _planHint = hintLabel(QStringLiteral("чтобы к сроку на каждый платёж набралось в конверте"));
    _notes->addWidget(_planHint);
    _planList = new QWidget;
    _planRows = KeptRows<ObPlanRow>(plainColumn(_planList, Tl::Gap::item));
    _notes->addWidget(_planList);
    _planFoot = hintLabel(QStringLiteral("Откладывается само: после каждой смены (С1 и С2) 1С делит её приход по "
                                         "платежам и кладёт в конверты — так к сроку набирается вся сумма."));
    _notes->addWidget(_planFoot);
}

void ObAnalystCard::rebuildNotes()
{
    // Every part stands from the start and follows the state in place; the
    // plan's rows are kept by their payment.
    if (_safe.shortage)
        _shortage->setAdvice(obShortageText(*_safe.shortage), true);
    // The text is set only when there is a shortage; otherwise the box keeps its old words and is
    // merely hidden.
    _shortage->setVisible(_safe.shortage.has_value());
    const QString unknown = obUnknownText(_safe.unknown);
    if (!unknown.isEmpty())
        _unknown->setAdvice(unknown, false, true);
    _unknown->setVisible(!unknown.isEmpty());
    _noShifts->setVisible(_safe.shifts <= 0);

    const bool plan = !_plan.isEmpty();
    _planNone->setVisible(!plan);
    for (QWidget *w : {static_cast<QWidget *>(_planHead), static_cast<QWidget *>(_planHint), _planList,
                       static_cast<QWidget *>(_planFoot)})
        w->setVisible(plan);
    if (plan)
        _planHead->setText(obPlanHead(_plan));
    // The title is the key of a kept row, and the last function makes the widget for a payment.
    _planRows.show(
        _plan.mid(0, obPlanShown(int(_plan.size()), _expanded)), [](const ObPlanRow &r) { return r.title; },
        [](const ObPlanRow &r) -> QWidget * {
            // A payment with something to set aside today shows that sum; one with 0 shows a green
            // tick instead.
            const bool due = r.today > 0;
            auto *row = new InfoRow(obPlanTitle(r), due ? money(r.today) : QStringLiteral("✓"), obPlanNote(r),
                                    due ? std::optional<QColor>() : std::optional<QColor>(Tl::green));
            row->setObjectName(QStringLiteral("obPlanRow"));
            return row;
        });
    // "Ещё N" stands only while the plan is longer than its first rows.
    if (_plan.size() <= kObPlanFirst) {
        // Clearing the pointer makes the next long plan build a new button. _expanded is left as
        // it was, so a plan that grows back is still unfolded if it was before.
        dropLater(_more);
        _more = nullptr;
        return;
    }
    if (!_more) {
        BtnLook text;
        text.text = true;
        _more = new Btn(QString(), [this] { toggle(); }, text);
        _more->setObjectName(QStringLiteral("obPlanMore"));
        // Placed by the foot's current index, so the button stands between the rows and the
        // closing hint.
        _notes->insertWidget(_notes->indexOf(_planFoot), _more, 0, Qt::AlignLeft);
    }
    // A folded plan three payments longer than kObPlanFirst reads "Ещё 3".
    _more->setText(_expanded ? QStringLiteral("Свернуть") : QStringLiteral("Ещё ") + QString::number(_plan.size() - kObPlanFirst));
}
