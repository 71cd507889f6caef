/*
 * Merges a bill's deposits, part payments and write-offs into one list of rows with a running
 * remainder, and draws them as a section that folds. depHistoryRows does the counting and wording
 * without any widget; DepHistory calls it once in its constructor and lays the rows out under a
 * header button. The section keeps no link to the bill, so a changed bill needs a new DepHistory.
 */
#include "screens/bills/dep_history.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "core/data/pay_method.h"
#include "core/formats.h"
#include "widgets/small_views.h"
#include "widgets/text_style.h"

namespace {

// One of the two pointers is set and the other is null; the row loop takes a null money to mean a
// write-off. They point into the tab's own lists, so an Event must not outlive the tab.
struct Event {
    QString at;
    const MoneyEntry *money = nullptr;
    const WriteOff *writeoff = nullptr;
};

} // namespace

QString depWhen(const QString &at)
{
    const auto t = clubTime(at);
    return t ? t->toString(QStringLiteral("dd.MM HH:mm")) : QString();
}

QList<DepRow> depHistoryRows(const Tab &tab)
{
    // Oldest first is the order the remainder needs, since each step starts from what the step
    // before it left. The rows are turned round only once every remainder is written.
    QList<Event> events;
    for (const MoneyEntry &m : tab.deposits)
        events << Event{m.at, &m, nullptr};
    for (const WriteOff &w : tab.writeoffs)
        events << Event{w.at, nullptr, &w};
    // ISO times sort as text; equal times keep deposits before write-offs.
    std::stable_sort(events.begin(), events.end(), [](const Event &a, const Event &b) { return a.at < b.at; });

    // The start depends on the kind of bill: a deposit begins at 0 and grows by its own entries,
    // while a treat begins at the full tab.white because that sum has no entry of its own.
    const bool deposit = tab.deposit > 0;
    qint64 rest = deposit ? 0 : tab.white;
    const QString restWord = deposit ? QStringLiteral("на депозите") : QStringLiteral("угощения");
    QList<DepRow> rows;
    for (const Event &e : events) {
        DepRow row;
        row.at = e.at;
        QString by;
        bool part = false;
        if (e.money) {
            // A part payment is money towards the bill, not onto the deposit, so it passes the
            // remainder by and its note leaves the remainder out.
            part = e.money->part;
            if (!part)
                rest = depositRest(rest, e.money->amount);
            row.label = (part ? QStringLiteral("Оплатил часть") : QStringLiteral("Внёс депозит")) + QStringLiteral(" · ")
                        + payMethodLabel(e.money->method, PayLabel::Chip);
            row.value = plusMoney(e.money->amount);
            row.color = Tl::green;
            by = e.money->by;
        } else {
            // The sign makes it a withdrawal: a write-off of 1200 goes in as -1200, where a
            // deposit of 5000 goes in as 5000.
            rest = depositRest(rest, -e.writeoff->amount);
            row.label = QStringLiteral("Списал");
            if (!e.writeoff->what.isEmpty())
                row.label += QStringLiteral(" · ") + e.writeoff->what.join(QStringLiteral(", "));
            row.value = minusMoney(e.writeoff->amount);
            row.color = Tl::red;
            by = e.writeoff->by;
        }
        // A time that could not be read and a missing author leave no gap.
        QStringList note;
        if (const QString when = depWhen(e.at); !when.isEmpty())
            note << when;
        if (!by.isEmpty())
            note << by;
        if (!part)
            note << QStringLiteral("осталось ") + restWord + QLatin1Char(' ') + money(rest);
        row.note = note.join(QStringLiteral(" · "));
        rows << row;
    }
    // Being stable, this sort leaves rows of equal time in counting order. With a deposit at 10:00
    // and a deposit and a write-off both at 12:00, the result is the 12:00 deposit, the 12:00
    // write-off, then the 10:00 deposit.
    std::stable_sort(rows.begin(), rows.end(), [](const DepRow &a, const DepRow &b) { return a.at > b.at; });
    return rows;
}

DepHistory::DepHistory(const Tab &tab, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("depHist_") + tab.id);
    const QList<DepRow> rows = depHistoryRows(tab);
    auto *col = plainColumn(this, Tl::Gap::tight);
    // Leaving here keeps _header and _rows null, which setExpanded tests for. The explicit hide
    // also keeps the empty section out of sight when its parent is shown.
    if (rows.isEmpty()) {
        hide();
        return;
    }
    _title = QStringLiteral("📜 История депозита · ") + QString::number(rows.size());
    // A flat button whose text stands at the left, like the rows under it.
    auto *header = new QPushButton;
    header->setObjectName(QStringLiteral("depHistHead"));
    header->setFlat(true);
    header->setCursor(Qt::PointingHandCursor);
    header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setTextStyle(header, Tl::Text::labelStrong.withColor(Tl::soft));
    // The selector matches the object name set above, so the two must be renamed together.
    header->setStyleSheet(QStringLiteral("QPushButton#depHistHead { text-align: left; border: none; background: transparent; "
                                         "padding: 4px 0; }"));
    _header = header;
    col->addWidget(header);
    _rows = new QWidget;
    auto *list = plainColumn(_rows, Tl::Gap::item);
    for (const DepRow &r : rows) {
        auto *row = new QWidget;
        row->setObjectName(QStringLiteral("depRow"));
        auto *grid = plainColumn(row, Tl::Gap::hair);
        auto *top = new QHBoxLayout;
        top->setSpacing(Tl::Gap::line);
        top->addWidget(textLabel(r.label, Tl::Text::label, {.wrap = true}), 1);
        top->addWidget(textLabel(r.value, Tl::Text::bodyBold.withColor(r.color), {.align = Qt::AlignRight | Qt::AlignTop}),
                       0, Qt::AlignTop);
        grid->addLayout(top);
        auto *note = textLabel(r.note, Tl::Text::mutedCaption, {.wrap = true});
        note->setObjectName(QStringLiteral("depNote"));
        grid->addWidget(note);
        list->addWidget(row);
    }
    col->addWidget(_rows);
    connect(header, &QPushButton::clicked, this, [this] { setExpanded(!_expanded); });
    // Has to come after _header and _rows are set: this call gives the button its first text.
    setExpanded(true);
}

void DepHistory::setExpanded(bool on)
{
    _expanded = on;
    if (!_header)
        return;
    // The text is built from _title each time, so the arrows do not pile up on repeated folding.
    _header->setText((on ? QStringLiteral("▾ ") : QStringLiteral("▸ ")) + _title);
    _rows->setVisible(on);
}
