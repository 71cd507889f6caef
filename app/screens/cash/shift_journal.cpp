/*
 * Shows the shift's operations under two rows of filter chips and lets a tapped one be cancelled.
 * A chip stores its key in _kind or _pay, and markChips() repaints the picked ones. sync() then
 * filters the provider's rows and hands the result to the rows view, or shows a note when nothing
 * is left. A tap takes the row by its index, looks its operation up in the current shift state and
 * starts cancel(), which reports the outcome as a toast.
 */
#include "screens/cash/shift_journal.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "core/data/pay_method.h"
#include "core/errors.h"
#include "core/shift.h"
#include "core/theme.h"
#include "screens/cash/cancel_op_sheet.h"
#include "screens/cash/journal_rows.h"
#include "widgets/async_view.h"
#include "widgets/skeleton.h"
#include "widgets/small_views.h"
#include "widgets/text_style.h"
#include "widgets/toast.h"
#include "widgets/wrap_layout.h"

namespace {

constexpr int kPad = 18;       // inside the block
constexpr int kTitleGap = 14;  // title to the first chip
constexpr int kChipGap = 6;    // between chips and their lines
constexpr int kPaysAbove = 8;
constexpr int kContentAbove = 12;
constexpr int kChipRadius = 8;
const TextStyle kTitle{17, QFont::Bold};
// A picked filter chip: bronze text on bronze at a fifth.
const QColor kChipPickedFill = Tl::alphaF(Tl::bronze, 0.20);

// A filter chip: compact, no check mark; bronze when picked.
class FilterChip : public QAbstractButton {
public:
    // _small has to be set before the body runs, because style() picks the font size from it.
    FilterChip(const QString &label, bool small, QWidget *parent = nullptr) : QAbstractButton(parent), _small(small)
    {
        setText(label);
        setCursor(Qt::PointingHandCursor);
        setFont(style().font());
    }
    void setPicked(bool on)
    {
        if (on == _picked)
            return;
        _picked = on;
        update();
    }
    bool picked() const { return _picked; }
    QSize sizeHint() const override
    {
        // The padding counts on both sides: a small chip whose text measures 40 by 15 asks for 60
        // by 25, a normal one with the same text for 64 by 27.
        const QFontMetrics fm(font());
        return {fm.horizontalAdvance(text()) + 2 * padX(), fm.height() + 2 * padY()};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // A pen 1 wide is centred on its path, so half a pixel of inset keeps the border inside
        // the widget and sharp.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(_picked ? Tl::bronze : Tl::outline, 1));
        p.setBrush(Tl::field);
        p.drawRoundedRect(box, kChipRadius, kChipRadius);
        // Picked wins over hover: the highlight under the mouse is drawn on unpicked chips only.
        // Both fills lie over the field colour painted above.
        if (_picked) {
            p.setPen(Qt::NoPen);
            p.setBrush(kChipPickedFill);
            p.drawRoundedRect(box, kChipRadius, kChipRadius);
        } else if (underMouse()) {
            p.setPen(Qt::NoPen);
            p.setBrush(Tl::pressHighlight);
            p.drawRoundedRect(box, kChipRadius, kChipRadius);
        }
        p.setPen(_picked ? Tl::bronze : Tl::soft);
        p.setFont(font());
        p.drawText(rect(), Qt::AlignCenter, text());
    }
    // The hover look is read from underMouse() at paint time, so entering and leaving must each
    // ask for a repaint.
    void enterEvent(QEnterEvent *e) override { update(); QAbstractButton::enterEvent(e); }
    void leaveEvent(QEvent *e) override { update(); QAbstractButton::leaveEvent(e); }

private:
    // Hides QWidget::style() within this class: here style() means the text's look.
    TextStyle style() const { return TextStyle(_small ? 12 : 13, QFont::DemiBold); }
    int padX() const { return _small ? 10 : 12; }
    int padY() const { return _small ? 5 : 6; }
    bool _small;
    bool _picked = false;
};

} // namespace

// The order here is the order of the chips. A key does double duty: it becomes part of the chip's
// object name and is what the kind filter is compared with.
const PageTabs::Tabs &ShiftJournal::kinds()
{
    static const PageTabs::Tabs table{
        {QStringLiteral("all"), QStringLiteral("Все")},
        {QStringLiteral("in"), QStringLiteral("Приход")},
        {QStringLiteral("out"), QStringLiteral("Расход")},
        {QStringLiteral("deposit"), QStringLiteral("Внесение")},
        {QStringLiteral("refund"), QStringLiteral("Возврат гостю")},
        {QStringLiteral("owner"), QStringLiteral("Взял директор")},
        {QStringLiteral("treat"), QStringLiteral("Угостил гостя")},
        {QStringLiteral("defect"), QStringLiteral("Брак")},
    };
    return table;
}

