#pragma once
// A month picker of month pages: a left arrow, "Март 2025" and a right arrow.
// The page decides where the arrows may go and what a step loads.

#include <QWidget>

class Btn;
class QLabel;

class MonthSwitch : public QWidget {
    Q_OBJECT
public:
    // prevKey, nextKey, titleKey: the objectNames of the arrows and the title.
    MonthSwitch(const QString &prevKey, const QString &nextKey, const QString &titleKey, QWidget *parent = nullptr);
    void setTitle(const QString &title);
    QString title() const;
    void setPrevEnabled(bool on);
    void setNextEnabled(bool on);
    bool prevEnabled() const;
    bool nextEnabled() const;
    Btn *prevButton() const { return _prev; }
    Btn *nextButton() const { return _next; }

Q_SIGNALS:
    // -1 back, +1 forward.
    void stepped(int delta);

private:
    Btn *_prev;
    Btn *_next;
    QLabel *_title;
};
