#pragma once
// One booking in the lists of «Бронирование ПК»: its time and badge (soon,
// late or the status), the PCs, the guest, the prepayment, the note and who
// recorded and closed it; for a waiting booking the actions: came, did not
// come, change, cancel (with its confirmation sheet) and the messenger
// reminder. The card keeps no state: every action re-reads the bookings.

#include <QColor>
#include <QWidget>

#include "core/data/booking_desk.h"
#include "widgets/sheet_form.h"

class BookingCard : public QWidget {
    Q_OBJECT
public:
    BookingCard(const Booking &booking, bool soon, bool late, const BookingList &all, QWidget *parent = nullptr);

    // "Скоро" amber, "Опаздывает" red, else the status's own.
    static QPair<QString, QColor> badgeOf(const Booking &booking, bool soon, bool late);

    void setStatus(const QString &status);
    void edit();
    void cancel();
    void remind();

protected:
    void paintEvent(QPaintEvent *) override;

private:
    Booking _booking;
    BookingList _all;
    bool _tinted;
    QColor _badge;
};

// "Отменить бронь?": the guest, the PCs and the start; a prepayment sends
// the cashier to the refund at the desk.
class BookingCancelSheet : public SheetForm {
    Q_OBJECT
public:
    explicit BookingCancelSheet(const Booking &booking, QWidget *parent = nullptr);
};
