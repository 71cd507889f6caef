#pragma once
// Guests' open bills (GET /api/tabs), owned by the guest bills: the cash
// dashboard's open-bills card reads them.

#include <QList>
#include <QString>

#include "core/provider.h"

struct OpenBill {
    QString id;
    // "ПК #<n>" comes from pcId; empty without a PC.
    QString pc;
    QString awayFromPc;
    QString guest;
    QString seatedAt;
    // `bill.total` when present, else `total`.
    qint64 total = 0;
    QString openedBy;
    qint64 deposit = 0;
    QString phone;
    bool operator==(const OpenBill &) const = default;
};

// The place of a bill: "ПК #12", "Без ПК · отошёл с ПК #7" or "Без ПК".
QString pcName(const OpenBill &bill);

struct BillsState {
    QList<OpenBill> open;
    bool shiftOpen = false;

    static BillsState fromJson(const QJsonValue &answer);
    bool operator==(const BillsState &) const = default;
};

Provider<BillsState> &tabsProvider();
