// How long the red zone's table of 500 guests takes to lay out and paint
// once: it should fit in one 16 ms frame (a figure to watch, not a test that
// fails on a slow machine).

#include <QImage>
#include <QPainter>
#include <QTest>

#include "core/data/redzone.h"
#include "core/json_reader.h"
#include "screens/redzone/red_views.h"
#include "support/test_scope.h"

class BenchRedzone : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { startScopesStill(); }

    void table500()
    {
        QList<QList<Debt>> groups;
        for (int i = 0; i < 500; ++i) {
            QList<Debt> g;
            for (int k = 0; k <= i % 3; ++k) {
                const QJsonObject o{{"id", i * 10 + k}, {"group", QStringLiteral("g%1").arg(i)},
                                    {"guest", QStringLiteral("Гость %1").arg(i)}, {"phone", "+7 701 000 00 00"},
                                    {"status", "OPEN"}, {"at", "2026-12-10T10:00:00Z"}, {"by", "Алия"},
                                    {"source", "tab"}, {"pcId", i % 30}, {"amount", 3000}, {"paid", 500}, {"left", 2500},
                                    {"lines", QJsonArray{QJsonObject{{"label", "Время"}, {"amount", 3000}}}}};
                g << Debt::fromJson(JsonReader(o, "debt"));
            }
            groups << g;
        }
        RedTable table(groups, nullptr);
        QCOMPARE(table.rows().size(), 500);
        table.resize(1200, table.heightForWidth(1200) > 0 ? table.heightForWidth(1200) : 40000);
        QImage frame(1200, 720, QImage::Format_ARGB32_Premultiplied);
        int width = 1200;
        QBENCHMARK {
            // A new width each time: the layout is worked out afresh.
            width = width == 1200 ? 1199 : 1200;
            table.resize(width, table.sizeHint().height());
            table.layout()->activate();
            QPainter p(&frame);
            table.render(&p, QPoint(), QRegion(0, 0, width, 720));
        }
        QVERIFY(table.rows().last()->parentWidget()->y() > table.rows().first()->parentWidget()->y());
    }
};

QTEST_MAIN(BenchRedzone)
#include "tst_bench_redzone.moc"
