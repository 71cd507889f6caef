#pragma once
// Supplier invoices (GET /api/invoices), owned by purchasing: the home's daily
// payments block reads the waiting ones and whether this user may pay and
// postpone them. Postponing (POST /api/invoices/<id>/later) moves a waiting
// invoice's due date.

#include <QDateTime>
#include <QList>
#include <QString>

#include "core/provider.h"

struct Invoice {
    QString id;
    QString status; // "WAITING" while it waits to be paid
    QString supplier, createdBy, createdAt;
    qint64 amount = 0;
    bool waiting() const { return status == QLatin1String("WAITING"); }
    bool operator==(const Invoice &) const = default;
};

struct Invoices {
    QList<Invoice> invoices;
    bool canPay = false;

    // The waiting invoices, oldest first (createdAt compared as text).
    QList<Invoice> waiting() const;

    // Throws TypeError for a malformed answer.
    static Invoices fromJson(const QJsonValue &answer);
    bool operator==(const Invoices &) const = default;
};

// GET /api/invoices; disposed when nobody watches it; polls every 60 s
// while a page shows it.
Provider<Invoices> &invoicesProvider();

// The due date of a postponement by a week, as YYYY-MM-DD: the club's date
// (UTC + 5 h) seven days after the instant, whatever the computer's zone.
QString weekLaterDue(const QDateTime &instant);

// POST /api/invoices/<id>/later with the due date and the comment; throws the
// request's failure.
QCoro::Task<> postponeInvoice(QString id, QString due, QString comment);
