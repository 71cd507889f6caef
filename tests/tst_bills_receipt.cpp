// The deposit's story and a closed bill's receipt: the running rest of a
// deposit and of a treat, part payments that leave it alone, the receipt's
// lines by how the bill closed, and the ways back: untreat after its
// question, unpay refusing the whole amount and sending 0 with its method,
// both allowed only to managers and the owner by the sample back end.

#include <QJsonArray>
#include <QTest>

#include "core/data/acc.h"
#include "core/data/bills.h"
#include "core/data/cash_history.h"
#include "core/data/pay_method.h"
#include "core/data/red_pay.h"
#include "core/data/reports_money.h"
#include "core/data/reports_period.h"
#include "core/settings.h"
#include "core/json_reader.h"
#include "screens/bills/dep_history.h"
#include "screens/bills/receipt.h"
#include "screens/bills/tab_actions.h"
#include "support/actions_page.h"
#include "support/demo_scope.h"
#include "support/test_scope.h"
#include "support/records.h"
#include "widgets/btn.h"
#include "widgets/confirm_dialog.h"
#include "widgets/form_fields.h"
#include "widgets/page_blocks.h"
#include "widgets/sheet.h"
#include "widgets/toast.h"

namespace {

// Methods with their labels, as the lists that offer them hold them.
using MethodTable = QList<QPair<QString, QString>>;

// Joins label, value and note with bars, so a whole history is compared in one go, order included,
// and a failure prints readable text.
QStringList rowTexts(const QList<DepRow> &rows)
{
    QStringList out;
    for (const DepRow &r : rows)
        out << r.label + QLatin1Char('|') + r.value + QLatin1Char('|') + r.note;
    return out;
}

using Page = ActionsPage<TabActions>;

// Reads the receipt back from its widgets: for every KV under the sheet, the text of its first
// label, a bar and its value. The order is that of findChildren(), which follows the order of the
// child widgets, so a line put in another place changes the result.
QStringList receiptLines(QWidget *sheet)
{
    QStringList out;
    for (KV *kv : sheet->findChildren<KV *>()) {
        const QList<QLabel *> labels = kv->findChildren<QLabel *>();
        out << (labels.isEmpty() ? QString() : labels.first()->text()) + QLatin1Char('|') + kv->value();
    }
    return out;
}

} // namespace

