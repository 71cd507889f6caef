#pragma once
// Phone numbers as people type them ("8 701 123 45 67", "701-123-45-67",
// "+7 (701) 123 4567") turned into the one number to dial, copy or open a
// chat with. Kazakh numbers are the default: a local ten-digit number and
// the old trunk 8 both become +7.

#include <QString>

// The number's digits with its country code ("77011234567"); empty when the
// text is not a phone number (too short or long, letters, a "+" inside).
QString phoneDigits(const QString &text);
// "+" and phoneDigits; empty when the text is not a phone number.
QString dialable(const QString &text);
