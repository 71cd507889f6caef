#pragma once
// The shift journal as GET /api/cash/journal gives it: every money event of
// the running shift, the ones that moved no money included, in the back
// end's order. The journal re-reads whenever the shift is read again.

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

#include "core/provider.h"

// The tone of a journal row; anything else is grey.
namespace Tone {
inline const QString success = QStringLiteral("success");
inline const QString danger = QStringLiteral("danger");
inline const QString warning = QStringLiteral("warning");
inline const QString bronze = QStringLiteral("bronze");
} // namespace Tone

struct JournalRow {
    std::optional<qint64> opId; // the cash operation it stands for; only such rows can be cancelled
    QString time;
    QString label; // the operation's name
    QString tone;  // success, danger, warning, bronze; anything else is grey
    QString text;
    QString method;
    QString employee;
    qint64 amount = 0; // signed tenge; absent reads 0
    bool cancelled = false;
    QString tag;  // the row's kind for the filters
    QString kind; // "in" or "out"
    // A payment split over methods: method code → its part (absent: one method).
    QMap<QString, qint64> split;
    bool operator==(const JournalRow &) const = default;
};

struct Journal {
    QList<JournalRow> rows;

    // Throws TypeError when the answer is no object or `rows` no list of objects.
    static Journal fromJson(const QJsonValue &answer);
    bool operator==(const Journal &) const = default;
};

// The label of a row that moved no money, and of a paid-off old bill.
inline const QString kNoMoneyLabel = QStringLiteral("Не деньги");
inline const QString kDebtPaidLabel = QStringLiteral("Оплата неоплаченного счёта");

// The filters: a kind key ("all", "in", "out" or a tag) and a payment key
// ("all", "treat", "owner", "debt", "none" or a method code).
bool journalKindOk(const QString &kind, const JournalRow &row);
bool journalPayOk(const QString &pay, const JournalRow &row);
// The row as a payment filter shows it: under one method a split payment
// counts only that method's part, so the filtered rows add up as the
// dashboard's figure for the method does.
JournalRow journalRowUnder(const QString &pay, const JournalRow &row);

// Dropped once nobody watches it; reads again whenever the shift does, and
// starts from nothing for another person or club.
Provider<Journal> &journalProvider();
