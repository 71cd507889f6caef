/*
 * Shows who worked each wage role of the shift, takes their rate and the advance they pay back,
 * and works out the sum for each row. setInfo brings in new figures, lets the entries adopt them
 * and rebuilds the card; choosing another person rebuilds it too. Typed text takes a lighter path:
 * typed stores it in the entries and refresh rewrites the labels in place. _rows and _boxes point
 * into the card, so they are emptied whenever it is deleted. The edited signal tells the owner
 * about input from the fields and pickers.
 */
#include "screens/cash/wage_block.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "core/formats.h"
#include "core/phone.h"
#include "core/theme.h"
#include "widgets/form_fields.h"
#include "widgets/money_field.h"
#include "widgets/page_blocks.h"
#include "widgets/small_views.h"
#include "widgets/text_style.h"
#include "widgets/wrap_layout.h"

namespace {

// The least width of the sums column, so a lone dash and a short amount take the same room beside
// the rate.
constexpr int kSumWidth = 92;
// The advance box: red at 6 % with a red edge at 30 %.
const QColor kAdvanceFill = Tl::alphaF(Tl::red, 0.06);
const QColor kAdvanceEdge = Tl::alphaF(Tl::red, 0.30);

class TintBox : public QWidget {
public:
    explicit TintBox(QWidget *parent = nullptr) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(kAdvanceEdge, 1));
        p.setBrush(kAdvanceFill);
        // A one-pixel pen is centred on its path, so the half-pixel inset keeps the edge whole: at
        // width 100 the path runs from 0.5 to 99.5 and the stroke covers 0 to 100.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), Tl::noteRadius, Tl::noteRadius);
    }
};

// Makes an empty right-aligned label; refresh supplies the text, and the key, if given, becomes
// the object name.
QLabel *line(const TextStyle &style, const QString &key = {}, QWidget *parent = nullptr)
{
    auto *l = textLabel(QString(), style, {.wrap = false, .align = Qt::AlignRight | Qt::AlignVCenter}, parent);
    if (!key.isEmpty())
        l->setObjectName(key);
    return l;
}

} // namespace

WageBlock::WageBlock(WageEntries &entries, QWidget *parent) : QWidget(parent), _entries(entries)
{
    setObjectName(QStringLiteral("wageBlock"));
    _column = plainColumn(this);
}

void WageBlock::setInfo(const CloseInfo &info)
{
    // An unchanged info leaves the card alone, along with the focus and cursor in its fields.
    // _hasInfo lets the very first info through even if it equals a default one.
    if (_hasInfo && info == _info)
        return;
    _info = info;
    _hasInfo = true;
    // Comes before the rebuild, because the rows read the chosen people and their texts from the
    // entries.
    _entries.adopt(_info);
    rebuild();
}

// The bar shortage falls on the cashier alone: with a shortage of 500 the cashier's row gets 500,
// each other role 0.
qint64 WageBlock::shortageOf(const CloseInfo &info, const QString &role)
{
    return role == QLatin1String("cashier") && info.barShort ? info.barShort->amount : 0;
}

// Takes the shortage off the role's total, so 2000 with a cashier's shortage of 500 shows 1500. A
// total that can't be given yet stays unset, which refresh shows as a dash.
std::optional<qint64> WageBlock::shownSum(const CloseInfo &info, WageEntries &entries, const QString &role)
{
    const auto total = wageSum(info, entries, role).total();
    return total ? std::optional<qint64>(*total - shortageOf(info, role)) : std::nullopt;
}

// A role is listed when its pool has people or when somebody is already chosen for it, so a chosen
// person missing from the pool doesn't lose the row. The order is that of wageRoles.
QStringList WageBlock::listed() const
{
    QStringList out;
    for (const WageRole &role : wageRoles())
        if (!_info.pool.value(role.key).isEmpty() || _entries.person(role.key))
            out << role.key;
    return out;
}

