#pragma once
// The sign-in card's PIN pad for one employee: four marks, the keys, and the
// sign-in once four digits are typed. Takes the keyboard while shown.

#include <QWidget>

#include <functional>

#include "core/data/staff.h"

// objectName "pinForm"; back leaves for the staff list.
QWidget *pinForm(const StaffMember &employee, std::function<void()> back);
