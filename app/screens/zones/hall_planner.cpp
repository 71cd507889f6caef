/*
 * Lets the user change a copy of the month's halls and compares its monthly money with the real
 * halls. setData must come first: it takes the fact rows and seeds the plan in PlannerState,
 * unless a plan is already there. Each row's controls call back into HallPlanner with the row's
 * id, the planner changes the plan, and Planner does the arithmetic. Edits that keep the set of
 * rows go through refreshFigures, which only updates labels; changes of the set go through
 * buildRows, which replaces the editors and then refreshes too. The plan and the two money texts
 * live in the shared state, not in the widget.
 */
#include "screens/zones/hall_planner.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "core/formats.h"
#include "core/session.h"
#include "core/theme.h"
#include "widgets/btn.h"
#include "widgets/digit_limit.h"
#include "widgets/form_fields.h"
#include "widgets/kit_paint.h"
#include "widgets/small_views.h"
#include "widgets/text_style.h"
#include "widgets/wrap_layout.h"
#include "widgets/write_run.h"

namespace {

constexpr int kNameWidth = 170;
constexpr int kNumberWidth = 112;
constexpr int kMoneyFieldWidth = 260;
constexpr qreal kFrameRadius = 12;

FloatingField *field(const QString &id, const QString &key, const QString &label, const QString &text, int width)
{
    auto *f = new FloatingField(label);
    // Names follow the pattern pl_, row id, key: the load field of row "a" is "pl_a_load".
    f->setObjectName(QStringLiteral("pl_") + id + QLatin1Char('_') + key);
    f->setText(text);
    f->setFixedWidth(width);
    if (key != QLatin1String("name"))
        f->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    return f;
}

} // namespace

