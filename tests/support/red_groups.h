#pragma once
// The open debts of one guest group in the loaded red zone (sample ids like "g-aig").

#include <QList>
#include <QString>

#include "core/data/redzone.h"

inline QList<Debt> openGroupOf(const QString &group)
{
    QList<Debt> out;
    for (const Debt &d : redzoneProvider().value()->debts)
        if (d.group == group && d.isOpen())
            out << d;
    return out;
}
