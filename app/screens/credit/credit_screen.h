#pragma once
// The section "credit", the page "Кредит": what is left to repay over all the
// club's credits and instalments, the button that adds one, a notice while
// Orvo Bank accounting has not started, and one card per credit in the
// server's order.
//
// The credits are read when the page is built and again after each write of
// the section (no poll); F5 reads them again. A first read that fails shows
// the error alone, in red.

#include <QHash>
#include <QPointer>

#include "core/data/credits.h"
#include "widgets/kit_page.h"

class AsyncView;
class Loan;
class QLabel;
class QVBoxLayout;

class CreditScreen : public KitPage {
    Q_OBJECT
public:
    explicit CreditScreen(QWidget *parent = nullptr);

    // The card of a credit, while it stands.
    Loan *loan(const QString &id) const { return _loans.value(id); }

private:
    QWidget *build(const Credits &credits);
    void setData(const Credits &credits);

    AsyncView *_view;
    QLabel *_debts = nullptr;
    QWidget *_bankNotice = nullptr;
    QWidget *_empty = nullptr;
    QVBoxLayout *_list = nullptr;
    QHash<QString, QPointer<Loan>> _loans;
};
