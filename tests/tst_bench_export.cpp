// What the two picture exports cost: a long guest bill drawn as PNG (budget
// 50 ms) and a report page of five A4 slices photographed into a PDF (budget
// 100 ms). ctest runs one iteration of each; run the program alone, on a
// build without sanitizers, for real figures.

#include <QPainter>
#include <QTest>

#include "core/bill_image.h"
#include "support/screenshots.h"
#include "widgets/save_pdf.h"

namespace {

// A report page: alternating rows of text, as a table of a long shift.
class ReportPage : public QWidget {
public:
    ReportPage(int w, int h) { setFixedSize(w, h); }

protected:
    void paintEvent(QPaintEvent *e) override
    {
        QPainter p(this);
        p.fillRect(e->rect(), QColor(0x11, 0x13, 0x15));
        p.setPen(QColor(0xC9, 0xCC, 0xD1));
        const int first = e->rect().top() / 28, last = e->rect().bottom() / 28;
        for (int i = first; i <= last; ++i) {
            if (i % 2)
                p.fillRect(0, i * 28, width(), 28, QColor(0x1A, 0x1D, 0x20));
            p.drawText(16, i * 28 + 19, QStringLiteral("%1  Оплата · Kaspi QR · Алия Нурланова").arg(i));
            p.drawText(width() - 120, i * 28 + 19, QStringLiteral("₸ %1 500").arg(i % 90));
        }
    }
};

} // namespace

class TestBenchExport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Shots::prepareApp(); }

    void billImage()
    {
        QList<BillRow> rows;
        for (int i = 0; i < 30; ++i)
            rows << BillRow{i % 10 == 0 ? QStringLiteral("head") : QStringLiteral("line"),
                            QStringLiteral("Строка счёта номер %1").arg(i), QStringLiteral("₸ %1 000").arg(i)};
        QByteArray png;
        QBENCHMARK {
            png = billPng(QStringLiteral("Ринат"), rows, QStringLiteral("ПК 7 · 14.12"), QStringLiteral("₸ 45 000"));
        }
        QCOMPARE(QImage::fromData(png).height(), billHeight(rows));
    }

    void fivePagePdf()
    {
        // 900 px wide: slices of 1274 px, five of them.
        ReportPage page(900, 5 * 1274);
        markPdfArea(&page);
        std::optional<QByteArray> pdf;
        QBENCHMARK {
            pdf = capturePdf(&page);
        }
        QVERIFY(pdf);
        QVERIFY(pdf->contains("/Count 5 >>"));
    }
};

QTEST_MAIN(TestBenchExport)
#include "tst_bench_export.moc"
