#pragma once
// The section "acc", the page "1С": one month of bookkeeping at a time: the
// current day and what its split would be, the last split, the month's
// income, expenses and the owner's takings, every day with the state of its
// split (a tap opens the day sheet), and the split's two settings.
//
// Each month is its own provider, read when the month is first shown and
// again after a save or a re-split; nothing polls. The settings fields are
// the page's own: filled once from the first month that has them, they keep
// what the user typed across months and reloads.

#include <QDate>
#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

#include "core/data/acc.h"
#include "widgets/kit_page.h"

class AsyncView;
class Btn;
class MoneyField;
class MonthSwitch;
class QVBoxLayout;
class TitledCard;

// One day of the month's list: everything on one line from 600 wide,
// otherwise the income over its split, with the status pill at the right.
class AccDayLine : public QWidget {
    Q_OBJECT
public:
    AccDayLine(const AccDay &day, std::function<void()> onTap, QWidget *parent = nullptr);
    bool wideLayout() const { return _wideShown; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void place(int width);
    QWidget *_wide;
    QWidget *_narrow;
    std::function<void()> _onTap;
    bool _wideShown = false;
};

// Everything under the month switch but the settings card, brought to a new
// month's data in place.
class AccBody : public QWidget {
    Q_OBJECT
public:
    explicit AccBody(std::function<void(const AccDay &)> openDay, QWidget *parent = nullptr);
    void setData(const AccMonth &month);

private:
    std::function<void(const AccDay &)> _openDay;
    QVBoxLayout *_column;
};

class AccScreen : public KitPage {
    Q_OBJECT
public:
    explicit AccScreen(QWidget *parent = nullptr);

    QDate month() const { return _month; }
    QString period() const { return Acc::period(_month); }
    void step(int delta);
    void openDay(const AccDay &day);
    void save();
    bool filled() const { return _filled; }
    MonthSwitch *monthSwitch() const { return _switch; }

private:
    void showMonth();
    void syncSettings();
    void fill(const AccMonth &month);
    QDate clubMonthNow() const;

    QDate _month;
    bool _filled = false;
    MonthSwitch *_switch;
    QWidget *_holder;
    QVBoxLayout *_holderLayout;
    QPointer<AsyncView> _view;
    TitledCard *_settings;
    MoneyField *_keep;
    MoneyField *_ownerMax;
    Btn *_save;
};