// A row with no counterpart among the fact rows counts as new, which changes its name label and
// its frame colour. The editor keeps the id and not a reference to the row, because the plan list
// can be replaced or reallocated while the editor stands.
PlanRowEditor::PlanRowEditor(HallPlanner *planner, const PlanRow &row, const std::optional<PlanRow> &fact)
    : _id(row.id), _new(!fact)
{
    setObjectName(QStringLiteral("pl_") + row.id);
    auto *wrap = new WrapLayout(Tl::Gap::line, Tl::Gap::item);
    wrap->setContentsMargins(Tl::Gap::line, Tl::Gap::line, Tl::Gap::line, Tl::Gap::line);
    setLayout(wrap);
    // The handlers below check this guarded pointer before each call, so a press or edit does
    // nothing once the planner is gone.
    const QPointer<HallPlanner> owner(planner);
    const QString id = row.id;

    // The field is also the connection's context object, so the handler goes away with the field
    // and its raw pointer to it stays valid for as long as it can run.
    auto bind = [owner, id](FloatingField *f, const QString &key) {
        QObject::connect(f, &QLineEdit::textEdited, f, [owner, id, key, f](const QString &typed) {
            // A refused number stays as typed with its reason under it; the
            // row keeps its last good value until the field is mended.
            if (key != QLatin1String("name")) {
                const auto problem = Planner::fieldProblem(key, typed);
                setFieldNote(f, problem.value_or(QString()));
                if (problem)
                    return;
            }
            if (owner)
                owner->edit(id, key, typed);
        });
    };
    auto *name = field(id, QStringLiteral("name"), _new ? QStringLiteral("Новый зал") : QStringLiteral("Зал"), row.name,
                       kNameWidth);
    bind(name, QStringLiteral("name"));
    wrap->addWidget(name);

    auto *stepper = new QWidget;
    auto *sh = plainRow(stepper, Tl::Gap::item);
    auto *minus = new Btn(QStringLiteral("−"), [owner, id] { if (owner) owner->stepPcs(id, -1); });
    minus->setObjectName(QStringLiteral("pl_") + id + QStringLiteral("_minus"));
    auto *plus = new Btn(QStringLiteral("+"), [owner, id] { if (owner) owner->stepPcs(id, 1); });
    plus->setObjectName(QStringLiteral("pl_") + id + QStringLiteral("_plus"));
    _pcs = textLabel(QString(), Tl::Text::bodyStrong, {.align = Qt::AlignCenter});
    _pcs->setObjectName(QStringLiteral("pl_") + id + QStringLiteral("_count"));
    _pcs->setMinimumWidth(60);
    sh->addWidget(minus);
    sh->addWidget(_pcs);
    sh->addWidget(plus);
    wrap->addWidget(stepper);

    for (const auto &[key, label] : QList<QPair<QString, QString>>{{QStringLiteral("load"), QStringLiteral("Загрузка, %")},
                                                                 {QStringLiteral("price"), QStringLiteral("₸ за час")},
                                                                 {QStringLiteral("bar"), QStringLiteral("Бар за час")}}) {
        // Whatever is neither "load" nor "price" takes the bar text, which fits the three keys
        // listed in this loop.
        const QString text = key == QLatin1String("load") ? row.load : key == QLatin1String("price") ? row.price : row.bar;
        auto *f = field(id, key, label, text, kNumberWidth);
        bind(f, key);
        wrap->addWidget(f);
    }

    auto *figures = new QWidget;
    auto *fc = plainColumn(figures, Tl::Gap::hair);
    _month = textLabel(QString(), Tl::Text::bodyBold);
    _month->setObjectName(QStringLiteral("pl_") + id + QStringLiteral("_month"));
    _change = textLabel(QString(), Tl::Text::caption);
    _change->setObjectName(QStringLiteral("pl_") + id + QStringLiteral("_change"));
    fc->addWidget(_month);
    fc->addWidget(_change);
    figures->setMinimumWidth(150);
    wrap->addWidget(figures);

    // This press leads to buildRows, which discards the very editor holding the button; that is
    // why editors there are deleted later and not at once.
    auto *removeButton = new Btn(QString(), [owner, id] { if (owner) owner->remove(id); },
                                 {.icon = QStringLiteral("close"), .text = true});
    removeButton->setObjectName(QStringLiteral("pl_") + id + QStringLiteral("_remove"));
    removeButton->setToolTip(QStringLiteral("Убрать зал"));
    wrap->addWidget(removeButton);

    // The count, month and change labels were made empty and get their first text here.
    refresh(row, fact);
}

// Only labels are written, never the input fields, so the cursor and a half-typed number survive
// each refresh.
void PlanRowEditor::refresh(const PlanRow &row, const std::optional<PlanRow> &fact)
{
    _pcs->setText(QString::number(qint64(Planner::n(row.pcs))) + QStringLiteral(" ПК"));
    _month->setText(money(std::llround(Planner::rowMonth(row))) + QStringLiteral(" в месяц"));
    const qint64 change = Planner::change(row, fact);
    _change->setText(Planner::changeLine(row, fact));
    // A zero change hides the line, so the red that the next line's condition would pick for zero
    // is never seen.
    _change->setVisible(change != 0);
    setTextStyle(_change, Tl::Text::caption.withColor(change > 0 ? Tl::green : Tl::red));
}

void PlanRowEditor::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(_new ? Tl::alphaF(Tl::bronze, 0.6) : Tl::outline, 1));
    p.setBrush(Qt::NoBrush);
    // Half a pixel is taken off each side so that the 1-pixel line falls on whole pixels: a width
    // of 300 gives edges at 0.5 and 299.5, and the stroke isn't cut off by the widget's border.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kFrameRadius, kFrameRadius);
}

// ---------------------------------------------------------------------------

