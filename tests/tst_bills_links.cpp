// Links between bills and to Langame's top-ups: who may be linked, the ids
// in the order ticked with the bill count on the button, the top-up chosen in
// advance and sent as text, failed reads and unties that say why, and the
// sample back end keeping groups and tied top-ups.

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QSignalSpy>
#include <QAction>
#include <QMenu>
#include <QRegularExpression>
#include <QTest>

#include "core/data/bills.h"
#include "core/data/free_topups.h"
#include "screens/bills/debts_screen.h"
#include "screens/bills/link_sheets.h"
#include "screens/bills/tab_actions.h"
#include "screens/bills/tab_card.h"
#include "screens/bills/tab_chips.h"
#include "support/actions_page.h"
#include "support/demo_scope.h"
#include "support/records.h"
#include "support/test_scope.h"
#include "widgets/sheet.h"
#include "widgets/toast.h"

namespace {

// Each bill on the PC of its own number.
Tab bill(const QString &id, const QString &link = {}, const QString &kind = {}, qint64 total = 0)
{
    // The id goes in twice, as the bill's id and as its PC, so a test that needs another seat sets
    // pcId afterwards, as cardOffers() does.
    return testTab(id, id, link, kind, total);
}

using Page = ActionsPage<TabActions>;

// Picks the recorded POSTs whose path matches exactly and keeps them in recorded order, so first()
// on the result is the earliest one. GET requests made by the page do not disturb the counts.
QList<FakeBackend::Request> posts(const TestScope &t, const QString &path)
{
    QList<FakeBackend::Request> out;
    for (const auto &r : t.backend.requests)
        if (r.method == "POST" && r.path == path)
            out << r;
    return out;
}

// Reads the bill list afresh on each call, so a test sees what the back end holds after its last
// request. The numeric id is compared as text. An id in neither list gives an empty object, whose
// values read as undefined.
QJsonObject demoTab(const QString &id)
{
    // The raw bill, to read keys the record does not keep.
    const QJsonObject all = finish(apiProvider().get("/api/tabs")).toObject();
    // History is searched as well as the open bills, so a bill can still be read once it is no
    // longer open.
    for (const char *key : {"open", "history"})
        for (const QJsonValue &v : all.value(QLatin1String(key)).toArray())
            if (QString::number(v.toObject().value("id").toInteger()) == id)
                return v.toObject();
    return {};
}

} // namespace

// QTest keeps its table cells by meta type, and candidates_data() has a column of QList<Tab>.
Q_DECLARE_METATYPE(Tab)

