// What the technical page's two long parts cost: the journal's 300 lines
// and the data box with 60 000 characters, laid out again at a new width
// and painted, beside a bare page of the same size. ctest runs one
// iteration; run the program alone for figures (one frame is 16 ms). And
// one read of the data viewer's answer nested 992 deep.

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include "core/data/tech.h"
#include "screens/tech/tech_data_view.h"
#include "screens/tech/tech_journal.h"
#include "support/bench.h"
#include "support/test_scope.h"
#include "widgets/kit_page.h"

namespace {

QList<TechLogEntry> entries(int n)
{
    QList<TechLogEntry> out;
    const QDateTime at(QDate(2026, 3, 5), QTime(10, 0), Qt::UTC);
    for (int i = 0; i < n; ++i)
        out << TechLogEntry{at.addSecs(-60 * i), i % 7 == 0 ? "error" : (i % 2 ? "login" : "action"), i % 11 == 0,
                            QStringLiteral("Вход по PIN — Алия Нурланова, касса 1, запись %1").arg(i)};
    return out;
}

// 60 000 characters of JSON lines, as the viewer shows a cut section.
QString jsonLines()
{
    QString text;
    for (int i = 0; text.size() < 60000; ++i)
        text += QStringLiteral("  {\n    \"number\": %1,\n    \"kind\": \"DAY\",\n    \"expectedCash\": 21500\n  },\n").arg(i);
    return Tech::dataShown(text);
}

} // namespace

class BenchTech : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { startScopesStill(); }

    void journalAndDataBox()
    {
        TestScope t;
        t.signIn("OWNER");
        KitPage page(QStringLiteral("Техническое"));
        auto *journal = new TechJournal({}, {});
        journal->setData(entries(500), Tech::all);
        page.addBlock(journal, {.reveal = false});
        auto *box = new TechJsonBox;
        box->setText(jsonLines());
        page.addBlock(box, {.reveal = false});
        page.resize(1280, 720);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QCOMPARE(journal->lines()->entries().size(), 300);
        QVERIFY(box->text().size() > 60000);
        benchFrames(page);
    }

    // A 4 KB answer of lists in lists, 992 deep: the read writes the box's
    // 60 000 characters, not the millions of blanks of the whole text.
    void deepDataAnswer()
    {
        QJsonValue rows = QJsonObject{{"number", 7}, {"kind", "DAY"}};
        for (int i = 0; i < 992; ++i)
            rows = QJsonArray{rows};
        const QJsonObject answer{{"keys", QJsonArray{QJsonObject{{"key", "shift"}, {"count", 1}}}}, {"rows", rows}};
        Tech::DataAnswer read;
        QBENCHMARK {
            read = Tech::DataAnswer::fromJson(answer);
        }
        QVERIFY(read.shown.endsWith(QStringLiteral("\n… (обрезано)")));
    }

    // A bare page of the same size: what the frame costs without them.
    void barePage()
    {
        TestScope t;
        t.signIn("OWNER");
        KitPage page(QStringLiteral("Техническое"));
        page.resize(1280, 720);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        benchFrames(page);
    }
};

QTEST_MAIN(BenchTech)
#include "tst_bench_tech.moc"
