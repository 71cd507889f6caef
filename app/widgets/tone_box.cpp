/*
 * Gives callers a padded column to fill and paints the tinted box behind it, using the tone at two
 * alpha values for fill and edge.
 */
#include "widgets/tone_box.h"

#include <QPainter>
#include <QVBoxLayout>

#include "core/theme.h"
#include "widgets/kit_paint.h"

ToneBox::ToneBox(const QColor &tone, QWidget *parent) : QWidget(parent), _tone(tone)
{
    _column = new QVBoxLayout(this);
    _column->setContentsMargins(Tl::Gap::block, Tl::Gap::line, Tl::Gap::block, Tl::Gap::line);
    _column->setSpacing(Tl::Gap::note);
}

void ToneBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintRoundedBox(p, rect(), Tl::noteRadius, Tl::alpha(_tone, 20), Tl::alpha(_tone, 110));
}
