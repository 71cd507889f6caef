#pragma once
// One amount spread over several payment methods: the parts, the check that
// they add up, and the `method`/`split` fields a payment request carries.

#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

// The largest part a split field takes (twelve digits): any number of such
// parts still sums within qint64.
inline constexpr qint64 kMaxSplitPart = 999'999'999'999;

// Method code → amount, in the order of the methods shown. A method without
// an entry counts as 0.
class SplitParts {
public:
    SplitParts() = default;
    SplitParts(std::initializer_list<QPair<QString, qint64>> entries);

    qint64 value(const QString &code) const;
    void set(const QString &code, qint64 amount);
    void clear() { _entries.clear(); }
    const QList<QPair<QString, qint64>> &entries() const { return _entries; }
    // Sum of every entry; nothing when it does not fit in qint64.
    std::optional<qint64> sum() const;

    bool operator==(const SplitParts &) const = default;

private:
    QList<QPair<QString, qint64>> _entries;
};

// The parts add up to a positive total.
bool splitOk(const SplitParts &parts, qint64 total);

struct SplitResult {
    QString method;                  // the one method, or "MIXED"
    std::optional<SplitParts> split; // the positive parts, only for "MIXED"
    // The `split` object of a request (empty without a split).
    QJsonObject splitJson() const;
    bool operator==(const SplitResult &) const = default;
};

// One positive part gives its method alone; several give "MIXED" with them.
SplitResult splitResult(const SplitParts &parts);

// What method `code` must hold for the methods to reach the total: the total
// less the parts of the other listed methods, within 0 … kMaxSplitPart.
qint64 splitRest(const QList<QString> &methods, const SplitParts &parts, const QString &code, qint64 total);
