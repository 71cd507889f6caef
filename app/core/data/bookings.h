#pragma once
// Bookings and guest calls. For now only the messenger's phone rule, which
// the guest bills, the red zone and the bookings all follow.

#include <QString>

#include <optional>

// The digits a messenger link takes: every non-digit dropped; fewer than 10
// digits is no number; 10 digits are a national number and get "7" in front;
// a longer number keeps its length, a leading 8 becoming 7.
std::optional<QString> waPhone(const QString &value);
