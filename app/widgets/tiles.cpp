/*
 * Paints and lays out two kinds of tile, money figures and icon actions, with the grids that place
 * them. Both kinds share one hover path: entering or leaving runs _anim, its values land in _heat
 * and in the TileEffect that lifts and glows, and a repaint follows. At heat 0 or 1 the tile is
 * drawn through _still, in between it is painted afresh. A money tile's height, painting and
 * figure box all come from statGeometry(), so its callers must pass matching inputs. The grids'
 * layouts take their column counts from static functions and then place the items.
 */
#include "widgets/tiles.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

#include "core/formats.h"
#include "core/motion.h"
#include "core/theme.h"
#include "widgets/arranged_layout.h"
#include "widgets/icons.h"
#include "widgets/kit_paint.h"
#include "widgets/live_text.h"
#include "widgets/money_text.h"
#include "widgets/pressable.h"

// Lift and glow of a hot tile, drawn outside the tile's own box; keeps the
// press scale of Pressable working.
class TileEffect final : public ScaleEffect {
public:
    // The shadow's box is the tile's, grown by spread on each side (shrunk when it is negative)
    // and moved down by offsetY; blur then softens its edge.
    struct Glow {
        QColor color;
        qreal blur = 0;
        qreal spread = 0;
        qreal offsetY = 0;
        qreal radius = 0;
    };
    TileEffect(QWidget *w, Glow glow) : ScaleEffect(w), _glow(std::move(glow)) {}

    // Heat is the glow's strength from 0 to 1, lift the pixels the tile rises; update() is needed
    // because the effect, not the widget, draws both.
    void setHeat(qreal heat, qreal lift)
    {
        _heat = heat;
        _lift = lift;
        update();
    }
    // Has to cover the glow and the lifted tile, or they would be cut off. With blur 28, spread
    // -12 and offset 12 the margins are 28 at the sides, 36 above (8 of them for the lift) and 40
    // below.
    QRectF boundingRectFor(const QRectF &r) const override
    {
        const qreal m = _glow.blur + qMax<qreal>(0, _glow.spread);
        return r.adjusted(-m, -m - 8, m, m + _glow.offsetY);
    }

protected:
    void draw(QPainter *p) override
    {
        p->save();
        p->translate(0, -_lift);
        ScaleEffect::draw(p);
        p->restore();
    }
    // At rest there is nothing to paint. Otherwise heat multiplies the painter's own opacity, so
    // the glow fades in with the hover; a 200 px wide box with spread -12 casts a shadow 176 wide.
    void drawUnder(QPainter *p, const QRectF &box) override
    {
        if (_heat <= 0.001)
            return;
        const QRectF shadow = box.adjusted(-_glow.spread, -_glow.spread, _glow.spread, _glow.spread)
                                  .translated(0, _glow.offsetY);
        p->save();
        p->setOpacity(p->opacity() * _heat);
        paintSoftRect(*p, shadow, _glow.radius, _glow.color, _glow.blur / 2);
        p->restore();
    }

private:
    Glow _glow;
    qreal _heat = 0;
    qreal _lift = 0;
};

namespace {

constexpr int kHoverMs = 180;

const TextStyle kLabel = Tl::Text::label.withColor(Tl::soft);
const TextStyle kHint = Tl::Text::hint;

// Text broken into at most maxLines lines at width; the last shown line ends
// in an ellipsis when text remains. Returns the height used.
qreal clampedText(QPainter *p, const QRectF &box, const QString &text, const QFont &font, int maxLines,
                  Qt::Alignment align = Qt::AlignLeft)
{
    // With a null painter this measures without drawing, so callers can ask for the height first
    // and centre the text with it. Just the box's width limits the text, its height is not looked
    // at.
    QTextLayout layout(text, font);
    QTextOption opt;
    opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(opt);
    const QFontMetricsF fm(font);
    QStringList lines;
    layout.beginLayout();
    int consumed = 0;
    while (lines.size() < maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(box.width());
        lines.append(text.mid(line.textStart(), line.textLength()));
        // Ends as the index of the first character that found no line; if it falls short of the
        // text's end, the rest is joined to the last line and elided there.
        consumed = line.textStart() + line.textLength();
    }
    layout.endLayout();
    if (consumed < text.size() && !lines.isEmpty())
        lines.last() = fm.elidedText(lines.last() + text.mid(consumed), Qt::ElideRight, box.width());
    if (p) {
        qreal y = box.top();
        for (const QString &l : std::as_const(lines)) {
            // A line broken at a space keeps that space, which would push centred text off the
            // middle, hence trimmed().
            p->drawText(QRectF(box.left(), y, box.width(), fm.height()), int(align | Qt::AlignVCenter),
                        l.trimmed());
            y += fm.lineSpacing();
        }
    }
    // The last line counts with its height alone, without the leading that lineSpacing() adds
    // between lines.
    return lines.isEmpty() ? 0 : (lines.size() - 1) * fm.lineSpacing() + fm.height();
}

qreal wrappedHeight(const QString &text, const QFont &font, qreal width)
{
    // The box is made 1e6 tall so that width is the one limit on the wrapping.
    return QFontMetricsF(font).boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap, text).height();
}

