/*
 * Folds the red zone's feed into display lists: open bills into per-product totals, forgiven debts
 * and treat deposits into one history, and either kind narrowed by a typed search. RedGoods::of
 * walks the lines of each bill, lets productLine split the label, and sends the money either to
 * that product or to the sum of other lines. Every function works from its arguments alone, so the
 * order of calls does not matter.
 */
#include "core/data/redzone_goods.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>

#include "core/json_reader.h"

namespace {

// Callers lower-case the text they search as well; a search of spaces alone becomes empty and so
// filters nothing.
QString folded(const QString &search) { return search.trimmed().toLower(); }

} // namespace

std::optional<QPair<QString, int>> RedGoods::productLine(const QString &label)
{
    // "Name ×2": the sign, never a Latin x, and digits to the very end (\z:
    // a trailing newline is no quantity).
    static const QRegularExpression line(QStringLiteral("^(.*) ×([0-9]+)\\z"));
    // The greedy first group splits at the last sign: "Cola ×2 ×3" is 3 of "Cola ×2".
    const QRegularExpressionMatch m = line.match(label);
    if (!m.hasMatch())
        return std::nullopt;
    bool ok = false;
    const int qty = m.captured(2).toInt(&ok);
    // A quantity beyond any shelf is a typo in the label, not goods.
    if (!ok)
        return std::nullopt;
    return QPair<QString, int>{m.captured(1).trimmed(), qty};
}

RedGoods RedGoods::of(const QList<Debt> &open)
{
    static const QString kDebts = QStringLiteral("debts");
    RedGoods out;
    // Product name to its place in out.products; an index stays good when append moves the list's
    // memory, a pointer would not.
    QHash<QString, qsizetype> at;
    for (const Debt &d : open) {
        for (qsizetype j = 0; j < d.lines.size(); ++j) {
            const RedLine &line = d.lines[j];
            const auto product = productLine(line.label);
            if (!product) {
                out.other = JsonReader::sum(out.other, line.amount, kDebts);
                continue;
            }
            const auto &[name, qty] = *product;
            const bool off = d.mark(int(j)) != nullptr;
            // The tick is part of the taker's key, so a guest with both written-off and open lines
            // of one product gets two entries.
            const QString guest = off ? d.guest + QStringLiteral(" ✓") : d.guest;
            auto it = at.constFind(name);
            if (it == at.cend()) {
                it = at.insert(name, out.products.size());
                RedProduct first;
                first.name = name;
                out.products.append(first);
            }
            RedProduct &p = out.products[*it];
            const auto taker = std::find_if(p.who.begin(), p.who.end(), [&](const auto &w) { return w.first == guest; });
            if (taker == p.who.end())
                p.who.append({guest, qty});
            else
                taker->second += qty;
            p.amount = JsonReader::sum(p.amount, line.amount, kDebts);
            p.qty += qty;
            if (!off)
                p.notOff += qty;
        }
    }
    for (const RedProduct &p : out.products) {
        out.totalQty += p.qty;
        out.totalAmount = JsonReader::sum(out.totalAmount, p.amount, kDebts);
    }
    // Sorting comes last because it moves the products and makes the indexes in the hash stale.
    std::stable_sort(out.products.begin(), out.products.end(),
                     [](const RedProduct &a, const RedProduct &b) { return a.qty > b.qty; });
    return out;
}

QList<RedProduct> RedGoods::shown(const QString &search) const
{
    const QString q = folded(search);
    if (q.isEmpty())
        return products;
    QList<RedProduct> out;
    for (const RedProduct &p : products) {
        const bool hit = p.name.toLower().contains(q)
                         || std::any_of(p.who.begin(), p.who.end(), [&](const auto &w) { return w.first.toLower().contains(q); });
        if (hit)
            out << p;
    }
    return out;
}

namespace Red {

QList<TreatRow> treatRows(const QList<Debt> &forgiven, const QList<TreatDeposit> &deposits)
{
    QList<TreatRow> rows;
    // A debt without a treat gets an empty time, which sorts after every dated row.
    for (qsizetype i = 0; i < forgiven.size(); ++i)
        rows << TreatRow{true, i, forgiven[i].treat ? forgiven[i].treat->at : QString()};
    for (qsizetype i = 0; i < deposits.size(); ++i)
        rows << TreatRow{false, i, deposits[i].at};
    std::stable_sort(rows.begin(), rows.end(), [](const TreatRow &a, const TreatRow &b) { return a.at > b.at; });
    return rows;
}

QList<TreatDeposit> depositsMatching(const QList<TreatDeposit> &deposits, const QString &search)
{
    const QString q = folded(search);
    if (q.isEmpty())
        return deposits;
    QList<TreatDeposit> out;
    // Guest and phone are searched as one text, so "van 77" finds Ivan with 7701.
    for (const TreatDeposit &t : deposits)
        if ((t.guest + QLatin1Char(' ') + t.phone).toLower().contains(q))
            out << t;
    return out;
}

} // namespace Red
