#pragma once
// Guests' unpaid bills (GET /api/redzone), owned by the red zone: the cash
// dashboard's unpaid-bills card reads them.

#include <QList>
#include <QString>

#include "core/provider.h"

struct Debt {
    QString id;
    QString status; // "OPEN" until settled
    QString guest;
    QString at;
    qint64 left = 0; // still owed
    bool operator==(const Debt &) const = default;
};

struct RedzoneState {
    QList<Debt> debts;

    // The bills still open, in the answer's order, and what they owe.
    QList<Debt> open() const;
    static qint64 owed(const QList<Debt> &debts);

    static RedzoneState fromJson(const QJsonValue &answer);
    bool operator==(const RedzoneState &) const = default;
};

Provider<RedzoneState> &redzoneProvider();
