// The bar recount: the shelf never counted below nothing, which lines are
// listed, the shortage and surplus over every line (hidden ones too), the
// save's body and key, a second save held off while one runs and until the
// page shows the saved count (a double click), a failed save that keeps the
// count, the cashier's name on the button and under the list, and the sample
// club's save that replaces the last count.

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "core/data/bar.h"
#include "core/data/bar_writes.h"
#include "core/formats.h"
#include "core/theme.h"
#include "screens/cash/bar_count_line.h"
#include "core/data/bar_writes.h"
#include "screens/cash/bar_count_view.h"
#include "support/demo_scope.h"
#include "support/gestures.h"
#include "support/page_host.h"
#include "support/test_scope.h"
#include "widgets/async_view.h"
#include "widgets/btn.h"
#include "widgets/toast.h"

namespace {

using Diffs = BarCountView::Diffs;

QJsonObject row(qint64 id, const QString &name, qint64 expected, qint64 price, bool show = true)
{
    return {{"id", id}, {"name", name}, {"expected", expected}, {"tabs", 0}, {"sales", 0}, {"price", price},
            {"show", show}};
}

// Cola is on the shelf, Red Bull too, the crisps are not listed at first.
QJsonObject payload(const QJsonValue &cashier = "Алия Нурланова", const QJsonValue &last = QJsonValue())
{
    return {{"open", true},
            {"rows", QJsonArray{row(11, "Coca-Cola 0,5", 5, 600), row(12, "Red Bull 0,25", 3, 1000),
                                row(13, "Lay's сметана", 2, 700, false)}},
            {"last", last},
            {"cashier", cashier}};
}

QList<BarCountRow> rows(const QJsonObject &p) { return BarCountState::fromJson(p).rows; }

// The count signed in as a cashier, over the given answer.
BarCountView *countOver(TestScope &t, const QJsonObject &answer)
{
    t.signIn("CASHIER", {"cash:open_shift"});
    t.backend.on("GET", "/api/bar/count", 200, answer);
    return new BarCountView;
}

struct Page {
    TestScope t;
    BarCountView *view;
    ShownHost page;

    explicit Page(const QJsonObject &answer = payload()) : view(countOver(t, answer)), page({900, 800}, view) {}
    // The data page in place: a page added to a shown view shows a turn later.
    bool ready()
    {
        return waitUntil([&] {
            return view->body()->state() == AsyncView::State::Data && view->body()->view()->isVisible();
        });
    }
    QJsonObject lastPost() const
    {
        for (qsizetype i = t.backend.requests.size() - 1; i >= 0; --i)
            if (t.backend.requests[i].method == "POST")
                return t.backend.requests[i].json().toObject();
        return {};
    }
};

} // namespace

