#pragma once
// The moves sheet: a transfer between the club's wallets, money put in from
// outside, an expense paid from a wallet, or the reconciliation of a wallet
// with its real balance. A transfer to a private wallet or an expense from a
// club wallet asks the back end, 400 ms after the last change, whether the
// amount is safe to take, and shows its advice under the amount.
//
// The sheet keeps its clientId across failed attempts (a repeat after a
// lost answer books once); an advice is shown only while the sheet still
// holds what it asked about.

#include <QPointer>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include "core/data/orvobank.h"
#include "widgets/sheet_form.h"

class FloatingField;
class MoneyField;
class ObAdviceBox;
class QComboBox;
class QLabel;

class ObMoveSheet : public SheetForm {
    Q_OBJECT
public:
    // state: the balances when the sheet opens; wallet: the reconciled one.
    ObMoveSheet(const ObState &state, const QString &kind, const QString &wallet = {}, QWidget *parent = nullptr);

    const ObMove &move() const { return _move; }
    // The advice asked about this amount and these wallets, and its answer.
    struct Asked {
        qint64 amount = 0;
        QString from, to;
        bool operator==(const Asked &) const = default;
    };
    QString adviceText() const { return _advice; }
    bool adviceBad() const { return _bad; }
    const QTimer &askTimer() const { return _askTimer; }
    static constexpr int kAskDelayMs = 400;

    QString preview() const;
    QString balanceLine() const;
    // The warning that the move takes more than its wallet holds; empty otherwise.
    QString shortLine() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void pick(QComboBox *box, const QString &value);
    void changed();
    // The advice step: a timer for money that leaves the club, else no box.
    void ask();
    // Advice is asked for money leaving the club that the wallet holds.
    bool adviceDue() const;
    QCoro::Task<> askNow();
    Asked asked() const;
    void showAdvice();
    QCoro::Task<std::optional<Refusal>> send();

    ObState _state;
    ObMove _move;
    QString _advice;
    bool _bad = false;
    std::optional<Asked> _adviceFor; // the question the shown advice answers
    QTimer _askTimer;
    bool _closed = false;
    QPointer<QWidget> _host; // the sheet whose closing ends the advice
    MoneyField *_amount;
    FloatingField *_note;
    QLabel *_preview = nullptr;
    QLabel *_balance = nullptr;
    QLabel *_short = nullptr; // more than the wallet holds
    ObAdviceBox *_adviceBox;
};
