/*
 * Builds the «Сверка» page from a Recon value: the provider's data comes through an AsyncView into
 * setData, which empties one body column and fills it again with the note, the figures, the
 * warnings, the comparison and the footer. The comparison draws itself as a table or as cards and
 * starts over when its width crosses the threshold or a cause is tapped. What is open lives in the
 * screen, as two key sets and a flag, so it outlasts the widgets, which are replaced at each
 * rebuild. A tap changes that state first and queues the rebuild, because the rebuild takes away
 * the widget that is still handling the mouse event.
 */
#include "screens/recon/recon_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include "core/formats.h"
#include "core/theme.h"
#include "screens/section.h"
#include "widgets/async_view.h"
#include "widgets/clear_layout.h"
#include "widgets/icons.h"
#include "widgets/kit_paint.h"
#include "widgets/page_blocks.h"
#include "widgets/small_views.h"
#include "widgets/text_style.h"
#include "widgets/tl_card.h"
#include "widgets/tone_box.h"

// Constructed during static initialisation, before any page is asked for. The factory ignores its
// three arguments, since the page needs neither a sub-path nor a way to navigate, and it returns a
// widget without a parent, so the caller has to take ownership.
static SectionRegistration registration(QStringLiteral("recon"),
                                        [](const Section &, const QString &, GoFn) { return new ReconScreen; });

namespace {

// Fixed widths are what line the columns up: each line has a QHBoxLayout of its own, with no grid
// shared between them. With three methods the number cells take 4 × 108 = 432 px, the total
// included, and the title gets what is left after the gaps and the arrow.
constexpr int kTimeWidth = 44;
constexpr int kCellWidth = 108;
// Lines without an arrow reserve this width too, or their numbers would sit further right than
// those of the cause lines.
constexpr int kIconWidth = 24;

// A detail line: time, the text with up to two grey lines, the amount.
QWidget *itemLine(const ReconItem &item, const QString &note, const QString &amount)
{
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("reconItem"));
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, Tl::Gap::tight, 0, Tl::Gap::tight);
    line->setSpacing(Tl::Gap::line);
    QLabel *time = textLabel(ReconText::time(item.time), Tl::Text::mutedCaption,
                             {.align = Qt::AlignLeft | Qt::AlignTop});
    // The same width on each line makes the texts start at one left edge, whatever the time
    // string's length.
    time->setFixedWidth(kTimeWidth);
    line->addWidget(time, 0, Qt::AlignTop);
    auto *middle = new QVBoxLayout;
    middle->setSpacing(Tl::Gap::hair);
    middle->addWidget(textLabel(item.text, Tl::Text::label, {.wrap = true}));
    if (!note.isEmpty())
        middle->addWidget(textLabel(note, Tl::Text::mutedCaption, {.wrap = true}));
    // The payment method and the person share one grey line. Joining only the parts that are
    // filled avoids a stray separator: two parts give "a · b", one gives just "a", and with both
    // empty the line is left out.
    QStringList how;
    for (const QString &part : {item.pay, item.who})
        if (!part.isEmpty())
            how << part;
    if (!how.isEmpty())
        middle->addWidget(textLabel(how.join(QStringLiteral(" · ")), Tl::Text::mutedCaption,
                                    {.wrap = true}));
    // The middle takes the free width, so long text wraps there while the amount keeps its own
    // width at the right edge.
    line->addLayout(middle, 1);
    QLabel *sum = textLabel(amount, Tl::Text::bodyBold, {.align = Qt::AlignRight | Qt::AlignTop});
    sum->setObjectName(QStringLiteral("reconItemAmount"));
    line->addWidget(sum, 0, Qt::AlignTop);
    return row;
}

