/*
 * Shows the shifts of one month as a list with summary figures and a cashier filter, and a single
 * shift as a full report page. The month view gets its data from a provider keyed by month: build
 * makes the frame, and fill writes figures, chips and rows from _data and _cashier, both for a new
 * state and for another cashier. Month steps, cashier choices and taps on a shift leave through
 * hooks, so the view itself opens no page. The detail page has its own provider keyed by shift
 * number and assembles its blocks from the report in one pass.
 */
#include "screens/reports/report_shifts.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "core/formats.h"
#include "core/theme.h"
#include "screens/reports/report_views.h"
#include "screens/reports/reports_finance.h"
#include "widgets/async_view.h"
#include "widgets/btn.h"
#include "widgets/lazy_grid.h"
#include "widgets/month_switch.h"
#include "widgets/page_blocks.h"
#include "widgets/page_tabs.h"
#include "widgets/small_views.h"
#include "widgets/text_style.h"

namespace {

constexpr int kPillRadius = 10;
constexpr int kPillTint = 36; // 14 % of the colour
constexpr int kRowWidth = 320;

// Keeps the " · " separators meaningful: a missing cashier reads as a dash and not as a gap
// between two dots.
QString orDash(const QString &text) { return text.isEmpty() ? QStringLiteral("—") : text; }

QString todoMark(const QString &state)
{
    if (state == TodoState::done)
        return QStringLiteral("✓");
    if (state == TodoState::skipped)
        return QStringLiteral("✗");
    return QStringLiteral("○");
}

QColor todoColor(const QString &state)
{
    if (state == TodoState::done)
        return Tl::green;
    if (state == TodoState::skipped)
        return Tl::red;
    return Tl::muted;
}

} // namespace

DiffPill::DiffPill(const Reports::Tone &tone, QWidget *parent) : QLabel(tone.text, parent), _color(tone.color)
{
    setObjectName(QStringLiteral("diffPill"));
    setTextStyle(this, Tl::Text::note.withWeight(QFont::Bold).withColor(_color));
    // The margins lie inside the label, so the tint, painted over the whole rect, surrounds the
    // text with this padding.
    setContentsMargins(Tl::Gap::item, Tl::Gap::hair, Tl::Gap::item, Tl::Gap::hair);
    setAlignment(Qt::AlignCenter);
    // Fixed both ways, so the pill keeps the size of its text and the title beside it takes the
    // spare width.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void DiffPill::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Tl::alpha(_color, kPillTint));
    p.drawRoundedRect(QRectF(rect()), kPillRadius, kPillRadius);
    // QLabel::paintEvent opens its own painter on this widget, and two cannot be active on it at
    // once. Ending this one first also puts the text over the tint.
    p.end();
    QLabel::paintEvent(event);
}

// ---------------------------------------------------------------------------

ShiftRowCard::ShiftRowCard(const ReportShiftRow &row, std::function<void(qint64)> onOpen, QWidget *parent)
    : TlCard(nullptr, parent), _number(row.number), _onOpen(std::move(onOpen))
{
    setObjectName(QStringLiteral("shiftRow_") + QString::number(row.number));
    setCursor(Qt::PointingHandCursor);
    // Set apart from the layouts inside, whose own margins are zero, so the padding is not added
    // twice.
    setPadding(QMargins(Tl::cardPadding - 2, Tl::Gap::card, Tl::cardPadding - 2, Tl::Gap::card));
    body()->setSpacing(Tl::Gap::tight);
    auto *head = new QHBoxLayout;
    head->setContentsMargins(0, 0, 0, 0);
    head->setSpacing(Tl::Gap::line);
    auto *title = textLabel(Reports::date(row.date) + QStringLiteral(" · смена ") + Reports::shiftName(row.number, row.kind)
                                + QStringLiteral(" · ") + orDash(row.cashier),
                            Tl::Text::bodyBold, {.wrap = true});
    title->setObjectName(QStringLiteral("shiftTitle"));
    // The stretch gives the title all the width the pill leaves, and a long one wraps there
    // instead of pushing the pill out.
    head->addWidget(title, 1);
    head->addWidget(new DiffPill(Reports::diffPill(row)), 0, Qt::AlignTop);
    body()->addLayout(head);
    auto *line = hintLabel(QStringLiteral("выручка ") + money(row.income) + QStringLiteral(" · наличные ") + money(row.cash)
                               + QStringLiteral(" · безнал ") + money(row.nonCash) + QStringLiteral(" · бар ") + money(row.bar));
    line->setObjectName(QStringLiteral("shiftMoney"));
    body()->addWidget(line);
    // Added just for a shift that has a comment, so the other cards do not carry an empty line.
    if (!row.comment.isEmpty()) {
        auto *comment = textLabel(row.comment, Tl::Text::mutedCaption, {.wrap = true});
        comment->setObjectName(QStringLiteral("shiftComment"));
        body()->addWidget(comment);
    }
}

