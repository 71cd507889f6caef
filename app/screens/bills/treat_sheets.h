#pragma once
// The sheets that close prepaid bills or take lines out of a bill: closing
// a treat when the guest leaves, writing off a deposit or a treat (the guest
// stays, leaves, or leaves the rest in the club), and removing a bar line or
// a time line. The sums are taken from the bill as it was when the sheet
// opened. Writes that book carry one clientId per opened sheet.

#include <QPointer>

#include <memory>

#include "core/data/bill_writes.h"
#include "core/data/bills.h"
#include "widgets/sheet_form.h"

class FloatingField;
class KV;
class PickChips;
class QLabel;
class Stepper;

// The guest leaves a treat: closed without money, its rest kept or not.
class TreatSheet : public SheetForm {
    Q_OBJECT
public:
    TreatSheet(Tab tab, QWidget *context, QWidget *parent = nullptr);
    bool keep() const { return _keep; }

private:
    QCoro::Task<std::optional<Refusal>> save();
    void sync();

    Tab _tab;
    QPointer<QWidget> _context;
    qint64 _rest;
    bool _over;
    bool _keep = false;
    PickChips *_chips = nullptr;
    FloatingField *_comment = nullptr;
    QLabel *_note = nullptr;
};

// "Списать": while the guest stays the taken is written off the deposit or
// treat; when the guest leaves a treat closes, and a deposit goes on to the
// payment form (leaving is set; the opener opens it).
class WriteoffSheet : public SheetForm {
    Q_OBJECT
public:
    enum class Mode { Stay, Off, Keep };
    WriteoffSheet(Tab tab, QWidget *context, std::shared_ptr<bool> leaving, QWidget *parent = nullptr);

    Mode mode() const { return _mode; }
    QString clientId() const { return _clientId; }

private:
    QCoro::Task<std::optional<Refusal>> save();
    void setMode(Mode mode);

    Tab _tab;
    QPointer<QWidget> _context;
    std::shared_ptr<bool> _leaving;
    PrepayFigures _f;
    QString _clientId;
    Mode _mode;
    KV *_now = nullptr;
    PickChips *_chips = nullptr;
    FloatingField *_comment = nullptr;
    QLabel *_note = nullptr;
};

// Takes a bar line (some or all of its pieces) or a time line off the bill.
class RemoveLineSheet : public SheetForm {
    Q_OBJECT
public:
    RemoveLineSheet(Tab tab, BarLine line, QWidget *parent = nullptr);
    RemoveLineSheet(Tab tab, TimeLine line, QWidget *parent = nullptr);

    QString clientId() const { return _removal.clientId; }

private:
    QCoro::Task<std::optional<Refusal>> save();
    void addNote(const QString &text);

    Tab _tab;
    LineRemoval _removal;
    Stepper *_stepper = nullptr;
};