// The detail lines of a cause, or «Подробностей нет».
QWidget *causeItems(const ReconRow &row)
{
    // An empty cause still gives a widget, so the callers add the result without testing it.
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("reconItems"));
    QVBoxLayout *col = plainColumn(box);
    if (row.items.isEmpty())
        col->addWidget(textLabel(QStringLiteral("Подробностей нет"), Tl::Text::mutedLabel));
    for (const ReconItem &i : row.items)
        col->addWidget(itemLine(i, i.sub, ReconText::itemAmount(i.amount)));
    return box;
}

// Colour tells the sign only where the amount is a difference: 500 is green, -500 red and 0 plain.
// The lines of the two systems pass isSigned as false and stay plain whatever their value.
QColor cellColor(qint64 amount, bool isSigned)
{
    if (!isSigned || amount == 0)
        return Tl::text;
    return amount > 0 ? Tl::green : Tl::red;
}

// The colour passed in replaces the one the style carries, so the style decides only the rest of
// the look.
QLabel *numberCell(const QString &text, const QColor &color, const TextStyle &style = Tl::Text::bodyStrong)
{
    QLabel *l = textLabel(text, style.withColor(color), {.align = Qt::AlignRight | Qt::AlignVCenter});
    l->setFixedWidth(kCellWidth);
    return l;
}

// A line of the table: a title with its subtitle, a cell per method and the
// total; a cause's line opens its details when tapped.
class TableLine : public QWidget {
public:
    // The cells sit in a row inside a column so that a cause's details can be added below them in
    // the same widget, sharing its fill and its tap area. Without onTap the line is passive: no
    // hand cursor, and mouse presses go on to the parent.
    TableLine(const QColor &fill, std::function<void()> onTap = {}) : _fill(fill), _onTap(std::move(onTap))
    {
        _column = plainColumn(this);
        _line = new QHBoxLayout;
        _line->setContentsMargins(Tl::Gap::line, Tl::Gap::line, Tl::Gap::line, Tl::Gap::line);
        _line->setSpacing(Tl::Gap::item);
        _column->addLayout(_line);
        if (_onTap)
            setCursor(Qt::PointingHandCursor);
    }
    QHBoxLayout *line() const { return _line; }
    QVBoxLayout *column() const { return _column; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // A fully transparent fill paints nothing, so the painter isn't even opened for it.
        if (_fill.alpha() > 0) {
            QPainter p(this);
            p.fillRect(rect(), _fill);
        }
    }
    void mousePressEvent(QMouseEvent *e) override
    {
        // Accepting the press is what brings the matching release to this widget. The base class
        // ignores a press, which would then go on to the parent, and the parent would get the
        // release as well.
        if (_onTap)
            e->accept();
        else
            QWidget::mousePressEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        // The tap counts on release and only inside the line, so a press that is dragged off and
        // let go elsewhere does nothing. The area is the whole widget, opened details included.
        if (_onTap && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
            _onTap();
    }

private:
    QColor _fill;
    std::function<void()> _onTap;
    QVBoxLayout *_column;
    QHBoxLayout *_line;
};

QWidget *titleCell(const QString &title, const QString &subtitle, const QColor &color)
{
    auto *box = new QWidget;
    QVBoxLayout *col = plainColumn(box, Tl::Gap::hair);
    QLabel *t = textLabel(title, Tl::Text::bodyStrong.withColor(color), {.wrap = true});
    t->setObjectName(QStringLiteral("reconTitle"));
    col->addWidget(t);
    if (!subtitle.isEmpty())
        col->addWidget(textLabel(subtitle, Tl::Text::mutedCaption, {.wrap = true}));
    return box;
}

// The pixmap is chosen once, at creation, and nothing here turns the arrow later. A change of
// state shows because the rebuild makes a new label; the "open" property carries the same state in
// readable form.
QLabel *icon(bool open)
{
    auto *l = new QLabel;
    l->setObjectName(QStringLiteral("reconArrow"));
    l->setProperty("open", open);
    l->setPixmap(kitIcon(open ? QStringLiteral("expand_less") : QStringLiteral("expand_more"), Tl::muted)
                     .pixmap(Tl::markSize, Tl::markSize));
    l->setFixedWidth(kIconWidth);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

// A tinted tile that opens and closes when tapped.
class TapTone : public ToneBox {
public:
    // The callback must not be empty: it is called without a test, unlike in TableLine where a
    // missing one means a passive line.
    TapTone(const QColor &tone, std::function<void()> onTap) : ToneBox(tone), _onTap(std::move(onTap)) {}

protected:
    void mousePressEvent(QMouseEvent *e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
            _onTap();
    }

private:
    std::function<void()> _onTap;
};

// The frame around the table.
class Framed : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        paintRoundedBox(p, rect(), Tl::noteRadius, Tl::transparent, Tl::outline);
    }
};

} // namespace