void paintChevron(QPainter &p, const QRectF &box, const QColor &color)
{
    // The points are given on a 24-unit square and scaled to the box: at 18 px s is 0.75, so the
    // tip at (15.5, 12) lands near (11.6, 9).
    const qreal s = box.width() / 24.0;
    p.save();
    p.setPen(QPen(color, 1.8 * s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF{box.topLeft() + QPointF(9.5 * s, 6 * s), box.topLeft() + QPointF(15.5 * s, 12 * s),
                             box.topLeft() + QPointF(9.5 * s, 18 * s)});
    p.restore();
}

// Called once, from a tile's constructor; a second call would connect a second handler to the same
// animation.
void setupHeat(QVariantAnimation &anim, QObject *owner, std::function<void(qreal)> apply)
{
    anim.setDuration(kHoverMs);
    anim.setEasingCurve(QEasingCurve::OutCubic);
    QObject::connect(&anim, &QVariantAnimation::valueChanged, owner,
                     [apply = std::move(apply)](const QVariant &v) { apply(v.toReal()); });
}

void runHeat(QVariantAnimation &anim, qreal from, bool on, const std::function<void(qreal)> &apply)
{
    // Stopped first, so that with motion off a running animation cannot overwrite the end value
    // applied below.
    anim.stop();
    if (!Motion::enabled()) {
        apply(on ? 1 : 0);
        return;
    }
    // Starts from the present heat and not from 0 or 1: a pointer that leaves at 0.4 fades from
    // 0.4 down, without a jump.
    anim.setStartValue(from);
    anim.setEndValue(on ? 1.0 : 0.0);
    anim.start();
}

} // namespace

// ---- MoneyStat ----

