// The demo back end's adjustments: every kind moves the shift's figures the
// way the dashboard reads them and the figures still add up; what a real back
// end refuses is refused and changes nothing; a repeated clientId records once.

#include <QTest>
#include <qcoro/qcorotask.h>

#include "core/api.h"
#include "core/data/shift_state.h"
#include "core/errors.h"
#include "support/demo_call.h"
#include "support/demo_scope.h"
#include "support/test_scope.h"

namespace {

// Every call is a fresh GET through the same Api the tests post with, so a snapshot taken before a
// POST keeps its old values and can be compared with a later one.
QJsonObject current(Api &api) { return call(api, "GET", QStringLiteral("/api/shift/current")).body.toObject(); }

// A figure of the summary by its dotted path ("nonMoney.owner.cash"); 0 when absent.
qint64 figure(const QJsonObject &shiftState, const QString &path)
{
    QJsonValue v = shiftState["summary"];
    for (const QString &key : path.split(QLatin1Char('.')))
        v = v.toObject().value(key);
    return qint64(v.toDouble());
}

using Deltas = QList<QPair<QString, qint64>>;

// Every figure the cases below touch, compared before and after.
const QStringList kFigures{
    "expectedCash", "allMoney", "barTotal", "pcTotal",
    "byMethod.CASH", "byMethod.BANK", "byMethod.POS", "barBy.CASH", "barBy.BANK", "kaspi.total", "kaspi.app", "kaspi.pos",
    "nonMoney.owner.amount", "nonMoney.owner.count", "nonMoney.owner.cost", "nonMoney.owner.cash",
    "nonMoney.defect.amount", "nonMoney.defect.count", "nonMoney.defect.cost",
    "adjustments.refund.amount", "adjustments.refund.count",
};

// The body is taken by value, so the caller's object stays as it was; a clientId already in it is
// replaced.
QJsonObject with(QJsonObject body, const QString &clientId)
{
    body["clientId"] = clientId;
    return body;
}

// Builds a body that is complete by default, so a case names only what matters to it. A treat gets
// a guest and an empty note, a take gets a note and no guest.
QJsonObject ownerBody(bool treat, const char *kind, QJsonObject more)
{
    QJsonObject b{{"type", "owner"}, {"treat", treat}, {"kind", kind}, {"whoId", 1}, {"note", treat ? "" : "на хоз. нужды"}};
    if (treat)
        b["guest"] = "Айгерим";
    // Merged last so that the case wins over the defaults: {"whoId", 2} replaces the 1 above, and
    // {"note", " ab "} replaces the valid note.
    for (auto it = more.begin(); it != more.end(); ++it)
        b[it.key()] = it.value();
    return b;
}

// Each pair is a product id and a quantity: {{101, 2}, {116, 1}} becomes two objects, in that
// order.
QJsonArray items(std::initializer_list<std::pair<int, int>> lines)
{
    QJsonArray out;
    for (const auto &[id, qty] : lines)
        out.append(QJsonObject{{"productId", id}, {"qty", qty}});
    return out;
}

// One piece comes back and one is taken. The returned piece is described by name and price, the
// taken one by product id alone, so the difference rests on the back end's own price for takeId.
// For example, 600 back against product 105 at 1200 leaves 600 to pay.
QJsonObject exchangeBody(const char *backName, int backPrice, int takeId, const char *method)
{
    return {{"type", "exchange"},
            {"returned", QJsonArray{QJsonObject{{"name", backName}, {"qty", 1}, {"price", backPrice}}}},
            {"items", items({{takeId, 1}})},
            {"method", method},
            {"note", "перепутал вкус"},
            {"ref", QJsonObject{{"time", "14:05"}, {"what", "бар"}, {"amount", backPrice}}}};
}

qint64 topId(const QJsonArray &list)
{
    // The floor makes the first entry of an empty journal expect id 901; otherwise the next id is
    // one above the highest present.
    qint64 top = 900;
    for (const QJsonValue &v : list)
        top = std::max(top, v.toObject()["id"].toInteger());
    return top;
}

} // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// plus _data. Each run builds its own DemoScope, so cases don't build on one another's records.
class TestDemoAdjust : public QObject {
    Q_OBJECT
private:
    // Signs the employee in at the demo back end and hands the token to the Api. It has to come
    // before the requests whose rights are being tested.
    static void as(DemoScope &demo, qint64 employee) { demo.api->setToken(demo.backend.signIn(employee)); }

private Q_SLOTS:
    // Values in a row must follow the order and the exact types of the columns, hence the
    // qint64(...) around plain numbers.
    void kindsMoveTheFigures_data()
    {
        QTest::addColumn<qint64>("employee");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QString>("text");
        QTest::addColumn<Deltas>("deltas"); // every other figure stays
        QTest::addColumn<qint64>("amount"); // of the journal entry
        QTest::addColumn<qint64>("cost");

        // 2 × 600 + 450 = 1650 at sale price and 2 × 320 + 240 = 880 at cost. The count rises by
        // one for the entry, not by the three pieces, and the drawer doesn't move.
        QTest::newRow("director took goods")
            << qint64(1) << ownerBody(false, "goods", {{"items", items({{101, 2}, {116, 1}})}})
            << "Взял директор: Coca-Cola 0,5 ×2, Snickers ×1"
            << Deltas{{"nonMoney.owner.amount", 1650}, {"nonMoney.owner.count", 1}, {"nonMoney.owner.cost", 880}}
            << qint64(1650) << qint64(880);
        // Cash leaves the drawer and shows both in the owner's amount and in its cash part. It has
        // no goods cost, and the text says "директор" although whoId is 2.
        QTest::newRow("manager took cash")
            << qint64(2) << ownerBody(false, "cash", {{"amount", 5000}, {"whoId", 2}})
            << "Взял директор: наличные ₸ 5 000"
            << Deltas{{"expectedCash", -5000}, {"nonMoney.owner.amount", 5000}, {"nonMoney.owner.count", 1},
                      {"nonMoney.owner.cash", 5000}}
            << qint64(5000) << qint64(0);
        // The person recording (employee 4) differs from the one who treated (whoId 1); the
        // guest's name ends the text.
        QTest::newRow("cashier records a treat with goods")
            << qint64(4) << ownerBody(true, "goods", {{"items", items({{109, 1}})}})
            << "Угостил директор: Вода Bonaqua 0,5 ×1 — Айгерим"
            << Deltas{{"nonMoney.owner.amount", 350}, {"nonMoney.owner.count", 1}, {"nonMoney.owner.cost", 140}}
            << qint64(350) << qint64(140);
        // Bonuses touch neither the drawer nor the cost. The explicit null replaces the default
        // whoId and is accepted for a bonus treat.
        QTest::newRow("treat with bonuses at PC 12")
            << qint64(1) << ownerBody(true, "bonus", {{"amount", 1000}, {"pcId", 12}, {"whoId", QJsonValue::Null}})
            << "Угостил директор: бонусы ₸ 1 000 — Айгерим, ПК 12"
            << Deltas{{"nonMoney.owner.amount", 1000}, {"nonMoney.owner.count", 1}} << qint64(1000) << qint64(0);
        // 2 × 1200 = 2400 at sale price and 2 × 720 = 1440 at cost, again counted as one entry.
        // The attached file travels as base64 text.
        QTest::newRow("defect")
            << qint64(4)
            << QJsonObject{{"type", "defect"}, {"productId", 105}, {"qty", 2}, {"why", "Просрочен"}, {"note", ""},
                           {"file", QString::fromLatin1(QByteArray("%PDF-1.4").toBase64())}, {"fileName", "act.pdf"}}
            << "Брак: Red Bull 0,25 ×2 (Просрочен)"
            << Deltas{{"nonMoney.defect.amount", 2400}, {"nonMoney.defect.count", 1}, {"nonMoney.defect.cost", 1440}}
            << qint64(2400) << qint64(1440);
        // A refund lowers the cash in the drawer but not allMoney or byMethod.CASH: it is kept
        // apart under adjustments.refund, so the takings still add up.
        QTest::newRow("refund")
            << qint64(4)
            << QJsonObject{{"type", "refund"}, {"amount", 3500}, {"part", "time"}, {"guest", ""},
                           {"note", "ошибся суммой при оплате"}}
            << "Возврат гостю ₸ 3 500"
            << Deltas{{"expectedCash", -3500}, {"adjustments.refund.amount", 3500}, {"adjustments.refund.count", 1}}
            << qint64(3500) << qint64(0);
        // 1200 − 600 = 600 is booked as a bar sale in cash. The cost of 720 is that of the whole
        // taken product, not of the difference.
        QTest::newRow("exchange, the guest pays the rest in cash")
            << qint64(4) << exchangeBody("Fanta 0,5", 600, 105, "CASH")
            << "Обмен: вернули Fanta 0,5 ×1, взяли Red Bull 0,25 ×1 · доплата ₸ 600 наличными"
            << Deltas{{"expectedCash", 600}, {"allMoney", 600}, {"barTotal", 600}, {"byMethod.CASH", 600},
                      {"barBy.CASH", 600}}
            << qint64(600) << qint64(720);
        // The same 600 paid by BANK leaves expectedCash alone and goes to the app side of the
        // Kaspi figures, not to kaspi.pos.
        QTest::newRow("exchange, the rest by Kaspi")
            << qint64(4) << exchangeBody("Fanta 0,5", 600, 105, "BANK")
            << "Обмен: вернули Fanta 0,5 ×1, взяли Red Bull 0,25 ×1 · доплата ₸ 600 Kaspi"
            << Deltas{{"allMoney", 600}, {"barTotal", 600}, {"byMethod.BANK", 600}, {"barBy.BANK", 600},
                      {"kaspi.total", 600}, {"kaspi.app", 600}}
            << qint64(600) << qint64(720);
        // 600 − 1200 = −600: the journal amount is negative, while the refund figure grows by a
        // positive 600. The bar's takings are not reduced.
        QTest::newRow("exchange, the difference goes back to the guest")
            << qint64(4) << exchangeBody("Red Bull 0,25", 1200, 101, "CASH")
            << "Обмен: вернули Red Bull 0,25 ×1, взяли Coca-Cola 0,5 ×1 · вернули гостю ₸ 600"
            << Deltas{{"expectedCash", -600}, {"adjustments.refund.amount", 600}, {"adjustments.refund.count", 1}}
            << qint64(-600) << qint64(320);
        // Empty deltas demand that no figure in kFigures moves, even with a method given. The
        // entry is still written, with amount 0 and the cost of the taken product.
        QTest::newRow("exchange at the same price moves no money")
            << qint64(4) << exchangeBody("Fanta 0,5", 600, 101, "POS")
            << "Обмен: вернули Fanta 0,5 ×1, взяли Coca-Cola 0,5 ×1 · без доплаты" << Deltas{} << qint64(0)
            << qint64(320);
    }
    void kindsMoveTheFigures()
    {
        QFETCH(qint64, employee);
        QFETCH(QJsonObject, body);
        QFETCH(QString, text);
        // The alias is needed here: the comma inside QPair<QString, qint64> would split the
        // macro's arguments.
        QFETCH(Deltas, deltas);
        QFETCH(qint64, amount);
        QFETCH(qint64, cost);
        DemoScope demo;
        as(demo, employee);
        const QJsonObject before = current(*demo.api);
        // Worked out before the POST, since afterwards the new entry would itself be the highest.
        const qint64 nextId = topId(before["adjustments"].toArray()) + 1;

        const Answer a = call(*demo.api, "POST", "/api/cash/adjust", with(body, "c0ffee0000000001"));
        // A failed check returns from the slot at once, so the checks below can rely on an
        // accepted record; the back end's message is shown on failure.
        QVERIFY2(a.status == 200, qPrintable(a.message));
        QCOMPARE(a.body["text"].toString(), text);

        const QJsonObject after = current(*demo.api);
        // A figure the row doesn't name is expected to move by 0, which catches unwanted side
        // effects. A delta is checked only if its path is in kFigures, so a new figure has to be
        // added there as well.
        for (const QString &path : kFigures) {
            qint64 delta = 0;
            for (const auto &[p, d] : deltas)
                if (p == path)
                    delta = d;
            // Compared by hand rather than with QCOMPARE so that a failure names the path and both
            // values.
            QVERIFY2(figure(after, path) - figure(before, path) == delta,
                     qPrintable(QStringLiteral("%1: %2 → %3").arg(path).arg(figure(before, path)).arg(figure(after, path))));
        }
        // Still adds up: the takings by method make all the money, and so do
        // the PCs, the bar, the guests' deposits and the unpaid bills paid.
        const QJsonObject byMethod = after.value("summary").toObject().value("byMethod").toObject();
        // Sums whatever methods the answer holds instead of a fixed list, so one missing from
        // kFigures still counts.
        qint64 methods = 0;
        for (const QJsonValue &v : byMethod)
            methods += qint64(v.toDouble());
        QCOMPARE(methods, figure(after, "allMoney"));
        QCOMPARE(figure(after, "pcTotal") + figure(after, "barTotal") + figure(after, "depositHeld")
                     + figure(after, "debtTotal"),
                 figure(after, "allMoney"));

        // The app reads the answer; the dashboard's figures follow.
        const ShiftState state = ShiftState::fromJson(after);
        // Compared with a filled optional, so a state without a cash figure fails instead of
        // passing as zero.
        QCOMPARE(state.cash(), std::optional<qint64>(figure(after, "expectedCash")));
        QCOMPARE(state.summary.owner.cash, figure(after, "nonMoney.owner.cash"));
        // The parsed refund may be absent; it then counts as zero, just as figure() reads a
        // missing path.
        QCOMPARE(state.summary.refund.value_or(CountedSum{}).amount, figure(after, "adjustments.refund.amount"));

        // The journal's entry.
        const QJsonArray list = after["adjustments"].toArray();
        // Exactly one entry more, and it is expected at the end of the list, where last() picks it
        // up.
        QCOMPARE(list.size(), before["adjustments"].toArray().size() + 1);
        const QJsonObject entry = list.last().toObject();
        QCOMPARE(entry["id"].toInteger(), nextId);
        const bool owner = body.value("type").toString() == QLatin1String("owner");
        QCOMPARE(entry.value("type"), body.value("type"));
        QCOMPARE(entry.value("treat").toBool(), body.value("treat").toBool());
        // An explicit null differs from an undefined value, so for a defect, refund or exchange
        // the key must be present and hold null.
        QCOMPARE(entry.value("kind"), owner ? body.value("kind") : QJsonValue(QJsonValue::Null));
        QCOMPARE(entry["amount"].toInteger(), amount);
        QCOMPARE(entry["cost"].toInteger(), cost);
        QCOMPARE(entry["text"].toString(), text);
        QCOMPARE(entry.value("cancelled"), QJsonValue(false));
        // The entry names the employee who signed in, not the person given in whoId.
        QCOMPARE(entry["by"].toString(), demo.backend.employee(employee)->value("name").toString());
        // The time varies from run to run, so only its format is checked.
        QVERIFY(QDateTime::fromString(entry["at"].toString(), Qt::ISODateWithMs).isValid());
        // A guest is kept for treats alone: the refund row sends an empty guest and still expects
        // null.
        QCOMPARE(entry.value("guest"),
                 body.value("treat").toBool() ? QJsonValue(QStringLiteral("Айгерим")) : QJsonValue(QJsonValue::Null));
    }