// ---- the comparison ----

ReconCompare::ReconCompare(QSet<QString> *tableOpen, QSet<QString> *cardsOpen, QWidget *parent)
    : QWidget(parent), _tableOpen(tableOpen), _cardsOpen(cardsOpen)
{
    // The two sets are borrowed, not owned. They have to stay alive for as long as this widget can
    // be tapped or rebuilt, and the screen meets that by keeping them as its own members.
    setObjectName(QStringLiteral("reconCompare"));
    _column = plainColumn(this);
}

// Keeps a copy, because later rebuilds, after a resize or a tap, have no caller to hand them the
// data again.
void ReconCompare::setData(const Recon &recon)
{
    _recon = recon;
    rebuild();
}

void ReconCompare::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Only crossing the threshold costs a rebuild. Going from 759 to 760 px swaps the cards for
    // the table, while going from 900 to 800 px leaves the widgets in place and the layout just
    // moves them.
    if (wideAt(width()) != _wide)
        rebuild();
}

void ReconCompare::rebuild()
{
    // A resize can come before the first data. Returning here also leaves _wide untouched, so it
    // keeps describing what was last built.
    if (!_recon)
        return;
    // The width is recorded before building, since resizeEvent compares against it to tell whether
    // the present content still fits.
    _wide = wideAt(width());
    clearLayout(_column);
    _column->addWidget(_wide ? table() : cards());
}