MoneyStat::MoneyStat(const QString &label, qint64 amount, MoneyStatOptions options, QWidget *parent)
    : QWidget(parent), _label(label), _amount(amount), _o(std::move(options))
{
    setAttribute(Qt::WA_Hover);
    QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Makes layouts ask heightForWidth(), since a label or hint that wraps makes the tile taller.
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
    setCursor(_o.onTap ? Qt::PointingHandCursor : Qt::ArrowCursor);
    _effect = new TileEffect(this, {Tl::tileGlow, 28, -12, 12, Tl::tileRadius});
    setGraphicsEffect(_effect);
    _press = Pressable::attach(this, bool(_o.onTap));
    setupHeat(_anim, this, [this](qreal h) {
        _heat = h;
        // The lift is 2.5 % of the height at full heat: 2.5 px for a tile 100 high.
        _effect->setHeat(h, h * height() * 0.025);
        update();
    });
    // The figure rolls to a new value; the tile itself takes the pointer.
    _value = valueText();
    // valueColor() reads _value, so the text has to be set before this line, and showFigure()
    // needs the label made here.
    _figure = new LiveText(QString(), Tl::Text::figure.withColor(valueColor()), this);
    showFigure();
    _figure->setObjectName(QStringLiteral("statFigure"));
    _figure->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void MoneyStat::setValue(qint64 amount)
{
    if (amount == _amount)
        return;
    // Stored even while pending: setValue(500) on a pending tile keeps the dash, and
    // setPending(false) then shows 500.
    _amount = amount;
    if (_pending)
        return; // shown once it is known
    _value = valueText();
    // Comes after _value is renewed, because both the figure's size and its colour are worked out
    // from that text.
    placeValue();
    showFigure();
    updateGeometry();
    update();
}

QString MoneyStat::valueText() const
{
    // count wins over signedAmount: a count of 7 is shown as "7", with no sign and no currency.
    if (_o.count)
        return QString::number(_amount);
    return _o.signedAmount ? signedMoney(_amount) : money(_amount);
}

void MoneyStat::showFigure()
{
    // Counts and signed amounts pass their finished text along with the number; a plain amount is
    // handed over as a number alone.
    if (_o.signedAmount || _o.count)
        _figure->setNumber(_amount, _value);
    else
        _figure->setAmount(_amount);
}

void MoneyStat::setPending(bool pending)
{
    if (pending == _pending)
        return;
    // Set before placeValue(), whose valueColor() mutes the figure while this is true.
    _pending = pending;
    _value = pending ? QStringLiteral("—") : valueText();
    if (pending)
        _figure->setText(_value);
    else
        showFigure();
    placeValue();
    update();
}

void MoneyStat::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    // Crossing the phone width changes padding and drops the hint: the
    // height this tile asks for changes with it.
    if (narrow() != _wasNarrow) {
        _wasNarrow = narrow();
        updateGeometry();
    }
    // No layout holds the figure, so its box has to be worked out again on each resize.
    placeValue();
}

QString MoneyStat::hintText(const QString &hint)
{
    // Takes the phrase out wherever it stands, with or without the dot before it: "за день ·
    // история →" becomes "за день".
    static const QRegularExpression history(QStringLiteral("\\s*·?\\s*история\\s*→"));
    return QString(hint).remove(history).trimmed();
}

QString MoneyStat::shownHint() const
{
    // Measuring and painting both take the hint from here, so a narrow window neither draws it nor
    // reserves room for it.
    return narrow() ? QString() : hintText(_o.hint);
}

QColor MoneyStat::valueColor() const
{
    // The order matters: pending comes first, then a colour from moneyTone() if it gives one, and
    // a zero is muted only when neither applied.
    if (_pending)
        return Tl::muted;
    if (const auto tone = moneyTone(_value))
        return *tone;
    return isZeroMoney(_value) ? Tl::muted : Tl::text;
}

bool MoneyStat::narrow() const
{
    // Judged by the whole window, not the tile: a slim tile in a wide window keeps the wide
    // padding and its hint.
    return window()->width() < Tl::touchBreakpoint;
}

QMargins MoneyStat::padding() const
{
    return narrow() ? QMargins(14, 12, 14, 12) : QMargins(16, 14, 16, 14);
}

namespace {
struct StatGeometry {
    qreal labelLeft, labelWidth, rowHeight, valueTop, valueHeight, hintTop, hintHeight, total;
};

// Works out the tile from top to bottom: label row, figure, then the hint if there is one. A 200
// px tile with padding 16, an icon and a chevron has 168 inside; the label starts at 40 and gets
// 168 - 24 - 22 = 122.
StatGeometry statGeometry(int width, const QMargins &pad, bool icon, bool chevron, bool narrow, const QString &label,
                          const QString &hint)
{
    StatGeometry g{};
    const qreal inner = qMax(0, width - pad.left() - pad.right());
    g.labelLeft = pad.left() + (icon ? 16 + 8 : 0);
    // On a tile too slim for its icon and chevron the subtraction goes below zero; 10 keeps a
    // width the label can still be broken at.
    g.labelWidth = qMax<qreal>(10, inner - (icon ? 24 : 0) - (chevron ? 18 + 4 : 0));
    const qreal labelH = clampedText(nullptr, QRectF(0, 0, g.labelWidth, 0), label, kLabel.font(), 2);
    // The row is as tall as its tallest part, so a label of two lines pushes the figure down.
    g.rowHeight = std::max({labelH, icon ? 16.0 : 0.0, chevron ? 18.0 : 0.0});
    g.valueTop = pad.top() + g.rowHeight + (narrow ? 6 : 8);
    g.valueHeight = QFontMetricsF((narrow ? Tl::Text::figureNarrow : Tl::Text::figure).font()).height();
    g.hintTop = g.valueTop + g.valueHeight + 6;
    g.hintHeight = hint.isEmpty() ? 0 : wrappedHeight(hint, kHint.font(), inner);
    g.total = (hint.isEmpty() ? g.valueTop + g.valueHeight : g.hintTop + g.hintHeight) + pad.bottom();
    return g;
}
} // namespace

