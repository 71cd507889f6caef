#pragma once
// The one writer of the cash desk's adjustments (owner took or treated,
// defects, refunds, exchanges): POST /api/cash/adjust, then the toast
// "Записано: …" while the shift is re-read in the background; a reminder to
// mirror the change in Langame follows 900 ms later when given.

#include <QJsonObject>
#include <QString>
#include <QWidget>

#include <optional>

#include <qcoro/qcorotask.h>

// `fields` are the kind's keys; the form's clientId goes first. Throws the
// post's failure (nothing else happens then): the form shows it and keeps
// its clientId for the retry.
QCoro::Task<> sendAdjust(QWidget *page, QString clientId, QJsonObject fields, std::optional<QString> hint = std::nullopt);

// The hint's delay after the first toast.
inline constexpr int kAdjustHintDelayMs = 900;
