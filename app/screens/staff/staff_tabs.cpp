/*
 * Picks, by the tab's key, the widget to build and the provider to read again.
 */
#include "screens/staff/staff_tabs.h"

#include "core/data/employees.h"
#include "core/data/staff_rights.h"
#include "screens/staff/staff_log.h"
#include "screens/staff/staff_roles.h"

QWidget *makeStaffTab(const QString &tab)
{
    if (tab == QLatin1String("log"))
        return new StaffLog;
    // Any key but "log" lands here, so "people" is the caller's own case.
    return new StaffRoles;
}

void refreshStaffTab(const QString &tab)
{
    if (tab == QLatin1String("roles"))
        rolesProvider().refresh();
    else if (tab == QLatin1String("log"))
        auditProvider().refresh();
    else
        staffProvider().refresh();
}