QWidget *ReconCompare::table()
{
    const Recon &r = *_recon;
    // The list of methods is taken once and used for the heading and for each line, so the columns
    // agree in number and order.
    const QStringList methods = ReconText::methods(r);
    auto *frame = new Framed;
    frame->setObjectName(QStringLiteral("reconTable"));
    QVBoxLayout *col = plainColumn(frame);
    // The inset leaves room for the outline that Framed paints on its own surface; without it the
    // tinted lines, being children painted on top, would cover the outline.
    col->setContentsMargins(Tl::ruleWidth, Tl::ruleWidth, Tl::ruleWidth, Tl::ruleWidth);

    // Adds one cell per method and then the total. The total is the one the data carries and isn't
    // added up here. The order must match the heading's: the methods, «Всего», then the arrow or
    // its gap.
    const auto cellsOf = [&](TableLine *line, const ReconAmounts &a, bool isSigned) {
        for (const QString &m : methods)
            line->line()->addWidget(numberCell(ReconText::cell(a.of(m), isSigned), cellColor(a.of(m), isSigned)));
        line->line()->addWidget(numberCell(ReconText::cell(a.total, isSigned), cellColor(a.total, isSigned)));
    };

    auto *head = new TableLine(Tl::transparent);
    head->setObjectName(QStringLiteral("reconHead"));
    // An empty widget with the same stretch as the titles below, so it takes the free width and
    // pushes the column labels over their numbers.
    head->line()->addWidget(new QWidget, 1);
    for (const QString &m : methods) {
        QLabel *l = numberCell(ReconText::columnLabel(m), Tl::muted, Tl::Text::caption);
        // A label has to fit the fixed cell of 108 px, so a long one goes on to a second line.
        l->setWordWrap(true);
        l->setObjectName(QStringLiteral("reconCol_") + m);
        head->line()->addWidget(l);
    }
    head->line()->addWidget(numberCell(QStringLiteral("Всего"), Tl::muted, Tl::Text::caption));
    // Stands where the cause lines have their arrow. Without it the labels would move right by the
    // 24 px and one spacing.
    auto *gap = new QWidget;
    gap->setFixedWidth(kIconWidth);
    head->line()->addWidget(gap);
    col->addWidget(head);

    auto *lg = new TableLine(Tl::alpha(Tl::white, 6));
    lg->setObjectName(QStringLiteral("recon_lg"));
    lg->line()->addWidget(titleCell(QStringLiteral("В отчёте Langame"), ReconText::lgSub(r), Tl::text), 1);
    cellsOf(lg, r.lg, false);
    auto *lgGap = new QWidget;
    lgGap->setFixedWidth(kIconWidth);
    lg->line()->addWidget(lgGap);
    col->addWidget(lg);

    // Goes to null when the comparison is destroyed. A new reading replaces the whole widget, so a
    // rebuild still waiting in the queue may find it gone and must then do nothing.
    const QPointer<ReconCompare> self(this);
    for (const ReconRow &row : r.rows) {
        col->addWidget(hRule());
        // The open state is read from the screen's set at each build, which is how a line comes
        // back open after new data. It is found by the cause's key, so a change in the order of
        // the causes doesn't matter.
        const bool open = _tableOpen->contains(row.key);
        // The callback takes a copy of the key, because row refers into _recon, which setData
        // overwrites.
        const QString key = row.key;
        // A cause for which rest() holds stands out twice, by this faint red fill and by its red
        // title.
        auto *line = new TableLine(row.rest() ? Tl::alpha(Tl::red, 22) : Tl::transparent, [self, key] {
            if (!self)
                return;
            // QSet::remove tells whether the key was there, which makes this a toggle. The first
            // tap removes nothing and inserts the key; the second removes it and inserts nothing.
            if (!self->_tableOpen->remove(key))
                self->_tableOpen->insert(key);
            // Rebuilt once the tap has returned: the line goes with it.
            QMetaObject::invokeMethod(self, [self] { if (self) self->rebuild(); }, Qt::QueuedConnection);
        });
        line->setObjectName(QStringLiteral("recon_") + row.key);
        line->setProperty("open", open);
        line->line()->addWidget(titleCell(row.title, row.hint, row.rest() ? Tl::red : Tl::text), 1);
        cellsOf(line, row.acc, true);
        line->line()->addWidget(icon(open));
        if (open) {
            QWidget *items = causeItems(row);
            // No top margin here: the row of cells above already ends with its own bottom margin,
            // and a second one would double the gap.
            items->setContentsMargins(Tl::Gap::line, 0, Tl::Gap::line, Tl::Gap::line);
            line->column()->addWidget(items);
        }
        col->addWidget(line);
    }
    col->addWidget(hRule());
    auto *orvo = new TableLine(Tl::alpha(Tl::bronze, 18));
    orvo->setObjectName(QStringLiteral("recon_orvo"));
    orvo->line()->addWidget(titleCell(QStringLiteral("В Tillora"), ReconText::orvoSub(r), Tl::bronze), 1);
    cellsOf(orvo, r.orvo, false);
    auto *orvoGap = new QWidget;
    orvoGap->setFixedWidth(kIconWidth);
    orvo->line()->addWidget(orvoGap);
    col->addWidget(orvo);
    return frame;
}

