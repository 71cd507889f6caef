#pragma once
// The month's shifts of the reports page (the tab "История смен"): month
// arrows, four figures over the shown shifts, the cashier chips and a card
// per shift, whose tap opens the shift's detail page. The detail page
// stands in place of the tabbed page: who opened and closed the shift, its
// cash, the overview with fifty products, every cash operation and the
// checklist.
//
// The page state (month, cashier, open shift) belongs to ReportsScreen;
// these views show it and hand every change back.

#include <QDate>
#include <QDateTime>
#include <QLabel>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

#include "core/data/reports.h"
#include "widgets/kit_page.h"
#include "widgets/tl_card.h"

class AsyncView;
class EmptyNote;
class LazyGrid;
class MonthSwitch;
class PageTabs;
class Stats;

// The pill of a shift: its word in its colour on a faint tint of it.
class DiffPill : public QLabel {
    Q_OBJECT
public:
    explicit DiffPill(const Reports::Tone &tone, QWidget *parent = nullptr);
    QColor color() const { return _color; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor _color;
};

// One shift of the month's list ("shiftRow_" + its number); a tap opens it.
class ShiftRowCard : public TlCard {
    Q_OBJECT
public:
    ShiftRowCard(const ReportShiftRow &row, std::function<void(qint64)> onOpen, QWidget *parent = nullptr);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    qint64 _number;
    std::function<void(qint64)> _onOpen;
};

class MonthShiftsView : public QWidget {
    Q_OBJECT
public:
    struct Hooks {
        std::function<void(int)> step;              // -1 back, +1 forward
        std::function<void(const QString &)> cashier; // "all" or a name
        std::function<void(qint64)> open;           // a shift's number
    };
    MonthShiftsView(const QDate &month, const QString &cashier, const QDateTime &now, Hooks hooks,
                    QWidget *parent = nullptr);

    void setCashier(const QString &cashier);
    QString cashier() const { return _cashier; }
    MonthSwitch *monthSwitch() const { return _switch; }
    // The shifts shown under the chips, in order.
    QList<ReportShiftRow> shown() const;

private:
    QWidget *build(const MonthShifts &month);
    void fill();

    QString _cashier;
    Hooks _hooks;
    std::optional<MonthShifts> _data;
    MonthSwitch *_switch;
    AsyncView *_view;
    QPointer<QWidget> _body;
    Stats *_stats = nullptr;
    QWidget *_chipsHost = nullptr;
    PageTabs *_chips = nullptr;
    QList<QPair<QString, QString>> _chipTabs;
    QWidget *_empty = nullptr;
    LazyGrid *_list = nullptr;
};

// The page of one shift, shown instead of the tabbed reports page.
class ShiftDetailPage : public KitPage {
    Q_OBJECT
public:
    ShiftDetailPage(qint64 number, std::function<void()> back, QWidget *parent = nullptr);
    qint64 number() const { return _number; }
    QString subtitle() const { return _subtitle->text(); }
    AsyncView *view() const { return _view; }

private:
    QWidget *build(const ShiftReport &report);

    qint64 _number;
    QLabel *_subtitle;
    AsyncView *_view;
};
