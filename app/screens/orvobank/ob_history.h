#pragma once
// "История": wallet chips, day headings, rows with their links, and
// "Показать ещё (n)".

#include <QWidget>

#include <functional>

#include "core/data/orvobank.h"

class Btn;
class EmptyNote;
class LazyGrid;
class PageTabs;

class ObHistoryCard : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(const ObEntry &)> cancel;
        std::function<void(const QString &key, const QString &to)> reassign;
    };
    static constexpr int kFirst = 60;
    static constexpr int kMore = 100;
    explicit ObHistoryCard(Actions actions, QWidget *parent = nullptr);
    void setData(const ObState &state);
    void setWallet(const QString &wallet);
    void showMore();
    QString wallet() const { return _wallet; }
    int limit() const { return _limit; }
    int shownRows() const;
    LazyGrid *rows() const { return _grid; }
    Btn *moreButton() const { return _more; }

private:
    void rebuild();

    Actions _actions;
    QString _wallet = QStringLiteral("all");
    int _limit = kFirst;
    ObState _state;
    PageTabs *_chips;
    EmptyNote *_empty;
    LazyGrid *_grid;
    Btn *_more;
};

// One history line: time, wallet, what, transit, who, links; the amount.
QWidget *obHistRow(const ObEntry &entry, const QString &heading, const ObHistoryCard::Actions &actions);
