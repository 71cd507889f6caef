#pragma once
// Keeps a digits field within the figures the app reads exactly (twelve
// digits, as parseMoney). An edit that would make more is refused whole: the
// text stays as it was, since cutting a paste short would save a figure
// nobody typed. The field then says "Слишком большое число" in red along its
// bottom edge until its next accepted edit.

#include <QString>

class QLabel;
class QLineEdit;

void limitDigits(QLineEdit *field);

// A red note along a field's bottom edge (key "fieldNote"), the typed text
// moved up to make room; an empty text takes it away. A form does not send
// while one of its fields shows a note.
void setFieldNote(QLineEdit *field, const QString &text);
// The field's note; nullptr before it ever showed one.
QLabel *fieldNote(const QLineEdit *field);
