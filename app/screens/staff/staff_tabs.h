#pragma once
// The bodies of the staff page's other tabs: "roles" (the rights of each
// role) and "log" (the audit log).

#include <QString>

class QWidget;

QWidget *makeStaffTab(const QString &tab);
// F5 on the page: the shown tab's data read again.
void refreshStaffTab(const QString &tab);
