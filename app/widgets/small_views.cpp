/*
 * Builds small layouts and widgets that take their look from the theme. The bar and the dot keep
 * what they show in fields, repaint only when a setter really changes one, and draw from those
 * fields alone. The busy label instead switches between two stacked pages, and showing or hiding
 * the spinner's page is what starts or stops its animation.
 */
#include "widgets/small_views.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "core/theme.h"
#include "widgets/icons.h"
#include "widgets/kit_paint.h"

// The layout is installed on w and belongs to it, so w must not have a layout yet.
QVBoxLayout *plainColumn(QWidget *w, int spacing)
{
    auto *c = new QVBoxLayout(w);
    c->setContentsMargins(0, 0, 0, 0);
    c->setSpacing(spacing);
    return c;
}

QHBoxLayout *plainRow(QWidget *w, int spacing)
{
    auto *r = new QHBoxLayout(w);
    r->setContentsMargins(0, 0, 0, 0);
    r->setSpacing(spacing);
    return r;
}

QWidget *hRule()
{
    auto *line = new QWidget;
    line->setFixedHeight(Tl::ruleWidth);
    line->setAutoFillBackground(true);
    // Auto-fill paints with the palette's Window colour, so the line needs no paint code; the
    // palette is changed as a copy and has to be set back.
    QPalette pal = line->palette();
    pal.setColor(QPalette::Window, Tl::outline);
    line->setPalette(pal);
    return line;
}

// Adding the parts makes them children of the new widget, which then deletes them with itself. The
// widget has no parent until the caller places it.
QWidget *plainStack(const QList<QWidget *> &parts, int spacing)
{
    auto *w = new QWidget;
    QVBoxLayout *c = plainColumn(w, spacing);
    for (QWidget *p : parts)
        c->addWidget(p);
    return w;
}
#include "widgets/on_screen.h"
#include "widgets/text_style.h"

Centered::Centered(QWidget *child, int maxWidth, QWidget *parent) : QScrollArea(parent), _child(child)
{
    setObjectName(QStringLiteral("centered"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    auto *inner = new QWidget;
    inner->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(20, 20, 20, 20);
    column->addStretch();
    auto *row = new QHBoxLayout;
    row->addStretch();
    child->setMaximumWidth(maxWidth);
    child->setSizePolicy(QSizePolicy::Expanding, child->sizePolicy().verticalPolicy());
    // The child takes the width first because the side stretches have factor 0; they share what is
    // left once it reaches maxWidth. With 960 to fill and a maxWidth of 400, each side gets 280.
    row->addWidget(child, 100);
    row->addStretch();
    column->addLayout(row);
    column->addStretch();
    setWidget(inner);
    inner->setAutoFillBackground(false); // setWidget turns it on
}

IconLabel::IconLabel(const QString &icon, const QString &label, const QString &extraHtml, QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto *glyph = new QLabel(this);
    glyph->setPixmap(kitIcon(icon, Tl::bronze).pixmap(16, 16));
    glyph->setFixedSize(16, 16);
    row->addWidget(glyph, 0, Qt::AlignVCenter);
    _label = new QLabel(this);
    _label->setTextFormat(Qt::RichText);
    _label->setWordWrap(true);
    setTextStyle(_label, Tl::Text::label.withColor(Tl::soft));
    // The label is escaped, so an ampersand or angle bracket in it shows as typed. extraHtml goes
    // in as markup, so the caller must escape any plain text inside it.
    _label->setText(label.toHtmlEscaped() + extraHtml);
    row->addWidget(_label, 1);
}

Spinner::Spinner(int size, const QColor &color, QWidget *parent) : QWidget(parent), _size(size), _color(color)
{
    setFixedSize(size, size);
    _turn.setStartValue(0.0);
    _turn.setEndValue(360.0);
    _turn.setDuration(900);
    _turn.setLoopCount(-1);
    connect(&_turn, &QVariantAnimation::valueChanged, this, [this] { update(); });
    OnScreen::pauseWhileUnseen(this, &_turn);
}

void Spinner::showEvent(QShowEvent *)
{
    _turn.start();
}

void Spinner::hideEvent(QHideEvent *) { _turn.stop(); }

void Spinner::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(_color, 2, Qt::SolidLine, Qt::RoundCap));
    // The pen is 2 wide and reaches 1 beyond the arc's line, so the inset of 1.5 keeps the stroke
    // and its soft edge inside the widget.
    const QRectF box = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    const qreal start = _turn.state() == QAbstractAnimation::Running ? _turn.currentValue().toReal() : 0;
    // Qt counts arcs in sixteenths of a degree, anticlockwise from three o'clock. At start 0 the
    // arc begins at 90 * 16 = 1440, the top, and the negative span runs 270 degrees clockwise to
    // nine o'clock. A growing start turns it clockwise, and 360 looks like 0, so the loop has no
    // jump.
    p.drawArc(box, int((90 - start) * 16), int(-270 * 16));
}

