#pragma once
// Money, the club's clock (UTC+5 whatever the computer's zone) and
// idempotency keys: the one way each is written across the app.

#include <QDateTime>
#include <QJsonValue>
#include <QString>

#include <optional>

#include "core/club_time.h"

// "₸ 1 234 567", "− ₸ 5 000", every blank a no-break space so a narrow
// line never parts the sign from its figure. Amounts are whole tenge; the double form
// rounds a fraction half away from zero; beyond ±(2^53 − 1)
// it cannot be shown digit for digit: "₸ —".
QString money(qint64 amount);
QString money(double amount);
inline QString money(int amount) { return money(qint64(amount)); }
// "+ ₸ 250" for a positive amount, otherwise money(amount).
QString signedMoney(qint64 amount);
QString signedMoney(double amount);
inline QString signedMoney(int amount) { return signedMoney(qint64(amount)); }
// An amount taken off or added to another, whatever its own sign:
// "− ₸ 500", "+ ₸ 500" (also for 0), blanks as in money().
QString minusMoney(qint64 amount);
QString plusMoney(qint64 amount);
// money() of a figure, or "—" where there is none (a sum past what money
// can be, a figure the answer left out).
inline QString moneyOrDash(std::optional<qint64> amount)
{
    return amount ? money(*amount) : QStringLiteral("—");
}
// A fractional figure (a percent, hours) as the club writes it, with a
// decimal comma: "2,5", "12", "0,125"; up to `digits` significant digits.
QString decimalText(double value, int digits = 12);
// "1234567" with `blank` between groups of three from the end: "1 234 567".
QString groupByThree(const QString &digits, QChar blank);
// A whole amount as a money field holds it while typed: "15 000", plain blanks.
QString fieldDigits(qint64 amount);
// Keeps only the digits: "− ₸ 1 200" reads 1200; nothing without digits or
// beyond twelve digits (leading zeros aside), the most a money field takes.
std::optional<qint64> parseMoney(const QString &text);

// The Russian word for a count: `one` for 1, 21, 101…; `few` for 2–4, 22–24…;
// `many` for 0, 5–20, 25–30, 111–114…: plural(3, "раз", "раза", "раз").
QString plural(qint64 n, const QString &one, const QString &few, const QString &many);
// The count and its word: "1 раз", "2 раза", "5 раз".
QString counted(qint64 n, const QString &one, const QString &few, const QString &many);
// A household unit after a count ("3 рулона"); units without forms of
// their own ("шт", "л", "кг") stay as they are.
QString unitFor(qint64 n, const QString &unit);

// A server time as the club's wall clock: a UTC date-time whose fields read as
// club time. A text without an offset counts as the computer's local time.
std::optional<QDateTime> clubTime(const QString &value);
std::optional<QDateTime> clubTime(const QJsonValue &value);
QString hhmm(const QJsonValue &value);       // "09:05"
QString ddmmHhmm(const QJsonValue &value);   // "07.03 21:40"
QString ddmm(const QJsonValue &value);       // "07.03"
// The same of a time already read by clubTime() (a reader's field); empty
// for a null time.
QString hhmm(const QDateTime &clubTime);
QString ddmmHhmm(const QDateTime &clubTime);
QString ddmm(const QDateTime &clubTime);
// The club's wall clock at an instant (UTC + 5 h whatever the computer's
// zone), as a UTC date-time whose fields read as club time.
QDateTime clubClock(const QDateTime &instant);
// The first day of the club's month at an instant.
QDate clubMonth(const QDateTime &now = clockNow());
// "Март 2026"; the reports' month row writes it in lower case ("март 2026").
enum class TitleCase { Upper, Lower };
QString monthTitle(const QDate &month, TitleCase letters = TitleCase::Upper);

// The ASCII digits of text, in order (a phone, a typed figure).
QString digitsOf(const QString &text);

// 16 lower-case hex characters from 8 bytes of the OS secure random source.
QString newClientId();
