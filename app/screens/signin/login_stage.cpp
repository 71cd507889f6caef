/*
 * Paints the decoration of the wide sign-in window and offers its list of sign-in modes. The stage
 * renders its gradients, light and terminal picture into one image, then only copies that image
 * until the size or the picture flag changes. The hero is laid out in fixed numbers at a natural
 * size and shrinks as a whole when it gets less room. The side panel holds a button for each mode;
 * a click goes out as a signal with the mode's key, and the highlight moves only when setMode() is
 * called.
 */
#include "screens/signin/login_stage.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QVBoxLayout>

#include <cmath>

#include "core/theme.h"
#include "screens/signin/signin_parts.h"
#include "widgets/icons.h"
#include "widgets/kit_paint.h"
#include "widgets/tl_mark.h"

namespace {

constexpr qreal kPictureAspect = 1.74293;

// A strip of light turned about the area's centre and softened across its
// width (the spread stands in for a normal blur with sigma = width).
void paintBand(QPainter &p, const QRectF &area, qreal angle, qreal position, const QColor &color, qreal width)
{
    // The strip must still reach past the corners once it is turned: on a 1600 x 900 area len is
    // 2240, against a diagonal of about 1836.
    const qreal len = 1.4 * qMax(area.width(), area.height());
    p.save();
    p.translate(area.center());
    // An angle of 90 leaves the strip upright, with position running from left to right; 58 turns
    // it 32 degrees anticlockwise.
    p.rotate(angle - 90);
    const qreal left = (position - 0.5) * len;
    const qreal spread = 3 * width;
    QLinearGradient g(left - spread, 0, left + width + spread, 0);
    g.setColorAt(0, Tl::clear(color));
    // The colour is full only across width itself, with a fade of three widths on either side. For
    // width 6 the strip is 42 wide in all, so the full part lies between 18/42 and 24/42, about
    // 0.43 and 0.57.
    g.setColorAt(spread / (width + 2 * spread), color);
    g.setColorAt((spread + width) / (width + 2 * spread), color);
    g.setColorAt(1, Tl::clear(color));
    p.fillRect(QRectF(left - spread, -len / 2, width + 2 * spread, len), g);
    p.restore();
}

// Paints an elliptical glow whose full axes are w and h, by stretching a unit circle together with
// its round gradient. The colour has faded out at 0.7 of the radius, so a glow 900 wide shows for
// 315 to each side of its centre.
void paintGlow(QPainter &p, const QPointF &centre, qreal w, qreal h, const QColor &color)
{
    p.save();
    p.translate(centre);
    p.scale(w / 2, h / 2);
    QRadialGradient g(QPointF(0, 0), 1);
    g.setColorAt(0, color);
    g.setColorAt(0.7, Tl::clear(color));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(QPointF(0, 0), 1, 1);
    p.restore();
}

// The sign-in picture: a desk terminal with a card reader, drawn here and
// faded towards its edges.
QImage terminalPicture(const QSize &size)
{
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = size.width(), h = size.height();
    // Monitor.
    const QRectF screen(w * 0.22, h * 0.12, w * 0.5, h * 0.52);
    p.setPen(QPen(Tl::pictureLine, 1.5));
    p.setBrush(Tl::surface);
    p.drawRoundedRect(screen, 10, 10);
    const QRectF glass = screen.adjusted(w * 0.015, w * 0.015, -w * 0.015, -w * 0.015);
    QLinearGradient glassFill(glass.topLeft(), glass.bottomRight());
    glassFill.setColorAt(0, Tl::stageTop);
    glassFill.setColorAt(1, Tl::pictureGlass);
    p.setPen(Qt::NoPen);
    p.setBrush(glassFill);
    p.drawRoundedRect(glass, 6, 6);
    // Lines of a receipt on the screen.
    p.setBrush(Tl::pictureReceipt);
    for (int i = 0; i < 5; ++i) {
        const qreal y = glass.top() + glass.height() * (0.18 + i * 0.14);
        p.drawRoundedRect(QRectF(glass.left() + glass.width() * 0.1, y, glass.width() * (i % 2 ? 0.45 : 0.6), h * 0.025), 3, 3);
        p.drawRoundedRect(QRectF(glass.right() - glass.width() * 0.25, y, glass.width() * 0.15, h * 0.025), 3, 3);
    }
    // Stand and foot.
    p.setBrush(Tl::outline);
    // Stand and foot are both centred on 0.47 of the width, the middle of the monitor (0.22 + 0.5
    // / 2), so they have to move with it.
    p.drawRect(QRectF(w * 0.45, screen.bottom(), w * 0.04, h * 0.14));
    p.drawRoundedRect(QRectF(w * 0.36, screen.bottom() + h * 0.14, w * 0.22, h * 0.035), 4, 4);
    // Card reader beside it.
    const QRectF reader(w * 0.76, h * 0.5, w * 0.11, h * 0.3);
    p.setPen(QPen(Tl::pictureLine, 1.2));
    p.setBrush(Tl::surface);
    p.drawRoundedRect(reader, 8, 8);
    p.setPen(Qt::NoPen);
    p.setBrush(Tl::pictureReader);
    p.drawRoundedRect(QRectF(reader.left() + reader.width() * 0.15, reader.top() + reader.height() * 0.12,
                             reader.width() * 0.7, reader.height() * 0.28), 3, 3);
    // Desk line.
    p.setBrush(Tl::pictureDesk);
    p.drawRect(QRectF(w * 0.05, h * 0.83, w * 0.9, 2));

    // Radial mask, centred a little left of and below the middle.
    p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    QRadialGradient mask(QPointF(w * 0.45, h * 0.58), qMax(w, h) * 0.55);
    mask.setColorAt(0, Qt::black);
    mask.setColorAt(0.6, Tl::pictureFade);
    mask.setColorAt(1, Qt::transparent);
    p.fillRect(img.rect(), mask);
    return img;
}

} // namespace