void ShiftRowCard::mouseReleaseEvent(QMouseEvent *event)
{
    // Qt keeps sending the mouse to the widget where the press began, so a release can arrive with
    // a position outside the card. The rect test lets the user cancel by dragging off before
    // letting go.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onOpen)
        _onOpen(_number);
}

// ---------------------------------------------------------------------------

MonthShiftsView::MonthShiftsView(const QDate &month, const QString &cashier, const QDateTime &now, Hooks hooks,
                                 QWidget *parent)
    : QWidget(parent), _cashier(cashier), _hooks(std::move(hooks))
{
    setObjectName(QStringLiteral("monthShifts"));
    auto *v = plainColumn(this, Tl::Gap::block);
    _switch = new MonthSwitch(QStringLiteral("shiftsMonthPrev"), QStringLiteral("shiftsMonthNext"),
                              QStringLiteral("shiftsMonth"));
    // The month is fixed for the life of the view: title, forward button and provider key are all
    // derived from it here, and nothing below changes them.
    _switch->setTitle(monthTitle(month, TitleCase::Lower));
    _switch->setNextEnabled(Reports::canStepForward(month, now));
    // Passes on just the direction of the step; showing another month is up to the owner of the
    // hook.
    connect(_switch, &MonthSwitch::stepped, this, [this](int delta) {
        if (_hooks.step)
            _hooks.step(delta);
    });
    v->addWidget(_switch);

    const QString key = Reports::monthKey(month);
    // The first callback builds the widgets, the second stores a later state and refills those
    // already standing.
    _view = AsyncView::make<MonthShifts>(
        &shiftsReportProvider(key), [this](const MonthShifts &m) { return build(m); },
        [this](QWidget *, const MonthShifts &m) {
            _data = m;
            fill();
        });
    _view->setLook(AsyncView::Look::Block);
    _view->setRetryShown(false);
    _view->setErrorKey(QStringLiteral("shiftsError"));
    v->addWidget(_view);
}

// The month's rows after the cashier filter, or an empty list while no data has come, so callers
// need no check of their own.
QList<ReportShiftRow> MonthShiftsView::shown() const
{
    return _data ? Reports::filtered(_data->shifts, _cashier) : QList<ReportShiftRow>();
}

