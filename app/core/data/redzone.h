#pragma once
// Guests' unpaid bills (GET /api/redzone), owned by the red zone: the cash
// dashboard's unpaid-bills card reads them too. Ids, PC numbers and group
// keys stay text: they are shown, compared and put into paths, never counted.

#include <QJsonArray>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

#include "core/provider.h"

class JsonReader;

// What a bill is made of: a time or bar line ("Пиво ×2") and its amount.
struct RedLine {
    QString label;
    qint64 amount = 0;
    bool operator==(const RedLine &) const = default;
};

// Who did something to a bill and when (a Langame mark).
struct RedMark {
    QString by;
    QString at;
    bool operator==(const RedMark &) const = default;
};

// The guest was told of the bill: "bill", "person" or "call".
struct RedNotice {
    QString how;
    QString by;
    QString at;
    QString comment;
    bool operator==(const RedNotice &) const = default;
};

struct RedPayment {
    QString id;
    QString at;
    QString by;
    qint64 amount = 0;
    QString method; // a method key, MIXED for a split
    // MIXED: method key → amount, in the order the parsed answer keeps.
    QList<QPair<QString, qint64>> split;
    bool hasSplit = false;
    bool cancelled = false;
    bool canUndo = false;
    bool operator==(const RedPayment &) const = default;
};

// The debt was forgiven ("угостили").
struct RedTreat {
    qint64 amount = 0;
    QString by;
    QString at;
    QString reason;
    bool operator==(const RedTreat &) const = default;
};

// A closed treat deposit of the bills (the treat history reads it).
struct TreatDeposit {
    QString id;
    QString guest;
    QString phone;
    qint64 amount = 0;
    qint64 limit = 0;
    QList<RedLine> lines;
    QString openedBy, openedAt, by, at, reason;
    bool operator==(const TreatDeposit &) const = default;
};

// One unpaid bill of the red zone.
struct Debt {
    QString id;
    QJsonValue idValue; // the id as sent: requests give it back unchanged
    QString status; // "OPEN" until paid or forgiven, then "CLOSED"
    QString guest;
    QString at;
    qint64 left = 0; // still owed, as the server counts it
    QString group;   // the same on every debt of one guest
    QString phone;
    QString by;
    QString source; // "tab": moved from an open bill; else entered by hand
    bool fromTab() const { return source == QLatin1String("tab"); }
    QString pcId;
    QString comment;
    QString promise; // empty: none
    qint64 amount = 0;
    qint64 paid = 0;
    QList<RedLine> lines;
    // Line position ("0", "1", …) → who marked it written off in Langame.
    QList<QPair<QString, RedMark>> lgOff;
    QList<RedNotice> notices; // the last is the latest
    QList<RedPayment> payments;
    std::optional<RedTreat> treat;
    QString closedAt;

    bool isOpen() const { return status == QLatin1String("OPEN"); }
    bool isClosed() const { return status == QLatin1String("CLOSED"); }
    const RedMark *mark(int line) const;
    static Debt fromJson(const JsonReader &json);
    bool operator==(const Debt &) const = default;
};

struct RedzoneState {
    QList<Debt> debts;
    qint64 shiftPaidTotal = 0;
    qint64 shiftPaidCount = 0;
    QList<TreatDeposit> tabTreats;
    // True only for a JSON true.
    bool isOwner = false;
    bool canTreat = false;
    bool canFix = false;
    // Only a JSON false closes it.
    bool shiftOpen = true;

    // The bills still open, in the answer's order, and what they owe.
    QList<Debt> open() const;
    static qint64 owed(const QList<Debt> &debts);

    static RedzoneState fromJson(const QJsonValue &answer);
    bool operator==(const RedzoneState &) const = default;
};

// GET /api/redzone; polls every 30 s while a page shows it.
Provider<RedzoneState> &redzoneProvider();

// "/api/redzone/<id>/<verb>", the id kept inside one path segment.
QString redPath(const QString &id, const QString &verb);

namespace Red {

// The bills' ids as the server sent them, in order, for a request.
QJsonArray idsOf(const QList<Debt> &debts);

// The sum of `left`.
qint64 leftOf(const QList<Debt> &debts);
// The sum of `left` of the open ones, without copying them out.
qint64 openLeftOf(const QList<Debt> &debts);
// The sums of `amount` and of `paid`.
qint64 amountOf(const QList<Debt> &debts);
qint64 paidOf(const QList<Debt> &debts);
// DD.MM.YYYY of a server time in club time; "" when it does not parse.
QString ddmm(const QString &value);
// The distinct guest names, first seen first, joined by " / ".
QString namesOf(const QList<Debt> &debts);
// "Наличные", "Kaspi ₸ 1 500 + Наличные ₸ 500", or the key itself.
QString payText(const RedPayment &payment);
// The bill's lines; without any, one line of the comment (or "Счёт") and the amount.
QList<RedLine> linesOf(const Debt &debt);
// How many of linesOf are marked written off in Langame.
int offCount(const Debt &debt);
// "счёт отправлен", "сообщили лично", "позвонили"; other keys as sent.
QString noticeText(const QString &how);

} // namespace Red