// Qt Test runs a slot once for each row its _data partner adds, and a slot without one just once.
// Cases that need a back end create their own TestScope or DemoScope as a local, so what they
// register or change ends with the case.
class TestBillsReceipt : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Rows come out newest first, but the rest is counted from the oldest entry on: 5000 in, less
    // 1200 is 3800, plus 2000 is 5800. Deposits and write-offs are merged by time, so the
    // write-off of 15:00 UTC lands between the deposits of 14:00 and 16:00.
    void runningRest_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QStringList>("rows");
        // 14:00Z is 19:00 at the club.
        QTest::newRow("deposit, write-off, deposit")
            << QByteArray(R"({"id":1,"bill":{"total":1200},"deposit":7000,"kind":"deposit",
                 "deposits":[{"amount":5000,"method":"CASH","by":"Алия","at":"2026-03-07T14:00:00Z"},
                             {"amount":2000,"method":"BANK","by":"Ержан","at":"2026-03-07T16:00:00Z"}],
                 "writeoffs":[{"amount":1200,"what":["Пакет 1 час","Вода"],"by":"Алия","at":"2026-03-07T15:00:00Z"}]})")
            << QStringList{"Внёс депозит · Kaspi|+ ₸ 2 000|07.03 21:00 · Ержан · осталось на депозите ₸ 5 800",
                           "Списал · Пакет 1 час, Вода|− ₸ 1 200|07.03 20:00 · Алия · осталось на депозите ₸ 3 800",
                           "Внёс депозит · Наличные|+ ₸ 5 000|07.03 19:00 · Алия · осталось на депозите ₸ 5 000"};
        // A treat has no deposits here; counting starts from white and goes down, 3000 less 1000
        // is 2000, and the note speaks of the treat. With what empty the label is just «Списал»,
        // with no dot after it.
        QTest::newRow("a treat counts down")
            << QByteArray(R"({"id":1,"bill":{"total":1000},"deposit":0,"white":3000,"kind":"white",
                 "writeoffs":[{"amount":1000,"what":[],"by":"Мария","at":"2026-03-07T15:00:00Z"}]})")
            << QStringList{"Списал|− ₸ 1 000|07.03 20:00 · Мария · осталось угощения ₸ 2 000"};
        // The 1000 marked as part never joins the deposit: the rest goes from 2000 to 1500 with
        // the write-off of 500, and the part payment's own line names no rest.
        QTest::newRow("a part payment leaves the rest")
            << QByteArray(R"({"id":1,"bill":{"total":900},"deposit":3000,"kind":"deposit",
                 "deposits":[{"amount":2000,"method":"CASH","by":"А","at":"2026-03-07T14:00:00Z"},
                             {"amount":1000,"method":"MIXED","by":"А","at":"2026-03-07T14:30:00Z","part":true}],
                 "writeoffs":[{"amount":500,"what":["Вода"],"by":"А","at":"2026-03-07T15:00:00Z"}]})")
            << QStringList{"Списал · Вода|− ₸ 500|07.03 20:00 · А · осталось на депозите ₸ 1 500",
                           "Оплатил часть · Раздельно|+ ₸ 1 000|07.03 19:30 · А",
                           "Внёс депозит · Наличные|+ ₸ 2 000|07.03 19:00 · А · осталось на депозите ₸ 2 000"};
        // «вчера» can't be parsed as a time and by is missing, so both are left out of the note,
        // but the money still counts and the row stays.
        QTest::newRow("an unreadable time") << QByteArray(R"({"id":1,"bill":{"total":0},"deposit":500,
                 "deposits":[{"amount":500,"method":"CASH","at":"вчера"}]})")
                                            << QStringList{"Внёс депозит · Наличные|+ ₸ 500|осталось на депозите ₸ 500"};
        QTest::newRow("nothing") << QByteArray(R"({"id":1,"bill":{"total":0},"deposit":0})") << QStringList{};
    }
    void runningRest()
    {
        QFETCH(QByteArray, json);
        QTEST(rowTexts(depHistoryRows(tabOf(json))), "rows");
    }

    // One label for every method, in a line and on a chip, and a split
    // named in words: what a deposit's history and a closed bill read.
    void methodLabels_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("full");
        QTest::addColumn<QString>("chip");
        QTest::newRow("cash") << "CASH" << "Наличные" << "Наличные";
        QTest::newRow("kaspi") << "BANK" << "Kaspi" << "Kaspi";
        // The terminal is the one method here whose full label and chip differ, so this row shows
        // which of the two a place uses.
        QTest::newRow("terminal") << "POS" << "POS-терминал" << "POS";
        QTest::newRow("freedom") << "FREEDOM" << "Freedom" << "Freedom";
        QTest::newRow("split") << "MIXED" << "Раздельно" << "Раздельно";
        QTest::newRow("from outside") << "OUTSIDE" << "Оплата извне" << "Оплата извне";
        QTest::newRow("langame") << "LANGAME" << "Langame" << "Langame";
        // A key without a label of its own comes back unchanged, not as an empty string.
        QTest::newRow("a key of its own") << "GIFT" << "GIFT" << "GIFT";
    }
    void methodLabels()
    {
        QFETCH(QString, method);
        QFETCH(QString, full);
        QFETCH(QString, chip);
        QCOMPARE(payMethodLabel(method), full);
        QCOMPARE(payMethodLabel(method, PayLabel::Chip), chip);
        // The same method in a deposit and, half an hour later, in a part payment. The history is
        // newest first, so row 0 is the part payment and row 1 the deposit; both are expected with
        // the short chip label.
        const Tab tab = tabOf(QJsonObject{
            {"id", 1}, {"bill", QJsonObject{{"total", 0}}}, {"deposit", 500},
            {"deposits", QJsonArray{QJsonObject{{"amount", 500}, {"method", method}, {"by", "А"}, {"at", "2026-03-07T14:00:00Z"}},
                                    QJsonObject{{"amount", 300}, {"method", method}, {"by", "А"}, {"at", "2026-03-07T14:30:00Z"},
                                                {"part", true}}}}});
        const QList<DepRow> rows = depHistoryRows(tab);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0).label, QStringLiteral("Оплатил часть · ") + chip);
        QCOMPARE(rows.at(1).label, QStringLiteral("Внёс депозит · ") + chip);
        TabPayment paid;
        paid.parts = {{method, 500}};
        QCOMPARE(methodText(paid), chip);
    }

    // Every list that offers or names methods takes each method's one
    // label: a report, a filter or a chip never spells it its own way.
    void methodListsTakeTheOneLabel_data()
    {
        QTest::addColumn<MethodTable>("table");
        QTest::addColumn<bool>("chip");
        QTest::addColumn<QStringList>("methods"); // every method the table must name
        const QStringList four{"CASH", "BANK", "POS", "FREEDOM"};
        MethodTable channels;
        // channelLabel() returns an optional; a channel without a label gets a marker text, which
        // fails the comparison readably and keeps the loop from reading an empty optional.
        for (const QString &key : {"CASH", "BANK", "POS", "FREEDOM", "OUTSIDE"})
            channels.append({key, Reports::channelLabel(key).value_or(QStringLiteral("<none>"))});
        QTest::newRow("money report channels") << channels << false << QStringList{"CASH", "BANK", "POS", "FREEDOM", "OUTSIDE"};
        QTest::newRow("time report methods") << Reports::periodMethods() << false
                                             << QStringList{"CASH", "BANK", "POS", "FREEDOM", "LANGAME"};
        QTest::newRow("red-zone split") << Red::payMethods() << true << four;
        QTest::newRow("methods the club takes") << methodsOn(ClubSettings{}) << true << four;
        MethodTable filters;
        // Only the filters for cash, bank and POS are kept; an entry with another key is left out
        // of the comparison.
        for (const auto &[key, label] : ShiftPays::payFilters())
            if (key == PayMethod::cash || key == PayMethod::bank || key == PayMethod::pos)
                filters.append({key, label});
        QTest::newRow("shift payment filters") << filters << true << QStringList{"CASH", "BANK", "POS"};
        MethodTable accounts;
        for (const QString &key : {"CASH", "POS", "FREEDOM", "LANGAME", "OUTSIDE"})
            accounts.append({key, Acc::channelLabel(key)});
        QTest::newRow("accounts' channels") << accounts << false
                                            << QStringList{"CASH", "POS", "FREEDOM", "LANGAME", "OUTSIDE"};
    }
    // Labels are checked one by one, then the keys as a list, so a method that is missing, added,
    // doubled or moved fails too. The tables built above from a list of keys have those keys by
    // construction, and there only the labels are at stake.
    void methodListsTakeTheOneLabel()
    {
        QFETCH(MethodTable, table);
        QFETCH(bool, chip);
        QFETCH(QStringList, methods);
        QStringList named;
        for (const auto &[key, label] : table) {
            named << key;
            QCOMPARE(label, payMethodLabel(key, chip ? PayLabel::Chip : PayLabel::Full));
        }
        QCOMPARE(named, methods);
    }

    // The section's object name carries the bill's id, its heading ends with the number of
    // entries, and it starts open until the header is clicked. endsWith() leaves whatever stands
    // before the title out of the check.
    void historySection()
    {
        DepHistory none(tabOf(R"({"id":1,"bill":{"total":0},"deposit":0})"));
        QVERIFY(none.isHidden());
        DepHistory some(tabOf(R"({"id":4,"bill":{"total":0},"deposit":500,
            "deposits":[{"amount":500,"method":"CASH","at":"2026-03-07T14:00:00Z"}]})"));
        QCOMPARE(some.objectName(), QStringLiteral("depHist_4"));
        QVERIFY(some.expanded());
        QVERIFY(some.header()->text().endsWith(QStringLiteral("📜 История депозита · 1")));
        some.header()->click();
        QVERIFY(!some.expanded());
    }

    // Lines appear only with their data, so there is no «Закрыл» where the JSON has no by. In the
    // treat, 3000 was given for a bill of 2500, and the 500 over is the rest kept by the club. In
    // the shared payment, 800 in cash and 1000 from the deposit cover 2 × 900, and the change of
    // 200 has its own line.
    void receiptLines_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("treat") << QByteArray(R"({"id":1,"guest":"Диана","status":"TREAT","bill":{"total":2500},
            "time":[{"id":1,"label":"Пакет","amount":2500,"at":"2026-03-07T14:00:00Z","by":"А"}],
            "treat":{"reason":"турнир","amount":3000,"kept":500,"by":"Мария"}})")
                               << QStringList{"Пакет|₸ 2 500", "Итого|₸ 2 500", "🎁 Угостили|₸ 3 000",
                                              "Остаток оставлен в клубе|₸ 500", "Закрыл|Мария", "За что|турнир"};
        QTest::newRow("paid together, from a deposit") << QByteArray(R"({"id":1,"status":"PAID","bill":{"total":1800},
            "items":[{"productId":1,"name":"Вода","qty":2,"price":900}],
            "payment":{"parts":{"CASH":800},"group":{"guests":["Мирас","Тимур"]},"deposit":1000,"change":200}})")
            << QStringList{"Вода ×2|₸ 1 800", "Итого|₸ 1 800", "🔗 Оплачено вместе|Мирас, Тимур", "Оплата|Наличные",
                           "Из депозита|₸ 1 000", "Сдача|₸ 200"};
        QTest::newRow("red zone") << QByteArray(R"({"id":1,"status":"RED","reason":"ушёл","bill":{"total":900}})")
                                  << QStringList{"Итого|₸ 900", "Что произошло|ушёл"};
        // reason is one field with two headings: «Что произошло» for a red bill, «Причина» for a
        // cancelled one.
        QTest::newRow("cancelled") << QByteArray(R"({"id":1,"status":"CANCELLED","reason":"Гость передумал","bill":{"total":0}})")
                                   << QStringList{"Итого|₸ 0", "Причина|Гость передумал"};
    }
    void receiptLines()
    {
        QFETCH(QByteArray, json);
        TestScope t;
        Page p;
        auto *sheet = new ReceiptSheet(tabOf(json), &p.actions);
        openSheet(&p.page, sheet);
        QTEST(::receiptLines(sheet), "lines");
    }

    // The buttons follow the flags in the bill, not its status: a PAID bill without flags has
    // neither button, and with both flags it gets even untreat. The object names end in the bill's
    // id.
    void waysBackOnlyWhenAllowed()
    {
        TestScope t;
        Page p;
        ReceiptSheet none(tabOf(R"({"id":5,"status":"PAID","bill":{"total":900}})"), &p.actions);
        QVERIFY(!none.findChild<Btn *>("unpay_5") && !none.findChild<Btn *>("untreat_5"));
        ReceiptSheet both(tabOf(R"({"id":5,"status":"PAID","bill":{"total":900},"canUnpay":true,"canUntreat":true})"),
                          &p.actions);
        QVERIFY(both.findChild<Btn *>("unpay_5") && both.findChild<Btn *>("untreat_5"));
    }

    void untreatAsksFirst_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("dismissed: nothing sent") << false;
        QTest::newRow("confirmed") << true;
    }
    void untreatAsksFirst()
    {
        QFETCH(bool, yes);
        TestScope t;
        t.signIn("MANAGER");
        t.backend.on("POST", "/api/tabs/108/untreat", 200, QJsonObject{});
        Page p;
        auto *receipt = new ReceiptSheet(
            tabOf(R"({"id":108,"guest":"Диана","status":"TREAT","bill":{"total":2500},"canUntreat":true})"), &p.actions);
        // QPointer turns null when the sheet is deleted, so the checks below can ask about a
        // receipt that may be gone without touching freed memory.
        const QPointer<ReceiptSheet> alive(receipt);
        openSheet(&p.page, receipt);
        receipt->findChild<Btn *>("untreat_108")->click();
        ConfirmDialog *dialog = nullptr;
        // The macro repeats the search until the dialog is there; the inner parentheses mark the
        // assignment as intended.
        QTRY_VERIFY((dialog = p.page.findChild<ConfirmDialog *>()));
        dialog->answer(yes);
        if (!yes) {
            // Once the dialog is gone nothing may have been sent, and the receipt must still be
            // open, not merely alive: a sheet on its way out can exist for a while.
            QTRY_VERIFY(!p.page.findChild<ConfirmDialog *>());
            QVERIFY(t.backend.requests.isEmpty());
            QVERIFY(alive && !SheetHost::of(alive)->closing());
            return;
        }
        QTRY_COMPARE(p.changes, 1);
        QCOMPARE(t.backend.requests.first().json().toObject(), QJsonObject{});
        QCOMPARE(p.toastText(), QStringLiteral("🎁 Диана — снова в открытых"));
        // Either state will do, already deleted or still closing. The null check comes first, so
        // closing() is asked only of a sheet that exists.
        QTRY_VERIFY(!alive || SheetHost::of(alive)->closing());
    }

    // sent is the amount in the request, with -1 for a refusal, since 0 is a real value: reopened
    // with nothing paid. The bill is 2600, so 1000 passes, while 2600 and 9000 are stopped in the
    // form.
    void unpayRules_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("outcome"); // the toast, or the form's refusal
        QTest::addColumn<qint64>("sent");
        QTest::newRow("empty sends 0 with its method") << "" << "BANK" << "Счёт Максат снова открыт" << qint64(0);
        QTest::newRow("paid a part") << "1000" << "CASH" << "Счёт Максат снова открыт · оплачено ₸ 1 000" << qint64(1000);
        QTest::newRow("the whole amount") << "2600" << "CASH" << "Это вся сумма счёта — возвращать не нужно" << qint64(-1);
        QTest::newRow("more than the whole") << "9000" << "CASH" << "Это вся сумма счёта — возвращать не нужно" << qint64(-1);
    }
    void unpayRules()
    {
        QFETCH(QString, typed);
        QFETCH(QString, method);
        QFETCH(QString, outcome);
        QFETCH(qint64, sent);
        TestScope t;
        t.signIn("MANAGER");
        t.backend.on("POST", "/api/tabs/122/unpay", 200, QJsonObject{});
        t.backend.on("GET", "/api/shift/current", 200, QJsonObject{});
        Page p;
        const Tab tab = tabOf(R"({"id":122,"guest":"Максат","status":"PAID","bill":{"total":2600},"canUnpay":true,
            "payment":{"parts":{"CASH":2600}}})");
        p.actions.unpay(tab);
        UnpaySheet *sheet = nullptr;
        QTRY_VERIFY((sheet = p.page.findChild<UnpaySheet *>()));
        sheet->findChild<QLineEdit *>("unpayAmount")->setText(typed);
        sheet->findChild<PickChips *>("unpayMethod")->chip(method)->click();
        sheet->submit();
        if (sent < 0) {
            QTRY_COMPARE(sheet->error().value_or(QString()), outcome);
            QVERIFY(t.backend.requests.isEmpty());
            return;
        }
        QTRY_COMPARE(p.toastText(), outcome);
        QCOMPARE(t.backend.count("POST", "/api/tabs/122/unpay"), 1);
        QJsonObject body;
        // The recorded requests can also hold a GET, such as the shift read answered above, so the
        // body is taken from the POST.
        for (const auto &r : t.backend.requests)
            if (r.method == "POST")
                body = r.json().toObject();
        QCOMPARE(body, (QJsonObject{{"amount", sent}, {"method", method}}));
    }

    void demoReopens_data()
    {
        QTest::addColumn<qint64>("employee");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("cashier") << qint64(4) << false;
        QTest::newRow("manager") << qint64(2) << true;
        QTest::newRow("owner") << qint64(1) << true;
    }
    // Permission is checked in two places: in the flags of the listed bills, which decide whether
    // the receipt offers its buttons, and in the answer to the POST itself, which must be 403 for
    // a cashier even when no button was involved.
    void demoReopens()
    {
        QFETCH(qint64, employee);
        QFETCH(bool, allowed);
        DemoScope demo;
        QVERIFY(demo.signIn(employee));
        const auto state = [] { return BillsState::fromJson(finish(apiProvider().get("/api/tabs"))); };
        const auto find = [](const QList<Tab> &list, const QString &id) -> std::optional<Tab> {
            for (const Tab &t : list)
                if (t.id == id)
                    return t;
            return std::nullopt;
        };
        const BillsState before = state();
        // The optional is read directly, so bills 121 and 122 have to be in the sample history.
        QCOMPARE(find(before.history, "122")->canUnpay, allowed);
        QCOMPARE(find(before.history, "121")->canUntreat, allowed);
        // 121 was closed as a treat and not paid, so unpay isn't offered for it, even to the
        // owner.
        QVERIFY(!find(before.history, "121")->canUnpay);
        for (const auto &[path, body] : QList<QPair<QString, QJsonObject>>{
                 {"/api/tabs/122/unpay", QJsonObject{{"amount", 1000}, {"method", "CASH"}}},
                 {"/api/tabs/121/untreat", QJsonObject{}}}) {
            try {
                finish(apiProvider().post(path, body));
                // Reached only if the back end took the request, so the cashier's row fails here;
                // the catch covers the opposite, a manager or owner who is refused.
                QVERIFY(allowed);
            } catch (const ApiError &e) {
                QVERIFY(!allowed);
                QCOMPARE(e.status, 403);
            }
        }
        const BillsState after = state();
        QCOMPARE(find(after.open, "122").has_value(), allowed);
        QCOMPARE(find(after.open, "121").has_value(), allowed);
        // For the cashier both bills stay closed, and the lines below read them from the open
        // list.
        if (!allowed)
            return;
        const Tab back = *find(after.open, "122");
        // The amount sent with unpay comes back as part while the total stays whole: 1000 of 2600
        // is paid, which leaves 1600.
        QCOMPARE(back.part, 1000);
        QCOMPARE(back.total, 2600);
        QCOMPARE(find(after.open, "121")->kind, QStringLiteral("white"));
        // A reopened treat keeps the amount it was opened with.
        QCOMPARE(find(after.open, "121")->white, 3800);
    }
};

QTEST_MAIN(TestBillsReceipt)
#include "tst_bills_receipt.moc"
