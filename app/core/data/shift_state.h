#pragma once
// The running shift as GET /api/shift/current reports it, read once when it
// arrives. Absent or null keys take their defaults (no shift, empty summary,
// 0 for amounts) except the money a person without the right to it is not
// sent: that is unknown, never 0. A key of another type makes the whole
// answer a TypeError.

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

class JsonReader;

// A shift's kind: the day one, else the night.
namespace ShiftKind {
inline const QString day = QStringLiteral("DAY");
} // namespace ShiftKind
// Types of cash operations.
namespace OpType {
inline const QString withdrawal = QStringLiteral("WITHDRAWAL");
inline const QString refund = QStringLiteral("REFUND");
inline const QString deposit = QStringLiteral("DEPOSIT");
inline const QString expense = QStringLiteral("EXPENSE");
inline const QString collection = QStringLiteral("COLLECTION");
} // namespace OpType

// A team slot of the shift ({id, name}).
struct TeamMember {
    std::optional<qint64> id;
    QString name;
    bool operator==(const TeamMember &) const = default;
};

struct ShiftTeam {
    std::optional<TeamMember> cashier, hallOperator, bartender, cleaner;
    bool operator==(const ShiftTeam &) const = default;
};

// The open shift (`shift`).
struct OpenShift {
    QString id;
    QString number;
    QString kind;     // "DAY" or the night
    QString openedAt; // ISO time
    std::optional<qint64> openingCash; // left out without the right to the money
    ShiftTeam team;
    bool operator==(const OpenShift &) const = default;
};

// The last closed shift (`lastClosed`).
struct ClosedShift {
    QString number;
    QString closedAt;
    std::optional<qint64> countedCash; // left out without the right to the money
    bool operator==(const ClosedShift &) const = default;
};

// An amount with how many times it happened.
struct CountedSum {
    qint64 amount = 0;
    qint64 count = 0;
    bool operator==(const CountedSum &) const = default;
};

// Amounts per key (payment method, compensation reason), in the answer's order.
using AmountList = QList<QPair<QString, qint64>>;

// The running totals of the open shift (`summary`).
struct ShiftSummary {
    // The answer holds the shift's money (its drawer figure came). A person
    // without the right to it gets a summary without figures: then every
    // amount below is unknown, read as 0 only so that nothing adds it up,
    // and shown nowhere.
    bool figures = false;
    qint64 expectedCash = 0;
    qint64 allMoney = 0;
    qint64 depositHeld = 0;
    qint64 pcTotal = 0;
    qint64 barTotal = 0;
    qint64 debtTotal = 0;
    qint64 langameOut = 0;
    AmountList byMethod;
    qint64 methodAmount(const QString &method) const;
    struct Kaspi {
        qint64 app = 0, pc = 0;
        std::optional<qint64> total, pos;
        bool operator==(const Kaspi &) const = default;
    } kaspi;
    std::optional<AmountList> timeBy, barBy;
    struct Comp {
        CountedSum sum;
        AmountList byReason;
        bool operator==(const Comp &) const = default;
    } comp;
    struct Owner {
        CountedSum sum;
        qint64 cost = 0, cash = 0;
        bool operator==(const Owner &) const = default;
    } owner;
    CountedSum paid, later;
    std::optional<CountedSum> refund;
    struct Bonus {
        CountedSum automatic, manual;
        bool operator==(const Bonus &) const = default;
    };
    std::optional<Bonus> bonus;

    static ShiftSummary fromJson(const JsonReader &json);
    bool operator==(const ShiftSummary &) const = default;
};

// A cash operation the server allows this user in this shift.
struct AllowedOp {
    QString type;
    QString label;
    bool reasonRequired = false;
    bool operator==(const AllowedOp &) const = default;
};

// A cash operation of the shift (`ops`).
struct CashOp {
    qint64 id = 0;
    QString type, label, reason, at, by, cancelReason;
    qint64 amount = 0;
    qint64 signedAmount = 0;
    bool cancelled = false;
    bool adjust = false;
    bool operator==(const CashOp &) const = default;
};

struct ShiftState {
    // The open shift; nothing when no shift is open.
    std::optional<OpenShift> shift;
    std::optional<ClosedShift> lastClosed;
    ShiftSummary summary;
    QList<AllowedOp> allowedOps;
    QList<CashOp> ops;

    bool open() const { return shift.has_value(); }
    // Cash that should be in the drawer now (summary.expectedCash); nothing
    // when the answer left the shift's money out.
    std::optional<qint64> cash() const
    {
        return summary.figures ? std::optional<qint64>(summary.expectedCash) : std::nullopt;
    }

    // Throws TypeError for a malformed answer.
    static ShiftState fromJson(const QJsonValue &answer);
    bool operator==(const ShiftState &) const = default;
};

// What the back end answers to a shift close.
struct ShiftCloseResult {
    qint64 diff = 0;
    QString number;
    static ShiftCloseResult fromJson(const QJsonValue &answer);
    bool operator==(const ShiftCloseResult &) const = default;
};

// The answer of POST /api/cash/adjust: what was recorded, in words. The
// write has landed once this arrives, so an answer without a readable text
// is read as an empty one rather than as a failure the cashier would retry.
struct AdjustResult {
    QString text;
    static AdjustResult fromJson(const QJsonValue &answer);
    bool operator==(const AdjustResult &) const = default;
};
