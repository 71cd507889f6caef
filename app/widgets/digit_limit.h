#pragma once
// Keeps a digits field within the figures the app reads exactly (twelve
// digits, as parseMoney). An edit that would make more is refused whole: the
// text stays as it was, since cutting a paste short would save a figure
// nobody typed. The field then says "Слишком большое число" in red along its
// bottom edge until its next accepted edit.

class QLabel;
class QLineEdit;

void limitDigits(QLineEdit *field);
// The field's red note (key "tooLongNote"); nullptr before it ever refused.
QLabel *tooLongNote(const QLineEdit *field);
