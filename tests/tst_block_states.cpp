// Every block that shows a provider, in each of its states: still loading
// (its placeholder, never its "nothing" words), failed (it says so and a tap
// reads again), empty (its "nothing" words), with data, and with data whose
// re-read failed (the data stays, marked, and the mark reads again). Then
// what a page derives from now, moving with the club clock while its data
// stays the same, and each page reading on its provider's rhythm: while it
// is seen, never while it is hidden.

#include <QJsonArray>
#include <QJsonObject>
#include <QHostAddress>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QTimerEvent>
#include <QTextDocumentFragment>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

#include "core/club_time.h"
#include "core/data/bills.h"
#include "core/data/bookings.h"
#include "core/data/calls.h"
#include "core/data/hall.h"
#include "core/data/home.h"
#include "core/data/invoices.h"
#include "core/data/orders.h"
#include "core/data/orvobank.h"
#include "core/data/payments.h"
#include "core/data/recon.h"
#include "core/data/redzone.h"
#include "core/data/wages.h"
#include "core/data/zones.h"
#include "core/formats.h"
#include "core/theme.h"
#include "core/formats.h"
#include "screens/bar/bar_shift_view.h"
#include "screens/bar/lounge_screen.h"
#include "screens/bills/debts_screen.h"
#include "screens/bookings/bookings_screen.h"
#include "screens/calls/calls_screen.h"
#include "screens/cash/cash_mini_cards.h"
#include "screens/hall/hall_screen.h"
#include "screens/home/daily_pay.h"
#include "screens/home/home_parts.h"
#include "screens/home/monthly.h"
#include "screens/home/news.h"
#include "screens/home/orvo_card.h"
#include "screens/invoices/invoice_notices.h"
#include "screens/invoices/invoices_screen.h"
#include "screens/lost/lost_screen.h"
#include "screens/orders/guest_orders_block.h"
#include "screens/orders/orders_screen.h"
#include "screens/orvobank/ob_cancel_sheet.h"
#include "screens/orvobank/ob_env_sheet.h"
#include "screens/orvobank/ob_envelopes.h"
#include "screens/orvobank/ob_feed.h"
#include "screens/orvobank/ob_history.h"
#include "screens/orvobank/ob_overview.h"
#include "screens/orvobank/ob_parts.h"
#include "screens/orvobank/ob_pending.h"
#include "screens/orvobank/ob_sales_card.h"
#include "screens/orvobank/ob_sheets.h"
#include "screens/orvobank/ob_start.h"
#include "screens/orvobank/ob_stats.h"
#include "screens/orvobank/orvobank_screen.h"
#include "screens/payments/payments_screen.h"
#include "screens/pc/pc_screen.h"
#include "screens/pc/pc_sheets.h"
#include "screens/recon/recon_screen.h"
#include "screens/redzone/redzone_screen.h"
#include "screens/settings/clubs_screen.h"
#include "screens/stock/inventory_screen.h"
#include "screens/shadow/shadow_screen.h"
#include "screens/stock/hoz_view.h"
#include "screens/zones/zones_screen.h"
#include "support/demo_scope.h"
#include "support/page_host.h"
#include "support/records.h"
#include "support/screenshots.h"
#include "support/test_scope.h"
#include "widgets/async_view.h"
#include "widgets/page_blocks.h"
#include "widgets/skeleton.h"

