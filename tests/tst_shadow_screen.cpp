// The owner's shadow check of shifts: the rows' match rule and texts, the
// summary lines, the page keeping its payload while it reads again and
// putting a failure first (through the kit's view of a provider), and the
// account menu's entry that pushes it.

#include <QJsonArray>
#include <QTest>

#include "core/data/shadow.h"
#include "core/errors.h"
#include "core/formats.h"
#include "screens/section.h"
#include "screens/shadow/shadow_screen.h"
#include "support/test_scope.h"
#include "widgets/async_view.h"
#include "widgets/lazy_grid.h"
#include "widgets/pushed_page.h"

namespace {

// Builds the answer of the shifts route. Only "checked" follows the rows given; same, different
// and errors stay 1, 1 and 0 whatever the rows hold, so a test must not read those three as
// counted. An empty array gives checked 0.
QJsonObject shifts(const QJsonArray &rows)
{
    return {{"checked", rows.size()}, {"same", 1}, {"different", 1}, {"errors", 0}, {"rows", rows}};
}

QLabel *labelIn(QWidget *w, const QString &key) { return w->findChild<QLabel *>(key); }

// A part shown now (an old view may linger hidden until it is deleted).
QWidget *shownPart(QWidget *w, const QString &key)
{
    // isVisible() is true only when the parents are shown as well, so a test has to show its host
    // before it asks for a part.
    for (QWidget *part : w->findChildren<QWidget *>(key))
        if (part->isVisible())
            return part;
    return nullptr;
}

// The cast is unchecked, so the name must stay on a LazyGrid. A missing list comes through as
// null, which is why callers test the pointer before they ask for count().
LazyGrid *shownRows(QWidget *w) { return static_cast<LazyGrid *>(shownPart(w, "shadowRows")); }

} // namespace

class TestShadowScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { startScopesStill(); }

    void rows_data()
    {
        QTest::addColumn<QJsonObject>("row");
        QTest::addColumn<bool>("matches");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("detail");
        QTest::newRow("agrees") << QJsonObject{{"number", 41}, {"date", "12.03"}, {"storedExpected", 20000},
                                               {"expected", 20000}, {"diff", 0}}
                                << true << "Смена №41 · 12.03" << "касса: ₸ 20 000 · 2.0: ₸ 20 000";
        // The difference is expected minus stored: 18 500 - 20 000 = -1 500. Without a date the
        // title still ends with its separator.
        QTest::newRow("short by 1 500")
            << QJsonObject{{"number", 40}, {"storedExpected", 20000}, {"expected", 18500}, {"diff", -1500}} << false
            << "Смена №40 · " << "касса: ₸ 20 000 · 2.0: ₸ 18 500";
        // A missing diff is not a zero diff: the row does not match, and the absent stored sum is
        // shown as a dash.
        QTest::newRow("no diff") << QJsonObject{{"number", 39}, {"expected", 5000}} << false << "Смена №39 · "
                                 << "касса: — · 2.0: ₸ 5 000";
        // An error takes the place of the sums in the detail, yet matches() still goes by diff
        // alone, so 0 counts as a match here.
        QTest::newRow("failed") << QJsonObject{{"number", 38}, {"diff", 0}, {"error", "нет операций"}} << true
                                << "Смена №38 · " << "ошибка расчёта: нет операций";
    }

    void rows()
    {
        QFETCH(QJsonObject, row);
        QFETCH(bool, matches);
        QFETCH(QString, title);
        QFETCH(QString, detail);
        const ShadowPayload p = ShadowPayload::fromJson(shifts({row}));
        QCOMPARE(p.rows.first().matches(), matches);
        QCOMPARE(p.rows.first().title(), title);
        // The sums are grouped with no-break spaces; they are turned into plain ones so that the
        // table can be typed with ordinary spaces.
        QCOMPARE(p.rows.first().detail().replace(QChar(0xA0), ' '), detail);
        ShadowRowCard card(p.rows.first());
        QCOMPARE(card.findChild<QWidget *>(matches ? "shadowOk" : "shadowBad") != nullptr, true);
        // The amount at the right only for a difference.
        auto *diff = labelIn(&card, "shadowDiff");
        // Not the opposite of matches: the "no diff" row gets the bad mark but has no amount to
        // show at the right.
        const bool differs = row.contains("diff") && row["diff"].toInt() != 0;
        QCOMPARE(diff != nullptr, differs);
        // Just one row of the table, "short by 1 500", has a label here, so the amount is fixed. A
        // second differing row would need its own expected sum.
        if (diff)
            QCOMPARE(diff->text(), money(qint64(-1500)));
    }

    void summaryShowsOnlyWhatHappened()
    {
        ShadowPayload p;
        p.checked = 12;
        p.same = 12;
        // The whole list is compared, so a line for zero differences or zero errors would fail
        // here.
        QCOMPARE(ShadowScreen::summaryLines(p), (QStringList{"Проверено смен: 12", "Совпало до тенге: 12"}));
        p.different = 2;
        p.errors = 1;
        // mid(2) skips the two lines checked above; the new ones are appended after them,
        // differences before errors.
        QCOMPARE(ShadowScreen::summaryLines(p).mid(2), (QStringList{"Расходится: 2", "Не посчиталось: 1"}));
        // A fractional count is refused as malformed instead of being cut to 1.
        QVERIFY_THROWS_EXCEPTION(TypeError, ShadowPayload::fromJson(QJsonObject{{"different", 1.5}}));
    }

    // Shown data stays through a slow re-read; a failed read goes first,
    // a tap on it brings the data back.
    void keepsDataAndPutsAFailureFirst()
    {
        TestScope t;
        t.signIn("OWNER");
        t.backend.on("GET", "/api/shadow/shifts", 200,
                     shifts({QJsonObject{{"number", 41}, {"diff", 0}}, QJsonObject{{"number", 40}, {"diff", -1500}}}));
        // Declared after the scope, so the host and the widgets it owns are destroyed first, while
        // the back end still exists.
        QWidget host;
        host.resize(800, 700);
        host.show();
        auto *page = new ShadowScreen(&host);
        // Nobody calls load() here: the page reads by itself once it is made. The list is absent
        // until the answer lands, hence the null check before the count.
        QTRY_VERIFY(shownRows(page) && shownRows(page)->count() == 2);
        QVERIFY(shownPart(page, "shadowSummary"));

        // The 300 ms leave time to look at the page between the request and its answer. One row
        // instead of two makes the new answer easy to tell from the old.
        t.backend.delay("GET", "/api/shadow/shifts", 300, 200, shifts({QJsonObject{{"number", 41}, {"diff", 0}}}));
        page->load();
        // Checked right after load(), with no wait, so the old summary must not vanish even for a
        // moment.
        QVERIFY(shownPart(page, "shadowSummary"));
        QVERIFY(!shownPart(page, "shadowLoading"));
        QTRY_VERIFY(shownRows(page) && shownRows(page)->count() == 1);

        t.backend.on("GET", "/api/shadow/shifts", 500, QJsonObject{{"message", "Сервер упал"}});
        page->load();
        QTRY_VERIFY(shownPart(page, "shadowError"));
        auto *error = qobject_cast<ErrorRetry *>(shownPart(page, "shadowError"));
        QVERIFY(error);
        QCOMPARE(error->text(), QStringLiteral("Сервер упал — повторить"));
        // The summary gives way to the failure, although the data behind it is still kept.
        QVERIFY(!shownPart(page, "shadowSummary"));

        // The route has to change before the tap, because the tap sends the read again.
        t.backend.on("GET", "/api/shadow/shifts", 200, shifts({}));
        // The tap may take this view away, so the error pointer is not used after it; later checks
        // look the part up again.
        QTest::mouseClick(error, Qt::LeftButton);
        QTRY_VERIFY(shownPart(page, "shadowSummary") && !shownPart(page, "shadowError"));
        // The summary alone could still be the kept one. The last good answer had one row, so a
        // count of 0 shows that the new answer is in.
        QTRY_VERIFY(shownRows(page) && shownRows(page)->count() == 0);
        QCOMPARE(labelIn(page, "shadowLine0")->text(), QStringLiteral("Проверено смен: 0"));

        // «Обновить» over a failure: the failure goes while it reads, the data kept stands.
        t.backend.on("GET", "/api/shadow/shifts", 500, QJsonObject{{"message", "Сервер упал"}});
        page->load();
        QTRY_VERIFY(shownPart(page, "shadowError"));
        // With a read that gets no answer, whatever the page shows next can only be the data it
        // kept.
        t.backend.never("GET", "/api/shadow/shifts");
        qobject_cast<QAbstractButton *>(page->findChild<QWidget *>("shadowRefresh"))->click();
        QTRY_VERIFY(shownPart(page, "shadowSummary"));
        QVERIFY(!shownPart(page, "shadowError"));
        page->close();
    }

    void firstFailureShowsTheErrorNotALoader()
    {
        TestScope t;
        t.signIn("OWNER");
        // No data came before this failure, so there is nothing to keep, and the error has to
        // replace the loader, not join it.
        t.backend.on("GET", "/api/shadow/shifts", 403, QJsonObject{{"message", "Сверка — только для директора"}});
        QWidget host;
        host.resize(800, 700);
        host.show();
        auto *page = new ShadowScreen(&host);
        QTRY_VERIFY(shownPart(page, "shadowError"));
        QVERIFY(!shownPart(page, "shadowLoading"));
        page->close();
    }

    // The entry key the frame's menus run pushes the page; Esc takes it away.
    void entryPushesThePage()
    {
        TestScope t;
        t.signIn("OWNER");
        // The pushed page reads as soon as it opens, so its route must be there before the action
        // runs.
        t.backend.on("GET", "/api/shadow/shifts", 200, shifts({}));
        QWidget host;
        host.resize(800, 700);
        host.show();
        runPlacedAction(PlacedActionKey::Shadow, &host);
        QTRY_COMPARE(PushedPage::over(&host).size(), 1);
        auto *page = PushedPage::over(&host).first();
        QCOMPARE(page->title(), QStringLiteral("Сверка с текущей Tillora"));
        // The key goes to the pushed page itself, not to the host under it.
        QTest::keyClick(page, Qt::Key_Escape);
        QTRY_VERIFY(PushedPage::over(&host).isEmpty());
    }
};

QTEST_MAIN(TestShadowScreen)
#include "tst_shadow_screen.moc"
