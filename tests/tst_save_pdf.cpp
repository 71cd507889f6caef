// A page as PDF: the writer's bytes match a file written from the format by
// hand, the cross-reference table points where it says, a picture is cut
// into A4-tall slices (one pixel more makes a page one pixel tall), an empty
// page saves nothing and says so, and a real three-page PDF opens in poppler
// with the pages and colours it should have.

#include <QLabel>
#include <QProcess>
#include <QPainter>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include "core/page_pdf.h"
#include "support/path_saver.h"
#include "support/screenshots.h"
#include "widgets/save_pdf.h"
#include "widgets/toast.h"

namespace {

// A file that is missing or can't be opened gives the same empty array as an empty file, so a
// caller that needs the content must check for that first.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Offsets of the cross-reference table, which must each point at "<n> 0 obj".
QList<qint64> xrefOffsets(const QByteArray &pdf)
{
    // The search runs from the end, because the binary image data could hold the same text
    // earlier. The 10 is the length of "startxref" with its line break, and the number runs up to
    // the next line break.
    const qsizetype start = pdf.lastIndexOf("startxref\n");
    const qint64 xref = pdf.mid(start + 10, pdf.indexOf('\n', start + 10) - start - 10).toLongLong();
    const QByteArray table = pdf.mid(xref);
    const QList<QByteArray> lines = table.split('\n');
    QList<qint64> offsets;
    for (int i = 3; i < lines.size() && lines[i].endsWith(" 00000 n "); ++i)
        offsets << lines[i].left(10).toLongLong();
    return offsets;
}

// A page of four colour bands, each a third of an A4 slice tall.
class Bands : public QWidget {
public:
    Bands(int w, int h) { setFixedSize(w, h); }
    // Three bands of 283 rows make the 849 rows of a slice 600 px wide. With four colours the
    // slices start differently: row 0 is red, row 849 yellow and row 1698 blue, so swapped or
    // shifted pages show up as a wrong colour.
    static QColor band(int y) { return QList<QColor>{Qt::red, Qt::green, Qt::blue, Qt::yellow}[(y / 283) % 4]; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        for (int y = 0; y < height(); y += 283)
            p.fillRect(0, y, width(), 283, band(y));
    }
};

// JPEG and the renderer shift colours a little. The four band colours differ from each other by
// 255 in at least one channel, so a tolerance of 40 can't take one for another.
bool near(const QColor &a, const QColor &b)
{
    return qAbs(a.red() - b.red()) < 40 && qAbs(a.green() - b.green()) < 40 && qAbs(a.blue() - b.blue()) < 40;
}

// A program that can't start, runs over 30 seconds or exits with an error gives a text starting
// with "failed: ". Callers have to look for that prefix or for the output they expect.
QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QStringLiteral("failed: ") + QString::fromUtf8(p.readAllStandardError());
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

class TestSavePdf : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Shots::prepareApp(); }
    // Runs after each test function and each data row. The savers installed below capture local
    // variables by reference, so none of them may be called once its test has returned.
    void cleanup() { Platform::setFiles(nullptr); }

    void bytesMatchTheGoldenFile()
    {
        const QByteArray golden = readFile(QFINDTESTDATA("data/two_slices.pdf"));
        // Tells a missing golden file apart from a difference in the bytes.
        QVERIFY(!golden.isEmpty());
        // The payloads are no real pictures: jpegPdf has to put the bytes in as they are, with the
        // sizes it is given. In these literals a hex escape ends at the first character that is no
        // hex digit, so a payload starting with A to F right after \xd8 would be read as part of
        // the escape.
        const QByteArray pdf = jpegPdf({{QByteArray("\xff\xd8JPEG-ONE\xff\xd9"), 1000, 1415},
                                        {QByteArray("\xff\xd8TWO\xff\xd9"), 1000, 1}});
        QCOMPARE(pdf, golden);
    }

    void structure_data()
    {
        QTest::addColumn<int>("pages");
        QTest::addColumn<QByteArray>("kids");
        // Two objects come first and each page takes three more, so the pages are objects 3, 6 and
        // 9. With no pages the list is empty and the document is still complete.
        QTest::newRow("none") << 0 << QByteArray("[]");
        QTest::newRow("one") << 1 << QByteArray("[3 0 R]");
        QTest::newRow("three") << 3 << QByteArray("[3 0 R 6 0 R 9 0 R]");
    }
    void structure()
    {
        QFETCH(int, pages);
        QFETCH(QByteArray, kids);
        QList<PdfSlice> slices;
        // The lengths differ from page to page (100, 101, 102), so an offset worked out from the
        // wrong slice would miss. The first slice is all zero bytes, which must not end the data
        // early.
        for (int i = 0; i < pages; ++i)
            slices << PdfSlice{QByteArray(100 + i, char(i)), 800, 1132};
        const QByteArray pdf = jpegPdf(slices);
        // Three pages make 11 objects. "/Size" is one higher, 12, because it also counts the free
        // entry 0.
        const int objects = 2 + 3 * pages;
        // The header is 9 bytes of version line and 6 bytes of a comment line whose bytes above
        // 127 mark the file as binary. The length 15 is given explicitly.
        QVERIFY(pdf.startsWith(QByteArray("%PDF-1.4\n\x25\xE2\xE3\xCF\xD3\x0A", 15)));
        QVERIFY(pdf.contains("/Kids " + kids + " /Count " + QByteArray::number(pages) + " >>"));
        QVERIFY(pdf.contains("trailer\n<< /Size " + QByteArray::number(objects + 1) + " /Root 1 0 R >>"));
        QVERIFY(pdf.endsWith("%%EOF\n"));
        // startxref points at the "x" of "xref"; every entry is 20 bytes.
        const qsizetype start = pdf.lastIndexOf("startxref\n");
        const qint64 xref = pdf.mid(start + 10).split('\n').first().toLongLong();
        QVERIFY(pdf.mid(xref).startsWith("xref\n0 " + QByteArray::number(objects + 1) + "\n0000000000 65535 f \n"));
        // The length of the range line depends on the number of digits, so it is built again and
        // not assumed: "0 3" without pages, "0 12" with three.
        const qsizetype firstEntry = xref + QByteArray("xref\n0 " + QByteArray::number(objects + 1) + "\n").size();
        // Readers find an entry by multiplying its number by 20, so the space before each line
        // break is part of the format. Three pages give 12 entries and 240 bytes.
        QCOMPARE(pdf.indexOf("trailer\n", firstEntry) - firstEntry, qsizetype(20 * (objects + 1)));
        const QList<qint64> offsets = xrefOffsets(pdf);
        QCOMPARE(offsets.size(), objects);
        for (int n = 1; n <= objects; ++n)
            QVERIFY2(pdf.mid(offsets[n - 1]).startsWith(QByteArray::number(n) + " 0 obj\n"), qPrintable(QString::number(n)));
    }

    void slicing_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QList<int>>("heights");
        QTest::addColumn<QByteArray>("firstPage");
        // A4 is about 595 by 842 points, a ratio of 1.415, so 1000 px of width allow 1415 whole
        // rows. Scaled to 595 points of width, 1415 rows are 841.92 points tall.
        QTest::newRow("exactly one slice") << QSize(1000, 1415) << QList<int>{1415} << QByteArray("595.00 841.92");
        QTest::newRow("one pixel more") << QSize(1000, 1416) << QList<int>{1415, 1} << QByteArray("595.00 841.92");
        // At 595 px of width one pixel is one point, and a page shorter than A4 keeps its own
        // height and is not filled up.
        QTest::newRow("short page") << QSize(595, 100) << QList<int>{100} << QByteArray("595.00 100.00");
        // One pixel of width allows 1.415 rows, cut down to one. Each row becomes a page of its
        // own, and one pixel is scaled to 595 by 595 points.
        QTest::newRow("one pixel wide") << QSize(1, 3) << QList<int>{1, 1, 1} << QByteArray("595.00 595.00");
        // Nothing to cut: no page, and the cutting ends.
        QTest::newRow("zero wide") << QSize(0, 500) << QList<int>{} << QByteArray();
        QTest::newRow("zero tall") << QSize(500, 0) << QList<int>{} << QByteArray();
    }
    void slicing()
    {
        QFETCH(QSize, size);
        QFETCH(QList<int>, heights);
        QFETCH(QByteArray, firstPage);
        // With a zero side this is a null image, and fill() does nothing on it.
        QImage picture(size, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::darkCyan);
        const QList<PdfSlice> slices = pdfSlices(picture);
        QList<int> got;
        for (const PdfSlice &s : slices) {
            got << s.height;
            QCOMPARE(s.width, size.width());
            QVERIFY(s.jpeg.startsWith("\xff\xd8"));
            // The size stated in the PDF must be that of the encoded picture, so the JPEG is
            // decoded again to compare them.
            QCOMPARE(QImage::fromData(s.jpeg, "JPG").size(), QSize(s.width, s.height));
        }
        QCOMPARE(got, heights);
        const std::optional<QByteArray> pdf = picturePdf(picture);
        // Without slices there is no document at all, although jpegPdf itself would write one with
        // no pages.
        QCOMPARE(pdf.has_value(), !heights.isEmpty());
        if (pdf)
            QVERIFY(pdf->contains("/MediaBox [0 0 " + firstPage + "]"));
    }

    // Only the marked area is photographed; a page without one, or with an
    // empty one, has nothing to save.
    void capturesTheMarkedArea()
    {
        QWidget page;
        auto *layout = new QVBoxLayout(&page);
        layout->addWidget(new QLabel(QStringLiteral("Заголовок")));
        // The fixed size keeps the layout from stretching the table to the width of the page, so
        // the expected picture size is known.
        auto *table = new Bands(320, 400);
        layout->addWidget(table);
        page.resize(400, 600);
        // Checked before the area is marked: without a mark the whole page is not taken instead.
        QVERIFY(!capturePdf(&page));
        markPdfArea(table);
        QCOMPARE(pdfArea(&page), table);
        const std::optional<QByteArray> pdf = capturePdf(&page);
        QVERIFY(pdf);
        // This is the size of the table, not the 400 by 600 of the page. At 320 px of width a
        // slice could be 452 rows tall, so 400 rows fit into one picture.
        QVERIFY(pdf->contains("/Width 320 /Height 400 "));

        QWidget empty;
        empty.resize(0, 300);
        // Here the page is its own marked area, and its width of zero leaves nothing to save.
        markPdfArea(&empty);
        QVERIFY(!capturePdf(&empty));
    }

    void saveAsksAndWrites()
    {
        QTemporaryDir dir;
        QString title, suggested;
        const QString path = dir.filePath(QStringLiteral("смена.pdf"));
        // The saver stands in for the file dialog and records what it was asked. Its return type
        // is spelled out because the body returns a plain QString.
        PathSaver::install([&](const QString &t, const QString &s) -> std::optional<QString> {
            title = t;
            suggested = s;
            return path;
        });
        QCOMPARE(savePdf("%PDF-test", QStringLiteral("смена.pdf")), std::optional<QString>(path));
        QCOMPARE(title, QStringLiteral("Сохранить PDF"));
        QCOMPARE(suggested, QStringLiteral("смена.pdf"));
        QCOMPARE(readFile(path), QByteArray("%PDF-test"));

        // No path means the user cancelled. That gives an empty result and no exception, unlike a
        // write that fails.
        PathSaver::install([](const QString &, const QString &) { return std::optional<QString>(); });
        QCOMPARE(savePdf("x", QStringLiteral("a.pdf")), std::optional<QString>());

        PathSaver::install([&](const QString &, const QString &) {
            // The folder does not exist, so opening the file fails whatever rights the test runs
            // with.
            return std::optional<QString>(dir.filePath(QStringLiteral("no/such/folder/a.pdf")));
        });
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, savePdf("x", QStringLiteral("a.pdf")));
    }

    // The page's "PDF" action tells the user what happened.
    void exportTells_data()
    {
        QTest::addColumn<int>("areaWidth");
        QTest::addColumn<bool>("writable");
        QTest::addColumn<QString>("toastStart");
        QTest::addColumn<bool>("asked");
        QTest::newRow("saved") << 300 << true << "PDF сохранён: " << true;
        // The saver must not be called here: an empty page is noticed before the user is asked for
        // a path.
        QTest::newRow("empty page") << 0 << true << "PDF: на странице нечего сохранять" << false;
        // The empty page's message starts with "PDF: " as well, so the "asked" column is what
        // tells these two rows apart.
        QTest::newRow("write fails") << 300 << false << "PDF: " << true;
    }
    void exportTells()
    {
        QFETCH(int, areaWidth);
        QFETCH(bool, writable);
        QFETCH(QString, toastStart);
        QFETCH(bool, asked);
        QTemporaryDir dir;
        QWidget window;
        window.resize(600, 500);
        auto *area = new Bands(10, 200);
        // The area becomes a child before the window is shown, because a child added to a visible
        // window stays hidden until it is shown itself.
        area->setParent(&window);
        area->setFixedSize(areaWidth, 200);
        markPdfArea(area);
        window.show();
        bool wasAsked = false;
        const QString path = dir.filePath(writable ? QStringLiteral("p.pdf") : QStringLiteral("none/p.pdf"));
        PathSaver::install([&](const QString &, const QString &) {
            wasAsked = true;
            return std::optional<QString>(path);
        });
        exportPdf(&window, QStringLiteral("p.pdf"));
        QCOMPARE(wasAsked, asked);
        QVERIFY(Toast::current(&window));
        QVERIFY2(Toast::current(&window)->text().startsWith(toastStart), qPrintable(Toast::current(&window)->text()));
        // The file may exist only in the first row. The empty page has a path that could be
        // written, but nothing is written there.
        QCOMPARE(QFile::exists(path), writable && asked);
    }

    // A real page of three A4 slices, read back by poppler: the page count,
    // each page's size, and the colours where the bands are.
    void threePagesOpenInAViewer()
    {
        // A missing tool fails the test and does not skip it, so the check can't drop out
        // unnoticed.
        if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
            QFAIL("pdfinfo is missing: run scripts/deps.sh (poppler-utils)");
        // At 600 px of width a slice is 849 rows, so 2000 rows are cut into 849, 849 and 302. The
        // last 302 rows times 595 / 600 give the 299.48 points expected below.
        Bands page(600, 2000);
        markPdfArea(&page);
        const std::optional<QByteArray> pdf = capturePdf(&page);
        QVERIFY(pdf);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("bands.pdf"));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(*pdf);
        // Closing writes out what is still buffered, which the other programs need before they
        // read the file.
        out.close();

        // With a page range pdfinfo prints a size line for each page, and the patterns below look
        // for those lines.
        const QString info = run(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                                             QStringLiteral("3"), file});
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\b"))), qPrintable(info));
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Page\\s+1 size:\\s+595 x 841.92 pts"))), qPrintable(info));
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Page\\s+3 size:\\s+595 x 299.48 pts"))), qPrintable(info));
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("PDF version:\\s+1\\.4\\b"))), qPrintable(info));

        // Rendered at 72 dpi one point is one pixel; the slice of 849 px
        // maps onto 841.92 pt.
        const QString prefix = dir.filePath(QStringLiteral("page"));
        const QString rendered = run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("72"),
                                                                  QStringLiteral("-png"), file, prefix});
        QVERIFY2(!rendered.startsWith(QStringLiteral("failed")), qPrintable(rendered));
        // pdftoppm adds the page number to the prefix, without leading zeros for a document of
        // three pages.
        const QImage first(prefix + QStringLiteral("-1.png"));
        const QImage last(prefix + QStringLiteral("-3.png"));
        QCOMPARE(first.width(), 595);
        // The page heights are no whole numbers, so the renderer may round either way by a pixel.
        QVERIFY(qAbs(first.height() - 842) <= 1);
        QVERIFY(qAbs(last.height() - 299) <= 1);
        const double scale = 595.0 / 600.0;
        // The rows lie well inside the red, green and blue bands, away from the edges where
        // colours mix. Row 700 is looked up at 694 in the rendered page.
        for (int y : {50, 400, 700}) // image rows of the first slice
            QVERIFY2(near(first.pixelColor(300, int(y * scale)), Bands::band(y)), qPrintable(QString::number(y)));
        // The two slices before take 1698 rows, so row 1750 is row 52 of the last slice, rendered
        // at 51, in a blue band. Row 1995 is rendered at 294, in the yellow one.
        for (int y : {1750, 1995}) // rows of the last slice
            QVERIFY2(near(last.pixelColor(300, int((y - 2 * 849) * scale)), Bands::band(y)), qPrintable(QString::number(y)));
        first.save(Shots::folder() + QStringLiteral("/pdf-page-1.png"));
    }
};

// The generated moc code is included below because the Q_OBJECT class is declared in this source
// file and not in a header.
QTEST_MAIN(TestSavePdf)
#include "tst_save_pdf.moc"