int MoneyStat::heightForWidth(int width) const
{
    // Rounded up, so a fraction of a pixel never cuts off the bottom padding.
    return int(std::ceil(statGeometry(width, padding(), !_o.icon.isEmpty(), bool(_o.onTap), narrow(), _label,
                                      shownHint())
                             .total));
}

QSize MoneyStat::sizeHint() const
{
    return {200, heightForWidth(200)};
}

void MoneyStat::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // At rest (and fully hot) the tile is a still picture: its texts are laid
    // out in lines, which costs more than copying them.
    if (_heat <= 0 || _heat >= 1)
        _still.draw(p, this, quint64(_heat >= 1) | quint64(narrow()) << 1, [this](QPainter &pp) { paintTile(pp); });
    else
        paintTile(p);
}

// Paints all but the figure, which is the _figure child placed by placeValue(). Runs for the still
// picture as well as for the frames between.
void MoneyStat::paintTile(QPainter &p)
{
    p.setRenderHint(QPainter::Antialiasing);
    const bool total = _o.tone == StatTone::Total;
    // Half a pixel in on each side, so the 1 px edge falls on whole pixels and stays inside the
    // widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);

    // Frame: surface (a bronze tint for the total), edge by state.
    if (total) {
        QLinearGradient g(box.topLeft(), box.bottomRight());
        g.setColorAt(0, Tl::totalTint);
        g.setColorAt(0.7, Tl::surface);
        g.setColorAt(1, Tl::surface);
        p.setBrush(g);
    } else {
        p.setBrush(Tl::surface);
    }
    const QColor rest = total ? Tl::totalEdge : Tl::tileRest;
    // A tile without onTap keeps its resting edge.
    p.setPen(QPen(_o.onTap ? lerpColor(rest, Tl::bronze, _heat) : rest, 1));
    p.drawRoundedRect(box, Tl::tileRadius, Tl::tileRadius);

    const QMargins pad = padding();
    const bool isNarrow = narrow();
    const QString hint = shownHint();
    const StatGeometry g =
        statGeometry(width(), pad, !_o.icon.isEmpty(), bool(_o.onTap), isNarrow, _label, hint);
    const qreal inner = width() - pad.left() - pad.right();

    // Label row, centred on its tallest part.
    if (!_o.icon.isEmpty())
        paintKitIcon(p, QRectF(pad.left(), pad.top() + (g.rowHeight - 16) / 2, 16, 16), _o.icon, Tl::bronze);
    const QFont labelFont = kLabel.font();
    // Measured first, because a label of one line has to be centred in a row that the icon or
    // chevron makes taller.
    const qreal labelH = clampedText(nullptr, QRectF(0, 0, g.labelWidth, 0), _label, labelFont, 2);
    p.setFont(labelFont);
    p.setPen(Tl::soft);
    clampedText(&p, QRectF(g.labelLeft, pad.top() + (g.rowHeight - labelH) / 2, g.labelWidth, labelH), _label,
                labelFont, 2);
    if (_o.onTap) {
        // Slides right by up to 3.6 px (a fifth of its 18) as the tile heats.
        const QRectF chev(width() - pad.right() - 18 + 18 * 0.2 * _heat, pad.top() + (g.rowHeight - 18) / 2, 18, 18);
        paintChevron(p, chev, lerpColor(Tl::muted, Tl::lightBronze, _heat));
    }

    if (!hint.isEmpty()) {
        p.setFont(kHint.font());
        p.setPen(lerpColor(Tl::muted, Tl::soft, _o.onTap ? _heat : 0));
        p.drawText(QRectF(pad.left(), g.hintTop, inner, g.hintHeight), Qt::TextWordWrap | Qt::AlignLeft, hint);
    }
}

