// The shift journal and what stands around it in the shift section: the
// typed journal and its filters, wide and narrow rows, cancelled lines,
// cancelling an operation from its row, the shift team dialog and chooser,
// the section's tabs with the advance tile, and the demo's journal and team.

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include "core/api.h"
#include "core/data/journal.h"
#include "core/errors.h"
#include "core/session.h"
#include "core/shift.h"
#include "screens/cash/cancel_op_sheet.h"
#include "screens/cash/journal_rows.h"
#include "screens/cash/shift_journal.h"
#include "screens/cash/shift_screen.h"
#include "screens/frame/team_dialog.h"
#include "screens/frame/team_chip.h"
#include "screens/wages/advance_sheets.h"
#include "support/demo_scope.h"
#include "support/test_scope.h"
#include "widgets/async_view.h"
#include "widgets/form_fields.h"
#include "widgets/page_tabs.h"
#include "widgets/sheet.h"
#include "widgets/tiles.h"
#include "widgets/toast.h"

namespace {

// These rights let the signed-in user change the shift team (cash:open_shift) and get the close
// form (cash:close_shift). Dropping either one changes what the team and tab tests below expect to
// see.
const QStringList kCashier{"bar:sell_products", "cash:open_shift", "cash:close_shift"};

// Builds one journal row as the back end sends it: a plain cash payment, with the given fields
// laid over it. A test names only what matters to it and the rest stays valid.
QJsonObject jrow(const QString &text, const QJsonObject &fields)
{
    QJsonObject r{{"time", "12:00"}, {"label", "Оплата"}, {"text", text}, {"method", "Наличные"},
                  {"employee", "Алия"}, {"amount", 1000}, {"cancelled", false}, {"tag", "pc"}, {"kind", "in"}};
    // Writing by key replaces a default or adds a new field. So {"method", null} turns the method
    // into null, and "opId" or "split", which the defaults lack, exist only in rows that ask for
    // them.
    for (auto it = fields.begin(); it != fields.end(); ++it)
        r[it.key()] = it.value();
    return r;
}

// One row per thing the filters tell apart; named by their text.
const QJsonArray kRows{
    jrow("cash", {}),
    jrow("short", {{"method", "Лаунж · нал"}, {"tag", "bar"}}),
    jrow("inside a word", {{"method", "Канал продаж"}}),
    jrow("split", {{"method", "Kaspi + нал"}}),
    jrow("pos", {{"method", "POS-терминал"}}),
    jrow("owner goods", {{"label", "Не деньги"}, {"tag", "owner"}, {"method", "товар"}, {"amount", 0}}),
    jrow("treat", {{"label", "Не деньги"}, {"tag", "treat"}, {"method", "без оплаты"}, {"amount", 0}}),
    jrow("debt", {{"label", "Оплата неоплаченного счёта"}, {"tag", "debt"}, {"method", "Freedom"}}),
    jrow("owner cash", {{"label", "Взял директор"}, {"tag", "owner"}, {"method", "Наличные из кассы"},
                        {"amount", -5000}, {"kind", "out"}}),
    jrow("deposit", {{"label", "Внесение"}, {"tag", "deposit"}, {"method", "НАЛИЧНЫЕ"}, {"opId", 501}}),
    jrow("no method", {{"method", QJsonValue::Null}}),
    jrow("refund", {{"label", "Возврат гостю"}, {"tag", "refund"}, {"amount", -1000}, {"kind", "out"}}),
    jrow("defect bonus", {{"label", "Не деньги"}, {"tag", "defect"}, {"method", "нал"}, {"amount", 0},
                          {"kind", "out"}}),
};

// The answer of /api/shift/current for an open shift. The team is keyed by place ("cashier",
// "bartender" and so on), and an empty team means that no place is filled. The single allowed
// operation gives the screen one tile, which newTilesKeepTheJournal later extends to two.
QJsonObject openShift(const QJsonArray &ops = {}, const QJsonObject &team = {})
{
    return {{"shift", QJsonObject{{"id", 42}, {"number", 42}, {"openingCash", 20000}, {"team", team}}},
            {"summary", QJsonObject{{"expectedCash", 20000}}},
            {"allowedOps", QJsonArray{QJsonObject{{"type", "DEPOSIT"}, {"label", "Внесение"}}}},
            {"ops", ops}};
}

// An entry of the shift's own operation list, which is separate from the journal rows: a row
// points to it by opId. The amount here is positive even for an expense, so the row of -3500 pairs
// with an operation of 3500.
QJsonObject cashOp(qint64 id, const QString &label, qint64 amount, bool cancelled = false, bool adjust = false)
{
    return {{"id", id}, {"type", "EXPENSE"}, {"label", label}, {"amount", amount}, {"at", "2026-12-14T10:00:00Z"},
            {"by", "Алия"}, {"cancelled", cancelled}, {"adjust", adjust}};
}

// Sets the three reads the journal and the shift page depend on. It can be called again in the
// middle of a test to change what the next read gets.
void serve(TestScope &t, const QJsonObject &shift, const QJsonValue &journal)
{
    // Drops every route set before, so a test must add its own routes after this call, not before
    // it.
    t.backend.clearRoutes();
    t.backend.on("GET", "/api/settings", 200, QJsonObject{});
    t.backend.on("GET", "/api/shift/current", 200, shift);
    t.backend.on("GET", "/api/cash/journal", 200, journal);
}

// Reduces rows to their texts, which serve as row names in these tests, so one comparison checks
// both which rows are shown and their order.
QStringList texts(const QList<JournalRow> &rows)
{
    QStringList out;
    for (const JournalRow &r : rows)
        out << r.text;
    return out;
}

// The journal on its own, as wide as asked.
struct Shown {
    // Tests create this after the routes and the sign-in, and after their TestScope. Locals are
    // destroyed in reverse order, so the widget goes before the scope it reads from.
    explicit Shown(int width = 1000, int height = 800)
    {
        journal.resize(width, height);
        journal.show();
    }
    // True only while the row list itself is shown. The empty and failed states both give false.
    bool rows() const { return journal.shows() == ShiftJournal::Shows::Rows; }
    // Chips are found by object name: "jk_" plus a key of the kind filter, "jp_" plus a key of the
    // payment filter.
    void click(const QString &chip) { QTest::mouseClick(journal.findChild<QAbstractButton *>(chip), Qt::LeftButton); }
    // Position among the rows now shown, after filtering. It gives -1 when the row is absent or
    // filtered out.
    int indexOf(const QString &text) const { return int(texts(journal.rowsView()->rows()).indexOf(text)); }
    // Takes an index into the shown rows, not into the served ones, and clicks the middle of that
    // row through the widget's own geometry, so the real hit test is used.
    void tapRow(int i)
    {
        JournalRows *v = journal.rowsView();
        QTest::mouseClick(v, Qt::LeftButton, {}, v->rowRect(i).center());
    }
    // The cancel sheet in the topmost sheet over the journal, or null when nothing is open or the
    // open sheet is of another kind. It does not wait, so a caller can check that a tap opened the
    // sheet at once.
    CancelOpSheet *sheet() const
    {
        const auto open = SheetHost::openOver(&journal);
        return open.isEmpty() ? nullptr : open.last()->findChild<CancelOpSheet *>();
    }
    ShiftJournal journal;
};

// Reads the shift (no page follows it here) and waits for an open one.
bool shiftRead()
{
    // The journal reads its rows by itself, but the cancel sheet and the team dialog work from the
    // shift held by the controller. Tests that show no shift page therefore have to start that
    // read themselves. The result must be checked, since false means that the shift never opened.
    shiftProvider().ensureStarted();
    return waitUntil([] { return shiftController().state().open(); });
}

// Body of the latest POST to this path, or an empty object when there was none. The empty result
// differs from each body expected below, so a request that was never sent fails the comparison.
QJsonObject lastPost(const FakeBackend &b, const QString &path)
{
    // Walks back from the newest request. The index is signed, so with no requests it starts at -1
    // and the loop ends at once.
    for (qsizetype i = b.requests.size() - 1; i >= 0; --i)
        if (b.requests[i].method == "POST" && b.requests[i].path == path)
            return b.requests[i].json().toObject();
    return {};
}

} // namespace

