/*
 * Builds a grid of tiles, one per report kind and calendar span, and the pushed page that shows a
 * single kind for a single span. A tile's tap hands its two keys to PeriodBlocks::open, which
 * makes the page. The page keeps an anchor date and turns it, with the span, into a date range;
 * the range picks a provider, and an AsyncView draws what that provider delivers.
 * PeriodReportPage::build sends the report to one of the body functions, each returning a list of
 * widgets that periodColumn stacks. Changes of date go through sync(), which brings the label, the
 * forward button and the view into line with the anchor.
 */
#include "screens/reports/reports_period.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>

#include "core/data/reports.h"
#include "core/data/roles.h"
#include "core/formats.h"
#include "core/session.h"
#include "core/theme.h"
#include "screens/reports/report_views.h"
#include "widgets/async_view.h"
#include "widgets/btn.h"
#include "widgets/clear_layout.h"
#include "widgets/icons.h"
#include "widgets/page_blocks.h"
#include "widgets/small_views.h"
#include "widgets/text_style.h"
#include "widgets/tl_card.h"

namespace {

constexpr int kBlockGap = 14;
constexpr int kIconBox = 42;
constexpr int kIconSize = 22;
constexpr int kIconRadius = 12;

// A block of the grid: a card with one tappable line.
class PeriodTile : public QAbstractButton {
public:
    // The button draws nothing itself: a TlCard fills it, and the card's layout sets its size.
    PeriodTile(const Reports::PeriodKindInfo &kind, std::function<void()> onTap)
    {
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(kind.title);
        auto *outer = new QVBoxLayout(this);
        outer->setContentsMargins(0, 0, 0, 0);
        auto *card = new TlCard;
        card->setPadding(Tl::Gap::card);
        // The card covers the whole button. Without this flag it would be the widget under the
        // pointer, and the button's own press handling would be bypassed.
        card->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto *row = new QHBoxLayout;
        row->setSpacing(Tl::Gap::line);
        row->addWidget(new IconTile(kind.icon, kIconBox, kIconRadius, kIconSize), 0, Qt::AlignVCenter);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(Tl::Gap::hair);
        auto *title = textLabel(kind.title, Tl::Text::title);
        texts->addWidget(title);
        auto *sub = hintLabel(kind.subtitle);
        // Two lines at most.
        const int twoLines = 2 * sub->fontMetrics().lineSpacing();
        // The cap is counted from the label's font metrics, so it follows the text size in use.
        sub->setMaximumHeight(twoLines);
        sub->setMinimumWidth(0);
        // Ignored drops the subtitle's own width from the layout's sums: a long text takes the
        // width its column gives it and does not push the tile wider.
        sub->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        texts->addWidget(sub);
        texts->addStretch(1);
        // Room for the title and two lines whatever the width: the grid never squeezes a block.
        const int content = std::max(kIconBox, title->fontMetrics().lineSpacing() + Tl::Gap::hair + twoLines);
        // The minimum is for the whole card, so padding and shadow room are added above and below
        // the content. With a title line of 20 px and subtitle lines of 16 px, the text needs 52
        // px plus the hair gap, so the text and not the 42 px icon sets the height.
        card->setMinimumHeight(content + 2 * Tl::Gap::card + TlCard::shadowRoom().top() + TlCard::shadowRoom().bottom());
        row->addLayout(texts, 1);
        auto *chevron = new QLabel;
        chevron->setPixmap(kitIcon(QStringLiteral("chevron_right"), Tl::muted).pixmap(kIconSize, kIconSize));
        row->addWidget(chevron, 0, Qt::AlignVCenter);
        card->body()->addLayout(row);
        outer->addWidget(card);
        // onTap is captured by value, so the tile holds its own copy of the callback for as long
        // as it lives.
        connect(this, &QAbstractButton::clicked, this, [onTap] { onTap(); });
    }
    // These four overrides answer from the layout, so the grid measures the card inside, including
    // how its height depends on the width.
    QSize sizeHint() const override { return layout()->sizeHint(); }
    QSize minimumSizeHint() const override { return layout()->minimumSize(); }
    bool hasHeightForWidth() const override { return layout()->hasHeightForWidth(); }
    int heightForWidth(int w) const override { return layout()->totalHeightForWidth(w); }

protected:
    // QAbstractButton leaves paintEvent pure virtual, so an override is required; it stays empty
    // because the card paints the tile.
    void paintEvent(QPaintEvent *) override {}
};

QString periodDate(const QString &ymd) { return Reports::date(ymd); }

// Null entries are skipped, so a list of parts may contain holes without upsetting the column.
QWidget *periodColumn(const QList<QWidget *> &parts)
{
    auto *w = new QWidget;
    auto *v = plainColumn(w, kBlockGap);
    for (QWidget *p : parts)
        if (p)
            v->addWidget(p);
    return w;
}

// The key becomes the block's object name, by which findChild can reach it.
Block *periodBlock(const QString &title, const QString &subtitle, const QString &key)
{
    auto *b = new Block(title, subtitle);
    b->setObjectName(key);
    return b;
}

void addEmpty(Block *block, const QString &text) { block->addWidget(new EmptyNote(text)); }

QList<QWidget *> barBody(const PeriodReport &r)
{
    QList<Stat> stats{{QStringLiteral("Выручка бара"), money(r.total),
                       QStringLiteral("продано ") + QString::number(r.qty) + QStringLiteral(" шт · смен ") + QString::number(r.shifts),
                       std::nullopt, QStringLiteral("local_cafe")}};
    // canProfit decides both the cost and profit cards here and the profit note on each goods line
    // below. Without it the report shows revenue and quantities only.
    if (r.canProfit) {
        stats << Stat{QStringLiteral("Себестоимость"), money(r.cost), QStringLiteral("по закупочной цене"), std::nullopt,
                      QStringLiteral("south")};
        stats << Stat{QStringLiteral("Прибыль бара"), money(r.profit), Reports::marginNote(r.profit, r.total), std::nullopt,
                      QStringLiteral("north")};
    }
    auto *goods = periodBlock(QStringLiteral("Товары"), QStringLiteral("по выручке"), QStringLiteral("periodGoods"));
    for (const PeriodBarRow &row : r.barRows)
        goods->addWidget(new KV(row.name + QStringLiteral(" ×") + QString::number(row.qty), money(row.revenue),
                                r.canProfit ? QStringLiteral("прибыль ") + money(row.profit) : QString(), Tl::text));
    // The goods block stands even without sales; the note takes the place of the lines.
    if (r.barRows.isEmpty())
        addEmpty(goods, QStringLiteral("За этот период продаж нет"));
    return {new Stats(stats), goods};
}

QList<QWidget *> timeBody(const PeriodReport &r)
{
    const QList<Stat> stats{{QStringLiteral("Выручка за время"), money(r.total),
                             QStringLiteral("смен ") + QString::number(r.shifts), std::nullopt, QStringLiteral("schedule")}};
    QList<BarList::Row> rows;
    // Order and labels come from periodMethods, while the report only supplies amounts. A method
    // absent from byMethod stays at 0 and gets no bar, and a key that periodMethods does not list
    // is not drawn. Were a key to occur twice in byMethod, the later amount would win, as the
    // inner loop does not stop at a match.
    for (const auto &[key, label] : Reports::periodMethods()) {
        qint64 amount = 0;
        for (const auto &m : r.byMethod)
            if (m.first == key)
                amount = m.second;
        if (amount > 0)
            rows << BarList::Row{label, amount, money(amount)};
    }
    auto *ways = periodBlock(QStringLiteral("Способы оплаты"), {}, QStringLiteral("periodMethods"));
    ways->addWidget(new BarList(rows, QStringLiteral("За этот период оплат за время нет")));
    QList<QWidget *> out{new Stats(stats), ways};
    // The list by days needs at least two rows; with one row or none the block is left out.
    if (r.dayRows.size() > 1) {
        auto *days = periodBlock(QStringLiteral("По дням"), {}, QStringLiteral("periodDays"));
        for (const PeriodDayRow &d : r.dayRows)
            days->addWidget(new KV(periodDate(d.date), money(d.amount), {}, Tl::text));
        out << days;
    }
    return out;
}

QList<QWidget *> treatBody(const PeriodReport &r)
{
    const QList<Stat> stats{{QStringLiteral("Угостили на"), money(r.total), QStringLiteral("раз: ") + QString::number(r.count),
                             std::nullopt, QStringLiteral("card_giftcard")}};
    auto *who = periodBlock(QStringLiteral("Кого угостили"), {}, QStringLiteral("periodTreats"));
    for (const PeriodTreatRow &t : r.treatRows) {
        // The note is put together from what is known: the date and who decided are given on every
        // line, while an empty reason or origin is left out, so the join leaves no dangling
        // separator.
        QStringList parts{periodDate(t.date)};
        if (!t.reason.isEmpty())
            parts << QStringLiteral("«") + t.reason + QStringLiteral("»");
        parts << QStringLiteral("решил ") + t.by;
        if (!t.from.isEmpty())
            parts << t.from;
        who->addWidget(new KV(QStringLiteral("🎁 ") + t.guest, money(t.amount), parts.join(QStringLiteral(" · ")), Tl::text));
    }
    if (r.treatRows.isEmpty())
        addEmpty(who, QStringLiteral("За этот период никого не угощали"));
    return {new Stats(stats), who};
}

QList<QWidget *> purchaseBody(const PeriodReport &r)
{
    // The second card's note depends on the debt: with 300 unpaid it names that sum, and with 0 it
    // says that all is paid.
    const QList<Stat> stats{
        {QStringLiteral("Закуплено на"), money(r.total), QStringLiteral("квитанций: ") + QString::number(r.count), std::nullopt,
         QStringLiteral("local_shipping")},
        {QStringLiteral("Оплачено"), money(r.paid),
         r.unpaid > 0 ? QStringLiteral("ещё не оплачено ") + money(r.unpaid) : QStringLiteral("всё оплачено"), std::nullopt,
         QStringLiteral("task_alt")}};
    QList<QWidget *> out{new Stats(stats)};
    // A split by supplier is shown only when there are at least two suppliers to compare.
    if (r.bySupplier.size() > 1) {
        QList<BarList::Row> rows;
        for (const auto &[supplier, amount] : r.bySupplier)
            rows << BarList::Row{supplier, amount, money(amount)};
        auto *suppliers = periodBlock(QStringLiteral("По поставщикам"), {}, QStringLiteral("periodSuppliers"));
        suppliers->addWidget(new BarList(rows, QStringLiteral("Нет данных")));
        out << suppliers;
    }
    auto *receipts = periodBlock(QStringLiteral("Квитанции"), {}, QStringLiteral("periodReceipts"));
    for (const PeriodPurchaseRow &p : r.purchaseRows) {
        // The payment state is told twice, in words in the note and by the amber colour of an
        // unpaid line. After it come the goods, each as name and count.
        QStringList parts{periodDate(p.date), p.paid ? QStringLiteral("оплачено") : QStringLiteral("не оплачено")};
        for (const auto &[name, qty] : p.items)
            parts << name + QLatin1Char(' ') + QString::number(qty) + QStringLiteral(" шт");
        receipts->addWidget(new KV(p.supplier, money(p.amount), parts.join(QStringLiteral(" · ")), p.paid ? Tl::text : Tl::amber));
    }
    if (r.purchaseRows.isEmpty())
        addEmpty(receipts, QStringLiteral("За этот период закупа не было"));
    out << receipts;
    return out;
}

QList<QWidget *> expenseBody(const PeriodReport &r)
{
    const QList<Stat> stats{{QStringLiteral("Расходы"), money(r.total),
                             QStringLiteral("записей: ") + QString::number(r.expenseRows.size()), std::nullopt,
                             QStringLiteral("receipt_long")}};
    QList<QWidget *> out{new Stats(stats)};
    // Unlike the list of expenses below, which stays with a note when empty, the split by kind is
    // dropped altogether when it has no entries.
    if (!r.byKind.isEmpty()) {
        QList<BarList::Row> rows;
        for (const auto &[kind, amount] : r.byKind) {
            const QString label = Reports::periodExpenseLabel(kind);
            // A kind without a label shows its raw key, so its amount still has a name beside it.
            rows << BarList::Row{label.isEmpty() ? kind : label, amount, money(amount)};
        }
        auto *kinds = periodBlock(QStringLiteral("На что ушло"), {}, QStringLiteral("periodKinds"));
        kinds->addWidget(new BarList(rows, QStringLiteral("Нет данных")));
        out << kinds;
    }
    auto *all = periodBlock(QStringLiteral("Все расходы"), {}, QStringLiteral("periodExpenses"));
    for (const PeriodExpenseRow &e : r.expenseRows) {
        const QString label = Reports::periodExpenseLabel(e.kind);
        const QString note = QStringList{periodDate(e.date), label, e.who}.join(QStringLiteral(" · "));
        // An expense without a text of its own is titled with its kind's label, which the note
        // carries as well.
        all->addWidget(new KV(e.what.isEmpty() ? label : e.what, money(e.amount), note, Tl::text));
    }
    if (r.expenseRows.isEmpty())
        addEmpty(all, QStringLiteral("За этот период расходов нет"));
    out << all;
    return out;
}

} // namespace