QWidget *MonthShiftsView::build(const MonthShifts &month)
{
    // Stored before fill is called at the end, which reads the member and returns without it.
    _data = month;
    auto *body = new QWidget;
    auto *v = plainColumn(body, Tl::Gap::block);
    _stats = new Stats({});
    _stats->setObjectName(QStringLiteral("historyStats"));
    v->addWidget(_stats);
    _chipsHost = new QWidget;
    auto *chipsRow = new QVBoxLayout(_chipsHost);
    chipsRow->setContentsMargins(0, 0, 0, 0);
    v->addWidget(_chipsHost);
    v->addWidget(hintLabel(QStringLiteral("Нажмите на смену — откроется полный отчёт"), QStringLiteral("historyHint")));
    // The empty note and the list are both made up front; fill shows one of them depending on
    // whether rows remain after the filter.
    auto *note = new EmptyNote(QStringLiteral("Смен нет"));
    _empty = new TlCard(note);
    _empty->setObjectName(QStringLiteral("historyEmpty"));
    v->addWidget(_empty);
    _list = new LazyGrid(1, kRowWidth, Tl::Gap::line);
    _list->setObjectName(QStringLiteral("historyList"));
    v->addWidget(_list);
    // fill takes a null _body as "nothing built yet", so this is set once the widgets it writes to
    // exist.
    _body = body;
    // The old strip sat in the previous host. If it were kept, an equal set of tabs would make
    // fill reuse it and leave the new host without chips.
    _chips = nullptr;
    _chipTabs.clear();
    fill();
    return body;
}

// Before the data arrives this only stores the name: fill returns, and build applies the choice
// later.
void MonthShiftsView::setCashier(const QString &cashier)
{
    _cashier = cashier;
    fill();
}

void MonthShiftsView::fill()
{
    if (!_body || !_data)
        return;
    // The figures are computed from the filtered rows, so with a cashier chosen the count, average
    // and shortages are that cashier's alone.
    const QList<ReportShiftRow> rows = shown();
    const Reports::HistoryFigures f = Reports::historyFigures(rows);
    _stats->setItems({{QStringLiteral("Смен"), QString::number(f.count), {}, {Tl::text}, {}},
                      {QStringLiteral("Средняя выручка"), money(f.average), QStringLiteral("по закрытым сменам"), {}, {}},
                      {QStringLiteral("С расхождением"), QString::number(f.withDiff), f.withDiffPct + QStringLiteral("% смен"),
                       {Tl::text}, {}},
                      {QStringLiteral("Сумма недостач"), money(f.shortage),
                       f.shortage == 0 ? QStringLiteral("недостач нет") : QStringLiteral("проверьте комментарии"),
                       f.shortage == 0 ? std::optional<QColor>() : std::optional<QColor>(Tl::red), {}}});

    // The chips follow the month's cashiers; the chosen one stays chosen
    // even when this month has none of its shifts.
    PageTabs::Tabs tabs{{Reports::allCashiers, QStringLiteral("Все")}};
    // Taken from all shifts of the month, not from rows: with the filtered ones, choosing a
    // cashier would remove the other chips and the way back to them.
    for (const QString &name : Reports::cashiers(_data->shifts))
        tabs << qMakePair(name, name);
    // With the same names only the selection moves. Tapping a chip leaves the month's shifts as
    // they are, so the tabs compare equal and the strip being tapped survives its own signal.
    if (_chips && _chipTabs == tabs) {
        _chips->setSelected(_cashier);
    } else {
        // A chip's own tap may be what brought us here: the old strip goes later.
        if (_chips) {
            // The deletion waits for the event loop. Hidden now, the old strip does not show next
            // to the new one until then.
            _chips->hide();
            _chips->deleteLater();
        }
        _chipTabs = tabs;
        _chips = new PageTabs(tabs, _cashier, true);
        _chips->setObjectName(QStringLiteral("cashierChips"));
        // The hook is told first and then the view filters itself, so the list follows the chip
        // even if no hook is set.
        connect(_chips, &PageTabs::changed, this, [this](const QString &key) {
            if (_hooks.cashier)
                _hooks.cashier(key);
            setCashier(key);
        });
        _chipsHost->layout()->addWidget(_chips);
    }

    _empty->setVisible(rows.isEmpty());
    _list->setVisible(!rows.isEmpty());
    // Guarded, because the card callbacks below keep it and test it, together with the hook,
    // before opening a shift.
    const QPointer<MonthShiftsView> self(this);
    // Cards are made later, as the page scrolls, when _data may already be a newer state. The
    // callback keeps its own rows, so index i still means the row that was counted here.
    _list->setCards(int(rows.size()), [rows, self](int i) -> QWidget * {
        return new ShiftRowCard(rows.at(i), [self](qint64 number) {
            if (self && self->_hooks.open)
                self->_hooks.open(number);
        });
    });
}

