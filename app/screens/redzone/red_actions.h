#pragma once
// Every action on the red zone's unpaid bills: the sheet of one bill and of
// one guest's bills, and the write forms (payment, forgive, Langame marks,
// phone, cancel a payment, the owner's delete). The screen makes one with its
// page as the context and its reload as onChanged, and hands it the last
// answer; a sheet keeps the answer it was opened with.
//
// The sheets chain: a button that leads elsewhere closes its sheet first, so
// at most one sheet stands open.

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

#include "core/data/redzone.h"

class SheetForm;

class RedActions : public QObject {
    Q_OBJECT
public:
    RedActions(QWidget *context, std::function<void()> onChanged, QObject *parent = nullptr);

    QWidget *context() const { return _context; }
    void setData(const RedzoneState &data) { _data = data; }
    const RedzoneState &data() const { return _data; }

    bool isOwner() const { return _data.isOwner; }
    bool canFix() const { return _data.canFix; }
    // Forgiving is open to canTreat and to canFix alike.
    bool canTreat() const { return _data.canTreat || _data.canFix; }

    QCoro::Task<> detail(Debt bill);
    QCoro::Task<> group(QList<Debt> bills);
    QCoro::Task<> pay(QList<Debt> bills);
    QCoro::Task<> treat(QList<Debt> bills);
    QCoro::Task<> undo(Debt bill, RedPayment payment);
    QCoro::Task<> lg(Debt bill);
    QCoro::Task<> phone(Debt bill);
    QCoro::Task<> remove(Debt bill);
    // The manual unpaid bill (red_add_form.h) and the debtor's notice
    // (red_notify.h), each in a form of its own.
    QCoro::Task<> add();
    QCoro::Task<> notify(QList<Debt> bills);

    // Shows a write form; one that closed with success runs onChanged.
    QCoro::Task<bool> sheet(QWidget *form);

    // The forms, made apart so tests can reach their fields.
    SheetForm *treatForm(const QList<Debt> &bills);
    SheetForm *undoForm(const Debt &bill, const RedPayment &payment);
    SheetForm *lgForm(const Debt &bill);
    SheetForm *phoneForm(const Debt &bill);
    SheetForm *removeForm(const Debt &bill);
    SheetForm *detailSheet(const Debt &bill);
    SheetForm *groupSheet(const QList<Debt> &bills);

private:
    // Closes the sheet that holds from, then runs next once it has gone.
    void chain(QWidget *from, std::function<void()> next);
    void refuse(const QString &text);

    QPointer<QWidget> _context;
    std::function<void()> _onChanged;
    RedzoneState _data;
};
