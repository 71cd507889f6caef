// What a hall sheet's tab costs with a long month: 500 guests laid out and
// painted in a sheet-sized scroll view, beside a bare page of the same size in
// the same run. ctest runs one iteration of each; run the program alone (in a
// Release build) for real figures: it prints both and their ratio.

#include <QElapsedTimer>
#include <QImage>
#include <QScrollArea>
#include <QTest>

#include <algorithm>

#include "core/data/zones.h"
#include "screens/zones/hall_sheet.h"
#include "support/screenshots.h"
#include "support/test_scope.h"
#include "widgets/run_text.h"

namespace {

constexpr QSize kSheet{560, 720};

ZoneRecord longMonth(int n, const QString &salt)
{
    ZoneRecord z;
    z.key = QStringLiteral("common");
    z.name = QStringLiteral("Common");
    for (int i = 0; i < n; ++i)
        z.money << ZoneGuest{QStringLiteral("Гость %1").arg(i) + salt, 100'000 - i * 37};
    z.moneyCount = n + 120;
    return z;
}

// Lays out and paints one frame of view; its time in microseconds.
qint64 frame(QScrollArea &view, QWidget *content, QImage &image)
{
    QElapsedTimer clock;
    clock.start();
    view.setWidget(content);
    view.resize(kSheet);
    view.show();
    QCoreApplication::sendPostedEvents();
    view.render(&image);
    return clock.nsecsElapsed() / 1000;
}

qint64 median(QList<qint64> v)
{
    std::sort(v.begin(), v.end());
    return v.at(v.size() / 2);
}

} // namespace

class TestBenchZones : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        Shots::prepareApp();
        startScopesStill();
    }

    void guestsTab()
    {
        TestScope t;
        const ZoneRecord a = longMonth(500, QString()), b = longMonth(500, QStringLiteral(" "));
        QImage image(kSheet, QImage::Format_ARGB32_Premultiplied);
        QList<qint64> tab, bare;
        for (int i = 0; i < 15; ++i) {
            RunText::forgetAll();
            QScrollArea tabView;
            tabView.setWidgetResizable(true);
            tab << frame(tabView, HallSheet::tabContent(i % 2 ? a : b, QStringLiteral("guests")), image);
            QScrollArea bareView;
            bareView.setWidgetResizable(true);
            bare << frame(bareView, new QWidget, image);
        }
        const qint64 t1 = median(tab), t0 = std::max<qint64>(1, median(bare));
        qInfo("hall sheet tab, 500 guests: %lld us; bare page: %lld us; ratio %.1f", t1, t0, double(t1) / double(t0));
        // A list made as it scrolls: the tab makes about a screenful.
        QScrollArea view;
        view.setWidgetResizable(true);
        QWidget *content = HallSheet::tabContent(a, QStringLiteral("guests"));
        frame(view, content, image);
        QVERIFY(content->findChildren<QWidget *>().size() < 500);
    }
};

QTEST_MAIN(TestBenchZones)
#include "tst_bench_zones.moc"
