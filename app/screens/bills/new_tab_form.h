#pragma once
// Opens a guest bill: a plain bill the guest pays at the end, or a deposit
// (money left in advance, or a treat from the club). While the name and
// phone are typed it asks the red zone whether the guest owes the club; it
// warns when the PC carries another open bill and lets the cashier free it.
// A second open bill of the same phone is refused by the server (DUP_TAB):
// the form asks whether this is another person and sends again with dupOk.
//
// One clientId per open form: a repeated submit and the dupOk resend carry
// the same key, so one bill is opened however often the cashier presses.

#include <QList>
#include <QPointer>

#include <functional>
#include <optional>

#include "core/data/bill_writes.h"
#include "core/data/bills.h"
#include "core/data/pay_method.h"
#include "core/data/redzone_match.h"
#include "screens/bills/tab_actions.h"
#include "widgets/sheet_form.h"

class FloatingField;
class FieldLabel;
class IntField;
class MoneyField;
class PickChips;
class QCheckBox;
class QLabel;

// A row of amount chips ("₸ 5 000" …); the chip equal to current shows as
// chosen; a tap hands its amount to pick. Shared with the time and deposit forms.
PickChips *amountChips(const QList<qint64> &amounts, std::optional<qint64> current,
                       std::function<void(qint64)> pick);

class NewTabForm : public SheetForm {
    Q_OBJECT
public:
    struct Options {
        bool deposit = false;
        bool treatAllowed = false;
        NewTabPrefill prefill = {};
        // The open bill at a PC (none for none).
        std::function<std::optional<Tab>(std::optional<int>)> busy = {};
    };

    explicit NewTabForm(Options options, QWidget *parent = nullptr);

    QString clientId() const { return _clientId; }
    const QList<RedMatch> &found() const { return _found; }
    // The form's state as the submit reads it.
    NewTabDraft draft() const;

Q_SIGNALS:
    // A red-zone answer landed (or a check emptied the warning).
    void foundChanged();

private:
    QCoro::Task<std::optional<Refusal>> save();
    // Asks the red zone about the name and phone typed; only the newest
    // answer lands.
    void checkRed();
    QCoro::Task<> runCheck(int number, QString guest, QString digits);
    void sync();
    void syncAmountChips();
    std::optional<int> typedPc() const;

    Options _o;
    QString _clientId;
    QString _kind = QStringLiteral("green");
    QString _method = PayMethod::cash;
    bool _freeOld = false;
    QList<RedMatch> _found;
    int _checks = 0;

    FloatingField *_guest;
    FloatingField *_phone;
    QLabel *_red;
    IntField *_pc;
    QCheckBox *_free;
    QWidget *_depositPart = nullptr;
    QLabel *_kindNote = nullptr;
    FieldLabel *_amountLabel = nullptr;
    MoneyField *_amount = nullptr;
    QWidget *_chipsBox = nullptr;
    PickChips *_chips = nullptr;
    QList<qint64> _chipAmounts;
    FloatingField *_reason = nullptr;
    QWidget *_methodPart = nullptr;
};
