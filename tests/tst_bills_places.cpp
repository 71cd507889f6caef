// Where the guest sits and how a bill ends early: the move's checks and its
// tick that stays the cashier's, the seating instant across midnight, the
// cancel reason a typed text wins, the red zone refusing a deposit, and the
// sample back end doing each.

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTest>

#include "core/data/bills.h"
#include "core/formats.h"
#include "core/data/redzone.h"
#include "screens/bills/place_sheets.h"
#include "screens/bills/tab_actions.h"
#include "support/actions_page.h"
#include "support/demo_scope.h"
#include "support/test_scope.h"
#include "widgets/form_fields.h"
#include "widgets/sheet.h"
#include "widgets/toast.h"

namespace {

// Only id, guest and pcId are set; the rest keeps its defaults, which later cases rely on, such as
// no deposit in redSheetSends.
Tab bill(const QString &id, const QString &pc = {})
{
    Tab t;
    t.id = id;
    t.guest = QStringLiteral("Гость ") + id;
    t.pcId = pc;
    return t;
}

using Page = ActionsPage<TabActions>;

// Sends key events instead of calling setText(), so the field reacts as it does to a cashier at
// the keyboard, validator and textEdited() included. The character travels as the event's text
// under Qt::Key_unknown, which lets Cyrillic through as well as digits. The old content is removed
// first, or typing 7 over 5 would make 57.
void type(QLineEdit *field, const QString &text)
{
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    for (const QChar c : text) {
        QTest::sendKeyEvent(QTest::Press, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Searches from the newest request back and returns the body of the latest POST to this path. With
// no match the object is empty, so a comparison fails in the test instead of reading a request
// that isn't there.
QJsonObject lastPost(const TestScope &t, const QString &path)
{
    for (qsizetype i = t.backend.requests.size() - 1; i >= 0; --i)
        if (t.backend.requests[i].method == "POST" && t.backend.requests[i].path == path)
            return t.backend.requests[i].json().toObject();
    return {};
}

// Counts all recorded requests whatever their method, so a comparison with 0 means that nothing at
// all was sent.
int postCount(const TestScope &t) { return int(t.backend.requests.size()); }

} // namespace

// The macro has to stand at global scope, hence its place after the unnamed namespace closes. It
// lets addColumn() and QFETCH carry an optional number, with nullopt for a field left empty.
Q_DECLARE_METATYPE(std::optional<qint64>)

class TestBillsPlaces : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // An empty number and 0 are refused alike, and an occupied PC only while the tick is off. The
    // last two columns are the message and the name of the field it belongs to; both are empty
    // where the move is allowed.
    void moveRules_data()
    {
        QTest::addColumn<std::optional<qint64>>("pc");
        QTest::addColumn<bool>("busy");
        QTest::addColumn<bool>("freeOld");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("field");
        QTest::newRow("empty") << std::optional<qint64>() << false << false << "Укажите номер ПК" << "pc";
        QTest::newRow("zero") << std::optional<qint64>(0) << false << false << "Укажите номер ПК" << "pc";
        QTest::newRow("busy, not freed") << std::optional<qint64>(5) << true << false
                                         << "На ПК 5 открыт счёт Мирас — отметьте, что гость отошёл" << "freeOld";
        QTest::newRow("busy, freed") << std::optional<qint64>(5) << true << true << "" << "";
        QTest::newRow("no upper bound") << std::optional<qint64>(999) << false << false << "" << "";
    }
    void moveRules()
    {
        QFETCH(std::optional<qint64>, pc);
        QFETCH(bool, busy);
        QFETCH(bool, freeOld);
        Tab other = bill("9", "5");
        other.guest = "Мирас";
        TabMove move;
        move.pc = pc;
        move.busy = busy ? std::optional<Tab>(other) : std::nullopt;
        move.freeOld = freeOld;
        const auto refused = tabMoveCheck(move);
        // tabMoveCheck() returns nullopt for an allowed move; turning that into an empty string
        // lets one comparison serve refused and allowed rows.
        QTEST(refused ? refused->text : QString(), "refusal");
        QTEST(refused ? refused->field : QString(), "field");
    }

    // The tick is the cashier's choice: a number where nobody sits hides it
    // but keeps it, and it is sent as set.
    void freeTickKept()
    {
        TestScope t;
        t.signIn("CASHIER");
        t.backend.on("POST", "/api/tabs/1/move", 200, QJsonObject{});
        Page p;
        Tab miras = bill("9", "5");
        miras.guest = "Мирас";
        // The sheet asks this callback who sits at a typed number: 5 gives Мирас, another number
        // nobody. The bill is captured by value, so the callback doesn't depend on the local
        // variable, and the return type is spelled out because the branches return a Tab and
        // nullopt.
        auto *sheet = new MoveSheet(bill("1", "3"), [miras](std::optional<int> pc) -> std::optional<Tab> {
            if (pc == 5)
                return miras;
            return std::nullopt;
        });
        openSheet(&p.page, sheet);
        auto *pc = sheet->findChild<IntField *>("movePc");
        auto *tick = sheet->findChild<QCheckBox *>("moveFree");
        type(pc, "5");
        // isVisible() is true only when the parents are shown too, so the sheet has to be open
        // before this check.
        QVERIFY(tick->isVisible());
        QCOMPARE(tick->text(), QStringLiteral("Мирас: гость отошёл — освободить ПК, счёт останется «без ПК»"));
        tick->click();
        type(pc, "7");
        QVERIFY(!tick->isVisible());
        QVERIFY(sheet->freeOld());
        sheet->submit();
        QTRY_COMPARE(postCount(t), 1);
        QCOMPARE(lastPost(t, "/api/tabs/1/move"), (QJsonObject{{"pcId", 7}, {"freeOld", true}}));
    }

    // Leaving the PC uses the same move endpoint as changing it; what tells them apart is a pcId
    // of null.
    void awaySendsNoPc()
    {
        TestScope t;
        t.signIn("CASHIER");
        t.backend.on("POST", "/api/tabs/1/move", 200, QJsonObject{});
        Page p;
        p.actions.away(bill("1", "3"));
        QTRY_VERIFY(p.sheet<AwaySheet>());
        p.sheet<AwaySheet>()->submit();
        QTRY_COMPARE(p.changes, 1);
        const QJsonObject body = lastPost(t, "/api/tabs/1/move");
        // The key must be there with an explicit null: value() of a missing key is undefined, for
        // which isNull() is false.
        QVERIFY(body.contains("pcId") && body.value("pcId").isNull());
        QVERIFY(p.toastText().isEmpty());
    }

    // Only a clock time is picked, so seatInstant() has to settle the day. It starts from the
    // club's date and goes back a day when the result lies too far ahead: one minute is still
    // accepted, two are not. At 00:10, 23:50 of the same date would be almost a day away, so it
    // becomes the evening before, twenty minutes ago.
    void seatInstantAcrossMidnight_data()
    {
        QTest::addColumn<QString>("now");
        QTest::addColumn<QTime>("picked");
        QTest::addColumn<QString>("sent");
        // 19:10 UTC is 00:10 at the club on the 15th.
        QTest::newRow("23:50 at 00:10 is yesterday") << "2026-12-14T19:10:00Z" << QTime(23, 50)
                                                     << "2026-12-14T18:50:00.000Z";
        QTest::newRow("a minute ahead is today") << "2026-12-14T19:10:00Z" << QTime(0, 11) << "2026-12-14T19:11:00.000Z";
        // 00:12 on the 15th would be 19:12 UTC on the 14th, two minutes after now, so the day
        // before is taken, nearly 24 hours back.
        QTest::newRow("two minutes ahead is yesterday") << "2026-12-14T19:10:00Z" << QTime(0, 12)
                                                        << "2026-12-13T19:12:00.000Z";
        QTest::newRow("earlier the same evening") << "2026-12-14T16:00:00Z" << QTime(19, 5) << "2026-12-14T14:05:00.000Z";
    }
    void seatInstantAcrossMidnight()
    {
        QFETCH(QString, now);
        QFETCH(QTime, picked);
        const QDateTime nowUtc = QDateTime::fromString(now, Qt::ISODate);
        // The date has to be the club's, not the UTC one: at 19:10 UTC the UTC date is still the
        // 14th while the club is already on the 15th.
        QTEST(isoMs(seatInstant(clubClock(nowUtc).date(), picked, nowUtc)), "sent");
    }

    void seatSheetSends()
    {
        TestScope t;
        t.signIn("CASHIER");
        t.backend.on("POST", "/api/tabs/1/seat", 200, QJsonObject{});
        Page p;
        Tab tab = bill("1", "3");
        tab.seatedAt = QDateTime::currentDateTimeUtc().addSecs(-3600).toString(Qt::ISODate);
        auto *sheet = new SeatSheet(tab, QDateTime::currentDateTimeUtc());
        openSheet(&p.page, sheet);
        QCOMPARE(sheet->chosen().toString("HH:mm"), hhmm(tab.seatedAt));
        QCOMPARE(sheet->findChild<QAbstractButton *>("seatTime")->text(), QStringLiteral("Гость сел в ") + hhmm(tab.seatedAt));
        auto *reason = sheet->findChild<QLineEdit *>("seatReason");
        // Three characters as typed but one after trimming, which is too short for a reason.
        type(reason, " я ");
        sheet->submit();
        QTRY_COMPARE(sheet->error().value_or(QString()), QStringLiteral("Укажите причину — это попадёт в журнал"));
        QCOMPARE(postCount(t), 0);
        type(reason, "  забыли открыть  ");
        sheet->submit();
        QTRY_COMPARE(postCount(t), 1);
        const QJsonObject body = lastPost(t, "/api/tabs/1/seat");
        QCOMPARE(body.value("reason").toString(), QStringLiteral("забыли открыть"));
        const QString sent = body.value("seatedAt").toString();
        // Whole minutes go out: a bill seated at 14:05:37 is sent as 14:05:00.000Z. That is why
        // the next check compares hours and minutes and not the full strings.
        QVERIFY2(QRegularExpression("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:00\\.000Z$").match(sent).hasMatch(), qPrintable(sent));
        QCOMPARE(hhmm(sent), hhmm(tab.seatedAt));
    }

    void cancelReason_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("chip");
        QTest::addColumn<QString>("reason");
        QTest::newRow("typed wins over the chip") << "  перепутал ПК " << "Гость передумал" << "перепутал ПК";
        QTest::newRow("blanks leave the chip") << "   " << "Пробил не то" << "Пробил не то";
        QTest::newRow("neither") << "" << "" << "";
    }
    void cancelReason()
    {
        QFETCH(QString, typed);
        QFETCH(QString, chip);
        // The :: picks the free function; inside the class this slot hides its name.
        QTEST(::cancelReason(typed, chip), "reason");
    }

    // The note names only what goes back. Langame goods don't count as stock to return, so a bill
    // with nothing else gets the short sentence, while a line of own goods and a deposit of 3000
    // add both parts.
    void cancelNote_data()
    {
        QTest::addColumn<bool>("ownGoods");
        QTest::addColumn<qint64>("deposit");
        QTest::addColumn<QString>("note");
        QTest::newRow("Langame goods only, no deposit") << false << qint64(0)
                                                        << "Всё вернётся как было: счёт останется в истории с причиной.";
        QTest::newRow("own goods and a deposit")
            << true << qint64(3000)
            << "Всё вернётся как было: товары — на склад, депозит ₸ 3 000 — гостю, счёт останется в истории с причиной.";
    }
    void cancelNote()
    {
        QFETCH(bool, ownGoods);
        QFETCH(qint64, deposit);
        Tab tab = bill("1");
        tab.deposit = deposit;
        BarLine lg;
        lg.langame = true;
        tab.items << lg;
        if (ownGoods)
            tab.items << BarLine{};
        QTEST(::cancelNote(tab), "note");
    }

    // With no chip picked and no text typed, only a bill without a total and without a deposit
    // goes through, under the sheet's stock reason. Either amount on its own is enough for a
    // refusal.
    void cancelNeedsReason_data()
    {
        QTest::addColumn<qint64>("total");
        QTest::addColumn<qint64>("deposit");
        QTest::addColumn<QString>("sent"); // empty: refused
        QTest::newRow("an empty bill goes at once") << qint64(0) << qint64(0) << "Открыл по ошибке";
        QTest::newRow("a bill with a total needs a reason") << qint64(1200) << qint64(0) << "";
        QTest::newRow("a deposit needs a reason") << qint64(0) << qint64(2000) << "";
    }
    void cancelNeedsReason()
    {
        QFETCH(qint64, total);
        QFETCH(qint64, deposit);
        QFETCH(QString, sent);
        TestScope t;
        t.signIn("CASHIER");
        t.backend.on("POST", "/api/tabs/1/cancel", 200, QJsonObject{});
        Page p;
        Tab tab = bill("1", "3");
        tab.total = total;
        tab.deposit = deposit;
        p.actions.cancel(tab);
        QTRY_VERIFY(p.sheet<CancelSheet>());
        auto *sheet = p.sheet<CancelSheet>();
        sheet->submit();
        if (sent.isEmpty()) {
            QTRY_COMPARE(sheet->error().value_or(QString()), QStringLiteral("Выберите причину"));
            QCOMPARE(postCount(t), 0);
            return;
        }
        QTRY_COMPARE(p.changes, 1);
        QCOMPARE(lastPost(t, "/api/tabs/1/cancel").value("reason").toString(), sent);
    }

    void redRefusesDeposit_data()
    {
        QTest::addColumn<qint64>("deposit");
        QTest::addColumn<bool>("sheet");
        QTest::newRow("a tenge of deposit") << qint64(1) << false;
        QTest::newRow("no deposit") << qint64(0) << true;
    }
    void redRefusesDeposit()
    {
        QFETCH(qint64, deposit);
        QFETCH(bool, sheet);
        TestScope t;
        Page p;
        Tab tab = bill("1", "3");
        tab.deposit = deposit;
        p.actions.red(tab);
        if (sheet) {
            QTRY_VERIFY(p.sheet<RedSheet>());
            QVERIFY(p.toastText().isEmpty());
        } else {
            // Compared without waiting, so red() has to show the toast before it returns. The text
            // holds the amount of the one refused row; another refused amount would need its own
            // expected text.
            QCOMPARE(p.toastText(), QStringLiteral("На счёте депозит ₸ 1. Закройте счёт через «Оплатил» (депозит "
                                                   "зачтётся), а недоплату запишите в «Неоплаченные счета»"));
            QVERIFY(!p.sheet<RedSheet>());
        }
    }

    // Length is measured after trimming, and two characters are the least: four blanks count as
    // none, and « ок » is sent as «ок».
    void redSheetSends_data()
    {
        QTest::addColumn<QString>("comment");
        QTest::addColumn<bool>("sent");
        QTest::newRow("one character") << "а" << false;
        QTest::newRow("blanks only") << "    " << false;
        QTest::newRow("two characters") << " ок " << true;
    }
    void redSheetSends()
    {
        QFETCH(QString, comment);
        QFETCH(bool, sent);
        TestScope t;
        t.signIn("CASHIER");
        t.backend.on("POST", "/api/tabs/1/red", 200, QJsonObject{});
        Page p;
        Tab tab = bill("1", "3");
        tab.total = 2500;
        p.actions.red(tab);
        QTRY_VERIFY(p.sheet<RedSheet>());
        auto *sheet = p.sheet<RedSheet>();
        sheet->findChild<QPlainTextEdit *>("redComment")->setPlainText(comment);
        sheet->submit();
        if (!sent) {
            QTRY_COMPARE(sheet->error().value_or(QString()), QStringLiteral("Опишите, что произошло — это попадёт в журнал"));
            QCOMPARE(postCount(t), 0);
            return;
        }
        QTRY_COMPARE(p.changes, 1);
        // The untouched "+7 " goes trimmed; an empty promise is sent, not left out.
        QCOMPARE(lastPost(t, "/api/tabs/1/red"),
                 (QJsonObject{{"comment", "ок"}, {"promise", ""}, {"phone", "+7"}}));
        QVERIFY(p.toastText().isEmpty());
    }

    // The steps share one sample state and depend on their order: bill 201 first takes the PC of
    // 202 and only then goes to the red zone.
    void demoPlaces()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(4));
        // Fetches the list anew on each call and looks through open bills and history, so an id is
        // found before and after its bill closes. It returns raw JSON, not a Tab, so a missing key
        // can be told from an empty value; an unknown id gives an empty object.
        const auto raw = [](const QString &id) {
            const QJsonObject all = finish(apiProvider().get("/api/tabs")).toObject();
            for (const char *key : {"open", "history"})
                for (const QJsonValue &v : all.value(QLatin1String(key)).toArray())
                    if (QString::number(v.toObject().value("id").toInteger()) == id)
                        return v.toObject();
            return QJsonObject{};
        };
        // Арман (PC 12) moves to Даулет's PC 31: refused until Даулет is freed.
        try {
            // finish() throws ApiError when the back end refuses; if it doesn't, QFAIL records the
            // failure and leaves the test.
            finish(apiProvider().post("/api/tabs/201/move", QJsonObject{{"pcId", 31}, {"freeOld", false}}));
            QFAIL("two bills at one PC");
        } catch (const ApiError &e) {
            QCOMPARE(e.status, 409);
        }
        finish(apiProvider().post("/api/tabs/201/move", QJsonObject{{"pcId", 31}, {"freeOld", true}}));
        QCOMPARE(raw("201").value("pcId").toInteger(), 31);
        QCOMPARE(raw("202").value("awayFromPc").toInteger(), 31);
        QVERIFY(!raw("202").contains("pcId"));

