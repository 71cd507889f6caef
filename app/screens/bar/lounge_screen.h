#pragma once
// The bartender's lounge page: the orders waiting for the bartender and the
// ones ready to be taken. Shown, the bar orders are read afresh and then
// poll (their provider's period) while the page can be seen; the tickets
// themselves are the bar's tickets view.

#include <QWidget>

class AsyncView;

class LoungeScreen : public QWidget {
    Q_OBJECT
public:
    explicit LoungeScreen(QWidget *parent = nullptr);
    AsyncView *body() const { return _body; }

private:
    AsyncView *_body;
};
