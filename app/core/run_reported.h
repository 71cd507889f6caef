#pragma once
// Work that nobody awaits (a tap's action, a notice after sign-in) starts
// through here: a failure that ends it goes to Watch like any caught one,
// instead of vanishing with the task.

#include <QString>

#include <qcoro/qcorotask.h>

void runReported(QCoro::Task<> task, const QString &context = {});
