#pragma once
// The product's public addresses, shown to clubs.

#include <QString>

namespace ProductInfo {
// The public web site (the privacy policy lives at /privacy.html there).
inline const QString site = QStringLiteral("https://tillora.kz");
// Where a director writes to have a club deleted by hand.
inline const QString supportEmail = QStringLiteral("support@tillora.kz");
} // namespace ProductInfo
