// The director's take and treat: the request of each kind, the checks in
// their order, one clientId per opened form that survives a failed attempt,
// the record toast and the Langame hint after it, a failed load that opens
// nothing, the goods picker and the desk's product list.

#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QToolButton>

#include "core/formats.h"
#include "core/session.h"
#include "core/shift.h"
#include "screens/cash/owner_take_sheet.h"
#include "screens/cash/product_picker.h"
#include "screens/cash/shift_screen.h"
#include "support/page_host.h"
#include "support/test_scope.h"
#include "support/toast_text.h"
#include "widgets/async_view.h"
#include "widgets/form_fields.h"
#include "widgets/money_field.h"
#include "widgets/sheet.h"
#include "widgets/stepper.h"
#include "widgets/tiles.h"
#include "widgets/toast.h"

namespace {

// Leaving price or cost out drops the key from the answer, which is not the same as sending 0: 103
// has no cost key at all, while 105 and 106 send a price of 0.
QJsonObject product(qint64 id, const char *name, QJsonValue price = QJsonValue::Undefined,
                    QJsonValue cost = QJsonValue::Undefined, QJsonObject more = {})
{
    // Every product answer carries its stock.
    QJsonObject p{{"id", id}, {"name", QString::fromUtf8(name)}, {"stock", 4}};
    // The test is for Undefined rather than null, so a caller that passes a JSON null still gets
    // the key, with null in it.
    if (!price.isUndefined())
        p["price"] = price;
    if (!cost.isUndefined())
        p["cost"] = cost;
    // The extra keys go in last, so one with the name of a default, such as stock, replaces it
    // instead of being lost.
    for (auto it = more.begin(); it != more.end(); ++it)
        p[it.key()] = it.value();
    return p;
}

// The ids are spread over the cases the picker tests tell apart: 101 to 104 are priced and in use,
// 105 and 106 have a price of 0, 107 is inactive and 108 is deleted. Names mix Latin and Cyrillic
// so that sorting and search can be told apart. Changing a price or a name here changes the
// expected sums, orders and hits further down.
const QJsonArray kProducts{
    product(101, "Coca-Cola 0,5", 600, 320),
    product(102, "Кола 0,5", 500, 200),
    product(103, "Snickers", 300), // no cost
    product(104, "Кока-кола", 450, 250),
    product(105, "Наушники", 0, 900),
    product(106, "Зарядка", 0), // no price yet
    product(107, "Fanta 0,5", 600, 310, {{"active", false}}),
    product(108, "Pepsi 0,5", 550, 300, {{"deletedAt", "2026-12-01T10:00:00Z"}}),
};

// As in product(), an Undefined status leaves the key out, which is how the owner below comes to
// have none.
QJsonObject person(qint64 id, const char *name, const char *role, QJsonValue status = QJsonValue::Undefined)
{
    QJsonObject e{{"id", id}, {"name", QString::fromUtf8(name)}, {"role", role}};
    if (!status.isUndefined())
        e["status"] = status;
    return e;
}

// The order matters twice. The form must list the owner and the manager as they stand here, and
// one row of bodies_data() takes entries 0 and 2, the cashier and the archived manager, to get a
// staff with nobody to offer.
const QJsonArray kStaff{
    person(4, "Алия", "CASHIER", "ACTIVE"),
    person(1, "Айдар", "OWNER"), // no status: at work
    person(9, "Руслан", "MANAGER", "ARCHIVED"),
    person(2, "Мария", "MANAGER", "ACTIVE"),
};

// An open shift; tileOpensTheForm() waits for the shift screen to reach its data state on this
// answer.
const QJsonObject kOpen{{"shift", QJsonObject{{"id", 42}, {"number", 42}}},
                        {"summary", QJsonObject{{"expectedCash", 20000}}}};

// Registers the GET answers the form and the shift screen load from. Call it before a test's own
// answers: failedLoadOpensNothing() and pageGoneDuringTheLoad() register one of these routes again
// afterwards and count on the later one being used.
void serve(TestScope &t, const QJsonArray &staff = kStaff)
{
    t.backend.on("GET", "/api/settings", 200, QJsonObject{});
    t.backend.on("GET", "/api/shift/current", 200, kOpen);
    t.backend.on("GET", "/api/products", 200, QJsonObject{{"products", kProducts}});
    t.backend.on("GET", "/api/employees", 200, staff);
}

// Returns the decoded bodies of the adjust posts in the order they were recorded, so the size
// tells how many attempts went out and the index tells which attempt a body belongs to.
QList<QJsonObject> adjustPosts(const FakeBackend &b)
{
    QList<QJsonObject> out;
    for (const auto &r : b.requests)
        if (r.method == "POST" && r.path == "/api/cash/adjust")
            out << r.json().toObject();
    return out;
}

// Opens the form over page the way the tiles do and returns it once shown.
OwnerTakeSheet *openForm(QWidget &page, bool treat)
{
    // The lists are loaded before the sheet appears, so the form is awaited by polling for a sheet
    // over the page; what the call returns is dropped here.
    showOwnerTake(&page, treat);
    // Giving up with null lets the caller's QVERIFY(sheet) report the failure, instead of first()
    // being called on an empty list.
    if (!waitUntil([&] { return !SheetHost::openOver(&page).isEmpty(); }))
        return nullptr;
    // The cast gives null when the sheet holds some other content, so the caller's check covers
    // that case too.
    return qobject_cast<OwnerTakeSheet *>(SheetHost::openOver(&page).first()->content());
}

// Finds a widget at any depth by its object name and gives null when there is none or its type
// differs. With the default type it serves as a plain test of existence.
template <class W = QWidget>
W *child(QWidget *in, const QString &key)
{
    return in->findChild<W *>(key);
}

// A QVERIFY2 that fails inside a helper returns from the helper alone: the test is marked as
// failed, yet the caller goes on with its next line. click() acts without a mouse position, so the
// button need not be in view.
void press(QWidget *in, const QString &key)
{
    auto *b = child<QAbstractButton>(in, key);
    QVERIFY2(b, qPrintable(key));
    b->click();
}

} // namespace

