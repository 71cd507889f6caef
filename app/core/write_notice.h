#pragma once
// Writes the back end answered with success, for what follows every record
// (the navigation's counts): the client notes each one; a listener lasts as
// long as its context object.

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

namespace WriteNotice {

struct Listener {
    QPointer<QObject> context;
    std::function<void()> call;
};

inline QList<Listener> &listeners()
{
    static QList<Listener> list;
    return list;
}

inline void listen(QObject *context, std::function<void()> call)
{
    listeners().append({context, std::move(call)});
}

inline void note()
{
    QList<Listener> &list = listeners();
    list.removeIf([](const Listener &l) { return l.context.isNull(); });
    const QList<Listener> now = list; // a call may listen anew
    for (const Listener &l : now)
        if (l.context)
            l.call();
}

} // namespace WriteNotice
