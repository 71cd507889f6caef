// Money review against the sample club: the shift's payments add up with
// the shift the dashboard shows, a mark moves money out of the shift and
// back, the rights hold, the method histories add up, and the cashier's
// walk: the history tab, the Langame cash-out marked, the tiles changed.

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "core/data/cash_history.h"
#include "core/data/history.h"
#include "core/data/pay_method.h"
#include "core/data/recon.h"
#include "core/data/shift_state.h"
#include "core/shift.h"
#include "screens/cash/mark_sheet.h"
#include "screens/cash/shift_history.h"
#include "screens/cash/shift_screen.h"
#include "support/demo_call.h"
#include "support/demo_scope.h"
#include "widgets/async_view.h"
#include "widgets/form_fields.h"
#include "widgets/sheet.h"
#include "widgets/sheet_form.h"
#include "widgets/tiles.h"
#include "widgets/toast.h"

namespace {

// Each call fetches the history again, so a result is a snapshot. The mark tests keep one from
// before the write and compare it with one fetched after.
ShiftHistory historyOf(Api &api)
{
    return ShiftHistory::fromJson(call(api, "GET", "/api/cash/history").body);
}

// Walks summary, then byMethod, then the method's own key. A missing key at any step gives 0
// rather than an error, so a method the back end leaves out reads as no money taken.
qint64 byMethod(Api &api, const QString &method)
{
    const QJsonObject st = call(api, "GET", "/api/shift/current").body.toObject();
    return st.value("summary").toObject().value("byMethod").toObject().value(method).toInteger();
}

// Adds the rows up on this side, as a second road to the figure byMethod reads from the back end.
// Rows from before the shift opened are in the history but are left out of the sum.
qint64 counted(const ShiftHistory &h, const QString &method)
{
    qint64 sum = 0;
    for (const ShiftPay &r : h.rows)
        if (ShiftPays::payOk(r, method) && !r.beforeOpen)
            sum += r.amount;
    return sum;
}

// Gives the first match in row order, or nullptr. The pointer leads into h.rows, so the history
// has to be kept in a named variable for as long as the row is used; a temporary would leave it
// dangling.
const ShiftPay *findRow(const ShiftHistory &h, std::function<bool(const ShiftPay &)> pick)
{
    for (const ShiftPay &r : h.rows)
        if (pick(r))
            return &r;
    return nullptr;
}

} // namespace

