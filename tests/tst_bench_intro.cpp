// One frame of the intro at the larger particle count (a 1280 × 720
// window): the glow, 14 600 points in batches, the flash and the mark. The
// budget is one frame at 60 Hz, 16 ms, in a release build; ctest runs one
// iteration under the sanitizers, so only the figure is reported there.

#include <QPainter>
#include <QTest>

#include "widgets/intro.h"

class TstBenchIntro : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void frame_data()
    {
        QTest::addColumn<double>("t");
        QTest::newRow("swirling cloud") << 2.0;
        QTest::newRow("gathering with the flash") << 4.6;
    }
    void frame()
    {
        QFETCH(double, t);
        const QSize window(1280, 720);
        IntroCloud cloud(QSizeF(window), 11);
        QCOMPARE(cloud.count(), 14600);
        for (double at = 0; at <= t; at += 1 / 60.0)
            cloud.step(at, 1.0);
        QImage image(window, QImage::Format_ARGB32_Premultiplied);
        QBENCHMARK {
            image.fill(Qt::black);
            QPainter p(&image);
            cloud.paint(p, QSizeF(window), t);
        }
        // Something was drawn, and it is not a white-out.
        int lit = 0;
        for (int y = 0; y < window.height(); y += 4)
            for (int x = 0; x < window.width(); x += 4)
                lit += qGray(image.pixel(x, y)) > 20;
        QVERIFY(lit > 100);
        QVERIFY(lit < (window.width() / 4) * (window.height() / 4) / 2);
    }
};

QTEST_MAIN(TstBenchIntro)
#include "tst_bench_intro.moc"
