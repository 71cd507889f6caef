#pragma once
// Whether a widget can be seen: shown, in a window that is shown, not
// minimised and not taken off the screen (unmapped). Animations ask it so that nothing runs for nobody: a looping
// one is paused while its widget cannot be seen, a one-off one ends at once.

#include <QDateTime>
#include <QObject>

#include <functional>

class ProviderBase;
class QAbstractAnimation;
class QWidget;

class OnScreen : public QObject {
    Q_OBJECT
public:
    static bool seen(const QWidget *w);

    // Calls onChange(seen) whenever that changes for w (owned by w).
    static OnScreen *watch(QWidget *w, std::function<void(bool)> onChange);
    // Pauses a looping animation while w cannot be seen and resumes it after.
    static OnScreen *pauseWhileUnseen(QWidget *w, QAbstractAnimation *anim);
    // Jumps a running one-off animation to its end when w stops being seen.
    static OnScreen *finishWhenUnseen(QWidget *w, QAbstractAnimation *anim);
    // Tells provider whether w shows its data now (see Options::pollWhileShown),
    // for a block that reads data beside the one its view follows.
    static OnScreen *showsData(QWidget *w, ProviderBase *provider);

    // Calls onTick on the club clock's steps (ClubTime, core/club_time.h)
    // while w can be seen, for a block that derives texts from now: the wall
    // clock's steps, or for an age those counted from its start `from`
    // (ClubTime::setFrom moves it when the data does).
    static OnScreen *followsClock(QWidget *w, std::function<void()> onTick, int stepMs = 60000,
                                  const QDateTime &from = {});

    ~OnScreen() override;
    bool isSeen() const { return _seen; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    OnScreen(QWidget *w, std::function<void(bool)> onChange);
    void check(bool always = false);

    QWidget *_widget;
    std::function<void(bool)> _onChange;
    bool _seen;
};
