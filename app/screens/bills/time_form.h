#pragma once
// Adds PC time to an open bill: a package of the PC's tariff or a plain
// top-up of the guest's balance. The tariff is the one that lists the
// bill's PC; without one the form guesses and lets the cashier pick.
//
// A deposit or treat that no longer covers the line answers OVER_DEPOSIT:
// the bill actions offer a linked bill and the form writes the line there.
// Its keys are made once per form (the line, the spill, the line on the
// spilled bill), and once a spill went through every repeat posts straight
// to that bill: a lost answer never opens a second bill or books twice.

#include <QPointer>

#include <optional>

#include "core/data/bill_writes.h"
#include "core/data/bills.h"
#include "core/data/tariffs.h"
#include "widgets/sheet_form.h"

class FloatingField;
class FieldLabel;
class MoneyField;
class PickChips;
class QLabel;
class QVBoxLayout;
class TabActions;

// The tariff offered for a PC: the first that lists it; else (unmatched) the
// first with packages, else the first; none for an empty list.
struct TariffChoice {
    std::optional<qsizetype> index;
    bool unmatched = false;
    bool operator==(const TariffChoice &) const = default;
};
TariffChoice chooseTariff(const QList<Tariff> &tariffs, const QString &pcId);

// The line's label: "Пополнение баланса", or "Пакет «name»" with " (tariff)"
// when the tariff was guessed and a package chip is still picked.
QString timeLabel(bool topup, const QString &name, const std::optional<QString> &tariffName, bool unmatched,
                  bool packagePicked);

class TimeForm : public SheetForm {
    Q_OBJECT
public:
    TimeForm(Tab tab, TabActions *actions, QWidget *parent = nullptr);

    bool topup() const { return _topup; }
    bool tariffsLoaded() const { return _loaded; }
    QString clientId() const { return _clientId; }
    // The line as it would be sent now.
    QString label() const;

Q_SIGNALS:
    // The tariffs arrived (also an empty list); a failed load says nothing.
    void tariffsArrived();

private:
    QCoro::Task<> load();
    QCoro::Task<std::optional<Refusal>> save();
    void setTopup(bool topup);
    void pickTariff(qsizetype index);
    void pickPackage(const TariffPackage &package);
    void rebuild();
    const Tariff *tariff() const;

    Tab _tab;
    QPointer<TabActions> _actions;
    QString _clientId;
    QString _spillKey;
    QString _spillLineKey;
    std::optional<QString> _spilledTo;

    bool _topup = false;
    bool _loaded = false;
    QList<Tariff> _tariffs;
    std::optional<qsizetype> _tariff;
    bool _unmatched = false;
    std::optional<qint64> _package;

    PickChips *_mode;
    QWidget *_packagePart;
    QWidget *_chips;
    QVBoxLayout *_chipsLayout;
    FloatingField *_name;
    QWidget *_topupChips;
    QVBoxLayout *_topupLayout;
    FieldLabel *_amountLabel;
    MoneyField *_amount;
};
