#pragma once
// The director's takings and treats: goods from the bar, cash from the drawer
// or bonuses for a guest, recorded without a sale so the owner's report shows
// what left the club, how much and when.
//
// The sheet makes its clientId once when it opens; every attempt sends the
// same one until an attempt succeeds, so a retry after a lost answer cannot
// record the take twice.

#include <QPointer>

#include <qcoro/qcorotask.h>

#include <optional>

#include "core/data/cash_adjust.h"
#include "core/data/employees.h"
#include "core/data/products.h"
#include "widgets/sheet_form.h"

class FloatingField;
class MoneyField;
class PickChips;
class ProductPicker;
class QComboBox;
class QLabel;
class QLineEdit;

class OwnerTakeSheet : public SheetForm {
    Q_OBJECT
public:
    // staff: the people who may be named as the taker (see choosable()).
    OwnerTakeSheet(bool treat, QList<Product> products, QList<Employee> staff, std::optional<qint64> chosen,
                   QWidget *context, QWidget *parent = nullptr);

    bool treat() const { return _treat; }
    QString kind() const { return _kind; }
    QString clientId() const { return _clientId; }
    // What the form holds when submitted; the check and the request read
    // only this.
    OwnerTake typed() const;

    // The owners and managers at work, in the server's order.
    static QList<Employee> choosable(const QList<Employee> &all);
    // The signed-in employee when listed, else the first, else nobody.
    static std::optional<qint64> preChosen(const QList<Employee> &staff, std::optional<qint64> me);

private:
    void setKind(const QString &kind);
    void showSums();
    QCoro::Task<std::optional<Refusal>> save();

    bool _treat;
    QString _kind = QStringLiteral("goods");
    QList<Product> _products;
    PickedGoods _picked;
    QPointer<QWidget> _context;
    QString _clientId;

    PickChips *_kinds;
    QComboBox *_who = nullptr;
    FloatingField *_guest = nullptr;
    FloatingField *_note;
    QWidget *_goods;
    QLineEdit *_search;
    ProductPicker *_picker;
    QLabel *_sums;
    QWidget *_money;
    MoneyField *_amount;
    FloatingField *_pc = nullptr;
};

// Loads the products and the people first; a failed load is shown as a toast
// and opens nothing. Completes when the sheet closes; never throws.
QCoro::Task<> showOwnerTake(QWidget *context, bool treat);
