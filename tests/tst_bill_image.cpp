// The bill picture: its height follows the rows, the rules and columns land
// where the layout puts them, long texts are cut before the amount column,
// and the clipboard hand-off says whether it worked. The picture itself is
// written beside the screenshots for a look.

#include <QImage>
#include <QTest>

#include <stdexcept>

#include "core/bill_image.h"
#include "core/platform.h"
#include "support/screenshots.h"

namespace {

constexpr QRgb kBackground = 0xFF0B0C0E;
constexpr QRgb kRule = 0xFF222629;

BillRow row(const char *kind, const QString &label, std::optional<QString> amount = std::nullopt)
{
    return BillRow{QString::fromLatin1(kind), label, std::move(amount)};
}

QImage draw(const QList<BillRow> &rows, const QString &total = QStringLiteral("₸ 4 500"))
{
    return QImage::fromData(billPng(QStringLiteral("Ринат"), rows, QStringLiteral("ПК 7 · 14.12 · 3 ч"), total), "PNG");
}

// No pixel of the box differs from the background.
bool blank(const QImage &image, const QRect &box)
{
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            if (image.pixel(x, y) != kBackground)
                return false;
    return true;
}

class FakeClipboard : public Clipboard {
public:
    explicit FakeClipboard(QImage *got, bool fail) : _got(got), _fail(fail) {}
    void setText(const QString &) override {}
    void setImage(const QImage &image) override
    {
        if (_fail)
            throw std::runtime_error("clipboard busy");
        *_got = image;
    }

private:
    QImage *_got;
    bool _fail;
};

} // namespace

Q_DECLARE_METATYPE(QList<BillRow>)

class TestBillImage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { Platform::setClipboard(nullptr); }

    void height_data()
    {
        QTest::addColumn<QList<BillRow>>("rows");
        QTest::addColumn<int>("height");
        // The rule under the rows: 460 plus what each row moves the pen.
        QTest::addColumn<int>("ruleY");
        QTest::newRow("no rows") << QList<BillRow>{} << 720 << 460;
        QTest::newRow("three lines") << QList<BillRow>{row("line", "Час", "₸ 500"), row("line", "Пицца", "₸ 2 000"),
                                                       row("line", "Кола", "₸ 600")}
                                     << 876 << 616;
        QTest::newRow("group with a payment")
            << QList<BillRow>{row("head", "Ринат · ПК 7", "₸ 3 000"), row("line", "Час", "₸ 500"),
                              row("line", "Пицца", "₸ 2 000"), row("paid", "Оплачено", "− ₸ 1 000")}
            << 946 << 686;
        QTest::newRow("dated lines") << QList<BillRow>{row("date", "14 декабря"), row("line", "Час", "₸ 500"),
                                                       row("line", "Час", "₸ 500"), row("line", "Час", "₸ 500")}
                                     << 946 << 682;
        QTest::newRow("unknown kind reserves like a date")
            << QList<BillRow>{row("bonus", "Бонус", "₸ 100"), row("line", "Час", "₸ 500")} << 842 << 564;
    }
    void height()
    {
        QFETCH(QList<BillRow>, rows);
        QFETCH(int, height);
        QFETCH(int, ruleY);
        QCOMPARE(billHeight(rows), height);
        const QImage image = draw(rows);
        QCOMPARE(image.size(), QSize(1080, height));
        // The background, the bronze stripe, both rules.
        QCOMPARE(image.pixel(4, height - 4), kBackground);
        const QColor stripe = image.pixelColor(540, 7);
        QVERIFY2(stripe.red() > 180 && stripe.blue() < 120, qPrintable(stripe.name()));
        QCOMPARE(image.pixel(540, 400), kRule);
        QCOMPARE(image.pixel(540, ruleY), kRule);
        // Past the right margin nothing is drawn below the stripe.
        QVERIFY(blank(image, QRect(1010, 20, 70, height - 20)));
        // The logo sits at (72, 70).
        QVERIFY(image.pixel(72 + 64, 70 + 64) != kBackground);
    }

    // A label too long for its column is cut before the amounts; a total
    // wider than half the picture still ends at the right margin.
    void longTextsStayInTheirColumns()
    {
        const QString longLabel = QStringLiteral("Пицца Маргарита большая, соус сырный, две колы и ещё много всего на стол");
        const QString wideTotal = QStringLiteral("₸ 123 456 789 012");
        const QImage image = draw({row("line", longLabel, QStringLiteral("₸ 2 000"))}, wideTotal);
        const int y = 460; // the row's baseline
        // Between the label's 676 px and the amount's start the row is empty.
        QVERIFY(blank(image, QRect(92 + 676 + 2, y - 30, 100, 40)));
        // The label's own column is used up to near its end.
        QVERIFY(!blank(image, QRect(92 + 600, y - 30, 76, 40)));
        const int ruleY = 512;
        QVERIFY(!blank(image, QRect(540, ruleY + 20, 1008 - 540, 90)));
        QVERIFY(blank(image, QRect(1010, ruleY + 20, 60, 90)));
    }

    void copyImageSaysWhetherItWorked_data()
    {
        QTest::addColumn<bool>("validPng");
        QTest::addColumn<bool>("clipboardFails");
        QTest::addColumn<bool>("copied");
        QTest::newRow("taken") << true << false << true;
        QTest::newRow("clipboard refuses") << true << true << false;
        QTest::newRow("not a picture") << false << false << false;
    }
    void copyImageSaysWhetherItWorked()
    {
        QFETCH(bool, validPng);
        QFETCH(bool, clipboardFails);
        QFETCH(bool, copied);
        QImage got;
        Platform::setClipboard(std::make_unique<FakeClipboard>(&got, clipboardFails));
        const QByteArray png = validPng ? billPng(QStringLiteral("Ринат"), {}, QString(), QStringLiteral("₸ 0"))
                                        : QByteArray("not a png");
        QCOMPARE(copyImage(png), copied);
        QCOMPARE(got.size(), copied ? QSize(1080, 720) : QSize(0, 0));
    }

    void pictureForALook()
    {
        const QByteArray png = billPng(
            QStringLiteral("Ринат Сулейменов"),
            {row("head", "Ринат · ПК 7", "₸ 6 300"), row("date", "14 декабря"), row("line", "Игра 3 ч, зал VIP", "₸ 3 000"),
             row("line", "Пицца Маргарита большая, соус сырный, две колы и ещё много всего", "₸ 2 700"),
             row("line", "Энергетик", "₸ 600"), row("head", "Айгерим · ПК 8", "₸ 1 500"), row("line", "Игра 1 ч", "₸ 1 500"),
             row("paid", "Оплачено Kaspi", "− ₸ 2 000")},
            QStringLiteral("ПК 7, ПК 8 · 14.12 · с 18:40"), QStringLiteral("₸ 5 800"));
        QDir().mkpath(Shots::folder());
        QFile file(Shots::folder() + QStringLiteral("/bill-image.png"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(png), png.size());
        QVERIFY(Shots::inkRatio(QImage::fromData(png)) > 0.01);
    }
};

QTEST_MAIN(TestBillImage)
#include "tst_bill_image.moc"
