#pragma once
// One open bill as a card of the guest-bills page: who and where, every
// time and bar line with its Langame state, the money on hand and what is
// left to pay or left on the deposit. The card changes nothing itself:
// its controls call the page's TabActions.

#include <QString>

#include "core/data/bills.h"
#include "widgets/tl_card.h"

class TabActions;

// The bar line's second line: its Langame state, then who added how many when.
QString barLineSub(const BarLine &line);
// The second line of the money on hand: part payments, or the deposits.
QString moneySub(const QList<MoneyEntry> &entries, bool parts);
// The header's line of seats ("Сидел: ПК 3 с 19:05 → ПК 7 с 20:10"); empty
// for one seat or none.
QString seatsLine(const Tab &tab);

// The pay button: "Оплатил", or "Оплатил за всех · 2 счёта" / "· 5 счетов".
QString payButtonText(int mates);

class TabCard : public TlCard {
    Q_OBJECT
public:
    // links: every other open bill linked with this one, treats included
    // (linkedOf); the pay button counts those a payment closes (no treats).
    TabCard(const Tab &tab, TabActions *actions, const QList<Tab> &links, QWidget *parent = nullptr);
    const Tab &tab() const { return _tab; }

private:
    Tab _tab;
};