// ---------------------------------------------------------------------------

ShiftDetailPage::ShiftDetailPage(qint64 number, std::function<void()> back, QWidget *parent)
    : KitPage(QString(), parent), _number(number)
{
    setObjectName(QStringLiteral("shiftDetail"));
    // The head is a block of its own outside the async view, so the title and the way back are
    // there while the report loads or when it fails.
    auto *head = new QWidget;
    auto *row = plainRow(head, Tl::Gap::line);
    auto *titles = new QVBoxLayout;
    titles->setContentsMargins(0, 0, 0, 0);
    titles->setSpacing(Tl::Gap::tight);
    auto *title = textLabel(QStringLiteral("Смена №") + QString::number(number), Tl::Text::pageTitle);
    title->setObjectName(QStringLiteral("detailTitle"));
    titles->addWidget(title);
    _subtitle = textLabel(QString(), Tl::Text::mutedLabel, {.wrap = true});
    _subtitle->setObjectName(QStringLiteral("detailSubtitle"));
    // Hidden until build has a shift to describe, so that an empty line takes no space under the
    // title.
    _subtitle->hide();
    titles->addWidget(_subtitle);
    row->addLayout(titles, 1);
    auto *backBtn = new Btn(QStringLiteral("← Все смены"), std::move(back));
    backBtn->setObjectName(QStringLiteral("backToShifts"));
    row->addWidget(backBtn, 0, Qt::AlignTop);
    addBlock(head, {.reveal = false, .gapAfter = Tl::Gap::section});

    _view = AsyncView::make<ShiftReport>(&shiftReportProvider(number), [this](const ShiftReport &r) { return build(r); });
    _view->setLook(AsyncView::Look::Block);
    _view->setRetryShown(false);
    _view->setErrorKey(QStringLiteral("detailError"));
    addBlock(_view, {.reveal = false, .gapAfter = 0});
}

