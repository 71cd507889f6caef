#pragma once
// Bills and debts written for a test carry the fields their readers require
// but the test is not about: what is missing gets 0 (a treat's amount, the
// minutes, an open bill's money on hand and what is due; a debt's amount,
// paid and left).

#include <QJsonObject>
#include <QStringList>

#include "core/data/bills.h"

inline QJsonObject billRecord(QJsonObject tab, bool open = false)
{
    QJsonObject bill = tab.value("bill").toObject();
    if (!bill.contains("total") && !tab.contains("total"))
        bill.insert("total", 0);
    if (!bill.contains("minutes"))
        bill.insert("minutes", 0);
    tab.insert("bill", bill);
    const bool treat = tab.value("kind").toString() == QLatin1String("white");
    if (treat && !tab.contains("white"))
        tab.insert("white", 0);
    if (open)
        for (const char *key : {"deposit", "part", "due"})
            if (!tab.contains(QLatin1String(key)) && !(treat && QLatin1String(key) == QLatin1String("due")))
                tab.insert(QLatin1String(key), 0);
    return tab;
}

inline QJsonObject debtRecord(QJsonObject debt)
{
    for (const char *key : {"amount", "paid", "left"})
        if (!debt.contains(QLatin1String(key)))
            debt.insert(QLatin1String(key), 0);
    return debt;
}

// A typed bill for the pure rules, its guest named after its id.
inline Tab testTab(const QString &id, const QString &pc = {}, const QString &link = {}, const QString &kind = {},
                 qint64 total = 0)
{
    Tab t;
    t.id = id;
    t.guest = QStringLiteral("Гость ") + id;
    t.pcId = pc;
    t.linkId = link;
    t.kind = kind;
    t.total = total;
    return t;
}

inline QStringList idsOf(const QList<Tab> &tabs)
{
    QStringList out;
    for (const Tab &t : tabs)
        out << t.id;
    return out;
}