    // Most rows spoil one detail of an otherwise acceptable body, so the expected message points
    // to one particular check.
    void refusals_data()
    {
        QTest::addColumn<qint64>("employee");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");

        const auto took = [](QJsonObject more) { return ownerBody(false, "cash", more); };
        const QJsonObject refund{{"type", "refund"}, {"amount", 1000}, {"part", "bar"}, {"note", "ошибся"}};
        const QJsonObject defect{{"type", "defect"}, {"productId", 101}, {"qty", 1}, {"why", "Просрочен"}, {"note", ""}};
        // Returns a changed copy, so the shared refund and defect bodies stay intact for later
        // rows. Only an undefined value removes the key; a null one is stored as null.
        const auto but = [](QJsonObject body, const char *key, QJsonValue value) {
            if (value.isUndefined())
                body.remove(key);
            else
                body[key] = value;
            return body;
        };

        QTest::newRow("bartender: no right") << qint64(6) << refund << 403 << "Нет права на записи кассы";
        QTest::newRow("cleaner: no right") << qint64(7) << took({{"amount", 100}}) << 403 << "Нет права на записи кассы";
        QTest::newRow("unknown kind") << qint64(1) << QJsonObject{{"type", "gift"}} << 400 << "Неизвестный вид записи";
        // Four characters with the spaces, two without: padding must not make a note long enough.
        QTest::newRow("took: short note") << qint64(1) << took({{"amount", 100}, {"note", " ab "}}) << 400
                                          << "Напишите, зачем взяли — это увидит хозяин";
        QTest::newRow("took: bonuses are for treats") << qint64(1) << ownerBody(false, "bonus", {{"amount", 100}})
                                                      << 400 << "Взять можно товар или наличные из кассы";
        QTest::newRow("treat: cash is for takes") << qint64(1) << ownerBody(true, "cash", {{"amount", 100}})
                                                  << 400 << "Угостить можно товаром с бара или бонусами";
        QTest::newRow("treat: no guest") << qint64(1) << ownerBody(true, "bonus", {{"amount", 100}, {"guest", " А "}})
                                         << 400 << "Напишите имя гостя, которого угостили";
        // The flag has to be a real boolean; the text "false" is not converted.
        QTest::newRow("treat as text") << qint64(1) << took({{"amount", 100}, {"treat", "false"}}) << 400
                                       << "Не указано, взял директор или угостил";
        QTest::newRow("a cashier is not a director") << qint64(1) << took({{"amount", 100}, {"whoId", 4}}) << 400
                                                     << "Выберите директора или управляющего";
        QTest::newRow("nobody with that id") << qint64(1) << took({{"amount", 100}, {"whoId", 99}}) << 400
                                             << "Выберите директора или управляющего";
        QTest::newRow("amount as text") << qint64(1) << took({{"amount", "5000"}}) << 400 << "Укажите сумму";
        QTest::newRow("amount with a fraction") << qint64(1) << took({{"amount", 10.5}}) << 400 << "Укажите сумму";
        // One tenge above the 81 000 in the drawer, to pin the limit exactly.
        QTest::newRow("more cash than the drawer holds") << qint64(1) << took({{"amount", 81001}}) << 400
                                                         << "В кассе нет столько наличных: сейчас ₸ 81 000";
        QTest::newRow("PC as text") << qint64(1) << ownerBody(true, "bonus", {{"amount", 100}, {"pcId", "12"}}) << 400
                                    << "Номер ПК — целое число больше нуля";
        QTest::newRow("no goods") << qint64(1) << ownerBody(false, "goods", {{"items", QJsonArray{}}}) << 400
                                  << "Выберите товар";
        QTest::newRow("unknown product") << qint64(1) << ownerBody(false, "goods", {{"items", items({{999, 1}})}})
                                         << 400 << "Товар не найден: 999";
        // A product that exists but is switched off gets the same answer as an unknown id.
        QTest::newRow("switched-off product") << qint64(1) << ownerBody(false, "goods", {{"items", items({{134, 1}})}})
                                              << 400 << "Товар не найден: 134";
        QTest::newRow("no quantity") << qint64(1) << ownerBody(false, "goods", {{"items", items({{101, 0}})}}) << 400
                                     << "Количество товара — от 1 до 999";
        QTest::newRow("defect of 100") << qint64(4) << but(defect, "qty", 100) << 400 << "Количество брака — от 1 до 99";
        // {} makes a null QJsonValue here, so productId is sent as null rather than left out.
        QTest::newRow("defect without product") << qint64(4) << but(defect, "productId", {}) << 400 << "Выберите товар";
        QTest::newRow("defect, unknown reason") << qint64(4) << but(defect, "why", "Надоел") << 400
                                                << "Выберите причину брака";
        // The base body has an empty note, which is accepted with "Просрочен" but not with
        // "Другое".
        QTest::newRow("defect, other without a word") << qint64(4) << but(defect, "why", "Другое") << 400
                                                      << "Напишите, что случилось";
        QTest::newRow("defect, a file that is no base64")
            << qint64(4) << but(but(defect, "file", "@@@"), "fileName", "a.jpg") << 400 << "Файл брака не читается";
        QTest::newRow("refund of nothing") << qint64(4) << but(refund, "amount", 0) << 400 << "Укажите сумму возврата";
        QTest::newRow("refund, unknown part") << qint64(4) << but(refund, "part", "food") << 400
                                              << "Укажите, что возвращаем: время или товар бара";
        QTest::newRow("refund, short reason") << qint64(4) << but(refund, "note", "да") << 400
                                              << "Укажите причину — это попадёт в отчёт директора";
        QTest::newRow("refund beyond the drawer") << qint64(4) << but(refund, "amount", 90000) << 400
                                                  << "В кассе нет столько наличных: сейчас ₸ 81 000";
        QTest::newRow("exchange, nothing back")
            << qint64(4) << but(exchangeBody("Fanta 0,5", 600, 101, "CASH"), "returned", QJsonArray{}) << 400
            << "Отметьте, что гость вернул";
        QTest::newRow("exchange, nothing taken")
            << qint64(4) << but(exchangeBody("Fanta 0,5", 600, 101, "CASH"), "items", QJsonArray{}) << 400
            << "Выберите, что гость берёт взамен (полный возврат денег — отдельной операцией «Возврат»)";
        // Product 105 leaves a difference of 600 to pay, so the method matters in this row.
        QTest::newRow("exchange, unknown method")
            << qint64(4) << exchangeBody("Fanta 0,5", 600, 105, "CARD") << 400 << "Выберите способ доплаты";
        // The key is present though empty, so refusals() sends it as it is instead of filling in
        // an id.
        QTest::newRow("empty clientId") << qint64(4) << with(refund, "") << 400
                                     << "Нет clientId: запись не защищена от повтора";
    }
    void refusals()
    {
        QFETCH(qint64, employee);
        QFETCH(QJsonObject, body);
        QFETCH(int, status);
        QFETCH(QString, message);
        DemoScope demo;
        as(demo, employee);
        const QJsonObject before = current(*demo.api);
        // An id is added only where the row has none; otherwise each row would be testing the
        // clientId check instead of its own.
        if (!body.contains("clientId"))
            body = with(body, "c0ffee0000000002");
        const Answer a = call(*demo.api, "POST", "/api/cash/adjust", body);
        QCOMPARE(a.status, status);
        QCOMPARE(a.message, message);
        // Nothing recorded, nothing moved.
        const QJsonObject after = current(*demo.api);
        // The whole summary and journal are compared, not just kFigures, so any change at all
        // fails.
        QCOMPARE(after.value("summary"), before.value("summary"));
        QCOMPARE(after.value("adjustments"), before.value("adjustments"));
    }

