#pragma once
// Closes a bill by taking the money for it: the bill alone, or with its
// linked mates in one payment by the paying guest. Deposits on any of them
// are spent first; the rest is paid by one method or split over several;
// cash shows the change; a deposit left over goes back to the guest or
// stays in the club. The server books; the form checks the sums and sends
// the choices, to the paying bill only.
//
// The sums are fixed when the form opens. The payment carries no clientId:
// the server refuses to pay a closed bill twice.

#include <QJsonObject>
#include <QStringList>

#include "core/data/bill_answers.h"
#include "core/data/bills.h"
#include "widgets/sheet_form.h"

class MoneyField;
class PickChips;
class QLabel;

// The split fields, in the order they are shown and sent.
inline const QStringList &splitKeys()
{
    static const QStringList keys{QStringLiteral("CASH"), QStringLiteral("BANK"), QStringLiteral("POS"),
                                  QStringLiteral("FREEDOM")};
    return keys;
}

struct PayFigures {
    int bills = 1;
    bool depositBill = false;
    qint64 total = 0;
    qint64 deposits = 0;
    qint64 cover = 0; // paid from deposits
    qint64 due = 0;   // what the guest pays now
    qint64 rest = 0;  // deposit money left over
    bool group() const { return bills > 1; }
    bool operator==(const PayFigures &) const = default;
};
PayFigures payFigures(const Tab &tab, const QList<Tab> &mates);

// The cashier's choices.
struct PayChoice {
    QString method = QStringLiteral("CASH");
    QString received;     // "Гость дал наличными"
    QStringList split{QString(), QString(), QString(), QString()}; // splitKeys() order
    bool keepDeposit = false;

    qint64 receivedAmount() const { return parseOr0(received); }
    qint64 typed() const;
    static qint64 parseOr0(const QString &text);
};

QString payTitle(const Tab &tab, const QList<Tab> &mates);
QString paySubmitLabel(const PayFigures &f, bool keepDeposit);
// The first rule the choice breaks.
std::optional<QString> payRefusal(const PayFigures &f, const PayChoice &c);
QJsonObject payBody(const PayFigures &f, const PayChoice &c);
// The toast from the server's answer.
QString payToast(const Tab &tab, const PayFigures &f, const PayAnswer &answer);

class PayForm : public SheetForm {
    Q_OBJECT
public:
    PayForm(Tab tab, QList<Tab> mates, QWidget *parent = nullptr);

    const PayFigures &figures() const { return _f; }
    const PayChoice &choice() const { return _c; }

private:
    QCoro::Task<std::optional<QString>> save();
    void sync();

    Tab _tab;
    QList<Tab> _mates;
    PayFigures _f;
    PayChoice _c;
    QWidget *_methodPart = nullptr;
    PickChips *_methods = nullptr;
    QWidget *_cashPart = nullptr;
    QLabel *_change = nullptr;
    QWidget *_splitPart = nullptr;
    QLabel *_typed = nullptr;
    PickChips *_restChips = nullptr;
};
