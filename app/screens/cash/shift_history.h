#pragma once
// The shift section's tab "История смены": every payment of the running
// shift with its totals, filtered by kind and by place. A row says what a
// payment was («Что это?»), gives money back or exchanges a bar sale. The
// filters and the rows already made stay when the payments are read again.

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

#include "core/data/cash_history.h"

class AsyncView;
class InfoCard;
class LazyGrid;
class MoneyStat;
class PageTabs;
class PickChips;
class QLabel;

class ShiftHistoryView : public QWidget {
    Q_OBJECT
public:
    explicit ShiftHistoryView(QWidget *parent = nullptr);

    QString filter() const { return _filter; }
    QString place() const { return _place; }
    void setFilter(const QString &key);
    void setPlace(const QString &key);
    // The rows shown under the filters, in order.
    QList<ShiftPay> shownRows() const;

private:
    QWidget *build(const ShiftHistory &history);
    void setData(const ShiftHistory &history);
    void rebuildList();
    void openMark(const ShiftPay &row);
    void openExchange(const ShiftPay &row);
    void openRefund(const ShiftPay &row);

    QString _filter = PayFilter::all;
    QString _place = PaySrc::all;
    std::optional<ShiftHistory> _shown;

    AsyncView *_view;
    // The view's parts: valid while it stands.
    QPointer<QWidget> _body;
    QList<MoneyStat *> _tiles;
    QWidget *_amber = nullptr;
    QLabel *_amberText = nullptr;
    PageTabs *_filters = nullptr;
    PickChips *_places = nullptr;
    InfoCard *_card = nullptr;
    QLabel *_none = nullptr;
    LazyGrid *_grid = nullptr;
};

// One payment line: time, what with its place and mark, the amount, and
// the buttons the row allows. Calls back with the row for each button.
class ShiftPayRow : public QWidget {
    Q_OBJECT
public:
    ShiftPayRow(const ShiftPay &row, std::function<void(const QString &action, const ShiftPay &)> onAction,
                QWidget *parent = nullptr);
    // The amount's colour and whether it is struck through, by the row's rules.
    static QColor amountColor(const ShiftPay &row);
    static bool struck(const ShiftPay &row);
    static QColor markColor(const ShiftPay &row);

protected:
    void paintEvent(QPaintEvent *) override;
};
