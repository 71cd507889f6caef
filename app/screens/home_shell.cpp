/*
 * Fills an otherwise empty screen with one column holding a mark and a bold title.
 */
#include "screens/home_shell.h"

#include <QLabel>
#include <QVBoxLayout>

#include "core/theme.h"
#include "widgets/tl_mark.h"

// Stands in until the screen itself is built.
HomeShell::HomeShell(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("HomeShell"));
    auto *layout = new QVBoxLayout(this);
    // This stretch and the one after the title share the spare height equally, keeping both
    // centred.
    layout->addStretch();
    layout->addWidget(new TlMark(96, this), 0, Qt::AlignCenter);
    auto *label = new QLabel(QStringLiteral("Главная"), this);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(Tl::font(28, QFont::Bold));
    layout->addWidget(label);
    layout->addStretch();
}
