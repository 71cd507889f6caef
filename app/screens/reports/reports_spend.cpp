/*
 * Builds the expenses page of one month from a single report. The constructor hands the month's
 * provider to a loading view together with build(), which keeps a copy of the report in _shown and
 * makes the tiles, the two bar cards, the kind chips and an empty host for the history.
 * fillHistory() then fills that host from _shown and _filter, so picking another kind replaces the
 * history alone. The tiles and bars count the whole month, whatever the filter.
 */
#include "screens/reports/reports_spend.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/data/reports.h"
#include "core/formats.h"
#include "core/run_reported.h"
#include "core/theme.h"
#include "screens/reports/report_views.h"
#include "screens/reports/reports_finance.h"
#include "widgets/cards.h"
#include "widgets/clear_layout.h"
#include "widgets/icons.h"
#include "widgets/lazy_grid.h"
#include "widgets/page_blocks.h"
#include "widgets/page_tabs.h"
#include "widgets/responsive.h"
#include "widgets/server_file.h"
#include "widgets/small_views.h"
#include "widgets/text_style.h"

namespace {

// One tile for the total and one for each of the four channels build() walks (1 + 4); the number
// and that loop change together.
constexpr int kSpendTiles = 5;
constexpr int kSpendTileWidth = 150;
constexpr int kDateColumn = 52;
constexpr int kReceiptIcon = 18;

QToolButton *receiptButton(qint64 file)
{
    auto *b = new QToolButton;
    b->setObjectName(QStringLiteral("spendReceipt_%1").arg(file));
    b->setIcon(kitIcon(QStringLiteral("receipt_long"), Tl::bronze));
    b->setIconSize(QSize(kReceiptIcon, kReceiptIcon));
    b->setAutoRaise(true);
    b->setToolTip(QStringLiteral("Чек"));
    b->setAccessibleName(QStringLiteral("Чек"));
    b->setCursor(Qt::PointingHandCursor);
    const QPointer<QWidget> guard(b);
    QObject::connect(b, &QToolButton::clicked, b, [guard, file] {
        if (guard)
            runReported(openServerFile(guard, file), QStringLiteral("expense receipt"));
    });
    return b;
}

} // namespace

