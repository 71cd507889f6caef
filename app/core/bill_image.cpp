/*
 * Paints a bill as a PNG 1080 pixels wide and can put such a picture on the clipboard. The rows
 * are walked twice: billHeight adds up the space they need, then billPng allocates the image and
 * moves a baseline down it row by row. The two passes keep separate numbers, so a change to row
 * spacing or to the footer in one has to be matched in the other. Callers hand over finished
 * strings; nothing here calculates or formats money.
 */
#include "core/bill_image.h"
#include "core/theme.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <stdexcept>

#include "core/platform.h"

namespace {

// The picture's own palette: a fixed image for a chat, not the app's theme.
const QRgb kBackground = Tl::BillPalette::background.rgba();
const QRgb kGrey = Tl::BillPalette::grey.rgba();
const QRgb kRule = Tl::BillPalette::rule.rgba();
const QRgb kOrange = Tl::BillPalette::orange.rgba();
const QRgb kGreen = Tl::BillPalette::green.rgba();
const QRgb kLight = Tl::BillPalette::light.rgba();
const QRgb kWhite = Tl::BillPalette::white.rgba();

constexpr int kWidth = 1080;
// Page edges in pixels: kMaxText is the full span, 1008 - 72 = 936. A label cut at kMaxLabel ends
// by 768 when it starts at kRowLeft, which leaves 240 for the amount.
constexpr qreal kLeft = 72, kRight = 1008, kRowLeft = 92;
constexpr qreal kMaxText = 936, kMaxLabel = 676;

QLinearGradient bronze(qreal x0, qreal x1)
{
    QLinearGradient g(x0, 0, x1, 0);
    g.setColorAt(0, Tl::BillPalette::bandFrom);
    g.setColorAt(0.5, QColor::fromRgba(kOrange));
    g.setColorAt(1, Tl::BillPalette::bandTo);
    return g;
}

// The bundled Manrope, registered once for whoever draws first.
void loadFont()
{
    // The static's initialiser runs on the first call only, so later pictures don't register the
    // fonts again.
    static const bool loaded = [] {
        for (const char *name : {"Regular", "Medium", "SemiBold", "Bold", "ExtraBold"})
            QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/Manrope-%1.ttf").arg(QLatin1String(name)));
        return true;
    }();
    Q_UNUSED(loaded);
}

QFont font(int px, int weight)
{
    QFont f(QStringLiteral("Manrope"));
    // Pixels, not points: the layout must not change with the screen's DPI.
    f.setPixelSize(px);
    f.setWeight(QFont::Weight(weight));
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

enum class Anchor { Left, Right };

// One line of text whose left (or right) edge is at x and baseline at y,
// cut with "…" past maxWidth.
void text(QPainter &p, const QString &s, qreal x, qreal y, int px, QRgb colour, int weight = 400,
          Anchor anchor = Anchor::Left, qreal maxWidth = kMaxText, const QBrush *brush = nullptr)
{
    const QFont f = font(px, weight);
    const QFontMetricsF m(f);
    const QString shown = m.elidedText(s, Qt::ElideRight, maxWidth);
    // Measured after the cut, so a shortened right-anchored text still ends exactly at x.
    const qreal left = anchor == Anchor::Left ? x : x - m.horizontalAdvance(shown);
    p.setFont(f);
    // A brush replaces colour altogether.
    p.setPen(brush ? QPen(*brush, 1) : QPen(QColor::fromRgba(colour)));
    p.drawText(QPointF(left, y), shown);
}

void rule(QPainter &p, qreal y)
{
    p.setPen(QPen(QColor::fromRgba(kRule), 2));
    p.drawLine(QPointF(kLeft, y), QPointF(kRight, y));
}

} // namespace

int billHeight(const QList<BillRow> &rows)
{
    int tall = 0;
    for (const BillRow &r : rows)
        tall += r.kind != QLatin1String("line") && r.kind != QLatin1String("paid") ? 1 : 0;
    // The 720 covers the 460 above the first baseline, the 170 down to the foot's baseline and 90
    // below it. One head and two lines give 156 + 18 + 720 = 894, with the foot at 804. A date
    // reserves 18 but uses 14.
    return 52 * int(rows.size()) + 18 * tall + 720;
}

QByteArray billPng(const QString &guest, const QList<BillRow> &rows, const QString &subtitle,
                   const QString &total, const BillTexts &texts)
{
    loadFont();
    QImage image(kWidth, billHeight(rows), QImage::Format_RGB32);
    image.fill(kBackground);
    {
        QPainter p(&image);
        p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        p.fillRect(QRectF(0, 0, kWidth, 14), bronze(0, kWidth));

        const QImage logo(QStringLiteral(":/assets/icon.png"));
        if (!logo.isNull())
            p.drawImage(QPointF(72, 70), logo);

        text(p, QStringLiteral("ZELMOR"), 222, 128, 54, kWhite, 700);
        text(p, texts.title, 222, 172, 30, kGrey);
        text(p, guest, kLeft, 300, 46, kWhite, 500);
        text(p, subtitle, kLeft, 346, 30, kGrey);
        rule(p, 400);

        qreal y = 460;
        for (const BillRow &r : rows) {
            const QString amount = r.amount.value_or(QString());
            if (r.kind == QLatin1String("head")) {
                // The extra gap goes in before drawing, so it separates the heading from the row
                // above.
                y += 18;
                text(p, r.label, kLeft, y, 34, kWhite, 700, Anchor::Left, kMaxLabel);
                text(p, amount, kRight, y, 34, kOrange, 700, Anchor::Right);
            } else if (r.kind == QLatin1String("date")) {
                y += 14;
                text(p, QStringLiteral("📅 ") + r.label, kLeft, y, 32, kOrange, 700);
            } else {
                const QRgb colour = r.kind == QLatin1String("paid") ? kGreen : kLight;
                text(p, r.label, kRowLeft, y, 32, colour, 400, Anchor::Left, kMaxLabel);
                text(p, amount, kRight, y, 32, colour, 400, Anchor::Right);
            }
            y += 52;
        }
        rule(p, y);
        text(p, texts.totalLabel, kLeft, y + 80, 34, kGrey);
        // The gradient is fixed to the page, not to the text: a total 200 wide starts at 808,
        // already past the orange midpoint at 774.
        const QBrush gold(bronze(540, kRight));
        text(p, total, kRight, y + 92, 72, kWhite, 700, Anchor::Right, kMaxText, &gold);
        text(p, texts.foot, kLeft, y + 170, 28, kGrey);
    }
    // The painter's block has closed by now, so painting has ended before the image is encoded.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        throw std::runtime_error("PNG encoding failed");
    return png;
}

// False covers both bytes that don't decode as PNG and a clipboard that throws; no exception
// reaches the caller.
bool copyImage(const QByteArray &png)
{
    try {
        const QImage image = QImage::fromData(png, "PNG");
        if (image.isNull())
            return false;
        Platform::clipboard().setImage(image);
        return true;
    } catch (...) {
        return false;
    }
}
