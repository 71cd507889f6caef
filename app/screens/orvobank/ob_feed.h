#pragma once
// "Прямо сейчас": the running shift's payments and moves. A feed that never
// loaded says so, never that it is quiet; one whose re-read failed no longer
// says it updates by itself.

#include <QList>
#include <QWidget>

#include "core/data/orvobank.h"

class AsyncView;
class InfoCard;
class QLabel;
class QVBoxLayout;

class ObFeedCard : public QWidget {
    Q_OBJECT
public:
    explicit ObFeedCard(QWidget *parent = nullptr);
    QString stateLine() const;

private:
    void syncLine();
    QWidget *buildRows(const ObFeed &feed);
    void fillRows(const ObFeed &feed);

    InfoCard *_card;
    QLabel *_line;
    AsyncView *_view;
    QVBoxLayout *_rows = nullptr;
    QLabel *_quiet = nullptr;
    QList<QWidget *> _shown; // the rows in place, top first
};