void WageBlock::rebuild()
{
    // Deletes the fields and pickers at once, not later, so this must not run inside a signal sent
    // by one of them. On the first call the pointer has to be null, which delete accepts.
    delete _card;
    _card = nullptr;
    // Both maps hold pointers into the card just deleted; refresh would follow them if they
    // stayed.
    _rows.clear();
    _boxes.clear();
    const QStringList roles = listed();
    if (roles.isEmpty()) {
        // With no role to pay the whole block disappears; the show() at the end brings it back
        // once there is one.
        hide();
        return;
    }
    auto *card = new Block(QStringLiteral("Зарплата за смену"));
    card->setObjectName(QStringLiteral("wageCard"));
    card->body()->setSpacing(Tl::Gap::line);
    _card = card;
    auto *rows = new QWidget;
    auto *rowCol = plainColumn(rows, Tl::Gap::line);
    for (const WageRole &role : wageRoles())
        if (roles.contains(role.key))
            rowCol->addWidget(row(role));
    card->addWidget(rows);

    QString note = QStringLiteral("Впишите ставку за смену. ");
    // Without a percentage the sentence about the share of the takings is left out and the rest of
    // the note still reads on.
    if (_info.pct > 0)
        note += _info.pctText() + QStringLiteral("% от выручки смены (") + money(_info.income)
                + QStringLiteral(") добавляется кассиру и оператору сам. ");
    note += QStringLiteral("Из кассы ЗП не берётся — её оплачивает директор.");
    auto *noteLabel = textLabel(note, Tl::Text::mutedNote, {.wrap = true});
    noteLabel->setObjectName(QStringLiteral("wageNote"));
    card->addWidget(noteLabel);

    // One box per person, on their first role: the advance is paid back once.
    for (const WageRole &role : wageRoles()) {
        // A box needs a listed role, a chosen person and a debt above zero. Somebody owing 1000
        // who is both cashier and operator gets one box, under whichever role firstRoleOf names,
        // and a single debt to pay down.
        const auto id = _entries.person(role.key);
        if (roles.contains(role.key) && id && _info.advOf(*id) > 0 && _entries.firstRoleOf(*id) == role.key)
            card->addWidget(advanceBox(role, *id));
    }
    if (_info.barShort) {
        auto *bar = textLabel(QStringLiteral("Недостача бара ") + money(_info.barShort->amount) + QStringLiteral(" (")
                                  + _info.barShort->items + QStringLiteral(") вычтется из зарплаты кассира."),
                              Tl::Text::label.withColor(Tl::red), {.wrap = true});
        bar->setObjectName(QStringLiteral("wageBarShort"));
        card->addWidget(bar);
    }
    _column->addWidget(card);
    show();
    // Runs last, since the sum labels and the advance notes are created empty and get their text
    // only here.
    refresh();
}

