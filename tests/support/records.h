#pragma once
// Bills and debts written for a test carry the fields their readers require
// but the test is not about: what is missing gets 0 (a treat's amount, the
// minutes, an open bill's money on hand and what is due; a debt's amount,
// paid and left).

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include "core/data/bills.h"
#include "core/data/redzone.h"
#include "core/json_reader.h"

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

// The bill and the debt a test writes, read as the app reads them.
inline Tab tabOf(const QJsonObject &o) { return Tab::fromJson(JsonReader(billRecord(o), QStringLiteral("tab"))); }
inline Tab tabOf(const QByteArray &json) { return tabOf(QJsonDocument::fromJson(json).object()); }
inline Debt debtOf(const QByteArray &json)
{
    return Debt::fromJson(JsonReader(debtRecord(QJsonDocument::fromJson(json).object()), QStringLiteral("debt")));
}

// An open bill as the feed sends it; what is due is the total less the
// deposit.
struct TestBill {
    int id = 1;
    qint64 total = 1000;
    qint64 deposit = 0;
    QString kind = {};      // "part": the deposit is a part paid
    QString link = {};
    int pc = 0;             // 0: the PC of the bill's number
    QString guest = {};     // empty: «Гость <id>»
    int minutes = 30;
    bool timeLines = false; // the total split as PC time (all of it) and bar (none)
};

inline QJsonObject openBill(const TestBill &b)
{
    QJsonObject bill{{"total", b.total}, {"minutes", b.minutes}};
    if (b.timeLines) {
        bill.insert("pcAmount", b.total);
        bill.insert("barAmount", 0);
    }
    QJsonObject o{{"id", b.id},
                  {"guest", b.guest.isEmpty() ? QStringLiteral("Гость %1").arg(b.id) : b.guest},
                  {"pcId", b.pc ? b.pc : b.id},
                  {"kind", b.kind},
                  {"bill", bill},
                  {"deposit", b.deposit},
                  {"part", b.kind == QLatin1String("part") ? b.deposit : 0},
                  {"due", qMax<qint64>(0, b.total - b.deposit)}};
    if (!b.link.isEmpty())
        o.insert("linkId", b.link);
    return o;
}

// A guest's debt in the red zone, opened from a bill at PC 7.
inline QJsonObject debtJson(int id, const QString &group, const QString &guest, qint64 left, const QString &phone = {},
                            const QString &status = QStringLiteral("OPEN"))
{
    QJsonObject d{{"id", id}, {"group", group}, {"guest", guest}, {"status", status}, {"amount", left},
                  {"paid", 0}, {"left", left}, {"at", "2026-12-10T10:00:00Z"}, {"by", "Алия"}, {"source", "tab"}, {"pcId", 7}};
    if (!phone.isEmpty())
        d.insert("phone", phone);
    return d;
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