// The narrow layout shows the same data in the same order as the table. The total moves up beside
// the title, so a row of cells holds the methods alone.
QWidget *ReconCompare::cards()
{
    const Recon &r = *_recon;
    const QStringList methods = ReconText::methods(r);
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("reconCards"));
    QVBoxLayout *col = plainColumn(box, Tl::Gap::line);

    // A row of method cells: the label over the value.
    const auto cellRow = [&](const ReconAmounts &a, bool isSigned) {
        auto *row = new QWidget;
        auto *line = plainRow(row, Tl::Gap::item);
        for (const QString &m : methods) {
            auto *cell = new QWidget;
            QVBoxLayout *c = plainColumn(cell, Tl::Gap::hair);
            c->addWidget(textLabel(ReconText::columnLabel(m), Tl::Text::mutedCaption, {.wrap = true}));
            // Three cases: 0 becomes a dash in plain colour; an unsigned 500 is plain money; a
            // signed 500 is green with its sign and a signed -500 is red. A method without money
            // thus keeps its cell, and the columns stay comparable from card to card.
            const qint64 v = a.of(m);
            QString text;
            QColor color = Tl::text;
            if (v == 0)
                text = QStringLiteral("—");
            else if (!isSigned)
                text = money(v);
            else {
                text = signedMoney(v);
                color = v > 0 ? Tl::green : Tl::red;
            }
            QLabel *value = textLabel(text, Tl::Text::bodyStrong.withColor(color));
            value->setObjectName(QStringLiteral("reconCell_") + m);
            c->addWidget(value);
            // Equal stretch shares the card's width evenly between the methods, in place of the
            // table's fixed cells.
            line->addWidget(cell, 1);
        }
        return row;
    };
    const auto head = [&](const QString &title, const QColor &color, const QString &value, const QColor &valueColor) {
        auto *row = new QWidget;
        auto *line = plainRow(row, Tl::Gap::item);
        QLabel *t = textLabel(title, Tl::Text::title.withColor(color), {.wrap = true});
        t->setObjectName(QStringLiteral("reconTitle"));
        line->addWidget(t, 1);
        QLabel *v = textLabel(value, Tl::Text::bodyBold.withColor(valueColor), {.align = Qt::AlignRight | Qt::AlignTop});
        v->setObjectName(QStringLiteral("reconTotal"));
        line->addWidget(v, 0, Qt::AlignTop);
        return row;
    };

    auto *lgBody = new QWidget;
    QVBoxLayout *lgCol = plainColumn(lgBody, Tl::Gap::note);
    lgCol->addWidget(head(QStringLiteral("В отчёте Langame"), Tl::text, money(r.lg.total), Tl::text));
    lgCol->addWidget(textLabel(ReconText::lgSub(r), Tl::Text::mutedCaption, {.wrap = true}));
    lgCol->addWidget(cellRow(r.lg, false));
    auto *lg = new TlCard(lgBody);
    lg->setObjectName(QStringLiteral("recon_lg"));
    col->addWidget(lg);

    const QPointer<ReconCompare> self(this);
    for (const ReconRow &row : r.rows) {
        // The cards have a set of their own, so opening a card leaves the table's lines as they
        // were, and each layout finds its own state again after the width has changed back and
        // forth.
        const bool open = _cardsOpen->contains(row.key);
        const QString key = row.key;
        auto *tile = new TapTone(row.rest() ? Tl::red : Tl::outline, [self, key] {
            if (!self)
                return;
            if (!self->_cardsOpen->remove(key))
                self->_cardsOpen->insert(key);
            QMetaObject::invokeMethod(self, [self] { if (self) self->rebuild(); }, Qt::QueuedConnection);
        });
        tile->setObjectName(QStringLiteral("recon_") + row.key);
        tile->setProperty("open", open);
        tile->setCursor(Qt::PointingHandCursor);
        const QColor totalColor = row.acc.total >= 0 ? Tl::green : Tl::red;
        auto *headRow = new QWidget;
        auto *headLine = new QHBoxLayout(headRow);
        headLine->setContentsMargins(0, 0, 0, 0);
        headLine->addWidget(head(row.title, row.rest() ? Tl::red : Tl::text, signedMoney(row.acc.total), totalColor), 1);
        headLine->addWidget(icon(open), 0, Qt::AlignTop);
        tile->column()->addWidget(headRow);
        if (!row.hint.isEmpty())
            tile->column()->addWidget(textLabel(row.hint, Tl::Text::mutedCaption, {.wrap = true}));
        tile->column()->addWidget(cellRow(row.acc, true));
        if (open)
            tile->column()->addWidget(causeItems(row));
        col->addWidget(tile);
    }

    auto *orvoBody = new QWidget;
    QVBoxLayout *orvoCol = plainColumn(orvoBody, Tl::Gap::note);
    orvoCol->addWidget(head(QStringLiteral("В Tillora"), Tl::bronze, money(r.orvo.total), Tl::text));
    orvoCol->addWidget(textLabel(ReconText::orvoSub(r), Tl::Text::mutedCaption, {.wrap = true}));
    orvoCol->addWidget(cellRow(r.orvo, false));
    auto *orvo = new TlCard(orvoBody);
    orvo->setObjectName(QStringLiteral("recon_orvo"));
    col->addWidget(orvo);
    return box;
}

