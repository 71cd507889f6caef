// The theme: roles keep the values the look is built on, text styles give the
// fonts they name, and the one helper puts a style on a label.

#include <QApplication>
#include <QLabel>
#include <QTest>

#include "core/theme.h"
#include "widgets/text_style.h"

// Lets a QVariant hold a TextStyle, which the test tables need: addColumn<TextStyle> stores the
// value and QFETCH takes it out again.
Q_DECLARE_METATYPE(TextStyle)

class TstTheme : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void roles_data()
    {
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QRgb>("argb");
        // A QRgb literal reads 0xAARRGGBB, so the leading FF means fully opaque.
        QTest::newRow("bronze") << Tl::bronze << QRgb(0xFFC07A45);
        // 0x59 is 89, and 89 / 255 gives an opacity of about 35 %.
        QTest::newRow("glow is deep bronze at 0x59") << Tl::glow << QRgb(0x598A5A3B);
        // 18 % of 255 is 45.9, which rounds to 46, or 0x2E.
        QTest::newRow("selected chip is deep bronze at 18 %") << Tl::chipSelected << QRgb(0x2E8A5A3B);
        // 6 % of 255 is 15.3, which rounds to 15, or 0x0F.
        QTest::newRow("press highlight is white at 6 %") << Tl::pressHighlight << QRgb(0x0FFFFFFF);
        QTest::newRow("card shadow is the glow") << Tl::cardShadow << QRgb(0x598A5A3B);
        QTest::newRow("phone bar is the field fill") << Tl::phoneBar << QRgb(0xFF0C0D0F);
        QTest::newRow("top bar is the page") << Tl::topbar << QRgb(0xFF050505);
        QTest::newRow("sidebar") << Tl::sidebar << QRgb(0xFF090909);
        QTest::newRow("hovered nav edge") << Tl::navHotBorder << QRgb(0x47D98545);
        QTest::newRow("sign-in card top") << Tl::signinCardTop << QRgb(0xDB181819);
        QTest::newRow("transparent") << Tl::transparent << QRgb(0x00000000);
    }
    void roles()
    {
        QFETCH(QColor, color);
        QFETCH(QRgb, argb);
        // rgba() keeps the alpha byte; rgb() would report every colour as opaque and hide a wrong
        // opacity.
        QCOMPARE(color.rgba(), argb);
    }

    void variantsFadeTheirBase_data()
    {
        QTest::addColumn<QColor>("variant");
        QTest::addColumn<QColor>("base");
        QTest::addColumn<qreal>("opacity");
        QTest::newRow("disabled outline") << Tl::outlineDisabled << Tl::outline << 0.6;
        QTest::newRow("note edge") << Tl::noteEdge << Tl::bronze << 0.25;
        QTest::newRow("icon tile") << Tl::iconTile << Tl::bronze << 0.14;
        QTest::newRow("warning edge") << Tl::warningEdge << Tl::amber << 0.6;
        QTest::newRow("aurora core") << Tl::auroraCore << Tl::ember << 0.15;
        // Clearing a colour keeps its red, green and blue and drops only the alpha, unlike
        // Tl::transparent, whose four bytes are all zero.
        QTest::newRow("clear") << Tl::clear(Tl::lightBronze) << Tl::lightBronze << 0.0;
    }
    void variantsFadeTheirBase()
    {
        QFETCH(QColor, variant);
        QFETCH(QColor, base);
        QFETCH(qreal, opacity);
        // rgb() leaves the alpha out, so this compares the hue alone and the next check takes the
        // opacity.
        QCOMPARE(variant.rgb(), base.rgb());
        // Compared in whole percent, because an alpha rounded to a byte is not exact: 0.14 becomes
        // 36 / 255, or 0.1412, and both round to 14.
        QCOMPARE(qRound(variant.alphaF() * 100), qRound(opacity * 100));
    }

    void textStyles_data()
    {
        QTest::addColumn<TextStyle>("style");
        QTest::addColumn<qreal>("pixels");
        QTest::addColumn<int>("weight");
        QTest::addColumn<qreal>("spacing");
        QTest::newRow("body") << Tl::Text::body << 14.0 << int(QFont::Normal) << 0.0;
        QTest::newRow("button") << Tl::Text::button << 14.0 << int(QFont::DemiBold) << 0.0;
        QTest::newRow("fractional hint") << Tl::Text::hint << 12.5 << int(QFont::Normal) << 0.0;
        QTest::newRow("page title") << Tl::Text::pageTitle << 22.0 << int(QFont::Medium) << 0.0;
        QTest::newRow("spaced group heading") << Tl::Text::overline << 11.0 << int(QFont::ExtraBold) << 1.6;
        QTest::newRow("resized word mark") << Tl::Text::wordMark.withSize(52) << 52.0 << int(QFont::Medium) << -0.3;
    }
    void textStyles()
    {
        QFETCH(TextStyle, style);
        QFETCH(qreal, pixels);
        QFETCH(int, weight);
        QFETCH(qreal, spacing);
        const QFont f = style.font();
        QCOMPARE(f.family(), Tl::fontFamily);
        // pixelSize() is a whole number and is -1 for a font set in points, so a fractional size
        // is read back from points at 96 dpi: 12.5 px is 9.375 pt, and 9.375 * 96 / 72 is 12.5
        // again.
        const qreal px = f.pixelSize() > 0 ? f.pixelSize() : f.pointSizeF() * 96.0 / 72.0;
        QCOMPARE(px, pixels);
        QCOMPARE(int(f.weight()), weight);
        // Qt keeps letter spacing in 1/64 px.
        QVERIFY2(qAbs(f.letterSpacing() - spacing) <= 1.0 / 64, qPrintable(QString::number(f.letterSpacing())));
    }

    void setTextStyleGivesFontAndColour_data()
    {
        QTest::addColumn<TextStyle>("style");
        QTest::addColumn<QColor>("shown");
        QTest::newRow("default colour") << Tl::Text::label << Tl::text;
        QTest::newRow("own colour") << Tl::Text::caption.withColor(Tl::muted) << Tl::muted;
    }
    void setTextStyleGivesFontAndColour()
    {
        QFETCH(TextStyle, style);
        QFETCH(QColor, shown);
        QLabel label(QStringLiteral("Смена"));
        setTextStyle(&label, style);
        // The label is not shown here, so it is polished by hand to settle its font and palette
        // before they are read.
        label.ensurePolished();
        QCOMPARE(label.font().pixelSize(), qRound(style.size));
        QCOMPARE(label.font().weight(), style.weight);
        // WindowText is the palette role a QLabel draws its plain text with.
        QCOMPARE(label.palette().color(QPalette::WindowText), shown);
    }
};

QTEST_MAIN(TstTheme)
#include "tst_theme.moc"