        // A deposit never goes to the red zone; a plain bill does, with its lines.
        try {
            finish(apiProvider().post("/api/tabs/203/red", QJsonObject{{"comment", "ушёл"}, {"promise", ""}, {"phone", ""}}));
            QFAIL("a deposit went to the red zone");
        } catch (const ApiError &e) {
            QCOMPARE(e.status, 409);
        }
        // Debt, total and line count are read before the bill goes red, because the checks below
        // compare against them: open debts must grow by exactly this bill's total.
        const qint64 owed = RedzoneState::owed(RedzoneState::fromJson(finish(apiProvider().get("/api/redzone"))).open());
        const qint64 total = raw("201").value("bill").toObject().value("total").toInteger();
        // One line for each time line and bar line of the bill.
        const qsizetype lines = raw("201").value("time").toArray().size() + raw("201").value("items").toArray().size();
        QVERIFY(lines > 1);
        finish(apiProvider().post("/api/tabs/201/red",
                                  QJsonObject{{"comment", "ушёл, пока кассир был в баре"}, {"promise", "завтра"}, {"phone", "+7"}}));
        QCOMPARE(raw("201").value("status").toString(), QStringLiteral("RED"));
        const QJsonObject redzone = finish(apiProvider().get("/api/redzone")).toObject();
        QCOMPARE(RedzoneState::owed(RedzoneState::fromJson(redzone).open()), owed + total);
        const QJsonObject debt = redzone.value("debts").toArray().first().toObject();
        QCOMPARE(debt.value("guest").toString(), QStringLiteral("Арман"));
        QCOMPARE(debt.value("lines").toArray().size(), lines);

        // Cancelled with its reason; a seating time in the future is refused.
        finish(apiProvider().post("/api/tabs/209/cancel", QJsonObject{{"reason", "Гость передумал"}}));
        QCOMPARE(raw("209").value("reason").toString(), QStringLiteral("Гость передумал"));
        // An hour ahead is far beyond the minute seatInstant() lets through, and the back end
        // answers 400, bad input, not the 409 of a conflict.
        const QString ahead = isoMs(QDateTime::currentDateTimeUtc().addSecs(3600));
        try {
            finish(apiProvider().post("/api/tabs/207/seat", QJsonObject{{"seatedAt", ahead}, {"reason", "ошибка"}}));
            QFAIL("a seating time ahead was taken");
        } catch (const ApiError &e) {
            QCOMPARE(e.status, 400);
        }
    }
};

// QTEST_MAIN sets up the QApplication that widgets need and runs the slots. The moc include after
// it is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestBillsPlaces)
#include "tst_bills_places.moc"
