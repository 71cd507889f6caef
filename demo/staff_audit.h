#pragma once
// The account's audit log of the sample club (GET /api/audit, the staff
// routes'): the routes that sign people in or change staff add their lines.

#include <QString>

class DemoBackend;

// A line of the log, newest first.
void addDemoAudit(DemoBackend &backend, const QString &action, const QString &text);
