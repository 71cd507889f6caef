#pragma once
// The answer of a write the server has booked. What it says is typed for the
// toast; an answer that says less than documented, or cannot be read, is
// reported and taken as silent: the write stands, and showing it as failed
// would invite a repeat that books it twice.

#include <QJsonValue>
#include <QString>

#include <exception>

#include "core/watch.h"

template <class T, class Read>
T readBooked(const QJsonValue &answer, Read read, const QString &context)
{
    try {
        return read(answer);
    } catch (const std::exception &) {
        Watch::caught(std::current_exception(), context);
        return T{};
    }
}
