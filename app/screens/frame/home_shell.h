#pragma once
// The main frame while an employee is signed in: sidebar, top bar and content
// from 900 px of width, content with bottom tabs below that. It owns what
// lasts as long as the sign-in: idle sign-out, Alt+Left and the mouse back
// button and the back history.

#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <optional>

#include "core/navigation.h"
#include "core/settings.h"

class EdgeSwipeBack;
class OrdersWatcher;
class CallsWatcher;
class FrameTopbar;
class PhoneTabs;
class QStackedLayout;
class Sidebar;
class PageHost;
class SessionEndedBar;

// The frame's place: what it shows and how it got there. A frame rebuilt for
// the same sign-in (the motion switch rebuilds the whole window) starts from
// the old one's place.
struct FrameMemory {
    std::optional<QString> section;
    QStringList history;
    bool moreOpen = false;
    // The sign-in's notices (a created club, paid wages) were given: they
    // belong to the sign-in, not to every frame built for it.
    bool greeted = false;
};

class HomeShell : public QWidget {
    Q_OBJECT
public:
    explicit HomeShell(QWidget *parent = nullptr, const FrameMemory &memory = {});
    ~HomeShell() override;

    // Opens a section (the go callback of pages, menus and tabs).
    void go(const QString &key);
    // One step back in the history; nothing when it is empty.
    void back();
    // Restarts the idle sign-out.
    void touch();
    void openMore();

    // Idle sign-out minutes from club settings: a positive whole number, 30
    // for anything else.
    static int idleMinutes(const ClubSettings &settings);
    // Length of one "minute" of the idle timer, for tests (60 000 by default).
    static void setMinuteMs(int ms);

    FrameMemory memory() const { return {_section, _history, _moreOpen, true}; }

    QString shown() const { return _shown; }
    std::optional<QString> asked() const { return _section; }
    QStringList history() const { return _history; }
    int direction() const { return _direction; }
    bool moreOpen() const { return _moreOpen; }
    bool wide() const { return _wide; }
    bool operatorMode() const { return _operatorMode; }
    QList<Section> visible() const { return _nav.visible; }
    QList<Section> tabs() const { return _nav.tabs; }
    // Of visible: the sections behind the sidebar's "Настройки", and for the
    // top roles the floor sections of the top bar's "Касса админа" menu.
    QList<Section> settingsArea() const { return _nav.settingsArea; }
    QList<Section> adminSections() const { return _nav.adminMenu; }
    // The section page on screen (nothing while "Ещё" replaces it).
    QWidget *page() const;
    const QTimer &idleTimer() const { return _idleTimer; }
    OrdersWatcher *ordersWatcher() const { return _orders; }
    CallsWatcher *callsWatcher() const { return _calls; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *) override;
    void showEvent(QShowEvent *) override;

private:
    void start();
    void rebuild();
    // The back end ended this sign-in: the frame gives way to the way back
    // to sign-in, and holds nothing of the sign-in any more.
    void syncEnded();
    bool ended() const;
    void dropEndedBar();
    void placeContent();
    bool inside(QObject *o) const;
    bool handleKey(QEvent *event);
    // The narrow layout's swipe and system back.
    void closeMoreOrBack();

    // State.
    std::optional<QString> _section;
    QString _shown;
    QStringList _history;
    int _direction = 1;
    bool _moreOpen = false;
    bool _started = false;
    bool _greeted = false;
    bool _wide = true;
    QTimer _idleTimer;

    // Derived on every build.
    bool _operatorMode = false;
    FrameNav _nav;

    // Views.
    QStackedLayout *_layouts;
    QWidget *_wideFrame;
    Sidebar *_sidebar;
    FrameTopbar *_topbar;
    QWidget *_contentArea;
    QWidget *_narrowFrame;
    EdgeSwipeBack *_swipe;
    PhoneTabs *_phoneTabs;
    PageHost *_host;
    QPointer<QWidget> _more;
    QPointer<SessionEndedBar> _endedBar;
    QString _pageKey;
    // Rings for new bar orders in every section (one per frame).
    OrdersWatcher *_orders = nullptr;
    // Rings for guests' calls in every section (one per frame).
    CallsWatcher *_calls = nullptr;
};
