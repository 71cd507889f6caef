#pragma once
// The sheets on wage bills: paying one closed shift's bill (with releasing
// an advance it withholds), a wage added by hand, and the correction of a
// payment booked as drawer cash that went by Kaspi.

#include <QPointer>

#include "core/data/wage_writes.h"
#include "widgets/sheet_form.h"

class QComboBox;
class QVBoxLayout;

class PayWagesSheet : public SheetForm {
    Q_OBJECT
public:
    // context hears the toasts; today is the club's date.
    PayWagesSheet(QWidget *context, const WageBill &bill, const Wages &payload,
                  QDate clubToday = QDate(), QWidget *parent = nullptr);
    const WagePayDraft &draft() const { return _draft; }
    DayRange dayRange() const { return wageDayRange(_bill, _draft.day, _today); }
    // A picked day or document, as the picker would hand it.
    void setDay(QDate day);
    void addDoc(const PickedDoc &doc);

private:
    QCoro::Task<std::optional<Refusal>> send();
    QCoro::Task<> release(Wage wage);
    QCoro::Task<> pickDay();
    QCoro::Task<> pickFile();
    void rebuildChoices();

    QPointer<QWidget> _context;
    WageBill _bill;
    std::optional<WageDrawer> _drawer;
    QDate _today;
    WagePayDraft _draft;
    QWidget *_choices = nullptr;
    QVBoxLayout *_choicesColumn = nullptr;
    bool _releasing = false;
};

class AddWageSheet : public SheetForm {
    Q_OBJECT
public:
    AddWageSheet(const Wages &payload, QWidget *parent = nullptr);
    const WageManualDraft &draft() const { return _draft; }

private:
    // Offers the chosen shift's people and takes the first one's place.
    void offerPeople();
    void takePerson(int index);
    Wages _payload;
    QList<WageStaff> _people;
    QComboBox *_emp = nullptr;
    QComboBox *_role = nullptr;
    WageManualDraft _draft;
};

class FixKaspiSheet : public SheetForm {
    Q_OBJECT
public:
    explicit FixKaspiSheet(const WageBill &bill, QWidget *parent = nullptr);
    const WageFixDraft &draft() const { return _draft; }

private:
    WageFixDraft _draft;
};

// Open the sheets over context (none waits).
void payWages(QWidget *context, const WageBill &bill, const Wages &payload);
// With no closed shift at all: a toast and no sheet.
void addWage(QWidget *context, const Wages &payload);
void fixKaspi(QWidget *context, const WageBill &bill);
