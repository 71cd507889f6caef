#pragma once
// The small pieces of the shift close: a numbered step card, the note shown
// to those who may not close a shift and a thin progress line.

#include <QWidget>

#include <functional>

#include "widgets/tl_card.h"

class Btn;
struct BtnLook;

// A bronze text button's look.
BtnLook textButton();
class QLabel;
class Pressable;

// A step of the close: a round badge (a check when done, else the number),
// the title over a grey subtitle and, when it has one, a bronze action text
// at the right; only a step with an action reacts to a tap.
class StepCard : public TlCard {
    Q_OBJECT
public:
    StepCard(const QString &number, const QString &title, QWidget *parent = nullptr);

    void setDone(bool done);
    bool done() const { return _done; }
    void setSubtitle(const QString &subtitle);
    QString subtitle() const;
    // An empty text removes the action.
    void setAction(const QString &text, std::function<void()> onTap);
    QString actionText() const;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    class Badge;
    Badge *_badge;
    bool _done = false;
    QLabel *_subtitle;
    QLabel *_action;
    std::function<void()> _onTap;
};

// "Закрывает смену кассир" in a faint bronze box: shown instead of the close
// form to those who may not close a shift.
class LaterNote : public QWidget {
    Q_OBJECT
public:
    explicit LaterNote(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *) override;
};

