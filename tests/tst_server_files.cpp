// Files for forms and from the back end: the photo shrink, reading a picked
// document, and which server links the app agrees to open.

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include "core/photo_shrink.h"
#include "core/server_files.h"
#include "support/test_scope.h"

namespace {

QByteArray encode(const QImage &image, const char *format, int quality = 90)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    if (!writer.write(image))
        qFatal("cannot write a test picture");
    return out;
}

QImage plain(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(80, 120, 160));
    return image;
}

// A JPEG with an EXIF block saying how the picture must be turned to stand
// upright (6: a quarter turn clockwise), as phone cameras write it.
QByteArray withOrientation(const QByteArray &jpeg, quint16 orientation)
{
    QByteArray tiff("MM\x00\x2A\x00\x00\x00\x08", 8);   // big-endian, first IFD at 8
    tiff += QByteArray("\x00\x01", 2);                  // one entry
    tiff += QByteArray("\x01\x12\x00\x03\x00\x00\x00\x01", 8); // Orientation, SHORT, count 1
    tiff += char(orientation >> 8);
    tiff += char(orientation & 0xFF);
    tiff += QByteArray("\x00\x00", 2);                  // value padding
    tiff += QByteArray("\x00\x00\x00\x00", 4);          // no next IFD
    const QByteArray payload = QByteArray("Exif\x00\x00", 6) + tiff;
    QByteArray app1("\xFF\xE1", 2);
    const int length = int(payload.size()) + 2;
    app1 += char(length >> 8);
    app1 += char(length & 0xFF);
    app1 += payload;
    return jpeg.left(2) + app1 + jpeg.mid(2); // right after the start marker
}

QImage noise(int side, int amplitude, quint32 seed)
{
    QRandomGenerator random(seed);
    QImage image(side, side, QImage::Format_RGB32);
    for (int y = 0; y < side; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < side; ++x) {
            const int base = 128 + (x + y) % 64 - 32;
            const auto c = [&] { return qBound(0, base + int(random.bounded(2 * amplitude + 1)) - amplitude, 255); };
            line[x] = qRgb(c(), c(), c());
        }
    }
    return image;
}

QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write a test file");
    return path;
}

bool near(QRgb a, QColor b)
{
    return qAbs(qRed(a) - b.red()) < 40 && qAbs(qGreen(a) - b.green()) < 40 && qAbs(qBlue(a) - b.blue()) < 40;
}

} // namespace

