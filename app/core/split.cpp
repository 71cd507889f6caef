/*
 * Keeps a payment's parts as an ordered list with one entry per method code, checks them against a
 * total and shapes them for a request. Entries are added only through set(), which keeps codes
 * unique, so value() can stop at the first match. splitRest() reads the same list to find what one
 * method still has to cover.
 */
#include "core/split.h"

#include <QtNumeric>

SplitParts::SplitParts(std::initializer_list<QPair<QString, qint64>> entries)
{
    // A code listed twice keeps its first place and takes the later amount.
    for (const auto &[code, amount] : entries)
        set(code, amount);
}

qint64 SplitParts::value(const QString &code) const
{
    for (const auto &[c, amount] : _entries)
        if (c == code)
            return amount;
    return 0;
}

void SplitParts::set(const QString &code, qint64 amount)
{
    for (auto &entry : _entries) {
        if (entry.first == code) {
            entry.second = amount;
            return;
        }
    }
    _entries.append({code, amount});
}

std::optional<qint64> SplitParts::sum() const
{
    qint64 total = 0;
    for (const auto &[code, amount] : _entries)
        if (qAddOverflow(total, amount, &total))
            return std::nullopt;
    return total;
}

bool splitOk(const SplitParts &parts, qint64 total)
{
    if (total <= 0)
        return false;
    const auto sum = parts.sum();
    return sum && *sum == total;
}

QJsonObject SplitResult::splitJson() const
{
    QJsonObject out;
    if (split)
        for (const auto &[code, amount] : split->entries())
            out.insert(code, amount);
    return out;
}

SplitResult splitResult(const SplitParts &parts)
{
    SplitParts positive;
    for (const auto &[code, amount] : parts.entries())
        if (amount > 0)
            positive.set(code, amount);
    // Parts A 0 and B 500 give B without a split, since only positive parts were copied.
    if (positive.entries().size() == 1)
        return {positive.entries().first().first, std::nullopt};
    return {QStringLiteral("MIXED"), positive};
}

qint64 splitRest(const QList<QString> &methods, const SplitParts &parts, const QString &code, qint64 total)
{
    // Each part is at most twelve digits, so neither the sum of a few methods
    // nor the difference leaves qint64; a caller's wild value is clamped first.
    qint64 others = 0;
    // The part of `code` itself is skipped: of 5000 with 3000 on the others 2000 is left, with
    // 6000 on them 0.
    for (const QString &m : methods)
        if (m != code)
            others += qBound<qint64>(0, parts.value(m), kMaxSplitPart);
    const qint64 rest = qBound<qint64>(-kMaxSplitPart, total, kMaxSplitPart) - others;
    return qBound<qint64>(0, rest, kMaxSplitPart);
}