PeriodBlocks::PeriodBlocks(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("periodBlocks"));
    new QVBoxLayout(this);
    layout()->setContentsMargins(0, 0, 0, 0);
    // With no session loaded an empty Session stands in, so the right is judged for its default
    // user until the watch below reports a change.
    _withExpense = may(sessionProvider().valueOr(Session{}).me, Right::monthlyPayments);
    // A single column serves until the first resizeEvent supplies a real width.
    _columns = 1;
    // The session can change for reasons that do not matter here. The tiles are remade only when
    // the right itself flips.
    sessionProvider().watch(this, [this] {
        const bool with = may(sessionProvider().valueOr(Session{}).me, Right::monthlyPayments);
        if (with != _withExpense) {
            _withExpense = with;
            rebuild();
        }
    });
    rebuild();
}

void PeriodBlocks::rebuild()
{
    clearLayout(layout());
    // The cast holds because the constructor installs a QVBoxLayout and nothing here replaces it.
    auto *v = static_cast<QVBoxLayout *>(layout());
    v->setSpacing(0);
    // The count is used as a divisor below, so it must not be 0, the field's initial value.
    const int columns = std::max(1, _columns);
    for (const auto &[span, label] : Reports::periodSpans()) {
        auto *head = textLabel(label, Tl::Text::title);
        head->setContentsMargins(0, 0, 0, Tl::Gap::line);
        v->addWidget(head);
        auto *box = new QWidget;
        auto *grid = new QGridLayout(box);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setSpacing(kBlockGap);
        int i = 0;
        // i counts the tiles placed and not the kinds visited, so the skipped expense kind leaves
        // no gap. In two columns the tile with i = 4 goes to row 2, column 0; without expenses
        // four tiles fill two rows exactly.
        for (const Reports::PeriodKindInfo &kind : Reports::periodKinds()) {
            if (kind.key == PeriodKind::expense && !_withExpense)
                continue;
            // The lambda needs its own copies: kind and span are references of the loops, and the
            // tap comes long after these have ended.
            const QString k = kind.key, s = span;
            auto *tile = new PeriodTile(kind, [this, k, s] { open(k, s); });
            tile->setObjectName(QStringLiteral("period_") + span + QLatin1Char('_') + kind.key);
            grid->addWidget(tile, i / columns, i % columns);
            ++i;
        }
        // Equal stretch keeps the columns the same width even where the last row is not full: two
        // tiles left over in a grid of three columns each still take a third.
        for (int c = 0; c < columns; ++c)
            grid->setColumnStretch(c, 1);
        v->addWidget(box);
        v->addSpacing(Tl::Gap::section);
    }
}

