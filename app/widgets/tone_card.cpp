/*
 * Lays out a row of up to three parts and paints one rounded box behind them. The constructor
 * builds the middle and trailing columns, so callers can fill both at once; a lead joins the row
 * when setLead is called. The stored tap callback decides both the cursor and whether a release
 * does anything.
 */
#include "widgets/small_views.h"
#include "widgets/tone_card.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "core/theme.h"
#include "widgets/kit_paint.h"
#include "widgets/text_style.h"

namespace {

constexpr int kLeadWidth = 52;

// The tone laid over the page at a share, as one opaque colour (the box is
// painted from cached pieces, which take opaque colours).
QColor over(const QColor &tone, double share)
{
    const QColor base = Tl::page;
    // Each channel moves from the page towards the tone by the share: page 0.2 and tone 1.0 at
    // share 0.5 give 0.6.
    return QColor::fromRgbF(float(base.redF() + (tone.redF() - base.redF()) * share),
                            float(base.greenF() + (tone.greenF() - base.greenF()) * share),
                            float(base.blueF() + (tone.blueF() - base.blueF()) * share));
}

} // namespace

ToneCard::ToneCard(const QColor &tone, bool filled, QWidget *parent) : QWidget(parent), _tone(tone), _filled(filled)
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    _row = new QHBoxLayout(this);
    _row->setContentsMargins(Tl::Gap::line, Tl::Gap::line, Tl::Gap::line, Tl::Gap::line);
    _row->setSpacing(Tl::Gap::line);
    _middle = new QVBoxLayout;
    _middle->setSpacing(Tl::Gap::hair);
    _row->addLayout(_middle, 1);
    _trailing = new QVBoxLayout;
    _trailing->setSpacing(Tl::Gap::tight);
    _trailing->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    _row->addLayout(_trailing);
}

void ToneCard::setLead(QWidget *lead)
{
    lead->setFixedWidth(kLeadWidth);
    // Index 0 puts the lead left of the columns already in the row; its stretch of 0 leaves the
    // spare width to the middle.
    _row->insertWidget(0, lead, 0, Qt::AlignVCenter);
}

void ToneCard::addTrailing(QWidget *trailing) { _trailing->addWidget(trailing, 0, Qt::AlignRight); }

void ToneCard::setOnTap(std::function<void()> onTap)
{
    _onTap = std::move(onTap);
    // An empty function takes the tap away and brings the arrow back.
    setCursor(_onTap ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

QWidget *ToneCard::lead(const QString &label, const QString &value, std::optional<QColor> tone)
{
    auto *box = new QWidget;
    auto *col = plainColumn(box);
    col->addWidget(textLabel(label, Tl::Text::mutedCaption, {.align = Qt::AlignCenter}));
    TextStyle big = Tl::Text::heading;
    if (tone)
        big = big.withColor(*tone);
    col->addWidget(textLabel(value, big, {.align = Qt::AlignCenter}));
    return box;
}

void ToneCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintRoundedBox(p, rect(), radius, _filled ? over(_tone, 0.08) : Tl::page, over(_tone, 0.5));
}

void ToneCard::mouseReleaseEvent(QMouseEvent *e)
{
    // A release outside the card, as after dragging off it, runs nothing.
    if (_onTap && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        _onTap();
    QWidget::mouseReleaseEvent(e);
}
