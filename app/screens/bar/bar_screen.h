#pragma once
// The bar section: the cashier sells goods at the counter (paid one way or
// split), the bartender records what lounge guests took. Category tabs and
// a search over the tiles; the cart stands beside them in a wide window and
// opens in a sheet from a floating button ("openCart") in a narrow one.
// "Итоги смены" opens the bar's view of the shift.
//
// The cart's clientId is made when the screen opens and renewed only after a
// booked submit, so a submit repeated after a failure cannot book twice.

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

class AsyncView;
class BarCart;
class Btn;
class FloatingField;
class OrderPanel;
class PageTabs;
class QLabel;
class QHBoxLayout;
class QScrollArea;
class QSpacerItem;
class Showcase;

class BarScreen : public QWidget {
    Q_OBJECT
public:
    explicit BarScreen(QWidget *parent = nullptr);

    BarCart *cart() const { return _cart; }
    Showcase *showcase() const { return _showcase; }
    bool lounge() const;
    bool wideLayout() const { return _wide; }

    // Posts the cart: a lounge record for the bartender, a sale otherwise.
    // Returns when the request and what follows it have ended; never throws.
    QCoro::Task<> submit();
    // The narrow layout's cart sheet.
    void openCart();
    // The bar's view of the shift in its sheet.
    void openShift();

protected:
    void resizeEvent(QResizeEvent *) override;

private:
    void syncProducts();
    void syncShowcase();
    void syncLayout();
    void placeFloat();

    BarCart *_cart;
    QString _category = QStringLiteral("all");
    QString _query;
    bool _wide = true;
    QLabel *_title;
    PageTabs *_tabs;
    FloatingField *_search;
    QHBoxLayout *_tools;
    QSpacerItem *_toolsGap;
    QLabel *_closedLine;
    AsyncView *_body;
    QScrollArea *_scroll;
    Showcase *_showcase;
    QWidget *_side;
    OrderPanel *_panel;
    Btn *_float;
};
