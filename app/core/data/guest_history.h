#pragma once
// A seated guest's balance history and discount, which the back end fetches
// from Langame (GET /api/hall/guest/<id>/history and …/discount). One-off
// reads of the PC sheet; nothing polls them.

#include <QColor>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

struct GuestHistoryRow {
    QString what;
    qint64 balance = 0;
    qint64 bonus = 0;
    QString at; // as the server writes it
    bool operator==(const GuestHistoryRow &) const = default;
};

struct GuestHistory {
    qint64 topup = 0;
    qint64 bonusIn = 0;
    qint64 bonusOut = 0;
    QList<GuestHistoryRow> rows; // in the server's order

    static GuestHistory fromJson(const QJsonValue &answer);
    bool operator==(const GuestHistory &) const = default;
};

struct GuestDiscountInfo {
    bool found = false;
    double percent = 0;
    QString group;
    double birthday = 0;
    std::optional<double> hours;
    // The reply came with no body: nothing is known yet, which is no failure.
    bool empty = false;

    static GuestDiscountInfo fromJson(const QJsonValue &answer);
    bool operator==(const GuestDiscountInfo &) const = default;
};

namespace GuestHistoryText {
// The one text of every failed history load.
inline const QString failed = QStringLiteral("Langame не ответил. Попробуйте через минуту.");
// "+₸ 1 000 · бонусы −₸ 50"; empty when both are 0.
QString value(const GuestHistoryRow &row);
// Green when either grew; nothing (the money tone) otherwise.
std::optional<QColor> color(const GuestHistoryRow &row);
// "07.03 21:45" cut out of "2025-03-07T21:45:10"; a short text unchanged.
QString at(const QString &at);
// "−10% · VIP · в ДР +15 · 12 ч за квартал", "—" for an unknown guest, "…"
// after an empty reply.
QString discount(const GuestDiscountInfo &d);
std::optional<QColor> discountColor(const GuestDiscountInfo &d);
} // namespace GuestHistoryText

// The guest id goes into one path segment, whatever the caller has.
QCoro::Task<GuestHistory> loadGuestHistory(QString guestId, int days);
QCoro::Task<GuestDiscountInfo> loadGuestDiscount(QString guestId);
