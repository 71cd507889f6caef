// The demo back end's cash desk: opening a shift, cash operations and their
// cancelling move the expected cash as a real back end would, refuse what the
// role may not do and answer a repeated clientId once; the keyed money
// writes, each with its answer lost on the way back.

#include <QTcpSocket>
#include <QTest>
#include <qcoro/qcorotask.h>

#include "core/api.h"
#include "core/data/bar.h"
#include "core/data/bills.h"
#include "core/data/hall.h"
#include "core/data/history.h"
#include "core/data/redzone.h"
#include "core/data/shift_state.h"
#include "core/data/staff.h"
#include "core/errors.h"
#include "core/settings.h"
#include "support/demo_call.h"
#include "support/demo_scope.h"
#include "support/raw_server.h"
#include "support/test_scope.h"

namespace {

QJsonObject current(Api &api) { return call(api, "GET", QStringLiteral("/api/shift/current")).body.toObject(); }
double expected(Api &api) { return current(api)["summary"].toObject()["expectedCash"].toDouble(); }

} // namespace

class TestDemoCash : public QObject {
    Q_OBJECT
private:
    // Signs employee in on the demo's client.
    static void as(DemoScope &demo, qint64 employee) { demo.api->setToken(demo.backend.signIn(employee)); }
    static void closeShift(DemoScope &demo)
    {
        QJsonObject st = demo.backend.state()["shiftState"].toObject();
        st["shift"] = QJsonValue::Null;
        demo.backend.state()["shiftState"] = st;
    }

private Q_SLOTS:
    void sampleShiftAddsUp()
    {
        DemoScope demo;
        as(demo, 4);
        const QJsonObject st = current(*demo.api);
        QVERIFY(st["shift"].isObject());
        QVERIFY(!st["allowedOps"].toArray().isEmpty());
        // 20 000 opening + 86 500 cash takings + 2 500 cash for an unpaid bill
        // + 16 500 guests' cash deposits + 10 000 in − 3 500 − 50 000 out (the
        // cancelled 1 200 does not count) − 1 000 refunded.
        QCOMPARE(st["summary"].toObject()["expectedCash"].toDouble(), 81000.0);
        // Relative sample times are real timestamps by now.
        const QDateTime opened = QDateTime::fromString(st["shift"].toObject()["openedAt"].toString(), Qt::ISODate);
        QVERIFY(opened.isValid());
        // Opened a few hours before the start: at night that is a night shift.
        const int hour = opened.toUTC().addSecs(5 * 3600).time().hour();
        QCOMPARE(st["shift"].toObject()["kind"].toString(), hour >= 8 && hour < 20 ? "DAY" : "NIGHT");
    }

    void openingAShift()
    {
        DemoScope demo;
        closeShift(demo);
        as(demo, 7); // cleaner: no cash:open_shift
        QCOMPARE(call(*demo.api, "POST", "/api/shift/open", {{"openingCash", 15000}}).status, 403);
        as(demo, 4);
        QCOMPARE(call(*demo.api, "POST", "/api/shift/open", {{"openingCash", "x"}}).status, 400);
        const Answer ok = call(*demo.api, "POST", "/api/shift/open", {{"openingCash", 15000}});
        QCOMPARE(ok.status, 200);
        const QJsonObject st = current(*demo.api);
        QCOMPARE(st["shift"].toObject()["number"].toInt(), 42);
        QCOMPARE(st["shift"].toObject()["team"].toObject()["cashier"].toObject()["id"].toInt(), 4);
        QCOMPARE(st["summary"].toObject()["expectedCash"].toDouble(), 15000.0);
        QVERIFY(st["ops"].toArray().isEmpty());
        const Answer again = call(*demo.api, "POST", "/api/shift/open", {{"openingCash", 1}});
        QCOMPARE(again.status, 409);
        QCOMPARE(again.message, QStringLiteral("Смена уже открыта"));
    }

