// The credits section: the strict reader of GET /api/credits, the texts of a
// credit's card by type (terms, the bank's debits, today's line and box of a
// credit paid every day, the pay button), wallet labels, and the page against
// a scripted back end: the error alone, the head, the notice, the empty note,
// a repaid credit, a closed one, the payments, closing without a question,
// and cards that follow a re-read in place.

#include <QGraphicsOpacityEffect>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "core/data/credits.h"
#include "core/errors.h"
#include "core/formats.h"
#include "screens/credit/credit_screen.h"
#include "screens/credit/credit_sheets.h"
#include "screens/credit/loan.h"
#include "support/sheet_page.h"
#include "support/booker.h"
#include "support/test_scope.h"
#include "widgets/async_view.h"
#include "widgets/btn.h"
#include "widgets/toast.h"

using OptText = std::optional<QString>;
using OptAmount = std::optional<qint64>;
// Checks credits in three layers: the JSON reader, the static text functions of Loan, and
// CreditScreen fed by a scripted back end. The first two are plain calls on values. The page tests
// script the answers before creating the screen, wait until the answer has produced its widgets,
// then look these up by object names such as "crPay_1", built from a credit's or payment's id. The
// fixture's ids therefore tie the JSON to the lookups. Declaring the metatypes lets optionals and
// whole credits be columns of a data table.
Q_DECLARE_METATYPE(OptText)
Q_DECLARE_METATYPE(OptAmount)
Q_DECLARE_METATYPE(Credit)

namespace {

// Malformed text or a top-level list comes back as an empty object with no error, so a test that
// needs to see a list must not go through here.
QJsonObject parse(const char *json) { return QJsonDocument::fromJson(json).object(); }

// One of each kind, as the back end sends them.
const char *kCredits = R"({"debts":1009000,"credits":[
  {"id":1,"name":"Рассрочка на ПК","type":"monthly","total":1008000,"paid":336000,"pct":33,"left":672000,
   "monthly":84000,"day":25,"wallet":"kaspi","note":"12 месяцев",
   "payments":[{"id":11,"at":"2026-05-24T10:00:00Z","amount":84000,"wallet":"kaspi","by":"Айдар"},
               {"id":12,"at":"2026-06-23T09:30:00Z","amount":48000,"wallet":"kaspi","by":"Айдар","cancelled":{"reason":"ошиблись суммой"}},
               {"id":13,"at":"2026-06-24T10:00:00Z","amount":84000,"wallet":"clubcash","by":"Мария"}]},
  {"id":2,"name":"Кредит Halyk","type":"daily","total":900000,"paid":330000,"pct":36.7,"left":570000,"daily":15000,
   "from":"2026-06-01","hour":10,"end":"2026-08-08T05:00:00Z","wallet":"freedom","manual":30000,
   "auto":{"count":20,"total":300000}},
  {"id":3,"name":"Kaspi Red","type":"daily_pay","total":240000,"paid":20000,"pct":8,"left":220000,"daily":4000,
   "from":"2026-06-15","hour":9,"wallet":"kaspi","auto":{"count":1,"total":8000},
   "status":{"toPay":4000,"paidToday":false,"missed":true,"bankAt":"2026-06-22T04:00:00Z","bankWillTake":8000,"daily":4000}},
  {"id":4,"name":"Кофемашина","type":"monthly","total":180000,"paid":180000,"pct":100,"left":0,"monthly":30000,"day":10,
   "payments":[{"id":41,"at":"2026-06-09T06:00:00Z","amount":30000,"wallet":"clubcash","by":"Айдар"}]},
  {"id":5,"name":"Микрозайм","type":"monthly","total":150000,"paid":150000,"pct":100,"left":0,"monthly":50000,
   "closed":"2025-06-01T10:00:00Z",
   "payments":[{"id":51,"at":"2025-05-01T10:00:00Z","amount":50000,"wallet":"bed","by":"Айдар"}]}]})";

// Reads the fixture anew at each call, so a test may change its copy freely.
Credits sample() { return Credits::fromJson(parse(kCredits)); }

// A consistent base credit of any type, even an unknown one: 40 000 paid and 60 000 left make up
// the total of 100 000, or 40 per cent. Status, end and closing are left at their defaults, and
// tests set just what their case needs.
Credit credit(const QString &type)
{
    Credit c;
    c.id = QStringLiteral("9");
    c.name = QStringLiteral("Тест");
    c.type = type;
    c.total = 100'000;
    c.paid = 40'000;
    c.pct = 40;
    c.left = 60'000;
    c.daily = 2'000;
    c.from = QStringLiteral("2026-03-01");
    c.wallet = CreditWallet::freedom;
    return c;
}