    void noShiftNoAdjustments()
    {
        DemoScope demo;
        // toObject() gives a copy, so the edited shift state has to be written back into the back
        // end's state below.
        QJsonObject st = demo.backend.state()["shiftState"].toObject();
        st["shift"] = QJsonValue::Null;
        demo.backend.state()["shiftState"] = st;
        as(demo, 1);
        const Answer a = call(*demo.api, "POST", "/api/cash/adjust",
                              with(ownerBody(false, "cash", {{"amount", 100}}), "c0ffee0000000003"));
        // Employee 1 may record adjustments while a shift is open, so this 403 comes from the
        // closed shift, as the message confirms.
        QCOMPARE(a.status, 403);
        QCOMPARE(a.message, QStringLiteral("Смена не открыта"));

        // A shift opened afresh starts with no adjustments.
        QCOMPARE(call(*demo.api, "POST", "/api/shift/open", {{"openingCash", 20000}}).status, 200);
        QCOMPARE(current(*demo.api).value("adjustments"), QJsonValue(QJsonArray{}));
        const Answer b = call(*demo.api, "POST", "/api/cash/adjust",
                              with(ownerBody(false, "cash", {{"amount", 100}}), "c0ffee0000000004"));
        QCOMPARE(b.status, 200);
        // 20000 at opening less the 100 taken.
        QCOMPARE(figure(current(*demo.api), "expectedCash"), 19900);
    }