    // The answer to an open is lost on the way back: the open reached the
    // back end once, the cashier reads "no connection", and the client sent
    // nothing more by itself.
    void anOpenWhoseAnswerIsLostLandsOnce_data()
    {
        QTest::addColumn<QByteArray>("lostAs"); // what reaches the client instead of the answer
        QTest::newRow("connection closed") << QByteArray();
        QTest::newRow("garbage") << QByteArray("\x16\x03\x01 garbage\r\n\r\n");
    }
    void anOpenWhoseAnswerIsLostLandsOnce()
    {
        QFETCH(QByteArray, lostAs);
        DemoScope demo;
        closeShift(demo);
        as(demo, 4);
        // Passes each request on to the demo, then answers the client itself.
        QByteArray demoAnswer;
        QObject onwardSockets; // goes before demoAnswer
        RawServer relay([&](const RawServer::Request &r) {
            auto *onward = new QTcpSocket(&onwardSockets);
            connect(onward, &QTcpSocket::readyRead, onward, [&, onward] { demoAnswer += onward->readAll(); });
            onward->connectToHost(QStringLiteral("127.0.0.1"), quint16(QUrl(demo.backend.base()).port()));
            onward->write(r.raw);
            return lostAs;
        });
        const QString direct = demo.api->base();
        demo.api->setBase(relay.base());
        const Answer lost = call(*demo.api, "POST", "/api/shift/open", {{"openingCash", 15000}});
        QCOMPARE(lost.status, 0);
        QCOMPARE(lost.message, QStringLiteral("Нет связи с сервером — проверьте интернет"));
        QCOMPARE(relay.requests.size(), 1);
        QCOMPARE(relay.connections, 1);
        QTRY_VERIFY(demoAnswer.contains("\r\n\r\n"));
        QVERIFY(demoAnswer.startsWith("HTTP/1.1 200"));

        demo.api->setBase(direct);
        const QJsonObject st = current(*demo.api);
        QCOMPARE(st["shift"].toObject()["number"].toInt(), 42);
        QCOMPARE(st["shift"].toObject()["openingCash"].toInt(), 15000);
    }

