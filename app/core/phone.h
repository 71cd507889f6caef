#pragma once
// The club's one phone rule, for every form, search and link to dial, and
// the name forms the staff texts need (written in formats.cpp beside the
// other texts).

#include <QString>

#include <optional>

// The club's one phone rule, for every form and every search: a phone of
// the country's plan is 11 digits beginning 7 or 8 ("+7 707 400 44 44",
// "8 (707) 400-44-44", "87074004444"), or its 10 digits without the 7.
// Blanks, "+", "-", brackets and dots may stand between the digits; a letter
// or anything else makes it no phone.
namespace Phone {
// The 11 digits with the country as 7; none when the text is no phone.
std::optional<QString> digits(const QString &text);
// As a form saves it: "+7 707 400 44 44"; none when the text is no phone.
std::optional<QString> normal(const QString &text);
// The error line of a phone field: none for a phone, and for an empty text
// unless required.
std::optional<QString> refusal(const QString &text, bool required = false);
// Whether a search finds the phone: 3 or more digits of the query, however
// written ("7707", "87074004444", "+7 707 400"), among the phone's digits;
// a query begun with 8 is also the number's start with its 7 ("8 702 200").
// Fewer digits find nothing.
bool matches(const QString &phone, const QString &query);
// The number «позвонить», «скопировать» and a chat link use, as
// "+77011234567": a number of the plan as digits() reads it, or another
// country's written with its "+" in front (11 to 15 digits, as a supplier's
// may be). Empty when the text is no phone.
QString dialable(const QString &text);
} // namespace Phone

// The first word of a person's name in the genitive ("у Алии", "аванс
// Тимура"): the surname tells a woman's name that keeps its ending (Айгерим
// Сапарова) from a man's that takes one (Айдар Сеитов); unknown endings stay.
QString firstNameGenitive(const QString &fullName);
// The whole name in the genitive ("у Алии Нурлановой", "у Тимура
// Жаксылыкова"): the first name as above, the surname by its Russian
// ending; a surname of another kind keeps its form for a woman ("Марии Ким")
// and takes "а" for a man ("Виктора Кима").
QString nameGenitive(const QString &fullName);
// The first word of a name in the accusative ("на Алию", "на Армана",
// "на Никиту"); a woman's name of another ending stays (Айгерим).
QString firstNameAccusative(const QString &fullName);
// Whether a name is a woman's: her surname's ending tells (Нурланова, Ким
// after Мария), else a first name in а or я that is no man's (Никита,
// Илья). False for an empty name.
bool nameIsWoman(const QString &fullName);
// The form that agrees with the person: `woman` for a woman's name, `man`
// otherwise ("отошла" / "отошёл", "должна" / "должен").
QString agreeing(const QString &fullName, const QString &man, const QString &woman);
