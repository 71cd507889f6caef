#pragma once
// A write's clientId kept per target until the write is booked: pressed
// again after an answer that never came, it is the same write, answered as
// the first rather than booked twice or refused. Kept by the scope, so a
// page rebuilt or reopened meanwhile finds it.
//
//     const QString key = WriteKeys::of(QStringLiteral("creditClose"), id);
//     co_await apiProvider().post(path, {{"clientId", key}});
//     WriteKeys::booked(QStringLiteral("creditClose"), id, key);

#include <QString>

namespace WriteKeys {

// The key kept for target among the writes of kind; a fresh one, kept, when
// there is none.
QString of(const QString &kind, const QString &target);
// The key kept, empty when there is none.
QString kept(const QString &kind, const QString &target);
// The write under key was booked: the next one of target is another write.
// A key renewed meanwhile stays.
void booked(const QString &kind, const QString &target, const QString &key);

} // namespace WriteKeys
