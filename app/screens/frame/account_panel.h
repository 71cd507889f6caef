#pragma once
// The account block of the narrow layout's "Ещё" page: who is signed in, the
// animation switch, password change, the owner's check against the current
// system, and the two ways of signing out.

#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/session.h"

class AccountPanel : public QWidget {
    Q_OBJECT
public:
    explicit AccountPanel(const Me &me, QWidget *parent = nullptr);

private:
    QCoro::Task<> logoutEverywhere();
};
