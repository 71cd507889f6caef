// The cash dashboard: which page shows for a loading, failed, closed and open
// shift; what the open page reads of the summary; who sees which tiles; and
// the mini cards' arithmetic.

#include <QLabel>
#include <QTextDocumentFragment>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "core/formats.h"
#include "core/session.h"
#include "core/shift.h"
#include "core/theme.h"
#include "screens/cash/cash_mini_cards.h"
#include "screens/cash/cash_screen.h"
#include "core/data/bar.h"
#include "core/data/bills.h"
#include "core/data/hall.h"
#include "core/data/redzone.h"
#include "core/json_reader.h"
#include "screens/cash/history_sheet.h"
#include "screens/cash/open_shift_view.h"
#include "screens/frame/section_screen.h"
#include "support/records.h"
#include "support/test_scope.h"
#include "widgets/async_view.h"
#include "widgets/cards.h"
#include "widgets/icons.h"
#include "widgets/live_text.h"
#include "widgets/money_text.h"
#include "widgets/run_text.h"
#include "widgets/sheet.h"
#include "widgets/skeleton.h"
#include "widgets/tiles.h"
#include "widgets/toast.h"

// Drives the cash dashboard and its mini cards against a scripted backend and compares what the
// widgets show with the JSON they were fed. Text and arithmetic helpers are called directly; the
// widget tests set up a TestScope, register routes, sign in, build the screen or card and wait for
// the state they check. The order matters: routes have to stand before the sign-in and the widgets
// cause reads, and a changed answer needs the old routes cleared and the neighbours registered
// again. Providers and controllers are reached through global accessors, so screen, mini cards and
// test look at the same shift, hall, bills and debts.
Q_DECLARE_METATYPE(QList<NonMoneyRow>)

namespace {

// Enough to work a shift, but without finance:view_expenses, which is why the cashier tests expect
// no non-money card.
const QStringList kCashier{"bar:sell_products", "cash:open_shift", "cash:close_shift"};

// Builds the whole answer of /api/shift/current around the given summary. A non-null "shift" is
// what makes the shift count as open; the tests that need a closed one send null instead. The
// fixed opening time has to be overwritten where a test compares it with the real clock.
QJsonObject openShift(const QJsonObject &summary)
{
    return {{"shift", QJsonObject{{"id", 42}, {"number", 42}, {"kind", "DAY"}, {"openingCash", 20000},
                                  {"openedAt", "2026-12-14T04:00:00Z"},
                                  {"team", QJsonObject{{"cashier", QJsonObject{{"name", "Алия"}}}}}}},
            {"summary", summary}};
}

// Answers the page's other reads with empty objects, so that only the route under test can fail or
// hang. Call it again after clearRoutes(). A route registered after it for the same path takes its
// place, which equalPollRebuildsNothing relies on for /api/tabs.
void quietNeighbours(TestScope &t)
{
    t.backend.on("GET", "/api/hall", 200, QJsonObject{});
    t.backend.on("GET", "/api/tabs", 200, QJsonObject{});
    t.backend.on("GET", "/api/redzone", 200, QJsonObject{});
    t.backend.on("GET", "/api/bar/shift", 200, QJsonObject{});
    t.backend.on("GET", "/api/settings", 200, QJsonObject{});
}

// Notes every opening card that ever stands in the watched view, even for a
// moment between two paints.
class OpeningCardSpy : public QObject {
public:
    // The filter sees the events of this one widget, and ChildAdded goes to the direct parent
    // only, so pass the AsyncView that holds the pages, not the screen around it.
    explicit OpeningCardSpy(QWidget *view) { view->installEventFilter(this); }
    // Counts additions rather than cards now present, so a card that was added and removed again
    // still leaves its mark.
    int seen = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::ChildAdded
            && qobject_cast<OpenShiftView *>(static_cast<QChildEvent *>(event)->child()))
            ++seen;
        // False passes the event on, so watching does not change how the view behaves.
        return false;
    }
};

