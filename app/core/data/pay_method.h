#pragma once
// Payment method keys as the back end names them; a split is "MIXED".

#include <QString>

namespace PayMethod {
inline const QString cash = QStringLiteral("CASH");
inline const QString bank = QStringLiteral("BANK"); // Kaspi
inline const QString pos = QStringLiteral("POS");
inline const QString freedom = QStringLiteral("FREEDOM");
inline const QString lounge = QStringLiteral("LOUNGE");
inline const QString mixed = QStringLiteral("MIXED");
} // namespace PayMethod
