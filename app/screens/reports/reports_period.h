#pragma once
// The tab "По периодам": a grid of report blocks, five kinds (bar, time,
// treats, purchases, expenses) for a day, a week and a month; and the page
// a block opens over the frame, one kind for one span of the club's
// calendar, stepped back and forth with ◀ and ▶.

#include <QDate>
#include <QDateTime>
#include <QGridLayout>
#include <QPointer>
#include <QWidget>

#include <optional>

#include "core/data/reports_period.h"
#include "widgets/pushed_page.h"

class AsyncView;

class PeriodBlocks : public QWidget {
    Q_OBJECT
public:
    explicit PeriodBlocks(QWidget *parent = nullptr);
    int columns() const { return _columns; }
    // Opens the page of a block (what its tap does).
    void open(const QString &kind, const QString &span);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    void place(int columns);

    int _columns = 0;
    bool _withExpense = false;
};

class PeriodReportPage : public PushedPage {
    Q_OBJECT
public:
    PeriodReportPage(QWidget *context, const QString &kind, const QString &span);
    QString kind() const { return _kind; }
    QString span() const { return _span; }
    QDate at() const { return _at; }
    // The range asked of the back end.
    QPair<QDate, QDate> asked() const;
    void step(int delta);
    AsyncView *view() const { return _view; }

private:
    QDate today() const;
    void sync();
    QWidget *build(const PeriodReport &report);

    QString _kind, _span;
    QDate _at;
    QWidget *_holder;
    QPointer<AsyncView> _view;
};
