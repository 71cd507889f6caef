#include "widgets/button_styles.h"

#include <QPushButton>

#include "core/theme.h"
#include "widgets/kit_paint.h"

namespace {
QString gradientButton(int minHeight, int hpad)
{
    QColor a = Tl::deepBronze, b = Tl::gradientEnd;
    QColor da = withAlphaF(a, Tl::disabledOpacity), db = withAlphaF(b, Tl::disabledOpacity);
    return QStringLiteral(
               "QPushButton{border:none;border-radius:%1px;color:%2;min-height:%3px;padding:0 %4px;"
               "background:qlineargradient(x1:0,y1:0,x2:1,y2:1,stop:0 %5,stop:1 %6);}"
               "QPushButton:hover{background:qlineargradient(x1:0,y1:0,x2:1,y2:1,stop:0 %7,stop:1 %6);}"
               "QPushButton:pressed{background:qlineargradient(x1:0,y1:0,x2:1,y2:1,stop:0 %6,stop:1 %6);}"
               "QPushButton:disabled{color:%8;background:qlineargradient(x1:0,y1:0,x2:1,y2:1,stop:0 %9,stop:1 %10);}")
        .arg(Tl::radius)
        .arg(Tl::css(Tl::text))
        .arg(minHeight)
        .arg(hpad)
        .arg(Tl::css(a), Tl::css(b), Tl::css(Tl::bronze), Tl::css(withAlphaF(Tl::text, Tl::disabledOpacity)),
             Tl::css(da), Tl::css(db));
}
} // namespace

QString filledButtonStyle() { return gradientButton(Tl::filledButtonHeight, 16); }
QString inlineButton() { return gradientButton(44, 18); }

void applyFilledButton(QPushButton *button)
{
    button->setStyleSheet(filledButtonStyle());
    button->setFont(Tl::Text::button.font());
    button->setMinimumHeight(Tl::filledButtonHeight);
    button->setCursor(Qt::PointingHandCursor);
}

void applyInlineButton(QPushButton *button)
{
    button->setStyleSheet(inlineButton());
    button->setFont(Tl::Text::buttonCompact.font());
    button->setMinimumHeight(44);
    button->setCursor(Qt::PointingHandCursor);
}

void applySolidButton(QPushButton *button, const QColor &fill)
{
    button->setStyleSheet(Tl::solid(fill) + QStringLiteral("QPushButton{min-height:%1px;padding:0 16px;}").arg(Tl::filledButtonHeight));
    button->setFont(Tl::Text::button.font());
    button->setMinimumHeight(Tl::filledButtonHeight);
    button->setCursor(Qt::PointingHandCursor);
}
