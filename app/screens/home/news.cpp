/*
 * Turns the home's answer and the unpaid wage bills into the news tiles and keeps them current on
 * the card. newsTiles() computes a plain description of each tile, its look together with what a
 * tap does, and NewsCard::sync() pours these into widgets it builds once. sync() runs for new home
 * data as well as for a change in the wages provider, so it reads both sources afresh each time. A
 * tap reads the home again for nothing: it retries the wages, opens a section or shows a sheet of
 * the entries already held.
 */
#include "screens/home/news.h"

#include <QLabel>
#include <QVBoxLayout>

#include "core/data/shift_state.h"
#include "core/formats.h"
#include "widgets/async_view.h"
#include "widgets/on_screen.h"
#include "widgets/page_blocks.h"
#include "widgets/sheet.h"
#include "widgets/sheet_form.h"
#include "widgets/text_style.h"

namespace {

// "—" for nothing, the money otherwise.
HomeTile::Data sumTile(const QString &title, qint64 sum, const QString &foot)
{
    // The dash follows the sum, not the number of entries: a list that adds up to 0 also shows a
    // grey "—", while its foot still tells of the entries.
    return {title, sum == 0 ? QStringLiteral("—") : money(sum), foot, false, sum == 0};
}

// Time for a row of the sheet: the parsed moment when there is one, else the text that came with
// the entry.
QString timeOf(const NewsEntry &e)
{
    if (e.at.isValid())
        return hhmm(e.at);
    return e.time;
}

QString shiftWord(qint64 n) { return plural(n, QStringLiteral("смена"), QStringLiteral("смены"), QStringLiteral("смен")); }

} // namespace

QString newsLinkText(const HomeNews &news)
{
    // The opening time is read for an open shift alone; a closed one gets a fixed text.
    return news.open ? QStringLiteral("смена с ") + hhmm(news.openedAt)
                     : QStringLiteral("прошлая смена (закрыта)");
}