LoginStage::LoginStage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("loginStage"));
    // Qt will not clear the background before a paint, so paintEvent() has to cover the whole
    // widget, which it does with an image of the widget's size.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void LoginStage::setPictureShown(bool on)
{
    if (_picture == on)
        return;
    _picture = on;
    update();
}

void LoginStage::paintEvent(QPaintEvent *)
{
    // The image is rebuilt when its size, or the flag kept in its "picture" text as "0" or "1", no
    // longer matches. A fresh image has no such text, so the first paint builds it. Whatever else
    // is to change the look must join this check, or the old image stays.
    if (_cache.size() != size() || _cache.text(QStringLiteral("picture")) != QString::number(_picture)) {
        _cache = QImage(size(), QImage::Format_ARGB32_Premultiplied);
        _cache.setText(QStringLiteral("picture"), QString::number(_picture));
        QPainter p(&_cache);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal w = width(), h = height();
        QLinearGradient base(w * 0.25, 0, w * 0.75, h);
        base.setColorAt(0, Tl::stageTop);
        base.setColorAt(0.55, Tl::stageMiddle);
        base.setColorAt(1, Tl::stageBottom);
        p.fillRect(rect(), base);
        paintGlow(p, {0.78 * w, 0.55 * h}, 0.9 * w, 0.8 * h, Tl::stageGlowRight);
        paintGlow(p, {0.22 * w, 0.95 * h}, 1.1 * w, 0.9 * h, Tl::stageGlowLeft);
        const QRectF area(rect());
        paintBand(p, area, 58, 0.55, Tl::stageBandNear, 6);
        paintBand(p, area, 58, 0.64, Tl::stageBandWide, 10);
        paintBand(p, area, 122, 0.19, Tl::stageBandCross, 6);
        if (_picture) {
            // The picture takes 0.54 of the width, up to 760: a stage 1200 wide gives 648 x 371,
            // and from about 1408 on it stays at 760 x 436.
            const int pw = int(qMin(760.0, 0.54 * w));
            const int ph = int(pw / kPictureAspect);
            p.drawImage(QPointF(0, h - ph), terminalPicture(QSize(pw, ph)));
        }
    }
    QPainter p(this);
    p.drawImage(0, 0, _cache);
}

// ---------------------------------------------------------------------------

namespace {
struct Feature {
    const char *icon;
    QString title;
    QString line;
};
// Built once, on the first call. naturalSize() counts on three entries, so a fourth needs its
// height added there or it lands below the hero's natural height.
const QList<Feature> &features()
{
    static const QList<Feature> list{
        {"bolt", QStringLiteral("Быстрый старт"), QStringLiteral("Подключение за пару минут")},
        {"shield", QStringLiteral("Надёжная защита"), QStringLiteral("Данные под контролем")},
        {"bar_chart", QStringLiteral("Полная аналитика"), QStringLiteral("Всё в одном кабинете")},
    };
    return list;
}
} // namespace

