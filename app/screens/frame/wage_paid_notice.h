#pragma once
// Tells an employee once, after sign-in, about wages paid to them since they
// last looked: "💰 Зарплата поступила: <sum>" with a line per paid shift.
// What was told is kept per club and employee on this device
// ("wageSeen.<club>.<userId>"); on a device that never told them, the old
// payments are taken silently.

#include <QList>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/data/wage_paid.h"

// Runs the check and, when there is news, shows the dialog "wagePaidNotice"
// over context; completes when there is nothing to show or the dialog
// closed. Never fails: every failure ends it silently.
QCoro::Task<> showWagePaidOnce(QPointer<QWidget> context);

// The dialog's texts for the new payments.
QString wagePaidTitle(const QList<PaidWage> &fresh);
QString wagePaidLine(const PaidWage &wage);
