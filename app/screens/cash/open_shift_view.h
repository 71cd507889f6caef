#pragma once
// Shown in place of the shift's pages while no shift is open: how the last
// shift ended, and for those who may, the drawer count and "Открыть смену".

#include <QPointer>
#include <QWidget>

#include <optional>

#include <qcoro/qcorotask.h>

#include "core/data/shift_state.h"
#include "widgets/kit_page.h"

class MoneyField;
class QLabel;
class QPushButton;
class QVBoxLayout;
class TlCard;

class OpenShiftView : public KitPage {
    Q_OBJECT
public:
    explicit OpenShiftView(QWidget *parent = nullptr);

    // Null until the employee may open a shift.
    MoneyField *count() const { return _count; }
    bool busy() const { return _busy; }
    std::optional<QString> error() const { return _error; }

    // What the count starts as for a club default of the opening cash: the
    // grouped digits when above 0, else empty.
    static QString initialCount(qint64 defaultOpeningCash);
    // The grey line under the title for the last closed shift (none: the
    // club's first shift).
    static QString lastClosedLine(const std::optional<ClosedShift> &lastClosed);

    // The button's action (and Enter's in the count); nothing while busy.
    void open();

private:
    void sync();
    void buildCountBlock();
    QCoro::Task<> _open(qint64 amount);
    void setBusy(bool busy);
    void setError(std::optional<QString> error);

    TlCard *_card;
    QLabel *_lastLine;
    QLabel *_noRight;
    QWidget *_countBlock = nullptr;
    MoneyField *_count = nullptr;
    QLabel *_errorLine = nullptr;
    QPushButton *_button = nullptr;
    bool _busy = false;
    bool _countSeeded = false;
    bool _countTyped = false;
    std::optional<QString> _error;
};
