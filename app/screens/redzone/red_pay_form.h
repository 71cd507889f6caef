#pragma once
// Money for one or several unpaid bills of one guest: how much the guest
// brought, how (one method or split over the four), and for cash what was
// handed over. The back end books it into the running shift and spends it on
// the listed bills oldest first.
//
// The form makes its clientId once when it opens; every attempt sends the
// same one, so a repeat after a lost answer cannot book twice.

#include <QPointer>

#include <qcoro/qcorotask.h>

#include <optional>

#include "core/data/redzone.h"
#include "core/split.h"
#include "widgets/sheet_form.h"

class MoneyField;
class PickChips;
class QLabel;
class SplitPay;

class RedPayForm : public SheetForm {
    Q_OBJECT
public:
    // context: the page that opened it (the toast and the celebration go there).
    RedPayForm(const QList<Debt> &bills, QWidget *context, QWidget *parent = nullptr);

    QString clientId() const { return _clientId; }
    qint64 left() const { return _left; }
    QString method() const { return _method; }
    void setMethod(const QString &method);
    MoneyField *amountField() const { return _amount; }
    MoneyField *givenField() const { return _given; }
    SplitPay *split() const { return _split; }

    // The local rules in their order; the first that fails gives the text.
    struct Input {
        qint64 amount = 0;
        qint64 left = 0;
        QString method;
        qint64 given = 0;
        qint64 splitSum = 0;
    };
    static std::optional<QString> check(const Input &in);
    // The request body.
    static QJsonObject body(const QString &clientId, const QList<Debt> &bills, const Input &in, const SplitParts &parts);
    // The toast after the answer.
    static QString doneText(const QString &guest, qint64 amount, qint64 leftAfter, qint64 change, bool several);

private:
    QCoro::Task<std::optional<QString>> save();
    Input input() const;
    void redraw();

    QList<Debt> _bills;
    QPointer<QWidget> _context;
    QString _clientId;
    qint64 _left = 0;
    bool _several = false;
    QString _method = QStringLiteral("CASH");
    MoneyField *_amount;
    QLabel *_amountNote;
    PickChips *_methods;
    QWidget *_cashBox;
    MoneyField *_given;
    QLabel *_givenNote;
    QWidget *_splitBox;
    SplitPay *_split;
    QLabel *_splitNote;
};