namespace {

const QString kFailure = QStringLiteral("Сбой чтения");

// 15:00 in the club.
const QDateTime kT0(QDate(2026, 12, 16), QTime(10, 0), Qt::UTC);

QString iso(const QDateTime &t) { return t.toString(Qt::ISODate); }

QJsonObject bookingAt(const QDateTime &start)
{
    return {{"bookings", QJsonArray{QJsonObject{{"id", "b1"},
                                                {"status", "BOOKED"},
                                                {"start", iso(start)},
                                                {"end", iso(start.addSecs(2 * 3600))},
                                                {"pcs", QJsonArray{3}},
                                                {"guest", "Арман"}}}}};
}

QJsonObject callAt(const QDateTime &at)
{
    return {{"calls", QJsonArray{QJsonObject{{"id", "c1"}, {"status", "NEW"}, {"pc", 5}, {"label", "Позвать"},
                                             {"at", iso(at)}}}}};
}

QJsonObject roundDue()
{
    return {{"live", QJsonObject{{"ok", true}, {"at", iso(kT0)}, {"busy", QJsonObject{}}}},
            {"clean", QJsonArray{}},
            {"round", QJsonObject{{"due", true}}}};
}


struct BlockCase {
    QString path;     // what the block reads
    QJsonValue empty; // an answer with nothing to show
    QJsonValue data;  // an answer with one thing
    std::function<QWidget *()> make;
    QString none = {}; // the block's words for "nothing"; empty: it says nothing then
    QString dataKey;  // a part that stands only with data
    QHash<QString, QJsonValue> beside = {}; // what else the block reads, answered alike in every state
    // A page whose failure goes before its data: a failed re-read takes the
    // data's place instead of marking it.
    bool failureFirst = false;
    // How the failure ends: " — повторить" on a card a tap reads again; a
    // card that only tells ends otherwise, and readAgain reads again.
    QString failedEnds = QStringLiteral(" — повторить");
    std::function<void(QWidget *)> readAgain = {};
    QString againPath = {}; // what reading again asks for, when not path
    // What stands while the first read runs, when not the kit's placeholder.
    QString loadingKey = {};
};

QJsonObject shadowShifts(const QJsonArray &rows)
{
    return {{"checked", rows.size()}, {"same", rows.size()}, {"different", 0}, {"errors", 0}, {"rows", rows}};
}

QJsonObject zonesMonth(const QJsonArray &zones)
{
    return {{"zones", zones}, {"hours", 720}};
}

QJsonObject soloHall()
{
    return {{"key", "solo"}, {"name", "SOLO"}, {"pcCount", 10}, {"total", 1000}, {"time", 800}, {"bar", 200},
            {"minutes", 600}, {"load", 0.3}, {"seats", 10}, {"guests", 4}, {"perPc", 100}};
}

// The owner's shadow check is pushed over a page: a holder stands for it.
QWidget *shadowPage()
{
    auto *holder = new QWidget;
    holder->setMinimumSize(800, 700);
    new ShadowScreen(holder);
    return holder;
}

QJsonObject hoz(const QJsonArray &items)
{
    return {{"items", items},
            {"moves", QJsonArray{}},
            {"month", QJsonObject{{"count", 0}, {"sum", 0}}},
            {"canIssue", false},
            {"canEdit", false}};
}

const QHash<QString, BlockCase> &blocks()
{
    static const QHash<QString, BlockCase> table{
        {"open bills card",
         {"/api/tabs", QJsonObject{{"open", QJsonArray{}}}, QJsonObject{{"open", QJsonArray{openBill({.pc = 12, .guest = "Арман"})}}},
          [] { return new TabsMini([] {}); }, "Открытых счетов нет", "tabMini_1"}},
        {"unpaid bills card",
         {"/api/redzone", QJsonObject{{"debts", QJsonArray{}}}, QJsonObject{{"debts", QJsonArray{debtJson(5, "g", "Ерлан", 700)}}},
          [] { return new RedMini([] {}); }, "Красная зона пуста", "redSum"}},
        {"daily payments",
         {"/api/invoices", QJsonObject{{"invoices", QJsonArray{}}},
          QJsonObject{{"canPay", true},
                      {"invoices", QJsonArray{QJsonObject{{"id", 301}, {"status", "WAITING"}, {"supplier", "Напитки"},
                                                          {"createdBy", "Алия"}, {"createdAt", "2026-12-13T05:00:00Z"},
                                                          {"amount", 84500}}}}},
          [] { return new DailyPay([] {}); }, "Платить сейчас ничего не нужно", "homePay_301"}},
        {"monthly payments",
         {"/api/payments", QJsonObject{{"alerts", QJsonArray{}}, {"reminders", QJsonArray{}}},
          QJsonObject{{"alerts", QJsonArray{"b"}},
                      {"reminders", QJsonArray{QJsonObject{
                                        {"id", "b"},
                                        {"title", "Интернет"},
                                        {"amount", 12000},
                                        {"usual", 12000},
                                        {"partial", QJsonObject{{"sum", 0}}},
                                        {"status", QJsonObject{{"state", "overdue"}, {"from", "2026-12-20"},
                                                               {"due", "2026-12-25"}, {"days", 5}}}}}}},
          [] { return new Monthly([] {}); }, "Все платежи оплачены вовремя", "monthlyPay_b"}},
        {"shift money",
         {"/api/shift/current", QJsonObject{{"shift", QJsonValue::Null}},
          QJsonObject{{"shift", QJsonObject{{"id", 1}, {"openedAt", "2026-12-15T04:00:00Z"}}},
                      {"summary", QJsonObject{{"expectedCash", 20000}}}},
          [] { return new OrvoCard([](const QString &) {}); }, "Смена не открыта", "homeCash",
          {{"/api/todo", QJsonObject{{"open", true}, {"left", 0}}}}}},
        {"open bills page",
         {"/api/tabs", QJsonObject{{"open", QJsonArray{}}, {"history", QJsonArray{}}},
          QJsonObject{{"open", QJsonArray{openBill({.pc = 12, .guest = "Арман"})}}}, [] { return new DebtsScreen; }, "Все расплатились ✓",
          "drag_1"}},
        {"red zone page",
         {"/api/redzone", QJsonObject{{"debts", QJsonArray{}}}, QJsonObject{{"debts", QJsonArray{debtJson(5, "g", "Ерлан", 700)}}},
          [] { return new RedzoneScreen; }, "Все долги погашены ✓", "redTable"}},
        {"lost things page",
         {"/api/lost", QJsonObject{{"items", QJsonArray{}}},
          QJsonObject{{"items", QJsonArray{QJsonObject{{"id", 12}, {"status", "STORED"}, {"what", "Ключи"}}}}},
          [] { return new LostScreen; }, "Потерянных вещей пока нет", "lostGrid"}},
        {"household goods",
         {"/api/hoz", hoz({}),
          hoz({QJsonObject{{"id", 1}, {"name", "Губки"}, {"unit", "шт"}, {"stock", 4}, {"minStock", 2},
                           {"price", 0}, {"low", false}}}),
          [] { return new HozView; }, "Хоз. товаров пока нет", "hozItems"}},
        {"lounge",
         {"/api/orders", QJsonObject{{"orders", QJsonArray{}}},
          QJsonObject{{"shift", QJsonObject{{"id", 42}}},
                      {"orders", QJsonArray{}},
                      {"tickets", QJsonArray{QJsonObject{{"id", 1}, {"status", "NEW"}}}}},
          [] { return new LoungeScreen; }, "Откройте смену", "loungeTickets"}},
        {"bar's shift",
         {"/api/bar/shift", QJsonObject{},
          QJsonObject{{"shift", QJsonObject{{"number", 42}}},
                      {"totals", QJsonObject{{"count", 0}, {"items", 0}, {"total", 0}}},
                      {"sales", QJsonArray{}}},
          [] { return new BarShiftView; }, "Смена закрыта", "barShiftTitle"}},
        {"guest calls page",
         {"/api/calls", QJsonObject{{"calls", QJsonArray{}}}, callAt(kT0), [] { return new CallsScreen; },
          "Никто не ждёт", "call_c1"}},
        {"club requests",
         {"/api/platform/requests", QJsonObject{{"requests", QJsonArray{}}},
          QJsonObject{{"requests", QJsonArray{QJsonObject{{"id", "17"}, {"status", "NEW"}, {"clubName", "Арена"}}}}},
          [] { return new PlatformClubsScreen; }, "", "request_17",
          {{"/api/platform/clubs", QJsonObject{{"clubs", QJsonArray{}}}}}}},
        {"money card's shift tasks",
         {"/api/todo", QJsonObject{{"open", true}, {"left", 0}}, QJsonObject{{"open", true}, {"left", 2}},
          [] { return new OrvoCard([](const QString &) {}); }, "", "homeTasks",
          {{"/api/shift/current",
            QJsonObject{{"shift", QJsonObject{{"id", 1}, {"openedAt", "2026-12-15T04:00:00Z"}}}}}}}},
        {"money page feed",
         {"/api/orvobank/feed", QJsonObject{{"list", QJsonArray{}}},
          QJsonObject{{"list", QJsonArray{QJsonObject{{"what", "ПК"}, {"wallet", "kaspi"}, {"amount", 500}}}}},
          [] { return new ObFeedCard; }, "Пока тихо", "obFeedAmount"}},
        {"money page sales",
         {"/api/orvobank/sales?p=month",
          QJsonObject{{"total", 0}, {"label", "этот месяц"}},
          QJsonObject{{"total", 1000}, {"time", 600}, {"bar", 400}, {"label", "этот месяц"}, {"vs", "прошлый месяц"}},
          [] { return new ObSalesCard; }, "продаж пока нет", "salesKpis"}},
        {"monthly payments page",
         {"/api/payments", QJsonObject{{"alerts", QJsonArray{}}, {"reminders", QJsonArray{}}},
          QJsonObject{{"alerts", QJsonArray{}},
                      {"reminders", QJsonArray{QJsonObject{
                                        {"id", "b"},
                                        {"title", "Интернет"},
                                        {"amount", 12000},
                                        {"usual", 12000},
                                        {"partial", QJsonObject{{"sum", 0}}},
                                        {"status", QJsonObject{{"state", "overdue"}, {"from", "2026-12-20"},
                                                               {"due", "2026-12-25"}, {"days", 5}}}}}}},
          [] { return new PaymentsScreen; }, "Список пуст", "rem_b"}},
        // Positional fields past dataKey went wrong once (one short, two
        // swapped): these rows name theirs.
        {"shadow check page",
         {.path = "/api/shadow/shifts",
          .empty = shadowShifts({}),
          .data = shadowShifts({QJsonObject{{"number", 41}, {"diff", 0}}}),
          .make = shadowPage,
          .dataKey = "shadowRow_41",
          .failureFirst = true,
          .loadingKey = "shadowLoading"}},
        {"halls page",
         {.path = Zones::path(clubMonth(), false),
          .empty = zonesMonth({}),
          .data = zonesMonth({soloHall()}),
          .make = [] { return new ZonesScreen; },
          .dataKey = "zone_solo",
          .failureFirst = true,
          .failedEnds = QStringLiteral(". Нажмите «Обновить» через минуту."),
          .readAgain = [](QWidget *w) { QTest::mouseClick(w->findChild<QWidget *>("znRefresh"), Qt::LeftButton); },
          .againPath = Zones::path(clubMonth(), true),
          .loadingKey = "znLoading"}},
    };
    return table;
}

// Whether a visible label under root says text.
bool says(QWidget *root, const QString &text)
{
    for (QLabel *label : root->findChildren<QLabel *>())
        if (label->isVisibleTo(root) && QTextDocumentFragment::fromHtml(label->text()).toPlainText().contains(text))
            return true;
    return false;
}

bool skeleton(QWidget *root)
{
    for (QWidget *w : root->findChildren<QWidget *>())
        if ((qobject_cast<Skeleton *>(w) || qobject_cast<PageSkeleton *>(w)) && w->isVisibleTo(root))
            return true;
    return false;
}

// What stands while the first read runs: the kit's placeholder, or the
// block's own part.
QString loadingPart;
bool placeholder(QWidget *root)
{
    if (!loadingPart.isEmpty()) {
        for (QWidget *w : root->findChildren<QWidget *>(loadingPart))
            if (w->isVisibleTo(root))
                return true;
        return false;
    }
    return skeleton(root);
}

// The failure the block shows, card or line, with its text.
QWidget *failure(QWidget *root, QString *text = nullptr)
{
    for (auto *card : root->findChildren<ErrorRetry *>())
        if (card->isVisibleTo(root)) {
            if (text)
                *text = card->text();
            return card;
        }
    for (auto *line : root->findChildren<ErrorLine *>())
        if (line->isVisibleTo(root)) {
            if (text)
                *text = line->text();
            return line;
        }
    return nullptr;
}

// What the block offers to read again after a failure: a tap on the
// failure, or the block's own way.
void readAgain(const BlockCase &b, QWidget *w)
{
    if (b.readAgain) {
        b.readAgain(w);
        return;
    }
    QWidget *error = failure(w);
    if (auto *card = qobject_cast<ErrorRetry *>(error))
        Q_EMIT card->retry();
    else if (error)
        Q_EMIT static_cast<ErrorLine *>(error)->retry();
}

// The "Не обновилось · Повторить" mark over data, if one stands.
StaleMark *staleMark(QWidget *root)
{
    for (auto *mark : root->findChildren<StaleMark *>())
        if (mark->isVisibleTo(root))
            return mark;
    return nullptr;
}

// Every view under root shows what it read.
bool allData(QWidget *root)
{
    const QList<AsyncView *> views = root->findChildren<AsyncView *>();
    return !views.isEmpty() && std::ranges::all_of(views, [](AsyncView *v) { return v->state() == AsyncView::State::Data; });
}

// No view under root still waits for its first answer.
bool read(QWidget *root)
{
    const QList<AsyncView *> views = root->findChildren<AsyncView *>();
    return std::ranges::none_of(views, [](AsyncView *v) { return v->state() == AsyncView::State::Loading; });
}

// Every view of p under root shows its data (a page may read more beside it).
bool showsData(QWidget *root, const ProviderBase *p)
{
    int seen = 0;
    for (AsyncView *v : root->findChildren<AsyncView *>())
        if (v->provider() == p) {
            if (v->state() != AsyncView::State::Data)
                return false;
            ++seen;
        }
    return seen > 0;
}

bool shown(QWidget *root, const QString &key)
{
    QWidget *w = root->findChild<QWidget *>(key);
    return w && w->isVisibleTo(root);
}


QString statValue(QWidget *page, const char *stats, int index)
{
    auto *s = page->findChild<Stats *>(QLatin1String(stats));
    return s && s->items().size() > index ? s->items().at(index).value : QString();
}

struct ClockCase {
    QString path;
    QJsonObject answer;
    std::function<QWidget *(QWidget *)> make;
    std::function<QString(QWidget *)> read;
    // The page shows what it read, where it can be seen: a text read before
    // may be the one it had with nothing read yet.
    std::function<bool(QWidget *)> ready;
};

QLabel *callWhen(QWidget *page) { return page->findChild<QLabel *>("callWhen_c1"); }

// PC 7 freed by Арман at the answer's moment: on the map's list of who
// stood up, on the hall's card to clean, and in the PC's sheet.
QJsonObject stoodUp()
{
    const QJsonObject freed{{"n", 7}, {"guest", "Арман"}, {"stopped", "15:00"}, {"stopAt", iso(kT0)}, {"minutesAgo", 0}};
    return {{"live", QJsonObject{{"ok", true}, {"at", iso(kT0)}, {"busy", QJsonObject{}}, {"ended", QJsonArray{freed}}}},
            {"clean", QJsonArray{freed}}};
}

// The text of a row's line that tells an age.
QString agoIn(QWidget *row)
{
    if (!row)
        return {};
    for (auto *label : row->findChildren<QLabel *>())
        if (label->text().endsWith(QStringLiteral("назад")) || label->text().endsWith(QStringLiteral("только что")))
            return label->text();
    return {};
}

// The "Встал" line of PC 7's sheet open over the map.
KV *stoodLine(QWidget *page)
{
    PcSheet *sheet = openSheetOver<PcSheet>(page->window());
    return sheet ? sheet->findChild<KV *>("pcStood") : nullptr;
}

// Арман plays at PC 7 with 17 and a half minutes left as the answer came.
QJsonObject playing()
{
    const QJsonObject player{{"guest", "Арман"}, {"packet", "Стандарт"}, {"leftMin", 17.5}, {"minutes", 30},
                             {"since", "14:30"}, {"sinceAt", iso(kT0)}};
    return {{"live", QJsonObject{{"ok", true}, {"at", iso(kT0)}, {"busy", QJsonObject{{"7", player}}}}}};
}

// The "Встанет" line of PC 7's sheet open over the map.
KV *leftLine(QWidget *page)
{
    PcSheet *sheet = openSheetOver<PcSheet>(page->window());
    return sheet ? sheet->findChild<KV *>("pcLeft") : nullptr;
}

const QHash<QString, ClockCase> &clockCases()
{
    static const QHash<QString, ClockCase> table{
        {"booking late",
         {"/api/bookings", bookingAt(kT0), [](QWidget *host) { return new BookingsScreen(host); },
          [](QWidget *page) { return statValue(page, "bkStats", 2); },
          [](QWidget *) { return bookingsProvider().hasValue(); }}},
        {"booking soon",
         {"/api/bookings", bookingAt(kT0.addSecs(31 * 60)), [](QWidget *host) { return new BookingsScreen(host); },
          [](QWidget *page) { return statValue(page, "bkStats", 1); },
          [](QWidget *) { return bookingsProvider().hasValue(); }}},
        {"call age",
         {"/api/calls", callAt(kT0), [](QWidget *host) { return new CallsScreen(host); },
          [](QWidget *page) {
              auto *when = callWhen(page);
              return when ? when->text().section(QStringLiteral(" · "), 1) : QString();
          },
          [](QWidget *page) { return callWhen(page) && callWhen(page)->isVisible(); }}},
        {"call today",
         {"/api/calls", callAt(kT0.addSecs(8 * 3600 + 59 * 60)), [](QWidget *host) { return new CallsScreen(host); },
          [](QWidget *page) { return statValue(page, "callsStats", 1); },
          [](QWidget *) { return callsProvider().hasValue(); }}},
        {"round re-alarm",
         {"/api/hall", roundDue(), [](QWidget *host) { return new HallScreen(host); },
          [](QWidget *page) {
              const auto &last = static_cast<HallScreen *>(page)->signalState().lastRound;
              return last ? iso(*last) : QString();
          },
          [](QWidget *) { return hallProvider().hasValue(); }}},
        {"pc map: stood up",
         {"/api/hall", stoodUp(), [](QWidget *host) { return new PcScreen([](const QString &) {}, host); },
          [](QWidget *page) { return agoIn(page->findChild<QWidget *>("ended_7")); },
          [](QWidget *page) { return page->findChild<QWidget *>("ended_7") != nullptr; }}},
        {"hall: stood up",
         {"/api/hall", stoodUp(), [](QWidget *host) { return new HallScreen(host); },
          [](QWidget *page) { return agoIn(page->findChild<QWidget *>("hallCleanCard_7")); },
          [](QWidget *page) { return page->findChild<QWidget *>("hallCleanCard_7") != nullptr; }}},
        {"pc sheet: stood up",
         {"/api/hall", stoodUp(), [](QWidget *host) { return new PcScreen([](const QString &) {}, host); },
          [](QWidget *page) {
              KV *line = stoodLine(page);
              return line ? line->value() : QString();
          },
          [](QWidget *page) {
              // A tap on PC 7 of the map opens its sheet once the hall came.
              if (!stoodLine(page) && hallProvider().hasValue() && !openSheetOver<PcSheet>(page->window()))
                  static_cast<PcScreen *>(page)->tapPc(7);

              return stoodLine(page) != nullptr;
          }}},
        {"pc sheet: time left",
         {"/api/hall", playing(), [](QWidget *host) { return new PcScreen([](const QString &) {}, host); },
          [](QWidget *page) {
              KV *line = leftLine(page);
              return line ? line->value() + (line->valueColor() == Tl::amber ? QStringLiteral(" amber") : QString())
                          : QString();
          },
          [](QWidget *page) {
              if (!leftLine(page) && hallProvider().hasValue() && !openSheetOver<PcSheet>(page->window()))
                  static_cast<PcScreen *>(page)->tapPc(7);
              return leftLine(page) != nullptr;
          }}},
    };
    return table;
}

// A minute goes by without waiting for it: every timer under roots that is
// due within it fires once. Returns how many fired.
int passAMinute(const QList<QObject *> &roots)
{
    QList<QTimer *> timers;
    for (QObject *root : roots)
        timers << root->findChildren<QTimer *>();
    int fired = 0;
    for (QTimer *timer : std::as_const(timers))
        if (timer->isActive() && timer->remainingTime() <= ClubTime::minuteMs) {
            QTimerEvent beat(timer->timerId());
            QCoreApplication::sendEvent(timer, &beat);
            ++fired;
        }
    QCoreApplication::processEvents();
    return fired;
}

struct PollCase {
    QString path;
    QJsonObject answer;
    std::function<QWidget *(QWidget *)> make;
    std::function<ProviderBase *()> provider;
    int periodMs; // while the page is seen; 0: no timer
    int hiddenMs = 0; // while it is not (the hall keeps the badge's rhythm)
    QHash<QString, QJsonValue> beside = {}; // what else is read, answered alike
};

const QHash<QString, PollCase> &pollCases()
{
    static const QHash<QString, PollCase> table{
        {"bookings", {"/api/bookings", bookingAt(kT0), [](QWidget *h) { return new BookingsScreen(h); },
                      [] { return &bookingsProvider(); }, 30000}},
        {"calls", {"/api/calls", callAt(kT0), [](QWidget *h) { return new CallsScreen(h); },
                   [] { return &callsProvider(); }, 15000}},
        {"hall", {"/api/hall", roundDue(), [](QWidget *h) { return new HallScreen(h); }, [] { return &hallProvider(); },
                  20000, 30000}},
        {"pc map", {"/api/hall", roundDue(), [](QWidget *h) { return new PcScreen([](const QString &) {}, h); },
                    [] { return &hallProvider(); }, 20000, 30000}},
        {"orders", {"/api/orders", QJsonObject{{"orders", QJsonArray{}}}, [](QWidget *h) { return new OrdersScreen(h); },
                    [] { return &ordersProvider(); }, 10000}},
        {"red zone page", {"/api/redzone", QJsonObject{{"debts", QJsonArray{debtJson(5, "g", "Ерлан", 700)}}},
                           [](QWidget *h) { return new RedzoneScreen(h); }, [] { return &redzoneProvider(); }, 30000}},
        {"open bills page", {"/api/tabs", QJsonObject{{"open", QJsonArray{openBill({.pc = 12, .guest = "Арман"})}}},
                             [](QWidget *h) { return new DebtsScreen(h); }, [] { return &tabsProvider(); }, 30000}},
        {"invoices", {"/api/invoices", QJsonObject{{"invoices", QJsonArray{}}},
                      [](QWidget *h) { return new InvoicesScreen(h); }, [] { return &invoicesProvider(); }, 0}},
        {"monthly payments", {"/api/payments", QJsonObject{{"reminders", QJsonArray{}}},
                              [](QWidget *h) { return new PaymentsScreen(h); }, [] { return &paymentsProvider(); }, 0}},
    };
    return table;
}

// Lists kept by id: the invoice notices of the cash dashboard and the guest
// orders block. An unpaid invoice this cashier sent that the director
// decided on is a notice; a guest order not given out is a card.
QJsonObject decided(int id, qint64 amount, bool seen = false)
{
    return {{"id", id}, {"status", "CANCELLED"}, {"supplier", "Напитки"}, {"amount", amount},
            {"createdAt", "2026-12-01T10:00:00Z"}, {"createdBy", "Алия"}, {"createdById", 4}, {"seen", seen},
            {"photoIds", QJsonArray{}}};
}

QJsonObject invoicesOf(const QJsonArray &invoices) { return {{"invoices", invoices}, {"me", 4}}; }

QJsonObject guestOrder(const QString &key, bool done = false)
{
    return {{"key", key}, {"pc", "PC7"}, {"source", "cabinet"}, {"guest", "Данияр"},
            {"items", QJsonArray{QJsonObject{{"name", "Кола"}, {"qty", 2}}}}, {"amount", 1500},
            {"done", done ? QJsonValue(QJsonObject{{"by", "Алия"}, {"at", "2026-12-16T10:00:00Z"}}) : QJsonValue()}};
}

QJsonObject ordersOf(const QJsonArray &orders, const QString &syncedAt)
{
    return {{"orders", orders}, {"lounge", QJsonArray{}}, {"canPunch", true}, {"shift", QJsonObject{{"id", 42}}},
            {"syncedAt", syncedAt}};
}

struct KeptList {
    QString path;
    QString role;
    QStringList rights;
    std::function<QWidget *()> make;
    std::function<ProviderBase *()> provider;
};

// A page over the sample club's own back end, and what it polls.
struct DemoPage {
    std::function<QWidget *()> make;
    std::function<ProviderBase *()> provider;
};

const QMap<QString, KeptList> &keptLists()
{
    static const QMap<QString, KeptList> table{
        {"notices", {"/api/invoices", "CASHIER", {"cash:open_shift"}, [] { return new InvoiceNotices; },
                     [] { return &invoicesProvider(); }}},
        {"guest orders", {"/api/orders", "CASHIER", {"bar:sell_products"}, [] { return new GuestOrdersBlock(false); },
                          [] { return &ordersProvider(); }}},
    };
    return table;
}

const QHash<QString, DemoPage> &demoPages()
{
    static const QHash<QString, DemoPage> table{
        {"bookings", {[] { return new BookingsScreen; }, [] { return &bookingsProvider(); }}},
        {"guest calls", {[] { return new CallsScreen; }, [] { return &callsProvider(); }}},
        {"hall", {[] { return new HallScreen; }, [] { return &hallProvider(); }}},
        {"pc map", {[] { return new PcScreen([](const QString &) {}); }, [] { return &hallProvider(); }}},
        {"orders", {[] { return new OrdersScreen; }, [] { return &ordersProvider(); }}},
        {"money page", {[] { return new OrvoBankScreen([](const QString &) {}); }, [] { return &orvoBankProvider(); }}},
        {"reconciliation", {[] { return new ReconScreen; }, [] { return &reconProvider(); }}},
        {"red zone page", {[] { return new RedzoneScreen; }, [] { return &redzoneProvider(); }}},
        {"open bills page", {[] { return new DebtsScreen; }, [] { return &tabsProvider(); }}},
    };
    return table;
}

// The sample club's back end goes down as a stopped process does: it stops
// listening and every open connection drops.
void stopDemo(DemoBackend &backend)
{
    for (QTcpServer *server : backend.findChildren<QTcpServer *>()) {
        server->close();
        for (QTcpSocket *socket : server->findChildren<QTcpSocket *>())
            socket->abort();
    }
}

// It comes back on the same port, with the same state.
bool restartDemo(DemoBackend &backend)
{
    const int port = QUrl(backend.base()).port();
    const QList<QTcpServer *> servers = backend.findChildren<QTcpServer *>();
    return !servers.isEmpty() && std::ranges::all_of(servers, [port](QTcpServer *server) {
        return server->listen(QHostAddress::LocalHost, quint16(port));
    });
}

// The page's rhythm made quick, whichever of its two runs while it is seen.
void quickPolls(ProviderBase *p, int ms)
{
    if (p->pollPeriod() != p->pollInterval())
        p->setShownPollInterval(ms);
    else
        p->setPollInterval(ms);
}

} // namespace

