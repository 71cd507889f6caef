#pragma once
// «Что это было?»: what a payment of the shift really was, or what a
// Langame cash-out was taken for. The sheet is built again on every choice;
// what was typed or chosen stays in the draft, and the body sends only what
// the final type asks for. No clientId: a repeat sets the same mark.

#include <QList>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include "core/data/bills.h"
#include "core/data/cash_history.h"
#include "widgets/sheet_form.h"

class QVBoxLayout;

class MarkSheet : public SheetForm {
    Q_OBJECT
public:
    // takers: who may have taken money; bills: the open bills at hand.
    MarkSheet(const ShiftPay &row, const Labels &reasons, const QStringList &takers, const QList<Tab> &bills,
              QWidget *parent = nullptr);

    const MarkDraft &draft() const { return _draft; }
    static QString title(const ShiftPay &row);
    static QString subtitle(const ShiftPay &row);

private:
    void rebuild();
    void choose(const std::function<void()> &change);

    MarkDraft _draft;
    Labels _reasons;
    QStringList _takers;
    QList<Tab> _bills;
    QWidget *_fields;
    QVBoxLayout *_column;
};

// Reads who may have taken money and the open bills, then opens the sheet
// over context's page (nothing when the page went meanwhile); a failed read
// of the employees is told by a toast. Completes when the sheet closes.
QCoro::Task<> showMark(QWidget *context, ShiftPay row, ShiftHistory history);