// The tests fall into three groups: the form against a fake back end, the picker's list and
// counters, and the plain functions behind both. Those that need a back end build their own
// TestScope and page, so no answer, toast or open sheet carries over from one to the next.
class TestOwnerTake : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Every kind through the form: typed in the money half, picked in the
    // goods half, then the kind that is sent chosen last, so a switch of kind
    // must keep what was entered on the other side.
    void bodies_data()
    {
        // Rows must stream their values in this column order and with exactly these types, which
        // is why ids are written as qint64(4) and lists as QList<qint64>{...}.
        QTest::addColumn<bool>("treat");
        QTest::addColumn<QJsonArray>("staff");
        QTest::addColumn<qint64>("me");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("pc");
        QTest::addColumn<QList<qint64>>("plus"); // plus presses, in order
        QTest::addColumn<QString>("guest");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("kind"); // chosen last
        QTest::addColumn<bool>("dropDown");
        QTest::addColumn<QJsonObject>("body"); // without clientId
        QTest::addColumn<QString>("hint");

        const QString goodsHint = QStringLiteral("Спишите этот товар и в Langame");
        // Presses of 101, 103, 101 give quantity 2 for 101 and 1 for 103, in the order of the
        // first pick. The 700 typed in the money half must not reach the body, and the note loses
        // its outer blanks. The signed-in 4 is a cashier and not on offer, so whoId falls to the
        // first person listed, 1.
        QTest::newRow("took goods")
            << false << kStaff << qint64(4) << "700" << "" << QList<qint64>{101, 103, 101} << ""
            << "  на хоз. нужды " << "goods" << true
            << QJsonObject{{"type", "owner"}, {"treat", false}, {"kind", "goods"}, {"whoId", 1},
                           {"note", "на хоз. нужды"},
                           {"items", QJsonArray{QJsonObject{{"productId", 101}, {"qty", 2}},
                                                QJsonObject{{"productId", 103}, {"qty", 1}}}}}
            << goodsHint;
        // The mirror of the row above: the picked 101 stays behind and the amount is sent as the
        // number 5000.
        QTest::newRow("took cash: no pcId, no hint")
            << false << kStaff << qint64(4) << "5000" << "" << QList<qint64>{101} << "" << "такси"
            << "cash" << true
            << QJsonObject{{"type", "owner"}, {"treat", false}, {"kind", "cash"}, {"whoId", 1}, {"note", "такси"},
                           {"amount", 5000}}
            << "";
        // Blanks around the PC number and the guest are cut, so \" 12 \" is sent as the number 12.
        // An empty note is still sent, as an empty string.
        QTest::newRow("treated bonus, PC 12")
            << true << kStaff << qint64(4) << "1000" << " 12 " << QList<qint64>{102} << "  Айгерим "
            << "" << "bonus" << true
            << QJsonObject{{"type", "owner"}, {"treat", true}, {"kind", "bonus"}, {"whoId", 1}, {"note", ""},
                           {"amount", 1000}, {"pcId", 12}, {"guest", "Айгерим"}}
            << QStringLiteral("Начислите гостю бонусы в Langame");
        // A PC text that is not wholly a number does not stop the record: the pcId key is left
        // out, neither null nor 12.
        QTest::newRow("treated bonus, PC 12a is no number")
            << true << kStaff << qint64(4) << "1000" << "12a" << QList<qint64>{} << "Айгерим" << "день рождения"
            << "bonus" << true
            << QJsonObject{{"type", "owner"}, {"treat", true}, {"kind", "bonus"}, {"whoId", 1},
                           {"note", "день рождения"}, {"amount", 1000}, {"guest", "Айгерим"}}
            << QStringLiteral("Начислите гостю бонусы в Langame");
        // Goods leave both the amount and the PC behind: 5 was typed as the PC, yet the body has
        // no pcId, while the guest is sent.
        QTest::newRow("treated goods")
            << true << kStaff << qint64(4) << "300" << "5" << QList<qint64>{104} << "Дана" << ""
            << "goods" << true
            << QJsonObject{{"type", "owner"}, {"treat", true}, {"kind", "goods"}, {"whoId", 1}, {"note", ""},
                           {"items", QJsonArray{QJsonObject{{"productId", 104}, {"qty", 1}}}}, {"guest", "Дана"}}
            << goodsHint;
        // With nobody to choose from, whoId must still be present as an explicit null; QJsonObject
        // comparison tells that from a missing key.
        QTest::newRow("no owner or manager at work: whoId null, no drop-down")
            << false << QJsonArray{kStaff[0], kStaff[2]} << qint64(4) << "2000" << "" << QList<qint64>{} << ""
            << "на такси" << "cash" << false
            << QJsonObject{{"type", "owner"}, {"treat", false}, {"kind", "cash"}, {"whoId", QJsonValue::Null},
                           {"note", "на такси"}, {"amount", 2000}}
            << "";
        // Мария is second in the list, so an id of 2 in the body can come only from matching the
        // signed-in person, not from taking the first entry.
        QTest::newRow("signed-in manager chosen over the first owner")
            << false << kStaff << qint64(2) << "2000" << "" << QList<qint64>{} << "" << "на такси" << "cash" << true
            << QJsonObject{{"type", "owner"}, {"treat", false}, {"kind", "cash"}, {"whoId", 2},
                           {"note", "на такси"}, {"amount", 2000}}
            << "";
    }
    // Fills both halves of the form, switches to the wanted kind, then compares the one request
    // sent with the row's body, and after that the toasts and the closing of the sheet.
    void bodies()
    {
        QFETCH(bool, treat);
        QFETCH(QJsonArray, staff);
        QFETCH(qint64, me);
        QFETCH(QString, amount);
        QFETCH(QString, pc);
        QFETCH(QList<qint64>, plus);
        QFETCH(QString, guest);
        QFETCH(QString, note);
        QFETCH(QString, kind);
        QFETCH(bool, dropDown);
        QFETCH(QJsonObject, body);
        QFETCH(QString, hint);

        TestScope t;
        serve(t, staff);
        t.backend.on("POST", "/api/cash/adjust", 200, QJsonObject{{"text", "Взял директор: всё"}});
        // The role has to agree with kStaff: 2 is the manager there and 4, used by the other rows,
        // is the cashier.
        t.signIn(me == 2 ? "MANAGER" : "CASHIER", {"cash:open_shift"}, me);
        ShownHost page({1280, 800});
        OwnerTakeSheet *sheet = openForm(page.host, treat);
        QVERIFY(sheet);

        QComboBox *who = child<QComboBox>(sheet, "owWho");
        // The drop-down is not built at all when nobody can be chosen, so its absence is what the
        // row without an owner or manager expects.
        QCOMPARE(bool(who), dropDown);
        if (who) {
            // Owners and managers at work, in the server's order.
            QStringList names;
            // kStaff runs 4, 1, 9, 2; without the cashier and the archived manager that leaves 1
            // and then 2.
            for (int i = 0; i < who->count(); ++i)
                names << who->itemText(i);
            QCOMPARE(names, (QStringList{"Айдар", "Мария"}));
        }
        // The guest and PC fields exist in the treat form alone, which is why they are touched
        // below only when treat is set.
        QCOMPARE(bool(child(sheet, "owGuest")), treat);
        QCOMPARE(bool(child(sheet, "owPc")), treat);

        // The money half goes by another kind in each form, bonus when treating and cash when
        // taking, but both share the owAmount field.
        press(sheet, treat ? "pick_bonus" : "pick_cash");
        // Key events pass through the field's own handling of typing, as they would for a user.
        QTest::keyClicks(child<MoneyField>(sheet, "owAmount"), amount);
        if (treat)
            child<QLineEdit>(sheet, "owPc")->insert(pc);
        press(sheet, "pick_goods");
        // isVisibleTo() asks whether the widget would show once the sheet does, so the result
        // depends on the chosen kind and not on the state of the window.
        QVERIFY(child(sheet, "owSearch")->isVisibleTo(sheet));
        QVERIFY(!child(sheet, "owAmount")->isVisibleTo(sheet));
        for (qint64 id : plus)
            press(sheet, QStringLiteral("takePlus_%1").arg(id));
        if (treat)
            child<QLineEdit>(sheet, "owGuest")->insert(guest);
        child<QLineEdit>(sheet, "owNote")->insert(note);
        // This is the switch under test: when the kind is not goods, the amount typed before the
        // visit to the goods half has to be there still.
        press(sheet, "pick_" + kind);
        QCOMPARE(sheet->kind(), kind);

        // Taken before the send, because a success gives the form a new id and a later read would
        // no longer match the request.
        const QString clientId = sheet->clientId();
        sheet->submit();
        QVERIFY(waitUntil([&] { return adjustPosts(t.backend).size() == 1; }));
        QJsonObject sent = adjustPosts(t.backend).first();
        // take() also removes the key, so the comparison that follows is exact: an additional
        // field in the request fails it just as a missing one does.
        QCOMPARE(sent.take("clientId").toString(), clientId);
        QCOMPARE(sent, body);
        // A missing hint becomes a null QString, which compares equal to the empty text in the
        // row.
        QCOMPARE(ownerTakeHint(treat, kind).value_or(QString()), hint);

        // The waits follow the order of events. The record toast has to be caught first, since the
        // hint replaces it soon after.
        QVERIFY(waitUntil([&] { return toastText(&page.host) == QStringLiteral("Записано: Взял директор: всё"); }));
        QVERIFY(waitUntil([&] { return SheetHost::openOver(&page.host).isEmpty(); }));
        // Rows without a hint end here; that they have none was compared through ownerTakeHint()
        // above.
        if (!hint.isEmpty())
            QVERIFY(waitUntil([&] { return toastText(&page.host) == hint; }));
    }

    // The first failing rule gives the only message.
    void rules_data()
    {
        QTest::addColumn<bool>("treat");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("guest");
        QTest::addColumn<QString>("note");
        QTest::addColumn<bool>("picked");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("message"); // empty: passes

        // The guest is one letter once trimmed and nothing is picked either, so two rules are
        // broken and the guest's message must win.
        QTest::newRow("treat: guest of one letter before anything else")
            << true << "goods" << " А " << "" << false << "" << "Напишите имя гостя, которого угостили";
        QTest::newRow("treat: nothing picked") << true << "goods" << "Ая" << "" << false << "" << "Выберите, чем угостил";
        QTest::newRow("treat: no bonus amount")
            << true << "bonus" << "Ая" << "" << true << "" << "Укажите, сколько бонусов начислил";
        // A typed zero is refused with the same words as an empty amount.
        QTest::newRow("treat: bonus of zero")
            << true << "bonus" << "Ая" << "" << true << "0" << "Укажите, сколько бонусов начислил";
        QTest::newRow("treat: the note may stay empty") << true << "bonus" << "Ая" << "" << false << "1" << "";
        // \" ab \" has four characters, but the blanks do not count, which leaves two where three
        // are needed.
        QTest::newRow("took: a note of two letters, cash 5 000")
            << false << "cash" << "" << " ab " << false << "5 000" << "Напишите, зачем взяли — это увидит хозяин";
        // The amount grouped with a blank, 5 000, is accepted as a number.
        QTest::newRow("took: three letters will do") << false << "cash" << "" << "abc" << false << "5 000" << "";
        // An amount typed in the money half does not stand in for picked goods.
        QTest::newRow("took: nothing picked") << false << "goods" << "" << "abc" << false << "5 000" << "Выберите товар";
        QTest::newRow("took: goods ignore the amount") << false << "goods" << "" << "abc" << true << "" << "";
        QTest::newRow("took: no amount") << false << "cash" << "" << "abc" << true << "" << "Укажите сумму";
        QTest::newRow("took: the guest means nothing") << false << "cash" << "" << "abc" << false << "1" << "";
    }
    // Calls ownerTakeCheck() directly, without a form or a back end, so each row sets exactly the
    // fields that its rule reads.
    void rules()
    {
        QFETCH(bool, treat);
        QFETCH(QString, kind);
        QFETCH(QString, guest);
        QFETCH(QString, note);
        QFETCH(bool, picked);
        QFETCH(QString, amount);
        QFETCH(QString, message);
        // whoId stays empty in every row, the passing ones included: the check does not ask for a
        // person, in line with the null whoId that bodies() expects to be sent.
        OwnerTake typed{.treat = treat, .kind = kind, .whoId = std::nullopt, .guest = guest, .note = note, .amountText = amount, .pcText = {}, .items = {}};
        if (picked)
            typed.items = QJsonArray{QJsonObject{{"productId", 101}, {"qty", 1}}};
        const std::optional<Refusal> refused = ownerTakeCheck(typed);
        // No refusal turns into a null QString, which equals the empty message of the rows that
        // pass.
        QCOMPARE(refused ? refused->text : QString(), message);
    }

    // A lost answer is retried with the same clientId, so the take is
    // recorded once; only a success makes a new one.
    void clientIdKeptAcrossAFailureRenewedAfterSuccess()
    {
        TestScope t;
        serve(t);
        int answers = 0;
        t.backend.onHandler("POST", "/api/cash/adjust", [&](const FakeBackend::Request &) {
            FakeBackend::Answer a;
            // The counter is raised after the comparison, so the first post sees 0 and gets the
            // 500, and each later one gets the success.
            if (answers++ == 0) {
                a.status = 500;
                a.body = FakeBackend::encode(QJsonObject{{"message", "Сервер занят"}});
            } else {
                a.body = FakeBackend::encode(QJsonObject{{"text", "Взял директор: наличные ₸ 5 000"}});
            }
            return a;
        });
        t.signIn("OWNER", {}, 1, "Айдар");
        ShownHost page({1280, 800});
        OwnerTakeSheet *sheet = openForm(page.host, false);
        QVERIFY(sheet);
        press(sheet, "pick_cash");
        QTest::keyClicks(child<MoneyField>(sheet, "owAmount"), "5000");
        child<QLineEdit>(sheet, "owNote")->insert("ab");
        const QString first = sheet->clientId();
        // Sixteen characters is the length checked for the first id and, at the end, for the
        // renewed one.
        QCOMPARE(first.size(), 16);

        // Refused here: nothing sent, nothing renewed.
        sheet->submit();
        // No wait is needed: the form refuses before anything is sent, so the message is there as
        // soon as submit() returns.
        QCOMPARE(sheet->error(), std::optional<QString>("Напишите, зачем взяли — это увидит хозяин"));
        QCOMPARE(adjustPosts(t.backend).size(), 0);

        // insert() writes at the cursor, which stands after \"ab\", so the note becomes \"abc\"
        // and just meets the minimum of three.
        child<QLineEdit>(sheet, "owNote")->insert("c");
        sheet->submit();
        // The fall of busy() marks the answer as handled; the message, the kept id and the open
        // sheet can be compared only after that.
        QVERIFY(waitUntil([&] { return !sheet->busy(); }));
        QCOMPARE(sheet->error(), std::optional<QString>("Сервер занят"));
        QCOMPARE(sheet->clientId(), first);
        QCOMPARE(SheetHost::openOver(&page.host).size(), 1);

        QString afterSuccess;
        // The sheet closes after a success, so the new id is read inside the signal, while the
        // form surely still exists.
        connect(sheet, &SheetForm::completed, this, [&] { afterSuccess = sheet->clientId(); });
        sheet->submit();
        QVERIFY(waitUntil([&] { return !afterSuccess.isEmpty(); }));
        const auto sent = adjustPosts(t.backend);
        // Two posts, the failed one and the retry. The submit refused over the short note added
        // none.
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent[0]["clientId"].toString(), first);
        QCOMPARE(sent[1]["clientId"].toString(), first);
        QVERIFY(afterSuccess != first);
        QCOMPARE(afterSuccess.size(), 16);
    }

    // Two openings are two records: each has its own clientId.
    void everyOpeningHasItsOwnClientId()
    {
        TestScope t;
        serve(t);
        t.signIn("OWNER", {}, 1, "Айдар");
        ShownHost page({1280, 800});
        OwnerTakeSheet *a = openForm(page.host, false);
        QVERIFY(a);
        // Copied before the dismissal, since the form must not be touched once its sheet is gone.
        const QString first = a->clientId();
        SheetHost::openOver(&page.host).first()->dismiss();
        // openForm() returns the first sheet over the page, so the old one has to be gone or the
        // test would compare a form with itself.
        QVERIFY(waitUntil([&] { return SheetHost::openOver(&page.host).isEmpty(); }));
        OwnerTakeSheet *b = openForm(page.host, false);
        QVERIFY(b);
        QVERIFY(b->clientId() != first);
    }

    // The record toast comes at once; the hint takes its place 900 ms later.
    void hintFollowsTheRecordToast()
    {
        TestScope t;
        serve(t);
        t.backend.on("POST", "/api/cash/adjust", 200, QJsonObject{{"text", "Угостил директор: бонусы ₸ 1 000"}});
        t.signIn("OWNER", {}, 1, "Айдар");
        ShownHost page({1280, 800});
        OwnerTakeSheet *sheet = openForm(page.host, true);
        QVERIFY(sheet);
        child<QLineEdit>(sheet, "owGuest")->insert("Айгерим");
        press(sheet, "pick_bonus");
        QTest::keyClicks(child<MoneyField>(sheet, "owAmount"), "1000");
        // Started before the send: the hint's delay begins after the answer,
        // so however late this test looks, it cannot see less than the delay.
        QElapsedTimer since;
        since.start();
        sheet->submit();
        QVERIFY(waitUntil([&] { return toastText(&page.host) == QStringLiteral("Записано: Угостил директор: бонусы ₸ 1 000"); }));
        QVERIFY(waitUntil([&] { return toastText(&page.host) == QStringLiteral("Начислите гостю бонусы в Langame"); }));
        // The bound is 800 rather than 900, which leaves room for a timer that fires slightly
        // early.
        QVERIFY2(since.elapsed() >= 800, qPrintable(QString::number(since.elapsed())));
        // The shift is read again after the record.
        QVERIFY(waitUntil([&] { return t.backend.count("GET", "/api/shift/current") >= 1; }));
    }

    // Without products or people the form cannot be filled: the failure is
    // said in a toast and no sheet opens.
    void failedLoadOpensNothing_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<int>("status");
        // The column holds a QJsonValue, so rows wrap their objects explicitly; Qt Test refuses a
        // value whose type is not the column's.
        QTest::addColumn<QJsonValue>("answer");
        QTest::addColumn<QString>("toast"); // its start
        QTest::newRow("products down") << "/api/products" << 500
                                       << QJsonValue(QJsonObject{{"message", "Склад не отвечает"}}) << "Склад не отвечает";
        QTest::newRow("employees refused")
            << "/api/employees" << 403 << QJsonValue(QJsonObject{{"message", "Нет доступа к сотрудникам"}})
            << "Нет доступа к сотрудникам";
        // A 200 does not make a load good: an object where a list is expected ends in the general
        // message about a wrong answer. In the next row a single product without an id fails the
        // whole load, not just that product.
        QTest::newRow("employees not a list")
            << "/api/employees" << 200 << QJsonValue(QJsonObject{{"items", QJsonArray{}}}) << "Неверный ответ сервера";
        QTest::newRow("a product without id")
            << "/api/products" << 200 << QJsonValue(QJsonObject{{"products", QJsonArray{QJsonObject{{"name", "X"}}}}})
            << "Неверный ответ сервера";
    }
    void failedLoadOpensNothing()
    {
        QFETCH(QString, failing);
        QFETCH(int, status);
        QFETCH(QJsonValue, answer);
        QFETCH(QString, toast);
        TestScope t;
        serve(t);
        // Registered after serve() so that it takes the place of the good answer for this one
        // route; the other list still loads.
        t.backend.on("GET", failing, status, answer);
        t.signIn("OWNER", {}, 1, "Айдар");
        ShownHost page({1280, 800});
        // finish() carries the load through to its end, so the checks below need no polling and an
        // absent sheet means that none was opened.
        finish(showOwnerTake(&page.host, false));
        QVERIFY2(toastText(&page.host).startsWith(toast), qPrintable(toastText(&page.host)));
        QVERIFY(SheetHost::openOver(&page.host).isEmpty());
        QCOMPARE(t.backend.count("POST", "/api/cash/adjust"), 0);
    }

    // The page closed while the lists were loading: nothing opens, nothing
    // is said, nothing crashes.
    void pageGoneDuringTheLoad()
    {
        TestScope t;
        serve(t);
        // The slow products answer keeps the load pending long enough for the page to be deleted
        // in the middle of it.
        t.backend.delay("GET", "/api/products", 200, 200, QJsonObject{{"products", kProducts}});
        t.signIn("OWNER", {}, 1, "Айдар");
        QWidget window;
        window.resize(1280, 800);
        // The page is a heap child of a window that outlives it, so it can be deleted alone and
        // the window can still be searched for a sheet or a toast.
        auto *page = new QWidget(&window);
        window.show();
        auto loading = showOwnerTake(page, false);
        // The request has gone out and its answer is still held back, which is the moment the page
        // has to vanish.
        QVERIFY(waitUntil([&] { return t.backend.count("GET", "/api/products") == 1; }));
        delete page;
        finish(std::move(loading));
        QVERIFY(SheetHost::openOver(&window).isEmpty());
        QVERIFY(!Toast::current(&window));
    }

    // The shift section's tile opens the treat form.
    void tileOpensTheForm()
    {
        TestScope t;
        serve(t);
        t.signIn("CASHIER", {"cash:open_shift"}, 4);
        ShiftScreen screen;
        screen.resize(1280, 800);
        screen.show();
        // The tile is looked up only after the screen has its data; before that there may be
        // nothing to find.
        QVERIFY(waitUntil([&] { return screen.body()->state() == AsyncView::State::Data; }));
        auto *tile = screen.findChild<ActionTile *>("op_treat");
        QVERIFY(tile);
        // A real mouse event at the middle of the tile, unlike press(), so the screen must be
        // shown and sized first.
        QTest::mouseClick(tile, Qt::LeftButton);
        QVERIFY(waitUntil([&] { return !SheetHost::openOver(&screen).isEmpty(); }));
        auto *sheet = qobject_cast<OwnerTakeSheet *>(SheetHost::openOver(&screen).first()->content());
        QVERIFY(sheet);
        QVERIFY(sheet->treat());
        QCOMPARE(child<QLabel>(sheet, "sheetTitle")->text(), QStringLiteral("Угостил директор"));
        QCOMPARE(child<QLabel>(sheet, "sheetSubtitle")->text(),
                 QStringLiteral("Кого угостили и чем — денег нет, но видно в отчёте"));
        QCOMPARE(sheet->submitButton()->objectName(), QStringLiteral("sheetSubmit"));
    }

    // ---- the goods picker ----

    void shownProducts_data()
    {
        // Each list depends on kProducts. In character order Кока-кола comes before Кола, because
        // к precedes л, which is why 104 stands ahead of 102.
        QTest::addColumn<QString>("search");
        QTest::addColumn<QList<qint64>>("ids");
        // The desk's order: by name, Latin before Cyrillic.
        QTest::newRow("empty search: every priced product") << "" << QList<qint64>{101, 103, 104, 102};
        // Case is ignored for Latin letters here and for Cyrillic ones in the rows with кола and
        // КОЛА; Coca-Cola is no hit for those, being spelled in Latin.
        QTest::newRow("any case") << "SNICK" << QList<qint64>{103};
        QTest::newRow("кола") << "кола" << QList<qint64>{104, 102};
        QTest::newRow("Кола in capitals") << "КОЛА" << QList<qint64>{104, 102};
        // Not trimmed: the blank must follow the word in the name.
        QTest::newRow("кола and a blank") << "кола " << QList<qint64>{102};
        // In Кола the word opens the name and in Кока-кола a hyphen stands before it, so no name
        // has a blank there.
        QTest::newRow("a blank before") << " кола" << QList<qint64>{};
        // The letters do occur in Наушники, but its price is 0, so the hit is dropped.
        QTest::newRow("priced 0 or not at all is never shown") << "на" << QList<qint64>{};
    }
    // Follows the list through its two steps: deskProducts() drops the inactive 107 and the
    // deleted 108 and sorts, then shown() applies the search. The zero-priced 105 and 106 must be
    // gone by the end.
    void shownProducts()
    {
        QFETCH(QString, search);
        QFETCH(QList<qint64>, ids);
        const QList<Product> desk = deskProducts(ProductsFeed::fromJson(QJsonObject{{"products", kProducts}}));
        QList<qint64> shown;
        for (const Product &p : ProductPicker::shown(desk, search))
            shown << p.id;
        QCOMPARE(shown, ids);
    }

    // Seventy priced products go in and the first sixty by name come out, ids 1000 to 1059.
    void atMostSixtyRows()
    {
        QJsonArray many;
        // The number is padded to two digits so that the order by name equals the order by id;
        // unpadded, \"Товар 10\" would sort ahead of \"Товар 2\" and the last id would differ. The
        // bytes from toUtf8() live until the whole statement ends, long enough for product() to
        // copy the name.
        for (int i = 0; i < 70; ++i)
            many.append(product(1000 + i, QStringLiteral("Товар %1").arg(i, 2, 10, QLatin1Char('0')).toUtf8(), 100));
        const QList<Product> desk = deskProducts(ProductsFeed::fromJson(QJsonObject{{"products", many}}));
        const QList<Product> shown = ProductPicker::shown(desk, {});
        QCOMPARE(shown.size(), 60);
        QCOMPARE(shown.first().id, 1000);
        QCOMPARE(shown.last().id, 1059);
    }

    // Plus twice, minus once leaves one; minus again removes it; picks stay
    // while the search hides their rows; the sums follow every press.
    void pickingInTheForm()
    {
        TestScope t;
        serve(t);
        t.signIn("OWNER", {}, 1, "Айдар");
        ShownHost page({1280, 800});
        OwnerTakeSheet *sheet = openForm(page.host, false);
        QVERIFY(sheet);
        auto *sums = child<QLabel>(sheet, "owSums");
        QCOMPARE(sums->text(), QStringLiteral("По цене продажи ₸ 0 · себестоимость ₸ 0"));
        // The stepper is found by type alone inside the row, so the lambda needs the row to be on
        // screen: call it only while the search does not hide that product.
        const auto count = [&](qint64 id) { return child<Stepper>(child(sheet, QStringLiteral("takeRow_%1").arg(id)), {})->value(); };

        press(sheet, "takePlus_102");
        press(sheet, "takePlus_102");
        press(sheet, "takeMinus_102");
        // Two presses of plus and one of minus leave 1; the next plus brings it to 2, the quantity
        // used in the sums below.
        QCOMPARE(count(102), 1);
        press(sheet, "takePlus_102");
        press(sheet, "takePlus_103");
        // 2 × 500 + 300 by the price; 2 × 200 + nothing by the cost.
        QCOMPARE(sums->text(), QStringLiteral("По цене продажи ₸ 1 300 · себестоимость ₸ 400"));

        // The search hides Snickers; it stays picked.
        child<QLineEdit>(sheet, "owSearch")->insert("кола");
        // The row is really gone and not merely hidden, since a hidden widget would still be
        // found.
        QVERIFY(!child(sheet, "takeRow_103"));
        // Two entries, one per product, whatever the quantities are; 102 counts once although it
        // stands at 2.
        QCOMPARE(sheet->typed().items.size(), 2);
        // The rows have to come back before the presses below, which look up the buttons of both
        // 102 and 103.
        child<QLineEdit>(sheet, "owSearch")->clear();

        // Back to 0 and picked again: it moves to the end.
        press(sheet, "takeMinus_102");
        // The second minus takes 102 from 1 to 0 and drops it from the picks, while its row stays
        // listed with a count of 0.
        press(sheet, "takeMinus_102");
        QCOMPARE(count(102), 0);
        press(sheet, "takePlus_102");
        // Arrays compare by position, so this proves the order: 103 was never dropped and keeps
        // its place, and 102 comes back behind it.
        QCOMPARE(sheet->typed().items,
                 (QJsonArray{QJsonObject{{"productId", 103}, {"qty", 1}}, QJsonObject{{"productId", 102}, {"qty", 1}}}));

        // Nothing picked: the goods rule.
        press(sheet, "takeMinus_102");
        press(sheet, "takeMinus_103");
        press(sheet, "takeMinus_103"); // at 0 already: nothing changes
        QCOMPARE(count(103), 0);
        QCOMPARE(sums->text(), QStringLiteral("По цене продажи ₸ 0 · себестоимость ₸ 0"));
        // The note is long enough to pass its own rule, so the missing goods are what the form
        // complains about.
        child<QLineEdit>(sheet, "owNote")->insert("для гостей");
        sheet->submit();
        QCOMPARE(sheet->error(), std::optional<QString>("Выберите товар"));
    }

    // ---- the desk's product list ----

    void deskProductsKeepWhatIsInUse()
    {
        // The rows cover a mark that is missing, true, false, null or a date. Only active false or
        // a date in deletedAt takes a product off the list; 6 stays, since null counts as not set.
        const QJsonArray list{
            product(1, "adrenaline", 900), product(2, "Zebra", 100),
            product(3, "Вода", 350, QJsonValue::Undefined, {{"active", true}}),
            product(4, "Архив", 350, QJsonValue::Undefined, {{"active", false}}),
            product(5, "Удалён", 350, QJsonValue::Undefined, {{"deletedAt", "2026-12-01T10:00:00Z"}}),
            product(6, "Без отметок", 350, QJsonValue::Undefined, {{"active", QJsonValue::Null}, {"deletedAt", QJsonValue::Null}}),
            product(7, "Zebra", 200), // equal names keep the server's order
        };
        QList<qint64> ids;
        for (const Product &p : deskProducts(ProductsFeed::fromJson(QJsonObject{{"products", list}})))
            ids << p.id;
        // Plain character order: capitals before small letters, Latin before Cyrillic.
        QCOMPARE(ids, (QList<qint64>{2, 7, 1, 6, 3}));
    }

    // The cashier is out by role and 9 by its status, while 1 has no status and still counts as at
    // work. preChosen() picks the signed-in person when listed, otherwise the first, and nobody
    // from an empty list.
    void whoIsOffered()
    {
        const QList<Employee> all = Employee::listFromJson(kStaff);
        QList<qint64> ids;
        for (const Employee &e : OwnerTakeSheet::choosable(all))
            ids << e.id;
        QCOMPARE(ids, (QList<qint64>{1, 2}));
        const QList<Employee> staff = OwnerTakeSheet::choosable(all);
        QCOMPARE(OwnerTakeSheet::preChosen(staff, 2), std::optional<qint64>(2));
        QCOMPARE(OwnerTakeSheet::preChosen(staff, 4), std::optional<qint64>(1)); // not listed: the first
        QCOMPARE(OwnerTakeSheet::preChosen(staff, std::nullopt), std::optional<qint64>(1));
        QCOMPARE(OwnerTakeSheet::preChosen({}, 2), std::nullopt);
    }
};

QTEST_MAIN(TestOwnerTake)
#include "tst_owner_take.moc"
