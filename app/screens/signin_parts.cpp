/*
 * Paints the two-tone word mark and gives the sign-in buttons, fields and labels their look.
 * WordMark measures and paints with the same wordFont, so the size it asks for fits what it draws.
 * The style functions keep no state: they set font and style sheet on the widget passed in, and a
 * later call replaces what an earlier one set.
 */
#include "screens/signin_parts.h"

#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include "core/theme.h"
#include "widgets/kit_paint.h"

WordMark::WordMark(int pixelSize, QWidget *parent) : QWidget(parent), _size(pixelSize)
{
    // The word is painted, not held as text in a label, so this name is what a screen reader can
    // read.
    setAccessibleName(QStringLiteral("Tillora"));
}

namespace {
QFont wordFont(int size)
{
    QFont f = TextStyle{qreal(size), QFont::Medium, {}}.font();
    f.setLetterSpacing(QFont::AbsoluteSpacing, -0.3);
    return f;
}
} // namespace

QSize WordMark::sizeHint() const
{
    // Measures the whole word while paintEvent draws it in two parts, so the text here and the two
    // parts there must change together.
    const QFontMetrics fm(wordFont(_size));
    return {fm.horizontalAdvance(QStringLiteral("Tillora")) + 2, fm.height()};
}

void WordMark::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(wordFont(_size));
    const QFontMetrics fm(p.font());
    // drawText takes the baseline, not the top: in a widget 40 high, a font 20 high with ascent 16
    // gives (40 - 20) / 2 + 16 = 26.
    const int y = (height() - fm.height()) / 2 + fm.ascent();
    const QString first = QStringLiteral("Till");
    p.setPen(Tl::text);
    p.drawText(0, y, first);
    p.setPen(Tl::markMid);
    p.drawText(fm.horizontalAdvance(first), y, QStringLiteral("ora"));
}

void styleTextButton(QPushButton *button, const QColor &color)
{
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(TextStyle{14, QFont::DemiBold, {}}.font());
    button->setStyleSheet(QStringLiteral("QPushButton{background:transparent;border:none;color:%1;padding:8px 12px;}"
                                         "QPushButton:hover{background:%2;border-radius:8px;}"
                                         "QPushButton:disabled{color:%3;}")
                              .arg(Tl::css(color), Tl::css(Tl::pressHighlight),
                                   Tl::css(withAlphaF(color, Tl::disabledOpacity))));
}

void styleOutlinedButton(QPushButton *button, int height)
{
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(TextStyle{14, QFont::DemiBold, {}}.font());
    button->setMinimumHeight(height);
    button->setIconSize(QSize(20, 20));
    // Each arg call fills the lowest markers still left, so the chain must follow the numbering:
    // %1 the border, %2 the radius, then %3 to %6 in one call.
    button->setStyleSheet(QStringLiteral("QPushButton{background:transparent;border:1px solid %1;border-radius:%2px;"
                                         "color:%3;padding:0 16px;}"
                                         "QPushButton:hover{background:%4;}"
                                         "QPushButton:disabled{color:%5;border-color:%6;}")
                              .arg(Tl::css(Tl::outline)).arg(Tl::radius)
                              .arg(Tl::css(Tl::text), Tl::css(Tl::pressHighlight),
                                   Tl::css(withAlphaF(Tl::text, Tl::disabledOpacity)),
                                   Tl::css(withAlphaF(Tl::outline, 0.6))));
}

void styleSigninField(QLineEdit *field)
{
    field->setMinimumHeight(48);
    field->setFont(TextStyle{15, QFont::Medium, {}}.font());
    field->setStyleSheet(QStringLiteral("QLineEdit{background:%1;border:1px solid %2;border-radius:8px;padding:0 12px;color:%3;}"
                                        "QLineEdit:focus{border:1px solid %4;}")
                             .arg(Tl::css(Tl::signinFieldFill), Tl::css(Tl::signinFieldBorder), Tl::css(Tl::text),
                                  Tl::css(Tl::signinFieldFocus)));
    // The sheet above names no placeholder colour, so it goes in through the palette, copied first
    // to keep the other roles.
    QPalette pal = field->palette();
    pal.setColor(QPalette::PlaceholderText, Tl::signinHint);
    field->setPalette(pal);
}

void styleLabel(QWidget *label, qreal size, QFont::Weight weight, const QColor &color)
{
    label->setFont(TextStyle{size, weight, {}}.font());
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, color);
    label->setPalette(pal);
    label->setStyleSheet(QStringLiteral("color:%1;background:transparent;").arg(Tl::css(color)));
}
