#pragma once
// A rule of a form that the typed values break: the text the form shows and
// the field it is about, so the form can put the cursor there. Checks are
// pure functions of a draft and give the first broken rule only.

#include <QString>

struct Refusal {
    Refusal(QString text, QString field = {}) : text(std::move(text)), field(std::move(field)) {}

    QString text;
    // The draft's field (the key a form binds its view to); empty for a
    // rule about the form as a whole.
    QString field;

    bool operator==(const Refusal &) const = default;
};

// What a number field with a minus in it says: counts, prices, days and
// percents are never below zero, and a dropped minus would change the figure
// unseen.
inline QString belowZeroText() { return QStringLiteral("Число не может быть меньше нуля — уберите минус"); }
