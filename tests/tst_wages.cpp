// The rules of wages and advances without a screen: shift labels, the paid
// line, the readers, the request bodies and the checks of every sheet.

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include "core/data/wage_writes.h"
#include "core/data/wages.h"
#include "core/errors.h"
#include "core/json_reader.h"

namespace {

// Text that does not parse, or whose top level is not an object, comes back as an empty object, so
// a slip in a literal shows up as missing fields and not as a parse error.
QJsonObject parse(const char *json) { return QJsonDocument::fromJson(json).object(); }

} // namespace

// Qt Test runs the private slots one after another. A slot ending in _data fills a table for the
// slot of the same name, which then runs once per row and reads its columns by name. JSON goes in
// through Wages::fromJson or Advances::fromJson, or a draft is built by hand, and the resulting
// text, body or refusal is compared. A check returns an optional: empty means the draft may be
// sent, otherwise it holds the text to show. The slots share no state, so a row can be run alone.
class TestWages : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void shiftLabel_data()
    {
        // The column type must be the very type that the rows stream in and QFETCH reads, which is
        // why the rows write qint64(12) and not a bare 12. Plain string literals are stored as
        // QString.
        QTest::addColumn<qint64>("number");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("openedAt");
        QTest::addColumn<QString>("label");
        // 3 May 20:00 in the club is 15:00 UTC.
        QTest::newRow("night with day") << qint64(12) << "NIGHT" << "2026-05-03T15:00:00Z" << "№12 С2 · 03.05";
        // With no opening time the " · date" part is dropped whole; no separator is left hanging.
        QTest::newRow("day without time") << qint64(7) << "DAY" << "" << "№7 С1";
        QTest::newRow("absent kind is night") << qint64(7) << "" << "" << "№7 С2";
        // The club is five hours ahead of UTC, so 20:30 on 3 May is 01:30 on 4 May there, and the
        // label must say 04.05.
        QTest::newRow("club day, not utc day") << qint64(9) << "DAY" << "2026-05-03T20:30:00Z" << "№9 С1 · 04.05";
    }
    void shiftLabel()
    {
        QFETCH(qint64, number);
        QFETCH(QString, kind);
        QFETCH(QString, openedAt);
        QFETCH(QString, label);
        // The braces fill the argument by position. The last two values are both strings, so
        // swapping them would still compile and only show up as a wrong label.
        QCOMPARE(wageShift({number, kind, openedAt}), label);
    }

    void paidLine_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("text");
        // 15:40 UTC is 20:40 in the club. The drawer wording takes the place of the method here:
        // CASH is in the answer but "наличными" is not followed by a wallet.
        QTest::newRow("drawer") << R"({"at":"2026-05-03T15:40:00Z","by":"Мария","method":"CASH","fromCash":true,"cashShift":41})"
                                << "Оплачено 03.05 20:40 · наличными из кассы смены №41 · Мария";
        // fromCash alone picks the drawer wording: this row has no method at all. Without
        // cashShift nothing is put after the №.
        QTest::newRow("drawer without shift") << R"({"at":"2026-05-03T15:40:00Z","by":"Мария","fromCash":true})"
                                              << "Оплачено 03.05 20:40 · наличными из кассы смены № · Мария";
        // A known wallet key is shown by its label, between the method and the person.
        QTest::newRow("cash with wallet") << R"({"at":"2026-05-03T15:40:00Z","by":"Мария","method":"CASH","wallet":"clubcash"})"
                                          << "Оплачено 03.05 20:40 · наличными · Отложенный нал · Мария";
        QTest::newRow("unknown wallet as key") << R"({"at":"2026-05-03T15:40:00Z","by":"Айдар","method":"BANK","wallet":"safe"})"
                                               << "Оплачено 03.05 20:40 · Kaspi · safe · Айдар";
        // The reason for a correction closes the line, after the person who paid.
        QTest::newRow("fixed") << R"({"at":"2026-05-03T15:40:00Z","by":"Айдар","method":"BANK","fixed":{"reason":"ошибся"}})"
                               << "Оплачено 03.05 20:40 · Kaspi · Айдар · исправлено: ошибся";
    }
    void paidLine()
    {
        QFETCH(QString, json);
        QFETCH(QString, text);
        // The payment is wrapped in a whole answer so that it passes through the reader as in the
        // program. The bill around it needs its total, because the reader refuses a bill without
        // one.
        const QJsonObject answer{{"paid", QJsonArray{QJsonObject{{"shiftId", 1}, {"total", 100},
                                                                 {"paid", QJsonDocument::fromJson(json.toUtf8()).object()}}}}};
        const Wages w = Wages::fromJson(answer);
        // The payment is optional on a bill, so the dereference relies on the reader having filled
        // it from the "paid" object.
        QCOMPARE(paidText(*w.paid.first().paid), text);
    }

    void wageLineParts_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("withAdvance");
        QTest::addColumn<QString>("parts");
        // A deduction without a note is named "недостача". The parts keep the order base and
        // bonus, deduction, advance.
        QTest::newRow("all") << R"({"base":8000,"percent":5,"bonus":5900,"deduction":500,"advance":3000})" << true
                             << "ставка ₸ 8 000 + 5% ₸ 5 900 · − ₸ 500 · недостача · − аванс ₸ 3 000";
        // The advance is in the JSON, yet withAdvance = false keeps it out of the text. The row
        // also fixes the decimal comma: 2.5 is written 2,5%.
        QTest::newRow("paid list hides the advance") << R"({"base":8000,"percent":2.5,"bonus":100,"advance":3000})" << false
                                                     << "ставка ₸ 8 000 + 2,5% ₸ 100";
        // The base is only worth showing next to a bonus. With a bonus of 0 the text is empty even
        // though the base is 8000.
        QTest::newRow("base without bonus shows nothing") << R"({"base":8000,"bonus":0})" << true << "";
        // A note given with the deduction takes the place of the default word "недостача".
        QTest::newRow("named deduction") << R"({"deduction":700,"deductionNote":"разбил кружку"})" << true
                                         << "− ₸ 700 · разбил кружку";
    }
    void wageLineParts()
    {
        QFETCH(QString, json);
        QFETCH(bool, withAdvance);
        QFETCH(QString, parts);
        // The lines under test carry no total and are still read, unlike a bill, whose total is
        // required. The bill's own total of 1 is there only to get past the reader.
        const QJsonObject answer{{"bills", QJsonArray{QJsonObject{{"shiftId", 1}, {"total", 1},
                                                                  {"list", QJsonArray{QJsonDocument::fromJson(json.toUtf8()).object()}}}}}};
        // Amounts are grouped with no-break spaces. They are turned into ordinary ones here so
        // that the expected texts in the table can be typed plainly.
        QCOMPARE(wageParts(Wages::fromJson(answer).bills.first().list.first(), withAdvance).replace(QChar(0xA0), QLatin1Char(' ')), parts);
    }

    // A malformed answer is the provider's error, never a wrong figure.
    void readersRefuseWrongTypes_data()
    {
        // The second column picks the reader: false sends the JSON to Wages::fromJson, true to
        // Advances::fromJson.
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("advances");
        // A number written as text is not converted, even when it would convert cleanly.
        QTest::newRow("bill total as text") << R"({"bills":[{"total":"100"}]})" << false;
        // A missing total is refused as well; it does not become 0, which would read as a bill
        // with nothing to pay.
        QTest::newRow("bill without total") << R"({"bills":[{"shiftId":3}]})" << false;
        // The bill's own total is valid here, so the refusal has to come from the line inside it:
        // one bad line fails the whole answer. 10.5 is not cut to 10.
        QTest::newRow("fraction in a line") << R"({"bills":[{"total":1,"list":[{"total":10.5}]}]})" << false;
        // An object where a list is expected is an error, not an empty list. Only an absent key
        // reads as empty, as readersTakeDefaults shows.
        QTest::newRow("bills not a list") << R"({"bills":{}})" << false;
        // The wrong type sits two levels down, in the payment's file ids, and must still reach the
        // caller.
        QTest::newRow("file id as text") << R"({"paid":[{"total":1,"paid":{"fileIds":["1"]}}]})" << false;
        QTest::newRow("left as text") << R"({"open":[{"left":"5"}]})" << true;
        QTest::newRow("history not a list") << R"({"history":7})" << true;
    }
    void readersRefuseWrongTypes()
    {
        QFETCH(QString, json);
        QFETCH(bool, advances);
        const QJsonObject answer = QJsonDocument::fromJson(json.toUtf8()).object();
        // The macro passes only when a TypeError is thrown. No exception at all, or one of an
        // unrelated type, fails the row.
        if (advances)
            QVERIFY_THROWS_EXCEPTION(TypeError, Advances::fromJson(answer));
        else
            QVERIFY_THROWS_EXCEPTION(TypeError, Wages::fromJson(answer));
    }

    // The counterpart of the refusals above: a key that is absent takes a default, while a key of
    // the wrong type throws.
    void readersTakeDefaults()
    {
        // An empty answer gives no right to pay, so silence from the back end hides wages instead
        // of offering them.
        const Wages w = Wages::fromJson(QJsonObject{});
        QVERIFY(!w.canPay && w.bills.isEmpty() && w.paid.isEmpty() && !w.drawer);
        const Advances a = Advances::fromJson(parse(R"({"can":true,"open":[{"employeeId":4,"left":500}],
            "drawer":{"number":42,"inCash":62000}})"));
        QVERIFY(a.can);
        QVERIFY(a.open.first().autoHold); // absent auto deducts
        // Wages and advances both hold the drawer as an optional: it is empty in the first answer
        // above and filled here because the key is present.
        QCOMPARE(a.drawer->inCash, 62000);
    }

    void people_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("text");
        QTest::newRow("1") << 1 << "1 человек";
        QTest::newRow("2") << 2 << "2 человека";
        QTest::newRow("5") << 5 << "5 человека";
        QTest::newRow("21") << 21 << "21 человека";
    }
    void people()
    {
        QFETCH(int, n);
        QFETCH(QString, text);
        QCOMPARE(peopleText(n), text);
    }

    void payBodies_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<bool>("wallet");
        QTest::addColumn<QString>("body");
        // The draft built below has a day and a wallet for this row too. The body must leave both
        // out when the money comes from the drawer.
        QTest::newRow("drawer: no date, no wallet") << "DRAWER" << true
                                                    << R"({"shiftId":41,"method":"DRAWER","files":["AAA"]})";
        QTest::newRow("cash with wallet") << "CASH" << true
                                          << R"({"shiftId":41,"method":"CASH","date":"2026-05-04","wallet":"bed","files":["AAA"]})";
        // A draft without a wallet sends no wallet key at all, not an empty one.
        QTest::newRow("bank by method") << "BANK" << false
                                        << R"({"shiftId":41,"method":"BANK","date":"2026-05-04","files":["AAA"]})";
    }
    void payBodies()
    {
        QFETCH(QString, method);
        QFETCH(bool, wallet);
        QFETCH(QString, body);
        // One draft serves the three rows; only the method and the wallet vary. Of the document,
        // the first member is what ends up in "files", while the file name stays out of the body.
        WagePayDraft d{41, method, QDate(2026, 5, 4), wallet ? std::optional<QString>(QStringLiteral("bed")) : std::nullopt,
                       {PickedDoc{QStringLiteral("AAA"), true, QStringLiteral("фото.jpg")}}};
        // Objects are compared by content, so key order does not matter, but an extra or missing
        // key fails the row.
        QCOMPARE(wagePayBody(d), QJsonDocument::fromJson(body.toUtf8()).object());
        QVERIFY(!wagePayCheck(d));
        d.docs.clear();
        // This holds both for an empty "files" array and for a body without the key.
        QCOMPARE(wagePayBody(d).value("files").toArray().size(), 0);
        // Only BANK needs a document. DRAWER and CASH pass the check with none attached.
        QCOMPARE(wagePayCheck(d).has_value(), method == QLatin1String("BANK"));
        // The refusal is dereferenced only for BANK, the one method for which it exists here.
        if (method == QLatin1String("BANK"))
            QCOMPARE(wagePayCheck(d)->text, QStringLiteral("Загрузите квитанцию Kaspi"));
    }

    void dayBounds()
    {
        const QDate today(2026, 5, 10);
        WageBill opened;
        opened.shift.openedAt = QStringLiteral("2026-05-03T20:30:00Z"); // 04.05 in the club
        // The earliest day is the club day of the shift's opening, 4 May, although the UTC text
        // says 3 May. The latest day is today.
        QCOMPARE(wageDayRange(opened, today, today).min, QDate(2026, 5, 4));
        QCOMPARE(wageDayRange(opened, today, today).max, today);
        WageBill unknown;
        // With no opening time the range reaches back 60 days from the second argument: 8 May less
        // 60 days is 9 March. Counted from today, 10 May, it would be 11 March.
        QCOMPARE(wageDayRange(unknown, QDate(2026, 5, 8), today).min, QDate(2026, 3, 9));
    }

    // The starting method depends on whether a drawer is known: DRAWER when there is one, CASH
    // otherwise, for wages and, without a drawer, for advances.
    void startMethods()
    {
        Wages w;
        QCOMPARE(wagePayStart(w), QStringLiteral("CASH"));
        w.drawer = WageDrawer{42, 1000};
        QCOMPARE(wagePayStart(w), QStringLiteral("DRAWER"));
        Advances a;
        QCOMPARE(advanceStart(a), QStringLiteral("CASH"));
    }

    void amounts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<qint64>("amount");
        // Separators are told apart by what follows them. Two digits after a comma or one after a
        // point make a fraction, which is refused, while three digits after a point ("12.500") are
        // a group of thousands and give 12500. The amount column is only read in rows without a
        // refusal.
        QTest::newRow("kopecks with comma") << "12 500,50" << "Сумма — целыми тенге" << qint64(0);
        QTest::newRow("kopecks with point") << "12500.5" << "Сумма — целыми тенге" << qint64(0);
        QTest::newRow("grouped thousands") << "12.500" << "" << qint64(12500);
        QTest::newRow("plain") << "12 500" << "" << qint64(12500);
        QTest::newRow("empty") << "" << "Укажите сумму" << qint64(0);
        QTest::newRow("zero") << "0" << "Укажите сумму" << qint64(0);
    }
    void amounts()
    {
        QFETCH(QString, text);
        QFETCH(QString, refusal);
        QFETCH(qint64, amount);
        // The same text goes into an advance and a manual wage with everything else filled in, so
        // the amount alone decides, and both checks must give the same answer.
        AdvanceDraft d{4, text, QStringLiteral("CASH"), {}, QStringLiteral("0123456789abcdef")};
        WageManualDraft m{41, 4, QStringLiteral("cashier"), text, QStringLiteral("0123456789abcdef")};
        const auto a = advanceCheck(d), b = wageManualCheck(m);
        // No refusal becomes an empty string, which compares equal to the "" in the table.
        QCOMPARE(a ? a->text : QString(), refusal);
        QCOMPARE(b ? b->text : QString(), refusal);
        if (refusal.isEmpty()) {
            // toInteger gives 0 for a value that is not a number, so an amount sent as text would
            // fail here.
            QCOMPARE(advanceBody(d).value("amount").toInteger(), amount);
            QCOMPARE(wageManualBody(m).value("amount").toInteger(), amount);
        }
    }

    void manualRules()
    {
        WageManualDraft d;
        // The amount is valid from the start, so the refusals that follow come from the missing
        // shift and then from the missing employee, in that order.
        d.amount = QStringLiteral("5000");
        QCOMPARE(wageManualCheck(d)->text, QStringLiteral("Выберите смену"));
        d.shiftId = 41;
        QCOMPARE(wageManualCheck(d)->text, QStringLiteral("Выберите сотрудника"));
        d.employeeId = 7;
        d.clientId = QStringLiteral("abc");
        QVERIFY(!wageManualCheck(d));
        // The role was never set on this draft: cashier is its default.
        QCOMPARE(wageManualBody(d), parse(R"({"clientId":"abc","shiftId":41,"employeeId":7,"role":"cashier","amount":5000})"));
        // Active staff come first and each group keeps its given order: ids 1, 2, 3, 4 become 2,
        // 4, 1, 3.
        const QList<WageStaff> staff{{1, "Уволенный", false}, {2, "Первая", true}, {3, "Второй", false}, {4, "Вторая", true}};
        QList<qint64> order;
        for (const WageStaff &s : manualStaff(staff))
            order << s.id;
        // The parentheses keep the commas of the list from being taken as separators between macro
        // arguments.
        QCOMPARE(order, (QList<qint64>{2, 4, 1, 3}));
    }

    // Who a manual wage on a shift is offered for, and the place each takes:
    // "id:role" in the order offered.
    void manualOffers_data()
    {
        QTest::addColumn<QString>("shifts");
        QTest::addColumn<qint64>("shift");
        QTest::addColumn<QStringList>("offered");
        // One staff list serves the rows below. It holds an inactive person (8) and one without a
        // role (1), which the rows about dismissed people and about an untold team rely on.
        const QString staff = QStringLiteral(
            R"("staff":[{"id":3,"name":"Ержан","active":true,"role":"cashier"},{"id":5,"name":"Тимур","active":true,"role":"operator"},)"
            R"({"id":6,"name":"Дана","active":true,"role":"bartender"},{"id":8,"name":"Руслан","active":false,"role":"operator"},)"
            R"({"id":1,"name":"Айдар","active":true}])");
        // Puts a shift in front of the shared staff list to make a whole answer for the reader.
        const auto rows = [&](const char *shifts) { return QStringLiteral(R"({"shifts":[)") + QLatin1String(shifts) + "]," + staff + "}"; };
        // The place on the shift wins over the person's own role: Тимур is an operator but worked
        // as a cleaner. The order is the team's, not the staff list's.
        QTest::newRow("the team, in its places") << rows(R"({"id":40,"number":40,"kind":"NIGHT","team":[{"employeeId":5,"role":"cleaner"},{"employeeId":3,"role":"cashier"}]})")
                                                 << qint64(40) << QStringList{"5:cleaner", "3:cashier"};
        QTest::newRow("a bartender stays a bartender") << rows(R"({"id":41,"number":41,"kind":"DAY","team":[{"employeeId":6,"role":"bartender"}]})")
                                                       << qint64(41) << QStringList{"6:bartender"};
        // 8 is inactive and 77 is not in the staff list; only 3 remains.
        QTest::newRow("dismissed and unknown people are left out") << rows(R"({"id":41,"number":41,"kind":"DAY","team":[{"employeeId":8,"role":"operator"},{"employeeId":77,"role":"cashier"},{"employeeId":3,"role":"cashier"}]})")
                                                                   << qint64(41) << QStringList{"3:cashier"};
        // Someone listed twice is offered once, with the first place named.
        QTest::newRow("two places, one offer") << rows(R"({"id":41,"number":41,"kind":"DAY","team":[{"employeeId":3,"role":"operator"},{"employeeId":3,"role":"cashier"}]})")
                                               << qint64(41) << QStringList{"3:operator"};
        QTest::newRow("an unknown place falls back to the person's own") << rows(R"({"id":41,"number":41,"kind":"DAY","team":[{"employeeId":6,"role":"admin"}]})")
                                                                         << qint64(41) << QStringList{"6:bartender"};
        // No "team" key means the shift's people are unknown, so the active staff are offered in
        // list order with their own roles. Айдар has no role and is given cashier.
        QTest::newRow("team not told: the active staff") << rows(R"({"id":41,"number":41,"kind":"DAY"})")
                                                         << qint64(41) << QStringList{"3:cashier", "5:operator", "6:bartender", "1:cashier"};
    }
    void manualOffers()
    {
        QFETCH(QString, shifts);
        QFETCH(qint64, shift);
        QFETCH(QStringList, offered);
        const Wages w = Wages::fromJson(QJsonDocument::fromJson(shifts.toUtf8()).object());
        QStringList got;
        // The role read here is the one settled for this shift, which may differ from the role in
        // the staff list.
        for (const WageStaff &s : manualStaffFor(w, shift))
            got << QString::number(s.id) + ":" + s.role;
        QCOMPARE(got, offered);
    }

    void advanceBodies()
    {
        // The grouped text "5 000" is sent as the number 5000. A note of blanks only is left out
        // of the body, and "auto" is true unless the draft says otherwise.
        AdvanceDraft d{4, QStringLiteral("5 000"), QStringLiteral("DRAWER"), QStringLiteral("   "), QStringLiteral("k")};
        QCOMPARE(advanceBody(d), parse(R"({"clientId":"k","employeeId":4,"amount":5000,"method":"DRAWER","auto":true})"));
        d.note = QStringLiteral(" на лечение ");
        QCOMPARE(advanceBody(d).value("note").toString(), QStringLiteral("на лечение"));
        // The amount is still valid, so the refusal can only be about the missing employee.
        d.employeeId.reset();
        QCOMPARE(advanceCheck(d)->text, QStringLiteral("Выберите сотрудника"));
    }

    // 3 000 of a 5 000 debt in a wage: 3001 is too much; money returned
    // allows the whole debt.
    void writeOffMost()
    {
        OpenAdvance e;
        e.employeeId = 4;
        e.left = 5000;
        e.wages = {AdvanceWage{401, 3000, {40, "DAY", {}}}, AdvanceWage{411, 9000, {41, "NIGHT", {}}}};
        // The start picks the first wage and fills in the smaller of the debt and that wage:
        // min(5000, 3000) = 3000.
        HoldDraft d = holdStart(e);
        QCOMPARE(d.how, QStringLiteral("WAGE"));
        QCOMPARE(d.wageId, 401);
        QCOMPARE(d.amount, QStringLiteral("3000"));
        QVERIFY(!holdCheck(d));
        d.amount = QStringLiteral("3001");
        QCOMPARE(holdCheck(d)->text, QStringLiteral("Больше ₸\u00A03\u00A0000 списать нельзя"));
        // Changing the way of writing off refills the amount, so the 3001 typed before does not
        // linger.
        holdChoose(d, AdvanceHow::returned);
        QCOMPARE(d.amount, QStringLiteral("5000"));
        QVERIFY(!holdCheck(d));
        // Once the money is returned, the wage chosen earlier must no longer be named in the body.
        QCOMPARE(holdBody(d), parse(R"({"employeeId":4,"amount":5000,"how":"RETURNED"})"));
        holdChoose(d, AdvanceHow::wage, 412);
        QCOMPARE(d.amount, QStringLiteral("5000")); // the debt is the smaller
        d.note = QStringLiteral(" вычли ");
        QCOMPARE(holdBody(d), parse(R"({"employeeId":4,"amount":5000,"how":"WAGE","wageId":412,"note":"вычли"})"));
        d.amount = QStringLiteral("0");
        QCOMPARE(holdCheck(d)->text, QStringLiteral("Укажите сумму"));

        // Without a wage to take from, the write-off starts as money returned, with the whole debt
        // filled in.
        OpenAdvance none;
        none.left = 2500;
        const HoldDraft r = holdStart(none);
        QCOMPARE(r.how, QStringLiteral("RETURNED"));
        QCOMPARE(r.amount, QStringLiteral("2500"));
    }

    void writeOffToast_data()
    {
        QTest::addColumn<std::optional<qint64>>("left");
        QTest::addColumn<QString>("text");
        // The optional is spelled out because the row's type must match the column's exactly.
        QTest::newRow("some left") << std::optional<qint64>(2000) << "Списано ₸\u00A01\u00A0000 · осталось ₸\u00A02\u00A0000";
        // Zero and unknown are different answers: 0 says the advance is settled, an empty optional
        // says nothing about the rest.
        QTest::newRow("none left") << std::optional<qint64>(0) << "Списано ₸\u00A01\u00A0000 · аванс погашен ✓";
        // What is left is not known: only what was written off is said.
        QTest::newRow("answer silent") << std::optional<qint64>() << "Списано ₸\u00A01\u00A0000";
    }
    void writeOffToast()
    {
        QFETCH(std::optional<qint64>, left);
        QFETCH(QString, text);
        QCOMPARE(holdToast(1000, left), text);
    }

    void reasons_data()
    {
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("refused");
        // The length is taken after trimming: six characters are typed, two count, and two are too
        // few.
        QTest::newRow("two after trim") << "  ок  " << true;
        QTest::newRow("three") << "ошибка" << false;
        QTest::newRow("empty") << "" << true;
    }
    void reasons()
    {
        QFETCH(QString, reason);
        QFETCH(bool, refused);
        // The empty third member adds no key: the accepted body below has just the shift, the time
        // and the reason.
        WageFixDraft f{41, QStringLiteral("2026-05-03T15:40:00.123Z"), std::nullopt, reason};
        QCOMPARE(wageFixCheck(f).has_value(), refused);
        // Cancelling an advance uses the same rule for a reason as correcting a payment.
        QCOMPARE(advanceCancelCheck({7, reason}).has_value(), refused);
        if (refused)
            QCOMPARE(wageFixCheck(f)->text, QStringLiteral("Напишите причину"));
        else // the payment is named by its time exactly as sent
            QCOMPARE(wageFixBody(f), parse(R"({"shiftId":41,"at":"2026-05-03T15:40:00.123Z","reason":"ошибка"})"));
    }

    void history_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("text");
        // Only the first word of the name is shown. A return marked by hand reads "отметил Айдар",
        // and the note comes last.
        QTest::newRow("returned") << R"({"amount":1000,"at":"2026-05-03T15:00:00Z","how":"RETURNED","manual":true,"by":"Айдар Сеитов","note":"наличными"})"
                                  << "− ₸\u00A01\u00A0000 вернул деньгами · 03.05 · отметил Айдар · наличными";
        // Without "manual" the deduction was made when the shift closed, so no person is named.
        QTest::newRow("from wage at close") << R"({"amount":3000,"at":"2026-05-03T15:00:00Z","how":"WAGE","number":40,"kind":"DAY"})"
                                            << "− ₸\u00A03\u00A0000 из зарплаты за смену №40 С1 · 03.05";
        // A deduction by hand names its person in other words than a return does. The answer has
        // no kind, which reads as a night shift, С2.
        QTest::newRow("from wage by hand") << R"({"amount":500,"at":"2026-05-03T15:00:00Z","how":"WAGE","manual":true,"by":"Мария Ким","number":41})"
                                           << "− ₸\u00A0500 из зарплаты за смену №41 С2 · 03.05 · вручную, Мария";
    }
    void history()
    {
        QFETCH(QString, json);
        QFETCH(QString, text);
        // "history" appears at two levels: the outer list holds advances, the inner one the
        // write-offs of a single advance.
        const QJsonObject answer{{"history", QJsonArray{QJsonObject{{"id", 1}, {"history", QJsonArray{QJsonDocument::fromJson(json.toUtf8()).object()}}}}}};
        QCOMPARE(writeOffText(Advances::fromJson(answer).history.first().history.first()), text);
    }

    // An advance can be cancelled while its whole amount is still owed and it is not cancelled
    // already. The full debt is put back before the second case so that the cancellation alone
    // decides.
    void cancellable()
    {
        Advance a;
        a.amount = a.left = 5000;
        QVERIFY(a.cancellable());
        a.left = 4000;
        QVERIFY(!a.cancellable());
        a.left = 5000;
        a.cancelled = AdvanceCancel{};
        QVERIFY(!a.cancellable());
        QCOMPARE(advanceMethodLabel(QStringLiteral("DRAWER")), QStringLiteral("из кассы"));
        // A method without a label is shown by its key, not hidden.
        QCOMPARE(advanceMethodLabel(QStringLiteral("GIFT")), QStringLiteral("GIFT"));
    }
};

// This main starts no GUI application, so nothing in this class may create a widget.
QTEST_GUILESS_MAIN(TestWages)
#include "tst_wages.moc"
