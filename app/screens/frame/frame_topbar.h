#pragma once
// The bar above the content in the wide layout: the back chip while there
// is history, the shown section's title, the club's clock, the shift-team
// chip, for the top roles the "Касса админа" menu, and the account button
// with the user menu (animations, password, the owner's check, signing out
// here or everywhere).

#include <QAbstractButton>
#include <QDateTime>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

#include <qcoro/qcorotask.h>

#include "core/navigation.h"
#include "core/session.h"
#include "screens/frame/section_screen.h"
#include "screens/frame/topbar_menu.h"

class AdminSumBadge;
class Avatar;
class QPushButton;

// The club's time as hours and minutes (UTC + 5 h): "04:59".
QString clubClockText(const QDateTime &utc);

// The clock: follows the club's clock (ClubTime) on the minute while it can
// be seen, asleep otherwise; repainted only when the minute changes.
class ClubClock : public QWidget {
    Q_OBJECT
public:
    explicit ClubClock(QWidget *parent = nullptr);
    QString text() const { return _text; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void refresh();

    QString _text;
};

// The bar's chips: a dark surface with a thin edge, lit under the pointer.
class TopChip : public QAbstractButton {
    Q_OBJECT
public:
    explicit TopChip(QWidget *parent = nullptr);
    void setBorder(const QColor &color);
    QColor border() const { return _border; }
    // No surface and no edge at rest, only the light under the pointer.
    void setFlat(bool flat) { _flat = flat; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QColor _border;
    bool _flat = false;
};

// The title: one line, cut with an ellipsis.
class TopbarTitle : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent *) override;
};

class FrameTopbar : public QWidget {
    Q_OBJECT
public:
    FrameTopbar(std::function<void()> onBack, GoFn open, QWidget *parent = nullptr);
    // An open menu lies over the window: it goes with the bar.
    ~FrameTopbar() override;

    void setState(bool canGoBack, const QString &title, const Me &me, const QList<Section> &adminSections,
                  const QString &current);

    ClubClock *clock() const { return _clock; }
    // The open menu, if any.
    TopbarMenu *adminMenu() const { return _adminMenu; }
    TopbarMenu *accountMenu() const { return _accountMenu; }
    void toggleAdminMenu();
    void toggleAccountMenu();

    // The admin menu's groups: headings and their section keys, in order.
    static const QList<QPair<QString, QStringList>> &adminGroups();

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void openAdminMenu();
    void openAccountMenu();

    std::function<void()> _onBack;
    GoFn _open;
    Me _me;
    QList<Section> _adminSections;
    QString _current;

    QPushButton *_back;
    TopbarTitle *_title;
    ClubClock *_clock;
    TopChip *_admin;
    QWidget *_adminGap;
    QAbstractButton *_account;
    Avatar *_avatar;
    QLabel *_firstName;
    QLabel *_roleLabel;
    QPointer<TopbarMenu> _adminMenu;
    QPointer<TopbarMenu> _accountMenu;
};

// Asks to sign out on all devices and, after "Выйти везде", does it;
// completes when the dialog is closed and any sign-out has finished.
QCoro::Task<> confirmLogoutAll(QPointer<QWidget> context);
// Signs out here or everywhere; a store that refuses the write is said in a
// toast over context.
QCoro::Task<> signOut(QPointer<QWidget> context, bool everywhere);
// Turns animations on or off for this device, held as a press on context's
// window; a store that fails to remember is not said.
QCoro::Task<> switchMotion(QPointer<QWidget> context, bool on);
