/*
 * Turns a text, a key and an action into a Btn with the text look, named by the key.
 */
#include "screens/signin/login_card.h"

#include "widgets/btn.h"

Btn *cardTextButton(const QString &text, const QString &key, std::function<void()> onPressed, const QColor &color)
{
    BtnLook look;
    look.text = true;
    look.color = color;
    auto *b = new Btn(text, std::move(onPressed), look);
    b->setObjectName(key);
    b->setFont(TextStyle{14, QFont::DemiBold, {}}.font());
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}
