#pragma once
// Closing the running shift: the bar recount, every open guest bill marked,
// the cash checklist, the cash count with a reason for a difference and the
// team's wages; then the close, the celebration, the toast and, for anyone
// but the director, the sign-out 1.5 s later so that the next person signs
// in here.
//
// The form follows the shift, the guest bills, the bar recount, the club's
// settings and the close info while it is shown; its own state (marks,
// ticks, typed texts, picked people) survives their reloads and goes with
// the form. The close waits for the bills, for the bar recount where the
// checklist is required, and for a close info on its way; each stands in its
// block's place with a retry while it has not loaded. A close info that
// failed does not hold the shift: after a confirmation the close goes
// without wages.

#include <QMap>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

#include "core/data/bills.h"
#include "core/data/wages.h"
#include "core/refusal.h"

class Block;
class MoneyField;
class ProgressBar;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class SheetForm;
class SourceNotice;
class StepCard;
class WageBlock;

class CloseShiftForm : public QWidget {
    Q_OBJECT
public:
    // popAfter: close the page that holds the form after a successful close.
    explicit CloseShiftForm(bool popAfter, QWidget *parent = nullptr);

    // The checklist (key, label), in order; its size is the counter's total.
    static const QList<QPair<QString, QString>> &checklist();
    static constexpr int signOutDelayMs = 1500;

    bool busy() const;
    std::optional<QString> error() const;
    QString mark(const QString &billId) const { return _marks.value(billId); }

    // The close button's action (and Enter's): the local checks in order,
    // then the close.
    void submit();

Q_SIGNALS:
    // A close succeeded and the holding page should go (popAfter).
    void popRequested();

private:
    void build();
    void sync();
    void syncBar();
    void syncTabs();
    void syncChecks();
    void syncCount();
    void setMark(const QString &billId, const QString &mark);
    // After a refusal: room under the button for what floats over it, and
    // the page scrolled so that the refusal and the button stand clear.
    void clearNotices();
    void edited();
    int checksDone() const;
    bool barOk() const;
    std::optional<Refusal> refusal();
    bool wagesUnavailable() const;
    QCoro::Task<std::optional<Refusal>> attempt();
    QCoro::Task<std::optional<Refusal>> send();
    QWidget *billRow(const OpenBill &bill);

    bool _popAfter;
    bool _done = false; // this form closed the shift
    QMap<QString, QString> _marks;
    QMap<QString, bool> _checks;
    WageEntries _wages;
    std::optional<qint64> _expected; // none: the answer left the drawer's figure out
    QList<OpenBill> _shownBills;
    QString _shownMarks;
    bool _billsShown = false;

    QLabel *_closedLine;
    QWidget *_clearance;
    SheetForm *_form;
    StepCard *_barStep;
    SourceNotice *_barNotice;
    SourceNotice *_tabsNotice;
    SourceNotice *_infoNotice;
    Block *_tabsBlock;
    QLabel *_tabsStatus;
    QVBoxLayout *_tabRows;
    QLabel *_checkCount;
    QCheckBox *_barCheck;
    QWidget *_barGo;
    QMap<QString, QCheckBox *> _checkBoxes;
    ProgressBar *_progress;
    QLabel *_checkNote;
    MoneyField *_counted;
    QLabel *_expectedLabel;
    QLabel *_noExpected;
    QLabel *_diff;
    QLineEdit *_why;
    WageBlock *_wageBlock;
};
