#include "screens/login_screen.h"

#include <QLabel>
#include <QVBoxLayout>

// Stands in until the screen itself is built.
LoginScreen::LoginScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("LoginScreen"));
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(QStringLiteral("Вход"), this);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
}