HallPlanner::HallPlanner(QWidget *parent)
    : Block(QStringLiteral("Планировщик залов"),
            QStringLiteral("Цифры для старта — факт месяца по каждому залу. Меняйте число ПК, загрузку и цены, "
                           "добавляйте и убирайте залы — внизу видно, сколько это даст в месяц и за сколько "
                           "окупится. ₸ за час — сколько приносит 1 час занятого ПК, бар за час — сколько гости "
                           "покупают в баре за час."),
            parent)
{
    setObjectName(QStringLiteral("hallPlanner"));
    auto *rows = new QWidget;
    _rows = plainColumn(rows, Tl::Gap::item);
    addWidget(rows);

    auto *controls = new QWidget;
    auto *cw = new WrapLayout(Tl::Gap::item, Tl::Gap::item);
    controls->setLayout(cw);
    auto *addButton = new Btn(QStringLiteral("+ Добавить зал…"));
    addButton->setObjectName(QStringLiteral("plAdd"));
    const QPointer<Btn> addPtr(addButton);
    // The menu is made at each press, so it offers the fact rows of the month currently shown. It
    // deletes itself on closing, which keeps used menus from piling up under the planner.
    addButton->setOnPressed([this, addPtr] {
        auto *menu = new QMenu(this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->setObjectName(QStringLiteral("plAddMenu"));
        for (const PlanRow &r : _fact)
            menu->addAction(QStringLiteral("как ") + r.name)->setData(r.id);
        menu->addAction(QStringLiteral("пустой зал"))->setData(QStringLiteral("empty"));
        connect(menu, &QMenu::triggered, this, [this](QAction *a) { add(a->data().toString()); });
        if (addPtr)
            menu->popup(addPtr->mapToGlobal(QPoint(0, addPtr->height())));
    });
    cw->addWidget(addButton);
    auto *example = new Btn(QStringLiteral("Пример: вместо Common — 2 Solo + 2 Duo, Duo → Squad на 4 ПК"),
                            [this] { useExample(); });
    example->setObjectName(QStringLiteral("plExample"));
    // On a phone the long label gives way rather than widening the page.
    example->setMinimumWidth(Tl::buttonHeight);
    example->setToolTip(example->text());
    cw->addWidget(example);
    auto *resetButton = new Btn(QStringLiteral("Сбросить к факту"), [this] { reset(); });
    resetButton->setObjectName(QStringLiteral("plReset"));
    cw->addWidget(resetButton);
    addWidget(controls);

    auto *moneyRow = new QWidget;
    auto *mw = new WrapLayout(Tl::Gap::line, Tl::Gap::item);
    moneyRow->setLayout(mw);
    _investment = new FloatingField(QStringLiteral("Вложения один раз, ₸ (ПК, ремонт, мебель)"));
    _investment->setObjectName(QStringLiteral("plInvestment"));
    _investment->setFixedWidth(kMoneyFieldWidth);
    // The texts come from the shared state, so a planner built anew shows what was entered before.
    // Setting text from code doesn't emit textEdited, so the setters run only on the user's
    // typing.
    _investment->setText(PlannerState::get().investment);
    connect(_investment, &QLineEdit::textEdited, this, &HallPlanner::setInvestment);
    _costs = new FloatingField(QStringLiteral("Новые расходы в месяц, ₸ (свет, интернет, кредит)"));
    _costs->setObjectName(QStringLiteral("plCosts"));
    _costs->setFixedWidth(kMoneyFieldWidth);
    _costs->setText(PlannerState::get().costs);
    connect(_costs, &QLineEdit::textEdited, this, &HallPlanner::setCosts);
    mw->addWidget(_investment);
    mw->addWidget(_costs);
    addWidget(moneyRow);

    // The tiles and the note stay empty until setData brings the first figures.
    _stats = new Stats({});
    _stats->setObjectName(QStringLiteral("plStats"));
    addWidget(_stats);
    _note = hintLabel(QString());
    _note->setObjectName(QStringLiteral("plNote"));
    addWidget(_note);
}

// Returns the shared plan itself, so changes through the reference are kept at once. A missing
// plan is copied from the fact rows first. An emptied plan is still a plan: after the last hall is
// removed, the list stays empty until a hall is added, the example is taken or the plan is reset.
QList<PlanRow> &HallPlanner::plan()
{
    PlannerState &state = PlannerState::get();
    if (!state.plan)
        state.plan = _fact;
    return *state.plan;
}

// An empty result is how the rest of the code knows a hall that exists only in the plan.
std::optional<PlanRow> HallPlanner::factOf(const QString &id) const
{
    for (const PlanRow &r : _fact)
        if (r.id == id)
            return r;
    return std::nullopt;
}

void HallPlanner::setData(const ZonesPayload &payload)
{
    PlannerState &state = PlannerState::get();
    const auto &session = sessionProvider().value();
    // The club is passed on before anything below reads the plan or the money texts from the
    // state.
    state.forClub(session && session->club ? *session->club : QString());
    _fact = Planner::fact(payload.zones);
    _other = Planner::otherMoney(payload);
    // An existing plan outlives a new payload: the fact rows and the other money are replaced,
    // while the user's changes stay and are compared with the new month.
    if (!state.plan)
        state.plan = _fact;
    // A refused text gives way to what the plan holds.
    for (const auto &[field, text] : {std::pair{_investment, state.investment}, std::pair{_costs, state.costs}})
        if (field->text() != text) {
            field->setText(text);
            setFieldNote(field, QString());
        }
    buildRows();
}

void HallPlanner::buildRows()
{
    for (const QPointer<PlanRowEditor> &e : std::as_const(_editors))
        if (e) {
            _rows->removeWidget(e);
            // Deletion waits for the event loop, so without hiding it the old editor could still
            // be seen over the new rows. Deleting at once isn't possible, since the call may come
            // from a button inside that editor.
            e->hide();
            e->deleteLater();
        }
    _editors.clear();
    for (const PlanRow &r : plan()) {
        auto *editor = new PlanRowEditor(this, r, factOf(r.id));
        _rows->addWidget(editor);
        _editors << editor;
    }
    refreshFigures();
}

// Gives null when no living editor has the id; the list holds guarded pointers, so a destroyed
// editor is skipped.
PlanRowEditor *HallPlanner::editor(const QString &id) const
{
    for (const QPointer<PlanRowEditor> &e : _editors)
        if (e && e->id() == id)
            return e;
    return nullptr;
}

// Goes over the plan and not over the editors, so each row's labels get the values just stored.
// The totals are refreshed along with them because they depend on all the rows.
void HallPlanner::refreshFigures()
{
    for (const PlanRow &r : plan())
        if (PlanRowEditor *e = editor(r.id))
            e->refresh(r, factOf(r.id));
    _stats->setItems(tiles());
    _note->setText(note());
}

// Being const, this can't call plan(), which may create the plan. Without one it counts an empty
// list and leaves the state as it was.
Planner::Totals HallPlanner::totals() const
{
    const PlannerState &state = PlannerState::get();
    return Planner::totals(_fact, state.plan.value_or(QList<PlanRow>{}), _other, state.investment, state.costs);
}

QList<Stat> HallPlanner::tiles() const
{
    // All four tiles come from one calculation, so they always agree with each other.
    const Planner::Totals t = totals();
    // A difference of exactly zero is shown in green.
    const QColor diff = t.difference >= 0 ? Tl::green : Tl::red;
    return {Stat{QStringLiteral("Сейчас в месяц · ") + QString::number(t.factPcs) + QStringLiteral(" ПК"),
                 money(std::llround(t.factMonth)), QString(), Tl::text, QString()},
            Stat{QStringLiteral("По плану в месяц · ") + QString::number(t.planPcs) + QStringLiteral(" ПК"),
                 money(std::llround(t.planMonth)), QString(), Tl::text, QString()},
            Stat{QStringLiteral("Разница") + (t.costs > 0 ? QStringLiteral(" (минус расходы)") : QString()),
                 Planner::differenceText(t.difference), QString(), diff, QString()},
            Stat{QStringLiteral("Окупаемость"), t.payback, QString(), Tl::text, QString()}};
}

QString HallPlanner::note() const
{
    return QStringLiteral("«Прочее» — бар на кассе без гостя и оплаты без зала (") + money(std::llround(_other))
           + QStringLiteral(" в месяц) — одинаково в обоих вариантах. Месяц = 30 дней × 24 ч. Загрузка нового зала — "
                            "ваша оценка: возьмите похожий зал за основу.");
}

// Expects a value that has already passed the field's check, as nothing is refused here. A name is
// kept exactly as typed, while the other keys store the form numberText gives. An id that isn't in
// the plan changes nothing.
void HallPlanner::edit(const QString &id, const QString &key, const QString &text)
{
    for (PlanRow &r : plan()) {
        if (r.id != id)
            continue;
        const QString kept = key == QLatin1String("name") ? text : Planner::numberText(text);
        if (key == QLatin1String("name"))
            r.name = kept;
        else if (key == QLatin1String("load"))
            r.load = kept;
        else if (key == QLatin1String("price"))
            r.price = kept;
        else if (key == QLatin1String("bar"))
            r.bar = kept;
        else if (key == QLatin1String("pcs"))
            r.pcs = kept;
    }
    refreshFigures();
}

// Only the sign of delta counts, so each call makes one step whatever its size. The step and its
// limits belong to the two Planner helpers.
void HallPlanner::stepPcs(const QString &id, int delta)
{
    for (PlanRow &r : plan())
        if (r.id == id)
            r.pcs = delta < 0 ? Planner::minusPcs(r.pcs) : Planner::plusPcs(r.pcs);
    refreshFigures();
}

void HallPlanner::remove(const QString &id)
{
    // Only the plan loses the hall. The fact rows keep it, so the add menu can still offer it as a
    // pattern.
    plan().removeIf([&id](const PlanRow &r) { return r.id == id; });
    buildRows();
}

void HallPlanner::add(const QString &pick)
{
    // The last argument is a number meant to differ for each added hall: the time in milliseconds
    // times 1000, plus the plan's size. At 1700000000123 ms with 4 halls it is 1700000000123004; a
    // second press in the same millisecond finds 5 halls and gets ...005. The size must therefore
    // be read before the row is appended.
    const PlanRow row = Planner::added(_fact, pick, QDateTime::currentDateTimeUtc().toMSecsSinceEpoch() * 1000
                                                         + (plan().size() % 1000));
    plan() << row;
    buildRows();
}

void HallPlanner::useExample()
{
    const auto example = Planner::example(_fact);
    // Without the halls the example is built from, a message is shown and the present plan stays
    // as it is.
    if (!example) {
        sayOn(this, QStringLiteral("Нет данных Solo или Duo за этот месяц"));
        return;
    }
    // The example takes the place of the whole plan, including halls the user added or changed.
    PlannerState::get().plan = *example;
    buildRows();
}

// Only the hall rows go back to the fact; the investment and the costs keep their texts.
void HallPlanner::reset()
{
    PlannerState::get().plan = _fact;
    buildRows();
}

// A refused text gets its reason under the field and goes no further: the state and the figures
// stay with the last accepted text, which setData later puts back into the field.
void HallPlanner::setInvestment(const QString &text)
{
    const auto problem = Planner::moneyProblem(text);
    setFieldNote(_investment, problem.value_or(QString()));
    if (problem)
        return;
    PlannerState::get().investment = text;
    refreshFigures();
}

// Works like setInvestment, with its own field and note, so a refused text here doesn't stop a
// change of the investment from counting.
void HallPlanner::setCosts(const QString &text)
{
    const auto problem = Planner::moneyProblem(text);
    setFieldNote(_costs, problem.value_or(QString()));
    if (problem)
        return;
    PlannerState::get().costs = text;
    refreshFigures();
}