// Returns the same nine tiles in the same order whatever the data holds, with empty cases shown as
// dashes. NewsCard relies on this, because it matches tiles to descriptions by index. A new tile
// must be added unconditionally, not just when it has something to show.
QList<NewsTileInfo> newsTiles(const HomeData &data, const QList<WageBill> &bills)
{
    // Lets a payload without news yield empty tiles instead of failing; NewsCard itself returns
    // before calling here in that case.
    const HomeNews news = data.news.value_or(HomeNews{});
    QList<NewsTileInfo> out;

    // Collections and withdrawals.
    {
        QString foot = QStringLiteral("не было");
        if (!news.coll.isEmpty()) {
            // The foot describes the first entry of the list, while the value sums all of them, so
            // with several entries the two are not meant to match.
            const NewsEntry &e = news.coll.first();
            foot = (e.type == OpType::withdrawal ? QStringLiteral("изъятие") : QStringLiteral("инкассация"))
                   + QLatin1Char(' ') + hhmm(e.at) + QStringLiteral(" · ") + e.by;
        }
        out << NewsTileInfo{QStringLiteral("news_coll"), sumTile(QStringLiteral("Инкассация"), newsSum(news.coll), foot),
                            QStringLiteral("Инкассация и изъятия"), news.coll, {}};
    }
    {
        QString foot = QStringLiteral("не было");
        if (!news.exp.isEmpty()) {
            const NewsEntry &e = news.exp.first();
            foot = hhmm(e.at) + QStringLiteral(" · ") + e.reason;
        }
        out << NewsTileInfo{QStringLiteral("news_exp"), sumTile(QStringLiteral("Расходы"), newsSum(news.exp), foot),
                            QStringLiteral("Расходы из кассы"), news.exp, {}};
    }
    {
        // Money given back to guests from the drawer in this shift.
        QString foot = QStringLiteral("не было");
        if (!news.refund.isEmpty()) {
            const NewsEntry &e = news.refund.first();
            foot = hhmm(e.at) + (e.guest.isEmpty() ? QString() : QStringLiteral(" · ") + e.guest);
        }
        // No sheet title or entries here: the section is set, and the tap handler looks at it
        // before it would open a sheet.
        out << NewsTileInfo{QStringLiteral("news_refund"), sumTile(QStringLiteral("Возврат гостю"), newsSum(news.refund), foot),
                            {}, {}, QStringLiteral("cash")};
    }
    out << NewsTileInfo{QStringLiteral("news_owner"),
                        sumTile(QStringLiteral("Взял директор"), newsSum(news.owner),
                                news.owner.isEmpty() ? QStringLiteral("не было")
                                                     : counted(news.owner.size(), QStringLiteral("раз"), QStringLiteral("раза"),
                                                               QStringLiteral("раз"))),
                        QStringLiteral("Взял директор"), news.owner, {}};
    {
        // With no bills the sum's dash goes with "вся оплачена". That holds just when the bills
        // were really read, which is why sync() overwrites this tile while they are loading or
        // failed.
        const qint64 total = wageBillsSum(bills);
        const QString foot = bills.isEmpty() ? QStringLiteral("вся оплачена")
                                             : QStringLiteral("к оплате: ") + QString::number(bills.size())
                                                   + QLatin1Char(' ') + shiftWord(bills.size());
        HomeTile::Data d = sumTile(QStringLiteral("Зарплаты"), total, foot);
        // Set after sumTile(), which leaves the alert off.
        d.alert = !bills.isEmpty();
        out << NewsTileInfo{QStringLiteral("news_wages"), d, {}, {}, QStringLiteral("invoices")};
    }
    {
        const ReceiptsDay r = data.invoices.value_or(ReceiptsDay{});
        HomeTile::Data d;
        d.title = QStringLiteral("Ежедневные платежи");
        // Waiting receipts take over the tile. With 2 waiting for 30 000 and 1 paid for 5 000, the
        // value is the 30 000 in amber, and the foot names the 2 receipts and then the 5 000 paid
        // today.
        if (r.waiting > 0) {
            d.value = money(r.waitingTotal);
            d.foot = QStringLiteral("к оплате · квитанций: ") + QString::number(r.waiting);
            if (r.paidCount != 0)
                d.foot += QStringLiteral(" · оплачено сегодня ") + money(r.paidTotal);
            d.alert = true;
        } else {
            // Nothing waits in this branch, so the value is what was paid today. The dash depends
            // on the paid sum and the foot on the paid count.
            d.dashed = r.paidTotal == 0;
            d.value = d.dashed ? QStringLiteral("—") : money(r.paidTotal);
            d.foot = r.paidCount == 0 ? QStringLiteral("всё оплачено")
                                      : QStringLiteral("оплачено сегодня · квитанций: ") + QString::number(r.paidCount);
        }
        out << NewsTileInfo{QStringLiteral("news_invoices"), d, {}, {}, QStringLiteral("invoices")};
    }
    {
        QString foot = QStringLiteral("за смену не оплачивали");
        if (!news.debt.isEmpty()) {
            QStringList guests;
            // Names at most two guests to keep the foot short, while the count before them covers
            // the whole list: 5 payments show "5 оплат" and two names.
            for (int i = 0; i < qMin(2, int(news.debt.size())); ++i)
                guests << news.debt[i].guest;
            foot = counted(news.debt.size(), QStringLiteral("оплата"), QStringLiteral("оплаты"), QStringLiteral("оплат"))
                   + QStringLiteral(" · ") + guests.join(QStringLiteral(", "));
        }
        out << NewsTileInfo{QStringLiteral("news_debt"),
                            sumTile(QStringLiteral("Оплачено неоплач. счетов"), newsSum(news.debt), foot),
                            QStringLiteral("Оплачено неоплаченных счетов"), news.debt, {}};
    }
    {
        const HallRounds rounds = news.rounds.value_or(HallRounds{});
        HomeTile::Data d;
        d.title = QStringLiteral("Обход зала");
        // The last round is optional and holds its time first and the text for the foot second; it
        // must be checked before either is read.
        if (rounds.last) {
            d.value = QStringLiteral("в ") + hhmm(rounds.last->first);
            d.foot = rounds.last->second + QStringLiteral(" · обходов: ") + QString::number(rounds.count);
        } else {
            d.value = QStringLiteral("—");
            d.dashed = true;
            d.foot = QStringLiteral("обхода ещё не было");
        }
        // Stands after both branches, so a late round is flagged whether or not there was an
        // earlier one.
        if (news.roundLate) {
            d.foot += QStringLiteral(" · пора!");
            d.alert = true;
        }
        out << NewsTileInfo{QStringLiteral("news_rounds"), d, {}, {}, QStringLiteral("hall")};
    }
    {
        HomeTile::Data d;
        d.title = QStringLiteral("Поломки ПК");
        if (news.issues.isEmpty()) {
            d.value = QStringLiteral("—");
            d.dashed = true;
            d.foot = QStringLiteral("всё работает");
        } else {
            d.value = QString::number(news.issues.size()) + QStringLiteral(" ПК");
            QStringList parts;
            // Numbers are padded to two digits, so PC 7 reads "ПК 07" and PC 12 stays "ПК 12". The
            // parts are joined into one line, which the tile cuts when it is too long.
            for (const PcIssue &i : news.issues)
                parts << QStringLiteral("ПК ") + QStringLiteral("%1").arg(i.pc, 2, 10, QLatin1Char('0'))
                             + QStringLiteral(" — ") + i.text;
            d.foot = parts.join(QStringLiteral(", "));
            d.alert = true;
        }
        out << NewsTileInfo{QStringLiteral("news_issues"), d, {}, {}, QStringLiteral("hall")};
    }
    return out;
}

