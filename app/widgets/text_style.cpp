#include "widgets/text_style.h"

#include <QWidget>

void setTextStyle(QWidget *widget, const TextStyle &style)
{
    widget->setFont(style.font());
    const QColor color = style.colorOr(Tl::text);
    QPalette pal = widget->palette();
    pal.setColor(QPalette::WindowText, color);
    widget->setPalette(pal);
    widget->setStyleSheet(QStringLiteral("color:%1;background:transparent;").arg(Tl::css(color)));
}
