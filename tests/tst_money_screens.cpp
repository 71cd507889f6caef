// Money review's pages against a scripted back end: the shift's payments
// (tiles, the amber box, filters that stay across re-reads, the error),
// the mark sheet (its first type, a failed read of the employees, a failed
// and a successful save), the method and bonus sheets, and the
// reconciliation (its width rule and lines that stay open across reloads).

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "core/data/cash_history.h"
#include "core/shift.h"
#include "widgets/run_text.h"
#include "screens/cash/history_sheet.h"
#include "screens/cash/mark_sheet.h"
#include "screens/cash/shift_history.h"
#include "screens/recon/recon_screen.h"
#include "support/records.h"
#include "support/sheet_page.h"
#include "support/test_scope.h"
#include "widgets/async_view.h"
#include "widgets/confirm_dialog.h"
#include "widgets/form_fields.h"
#include "widgets/lazy_grid.h"
#include "widgets/page_tabs.h"
#include "widgets/sheet.h"
#include "widgets/sheet_form.h"
#include "widgets/tiles.h"
#include "widgets/toast.h"

namespace {

// Money texts keep their figures together with no-break spaces.
QString plain(QString text)
{
    // The expected texts below can then be written with ordinary spaces, as in "₸ 1 500".
    return text.replace(QChar(0x00A0), QLatin1Char(' '));
}

const QStringList kCashier{"bar:sell_products", "cash:open_shift", "cash:close_shift"};

// The answer to the read of the current shift. Its number 42 is the same as the one history()
// gives.
QJsonObject openShift()
{
    return {{"shift", QJsonObject{{"id", 42}, {"number", 42}, {"kind", "DAY"}, {"openingCash", 20000},
                                  {"openedAt", "2026-12-14T04:00:00Z"},
                                  {"team", QJsonObject{{"cashier", QJsonObject{{"name", "Алия"}}}}}}},
            {"summary", QJsonObject{}}};
}

// Builds one payment as the back end sends it. The key is also the single entry of "ids", which is
// what a saved mark posts back: row "a" is marked with ids ["a"].
QJsonObject row(const QString &key, const QString &method, qint64 amount, QJsonObject more = {})
{
    // The fixed fields are written over the extra ones, so a "time" or "where" passed in is lost.
    // Flags such as "out", "markable" or "nonMoney" survive because nothing here sets them.
    more.insert("key", key);
    more.insert("ids", QJsonArray{key});
    more.insert("time", "12:00");
    more.insert("what", "Оплата " + key);
    more.insert("where", "Касса");
    // Reads the caller's source before writing it back, so "phone" is kept and a row without one
    // becomes "admin".
    more.insert("src", more.value("src").toString("admin"));
    more.insert("method", method);
    more.insert("amount", amount);
    more.insert("pay", method);
    return more;
}

// Wraps rows in a full answer. The count follows the rows, but the sums in the tiles are
// constants: they fit sampleRows() and stay 1500, 700 and 300 whatever rows are passed. Check a
// tile's sum against these figures, not against the rows of the test.
QJsonObject history(const QJsonArray &rows, qint64 unmarked = 0)
{
    return {{"number", 42},
            {"tiles", QJsonObject{{"count", rows.size()}, {"CASH", 1500}, {"BANK", 700}, {"POS", 0},
                                  {"nonMoney", 300}, {"unmarkedOuts", unmarked}}},
            {"rows", rows},
            {"compReasons", QJsonObject{{"pc_broken", "Сломался ПК"}, {"power", "Отключили свет"}}}};
}

// One row for each behaviour the filters tell apart: a plain cash payment, one taken by phone, a
// cash-out without a mark, and a payment that brought no money. Under the filter "none" the last
// two remain.
QJsonArray sampleRows()
{
    return {row("a", "CASH", 1500, {{"markable", true}}),
            row("b", "BANK", 700, {{"src", "phone"}}),
            row("c", "CASH", -5000, {{"out", true}, {"markable", true}, {"mark", "Изъятие без отметки"}}),
            row("d", "CASH", 300, {{"nonMoney", "comp"}, {"markable", true}})};
}

// A cashier and a suspended manager are in the list to be passed over. Without Мария the owner,
// Айдар, is the one name left that qualifies, so the mark sheet has nobody to choose between; with
// her there are two.
QJsonArray staff(bool two = true)
{
    QJsonArray out{QJsonObject{{"id", 1}, {"name", "Айдар"}, {"role", "OWNER"}},
                   QJsonObject{{"id", 4}, {"name", "Алия"}, {"role", "CASHIER"}},
                   QJsonObject{{"id", 10}, {"name", "Сергей"}, {"role", "MANAGER"}, {"status", "SUSPENDED"}}};
    if (two)
        out.append(QJsonObject{{"id", 2}, {"name", "Мария"}, {"role", "MANAGER"}});
    return out;
}

// The history tab's block in a shown window.
struct HistoryPage {
    // Builds the block with the shift open and the cashier signed in. The history route is left to
    // the test, which scripts it before this constructor runs, so the block's first read gets the
    // answer the test means.
    explicit HistoryPage(TestScope &t)
    {
        t.backend.on("GET", "/api/shift/current", 200, openShift());
        t.backend.on("GET", "/api/tabs", 200, QJsonObject{{"open", QJsonArray{}}});
        t.signIn("CASHIER", kCashier);
        host.resize(1000, 800);
        // The host is the parent and deletes the view with itself, so the plain pointer needs no
        // cleanup and is valid for as long as this struct lives.
        view = new ShiftHistoryView(&host);
        view->resize(1000, 800);
        host.show();
    }
    // The rows' grid exists once a history was read and not after a failed first read, so this
    // also serves to show that an error took the place of the rows.
    bool ready() const { return view->findChild<LazyGrid *>("historyRows") != nullptr; }
    // Takes the rows left after both filters, in the order shown, so one comparison covers the
    // choice and the order.
    QStringList keys() const
    {
        QStringList out;
        for (const ShiftPay &r : view->shownRows())
            out << r.key;
        return out;
    }
    QWidget host;
    ShiftHistoryView *view;
};

} // namespace