BusyLabel::BusyLabel(const QString &label, QWidget *parent) : QWidget(parent)
{
    auto *stack = new QStackedLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    _label = new QLabel(label, this);
    _label->setTextFormat(Qt::PlainText);
    _label->setAlignment(Qt::AlignCenter);
    _label->setStyleSheet(QStringLiteral("background:transparent;"));
    auto *spinBox = new QWidget(this);
    auto *center = new QHBoxLayout(spinBox);
    center->setContentsMargins(0, 0, 0, 0);
    _spinner = new Spinner(18, Tl::text, spinBox);
    _spinner->setObjectName(QStringLiteral("busySpinner"));
    center->addWidget(_spinner, 0, Qt::AlignCenter);
    // The order matters: setBusy picks the label as page 0 and the spinner as page 1. The stack's
    // size hint covers both pages, so switching them doesn't resize the button.
    stack->addWidget(_label);
    stack->addWidget(spinBox);
    // Clicks pass through to the widget underneath, so a button holding this label still gets
    // them.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void BusyLabel::setBusy(bool busy)
{
    _busy = busy;
    static_cast<QStackedLayout *>(layout())->setCurrentIndex(busy ? 1 : 0);
}

void BusyLabel::setText(const QString &label) { _label->setText(label); }

void paintProgress(QPainter &p, const QRectF &track, qreal share, const QColor &fill)
{
    const qreal r = track.height() / 2;
    // The painter belongs to the caller, who may go on drawing, so its pen, brush and hints are
    // put back at the end.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Tl::outline);
    p.drawRoundedRect(track, r, r);
    share = qBound<qreal>(0, share, 1);
    if (share > 0) {
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(track.left(), track.top(), track.width() * share, track.height()), r, r);
    }
    p.restore();
}

// The defaults live here: a default argument cannot name a theme colour the
// header does not include.
ProgressBar::ProgressBar(double share, const QColor &fill, int height, QWidget *parent)
    : QWidget(parent), _share(qBound(0.0, share, 1.0)), _fill(fill.isValid() ? fill : Tl::bronze)
{
    setFixedHeight(height > 0 ? height : Tl::progressHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ProgressBar::setShare(double share)
{
    // Clamped before comparing, so 1.5 given to a full bar counts as 1 and causes no repaint.
    share = qBound(0.0, share, 1.0);
    if (share == _share)
        return;
    _share = share;
    update();
}

void ProgressBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintProgress(p, QRectF(rect()), _share, _fill);
}

Dot::Dot(const QColor &color, int size, int margin, QWidget *parent) : QWidget(parent), _color(color), _margin(margin)
{
    // The margin is added on both sides: size 8 with margin 4 makes a 16 pixel widget, and
    // painting takes the margin off again to leave a circle 8 across.
    const int side = (size > 0 ? size : Tl::dotSize) + 2 * margin;
    setFixedSize(side, side);
}

void Dot::setColor(const QColor &color)
{
    if (color == _color)
        return;
    _color = color;
    update();
}

void Dot::setGlow(std::optional<QColor> glow)
{
    if (glow == _glow)
        return;
    _glow = std::move(glow);
    update();
}

void Dot::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF dot = QRectF(rect()).adjusted(_margin, _margin, -_margin, -_margin);
    // Painted before the circle so that the circle lies on top. Drawing stops at the widget's
    // edge, so with margin 0 the glow has no room around the dot.
    if (_glow)
        paintSoftRect(p, dot, dot.width() / 2, *_glow, dot.width());
    p.setPen(Qt::NoPen);
    p.setBrush(_color);
    p.drawEllipse(dot);
}

IconTile::IconTile(const QString &icon, int box, int radius, int iconSize, QWidget *parent)
    : QWidget(parent), _icon(icon), _radius(radius), _iconSize(iconSize)
{
    setFixedSize(box, box);
}

void IconTile::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Tl::iconTile);
    p.drawRoundedRect(QRectF(rect()), _radius, _radius);
    // The tile is square, so one offset serves both axes. Dividing by 2.0 keeps the half pixel: an
    // icon of 22 in a box of 41 sits at 9.5.
    const qreal at = (width() - _iconSize) / 2.0;
    paintKitIcon(p, QRectF(at, at, _iconSize, _iconSize), _icon, Tl::bronze);
}