QWidget *ShiftDetailPage::build(const ShiftReport &r)
{
    // A report may come without its shift. The view still needs a widget to show, so it gets an
    // empty one, and the subtitle of an earlier report is taken away.
    if (!r.shift) {
        _subtitle->hide();
        return new QWidget;
    }
    const ReportShift &s = *r.shift;
    // A closed shift shows both times, such as 10:00–22:00; one still running has no closing time
    // to show and ends in "сейчас".
    _subtitle->setText(Reports::date(s.date) + QStringLiteral(" · ") + orDash(s.cashier) + QStringLiteral(" · ")
                       + hhmm(s.openedAt) + QStringLiteral("–") + (s.open ? QStringLiteral("сейчас") : hhmm(s.closedAt)));
    _subtitle->show();

    auto *cash = new Block(QStringLiteral("Касса"));
    cash->setObjectName(QStringLiteral("detailCash"));
    // Names each line and finds its value label by object name; when a line has no such label, it
    // is added as it is.
    auto add = [cash](const QString &key, KV *line) {
        line->setObjectName(key);
        // Short values: one line, never broken between a name and its time.
        if (auto *value = line->findChild<QLabel *>(QStringLiteral("kvValue")))
            value->setWordWrap(false);
        cash->addWidget(line);
    };
    add(QStringLiteral("kvOpened"), new KV(QStringLiteral("Открыл"), orDash(s.openedBy) + QStringLiteral(" · ") + ddmmHhmm(s.openedAt),
                                           {}, Tl::text));
    // An open shift has nobody who closed it and no closing time, so the line is left out.
    if (!s.open)
        add(QStringLiteral("kvClosed"), new KV(QStringLiteral("Закрыл"),
                                               orDash(s.closedBy) + QStringLiteral(" · ") + ddmmHhmm(s.closedAt), {}, Tl::text));
    add(QStringLiteral("kvOpening"), new KV(QStringLiteral("В кассе на начало"), money(s.openingCash), {}, Tl::text));
    add(QStringLiteral("kvExpected"), new KV(QStringLiteral("Должно быть"), money(s.expectedCash), {}, Tl::text));
    // Tests whether a count was made, not its amount: a till counted at zero still gets its line,
    // and one not counted gets none.
    if (s.countedCash)
        add(QStringLiteral("kvCounted"), new KV(QStringLiteral("Пересчитали"), money(*s.countedCash), {}, Tl::text));
    // Shown once the shift is closed. Zero is green and reads "нет"; anything else is red with its
    // sign, a surplus as much as a shortage. The shift's comment stands beneath as the
    // explanation.
    if (!s.open)
        add(QStringLiteral("kvDiff"), new KV(QStringLiteral("Расхождение"),
                                             s.diff == 0 ? QStringLiteral("нет") : signedMoney(s.diff), s.comment,
                                             s.diff == 0 ? Tl::green : Tl::red));

    // The order of this list is the order on the page: cash, overview, operations, then tasks if
    // there are any.
    QList<QWidget *> parts{cash};
    parts << reportOverview(r, true);

    auto *ops = new Block(QStringLiteral("Операции кассы"));
    ops->setObjectName(QStringLiteral("detailOps"));
    if (r.ops.isEmpty()) {
        ops->addWidget(new EmptyNote(QStringLiteral("Операций не было")));
    } else {
        // A long shift's operations are made as the page scrolls.
        auto *list = new LazyGrid(1, kRowWidth, 0);
        list->setObjectName(QStringLiteral("opsList"));
        // The report is a reference valid during build, while the rows are made later on
        // scrolling, so the callback needs a copy of its own.
        const QList<ReportOp> rows = r.ops;
        list->setCards(int(rows.size()), [rows](int i) -> QWidget * {
            const ReportOp &op = rows.at(i);
            QString label = op.label;
            if (!op.reason.isEmpty())
                label += QStringLiteral(" · ") + op.reason;
            QString note = hhmm(op.at) + QStringLiteral(" · ") + orDash(op.by);
            // A cancelled operation stays in the list with its amount, muted and with the reason
            // in its note, so the record of the till remains complete.
            if (op.cancelled)
                note += QStringLiteral(" · отменена: ") + op.cancelReason;
            auto *line = new KV(label, money(op.amount), note, op.cancelled ? Tl::muted : Tl::text);
            // Named by position in the report, so op_0 is its first operation whichever rows have
            // been made so far.
            line->setObjectName(QStringLiteral("op_") + QString::number(i));
            return line;
        });
        ops->addWidget(list);
    }
    parts << ops;

    if (!s.todo.isEmpty()) {
        auto *todo = new Block(QStringLiteral("Задачи смены"));
        todo->setObjectName(QStringLiteral("detailTodo"));
        for (const ReportTodo &t : s.todo) {
            // The parts are joined only when present: a skipped task with a reason and a name
            // reads "✗ text — reason · name", and a finished one without a name is just "✓ text".
            QString text = todoMark(t.state) + QLatin1Char(' ') + t.text;
            // The reason is shown for skipped tasks alone; one stored with any other state is not
            // displayed.
            if (t.state == TodoState::skipped && !t.reason.isEmpty())
                text += QStringLiteral(" — ") + t.reason;
            if (!t.by.isEmpty())
                text += QStringLiteral(" · ") + t.by;
            todo->addWidget(textLabel(text, Tl::Text::label.withColor(todoColor(t.state)), {.wrap = true}));
        }
        parts << todo;
    }
    return plainStack(parts, Tl::Gap::block);
}
