#pragma once
// The wages of closed shifts: the card of unpaid bills (on the home in its
// compact form, on the invoices page whole) and the list of paid ones.
// Both watch wagesProvider; the sheets they open are wage_sheets.h's.

#include <QWidget>

#include "core/data/wages.h"
#include "widgets/cards.h"

class AsyncView;
class LazyGrid;

// The unpaid bills as one card; nothing while the wages load, failed, may
// not be paid by this user, or (compact) are all paid.
class WagesCard : public QWidget {
    Q_OBJECT
public:
    explicit WagesCard(bool compact, QWidget *parent = nullptr);
    bool compact() const { return _compact; }
    // Whether a payload would show as a card here.
    static bool shows(const Wages &wages, bool compact);

private:
    bool _compact;
    AsyncView *_view;
};

// The card itself, updated in place on every new payload.
class WagesCardView : public InfoCard {
    Q_OBJECT
public:
    WagesCardView(const Wages &wages, bool compact, QWidget *parent = nullptr);
    // False when the card must be made anew (the count in its title changed).
    bool setData(const Wages &wages);
    static QString titleFor(const Wages &wages);
    // A bill's grey line: "Алия (Кассир) ₸ 8 000 · Тимур (Оператор) ₸ 7 000".
    static QString linesText(const WageBill &bill);

private:
    bool _compact;
    qsizetype _count;
    QWidget *_rows = nullptr;
    QLabel *_sum;
    Wages _wages;
};

// One paid bill: its lines, how it was paid, the receipts and the correction.
class WagePaidCard : public InfoCard {
    Q_OBJECT
public:
    explicit WagePaidCard(const WageBill &bill, QWidget *parent = nullptr);
};

// The paid bills, as many as the page scrolls to.
class WagesPaidList : public QWidget {
    Q_OBJECT
public:
    explicit WagesPaidList(QWidget *parent = nullptr);

private:
    void fill(LazyGrid *grid, const Wages &wages);
    AsyncView *_view;
};