// ---- the page ----

ReconScreen::ReconScreen(QWidget *parent) : KitPage(QStringLiteral("Сверка"), parent)
{
    setObjectName(QStringLiteral("reconScreen"));
    setSubtitle(QStringLiteral("Сколько в Langame, сколько в Tillora и почему разница"));
    // The first callback makes the body, the second refills the one that exists. It ignores the
    // widget it is given, since setData reaches the body through _bodyColumn.
    _view = AsyncView::make<Recon>(
        &reconProvider(), [this](const Recon &r) { return build(r); },
        [this](QWidget *, const Recon &r) { setData(r); });
    _view->setLook(AsyncView::Look::Block);
    _view->setErrorKey(QStringLiteral("reconError"));
    addBlock(_view, {.reveal = false, .gapAfter = 0});

    // Only asks the provider for a new reading. The page itself changes when that data arrives
    // through the view.
    readAgainOnF5(this, [] { reconProvider().refresh(); });
}

QWidget *ReconScreen::build(const Recon &recon)
{
    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("reconBody"));
    // Both members have to be set before setData runs: it returns at once while _body is null, and
    // it fills the column through _bodyColumn.
    _bodyColumn = plainColumn(body, Tl::Gap::block);
    _body = body;
    setData(recon);
    return body;
}

