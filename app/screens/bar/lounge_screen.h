#pragma once
// The bartender's lounge page: the orders waiting for the bartender and the
// ones ready to be taken. The page keeps the bar-orders data fresh (a fresh
// load when it opens, then every 10 s while it stands) and frames it; the
// tickets themselves are the bar's tickets view.

#include <QTimer>
#include <QWidget>

class AsyncView;

class LoungeScreen : public QWidget {
    Q_OBJECT
public:
    explicit LoungeScreen(QWidget *parent = nullptr);
    const QTimer &refreshTimer() const { return _refresh; }
    AsyncView *body() const { return _body; }

private:
    QTimer _refresh;
    AsyncView *_body;
};
