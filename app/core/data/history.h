#pragma once
// The running shift's payment histories, owned by money review: the
// payments of one method (GET /api/cash/method?m=<code>) and the bonuses
// given in Langame (GET /api/cash/bonus). Both answer {items: [...]}.

#include <QList>
#include <QString>

#include "core/provider.h"

struct HistoryEntry {
    QString at;
    QString guest; // who or what was paid for
    qint64 amount = 0;
    QString by;
    bool operator==(const HistoryEntry &) const = default;
};

struct HistoryList {
    QList<HistoryEntry> items;

    static HistoryList fromJson(const QJsonValue &answer, const QString &path);
    bool operator==(const HistoryList &) const = default;
};

// One provider per method code ("CASH", "BANK", "POS", "LOUNGE").
Provider<HistoryList> &methodHistoryProvider(const QString &method);
Provider<HistoryList> &bonusHistoryProvider();