class TestBillsLinks : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void candidates_data()
    {
        QTest::addColumn<QList<Tab>>("open");
        QTest::addColumn<QString>("self");
        QTest::addColumn<QStringList>("offered");
        // Bill 1 is free, 2 is a treat, 3 and 4 share group L. Seen from 3, the treat drops out, 4
        // is already linked with it and 3 is the bill itself, which leaves 1. Seen from 1, both
        // members of L are offered.
        const QList<Tab> lonely{bill("1"), bill("2", {}, "white"), bill("3", "L"), bill("4", "L")};
        QTest::newRow("only treats and its own group") << lonely << "3" << QStringList{"1"};
        QTest::newRow("alone but for treats") << QList<Tab>{bill("1"), bill("2", {}, "white")} << "1" << QStringList{};
        QTest::newRow("another group is offered") << QList<Tab>{bill("1"), bill("2", "M"), bill("3", "L")} << "1"
                                                  << QStringList{"2", "3"};
        QTest::newRow("an unlinked bill sees every group") << lonely << "1" << QStringList{"3", "4"};
    }
    void candidates()
    {
        QFETCH(QList<Tab>, open);
        QFETCH(QString, self);
        // The bill is looked up in the row's own list, so each row's self has to be an id that is
        // in open; otherwise an empty Tab would be asked about.
        Tab me;
        for (const Tab &t : open)
            if (t.id == self)
                me = t;
        // The lists are compared with their order, so candidates must come out in the order of the
        // open bills.
        QTEST(idsOf(linkCandidates(open, me)), "offered");
    }

    void submitLabel_data()
    {
        QTest::addColumn<int>("ticked");
        QTest::addColumn<QString>("label");
        // The button counts the bill itself along with the ticked ones, so 1 ticked reads as 2
        // bills and 4 ticked as 5. The rows also cover both Russian plural forms, "счёта" and
        // "счетов". With none ticked it shows a prompt instead of a count.
        QTest::newRow("none") << 0 << "Выберите счета";
        QTest::newRow("one: two bills") << 1 << "Связать · 2 счёта";
        QTest::newRow("four: five bills, the many-form") << 4 << "Связать · 5 счетов";
    }
    void submitLabel()
    {
        QFETCH(int, ticked);
        QTEST(linkSubmitLabel(ticked), "label");
    }

    void idsInTickOrder()
    {
        TestScope t;
        t.signIn("CASHIER");
        t.backend.on("POST", "/api/tabs/1/link", 200, QJsonObject{});
        QWidget host;
        host.resize(1000, 800);
        host.show();
        // Group M and a total of 1500 give this bill the warning text looked for below; bills 2
        // and 3 have no group.
        Tab other = bill("4", "M", {}, 1500);
        auto *sheet = new LinkSheet(bill("1"), {bill("2"), bill("3"), other});
        openSheet(&host, sheet);
        // The bill of another group says its whole group comes along.
        QVERIFY(sheet->findChildren<QLabel *>().size() > 0);
        // One label with exactly this text is enough, so the result is gathered over the labels of
        // the whole sheet.
        bool warned = false;
        for (QLabel *l : sheet->findChildren<QLabel *>())
            warned |= l->text() == QStringLiteral("₸ 1 500 · уже связан с другими — свяжутся все");
        QVERIFY(warned);

        // Submitting with nothing ticked has to stop inside the sheet: the error is shown and the
        // back end records no request.
        sheet->submit();
        QTRY_COMPARE(sheet->error().value_or(QString()), QStringLiteral("Выберите хотя бы один счёт"));
        QVERIFY(t.backend.requests.isEmpty());

        // Ticked out of numeric order on purpose: 4, 2, 3 together with bill 1 make four bills.
        // Taking 2 out leaves 4, 3, so neither sorting the ids nor following the order on screen
        // would pass.
        sheet->pick("4")->click();
        sheet->pick("2")->click();
        sheet->pick("3")->click();
        QCOMPARE(sheet->submitLabel(), QStringLiteral("Связать · 4 счёта"));
        sheet->pick("2")->click(); // unticked: out of the list
        QCOMPARE(sheet->submitLabel(), QStringLiteral("Связать · 3 счёта"));
        QCOMPARE(sheet->ticked(), (QStringList{"4", "3"}));
        sheet->submit();
        QTRY_COMPARE(posts(t, "/api/tabs/1/link").size(), 1);
        // Bill ids are text in the records but go out as JSON numbers, in the order ticked.
        QCOMPARE(posts(t, "/api/tabs/1/link").first().json().toObject().value("ids").toArray(), (QJsonArray{4, 3}));
    }

    void cardOffers_data()
    {
        QTest::addColumn<QString>("pc");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("mates");
        QTest::addColumn<QString>("linkChip"); // empty: none
        QTest::addColumn<QStringList>("menu");
        const QString seat = QStringLiteral("Изменить время посадки");
        const QString red = QStringLiteral("Ушёл без оплаты → в красную зону");
        const QString cancel = QStringLiteral("Закрыть счёт (открыт по ошибке)");
        // A bill with a PC offers to move the guest or to free the PC; one without offers to seat
        // the guest again. Being linked adds the untie entry and turns the chip into "Связать
        // ещё".
        QTest::newRow("seated, alone") << "12" << "" << false << "Связать счета"
                                       << QStringList{"Гость пересел — другой ПК", "Гость отошёл — освободить ПК", seat, red,
                                                      cancel};
        QTest::newRow("away, linked") << "" << "" << true << "Связать ещё"
                                      << QStringList{"Гость вернулся — посадить на ПК", seat, "Развязать — платит сам", red,
                                                     cancel};
        QTest::newRow("a treat: no links, no red zone") << "" << "white" << false << ""
                                                        << QStringList{"Гость вернулся — посадить на ПК", seat, cancel};
    }
    void cardOffers()
    {
        QFETCH(QString, pc);
        QFETCH(QString, kind);
        QFETCH(bool, mates);
        QFETCH(QString, linkChip);
        TestScope t;
        QWidget page;
        TabActions actions(&page, [] {});
        Tab tab = bill("7", mates ? "L" : "", kind);
        // Replaces the PC that bill() filled in; an empty one means the guest is away from the PC.
        tab.pcId = pc;
        TabCard card(tab, &actions, mates ? QList<Tab>{bill("8", "L")} : QList<Tab>{});
        // A card without the chip gives a null pointer here, which is turned into the empty text
        // that the row uses for "none".
        auto *link = card.findChild<QAbstractButton *>("link_7");
        QCOMPARE(link ? link->text() : QString(), linkChip);
        QCOMPARE(card.findChild<QAbstractButton *>("wa_7")->text(), QStringLiteral("WhatsApp"));
        // The whole menu is compared, so an extra, missing or reordered entry fails the row.
        QTEST(card.findChild<TabMore *>("more_7")->itemTexts(), "menu");
    }

    // A bill opened because a treat ran out is linked to that treat: its
    // card names the treat and offers to undo the link; the payment still
    // counts only the bills it closes.
    void cardShowsItsLinkedTreat()
    {
        TestScope t;
        t.signIn("CASHIER");
        // Builds a bill as it comes over the wire. An empty kind makes an ordinary bill with 1200
        // due; any other kind makes a treat, which carries kind and white but no due. Both get
        // link L-20, and that shared id is what ties them on the page.
        const auto open = [](int id, const char *guest, const char *kind) {
            QJsonObject o{{"id", id}, {"pcId", id}, {"guest", guest}, {"linkId", "L-20"},
                          {"bill", QJsonObject{{"total", 1200}, {"minutes", 30}}}, {"deposit", 0}, {"part", 0}};
            if (!*kind)
                o.insert("due", 1200);
            if (*kind) {
                o.insert("kind", kind);
                o.insert("white", 3000);
            }
            return o;
        };
        t.backend.on("GET", "/api/tabs", 200,
                     QJsonObject{{"open", QJsonArray{open(20, "Арман", "white"), open(21, "Арман", "")}}});
        t.backend.on("POST", "/api/tabs/21/unlink", 200, QJsonObject{});
        // The screen gets its bills from the GET reply set above, so the replies have to be in
        // place before it is created.
        DebtsScreen screen;
        screen.resize(1000, 1600);
        screen.show();
        QTRY_VERIFY(screen.findChild<TabCard *>("tab_21"));
        auto *card = screen.findChild<TabCard *>("tab_21");
        auto *banner = card->findChild<QWidget *>("linkBanner_21");
        QVERIFY(banner);
        QCOMPARE(banner->findChild<QLabel *>()->text(),
                 QStringLiteral("🔗 Связан с: Арман (ПК #20) — ₸ 1 200\nОплата закроет все счета сразу"));
        auto *more = card->findChild<TabMore *>("more_21");
        QVERIFY(more->itemTexts().contains(QStringLiteral("Развязать — платит сам")));
        QCOMPARE(card->findChild<QAbstractButton *>("pay_21")->text(), QStringLiteral("Оплатил"));
        QCOMPARE(card->findChild<QAbstractButton *>("link_21")->text(), QStringLiteral("Связать ещё"));
        // The entry is found by its text and triggered directly, so the menu never has to pop up.
        for (QAction *a : more->menu()->actions())
            if (a->text() == QStringLiteral("Развязать — платит сам"))
                a->trigger();
        QTRY_COMPARE(posts(t, "/api/tabs/21/unlink").size(), 1);
    }

    void cardLinkControls()
    {
        TestScope t;
        QWidget page;
        TabActions actions(&page, [] {});
        Tab tab = bill("7");
        TimeLine tied, free;
        // Both lines are top-ups; the one with lgOpId set is tied and offers "отвязать", the one
        // without offers "связать".
        tied.id = "1";
        tied.topup = true;
        tied.lgOpId = "lg-1";
        tied.lgTime = "14:20";
        free.id = "2";
        free.topup = true;
        tab.time << tied << free;
        TabSummary dup;
        dup.id = "9";
        dup.guest = "Нурлан Б.";
        tab.dups << dup;
        TabCard card(tab, &actions, {});
        QCOMPARE(card.findChild<QAbstractButton *>("lgLink_1")->text(), QStringLiteral("отвязать"));
        QCOMPARE(card.findChild<QAbstractButton *>("lgLink_2")->text(), QStringLiteral("связать"));
        QCOMPARE(card.findChild<QAbstractButton *>("merge_7_9")->text(), QStringLiteral("Объединить сюда"));
        QCOMPARE(card.findChild<QAbstractButton *>("dupLink_7_9")->text(), QStringLiteral("Связать"));
    }

    // A possible duplicate linked with the bill warns no more; the others still do.
    void linkedDuplicateLeavesWarning_data()
    {
        QTest::addColumn<QStringList>("dups");
        QTest::addColumn<QStringList>("mates");
        QTest::addColumn<QStringList>("warned");
        QTest::newRow("not linked") << QStringList{"9"} << QStringList{} << QStringList{"9"};
        QTest::newRow("linked") << QStringList{"9"} << QStringList{"9"} << QStringList{};
        QTest::newRow("one of two linked") << QStringList{"9", "12"} << QStringList{"9"} << QStringList{"12"};
        // Being linked at all is not enough to silence the warning: the bill is tied to 15, so
        // duplicate 9 still has to be shown.
        QTest::newRow("linked with another") << QStringList{"9"} << QStringList{"15"} << QStringList{"9"};
    }
    void linkedDuplicateLeavesWarning()
    {
        QFETCH(QStringList, dups);
        QFETCH(QStringList, mates);
        QFETCH(QStringList, warned);
        TestScope t;
        QWidget page;
        TabActions actions(&page, [] {});
        // The bill carries the group id exactly when it has mates, so the card gets a consistent
        // pair of link and linked bills.
        Tab tab = bill("7", mates.isEmpty() ? QString() : QStringLiteral("L-7"));
        for (const QString &id : dups) {
            TabSummary dup;
            dup.id = id;
            dup.guest = "Нурлан Б.";
            tab.dups << dup;
        }
        QList<Tab> linked;
        for (const QString &id : mates)
            linked << bill(id, QStringLiteral("L-7"));
        TabCard card(tab, &actions, linked);
        // The warning block as a whole must go when no duplicate is left to warn of, not just its
        // rows.
        QCOMPARE(card.findChild<QWidget *>("dup_7") != nullptr, !warned.isEmpty());
        QStringList rows;
        // Each row is named by its duplicate, so cutting the seven characters of "dupRow_" leaves
        // the id: "dupRow_12" gives "12".
        for (const QLabel *row : card.findChildren<QLabel *>(QRegularExpression("^dupRow_")))
            rows << row->objectName().mid(7);
        QCOMPARE(rows, warned);
    }

    // The sample club: two bills of one phone warn of each other until the
    // cashier links them on the page.
    void demoLinkedDuplicatesWarnNoMore()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(4));
        // The starting point: without a duplicate in the sample data the later check for none
        // would prove nothing.
        QCOMPARE(demoTab("207").value("dups").toArray().size(), 1);
        QWidget window;
        window.resize(1280, 4000);
        auto *screen = new DebtsScreen(&window);
        screen->resize(window.size());
        window.show();
        // Looks the widget up by name on each call instead of holding a pointer, as cards may be
        // replaced when the bills change. It tells whether the widget exists, not whether it is on
        // screen.
        const auto shown = [&](const QString &key) { return screen->findChild<QWidget *>(key) != nullptr; };
        QVERIFY(waitUntil([&] { return shown("dup_207") && shown("dup_208"); }));
        // The link is made from the card of 207 alone, yet both cards must gain the banner and
        // lose the warning.
        screen->findChild<QAbstractButton *>("dupLink_207_208")->click();
        QVERIFY(waitUntil([&] { return shown("linkBanner_207") && shown("linkBanner_208"); }));
        QVERIFY(!shown("dup_207"));
        QVERIFY(!shown("dup_208"));
        // Asks the back end too, so that the warning is known to be gone from the data and not
        // merely hidden by the card.
        QCOMPARE(demoTab("207").value("dups").toArray().size(), 0);
    }

    void nobodyToLinkWith()
    {
        TestScope t;
        Page p;
        finish(p.actions.link(bill("1")));
        QCOMPARE(p.toastText(), QStringLiteral("Других открытых счетов нет — связывать не с чем"));
        // With no candidates the action ends in a toast, and no empty sheet is opened.
        QVERIFY(!p.sheet<LinkSheet>());
    }

    void topupChosenInAdvance_data()
    {
        QTest::addColumn<QList<qint64>>("amounts");
        QTest::addColumn<qint64>("line");
        QTest::addColumn<int>("chosen");
        // -1 stands for nothing chosen, which is expected when no amount equals the line's or the
        // list is empty. Of two equal amounts the earlier wins: in 500, 1000, 1000 a line of 1000
        // picks index 1.
        QTest::newRow("none of that amount") << QList<qint64>{500, 2000} << qint64(1000) << -1;
        QTest::newRow("the first of two alike") << QList<qint64>{500, 1000, 1000} << qint64(1000) << 1;
        QTest::newRow("an empty list") << QList<qint64>{} << qint64(1000) << -1;
    }
    void topupChosenInAdvance()
    {
        QFETCH(QList<qint64>, amounts);
        QFETCH(qint64, line);
        QFETCH(int, chosen);
        QList<FreeTopup> topups;
        for (qint64 a : amounts)
            topups << FreeTopup{QString::number(topups.size() + 1), "14:00", a, "CASH", "admin"};
        TimeLine l;
        l.id = "9";
        l.amount = line;
        LgLinkSheet sheet(bill("1"), l, topups);
        QCOMPARE(sheet.chosen(), chosen);
        // Checks the radio buttons against chosen() one by one; with -1 none of them may be
        // checked.
        for (int i = 0; i < topups.size(); ++i)
            QCOMPARE(sheet.option(i)->isChecked(), i == chosen);
    }

    void topupSubText_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("source");
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<QString>("sub");
        // The line's amount is 1000 in these rows, so only the first gets "та же сумма". The
        // source adds "касса" for admin and nothing for app, and a method without a known name is
        // shown as its raw code.
        QTest::newRow("cash desk, same amount") << "CASH" << "admin" << qint64(1000) << "Наличные · касса · та же сумма";
        QTest::newRow("Kaspi in the app") << "BANK" << "app" << qint64(700) << "Kaspi";
        QTest::newRow("an unknown method as it came") << "BONUS" << "" << qint64(700) << "BONUS";
    }
    void topupSubText()
    {
        QFETCH(QString, method);
        QFETCH(QString, source);
        QFETCH(qint64, amount);
        QTEST(topupSub(FreeTopup{"1", "14:00", amount, method, source}, 1000), "sub");
    }

    void tiesTheChosenTopupById()
    {
        TestScope t;
        t.signIn("CASHIER");
        // The two ids differ in type on purpose, one a number and one text, since the record keeps
        // both as text.
        t.backend.on("GET", "/api/tabs/7/free-topups", 200,
                     QJsonObject{{"list", QJsonArray{QJsonObject{{"id", 88121}, {"time", "14:52"}, {"amount", 1000},
                                                                 {"method", "CASH"}, {"source", "admin"}},
                                                     QJsonObject{{"id", "lg-9"}, {"time", "15:10"}, {"amount", 500},
                                                                 {"method", "BANK"}}}}});
        t.backend.on("POST", "/api/tabs/7/lines/9/link", 200, QJsonObject{});
        Page p;
        TimeLine line;
        line.id = "9";
        line.amount = 1000;
        // Started without finish(); the QTRY checks below keep the event loop running until the
        // sheet appears and later until the change is reported.
        p.actions.linkLg(bill("7"), line);
        QTRY_VERIFY(p.sheet<LgLinkSheet>());
        auto *sheet = p.sheet<LgLinkSheet>();
        // The first top-up has the line's amount of 1000, so it is chosen in advance and the sheet
        // can be submitted without a click.
        QCOMPARE(sheet->chosen(), 0);
        sheet->submit();
        QTRY_COMPARE(p.changes, 1);
        // A number on the wire goes back as text.
        QCOMPARE(posts(t, "/api/tabs/7/lines/9/link").first().json().toObject().value("opId"), QJsonValue("88121"));
        QVERIFY(p.toastText().isEmpty());
    }

    void nothingChosenIsRefused()
    {
        TestScope t;
        QWidget host;
        host.resize(1000, 800);
        host.show();
        TimeLine line;
        line.id = "9";
        line.amount = 1000;
        // The single top-up is 300 against a line of 1000, so nothing is chosen in advance and
        // submit() must refuse without sending a request.
        auto *sheet = new LgLinkSheet(bill("7"), line, {FreeTopup{"1", "14:00", 300, "CASH", {}}});
        openSheet(&host, sheet);
        sheet->submit();
        QTRY_COMPARE(sheet->error().value_or(QString()), QStringLiteral("Выберите пополнение"));
        QVERIFY(t.backend.requests.isEmpty());
    }

    // Both used to fail silently; now the cashier reads why.
    void failuresSayWhy_data()
    {
        QTest::addColumn<bool>("untie");
        QTest::newRow("reading the free top-ups") << false;
        QTest::newRow("untying a line") << true;
    }
    void failuresSayWhy()
    {
        QFETCH(bool, untie);
        TestScope t;
        t.signIn("CASHIER");
        // Both failures are set up for both rows; each row runs into just one of them.
        t.backend.on("GET", "/api/tabs/7/free-topups", 502, QJsonObject{{"message", "Langame не отвечает"}});
        t.backend.on("POST", "/api/tabs/7/lines/9/unlink", 502, QJsonObject{{"message", "Langame не отвечает"}});
        Page p;
        TimeLine line;
        line.id = "9";
        line.amount = 1000;
        line.lgOpId = "lg-1";
        // The two actions are driven through the same checks: the toast repeats the server's
        // message, no sheet is open and no change is reported to the page.
        finish(untie ? p.actions.unlinkLg(bill("7"), line) : p.actions.linkLg(bill("7"), line));
        QCOMPARE(p.toastText(), QStringLiteral("Langame не отвечает"));
        QVERIFY(!p.sheet<LgLinkSheet>());
        QCOMPARE(p.changes, 0);
    }

    void untieSaysDone()
    {
        TestScope t;
        t.signIn("CASHIER");
        t.backend.on("POST", "/api/tabs/7/lines/9/unlink", 200, QJsonObject{});
        Page p;
        // The line has no lgOpId here: the request is addressed by bill and line ids alone.
        TimeLine line;
        line.id = "9";
        finish(p.actions.unlinkLg(bill("7"), line));
        QCOMPARE(p.changes, 1);
        QCOMPARE(p.toastText(), QStringLiteral("Отвязано — само больше не свяжется, связать можно вручную"));
        QCOMPARE(posts(t, "/api/tabs/7/lines/9/unlink").size(), 1);
    }

    void duplicateLinkAndMerge()
    {
        TestScope t;
        t.signIn("CASHIER");
        t.backend.on("POST", "/api/tabs/7/link", 200, QJsonObject{});
        t.backend.on("POST", "/api/tabs/7/merge", 200, QJsonObject{});
        Page p;
        TabSummary dup;
        dup.id = "12";
        dup.guest = "Нурлан Б.";
        finish(p.actions.linkTo(bill("7"), dup));
        // The duplicate's text id goes out as the one number in ids, the same shape that the link
        // sheet sends.
        QCOMPARE(posts(t, "/api/tabs/7/link").first().json().toObject().value("ids").toArray(), QJsonArray{12});
        QCOMPARE(p.toastText(), QStringLiteral("Счета связаны — «Оплатил» закроет оба"));

        // Unlike linkTo(), merging opens a sheet first and the request goes out when that is
        // submitted. The count reaches 2 because the link above already reported one change.
        p.actions.merge(bill("7"), dup);
        QTRY_VERIFY(p.sheet<SheetForm>());
        p.sheet<SheetForm>()->submit();
        QTRY_COMPARE(p.changes, 2);
        // The path names the bill that stays and fromId the duplicate folded into it; swapping
        // them would close the wrong bill.
        QCOMPARE(posts(t, "/api/tabs/7/merge").first().json().toObject().value("fromId"), QJsonValue(12));
        QTRY_COMPARE(p.toastText(), QStringLiteral("Объединено — теперь это один счёт"));
    }

    void demoKeepsLinks()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(4));
        // Арман (201) and Даулет (202) sit together; Мирас and Тимур (L-1) join them.
        finish(apiProvider().post("/api/tabs/201/link", QJsonObject{{"ids", QJsonArray{202, 205}}}));
        const QString group = demoTab("201").value("linkId").toString();
        QVERIFY(!group.isEmpty());
        for (const char *id : {"202", "205", "206"})
            QCOMPARE(demoTab(id).value("linkId").toString(), group);
        finish(apiProvider().post("/api/tabs/202/unlink", QJsonObject{}));
        // The key itself must be gone, not just empty.
        QVERIFY(!demoTab("202").contains("linkId"));

        // Two bills of one phone: the duplicate folds into the first.
        const qsizetype lines = demoTab("207").value("time").toArray().size();
        finish(apiProvider().post("/api/tabs/207/merge", QJsonObject{{"fromId", 208}}));
        QCOMPARE(demoTab("208").value("status").toString(), QStringLiteral("CANCELLED"));
        QCOMPARE(demoTab("207").value("time").toArray().size(), lines);

        // A free top-up tied leaves the free list and comes back when untied.
        const auto freeIds = [] {
            // Reads the free list anew on each call, so the same helper serves before the tie,
            // after it and after the untie.
            QStringList out;
            for (const FreeTopup &f : freeTopupsFromJson(finish(apiProvider().get("/api/tabs/212/free-topups"))))
                out << f.id;
            return out;
        };
        QCOMPARE(freeIds(), (QStringList{"88121", "lg-5530"}));
        finish(apiProvider().post("/api/tabs/212/lines/9014/link", QJsonObject{{"opId", "88121"}}));
        QCOMPARE(freeIds(), QStringList{"lg-5530"});
        QCOMPARE(demoTab("212").value("time").toArray().at(1).toObject().value("lgOpId").toString(), QStringLiteral("88121"));
        // Top-up 88121 is already tied to a line of bill 212, so tying it to a line of bill 210
        // must throw with status 409. Reaching QFAIL means the call went through.
        try {
            finish(apiProvider().post("/api/tabs/210/lines/9011/link", QJsonObject{{"opId", "88121"}}));
            QFAIL("one top-up was tied twice");
        } catch (const ApiError &e) {
            QCOMPARE(e.status, 409);
        }
        finish(apiProvider().post("/api/tabs/212/lines/9014/unlink"));
        // Untying must put the top-up back in the free list and take lgOpId off the line.
        QCOMPARE(freeIds().size(), 2);
        QVERIFY(!demoTab("212").value("time").toArray().at(1).toObject().contains("lgOpId"));
    }
};

// Supplies main() with an application object for the widgets. The moc file is included after it
// because the Q_OBJECT class lives in this source file and not in a header.
QTEST_MAIN(TestBillsLinks)
#include "tst_bills_links.moc"
