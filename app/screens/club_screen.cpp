#include "screens/club_screen.h"

#include <QLabel>
#include <QVBoxLayout>

// Stands in until the screen itself is built.
ClubScreen::ClubScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ClubScreen"));
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(QStringLiteral("Клуб"), this);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
}
