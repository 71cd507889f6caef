#pragma once
// A time or a date picked within bounds, over the window: a seating time
// that may not lie before the bill was opened or after now, a date that may
// not lie in the future. The picked value is kept inside [min, max]; a
// dismissed picker gives nothing.
//
//     const auto at = co_await pickTime(this, QStringLiteral("Время посадки"), seated, opened, now);

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class Btn;
class QCalendarWidget;
class QTimeEdit;

// A value held within bounds (a missing bound holds nothing on its side).
QTime clampTime(QTime value, std::optional<QTime> min, std::optional<QTime> max);
QDate clampDate(QDate value, std::optional<QDate> min, std::optional<QDate> max);

template <class T>
struct PickBounds {
    std::optional<T> min;
    std::optional<T> max;
};
using TimeBounds = PickBounds<QTime>;
using DateBounds = PickBounds<QDate>;

class TimePicker : public QWidget {
    Q_OBJECT
public:
    TimePicker(const QString &title, QTime initial, TimeBounds bounds, QWidget *parent = nullptr);
    QTime value() const;
    void setValue(QTime value);
    QTimeEdit *editor() const { return _edit; }
    // Closes the picker with the value shown.
    void accept();

private:
    QTimeEdit *_edit;
    TimeBounds _bounds;
};

class DatePicker : public QWidget {
    Q_OBJECT
public:
    DatePicker(const QString &title, QDate initial, DateBounds bounds, QWidget *parent = nullptr);
    QDate value() const;
    void setValue(QDate value);
    QCalendarWidget *calendar() const { return _calendar; }
    void accept();

private:
    QCalendarWidget *_calendar;
    DateBounds _bounds;
};

QCoro::Task<std::optional<QTime>> pickTime(QWidget *context, QString title, QTime initial, TimeBounds bounds = {});
QCoro::Task<std::optional<QDate>> pickDate(QWidget *context, QString title, QDate initial, DateBounds bounds = {});

// A form's date or time button: the picked value goes to then while context
// stands; a dismissed picker changes nothing.
//     return pickDateInto(this, QStringLiteral("Дата"), _day, {first, today}, [this](QDate d) { setDay(d); });
QCoro::Task<> pickTimeInto(QWidget *context, QString title, QTime initial, TimeBounds bounds,
                           std::function<void(QTime)> then);
QCoro::Task<> pickDateInto(QWidget *context, QString title, QDate initial, DateBounds bounds,
                           std::function<void(QDate)> then);
