#pragma once
// The red zone's tab of treats: what the club let guests have without money,
// newest first. A forgiven debt opens its bill's sheet; a treat deposit
// ("treatTab_<id>") opens a sheet of what the guest took and who decided.

#include <QPointer>

#include <functional>

#include "core/data/redzone_goods.h"
#include "widgets/page_blocks.h"

class SheetForm;

class TreatHistory : public Block {
    Q_OBJECT
public:
    // The lists as the search left them; onDetail opens a forgiven debt, and
    // the deposit's sheet stands over sheetContext (this view when none).
    TreatHistory(const QList<Debt> &forgiven, const QList<TreatDeposit> &deposits,
                 std::function<void(const Debt &)> onDetail, QWidget *sheetContext = nullptr,
                 QWidget *parent = nullptr);

    static QString forgivenNote(const Debt &debt);
    static QString depositNote(const TreatDeposit &deposit);
    // "Санжар · +7 701 …" or the name alone.
    static QString whoOf(const QString &guest, const QString &phone);
    // The facts of one treat deposit; it only closes.
    static SheetForm *depositSheet(const TreatDeposit &deposit);

private:
    QPointer<QWidget> _sheetContext;
};