LoginHero::LoginHero(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("loginHero"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

// Also changes what naturalSize() returns. Only a repaint is asked for here, so an owner that
// sizes the hero by naturalSize() has to place it again.
void LoginHero::setLarge(bool large)
{
    _large = large;
    update();
}

void LoginHero::setClubName(const QString &name)
{
    _clubName = name;
    update();
}

// The room needed at full scale: at least 420 wide, and 348 high when large (78 + 270) or 332
// otherwise (62 + 270). paintEvent() steps through the same numbers, so the two must change
// together.
QSize LoginHero::naturalSize() const
{
    const int mark = _large ? 78 : 62;
    const int word = _large ? 66 : 52;
    const int gap = _large ? 22 : 18;
    const QFontMetrics wm(WordMark::font(word));
    const int width = mark + gap + wm.horizontalAdvance(QStringLiteral("Tillora"));
    // mark row, 18, caption, 18, bar, 30, three features of 48 with 18 between
    return {qMax(width, 420), mark + 18 + 22 + 18 + 2 + 30 + 3 * 48 + 2 * 18};
}

void LoginHero::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QSize natural = naturalSize();
    // One factor for both directions keeps the proportions, and the cap at 1 stops the hero from
    // growing: a natural height of 348 in a space of 261 gives 0.75, if the width allows it.
    const qreal scale = qMin(1.0, qMin(width() / qreal(natural.width()), height() / qreal(natural.height())));
    p.scale(scale, scale);

    const int mark = _large ? 78 : 62;
    const int word = _large ? 66 : 52;
    const int gap = _large ? 22 : 18;
    TlMark::paint(p, QRectF(0, 0, mark, mark));
    const QFontMetrics wm(WordMark::font(word));
    WordMark::paint(p, QPointF(mark + gap, (mark - wm.height()) / 2.0 + wm.ascent()), word);

    qreal y = mark + 18;
    p.setFont(Tl::Text::heroCaption.font());
    p.setPen(Tl::signinHeroText);
    const QString caption = _clubName.isEmpty() ? QStringLiteral("ОНЛАЙН-КАССА ДЛЯ ВАШЕГО БИЗНЕСА") : _clubName.toUpper();
    p.drawText(QRectF(0, y, natural.width(), 22), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(p.font()).elidedText(caption, Qt::ElideRight, natural.width()));
    y += 22 + 18;
    p.fillRect(QRectF(0, y, 30, 2), Tl::bronze);
    y += 2 + 30;
    for (const Feature &f : features()) {
        p.setPen(Qt::NoPen);
        p.setBrush(Tl::heroFeatureDisc);
        p.drawEllipse(QRectF(0, y, 48, 48));
        paintKitIcon(p, QRectF(12, y + 12, 24, 24), QLatin1String(f.icon), Tl::markMid);
        p.setFont(Tl::Text::title.font());
        p.setPen(Tl::text);
        p.drawText(QRectF(64, y + 4, natural.width() - 64, 22), Qt::AlignLeft | Qt::AlignVCenter, f.title);
        p.setFont(Tl::Text::hint.font());
        p.setPen(Tl::muted);
        p.drawText(QRectF(64, y + 25, natural.width() - 64, 18), Qt::AlignLeft | Qt::AlignVCenter, f.line);
        y += 48 + 18;
    }
}

// ---------------------------------------------------------------------------

SideItem::SideItem(const QString &icon, const QString &label, QWidget *parent)
    : QAbstractButton(parent), _icon(icon)
{
    setText(label);
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(Tl::stageButtonHeight);
    // The item does not take the keyboard focus, so a click on it does not by itself pull typing
    // away from the form in use.
    setFocusPolicy(Qt::NoFocus);
}

void SideItem::setCurrent(bool on)
{
    _current = on;
    update();
}

void SideItem::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor fg = Tl::muted;
    if (!isEnabled())
        p.setOpacity(Tl::disabledOpacity);
    if (_current) {
        paintSoftRect(p, box.adjusted(4, 6, -4, 2), 10, Tl::glow, 12);
        QLinearGradient g(box.topLeft(), box.bottomRight());
        g.setColorAt(0, Tl::signinItemTop);
        g.setColorAt(1, Tl::gradientEnd);
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRoundedRect(box, 10, 10);
        fg = Tl::text;
    } else if (underMouse() && isEnabled()) {
        // The enter and leave handlers only ask for a repaint; underMouse() is read here. A
        // current item keeps its own look under the mouse.
        p.setPen(Qt::NoPen);
        p.setBrush(Tl::pressHighlight);
        p.drawRoundedRect(box, 10, 10);
        fg = Tl::soft;
    }
    paintKitIcon(p, QRectF(14, (height() - 19) / 2.0, 19, 19), _icon, fg);
    // A long label on the narrower panel steps its size down rather than lose letters.
    const QRectF textBox(44, 0, width() - 48, height());
    TextStyle style = _current ? Tl::Text::sideItem.withWeight(QFont::DemiBold) : Tl::Text::sideItem;
    // The label is measured in the weight it is drawn in, as the current item's is bolder. An item
    // 200 wide leaves 152 for the text; a label still too wide at size 12 shrinks no further.
    while (style.size > 12 && QFontMetricsF(style.font()).horizontalAdvance(text()) > textBox.width())
        style = style.withSize(style.size - 0.5);
    p.setFont(style.font());
    p.setPen(fg);
    p.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter, text());
}