    void operationsMoveTheDrawer_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<double>("delta");
        QTest::newRow("deposit") << "DEPOSIT" << 2000.0;
        QTest::newRow("expense") << "EXPENSE" << -2000.0;
        QTest::newRow("collection") << "COLLECTION" << -2000.0;
        QTest::newRow("correction") << "CORRECTION" << 2000.0;
    }
    void operationsMoveTheDrawer()
    {
        QFETCH(QString, type);
        QFETCH(double, delta);
        DemoScope demo;
        as(demo, 4);
        const double before = expected(*demo.api);
        const Answer a = call(*demo.api, "POST", "/api/cash/ops",
                              {{"clientId", "00112233aabbccdd"}, {"type", type}, {"amount", 2000}, {"reason", "тест"}});
        QCOMPARE(a.status, 200);
        QCOMPARE(expected(*demo.api), before + delta);
        const QJsonObject op = current(*demo.api)["ops"].toArray().last().toObject();
        QCOMPARE(op["type"].toString(), type);
        QCOMPARE(op["reason"].toString(), QStringLiteral("тест"));
        QCOMPARE(op["by"].toString(), QStringLiteral("Алия Нурланова"));

        // Cancelling puts the drawer back; a second cancel is refused.
        const QString cancel = QStringLiteral("/api/cash/ops/%1/cancel").arg(op["id"].toInteger());
        QCOMPARE(call(*demo.api, "POST", cancel, {{"reason", ""}}).status, 200);
        QCOMPARE(expected(*demo.api), before);
        QCOMPARE(call(*demo.api, "POST", cancel, {{"reason", ""}}).status, 409);
    }

    void refusals_data()
    {
        QTest::addColumn<qint64>("employee");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        const auto op = [](const char *type, QJsonValue amount, const char *reason = nullptr) {
            QJsonObject o{{"clientId", QString::number(qHash(QString::fromLatin1(type)), 16)},
                          {"type", type}, {"amount", amount}};
            if (reason)
                o["reason"] = reason;
            return o;
        };
        QTest::newRow("bartender may not") << qint64(6) << op("DEPOSIT", 100) << 403 << "Нет права на кассовые операции";
        QTest::newRow("unknown type") << qint64(4) << op("GIFT", 100) << 400 << "Такая операция недоступна";
        QTest::newRow("zero amount") << qint64(4) << op("DEPOSIT", 0) << 400 << "Введите сумму";
        QTest::newRow("fraction") << qint64(4) << op("DEPOSIT", 10.5) << 400 << "Введите сумму";
        QTest::newRow("expense without reason") << qint64(4) << op("EXPENSE", 100, "  ") << 400
                                                << "Напишите, за что расход";
        QTest::newRow("more than the drawer") << qint64(4) << op("COLLECTION", 999999) << 400
                                              << "В кассе нет столько наличных: сейчас ₸ 81 000";
        QTest::newRow("operator may not collect") << qint64(5) << op("COLLECTION", 100) << 403
                                                  << "Эта операция вам недоступна";
        QTest::newRow("cashier may not withdraw") << qint64(4) << op("WITHDRAWAL", 100, "x") << 403
                                                  << "Эта операция вам недоступна";
    }
    void refusals()
    {
        QFETCH(qint64, employee);
        QFETCH(QJsonObject, body);
        QFETCH(int, status);
        QFETCH(QString, message);
        DemoScope demo;
        as(demo, employee);
        const Answer a = call(*demo.api, "POST", "/api/cash/ops", body);
        QCOMPARE(a.status, status);
        QCOMPARE(a.message, message);
        as(demo, 4);
        QCOMPARE(expected(*demo.api), 81000.0);
    }

    void noShiftNoOperations()
    {
        DemoScope demo;
        closeShift(demo);
        as(demo, 4);
        const Answer a = call(*demo.api, "POST", "/api/cash/ops",
                              {{"clientId", "a1"}, {"type", "DEPOSIT"}, {"amount", 100}});
        QCOMPARE(a.status, 409);
    }

    void repeatedClientIdBooksOnce()
    {
        DemoScope demo;
        as(demo, 4);
        const QJsonObject body{{"clientId", "feedfacecafebeef"}, {"type", "DEPOSIT"}, {"amount", 700}};
        const Answer first = call(*demo.api, "POST", "/api/cash/ops", body);
        const Answer second = call(*demo.api, "POST", "/api/cash/ops", body);
        QCOMPARE(second.body, first.body);
        QCOMPARE(expected(*demo.api), 81700.0);
        // A failed attempt is not remembered: fixing it under the same key books.
        const QJsonObject bad{{"clientId", "0badc0de0badc0de"}, {"type", "EXPENSE"}, {"amount", 300}};
        QCOMPARE(call(*demo.api, "POST", "/api/cash/ops", bad).status, 400);
        QJsonObject fixed = bad;
        fixed["reason"] = "Скотч";
        QCOMPARE(call(*demo.api, "POST", "/api/cash/ops", fixed).status, 200);
        QCOMPARE(expected(*demo.api), 81400.0);
    }

    void miniCardSources()
    {
        DemoScope demo;
        as(demo, 4);
        for (const char *path : {"/api/hall", "/api/tabs", "/api/redzone", "/api/bar/shift"})
            QVERIFY2(!call(*demo.api, "GET", QString::fromLatin1(path)).body.toObject().isEmpty(), path);
        const QJsonObject hall = call(*demo.api, "GET", "/api/hall").body.toObject();
        QVERIFY(hall["live"].toObject()["ok"].toBool());
    }

    // The sample club answers in the shapes the app reads: every answer goes
    // through its reader whole, and the figures arrive as sent.
    void answersPassTheTypedReaders()
    {
        DemoScope demo;
        as(demo, 4);
        const auto body = [&](const char *path) { return call(*demo.api, "GET", QString::fromLatin1(path)).body; };
        const ShiftState shift = ShiftState::fromJson(body("/api/shift/current"));
        QVERIFY(shift.open());
        QCOMPARE(shift.cash(), std::optional<qint64>(expected(*demo.api)));
        QCOMPARE(shift.allowedOps.size(), 4);
        QVERIFY(shift.summary.bonus.has_value());
        QVERIFY(HallState::fromJson(body("/api/hall")).liveOk);
        QCOMPARE(BillsState::fromJson(body("/api/tabs")).open.size(), 12);
        QVERIFY(!RedzoneState::fromJson(body("/api/redzone")).open().isEmpty());
        QCOMPARE(BarShiftState::fromJson(body("/api/bar/shift")).lounge->recorded, 12000);
        ClubSettings::fromJson(body("/api/settings"));
        QCOMPARE(BonusHistory::fromJson(body("/api/cash/bonus"), "bonus").list.first().sum, 500);
        QVERIFY(!MethodHistory::fromJson(body("/api/cash/method?m=CASH"), "cash").rows.isEmpty());
        QCOMPARE(StaffMember::listFromJson(body("/api/auth/club/demo")).size(), 7);
    }

    // The histories the money tiles and the bonus button open: one list per
    // method, nothing without a shift.
    void histories()
    {
        DemoScope demo;
        as(demo, 4);
        for (const char *m : {"CASH", "BANK", "POS", "LOUNGE"}) {
            const auto r = call(*demo.api, "GET", QStringLiteral("/api/cash/method?m=") + QLatin1String(m));
            QCOMPARE(r.status, 200);
            QVERIFY2(!r.body.toObject()["rows"].toArray().isEmpty(), m);
        }
        QVERIFY(call(*demo.api, "GET", "/api/cash/method?m=GOLD").body.toObject()["rows"].toArray().isEmpty());
        QVERIFY(!call(*demo.api, "GET", "/api/cash/bonus").body.toObject()["bonus"].toObject()["list"].toArray().isEmpty());
        closeShift(demo);
        QCOMPARE(call(*demo.api, "GET", "/api/cash/method?m=CASH").status, 409);
    }

    // A money tile's figure is the sum of the payments its history lists,
    // and the bonus history adds up to the bonuses of the summary.
    void tilesAddUp()
    {
        DemoScope demo;
        as(demo, 4);
        const QJsonObject summary = current(*demo.api)["summary"].toObject();
        const auto sum = [&](const QString &path, const char *field) {
            const QJsonObject body = call(*demo.api, "GET", path).body.toObject();
            const QJsonArray list = body.contains("bonus") ? body["bonus"].toObject()["list"].toArray()
                                                           : body["rows"].toArray();
            qint64 total = 0;
            for (const QJsonValue &v : list)
                total += v.toObject()[QLatin1String(field)].toInteger();
            return total;
        };
        const QJsonObject byMethod = summary["byMethod"].toObject();
        for (const char *m : {"CASH", "BANK", "POS"})
            QCOMPARE(sum(QStringLiteral("/api/cash/method?m=") + QLatin1String(m), "amount"),
                     byMethod[QLatin1String(m)].toInteger());
        const QJsonObject lounge = call(*demo.api, "GET", "/api/bar/shift").body.toObject()["lounge"].toObject();
        QCOMPARE(sum("/api/cash/method?m=LOUNGE", "amount"), lounge["punched"].toInteger());
        const QJsonObject bonus = summary["bonus"].toObject();
        QCOMPARE(sum("/api/cash/bonus", "sum"),
                 bonus["auto"].toObject()["sum"].toInteger() + bonus["manual"].toObject()["sum"].toInteger());
        QCOMPARE(summary["allMoney"].toInteger(), byMethod["CASH"].toInteger() + byMethod["BANK"].toInteger()
                                                      + byMethod["POS"].toInteger() + byMethod["FREEDOM"].toInteger());
    }

    // A shift opened now has taken nothing: empty histories and lounge.
    void newShiftStartsEmpty()
    {
        DemoScope demo;
        closeShift(demo);
        as(demo, 4);
        QCOMPARE(call(*demo.api, "POST", "/api/shift/open", {{"openingCash", 15000}}).status, 200);
        for (const char *m : {"CASH", "BANK", "POS", "LOUNGE"})
            QVERIFY2(call(*demo.api, "GET", QStringLiteral("/api/cash/method?m=") + QLatin1String(m))
                         .body.toObject()["rows"].toArray().isEmpty(), m);
        QVERIFY(call(*demo.api, "GET", "/api/cash/bonus").body.toObject()["bonus"].toObject()["list"].toArray().isEmpty());
        const QJsonObject lounge = call(*demo.api, "GET", "/api/bar/shift").body.toObject()["lounge"].toObject();
        for (const char *k : {"punched", "recorded", "diff"})
            QCOMPARE(lounge[QLatin1String(k)].toInteger(-1), 0);
    }

    // The operations on offer follow the asking person's permissions.
    void allowedOpsFollowTheRole_data()
    {
        QTest::addColumn<qint64>("employee");
        QTest::addColumn<QStringList>("types");
        const QStringList drawer{"DEPOSIT", "EXPENSE", "COLLECTION", "CORRECTION"};
        QTest::newRow("owner") << qint64(1) << (drawer + QStringList{"WITHDRAWAL"});
        QTest::newRow("manager") << qint64(2) << (drawer + QStringList{"WITHDRAWAL"});
        QTest::newRow("senior admin") << qint64(3) << drawer;
        QTest::newRow("cashier") << qint64(4) << drawer;
        QTest::newRow("hall operator") << qint64(5) << QStringList{"DEPOSIT", "EXPENSE"};
        QTest::newRow("bartender") << qint64(6) << QStringList{};
    }
    void allowedOpsFollowTheRole()
    {
        QFETCH(qint64, employee);
        QFETCH(QStringList, types);
        DemoScope demo;
        as(demo, employee);
        QStringList got;
        for (const QJsonValue &v : current(*demo.api)["allowedOps"].toArray())
            got << v.toObject()["type"].toString();
        QCOMPARE(got, types);
        // No shift: nothing on offer.
        closeShift(demo);
        QVERIFY(current(*demo.api)["allowedOps"].toArray().isEmpty());
    }

    // Every keyed money write the same way, as the app's client sends it to
    // the demo with the answer of an attempt lost on its way back (booked,
    // then the connection closed): the same body again books once; a changed
    // body stops unsent until the user's yes; after a refusal a changed body
    // books once; the key sent again with another body is refused (422).
    void keyedWritesAnswerLost_data()
    {
        QTest::addColumn<qint64>("employee");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("body"); // "amount" is set per attempt
        QTest::newRow("cash deposit") << qint64(4) << "/api/cash/ops" << QJsonObject{{"type", "DEPOSIT"}};
        QTest::newRow("owner's take from the desk")
            << qint64(2) << "/api/cash/adjust"
            << QJsonObject{{"type", "owner"}, {"treat", false}, {"kind", "cash"}, {"whoId", 1}, {"note", "на хоз. нужды"}};
        QTest::newRow("credit payment") << qint64(1) << "/api/credits/1/pay" << QJsonObject{{"wallet", "kaspi"}};
        QTest::newRow("advance") << qint64(1) << "/api/advances" << QJsonObject{{"employeeId", 5}, {"method", "CASH"}};
        // Written off twice once, when the repeat carried no key. Ержан owes
        // 5 000 in the sample (someone who owes nothing is refused: no booking).
        QTest::newRow("advance write-off")
            << qint64(1) << "/api/advances/hold" << QJsonObject{{"employeeId", 3}, {"how", "RETURNED"}};
        QTest::newRow("owner-out")
            << qint64(1) << "/api/reports/owner-outs"
            << QJsonObject{{"method", "BANK"}, {"note", "сдал в банк"},
                           {"date", QDateTime::currentDateTimeUtc().addSecs(5 * 3600).date().toString(Qt::ISODate)}};
    }
    void keyedWritesAnswerLost()
    {
        QFETCH(qint64, employee);
        QFETCH(QString, path);
        QFETCH(QJsonObject, body);
        DemoScope demo;
        as(demo, employee);
        bool drop = false;
        demo.backend.setAnswerDrop([&drop](const DemoBackend::Request &r) {
            return r.method == "POST" && std::exchange(drop, false);
        });
        const auto attempt = [&](const QString &key, qint64 amount) {
            QJsonObject b = body;
            b["clientId"] = key;
            b["amount"] = amount;
            return call(*demo.api, "POST", path, b);
        };

        // Lost, then the same body: booked once, the first answer replayed.
        drop = true;
        QCOMPARE(attempt("k1", 100).status, 0);
        QCOMPARE(demo.backend.booked(path), 1);
        const Answer again = attempt("k1", 100);
        QCOMPARE(again.status, 200);
        QCOMPARE(demo.backend.booked(path), 1);
        QCOMPARE(attempt("k1", 100).body, again.body);

        // Lost, then a changed body: nothing sent until the yes.
        drop = true;
        QCOMPARE(attempt("k2", 100).status, 0);
        QVERIFY_THROWS_EXCEPTION(KeyInDoubt, finish(demo.api->post(path, QJsonValue([&] {
                                     QJsonObject b = body;
                                     b["clientId"] = "k2";
                                     b["amount"] = 200;
                                     return b;
                                 }()))));
        QCOMPARE(demo.backend.booked(path), 2);
        demo.api->renewKey("k2");
        QCOMPARE(attempt("k2", 200).status, 200);
        QCOMPARE(demo.backend.booked(path), 3);

        // Refused, then changed: one booking of the new body.
        QVERIFY(attempt("k3", 0).status >= 400);
        QCOMPARE(attempt("k3", 100).status, 200);
        QCOMPARE(demo.backend.booked(path), 4);

        // Another client sends k1 with another body: the demo refuses it.
        Api other(demo.backend.base());
        other.setToken(demo.api->token());
        QJsonObject changed = body;
        changed["clientId"] = "k1";
        changed["amount"] = 300;
        const Answer reused = call(other, "POST", path, changed);
        QCOMPARE(reused.status, 422);
        QCOMPARE(reused.code, QStringLiteral("KEY_REUSED"));
        QCOMPARE(demo.backend.booked(path), 4);
    }

    // A write whose answer was lost, pressed again with the same form: the
    // demo replays the first answer, though the first already changed what
    // the route checks (a paid bill is no open bill, a cancelled advance no
    // advance to cancel).
    void repeatAfterLostAnswerGetsTheFirstAnswer_data()
    {
        QTest::addColumn<QString>("what");
        QTest::newRow("bill payment") << "bill";
        QTest::newRow("advance cancel") << "cancel";
        QTest::newRow("credit close") << "close";
    }
    void repeatAfterLostAnswerGetsTheFirstAnswer()
    {
        QFETCH(QString, what);
        DemoScope demo;
        QString path;
        QJsonObject body{{"clientId", "repeat-key"}};
        if (what == "bill") {
            as(demo, 4);
            const BillsState bills = BillsState::fromJson(call(*demo.api, "GET", "/api/tabs").body);
            QVERIFY(!bills.open.isEmpty());
            path = "/api/tabs/" + pathSeg(bills.open.first().id) + "/pay";
            body["method"] = "BANK";
        } else if (what == "close") {
            as(demo, 1);
            path = "/api/credits/4/close"; // repaid, not closed yet
        } else {
            as(demo, 1);
            QCOMPARE(call(*demo.api, "POST", "/api/advances",
                          {{"clientId", "give-key"}, {"employeeId", 7}, {"amount", 2000}, {"method", "DRAWER"}}).status, 200);
            const QJsonArray history = call(*demo.api, "GET", "/api/advances").body.toObject()["history"].toArray();
            path = QStringLiteral("/api/advances/%1/cancel").arg(history.first().toObject()["id"].toInteger());
            body["reason"] = "ошибка";
        }
        bool drop = true;
        demo.backend.setAnswerDrop([&drop](const DemoBackend::Request &r) {
            return r.method == "POST" && std::exchange(drop, false);
        });
        QCOMPARE(call(*demo.api, "POST", path, body).status, 0);
        const Answer again = call(*demo.api, "POST", path, body);
        QCOMPARE(again.status, 200);
        QCOMPARE(demo.backend.booked(path), 1);
        // Without the key the route itself answers: the state moved on.
        body.remove("clientId");
        QVERIFY(call(*demo.api, "POST", path, body).status >= 400);
    }
};

QTEST_MAIN(TestDemoCash)
#include "tst_demo_cash.moc"