// Some keys, such as "owner" and "treat", also stand in kinds(), so a key alone does not tell
// which row a chip belongs to; the name prefix does.
const PageTabs::Tabs &ShiftJournal::pays()
{
    static const PageTabs::Tabs table{
        {QStringLiteral("all"), QStringLiteral("Все")},
        {PayMethod::cash, payMethodLabel(PayMethod::cash)},
        {PayMethod::bank, payMethodLabel(PayMethod::bank)},
        {PayMethod::pos, payMethodLabel(PayMethod::pos)},
        {PayMethod::freedom, payMethodLabel(PayMethod::freedom)},
        {QStringLiteral("none"), QStringLiteral("Не деньги")},
        {QStringLiteral("owner"), QStringLiteral("Взял директор")},
        {QStringLiteral("treat"), QStringLiteral("Угостил гостя")},
        {QStringLiteral("debt"), QStringLiteral("Оплаты неоплаченных счетов")},
    };
    return table;
}

ShiftJournal::ShiftJournal(QWidget *parent) : QWidget(parent), _provider(&journalProvider())
{
    setObjectName(QStringLiteral("shiftJournal"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(kPad, kPad, kPad, kPad);
    column->setSpacing(0);

    auto *title = textLabel(QStringLiteral("Журнал смены"), kTitle);
    title->setObjectName(QStringLiteral("journalTitle"));
    // The wrap keeps chips 6 apart; the title stands 14 from the first one.
    title->setContentsMargins(0, 0, kTitleGap - kChipGap, 0);
    column->addWidget(chipRow(kinds(), QStringLiteral("jk_"), false, title));
    column->addSpacing(kPaysAbove);
    column->addWidget(chipRow(pays(), QStringLiteral("jp_"), true, nullptr));
    column->addSpacing(kContentAbove);

    // The rows stay once made and follow every read in place; the note
    // says when a filter leaves none.
    auto *shown = new QWidget;
    auto *shownColumn = plainColumn(shown);
    _note = textLabel(QString(), Tl::Text::mutedLabel, {.wrap = true});
    _note->setObjectName(QStringLiteral("journalNote"));
    shownColumn->addWidget(_note);
    _rowsView = new JournalRows;
    connect(_rowsView, &JournalRows::tapped, this, &ShiftJournal::tap);
    shownColumn->addWidget(_rowsView);

    // Both chip rows must exist by now, since this walks the chips they have added to _chips.
    markChips();
    // The view keeps this one widget and calls sync() to refresh it, so the rows are updated in
    // place and not built again for each read.
    _body = AsyncView::standing(_provider, shown, [this] { sync(); });
    _body->setLook(AsyncView::Look::Line);
    _body->setErrorKey(QStringLiteral("journalError"));
    _body->setPlaceholder([] {
        auto *box = new QWidget;
        auto *boxColumn = new QVBoxLayout(box);
        boxColumn->setContentsMargins(Tl::Gap::block, Tl::Gap::block, Tl::Gap::block, Tl::Gap::block);
        boxColumn->addWidget(new PageSkeleton);
        return box;
    });
    column->addWidget(_body);
}

QWidget *ShiftJournal::chipRow(const PageTabs::Tabs &table, const QString &prefix, bool small, QWidget *lead)
{
    auto *row = new QWidget;
    auto *wrap = new WrapLayout(kChipGap, kChipGap, WrapLayout::Align::Start, row);
    wrap->setContentsMargins(0, 0, 0, 0);
    if (lead)
        wrap->addWidget(lead);
    // The prefix decides which filter the chips of this row set, so a row with any prefix but
    // "jk_" acts on the payment filter.
    const bool kind = prefix == QLatin1String("jk_");
    for (const auto &[key, label] : table) {
        auto *chip = new FilterChip(label, small);
        chip->setObjectName(prefix + key);
        // The key is copied by an init-capture, as a structured binding could not be captured
        // plainly before C++20, and the copy outlives the loop.
        connect(chip, &QAbstractButton::clicked, this, [this, key = key, kind] {
            if (kind)
                setKindFilter(key);
            else
                setPayFilter(key);
        });
        wrap->addWidget(chip);
        _chips << chip;
    }
    return row;
}

void ShiftJournal::markChips()
{
    for (QAbstractButton *b : std::as_const(_chips)) {
        const QString name = b->objectName();
        // With _kind "owner" and _pay "all" this picks "jk_owner" and "jp_all", but not
        // "jp_owner". One chip in each row is on as long as both keys are in their tables.
        const bool on = name == QLatin1String("jk_") + _kind || name == QLatin1String("jp_") + _pay;
        // The cast holds because chipRow(), which makes nothing but FilterChip, is what fills
        // _chips.
        static_cast<FilterChip *>(b)->setPicked(on);
    }
}

void ShiftJournal::setKindFilter(const QString &key)
{
    _kind = key;
    markChips();
    // sync() needs a loaded value. Before the content stands, the key is only stored, and the
    // first sync() picks it up.
    if (_body->view())
        sync();
}

void ShiftJournal::setPayFilter(const QString &key)
{
    _pay = key;
    markChips();
    if (_body->view())
        sync();
}

ShiftJournal::Shows ShiftJournal::shows() const
{
    switch (_body->state()) {
    case AsyncView::State::Data:
        // Judged by the rows left after filtering: a journal with operations still counts as empty
        // when the filters hide them all.
        return _rowsView->rows().isEmpty() ? Shows::Empty : Shows::Rows;
    case AsyncView::State::Error:
        return Shows::Failed;
    default:
        return Shows::Loading;
    }
}

QString ShiftJournal::note() const
{
    // The error line is found by the name given to setErrorKey() in the constructor; the two
    // strings must stay equal. An error takes precedence over the empty note.
    if (auto *error = findChild<ErrorLine *>(QStringLiteral("journalError")))
        return error->text();
    return shows() == Shows::Empty ? _note->text() : QString();
}

void ShiftJournal::sync()
{
    // Earlier rows stay while a reload runs or after it failed.
    QList<JournalRow> shown;
    // Dereferences the value without a check, so callers must make sure that one has been loaded.
    for (const JournalRow &row : _provider->value()->rows)
        if (journalPayOk(_pay, row)) {
            // The payment filter may change how a row is presented, so the kind is tested on the
            // changed row, and that row is what gets shown. Testing the kind on the original could
            // keep or drop the wrong ones.
            const JournalRow under = journalRowUnder(_pay, row);
            if (journalKindOk(_kind, under))
                shown << under;
        }
    _rowsView->setRows(shown);
    const bool all = _kind == QLatin1String("all") && _pay == QLatin1String("all");
    _note->setText(all ? QStringLiteral("Операций пока нет") : QStringLiteral("Под этот фильтр операций нет"));
    _note->setVisible(shown.isEmpty());
    _rowsView->setVisible(!shown.isEmpty());
}

void ShiftJournal::tap(int index)
{
    // The index refers to the filtered rows on display, not to the provider's full list.
    if (index < 0 || index >= _rowsView->rows().size())
        return;
    const JournalRow row = _rowsView->rows().at(index);
    // The loop below dereferences opId, so a row without one must not get past this check.
    if (!JournalRows::tappable(row))
        return;
    // The operation as the shift knows it now; gone from it, nothing to
    // cancel. An adjustment is no cash operation to cancel here.
    for (const CashOp &op : shiftController().state().ops)
        if (op.id == *row.opId && !op.adjust && !op.cancelled) {
            // The operation is passed by value because the coroutine goes on after this loop and
            // its reference have ended. The task is not awaited, so cancel() has to deal with its
            // own failures.
            cancel(op);
            return;
        }
}

QCoro::Task<> ShiftJournal::cancel(CashOp op)
{
    // The journal may be destroyed while the sheet is open; after the wait nothing of it is
    // touched unless this pointer still holds.
    QPointer<ShiftJournal> self(this);
    bool cancelled = false;
    try {
        cancelled = co_await cancelCashOp(this, op);
    } catch (const std::exception &e) {
        if (self)
            toast(this, errorText(e));
        co_return;
    }
    // A false result means nothing was cancelled and passes without a toast.
    if (cancelled && self)
        toast(this, QStringLiteral("Операция отменена — в журнале остаётся"));
}

void ShiftJournal::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Tl::outline, 1));
    p.setBrush(Tl::surface);
    // The same half-pixel inset as the chips have keeps the card's outline within the widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), Tl::cardRadius, Tl::cardRadius);
}