void ReconScreen::setData(const Recon &r)
{
    // _body is a QPointer and turns null when the body is destroyed, while _bodyColumn is a raw
    // pointer that would then dangle. This test guards both.
    if (!_body)
        return;
    // Kept so that a tap on the repeated sales can rebuild without new data. That tap passes
    // *_shown itself, so r may be the very object assigned to; the optional isn't reset first, and
    // r stays valid.
    _shown = r;
    clearLayout(_bodyColumn);
    // Reset at once, so compare() gives null when the page ends with the note below.
    _compare = nullptr;
    // The note and r.ready are separate. A note without ready is the whole page, footer included;
    // a note with ready stands above the figures; without a note ready isn't consulted.
    const QString note = ReconText::notReady(r);
    if (!note.isEmpty()) {
        QLabel *text = textLabel(note, Tl::Text::mutedBody, {.wrap = true});
        text->setObjectName(QStringLiteral("reconNote"));
        auto *card = new TlCard(text);
        card->setObjectName(QStringLiteral("reconNoteCard"));
        _bodyColumn->addWidget(card);
        // Figures the back end could count stand even for a shift just closed.
        if (!r.ready)
            return;
    }

    auto *stats = new Stats({
        Stat{QStringLiteral("В Langame"), money(r.lg.total), QStringLiteral("как в отчёте смены Langame"), std::nullopt,
             QString()},
        Stat{QStringLiteral("В Tillora"), money(r.orvo.total), QStringLiteral("деньги, которые пришли на самом деле"),
             std::nullopt, QString()},
        Stat{QStringLiteral("Разница"), ReconText::diffValue(r), ReconText::diffNote(r),
             r.unexplained ? std::optional<QColor>(Tl::red) : std::nullopt, QString()},
    });
    stats->setObjectName(QStringLiteral("reconStats"));
    _bodyColumn->addWidget(stats);

    if (!r.missing.isEmpty()) {
        auto *missing = new ToneBox(Tl::red);
        missing->setObjectName(QStringLiteral("reconMissing"));
        QLabel *head = textLabel(QStringLiteral("⚠ Не пробито в Langame: ") + money(ReconText::missingSum(r)),
                                 Tl::Text::bodyBold.withColor(Tl::red), {.wrap = true});
        head->setObjectName(QStringLiteral("reconMissingHead"));
        missing->column()->addWidget(head);
        missing->column()->addWidget(textLabel(
            QStringLiteral("Эти товары продали в Tillora, а в Langame их нет. Деньги считаются по Langame — пробейте их в "
                           "Langame, иначе их не будет в кассе."),
            Tl::Text::label, {.wrap = true}));
        // A sale marked as a part gets a second line saying that the rest of it was entered, so
        // its amount isn't read as the whole sale.
        for (const ReconItem &i : r.missing)
            missing->column()->addWidget(itemLine(
                i, i.part ? QStringLiteral("остальное из этой продажи пробито") : QString(), money(i.amount)));
        _bodyColumn->addWidget(missing);
    }

    if (!r.dups.isEmpty()) {
        auto *inner = new QWidget;
        QVBoxLayout *col = plainColumn(inner, Tl::Gap::tight);
        auto *headRow = new QWidget;
        auto *headLine = new QHBoxLayout(headRow);
        headLine->setContentsMargins(0, 0, 0, 0);
        auto *titles = new QVBoxLayout;
        titles->setSpacing(Tl::Gap::hair);
        QLabel *title = textLabel(QStringLiteral("Повтор записи в Tillora: %1").arg(r.dups.size()), Tl::Text::title,
                                  {.wrap = true});
        title->setObjectName(QStringLiteral("reconDupsTitle"));
        titles->addWidget(title);
        titles->addWidget(textLabel(
            QStringLiteral("Одна и та же продажа записана дважды, в Langame чек один. На деньги не влияет."),
            Tl::Text::mutedCaption, {.wrap = true}));
        headLine->addLayout(titles, 1);
        headLine->addWidget(icon(_dupsOpen), 0, Qt::AlignTop);
        col->addWidget(headRow);
        // Starts closed and shows just the count. The flag belongs to the screen, so the list
        // stays as the user left it when new data rebuilds the page.
        if (_dupsOpen)
            for (const ReconItem &i : r.dups)
                col->addWidget(itemLine(i, QString(), money(i.amount)));
        const QPointer<ReconScreen> self(this);
        auto *dups = new TapTone(Tl::outline, [self] {
            if (!self)
                return;
            self->_dupsOpen = !self->_dupsOpen;
            // Queued because setData clears the column this tile stands in. When the call runs,
            // the page may be gone, hence the second test of self.
            QMetaObject::invokeMethod(self, [self] {
                if (self && self->_shown)
                    self->setData(*self->_shown);
            }, Qt::QueuedConnection);
        });
        dups->setObjectName(QStringLiteral("reconDups"));
        dups->setCursor(Qt::PointingHandCursor);
        dups->column()->addWidget(inner);
        _bodyColumn->addWidget(dups);
    }

    _compare = new ReconCompare(&_expanded, &_openCards);
    // The data goes in before the layout has given the widget its width, so the first build goes
    // by a provisional one. If that picked the wrong layout, the resize that follows builds the
    // right one.
    _compare->setData(r);
    _bodyColumn->addWidget(_compare);

    QLabel *footer = textLabel(QStringLiteral("Langame обновлено ") + hhmm(r.langameAt)
                                   + QStringLiteral(" — сверка обновляется сама"),
                               Tl::Text::mutedCaption, {.wrap = true});
    footer->setObjectName(QStringLiteral("reconFooter"));
    _bodyColumn->addWidget(footer);
}
