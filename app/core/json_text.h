#pragma once
// Strict JSON text, checked before the toolkit's parser reads it. That parser
// takes spellings JSON does not have (1., .5, 1.e5, a raw TAB inside a
// string) and turns every number into a double before anyone sees it, so a
// fraction the double cannot hold (0.99999999999999999, 2500.0000000000001)
// arrives as a whole number. Only the text still tells them apart.

#include <QByteArrayView>
#include <QString>

#include <variant>

struct JsonTextFault {
    QString what;
};

struct JsonTextFacts {
    // Members of every object in the text, so a caller can tell whether the
    // parser dropped one (a key given twice keeps one value only).
    qsizetype members = 0;
};

// The first fault of the UTF-8 text of one JSON value, or its facts.
// Faults: anything outside strict JSON grammar, a control character inside a
// string, and a number whose text is not whole while its double is.
std::variant<JsonTextFacts, JsonTextFault> checkJsonText(QByteArrayView utf8);