NewsCard::NewsCard(const HomeData &data, GoFn go, QWidget *parent)
    : InfoCard(QStringLiteral("Orvo News"), parent), _data(data), _go(std::move(go))
{
    setObjectName(QStringLiteral("news"));
    // Fills the card at once from what is already known; the watch below then repeats it when the
    // wages change.
    sync();
    wagesProvider().watch(this, [this] { sync(); });
    OnScreen::showsData(this, &wagesProvider());
}

void NewsCard::setData(const HomeData &data)
{
    // Equal data needs no work here, and no wage change is lost by it, since those reach sync()
    // through the watch.
    if (data == _data)
        return;
    _data = data;
    sync();
}

// Brings the card in line with _data and the wages. Widgets are created on first need and
// afterwards shown or hidden, so the card can go from no shifts to news and back without
// rebuilding, and repeated calls are harmless.
void NewsCard::sync()
{
    if (!_data.news) {
        if (!_empty) {
            _empty = textLabel(QStringLiteral("Смен ещё не было"), Tl::Text::mutedLabel);
            _empty->setObjectName(QStringLiteral("newsEmpty"));
            addWidget(_empty);
        }
        _empty->show();
        // The grid, the dot and the link may not exist yet if the card has never had news, hence
        // the checks.
        if (_grid)
            _grid->hide();
        if (_dot)
            _dot->hide();
        if (link())
            link()->hide();
        return;
    }
    if (_empty)
        _empty->hide();
    const HomeNews &news = *_data.news;
    // Made here rather than in the constructor, so a card without news has no dot at all.
    if (!_dot) {
        _dot = openDot(news.open);
        setTrailing(_dot);
    }
    setDotOpen(_dot, news.open);
    _dot->show();
    setLink(newsLinkText(news), {});
    link()->show();

    const auto &wages = wagesProvider().value();
    // Missing wages become an empty bill list, which newsTiles() reads as all paid; the block
    // below must therefore follow directly.
    QList<NewsTileInfo> specs = newsTiles(_data, wages ? wages->bills : QList<WageBill>{});
    // Wages not read yet, or failed: the tile says so, never "all paid".
    if (const AsyncView::State state = AsyncView::stateOf(wagesProvider()); state != AsyncView::State::Data)
        for (NewsTileInfo &spec : specs)
            if (spec.key == QLatin1String("news_wages")) {
                // A failure shows the error text and offers another try; loading shows a waiting
                // text and leaves retry off, so a tap still opens the section.
                const bool failed = state == AsyncView::State::Error;
                spec.data = {spec.data.title, QStringLiteral("—"),
                             failed ? wagesProvider().errorText() + QStringLiteral(" — повторить")
                                    : QStringLiteral("загружаю…"),
                             false, true};
                spec.retry = failed;
            }
    // Built once, on the first news. Each tile's tap keeps its index, not its description, and
    // looks into _specs when pressed, so later data changes what a tap does without new tiles.
    if (!_grid) {
        _grid = new Grid3;
        addWidget(_grid);
        for (int i = 0; i < specs.size(); ++i) {
            auto *tile = new HomeTile(HomeTile::Kind::News, specs[i].data, [this, i] {
                const NewsTileInfo &s = _specs[i];
                // Has to come before the section check: a failed wages tile still carries its
                // section and would otherwise open it instead of reading again.
                if (s.retry) {
                    wagesProvider().refresh();
                    return;
                }
                if (!s.section.isEmpty()) {
                    _go(s.section);
                    return;
                }
                showNewsSheet(this, s.sheetTitle, link() ? link()->text() : QString(), s.entries);
            });
            tile->setObjectName(specs[i].key);
            _grid->addCell(tile);
            _tiles << tile;
        }
    }
    _grid->show();
    // The index is valid for _tiles because the number of descriptions never changes.
    for (int i = 0; i < specs.size(); ++i)
        _tiles[i]->setData(specs[i].data);
    // Stored on every pass, so the taps act on the same data the tiles now show.
    _specs = specs;
}