void MoneyStat::placeValue()
{
    // The figure's box and size: 22 (19 on narrow windows), scaled down, never
    // up, when the amount is wider than the tile.
    const QMargins pad = padding();
    const bool isNarrow = narrow();
    const StatGeometry g = statGeometry(width(), pad, !_o.icon.isEmpty(), bool(_o.onTap), isNarrow, _label,
                                        shownHint());
    // Held to at least 1, since the padding can exceed the width of a very slim tile.
    const qreal inner = qMax(1, width() - pad.left() - pad.right());
    TextStyle style = (isNarrow ? Tl::Text::figureNarrow : Tl::Text::figure).withColor(valueColor());
    const qreal natural = moneyTextWidth(_value, style);
    // Shrinks in proportion: a text 264 wide at size 22 in a box of 168 gets 22 * 168 / 264 = 14.
    // Below 6 it shrinks no further.
    if (natural > inner)
        style.size = qMax<qreal>(6, style.size * inner / natural);
    _figure->setStyle(style);
    _figure->setGeometry(QRect(pad.left(), int(g.valueTop), int(inner), int(std::ceil(g.valueHeight))));
}

void MoneyStat::setHovered(bool on)
{
    if (on == _hovered)
        return;
    // Noted for a still tile too, but its heat is left at 0, so it neither lifts nor glows.
    _hovered = on;
    if (!_o.onTap)
        return;
    // This function is called just when motion is off; otherwise the one connected in the
    // constructor does the same work.
    runHeat(_anim, _heat, on, [this](qreal h) {
        _heat = h;
        _effect->setHeat(h, h * height() * 0.025);
        update();
    });
}

void MoneyStat::enterEvent(QEnterEvent *) { setHovered(true); }
void MoneyStat::leaveEvent(QEvent *) { setHovered(false); }