class TestBlockStates : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        Shots::prepareApp();
        startScopesStill();
    }

    void states_data()
    {
        QTest::addColumn<QString>("block");
        QTest::addColumn<QString>("state");
        QStringList names = blocks().keys();
        names.sort();
        for (const QString &name : names)
            for (const char *state : {"loading", "failed", "empty", "data", "failed after data"})
                QTest::newRow(qPrintable(name + QStringLiteral(": ") + QLatin1String(state))) << name << state;
    }
    void states()
    {
        QFETCH(QString, block);
        QFETCH(QString, state);
        const BlockCase &b = blocks()[block];
        loadingPart = b.loadingKey;
        TestScope t;
        t.signIn("OWNER");
        for (auto it = b.beside.cbegin(); it != b.beside.cend(); ++it)
            t.backend.on("GET", it.key(), 200, it.value());
        if (state == QLatin1String("loading"))
            t.backend.never("GET", b.path);
        else if (state == QLatin1String("failed"))
            t.backend.on("GET", b.path, 500, QJsonObject{{"message", kFailure}});
        else
            t.backend.on("GET", b.path, 200, state == QLatin1String("empty") ? b.empty : b.data);

        QWidget window;
        window.resize(1280, 900);
        auto *column = new QVBoxLayout(&window);
        QWidget *w = b.make();
        column->addWidget(w);
        window.show();
        QVERIFY(waitUntil([&] { return t.backend.count("GET", b.path) >= 1; }));

        if (state == QLatin1String("loading")) {
            QVERIFY(waitUntil([&] { return placeholder(w); }));
            QVERIFY(!failure(w));
        } else if (state == QLatin1String("failed")) {
            QString text;
            QVERIFY(waitUntil([&] { return failure(w, &text) != nullptr; }));
            QVERIFY2(text.startsWith(kFailure) && text.endsWith(b.failedEnds), qPrintable(text));
            // The tap reads again and the data comes.
            const QString again = b.againPath.isEmpty() ? b.path : b.againPath;
            t.backend.on("GET", again, 200, b.data);
            const int reads = t.backend.count("GET", again);
            readAgain(b, w);
            QVERIFY(t.backend.count("GET", again) > reads || waitUntil([&] { return t.backend.count("GET", again) > reads; }));
            QVERIFY(waitUntil([&] { return shown(w, b.dataKey); }));
            QVERIFY(!failure(w));
        } else if (state == QLatin1String("empty")) {
            // A block with no words for nothing shows its data, none of it.
            if (b.none.isEmpty())
                QVERIFY(waitUntil([&] { return allData(w); }));
            else
                QVERIFY(waitUntil([&] { return says(w, b.none); }));
            QVERIFY(!placeholder(w));
            QVERIFY(!shown(w, b.dataKey));
        } else if (state == QLatin1String("data")) {
            // Every part the block reads lands; none keeps a placeholder.
            QVERIFY(waitUntil([&] { return shown(w, b.dataKey) && !placeholder(w); }));
        } else {
            QVERIFY(waitUntil([&] { return shown(w, b.dataKey); }));
            QVERIFY(!staleMark(w));
            // A re-read as a poll makes it, and it fails: the data stays, marked.
            t.backend.on("GET", b.path, 500, QJsonObject{{"message", kFailure}});
            for (AsyncView *view : w->findChildren<AsyncView *>())
                if (view->provider() && !view->provider()->inFlight())
                    view->provider()->refresh(true);
            if (b.failureFirst) {
                // The failure takes the data's place; reading again brings it back.
                QString text;
                QVERIFY(waitUntil([&] { return failure(w, &text) != nullptr; }, 15000));
                QVERIFY2(text.startsWith(kFailure) && text.endsWith(b.failedEnds), qPrintable(text));
                QVERIFY(!shown(w, b.dataKey));
                QVERIFY(!placeholder(w));
                t.backend.on("GET", b.againPath.isEmpty() ? b.path : b.againPath, 200, b.data);
                readAgain(b, w);
                QVERIFY(waitUntil([&] { return shown(w, b.dataKey) && !failure(w); }));
                QVERIFY(!says(w, kFailure));
                return;
            }
            QVERIFY(waitUntil([&] { return staleMark(w) != nullptr; }));
            QVERIFY(shown(w, b.dataKey));
            QVERIFY(!failure(w));
            QVERIFY(!placeholder(w));
            // The mark reads again; read, it goes.
            t.backend.on("GET", b.path, 200, b.data);
            Q_EMIT staleMark(w)->retry();
            QVERIFY(waitUntil([&] { return staleMark(w) == nullptr; }));
            QVERIFY(shown(w, b.dataKey));
        }
        // Never "nothing" before the data said so.
        if (state != QLatin1String("empty") && !b.none.isEmpty())
            QVERIFY2(!says(w, b.none), qPrintable(b.none));
        QVERIFY(state == QLatin1String("failed") || !failure(w));
    }

    // A re-read keeps every row whose item is still there as the same
    // widget, its texts updated in place: only a new item makes a row and
    // only an item gone takes one. An equal list as a poll moves nothing.
    void rowsKeptOnReRead_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QJsonObject>("first");
        QTest::addColumn<QJsonObject>("second");
        QTest::addColumn<QStringList>("kept");
        QTest::addColumn<QStringList>("gone");
        QTest::addColumn<QStringList>("made");
        QTest::addColumn<QString>("says");
        const QJsonObject two = invoicesOf({decided(5, 100), decided(6, 200)});
        QTest::newRow("notices: another invoice came")
            << "notices" << two
            << invoicesOf({decided(5, 100), decided(6, 200), QJsonObject{{"id", 9}, {"status", "WAITING"}, {"supplier", "Снеки"}, {"amount", 70}, {"createdById", 8}}})
            << QStringList{"noticeDecision_5", "noticeDecision_6"} << QStringList{} << QStringList{} << QString();
        QTest::newRow("notices: one changed, in place")
            << "notices" << two << invoicesOf({decided(5, 300), decided(6, 200)})
            << QStringList{"noticeDecision_5", "noticeDecision_6"} << QStringList{} << QStringList{}
            // As the label reads as plain text: a plain space for the figure's nbsp.
            << QString(QStringLiteral("Директор отменил квитанцию Напитки · ") + money(qint64(300))).replace(QChar(0x00A0), u' ');
        QTest::newRow("notices: one added, one seen")
            << "notices" << two << invoicesOf({decided(5, 100), decided(6, 200, true), decided(7, 50)})
            << QStringList{"noticeDecision_5"} << QStringList{"noticeDecision_6"} << QStringList{"noticeDecision_7"}
            << QString();
        const QJsonObject orders = ordersOf({guestOrder("1"), guestOrder("2")}, "2026-12-16T10:00:00Z");
        QTest::newRow("orders: the same, a new sync time")
            << "guest orders" << orders << ordersOf({guestOrder("1"), guestOrder("2")}, "2026-12-16T10:00:10Z")
            << QStringList{"order_1", "order_2"} << QStringList{} << QStringList{} << QString();
        QTest::newRow("orders: one added first")
            << "guest orders" << orders
            << ordersOf({guestOrder("3"), guestOrder("1"), guestOrder("2")}, "2026-12-16T10:00:10Z")
            << QStringList{"order_1", "order_2"} << QStringList{} << QStringList{"order_3"}
            << QStringLiteral("3 не выдано");
        QTest::newRow("orders: one given out")
            << "guest orders" << orders << ordersOf({guestOrder("1", true), guestOrder("2")}, "2026-12-16T10:00:10Z")
            << QStringList{"order_2"} << QStringList{"order_1"} << QStringList{} << QStringLiteral("1 не выдано");
    }
    void rowsKeptOnReRead()
    {
        QFETCH(QString, list);
        QFETCH(QJsonObject, first);
        QFETCH(QJsonObject, second);
        QFETCH(QStringList, kept);
        QFETCH(QStringList, gone);
        QFETCH(QStringList, made);
        QFETCH(QString, says);
        const KeptList &c = keptLists()[list];
        TestScope t;
        t.signIn(c.role, c.rights);
        t.backend.on("GET", c.path, 200, first);
        QWidget host;
        host.resize(600, 900);
        auto *column = new QVBoxLayout(&host);
        QWidget *w = c.make();
        column->addWidget(w, 0, Qt::AlignTop);
        host.show();
        QVERIFY(waitUntil([&] { return w->isVisible() && w->findChild<QWidget *>(kept.first()); }));
        QHash<QString, QPointer<QWidget>> before;
        for (const QString &key : kept + gone)
            before.insert(key, w->findChild<QWidget *>(key));
        const auto rows = [&] { return w->findChildren<QWidget *>(QRegularExpression("^(order|noticeDecision|noticeArrival)_\\d+$")).size(); };
        const qsizetype rowsBefore = rows();

        // An equal poll, then the next list: each read asked once nothing
        // runs, and landed.
        ProviderBase *p = c.provider();
        const auto reRead = [&](const QJsonObject &answer) {
            if (!waitUntil([&] { return !p->inFlight(); }))
                return false;
            t.backend.on("GET", c.path, 200, answer);
            const int reads = t.backend.count("GET", c.path);
            p->refresh(true);
            return waitUntil([&] { return t.backend.count("GET", c.path) > reads && !p->inFlight(); });
        };
        QVERIFY(reRead(first));
        QVERIFY(reRead(second));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        for (const QString &key : kept) {
            QVERIFY2(before.value(key), qPrintable(key));
            QCOMPARE(w->findChildren<QWidget *>(key), QList<QWidget *>{before.value(key).data()});
        }
        for (const QString &key : gone) {
            QVERIFY2(!w->findChild<QWidget *>(key), qPrintable(key));
            QVERIFY2(!before.value(key), qPrintable(key + QStringLiteral(" still alive")));
        }
        for (const QString &key : made)
            QVERIFY2(w->findChild<QWidget *>(key), qPrintable(key));
        QCOMPARE(rows(), rowsBefore - gone.size() + made.size());
        if (!says.isEmpty())
            QVERIFY2(::says(w, says), qPrintable(says));
    }

    // The news' wages tile reads the wages beside the home's answer: it
    // waits for them and tells their failure, never "all paid" meanwhile.
    void newsWagesTile_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("foot");
        QTest::newRow("loading") << "loading" << "загружаю…";
        QTest::newRow("failed") << "failed" << kFailure + QStringLiteral(" — повторить");
        QTest::newRow("empty") << "empty" << "вся оплачена";
        QTest::newRow("data") << "data" << "к оплате: 1 смена";
    }
    void newsWagesTile()
    {
        QFETCH(QString, state);
        QFETCH(QString, foot);
        TestScope t;
        t.signIn("OWNER");
        if (state == QLatin1String("loading"))
            t.backend.never("GET", "/api/wages");
        else if (state == QLatin1String("failed"))
            t.backend.on("GET", "/api/wages", 500, QJsonObject{{"message", kFailure}});
        else
            t.backend.on("GET", "/api/wages", 200,
                         QJsonObject{{"bills", state == QLatin1String("data") ? QJsonArray{QJsonObject{{"total", 5000}}}
                                                                             : QJsonArray{}}});
        const HomeData home = HomeData::fromJson(
            QJsonObject{{"recap", QJsonObject{{"shifts", QJsonArray{}}}},
                        {"news", QJsonObject{{"open", true}, {"openedAt", "2026-12-15T04:00:00Z"}}}});
        QWidget window;
        window.resize(1280, 900);
        auto *column = new QVBoxLayout(&window);
        auto *news = new NewsCard(home, [](const QString &) {});
        column->addWidget(news);
        window.show();
        auto *tile = news->findChild<HomeTile *>("news_wages");
        QVERIFY(tile);
        QVERIFY(waitUntil([&] { return tile->data().foot == foot; }));
        if (state == QLatin1String("failed")) {
            t.backend.on("GET", "/api/wages", 200, QJsonObject{{"bills", QJsonArray{}}});
            QTest::mouseClick(tile, Qt::LeftButton);
            QVERIFY(waitUntil([&] { return tile->data().foot == QStringLiteral("вся оплачена"); }));
        }
    }

    // The same answer, the clock moved on: the page says something new.
    void pageMovesWithTheClock_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<int>("fromSecs");
        QTest::addColumn<int>("toSecs");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("again"); // shown again after the clock went back to "from"
        // Late once sixteen whole minutes have gone: 15:59 is not yet.
        QTest::newRow("late at 16:00") << "booking late" << 15 * 60 + 59 << 16 * 60 << "0" << "1" << "0";
        QTest::newRow("not late at 15:59") << "booking late" << 15 * 60 << 15 * 60 + 59 << "0" << "0" << "0";
        QTest::newRow("soon within 30 min") << "booking soon" << 0 << 60 << "0" << "1" << "0";
        QTest::newRow("just now, then 2 min") << "call age" << 30 << 120 << "только что" << "2 мин назад" << "только что";
        QTest::newRow("ages into hours") << "call age" << 59 * 60 << 61 * 60 << "59 мин назад" << "1 ч 1 мин назад" << "59 мин назад";
        // A call at 23:59 in the club is no longer today after midnight.
        QTest::newRow("today ends at midnight") << "call today" << 8 * 3600 + 59 * 60 + 30 << 9 * 3600 + 60 << "1" << "0" << "1";
        QTest::newRow("round again after 10 min")
            << "round re-alarm" << 0 << 10 * 60 << iso(kT0) << iso(kT0.addSecs(10 * 60))
            << iso(kT0.addSecs(10 * 60));
        QTest::newRow("round quiet at 9:59") << "round re-alarm" << 0 << 9 * 60 + 59 << iso(kT0) << iso(kT0) << iso(kT0);
        // A freed PC's age counts on from the answer that gave it.
        QTest::newRow("map: stood up 25 min ago") << "pc map: stood up" << 0 << 25 * 60 << "0 мин назад" << "25 мин назад"
                                                  << "0 мин назад";
        QTest::newRow("hall: stood up 25 min ago") << "hall: stood up" << 0 << 25 * 60 << "Арман · только что"
                                                   << "Арман · 25 мин назад" << "Арман · только что";
        QTest::newRow("sheet: stood up an hour ago") << "pc sheet: stood up" << 0 << 61 * 60 << "15:00 · 0 мин назад"
                                                     << "15:00 · 1 ч 01 мин назад" << "15:00 · 0 мин назад";
        // The time left counts down as the lines above it count up, and
        // turns amber within the map's ending minutes.
        QTest::newRow("sheet: time left counts down") << "pc sheet: time left" << 0 << 61 << "17 мин" << "16 мин"
                                                      << "17 мин";
        QTest::newRow("sheet: time left turns amber") << "pc sheet: time left" << 0 << 3 * 60 << "17 мин"
                                                      << "14 мин amber" << "17 мин";
        QTest::newRow("sheet: time is up") << "pc sheet: time left" << 0 << 18 * 60 << "17 мин" << "время вышло amber"
                                           << "17 мин";
    }
    void pageMovesWithTheClock()
    {
        QFETCH(QString, page);
        QFETCH(int, fromSecs);
        QFETCH(int, toSecs);
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QString, again);
        const ClockCase &c = clockCases()[page];
        TestScope t;
        t.signIn("OWNER");
        t.backend.on("GET", c.path, 200, c.answer);
        t.backend.on("GET", "/api/tabs", 200, QJsonObject{{"open", QJsonArray{}}});
        ClubTime &clock = ClubTime::get();
        clock.setNow(kT0.addSecs(fromSecs));
        QWidget host;
        host.resize(1280, 900);
        auto *column = new QVBoxLayout(&host);
        QWidget *w = c.make(nullptr);
        column->addWidget(w);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QVERIFY2(waitUntil([&] { return c.ready(w) && c.read(w) == before; }), qPrintable(c.read(w)));
        QVERIFY(clock.running());
        const int reads = t.backend.count("GET", c.path);

        clock.setNow(kT0.addSecs(toSecs));
        QCOMPARE(c.read(w), after);
        // Nothing was read for it.
        QCOMPARE(t.backend.count("GET", c.path), reads);

        // Hidden, the clock sleeps; seen again, the page catches up at once.
        host.hide();
        QVERIFY(waitUntil([&] { return !clock.running(); }));
        clock.setNow(kT0.addSecs(fromSecs));
        QCOMPARE(c.read(w), after);
        host.show();
        QVERIFY(waitUntil([&] { return clock.running(); }));
        QVERIFY(waitUntil([&] { return c.read(w) == again; }));
        clock.setNow({});
    }

    // An age turns a whole minute after its own start, not on the wall
    // clock's minute, and a time left counts down the same way: on the
    // computer's own clock, a minute that turns three seconds after the
    // page showed is seen then, with no wall minute near.
    void agesTurnOnTheirOwnMinute_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("call") << "call" << "только что" << "1 мин назад";
        QTest::newRow("hall: card to clean") << "clean" << "Арман · только что" << "Арман · 1 мин назад";
        QTest::newRow("pc sheet: stood up") << "stood" << "15:00 · 0 мин назад" << "15:00 · 1 мин назад";
        QTest::newRow("pc sheet: time left") << "left" << "7 мин" << "6 мин";
        QTest::newRow("pc map: stood up") << "map" << "0 мин назад" << "1 мин назад";
    }
    void agesTurnOnTheirOwnMinute()
    {
        QFETCH(QString, page);
        QFETCH(QString, before);
        QFETCH(QString, after);
        // Clear of the wall clock's minute for the next ten seconds.
        const auto intoMinute = [] { return QDateTime::currentMSecsSinceEpoch() % ClubTime::minuteMs; };
        QTRY_VERIFY_WITH_TIMEOUT(intoMinute() >= 500 && intoMinute() <= 48000, 20000);
        const QDateTime now = QDateTime::currentDateTimeUtc();
        // Each turns about three seconds from now.
        const QJsonObject freed{{"n", 7}, {"guest", "Арман"}, {"stopped", "15:00"}, {"stopAt", iso(now)}, {"minutesAgo", 0.95}};
        const QJsonObject player{{"guest", "Арман"}, {"packet", "Стандарт"}, {"leftMin", 7.05}, {"minutes", 12},
                                 {"since", "14:48"}, {"sinceAt", iso(now)}};
        const bool hall = page != QLatin1String("call");
        const QJsonObject answer =
            !hall ? QJsonObject{{"calls", QJsonArray{QJsonObject{{"id", "c1"}, {"status", "NEW"}, {"pc", 5}, {"label", "Позвать"},
                                                                 {"at", now.addSecs(-57).toString(Qt::ISODateWithMs)}}}}}
            : QJsonObject{{"live", QJsonObject{{"ok", true}, {"at", iso(now)},
                                               {"busy", page == QLatin1String("left") ? QJsonObject{{"7", player}} : QJsonObject{}},
                                               {"ended", page == QLatin1String("left") ? QJsonArray{} : QJsonArray{freed}}}},
                          {"clean", page == QLatin1String("left") ? QJsonArray{} : QJsonArray{freed}}};
        TestScope t;
        t.signIn("OWNER");
        t.backend.on("GET", hall ? "/api/hall" : "/api/calls", 200, answer);
        t.backend.on("GET", "/api/tabs", 200, QJsonObject{{"open", QJsonArray{}}});
        t.backend.on("GET", "/api/bookings", 200, QJsonObject{{"bookings", QJsonArray{}}});
        QWidget host;
        host.resize(1280, 900);
        auto *column = new QVBoxLayout(&host);
        QWidget *w = page == QLatin1String("call")    ? static_cast<QWidget *>(new CallsScreen(nullptr))
                     : page == QLatin1String("clean") ? static_cast<QWidget *>(new HallScreen(nullptr))
                                                      : static_cast<QWidget *>(new PcScreen([](const QString &) {}, nullptr));
        column->addWidget(w);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        const auto read = [&]() -> QString {
            if (page == QLatin1String("call"))
                return callWhen(w) ? callWhen(w)->text().section(QStringLiteral(" · "), 1) : QString();
            if (page == QLatin1String("clean"))
                return agoIn(w->findChild<QWidget *>("hallCleanCard_7"));
            if (page == QLatin1String("map"))
                return agoIn(w->findChild<QWidget *>("ended_7"));
            if (hallProvider().hasValue() && !openSheetOver<PcSheet>(w->window()))
                static_cast<PcScreen *>(w)->tapPc(7);
            PcSheet *sheet = openSheetOver<PcSheet>(w->window());
            KV *line = sheet ? sheet->findChild<KV *>(page == QLatin1String("left") ? "pcLeft" : "pcStood") : nullptr;
            return line ? line->value() : QString();
        };
        QTRY_COMPARE(read(), before);
        QTRY_COMPARE_WITH_TIMEOUT(read(), after, 7000);
    }

    // Every page reads on its provider's rhythm while it is seen, and not at
    // all while hidden; a page whose data has no timer reads only on opening.
    void pagePollsOnlyWhileSeen_data()
    {
        QTest::addColumn<QString>("page");
        QStringList names = pollCases().keys();
        names.sort();
        for (const QString &name : names)
            QTest::newRow(qPrintable(name)) << name;
    }
    void pagePollsOnlyWhileSeen()
    {
        QFETCH(QString, page);
        const PollCase &c = pollCases()[page];
        TestScope t;
        t.signIn("OWNER");
        // Every page's bills beside, unless they are what the page reads.
        t.backend.on("GET", "/api/tabs", 200, QJsonObject{{"open", QJsonArray{}}});
        for (auto it = c.beside.cbegin(); it != c.beside.cend(); ++it)
            t.backend.on("GET", it.key(), 200, it.value());
        t.backend.on("GET", c.path, 200, c.answer);
        QWidget host;
        host.resize(1280, 900);
        auto *column = new QVBoxLayout(&host);
        column->addWidget(c.make(nullptr));
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        ProviderBase *p = c.provider();
        QVERIFY(waitUntil([&] { return p->hasValue() && !p->inFlight(); }));
        QCOMPARE(p->pollPeriod(), c.periodMs);
        QCOMPARE(p->polling(), c.periodMs > 0);

        const int period = 40;
        // Only the seen page's rhythm is made quick.
        if (p->pollPeriod() != p->pollInterval())
            p->setShownPollInterval(period);
        else if (c.periodMs)
            p->setPollInterval(period);
        int reads = t.backend.count("GET", c.path);
        if (c.periodMs) {
            QVERIFY(waitUntil([&] { return t.backend.count("GET", c.path) >= reads + 3; }));
        } else {
            // Nor when a page that polls says it shows the data: the
            // provider has no timer of its own to start.
            p->setShown(&host, true);
            QCOMPARE(p->pollPeriod(), 0);
            QVERIFY(!waitUntil([&] { return t.backend.count("GET", c.path) > reads; }, 10 * period));
            // Nor over a quiet minute: every timer due in it fires, as the
            // minute would make it, and nothing is read for it.
            passAMinute({p, &host});
            QVERIFY(waitUntil([&] { return !p->inFlight(); }));
            QCOMPARE(t.backend.count("GET", c.path), reads);
            p->setShown(&host, false);
        }

        host.hide();
        QVERIFY(waitUntil([&] { return !p->inFlight(); }));
        reads = t.backend.count("GET", c.path);
        QVERIFY(!waitUntil([&] { return t.backend.count("GET", c.path) > reads; }, 10 * period));
        QCOMPARE(p->pollPeriod(), c.hiddenMs);
    }
    // A key its answer always carries, absent or null: the page says the
    // read failed, naming the key, and never shows a ₸ 0 or no product for it.
    void malformedReadSaysSo_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<QString>("field");
        const QJsonObject payment{{"id", 1}, {"title", "Свет"}, {"date", "2026-12-05"}, {"period", "2026-12"},
                                  {"method", "CASH"}, {"fileIds", QJsonArray{}}, {"by", "Айдар"}};
        QTest::newRow("a payment without its amount")
            << "payments" << "/api/payments" << QJsonObject{{"reminders", QJsonArray{}}, {"payments", QJsonArray{payment}}}
            << "payments[0].amount";
        QJsonObject nullAmount = payment;
        nullAmount.insert("amount", QJsonValue::Null);
        QTest::newRow("a payment's amount null")
            << "payments" << "/api/payments" << QJsonObject{{"reminders", QJsonArray{}}, {"payments", QJsonArray{nullAmount}}}
            << "payments[0].amount";
        const QJsonObject full{{"total", 1000}, {"CASH", 1000}, {"POS", 0}, {"BANK", 0}, {"FREEDOM", 0}};
        QJsonObject noTotal = full;
        noTotal.remove("total");
        QTest::newRow("reconciliation without its total")
            << "recon" << "/api/recon"
            << QJsonObject{{"open", true}, {"ready", true}, {"lg", noTotal}, {"orvo", full}, {"rows", QJsonArray{}}}
            << "lg.total";
        const QJsonObject product{{"id", 5}, {"name", "Кола"}, {"price", 500}, {"stock", 12}, {"active", true},
                                  {"category", "drinks"}, {"type", "fridge"}};
        QJsonObject noPrice = product;
        noPrice.remove("price");
        QTest::newRow("a product without its price")
            << "products" << "/api/products" << QJsonObject{{"products", QJsonArray{noPrice}}} << "products[0].price";
        QJsonObject nullStock = product;
        nullStock.insert("stock", QJsonValue::Null);
        QTest::newRow("a product's stock null")
            << "products" << "/api/products" << QJsonObject{{"products", QJsonArray{nullStock}}} << "products[0].stock";
    }
    void malformedReadSaysSo()
    {
        QFETCH(QString, page);
        QFETCH(QString, path);
        QFETCH(QJsonObject, answer);
        QFETCH(QString, field);
        TestScope t;
        t.signIn("OWNER");
        t.backend.on("GET", "/api/tabs", 200, QJsonObject{{"open", QJsonArray{}}});
        t.backend.on("GET", path, 200, answer);
        QWidget host;
        host.resize(1280, 900);
        auto *column = new QVBoxLayout(&host);
        QWidget *w = page == QLatin1String("payments") ? static_cast<QWidget *>(new PaymentsScreen)
                     : page == QLatin1String("recon")  ? static_cast<QWidget *>(new ReconScreen)
                                                       : static_cast<QWidget *>(new InventoryScreen);
        column->addWidget(w);
        host.show();
        const auto says = [&] {
            for (auto *card : w->findChildren<ErrorRetry *>())
                if (card->isVisibleTo(w) && card->text().contains(field))
                    return true;
            for (auto *line : w->findChildren<ErrorLine *>())
                if (line->isVisibleTo(w) && line->text().contains(field))
                    return true;
            return false;
        };
        QVERIFY(waitUntil(says));
    }

    // The back end stops answering while a page shows its data: the next
    // read on the page's rhythm fails, and the page keeps what it showed,
    // marked "Не обновилось", never emptied, never a loader or stale silence.
    void pageMarkedWhenTheBackEndStops_data()
    {
        QTest::addColumn<QString>("page");
        QStringList names = pollCases().keys();
        names.sort();
        for (const QString &name : names)
            if (pollCases()[name].periodMs > 0)
                QTest::newRow(qPrintable(name)) << name;
    }
    void pageMarkedWhenTheBackEndStops()
    {
        QFETCH(QString, page);
        const PollCase &c = pollCases()[page];
        TestScope t;
        t.signIn("OWNER");
        // Every page's bills beside, unless they are what the page reads.
        t.backend.on("GET", "/api/tabs", 200, QJsonObject{{"open", QJsonArray{}}});
        for (auto it = c.beside.cbegin(); it != c.beside.cend(); ++it)
            t.backend.on("GET", it.key(), 200, it.value());
        t.backend.on("GET", c.path, 200, c.answer);
        QWidget host;
        host.resize(1280, 900);
        auto *column = new QVBoxLayout(&host);
        QWidget *w = c.make(nullptr);
        column->addWidget(w);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        ProviderBase *p = c.provider();
        QVERIFY(waitUntil([&] { return p->hasValue() && !p->inFlight() && showsData(w, p); }));
        QVERIFY(!staleMark(w));
        const int views = int(w->findChildren<AsyncView *>().size());

        // Stopped: every request is taken and left unanswered.
        t.backend.clearRoutes();
        for (const char *any : {"/api/*", "/api/*/*", "/api/*/*/*"})
            t.backend.onHandler("GET", any, [](const FakeBackend::Request &) {
                FakeBackend::Answer a;
                a.mode = FakeBackend::Answer::Mode::Drop;
                return a;
            });
        const int reads = int(t.backend.requests.size());
        quickPolls(p, 40);
        QVERIFY(waitUntil([&] { return int(t.backend.requests.size()) > reads && staleMark(w) != nullptr; }, 15000));
        QVERIFY(showsData(w, p));
        QCOMPARE(int(w->findChildren<AsyncView *>().size()), views);
        QVERIFY(p->hasValue());
    }

    // The sample club's back end goes down while a page shows its data and
    // comes back: meanwhile the page keeps what it showed, marked; back, the
    // next read on its rhythm takes the mark away.
    void pageMarkedWhileTheDemoIsDown_data()
    {
        QTest::addColumn<QString>("page");
        QStringList names = demoPages().keys();
        names.sort();
        for (const QString &name : names)
            QTest::newRow(qPrintable(name)) << name;
    }
    void pageMarkedWhileTheDemoIsDown()
    {
        QFETCH(QString, page);
        const DemoPage &c = demoPages()[page];
        DemoScope d;
        QVERIFY(d.signIn(1));
        QWidget host;
        host.resize(1280, 900);
        auto *column = new QVBoxLayout(&host);
        QWidget *w = c.make();
        column->addWidget(w);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        ProviderBase *p = c.provider();
        // Every block of the page has read what it shows, so whatever fails
        // while the back end is down fails over data.
        QVERIFY(waitUntil([&] { return p->polling() && p->hasValue() && !p->inFlight() && showsData(w, p) && read(w); }));
        QVERIFY(!staleMark(w));
        const int views = int(w->findChildren<AsyncView *>().size());

        stopDemo(d.backend);
        quickPolls(p, 40);
        QVERIFY(waitUntil([&] { return staleMark(w) != nullptr; }));
        QVERIFY(showsData(w, p));
        QCOMPARE(int(w->findChildren<AsyncView *>().size()), views);

        QVERIFY(restartDemo(d.backend));
        QVERIFY(waitUntil([&] { return staleMark(w) == nullptr && !p->readFailed(); }));
        QVERIFY(showsData(w, p));
        QVERIFY(!failure(w));
    }

    // The halls are asked again while the back end still counts the month;
    // the sample club's back end goes down meanwhile: the page says so and
    // stops, never counting on, and «Обновить» brings the halls once it is back.
    void hallsWhileTheDemoIsDown()
    {
        DemoScope d;
        QVERIFY(d.signIn(1));
        QWidget host;
        host.resize(1280, 900);
        auto *column = new QVBoxLayout(&host);
        auto *page = new ZonesScreen;
        column->addWidget(page);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        Provider<ZonesPayload> &p = Zones::provider(clubMonth());
        QVERIFY(waitUntil([&] { return p.value() && p.value()->loading && shown(page, "znLoading"); }));

        stopDemo(d.backend);
        QString text;
        QVERIFY(waitUntil([&] { return failure(page, &text) != nullptr; }, 15000));
        QVERIFY2(text.endsWith(QStringLiteral(". Нажмите «Обновить» через минуту.")), qPrintable(text));
        QVERIFY(!shown(page, "znLoading"));
        QVERIFY(!p.polling());
        auto *refresh = page->findChild<QWidget *>("znRefresh");
        QVERIFY(refresh && refresh->isEnabled());

        QVERIFY(restartDemo(d.backend));
        QTest::mouseClick(refresh, Qt::LeftButton);
        QVERIFY(waitUntil([&] { return !page->findChildren<ZoneCard *>().isEmpty() && !failure(page); }, 20000));
    }
};

QTEST_MAIN(TestBlockStates)
#include "tst_block_states.moc"
