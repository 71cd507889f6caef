#pragma once
// Payment method keys as the back end names them; a split is "MIXED".

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace PayMethod {
inline const QString cash = QStringLiteral("CASH");
inline const QString bank = QStringLiteral("BANK"); // Kaspi
inline const QString pos = QStringLiteral("POS");
inline const QString freedom = QStringLiteral("FREEDOM");
inline const QString lounge = QStringLiteral("LOUNGE");
inline const QString mixed = QStringLiteral("MIXED");
// Paid from the guest's balance in Langame (a channel of the reports).
inline const QString langame = QStringLiteral("LANGAME");
// Money that is not the club's (a club payment made from outside).
inline const QString outside = QStringLiteral("OUTSIDE");
} // namespace PayMethod

// A chip says "POS" where a line or a filter names the terminal.
enum class PayLabel { Full, Chip };

// The one label of a payment method: "Наличные", "Kaspi", "POS-терминал"
// ("POS" on a chip), "Freedom", "Langame", "Раздельно" for a split,
// "Оплата извне"; a key of another kind as it came, so a line never reads
// empty.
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
    if (method == PayMethod::langame)
        return QStringLiteral("Langame");
    if (method == PayMethod::mixed)
        return QStringLiteral("Раздельно");
    if (method == PayMethod::outside)
        return QStringLiteral("Оплата извне");
    return method;
}

// Methods in the given order, each with its one label: the chips, filters
// and lists that offer methods are made of it, never spelt by hand.
inline QList<QPair<QString, QString>> payMethodLabels(const QStringList &methods, PayLabel form = PayLabel::Full)
{
    QList<QPair<QString, QString>> out;
    for (const QString &m : methods)
        out.append({m, payMethodLabel(m, form)});
    return out;
}