void MoneyStat::mouseReleaseEvent(QMouseEvent *e)
{
    // Qt sends the release to the widget that was pressed, even when the pointer has left it; the
    // rect() test lets a user drag off the tile to cancel.
    if (_o.onTap && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        _o.onTap();
}

// ---- MoneyGrid ----

namespace {
class MoneyGridLayout final : public ArrangedLayout {
protected:
    // Returns the height needed for the width of r and moves the tiles only when apply is set, so
    // measuring and placing cannot disagree.
    int arrange(const QRect &r, bool apply) const override
    {
        const QList<QLayoutItem *> items = visibleItems();
        QList<StatTone> tones;
        for (QLayoutItem *item : items) {
            auto *tile = qobject_cast<MoneyStat *>(item->widget());
            // One tone per item, in the items' order, since rows() answers with indexes into this
            // list. A widget that is not a MoneyStat counts as plain.
            tones.append(tile ? tile->tone() : StatTone::Plain);
        }
        int y = 0;
        const QList<MoneyGrid::Row> rows = MoneyGrid::rows(r.width(), tones);
        for (int i = 0; i < rows.size(); ++i) {
            if (i > 0)
                y += MoneyGrid::gap;
            QList<QLayoutItem *> group;
            for (int index : rows[i].tiles)
                group.append(items[index]);
            y += Arrange::row(group, QRect(r.x(), r.y() + y, r.width(), 0), MoneyGrid::gap, {}, rows[i].slots, apply);
        }
        return y;
    }
    // Four tiles at their hinted 200 with three gaps between them: 836.
    int preferredWidth() const override { return 4 * 200 + 3 * MoneyGrid::gap; }
    int narrowestWidth() const override { return 0; }
};
} // namespace

MoneyGrid::MoneyGrid(const QList<MoneyStat *> &tiles, QWidget *parent) : QWidget(parent)
{
    // Comes before the loop, as addTile() goes through layout().
    setLayout(new MoneyGridLayout);
    for (MoneyStat *tile : tiles)
        addTile(tile);
}

void MoneyGrid::addTile(MoneyStat *tile)
{
    layout()->addWidget(tile);
}

int MoneyGrid::columnsFor(double width)
{
    if (width >= 1500)
        return 8;
    if (width >= 760)
        return 4;
    if (width >= 520)
        return 3;
    return 2;
}

QList<MoneyGrid::Row> MoneyGrid::rows(double width, const QList<StatTone> &tones)
{
    QList<Row> out;
    const int n = int(tones.size());
    if (n == 0)
        return out;
    const int c = columnsFor(width);
    // The rows needed at c columns, rounded up; the tiles are then shared out evenly over them.
    // Five tiles at width 800 have c = 4 and r = 2, so p = 3: rows of 3 and 2 in place of 4 and 1.
    const int r = qBound(1, (n + c - 1) / c, 99);
    const int p = c == 2 ? 2 : qBound(1, (n + r - 1) / r, c);
    for (int i = 0; i < n; ++i) {
        const bool total = tones[i] == StatTone::Total;
        // With two per row a total opens a row and the tile after it opens another: plain, total,
        // plain, plain gives rows [0], [1], [2, 3]. This can happen above two columns too, as four
        // tiles at c = 3 give p = 2. out.isEmpty() must stay ahead of the tests that read
        // out.last().
        const bool startsNew = (p == 2 && total) || out.isEmpty() || out.last().tiles.size() >= p
                               || (p == 2 && tones[out.last().tiles.first()] == StatTone::Total);
        if (startsNew)
            out.append(Row{{}, p});
        out.last().tiles.append(i);
    }
    // A total standing alone in a two-wide grid spans the full width.
    for (Row &row : out)
        if (p == 2 && row.tiles.size() == 1 && tones[row.tiles.first()] == StatTone::Total)
            row.slots = 1;
    return out;
}

// ---- ActionTile ----

ActionTile::ActionTile(const QString &label, const QString &icon, std::function<void()> onTap, bool danger,
                       QWidget *parent)
    : QWidget(parent), _label(label), _icon(icon), _onTap(std::move(onTap)), _danger(danger)
{
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    // height is the class's constant 104 here; it hides QWidget::height().
    setFixedHeight(height);
    // No spread and no offset, so the glow lies evenly around the tile.
    _effect = new TileEffect(this, {Tl::glow, 24, 0, 0, Tl::cardRadius});
    setGraphicsEffect(_effect);
    Pressable::attach(this, true);
    setupHeat(_anim, this, [this](qreal h) {
        _heat = h;
        _effect->setHeat(h, 2 * h);
        update();
    });
}

QFont ActionTile::labelFont(const QString &label, qreal width)
{
    QFont font = Tl::Text::labelStrong.font();
    // A word wider than a narrow tile would break mid-word: step the size
    // down a little (to 11) so it stays whole. A soft hyphen is a place the
    // label chose to break, so the parts around it count as words.
    static const QRegularExpression breaks(QStringLiteral("[ \\x{00AD}]"));
    const QStringList words = label.split(breaks, Qt::SkipEmptyParts);
    auto widest = [&words](const QFont &f) {
        qreal w = 0;
        for (const QString &word : words)
            w = qMax(w, QFontMetricsF(f).horizontalAdvance(word));
        return w;
    };
    // Stops at 11 even if a word is still too wide; clampedText() may then break inside that word.
    while (font.pixelSize() > 11 && widest(font) > width)
        font.setPixelSize(font.pixelSize() - 1);
    return font;
}

void ActionTile::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // One bit is enough for the key, rest or hot: this tile looks the same in narrow and wide
    // windows.
    if (_heat <= 0 || _heat >= 1)
        _still.draw(p, this, quint64(_heat >= 1), [this](QPainter &pp) { paintTile(pp); });
    else
        paintTile(p);
}