// Called on every resize, so an unchanged count must return early. A rebuild can alter the grid's
// height and bring another resizeEvent, and since the count depends on the width alone, that one
// ends here.
void PeriodBlocks::place(int columns)
{
    // A new count of columns lays the blocks out afresh (fifteen at most).
    if (columns == _columns)
        return;
    _columns = columns;
    rebuild();
}

void PeriodBlocks::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place(Reports::periodColumns(event->size().width()));
}

// No pointer to the page is kept. Each tap makes a new page, which starts from today again
// whatever date an earlier one was stepped to.
void PeriodBlocks::open(const QString &kind, const QString &span) { new PeriodReportPage(this, kind, span); }

// ---------------------------------------------------------------------------

PeriodReportPage::PeriodReportPage(QWidget *context, const QString &kind, const QString &span)
    : PushedPage(context, Reports::periodKindTitle(kind) + QStringLiteral(" · ") + Reports::periodSpanLabel(span).toLower(),
                 QStringLiteral("periodReportPage")),
      _kind(kind), _span(span)
{
    // _at is a day inside the shown span, not its start; Reports::spanOf derives the bounds from
    // it. It must be set before sync() reads it.
    _at = today();
    auto *body = new QWidget;
    auto *v = plainColumn(body, Tl::Gap::line);

    auto *line = new QWidget;
    auto *row = plainRow(line, Tl::Gap::item);
    auto *prev = new Btn(QString(), [this] { step(-1); }, {.icon = QStringLiteral("chevron_left")});
    prev->setObjectName(QStringLiteral("periodPrev"));
    prev->setToolTip(QStringLiteral("Назад"));
    auto *label = textLabel(QString(), Tl::Text::title, {.align = Qt::AlignCenter});
    // sync() finds this label and the forward button by object name. The names must match there,
    // or the text and the enabled state would silently stop following the date.
    label->setObjectName(QStringLiteral("periodLabel"));
    auto *next = new Btn(QString(), [this] { step(1); }, {.icon = QStringLiteral("chevron_right")});
    next->setObjectName(QStringLiteral("periodNext"));
    next->setToolTip(QStringLiteral("Вперёд"));
    row->addWidget(prev);
    row->addWidget(label, 1);
    row->addWidget(next);
    v->addWidget(line);

    // The holder contains only the report's view, so a step replaces that and leaves the arrows
    // and the label in place.
    _holder = new QWidget;
    auto *holder = new QVBoxLayout(_holder);
    holder->setContentsMargins(0, 0, 0, 0);
    v->addWidget(_holder);
    v->addStretch(1);
    setBody(body);
    // This comes last: sync() fills _holder, and its findChild calls need the body already
    // attached to the page.
    sync();
}

