#pragma once
// The red note a number field shows under its text while what was typed
// cannot be sent as it stands (a fraction, a sign, letters, too many digits).

#include <QString>

class QLabel;
class QLineEdit;

// A red note along a field's bottom edge (key "fieldNote"), the typed text
// moved up to make room; an empty text takes it away. A form does not send
// while one of its fields shows a note.
void setFieldNote(QLineEdit *field, const QString &text);
// The field's note; nullptr before it ever showed one.
QLabel *fieldNote(const QLineEdit *field);