    // A retry after a lost answer gets the first answer and records nothing
    // more; a refused attempt is not remembered, so its correction goes through.
    void repeatedClientIdRecordsOnce()
    {
        DemoScope demo;
        as(demo, 1);
        const QJsonObject before = current(*demo.api);
        const QString id = QStringLiteral("c0ffee0000000005");
        // An amount of 0 is refused. The same id is then used for the valid request, which must be
        // treated as new.
        QCOMPARE(call(*demo.api, "POST", "/api/cash/adjust", with(ownerBody(false, "cash", {{"amount", 0}}), id)).status,
                 400);
        const Answer first = call(*demo.api, "POST", "/api/cash/adjust", with(ownerBody(false, "cash", {{"amount", 5000}}), id));
        const Answer again = call(*demo.api, "POST", "/api/cash/adjust", with(ownerBody(false, "cash", {{"amount", 5000}}), id));
        QCOMPARE(first.status, 200);
        QCOMPARE(again.status, 200);
        // The whole answers are compared, so the retry can't return a newly made record.
        QCOMPARE(again.body, first.body);
        const QJsonObject after = current(*demo.api);
        QCOMPARE(after["adjustments"].toArray().size(), before["adjustments"].toArray().size() + 1);
        QCOMPARE(figure(after, "expectedCash"), figure(before, "expectedCash") - 5000);

        // Another clientId is another record.
        QCOMPARE(call(*demo.api, "POST", "/api/cash/adjust",
                      with(ownerBody(false, "cash", {{"amount", 5000}}), "c0ffee0000000006")).status, 200);
        // Measured from the first snapshot: 5000 for the first id, nothing for its repeat and 5000
        // for the new id.
        QCOMPARE(figure(current(*demo.api), "expectedCash"), figure(before, "expectedCash") - 10000);
    }
};

// The class with Q_OBJECT is defined in this .cpp, so the moc output has to be included after it
// for the slots to be found and the test to link.
QTEST_MAIN(TestDemoAdjust)
#include "tst_demo_adjust.moc"
