#pragma once
// The sign-in card's staff list: a tile per employee (avatar, name, role) in
// centred lines that wrap.

#include <QList>
#include <QWidget>

#include <functional>

#include "core/data/staff.h"

// The sign-in column is sized to hold three tiles a line.
constexpr int kTileWidth = 132;
constexpr int kTileHeight = 118;
constexpr int kTileGap = 10;

// The tiles of staff; a tap on one calls chosen with its employee.
QWidget *staffGrid(const QList<StaffMember> &staff, const std::function<void(const StaffMember &)> &chosen);
