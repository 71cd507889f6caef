#include "screens/staff/staff_tabs.h"

#include "core/data/employees.h"
#include "widgets/page_blocks.h"
#include "widgets/tl_card.h"

QWidget *makeStaffTab(const QString &tab)
{
    auto *note = new EmptyNote(QStringLiteral("Скоро здесь"));
    note->setObjectName(QStringLiteral("staffTab_") + tab);
    return new TlCard(note);
}

void refreshStaffTab(const QString &tab)
{
    if (tab == QLatin1String("people"))
        staffProvider().refresh();
}