void ActionTile::paintTile(QPainter &p)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(lerpColor(Tl::outline, Tl::deepBronze, _heat), 1));
    p.setBrush(Tl::surface);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), Tl::cardRadius, Tl::cardRadius);

    // Icon over the label, the pair centred in the padded box.
    const QRectF inner = QRectF(rect()).adjusted(10, 12, -10, -12);
    const QFont font = labelFont(_label, inner.width());
    const qreal labelH = clampedText(nullptr, QRectF(0, 0, inner.width(), 0), _label, font, 2);
    // Centres the 22 px icon, the 8 px gap and the label as one block. A label 16 high in the 80
    // px inside the padding gives top = 12 + (80 - 46) / 2 = 29, and the label starts 30 lower, at
    // 59.
    const qreal top = inner.top() + (inner.height() - (22 + 8 + labelH)) / 2;
    paintKitIcon(p, QRectF(inner.center().x() - 11, top, 22, 22), _icon, _danger ? Tl::red : Tl::bronze);
    p.setFont(font);
    p.setPen(Tl::text);
    clampedText(&p, QRectF(inner.left(), top + 30, inner.width(), labelH), _label, font, 2, Qt::AlignHCenter);
}

void ActionTile::setHovered(bool on)
{
    if (on == _hovered)
        return;
    _hovered = on;
    runHeat(_anim, _heat, on, [this](qreal h) {
        _heat = h;
        _effect->setHeat(h, 2 * h);
        update();
    });
}

void ActionTile::enterEvent(QEnterEvent *) { setHovered(true); }
void ActionTile::leaveEvent(QEvent *) { setHovered(false); }

void ActionTile::mouseReleaseEvent(QMouseEvent *e)
{
    if (_onTap && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        _onTap();
}

// ---- ActionGrid ----

namespace {
class ActionGridLayout final : public ArrangedLayout {
public:
    ActionGridLayout(int minWidth, int wideColumns) : _minWidth(minWidth), _wideColumns(wideColumns) {}

protected:
    int arrange(const QRect &r, bool apply) const override
    {
        const QList<QLayoutItem *> items = visibleItems();
        // Without this, no rows would give a height of minus one gap.
        if (items.isEmpty())
            return 0;
        const int c = ActionGrid::columnsFor(r.width(), int(items.size()), _minWidth, _wideColumns);
        // Kept as a fraction, with both edges rounded below. At width 320 with 3 columns w is
        // 98.67 and the tiles come out 99, 98 and 99 wide; the last one ends exactly at 320, which
        // rounding w itself would miss.
        const double w = (r.width() - ActionGrid::gap * (c - 1)) / double(c);
        const int rows = (int(items.size()) + c - 1) / c;
        if (apply)
            for (int i = 0; i < items.size(); ++i) {
                const int col = i % c, row = i / c;
                const int left = int(std::lround(col * (w + ActionGrid::gap)));
                const int right = int(std::lround(col * (w + ActionGrid::gap) + w));
                items[i]->setGeometry(QRect(r.x() + left, r.y() + row * (ActionTile::height + ActionGrid::gap),
                                            right - left, ActionTile::height));
            }
        // Gaps lie between rows only: 7 tiles in 3 columns make 3 rows, 3 * 104 + 2 * 12 = 336.
        return rows * ActionTile::height + (rows - 1) * ActionGrid::gap;
    }
    int preferredWidth() const override
    {
        const int n = int(visibleItems().size());
        // All the tiles in one row at their minimum width, with a gap fewer than tiles; an empty
        // grid asks for the width of one.
        return qMax(1, n) * (_minWidth + ActionGrid::gap) - ActionGrid::gap;
    }
    int narrowestWidth() const override { return 0; }

private:
    int _minWidth, _wideColumns;
};
} // namespace

ActionGrid::ActionGrid(int minWidth, int wideColumns, QWidget *parent) : QWidget(parent)
{
    setLayout(new ActionGridLayout(minWidth, wideColumns));
}

void ActionGrid::addTile(QWidget *tile)
{
    layout()->addWidget(tile);
}

int ActionGrid::columnsFor(double width, int count, int minWidth, int wideColumns)
{
    // Here, and with wideColumns below, the count of tiles is ignored: two tiles under 600 keep a
    // third of the width each and leave the last column empty.
    if (width < 600)
        return 3;
    if (wideColumns > 0 && width >= 900)
        return wideColumns;
    // One gap is added to the width because the last tile has none after it: at 700 with minWidth
    // 150, 712 / 162 gives 4. The cap at count lets three tiles share that width in full, and qMax
    // keeps the upper bound from dropping under 1.
    return qBound(1, int(std::floor((width + gap) / (minWidth + gap))), qMax(count, 1));
}
