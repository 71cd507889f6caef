#include "screens/home_shell.h"

#include <QLabel>
#include <QVBoxLayout>

// Stands in until the screen itself is built.
HomeShell::HomeShell(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("HomeShell"));
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(QStringLiteral("Главная"), this);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
}
