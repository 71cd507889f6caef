#pragma once
// The running shift's payment histories, owned by money review: the
// payments of one method with where they were recorded (GET
// /api/cash/method?m=<code>) and the bonuses given in Langame (GET
// /api/cash/bonus). The cash dashboard opens them from its tiles.

#include <QList>
#include <QString>

#include <optional>

#include "core/provider.h"

class JsonReader;

namespace CreditState {
inline const QString wait = QStringLiteral("wait");
inline const QString open = QStringLiteral("open");
inline const QString paid = QStringLiteral("paid");
} // namespace CreditState

// The place text of a payment made from the guest's phone.
inline const QString kPhoneSrc = QStringLiteral("телефон");

struct MethodPay {
    QString time;
    QString src;
    QString guest;
    QString phone;
    QString pc; // empty: none
    QString who;
    QString what;
    qint64 amount = 0;
    // guest · phone · ПК 07 · who, each when present.
    QString details() const;
    bool operator==(const MethodPay &) const = default;
};

// A sum put on a guest's game account on credit: on the bill, not in the drawer.
struct CreditLine {
    QString time;
    QString guest;
    QString pc; // empty: none
    QString state;
    qint64 amount = 0;
    bool operator==(const CreditLine &) const = default;
};

struct MethodHistory {
    qint64 total = 0;
    qint64 count = 0;
    qint64 lgSum = 0;
    qint64 orvoSum = 0;
    qint64 pcSum = 0;
    qint64 phoneSum = 0;
    QList<MethodPay> rows;
    QList<CreditLine> credit;
    // lgSum + orvoSum as sent, to the whole tenge: what the mismatch note
    // shows, so it never reads "₸ 0 из ₸ 0" when fractions alone differ.
    qint64 listed = 0;
    // Whether listed and total differ (the sums may come with fractions of
    // a tenge).
    bool listedDiffers = false;

    // Throws TypeError for a malformed answer.
    static MethodHistory fromJson(const QJsonValue &answer, const QString &path);
    bool operator==(const MethodHistory &) const = default;
};

struct CreditSums {
    qint64 onBills = 0; // open and waiting
    qint64 waiting = 0;
    qint64 paid = 0;
    bool operator==(const CreditSums &) const = default;
};
CreditSums creditSums(const QList<CreditLine> &lines);
// The state's words under a debt line; empty for an unknown state.
QString creditText(const QString &state);

struct BonusEntry {
    QString at;
    QString guest;
    std::optional<qint64> guestId;
    QString phone;
    bool automatic = false;
    QString admin;
    QString comment;
    qint64 sum = 0;
    // The hour and minute as the back end wrote them (characters 12 to 16 of at).
    QString clock() const;
    // The guest's name, or "гость #<id>"; then the phone.
    QString title() const;
    // "за пополнение", or "вручную · admin · comment".
    QString how() const;
    bool operator==(const BonusEntry &) const = default;
};

struct BonusHistory {
    QList<BonusEntry> list;
    static BonusHistory fromJson(const QJsonValue &answer, const QString &path);
    bool operator==(const BonusHistory &) const = default;
};

// An 11-character phone as "+7 701 234 56 78"; any other text as it came.
QString phoneText(const QString &phone);
// A PC number with at least two digits ("7" shows as "07").
QString pc2(const QString &pc);

// The methods the dashboard opens a history of.
bool hasMethodHistory(const QString &method);
// One provider per method code ("CASH", "BANK", "POS", "LOUNGE").
Provider<MethodHistory> &methodHistoryProvider(const QString &method);
Provider<BonusHistory> &bonusHistoryProvider();
