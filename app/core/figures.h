#pragma once
// A figure typed with more digits than parseMoney reads (twelve, leading
// zeros aside) is refused as "Слишком большое число", never read as no
// figure or as 0: a form must not send a figure nobody typed.

#include <QString>

#include <initializer_list>
#include <optional>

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
std::optional<QString> moneyTextProblem(const QString &text);
