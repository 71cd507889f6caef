/*
 * Shows a placeholder page: the mark with the section's caption under it.
 */
#include "screens/club_screen.h"

#include <QLabel>
#include <QVBoxLayout>

#include "core/theme.h"
#include "widgets/tl_mark.h"

// Stands in until the screen itself is built.
ClubScreen::ClubScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ClubScreen"));
    auto *layout = new QVBoxLayout(this);
    // This stretch and the one after the label share the spare height equally, which keeps the
    // pair centred vertically.
    layout->addStretch();
    layout->addWidget(new TlMark(96, this), 0, Qt::AlignCenter);
    auto *label = new QLabel(QStringLiteral("Клуб"), this);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(Tl::font(28, QFont::Bold));
    layout->addWidget(label);
    layout->addStretch();
}
