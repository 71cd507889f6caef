// Money review's rules without widgets: which payments each filter keeps,
// which buttons a row offers, the type a mark opens with, the mark's checks
// and body, the method sheet's figures and the debt box, phone texts, and
// the reconciliation's columns, cells and Langame line.

#include <QJsonDocument>
#include <QTest>

#include "core/data/cash_history.h"
#include "core/data/history.h"
#include "core/data/pay_method.h"
#include "core/data/recon.h"
#include "core/errors.h"

using OptText = std::optional<QString>;
// checks_data() keeps a column of optional texts, and a QtTest column needs a type the meta-type
// system knows. The macro specialises a Qt template, so it has to stand at global scope, before
// the anonymous namespace opens.
Q_DECLARE_METATYPE(OptText)

namespace {

// Money texts keep their figures together with no-break spaces.
QString plain(QString text)
{
    // With U+00A0 turned into an ordinary space, the expected literals below can be typed as "₸ 1
    // 500". Nothing else is altered, so the sign characters still have to match exactly.
    return text.replace(QChar(0x00A0), QLatin1Char(' '));
}

QJsonObject parse(const char *json)
{
    // Text that does not parse, or whose top level is not an object, gives an empty object here
    // and no error, so a typo in a test's JSON goes on as {}.
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// A row's sum is always sent; a case that is not about it gives none.
ShiftPay rowOf(const char *json)
{
    QJsonObject row = parse(json);
    // The test is for the key, not the value: an amount of null or text counts as given and
    // reaches the parser unchanged, which rowAmountRequired() depends on.
    if (!row.contains(QLatin1String("amount")))
        row.insert(QStringLiteral("amount"), 1000);
    // The row goes through the real history parser instead of being built by hand. The number has
    // to be there, because an answer without one throws, as historyPayload() checks.
    const QJsonObject answer{{"number", 42}, {"rows", QJsonArray{row}}};
    return ShiftHistory::fromJson(answer).rows.first();
}

// The filters a row passes, in the strip's order.
QStringList filtersOf(const ShiftPay &row)
{
    QStringList out;
    // Keys are gathered in the order payFilters() lists them, so comparing the result with a list
    // checks the strip's order along with the membership.
    for (const auto &[key, label] : ShiftPays::payFilters())
        if (ShiftPays::payOk(row, key))
            out << key;
    return out;
}

MarkDraft draftOf(const char *row, const QString &type)
{
    MarkDraft d;
    d.row = rowOf(row);
    d.type = type;
    // The guest is copied from the row, so a draft of type "later" passes its guest check when the
    // row names one and is refused when it does not. Fields not set here keep the draft's own
    // defaults.
    d.guest = d.row.guest;
    return d;
}

} // namespace

// QtTest runs the private slots as tests. A slot whose name ends in _data fills a table first, and
// its namesake then runs once for each row of that table, reading the columns by name with QFETCH.
class TestMoneyCore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void payFilters_data()
    {
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<QStringList>("passes");
        QTest::newRow("cash sale") << QByteArray(R"({"method":"CASH","amount":500})") << QStringList{"all", "CASH"};
        QTest::newRow("kaspi sale") << QByteArray(R"({"method":"BANK","amount":500})") << QStringList{"all", "BANK"};
        QTest::newRow("pos sale") << QByteArray(R"({"method":"POS","amount":500})") << QStringList{"all", "POS"};
        // This method has no filter of its own, so such a sale can be found under "all" alone.
        QTest::newRow("freedom sale: only all") << QByteArray(R"({"method":"FREEDOM","amount":500})")
                                               << QStringList{"all"};
        // The row's method is CASH, yet "CASH" is not expected: money taken out is filed under
        // "none", so it does not mix with the sales of that method.
        QTest::newRow("cash-out, never under a method") << QByteArray(R"({"method":"CASH","out":true,"amount":-5000})")
                                                       << QStringList{"all", "none"};
        QTest::newRow("cash-out marked owner") << QByteArray(R"({"method":"CASH","out":true,"outMark":"owner"})")
                                              << QStringList{"all", "none", "owner"};
        // Compensations share the "treat" filter with treats, which is why this row and the next
        // expect the same list.
        QTest::newRow("compensation") << QByteArray(R"({"method":"CASH","nonMoney":"comp"})")
                                     << QStringList{"all", "none", "treat"};
        QTest::newRow("treat") << QByteArray(R"({"method":"CASH","nonMoney":"treat"})")
                              << QStringList{"all", "none", "treat"};
        QTest::newRow("owner took") << QByteArray(R"({"method":"BANK","nonMoney":"owner"})")
                                   << QStringList{"all", "none", "owner"};
        QTest::newRow("pays later") << QByteArray(R"({"method":"CASH","nonMoney":"later"})")
                                   << QStringList{"all", "none", "debt"};
        // Unlike a payment left for later, a paid bill brought real money in, so it passes its
        // method's filter and "debt" but not "none".
        QTest::newRow("bill paid: debts and its method") << QByteArray(R"({"method":"BANK","kind":"debt"})")
                                                        << QStringList{"all", "BANK", "debt"};
        QTest::newRow("before opening still counts by method")
            << QByteArray(R"({"method":"CASH","beforeOpen":true})") << QStringList{"all", "CASH"};
    }
    void payFilters()
    {
        QFETCH(QByteArray, row);
        QFETCH(QStringList, passes);
        QCOMPARE(filtersOf(rowOf(row.constData())), passes);
    }

