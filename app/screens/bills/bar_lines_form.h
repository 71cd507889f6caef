#pragma once
// Bar goods onto an open bill: a search ("barSearch") over the products on
// sale, the first 60 rows ("tabProduct_<id>") with minus, count and plus,
// posted as the bill's item lines in the order they were first picked.
//
// One clientId per opened form, kept across failures. A deposit or treat
// that no longer covers the goods (OVER_DEPOSIT) goes to the bill actions'
// overflow, which may open a linked bill; once it has, a repeated submit
// posts straight there under the same key, so the goods never spill twice
// or book twice.

#include <QPointer>

#include <functional>
#include <optional>

#include "core/data/bill_writes.h"
#include "core/data/bills.h"
#include "core/data/products.h"
#include "widgets/sheet_form.h"

class FloatingField;
class QScrollArea;
class QVBoxLayout;
class TabActions;

class BarLinesForm : public SheetForm {
    Q_OBJECT
public:
    static constexpr int kMaxRows = 60;

    BarLinesForm(const Tab &tab, TabActions *actions, QWidget *parent = nullptr);

    // The offered products whose name holds the trimmed, lower-cased
    // search, at most the first 60.
    static QList<Product> shown(const QList<Product> &offered, const QString &search);
    QList<qint64> shownIds() const { return _shownIds; }
    const PickedGoods &cart() const { return _cart; }
    QString clientId() const { return _clientId; }
    // Who handles OVER_DEPOSIT: the bill actions' overflow unless set.
    using Retry = std::function<QCoro::Task<LineAnswer>(QString newTabId)>;
    using Overflow = std::function<QCoro::Task<std::optional<QString>>(QWidget *form, Tab tab, OverDeposit over,
                                                                       QString spillKey, Retry retry)>;
    void setOverflow(Overflow overflow) { _overflow = std::move(overflow); }
    // The linked bill the goods went to after a spill, if any.
    std::optional<QString> spilledTo() const { return _spillTab; }

private:
    QCoro::Task<std::optional<Refusal>> save();
    void syncProducts();
    void rebuild();
    void syncSubmit();
    void step(qint64 id, int delta);

    Tab _tab;
    QPointer<TabActions> _actions;
    PickedGoods _cart;
    const QString _clientId;
    const QString _spillKey;
    std::optional<QString> _spillTab;
    QString _spillClientId;
    QList<Product> _offered;
    QString _search;
    FloatingField *_searchField;
    QWidget *_list;
    QVBoxLayout *_listLayout;
    QScrollArea *_scroll;
    QList<qint64> _shownIds;
    Overflow _overflow;
};
