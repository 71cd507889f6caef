#include "widgets/text_style.h"

#include <QLabel>

QLabel *textLabel(const QString &text, const TextStyle &style, const TextLook &look, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(look.wrap);
    l->setAlignment(look.align);
    setTextStyle(l, style);
    return l;
}

void setTextStyle(QWidget *widget, const TextStyle &style)
{
    widget->setFont(style.font());
    const QColor color = style.colorOr(Tl::text);
    QPalette pal = widget->palette();
    pal.setColor(QPalette::WindowText, color);
    widget->setPalette(pal);
    // The application's sheet already gives the default colour; a sheet of
    // the widget's own costs a full restyle each time the widget (or any
    // parent) is reparented.
    const QString sheet = color == Tl::text ? QString() : QStringLiteral("color:%1;").arg(Tl::css(color));
    if (widget->styleSheet() != sheet)
        widget->setStyleSheet(sheet);
}