class TestBarCount : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { startScopesStill(); }

    // Presses in order ("-" or "+"); what the line holds after them.
    void stepFloor_data()
    {
        QTest::addColumn<qint64>("expected");
        QTest::addColumn<QString>("presses");
        QTest::addColumn<int>("diff");
        QTest::addColumn<int>("refused");
        QTest::newRow("none on the shelf: minus does nothing") << qint64(0) << "-" << 0 << 1;
        QTest::newRow("three: three minuses, then it stops") << qint64(3) << "----" << -3 << 1;
        QTest::newRow("plus has no top") << qint64(1) << "+++++" << 5 << 0;
        QTest::newRow("back to 0 leaves the count") << qint64(4) << "--++" << 0 << 0;
        QTest::newRow("from none, over, then down to none") << qint64(0) << "+--" << 0 << 1;
    }
    void stepFloor()
    {
        QFETCH(qint64, expected);
        QFETCH(QString, presses);
        QFETCH(int, diff);
        QFETCH(int, refused);
        BarCountRow r;
        r.id = 7;
        r.expected = expected;
        Diffs diffs;
        int no = 0;
        for (QChar c : presses)
            no += BarCountView::step(diffs, r, c == '-' ? -1 : 1) ? 0 : 1;
        QCOMPARE(diffs.value(7), diff);
        // A difference of 0 is no entry at all (it is not posted).
        QCOMPARE(diffs.contains(7), diff != 0);
        QCOMPARE(no, refused);
    }

    void listed_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QList<qint64>>("counted");
        QTest::addColumn<QList<qint64>>("ids");
        QTest::newRow("empty search: the shown ones") << "" << QList<qint64>{} << QList<qint64>{11, 12};
        QTest::newRow("a counted hidden one stays listed") << "" << QList<qint64>{13} << QList<qint64>{11, 12, 13};
        QTest::newRow("search finds hidden ones, any case") << "LAY" << QList<qint64>{} << QList<qint64>{13};
        QTest::newRow("search drops counted lines it misses") << "cola" << QList<qint64>{12} << QList<qint64>{11};
        QTest::newRow("search is not trimmed") << " red" << QList<qint64>{} << QList<qint64>{};
    }
    void listed()
    {
        QFETCH(QString, query);
        QFETCH(QList<qint64>, counted);
        QFETCH(QList<qint64>, ids);
        Diffs diffs;
        for (qint64 id : counted)
            diffs.insert(id, -1);
        QList<qint64> got;
        for (const BarCountRow &r : BarCountView::listed(rows(payload()), diffs, query))
            got << r.id;
        QCOMPARE(got, ids);
    }

    // Two Red Bulls missing and one cola over: the figures hold every line,
    // also the ones the search hides, and the save button says whose it is.
    void shortageOverAllLines()
    {
        Page p;
        QVERIFY(p.ready());
        p.page.press("bcMinus_12", 2);
        p.page.press("bcPlus_11");
        auto *shortage = p.page.find<QLabel>("bcShortage");
        QCOMPARE(shortage->text(), money(qint64(2000)));
        QCOMPARE(shortage->palette().color(shortage->foregroundRole()), QColor(Tl::red));
        QCOMPARE(p.page.find<QLabel>("bcSurplus")->text(), "лишнее " + money(qint64(600)));
        QVERIFY(!p.page.find<QLabel>("bcSurplus")->isHidden());

        p.page.find<QLineEdit>("bcSearch")->setText("lay");
        QTRY_VERIFY(!p.page.find("bcMinus_12"));
        QVERIFY(p.page.find("bcMinus_13"));
        QCOMPARE(shortage->text(), money(qint64(2000)));
        QCOMPARE(p.page.find<QLabel>("bcSurplus")->text(), "лишнее " + money(qint64(600)));
        QCOMPARE(p.page.find<Btn>("bcSave")->text(), "Сохранить · недостача " + money(qint64(2000)) + " на Алию");
        QVERIFY(!p.page.find<Btn>("bcReset")->isHidden());
    }

    // A bar of hundreds of products: lines are made as the page scrolls to
    // them; a line made late shows what was counted on it while the search
    // held it, and the figures hold the lines not made yet.
    void longListMadeAsItScrolls()
    {
        TestScope t;
        t.signIn("CASHIER", {"cash:open_shift"});
        QJsonArray list;
        for (int i = 1; i <= 200; ++i)
            list << row(i, QStringLiteral("Товар №%1").arg(i), 5, 100);
        t.backend.on("GET", "/api/bar/count", 200, QJsonObject{{"open", true}, {"rows", list}});
        QScrollArea window;
        window.setWidgetResizable(true);
        auto *view = new BarCountView;
        window.setWidget(view);
        window.resize(900, 700);
        window.show();
        QVERIFY(waitUntil([&] { return view->body()->state() == AsyncView::State::Data; }));
        QTRY_VERIFY(window.findChild<QWidget *>("bcMinus_12"));
        QVERIFY(!window.findChild<QWidget *>("bcMinus_200"));

        auto *search = window.findChild<QLineEdit *>("bcSearch");
        search->setText("№200");
        QTRY_VERIFY(window.findChild<QWidget *>("bcMinus_200"));
        window.findChild<QAbstractButton *>("bcMinus_200")->click();
        window.findChild<QAbstractButton *>("bcMinus_200")->click();
        search->clear();
        QTRY_VERIFY(!window.findChild<QWidget *>("bcMinus_200"));
        QCOMPARE(window.findChild<QLabel *>("bcShortage")->text(), money(qint64(200)));

        // To the end: the range grows as the page lays the list out.
        QScrollBar *bar = window.verticalScrollBar();
        QTRY_VERIFY((bar->setValue(bar->maximum()), window.findChild<QWidget *>("bcMinus_200")));
        auto *line = qobject_cast<BarCountLine *>(window.findChild<QWidget *>("bcMinus_200")->parentWidget());
        QVERIFY(line);
        QCOMPARE(line->diff(), -2);
        QCOMPARE(window.findChildren<BarCountLine *>().size(), 200);
        window.findChild<QAbstractButton *>("bcPlus_200")->click();
        QCOMPARE(view->diffs().value(200), -1);
        QCOMPARE(line->diff(), -1);
    }

    // The button's and the footer's words for the cashier and the count.
    void labels_data()
    {
        QTest::addColumn<QJsonValue>("cashier");
        QTest::addColumn<QString>("presses"); // keys pressed once each
        QTest::addColumn<QString>("save");
        QTest::addColumn<QString>("footerHas");
        QTest::addColumn<bool>("surplus");
        QTest::newRow("all matches") << QJsonValue("Алия Нурланова") << "" << "✅ Всё сходится — сохранить"
                                     << "кассира смены (Алия Нурланова) — при закрытии" << false;
        QTest::newRow("first name only on the button")
            << QJsonValue("Алия Нурланова") << "bcMinus_11" << "Сохранить · недостача " + money(qint64(600)) + " на Алию"
            << "(Алия Нурланова) — при закрытии смены вычтется из её зарплаты" << false;
        QTest::newRow("no cashier: no name anywhere")
            << QJsonValue() << "bcMinus_11" << "Сохранить · недостача " + money(qint64(600))
            << "кассира смены — при закрытии" << false;
        QTest::newRow("his name declined, his wage")
            << QJsonValue("Тимур Жаксылыков") << "bcMinus_11" << "Сохранить · недостача " + money(qint64(600)) + " на Тимура"
            << "(Тимур Жаксылыков) — при закрытии смены вычтется из его зарплаты" << false;
        QTest::newRow("only pieces over: a shortage of 0 and the surplus")
            << QJsonValue("Алия") << "bcPlus_12" << "Сохранить · недостача " + money(qint64(0)) + " на Алию"
            << "(Алия)" << true;
    }
    void labels()
    {
        QFETCH(QJsonValue, cashier);
        QFETCH(QString, presses);
        QFETCH(QString, save);
        QFETCH(QString, footerHas);
        QFETCH(bool, surplus);
        Page p(payload(cashier));
        QVERIFY(p.ready());
        if (!presses.isEmpty())
            p.page.press(presses);
        QCOMPARE(p.page.find<Btn>("bcSave")->text(), save);
        QVERIFY2(p.page.find<QLabel>("bcFooter")->text().contains(footerHas), qPrintable(p.page.find<QLabel>("bcFooter")->text()));
        QCOMPARE(!p.page.find<QLabel>("bcSurplus")->isHidden(), surplus);
    }

    // A line counted back to 0 that the list does not show leaves it.
    void countedHiddenLineLeavesAtZero()
    {
        Page p;
        QVERIFY(p.ready());
        p.page.find<QLineEdit>("bcSearch")->setText("lay");
        QTRY_VERIFY(p.page.find("bcMinus_13"));
        p.page.press("bcMinus_13");
        p.page.find<QLineEdit>("bcSearch")->clear();
        QTRY_VERIFY(p.page.find("bcMinus_11"));
        QVERIFY(p.page.find("bcMinus_13"));
        p.page.press("bcPlus_13");
        QTRY_VERIFY(!p.page.find("bcMinus_13"));
        QVERIFY(p.view->diffs().isEmpty());
    }

    // The body: ids as text, the non-zero differences; nothing counted is an
    // empty object. Every save has its own key; success empties the count,
    // reads the count again and says what was booked.
    void saveBody_data()
    {
        QTest::addColumn<QStringList>("presses");
        QTest::addColumn<QJsonObject>("diffs");
        QTest::addColumn<qint64>("booked");
        QTest::addColumn<QString>("said");
        QTest::newRow("all matches") << QStringList{} << QJsonObject{} << qint64(0)
                                     << "Пересчёт сохранён · всё сходится ✓";
        QTest::newRow("missing and over")
            << QStringList{"bcMinus_12", "bcMinus_12", "bcPlus_11"} << QJsonObject{{"11", 1}, {"12", -2}}
            << qint64(2000)
            << "Пересчёт сохранён · недостача " + money(qint64(2000))
                   + " — вычтется из зарплаты кассира при закрытии смены";
        QTest::newRow("counted back to 0 is not sent")
            << QStringList{"bcMinus_11", "bcPlus_11"} << QJsonObject{} << qint64(0) << "Пересчёт сохранён · всё сходится ✓";
    }
    void saveBody()
    {
        QFETCH(QStringList, presses);
        QFETCH(QJsonObject, diffs);
        QFETCH(qint64, booked);
        QFETCH(QString, said);
        Page p;
        p.t.backend.on("POST", "/api/bar/count", 200, QJsonObject{{"shortage", booked}});
        QVERIFY(p.ready());
        for (const QString &key : presses)
            p.page.press(key);
        const int reads = p.t.backend.count("GET", "/api/bar/count");
        p.page.press("bcSave");
        QTRY_COMPARE(p.t.backend.count("POST", "/api/bar/count"), 1);
        const QJsonObject body = p.lastPost();
        QCOMPARE(body.value("diffs").toObject(), diffs);
        QVERIFY(body.value("diffs").isObject());
        QVERIFY(QRegularExpression("^[0-9a-f]{16}$").match(body.value("clientId").toString()).hasMatch());
        QTRY_COMPARE(p.page.toast(), said);
        QTRY_VERIFY(p.t.backend.count("GET", "/api/bar/count") > reads);
        QVERIFY(p.view->diffs().isEmpty());
        // Off until the re-read has landed.
        QTRY_VERIFY(!p.view->busy());

        p.page.press("bcSave");
        QTRY_COMPARE(p.t.backend.count("POST", "/api/bar/count"), 2);
        QVERIFY(p.lastPost().value("clientId") != body.value("clientId"));
    }

    // A refused or unanswered save keeps the count for another try.
    void failedSaveKeepsCount_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonValue>("answer");
        QTest::addColumn<QString>("said");
        QTest::newRow("refused") << 403 << QJsonValue(QJsonObject{{"message", "Нет прав"}}) << "Нет прав";
        QTest::newRow("server failure") << 500 << QJsonValue(QJsonObject{{"message", "Сбой"}}) << "Сбой";
    }
    void failedSaveKeepsCount()
    {
        QFETCH(int, status);
        QFETCH(QJsonValue, answer);
        QFETCH(QString, said);
        Page p;
        p.t.backend.on("POST", "/api/bar/count", status, answer);
        QVERIFY(p.ready());
        p.page.press("bcMinus_12");
        const int reads = p.t.backend.count("GET", "/api/bar/count");
        p.page.press("bcSave");
        QTRY_VERIFY(!p.page.toast().isEmpty());
        if (!said.isEmpty())
            QCOMPARE(p.page.toast(), said);
        QTRY_VERIFY(!p.view->busy());
        QCOMPARE(p.view->diffs(), (Diffs{{12, -1}}));
        QVERIFY(p.page.find<Btn>("bcSave")->isEnabled());
        QCOMPARE(p.t.backend.count("GET", "/api/bar/count"), reads);
    }

    // A save the server booked stays booked when its answer says nothing of
    // the shortage: the count goes, the page reads it again.
    void silentAnswerIsASave()
    {
        Page p;
        p.t.backend.on("POST", "/api/bar/count", 200, QJsonArray{});
        QVERIFY(p.ready());
        p.page.press("bcMinus_12");
        const int reads = p.t.backend.count("GET", "/api/bar/count");
        p.page.press("bcSave");
        QTRY_COMPARE(p.page.toast(), QStringLiteral("Пересчёт сохранён"));
        QVERIFY(p.view->diffs().isEmpty());
        QTRY_VERIFY(p.t.backend.count("GET", "/api/bar/count") > reads);
        QTRY_VERIFY(!p.view->busy());
    }

    // While a save runs the button is off: a second press posts nothing.
    void busyHoldsSecondSave()
    {
        Page p;
        p.t.backend.never("POST", "/api/bar/count");
        QVERIFY(p.ready());
        p.page.press("bcMinus_11");
        p.page.press("bcSave");
        QTRY_COMPARE(p.t.backend.count("POST", "/api/bar/count"), 1);
        QVERIFY(p.view->busy());
        QVERIFY(!p.page.find<Btn>("bcSave")->isEnabled());
        p.page.press("bcSave");
        p.t.drainAnswers();
        QCOMPARE(p.t.backend.count("POST", "/api/bar/count"), 1);
    }

    // A double click on the save: the second click comes after the save was
    // answered but before the page shows the saved count. It saves nothing
    // (before, an empty count went over the shortage just saved).
    void doubleClickSavesOnce()
    {
        Page p;
        p.t.backend.on("POST", "/api/bar/count", 200, QJsonObject{{"shortage", 1000}});
        QVERIFY(p.ready());
        QVERIFY(QTest::qWaitForWindowExposed(&p.page.host));
        p.page.press("bcMinus_12");
        const QJsonObject saved{{"at", "2026-12-15T10:05:00Z"}, {"by", "Алия"}, {"shortage", 1000}};
        p.t.backend.delay("GET", "/api/bar/count", 1500, 200, payload("Алия Нурланова", saved));
        auto *save = p.page.find<Btn>("bcSave");
        const QPoint at = Gesture::centre(save);
        Gesture::click(&p.page.host, at);
        QTRY_VERIFY2(p.page.toast().startsWith("Пересчёт сохранён · недостача"),
                     qPrintable(QStringLiteral("toast «%1», %2 saves").arg(p.page.toast()).arg(p.t.backend.count("POST", "/api/bar/count"))));
        QVERIFY(p.view->busy());
        QVERIFY(!save->isEnabled());
        Gesture::secondClick(&p.page.host, at);

        // The saved count shows; then the save takes presses again.
        QTRY_VERIFY(p.page.find<QLabel>("bcLast")->isVisible());
        QVERIFY(p.page.find<QLabel>("bcLast")->text().contains(money(qint64(1000))));
        QTRY_VERIFY(!p.view->busy());
        QVERIFY(p.page.find<Btn>("bcSave")->isEnabled());
        p.t.drainAnswers();
        QCOMPARE(p.t.backend.count("POST", "/api/bar/count"), 1);
        QCOMPARE(p.lastPost().value("diffs").toObject(), (QJsonObject{{"12", -1}}));
    }

    // The last count's line, a non-number shortage read as 0; a closed shift
    // shows only its note.
    void lastAndClosed()
    {
        {
            Page p(payload("Алия", QJsonObject{{"at", "2026-12-15T10:05:00Z"}, {"by", "Алия"}, {"shortage", "?"}}));
            QVERIFY(p.ready());
            const QString last = p.page.find<QLabel>("bcLast")->text();
            QVERIFY2(last.startsWith("Последний пересчёт этой смены: "), qPrintable(last));
            QVERIFY2(last.endsWith(" · Алия · недостача " + money(qint64(0)) + " — новый заменит его"), qPrintable(last));
        }
        Page closed(QJsonObject{{"open", "yes"}, {"rows", QJsonArray{row(11, "Coca-Cola 0,5", 5, 600)}}});
        QVERIFY(closed.ready());
        QVERIFY(closed.page.find("bcClosed"));
        QVERIFY(!closed.page.find("bcSave"));
        QVERIFY(!closed.page.find("bcMinus_11"));
    }

    // In the sample club a cashier's count replaces the last one and is
    // valued at the bar's prices; the bartender may not save one.
    void demoSaveReplacesLast()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(4));
        const BarCountState before = BarCountState::fromJson(finish(apiProvider().get("/api/bar/count")));
        QVERIFY(before.open);
        QVERIFY(before.lastShortage);
        QCOMPARE(before.cashier, std::optional<QString>("Алия Нурланова"));
        QVERIFY(!before.rows.isEmpty());
        const BarCountRow first = before.rows.first();
        QVERIFY(first.expected >= 1);
        const QJsonValue answer = finish(apiProvider().post(
            "/api/bar/count", bar::countBody({{first.id, -1}}, newClientId())));
        QCOMPARE(answer.toObject().value("shortage").toInteger(), first.price);
        const BarCountState after = BarCountState::fromJson(finish(apiProvider().get("/api/bar/count")));
        QCOMPARE(after.lastShortage, std::optional<qint64>(first.price));
        QCOMPARE(after.lastBy, "Алия Нурланова");
        finish(apiProvider().post("/api/bar/count", bar::countBody({}, newClientId())));
        QCOMPARE(BarCountState::fromJson(finish(apiProvider().get("/api/bar/count"))).lastShortage,
                 std::optional<qint64>(0));

        demo.api->setToken(demo.backend.signIn(6));
        try {
            finish(apiProvider().post("/api/bar/count", bar::countBody({}, newClientId())));
            QFAIL("the bartender saved a count");
        } catch (const ApiError &e) {
            QCOMPARE(e.status, 403);
        }
    }
};

QTEST_MAIN(TestBarCount)
#include "tst_bar_count.moc"
