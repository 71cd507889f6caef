#pragma once
// What the bill writes answer, typed for the forms that word their toasts
// from it.

#include <QJsonValue>
#include <QString>

#include <optional>

// POST /api/tabs/<id>/pay: money taken from deposits, given back, kept on a
// deposit, and the change; absent or null counts as 0.
struct PayAnswer {
    qint64 covered = 0;
    qint64 back = 0;
    qint64 kept = 0;
    qint64 change = 0;

    // Throws TypeError for a malformed answer.
    static PayAnswer fromJson(const QJsonValue &answer);
};

// POST /api/redzone/pay: what the guest still owes after it and the change;
// nothing when the answer is no object (the payment is booked all the same).
struct RedPayAnswer {
    qint64 left = 0;
    qint64 change = 0;

    static std::optional<RedPayAnswer> fromJson(const QJsonValue &answer);
};

// POST /api/tabs/<id>/phone: the phone as the server stored it; empty when
// it did not say.
struct PhoneAnswer {
    QString phone;

    static PhoneAnswer fromJson(const QJsonValue &answer);
};