// The tests that mark a row take their starting figures from the scope they have just opened and
// then check differences, so they don't depend on the sample's exact amounts. The first test is
// stricter: it pins the shift number and the one unmarked cash-out.
class TestMoneyDemo : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this once, before the first test function.
    void initTestCase() { startScopesStill(); }

    void historyAddsUpWithTheShift()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(4));
        const ShiftHistory h = historyOf(*demo.api);
        QCOMPARE(h.number, 42);
        // A floor, not an exact count: rows added to the sample don't break the test, but a
        // history that comes back nearly empty does.
        QVERIFY(h.rows.size() >= 30);
        for (const QString m : {"CASH", "BANK", "POS"}) {
            // The left side is summed here from the rows and the right side comes from the shift's
            // summary, so a row counted by one and not by the other shows up as a difference.
            QCOMPARE(counted(h, m), byMethod(*demo.api, m));
            const QString path = "/api/cash/method?m=" + m;
            const MethodHistory mh = MethodHistory::fromJson(call(*demo.api, "GET", path).body, path);
            QCOMPARE(mh.total, byMethod(*demo.api, m));
            // The two parts have to make up the whole: a payment that fell into neither, or into
            // both, would break the sum.
            QCOMPARE(mh.lgSum + mh.orvoSum, mh.total);
        }
        QCOMPARE(h.tiles.cash, byMethod(*demo.api, "CASH"));
        // The sample holds exactly one unmarked cash-out. Marking it brings the count from 1 to 0,
        // which is what the cashier's walk needs for the amber box to go.
        QCOMPARE(h.tiles.unmarkedOuts, 1);
        // The sample holds every kind the page tells apart.
        QVERIFY(findRow(h, [](const ShiftPay &r) { return r.kind == PayKind::bar && !r.lines.isEmpty(); }));
        QVERIFY(findRow(h, [](const ShiftPay &r) { return r.kind == PayKind::debt; }));
        QVERIFY(findRow(h, [](const ShiftPay &r) { return r.nonMoney == MarkType::comp; }));
        // Without such a row, the exclusion in counted would have nothing to leave out and the
        // sums above would not test it.
        QVERIFY(findRow(h, [](const ShiftPay &r) { return r.beforeOpen; }));
        QVERIFY(findRow(h, [](const ShiftPay &r) { return r.src == PaySrc::pc; }));
        QVERIFY(findRow(h, [](const ShiftPay &r) { return r.src == PaySrc::phone; }));
        QVERIFY(h.compReasons.contains({QStringLiteral("pc_broken"), QStringLiteral("Сломался ПК")}));
        // Bar lines add up to what was paid.
        for (const ShiftPay &r : h.rows) {
            // The sum starts afresh for each row. A row without lines passes whatever its amount,
            // since only a row with lines can be compared with them.
            qint64 sum = 0;
            for (const auto &l : r.lines)
                sum += l.amount;
            QVERIFY(r.lines.isEmpty() || sum == r.amount);
        }
    }

    // A Langame cash-out said to be taken for something moves into «Не
    // деньги», as the sheet says; "Не отмечено" takes it out again.
    void markedCashOutIsNotMoney_data()
    {
        QTest::addColumn<QString>("type");
        // True when the type moves the amount into the non-money tile, false when it leaves the
        // row unmarked.
        QTest::addColumn<bool>("counted");
        QTest::newRow("club expense") << "expense" << true;
        QTest::newRow("the director took") << "owner" << true;
        QTest::newRow("other") << "other" << true;
        QTest::newRow("not marked") << "sale" << false;
    }
    void markedCashOutIsNotMoney()
    {
        QFETCH(QString, type);
        // Inside this function the flag hides the helper of the same name, so the sums by method
        // come from byMethod here.
        QFETCH(bool, counted);
        DemoScope demo;
        QVERIFY(demo.signIn(4));
        const ShiftHistory h = historyOf(*demo.api);
        // Picks a cash-out nobody has marked yet. It points into h, which also keeps the tiles
        // from before the mark.
        const ShiftPay *out = findRow(h, [](const ShiftPay &r) { return r.out && !r.outMark; });
        QVERIFY(out);
        // A cash-out carries a negative amount, and the tile check below relies on it: an out of
        // -3000 has to raise the tile by 3000, hence the minus in front of the amount there.
        QVERIFY(out->amount < 0);
        const qint64 cash = byMethod(*demo.api, "CASH");
        MarkDraft d;
        // The draft holds its own copy of the row as it was before any mark. The second request
        // below sends the same draft with only the type changed.
        d.row = *out;
        d.type = type;
        d.note = QStringLiteral("Вода для кулера");
        QCOMPARE(call(*demo.api, "POST", "/api/cash/mark", markBody(d)).status, 200);
        const ShiftHistory after = historyOf(*demo.api);
        QCOMPARE(after.tiles.nonMoney, h.tiles.nonMoney + (counted ? -out->amount : 0));
        // A type that counts takes one off the unmarked outs. The sale type leaves the number
        // alone, as the row is still unmarked.
        QCOMPARE(after.tiles.unmarkedOuts, h.tiles.unmarkedOuts - (counted ? 1 : 0));
        // The desk's own cash is not touched: the money left Langame's drawer.
        QCOMPARE(byMethod(*demo.api, "CASH"), cash);
        // The sale case has marked nothing, so there is nothing to take back.
        if (!counted)
            return;
        // The tile has to return to its very first value. If the second request added to the first
        // mark instead of replacing it, the amount would still be in the tile.
        d.type = QStringLiteral("sale");
        QCOMPARE(call(*demo.api, "POST", "/api/cash/mark", markBody(d)).status, 200);
        QCOMPARE(historyOf(*demo.api).tiles.nonMoney, h.tiles.nonMoney);
    }

    // One cash sale is marked twice, first as taken by the director, then as paid by another
    // method. The second mark has to replace the first, so cash drops by the sale once, not twice.
    void markMovesMoneyAndBack()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(4));
        const ShiftHistory h = historyOf(*demo.api);
        // The filter leaves plain money in: a positive cash payment, not already non-money, that
        // may be marked. Its whole amount is therefore in the cash figure and can be taken out of
        // it.
        const ShiftPay *sale = findRow(h, [](const ShiftPay &r) {
            return r.method == PayMethod::cash && !r.nonMoney && !r.out && r.amount > 0 && r.markable;
        });
        QVERIFY(sale);
        const qint64 cash = byMethod(*demo.api, "CASH");
        MarkDraft d;
        d.row = *sale;
        d.type = MarkType::owner;
        d.who = QStringLiteral("Айдар Сеитов");
        QCOMPARE(call(*demo.api, "POST", "/api/cash/mark", markBody(d)).status, 200);
        // With 50 000 in cash and a sale of 2 000, cash becomes 48 000 and the non-money tile
        // below gains the same 2 000, so nothing is lost on the way.
        QCOMPARE(byMethod(*demo.api, "CASH"), cash - sale->amount);
        const ShiftHistory after = historyOf(*demo.api);
        QCOMPARE(after.tiles.cash, cash - sale->amount);
        QCOMPARE(after.tiles.nonMoney, h.tiles.nonMoney + sale->amount);
        // The old row lives in the first snapshot and never changes, so the marked one is looked
        // up again in the new snapshot by its key.
        const ShiftPay *marked = findRow(after, [&](const ShiftPay &r) { return r.key == sale->key; });
        QCOMPARE(marked->nonMoney, std::optional<QString>(MarkType::owner));
        QCOMPARE(marked->mark, QStringLiteral("Взял директор: Айдар Сеитов"));

        // Really paid by Kaspi: the money moves between methods.
        d.type = MarkType::method;
        d.method = PayMethod::bank;
        // Read after the first mark and before the second, so the difference checked below is the
        // second mark's alone.
        const qint64 bank = byMethod(*demo.api, "BANK");
        QCOMPARE(call(*demo.api, "POST", "/api/cash/mark", markBody(d)).status, 200);
        QCOMPARE(byMethod(*demo.api, "CASH"), cash - sale->amount);
        QCOMPARE(byMethod(*demo.api, "BANK"), bank + sale->amount);
        const ShiftHistory movedHistory = historyOf(*demo.api);
        // Found by its ids here, not by its key as above. The history has a name of its own
        // because the row points into it.
        const ShiftPay *moved = findRow(movedHistory, [&](const ShiftPay &r) { return r.ids == sale->ids; });
        QVERIFY(moved);
        QCOMPARE(Marks::typeOf(*moved), MarkType::method);

        // Refusals the sheet would have caught are the back end's too.
        d.type = MarkType::paid;
        QCOMPARE(call(*demo.api, "POST", "/api/cash/mark", markBody(d)).status, 400);
    }

    void rights()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(7)); // the cleaner
        QCOMPARE(call(*demo.api, "GET", "/api/cash/history").status, 403);
        QCOMPARE(call(*demo.api, "GET", "/api/recon").status, 403);
        // The id is made up. It doesn't need to exist, as the answer expected is about the user's
        // rights and not about the row.
        QCOMPARE(call(*demo.api, "POST", "/api/cash/mark", QJsonObject{{"ids", QJsonArray{"x"}}, {"type", "sale"}}).status,
                 403);
    }

    void reconAndBonus()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(4));
        const Recon r = Recon::fromJson(call(*demo.api, "GET", "/api/recon").body);
        QVERIFY(r.ready);
        QVERIFY(r.unexplained);
        QCOMPARE(ReconText::methods(r).size(), 3);
        QCOMPARE(r.orvo.total, byMethod(*demo.api, "CASH") + byMethod(*demo.api, "POS") + byMethod(*demo.api, "BANK"));
        qint64 causes = 0;
        for (const ReconRow &row : r.rows)
            causes += row.acc.total;
        // The causes are added with their signs and have to bridge the two totals: 100 000 on one
        // side and causes of 4 000 give 104 000 on the other, and the difference checked next is
        // that same 4 000.
        QCOMPARE(r.lg.total + causes, r.orvo.total);
        QCOMPARE(r.diff, causes);
        QVERIFY(!r.missing.isEmpty() && !r.dups.isEmpty());
        QVERIFY(r.workShift.has_value());
        const BonusHistory b = BonusHistory::fromJson(call(*demo.api, "GET", "/api/cash/bonus").body, "b");
        // Checked before the first entry is read, since first() on an empty list is not allowed.
        QVERIFY(b.list.size() >= 5);
        QVERIFY(b.list.first().automatic);
        // The employees list holds a suspended manager, who took nothing.
        const QStringList takers = Marks::takers(finish(loadEmployees()));
        // The two checks belong together: an empty list would pass this one, and a list with
        // nobody filtered out would pass the next.
        QVERIFY(!takers.contains(QStringLiteral("Сергей Ли")));
        QVERIFY(takers.contains(QStringLiteral("Мария Ким")));
    }

    // The cashier opens the history tab, marks the Langame cash-out as the
    // owner's, and sees the amber box go and the row say so.
    void cashierMarksTheCashOut()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(4));
        ShiftScreen screen;
        screen.resize(1280, 720);
        screen.show();
        // The page appears only once the screen has its data, so each step of the walk waits for
        // what the step before it brings up.
        QVERIFY(waitUntil([&] { return qobject_cast<ShiftPage *>(screen.body()->view()) != nullptr; }));
        qobject_cast<ShiftPage *>(screen.body()->view())->selectTab("history");
        QVERIFY(waitUntil([&] { return screen.findChild<ShiftHistoryView *>() != nullptr; }));
        // This view is read until the end of the test, so the refresh after the mark has to fill
        // it again, not put a new one in its place.
        auto *view = screen.findChild<ShiftHistoryView *>();
        QVERIFY(waitUntil([&] {
            auto *amber = view->findChild<QWidget *>("unmarkedOuts");
            return amber && amber->isVisibleTo(view);
        }));
        // Set before the search, since the loop below can find only the row widgets the view has
        // built under this filter.
        view->setFilter(PayFilter::none);
        // The widget's name is the row's key after "pay_"; the same key, x-out-1, finds the row's
        // data at the end.
        ShiftPayRow *out = nullptr;
        QVERIFY(waitUntil([&] {
            for (ShiftPayRow *r : view->findChildren<ShiftPayRow *>())
                if (r->objectName() == QLatin1String("pay_x-out-1"))
                    out = r;
            return out != nullptr;
        }));
        out->findChild<QAbstractButton *>("payMarkBtn")->click();
        QVERIFY(waitUntil([&] {
            const auto open = SheetHost::openOver(&screen);
            return !open.isEmpty() && open.last()->findChild<MarkSheet *>();
        }));
        auto *sheet = SheetHost::openOver(&screen).last()->findChild<MarkSheet *>();
        // The test picks no type: for a cash-out the sheet opens with the owner's already chosen,
        // and submit sends that.
        QCOMPARE(sheet->draft().type, MarkType::owner);
        sheet->findChild<QLineEdit *>("markNote")->setText("Айдар взял на закуп");
        sheet->submit();
        QVERIFY(waitUntil([&] { return Toast::current(&screen) && Toast::current(&screen)->text() == "Отмечено"; }));
        // The box is hidden, not deleted, so it can still be found here.
        QVERIFY(waitUntil([&] { return !view->findChild<QWidget *>("unmarkedOuts")->isVisibleTo(view); }));
        // The rows come in again after the write, hence the wait. The key stays the same through
        // the mark, and only the start of the text is compared.
        QVERIFY(waitUntil([&] {
            const auto rows = view->shownRows();
            for (const ShiftPay &r : rows)
                if (r.key == QLatin1String("x-out-1"))
                    return r.outMark == MarkType::owner && r.mark.startsWith(QStringLiteral("Взял директор"));
            return false;
        }));
    }
};

QTEST_MAIN(TestMoneyDemo)
#include "tst_money_demo.moc"