// Qt Test runs each private slot as a test, once per table row when a slot of the same name ending
// in _data exists. Each test that needs a back end makes its own scope, so routes and request
// counts start afresh in it. Many cases depend on order: routes first, then sign-in, then the
// widget.
class TestShiftJournal : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { startScopesStill(); }

    // ---- the typed journal ----

    void reader_data()
    {
        // The column types must match the QFETCH types in the test exactly, which is why the
        // answers below are wrapped in QJsonValue and the counts cast to int.
        QTest::addColumn<QJsonValue>("answer");
        QTest::addColumn<int>("rows");      // -1: refused
        QTest::addColumn<QString>("error"); // start of the refusal
        // Doubles as a check that a null method is accepted, since kRows contains the "no method"
        // row.
        QTest::newRow("rows") << QJsonValue(QJsonObject{{"rows", kRows}}) << int(kRows.size()) << "";
        QTest::newRow("no rows key: empty") << QJsonValue(QJsonObject{}) << 0 << "";
        QTest::newRow("rows null: empty") << QJsonValue(QJsonObject{{"rows", QJsonValue::Null}}) << 0 << "";
        // The same rows without the object around them: a bare array is refused even though each
        // row in it is good.
        QTest::newRow("a list, not an object") << QJsonValue(kRows) << -1 << "Неверный ответ сервера";
        // The longer expected start makes this case also check that the refusal names the path
        // that was read.
        QTest::newRow("rows an object") << QJsonValue(QJsonObject{{"rows", QJsonObject{}}}) << -1
                                        << "Неверный ответ сервера: /api/cash/journal";
        QTest::newRow("a row not an object") << QJsonValue(QJsonObject{{"rows", QJsonArray{1}}}) << -1
                                             << "Неверный ответ сервера";
        // Amounts are whole numbers. 10.5 must refuse the whole journal instead of being rounded,
        // as a rounded sum would be shown as if it were true.
        QTest::newRow("amount with a fraction")
            << QJsonValue(QJsonObject{{"rows", QJsonArray{jrow("x", {{"amount", 10.5}})}}}) << -1
            << "Неверный ответ сервера";
        // A number written as text is refused too, although "100" could be converted. The same
        // strictness holds for opId below.
        QTest::newRow("amount as text")
            << QJsonValue(QJsonObject{{"rows", QJsonArray{jrow("x", {{"amount", "100"}})}}}) << -1
            << "Неверный ответ сервера";
        QTest::newRow("opId as text")
            << QJsonValue(QJsonObject{{"rows", QJsonArray{jrow("x", {{"opId", "7"}})}}}) << -1
            << "Неверный ответ сервера";
        // Numbers in text fields are converted (see the next test), but a list has no text form
        // and is refused.
        QTest::newRow("text a list")
            << QJsonValue(QJsonObject{{"rows", QJsonArray{jrow("x", {{"text", QJsonArray{}}})}}}) << -1
            << "Неверный ответ сервера";
    }
    void reader()
    {
        QFETCH(QJsonValue, answer);
        QFETCH(int, rows);
        QFETCH(QString, error);
        try {
            const Journal j = Journal::fromJson(answer);
            // Also catches a refusal that did not happen: the size can never equal -1, so a bad
            // answer that parses fails here.
            QCOMPARE(int(j.rows.size()), rows);
        } catch (const std::exception &e) {
            // A throw is right only for cases marked -1. For the others the test fails and prints
            // the error text.
            QVERIFY2(rows < 0, qPrintable(errorText(e)));
            QVERIFY2(errorText(e).startsWith(error), qPrintable(errorText(e)));
        }
    }

    // Values that are not text show by their text form; absent ones are empty.
    void readerShowsNumbersAsText()
    {
        // Only four fields are sent, so this one row covers both the conversion of 930 and 4 to
        // text and the defaults of all that is left out.
        const Journal j = Journal::fromJson(QJsonObject{
            {"rows", QJsonArray{QJsonObject{{"time", 930}, {"employee", 4}, {"cancelled", true}, {"opId", 12}}}}});
        const JournalRow &r = j.rows.first();
        QCOMPARE(r.time, QStringLiteral("930"));
        QCOMPARE(r.employee, QStringLiteral("4"));
        // A missing amount counts as zero, unlike one of the wrong type, which is refused.
        QCOMPARE(r.amount, 0);
        // The id is optional, so a row without an operation is told apart from one with any id,
        // zero included.
        QCOMPARE(r.opId, std::optional<qint64>(12));
        QVERIFY(r.cancelled);
        QVERIFY(r.label.isEmpty() && r.method.isEmpty());
    }

    // A malformed journal is the block's own failure, in red; the page lives on.
    void malformedAnswerShowsTheFailure()
    {
        TestScope t;
        // Here "rows" is an object instead of an array. The HTTP status is 200, so the failure
        // comes from reading the answer and not from the request.
        serve(t, openShift(), QJsonObject{{"rows", QJsonObject{{"a", 1}}}});
        t.signIn("CASHIER", kCashier);
        Shown s;
        QVERIFY(waitUntil([&] { return s.journal.shows() == ShiftJournal::Shows::Failed; }));
        QVERIFY2(s.journal.note().startsWith("Неверный ответ сервера"), qPrintable(s.journal.note()));
        QVERIFY(!s.journal.rowsView()->isVisible());

        // A good read replaces it.
        serve(t, openShift(), QJsonObject{{"rows", kRows}});
        // Refreshes the journal alone, without a new read of the shift. That is enough to leave
        // the failed state.
        journalProvider().refresh();
        QVERIFY(waitUntil([&] { return s.rows(); }));
    }

    // ---- filters ----

    void filters_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("pay");
        QTest::addColumn<QStringList>("shown");
        // Built from kRows, so a row added there joins this list by itself. The other lists below
        // are written by hand and need the new row wherever its method, tag, label or kind fits.
        const QStringList all = [] {
            QStringList l;
            for (const QJsonValue &v : kRows)
                l << v["text"].toString();
            return l;
        }();
        QTest::newRow("all") << "all" << "all" << all;
        // "Лаунж · нал" and "Kaspi + нал" match because "нал" stands as a word of its own, and
        // "НАЛИЧНЫЕ" matches despite its case. "Канал продаж" only has the letters inside a word
        // and stays out. The "defect bonus" row has the method "нал" but is labelled "Не деньги",
        // so it stays out as well.
        QTest::newRow("cash: stem any case, short word alone, not inside a word, never a non-money row")
            << "all" << "CASH" << QStringList{"cash", "short", "split", "owner cash", "deposit", "refund"};
        // The "split" row here has only a method text and no amounts per method, so it fits both
        // this filter and the cash one.
        QTest::newRow("kaspi") << "all" << "BANK" << QStringList{"split"};
        QTest::newRow("pos") << "all" << "POS" << QStringList{"pos"};
        QTest::newRow("freedom") << "all" << "FREEDOM" << QStringList{"debt"};
        QTest::newRow("no money") << "all" << "none" << QStringList{"owner goods", "treat", "defect bonus"};
        // The tag decides, so the goods worth 0 and the 5000 taken from the drawer appear
        // together.
        QTest::newRow("owner: by tag, money or not") << "all" << "owner" << QStringList{"owner goods", "owner cash"};
        QTest::newRow("treat: by tag") << "all" << "treat" << QStringList{"treat"};
        QTest::newRow("debt: by label") << "all" << "debt" << QStringList{"debt"};
        // Direction comes from the row's "kind" field and not from the sign of the amount: the
        // goods and the treat have amount 0 and still count as incoming. In the same way "defect
        // bonus" counts as outgoing below.
        QTest::newRow("in: by kind") << "in" << "all"
                                     << QStringList{"cash", "short", "inside a word", "split", "pos", "owner goods",
                                                    "treat", "debt", "deposit", "no method"};
        QTest::newRow("out: by kind") << "out" << "all" << QStringList{"owner cash", "refund", "defect bonus"};
        QTest::newRow("deposit: by tag") << "deposit" << "all" << QStringList{"deposit"};
        QTest::newRow("owner kind") << "owner" << "all" << QStringList{"owner goods", "owner cash"};
        QTest::newRow("defect kind") << "defect" << "all" << QStringList{"defect bonus"};
        // Both filters must hold. The outgoing rows are "owner cash", "refund" and "defect bonus";
        // the cash filter then removes the last one.
        QTest::newRow("both: out in cash") << "out" << "CASH" << QStringList{"owner cash", "refund"};
        // The only treat has the method "без оплаты", so cash leaves nothing. This is the one case
        // that takes the empty branch of the test.
        QTest::newRow("nothing fits") << "treat" << "CASH" << QStringList{};
    }
    void filters()
    {
        QFETCH(QString, kind);
        QFETCH(QString, pay);
        QFETCH(QStringList, shown);
        TestScope t;
        serve(t, openShift(), QJsonObject{{"rows", kRows}});
        t.signIn("CASHIER", kCashier);
        Shown s;
        QVERIFY(waitUntil([&] { return s.rows(); }));
        // The chips are clicked rather than the filters set, so this also proves that each key in
        // the table has a chip with the matching name.
        s.click("jk_" + kind);
        s.click("jp_" + pay);
        QCOMPARE(s.journal.kindFilter(), kind);
        QCOMPARE(s.journal.payFilter(), pay);
        // With no rows left the block changes its state instead of showing an empty list. The note
        // must speak of the filter, as "Операций пока нет" would be wrong while the journal has
        // rows.
        if (shown.isEmpty()) {
            QCOMPARE(s.journal.shows(), ShiftJournal::Shows::Empty);
            QCOMPARE(s.journal.note(), QStringLiteral("Под этот фильтр операций нет"));
        } else {
            QCOMPARE(texts(s.journal.rowsView()->rows()), shown);
        }
        // Choosing the chosen chip keeps it; back to all shows everything.
        s.click("jk_" + kind);
        QCOMPARE(s.journal.kindFilter(), kind);
        s.click("jk_all");
        s.click("jp_all");
        // The full count after a narrow filter shows that filtering only hides rows and does not
        // drop them from the journal.
        QCOMPARE(s.journal.rowsView()->rows().size(), kRows.size());
    }

    // A payment split over cash and Kaspi: under one method only its part
    // shows, so the rows of a filter add up to that method's takings; the
    // whole amount shows without a method filter. A split that gave change
    // in cash shows the change under cash.
    void splitCountsItsPartOnly_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("pay");
        QTest::addColumn<QList<qint64>>("amounts");
        // Without a method filter each row shows its full amount: 900, 500 and 1000.
        QTest::newRow("all") << "all" << "all" << QList<qint64>{900, 500, 1000};
        // The first split gives its 500 in cash. The second gives -100, the change handed out, and
        // the plain cash row, which has no split, keeps its whole 1000.
        QTest::newRow("cash: the parts in cash") << "all" << "CASH" << QList<qint64>{500, -100, 1000};
        // 400 and 600 are the Kaspi parts. The plain cash row has no part in Kaspi and disappears.
        QTest::newRow("kaspi: the parts in Kaspi") << "all" << "BANK" << QList<qint64>{400, 600};
        // With a method chosen, the sign of the part decides the direction. The "change" row is
        // marked "in" as a whole, yet its cash part of -100 is outgoing, so it is missing here and
        // is the only row in the next case.
        QTest::newRow("in, cash: the change went out") << "in" << "CASH" << QList<qint64>{500, 1000};
        QTest::newRow("out, cash: the change") << "out" << "CASH" << QList<qint64>{-100};
        // Neither split has a POS part, so no rows remain, and the rows must not appear with an
        // amount of 0.
        QTest::newRow("pos: no part") << "all" << "POS" << QList<qint64>{};
    }
    void splitCountsItsPartOnly()
    {
        QFETCH(QString, kind);
        QFETCH(QString, pay);
        QFETCH(QList<qint64>, amounts);
        // The parts of each split add up to its amount: 500 + 400 = 900, and -100 + 600 = 500.
        // Keep this when changing the numbers, or the filters no longer add up to the takings.
        const QJsonArray rows{
            jrow("split", {{"method", "Наличные + Kaspi"}, {"amount", 900},
                           {"split", QJsonObject{{"CASH", 500}, {"BANK", 400}}}}),
            jrow("change", {{"method", "Наличные + Kaspi"}, {"amount", 500},
                            {"split", QJsonObject{{"CASH", -100}, {"BANK", 600}}}}),
            jrow("cash", {}),
        };
        TestScope t;
        serve(t, openShift(), QJsonObject{{"rows", rows}});
        t.signIn("CASHIER", kCashier);
        Shown s;
        QVERIFY(waitUntil([&] { return s.rows(); }));
        s.click("jk_" + kind);
        s.click("jp_" + pay);
        // Stays empty when the journal is in its empty state, which is what the POS case expects.
        // Rows are read only while the list is shown.
        QList<qint64> shown;
        if (s.journal.shows() == ShiftJournal::Shows::Rows)
            for (const JournalRow &r : s.journal.rowsView()->rows())
                shown << r.amount;
        QCOMPARE(shown, amounts);
    }

    // Pins keys, labels and order. The keys also form the chips' object names used by the filter
    // tests, so renaming one breaks more than this test. "owner" and "treat" occur in both tables
    // and are clicked apart by the "jk_" and "jp_" prefixes.
    void chipTables()
    {
        QStringList kinds, pays;
        for (const auto &[key, label] : ShiftJournal::kinds())
            kinds << key + "=" + label;
        for (const auto &[key, label] : ShiftJournal::pays())
            pays << key + "=" + label;
        QCOMPARE(kinds, (QStringList{"all=Все", "in=Приход", "out=Расход", "deposit=Внесение",
                                     "refund=Возврат гостю", "owner=Взял директор", "treat=Угостил гостя",
                                     "defect=Брак"}));
        QCOMPARE(pays, (QStringList{"all=Все", "CASH=Наличные", "BANK=Kaspi", "POS=POS-терминал", "FREEDOM=Freedom",
                                    "none=Не деньги", "owner=Взял директор", "treat=Угостил гостя",
                                    "debt=Оплаты неоплаченных счетов"}));
    }

    // An empty journal is a normal answer and not a failure, and its note differs from the one for
    // a filter that matches nothing.
    void noRowsAtAll()
    {
        TestScope t;
        serve(t, openShift(), QJsonObject{{"rows", QJsonArray{}}});
        t.signIn("CASHIER", kCashier);
        Shown s;
        QVERIFY(waitUntil([&] { return s.journal.shows() == ShiftJournal::Shows::Empty; }));
        QCOMPARE(s.journal.note(), QStringLiteral("Операций пока нет"));
    }

    // ---- rows ----

    void wideAndNarrow_data()
    {
        // The limit applies to the width of the row list, not of the whole journal block. 759 and
        // 760 pin it to the exact pixel.
        QTest::addColumn<int>("width"); // of the rows
        QTest::addColumn<bool>("wide");
        QTest::newRow("760 is wide") << 760 << true;
        QTest::newRow("759 is narrow") << 759 << false;
        QTest::newRow("phone") << 360 << false;
        QTest::newRow("desk") << 1200 << true;
    }
    void wideAndNarrow()
    {
        QFETCH(int, width);
        QFETCH(bool, wide);
        TestScope t;
        serve(t, openShift(), QJsonObject{{"rows", kRows}});
        t.signIn("CASHIER", kCashier);
        // The block has a margin of 18 on each side of the rows, so rows of 760 need a block of
        // 796. If that margin changes, the wait below for the exact width fails.
        Shown s(width + 2 * 18, 2400);
        QVERIFY(waitUntil([&] { return s.rows(); }));
        JournalRows *v = s.journal.rowsView();
        // The width is settled by the layout, so the geometry checks that follow must wait until
        // it has been applied.
        QVERIFY(waitUntil([&] { return v->width() == width; }));
        QCOMPARE(v->wideForm(), wide);
        // The wide table has a header row above the first line.
        QCOMPARE(v->rowRect(0).top() > 0, wide);
        // The point near the top lies in the header of the wide form, where no row is hit, and
        // already in the first row of the narrow form, which has no header.
        QCOMPARE(v->rowAt(QPoint(5, 2)), wide ? -1 : 0);
        // Rows follow each other without gaps, and the widget holds them all.
        for (int i = 1; i < v->rows().size(); ++i)
            QCOMPARE(v->rowRect(i).top(), v->rowRect(i - 1).bottom() + 1);
        // QRect::bottom() is the last pixel inside the rectangle, hence the + 1 here and in the
        // loop above. The height must end exactly below the last row: less would cut it off, more
        // would leave a blank strip.
        QCOMPARE(v->heightForWidth(width), v->rowRect(int(v->rows().size()) - 1).bottom() + 1);
        // A narrow row holds two lines under its pill: taller than a wide one.
        const int oneRow = v->rowRect(0).height();
        // 50 is a dividing line between the two forms and not the exact height of either, so small
        // changes of font or padding do not fail the test.
        QVERIFY2(wide ? oneRow < 50 : oneRow > 50, qPrintable(QString::number(oneRow)));
    }

    // The sign and the colour follow the amount. Cancelling changes the colour to grey and strikes
    // the text, but leaves the text itself alone, so 2500 reads the same before and after.
    void sums_data()
    {
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<bool>("cancelled");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("color");
        QTest::newRow("in") << qint64(2500) << false << "+ ₸ 2 500" << QColor(Tl::green);
        QTest::newRow("out") << qint64(-5000) << false << "− ₸ 5 000" << QColor(Tl::red);
        // Zero shows a dash without sign or currency, as for goods taken or given where no money
        // moved.
        QTest::newRow("nothing moved") << qint64(0) << false << "—" << QColor(Tl::text);
        QTest::newRow("cancelled in: grey") << qint64(2500) << true << "+ ₸ 2 500" << QColor(Tl::muted);
        QTest::newRow("cancelled out: grey") << qint64(-1200) << true << "− ₸ 1 200" << QColor(Tl::muted);
    }
    void sums()
    {
        QFETCH(qint64, amount);
        QFETCH(bool, cancelled);
        QFETCH(QString, text);
        QFETCH(QColor, color);
        // The formatting helpers are static and take just a row, so no widget, scope or back end
        // is needed.
        JournalRow r;
        r.amount = amount;
        r.cancelled = cancelled;
        QCOMPARE(JournalRows::sumText(r), text);
        QCOMPARE(JournalRows::sumColor(r), color);
        QCOMPARE(JournalRows::sumFont(r).strikeOut(), cancelled);
        QVERIFY(JournalRows::sumFont(r).bold());
    }

    // A new read of the shift reads the journal again and updates the shown
    // block in place (same rows widget, filters kept).
    void followsTheShiftInPlace()
    {
        TestScope t;
        serve(t, openShift(), QJsonObject{{"rows", kRows}});
        t.signIn("CASHIER", kCashier);
        Shown s;
        QVERIFY(waitUntil([&] { return s.rows(); }));
        // Sets a filter other than the default, so that the check after the reload can tell a kept
        // filter from a reset one.
        s.click("jp_CASH");
        // A guarded pointer turns null if the widget is deleted. A rebuilt list would then fail
        // the comparison below, where a plain pointer could match a new widget at the same
        // address.
        QPointer<JournalRows> view = s.journal.rowsView();
        QJsonArray more = kRows;
        // Put first and left as plain cash, so it passes the active filter and has to appear at
        // index 0.
        more.prepend(jrow("new cash", {}));
        serve(t, openShift(), QJsonObject{{"rows", more}});
        // Only the shift is refreshed here. The new row can show up only if the journal reads
        // again by itself after the shift.
        finish(shiftController().refresh(true));
        QVERIFY(waitUntil([&] { return s.indexOf("new cash") == 0; }));
        QCOMPARE(s.journal.rowsView(), view.data());
        QCOMPARE(s.journal.payFilter(), QStringLiteral("CASH"));

        // A failed reload keeps the rows.
        t.backend.on("GET", "/api/cash/journal", 500, QJsonObject{{"message", "Сбой"}});
        // Requests pile up over the test, so the count is taken before the refresh and the wait
        // below looks for one more.
        const int reads = t.backend.count("GET", "/api/cash/journal");
        finish(shiftController().refresh(true));
        // These three waits are needed in this order. Rows are still shown before the failed
        // answer arrives, so checking them too early would pass without testing anything.
        QVERIFY(waitUntil([&] { return t.backend.count("GET", "/api/cash/journal") > reads; }));
        t.drainAnswers();
        QVERIFY(waitUntil([&] { return journalProvider().hasError(); }));
        // The provider now holds an error and the block still shows its rows. The failed state in
        // malformedAnswerShowsTheFailure appeared because there had been nothing to keep.
        QVERIFY(s.rows());
        QCOMPARE(s.indexOf("new cash"), 0);
    }

    // ---- cancelling ----

    void cancelSendsTheReason_data()
    {
        // Blanks around the reason are removed before sending. A reason is not required: an empty
        // one is sent as an empty string and the field is still present.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent");
        QTest::newRow("trimmed") << "  ошибся суммой  " << "ошибся суммой";
        QTest::newRow("empty goes as empty") << "" << "";
        QTest::newRow("blanks go as empty") << "   " << "";
    }
    void cancelSendsTheReason()
    {
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        TestScope t;
        // The row and the operation share id 77. The row carries -3500 as money that left, the
        // operation 3500.
        const QJsonArray rows{jrow("water", {{"opId", 77}, {"label", "Расход"}, {"amount", -3500}, {"kind", "out"}})};
        serve(t, openShift({cashOp(77, "Расход", 3500)}), QJsonObject{{"rows", rows}});
        t.backend.on("POST", "/api/cash/ops/77/cancel", 200, QJsonObject{{"id", 77}, {"cancelled", true}});
        t.signIn("CASHIER", kCashier);
        Shown s;
        QVERIFY(shiftRead());
        // The tap needs both the row to hit and the operation it belongs to. They come from two
        // separate reads, so both are awaited.
        QVERIFY(waitUntil([&] { return s.rows() && shiftController().state().ops.size() == 1; }));
        s.tapRow(0);
        // The sheet opens at once on the tap.
        CancelOpSheet *sheet = s.sheet();
        QVERIFY(sheet);
        QCOMPARE(sheet->findChild<QLabel *>("sheetTitle")->text(), QStringLiteral("Отменить: Расход ₸\u00A03\u00A0500?"));
        QCOMPARE(sheet->reasonField()->label(), QStringLiteral("Причина, например: ошибся суммой"));
        // The field takes the focus by itself, so the reason can be typed straight away.
        QVERIFY(waitUntil([&] { return sheet->reasonField()->hasFocus(); }));
        sheet->reasonField()->setText(typed);
        sheet->submit();
        QVERIFY(waitUntil([&] { return t.backend.count("POST", "/api/cash/ops/77/cancel") == 1; }));
        // Compares the whole body, so an extra field would fail as well as a wrong reason.
        QCOMPARE(lastPost(t.backend, "/api/cash/ops/77/cancel"), (QJsonObject{{"reason", sent}}));
        QVERIFY(waitUntil([&] { return Toast::current(&s.journal) != nullptr; }));
        QCOMPARE(Toast::current(&s.journal)->text(), QStringLiteral("Операция отменена — в журнале остаётся"));
        // The sheet must close by itself after success. This is awaited, because closing need not
        // be finished when the toast appears.
        QVERIFY(waitUntil([&] { return SheetHost::openOver(&s.journal).isEmpty(); }));
    }

    // A refused cancel stays in the sheet with the back end's words and the
    // reason as typed; "Нет" then leaves without a request.
    void refusedCancelStaysInTheSheet()
    {
        TestScope t;
        const QJsonArray rows{jrow("water", {{"opId", 77}})};
        serve(t, openShift({cashOp(77, "Расход", 3500)}), QJsonObject{{"rows", rows}});
        t.backend.on("POST", "/api/cash/ops/77/cancel", 409,
                     QJsonObject{{"message", "Операция уже отменена"}, {"code", "CANCELLED"}});
        t.signIn("CASHIER", kCashier);
        Shown s;
        QVERIFY(shiftRead());
        QVERIFY(waitUntil([&] { return s.rows() && !shiftController().state().ops.isEmpty(); }));
        s.tapRow(0);
        // Guarded because the sheet may be deleted while the test waits. The condition below tests
        // the pointer first, so a sheet that closed by mistake fails the test and does not crash
        // it.
        QPointer<CancelOpSheet> sheet = s.sheet();
        QVERIFY(sheet);
        sheet->reasonField()->setText("дубль");
        sheet->submit();
        QVERIFY(waitUntil([&] { return sheet && sheet->error().has_value(); }));
        QCOMPARE(*sheet->error(), QStringLiteral("Операция уже отменена"));
        // No longer busy means that the user can correct the reason and send it again.
        QVERIFY(!sheet->busy());
        QCOMPARE(sheet->reasonField()->text(), QStringLiteral("дубль"));
        // The very same sheet is still on top, not a new one opened with the error.
        QCOMPARE(s.sheet(), sheet.data());
        QVERIFY(!Toast::current(&s.journal));

        QTest::mouseClick(sheet->findChild<QAbstractButton *>("cancelOpNo"), Qt::LeftButton);
        QVERIFY(waitUntil([&] { return SheetHost::openOver(&s.journal).isEmpty(); }));
        // Still the one refused request: leaving with "Нет" sent nothing more.
        QCOMPARE(t.backend.count("POST", "/api/cash/ops/77/cancel"), 1);
    }

    // The first two rows rule themselves out. The last three could open a sheet judging by the row
    // alone; there the shift's operation decides, because it is missing, already cancelled or an
    // adjustment.
    void tapsThatOpenNothing_data()
    {
        QTest::addColumn<QJsonObject>("row");
        QTest::addColumn<QJsonArray>("ops");
        QTest::newRow("no opId") << jrow("x", {}) << QJsonArray{cashOp(77, "Расход", 100)};
        QTest::newRow("cancelled row") << jrow("x", {{"opId", 77}, {"cancelled", true}})
                                       << QJsonArray{cashOp(77, "Расход", 100)};
        QTest::newRow("not among the shift's operations") << jrow("x", {{"opId", 78}})
                                                          << QJsonArray{cashOp(77, "Расход", 100)};
        QTest::newRow("cancelled meanwhile") << jrow("x", {{"opId", 77}})
                                             << QJsonArray{cashOp(77, "Расход", 100, true)};
        QTest::newRow("an adjustment") << jrow("x", {{"opId", 77}})
                                       << QJsonArray{cashOp(77, "Брак", 100, false, true)};
    }
    void tapsThatOpenNothing()
    {
        QFETCH(QJsonObject, row);
        QFETCH(QJsonArray, ops);
        TestScope t;
        serve(t, openShift(ops), QJsonObject{{"rows", QJsonArray{row}}});
        t.signIn("CASHIER", kCashier);
        Shown s;
        QVERIFY(shiftRead());
        // The operations must have arrived before the tap. Otherwise no sheet would open simply
        // because the shift was not read yet, and each case would pass for the wrong reason.
        QVERIFY(waitUntil([&] { return s.rows() && !shiftController().state().ops.isEmpty(); }));
        QSignalSpy taps(s.journal.rowsView(), &JournalRows::tapped);
        s.tapRow(0);
        // A tap that leads somewhere opens its sheet at once (see above).
        QVERIFY(SheetHost::openOver(&s.journal).isEmpty());
        // The signal must agree with the static rule for rows: a tappable row reports the tap even
        // when no sheet follows, and one that is not tappable stays silent.
        QCOMPARE(taps.size(), JournalRows::tappable(s.journal.rowsView()->rows().first()) ? 1 : 0);
    }

    // ---- the shift team ----

    void teamBodies_data()
    {
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("pick");       // "pick_<id>" or "pick_none"
        QTest::addColumn<QStringList>("offered"); // in order, "Никого" last
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QString>("after");
        // The choice follows the order of the employee list and not the ids: 2, 4, 5, 3. The owner
        // (1), the bartender (6) and everyone suspended or archived are left out.
        QTest::newRow("cashier: desk roles, not the owner") << "cashier" << "pick_2"
            << QStringList{"pick_2", "pick_4", "pick_5", "pick_3", "pick_none"}
            << QJsonObject{{"cashierId", 2}} << "Мария Ким";
        QTest::newRow("operator: a manager too") << "operator" << "pick_5"
            << QStringList{"pick_2", "pick_4", "pick_5", "pick_3", "pick_none"}
            << QJsonObject{{"operatorId", 5}} << "Тимур";
        QTest::newRow("bartender: active bartenders only") << "bartender" << "pick_6"
            << QStringList{"pick_6", "pick_none"} << QJsonObject{{"bartenderId", 6}} << "Дана";
        // Emptying a place sends an explicit null for it. The place has to be named, since the key
        // tells the back end which one to empty.
        QTest::newRow("nobody empties the place") << "cashier" << "pick_none"
            << QStringList{"pick_2", "pick_4", "pick_5", "pick_3", "pick_none"}
            << QJsonObject{{"cashierId", QJsonValue::Null}} << "не выбран";
        // The only cleaner is suspended, so "Никого" is all that is left, and the chooser still
        // opens.
        QTest::newRow("no cleaner at work: only nobody") << "cleaner" << "pick_none"
            << QStringList{"pick_none"} << QJsonObject{{"cleanerId", QJsonValue::Null}} << "не выбран";
    }
    void teamBodies()
    {
        QFETCH(QString, place);
        QFETCH(QString, pick);
        QFETCH(QStringList, offered);
        QFETCH(QJsonObject, body);
        QFETCH(QString, after);
        TestScope t;
        t.backend.on("GET", "/api/settings", 200, QJsonObject{});
        // Entries without a status count as active. Id 3 stands near the end on purpose for the
        // order check, and ids 7, 8 and 9 have a matching role but may not be offered.
        const QJsonArray staff{
            QJsonObject{{"id", 1}, {"name", "Айдар"}, {"role", "OWNER"}, {"roleLabel", "Директор"}},
            QJsonObject{{"id", 2}, {"name", "Мария Ким"}, {"role", "MANAGER"}, {"roleLabel", "Управляющий"}},
            QJsonObject{{"id", 4}, {"name", "Алия"}, {"role", "CASHIER"}, {"roleLabel", "Кассир"}},
            QJsonObject{{"id", 5}, {"name", "Тимур"}, {"role", "OPERATOR"}, {"roleLabel", "Оператор"}},
            QJsonObject{{"id", 6}, {"name", "Дана"}, {"role", "BARTENDER"}, {"roleLabel", "Бармен"}},
            QJsonObject{{"id", 9}, {"name", "Камила"}, {"role", "BARTENDER"}, {"status", "SUSPENDED"}},
            QJsonObject{{"id", 8}, {"name", "Руслан"}, {"role", "OPERATOR"}, {"status", "ARCHIVED"}},
            QJsonObject{{"id", 3}, {"name", "Ержан"}, {"role", "SENIOR_ADMIN"}, {"roleLabel", "Ст. админ"}},
            QJsonObject{{"id", 7}, {"name", "Гульнара"}, {"role", "CLEANER"}, {"status", "SUSPENDED"}},
        };
        t.backend.on("GET", "/api/employees", 200, staff);
        // The shift the back end keeps: the team follows the posted change.
        auto team = std::make_shared<QJsonObject>(QJsonObject{{"cashier", QJsonObject{{"id", 4}, {"name", "Алия"}}}});
        t.backend.onHandler("GET", "/api/shift/current", [team](const FakeBackend::Request &) {
            return FakeBackend::Answer{200, FakeBackend::encode(openShift({}, *team))};
        });
        t.backend.onHandler("POST", "/api/shift/team", [team, staff](const FakeBackend::Request &r) {
            const QJsonObject b = r.json().toObject();
            const QString key = b.keys().value(0);
            // Cuts the "Id" off the posted key to get the name of the place: "cashierId" becomes
            // "cashier".
            const QString slot = key.left(key.size() - 2);
            // Null empties the place. The loop after it then finds no employee, as no id equals
            // null.
            if (b.value(key).isNull())
                team->remove(slot);
            for (const QJsonValue &e : staff)
                if (e["id"] == b.value(key))
                    team->insert(slot, QJsonObject{{"id", e["id"]}, {"name", e["name"]}});
            return FakeBackend::Answer{200, FakeBackend::encode(QJsonObject{})};
        });
        t.signIn("CASHIER", kCashier);
        QVERIFY(shiftRead());
        QWidget host;
        host.resize(1280, 800);
        host.show();
        auto *dialog = new TeamDialog;
        openSheet(&host, dialog);
        // One filled and one empty place are checked before any change, so the name expected later
        // cannot have been there from the start, except where the place was empty and stays so.
        QCOMPARE(dialog->row("cashier")->shownName(), QStringLiteral("Алия"));
        QCOMPARE(dialog->row("bartender")->shownName(), QStringLiteral("не выбран"));
        PersonRow *row = dialog->row(place);
        QVERIFY(row->tappable());
        QTest::mouseClick(row, Qt::LeftButton);
        // The chooser opens as a second sheet above the dialog, and the last one in the list is
        // the top one.
        QVERIFY(waitUntil([&] { return SheetHost::openOver(&host).size() == 2; }));
        QWidget *picker = SheetHost::openOver(&host).last()->content();
        QStringList keys;
        for (auto *r : picker->findChildren<PersonRow *>())
            keys << r->objectName();
        // Comparing the lists checks the order and also that nobody else is offered.
        QCOMPARE(keys, offered);
        QCOMPARE(picker->findChild<QLabel *>("teamPickerTitle")->text(),
                 dialog->row(place)->sub() + QStringLiteral(" смены"));
        QTest::mouseClick(picker->findChild<PersonRow *>(pick), Qt::LeftButton);
        QVERIFY(waitUntil([&] { return t.backend.count("POST", "/api/shift/team") == 1; }));
        QCOMPARE(lastPost(t.backend, "/api/shift/team"), body);
        // The name has to come back through a new read of the shift, as the handler answers the
        // POST with an empty object.
        QVERIFY(waitUntil([&] { return dialog->row(place)->shownName() == after; }));
        // Choosing closes the chooser only. The dialog stays open for the other places.
        QCOMPARE(SheetHost::openOver(&host).size(), 1);
    }

    // Without the right to open shifts the team is read-only: no chevrons and
    // no chooser (the employees are not even read).
    void teamReadOnlyWithoutTheRight_data()
    {
        // The right decides and not the role, so a manager without it may only look. The owner is
        // the exception and needs no listed right.
        QTest::addColumn<QString>("role");
        QTest::addColumn<QStringList>("rights");
        QTest::addColumn<bool>("may");
        QTest::newRow("bartender") << "BARTENDER" << QStringList{"bar:sell_products"} << false;
        QTest::newRow("manager without the right") << "MANAGER" << QStringList{"cash:close_shift"} << false;
        QTest::newRow("operator with it") << "OPERATOR" << QStringList{"cash:open_shift"} << true;
        QTest::newRow("owner") << "OWNER" << QStringList{} << true;
    }
    void teamReadOnlyWithoutTheRight()
    {
        QFETCH(QString, role);
        QFETCH(QStringList, rights);
        QFETCH(bool, may);
        TestScope t;
        t.backend.on("GET", "/api/settings", 200, QJsonObject{});
        t.backend.on("GET", "/api/shift/current", 200, openShift());
        t.backend.on("GET", "/api/employees", 200, QJsonArray{});
        t.signIn(role, rights);
        QVERIFY(shiftRead());
        QWidget host;
        host.resize(1280, 800);
        host.show();
        auto *dialog = new TeamDialog;
        openSheet(&host, dialog);
        // Goes through the places the program itself defines, so a place added later is covered
        // without touching the test.
        for (const TeamPlace &p : teamPlaces()) {
            QCOMPARE(dialog->row(p.place)->tappable(), may);
            QCOMPARE(dialog->row(p.place)->shownName(), QStringLiteral("не выбран"));
        }
        // The same tap is made in both cases. Where it is allowed, the chooser opens even though
        // the employee list is empty.
        QTest::mouseClick(dialog->row("cashier"), Qt::LeftButton);
        if (may)
            QVERIFY(waitUntil([&] { return SheetHost::openOver(&host).size() == 2; }));
        else
            QCOMPARE(t.backend.count("GET", "/api/employees"), 0);
    }

    // A failed employee list or a refused change is a toast; nothing changes.
    void teamFailuresAreToasts_data()
    {
        // The two failures happen at different steps. A failed list stops before the chooser
        // opens; a refused change comes after a person was picked.
        QTest::addColumn<bool>("listFails");
        QTest::newRow("employee list") << true;
        QTest::newRow("refused change") << false;
    }
    void teamFailuresAreToasts()
    {
        QFETCH(bool, listFails);
        TestScope t;
        t.backend.on("GET", "/api/settings", 200, QJsonObject{});
        t.backend.on("GET", "/api/shift/current", 200, openShift());
        if (listFails)
            t.backend.on("GET", "/api/employees", 500, QJsonObject{{"message", "Список недоступен"}});
        else
            t.backend.on("GET", "/api/employees", 200,
                         QJsonArray{QJsonObject{{"id", 6}, {"name", "Дана"}, {"role", "BARTENDER"}}});
        // Set in both cases but reached only when the list was read, because the POST follows a
        // pick.
        t.backend.on("POST", "/api/shift/team", 403, QJsonObject{{"message", "Нельзя"}});
        t.signIn("CASHIER", kCashier);
        QVERIFY(shiftRead());
        QWidget host;
        host.resize(1280, 800);
        host.show();
        auto *dialog = new TeamDialog;
        openSheet(&host, dialog);
        QTest::mouseClick(dialog->row("bartender"), Qt::LeftButton);
        if (!listFails) {
            QVERIFY(waitUntil([&] { return SheetHost::openOver(&host).size() == 2; }));
            QTest::mouseClick(SheetHost::openOver(&host).last()->content()->findChild<PersonRow *>("pick_6"),
                              Qt::LeftButton);
        }
        QVERIFY(waitUntil([&] { return Toast::current(&host) != nullptr; }));
        QCOMPARE(Toast::current(&host)->text(), listFails ? QStringLiteral("Список недоступен") : QStringLiteral("Нельзя"));
        // The name was not changed ahead of the answer, so the place still shows as empty after
        // the refusal.
        QCOMPARE(dialog->row("bartender")->shownName(), QStringLiteral("не выбран"));
    }

    // The top bar's chip: an amber call until the hall, bar or cleaning has a
    // name; first names in three columns after that; a tap opens the dialog.
    void teamChip_data()
    {
        QTest::addColumn<QJsonObject>("team");
        QTest::addColumn<bool>("asking");
        QTest::addColumn<QStringList>("values");
        // The cashier is not one of the three columns, so a shift with only a cashier still asks
        // for a team.
        QTest::newRow("only a cashier") << QJsonObject{{"cashier", QJsonObject{{"id", 4}, {"name", "Алия"}}}} << true
                                        << QStringList{"нет", "нет", "нет"};
        // One filled place out of three is enough to stop the call. Only the first word of the
        // name is shown, so "Анна Петрова" becomes "Анна".
        QTest::newRow("a cleaner alone") << QJsonObject{{"cleaner", QJsonObject{{"id", 7}, {"name", "Анна Петрова"}}}}
                                         << false << QStringList{"нет", "нет", "Анна"};
        QTest::newRow("all three")
            << QJsonObject{{"operator", QJsonObject{{"name", "Тимур Ж"}}}, {"bartender", QJsonObject{{"name", "Дана"}}},
                           {"cleaner", QJsonObject{{"name", "Гульнара Исаева"}}}}
            << false << QStringList{"Тимур", "Дана", "Гульнара"};
    }
    void teamChip()
    {
        QFETCH(QJsonObject, team);
        QFETCH(bool, asking);
        QFETCH(QStringList, values);
        TestScope t;
        t.backend.on("GET", "/api/settings", 200, QJsonObject{});
        t.backend.on("GET", "/api/shift/current", 200, openShift({}, team));
        t.signIn("CASHIER", kCashier);
        QWidget host;
        host.resize(1280, 800);
        auto *chip = new TeamChip(&host);
        host.show();
        // The chip stays hidden until an open shift is known, so its contents are read only after
        // it appears.
        QVERIFY(waitUntil([&] { return chip->isVisible(); }));
        QCOMPARE(chip->asking(), asking);
        QStringList shown;
        for (const auto &[label, value] : chip->columns())
            shown << value;
        QCOMPARE(shown, values);
        QTest::mouseClick(chip, Qt::LeftButton);
        QVERIFY(waitUntil([&] { return SheetHost::openOver(&host).size() == 1; }));
        QVERIFY(SheetHost::openOver(&host).first()->findChild<TeamDialog *>());

        // Closed shift: no chip.
        t.backend.on("GET", "/api/shift/current", 200, QJsonObject{{"shift", QJsonValue::Null}});
        // The shift answer is now null. Once the refresh has finished the chip must already be
        // hidden, with no further wait.
        finish(shiftController().refresh());
        QVERIFY(!chip->isVisible());
    }

    // ---- the section's tabs ----

    void advanceTile_data()
    {
        // The tile goes by role and not by the right to open shifts: the manager lacks
        // cash:open_shift and gets it, the cashier and the senior admin have it and do not.
        QTest::addColumn<QString>("role");
        QTest::addColumn<QStringList>("rights");
        QTest::addColumn<bool>("shown");
        QTest::newRow("owner") << "OWNER" << QStringList{} << true;
        QTest::newRow("developer") << "DEVELOPER" << QStringList{} << true;
        QTest::newRow("manager without cash:open_shift") << "MANAGER" << QStringList{"staff:view"} << true;
        QTest::newRow("cashier") << "CASHIER" << kCashier << false;
        QTest::newRow("senior admin") << "SENIOR_ADMIN" << kCashier << false;
    }
    void advanceTile()
    {
        QFETCH(QString, role);
        QFETCH(QStringList, rights);
        QFETCH(bool, shown);
        TestScope t;
        serve(t, openShift(), QJsonObject{{"rows", kRows}});
        // Added after serve(), which clears the routes. The failing answer lets one test show both
        // that the tap reads the advances and that a failure ends in a toast.
        t.backend.on("GET", "/api/advances", 500, QJsonObject{{"message", "Авансы недоступны"}});
        t.signIn(role, rights);
        ShiftScreen screen;
        screen.resize(1280, 800);
        screen.show();
        // The journal appears with the operations tab. Without this wait a missing tile could just
        // mean that the page was not built yet.
        QVERIFY(waitUntil([&] { return screen.findChild<ShiftJournal *>() != nullptr; }));
        auto *tile = screen.findChild<ActionTile *>("op_advance");
        QCOMPARE(tile != nullptr, shown);
        if (!tile)
            return;
        QCOMPARE(tile->accessibleName(), QStringLiteral("Выдать аванс"));
        QCOMPARE(tile->property("icon").toString(), QStringLiteral("savings"));
        // After the allowed operations.
        QCOMPARE(screen.findChildren<ActionTile *>().last(), tile);
        QTest::mouseClick(tile, Qt::LeftButton);
        QVERIFY(waitUntil([&] { return Toast::current(&screen) != nullptr; }));
        QCOMPARE(Toast::current(&screen)->text(), QStringLiteral("Авансы недоступны"));
        // Exactly one read, caused by the tap. Showing the tile alone must not ask for the
        // advances.
        QCOMPARE(t.backend.count("GET", "/api/advances"), 1);
    }

    // A good read opens the give sheet on the advances it read, the drawer
    // chosen while the shift runs.
    void advanceTileOpensTheSheet()
    {
        TestScope t;
        serve(t, openShift(), QJsonObject{{"rows", kRows}});
        t.backend.on("GET", "/api/advances", 200,
                     QJsonObject{{"can", true},
                                 {"staff", QJsonArray{QJsonObject{{"id", 5}, {"name", "Тимур"}}}},
                                 {"drawer", QJsonObject{{"number", 42}, {"inCash", 62000}}}});
        t.signIn("OWNER");
        ShiftScreen screen;
        screen.resize(1280, 800);
        screen.show();
        ActionTile *tile = nullptr;
        // The search stores its result while it is being awaited, so the tile is ready for the
        // click when the wait ends.
        QVERIFY(waitUntil([&] { return (tile = screen.findChild<ActionTile *>("op_advance")) != nullptr; }));
        QTest::mouseClick(tile, Qt::LeftButton);
        GiveAdvanceSheet *sheet = nullptr;
        QVERIFY(waitUntil([&] {
            // Looks through the open sheets by the type of their content. The cast gives null for
            // any other sheet, so the loop simply goes on.
            for (SheetHost *h : SheetHost::openOver(&screen))
                if ((sheet = qobject_cast<GiveAdvanceSheet *>(h->content())))
                    return true;
            return false;
        }));
        // The answer names a drawer with a running shift, so the sheet starts with the drawer as
        // the source of the money.
        QCOMPARE(sheet->draft().method, QStringLiteral("DRAWER"));
        QVERIFY(sheet->findChild<QWidget *>("advDrawer"));
    }

    // The operations tab: tiles, then the journal 20 below them; the history
    // and count tabs are empty places; the close tab holds the close form's
    // place for those who close, the note for the others.
    void tabContents_data()
    {
        // The operator has cash:open_shift but not cash:close_shift, so the section opens for him
        // while the close tab shows only the note.
        QTest::addColumn<QString>("role");
        QTest::addColumn<QStringList>("rights");
        QTest::addColumn<bool>("closes");
        QTest::newRow("cashier") << "CASHIER" << kCashier << true;
        QTest::newRow("operator") << "OPERATOR" << QStringList{"cash:open_shift"} << false;
    }
    void tabContents()
    {
        QFETCH(QString, role);
        QFETCH(QStringList, rights);
        QFETCH(bool, closes);
        TestScope t;
        serve(t, openShift(), QJsonObject{{"rows", kRows}});
        t.signIn(role, rights);
        ShiftScreen screen;
        screen.resize(1280, 800);
        screen.show();
        QVERIFY(waitUntil([&] { return screen.findChild<ShiftJournal *>() != nullptr; }));
        auto *page = qobject_cast<ShiftPage *>(screen.body()->view());
        QVERIFY(page);
        auto *journal = page->content()->findChild<ShiftJournal *>("shiftJournal");
        auto *grid = page->content()->findChild<QWidget *>("opsGrid");
        QVERIFY(journal && grid);
        // Positions mean something only after the layout has placed both widgets, so the distance
        // is measured after both are visible.
        QVERIFY(waitUntil([&] { return journal->isVisible() && grid->isVisible(); }));
        // Both positions are converted to the coordinates of the tab's content, since the tiles
        // and the journal may have different parents. The point at the grid's full height is the
        // first line below it.
        const int gridBottom = grid->mapTo(page->content(), QPoint(0, grid->height())).y();
        QCOMPARE(journal->mapTo(page->content(), QPoint(0, 0)).y() - gridBottom, 20);

        // The history tab holds the shift's payments; the recount tab the recount.
        page->selectTab("history");
        // content() is asked for again after each switch, because every tab has its own content
        // and an earlier pointer may no longer be valid.
        QCOMPARE(page->content()->objectName(), QStringLiteral("history"));
        QVERIFY(page->content()->findChild<QWidget *>("shiftHistory"));
        QVERIFY(!page->content()->findChild<ShiftJournal *>());
        page->selectTab("count");
        QCOMPARE(page->content()->objectName(), QStringLiteral("count"));
        QVERIFY(page->content()->findChild<QWidget *>("barCountView"));
        page->selectTab("close");
        // Exactly one of the two must exist. Checking both ways catches a tab that shows the form
        // and the note together, or neither.
        QCOMPARE(page->content()->findChild<QWidget *>("closeTab") != nullptr, closes);
        QCOMPARE(page->content()->findChild<QWidget *>("closeLater") != nullptr, !closes);

        // Back on the operations: a new journal, filters from the start.
        page->selectTab("ops");
        auto *again = page->content()->findChild<ShiftJournal *>();
        QVERIFY(again);
        QCOMPARE(again->kindFilter(), QStringLiteral("all"));
    }

    // New tiles keep the journal: its filters and rows stay.
    void newTilesKeepTheJournal()
    {
        TestScope t;
        serve(t, openShift(), QJsonObject{{"rows", kRows}});
        t.signIn("CASHIER", kCashier);
        ShiftScreen screen;
        screen.resize(1280, 800);
        screen.show();
        QVERIFY(waitUntil([&] { return screen.findChild<ShiftJournal *>() != nullptr; }));
        // Turns null if the page replaces the journal while adding tiles, which the check at the
        // end relies on.
        QPointer<ShiftJournal> journal = screen.findChild<ShiftJournal *>();
        QVERIFY(waitUntil([&] { return journal->shows() == ShiftJournal::Shows::Rows; }));
        journal->setPayFilter("CASH");
        // The same open shift with one more allowed operation, so the tiles are the only thing
        // that has to change.
        QJsonObject more = openShift();
        more["allowedOps"] = QJsonArray{QJsonObject{{"type", "DEPOSIT"}, {"label", "Внесение"}},
                                        QJsonObject{{"type", "EXPENSE"}, {"label", "Расход"}}};
        // Replaces this single route. The others stay, so the journal can still be read when the
        // shift is.
        t.backend.on("GET", "/api/shift/current", 200, more);
        finish(shiftController().refresh());
        // Tiles are named "op_" plus the operation type. Once the new one exists the tiles have
        // been rebuilt, and only then does the check of the journal prove anything.
        QVERIFY(waitUntil([&] { return screen.findChild<ActionTile *>("op_EXPENSE") != nullptr; }));
        QVERIFY(journal);
        QCOMPARE(journal->payFilter(), QStringLiteral("CASH"));
    }

    // ---- the demo ----

    // The sample shift has every kind of the filters, cancelled lines among
    // them; cancelling an expense from its row puts the cash back, records
    // the reason and strikes the line through.
    void demoJournalAndCancel()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(4));
        ShiftScreen screen;
        screen.resize(1280, 800);
        screen.show();
        QVERIFY(waitUntil([&] { return screen.findChild<ShiftJournal *>() != nullptr; }));
        auto *journal = screen.findChild<ShiftJournal *>();
        QVERIFY(waitUntil([&] { return journal->shows() == ShiftJournal::Shows::Rows; }));
        // A copy of all the rows from the provider, before any filter, so the counts do not depend
        // on which chip is chosen.
        const QList<JournalRow> rows = journalProvider().value()->rows;
        // Uses the same functions as the filters to count the matches of each chip. A chip that
        // finds nothing in the sample data fails with its key as the message.
        for (const auto &[kind, label] : ShiftJournal::kinds()) {
            int n = 0, cancelled = 0;
            for (const JournalRow &r : rows)
                if (journalKindOk(kind, r)) {
                    ++n;
                    // A bool adds 0 or 1, so this counts the cancelled lines among the matches.
                    cancelled += r.cancelled;
                }
            QVERIFY2(n > 0, qPrintable(kind));
            // These three must include a cancelled line, so that the struck-out look can be seen
            // under them in the demo.
            if (kind == "owner" || kind == "defect" || kind == "out")
                QVERIFY2(cancelled > 0, qPrintable(kind));
        }
        for (const auto &[pay, label] : ShiftJournal::pays()) {
            int n = 0;
            for (const JournalRow &r : rows)
                n += journalPayOk(pay, r);
            QVERIFY2(n > 0, qPrintable(pay));
        }

        QVERIFY(shiftController().state().cash());
        // Taken before cancelling, as the check below is on the difference. The drawer may hold
        // any amount in the sample data.
        const qint64 cash = *shiftController().state().cash();
        // The row is found by its operation id 502 and not by position, so sample rows may be
        // added or moved. -1 means that it is not among the shown rows.
        int water = -1;
        for (int i = 0; i < journal->rowsView()->rows().size(); ++i)
            if (journal->rowsView()->rows()[i].opId == 502)
                water = i;
        QVERIFY(water >= 0);
        JournalRows *v = journal->rowsView();
        QTest::mouseClick(v, Qt::LeftButton, {}, v->rowRect(water).center());
        // value(0) gives null when no sheet is open, so a tap that did nothing fails at the next
        // check instead of crashing.
        auto *sheet = SheetHost::openOver(&screen).value(0) ? SheetHost::openOver(&screen).first()->findChild<CancelOpSheet *>()
                                                            : nullptr;
        QVERIFY(sheet);
        QCOMPARE(sheet->findChild<QLabel *>("sheetTitle")->text(), QStringLiteral("Отменить: Расход ₸\u00A03\u00A0500?"));
        sheet->reasonField()->setText("Вернули воду поставщику");
        sheet->submit();
        // Cancelling an expense of 3500 puts that sum back, so the expected cash is the earlier
        // amount plus 3500.
        QVERIFY(waitUntil([&] { return shiftController().state().cash() == cash + 3500; }));
        QJsonObject op;
        // Reads the demo back end's own state, which shows that the reason was stored there and
        // not just displayed.
        for (const QJsonValue &o : demo.backend.state().value("shiftState")["ops"].toArray())
            if (o["id"].toInteger() == 502)
                op = o.toObject();
        QVERIFY(op["cancelled"].toBool());
        QCOMPARE(op["cancelReason"].toString(), QStringLiteral("Вернули воду поставщику"));
        // The journal is read again separately from the shift, so its row may change later than
        // the cash and needs its own wait.
        QVERIFY(waitUntil([&] {
            for (const JournalRow &r : journal->rowsView()->rows())
                if (r.opId == 502)
                    return r.cancelled && JournalRows::sumFont(r).strikeOut();
            return false;
        }));
    }

    void demoTeam_data()
    {
        QTest::addColumn<qint64>("who");
        QTest::addColumn<QJsonObject>("body");
        // 0 stands for a call that raised no error. Any other value is the status the refusal must
        // carry.
        QTest::addColumn<int>("status"); // 0: done
        QTest::addColumn<QString>("name"); // of the place afterwards
        QTest::newRow("bartender set") << qint64(4) << QJsonObject{{"bartenderId", 6}} << 0 << "Дана Омарова";
        QTest::newRow("cleaner emptied") << qint64(4) << QJsonObject{{"cleanerId", QJsonValue::Null}} << 0 << "";
        QTest::newRow("manager as cashier") << qint64(4) << QJsonObject{{"cashierId", 2}} << 0 << "Мария Ким";
        // The same manager was accepted as cashier in the row above, so the place decides here and
        // not the person.
        QTest::newRow("manager never as bartender") << qint64(4) << QJsonObject{{"bartenderId", 2}} << 400 << "";
        QTest::newRow("suspended") << qint64(4) << QJsonObject{{"bartenderId", 9}} << 400 << "";
        QTest::newRow("fired") << qint64(4) << QJsonObject{{"operatorId", 8}} << 400 << "";
        // An unknown id gives 404, while a known person who may not take the place gives 400 in
        // the rows above.
        QTest::newRow("nobody such") << qint64(4) << QJsonObject{{"operatorId", 99}} << 404 << "";
        QTest::newRow("unknown place") << qint64(4) << QJsonObject{{"hallId", 5}} << 400 << "";
        // Both people are named for one change. A request may change one place only, so it is
        // refused as a whole.
        QTest::newRow("two places at once") << qint64(4) << QJsonObject{{"operatorId", 5}, {"cleanerId", 7}} << 400
                                            << "";
        // The body is the one that succeeds in the first row. Only the person signed in differs,
        // so the 403 is about rights.
        QTest::newRow("bartender may not") << qint64(6) << QJsonObject{{"bartenderId", 6}} << 403 << "";
    }
    void demoTeam()
    {
        QFETCH(qint64, who);
        QFETCH(QJsonObject, body);
        QFETCH(int, status);
        QFETCH(QString, name);
        DemoScope demo;
        QVERIFY(demo.signIn(who));
        QVERIFY(shiftRead());
        int got = 0;
        try {
            // finish() lets the error of the call come through as an exception. Only ApiError is
            // caught, so any other failure ends the test as unexpected.
            finish(shiftController().setTeam(body));
        } catch (const ApiError &e) {
            got = e.status;
        }
        QCOMPARE(got, status);
        // A refused change has nothing more to compare.
        if (status)
            return;
        // Drops the last two letters: "bartenderId" becomes "bartender", the key under which the
        // team is stored.
        const QString place = body.keys().first().chopped(2);
        // For an emptied place the lookup finds nothing and toString() gives an empty string,
        // which equals the empty name in the table.
        QCOMPARE(demo.backend.state().value("shiftState")["shift"]["team"][place]["name"].toString(), name);
        // The dashboard's team lines read the re-read shift.
        QVERIFY(waitUntil([&] {
            const ShiftTeam team = shiftController().state().shift->team;
            // Any place other than bartender and cleaner is read as the cashier. That fits the
            // accepted rows of the table; an accepted change of the operator would need a branch
            // of its own here.
            const auto m = place == "bartender" ? team.bartender : place == "cleaner" ? team.cleaner : team.cashier;
            return (m ? m->name : QString()) == name;
        }));
    }
};

// Supplies main() with an application object for the widgets. The class with Q_OBJECT is defined
// in a .cpp file, so its generated moc code has to be included at the end, after the class.
QTEST_MAIN(TestShiftJournal)
#include "tst_shift_journal.moc"
