#pragma once
// The bar's cart: its lines with minus and plus, the total ("orderTotal"),
// the guest of a lounge record or the way of payment (chips "pay_<method>",
// "Раздельно" with the split editor when the club takes two or more), and
// the submit button ("barSubmit"). It edits the shared BarCart; the screen
// does the posting.

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

class BarCart;
class Btn;
class FloatingField;
class MoneyText;
class PickChips;
class QLabel;
class QVBoxLayout;
class SplitPay;

class OrderPanel : public QWidget {
    Q_OBJECT
public:
    using Submit = std::function<QCoro::Task<>()>;
    OrderPanel(BarCart *cart, Submit submit, QWidget *parent = nullptr);

    Btn *submitButton() const { return _submit; }
    SplitPay *splitPay() const { return _splitPay; }

Q_SIGNALS:
    // The cart was emptied from here (a minus on the last piece, "Очистить").
    void emptied();
    // A submit started here has ended, well or not.
    void submitted();

private:
    void refresh();
    void refreshSubmit();
    void rebuildLines();
    QCoro::Task<> runSubmit();

    QPointer<BarCart> _cart;
    Submit _onSubmit;
    QLabel *_title;
    Btn *_clear;
    QWidget *_lines;
    QVBoxLayout *_linesLayout;
    QString _linesShown; // what the lines were built from
    MoneyText *_total;
    QLabel *_tooMuch;
    FloatingField *_guest = nullptr;
    PickChips *_chips = nullptr;
    QWidget *_splitHolder = nullptr;
    QVBoxLayout *_splitLayout = nullptr;
    SplitPay *_splitPay = nullptr;
    Btn *_submit;
};
