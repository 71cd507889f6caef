#pragma once
// The one sheet where a booking is made or changed: the guest, the date,
// time and hours, the PCs on the floor map or by room, and a prepayment.
// PCs another waiting booking holds at the chosen time cannot be chosen and
// leave the selection on every change. A new booking may not start more
// than 15 minutes ago; a change may. One clientId per opened form.

#include <QPointer>

#include "core/data/booking_desk.h"
#include "widgets/sheet_form.h"

class Btn;
class ClubMap;
class MoneyField;
class PickChips;
class QLabel;

class BookingForm : public SheetForm {
    Q_OBJECT
public:
    // list: the bookings as the page held them (the form keeps them);
    // edit: the booking to change; pcs: PCs chosen on the page's map.
    BookingForm(const BookingList &list, const std::optional<Booking> &edit, const QSet<int> &pcs,
                QWidget *parent = nullptr);

    const BookingDraft &draft() const { return _draft; }
    QSet<int> busy() const { return _busy; }

    void setDay(QDate day);
    void setTime(QTime time);
    void setHours(const QString &hours);
    void tapPc(int pc);
    void tapZone(const QString &key);
    void setMethod(const QString &method);

private:
    QCoro::Task<std::optional<Refusal>> send();
    QCoro::Task<> pickDay();
    QCoro::Task<> pickTimeOfDay();
    // Busy PCs afresh, dropped from the selection, and the views after them.
    void sync();

    BookingList _list;
    BookingDraft _draft;
    QDate _today;
    QSet<int> _busy;
    Btn *_day;
    Btn *_time;
    PickChips *_hours;
    QLabel *_pcsLine;
    ClubMap *_map;
    PickChips *_methods;
    QWidget *_amountBox;
    MoneyField *_amount;
};
