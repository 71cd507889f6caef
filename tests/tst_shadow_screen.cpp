// The owner's shadow check of shifts: the rows' match rule and texts, the
// summary lines, the page keeping its payload while it reads again and
// putting a failure first, and the account menu's entry that pushes it.

#include <QJsonArray>
#include <QTest>

#include "core/data/shadow.h"
#include "core/errors.h"
#include "core/formats.h"
#include "screens/section.h"
#include "screens/shadow/shadow_screen.h"
#include "support/test_scope.h"
#include "widgets/lazy_grid.h"
#include "widgets/pushed_page.h"

namespace {

QJsonObject shifts(const QJsonArray &rows)
{
    return {{"checked", rows.size()}, {"same", 1}, {"different", 1}, {"errors", 0}, {"rows", rows}};
}

QLabel *labelIn(QWidget *w, const QString &key) { return w->findChild<QLabel *>(key); }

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
        QTest::newRow("short by 1 500")
            << QJsonObject{{"number", 40}, {"storedExpected", 20000}, {"expected", 18500}, {"diff", -1500}} << false
            << "Смена №40 · " << "касса: ₸ 20 000 · 2.0: ₸ 18 500";
        QTest::newRow("no diff") << QJsonObject{{"number", 39}, {"expected", 5000}} << false << "Смена №39 · "
                                 << "касса: — · 2.0: ₸ 5 000";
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
        QCOMPARE(p.rows.first().detail().replace(QChar(0xA0), ' '), detail);
        ShadowRowCard card(p.rows.first());
        QCOMPARE(card.findChild<QWidget *>(matches ? "shadowOk" : "shadowBad") != nullptr, true);
        // The amount at the right only for a difference.
        auto *diff = labelIn(&card, "shadowDiff");
        const bool differs = row.contains("diff") && row["diff"].toInt() != 0;
        QCOMPARE(diff != nullptr, differs);
        if (diff)
            QCOMPARE(diff->text(), money(qint64(-1500)));
    }

    void summaryShowsOnlyWhatHappened()
    {
        ShadowPayload p;
        p.checked = 12;
        p.same = 12;
        QCOMPARE(ShadowScreen::summaryLines(p), (QStringList{"Проверено смен: 12", "Совпало до тенге: 12"}));
        p.different = 2;
        p.errors = 1;
        QCOMPARE(ShadowScreen::summaryLines(p).mid(2), (QStringList{"Расходится: 2", "Не посчиталось: 1"}));
        QVERIFY_THROWS_EXCEPTION(TypeError, ShadowPayload::fromJson(QJsonObject{{"different", 1.5}}));
    }

    // Shown data stays through a slow re-read; a failed read goes first,
    // «Повторить» brings the data back.
    void keepsDataAndPutsAFailureFirst()
    {
        TestScope t;
        t.signIn("OWNER");
        t.backend.on("GET", "/api/shadow/shifts", 200,
                     shifts({QJsonObject{{"number", 41}, {"diff", 0}}, QJsonObject{{"number", 40}, {"diff", -1500}}}));
        QWidget host;
        host.resize(800, 700);
        host.show();
        auto *page = new ShadowScreen(&host);
        QTRY_COMPARE(page->findChild<LazyGrid *>("shadowRows")->count(), 2);
        QVERIFY(page->findChild<QWidget *>("shadowSummary")->isVisible());

        t.backend.delay("GET", "/api/shadow/shifts", 300, 200, shifts({QJsonObject{{"number", 41}, {"diff", 0}}}));
        page->load();
        QVERIFY(page->findChild<QWidget *>("shadowSummary")->isVisible());
        QVERIFY(!page->findChild<QWidget *>("shadowLoading")->isVisible());
        QTRY_COMPARE(page->findChild<LazyGrid *>("shadowRows")->count(), 1);

        t.backend.on("GET", "/api/shadow/shifts", 500, QJsonObject{{"message", "Сервер упал"}});
        page->load();
        QTRY_VERIFY(page->findChild<QWidget *>("shadowError")->isVisible());
        QCOMPARE(labelIn(page, "shadowError")->text(), QStringLiteral("Сервер упал"));
        QVERIFY(!page->findChild<QWidget *>("shadowSummary")->isVisible());

        t.backend.on("GET", "/api/shadow/shifts", 200, shifts({}));
        qobject_cast<QAbstractButton *>(page->findChild<QWidget *>("shadowRetry"))->click();
        QTRY_VERIFY(page->findChild<QWidget *>("shadowSummary")->isVisible());
        QVERIFY(!page->findChild<QWidget *>("shadowError")->isVisible());
        QCOMPARE(page->findChild<LazyGrid *>("shadowRows")->count(), 0);
        page->close();
    }

    void firstFailureShowsTheErrorNotALoader()
    {
        TestScope t;
        t.signIn("OWNER");
        t.backend.on("GET", "/api/shadow/shifts", 403, QJsonObject{{"message", "Сверка — только для директора"}});
        QWidget host;
        host.resize(800, 700);
        host.show();
        auto *page = new ShadowScreen(&host);
        QTRY_VERIFY(page->findChild<QWidget *>("shadowError")->isVisible());
        QVERIFY(!page->findChild<QWidget *>("shadowLoading")->isVisible());
        page->close();
    }

    // The entry key the frame's menus run pushes the page; Esc takes it away.
    void entryPushesThePage()
    {
        TestScope t;
        t.signIn("OWNER");
        t.backend.on("GET", "/api/shadow/shifts", 200, shifts({}));
        QWidget host;
        host.resize(800, 700);
        host.show();
        runPlacedAction(PlacedActionKey::Shadow, &host);
        QTRY_COMPARE(PushedPage::over(&host).size(), 1);
        auto *page = PushedPage::over(&host).first();
        QCOMPARE(page->title(), QStringLiteral("Сверка с текущей Tillora"));
        QTest::keyClick(page, Qt::Key_Escape);
        QTRY_VERIFY(PushedPage::over(&host).isEmpty());
    }
};

QTEST_MAIN(TestShadowScreen)
#include "tst_shadow_screen.moc"
