/*
 * Builds the card that tells how much to put aside per shift and lets a payment be marked as put
 * aside. State comes in through setData, and sync redraws the card from _summary and _editing,
 * with KeptRows placing the payment rows. A tap on a row's check or OK goes through mark to
 * runMark, which posts it one at a time and, once booked, closes the entry and calls the owner's
 * callback. The card does not change _summary on its own, so a new mark shows when a later setData
 * brings it.
 */
#include "screens/orvobank/ob_pay_summary.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "core/figures.h"
#include "core/formats.h"
#include "core/run_reported.h"
#include "core/theme.h"
#include "screens/orvobank/ob_parts.h"
#include "widgets/btn.h"
#include "widgets/cards.h"
#include "widgets/money_field.h"
#include "widgets/text_style.h"
#include "widgets/write_run.h"
#include "widgets/small_views.h"

namespace {

constexpr int kLeftWidth = 56;
constexpr int kCheckSize = 26;

QColor toneColor(ObTone tone)
{
    switch (tone) {
    case ObTone::Green:
        return Tl::green;
    case ObTone::Amber:
        return Tl::amber;
    case ObTone::Red:
        return Tl::red;
    case ObTone::Grey:
        break;
    }
    return Tl::muted;
}

// A round check: outlined grey while unmarked, filled amber or green once marked.
class PayCheck : public QAbstractButton {
public:
    // The tone is fixed for the life of the check, so a changed mark needs a new check, made
    // together with its row by line().
    explicit PayCheck(std::optional<ObTone> tone) : _tone(tone)
    {
        setFixedSize(kCheckSize, kCheckSize);
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
    }
    std::optional<ObTone> tone() const { return _tone; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The inset leaves room for the outline, which is centred on the edge of the circle. The
        // 26-pixel check gives a box of 22, from 2 to 24, and the tick's points are fractions of
        // it: the first is at x = 2 + 22 × 0.28 = 8.16.
        const QRectF box = QRectF(rect()).adjusted(2, 2, -2, -2);
        const QColor c = _tone ? toneColor(*_tone) : Tl::muted;
        if (_tone) {
            p.setPen(Qt::NoPen);
            p.setBrush(c);
        } else {
            p.setPen(QPen(underMouse() ? Tl::text : c, 1.5));
            p.setBrush(Qt::NoBrush);
        }
        p.drawEllipse(box);
        QPainterPath tick;
        tick.moveTo(box.left() + box.width() * 0.28, box.top() + box.height() * 0.52);
        tick.lineTo(box.left() + box.width() * 0.44, box.top() + box.height() * 0.68);
        tick.lineTo(box.left() + box.width() * 0.74, box.top() + box.height() * 0.36);
        // On a filled disc the tick takes the page colour to stand out. Unmarked, it stays muted,
        // even while the outline brightens under the mouse.
        p.setPen(QPen(_tone ? Tl::page : c, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(tick);
    }

private:
    std::optional<ObTone> _tone;
};

QLabel *grey(const QString &text, const QString &key = {})
{
    QLabel *l = textLabel(text, Tl::Text::mutedCaption, {.wrap = true});
    if (!key.isEmpty())
        l->setObjectName(key);
    return l;
}

} // namespace

ObPaySummaryCard::ObPaySummaryCard(std::function<void()> changed, QWidget *parent)
    : QWidget(parent), _changed(std::move(changed))
{
    setObjectName(QStringLiteral("obPaySummary"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    _card = new InfoCard(QStringLiteral("Сводка по платежам"));
    _card->setTrailing(textLabel(QStringLiteral("на одну смену"), Tl::Text::mutedCaption));
    auto *rows = new QWidget;
    auto *column = plainColumn(rows, Tl::Gap::item);

    auto *top = new QHBoxLayout;
    top->setSpacing(Tl::Gap::line);
    auto *left = new QVBoxLayout;
    left->setSpacing(Tl::Gap::tight);
    left->addWidget(grey(QStringLiteral("Отложить с каждой смены")));
    _total = textLabel(QString(), Tl::Text::figure);
    _total->setObjectName(QStringLiteral("psTotal"));
    left->addWidget(_total);
    top->addLayout(left, 1);
    auto *right = new QVBoxLayout;
    right->setSpacing(Tl::Gap::tight);
    _income = textLabel(QString(), Tl::Text::mutedCaption,
                        {.wrap = true, .align = Qt::AlignRight | Qt::AlignVCenter});
    _income->setObjectName(QStringLiteral("psIncome"));
    right->addWidget(_income);
    _left = textLabel(QString(), Tl::Text::noteStrong, {.wrap = true, .align = Qt::AlignRight | Qt::AlignVCenter});
    _left->setObjectName(QStringLiteral("psLeft"));
    right->addWidget(_left);
    right->addStretch(1);
    top->addLayout(right, 1);
    column->addLayout(top);

    _marked = grey(QString(), QStringLiteral("psMarked"));
    column->addWidget(_marked);
    _short = new ObAdviceBox;
    _short->setObjectName(QStringLiteral("psShort"));
    _short->setAdvice(QStringLiteral("Приход смены меньше, чем нужно отложить: платежи наберутся позже срока. "
                                     "Сначала — по порядку сверху."),
                      true);
    // The payment rows begin at the column's count read just after this add. Widgets meant to
    // stand above them must be added before that point, and those below after it.
    column->addWidget(_short);
    // The payments stand here, kept by title.
    _lines = KeptRows<Item>(column, column->count());
    _later = grey(QString(), QStringLiteral("psLater"));
    column->addWidget(_later);
    _none = grey(QStringLiteral("Платежей впереди нет — или суммы не вписаны."), QStringLiteral("psNone"));
    column->addWidget(_none);
    _unknown = new ObAdviceBox;
    _unknown->setObjectName(QStringLiteral("psUnknown"));
    column->addWidget(_unknown);
    _closing = grey(QString(), QStringLiteral("psClosing"));
    column->addWidget(_closing);
    _card->addWidget(rows);
    outer->addWidget(_card);
    // Draws the empty card and sets _built, so a first state whose summary equals the default one
    // needs no second pass.
    sync();
}

void ObPaySummaryCard::setData(const ObState &state)
{
    if (_built && state.paySummary == _summary)
        return;
    _summary = state.paySummary;
    // The entry stays open across reloads while its payment is still listed.
    bool still = false;
    // Only month rows have an entry, so a per-shift row with the same title does not keep it open.
    for (const ObPayRow &r : _summary.rows)
        still = still || (r.isMonth() && r.title == _editing);
    if (!still)
        _editing.clear();
    sync();
}

void ObPaySummaryCard::openEntry(const QString &title)
{
    _editing = title;
    // Cleared before sync, because a new field is filled from _typed.
    _typed.clear();
    sync();
    // sync builds a field only if a month row bears this title, so there may be none to focus.
    // Blanking the field itself covers an entry opened again while its row is kept.
    if (_amount) {
        _amount->setText(QString());
        _amount->setFocus();
    }
}

void ObPaySummaryCard::closeEntry()
{
    _editing.clear();
    sync();
}

void ObPaySummaryCard::mark(const QString &title, std::optional<qint64> amount)
{
    if (_marking)
        return; // its post runs: a second tap would send it twice
    runReported(runMark(title, amount), QStringLiteral("Orvo Bank: отметка платежа"));
}

// The arguments are taken by value because the coroutine can still be running after mark has
// returned, when references to the caller's values would be dead.
QCoro::Task<> ObPaySummaryCard::runMark(QString title, std::optional<qint64> amount)
{
    // The card can be deleted while the post is awaited, so self is checked right after it, before
    // a member is touched.
    QPointer<ObPaySummaryCard> self(this);
    _marking = true;
    WriteReport report;
    const auto sending = [title, amount] { return postObMark(title, amount); };
    const bool booked = co_await runWrite(this, Press(this, Press::Look::Kept),
                                          sending, report);
    if (!self)
        co_return;
    // Freed before the result is looked at, so a failed post can be tried again.
    _marking = false;
    if (!booked)
        co_return; // the toast told why; the entry and the typed amount stay
    _editing.clear();
    _typed.clear();
    sync();
    // Comes last, with the entry closed and _marking down, so the callback finds the card ready
    // for new data or another mark.
    if (_changed)
        _changed();
}

void ObPaySummaryCard::sync()
{
    _built = true;
    const ObPaySummary &s = _summary;
    _total->setText(money(s.total));
    _income->setText(obIncomeLine(s));
    const ObToned leftLine = obLeftLine(s);
    _left->setText(leftLine.text);
    setTextStyle(_left, Tl::Text::noteStrong.withColor(toneColor(leftLine.tone)));
    _left->setVisible(!leftLine.text.isEmpty());
    const QString marked = obMarkedLine(s);
    _marked->setText(marked);
    _marked->setVisible(!marked.isEmpty());
    // Both conditions count: with left at -500 and n at 0 the box stays hidden.
    _short->setVisible(s.n > 0 && s.left < 0);

    QList<Item> items;
    const auto head = [&items](const QString &text) {
        items << Item();
        items.last().head = text;
    };
    // Each heading is put in once, before the first row of its kind, and a kind without rows gets
    // none. Two per-shift rows followed by one month row make five items: heading, two lines,
    // heading, line.
    bool shiftHead = false, monthHead = false;
    for (const ObPayLine &l : obPayLines(s)) {
        if (!l.row.isMonth() && !shiftHead) {
            shiftHead = true;
            head(QStringLiteral("Каждую смену"));
        }
        if (l.row.isMonth() && !monthHead) {
            monthHead = true;
            head(QStringLiteral("Ближайшие платежи · 7 дней"));
        }
        items << Item();
        items.last().line = l;
        // The flag is part of the Item's equality, so opening or closing an entry makes that row
        // differ from the one shown before.
        items.last().editing = l.row.isMonth() && l.row.title == _editing;
    }
    // The prefix keeps a payment whose title matches a heading from getting that heading's key. A
    // filled head is also what tells the builder to make a plain label instead of a payment row.
    _lines.show(
        items, [](const Item &i) { return i.head.isEmpty() ? QStringLiteral("line:") + i.line.row.title : i.head; },
        [this](const Item &i) -> QWidget * {
            if (!i.head.isEmpty())
                return textLabel(i.head, Tl::Text::noteStrong.withColor(Tl::muted));
            return line(i.line, i.editing);
        });

    const QString later = obLaterLine(s);
    _later->setText(later);
    _later->setVisible(!later.isEmpty());
    _none->setVisible(s.rows.isEmpty());
    if (s.unknown > 0)
        _unknown->setAdvice(QStringLiteral("У ") + QString::number(s.unknown)
                                + QStringLiteral(" ежемесячных платежей нет суммы — их здесь нет. Впишите в «Ежемесячных платежах»."),
                            false, true);
    _unknown->setVisible(s.unknown > 0);
    _closing->setText(obClosingText(s));
}

// Builds one payment row, from the left: when, the title with its notes, the amount. Its callbacks
// hold values taken now, so a row shows and sends what was true when it was built, and a changed
// payment needs a new row.
QWidget *ObPaySummaryCard::line(const ObPayLine &l, bool editing)
{
    const ObPayRow &r = l.row;
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("psLine_") + r.title);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Tl::Gap::item);
    column->addWidget(new ObRule);
    auto *row = new QHBoxLayout;
    row->setSpacing(Tl::Gap::item);
    QLabel *when = textLabel(obPayLeft(l), Tl::Text::caption.withColor(r.overdue ? Tl::red : Tl::muted),
                             {.wrap = true, .align = Qt::AlignLeft | Qt::AlignTop});
    when->setObjectName(QStringLiteral("psWhen"));
    // One fixed width for this column lines the titles up from row to row.
    when->setFixedWidth(kLeftWidth);
    row->addWidget(when, 0, Qt::AlignTop);
    auto *middle = new QVBoxLayout;
    middle->setSpacing(Tl::Gap::hair);
    middle->addWidget(textLabel(r.title, Tl::Text::label, {.wrap = true}));
    if (!r.sub.isEmpty())
        middle->addWidget(grey(r.sub));
    const ObToned markLine = obMarkLine(r);
    if (!markLine.text.isEmpty()) {
        QLabel *m = textLabel(markLine.text, Tl::Text::caption.withColor(toneColor(markLine.tone)), {.wrap = true});
        m->setObjectName(QStringLiteral("psMark"));
        middle->addWidget(m);
    }
    row->addLayout(middle, 1);
    // The amount with the month row's controls under it, so the title keeps its width.
    auto *right = new QVBoxLayout;
    right->setSpacing(Tl::Gap::tight);
    QLabel *per = textLabel(money(r.per), Tl::Text::bodyStrong, {.align = Qt::AlignRight | Qt::AlignTop});
    per->setObjectName(QStringLiteral("psPer"));
    right->addWidget(per, 0, Qt::AlignRight);
    row->addLayout(right);
    if (r.isMonth()) {
        auto *controls = new QHBoxLayout;
        controls->setSpacing(Tl::Gap::tight);
        right->addLayout(controls);
        // The callbacks hold a guarded pointer and their own copy of the title, since l belongs to
        // the caller and may be gone by the time of a tap.
        const QPointer<ObPaySummaryCard> self(this);
        const QString title = r.title;
        BtnLook text;
        text.text = true;
        text.color = Tl::muted;
        auto *less = new Btn(QStringLiteral("меньше"), [self, title] { if (self) self->openEntry(title); }, text);
        less->setObjectName(QStringLiteral("psLess_") + title);
        controls->addWidget(less, 0, Qt::AlignVCenter);
        auto *check = new PayCheck(obCheckTone(r));
        check->setObjectName(QStringLiteral("psChk_") + title);
        check->setToolTip(r.mark ? QStringLiteral("Снять отметку") : QStringLiteral("Отложил всю сумму"));
        // Worked out when the row is built, so a tap acts on the mark as shown. An empty optional
        // goes out as the removal of the mark.
        const std::optional<qint64> sends = obCheckSends(r);
        connect(check, &QAbstractButton::clicked, this, [self, title, sends] {
            if (self)
                self->mark(title, sends);
        });
        controls->addWidget(check, 0, Qt::AlignVCenter);
    }
    column->addLayout(row);

    if (editing) {
        auto *entry = new QHBoxLayout;
        entry->setSpacing(Tl::Gap::item);
        MoneyField::Options o;
        o.hint = QStringLiteral("сколько отложил");
        o.fieldKey = QStringLiteral("psAmount");
        auto *amount = new MoneyField(o);
        // The typed text lives in _typed and not just in the field, so a row rebuilt while the
        // entry is open gets it back.
        amount->setText(_typed);
        _amount = amount;
        connect(amount, &MoneyField::changed, this, [this](const QString &t) { _typed = t; });
        entry->addWidget(amount, 1);
        const QPointer<ObPaySummaryCard> self(this);
        const QString title = r.title;
        BtnLook filled;
        filled.primary = true;
        // The amount is read at the moment of the tap, from _typed, which the connection above
        // keeps up to date. The entry stays open until the post is booked.
        auto *ok = new Btn(QStringLiteral("OK"), [self, title] {
            if (!self)
                return;
            // Nothing typed says nothing; a typed 0 is a mark of nothing set aside.
            if (const auto n = typedMoney(self->_typed))
                self->mark(title, *n);
        }, filled);
        ok->setObjectName(QStringLiteral("psOk"));
        entry->addWidget(ok);
        BtnLook clear;
        clear.clear = true;
        // Closing sends nothing, and a post already running goes on.
        auto *close = new Btn(QStringLiteral("×"), [self] { if (self) self->closeEntry(); }, clear);
        close->setObjectName(QStringLiteral("psClose"));
        close->setToolTip(QStringLiteral("Закрыть"));
        entry->addWidget(close);
        column->addLayout(entry);
    }
    return box;
}
