#pragma once
// The club's household goods (napkins, detergent, bags): items kept apart
// from the bar's products, issued to staff on account, received and
// recounted. GET /api/hoz and the writes under it.

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

#include "core/provider.h"

// A household move's type.
namespace HozMoveType {
inline const QString out = QStringLiteral("OUT");
inline const QString in = QStringLiteral("IN");
inline const QString fix = QStringLiteral("FIX");
} // namespace HozMoveType

struct HozItem {
    qint64 id = 0;
    QString name;
    QString unit;
    qint64 stock = 0;
    qint64 minStock = 0;
    qint64 price = 0; // per unit; 0 or less: none shown
    bool low = false;
    bool operator==(const HozItem &) const = default;
};

struct HozMove {
    QString type; // OUT, IN, FIX
    QString item;
    std::optional<QString> to;
    qint64 qty = 0;
    QString unit;
    QString at;
    std::optional<QString> reason;
    QString by;
    bool operator==(const HozMove &) const = default;
};

struct HozStaff {
    qint64 id = 0;
    QString name;
    bool operator==(const HozStaff &) const = default;
};

struct HozPayload {
    QList<HozItem> items;
    QList<HozMove> moves;
    qint64 monthCount = 0;
    qint64 monthSum = 0;
    QList<HozStaff> staff;
    QStringList units;
    bool canIssue = false;
    bool canEdit = false;

    // Throws TypeError for a malformed answer.
    static HozPayload fromJson(const QJsonValue &answer);
    bool operator==(const HozPayload &) const = default;
};

// GET /api/hoz; loaded when first watched and after every successful sheet.
Provider<HozPayload> &hozProvider();

// A number field's value: its integer, 0 when empty or unreadable.
qint64 hozNumber(const QString &text);

// The issue form as sent.
struct HozIssue {
    std::optional<qint64> itemId;
    QString qty;
    std::optional<qint64> toId;
    QString reason;
    QString clientId;
};
// The first broken rule; items are those the form offered.
std::optional<QString> hozIssueCheck(const HozIssue &issue, const QList<HozItem> &items);
QJsonObject hozIssueBody(const HozIssue &issue);

struct HozReceipt {
    std::optional<qint64> itemId;
    QString qty;
    QString price;
    QString from;
    QString clientId;
};
std::optional<QString> hozReceiptCheck(const HozReceipt &receipt);
QJsonObject hozReceiptBody(const HozReceipt &receipt);

struct HozNewItem {
    QString name;
    QString unit = QStringLiteral("шт");
    QString stock = QStringLiteral("0");
    QString minStock = QStringLiteral("2");
    QString clientId; // one per opened form, so a repeat creates the item once
};
std::optional<QString> hozNewCheck(const HozNewItem &item);
QJsonObject hozNewBody(const HozNewItem &item);

struct HozEdit {
    QString name;
    QString min;
    QString fact;
    QString why;
};
HozEdit hozEditOf(const HozItem &item);
// "Остаток меняется на +2 — напишите, почему" when a recount has no reason.
std::optional<QString> hozEditCheck(const HozItem &item, const HozEdit &edit);
QJsonObject hozEditBody(const HozItem &item, const HozEdit &edit);

QCoro::Task<void> postHozMove(QJsonObject body);
QCoro::Task<void> postHozItem(QJsonObject body);
QCoro::Task<void> patchHozItem(qint64 id, QJsonObject body);
QCoro::Task<void> deleteHozItem(qint64 id);
