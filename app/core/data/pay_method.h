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

// A chip says "POS" where a line or a filter names the terminal.
enum class PayLabel { Full, Chip };

// "Наличные", "Kaspi", "POS-терминал" ("POS" on a chip), "Freedom"; empty
// for another key.
inline QString payMethodLabel(const QString &method, PayLabel form = PayLabel::Full)
{
    if (method == PayMethod::cash)
        return QStringLiteral("Наличные");
    if (method == PayMethod::bank)
        return QStringLiteral("Kaspi");
    if (method == PayMethod::pos)
        return form == PayLabel::Chip ? QStringLiteral("POS") : QStringLiteral("POS-терминал");
    if (method == PayMethod::freedom)
        return QStringLiteral("Freedom");
    return {};
}
