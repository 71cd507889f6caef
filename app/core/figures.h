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