    void placeFilter()
    {
        const ShiftPay pc = rowOf(R"({"src":"pc"})");
        QVERIFY(ShiftPays::placeOk(pc, PaySrc::all));
        QVERIFY(ShiftPays::placeOk(pc, PaySrc::pc));
        QVERIFY(!ShiftPays::placeOk(pc, PaySrc::admin));
        const QList<ShiftPay> rows{rowOf(R"({"key":"a","src":"pc","method":"CASH"})"),
                                 rowOf(R"({"key":"b","src":"admin","method":"CASH"})"),
                                 rowOf(R"({"key":"c","src":"pc","method":"BANK"})")};
        // Both filters have to pass: "b" falls out by its place and "c" by its method, which
        // leaves "a" from three rows.
        const QList<ShiftPay> shown = ShiftPays::shown(rows, PayMethod::cash, PaySrc::pc);
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().key, QStringLiteral("a"));
    }

    // The table separates what each button depends on: marking follows the row's markable flag, an
    // exchange needs goods lines on a sale that is money, and a refund needs a positive sum that
    // is neither a cash-out nor marked as not money.
    void rowButtons_data()
    {
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<bool>("mark");
        QTest::addColumn<bool>("exchange");
        QTest::addColumn<bool>("refund");
        QTest::addColumn<QString>("part");
        QTest::newRow("bar sale with lines") << QByteArray(R"({"kind":"bar","amount":900,"markable":true,
                                                 "lines":[{"name":"Чай","qty":1,"amount":900}]})")
                                            << true << true << true << "bar";
        QTest::newRow("bar sale without lines") << QByteArray(R"({"kind":"bar","amount":900,"lines":[]})")
                                               << false << false << true << "bar";
        // It differs from the first case in nonMoney alone: the exchange and the refund go, while
        // the mark stays so the type can still be changed.
        QTest::newRow("bar sale not money") << QByteArray(R"({"kind":"bar","amount":900,"nonMoney":"owner",
                                                "markable":true,"lines":[{"name":"Чай","qty":1,"amount":900}]})")
                                           << true << false << false << "bar";
        QTest::newRow("time, not markable") << QByteArray(R"({"kind":"time","amount":1500})")
                                           << false << false << true << "time";
        // The amount is positive here, so it is the out flag that takes the refund away; the next
        // case covers the sign. Neither row has a kind, and both fall back to the "time" part.
        QTest::newRow("cash-out never refunds") << QByteArray(R"({"out":true,"amount":5000,"markable":true})")
                                               << true << false << false << "time";
        QTest::newRow("negative amount") << QByteArray(R"({"amount":-300,"markable":false})")
                                        << false << false << false << "time";
    }
    void rowButtons()
    {
        QFETCH(QByteArray, row);
        QFETCH(bool, mark);
        QFETCH(bool, exchange);
        QFETCH(bool, refund);
        QFETCH(QString, part);
        const ShiftPay r = rowOf(row.constData());
        // The three flags are compared as one value, so an unexpected extra button fails the case
        // too. Designated initialisers have to follow the order in which the struct declares its
        // fields.
        const ShiftPays::Actions expected{.mark = mark, .exchange = exchange, .refund = refund};
        QCOMPARE(ShiftPays::actions(r), expected);
        QCOMPARE(ShiftPays::refundPart(r), part);
    }

    // A row's sum is always sent: text in its place fails the read, naming
    // the field, rather than showing a row of ₸ 0 without its buttons.
    void rowAmountRequired()
    {
        for (const char *row : {R"({"amount":"900"})", R"({"amount":null})"}) {
            try {
                rowOf(row);
                // Reached when the read went through without throwing; the row's JSON serves as
                // the failure text, to tell which of the two inputs was accepted.
                QFAIL(row);
            } catch (const std::exception &e) {
                // The index is 0 because rowOf() wraps its row as the first and sole one. Catching
                // the base exception leaves the path in the message as the thing under test, not
                // the exception's type.
                QVERIFY2(QString::fromUtf8(e.what()).contains(QLatin1String("rows[0].amount")), e.what());
            }
        }
    }

    void placeLine()
    {
        // This row fills every part, which fixes their order: place, PC, guest, employee, then the
        // note about the opening. The rows after it show that an absent part takes its separator
        // with it, and that a PC may be a number or a text.
        QCOMPARE(rowOf(R"({"where":"Игровой ПК","pc":7,"guest":"Арман","who":"Алия","beforeOpen":true})").placeLine(),
                 QStringLiteral("Игровой ПК · ПК 7 · Арман · Алия · до открытия смены"));
        QCOMPARE(rowOf(R"({"where":"Касса","pc":"VIP-2"})").placeLine(), QStringLiteral("Касса · ПК VIP-2"));
        QCOMPARE(rowOf(R"({"where":"Касса"})").placeLine(), QStringLiteral("Касса"));
    }

    void historyPayload()
    {
        // Tiles that are absent or not numbers count as 0; ids pass through untouched.
        const ShiftHistory h = ShiftHistory::fromJson(parse(R"({"number":42,
            "tiles":{"count":3,"CASH":"12","unmarkedOuts":2},
            "rows":[{"key":"r1","ids":[5,"x"],"amount":100}],
            "compReasons":{"pc_broken":"Сломался ПК"}})"));
        QCOMPARE(h.tiles.count, 3);
        // "12" was sent as text, so it reads as 0 and does not fail the answer. A row's amount is
        // stricter: there, text throws.
        QCOMPARE(h.tiles.cash, 0);
        QCOMPARE(h.tiles.unmarkedOuts, 2);
        // The ids mix a number and a text, and both have to keep their JSON type, since markBody()
        // sends them back.
        QCOMPARE(h.rows.first().ids, (QJsonArray{5, "x"}));
        QCOMPARE(h.compReasons.first().first, QStringLiteral("pc_broken"));
        // The number is the required field of the answer. Rows may be left out, which gives an
        // empty list, but ids of the wrong type inside a row fail the whole read.
        QVERIFY_THROWS_EXCEPTION(TypeError, ShiftHistory::fromJson(parse(R"({"rows":[]})")));
        QVERIFY_THROWS_EXCEPTION(TypeError, ShiftHistory::fromJson(parse(R"({"number":1,"rows":[{"ids":5}]})")));
        QVERIFY(ShiftHistory::fromJson(parse(R"({"number":1})")).rows.isEmpty());
    }

    void initialType_data()
    {
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<QString>("type");
        QTest::newRow("ordinary payment") << QByteArray(R"({})") << "sale";
        QTest::newRow("marked not money") << QByteArray(R"({"nonMoney":"later"})") << "later";
        QTest::newRow("method changed") << QByteArray(R"({"mark":"Способ оплаты изменён"})") << "method";
        // One extra character is enough to lose the match: the mark's text is compared whole, not
        // by its beginning.
        QTest::newRow("another mark text") << QByteArray(R"({"mark":"Способ оплаты изменён!"})") << "sale";
        QTest::newRow("nonMoney wins over mark") << QByteArray(R"({"nonMoney":"comp","mark":"Способ оплаты изменён"})")
                                                << "comp";
        // A cash-out starts from its own mark, outMark, and opens as "owner" when it has none,
        // where an ordinary payment would open as "sale".
        QTest::newRow("unmarked cash-out") << QByteArray(R"({"out":true})") << "owner";
        QTest::newRow("marked cash-out") << QByteArray(R"({"out":true,"outMark":"expense"})") << "expense";
    }
    void initialType()
    {
        QFETCH(QByteArray, row);
        QFETCH(QString, type);
        QCOMPARE(Marks::initialType(rowOf(row.constData())), type);
    }

    void takers()
    {
        auto e = [](const char *name, const char *role, const char *status) {
            Employee m;
            m.name = name;
            m.role = role;
            m.status = status;
            return m;
        };
        const QList<Employee> staff{e("Айдар", "OWNER", "ACTIVE"), e("Алия", "CASHIER", "ACTIVE"),
                                    e("Сергей", "MANAGER", "SUSPENDED"), e("Мария", "MANAGER", "ACTIVE"),
                                    e("Ержан", "MANAGER", "ARCHIVED")};
        // Owners and managers stay if they are active, in the order given. Алия drops out by role,
        // Сергей and Ержан by status.
        QCOMPARE(Marks::takers(staff), (QStringList{"Айдар", "Мария"}));
    }

    void checks_data()
    {
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("note");
        // An empty optional means that the draft passes; otherwise the column holds the exact text
        // shown to the cashier.
        QTest::addColumn<OptText>("refused");
        const QByteArray pay = R"({"guest":"Арман"})";
        const QByteArray out = R"({"out":true})";
        QTest::newRow("sale passes") << pay << "sale" << "" << "" << "" << OptText();
        QTest::newRow("comp without reason") << pay << "comp" << "" << "" << "" << OptText("Выберите причину");
        QTest::newRow("comp with reason") << pay << "comp" << "power" << "" << "" << OptText();
        QTest::newRow("method without method") << pay << "method" << "" << "" << "" << OptText("Выберите способ");
        QTest::newRow("reason first, then method") << pay << "method" << "" << "" << "" << OptText("Выберите способ");
        // The note is two spaces, not an empty text: blanks have to count as no note.
        QTest::newRow("cash-out owner without note") << out << "owner" << "" << "" << "  "
                                                     << OptText("Напишите, на что взяли деньги");
        // Going back to "sale" takes the mark off a cash-out, so there is nothing to explain and
        // the note is not asked for.
        QTest::newRow("cash-out not marked needs no note") << out << "sale" << "" << "" << "" << OptText();
        QTest::newRow("cash-out with note") << out << "expense" << "" << "" << "вода" << OptText();
        QTest::newRow("paid without note")
            << pay << "paid" << "" << "" << ""
            << OptText("Напишите, за что уже заплатили — например, «заказал по QR Ред-Булл Жёлтый, выдали Классик»");
        // The same type on a cash-out is refused without a note. The note is tied to money leaving
        // the till, not to the type "owner" alone.
        QTest::newRow("owner of a payment needs no note") << pay << "owner" << "" << "" << "" << OptText();
        QTest::newRow("later with the row's guest") << pay << "later" << "" << "" << "" << OptText();
        QTest::newRow("later without a guest") << QByteArray("{}") << "later" << "" << "" << ""
                                               << OptText("Укажите гостя");
    }
    void checks()
    {
        QFETCH(QByteArray, row);
        QFETCH(QString, type);
        QFETCH(QString, reason);
        QFETCH(QString, method);
        QFETCH(QString, note);
        QFETCH(OptText, refused);
        MarkDraft d = draftOf(row.constData(), type);
        // An empty column means "not chosen", so the draft keeps its default and is not given an
        // empty text. The note is set in any case, because its blank values are themselves under
        // test.
        if (!reason.isEmpty())
            d.reason = reason;
        if (!method.isEmpty())
            d.method = method;
        d.note = note;
        const auto r = markCheck(d);
        // markCheck() gives nothing when the draft passes, so the result is mapped to an optional
        // text that can be compared with the column directly. The field it names is checked in
        // checksRunInOrder().
        QCOMPARE(r ? OptText(r->text) : OptText(), refused);
    }

    void checksRunInOrder()
    {
        // A compensation without a reason on a cash-out without a note: the reason is asked first.
        MarkDraft d = draftOf(R"({"out":true})", MarkType::comp);
        // The result is dereferenced without a check, which holds because this draft breaks two
        // rules at once, so a refusal is certain to come back.
        QCOMPARE(markCheck(d)->field, QStringLiteral("reason"));
        // A bill chosen for "later" needs no guest.
        MarkDraft later = draftOf("{}", MarkType::later);
        // The row has no guest, and without this bill the same draft is refused, as the last case
        // of checks_data() shows.
        later.tabId = QStringLiteral("201");
        QVERIFY(!markCheck(later));
    }

    void body_data()
    {
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("sale") << QByteArray(R"({"ids":[1,2]})") << "sale" << QByteArray(R"({"ids":[1,2],"type":"sale"})");
        QTest::newRow("comp keeps its reason, no PCs")
            << QByteArray(R"({"ids":[1]})") << "comp" << QByteArray(R"({"ids":[1],"type":"comp","reason":"power"})");
        // body() fills in a reason, a method, a phone and a PC for every case; of all these
        // choices, just the ones that belong to the type may reach the body.
        QTest::newRow("a reason chosen earlier stays out of owner")
            << QByteArray(R"({"ids":[1]})") << "owner" << QByteArray(R"({"ids":[1],"type":"owner","who":"Айдар"})");
        // For a cash-out the note says where the money went and takes the place of who, although
        // body() sets who on this draft as well.
        QTest::newRow("a cash-out's owner sends no who")
            << QByteArray(R"({"ids":[1],"out":true})") << "owner"
            << QByteArray(R"({"ids":[1],"type":"owner","note":"на такси"})");
        QTest::newRow("method sends the method only")
            << QByteArray(R"({"ids":[1]})") << "method" << QByteArray(R"({"ids":[1],"type":"method","method":"BANK"})");
        // The row's pc goes out under the name pcId and stays a number. The phone is set with
        // blanks around it and has to arrive trimmed.
        QTest::newRow("later to a new bill with the PC")
            << QByteArray(R"({"ids":[1],"pc":7,"guest":"Арман"})") << "later"
            << QByteArray(R"({"ids":[1],"type":"later","guest":"Арман","phone":"+7 701","pcId":7})");
        // An open bill already knows its guest, so guest, phone and PC are dropped, and the chosen
        // bill's text "201" is sent as the number 201.
        QTest::newRow("later to an open bill")
            << QByteArray(R"({"ids":[1],"pc":7,"guest":"Арман"})") << "later+tab"
            << QByteArray(R"({"ids":[1],"type":"later","tabId":201})");
        QTest::newRow("paid with its note") << QByteArray(R"({"ids":[1]})") << "paid"
                                           << QByteArray(R"({"ids":[1],"type":"paid","note":"на такси"})");
    }
    void body()
    {
        QFETCH(QByteArray, row);
        QFETCH(QString, type);
        QFETCH(QByteArray, body);
        // Everything a cashier could have chosen on the way, under other types.
        MarkDraft d = draftOf(row.constData(), type == QLatin1String("later+tab") ? MarkType::later : type);
        d.reason = QStringLiteral("power");
        d.method = QStringLiteral("BANK");
        d.who = QStringLiteral("Айдар");
        d.phone = QStringLiteral(" +7 701 ");
        d.pcFrom = QStringLiteral("3");
        // "later+tab" exists in this table alone: the draft was given the ordinary "later" type
        // above, and the suffix just tells this test to choose a bill too.
        if (type == QLatin1String("later+tab"))
            d.tabId = QStringLiteral("201");
        if (type == QLatin1String("paid") || d.row.out)
            d.note = QStringLiteral(" на такси ");
        // Whole objects are compared, so a stray key fails the case just as a missing one does,
        // while the order of the keys does not matter.
        QCOMPARE(markBody(d), QJsonDocument::fromJson(body).object());
    }

    void bodyBrokenPc()
    {
        MarkDraft d = draftOf(R"({"ids":[1]})", MarkType::comp);
        d.reason = MarkType::pcBroken;
        const QJsonObject b = markBody(d);
        // A missing key would give an undefined value, which equals no string. These two lines
        // therefore also prove that both PC keys are sent for this reason, even with no PC chosen.
        QCOMPARE(b.value("pcFrom"), QJsonValue(""));
        QCOMPARE(b.value("pcTo"), QJsonValue(""));
        // No qualifying employee: no who.
        MarkDraft owner = draftOf(R"({"ids":[1]})", MarkType::owner);
        QVERIFY(!markBody(owner).contains("who"));
    }

    void phoneTexts_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("shown");
        // Exactly 11 characters are split 1-3-3-2-2 after a plus. Any other length is shown
        // untouched, including the last long case, where the plus itself makes the twelfth
        // character.
        QTest::newRow("11 characters") << "77012345678" << "+7 701 234 56 78";
        QTest::newRow("10 as it came") << "7012345678" << "7012345678";
        QTest::newRow("12 as it came") << "+77012345678" << "+77012345678";
        QTest::newRow("empty") << "" << "";
    }
    void phoneTexts()
    {
        QFETCH(QString, phone);
        QFETCH(QString, shown);
        QCOMPARE(phoneText(phone), shown);
    }

    void methodFigures_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<bool>("differs");
        QTest::addColumn<qint64>("total");
        QTest::newRow("parts add up") << QByteArray(R"({"total":1000,"lgSum":600,"orvoSum":400})") << false << qint64(1000);
        QTest::newRow("orvoSum absent") << QByteArray(R"({"total":1000,"lgSum":1000})") << false << qint64(1000);
        QTest::newRow("a tenge missing") << QByteArray(R"({"total":1000,"lgSum":999})") << true << qint64(1000);
        // The parts add up to 1000.2 and the total is 1000.4. Both round to 1000, so a gap of 0.2
        // is not reported.
        QTest::newRow("under half a tenge") << QByteArray(R"({"total":1000.4,"lgSum":600.3,"orvoSum":399.9})")
                                            << false << qint64(1000);
        // 0.4 + 0.4 = 0.8 rounds to 1 and matches the total. Rounding each part before adding
        // would give 0 and report a difference that is not there.
        QTest::newRow("sum of fractions rounds up") << QByteArray(R"({"total":1,"lgSum":0.4,"orvoSum":0.4})")
                                                    << false << qint64(1);
        QTest::newRow("text counts as 0") << QByteArray(R"({"total":"1000","lgSum":0})") << false << qint64(0);
        // The total 0.4 rounds to 0 while the sum 0.8 rounds to 1, so the figures on screen would
        // differ by a tenge and the note has to show.
        QTest::newRow("fractions over a zero total") << QByteArray(R"({"total":0.4,"lgSum":0.4,"orvoSum":0.4})")
                                                     << true << qint64(0);
    }
    void methodFigures()
    {
        QFETCH(QByteArray, payload);
        QFETCH(bool, differs);
        QFETCH(qint64, total);
        const MethodHistory h = MethodHistory::fromJson(QJsonDocument::fromJson(payload).object(), "m");
        QCOMPARE(h.listedDiffers, differs);
        QCOMPARE(h.total, total);
        // The note shows the figures it decided by: they differ exactly when it shows.
        QCOMPARE(h.listed != h.total, differs);
    }

    void creditSumsByState()
    {
        auto line = [](const char *state, qint64 amount) { return CreditLine{{}, {}, {}, state, amount}; };
        // Waiting lines count twice: 1000 open + 500 waiting make the first sum of 1500, and the
        // 500 stands again alone in the second. Paid lines have their own sum, and the 7 in an
        // unknown state enters none.
        QCOMPARE(creditSums({line("open", 1000), line("wait", 500), line("paid", 300), line("odd", 7)}),
                 (CreditSums{1500, 500, 300}));
        QCOMPARE(creditSums({line("paid", 300)}), (CreditSums{0, 0, 300}));
        QCOMPARE(creditText("odd"), QString());
    }

    void bonusLines()
    {
        const BonusHistory h = BonusHistory::fromJson(parse(R"({"bonus":{"list":[
            {"at":"2026-12-16T14:05:00+05:00","guest":"","guestId":77,"phone":"77012345678","auto":true,"sum":500},
            {"at":"short","auto":false,"sum":"x"},
            {"guest":"Асель","auto":false,"admin":"Алия","comment":"день рождения","sum":250}]}})"),
                                                      "b");
        QCOMPARE(h.list[0].clock(), QStringLiteral("14:05"));
        // An empty guest name falls back to the id, followed by the phone in its formatted form.
        // The next entry has neither, and a dash stands in for the id.
        QCOMPARE(h.list[0].title(), QStringLiteral("гость #77 · +7 701 234 56 78"));
        QCOMPARE(h.list[0].how(), QStringLiteral("за пополнение"));
        QCOMPARE(h.list[1].clock(), QString());
        QCOMPARE(h.list[1].title(), QStringLiteral("гость #—"));
        QCOMPARE(h.list[1].how(), QStringLiteral("вручную"));
        // A sum that is not a number reads as 0 and the entry stays in the list, as it does with a
        // time too short to hold a clock.
        QCOMPARE(h.list[1].sum, 0);
        // A bonus given by hand adds the employee and the comment when they were sent; entry 1 has
        // neither and shows the bare word.
        QCOMPARE(h.list[2].how(), QStringLiteral("вручную · Алия · день рождения"));
    }

    // A guest id sent as text costs at most that id, never the list.
    void bonusGuestIdAsText()
    {
        const BonusHistory h = BonusHistory::fromJson(parse(R"({"bonus":{"list":[
            {"guestId":"77","auto":true,"sum":500},
            {"guestId":"g-12","auto":false,"sum":250},
            {"guestId":12,"auto":false,"sum":100}]}})"),
                                                      "b");
        QCOMPARE(h.list.size(), 3);
        // Digits sent as text are still read as the number 77. "g-12" cannot be, so that entry
        // loses its id but keeps its sum of 250.
        QCOMPARE(h.list[0].guestId, std::optional<qint64>(77));
        QVERIFY(!h.list[1].guestId);
        QCOMPARE(h.list[1].sum, 250);
        QCOMPARE(h.list[2].guestId, std::optional<qint64>(12));
    }

    void reconFreedom_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<int>("columns");
        // Every amount map carries all five keys.
        const auto map = [](int freedom) {
            // replace() changes every %1, so the total equals the FREEDOM amount and the map stays
            // consistent: map(5) has 5 in both.
            return QByteArray(R"({"total":%1,"CASH":0,"POS":0,"BANK":0,"FREEDOM":%1})").replace("%1", QByteArray::number(freedom));
        };
        QTest::newRow("freedom 0 everywhere") << QByteArray(R"({"lg":)" + map(0) + R"(,"orvo":)" + map(0)
                                                            + R"(,"rows":[{"key":"a","acc":)" + map(0) + "}]}")
                                             << 3;
        // A negative amount brings the column back as well: what counts is being other than 0, not
        // being above it. A single row is enough, with both totals absent from the answer.
        QTest::newRow("one row brings it back") << QByteArray(R"({"rows":[{"key":"a","acc":)" + map(-100) + "}]}") << 4;
        QTest::newRow("in lg") << QByteArray(R"({"lg":)" + map(5) + "}") << 4;
        QTest::newRow("in orvo") << QByteArray(R"({"orvo":)" + map(5) + "}") << 4;
    }
    void reconFreedom()
    {
        QFETCH(QByteArray, payload);
        QFETCH(int, columns);
        const QStringList methods = ReconText::methods(Recon::fromJson(QJsonDocument::fromJson(payload).object()));
        QCOMPARE(methods.size(), columns);
        QCOMPARE(methods.first(), QStringLiteral("CASH"));
    }

    void reconCells_data()
    {
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<bool>("isSigned");
        QTest::addColumn<QString>("text");
        // In a signed cell 0 means no difference and becomes a dash, while in an unsigned one it
        // is a real sum and is written out.
        QTest::newRow("signed 0") << qint64(0) << true << "—";
        QTest::newRow("unsigned 0") << qint64(0) << false << "₸ 0";
        QTest::newRow("signed rise") << qint64(1500) << true << "+ ₸ 1 500";
        QTest::newRow("signed fall") << qint64(-1500) << true << "− ₸ 1 500";
        QTest::newRow("unsigned") << qint64(1500) << false << "₸ 1 500";
    }
    void reconCells()
    {
        QFETCH(qint64, amount);
        QFETCH(bool, isSigned);
        QFETCH(QString, text);
        QCOMPARE(plain(ReconText::cell(amount, isSigned)), text);
    }

    void lgSub_data()
    {
        QTest::addColumn<QByteArray>("langame");
        QTest::addColumn<QString>("sub");
        const QString tail = QStringLiteral("в Langame: «Наличными» ₸ 1 000 · «Безналичными» ₸ 500 (= POS + Kaspi)");
        QTest::newRow("work shift") << QByteArray(R"({"workShift":{"id":1187,"start":"2026-12-16T09:05:00+05:00"}})")
                                   << QStringLiteral("смена Langame №1187 с 09:05 · ") + tail;
        QTest::newRow("no work shift") << QByteArray(R"({"workShift":null})") << tail;
        // The start is too short to hold a date and a time, so the clock comes out empty and
        // leaves two spaces before the dot. The shift's id may be a text as well as a number.
        QTest::newRow("short start") << QByteArray(R"({"workShift":{"id":"A","start":"09:05"}})")
                                    << QStringLiteral("смена Langame №A с  · ") + tail;
    }
    void lgSub()
    {
        QFETCH(QByteArray, langame);
        QFETCH(QString, sub);
        // The cashless figure is derived: POS 200 + BANK 300 give the ₸ 500 in the expected line,
        // and with CASH 1000 they make up the total of 1500.
        QJsonObject answer{{"langame", QJsonDocument::fromJson(langame).object()},
                           {"lg", QJsonObject{{"total", 1500}, {"CASH", 1000}, {"POS", 200}, {"BANK", 300}, {"FREEDOM", 0}}}};
        QCOMPARE(plain(ReconText::lgSub(Recon::fromJson(answer))), sub);
    }

    void reconTexts()
    {
        QCOMPARE(ReconText::time("12:40"), QStringLiteral("12:40"));
        QCOMPARE(ReconText::time(""), QString());
        // A full timestamp is shifted from UTC to the club's clock, 07:40 + 5 hours = 12:40, while
        // a text that is already a clock, as above, is returned as it is.
        QCOMPARE(ReconText::time("2026-12-16T07:40:00Z"), QStringLiteral("12:40"));
        QCOMPARE(plain(ReconText::itemAmount(500)), QStringLiteral("+ ₸ 500"));
        QCOMPARE(plain(ReconText::itemAmount(-500)), QStringLiteral("− ₸ 500"));
        // One object is changed step by step from here on, and each check relies on the fields set
        // before it, so the order of these lines matters.
        Recon r;
        r.open = true;
        QCOMPARE(ReconText::notReady(r), QStringLiteral("Langame не подключён на этом сервере."));
        r.langameOn = true;
        r.langameError = QStringLiteral("таймаут");
        QCOMPARE(ReconText::notReady(r),
                 QStringLiteral("Нет данных Langame — таймаут. Сверка появится, когда данные подтянутся."));
        r.open = false;
        // langameError is still set from the step before: a closed shift is reported ahead of a
        // failed read.
        QCOMPARE(ReconText::notReady(r), QStringLiteral("Смена закрыта — сверка считается для открытой смены."));
        r.open = r.ready = true;
        QCOMPARE(plain(ReconText::diffValue(r)), QStringLiteral("₸ 0"));
        QCOMPARE(ReconText::diffNote(r), QStringLiteral("✓ суммы совпадают"));
        QCOMPARE(ReconText::orvoSub(r), QStringLiteral("как на главной · ✓ вся разница объяснена"));
        // A difference that is not 0 still reads as settled while unexplained is false. The
        // warning a few lines below hangs on that flag, not on the sum.
        r.diff = -300;
        QCOMPARE(ReconText::diffNote(r), QStringLiteral("✓ каждая причина расписана ниже"));
        r.unexplained = true;
        QCOMPARE(ReconText::diffNote(r), QStringLiteral("⚠ есть необъяснённое — смотрите красную строку"));
        QCOMPARE(ReconText::orvoSub(r), QStringLiteral("как на главной · есть необъяснённая разница"));
        // An answer that is an array, not an object, is refused as a whole and not read as an
        // empty reconciliation.
        QVERIFY_THROWS_EXCEPTION(TypeError, Recon::fromJson(QJsonValue(QJsonArray{})));
    }
};

// The guiless variant starts a core application without a GUI, which is enough because no test
// here creates a widget. The moc include after it is needed because the Q_OBJECT class is declared
// in a .cpp file.
QTEST_GUILESS_MAIN(TestMoneyCore)
#include "tst_money_core.moc"
