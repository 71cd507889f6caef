#pragma once
// The club's PC tariffs (GET /api/tariffs): the price of an hour, which PCs
// each covers and the packages (a block of hours at a fixed price) it sells.
// The time form reads them once when it opens; the club floor lists them in
// the settings' sheet and owns their editing (POST, PUT, DELETE).

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

#include "core/provider.h"
#include "core/refusal.h"

struct TariffPackage {
    qint64 id = 0;
    QString name;
    qint64 price = 0;
    qint64 hours = 0;
    bool operator==(const TariffPackage &) const = default;
};

struct PriceChange {
    QString date; // year-month-day
    qint64 oldPrice = 0;
    qint64 newPrice = 0;
    bool operator==(const PriceChange &) const = default;
};

struct Tariff {
    QString id;
    QString name;
    qint64 pricePerHour = 0;
    QList<qint64> pcIds;
    QString pcText;
    QList<TariffPackage> packages;
    QList<PriceChange> priceHistory; // the latest last

    bool covers(const QString &pcId) const;
    bool operator==(const Tariff &) const = default;
};

struct TariffsState {
    QList<Tariff> tariffs;
    QList<qint64> without; // PCs no tariff covers
    QString withoutText;
    bool canEdit = false;
    qint64 pcCount = 0;

    static TariffsState fromJson(const QJsonValue &answer);
    bool operator==(const TariffsState &) const = default;
};

// Throws TypeError for a malformed answer; no `tariffs` is an empty list.
QList<Tariff> tariffsFromJson(const QJsonValue &answer);
QCoro::Task<QList<Tariff>> loadTariffs();
// The list sheet and the zone sheet watch it; every write invalidates it.
Provider<TariffsState> &tariffsProvider();

// The tariff form as typed.
struct TariffDraft {
    struct Row {
        QString name, hours, price;
    };
    QString id; // empty: a new tariff
    QString name;
    QString price;
    QList<int> pcs; // in tap order
    QList<Row> rows;
};
// The first broken rule: the name, the price, then each package row (a
// blank row is skipped).
std::optional<Refusal> tariffCheck(const TariffDraft &draft);
// name, pricePerHour, pcIds ascending, packages without blank rows.
QJsonObject tariffBody(const TariffDraft &draft);
// POST /api/tariffs or PUT /api/tariffs/<id>; then the tariffs are read again.
QCoro::Task<> postTariff(TariffDraft draft);
// DELETE /api/tariffs/<id>; then the tariffs are read again.
QCoro::Task<> deleteTariff(QString id);
// "07.03.2025: ₸ 1 200 → ₸ 1 500 · …", at most five, the latest first.
QString priceHistoryText(const QList<PriceChange> &history);
// Which other tariff holds each PC (the later one wins), leaving out exceptId.
QMap<qint64, QString> heldElsewhere(const QList<Tariff> &tariffs, const QString &exceptId);
