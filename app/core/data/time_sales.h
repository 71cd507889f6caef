#pragma once
// The PC time sold in the running shift (GET /api/cash/time-sales), summed by
// payment channel on the PC map's "История" tab. Read again whenever the
// shift state is.

#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

#include "core/provider.h"

struct TimeSale {
    QString time;
    std::optional<qint64> pc;
    QString what;
    QString method;
    QString employee;
    qint64 amount = 0;
    QMap<QString, qint64> parts; // channel → money
    bool operator==(const TimeSale &) const = default;
};

struct TimeSales {
    QList<TimeSale> rows; // in the order received

    qint64 total() const;
    qint64 channel(const QString &key) const;
    static TimeSales fromJson(const QJsonValue &answer);
    bool operator==(const TimeSales &) const = default;
};

namespace SaleChannel {
inline const QString cash = QStringLiteral("CASH");
inline const QString pos = QStringLiteral("POS");
inline const QString freedom = QStringLiteral("FREEDOM");
inline const QString langame = QStringLiteral("LANGAME");
} // namespace SaleChannel

Provider<TimeSales> &timeSalesProvider();
