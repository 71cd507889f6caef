#pragma once
// The Langame top-ups of the shift not yet tied to a bill's line
// (GET /api/tabs/<id>/free-topups), read when a cashier ties one.

#include <QJsonValue>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

// Who gave a free top-up: the admin desk, else the system.
namespace TopupSource {
inline const QString admin = QStringLiteral("admin");
} // namespace TopupSource

struct FreeTopup {
    // A number or a text on the wire; compared and sent as text.
    QString id;
    QString time;
    qint64 amount = 0;
    QString method;
    QString source;
    bool operator==(const FreeTopup &) const = default;
};

// The answer's "list" (absent: none); throws TypeError for a malformed answer.
QList<FreeTopup> freeTopupsFromJson(const QJsonValue &answer);
// The first top-up of that amount, the one offered first.
int sameAmount(const QList<FreeTopup> &topups, qint64 amount);

// GET /api/tabs/<id>/free-topups; throws on failure.
QCoro::Task<QList<FreeTopup>> loadFreeTopups(QString tabId);
