// Every block that shows a provider, in each of its four states: still
// loading (its placeholder, never its "nothing" words), failed (it says so
// and a tap reads again), empty (its "nothing" words) and with data.

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QTest>
#include <QTextDocumentFragment>
#include <QVBoxLayout>

#include <functional>

#include "core/data/home.h"
#include "core/data/wages.h"
#include "screens/bar/bar_shift_view.h"
#include "screens/bar/lounge_screen.h"
#include "screens/bills/debts_screen.h"
#include "screens/cash/cash_mini_cards.h"
#include "screens/home/daily_pay.h"
#include "screens/home/home_parts.h"
#include "screens/home/monthly.h"
#include "screens/home/news.h"
#include "screens/home/orvo_card.h"
#include "screens/lost/lost_screen.h"
#include "screens/redzone/redzone_screen.h"
#include "screens/stock/hoz_view.h"
#include "support/screenshots.h"
#include "support/test_scope.h"
#include "widgets/async_view.h"
#include "widgets/skeleton.h"

namespace {

const QString kFailure = QStringLiteral("Сбой чтения");

struct Block {
    QString path;     // what the block reads
    QJsonValue empty; // an answer with nothing to show
    QJsonValue data;  // an answer with one thing
    std::function<QWidget *()> make;
    QString none;     // the block's words for "nothing"
    QString dataKey;  // a part that stands only with data
};

QJsonObject openBill()
{
    return {{"id", 1}, {"pcId", 12}, {"guest", "Арман"}, {"bill", QJsonObject{{"total", 1000}, {"minutes", 30}}},
            {"deposit", 0}, {"part", 0}, {"due", 1000}};
}

QJsonObject openDebt()
{
    return {{"id", 5},      {"group", "g"}, {"guest", "Ерлан"},  {"status", "OPEN"}, {"amount", 700}, {"paid", 0},
            {"left", 700},  {"at", "2026-12-10T10:00:00Z"}, {"by", "Алия"}, {"source", "tab"}, {"pcId", 7}};
}

QJsonObject hoz(const QJsonArray &items)
{
    return {{"items", items},
            {"moves", QJsonArray{}},
            {"month", QJsonObject{{"count", 0}, {"sum", 0}}},
            {"canIssue", false},
            {"canEdit", false}};
}

const QHash<QString, Block> &blocks()
{
    static const QHash<QString, Block> table{
        {"open bills card",
         {"/api/tabs", QJsonObject{{"open", QJsonArray{}}}, QJsonObject{{"open", QJsonArray{openBill()}}},
          [] { return new TabsMini([] {}); }, "Открытых счетов нет", "tabMini_1"}},
        {"unpaid bills card",
         {"/api/redzone", QJsonObject{{"debts", QJsonArray{}}}, QJsonObject{{"debts", QJsonArray{openDebt()}}},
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
                                        {"status", QJsonObject{{"state", "overdue"}, {"from", "2026-12-20"},
                                                               {"due", "2026-12-25"}, {"days", 5}}}}}}},
          [] { return new Monthly([] {}); }, "Все платежи оплачены вовремя", "monthlyPay_b"}},
        {"shift money",
         {"/api/shift/current", QJsonObject{{"shift", QJsonValue::Null}},
          QJsonObject{{"shift", QJsonObject{{"id", 1}, {"openedAt", "2026-12-15T04:00:00Z"}}}},
          [] { return new OrvoCard([](const QString &) {}); }, "Смена не открыта", "homeCash"}},
        {"open bills page",
         {"/api/tabs", QJsonObject{{"open", QJsonArray{}}, {"history", QJsonArray{}}},
          QJsonObject{{"open", QJsonArray{openBill()}}}, [] { return new DebtsScreen; }, "Все расплатились ✓",
          "drag_1"}},
        {"red zone page",
         {"/api/redzone", QJsonObject{{"debts", QJsonArray{}}}, QJsonObject{{"debts", QJsonArray{openDebt()}}},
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

bool placeholder(QWidget *root)
{
    for (QWidget *w : root->findChildren<QWidget *>())
        if ((qobject_cast<Skeleton *>(w) || qobject_cast<PageSkeleton *>(w)) && w->isVisibleTo(root))
            return true;
    return false;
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

bool shown(QWidget *root, const QString &key)
{
    QWidget *w = root->findChild<QWidget *>(key);
    return w && w->isVisibleTo(root);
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
            for (const char *state : {"loading", "failed", "empty", "data"})
                QTest::newRow(qPrintable(name + QStringLiteral(": ") + QLatin1String(state))) << name << state;
    }
    void states()
    {
        QFETCH(QString, block);
        QFETCH(QString, state);
        const Block &b = blocks()[block];
        TestScope t;
        t.signIn("OWNER");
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
            QVERIFY2(text.startsWith(kFailure) && text.endsWith(QStringLiteral(" — повторить")), qPrintable(text));
            // The tap reads again and the data comes.
            t.backend.on("GET", b.path, 200, b.data);
            const int reads = t.backend.count("GET", b.path);
            QWidget *error = failure(w);
            if (auto *card = qobject_cast<ErrorRetry *>(error))
                Q_EMIT card->retry();
            else
                Q_EMIT static_cast<ErrorLine *>(error)->retry();
            QVERIFY(t.backend.count("GET", b.path) > reads || waitUntil([&] { return t.backend.count("GET", b.path) > reads; }));
            QVERIFY(waitUntil([&] { return shown(w, b.dataKey); }));
            QVERIFY(!failure(w));
        } else if (state == QLatin1String("empty")) {
            QVERIFY(waitUntil([&] { return says(w, b.none); }));
            QVERIFY(!placeholder(w));
            QVERIFY(!shown(w, b.dataKey));
        } else {
            QVERIFY(waitUntil([&] { return shown(w, b.dataKey); }));
            QVERIFY(!placeholder(w));
        }
        // Never "nothing" before the data said so.
        if (state != QLatin1String("empty"))
            QVERIFY2(!says(w, b.none), qPrintable(b.none));
        QVERIFY(state == QLatin1String("failed") || !failure(w));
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
};

QTEST_MAIN(TestBlockStates)
#include "tst_block_states.moc"
