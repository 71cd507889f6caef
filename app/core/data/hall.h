#pragma once
// The hall's current state (GET /api/hall), owned by the club floor: the
// cash dashboard's club-now card and the hall badge read it. Polled every
// 30 s while somebody watches it.

#include <QList>
#include <QString>

#include <optional>

#include "core/provider.h"

// A PC with a running session.
struct BusyPc {
    int pc = 0;
    std::optional<double> leftMin; // paid minutes left; absent for open-ended sessions
    QString guest;
    QString packet;
    bool operator==(const BusyPc &) const = default;
};

struct HallState {
    // The Langame state could be read (`live.ok`).
    bool liveOk = false;
    QString liveAt;
    // By PC number.
    QList<BusyPc> busy;
    // PCs waiting to be cleaned.
    int cleanCount = 0;

    static HallState fromJson(const QJsonValue &answer);
    bool operator==(const HallState &) const = default;
};

Provider<HallState> &hallProvider();
