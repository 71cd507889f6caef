#pragma once
// Goods of a bar payment taken back and other goods given instead; the
// difference is paid by the guest or given back in cash. The shift's
// payment history opens it for a bar payment.
//
// One clientId per opened form, renewed only after a success.

#include <QList>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

#include "core/data/pay_method.h"
#include "core/data/products.h"
#include "core/data/cash_adjust.h"
#include "widgets/sheet_form.h"

class KV;
class PickChips;
class ProductPicker;
class QLineEdit;
class QVBoxLayout;
class Stepper;

class ExchangeSheet : public SheetForm {
    Q_OBJECT
public:
    ExchangeSheet(ExchangeRow row, QList<Product> products, QWidget *context, QWidget *parent = nullptr);

    // The objectName of each line's plus button: "backPlus_" + name, and
    // for a later line of the same name "#2", "#3" … after it.
    static QStringList plusKeys(const QList<ReturnLine> &lines);
    // Over the picked goods, count × price; nothing past what money can be
    // (shown as «—", and the exchange is refused).
    std::optional<qint64> takeSum() const;
    // Over the lines, what the units given back are worth.
    qint64 backSum() const;
    // takeSum − backSum: above 0 the guest pays, below 0 gets cash back;
    // nothing without a takeSum.
    std::optional<qint64> difference() const;
    // The method sent: the chosen one while the guest pays extra, else cash.
    QString method() const;

    QString clientId() const { return _clientId; }
    const QList<ReturnLine> &lines() const { return _lines; }

private:
    QCoro::Task<std::optional<Refusal>> save();
    void showSums();

    ExchangeRow _row;
    QList<Product> _products;
    QPointer<QWidget> _context;
    QString _clientId;
    QList<ReturnLine> _lines;
    PickedGoods _picked;
    QString _method = PayMethod::cash;
    ProductPicker *_picker;
    KV *_back;
    KV *_take;
    QVBoxLayout *_diffSlot;
    KV *_diff = nullptr;
    PickChips *_methods;
    QLineEdit *_note;
};

// Loads the products, then opens the form over context's page; opens
// nothing when the page is gone by then, and shows a failed load as a toast.
QCoro::Task<> showExchange(QWidget *context, ExchangeRow row);
