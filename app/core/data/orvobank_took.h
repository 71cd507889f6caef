#pragma once
// The director's takings and treats of the Orvo Bank page (GET
// /api/orvobank/took?kind=owner|treat, a month back with &back=N), and the
// bonuses he records for guests (POST /api/orvobank/bonus) and cancels
// (POST /api/orvobank/bonus/<id>/cancel). The records themselves are made at
// the cash desk; only the Orvo Bank section reads these.

#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

#include "core/provider.h"
#include "core/refusal.h"

namespace ObTookKind {
inline const QString owner = QStringLiteral("owner");
inline const QString treat = QStringLiteral("treat");
} // namespace ObTookKind

struct ObTookItem {
    QString name;
    double qty = 0;
    QString qtyText; // as sent
    qint64 amount = 0;
    bool operator==(const ObTookItem &) const = default;
};

struct ObTookGuest {
    QString name;
    qint64 n = 0;
    qint64 amount = 0;
    bool operator==(const ObTookGuest &) const = default;
};

// A record of the month: an owner's taking (name, qty, note) or a treat
// (guest, what, who; a bonus record carries bonus, and an id when it can
// be cancelled).
struct ObTookRecord {
    QString day; // year-month-day as sent
    QString time;
    QString shift;
    qint64 amount = 0;
    QString name;
    double qty = 0;
    QString qtyText;
    QString note;
    QString guest;
    QString what;
    QString who;
    bool bonus = false;
    QString id;
    bool operator==(const ObTookRecord &) const = default;
};

struct ObTook {
    QString month;
    qint64 total = 0;
    qint64 today = 0;
    qint64 bonus = 0;
    QList<ObTookItem> items;
    QList<ObTookGuest> guests;
    QList<ObTookRecord> rows;
    // Amounts that are missing or no number read as 0; an answer that is
    // not an object throws.
    static ObTook fromJson(const QJsonValue &answer);
    bool operator==(const ObTook &) const = default;
};

// The current month of a kind.
Provider<ObTook> &tookProvider(const QString &kind);
// Every kind read so far reads again (after a write of the section).
void obTookReloadAll();
// "/api/orvobank/took?kind=treat", with "&back=2" for a month back.
QString obTookPath(const QString &kind, int back);
QCoro::Task<ObTook> loadObTook(QString kind, int back);

// "января" … "декабря" of a month 1…12.
QString obMonthGenitive(int month);
// "с 1 марта" of a date.
QString obMonthFrom(const QDate &date);
// The tile's lines of a month.
QStringList obTookLines(const QString &kind, const ObTook &took, const QDate &today);
// "Кола ×3"; no count for qty up to 1 or for a name that begins "Наличн".
QString obTookItemLabel(const QString &name, double qty, const QString &qtyText);
// "Асхат · 2 раза"; no count for one treat.
QString obTookGuestLabel(const ObTookGuest &guest);
// "07.03" of "2026-03-07"; empty for anything that does not split in three.
QString obDm(const QString &day);
QString obTookRecordLabel(const QString &kind, const ObTookRecord &record);
QString obTookRecordNote(const QString &kind, const ObTookRecord &record);
// "С начала месяца директор ничего не брал." and the like.
QString obTookEmpty(const QString &kind, int back);
// "Март · ₸ 12 000" (empty without a month).
QString obTookMonthLine(const ObTook &took);

// The bonus form as typed: one clientId per opened sheet, renewed after a
// booked bonus.
struct ObBonusDraft {
    QString guest;
    QString amount;
    QString note;
    QString clientId;
    bool operator==(const ObBonusDraft &) const = default;
};
// "Впишите гостя" (guest), "Впишите, сколько бонусов" (amount).
std::optional<Refusal> obBonusCheck(const ObBonusDraft &draft);
// {clientId, guest, amount, note} trimmed.
QJsonObject obBonusBody(const ObBonusDraft &draft);
// POST /api/orvobank/bonus; the treats read again.
QCoro::Task<> postObBonus(ObBonusDraft draft);
// "/api/orvobank/bonus/<id>/cancel", the id inside one path segment.
QString obBonusCancelPath(const QString &id);
QCoro::Task<> postObBonusCancel(QString id);
// "Удалить бонусы Асхат ₸ 2 000?"
QString obBonusAsk(const ObTookRecord &record);
