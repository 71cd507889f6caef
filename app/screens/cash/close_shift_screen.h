#pragma once
// The shift close as a page of its own, pushed over the cash dashboard: its
// title follows the open shift's number, and it closes itself after a
// successful close. Also the bar recount page that the close opens.

#include "widgets/pushed_page.h"

class CloseShiftForm;

class CloseShiftScreen : public PushedPage {
    Q_OBJECT
public:
    explicit CloseShiftScreen(QWidget *context);
    CloseShiftForm *form() const { return _form; }

    // "Закрытие смены №42", or "Закрытие смены" while no shift is open.
    static QString titleFor(const QString &number);

private:
    void syncTitle();

    CloseShiftForm *_form;
};

// Pushes the close page over context's window.
CloseShiftScreen *openCloseShiftScreen(QWidget *context);

// Pushes the page "Пересчёт бара" over context's window; the recount is read
// again when it closes.
PushedPage *openBarCount(QWidget *context);
