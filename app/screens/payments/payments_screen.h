#pragma once
// The section "payments", the page "Ежемесячные платежи": four tiles, then on
// the left the club's reminders grouped by what they ask for now, and on the
// right the calendar of pay windows above the history by month. The list's
// buttons open the pay sheet (a reminder's month or a one-off expense), the
// reminder form, and the receipt and month-document sheets.
//
// The payload is read when the page is built, after each write of the page,
// on the error card's tap and F5; it also polls while the page is seen (the
// home's rhythm, one provider for both).

#include <QPointer>

#include <optional>

#include "core/data/payments.h"
#include "widgets/kit_page.h"

class AsyncView;
class Block;
class PayCalendar;
class PayHistory;
class QVBoxLayout;
class Stats;

class PaymentsScreen : public KitPage {
    Q_OBJECT
public:
    explicit PaymentsScreen(QWidget *parent = nullptr);

    // The payload is read again.
    static void reload();

    // The page's sheets, over the page, with the payload shown now.
    void pay(const std::optional<Reminder> &reminder);
    void editReminder(const std::optional<Reminder> &reminder);
    void attach(qint64 paymentId);
    void attachTo(const ClubPayment &payment);
    void addDoc(const Reminder &reminder, const QString &period);
    void cancel(const ClubPayment &payment);
    void openFile(qint64 fileId);

    // What the right column shows: the calendar's month and selected day,
    // and the history's month; each is the month of today (or today) until
    // the user moves it, and stays across reloads.
    QString calendarMonth() const;
    QString selectedDay() const;
    QString historyMonth() const;
    void stepCalendar(int delta);
    void selectDay(const QString &date);
    void stepHistory(int delta);

private:
    QWidget *build(const Payments &payload);
    void setData(const Payments &payload);
    void fillList(const Payments &payload);
    void fillRight();

    std::optional<Payments> _shown;
    AsyncView *_view;
    Stats *_stats = nullptr;
    QPointer<QWidget> _listBody;
    QVBoxLayout *_listColumn = nullptr;
    QVBoxLayout *_rightColumn = nullptr;
    QPointer<PayCalendar> _calendar;
    QPointer<PayHistory> _history;
    QString _calMonth, _calDay, _histMonth; // empty: today's
};
