#pragma once
// The signed-in employee's paid wages (GET /api/wages/mine-paid), read once
// after each sign-in to tell them about payments they have not seen, and the
// device preference that remembers the last one seen.

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

struct PaidWage {
    qint64 id = 0; // grows with newer payments
    QString shift = {}; // the shift's label, as the server writes it
    qint64 total = 0;
    QString method = {};
    qint64 advance = 0;   // advance held back from it
    qint64 deduction = 0; // other deduction

    bool operator==(const PaidWage &) const = default;
};

struct PaidWages {
    QList<PaidWage> wages;

    // The highest id, 0 for none.
    qint64 newest() const;
    static PaidWages fromJson(const QJsonValue &answer);
    bool operator==(const PaidWages &) const = default;
};

QCoro::Task<PaidWages> loadPaidWages();

// What the fresh payments come to together.
qint64 paidWagesSum(const QList<PaidWage> &wages);

// Where the device keeps the highest wage id this employee of this club was
// told about: "wageSeen.<club>.<userId>".
QString wageSeenKey(const QString &club, qint64 userId);
