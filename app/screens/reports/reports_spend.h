#pragma once
// The tab "Расходы": everything the club spent in one month, its total and
// the part of each channel, the spending by kind and by channel, and the
// history of every expense with its receipts, filtered by kind.

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

#include "core/data/reports_money.h"

class AsyncView;
class LazyGrid;
class PageTabs;

// One line of the history: the day, what and how, the receipts, the amount.
class SpendLine : public QWidget {
    Q_OBJECT
public:
    SpendLine(const SpendRecord &record, bool first, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    bool _first;
};

class SpendTab : public QWidget {
    Q_OBJECT
public:
    // month: YYYY-MM; filter: the kind shown ("all" at first).
    explicit SpendTab(const QString &month, const QString &filter = Reports::allKinds, QWidget *parent = nullptr);
    QString month() const { return _month; }
    QString filter() const { return _filter; }
    void setFilter(const QString &filter);
    AsyncView *view() const { return _view; }

Q_SIGNALS:
    // The kind filter was picked (the frame keeps it across months).
    void filterChanged(const QString &filter);

private:
    QWidget *build(const SpendReport &report);
    void fillHistory();

    QString _month;
    QString _filter;
    AsyncView *_view;
    std::optional<SpendReport> _shown;
    QPointer<PageTabs> _chips;
    QPointer<QWidget> _history;
};
