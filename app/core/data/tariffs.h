#pragma once
// The club's PC tariffs (GET /api/tariffs): which PCs each covers and the
// packages (a block of hours at a fixed price) it sells. The time form reads
// them once when it opens; the club floor owns their editing.

#include <QJsonValue>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

struct TariffPackage {
    qint64 id = 0;
    QString name;
    qint64 price = 0;
    bool operator==(const TariffPackage &) const = default;
};

struct Tariff {
    QString id;
    QString name;
    QList<qint64> pcIds;
    QList<TariffPackage> packages;

    bool covers(const QString &pcId) const;
    bool operator==(const Tariff &) const = default;
};

// Throws TypeError for a malformed answer; no `tariffs` is an empty list.
QList<Tariff> tariffsFromJson(const QJsonValue &answer);
QCoro::Task<QList<Tariff>> loadTariffs();