QWidget *WageBlock::row(const WageRole &role)
{
    // Who at the left, the rate and the sum at the right; on a phone the
    // rate and the sum move under the name.
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("wageRow_") + role.key);
    auto *wrap = new WrapLayout(Tl::Gap::line, Tl::Gap::item, WrapLayout::Align::SpaceBetween, w);
    wrap->setContentsMargins(0, 0, 0, 0);
    Row r;

    auto *leftBox = new QWidget;
    auto *left = plainColumn(leftBox, Tl::Gap::tight);
    left->addWidget(textLabel(role.label, Tl::Text::mutedCaption));
    const auto person = _entries.person(role.key);
    const auto inTeam = _info.team.constFind(role.key);
    const std::optional<qint64> teamPerson =
        inTeam == _info.team.constEnd() ? std::nullopt : std::optional<qint64>(*inTeam);
    // The name is fixed text only when the team has someone in this role and the same person is
    // chosen. Team 5 and chosen 5 gives the name; team 5 and chosen 8, or no team entry at all,
    // gives the picker. The other branch may therefore read *person without a check.
    if (!teamPerson || person != teamPerson) {
        auto *who = new QComboBox;
        who->setObjectName(QStringLiteral("wageWho_") + role.key);
        // Long names must not widen the form past a phone's width.
        who->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        who->setMinimumContentsLength(6);
        // Carries an invalid QVariant, which the handler below turns into nobody.
        who->addItem(QStringLiteral("Никого"), QVariant());
        for (const PoolPerson &p : _info.pool.value(role.key))
            who->addItem(p.name, p.id);
        if (person) {
            // A chosen person who isn't in the pool is added under their own name; otherwise the
            // lookup would give -1 and the picker would show no selection.
            const int at = who->findData(*person);
            if (at < 0)
                who->addItem(_info.name(*person), *person);
            who->setCurrentIndex(who->findData(*person));
        }
        const QString key = role.key;
        // activated fires for the user's choice only, so setting the current index above doesn't
        // write back into the entries.
        connect(who, &QComboBox::activated, this, [this, who, key](int index) {
            const QVariant v = who->itemData(index);
            // Nobody is stored as an explicit empty value under the role, not by removing the key.
            _entries.staff[key] = v.isValid() ? std::optional<qint64>(v.toLongLong()) : std::nullopt;
            // Deferred: the picker itself goes with the rebuild.
            QMetaObject::invokeMethod(this, [this] {
                // A rebuild is needed, not just a refresh: the new choice may change the name or
                // picker, the rate field and which advance boxes stand. Queued on this block, the
                // call is dropped if the block goes first.
                rebuild();
                Q_EMIT edited();
            }, Qt::QueuedConnection);
        });
        left->addWidget(who);
        r.who = who;
    } else {
        auto *name = textLabel(_info.name(*person), Tl::Text::bodyStrong);
        name->setObjectName(QStringLiteral("wageName_") + role.key);
        left->addWidget(name);
    }
    wrap->addWidget(leftBox);

    auto *rightBox = new QWidget;
    auto *h = plainRow(rightBox, Tl::Gap::line);
    wrap->addWidget(rightBox);
    // Such a row gets neither a rate field nor sum labels, and refresh passes over it by its
    // missing sum.
    if (!person) {
        auto *none = textLabel(QStringLiteral("не было"), Tl::Text::mutedLabel,
                               {.align = Qt::AlignRight | Qt::AlignVCenter});
        none->setObjectName(QStringLiteral("wageNone_") + role.key);
        h->addWidget(none);
    } else {
        // The rate is tied to the person and not to the role, so someone in two roles has one
        // rate, typed in either row.
        const qint64 id = *person;
        auto *rate = new MoneyField({.hint = QStringLiteral("Ставка"), .fieldKey = QStringLiteral("wage_") + role.key});
        // Filled before the signal is connected, so putting in the stored text doesn't count as an
        // edit.
        rate->setText(_entries.baseText(id, _info));
        rate->setFixedWidth(Tl::rateFieldWidth);
        connect(rate, &MoneyField::changed, this, [this, id](const QString &text) { typed(id, true, text); });
        h->addWidget(rate);
        r.rate = rate;
        auto *sums = new QVBoxLayout;
        sums->setSpacing(0);
        r.bonus = line(Tl::Text::mutedCaption);
        r.advance = line(Tl::Text::caption.withColor(Tl::red), QStringLiteral("wageAdv_") + role.key);
        r.shortage = line(Tl::Text::caption.withColor(Tl::red), QStringLiteral("wageShort_") + role.key);
        r.sum = line(Tl::Text::bodyBold, QStringLiteral("wageSum_") + role.key);
        sums->addWidget(r.bonus);
        sums->addWidget(r.advance);
        sums->addWidget(r.shortage);
        sums->addWidget(r.sum);
        auto *sumBox = new QWidget;
        sumBox->setMinimumWidth(kSumWidth);
        sumBox->setLayout(sums);
        h->addWidget(sumBox);
    }
    // Inserted only now because the map keeps a copy; pointers set in r afterwards would not reach
    // refresh.
    _rows.insert(role.key, r);
    return w;
}

// Builds the debt line, the field for the part paid back and the remainder; the remainder and the
// note below it are left for refresh to fill.
QWidget *WageBlock::advanceBox(const WageRole &role, qint64 id)
{
    auto *box = new TintBox;
    box->setObjectName(QStringLiteral("wageAdvBox_") + role.key);
    auto *col = new QVBoxLayout(box);
    col->setContentsMargins(Tl::Gap::line, Tl::Gap::line, Tl::Gap::line, Tl::Gap::line);
    col->setSpacing(Tl::Gap::item);
    const qint64 debt = _info.advOf(id);
    col->addWidget(textLabel(_info.shortName(id) + QStringLiteral(" · долг по авансу ") + money(debt),
                             Tl::Text::bodyBold, {.wrap = true}));
    auto *h = new QHBoxLayout;
    h->setSpacing(Tl::Gap::line);
    auto *fieldCol = new QVBoxLayout;
    fieldCol->setSpacing(Tl::Gap::tight);
    fieldCol->addWidget(new FieldLabel(QStringLiteral("Сколько аванса закрыл")));
    AdvanceBox b;
    b.field = new MoneyField({.hint = QStringLiteral("0"), .fieldKey = QStringLiteral("wageAdvIn_") + role.key});
    // Set ahead of the connection for the same reason as the rate: showing stored text is not an
    // edit.
    b.field->setText(_entries.advanceText(id));
    connect(b.field, &MoneyField::changed, this, [this, id](const QString &text) { typed(id, false, text); });
    fieldCol->addWidget(b.field);
    h->addLayout(fieldCol, 1);
    auto *leftCol = new QVBoxLayout;
    leftCol->setSpacing(Tl::Gap::tight);
    leftCol->addWidget(textLabel(QStringLiteral("Осталось"), Tl::Text::mutedCaption,
                                 {.align = Qt::AlignRight | Qt::AlignVCenter}));
    b.left = line(Tl::Text::bodyBold, QStringLiteral("wageAdvLeft_") + role.key);
    leftCol->addWidget(b.left);
    h->addLayout(leftCol);
    col->addLayout(h);
    b.note = textLabel(QString(), Tl::Text::note, {.wrap = true});
    b.note->setObjectName(QStringLiteral("wageAdvNote_") + role.key);
    col->addWidget(b.note);
    _boxes.insert(role.key, b);
    return box;
}

