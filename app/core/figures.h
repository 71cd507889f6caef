#pragma once
// A figure typed with more digits than parseMoney reads (twelve, leading
// zeros aside) is refused as "Слишком большое число", never read as no
// figure or as 0: a form must not send a figure nobody typed.

#include <QString>
#include <QStringList>

#include <initializer_list>
#include <optional>

#include "core/refusal.h"

bool figureTooLong(const QString &text);
QString tooLongText(); // "Слишком большое число"
// tooLongText() when any of the figures is too long; nothing otherwise.
std::optional<QString> tooLongRefusal(std::initializer_list<QString> figures);

// A typed amount ends in a fraction: a separator before one or two final
// digits ("12 500,50"); before three it groups thousands.
bool endsInFraction(const QString &text);
// What is wrong with a typed amount of whole tenge, as the field says it:
// "Сумма — целыми тенге", "Сумма — без знака", "Только цифры" or
// tooLongText(); nothing for a whole figure, grouped or not, or no text.
// A point or a comma groups thousands only before exactly three digits:
// "12.5000" is a fraction, never 125 000.
std::optional<QString> moneyTextProblem(const QString &text);
// The amount a money text holds: nothing while it holds no digit or has a
// problem, so a refused figure is never read, previewed or sent.
std::optional<qint64> typedMoney(const QString &text);
// What a preview (a tally, a change, a rest filled in, a button's amount)
// reads of a money text: 0 for no figure, the amount of a whole one, nothing
// while the field refuses it. A preview shows nothing for nothing, so a
// refused figure is never previewed, summed or spread over the other fields.
std::optional<qint64> previewMoney(const QString &text);
// The figures added as a preview reads them; nothing while any is refused.
std::optional<qint64> previewSum(const QStringList &texts);
// moneyTextProblem as a draft's refusal naming field.
std::optional<Refusal> moneyRefusal(const QString &text, const QString &field);

// What is wrong with a typed whole number (a count, a PC number, a day):
// belowZeroText() for a minus, "Только целое число" for a fraction, "Только
// цифры" for anything but digits, tooLongText() past twelve digits; nothing
// for digits or no text.
std::optional<QString> countTextProblem(const QString &text);
// countTextProblem, then for a whole number outside min..max "От <min> до
// <max>" (grouped by three): a count the field holds but the form cannot send.
std::optional<QString> countProblem(const QString &text, qint64 min, qint64 max);
