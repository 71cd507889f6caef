#pragma once
// Shown in place of the shift's pages while no shift is open: how the last
// shift ended, and for those who may, the drawer count and "Открыть смену"
// (a SheetForm in the page: busy, the error line and Enter are the form's).

#include <QPointer>
#include <QWidget>

#include <optional>

#include <qcoro/qcorotask.h>

#include "core/data/shift_state.h"
#include "widgets/kit_page.h"
#include "widgets/sheet_form.h"

class MoneyField;
class QLabel;
class TlCard;

class OpenShiftView : public KitPage {
    Q_OBJECT
public:
    explicit OpenShiftView(QWidget *parent = nullptr);

    // Null until the employee may open a shift.
    MoneyField *count() const { return _count; }
    bool busy() const;
    std::optional<QString> error() const;

    // What the count starts as for a club default of the opening cash: the
    // grouped digits when above 0, else empty.
    static QString initialCount(qint64 defaultOpeningCash);
    // What the count starts as: what the last shift left in the drawer, as
    // its close counted it; before the club's first close, the default.
    static QString startCount(const std::optional<ClosedShift> &lastClosed, qint64 defaultOpeningCash);
    // The grey line under the title for the last closed shift (none: the
    // club's first shift).
    static QString lastClosedLine(const std::optional<ClosedShift> &lastClosed, bool withCash = true);
    // The amber line under the count when it differs from what the last
    // shift left in the drawer; empty when it matches or nothing is known.
    static QString leftNote(const std::optional<ClosedShift> &lastClosed, const QString &count);

    // The button's action (and Enter's in the count); nothing while busy.
    void open();

private:
    void sync();
    void buildCountBlock();
    void syncLeftNote();
    // An untouched count follows what it starts as.
    void seedCount();
    QCoro::Task<std::optional<Refusal>> send();

    TlCard *_card;
    QLabel *_lastLine;
    QLabel *_noRight;
    SheetForm *_countBlock = nullptr;
    MoneyField *_count = nullptr;
    QLabel *_leftNote = nullptr;
    bool _countSeeded = false;
    bool _countTyped = false;
};