// Serves both kinds of field: the flag picks the map, and the text is kept as typed under the
// person's id.
void WageBlock::typed(qint64 id, bool rate, const QString &text)
{
    (rate ? _entries.base[id] : _entries.advance[id]) = text;
    // Only labels are rewritten here; a rebuild would delete the very field that is sending the
    // signal.
    refresh();
    // Sent after the refresh, so listeners find the entries and the shown sums already in
    // agreement.
    Q_EMIT edited();
}

void WageBlock::refresh()
{
    for (auto it = _rows.begin(); it != _rows.end(); ++it) {
        const Row &r = *it;
        if (!r.sum)
            continue;
        // Looked up by role on each pass, as the entries and not the row hold the current choice.
        const auto id = _entries.person(it.key());
        // The other row of a person in two roles shows the same rate.
        if (r.rate && id && r.rate->text() != _entries.baseText(*id, _info))
            r.rate->setText(_entries.baseText(*id, _info));
        const WageSum sum = wageSum(_info, _entries, it.key());
        // The share appears only when it is above zero and the sum has a base; otherwise the label
        // is emptied and hidden, so it takes no line in the column.
        r.bonus->setText(sum.bonus > 0 && sum.base ? QStringLiteral("+") + _info.pctText() + QStringLiteral("% ")
                                                         + money(sum.bonus)
                                                   : QString());
        r.bonus->setVisible(!r.bonus->text().isEmpty());
        r.advance->setText(sum.closed > 0 ? QStringLiteral("− аванс ") + money(sum.closed) : QString());
        r.advance->setVisible(sum.closed > 0);
        // Shown whether or not a total can be given yet, so the cashier's deduction is visible
        // before a rate is typed.
        const qint64 shortage = shortageOf(_info, it.key());
        r.shortage->setText(shortage > 0 ? QStringLiteral("− недостача ") + money(shortage) : QString());
        r.shortage->setVisible(shortage > 0);
        // More advance than owed is refused at the close: no wage below zero
        // is shown for it, only the dash the advance box explains.
        const bool overClosed = id && sum.closed > _info.advOf(*id);
        // With a debt of 1000, closing 1200 sets overClosed and gives a red dash, while closing
        // exactly 1000 still shows the sum. A dash for a missing total keeps the normal colour.
        const auto shown = shownSum(_info, _entries, it.key());
        r.sum->setText(shown && !overClosed ? money(*shown) : QStringLiteral("—"));
        setTextStyle(r.sum, Tl::Text::bodyBold.withColor(overClosed ? Tl::red : Tl::text));
    }
    for (auto it = _boxes.begin(); it != _boxes.end(); ++it) {
        const AdvanceBox &b = *it;
        const auto id = _entries.person(it.key());
        // A box is left as it is when its role has no person at the moment.
        if (!id || !b.left)
            continue;
        const qint64 debt = _info.advOf(*id);
        // Closing 300 of a debt of 1000 leaves 700, and closing all of it leaves 0, which is
        // accepted. Closing 1200 gives -200, so a red dash replaces the amount and the note names
        // the 1000 owed.
        const qint64 rest = debt - advanceClosed(_info, _entries, *id);
        b.left->setText(rest < 0 ? QStringLiteral("—") : money(rest));
        setTextStyle(b.left, Tl::Text::bodyBold.withColor(rest < 0 ? Tl::red : Tl::text));
        if (rest < 0) {
            b.note->setText(QStringLiteral("Больше, чем ")
                            + agreeing(_info.name(*id), QStringLiteral("должен"), QStringLiteral("должна"))
                            + QStringLiteral(" (") + money(debt) + QStringLiteral(")"));
            setTextStyle(b.note, Tl::Text::note.withColor(Tl::red));
        } else {
            // Text and style are both put back, so the red warning goes as soon as the amount fits
            // the debt again.
            b.note->setText(QStringLiteral("Закрытое вычтется из зарплаты за эту смену. Не закрывал — оставьте пустым."));
            setTextStyle(b.note, Tl::Text::mutedNote);
        }
    }
}