// The flags and the sum are independent here, so a test can combine states freely, such as paid
// today with an earlier day missed.
CreditStatus status(bool paidToday, bool missed, qint64 toPay = 2'000)
{
    CreditStatus s;
    s.toPay = toPay;
    s.paidToday = paidToday;
    s.missed = missed;
    s.bankAt = *clubTime(QStringLiteral("2026-03-11T04:00:00Z")); // 09:00 club time
    // Two daily sums of 2 000, matching the "за 2 дня" in the expected texts.
    s.bankWillTake = 4'000;
    s.daily = 2'000;
    return s;
}

// Searches all descendants and needs both name and type to match. A hidden widget is still found,
// so a null result proves that the widget was never built, while hiding has to be checked
// separately.
template <class T>
T *child(QWidget *in, const QString &name)
{
    return in->findChild<T *>(name);
}

// A missing label gives a marker text instead of a null pointer, so the comparison fails with a
// readable message rather than a crash.
QString labelText(QWidget *in, const QString &name)
{
    auto *l = child<QLabel>(in, name);
    return l ? l->text() : QStringLiteral("<none>");
}

} // namespace

class TestCredit : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { startScopesStill(); }

    // ---- the reader ----

    void readsEveryKind()
    {
        const Credits s = sample();
        QCOMPARE(s.debts, 1'009'000);
        // The fixture leaves this flag out, and absent has to read as false.
        QVERIFY(!s.bankStarted);
        QCOMPARE(s.credits.size(), 5);
        const Credit &pc = s.credits[0];
        QCOMPARE(pc.id, QStringLiteral("1"));
        QVERIFY(pc.day == 25);
        QVERIFY(!pc.hour);
        QVERIFY(!pc.status);
        QCOMPARE(pc.payments.size(), 3);
        QCOMPARE(pc.payments[1].cancelReason, OptText(QStringLiteral("ошиблись суммой")));
        // Three payments are listed and number 12 is cancelled, which leaves two.
        QCOMPARE(pc.livePayments(), 2);
        const Credit &halyk = s.credits[1];
        QCOMPARE(halyk.pct, 36.7);
        QCOMPARE(halyk.autoCount, 20);
        // The fixture says 05:00 UTC; club time is five hours ahead, so 10:00.
        QCOMPARE(halyk.end.toString("dd.MM HH:mm"), QStringLiteral("08.08 10:00")); // club time
        const Credit &red = s.credits[2];
        QVERIFY(red.status);
        QVERIFY(red.status->missed);
        QCOMPARE(red.status->bankWillTake, 8'000);
        QVERIFY(!s.credits[3].closed);
        QVERIFY(s.credits[4].closed);
    }

    // Money that is not a number reads 0, absent lists and flags are empty;
    // a wrong shape is the page's error, never a silent figure.
    void lenientFiguresStrictShape_data()
    {
        // Rows with fails set must throw TypeError; the others must read as zero debts and an
        // unset flag.
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("fails");
        QTest::newRow("empty object") << QByteArray("{}") << false;
        // Both values are of the wrong type, yet neither is an error: the text reads as 0 and
        // "yes" is not taken for true.
        QTest::newRow("debts as text") << QByteArray(R"({"debts":"много","bankStarted":"yes"})") << false;
        // What is left bounds every payment: never guessed as 0.
        QTest::newRow("left as text") << QByteArray(R"({"credits":[{"id":1,"left":"—","closed":null}]})") << true;
        QTest::newRow("credits not a list") << QByteArray(R"({"credits":{}})") << true;
        QTest::newRow("a credit not an object") << QByteArray(R"({"credits":[5]})") << true;
        // Sums are whole numbers, so 10.5 is refused rather than rounded or cut.
        QTest::newRow("money with a fraction") << QByteArray(R"({"credits":[{"id":1,"left":10.5}]})") << true;
        QTest::newRow("answer a list") << QByteArray("[]") << true;
    }
    void lenientFiguresStrictShape()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, fails);
        const QJsonDocument doc = QJsonDocument::fromJson(json);
        // The list case is wrapped by hand, because asking the document for an object would turn
        // "[]" into a valid empty answer and hide the failure.
        const QJsonValue v = doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
        bool threw = false;
        // Only TypeError counts as the expected refusal; another exception would escape and fail
        // the test.
        try {
            const Credits c = Credits::fromJson(v);
            QCOMPARE(c.debts, 0);
            QVERIFY(!c.bankStarted);
            for (const Credit &x : c.credits) {
                QCOMPARE(x.left, 0);
                QVERIFY(!x.closed);
            }
        } catch (const TypeError &) {
            threw = true;
        }
        QCOMPARE(threw, fails);
    }

    void walletsAndDays()
    {
        QCOMPARE(creditWalletLabel(CreditWallet::bed), QStringLiteral("Под кроватью"));
        // An unknown wallet key and an empty one both fall back to the same label.
        QCOMPARE(creditWalletLabel(QStringLiteral("outside")), QStringLiteral("Kaspi ИП"));
        QCOMPARE(creditWalletLabel(QString()), QStringLiteral("Kaspi ИП"));
        // The order is checked along with the keys, so moving a wallet within the list fails here.
        QStringList order;
        for (const auto &w : creditWallets())
            order << w.first;
        QCOMPARE(order, (QStringList{"kaspi", "clubcash", "freedom", "bed", "personal"}));
        QCOMPARE(creditDay(QStringLiteral("2025-03-01")), QStringLiteral("01.03.2025"));
        // A zero sum gives an empty field rather than a "0" in it.
        QCOMPARE(creditFieldText(0), QString());
        QCOMPARE(creditFieldText(150'000), QStringLiteral("150 000"));
        // The slash in the id is escaped, so the id stays one segment of the path.
        QCOMPARE(creditPath(QStringLiteral("a/b"), QStringLiteral("pay")), QStringLiteral("/api/credits/a%2Fb/pay"));
        // The club's day turns at 19:00 UTC.
        QCOMPARE(creditClubToday(QDateTime(QDate(2026, 3, 10), QTime(18, 59), Qt::UTC)), QDate(2026, 3, 10));
        // Five hours ahead, 19:00 UTC on the 10th is midnight, the start of the 11th; a minute
        // earlier it is still 23:59 on the 10th.
        QCOMPARE(creditClubToday(QDateTime(QDate(2026, 3, 10), QTime(19, 0), Qt::UTC)), QDate(2026, 3, 11));
    }

    // ---- the card's texts ----

    void terms_data()
    {
        // Rows are made by changing one credit step by step. Streaming it into a row copies it as
        // it stands, so later changes don't reach earlier rows, but the order of the statements
        // matters.
        QTest::addColumn<Credit>("c");
        QTest::addColumn<QString>("text");
        const QString head = QStringLiteral("всего вернуть ₸ 100 000 · выплачено ₸ 40 000 (40%)");
        Credit monthly = credit(CreditType::monthly);
        monthly.monthly = 10'000;
        monthly.day = 15;
        QTest::newRow("monthly with a day") << monthly << head + " · платёж ₸ 10 000 до 15 числа";
        // Without a day the "до … числа" part goes while the instalment stays.
        monthly.day.reset();
        monthly.note = QStringLiteral("без процентов");
        QTest::newRow("monthly without a day, a note") << monthly << head + " · платёж ₸ 10 000 · без процентов";
        // An instalment of 0 drops its part of the text altogether instead of printing ₸ 0.
        monthly.monthly = 0;
        monthly.note.clear();
        QTest::newRow("no instalment") << monthly << head;
        Credit daily = credit(CreditType::daily);
        QTest::newRow("daily") << daily << head + " · банк списывает ₸ 2 000 каждый день с Freedom (с 01.03.2026)";
        // 19:30 UTC on 20 May is 00:30 on the 21st in the club, hence "21.05" in the text.
        daily.end = *clubTime(QStringLiteral("2026-05-20T19:30:00Z"));
        QTest::newRow("daily with an end")
            << daily << head + " · банк списывает ₸ 2 000 каждый день с Freedom (с 01.03.2026) · закончится ≈ 21.05";
        Credit pay = credit(CreditType::dailyPay);
        // The unknown wallet has to appear under the fallback label, not under its raw key.
        pay.wallet = QStringLiteral("somewhere");
        QTest::newRow("daily_pay, an unknown wallet")
            << pay << head + " · плачу ₸ 2 000 каждый день (с 01.03.2026), пропуск — банк спишет с Kaspi ИП за 2 дня";
        // A type without wording of its own still gets the common head and the instalment. The
        // share keeps its fraction, 33.5%, where a whole one prints as 40%.
        Credit odd = credit(QStringLiteral("weekly"));
        odd.pct = 33.5;
        odd.monthly = 5'000;
        QTest::newRow("another type, a fraction of a per cent")
            << odd << "всего вернуть ₸ 100 000 · выплачено ₸ 40 000 (33.5%) · платёж ₸ 5 000";
    }
    void terms()
    {
        QFETCH(Credit, c);
        QFETCH(QString, text);
        // The texts hold no-break spaces; they are turned into plain ones so that the expected
        // strings can be typed normally. The other text checks do the same.
        QCOMPARE(Loan::terms(c).replace(QChar(0x00A0), QLatin1Char(' ')), text);
    }

    void bankLine()
    {
        Credit c = credit(CreditType::daily);
        c.autoCount = 20;
        c.autoTotal = 40'000;
        QCOMPARE(Loan::bankLine(c).replace(QChar(0x00A0), ' '), QStringLiteral("списано банком: 20 дн. — ₸ 40 000"));
        // The early payments part appears once there is a sum to name; with the default it was
        // absent above.
        c.manual = 6'000;
        QCOMPARE(Loan::bankLine(c).replace(QChar(0x00A0), ' '),
                 QStringLiteral("списано банком: 20 дн. — ₸ 40 000 · внесено досрочно ₸ 6 000"));
        // The line belongs to the daily type; a daily_pay credit reports the bank's debits in its
        // today line instead.
        QVERIFY(Loan::bankLine(credit(CreditType::dailyPay)).isEmpty());
    }

    void todayLineAndBox_data()
    {
        // An empty box text stands for no box at all, and its colour column is then an invalid
        // QColor.
        QTest::addColumn<bool>("paid");
        QTest::addColumn<bool>("missed");
        QTest::addColumn<qint64>("autoCount");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QColor>("lineColor");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QColor>("boxColor");
        QTest::newRow("paid today") << true << false << qint64(0) << "✓ За сегодня оплачено" << Tl::green << QString()
                                    << QColor();
        // Paying today doesn't settle the day before: the green line and the red warning appear
        // together.
        QTest::newRow("missed and paid")
            << true << true << qint64(0) << "✓ За сегодня оплачено" << Tl::green
            << "⚠ За прошлый день не оплачено — 11.03 09:00 банк спишет с Freedom ₸ 4 000 (за 2 дня). Оплатите до этого "
               "времени."
            << Tl::red;
        QTest::newRow("unpaid") << false << false << qint64(0) << "Сегодня оплатить: ₸ 2 000" << Tl::soft
                                << "Если не оплатить сегодня, 11.03 09:00 банк спишет ₸ 4 000 — за 2 дня." << Tl::amber;
        // Two debits of 4 000 each make the ₸ 8 000 in the line; the box stays the same as without
        // debits.
        QTest::newRow("unpaid after the bank took")
            << false << false << qint64(2) << "Сегодня оплатить: ₸ 2 000 · банк уже списывал за пропуски: 2 раз, ₸ 8 000"
            << Tl::soft << "Если не оплатить сегодня, 11.03 09:00 банк спишет ₸ 4 000 — за 2 дня." << Tl::amber;
    }
    void todayLineAndBox()
    {
        QFETCH(bool, paid);
        QFETCH(bool, missed);
        QFETCH(qint64, autoCount);
        QFETCH(QString, line);
        QFETCH(QColor, lineColor);
        QFETCH(QString, box);
        QFETCH(QColor, boxColor);
        Credit c = credit(CreditType::dailyPay);
        c.status = status(paid, missed);
        c.autoCount = autoCount;
        c.autoTotal = autoCount * 4'000;
        auto t = Loan::today(c);
        // The result is an optional and is dereferenced below, so an empty one has to stop the
        // test here.
        QVERIFY(t);
        QCOMPARE(t->line.replace(QChar(0x00A0), ' '), line);
        QCOMPARE(t->lineColor, lineColor);
        QCOMPARE(t->box.replace(QChar(0x00A0), ' '), box);
        // Without a box its colour carries no meaning and is not compared.
        if (!box.isEmpty())
            QCOMPARE(t->boxColor, boxColor);
    }

    void noTodayWithoutItsCase()
    {
        Credit c = credit(CreditType::dailyPay);
        QVERIFY(!Loan::today(c)); // no status
        c.status = status(false, true);
        // Closing wins even over a missed day: the status is still there, yet nothing is shown.
        c.closed = true;
        QVERIFY(!Loan::today(c));
        Credit d = credit(CreditType::daily);
        // The same status on a credit of the daily type shows nothing, since the type decides
        // first.
        d.status = status(false, true);
        QVERIFY(!Loan::today(d));
    }

    void payLabels_data()
    {
        // An empty toPay means the credit has no status at all, which differs from a status owing
        // 0. Both end in the same label for daily_pay, but by different ways.
        QTest::addColumn<QString>("type");
        QTest::addColumn<OptAmount>("toPay");
        QTest::addColumn<QString>("label");
        QTest::newRow("monthly") << CreditType::monthly << OptAmount() << "Внести платёж";
        // The status says 2 000 is due, and the daily type's label must ignore it.
        QTest::newRow("daily") << CreditType::daily << OptAmount(2000) << "Внести досрочно";
        QTest::newRow("daily_pay owes") << CreditType::dailyPay << OptAmount(2000) << "Оплатить сегодня · ₸ 2 000";
        QTest::newRow("daily_pay paid up") << CreditType::dailyPay << OptAmount(0) << "Внести ещё";
        QTest::newRow("daily_pay, no status") << CreditType::dailyPay << OptAmount() << "Внести ещё";
    }
    void payLabels()
    {
        QFETCH(QString, type);
        QFETCH(OptAmount, toPay);
        QFETCH(QString, label);
        Credit c = credit(type);
        if (toPay)
            c.status = status(false, false, *toPay);
        QCOMPARE(Loan::payLabel(c).replace(QChar(0x00A0), ' '), label);
    }

    // ---- the page ----

    // A failed first read shows the error alone: no "повторить".
    void errorAlone()
    {
        TestScope t;
        t.signIn(QStringLiteral("OWNER"));
        t.backend.on("GET", "/api/credits", 500, parse(R"({"message":"База недоступна"})"));
        CreditScreen screen;
        screen.show();
        ErrorRetry *card = nullptr;
        // The card appears after the failed answer has come in, hence the retrying check.
        QTRY_VERIFY((card = child<ErrorRetry>(&screen, "crError")));
        QCOMPARE(card->text(), QStringLiteral("База недоступна"));
        // Neither the head nor the add button may exist, hidden or not.
        QVERIFY(!child<QWidget>(&screen, "crDebts"));
        QVERIFY(!child<QWidget>(&screen, "crAdd"));
    }

    void headNoticeAndEmpty_data()
    {
        // The two flags are independent: the notice depends on bankStarted and the empty note on
        // the list, so the rows cover three of their combinations.
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("notice");
        QTest::addColumn<bool>("empty");
        QTest::newRow("nothing sent") << QByteArray("{}") << true << true;
        QTest::newRow("bank started, no credits") << QByteArray(R"({"bankStarted":true,"debts":0})") << false << true;
        QTest::newRow("credits") << QByteArray(kCredits) << true << false;
    }
    void headNoticeAndEmpty()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, notice);
        QFETCH(bool, empty);
        TestScope t;
        t.signIn(QStringLiteral("OWNER"));
        t.backend.on("GET", "/api/credits", 200, QJsonDocument::fromJson(json).object());
        CreditScreen screen;
        screen.resize(1280, 720);
        screen.show();
        // The debts label is built from the answer, so its presence tells that the read has
        // arrived.
        QTRY_VERIFY(child<QLabel>(&screen, "crDebts"));
        const Credits c = Credits::fromJson(QJsonDocument::fromJson(json).object());
        QCOMPARE(labelText(&screen, "crDebts"), money(c.debts));
        QVERIFY(child<Btn>(&screen, "crAdd"));
        // Notice and empty note exist in all rows and are merely hidden when not needed. isHidden
        // looks at the widget's own flag, so the state of its parents doesn't blur the result.
        QCOMPARE(!child<QWidget>(&screen, "crBankNotice")->isHidden(), notice);
        QCOMPARE(!child<QWidget>(&screen, "crEmpty")->isHidden(), empty);
        QCOMPARE(int(screen.findChildren<Loan *>().size()), int(c.credits.size()));
    }

    // A repaid credit offers closing, not paying; a closed one offers
    // nothing and is dimmed; cancelled payments stay, struck through, and do
    // not count.
    void cardsByState()
    {
        TestScope t;
        t.signIn(QStringLiteral("OWNER"));
        t.backend.on("GET", "/api/credits", 200, parse(kCredits));
        CreditScreen screen;
        screen.resize(1280, 720);
        screen.show();
        // Cards exist only after the read has been answered, so looking one up earlier would give
        // null.
        QTRY_VERIFY(screen.loan("5"));

        Loan *open = screen.loan("1");
        QVERIFY(child<Btn>(open, "crPay_1")->isEnabled());
        QVERIFY(!child<Btn>(open, "crClose_1"));
        QVERIFY(!open->graphicsEffect());

        // Nothing is left to pay on credit 4, but it isn't closed: the pay button stays in place,
        // disabled, beside the closing one.
        Loan *repaid = screen.loan("4");
        QVERIFY(!child<Btn>(repaid, "crPay_4")->isEnabled());
        QVERIFY(child<Btn>(repaid, "crClose_4"));
        QVERIFY(child<Btn>(repaid, "crEdit_4"));
        QCOMPARE(labelText(repaid, "crTitle_4"), QStringLiteral("Кофемашина"));

        Loan *closed = screen.loan("5");
        QCOMPARE(labelText(closed, "crTitle_5"), QStringLiteral("Микрозайм · закрыт"));
        // The whole button row is missing here, and payment 51 can't be cancelled although it is a
        // live one.
        QVERIFY(!child<QWidget>(closed, "crButtons_5"));
        QVERIFY(!child<QWidget>(closed, "crCancel_51"));
        // The cast gives null both for no effect and for an effect of another kind, so the next
        // check covers both.
        auto *dim = qobject_cast<QGraphicsOpacityEffect *>(closed->graphicsEffect());
        QVERIFY(dim);
        QCOMPARE(dim->opacity(), 0.6);

        // The payments: collapsed, counted without the cancelled one.
        auto *head = child<QPushButton>(open, "crPays_1");
        QVERIFY(head);
        QVERIFY(head->text().endsWith(QStringLiteral("Платежи (2)")));
        // The rows are built even while collapsed, which lets them be found by name; a click on
        // the head only shows them.
        QVERIFY(child<QWidget>(open, "crPaysRows_1")->isHidden());
        head->click();
        QVERIFY(!child<QWidget>(open, "crPaysRows_1")->isHidden());
        QVERIFY(child<Btn>(open, "crCancel_11"));
        // A payment already cancelled offers no second cancelling, while its neighbour 11 does.
        QVERIFY(!child<Btn>(open, "crCancel_12"));
        auto *gone = child<QLabel>(open, "crPayText_12");
        QCOMPARE(gone->text(), QStringLiteral("Kaspi ИП · Айдар · отменён: ошиблись суммой"));
        QVERIFY(gone->font().strikeOut());
        QVERIFY(!child<QLabel>(open, "crPayText_13")->font().strikeOut());
        QCOMPARE(child<QLabel>(open, "crPayText_13")->text(), QStringLiteral("Отложенный нал · Мария"));

        // The daily_pay card: its line and its red box; the daily one: the bank's line.
        QCOMPARE(labelText(screen.loan("3"), "crToday_3").replace(QChar(0x00A0), ' '),
                 QStringLiteral("Сегодня оплатить: ₸ 4 000 · банк уже списывал за пропуски: 1 раз, ₸ 8 000"));
        // The box's whole text is read from its accessible name.
        QVERIFY(child<QWidget>(screen.loan("3"), "crBox_3")->accessibleName().startsWith("⚠ За прошлый день"));
        QVERIFY(child<QLabel>(screen.loan("2"), "crBank_2"));
        QVERIFY(!child<QWidget>(screen.loan("2"), "crToday_2"));
        // The 36.7 per cent of the answer becomes a share between 0 and 1.
        QCOMPARE(child<QWidget>(screen.loan("2"), "crProgress_2")->property("share").toDouble(), 0.367);
    }

    // A re-read brings the cards up to date where they stand: the card of a
    // credit stays the same widget, its payments stay open, a credit gone
    // takes its card along.
    void followsInPlace()
    {
        TestScope t;
        t.signIn(QStringLiteral("OWNER"));
        t.backend.on("GET", "/api/credits", 200, parse(kCredits));
        CreditScreen screen;
        screen.show();
        QTRY_VERIFY(screen.loan("1"));
        Loan *card = screen.loan("1");
        child<QPushButton>(card, "crPays_1")->click();
        // The second answer is an edited copy of the first: credit 1 has 588 000 left instead of
        // 672 000, one instalment of 84 000 fewer, and credit 5 is gone.
        QJsonObject next = parse(kCredits);
        // Qt's JSON containers are values, so the changed object and list have to be put back into
        // their owners to take effect.
        QJsonArray list = next.value("credits").toArray();
        QJsonObject first = list.at(0).toObject();
        first.insert("left", 588000);
        list.replace(0, first);
        list.removeAt(4);
        next.insert("credits", list);
        // Scripted before the refresh, so that the re-read meets the new answer.
        t.backend.on("GET", "/api/credits", 200, next);
        creditsProvider().refresh();
        // Reads through the pointer taken before the refresh, so the new sum has to show up on the
        // very same card.
        QTRY_COMPARE(labelText(card, "crLeft_1"), money(qint64(588000)));
        QCOMPARE(screen.loan("1"), card);
        QVERIFY(card->paymentsOpen());
        QVERIFY(child<QWidget>(card, "crPaysRows_1")->isVisibleTo(card));
        // Credit 5 stood last in the list, at index 4, and its card has to leave after the
        // re-read.
        QTRY_VERIFY(!screen.loan("5"));
        QCOMPARE(int(screen.findChildren<Loan *>().size()), 4);
    }

    // "Закрыть кредит" posts at once; a refusal is a toast and nothing else.
    void closeWithoutAsking_data()
    {
        // The HTTP status decides both the scripted answer and which outcome is checked at the
        // end.
        QTest::addColumn<int>("status");
        QTest::newRow("closed") << 200;
        QTest::newRow("refused") << 409;
    }
    void closeWithoutAsking()
    {
        QFETCH(int, status);
        TestScope t;
        t.signIn(QStringLiteral("OWNER"));
        t.backend.on("GET", "/api/credits", 200, parse(kCredits));
        t.backend.on("POST", "/api/credits/4/close", status,
                     status == 200 ? QJsonObject{} : parse(R"({"message":"Кредит ещё не выплачен"})"));
        SheetPage page;
        // The screen is owned by the host, so it is not deleted here; sheets and toasts are looked
        // for on that same host.
        auto *screen = new CreditScreen(&page.host);
        screen->resize(page.host.size());
        screen->show();
        QTRY_VERIFY(screen->loan("4"));
        // Taken before the click, so that a re-read caused by the close can be told from the first
        // read.
        const int reads = t.backend.count("GET", "/api/credits");
        child<Btn>(screen->loan("4"), "crClose_4")->click();
        QTRY_COMPARE(t.backend.count("POST", "/api/credits/4/close"), 1);
        // The post has already gone out by now, so no sheet asked beforehand.
        QVERIFY(page.noSheet());
        // Its body is its key alone: a close pressed again after a lost answer is the same write.
        const QJsonObject body = t.backend.sent("POST", "/api/credits/4/close").first().json().toObject();
        QCOMPARE(body.keys(), QStringList{"clientId"});
        QCOMPARE(body.value("clientId").toString().size(), 16);
        if (status == 200) {
            // A successful close makes the page read the credits again; a refused one leaves the
            // number of reads as it was.
            QTRY_VERIFY(t.backend.count("GET", "/api/credits") > reads);
        } else {
            QTRY_VERIFY(Toast::current(&page.host) && Toast::current(&page.host)->text() == "Кредит ещё не выплачен");
            QCOMPARE(t.backend.count("GET", "/api/credits"), reads);
        }
    }

    // «Закрыть кредит» pressed twice in one turn of the event loop posts
    // once; pressed again after an answer that never came, it sends the same
    // key (the back end answers it as the first), and after a booked close
    // the next one is another write.
    void closeOnce()
    {
        TestScope t;
        t.signIn(QStringLiteral("OWNER"));
        t.backend.on("GET", "/api/credits", 200, parse(kCredits));
        Booker booker;
        booker.serve(t.backend, "/api/credits/4/close", "{}");
        SheetPage page;
        auto *screen = new CreditScreen(&page.host);
        screen->resize(page.host.size());
        screen->show();
        QTRY_VERIFY(screen->loan("4"));
        // Looks the button up again at each press, because a re-read may have changed the card's
        // buttons. A failed check in here leaves the lambda only, not the test.
        const auto press = [&] {
            Btn *close = child<Btn>(screen->loan("4"), "crClose_4");
            QVERIFY(close);
            close->click();
        };
        // The first close gets no answer, so the page can't know whether it was booked.
        booker.dropNext = true;
        // No event loop turn lies between the two presses, so the second comes while the first
        // request is still open.
        press();
        press();
        QVERIFY(waitUntil([&] { return Toast::current(&page.host) != nullptr; }));
        QCOMPARE(Toast::current(&page.host)->text(), ApiError::noConnectionText());
        // The toast shows that the first attempt is over, so a second post would have been counted
        // by now.
        QCOMPARE(t.backend.count("POST", "/api/credits/4/close"), 1);

        const int reads = t.backend.count("GET", "/api/credits");
        QTRY_VERIFY(screen->loan("4"));
        press();
        // Waiting for the re-read makes sure that the repeated close was answered; the next press
        // then counts as a new write.
        QTRY_VERIFY(t.backend.count("GET", "/api/credits") > reads);
        QTRY_VERIFY(screen->loan("4"));
        press();
        QTRY_COMPARE(t.backend.count("POST", "/api/credits/4/close"), 3);
        const auto sent = t.backend.sent("POST", "/api/credits/4/close");
        // Four presses made three posts: the doubled press, the retry with the same key, and a new
        // write with another one.
        QCOMPARE(sent[1].json()["clientId"], sent[0].json()["clientId"]);
        QVERIFY(sent[2].json()["clientId"] != sent[0].json()["clientId"]);
        // Three posts leave two bookings, since the first two share a key.
        QCOMPARE(booker.booked, 2);
    }

    // The page's buttons open their sheets, and the sheets leave again.
    void buttonsOpenSheets()
    {
        TestScope t;
        t.signIn(QStringLiteral("OWNER"));
        t.backend.on("GET", "/api/credits", 200, parse(kCredits));
        SheetPage page;
        auto *screen = new CreditScreen(&page.host);
        screen->resize(page.host.size());
        screen->show();
        QTRY_VERIFY(screen->loan("1"));

        child<Btn>(screen, "crAdd")->click();
        CreditForm *form = nullptr;
        QTRY_VERIFY((form = page.sheet<CreditForm>()));
        // Opened from the add button, the form carries no credit yet; from an edit button its
        // draft holds that credit's id.
        QVERIFY(form->draft().isNew());
        SheetHost::of(form)->dismiss();
        // The sheet has to be gone before the next button is pressed: the edit form has the same
        // type, and the search could return the old one.
        QTRY_VERIFY(page.noSheet());

        child<Btn>(screen, "crEdit_2")->click();
        QTRY_VERIFY((form = page.sheet<CreditForm>()));
        QCOMPARE(form->draft().id, OptText(QStringLiteral("2")));
        SheetHost::of(form)->dismiss();
        QTRY_VERIFY(page.noSheet());

        child<Btn>(screen, "crPay_3")->click();
        CreditPaySheet *pay = nullptr;
        QTRY_VERIFY((pay = page.sheet<CreditPaySheet>()));
        // Credits 1 to 4 all have a pay button, so the draft's id proves that the sheet belongs to
        // the card that was clicked.
        QCOMPARE(pay->draft().creditId, QStringLiteral("3"));
        SheetHost::of(pay)->dismiss();
        QTRY_VERIFY(page.noSheet());

        // The payments are unfolded first, as a user would have to do to reach the cancel button
        // inside them.
        child<QPushButton>(screen->loan("1"), "crPays_1")->click();
        child<Btn>(screen->loan("1"), "crCancel_13")->click();
        CreditCancelSheet *cancel = nullptr;
        QTRY_VERIFY((cancel = page.sheet<CreditCancelSheet>()));
        // The sheet is bound to payment 13, not to credit 1 whose card holds the button.
        QCOMPARE(cancel->draft().paymentId, QStringLiteral("13"));
        SheetHost::of(cancel)->dismiss();
        QTRY_VERIFY(page.noSheet());
    }
};

// Supplies a main that creates a QApplication, which widgets need. The class with Q_OBJECT lives
// in this source file, so its generated moc code is included right after.
QTEST_MAIN(TestCredit)
#include "tst_credit.moc"
