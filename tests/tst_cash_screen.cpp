// The cash dashboard: which page shows for a loading, failed, closed and open
// shift; what the open page reads of the summary; who sees which tiles; and
// the mini cards' arithmetic.

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "core/session.h"
#include "core/shift.h"
#include "core/theme.h"
#include "screens/cash_mini_cards.h"
#include "screens/cash_screen.h"
#include "screens/cash_sources.h"
#include "screens/open_shift_view.h"
#include "support/test_scope.h"
#include "widgets/async_view.h"
#include "widgets/cards.h"
#include "widgets/live_text.h"
#include "widgets/tiles.h"

Q_DECLARE_METATYPE(QList<NonMoneyRow>)

namespace {

void signIn(TestScope &t, const QString &role, const QStringList &permissions)
{
    Me me;
    me.id = 4;
    me.name = QStringLiteral("Алия");
    me.role = role;
    me.permissions = permissions;
    Session s;
    s.club = QStringLiteral("demo");
    s.me = me;
    t.api->setToken(QStringLiteral("t4"));
    sessionController().setSession(s);
}

const QStringList kCashier{"bar:sell_products", "cash:open_shift", "cash:close_shift"};

QJsonObject openShift(const QJsonObject &summary)
{
    return {{"shift", QJsonObject{{"id", 42}, {"number", 42}, {"kind", "DAY"}, {"openingCash", 20000},
                                  {"openedAt", "2026-12-14T04:00:00Z"},
                                  {"team", QJsonObject{{"cashier", QJsonObject{{"name", "Алия"}}}}}}},
            {"summary", summary}};
}

void quietNeighbours(TestScope &t)
{
    t.backend.on("GET", "/api/hall", 200, QJsonObject{});
    t.backend.on("GET", "/api/tabs", 200, QJsonObject{});
    t.backend.on("GET", "/api/redzone", 200, QJsonObject{});
    t.backend.on("GET", "/api/bar/shift", 200, QJsonObject{});
    t.backend.on("GET", "/api/settings", 200, QJsonObject{});
}

QString liveText(QWidget *root, const char *name)
{
    auto *w = root->findChild<LiveText *>(QLatin1String(name));
    return w ? w->text() : QStringLiteral("<none>");
}

} // namespace

class TestCashScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void nonMoney_data()
    {
        QTest::addColumn<QJsonObject>("summary");
        QTest::addColumn<QList<NonMoneyRow>>("rows");
        QTest::newRow("empty summary") << QJsonObject{} << QList<NonMoneyRow>{};
        QTest::newRow("refund of 0 still shows, in red")
            << QJsonObject{{"adjustments", QJsonObject{{"refund", QJsonObject{{"amount", 0}, {"count", 0}}}}}}
            << QList<NonMoneyRow>{{"Возвраты гостям", 0, "0 раз · наличными из кассы", true}};
        QTest::newRow("money taken at the Langame desk")
            << QJsonObject{{"langameOut", 5000}}
            << QList<NonMoneyRow>{{"Изъято на кассе Langame", -5000, "отметьте в «Истории смены», на что", true}};
        QTest::newRow("compensations, largest reason first, unknown key as is")
            << QJsonObject{{"nonMoney", QJsonObject{{"comp", QJsonObject{
                   {"amount", 1800}, {"count", 3},
                   {"byReason", QJsonObject{{"game_update", 500}, {"power", 1000}, {"mystery", 300}}}}}}}}
            << QList<NonMoneyRow>{{"Компенсации гостям", 1800,
                                   "3 раз · отключение света ₸ 1 000 · не обновлена игра ₸ 500 · mystery ₸ 300", false}};
        QTest::newRow("owner with cost and cash")
            << QJsonObject{{"nonMoney", QJsonObject{{"owner", QJsonObject{
                   {"amount", 2400}, {"count", 2}, {"cost", 900}, {"cash", 1000}}}}}}
            << QList<NonMoneyRow>{{"Взял директор", 2400, "2 раз · себестоимость ₸ 900 · наличными ₸ 1 000", false}};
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
        const QList<NonMoneyRow> got = nonMoneyRows(summary);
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
        QCOMPARE(OpenCash::loungeHint(std::nullopt), QStringLiteral("пробито кассиром · записи бармена"));
        QCOMPARE(OpenCash::loungeHint(QJsonObject{
                     {"lounge", QJsonObject{{"punched", 10000}, {"recorded", 12000}, {"diff", -2000}}}}),
                 QStringLiteral("бармен записал ₸ 12 000 · не пробито ₸ 2 000 · история →"));
        QCOMPARE(OpenCash::loungeHint(QJsonObject{{"lounge", QJsonObject{{"recorded", 500}, {"diff", 0}}}}),
                 QStringLiteral("бармен записал ₸ 500 · история →"));
        QCOMPARE(OpenCash::redzoneTileLabel(599), QStringLiteral("Неоплачен\u00ADные"));
        QCOMPARE(OpenCash::redzoneTileLabel(600), QStringLiteral("Неоплаченные счета"));
    }

    void clubNowArithmetic()
    {
        using namespace MiniCards;
        QCOMPARE(busyPercent(12), 25);
        QCOMPARE(busyPercent(1), 2);
        QCOMPARE(busyPercent(6), 13); // 12.5 rounds away from zero
        QCOMPARE(zoneColumns(600), 3);
        QCOMPARE(zoneColumns(150), 1);
        QCOMPARE(zoneColumns(1000), 4);
        int seats = 0;
        for (const Zone &z : seatedZones())
            seats += int(zonePcs(z.key).size());
        QCOMPARE(seats, clubSize);
        QCOMPARE(seatedZones().first().label, QStringLiteral("DUO ROOM"));

        const QJsonObject busy{{"3", QJsonObject{{"leftMin", 15}}}, {"4", QJsonObject{{"leftMin", 16}}},
                               {"12", QJsonObject{{"leftMin", -2}}}, {"7", QJsonObject{{"guest", "без пакета"}}},
                               {"9", QJsonObject{{"leftMin", 0}}}};
        const auto soon = soonPcs(busy);
        QList<int> pcs;
        for (const auto &s : soon)
            pcs << s.first;
        QCOMPARE(pcs, (QList<int>{12, 9, 3}));
        QCOMPARE(busyIn({3, 4, 5}, busy), 2);
    }

    void openBillArithmetic()
    {
        using namespace MiniCards;
        const QDateTime now = QDateTime::fromString("2026-12-14T12:00:00Z", Qt::ISODate);
        QCOMPARE(seatedMinutes("2026-12-14T09:55:00Z", now), 125);
        QCOMPARE(seatedMinutes("not a time", now), 0);
        QCOMPARE(durationText(125), QStringLiteral("2ч 5м"));
        QCOMPARE(durationText(45), QStringLiteral("45м"));
        QCOMPARE(durationText(60), QStringLiteral("1ч 0м"));
        // 721 minutes is from an earlier shift even if seated after the opening.
        QVERIFY(fromEarlierShift(721, "2026-12-14T00:00:00Z", "2026-12-13T23:00:00Z"));
        QVERIFY(!fromEarlierShift(125, "2026-12-14T09:55:00Z", "2026-12-14T04:00:00Z"));
        QVERIFY(fromEarlierShift(125, "2026-12-14T03:55:00Z", "2026-12-14T04:00:00Z"));
        QVERIFY(!fromEarlierShift(125, "2026-12-14T03:55:00Z", QJsonValue()));
    }

    void redMiniListsFiveOpen()
    {
        TestScope t;
        QJsonArray debts;
        for (int i = 0; i < 7; ++i)
            debts.append(QJsonObject{{"status", "OPEN"}, {"guest", QStringLiteral("Гость %1").arg(i)},
                                     {"at", "2026-12-10T12:00:00Z"}, {"left", 1000}});
        debts.append(QJsonObject{{"status", "PAID"}, {"guest", "Оплатил"}, {"left", 5000}});
        t.backend.on("GET", "/api/redzone", 200, QJsonObject{{"debts", debts}});
        signIn(t, "CASHIER", kCashier);
        RedMini card([] {});
        QVERIFY(waitUntil([] { return redzoneProvider().hasValue(); }));
        const auto rows = card.findChildren<InfoRow *>();
        QCOMPARE(rows.size(), 6);
        QCOMPARE(rows.last()->findChild<QLabel *>()->text(), QStringLiteral("и ещё 2"));
        QVERIFY(card.findChild<QLabel *>("redSum")->text().contains("7 000"));
        QCOMPARE(MiniCards::owed(MiniCards::openDebts(QJsonObject{{"debts", debts}})), 7000.0);
    }

    void loadingFailedAndRetry()
    {
        TestScope t;
        quietNeighbours(t);
        t.backend.delay("GET", "/api/shift/current", 300, 500, QJsonObject{{"message", "Сервер недоступен"}});
        signIn(t, "CASHIER", kCashier);
        CashScreen screen([](const QString &) {});
        screen.show();
        QCOMPARE(screen.body()->state(), AsyncView::State::Loading);
        QVERIFY(waitUntil([&] { return screen.body()->state() == AsyncView::State::Error; }));
        // The shift's own failure view: the text in red and "Повторить".
        auto *text = screen.findChild<QLabel *>("cashRetryText");
        QVERIFY(text);
        QCOMPARE(text->text(), QStringLiteral("Сервер недоступен"));
        auto *retry = screen.findChild<QPushButton *>("retry");
        QVERIFY(retry);
        QCOMPARE(retry->text(), QStringLiteral("Повторить"));

        t.backend.clearRoutes();
        quietNeighbours(t);
        t.backend.on("GET", "/api/shift/current", 200, QJsonObject{{"shift", QJsonValue::Null}});
        retry->click();
        QVERIFY(waitUntil([&] { return screen.body()->state() == AsyncView::State::Data; }));
        QVERIFY(qobject_cast<OpenShiftView *>(screen.body()->view()));
    }

    void openShiftPageAndItsUpdates()
    {
        TestScope t;
        quietNeighbours(t);
        QJsonObject summary{{"expectedCash", 62000}, {"allMoney", 163500}, {"depositHeld", 6000},
                            {"byMethod", QJsonObject{{"CASH", 86500}, {"BANK", 100}}},
                            {"kaspi", QJsonObject{{"total", 64200}}}, {"debtTotal", 4000}};
        t.backend.on("GET", "/api/shift/current", 200, openShift(summary));
        signIn(t, "CASHIER", kCashier);
        QStringList opened;
        CashScreen screen([&](const QString &key) { opened << key; });
        screen.resize(1280, 800);
        screen.show();
        QVERIFY(waitUntil([&] { return screen.body()->state() == AsyncView::State::Data; }));
        auto *page = qobject_cast<OpenCash *>(screen.body()->view());
        QVERIFY(page);
        QCOMPARE(liveText(page, "cashNow"), QStringLiteral("₸ 62 000"));
        QCOMPARE(liveText(page, "shiftTotal"), QStringLiteral("₸ 163 500"));
        QCOMPARE(page->findChild<QLabel *>("shiftTotalNote")->text(), QStringLiteral("в т.ч. депозиты гостей ₸ 6 000"));
        QCOMPARE(page->findChild<MoneyStat *>("stat_CASH")->value(), QStringLiteral("₸ 86 500"));
        QCOMPARE(page->findChild<MoneyStat *>("stat_BANK")->value(), QStringLiteral("₸ 64 200")); // kaspi.total first
        QCOMPARE(page->findChild<MoneyStat *>("stat_POS")->value(), QStringLiteral("₸ 0"));
        QVERIFY(page->findChild<InfoCard *>("debtPayments"));
        // A cashier may not see expenses: no non-money card.
        QVERIFY(!page->findChild<InfoCard *>("nonMoney"));
        for (const char *key : {"go_pc", "go_bar", "go_debts", "go_redzone", "go_cash", "goClose"})
            QVERIFY2(page->findChild<QWidget *>(QLatin1String(key)), key);

        // A tile opens its section through the frame.
        QTest::mouseClick(page->findChild<QWidget *>("go_pc"), Qt::LeftButton);
        QCOMPARE(opened, QStringList{"pc"});

        // The next reading updates the shown page in place.
        const int builds = screen.body()->builds();
        summary["expectedCash"] = 64000;
        summary["debtTotal"] = 0;
        t.backend.clearRoutes();
        quietNeighbours(t);
        t.backend.on("GET", "/api/shift/current", 200, openShift(summary));
        QCoro::waitFor(shiftController().refresh(false));
        QCOMPARE(screen.body()->view(), page);
        QCOMPARE(screen.body()->builds(), builds);
        QCOMPARE(liveText(page, "cashNow"), QStringLiteral("₸ 64 000"));
        QVERIFY(waitUntil([&] { return !page->findChild<InfoCard *>("debtPayments"); }));

        // Closing the shift swaps in the opening card.
        t.backend.clearRoutes();
        quietNeighbours(t);
        t.backend.on("GET", "/api/shift/current", 200, QJsonObject{{"shift", QJsonValue::Null}});
        QCoro::waitFor(shiftController().refresh(false));
        QVERIFY(waitUntil([&] { return qobject_cast<OpenShiftView *>(screen.body()->view()) != nullptr; }));
    }

    void emptySummaryAndNoRights()
    {
        TestScope t;
        quietNeighbours(t);
        t.backend.on("GET", "/api/shift/current", 200, openShift(QJsonObject{}));
        signIn(t, "CLEANER", {});
        CashScreen screen([](const QString &) {});
        screen.resize(1280, 800);
        screen.show();
        QVERIFY(waitUntil([&] { return screen.body()->state() == AsyncView::State::Data; }));
        QWidget *page = screen.body()->view();
        QCOMPARE(liveText(page, "cashNow"), QStringLiteral("₸ 0"));
        QCOMPARE(liveText(page, "shiftTotal"), QStringLiteral("₸ 0"));
        QCOMPARE(page->findChild<QLabel *>("shiftTotalNote")->text(), QStringLiteral("нал + Kaspi + POS + Freedom"));
        QVERIFY(page->findChildren<ActionTile *>().isEmpty());
        QVERIFY(!page->findChild<InfoCard *>("nonMoney"));
        QVERIFY(!page->findChild<InfoCard *>("debtPayments"));
        QCOMPARE(page->findChildren<MoneyStat *>().size(), 6);
        QVERIFY(page->findChild<QWidget *>("tabsMini"));
        QVERIFY(page->findChild<QWidget *>("redMini"));
    }

    void ownerSeesWhatLeftWithoutMoney()
    {
        TestScope t;
        quietNeighbours(t);
        t.backend.on("GET", "/api/shift/current", 200, openShift(QJsonObject{{"langameOut", 5000}}));
        signIn(t, "OWNER", {});
        CashScreen screen([](const QString &) {});
        screen.resize(1280, 800);
        screen.show();
        QVERIFY(waitUntil([&] { return screen.body()->state() == AsyncView::State::Data; }));
        auto *card = screen.findChild<InfoCard *>("nonMoney");
        QVERIFY(card);
        const auto rows = card->findChildren<InfoRow *>();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0]->value(), QStringLiteral("− ₸ 5 000"));
        QCOMPARE(rows[0]->valueColor(), Tl::red);
    }
};

QTEST_MAIN(TestCashScreen)
#include "tst_cash_screen.moc"