LoginSidePanel::LoginSidePanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("loginSidePanel"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(Tl::Gap::wide, Tl::Gap::stage, Tl::Gap::wide, Tl::Gap::frame);
    column->setSpacing(0);

    column->addLayout(brandRow(false));
    column->addSpacing(Tl::Gap::stage);

    // The keys are the strings LoginScreen::mode() names, and they also form object names such as
    // "mode_pin". The order here is the order on screen.
    const QList<std::tuple<QString, QString, QString>> modes{
        {QStringLiteral("pwd"), QStringLiteral("home"), QStringLiteral("Вход")},
        {QStringLiteral("pin"), QStringLiteral("dialpad"), QStringLiteral("Вход по PIN-коду")},
        {QStringLiteral("qr"), QStringLiteral("qr_scanner"), QStringLiteral("Вход по QR-коду")},
        {QStringLiteral("help"), QStringLiteral("support"), QStringLiteral("Восстановить доступ")},
    };
    for (const auto &[mode, icon, label] : modes) {
        auto *item = new SideItem(icon, label);
        item->setObjectName(QStringLiteral("mode_") + mode);
        // The key is captured by value because the loop's variable is gone by the time of a click.
        // The click marks nothing itself; the owner answers the signal with setMode().
        connect(item, &SideItem::clicked, this, [this, mode] { Q_EMIT chosen(mode); });
        // These are plain pointers: adding the item to the layout below makes the panel its
        // parent, and the panel deletes it.
        _items << qMakePair(mode, item);
        column->addWidget(item);
        column->addSpacing(Tl::Gap::note);
    }
    column->addSpacing(Tl::Gap::card);
    auto *divider = new QWidget;
    divider->setFixedHeight(Tl::ruleWidth);
    divider->setStyleSheet(QStringLiteral("background:%1;").arg(Tl::css(Tl::signinSideBorder)));
    column->addWidget(divider);
    column->addStretch();

    auto *bar = new QWidget;
    bar->setFixedSize(Tl::accentBarWidth, Tl::accentBar);
    bar->setStyleSheet(QStringLiteral("background:%1;").arg(Tl::css(Tl::bronze)));
    column->addWidget(bar);
    column->addSpacing(Tl::Gap::card);
    auto *slogan = signinSpacedLabel(QStringLiteral("ПРОСТАЯ КАССА.\nБОЛЬШИЕ ВОЗМОЖНОСТИ."), Tl::Text::slogan.withColor(Tl::muted), 1.75);
    slogan->setObjectName(QStringLiteral("loginSlogan"));
    column->addWidget(slogan);
}

// Goes through all items so that the earlier mark is cleared too; an unknown key leaves none
// marked.
void LoginSidePanel::setMode(const QString &mode)
{
    for (const auto &[key, item] : _items)
        item->setCurrent(key == mode);
}

SideItem *LoginSidePanel::item(const QString &mode) const
{
    for (const auto &[key, item] : _items)
        if (key == mode)
            return item;
    return nullptr;
}

void LoginSidePanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Tl::signinSide);
    p.fillRect(QRect(width() - 1, 0, 1, height()), Tl::signinSideBorder);
}
