#include "widgets/text_style.h"

#include "widgets/app_theme.h"

#include <QLabel>

#include "widgets/measured_label.h"

QLabel *textLabel(const QString &text, const TextStyle &style, const TextLook &look, QWidget *parent)
{
    auto *l = new MeasuredLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(look.wrap);
    l->setAlignment(look.align);
    setTextStyle(l, style);
    return l;
}

namespace {
QLabel *keyedWrapped(const QString &text, const TextStyle &style, const QString &key)
{
    QLabel *l = textLabel(text, style, {.wrap = true});
    if (!key.isEmpty())
        l->setObjectName(key);
    return l;
}
} // namespace

QLabel *hintLabel(const QString &text, const QString &key) { return keyedWrapped(text, Tl::Text::mutedNote, key); }

QLabel *mutedLine(const QString &text, const QString &key) { return keyedWrapped(text, Tl::Text::mutedLabel, key); }

void setTextStyle(QWidget *widget, const TextStyle &style)
{
    widget->setFont(style.font());
    const QColor color = style.colorOr(Tl::text);
    QPalette pal = widget->palette();
    pal.setColor(QPalette::WindowText, color);
    widget->setPalette(pal);
    // The palette alone carries the colour: a sheet of the widget's own would
    // restyle it on every reparenting, which made building a page of many
    // labels several times dearer. A field or check box keeps the theme's.
    if (!widget->styleSheet().isEmpty() && !Tl::dressedBySheet(widget))
        widget->setStyleSheet(QString());
}
