#pragma once
// The club's own notices: the greeting after sign-up with the new club's
// code, and the director's deletion of a self-created club.

#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

class QWidget;

// "Клуб создан" with the code; completes when the sheet closes.
QCoro::Task<> showClubCreated(QWidget *context, QString code);
// The delete form for a club that signed itself up and a signed-in person,
// otherwise the sheet that says whom to write to; completes when it closes.
QCoro::Task<> showDeleteClub(QWidget *context);
// The delete form's local check: the first failing rule's message.
std::optional<QString> checkDeleteClub(const QString &password, const QString &typedCode, const QString &code);
