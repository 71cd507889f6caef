#pragma once
// The sheets on advances: giving one, writing a debt off (from an unpaid
// wage or as money returned) with its automatic deduction switch, the
// history of every advance, and cancelling one nothing was written off from.

#include <QPointer>

#include "core/data/wage_writes.h"
#include "widgets/sheet_form.h"

class AsyncView;
class LazyGrid;
class PickChips;
class QLabel;
class QLineEdit;
class WrapCheck;

class GiveAdvanceSheet : public SheetForm {
    Q_OBJECT
public:
    explicit GiveAdvanceSheet(const Advances &payload, QWidget *parent = nullptr);
    const AdvanceDraft &draft() const { return _draft; }
    QString noteText() const;

private:
    AdvanceDraft _draft;
    std::optional<WageDrawer> _drawer;
    QLabel *_note;
};

class ManageAdvanceSheet : public SheetForm {
    Q_OBJECT
public:
    ManageAdvanceSheet(QWidget *context, const OpenAdvance &entry, QWidget *parent = nullptr);
    const HoldDraft &draft() const { return _draft; }
    bool autoOn() const { return _auto; }

private:
    QCoro::Task<std::optional<Refusal>> send();
    QCoro::Task<> flipAuto(bool on);
    void choose(const QString &how, std::optional<qint64> wageId);
    void syncChoice();

    QPointer<QWidget> _context;
    OpenAdvance _entry;
    HoldDraft _draft;
    bool _auto;
    bool _flipping = false;
    WrapCheck *_toggle;
    QLabel *_toggleLine;
    PickChips *_chips;
    QLineEdit *_amount;
    QLabel *_note;
};

// The history of every advance given; follows the advances while open.
class AdvancesHistory : public QWidget {
    Q_OBJECT
public:
    explicit AdvancesHistory(QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    AsyncView *_view;
    QWidget *_inner;
};

// One advance of the history.
class AdvanceHistRow : public QWidget {
    Q_OBJECT
public:
    explicit AdvanceHistRow(const Advance &advance, QWidget *parent = nullptr);
    // The grey lines under the name, in order.
    static QStringList lines(const Advance &advance);

protected:
    void paintEvent(QPaintEvent *) override;
};

class CancelAdvanceSheet : public SheetForm {
    Q_OBJECT
public:
    explicit CancelAdvanceSheet(const Advance &advance, QWidget *parent = nullptr);

private:
    AdvanceCancelDraft _draft;
};

// Open the sheets over context (none waits).
void giveAdvance(QWidget *context, const Advances &payload);
void manageAdvance(QWidget *context, const OpenAdvance &entry);
void advancesHistory(QWidget *context);
