#pragma once
// A club's data read whole from one path: one provider per club scope,
// loaded with a GET of the path and parsed by T::fromJson.
//
//     Provider<Payments> &paymentsProvider() { return clubRead<Payments>(QStringLiteral("/api/payments")); }

#include <QString>

#include <qcoro/qcorotask.h>

#include "core/api.h"
#include "core/provider.h"

// The path's answer as a T (the path is held by the coroutine itself).
template <class T>
QCoro::Task<T> readParsed(QString path)
{
    co_return T::fromJson(co_await apiProvider().get(path));
}

template <class T>
Provider<T> &clubRead(const QString &path, ProviderBase::Options options = {})
{
    return scopeFamily<QString, T>([path](const QString &) { return [path] { return readParsed<T>(path); }; },
                                   options)
        .get(QString());
}
