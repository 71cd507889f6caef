#pragma once
// The account block of the narrow layout's "Ещё" page: who is signed in, the
// animation switch, password change, the owner's check against the current
// system, and the two ways of signing out.

#include <QAbstractButton>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/session.h"

// One list row of the panel: icon, title, optional grey subtitle, and a
// chevron or, when checkable, a switch.
class AccountRow : public QAbstractButton {
    Q_OBJECT
public:
    AccountRow(const QString &key, const QString &icon, const QString &title, const QString &subtitle = {},
               QWidget *parent = nullptr);
    // A thin line above the row, between it and the one before.
    void setDivider(bool on);
    QString subtitle() const { return _subtitle; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void enterEvent(QEnterEvent *) override;
    void leaveEvent(QEvent *) override;

private:
    QString _icon;
    QString _subtitle;
    bool _divider = false;
    bool _hover = false;
};

class AccountPanel : public QWidget {
    Q_OBJECT
public:
    explicit AccountPanel(const Me &me, QWidget *parent = nullptr);

private:
    QCoro::Task<> logoutEverywhere();
};
