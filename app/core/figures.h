#pragma once
// A figure typed with more digits than parseMoney reads (twelve, leading
// zeros aside) is refused as "Слишком большое число", never read as no
// figure or as 0: a form must not send a figure nobody typed.

#include <QString>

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
// moneyTextProblem as a draft's refusal naming field.
std::optional<Refusal> moneyRefusal(const QString &text, const QString &field);

// What is wrong with a typed whole number (a count, a PC number, a day):
// belowZeroText() for a minus, "Только целое число" for a fraction, "Только
// цифры" for anything but digits, tooLongText() past twelve digits; nothing
// for digits or no text.
std::optional<QString> countTextProblem(const QString &text);