QString liveText(QWidget *root, const char *name)
{
    auto *w = root->findChild<LiveText *>(QLatin1String(name));
    return w ? w->text() : QStringLiteral("<none>");
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and takes a slot named like
// another plus "_data" as its table of rows. Rename both together, or the test loses its rows and
// QFETCH finds no data.
class TestCashScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void nonMoney_data()
    {
        QTest::addColumn<QJsonObject>("summary");
        QTest::addColumn<QList<NonMoneyRow>>("rows");
        // Keys that are absent give no rows at all, as opposed to rows with an amount of 0.
        QTest::newRow("empty summary") << QJsonObject{} << QList<NonMoneyRow>{};
        // For refunds the presence of the entry decides, not its amount. The bonus entry with a
        // sum of 0 further down is dropped, so the two must not share one zero check.
        QTest::newRow("refund of 0 still shows, in red")
            << QJsonObject{{"adjustments", QJsonObject{{"refund", QJsonObject{{"amount", 0}, {"count", 0}}}}}}
            << QList<NonMoneyRow>{{"Возвраты гостям", 0, "0 раз · наличными из кассы", true}};
        // The summary holds the withdrawal as a positive figure; the row turns it round, 5000 to
        // -5000, and marks it red.
        QTest::newRow("money taken at the Langame desk")
            << QJsonObject{{"langameOut", 5000}}
            << QList<NonMoneyRow>{{"Изъято на кассе Langame", -5000, "отметьте в «Истории смены», на что", true}};
        // A QJsonObject hands out its keys alphabetically: game_update, mystery, power. The
        // expected note runs 1000, 500, 300, so the rows need a sort by amount of their own. A key
        // without a known label is printed as it came instead of being skipped.
        QTest::newRow("compensations, largest reason first, unknown key as is")
            << QJsonObject{{"nonMoney", QJsonObject{{"comp", QJsonObject{
                   {"amount", 1800}, {"count", 3},
                   {"byReason", QJsonObject{{"game_update", 500}, {"power", 1000}, {"mystery", 300}}}}}}}}
            << QList<NonMoneyRow>{{"Компенсации гостям", 1800,
                                   "3 раза · отключение света ₸ 1 000 · не обновлена игра ₸ 500 · mystery ₸ 300", false}};
        // The note is the count, the separator and then the joined reasons. With no reasons the
        // joined part is empty and the text ends in " · ", trailing space included.
        QTest::newRow("compensations without reasons keep the separator")
            << QJsonObject{{"nonMoney", QJsonObject{{"comp", QJsonObject{{"amount", 500}, {"count", 1}}}}}}
            << QList<NonMoneyRow>{{"Компенсации гостям", 500, "1 раз · ", false}};
        // Cost and cash are extra parts of the note; they are neither added to nor taken from the
        // amount, which stays 2400.
        QTest::newRow("owner with cost and cash")
            << QJsonObject{{"nonMoney", QJsonObject{{"owner", QJsonObject{
                   {"amount", 2400}, {"count", 2}, {"cost", 900}, {"cash", 1000}}}}}}
            << QList<NonMoneyRow>{{"Взял директор", 2400, "2 раза · себестоимость ₸ 900 · наличными ₸ 1 000", false}};
        // The input starts with the deposits, yet they come last in the result: the order belongs
        // to the function, not to the JSON. Two entries vanish: the manual bonus because its sum
        // is 0, and "paid" because its amount is the string "700", which is not read as a number.
        QTest::newRow("fixed order, zero amounts and non-numbers left out")
            << QJsonObject{{"depositHeld", 6000},
                           {"bonus", QJsonObject{{"auto", QJsonObject{{"sum", 2500}, {"count", 5}}},
                                                 {"manual", QJsonObject{{"sum", 0}, {"count", 1}}}}},
                           {"nonMoney", QJsonObject{{"later", QJsonObject{{"amount", 3000}, {"count", 1}}},
                                                    {"paid", QJsonObject{{"amount", "700"}, {"count", 1}}}}}}
            << QList<NonMoneyRow>{{"В долг — оплатят позже", 3000, "1 раз · ждут в «Открытых счетах»", false},
                                  {"Бонусы за пополнение", 2500, "5 раз · автоначисление Langame", false},
                                  {"Депозиты на руках", 6000, "ещё не потрачены гостями", false}};
    }
    void nonMoney()
    {
        QFETCH(QJsonObject, summary);
        QFETCH(QList<NonMoneyRow>, rows);
        // The rows are made from a parsed summary, so this covers the reading of the JSON as well
        // as the wording.
        const QList<NonMoneyRow> got = nonMoneyRows(ShiftSummary::fromJson(JsonReader(summary)));
        // QCOMPARE leaves the test when it fails, so the loop below cannot index past the end of a
        // shorter result.
        QCOMPARE(got.size(), rows.size());
        for (int i = 0; i < rows.size(); ++i) {
            QCOMPARE(got[i].title, rows[i].title);
            QCOMPARE(got[i].amount, rows[i].amount);
            QCOMPARE(got[i].note, rows[i].note);
            QCOMPARE(got[i].red, rows[i].red);
        }
    }

    void loungeAndTileTexts()
    {
        // No bar shift at all gives the general hint, the same one the tile shows while that read
        // is pending or has failed.
        QCOMPARE(OpenCash::loungeHint(std::nullopt), QStringLiteral("пробито кассиром · записи бармена"));
        // The difference is punched minus recorded: 10000 - 12000 = -2000. The hint drops the
        // sign, since its words already say that the 2000 was not rung up.
        QCOMPARE(OpenCash::loungeHint(BarShiftState::fromJson(QJsonObject{
                     {"lounge", QJsonObject{{"punched", 10000}, {"recorded", 12000}, {"diff", -2000}}}})),
                 QStringLiteral("бармен записал ₸ 12 000 · не пробито ₸ 2 000 · история →"));
        // A difference of 0 leaves out the middle part instead of printing ₸ 0.
        QCOMPARE(OpenCash::loungeHint(BarShiftState::fromJson(QJsonObject{{"lounge", QJsonObject{{"recorded", 500}, {"diff", 0}}}})),
                 QStringLiteral("бармен записал ₸ 500 · история →"));
        // 599 and 600 are the two sides of the breakpoint. The narrow label has a soft hyphen,
        // U+00AD, which shows only when the word is broken there but still counts when strings are
        // compared.
        QCOMPARE(OpenCash::redzoneTileLabel(599), QStringLiteral("Неоплачен\u00ADные"));
        QCOMPARE(OpenCash::redzoneTileLabel(600), QStringLiteral("Неоплаченные счета"));
    }

    void clubNowArithmetic()
    {
        using namespace MiniCards;
        // The share is taken of the club's 48 seats: 12 / 48 is 25%, and 1 / 48 is 2.08%, shown as
        // 2.
        QCOMPARE(busyPercent(12), 25);
        QCOMPARE(busyPercent(1), 2);
        QCOMPARE(busyPercent(6), 13); // 12.5 rounds away from zero
        QCOMPARE(zoneColumns(600), 3);
        QCOMPARE(zoneColumns(150), 1);
        QCOMPARE(zoneColumns(1000), 4);
        // Adding up the seats of the listed zones catches a zone that was dropped, or a range that
        // was shortened without its neighbour taking over the machines.
        int seats = 0;
        for (const Zone &z : seatedZones())
            seats += int(zonePcs(z.key).size());
        QCOMPARE(seats, clubSize);
        QCOMPARE(seatedZones().first().label, QStringLiteral("DUO ROOM"));
        // The floor plan's rooms: common holds 29 to 43, boot camp 4 the last five.
        const auto range = [](int from, int to) {
            // Both ends are included, so range(29, 43) gives 15 machines and range(44, 48) gives
            // 5.
            QList<int> pcs;
            for (int pc = from; pc <= to; ++pc)
                pcs << pc;
            return pcs;
        };
        QCOMPARE(zonePcs("common"), range(29, 43));
        QCOMPARE(zonePcs("bc4"), range(44, 48));
        QCOMPARE(zonePcs("arena"), range(4, 13));
        // A key without machines gives an empty list, so callers can loop over the result without
        // asking first.
        QCOMPARE(zonePcs("lounge"), QList<int>{});

        // One machine for each side of the rule: 15 minutes is still soon and 16 is not, 0 and -2
        // are time already up, and machine 7 has no leftMin at all, which must not be read as 0.
        const QJsonObject busyJson{{"3", QJsonObject{{"leftMin", 15}}}, {"4", QJsonObject{{"leftMin", 16}}},
                                   {"12", QJsonObject{{"leftMin", -2}}}, {"7", QJsonObject{{"guest", "без пакета"}}},
                                   {"9", QJsonObject{{"leftMin", 0}}}};
        const QList<BusyPc> busy = HallState::fromJson(QJsonObject{{"live", QJsonObject{{"busy", busyJson}}}}).busy;
        const auto soon = soonPcs(busy);
        QList<int> pcs;
        for (const BusyPc &s : soon)
            pcs << s.pc;
        // Sorted by the minutes left, not by machine number: 12 has -2, 9 has 0, 3 has 15.
        QCOMPARE(pcs, (QList<int>{12, 9, 3}));
        // Machines 3 and 4 are in the busy list and 5 is not, so the answer is 2. How much time is
        // left plays no part here.
        QCOMPARE(busyIn({3, 4, 5}, busy), 2);
    }

    void openBillArithmetic()
    {
        using namespace MiniCards;
        // A fixed "now" passed in by hand keeps these results independent of the clock of the
        // machine that runs the test.
        const QDateTime now = QDateTime::fromString("2026-12-14T12:00:00Z", Qt::ISODate);
        // From 09:55 to 12:00 is 2 hours 5 minutes, that is 125.
        QCOMPARE(seatedMinutes("2026-12-14T09:55:00Z", now), 125);
        // A time that cannot be parsed counts as 0 minutes, not as an error or a huge span.
        QCOMPARE(seatedMinutes("not a time", now), 0);
        // 125 is 2 * 60 + 5. Under an hour the hours are left out, while a full hour keeps its
        // "0м".
        QCOMPARE(durationText(125), QStringLiteral("2ч 5м"));
        QCOMPARE(durationText(45), QStringLiteral("45м"));
        QCOMPARE(durationText(60), QStringLiteral("1ч 0м"));
        // 721 minutes is from an earlier shift even if seated after the opening.
        QVERIFY(fromEarlierShift(721, "2026-12-14T00:00:00Z", "2026-12-13T23:00:00Z"));
        // The arguments are the minutes seated, the time of sitting down and the opening of the
        // shift. Here the guest came almost six hours after the opening, so the bill belongs to
        // this shift.
        QVERIFY(!fromEarlierShift(125, "2026-12-14T09:55:00Z", "2026-12-14T04:00:00Z"));
        // The same 125 minutes, but seated five minutes before the opening: now the times decide,
        // not the length of the stay.
        QVERIFY(fromEarlierShift(125, "2026-12-14T03:55:00Z", "2026-12-14T04:00:00Z"));
        // With no opening time there is nothing to compare with, and a short stay is then not put
        // down to an earlier shift.
        QVERIFY(!fromEarlierShift(125, "2026-12-14T03:55:00Z", QString()));
    }

    void redMiniListsFiveOpen()
    {
        TestScope t;
        // Seven open debts of 1000 are two more than the card lists, which is what brings out the
        // closing "и ещё 2" row.
        QJsonArray debts;
        for (int i = 0; i < 7; ++i)
            debts.append(debtRecord(QJsonObject{{"status", "OPEN"}, {"guest", QStringLiteral("Гость %1").arg(i)},
                                                {"at", "2026-12-10T12:00:00Z"}, {"left", 1000}}));
        // The paid debt has a large remainder on purpose: if it slipped in, the sum would read
        // 12000 instead of 7000 and the last row would count 3.
        debts.append(debtRecord(QJsonObject{{"status", "PAID"}, {"guest", "Оплатил"}, {"left", 5000}}));
        t.backend.on("GET", "/api/redzone", 200, QJsonObject{{"debts", debts}});
        t.signIn("CASHIER", kCashier);
        RedMini card([] {});
        QVERIFY(waitUntil([] { return redzoneProvider().hasValue(); }));
        const auto rows = card.findChildren<InfoRow *>();
        // Five debts plus the row that counts the rest.
        QCOMPARE(rows.size(), 6);
        QCOMPARE(rows.last()->findChild<QLabel *>()->text(), QStringLiteral("и ещё 2"));
        // The sum covers all seven open debts, not just the five listed. Thousands are grouped
        // with a non-breaking space, so an ordinary space in the expected text would not match.
        QVERIFY(card.findChild<QLabel *>("redSum")->text().contains(QStringLiteral("7\u00A0000")));
        // The same debts without the widget: open() drops the paid one and owed() adds up what is
        // left on the others.
        QCOMPARE(RedzoneState::owed(RedzoneState::fromJson(QJsonObject{{"debts", debts}}).open()), 7000);
    }

    void loadingFailedAndRetry()
    {
        TestScope t;
        quietNeighbours(t);
        // The 300 ms delay leaves time to see the loading state before the 500 arrives; an
        // immediate answer could skip past it.
        t.backend.delay("GET", "/api/shift/current", 300, 500, QJsonObject{{"message", "Сервер недоступен"}});
        t.signIn("CASHIER", kCashier);
        CashScreen screen([](const QString &) {});
        screen.show();
        QCOMPARE(screen.body()->state(), AsyncView::State::Loading);
        QVERIFY(waitUntil([&] { return screen.body()->state() == AsyncView::State::Error; }));
        // The kit's error card: the text and "повторить", a tap reads again.
        auto *retry = screen.findChild<ErrorRetry *>("errorRetry");
        QVERIFY(retry);
        QCOMPARE(retry->text(), QStringLiteral("Сервер недоступен — повторить"));

        // The failing route has to go before the tap, since the retry reads at once and must meet
        // the new answer.
        t.backend.clearRoutes();
        quietNeighbours(t);
        t.backend.on("GET", "/api/shift/current", 200, QJsonObject{{"shift", QJsonValue::Null}});
        QTest::mouseClick(retry, Qt::LeftButton);
        QVERIFY(waitUntil([&] { return screen.body()->state() == AsyncView::State::Data; }));
        // A null shift is a successful answer: the view goes to Data and shows the opening card,
        // not an error or an empty page.
        QVERIFY(qobject_cast<OpenShiftView *>(screen.body()->view()));
    }

    // Right after sign-in the signed-out state's shift (none open) is no
    // answer for this employee: while the slow answer is on its way the
    // page shows its placeholder, never the opening card or its button.
    void slowShiftAfterSignIn_data()
    {
        // The section key picks the screen to build, and "page" is the object name of the view
        // expected once the shift has arrived.
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("page");
        QTest::newRow("dashboard") << "orvo" << "openCash";
        QTest::newRow("shift section") << "cash" << "shiftPage";
    }
    void slowShiftAfterSignIn()
    {
        QFETCH(QString, section);
        QFETCH(QString, page);
        TestScope t;
        quietNeighbours(t);
        t.backend.delay("GET", "/api/shift/current", 400, 200, openShift(QJsonObject{{"expectedCash", 5000}}));
        // A session with a club but no employee. In this state the shift provider has a value at
        // once, without a wait, and that value is "not open": exactly the leftover that must not
        // reach the page after the sign-in.
        Session out;
        out.club = QStringLiteral("demo");
        sessionController().setSession(out);
        shiftProvider().ensureStarted();
        QVERIFY(shiftProvider().hasValue() && !shiftProvider().value()->open());

        // As the frame does: the session changes, then the section is made.
        std::unique_ptr<QWidget> screen;
        // The session may change more than once and also without an employee, so the screen is
        // made once, on the first change that brings "me". It is then built inside the
        // notification, when other listeners may not have run yet.
        QMetaObject::Connection made = connect(&sessionProvider(), &ProviderBase::changed, this, [&] {
            if (!screen && sessionController().session().me)
                screen.reset(sectionScreen(sectionByKey(section), {}, [](const QString &) {}));
        });
        t.signIn("CASHIER", kCashier);
        // The lambda holds references to locals while its context, the test object, outlives them,
        // so the connection is cut before this function can return.
        disconnect(made);
        QVERIFY(screen);
        auto *body = screen->findChild<AsyncView *>();
        // The spy starts after the screen was built, so a card put there during construction would
        // escape it; the findChild checks below cover that case. From here on the spy covers the
        // whole wait.
        OpeningCardSpy spy(body);
        screen->resize(1280, 800);
        screen->show();
        // Checked straight after show(), well inside the 400 ms before the shift answer is sent.
        QCOMPARE(body->state(), AsyncView::State::Loading);
        QVERIFY(screen->findChild<PageSkeleton *>());
        QVERIFY(!screen->findChild<OpenShiftView *>());
        QVERIFY(!screen->findChild<QPushButton *>("openShift"));

        QVERIFY(waitUntil([&] { return body->state() == AsyncView::State::Data; }));
        QCOMPARE(body->view()->objectName(), page);
        // Looking at the end alone would miss a card that appeared and was replaced during the
        // wait; the count does not.
        QCOMPARE(spy.seen, 0);
        // Nothing on the way opened a shift by itself.
        QCOMPARE(t.backend.count("POST", "/api/shift/open"), 0);
    }

    // F5 that fails, and a re-read after a write that fails, keep the shown
    // shift and say why it is not fresh.
    void failedRefreshIsShown_data()
    {
        QTest::addColumn<bool>("afterWrite");
        QTest::newRow("F5") << false;
        QTest::newRow("re-read after a write") << true;
    }
    void failedRefreshIsShown()
    {
        QFETCH(bool, afterWrite);
        TestScope t(10000); // a busy machine must not turn the 503 into a timeout
        quietNeighbours(t);
        t.backend.on("GET", "/api/shift/current", 200, openShift(QJsonObject{{"expectedCash", 62000}}));
        t.signIn("CASHIER", kCashier);
        CashScreen screen([](const QString &) {});
        screen.resize(1280, 800);
        screen.show();
        QVERIFY(waitUntil([&] { return screen.body()->state() == AsyncView::State::Data; }));
        // Kept to prove later that the very same widget is still shown, not a new page with equal
        // figures.
        QWidget *page = screen.body()->view();

        // From here the write succeeds and each read of the shift fails, so in the second row only
        // the re-read after the write can cause the message.
        t.backend.clearRoutes();
        quietNeighbours(t);
        t.backend.on("POST", "/api/cash/ops", 200, QJsonObject{{"id", 1}});
        t.backend.on("GET", "/api/shift/current", 503, QJsonObject{{"message", "Сервер перегружен"}});
        // The spy has to stand before either trigger. A failure reported while finish() is still
        // running would otherwise be lost.
        QSignalSpy failed(&shiftController(), &ShiftController::refreshFailed);
        if (afterWrite)
            finish(shiftController().addOp(newClientId(), "DEPOSIT", 100, QString()));
        else
            QTest::keyClick(&screen, Qt::Key_F5);
        // The re-read may land while the write is still being finished.
        QVERIFY(failed.size() == 1 || failed.wait(TestTime::waitMs()));
        // Checked for null first, as the next line reads its text.
        QVERIFY(Toast::current(&screen));
        QCOMPARE(Toast::current(&screen)->text(), QStringLiteral("Сервер перегружен"));
        // The page and its figures stay.
        QCOMPARE(screen.body()->view(), page);
        QCOMPARE(liveText(page, "cashNow"), QStringLiteral("₸ 62 000"));

        // The quiet poll that fails says nothing more.
        Toast::current(&screen)->hide();
        // Passing true makes this the quiet refresh of the poll. It meets the same 503, yet the
        // signal count has to stay at 1 so that a long outage does not bring up a toast at each
        // poll.
        finish(shiftController().refresh(true));
        QCOMPARE(failed.size(), 1);
    }

    void openShiftPageAndItsUpdates()
    {
        TestScope t;
        quietNeighbours(t);
        // BANK stands at 100 under byMethod and at 64200 under kaspi.total, two values far enough
        // apart to show which one the tile takes. POS is missing altogether.
        QJsonObject summary{{"expectedCash", 62000}, {"allMoney", 163500}, {"depositHeld", 6000},
                            {"byMethod", QJsonObject{{"CASH", 86500}, {"BANK", 100}}},
                            {"kaspi", QJsonObject{{"total", 64200}}}, {"debtTotal", 4000}};
        t.backend.on("GET", "/api/shift/current", 200, openShift(summary));
        t.signIn("CASHIER", kCashier);
        QStringList opened;
        // The callback stands in for the frame: it only notes the section key a tile asks for.
        CashScreen screen([&](const QString &key) { opened << key; });
        screen.resize(1280, 800);
        screen.show();
        QVERIFY(waitUntil([&] { return screen.body()->state() == AsyncView::State::Data; }));
        auto *page = qobject_cast<OpenCash *>(screen.body()->view());
        QVERIFY(page);
        QCOMPARE(liveText(page, "cashNow"), QStringLiteral("₸ 62 000"));
        QCOMPARE(liveText(page, "shiftTotal"), QStringLiteral("₸ 163 500"));
        QCOMPARE(page->findChild<QLabel *>("shiftTotalNote")->text(), QStringLiteral("в т.ч. депозиты гостей ₸ 6 000"));
        QCOMPARE(page->findChild<MoneyStat *>("stat_CASH")->value(), QStringLiteral("₸ 86 500"));
        QCOMPARE(page->findChild<MoneyStat *>("stat_BANK")->value(), QStringLiteral("₸ 64 200")); // kaspi.total first
        // A method missing from byMethod still has its tile, with ₸ 0.
        QCOMPARE(page->findChild<MoneyStat *>("stat_POS")->value(), QStringLiteral("₸ 0"));
        QVERIFY(page->findChild<InfoCard *>("debtPayments"));
        // A cashier may not see expenses: no non-money card.
        QVERIFY(!page->findChild<InfoCard *>("nonMoney"));
        // The key goes along as the message, so a failure names the missing tile.
        for (const char *key : {"go_pc", "go_bar", "go_debts", "go_redzone", "go_cash", "goClose"})
            QVERIFY2(page->findChild<QWidget *>(QLatin1String(key)), key);

        // A tile opens its section through the frame.
        QTest::mouseClick(page->findChild<QWidget *>("go_pc"), Qt::LeftButton);
        QCOMPARE(opened, QStringList{"pc"});

        // The next reading updates the shown page in place.
        const int builds = screen.body()->builds();
        // Two kinds of change in one reading: a figure that is rewritten where it stands, and a
        // debt total of 0 that has to take its card away.
        summary["expectedCash"] = 64000;
        summary["debtTotal"] = 0;
        t.backend.clearRoutes();
        quietNeighbours(t);
        t.backend.on("GET", "/api/shift/current", 200, openShift(summary));
        finish(shiftController().refresh(false));
        // The figure follows the reading on the page's own turn.
        QTRY_COMPARE(liveText(page, "cashNow"), QStringLiteral("₸ 64 000"));
        QCOMPARE(screen.body()->view(), page);
        // The same pointer and the same build count together rule out a rebuild: a new page could
        // happen to get the old one's address, but the counter would have moved.
        QCOMPARE(screen.body()->builds(), builds);
        // The card goes once debtTotal is 0. The test waits for it, as a widget may be deleted
        // only on a later turn of the event loop.
        QVERIFY(waitUntil([&] { return !page->findChild<InfoCard *>("debtPayments"); }));

        // Closing the shift swaps in the opening card.
        t.backend.clearRoutes();
        quietNeighbours(t);
        t.backend.on("GET", "/api/shift/current", 200, QJsonObject{{"shift", QJsonValue::Null}});
        finish(shiftController().refresh(false));
        // The page is replaced here, so the "page" pointer must not be used after this.
        QVERIFY(waitUntil([&] { return qobject_cast<OpenShiftView *>(screen.body()->view()) != nullptr; }));
    }

    void emptySummaryAndNoRights()
    {
        TestScope t;
        quietNeighbours(t);
        t.backend.on("GET", "/api/shift/current", 200, openShift(QJsonObject{}));
        // Sees the shift's money, may do nothing with it.
        t.signIn("CLEANER", {"finance:view_expenses"});
        CashScreen screen([](const QString &) {});
        screen.resize(1280, 800);
        screen.show();
        QVERIFY(waitUntil([&] { return screen.body()->state() == AsyncView::State::Data; }));
        QWidget *page = screen.body()->view();
        // The summary holds no figure: none is shown, not even ₸ 0.
        QCOMPARE(liveText(page, "cashNow"), QStringLiteral("—"));
        QCOMPARE(liveText(page, "shiftTotal"), QStringLiteral("—"));
        QCOMPARE(page->findChild<QLabel *>("shiftTotalNote")->text(),
                 QStringLiteral("Суммы смены не пришли — обновятся с вашими правами"));
        // None of the rights that bring tiles is held, so the tiles are left out altogether, not
        // shown disabled.
        QVERIFY(page->findChildren<ActionTile *>().isEmpty());
        // Without tiles the money grid keeps both gaps: 14 under the hero
        // (the notices' place) and 14 before the grid.
        auto *hero = page->findChild<QWidget *>("cashHero");
        auto *grid = page->findChild<MoneyGrid *>();
        QVERIFY(hero && grid);
        // Both points are mapped into the page, because hero and grid need not share a parent. The
        // distance runs from the hero's lower edge to the grid's upper edge, and QTRY gives the
        // layout time to settle.
        QTRY_COMPARE(grid->mapTo(page, QPoint(0, 0)).y() - hero->mapTo(page, QPoint(0, hero->height())).y(), 28);
        // The right to see expenses is there, but an empty summary gives no rows, and without rows
        // there is no card.
        QVERIFY(!page->findChild<InfoCard *>("nonMoney"));
        QVERIFY(!page->findChild<InfoCard *>("debtPayments"));
        // The six money tiles belong to the page itself and do not depend on figures being there.
        QCOMPARE(page->findChildren<MoneyStat *>().size(), 6);
        QVERIFY(page->findChild<QWidget *>("tabsMini"));
        QVERIFY(page->findChild<QWidget *>("redMini"));
    }

    // Layouts ask the hero's height for widths it never gets: the answer must
    // not restyle what is shown (a narrow question once left the wide hero
    // with the narrow name font).
    void heroSizeQueryChangesNothing()
    {
        TestScope t;
        quietNeighbours(t);
        t.backend.on("GET", "/api/shift/current", 200, openShift(QJsonObject{}));
        t.signIn("CLEANER", {});
        CashScreen screen([](const QString &) {});
        screen.resize(1280, 800);
        screen.show();
        QVERIFY(waitUntil([&] { return screen.body()->state() == AsyncView::State::Data; }));
        auto *hero = screen.body()->view()->findChild<QWidget *>("cashHero");
        QVERIFY(hero);
        // The wide look has to be in place first; otherwise the narrow question would match the
        // current layout and prove nothing.
        QTRY_VERIFY(hero->width() >= Tl::heroBreakpoint);
        // Takes the font and the place of the hero's direct children, the two things a layout pass
        // for another width would change.
        const auto look = [hero] {
            QList<QPair<QFont, QRect>> out;
            for (QWidget *w : hero->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
                out.append({w->font(), w->geometry()});
            return out;
        };
        const auto before = look();
        const int wide = hero->heightForWidth(hero->width());
        // A width below the breakpoint forces the narrow arrangement to be worked out, and it has
        // to give a real height, not 0 or -1.
        QVERIFY(hero->heightForWidth(Tl::heroBreakpoint - 200) > 0);
        QCOMPARE(look(), before);
        // The answer for the real width must also be the same after the narrow question, so
        // nothing of that question may stay behind in a cached height.
        QCOMPARE(hero->heightForWidth(hero->width()), wide);
    }

    void ownerSeesWhatLeftWithoutMoney()
    {
        TestScope t;
        quietNeighbours(t);
        t.backend.on("GET", "/api/shift/current", 200, openShift(QJsonObject{{"langameOut", 5000}}));
        // The rights list is empty: the role alone lets the owner see the non-money card, whereas
        // the cashier with three rights does not get it.
        t.signIn("OWNER", {});
        CashScreen screen([](const QString &) {});
        screen.resize(1280, 800);
        screen.show();
        QVERIFY(waitUntil([&] { return screen.body()->state() == AsyncView::State::Data; }));
        auto *card = screen.findChild<InfoCard *>("nonMoney");
        QVERIFY(card);
        const auto rows = card->findChildren<InfoRow *>();
        QCOMPARE(rows.size(), 1);
        // The row amount is -5000. The minus sign is set apart before the currency sign, and the
        // figure after it is printed without a sign of its own.
        QCOMPARE(rows[0]->value(), QStringLiteral("− ₸ 5 000"));
        QCOMPARE(rows[0]->valueColor(), Tl::red);
    }

    // Each money tile with a history opens the payments of its own method;
    // the opening count and Freedom open nothing.
    void moneyTilesOpenTheirHistory_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("path");
        // The path carries the query string, so a tile that asked for another method would not
        // match the route or the count below.
        QTest::newRow("cash") << "stat_CASH" << "/api/cash/method?m=CASH";
        QTest::newRow("kaspi") << "stat_BANK" << "/api/cash/method?m=BANK";
        QTest::newRow("pos") << "stat_POS" << "/api/cash/method?m=POS";
        QTest::newRow("lounge") << "stat_LOUNGE" << "/api/cash/method?m=LOUNGE";
    }
    void moneyTilesOpenTheirHistory()
    {
        QFETCH(QString, key);
        QFETCH(QString, path);
        TestScope t;
        quietNeighbours(t);
        t.backend.on("GET", "/api/shift/current", 200, openShift(QJsonObject{}));
        t.backend.on("GET", path, 200,
                     QJsonObject{{"total", 3500}, {"count", 1}, {"lgSum", 3500},
                                 {"rows", QJsonArray{QJsonObject{{"src", "касса"}, {"guest", "Арман"}, {"amount", 3500}}}}});
        t.signIn("CASHIER", kCashier);
        CashScreen screen([](const QString &) {});
        screen.resize(1280, 800);
        screen.show();
        QVERIFY(waitUntil([&] { return screen.body()->state() == AsyncView::State::Data; }));
        // Six tiles are on the page and four have a row in the table; the other two are the ones
        // without a history.
        QCOMPARE(screen.findChildren<MoneyStat *>().size(), 6);
        auto *tile = screen.findChild<MoneyStat *>(key);
        QVERIFY(tile);
        QTest::mouseClick(tile, Qt::LeftButton);
        QVERIFY(waitUntil([&] { return !SheetHost::openOver(&screen).isEmpty(); }));
        // Exactly one request: opening the sheet must not read the list twice.
        QVERIFY(waitUntil([&] { return t.backend.count("GET", path) == 1; }));
        SheetHost *host = SheetHost::openOver(&screen).first();
        // The sheet opens before its list is in, so its one line has to be waited for separately.
        QVERIFY(waitUntil([&] { return host->findChildren<QLabel *>("lineAmount").size() == 1; }));
        QCOMPARE(host->findChild<QLabel *>("lineAmount")->text(), money(3500));
        auto *close = host->findChild<QPushButton *>("historyClose");
        QVERIFY(close);
        close->click();
        // Only the start of the closing is checked; the sheet may still be on the screen while it
        // slides away.
        QVERIFY(waitUntil([&] { return host->closing(); }));
    }

    // "История бонусов →" follows the non-money rows only when the summary
    // has a bonus map, and opens the bonus list.
    void bonusHistoryButton_data()
    {
        QTest::addColumn<QJsonObject>("summary");
        QTest::addColumn<bool>("shown");
        QTest::newRow("bonus map") << QJsonObject{{"bonus", QJsonObject{{"auto", QJsonObject{{"sum", 500}, {"count", 1}}}}}}
                                   << true;
        // An empty map is enough for the button. The deposit is there because the button sits in
        // the non-money card, and the map alone would give that card no row.
        QTest::newRow("bonus map without sums, other rows")
            << QJsonObject{{"bonus", QJsonObject{}}, {"depositHeld", 1000}} << true;
        QTest::newRow("no bonus") << QJsonObject{{"depositHeld", 1000}} << false;
        // A number under "bonus" counts as no bonus map; the deposit row still appears, so a
        // malformed part does not take the rest down with it.
        QTest::newRow("bonus not a map") << QJsonObject{{"bonus", 5}, {"depositHeld", 1000}} << false;
    }
    void bonusHistoryButton()
    {
        QFETCH(QJsonObject, summary);
        QFETCH(bool, shown);
        TestScope t;
        quietNeighbours(t);
        t.backend.on("GET", "/api/shift/current", 200, openShift(summary));
        t.backend.on("GET", "/api/cash/bonus", 200, QJsonObject{{"bonus", QJsonObject{{"list", QJsonArray{}}}}});
        // The owner is needed here: without the right to see expenses the card around the button
        // would be missing in every row.
        t.signIn("OWNER", {});
        CashScreen screen([](const QString &) {});
        screen.resize(1280, 800);
        screen.show();
        QVERIFY(waitUntil([&] { return screen.body()->state() == AsyncView::State::Data; }));
        QVERIFY(screen.findChild<InfoCard *>("nonMoney"));
        auto *button = screen.findChild<QPushButton *>("bonusHistory");
        QCOMPARE(button != nullptr, shown);
        // The rows without a button end here, as the rest taps it.
        if (!button)
            return;
        QCOMPARE(button->text(), QStringLiteral("История бонусов →"));
        button->click();
        QVERIFY(waitUntil([&] { return t.backend.count("GET", "/api/cash/bonus") == 1; }));
        // The request counted above comes from the opened sheet, so the list has a first entry by
        // now.
        SheetHost *host = SheetHost::openOver(&screen).first();
        QCOMPARE(host->findChild<QLabel *>("sheetTitle")->text(), QStringLiteral("История бонусов"));
        QCOMPARE(host->findChild<QLabel *>("sheetSubtitle")->text(),
                 QStringLiteral("Кому начислили бонусы в Langame за смену"));
    }

    // Under 600 the fourth tile reads the one hyphenable word; each tile has
    // an icon of its own.
    void tilesForTheWindowWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("label");
        QTest::newRow("599") << 599 << QStringLiteral("Неоплачен\u00ADные");
        QTest::newRow("600") << 600 << QStringLiteral("Неоплаченные счета");
        QTest::newRow("1280") << 1280 << QStringLiteral("Неоплаченные счета");
    }
    void tilesForTheWindowWidth()
    {
        QFETCH(int, width);
        QFETCH(QString, label);
        TestScope t;
        quietNeighbours(t);
        t.backend.on("GET", "/api/shift/current", 200, openShift(QJsonObject{}));
        t.signIn("CASHIER", kCashier);
        CashScreen screen([](const QString &) {});
        // Sized before it is shown, so the first layout already has the width under test.
        screen.resize(width, 800);
        screen.show();
        QVERIFY(waitUntil([&] { return screen.body()->state() == AsyncView::State::Data; }));
        // The label follows the width on a layout pass, so the tile is looked up anew on each try
        // and no pointer is held across a change of tiles.
        QVERIFY(waitUntil([&] {
            auto *tile = screen.findChild<ActionTile *>("go_redzone");
            return tile && tile->accessibleName() == label;
        }));
        // A set drops duplicates: six tiles with six entries means that no two share an icon.
        QSet<QString> icons;
        const auto tiles = screen.findChildren<ActionTile *>();
        QCOMPARE(tiles.size(), 6);
        for (ActionTile *tile : tiles) {
            const QString icon = tile->property("icon").toString();
            QVERIFY2(hasKitIcon(icon), qPrintable(icon));
            icons.insert(icon);
        }
        QCOMPARE(icons.size(), 6);
    }

    // The lounge tile: the bar's figures when they are in, 0 and its first
    // hint when the bar has no lounge yet, a dash while they load or could
    // not be read (a failed read is no ₸ 0).
    void loungeTile_data()
    {
        // Status 0 is no HTTP code but the table's mark for a request that is never answered.
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonObject>("barShift");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("hint");
        // The tile shows the hint without the " · история →" tail that loungeHint() puts at the
        // end.
        QTest::newRow("recorded more than rung up")
            << 200 << QJsonObject{{"lounge", QJsonObject{{"punched", 10000}, {"recorded", 12000}, {"diff", -2000}}}}
            << "₸ 10 000" << "бармен записал ₸ 12 000 · не пробито ₸ 2 000";
        QTest::newRow("bar shift failed") << 500 << QJsonObject{{"message", "Сбой"}} << "—"
                                          << "пробито кассиром · записи бармена";
        QTest::newRow("no lounge yet") << 200 << QJsonObject{} << "₸ 0" << "пробито кассиром · записи бармена";
        // Still on its way: a dash, not a zero.
        QTest::newRow("bar shift loading") << 0 << QJsonObject{} << "—" << "пробито кассиром · записи бармена";
    }
    void loungeTile()
    {
        QFETCH(int, status);
        QFETCH(QJsonObject, barShift);
        QFETCH(QString, value);
        QFETCH(QString, hint);
        TestScope t;
        // The neighbours are written out here because quietNeighbours() would also answer
        // /api/bar/shift, the one route this test varies.
        t.backend.on("GET", "/api/hall", 200, QJsonObject{});
        t.backend.on("GET", "/api/tabs", 200, QJsonObject{});
        t.backend.on("GET", "/api/redzone", 200, QJsonObject{});
        t.backend.on("GET", "/api/settings", 200, QJsonObject{});
        if (status == 0)
            t.backend.never("GET", "/api/bar/shift");
        else
            t.backend.on("GET", "/api/bar/shift", status, barShift);
        t.backend.on("GET", "/api/shift/current", 200, openShift(QJsonObject{}));
        t.signIn("CASHIER", kCashier);
        CashScreen screen([](const QString &) {});
        screen.resize(1280, 800);
        screen.show();
        QVERIFY(waitUntil([&] { return screen.body()->state() == AsyncView::State::Data; }));
        // A dash is also what stands there before any answer, so the test first makes sure that
        // the bar shift was really asked for.
        QVERIFY(waitUntil([&] { return t.backend.count("GET", "/api/bar/shift") >= 1; }));
        QVERIFY(waitUntil([&] {
            auto *tile = screen.findChild<MoneyStat *>("stat_LOUNGE");
            return tile && tile->value() == value && tile->shownHint() == hint;
        }));
        // A failed read leaves the tile pending just like one on its way; only a 200, even an
        // empty one, clears it.
        QCOMPARE(screen.findChild<MoneyStat *>("stat_LOUNGE")->pending(), status != 200);
    }

    // What the three mini cards show for their data, and their empty states
    // when a source fails.
    void miniCardsShowTheirData()
    {
        TestScope t;
        // The cards measure against the real clock, so the seating times are counted back from one
        // common "now". ISODate drops the milliseconds, which puts the start slightly earlier: 125
        // minutes ago can never come out as 124.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const auto ago = [&](int minutes) { return now.addSecs(-60 * minutes).toString(Qt::ISODate); };
        // Six busy machines, two of which count as soon: 0 and 15 minutes. Machine 2 has an empty
        // guest name, 4 is just over the limit at 16, and 5 has no time at all.
        t.backend.on("GET", "/api/hall", 200,
                     QJsonObject{{"live", QJsonObject{{"ok", true}, {"at", "2026-12-14T07:30:00Z"},
                                                      {"busy", QJsonObject{{"2", QJsonObject{{"leftMin", 0}, {"guest", ""}}},
                                                                           {"3", QJsonObject{{"leftMin", 15}, {"guest", "Мирас"}, {"packet", "Ночь"}}},
                                                                           {"4", QJsonObject{{"leftMin", 16}}},
                                                                           {"5", QJsonObject{{"guest", "Без времени"}}},
                                                                           {"6", QJsonObject{{"leftMin", 40}}},
                                                                           {"7", QJsonObject{{"leftMin", 50}}}}}}}});
        // Bill 1 carries two totals to show that bill.total, 3500, wins over the outer 99. Bill 2
        // has neither machine nor name and is 721 minutes old. Bill 3 is younger than that but sat
        // down before the opening, and its total is 0.
        t.backend.on("GET", "/api/tabs", 200,
                     QJsonObject{{"open", QJsonArray{
                                     billRecord(QJsonObject{{"id", 1}, {"pcId", 12}, {"guest", "Арман"}, {"seatedAt", ago(125)},
                                                            {"bill", QJsonObject{{"total", 3500}}}, {"total", 99}}, true),
                                     billRecord(QJsonObject{{"id", 2}, {"pcId", QJsonValue::Null}, {"guest", ""},
                                                            {"seatedAt", ago(721)}, {"total", 1200}}, true),
                                     billRecord(QJsonObject{{"id", 3}, {"guest", "Ночной"}, {"seatedAt", ago(300)}, {"total", 0}},
                                                true)}}});
        t.backend.on("GET", "/api/redzone", 500, QJsonObject{{"message", "Сбой"}});
        QJsonObject shift = openShift(QJsonObject{});
        // toObject() gives a copy, so the changed shift has to be put back into the answer below.
        QJsonObject s = shift["shift"].toObject();
        s["openedAt"] = ago(200); // the third bill sat down before it
        shift["shift"] = s;
        t.backend.on("GET", "/api/shift/current", 200, shift);
        t.signIn("CASHIER", kCashier);
        shiftProvider().ensureStarted();
        // The bills are marked by comparing them with the opening time, so the shift has to be
        // known before that mark can be judged.
        QVERIFY(waitUntil([] { return shiftProvider().hasValue(); }));

        ClubNowCard club([] {});
        club.resize(600, 400);
        QVERIFY(waitUntil([&] { return club.findChild<QLabel *>("clubBusyLine") != nullptr; }));
        QCOMPARE(club.findChild<QLabel *>("clubBusy")->text(), QStringLiteral("6"));
        // 6 of 48 is 12.5%, shown as 13. The reading is from 07:30 UTC and is printed as 12:30,
        // the club's time five hours ahead.
        QCOMPARE(club.findChild<QLabel *>("clubBusyLine")->text(),
                 QStringLiteral("из 48 ПК занято · 13% · обновлено 12:30"));
        QStringList chips;
        // The card may hold other buttons as well; only those named "soon_" are the chips.
        for (auto *chip : club.findChildren<QAbstractButton *>())
            if (chip->objectName().startsWith("soon_"))
                chips << chip->text() + " | " + chip->accessibleDescription();
        // An empty name becomes "гость", and a missing packet leaves the separator at the end of
        // the description.
        QCOMPARE(chips, (QStringList{"ПК 02 · время вышло | гость · ", "ПК 03 · 15 мин | Мирас · Ночь"}));
        QCOMPARE(club.findChild<QWidget *>("zone_DUO ROOM")->accessibleName(), QStringLiteral("2 / 2"));
        // Of the busy machines 4, 5, 6 and 7 lie in the arena's range 4 to 13, which leaves 2 and
        // 3 to fill the duo room.
        QCOMPARE(club.findChild<QWidget *>("zone_ARENA")->accessibleName(), QStringLiteral("4 / 10"));

        TabsMini tabs([] {});
        QVERIFY(waitUntil([&] { return tabs.findChild<QWidget *>("tabMini_1") != nullptr; }));
        // Collects the texts by widget type, first RunText, then QLabel, then MoneyText. The order
        // in the expected strings comes from here and says nothing about the places on the screen.
        const auto rowText = [&](const char *key) {
            QStringList parts;
            QWidget *row = tabs.findChild<QWidget *>(QLatin1String(key));
            for (auto *t : row->findChildren<RunText *>())
                parts << t->text();
            // A label may hold rich text; going through a fragment strips the markup, so only the
            // words are compared.
            for (auto *l : row->findChildren<QLabel *>())
                parts << QTextDocumentFragment::fromHtml(l->text()).toPlainText();
            for (auto *m : row->findChildren<MoneyText *>())
                parts << m->text();
            return parts.join(" | ");
        };
        // 125 minutes is less than the 200 since the opening, so this bill has no mark of an
        // earlier shift.
        QCOMPARE(rowText("tabMini_1"), QStringLiteral("ПК #12 · Арман · 2ч 5м | ₸ 3 500"));
        QVERIFY(!rowText("tabMini_1").contains("с прошлой смены"));
        // 721 minutes is 12 * 60 + 1. The missing machine and the empty name each get words of
        // their own, so the row has no blank places.
        QCOMPARE(rowText("tabMini_2"), QStringLiteral("Без ПК · без имени · 12ч 1м | с прошлой смены | ₸ 1 200"));
        // 300 minutes is no long stay, but the shift opened only 200 minutes ago, so here the
        // opening time brings the mark.
        QVERIFY(rowText("tabMini_3").contains("с прошлой смены"));
        QVERIFY(rowText("tabMini_3").contains("₸ 0"));

        // A failed red zone says so with its retry, never "empty".
        RedMini red([] {});
        QVERIFY(waitUntil([&] { return red.findChild<ErrorLine *>("redMiniError") != nullptr; }));
        QCOMPARE(red.findChild<ErrorLine *>("redMiniError")->text(), QStringLiteral("Сбой — повторить"));
        for (auto *l : red.findChildren<QLabel *>())
            QVERIFY(l->text() != "Красная зона пуста");
        // A sum next to the error would read as a real figure, so there must be none.
        QVERIFY(!red.findChild<QLabel *>("redSum"));
    }

    // A poll that brings the same values rebuilds nothing on the page: not
    // the page, not its cards, not the mini cards.
    void equalPollRebuildsNothing()
    {
        TestScope t;
        quietNeighbours(t);
        // Registered after quietNeighbours(), so this bill replaces the empty answer given there.
        t.backend.on("GET", "/api/tabs", 200,
                     QJsonObject{{"open", QJsonArray{billRecord(QJsonObject{{"id", 1}, {"pcId", 12}, {"total", 900}}, true)}}});
        t.backend.on("GET", "/api/shift/current", 200,
                     openShift(QJsonObject{{"expectedCash", 62000}, {"pcTotal", 1000}, {"debtTotal", 4000}}));
        t.signIn("CASHIER", kCashier);
        CashScreen screen([](const QString &) {});
        screen.resize(1280, 800);
        screen.show();
        QVERIFY(waitUntil([&] { return screen.body()->state() == AsyncView::State::Data; }));
        auto *tabs = screen.findChild<TabsMini *>();
        QVERIFY(waitUntil([&] { return tabs->findChild<QWidget *>("tabMini_1") != nullptr; }));
        // The first hall answer has to be in before the cards are noted down; its arrival would
        // otherwise look like a rebuild by the poll.
        QVERIFY(waitUntil([] { return hallProvider().hasValue(); }));
        // A QPointer turns null when its card is deleted. A raw pointer would dangle and could
        // even equal a new card at the same address.
        const QPointer<InfoCard> billsCard = tabs->card();
        const QPointer<InfoCard> clubCard = screen.findChild<ClubNowCard *>()->card();
        const QPointer<InfoCard> debtCard = screen.findChild<InfoCard *>("debtPayments");
        const QPointer<RevenueCard> revenue = screen.findChild<RevenueCard *>();
        QVERIFY(billsCard && clubCard && debtCard && revenue);
        const int builds = screen.body()->builds();

        // Both spies stand before the refreshes, so that an early answer is not missed.
        QSignalSpy tabsLoaded(&tabsProvider(), &ProviderBase::loaded);
        QSignalSpy hallLoaded(&hallProvider(), &ProviderBase::loaded);
        finish(shiftController().refresh(true));
        tabsProvider().refresh();
        hallProvider().refresh();
        QVERIFY(tabsLoaded.wait(TestTime::waitMs()));
        // The hall's answer may already have come in while the line above waited for the bills;
        // waiting for another one would then run into the timeout.
        QVERIFY(hallLoaded.size() == 1 || hallLoaded.wait(TestTime::waitMs()));
        // A replaced card would be deleted later: let that happen first.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(screen.body()->builds(), builds);
        QCOMPARE(tabs->card(), billsCard.data());
        QCOMPARE(screen.findChild<ClubNowCard *>()->card(), clubCard.data());
        // Still set after the deferred deletes have run: the card was neither deleted nor
        // replaced.
        QVERIFY(debtCard);
        QVERIFY(revenue);
    }

    // Bills still loading: a placeholder line, not "no bills" and no sum.
    void miniCardsWhileTheirSourcesLoad()
    {
        TestScope t;
        // No answer ever comes, so the cards stay in their loading state for as long as the test
        // looks at them.
        t.backend.never("GET", "/api/tabs");
        t.backend.never("GET", "/api/redzone");
        t.signIn("CASHIER", kCashier);
        TabsMini tabs([] {});
        RedMini red([] {});
        // Once the request is out the cards are truly waiting for an answer, not merely not
        // started yet.
        QVERIFY(waitUntil([&] { return t.backend.count("GET", "/api/redzone") >= 1; }));
        // The casts give the list one element type; from two different pointer types the loop
        // could not deduce it.
        for (QWidget *card : {static_cast<QWidget *>(&tabs), static_cast<QWidget *>(&red)}) {
            QVERIFY(card->findChild<Skeleton *>("miniPending"));
            for (auto *l : card->findChildren<QLabel *>())
                QVERIFY2(l->text() != "Открытых счетов нет" && l->text() != "Красная зона пуста", qPrintable(l->text()));
        }
        QVERIFY(!red.findChild<QLabel *>("redSum"));
    }

    void miniCardsWithoutTheirSources()
    {
        TestScope t;
        // The request itself succeeds, but "ok" is false: the hall data has a value and still says
        // nothing about who is seated.
        t.backend.on("GET", "/api/hall", 200, QJsonObject{{"live", QJsonObject{{"ok", false}}}});
        t.backend.on("GET", "/api/tabs", 500, QJsonObject{{"message", "Сбой"}});
        t.signIn("CASHIER", kCashier);
        ClubNowCard club([] {});
        TabsMini tabs([] {});
        QVERIFY(waitUntil([&] { return t.backend.count("GET", "/api/tabs") >= 1 && hallProvider().hasValue(); }));
        // The count above shows only that the bills were asked for; this lets the answers reach
        // the cards before their texts are read.
        t.drainAnswers();
        QStringList texts;
        for (auto *l : club.findChildren<QLabel *>())
            texts << l->text();
        QVERIFY(texts.contains("Langame недоступен — занятость не показана"));
        // No zones are drawn at all, since empty ones would claim that the machines are free.
        QVERIFY(!club.findChild<QWidget *>("zone_ARENA"));
        // Bills that could not be read are no "no bills".
        QVERIFY(waitUntil([&] { return tabs.findChild<ErrorLine *>("tabsMiniError") != nullptr; }));
        for (auto *l : tabs.findChildren<QLabel *>())
            QVERIFY(l->text() != "Открытых счетов нет");
        // After a failure the placeholder must be gone, or the card would seem to be loading
        // still.
        QVERIFY(!tabs.findChild<Skeleton *>("miniPending"));
    }
};

// Supplies main() with a QApplication, which the widgets need. The test class is declared in a
// .cpp, so its moc output has to be included below it.
QTEST_MAIN(TestCashScreen)
#include "tst_cash_screen.moc"
