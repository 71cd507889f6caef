/*
 * Shows one hall's month in a sheet with tabs for guests, orders, seats and PCs. The constructor
 * copies the zone record and builds the first tab; selectTab then swaps the content under the
 * tabs, building it anew from that copy at each change. tabContent turns the records into Line
 * values, and these become rows in a lazy grid. Nothing is written from here, and the submit
 * button just closes the sheet.
 */
#include "screens/zones/hall_sheet.h"

#include <QLabel>
#include <QVBoxLayout>

#include "core/data/acc.h"
#include "core/formats.h"
#include "core/theme.h"
#include "widgets/cards.h"
#include "widgets/lazy_grid.h"
#include "widgets/page_blocks.h"
#include "widgets/page_tabs.h"
#include "widgets/small_views.h"
#include "widgets/text_style.h"

namespace {

constexpr int kRowWidth = 200;

QLabel *greyLine(const QString &text)
{
    return hintLabel(text);
}

// The note comes before the value here, while InfoRow takes the value first; lines() does the
// reordering.
struct Line {
    QString title, note, value;
};

// The lines as a list made as it scrolls.
LazyGrid *lines(const QList<Line> &list)
{
    auto *grid = new LazyGrid(1, kRowWidth, 0);
    grid->setObjectName(QStringLiteral("zoneLines"));
    // The maker keeps its own copy of the list, as rows are made while scrolling, long after the
    // caller's local list is gone.
    grid->setCards(int(list.size()), [list](int i) -> QWidget * {
        const Line &l = list.at(i);
        return new InfoRow(l.title, l.value, l.note);
    });
    return grid;
}

QLabel *heading(const QString &text) { return textLabel(text, Tl::Text::bodyBold); }

} // namespace

// The record is copied into _zone because tabs opened later are built from it, when the caller's
// reference may have ended.
HallSheet::HallSheet(const ZoneRecord &zone, const QDate &month, QWidget *parent)
    : SheetForm(zone.name, QStringLiteral("Закрыть"), parent), _zone(zone)
{
    setObjectName(QStringLiteral("zoneSheet"));
    setSubtitle(monthTitle(month) + QStringLiteral(" · ") + money(zone.total));
    _tabs = new PageTabs(Zones::sheetTabs(zone), _tab, true);
    _tabs->setObjectName(QStringLiteral("zoneTabs"));
    connect(_tabs, &PageTabs::changed, this, &HallSheet::selectTab);
    addField(_tabs);
    // The holder keeps the content's place in the form, so a tab change replaces only what is
    // inside it.
    _holder = new QWidget;
    _holderLayout = new QVBoxLayout(_holder);
    _holderLayout->setContentsMargins(0, 0, 0, 0);
    addField(_holder);
    _content = tabContent(_zone, _tab);
    _holderLayout->addWidget(_content);
    // Nothing to write: the button only closes.
    setOnSubmit(TextSubmit([]() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; }));
}

void HallSheet::selectTab(const QString &tab)
{
    // Picking the open tab again keeps its content as it is, without a rebuild.
    if (tab == _tab)
        return;
    // The new tab is stored before the strip is told, so a repeated signal for the same tab would
    // stop at the check above.
    _tab = tab;
    _tabs->setSelected(tab);
    if (_content) {
        _holderLayout->removeWidget(_content);
        // The old content leaves the layout at once but is deleted from the event loop, after the
        // signal that led here has been handled.
        _content->deleteLater();
    }
    _content = tabContent(_zone, _tab);
    _holderLayout->addWidget(_content);
}

// Each call builds a fresh widget for the caller to place. A tab name that matches no branch gives
// an empty one.
QWidget *HallSheet::tabContent(const ZoneRecord &z, const QString &tab)
{
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("zoneTab_") + tab);
    auto *col = plainColumn(w, Tl::Gap::item);
    // Compares the rows in hand with the full count, and adds a closing line only when Zones::more
    // has something to say.
    auto addMore = [col](qsizetype shown, qint64 count) {
        const QString more = Zones::more(shown, count);
        if (!more.isEmpty()) {
            auto *l = greyLine(more);
            l->setObjectName(QStringLiteral("zoneMore"));
            col->addWidget(l);
        }
    };
    if (tab == QLatin1String("guests")) {
        col->addWidget(greyLine(QStringLiteral("Сколько денег гость оставил в этом зале: время + бар")));
        if (z.money.isEmpty())
            col->addWidget(new EmptyNote(QStringLiteral("Нет данных")));
        QList<Line> list;
        // Places count from 1 in the order the record gives: the guest at index 0 gets "1. "
        // before the name.
        for (qsizetype i = 0; i < z.money.size(); ++i)
            list << Line{QString::number(i + 1) + QStringLiteral(". ") + z.money.at(i).guest, {}, money(z.money.at(i).sum)};
        if (!list.isEmpty())
            col->addWidget(lines(list));
        addMore(z.money.size(), z.moneyCount);
    } else if (tab == QLatin1String("orders")) {
        if (z.orders.isEmpty()) {
            col->addWidget(new EmptyNote(QStringLiteral("Заказов нет")));
            // Leaving here keeps both headings and the closing line off an empty tab.
            return w;
        }
        col->addWidget(heading(QStringLiteral("Чаще всего берут")));
        QList<Line> top;
        for (const ZoneTop &t : z.top)
            top << Line{t.name + QStringLiteral(" ×") + QString::number(t.qty), {}, money(t.sum)};
        if (!top.isEmpty())
            col->addWidget(lines(top));
        col->addWidget(heading(QStringLiteral("Все заказы")));
        QList<Line> list;
        for (const ZoneOrder &o : z.orders) {
            QString title = o.name;
            // One piece carries no mark; two are shown as " ×2" after the name.
            if (o.qty > 1)
                title += QStringLiteral(" ×") + QString::number(o.qty);
            QString note = o.when + QStringLiteral(" · ") + o.guest;
            if (!o.n.isEmpty())
                note += QStringLiteral(" · ПК ") + o.n;
            list << Line{title, note, money(o.sum)};
        }
        col->addWidget(lines(list));
        addMore(z.orders.size(), z.ordersCount);
    } else if (tab == QLatin1String("seats")) {
        if (z.seatList.isEmpty())
            col->addWidget(new EmptyNote(QStringLiteral("Посадок нет")));
        QList<Line> list;
        for (const ZoneSeat &s : z.seatList) {
            QString note = s.when + QStringLiteral(" · ПК ") + s.n;
            if (s.live)
                note += QStringLiteral(" · сидит сейчас");
            list << Line{s.guest, note, Zones::hrs(s.min)};
        }
        if (!list.isEmpty())
            col->addWidget(lines(list));
        addMore(z.seatList.size(), z.seatsCount);
    } else if (tab == QLatin1String("pcs")) {
        col->addWidget(greyLine(QStringLiteral("Какой ПК в зале приносит больше")));
        QList<Line> list;
        // The value is time plus bar, with both parts in the note: 5000 for time and 1500 from the
        // bar show as 6500.
        for (const ZonePc &p : Zones::pcsByTakings(z.pcs))
            list << Line{QStringLiteral("ПК ") + p.n,
                         QStringLiteral("время ") + money(p.time) + QStringLiteral(" · бар ") + money(p.bar)
                             + QStringLiteral(" · сидели ") + Zones::hrs(p.minutes),
                         money(p.time + p.bar)};
        if (!list.isEmpty())
            col->addWidget(lines(list));
    }
    return w;
}
