#pragma once
// The director's takings and treats: goods from the bar, cash from the drawer
// or bonuses for a guest, recorded without a sale so the owner's report shows
// what left the club, how much and when.
//
// The sheet makes its clientId once when it opens; every attempt sends the
// same one until an attempt succeeds, so a retry after a lost answer cannot
// record the take twice.

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <optional>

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
    // What the form holds when submitted; the checks and the request read
    // only this.
    struct Typed {
        bool treat = false;
        QString kind; // goods, cash or bonus
        std::optional<qint64> whoId;
        QString guest;
        QString note;
        QString amountText;
        QString pcText;
        QJsonArray items; // the picked goods, in picking order
    };

    // staff: the people who may be named as the taker (see choosable()).
    OwnerTakeSheet(bool treat, QList<Product> products, QList<Employee> staff, std::optional<qint64> chosen,
                   QWidget *context, QWidget *parent = nullptr);

    bool treat() const { return _treat; }
    QString kind() const { return _kind; }
    QString clientId() const { return _clientId; }
    Typed typed() const;

    // The owners and managers at work, in the server's order.
    static QList<Employee> choosable(const QList<Employee> &all);
    // The signed-in employee when listed, else the first, else nobody.
    static std::optional<qint64> preChosen(const QList<Employee> &staff, std::optional<qint64> me);
    // The local checks in their order; the first that fails gives the text.
    static std::optional<QString> check(const Typed &typed);
    // The adjustment's fields (without clientId).
    static QJsonObject fields(const Typed &typed);
    // The reminder shown after the record, when Langame needs a hand.
    static std::optional<QString> hint(bool treat, const QString &kind);

private:
    void setKind(const QString &kind);
    void showSums();
    QCoro::Task<std::optional<QString>> save();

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
