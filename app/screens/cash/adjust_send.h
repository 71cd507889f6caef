#pragma once
// The one writer of the cash desk's adjustments (owner took or treated,
// defects, refunds, exchanges): POST /api/cash/adjust, then the toast
// "Записано: …" while the shift is re-read in the background; a reminder to
// mirror the change in Langame follows 900 ms later when given.

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/data/cash_adjust.h"

// `post` sends the form's draft under its clientId (postAdjust). Throws the
// post's failure (nothing else happens then): the form shows it and keeps
// its clientId for the retry.
QCoro::Task<> sendAdjust(QWidget *page, std::function<QCoro::Task<AdjustResult>()> post,
                         std::optional<QString> hint = std::nullopt);

// The hint's delay after the first toast.
inline constexpr int kAdjustHintDelayMs = 900;