// Each slot builds its own TestScope, and with it a back end with nothing scripted but what the
// slot sets. The scope comes before the widgets, so it is destroyed after them.
class TestMoneyScreens : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void historyShowsTilesAndFilters()
    {
        TestScope t;
        t.backend.on("GET", "/api/cash/history", 200, history(sampleRows(), 1));
        HistoryPage p(t);
        QVERIFY(waitUntil([&] { return p.ready(); }));
        QCOMPARE(p.view->findChild<MoneyStat *>("tileCount")->value(), QStringLiteral("4"));
        QCOMPARE(plain(p.view->findChild<MoneyStat *>("tileCash")->value()), QStringLiteral("₸ 1 500"));
        // isVisibleTo() asks whether the box would show if the view did, so the answer does not
        // depend on the window being exposed. The 1 passed to history() as unmarked cash-outs is
        // what brings it up.
        QVERIFY(waitUntil([&] { return p.view->findChild<QWidget *>("unmarkedOuts")->isVisibleTo(p.view); }));
        QCOMPARE(p.keys(), (QStringList{"a", "b", "c", "d"}));
        QCOMPARE(p.view->findChildren<ShiftPayRow *>().size(), 4);

        QTest::mouseClick(p.view->findChild<PageTabs *>("payFilter")->tab("none"), Qt::LeftButton);
        QCOMPARE(p.keys(), (QStringList{"c", "d"}));
        p.view->setPlace(PaySrc::phone);
        // Both filters apply together: "b" is the one payment by phone, and "none" has already
        // dropped it, so nothing is left and the note for an empty list appears.
        QVERIFY(p.keys().isEmpty());
        QVERIFY(p.view->findChild<QLabel *>("historyNone")->isVisibleTo(p.view));

        // A re-read with the shift keeps the filters and brings the new rows.
        p.view->setPlace(PaySrc::all);
        QJsonArray more = sampleRows();
        // This cash-out carries a mark of its own and still passes the filter "none", so the kept
        // filter can be told from a reset one: three rows remain out of five.
        more.append(row("e", "CASH", 200, {{"out", true}, {"outMark", "owner"}}));
        t.backend.on("GET", "/api/cash/history", 200, history(more, 0));
        // The test refreshes the shift and not the block: the block has to notice and read its
        // history again.
        shiftController().refresh();
        QVERIFY(waitUntil([&] { return p.keys().size() == 3; }));
        QCOMPARE(p.view->filter(), QStringLiteral("none"));
        QCOMPARE(p.keys(), (QStringList{"c", "d", "e"}));
        // The new answer counts 0 unmarked cash-outs, so the box goes away while the filter stays.
        QVERIFY(!p.view->findChild<QWidget *>("unmarkedOuts")->isVisibleTo(p.view));
    }

    void rowLooks()
    {
        TestScope t;
        // Three rows whose looks must differ: one from before the shift opened, one taken out of
        // the till, and one compensated and already marked.
        t.backend.on("GET", "/api/cash/history", 200,
                     history({row("a", "CASH", 1500, {{"beforeOpen", true}, {"markable", true}}),
                              row("c", "CASH", -5000, {{"out", true}, {"markable", true}, {"mark", "?"}}),
                              row("d", "CASH", 300, {{"nonMoney", "comp"}, {"mark", "Компенсация"}})}));
        HistoryPage p(t);
        QVERIFY(waitUntil([&] { return p.ready(); }));
        auto *before = p.view->findChild<ShiftPayRow *>("pay_a");
        // A payment from before the opening is struck through yet can still be refunded, so the
        // line does not mean that the payment is void.
        QVERIFY(before->findChild<QLabel *>("payAmount")->font().strikeOut());
        QVERIFY(before->findChild<QAbstractButton *>("payRefund"));
        auto *out = p.view->findChild<ShiftPayRow *>("pay_c");
        QVERIFY(!out->findChild<QLabel *>("payAmount")->font().strikeOut());
        // The label's colour is read from its palette, so a style sheet in place of the palette
        // would break these checks.
        QCOMPARE(out->findChild<QLabel *>("payAmount")->palette().color(QPalette::WindowText), Tl::red);
        QCOMPARE(out->findChild<QLabel *>("payMark")->palette().color(QPalette::WindowText), Tl::amber);
        // Money taken out is no payment by a guest, so it has no refund; neither has the
        // compensated row, where no money came in.
        QVERIFY(!out->findChild<QAbstractButton *>("payRefund"));
        auto *comp = p.view->findChild<ShiftPayRow *>("pay_d");
        QCOMPARE(comp->findChild<QLabel *>("payMark")->palette().color(QPalette::WindowText), Tl::bronze);
        // The row has no "markable", so it shows its mark but offers no button to set another.
        QVERIFY(!comp->findChild<QAbstractButton *>("payMarkBtn"));
        QVERIFY(!comp->findChild<QAbstractButton *>("payRefund"));
    }

    void historyFailureShowsTheError()
    {
        TestScope t;
        t.backend.on("GET", "/api/cash/history", 500, QJsonObject{{"message", "Сервер недоступен"}});
        HistoryPage p(t);
        // The error is waited for first; checked at once, the missing rows could just mean that
        // the answer had not come yet.
        QVERIFY(waitUntil([&] { return p.view->findChild<QWidget *>("historyError") != nullptr; }));
        QVERIFY(!p.ready());
    }

    // The type the sheet opens with is derived from the row: a cash-out starts at "owner", and a
    // row whose mark says that the method was changed starts at "method". The title follows the
    // same choice.
    void markOpensWithItsType_data()
    {
        QTest::addColumn<QJsonObject>("row");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("title");
        QTest::newRow("cash-out") << row("c", "CASH", -5000, {{"out", true}, {"markable", true}}) << "owner"
                                  << "На что взяли из кассы Langame?";
        QTest::newRow("method changed") << row("a", "CASH", 1500, {{"mark", "Способ оплаты изменён"}}) << "method"
                                        << "Что это было?";
    }
    void markOpensWithItsType()
    {
        // This local hides the helper row() for the rest of the slot, so history({row}) below
        // wraps the fetched object.
        QFETCH(QJsonObject, row);
        QFETCH(QString, type);
        QFETCH(QString, title);
        TestScope t;
        t.backend.on("GET", "/api/employees", 200, staff());
        t.backend.on("GET", "/api/tabs", 200, QJsonObject{{"open", QJsonArray{}}});
        t.signIn("CASHIER", kCashier);
        SheetPage page;
        const ShiftHistory h = ShiftHistory::fromJson(history({row}));
        showMark(&page.host, h.rows.first(), h);
        QVERIFY(waitUntil([&] { return page.sheet<MarkSheet>() != nullptr; }));
        MarkSheet *s = page.sheet<MarkSheet>();
        QCOMPARE(s->draft().type, type);
        // The chips and the draft must agree from the start, since the draft is what the sheet
        // saves.
        QCOMPARE(s->findChild<PickChips *>("markType")->selected().toString(), type);
        QCOMPARE(s->findChild<QLabel *>("sheetTitle")->text(), title);
        // A cash-out never asks who took it; "method" asks for the method.
        QVERIFY(!s->findChild<PickChips *>("markWho"));
        QCOMPARE(s->findChild<PickChips *>("markMethod") != nullptr, type == QLatin1String("method"));
        // Nothing has been filled in, so the sheet must stop at its own check. Which question is
        // open depends on the type, hence two error texts, and the count of 0 below shows that the
        // back end was not asked.
        s->submit();
        QVERIFY(waitUntil([&] { return s->error().has_value(); }));
        QCOMPARE(*s->error(), type == QLatin1String("method") ? QStringLiteral("Выберите способ")
                                                             : QStringLiteral("Напишите, на что взяли деньги"));
        QCOMPARE(t.backend.count("POST", "/api/cash/mark"), 0);
    }

    void markWithoutEmployeesTellsAndStaysShut()
    {
        TestScope t;
        // The sheet is not opened without the employees: the back end's message goes into a toast
        // over the page instead.
        t.backend.on("GET", "/api/employees", 500, QJsonObject{{"message", "Нет доступа к сотрудникам"}});
        t.signIn("CASHIER", kCashier);
        SheetPage page;
        const ShiftHistory h = ShiftHistory::fromJson(history(sampleRows()));
        showMark(&page.host, h.rows.first(), h);
        QVERIFY(waitUntil([&] { return Toast::current(&page.host) != nullptr; }));
        QCOMPARE(Toast::current(&page.host)->text(), QStringLiteral("Нет доступа к сотрудникам"));
        QVERIFY(page.noSheet());
    }

    void markReadsTheBillsFirst()
    {
        TestScope t;
        t.backend.on("GET", "/api/employees", 200, staff(false));
        t.backend.on("GET", "/api/tabs", 200,
                     QJsonObject{{"open", QJsonArray{billRecord(QJsonObject{{"id", 201}, {"guest", "Арман"}, {"pcId", "12"}},
                                                                true)}}});
        t.signIn("CASHIER", kCashier);
        SheetPage page;
        // "nonMoney" set to "later" is what makes the sheet ask for a bill, and so what makes the
        // open bills matter before it opens.
        const ShiftHistory h = ShiftHistory::fromJson(history({row("a", "CASH", 1500, {{"markable", true},
                                                                                       {"nonMoney", "later"}})}));
        showMark(&page.host, h.rows.first(), h);
        QVERIFY(waitUntil([&] { return page.sheet<MarkSheet>() != nullptr; }));
        MarkSheet *s = page.sheet<MarkSheet>();
        auto *bills = s->findChild<PickChips *>("markBill");
        QVERIFY(bills);
        QVERIFY(s->findChild<QLineEdit *>("markGuest"));
        s->findChild<QLineEdit *>("markGuest")->setText("Гость с ПК");
        // Raises the chips' signal directly, with the bill's id as text, so the test needs no
        // chip's position on screen.
        Q_EMIT bills->picked(QStringLiteral("201"));
        // A chosen bill already has its guest, so the field for a name goes away. The sheet
        // redraws itself later, hence the wait.
        QVERIFY(waitUntil([&] { return !s->findChild<QLineEdit *>("markGuest"); }));
        // The chips are looked up anew because the redraw may have replaced them; the pointer
        // taken earlier is not used again. An empty pick means no bill.
        Q_EMIT s->findChild<PickChips *>("markBill")->picked(QString());
        QVERIFY(waitUntil([&] { return s->findChild<QLineEdit *>("markGuest") != nullptr; }));
        // The name typed before the detour is back, so it is kept outside the field that was
        // removed.
        QCOMPARE(s->findChild<QLineEdit *>("markGuest")->text(), QStringLiteral("Гость с ПК"));
    }

    // Without the open bills a mark could open a second bill: a failed read
    // is said with «Повторить», and the sheet opens once they are read.
    void markTellsWhenTheBillsFail()
    {
        TestScope t;
        t.backend.on("GET", "/api/employees", 200, staff(false));
        t.backend.on("GET", "/api/tabs", 500, QJsonObject{{"message", "Счета недоступны"}});
        t.signIn("CASHIER", kCashier);
        SheetPage page;
        const ShiftHistory h = ShiftHistory::fromJson(history({row("a", "CASH", 1500, {{"markable", true},
                                                                                       {"nonMoney", "later"}})}));
        showMark(&page.host, h.rows.first(), h);
        QVERIFY(waitUntil([&] { return page.sheet<ConfirmDialog>() != nullptr; }));
        auto *ask = page.sheet<ConfirmDialog>();
        // The message is searched for in all the dialog's labels, so the test does not depend on
        // which of them carries it.
        bool told = false;
        for (const QLabel *l : ask->findChildren<QLabel *>())
            told = told || l->text() == QStringLiteral("Счета недоступны");
        QVERIFY(told);
        QVERIFY(!page.sheet<MarkSheet>());

        t.backend.on("GET", "/api/tabs", 200,
                     QJsonObject{{"open", QJsonArray{billRecord(QJsonObject{{"id", 201}, {"guest", "Арман"}, {"pcId", "12"}},
                                                                true)}}});
        // The route answers properly by now, so one press has to read the bills again and go on to
        // the sheet by itself.
        ask->findChild<QAbstractButton *>("markBillsRetry")->click();
        QVERIFY(waitUntil([&] { return page.sheet<MarkSheet>() != nullptr; }));
        QVERIFY(page.sheet<MarkSheet>()->findChild<PickChips *>("markBill"));
    }

    void markSaveFailsThenSucceeds()
    {
        TestScope t;
        t.backend.on("GET", "/api/shift/current", 200, openShift());
        t.backend.on("GET", "/api/employees", 200, staff(false));
        t.backend.on("GET", "/api/tabs", 200, QJsonObject{{"open", QJsonArray{}}});
        t.backend.on("GET", "/api/cash/history", 200, history(sampleRows()));
        // The first save is turned down with a message, so one sheet goes through both outcomes.
        t.backend.on("POST", "/api/cash/mark", 409, QJsonObject{{"message", "Оплата уже отмечена"}});
        t.signIn("CASHIER", kCashier);
        SheetPage page;
        const ShiftHistory h = ShiftHistory::fromJson(history(sampleRows()));
        showMark(&page.host, h.rows.first(), h);
        QVERIFY(waitUntil([&] { return page.sheet<MarkSheet>() != nullptr; }));
        MarkSheet *s = page.sheet<MarkSheet>();
        // Compensation with a reason, then the owner: the reason stays home.
        Q_EMIT s->findChild<PickChips *>("markType")->picked(MarkType::comp);
        // The reason chips appear when the sheet redraws for the new type; to pick one sooner
        // would dereference a null pointer.
        QVERIFY(waitUntil([&] { return s->findChild<PickChips *>("markReason") != nullptr; }));
        Q_EMIT s->findChild<PickChips *>("markReason")->picked(QStringLiteral("power"));
        Q_EMIT s->findChild<PickChips *>("markType")->picked(MarkType::owner);
        // Waits for the draft and the redraw both, so that the save below cannot run on a
        // half-changed sheet.
        QVERIFY(waitUntil([&] { return s->draft().type == MarkType::owner && !s->findChild<PickChips *>("markReason"); }));
        // One qualifying employee: no chips, yet the name goes.
        QVERIFY(!s->findChild<PickChips *>("markWho"));

        s->submit();
        QVERIFY(waitUntil([&] { return s->error().has_value(); }));
        QCOMPARE(*s->error(), QStringLiteral("Оплата уже отмечена"));
        // A failed save leaves the sheet open with its draft, so the user can try again without
        // filling it in anew.
        QVERIFY(page.sheet<MarkSheet>());
        // Taken after the failed save and before the good one, so a rise in the count can be put
        // down to the mark that went through.
        const int shiftReads = t.backend.count("GET", "/api/shift/current");

        t.backend.on("POST", "/api/cash/mark", 200, QJsonObject{{"ok", true}});
        s->submit();
        QVERIFY(waitUntil([&] { return page.noSheet(); }));
        QCOMPARE(t.backend.count("POST", "/api/cash/mark"), 2);
        const QList<FakeBackend::Request> posts = t.backend.sent("POST", "/api/cash/mark");
        // The second attempt sends the same body as the first: the failure changed nothing in the
        // draft.
        QCOMPARE(posts.first().json(), posts.last().json());
        // Compares the whole object, so an extra key fails as well: the reason "power" picked
        // earlier must not be there, while "who" must be, though the sheet never asked for it.
        QCOMPARE(posts.last().json().toObject(),
                 (QJsonObject{{"ids", QJsonArray{"a"}}, {"type", "owner"}, {"who", "Айдар"}}));
        // The shift is read again after the mark, in the background.
        QVERIFY(waitUntil([&] { return t.backend.count("GET", "/api/shift/current") > shiftReads; }));
        QVERIFY(waitUntil([&] { return Toast::current(&page.host) != nullptr; }));
        QCOMPARE(Toast::current(&page.host)->text(), QStringLiteral("Отмечено"));
    }

    void bankSheetFigures()
    {
        TestScope t;
        // The query is part of the route, so the sheet has to ask for the right method to get an
        // answer. The total has a fraction, which the heading drops: 10000.4 is shown as 10 000.
        t.backend.on("GET", "/api/cash/method?m=BANK", 200,
                     QJsonObject{{"total", 10000.4}, {"count", 2}, {"lgSum", 6000}, {"orvoSum", 0}, {"pcSum", 6000},
                                 {"rows", QJsonArray{QJsonObject{{"src", "телефон"}, {"guest", "Асель"},
                                                                 {"phone", "77012345678"}, {"amount", 4000}},
                                                     QJsonObject{{"src", "ПК"}, {"pc", 7}, {"amount", 6000}}}},
                                 {"credit", QJsonArray{QJsonObject{{"guest", "Арман"}, {"state", "open"}, {"amount", 1000}},
                                                       QJsonObject{{"guest", "Ерлан"}, {"state", "wait"}, {"amount", 500}},
                                                       QJsonObject{{"guest", "Жанна"}, {"state", "paid"}, {"amount", 300}}}}});
        t.signIn("CASHIER", kCashier);
        SheetPage page;
        showMethodHistory(&page.host, "BANK");
        // The sheet can be there before its figures are, so both are waited for; the first half
        // also guards the second against a null sheet.
        QVERIFY(waitUntil([&] { return page.sheet<SheetForm>() && page.sheet<SheetForm>()->findChild<QLabel *>("methodTotal"); }));
        SheetForm *s = page.sheet<SheetForm>();
        QCOMPARE(s->findChild<QLabel *>("sheetTitle")->text(), QStringLiteral("Kaspi за смену"));
        QCOMPARE(plain(s->findChild<QLabel *>("methodTotal")->text()), QStringLiteral("₸ 10 000"));
        QCOMPARE(plain(s->findChild<RunText *>("figPc")->text()), QStringLiteral("Игровой ПК: ₸ 6 000"));
        // The figures come from the sums in the answer and not from the rows: the list holds a
        // payment of 4000 by phone, yet this line reads 0 because lgSum and pcSum are both 6000.
        QCOMPARE(plain(s->findChild<RunText *>("figPhone")->text()), QStringLiteral("Телефон: ₸ 0"));
        QVERIFY(!s->findChild<RunText *>("figOrvo"));
        // lgSum and orvoSum come to 6000 against a total of 10000, so the gap is told.
        QCOMPARE(plain(s->findChild<QLabel *>("figMismatch")->text()), QStringLiteral("в списке ₸ 6 000 из ₸ 10 000"));
        // Credit on open bills is "open" plus "wait", 1000 + 500 = 1500. The waiting 500 is named
        // again as a part of it, and the paid 300 stands apart.
        QCOMPARE(plain(s->findChild<RunText *>("creditOnBills")->text()), QStringLiteral("Сейчас на открытых счетах: ₸ 1 500"));
        QCOMPARE(plain(s->findChild<RunText *>("creditWaiting")->text()), QStringLiteral("из них не пробито в Langame: ₸ 500"));
        QCOMPARE(plain(s->findChild<RunText *>("creditPaid")->text()), QStringLiteral("Счёт уже оплачен: ₸ 300"));
        const QList<QLabel *> details = s->findChildren<QLabel *>("payDetails");
        QCOMPARE(plain(details.first()->text()), QStringLiteral("Асель · +7 701 234 56 78"));
        // The computer's number is padded to two digits, and a row without a guest or a phone
        // shows just that.
        QCOMPARE(details.last()->text(), QStringLiteral("ПК 07"));
        // Only the four methods open a sheet.
        showMethodHistory(&page.host, "FREEDOM");
        QCOMPARE(SheetHost::openOver(&page.host).size(), 1);
    }

    void cashSheetHasNoPlaceFigures()
    {
        TestScope t;
        // Here lgSum and orvoSum make 300 + 200 = 500, the same as the total, so no mismatch is
        // told. The pcSum of 9 is a trap: cash has no line for it, so the figure must not appear.
        t.backend.on("GET", "/api/cash/method?m=CASH", 200,
                     QJsonObject{{"total", 500}, {"count", 1}, {"lgSum", 300}, {"orvoSum", 200}, {"pcSum", 9}});
        t.signIn("CASHIER", kCashier);
        SheetPage page;
        showMethodHistory(&page.host, "CASH");
        QVERIFY(waitUntil([&] { return page.sheet<SheetForm>() && page.sheet<SheetForm>()->findChild<QLabel *>("methodTotal"); }));
        SheetForm *s = page.sheet<SheetForm>();
        QVERIFY(!s->findChild<RunText *>("figPc"));
        QVERIFY(s->findChild<RunText *>("figOrvo"));
        QVERIFY(!s->findChild<QLabel *>("figMismatch"));
        // The answer has no "rows" and no "credit": the first gives the note for an empty list,
        // the second leaves the credit box out altogether.
        QVERIFY(s->findChild<QLabel *>("methodNone"));
        QVERIFY(!s->findChild<QWidget *>("creditBox"));
    }

    // The two widths on either side of the limit: 760 is the first that gets the table, 759 the
    // last that gets cards.
    void reconWidthRule_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("table");
        QTest::newRow("759") << 759 << false;
        QTest::newRow("760") << 760 << true;
    }
    void reconWidthRule()
    {
        QFETCH(int, width);
        QFETCH(bool, table);
        // The comparison is given pointers to these sets, so they are declared before it and
        // outlive it.
        QSet<QString> a, b;
        ReconCompare compare(&a, &b);
        compare.setData(Recon::fromJson(QJsonObject{{"open", true}, {"ready", true}}));
        compare.resize(width, 400);
        compare.show();
        // Waits until the widget has taken in its new size. After that exactly one of the two
        // layouts may exist, so a switch must remove the other and not just hide it.
        QVERIFY(waitUntil([&] { return compare.wide() == table; }));
        QCOMPARE(compare.findChild<QWidget *>("reconTable") != nullptr, table);
        QCOMPARE(compare.findChild<QWidget *>("reconCards") != nullptr, !table);
    }

    // A shift just closed still shows the figures the back end counted,
    // under the note that it is closed.
    void reconClosedButCounted_data()
    {
        QTest::addColumn<bool>("open");
        QTest::addColumn<bool>("ready");
        QTest::addColumn<bool>("note");
        QTest::addColumn<bool>("body");
        // The four rows are the whole truth table: the note is missing only when the shift is open
        // and counted, while the figures follow "ready" alone.
        QTest::newRow("open, counted") << true << true << false << true;
        QTest::newRow("closed, counted") << false << true << true << true;
        QTest::newRow("closed, not counted") << false << false << true << false;
        QTest::newRow("open, not counted") << true << false << true << false;
    }
    void reconClosedButCounted()
    {
        QFETCH(bool, open);
        QFETCH(bool, ready);
        QFETCH(bool, note);
        QFETCH(bool, body);
        TestScope t;
        t.backend.on("GET", "/api/recon", 200, QJsonObject{{"open", open}, {"ready", ready}});
        ReconScreen screen;
        screen.resize(1000, 700);
        screen.show();
        // The body is built in all four cases, so it marks the moment when the presence or absence
        // of the note and the figures can be judged.
        QVERIFY(waitUntil([&] { return screen.findChild<QWidget *>("reconBody") != nullptr; }));
        QCOMPARE(screen.findChild<QWidget *>("reconNote") != nullptr, note);
        QCOMPARE(screen.findChild<QWidget *>("reconStats") != nullptr, body);
    }

    void reconLinesStayOpenAcrossReloads()
    {
        TestScope t;
        // The difference by method, which agrees with the two sides below: 1000 against 1300 in
        // cash is -300. FREEDOM is zero in all three objects, which is what removes its column.
        const QJsonObject acc{{"total", -300}, {"CASH", -300}, {"POS", 0}, {"BANK", 0}, {"FREEDOM", 0}};
        QJsonObject recon{{"open", true},
                          {"ready", true},
                          {"diff", -300},
                          {"unexplained", true},
                          {"lg", QJsonObject{{"total", 1300}, {"CASH", 1300}, {"POS", 0}, {"BANK", 0}, {"FREEDOM", 0}}},
                          {"orvo", QJsonObject{{"total", 1000}, {"CASH", 1000}, {"POS", 0}, {"BANK", 0}, {"FREEDOM", 0}}},
                          {"rows", QJsonArray{QJsonObject{{"key", "rest"}, {"title", "Необъяснённая разница"}, {"acc", acc}}}}};
        t.backend.on("GET", "/api/recon", 200, recon);
        t.signIn("CASHIER", kCashier);
        ReconScreen screen;
        screen.resize(1200, 800);
        screen.show();
        QVERIFY(waitUntil([&] { return screen.findChild<QWidget *>("recon_rest") != nullptr; }));
        // At 1200 the comparison is past its width limit, so the lines are in the table; the check
        // for a missing column would mean nothing in the cards.
        QVERIFY(waitUntil([&] { return screen.compare() && screen.compare()->wide(); }));
        // Three method columns: Freedom is 0 everywhere.
        QVERIFY(!screen.findChild<QWidget *>("reconCol_FREEDOM"));
        QTest::mouseClick(screen.findChild<QWidget *>("recon_rest"), Qt::LeftButton);
        // The open state is published as a property on the line, so the test can read it without
        // knowing the line's class.
        QVERIFY(waitUntil([&] { return screen.findChild<QWidget *>("recon_rest")->property("open").toBool(); }));
        QVERIFY(screen.findChild<QWidget *>("recon_rest")->findChild<QWidget *>("reconItems"));

        // Changes a figure, so the reload brings data that differs from what is on the page and
        // has to be drawn.
        recon.insert("diff", -400);
        t.backend.on("GET", "/api/recon", 200, recon);
        const int reads = t.backend.count("GET", "/api/recon");
        reconProvider().refresh();
        QVERIFY(waitUntil([&] { return t.backend.count("GET", "/api/recon") > reads; }));
        QVERIFY(waitUntil([&] { return screen.findChild<QWidget *>("recon_rest") != nullptr; }));
        // The line is looked up afresh, since a reload may build new widgets; what was open has to
        // be carried over by something other than the widget.
        QVERIFY(screen.findChild<QWidget *>("recon_rest")->property("open").toBool());
        // The screen keeps the row's key "rest", not the widget's name "recon_rest", so the state
        // holds for whichever widget draws that row.
        QVERIFY(screen.expanded().contains("rest"));

        // A reload that fails leaves the figures on the page.
        t.backend.on("GET", "/api/recon", 500, QJsonObject{{"message", "Нет связи"}});
        reconProvider().refresh();
        // The first refresh raised the count past "reads", so one more is needed to know that this
        // second request went out.
        QVERIFY(waitUntil([&] { return t.backend.count("GET", "/api/recon") > reads + 1; }));
        // Nothing on the page is expected to change, so there is no sign to wait for; the failed
        // answer must have been delivered before the checks below mean anything.
        t.drainAnswers();
        QVERIFY(screen.findChild<QWidget *>("recon_rest"));
        QVERIFY(!screen.findChild<QWidget *>("reconError"));
    }
};

// Supplies main() with a QApplication for the widgets; the moc output is included because the test
// class lives in this .cpp file.
QTEST_MAIN(TestMoneyScreens)
#include "tst_money_screens.moc"