class TestServerFiles : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void scales_data()
    {
        QTest::addColumn<QSize>("from");
        QTest::addColumn<QSize>("to");
        QTest::newRow("landscape photo") << QSize(4000, 3000) << QSize(1280, 960);
        QTest::newRow("portrait photo") << QSize(3000, 4000) << QSize(960, 1280);
        QTest::newRow("square at the limit stays") << QSize(1280, 1280) << QSize(1280, 1280);
        QTest::newRow("square over the limit") << QSize(2000, 2000) << QSize(1280, 1280);
        QTest::newRow("thin strip rounds") << QSize(1281, 100) << QSize(1280, 100);
        QTest::newRow("small stays") << QSize(640, 480) << QSize(640, 480);
    }
    void scales()
    {
        QFETCH(QSize, from);
        QFETCH(QSize, to);
        const auto shrunk = shrinkPhoto(encode(plain(from.width(), from.height()), "png"));
        QVERIFY(shrunk);
        QCOMPARE(shrunk->size, to);
        QCOMPARE(QImage::fromData(shrunk->jpeg, "jpeg").size(), to);
        QCOMPARE(shrunk->quality, 72);
    }

    // Small pictures are turned upright too, not only the ones scaled.
    void turnsUprightByExif_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSize>("upright");
        QTest::newRow("small") << QSize(40, 20) << QSize(20, 40);
        QTest::newRow("large") << QSize(2560, 1280) << QSize(640, 1280);
    }
    void turnsUprightByExif()
    {
        QFETCH(QSize, size);
        QFETCH(QSize, upright);
        // Left half red, right half blue; a quarter turn clockwise puts red on top.
        QImage sideways(size, QImage::Format_RGB32);
        sideways.fill(Qt::blue);
        QPainter(&sideways).fillRect(0, 0, size.width() / 2, size.height(), Qt::red);
        const auto shrunk = shrinkPhoto(withOrientation(encode(sideways, "jpeg", 95), 6));
        QVERIFY(shrunk);
        QCOMPARE(shrunk->size, upright);
        const QImage out = QImage::fromData(shrunk->jpeg, "jpeg");
        QCOMPARE(out.size(), upright);
        QVERIFY(near(out.pixel(upright.width() / 2, upright.height() / 4), Qt::red));
        QVERIFY(near(out.pixel(upright.width() / 2, upright.height() * 3 / 4), Qt::blue));
    }

    // The quality steps down by 12 from 72 while the file is over 550 000
    // bytes; a result over 600 000 at the last step is no photo.
    void stepsQualityDown()
    {
        bool several = false;
        bool refused = false;
        for (int amplitude : {10, 20, 30, 45, 60, 80, 100, 127}) {
            const QImage image = noise(1280, amplitude, quint32(amplitude));
            int expected = 72;
            qint64 bytes = encode(image, "jpeg", expected).size();
            while (bytes > PhotoLimits::aimBytes && expected > 35) {
                expected -= 12;
                bytes = encode(image, "jpeg", expected).size();
            }
            const auto shrunk = shrinkPhoto(encode(image, "bmp"));
            if (bytes > PhotoLimits::maxBytes) {
                QVERIFY2(!shrunk, qPrintable(QString::number(amplitude)));
                refused = true;
                continue;
            }
            QVERIFY(shrunk);
            QCOMPARE(shrunk->quality, expected);
            QVERIFY(shrunk->jpeg.size() <= PhotoLimits::maxBytes);
            several = several || expected <= 48;
        }
        // The amplitudes cover a photo that needed two steps or more.
        QVERIFY(several);
        Q_UNUSED(refused);
    }

    void refusesWhatIsNoPicture()
    {
        QVERIFY(!shrinkPhoto(QByteArray("%PDF-1.4 not a picture")));
        QVERIFY(!shrinkPhoto({}));
    }

    // See-through parts of a PNG become white, not black.
    void flattensOnWhite()
    {
        QImage clear(50, 50, QImage::Format_ARGB32);
        clear.fill(Qt::transparent);
        const auto shrunk = shrinkPhoto(encode(clear, "png"));
        QVERIFY(shrunk);
        QVERIFY(near(QImage::fromData(shrunk->jpeg).pixel(25, 25), Qt::white));
    }

    void readsDocs_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("image");
        QTest::addColumn<QString>("failure");
        const qint64 limit = FileLimits::maxPdfBytes;
        QTest::newRow("PDF of exactly 4 MiB") << "act.pdf" << QByteArray(limit, 'x') << false << QString();
        QTest::newRow("PDF one byte over") << "act.pdf" << QByteArray(limit + 1, 'x') << false << pdfTooLargeText();
        QTest::newRow("upper-case extension is a PDF")
            << "REPORT.PDF" << QByteArray(limit + 1, 'x') << false << pdfTooLargeText();
        QTest::newRow("picture keeps its own name") << "check.png" << encode(plain(300, 200), "png") << true
                                                    << QString();
        QTest::newRow("no picture under a picture's name")
            << "check.jpg" << QByteArray("just text") << true << unreadablePhotoText();
    }
    void readsDocs()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, image);
        QFETCH(QString, failure);
        QTemporaryDir dir;
        const QString path = writeFile(dir, name, bytes);
        try {
            const PickedDoc doc = finish(readDoc(path));
            QVERIFY2(failure.isEmpty(), "should have failed");
            QCOMPARE(doc.name, name);
            QCOMPARE(doc.image, image);
            const QByteArray sent = QByteArray::fromBase64(doc.b64.toLatin1());
            if (image)
                QVERIFY(!QImage::fromData(sent, "jpeg").isNull());
            else
                QCOMPARE(sent, bytes);
        } catch (const PickError &e) {
            QCOMPARE(e.text(), failure);
        }
    }

    void photoIsShrunkJpeg()
    {
        QTemporaryDir dir;
        const QString path = writeFile(dir, QStringLiteral("big.webp.png"), encode(plain(3000, 2000), "png"));
        const QString b64 = finish(readPhoto(path));
        QCOMPARE(QImage::fromData(QByteArray::fromBase64(b64.toLatin1()), "jpeg").size(), QSize(1280, 853));
        QVERIFY_THROWS_EXCEPTION(PickError, finish(readPhoto(dir.filePath(QStringLiteral("missing.jpg")))));
    }

    void serverLinks_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("opened"); // empty: refused
        const QString base = QStringLiteral("https://api.tillora.kz");
        QTest::newRow("path on the back end") << base << "/files/7/act.pdf" << "https://api.tillora.kz/files/7/act.pdf";
        QTest::newRow("path with a query") << base << "/path?x=1" << "https://api.tillora.kz/path?x=1";
        QTest::newRow("base with a port and a folder")
            << "http://127.0.0.1:8080/backend" << "/f/1" << "http://127.0.0.1:8080/backend/f/1";
        QTest::newRow("at sign inside the path stays on the host")
            << base << "/@evil.com/x" << "https://api.tillora.kz/@evil.com/x";
        QTest::newRow("relative path") << base << "files/7" << "";
        QTest::newRow("at sign glued to the host") << base << "@evil.com/x" << "";
        QTest::newRow("another host's address") << base << "https://evil.com/x" << "";
        QTest::newRow("absolute on the same host") << base << "https://api.tillora.kz/files/7" << "";
        QTest::newRow("another scheme") << base << "javascript:alert(1)" << "";
        QTest::newRow("file scheme") << base << "file:///etc/passwd" << "";
        QTest::newRow("protocol-relative host") << base << "//evil.com/x" << "";
        QTest::newRow("backslash read as a slash") << base << "/\\evil.com/x" << "";
        QTest::newRow("port glued to the base") << base << ":444/x" << "";
        QTest::newRow("dot host glued to the base") << base << ".evil.com/x" << "";
        QTest::newRow("blank inside") << base << "/a b" << "";
        QTest::newRow("empty") << base << "" << "";
        QTest::newRow("no base") << "" << "/files/7" << "";
    }
    void serverLinks()
    {
        QFETCH(QString, base);
        QFETCH(QString, url);
        QFETCH(QString, opened);
        const auto full = serverFileUrl(base, url);
        QCOMPARE(full ? full->toString() : QString(), opened);
    }
};

QTEST_MAIN(TestServerFiles)
#include "tst_server_files.moc"