// Lays the line out from left to right: day, texts, receipts, amount. Only the middle column
// stretches, so the rest keep their own width.
SpendLine::SpendLine(const SpendRecord &r, bool first, QWidget *parent) : QWidget(parent), _first(first)
{
    setObjectName(QStringLiteral("spendLine"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, Tl::Gap::item, 0, Tl::Gap::item);
    row->setSpacing(Tl::Gap::item);
    // Only the first five characters of the formatted date fit the narrow column; its fixed width
    // makes the texts of all lines start at the same place.
    auto *day = textLabel(Reports::date(r.date).left(5), Tl::Text::mutedNote);
    day->setFixedWidth(kDateColumn);
    row->addWidget(day, 0, Qt::AlignTop);

    auto *middle = new QWidget;
    auto *col = plainColumn(middle, Tl::Gap::hair);
    // A kind that has no label is shown by its raw key, so the line never loses its heading.
    col->addWidget(textLabel(Reports::spendKindLabel(r.kindKey()).value_or(r.kindKey()), Tl::Text::label, {.wrap = true}));
    if (!r.what.isEmpty())
        col->addWidget(mutedText(r.what));
    col->addWidget(mutedText(Reports::channelName(r.methodKey()) + QStringLiteral(" · ") + r.who));
    // With the horizontal hint ignored, a long note cannot widen the line and push the receipts
    // and the amount out; the column takes the width left over.
    middle->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(middle, 1);

    // One button for each attached file, in the stored order; an expense with no files goes
    // straight on to the amount.
    for (qint64 file : r.files)
        row->addWidget(receiptButton(file), 0, Qt::AlignVCenter);
    auto *amount = textLabel(money(r.amount), Tl::Text::bodyStrong.withColor(Tl::red), {.align = Qt::AlignRight | Qt::AlignVCenter});
    amount->setObjectName(QStringLiteral("spendAmount"));
    row->addWidget(amount, 0, Qt::AlignVCenter);
}

// Each line draws the rule at its own top edge and the first one draws none, so three lines get
// two rules, both between neighbours.
void SpendLine::paintEvent(QPaintEvent *)
{
    if (_first)
        return;
    QPainter p(this);
    p.fillRect(QRect(0, 0, width(), Tl::ruleWidth), Tl::outline);
}

// ---------------------------------------------------------------------------

SpendTab::SpendTab(const QString &month, const QString &filter, QWidget *parent)
    : QWidget(parent), _month(month), _filter(filter)
{
    setObjectName(QStringLiteral("spendTab"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    _view = financeLoading<SpendReport>(&spendReportProvider(month), [this](const SpendReport &r) { return build(r); });
    _view->setErrorKey(QStringLiteral("spendError"));
    v->addWidget(_view);
}

// Called by the chips and open to other callers too. Before the first build there are no chips and
// no history: the filter is only stored, and build() starts from it.
void SpendTab::setFilter(const QString &filter)
{
    // Done before the comparison below, so the chips show the asked kind even when the filter
    // itself stays as it was.
    if (_chips)
        _chips->setSelected(filter);
    if (filter == _filter)
        return;
    _filter = filter;
    fillHistory();
    // Sent only for a real change, and after the history already shows the new kind.
    Q_EMIT filterChanged(filter);
}

// Makes a whole new page for each report it is given. _chips and _history are pointed at the new
// widgets, and _filter is untouched, so the chosen kind outlives a rebuild.
QWidget *SpendTab::build(const SpendReport &report)
{
    // The copy must be in place before fillHistory() runs below, and it serves every later change
    // of the filter.
    _shown = report;
    const QList<SpendRecord> &rows = report.rows;
    const qint64 total = Reports::spendTotal(rows);
    const ChannelAmounts byMethod = Reports::spendBy(rows, Reports::SpendField::Method);
    const ChannelAmounts byKind = Reports::spendBy(rows, Reports::SpendField::Kind);
    // A key missing from the list counts as 0, so a channel nobody paid with still gets its tile.
    auto sumOf = [](const ChannelAmounts &list, const QString &key) {
        for (const auto &[k, v] : list)
            if (k == key)
                return v;
        return qint64(0);
    };

    auto *tiles = new CardGrid(kSpendTiles, kSpendTileWidth);
    tiles->setObjectName(QStringLiteral("spendTiles"));
    tiles->addCard(new ReportTile(QStringLiteral("Всего ушло"), money(total),
                                  mutedText(QStringLiteral("записей ") + QString::number(rows.size()))));
    for (const QString &key : {ReportChannel::cash, ReportChannel::bank, ReportChannel::pos, ReportChannel::freedom}) {
        const qint64 part = sumOf(byMethod, key);
        // With a total of 0 there is nothing to take a share of, so a dash stands in place of the
        // percentage.
        auto *tile = new ReportTile(Reports::channelName(key), money(part),
                                    mutedText(total == 0 ? QStringLiteral("—")
                                                         : Reports::pct(part, total) + QStringLiteral("% расходов")));
        tile->setObjectName(QStringLiteral("spendTile_") + key);
        tiles->addCard(tile);
    }

    // The bars follow the order of the kinds table, and a kind with nothing spent is left out; if
    // none is left, the card shows its note instead.
    QList<BarList::Row> kindRows;
    for (const auto &[key, label] : Reports::spendKinds()) {
        const qint64 sum = sumOf(byKind, key);
        if (sum > 0)
            kindRows << BarList::Row{label, sum, money(sum) + QStringLiteral(" · ") + Reports::pct(sum, total) + QLatin1Char('%')};
    }
    auto *kinds = new InfoCard(QStringLiteral("По статьям"));
    kinds->setObjectName(QStringLiteral("spendKinds"));
    kinds->addWidget(new BarList(kindRows, QStringLiteral("Расходов за месяц нет")));
    // Taken straight from the grouped sums, not from the four channels of the tiles, so the rows
    // are whatever channels the grouping returned, in its order.
    QList<BarList::Row> methodRows;
    for (const auto &[key, sum] : byMethod)
        methodRows << BarList::Row{Reports::channelName(key), sum, money(sum)};
    auto *methods = new InfoCard(QStringLiteral("Чем платили"));
    methods->setObjectName(QStringLiteral("spendMethods"));
    methods->addWidget(new BarList(methodRows, QStringLiteral("Расходов за месяц нет")));

    auto *head = textLabel(QStringLiteral("История расходов"), Tl::Text::lead);
    QList<QPair<QString, QString>> options{{Reports::allKinds, QStringLiteral("Все")}};
    options << Reports::spendKinds();
    _chips = reportChips(options, _filter, QStringLiteral("sk"));
    connect(_chips, &PageTabs::changed, this, &SpendTab::setFilter);
    _history = new QWidget;
    _history->setObjectName(QStringLiteral("spendHistory"));
    // The host needs its layout before fillHistory(), which both clears it and adds to it.
    auto *historyLayout = new QVBoxLayout(_history);
    historyLayout->setContentsMargins(0, 0, 0, 0);
    fillHistory();

    auto *out = new QWidget;
    auto *v = plainColumn(out);
    v->addWidget(tiles);
    v->addSpacing(Tl::Gap::card);
    v->addWidget(new Wrap2(kinds, methods));
    v->addSpacing(Tl::Gap::card);
    v->addWidget(head);
    v->addSpacing(Tl::Gap::item);
    v->addWidget(_chips);
    v->addSpacing(Tl::Gap::head);
    v->addWidget(_history);
    return out;
}

// Replaces the content of the history host with one card for the current filter. It does nothing
// until build() has set both the report and the host, which lets setFilter() call it at any time.
void SpendTab::fillHistory()
{
    if (!_history || !_shown)
        return;
    // Without this the card of the previous filter would stay above the new one.
    clearLayout(_history->layout());
    const QList<SpendRecord> shown = Reports::spendShown(_shown->rows, _filter);
    auto *card = new TlCard;
    card->setPadding(QMargins(Tl::Gap::tabs, Tl::Gap::tight, Tl::Gap::tabs, Tl::Gap::tight));
    if (shown.isEmpty()) {
        card->setObjectName(QStringLiteral("spendNone"));
        // The note takes the usual card padding in place of the tight one set above for the list.
        card->setPadding(Tl::cardPadding);
        card->body()->addWidget(new EmptyNote(QStringLiteral("За этот месяц расходов нет")));
    } else {
        card->setObjectName(QStringLiteral("spendList"));
        // Hundreds of lines: made as the page scrolls to them.
        auto *grid = new LazyGrid(1, kSpendTileWidth, 0);
        grid->setObjectName(QStringLiteral("spendLines"));
        // The grid calls this after the function has returned, so the filtered list is captured by
        // value. Index 0 is the first line of the filtered list, not of the month, and so the top
        // line never has a rule.
        grid->setCards(int(shown.size()), [shown](int i) -> QWidget * { return new SpendLine(shown.at(i), i == 0); });
        card->body()->addWidget(grid);
    }
    _history->layout()->addWidget(card);
}