// ---- sheet ----

namespace {

// A read-only list on the sheet form: the title carries the sum of the entries, each entry is one
// row, and the submit button serves as the close button.
class NewsSheet : public SheetForm {
public:
    NewsSheet(const QString &title, const QString &subtitle, const QList<NewsEntry> &entries)
        : SheetForm(title + QStringLiteral(" · ") + money(newsSum(entries)), QStringLiteral("Закрыть"))
    {
        setObjectName(QStringLiteral("newsSheet"));
        setSubmitKey(QStringLiteral("newsClose"));
        if (!subtitle.isEmpty())
            setSubtitle(subtitle);
        if (entries.isEmpty())
            addField(new EmptyNote(QStringLiteral("За смену не было")));
        for (const NewsEntry &e : entries) {
            // The member of staff names the row when known, else the guest does.
            const QString who = !e.by.isEmpty() ? e.by : e.guest;
            QStringList note;
            for (const QString &part : {e.reason, e.text})
                if (!part.isEmpty())
                    note << part;
            // Adds the guest to the note just when the name above went to someone else. An entry
            // with both shows the guest here; one with a guest alone already has him in the row's
            // heading.
            if (!e.guest.isEmpty() && !e.by.isEmpty())
                note << e.guest;
            auto *row = new KV(timeOf(e) + QStringLiteral(" · ") + who, money(e.amount), note.join(QStringLiteral(" · ")),
                               Tl::text);
            row->setObjectName(QStringLiteral("newsEntry"));
            addField(row);
        }
        // There is nothing to send, so the submit finishes at once with an empty result.
        setOnSubmit([]() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; });
    }
};

} // namespace

void showNewsSheet(QWidget *context, const QString &title, const QString &subtitle, const QList<NewsEntry> &entries)
{
    openSheet(context, new NewsSheet(title, subtitle, entries));
}