// Read from the clock on each call, so a page left open past midnight counts from the new day at
// its next step.
QDate PeriodReportPage::today() const { return Reports::clubToday(clockNow()); }

// The range depends on today as well as on the anchor. sync() asks the provider for this range but
// words the label from spanOf's bounds.
QPair<QDate, QDate> PeriodReportPage::asked() const { return Reports::periodAsked(_span, _at, today()); }

// step() is public, so the forward limit is checked here too and not left to the disabled button.
// Steps back have no limit here.
void PeriodReportPage::step(int delta)
{
    if (delta > 0 && !Reports::periodCanStep(_span, _at, today()))
        return;
    _at = Reports::periodStep(_span, _at, delta);
    sync();
}

void PeriodReportPage::sync()
{
    const QDate now = today();
    const auto [start, end] = Reports::spanOf(_span, _at);
    if (auto *label = findChild<QLabel *>(QStringLiteral("periodLabel")))
        label->setText(Reports::periodLabel(_span, start, end, now));
    // Forward opens only once the span has ended before today. For a week ending on the 14th the
    // button is disabled on the 14th and enabled from the 15th.
    if (auto *next = findChild<Btn *>(QStringLiteral("periodNext")))
        next->setEnabled(end < now);
    const auto [from, to] = asked();
    // The provider's address serves as the identity of kind and range. If the view already watches
    // it, the view is kept together with its state.
    Provider<PeriodReport> *provider = &periodReportProvider(_kind, from, to);
    if (_view && _view->provider() == provider)
        return;
    // The old view is cleared first, so the holder has one view at a time.
    clearLayout(_holder->layout());
    _view = AsyncView::make<PeriodReport>(provider, [this](const PeriodReport &r) { return build(r); });
    _view->setObjectName(QStringLiteral("periodView"));
    _view->setLook(AsyncView::Look::Block);
    // Its retry reads the period again under the placeholder (the view's own).
    _view->setErrorKey(QStringLiteral("periodRetry"));
    _holder->layout()->addWidget(_view);
}

// The choice goes by the kind inside the report, not by _kind. Expenses are the fallback without a
// test of their own, so a new kind needs its own branch or it would be drawn as expenses.
QWidget *PeriodReportPage::build(const PeriodReport &r)
{
    if (r.kind == PeriodKind::bar)
        return periodColumn(barBody(r));
    if (r.kind == PeriodKind::time)
        return periodColumn(timeBody(r));
    if (r.kind == PeriodKind::treat)
        return periodColumn(treatBody(r));
    if (r.kind == PeriodKind::purchase)
        return periodColumn(purchaseBody(r));
    return periodColumn(expenseBody(r));
}
