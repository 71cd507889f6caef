/*
 * Builds time and date pickers shown in a sheet that hand back a value held within optional
 * bounds. A picker widget clamps what goes into its editor and what comes out, and accept() passes
 * the result to the sheet's host as a QVariant. pickWith shows the widget, awaits that result and
 * turns it back into a time or date, or into nothing. pickInto wraps pickWith for forms: it flags
 * the context while the picker is open and runs the callback only if the context still exists.
 */
#include "widgets/small_views.h"
#include "widgets/time_pickers.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QPointer>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "widgets/btn.h"
#include "widgets/sheet.h"
#include "widgets/text_style.h"

namespace {

template <class T>
T clampTo(T value, const std::optional<T> &min, const std::optional<T> &max)
{
    // An invalid bound is skipped like a missing one. An invalid value sorts before any valid one,
    // so it becomes min; without a min it stays invalid.
    if (min && min->isValid() && value < *min)
        value = *min;
    // Checked last, so max wins when the bounds cross: 17:30 with min 18:00 and max 17:00 becomes
    // 18:00, then 17:00.
    if (max && max->isValid() && value > *max)
        value = *max;
    return value;
}

// Title over the picker, "Готово" under it.
QVBoxLayout *frame(QWidget *picker, const QString &title, std::function<void()> done)
{
    auto *column = plainColumn(picker, Tl::Gap::line);
    column->addWidget(textLabel(title, Tl::Text::sheetTitle, {.wrap = true}));
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    BtnLook look;
    look.primary = true;
    auto *ok = new Btn(QStringLiteral("Готово"), std::move(done), look);
    ok->setObjectName(QStringLiteral("pickDone"));
    row->addWidget(ok);
    // The row lands at index 1, after the title at 0. The constructors insert their editor at 1,
    // which pushes the row down and leaves the editor between the two.
    column->addLayout(row);
    return column;
}

void finishWith(QWidget *picker, const QVariant &value)
{
    // Without a sheet around the picker there is no host, and accepting does nothing.
    if (SheetHost *host = SheetHost::of(picker))
        host->finish(value);
}

} // namespace

QTime clampTime(QTime value, std::optional<QTime> min, std::optional<QTime> max) { return clampTo(value, min, max); }

QDate clampDate(QDate value, std::optional<QDate> min, std::optional<QDate> max) { return clampTo(value, min, max); }

TimePicker::TimePicker(const QString &title, QTime initial, TimeBounds bounds, QWidget *parent)
    : QWidget(parent), _bounds(bounds)
{
    setObjectName(QStringLiteral("timePicker"));
    QVBoxLayout *column = frame(this, title, [this] { accept(); });
    _edit = new QTimeEdit;
    _edit->setObjectName(QStringLiteral("pickTime"));
    _edit->setDisplayFormat(QStringLiteral("HH:mm"));
    setTextStyle(_edit, Tl::Text::amountSmall);
    if (bounds.min)
        _edit->setMinimumTime(*bounds.min);
    if (bounds.max)
        _edit->setMaximumTime(*bounds.max);
    // Clamps against _bounds and writes to _edit, so both must be set by now.
    setValue(initial);
    column->insertWidget(1, _edit);
}

// Clamped again on reading: editor() lets callers change the widget's own limits, while _bounds
// stays as constructed.
QTime TimePicker::value() const { return clampTime(_edit->time(), _bounds.min, _bounds.max); }

void TimePicker::setValue(QTime value) { _edit->setTime(clampTime(value, _bounds.min, _bounds.max)); }

void TimePicker::accept() { finishWith(this, value()); }

DatePicker::DatePicker(const QString &title, QDate initial, DateBounds bounds, QWidget *parent)
    : QWidget(parent), _bounds(bounds)
{
    setObjectName(QStringLiteral("datePicker"));
    QVBoxLayout *column = frame(this, title, [this] { accept(); });
    _calendar = new QCalendarWidget;
    _calendar->setObjectName(QStringLiteral("pickDate"));
    _calendar->setFirstDayOfWeek(Qt::Monday);
    _calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    if (bounds.min)
        _calendar->setMinimumDate(*bounds.min);
    if (bounds.max)
        _calendar->setMaximumDate(*bounds.max);
    setValue(initial);
    // A double click or Enter on a day accepts it at once; a single click only selects it and
    // leaves the button to confirm.
    connect(_calendar, &QCalendarWidget::activated, this, [this] { accept(); });
    column->insertWidget(1, _calendar);
}

QDate DatePicker::value() const { return clampDate(_calendar->selectedDate(), _bounds.min, _bounds.max); }

void DatePicker::setValue(QDate value) { _calendar->setSelectedDate(clampDate(value, _bounds.min, _bounds.max)); }

void DatePicker::accept() { finishWith(this, value()); }

// A picker sheet's value, or nothing when it closed without one.
template <class Picker, class T, class Bounds>
QCoro::Task<std::optional<T>> pickWith(QWidget *context, QString title, T initial, Bounds bounds)
{
    if (!context)
        co_return std::nullopt;
    const auto result = co_await showSheet(context, new Picker(title, initial, bounds));
    if (!result)
        co_return std::nullopt;
    co_return result->template value<T>();
}

QCoro::Task<std::optional<QTime>> pickTime(QWidget *context, QString title, QTime initial, TimeBounds bounds)
{
    // The title is moved into pickWith's by-value parameter, so the coroutine owns it across the
    // wait.
    return pickWith<TimePicker>(context, std::move(title), initial, bounds);
}

QCoro::Task<std::optional<QDate>> pickDate(QWidget *context, QString title, QDate initial, DateBounds bounds)
{
    return pickWith<DatePicker>(context, std::move(title), initial, bounds);
}

// Set on the context while its picker is open: a second tap on the form's
// button opens no second picker over the first. A picker that fails leaves
// the form's value as it was.
constexpr char kPicking[] = "tlPicking";

template <class Picker, class T, class Bounds>
QCoro::Task<> pickInto(QWidget *context, QString title, T initial, Bounds bounds, std::function<void(T)> then)
{
    if (!context || context->property(kPicking).toBool())
        co_return;
    // Time and date pickers share this flag, so either kind blocks the other on the same context.
    context->setProperty(kPicking, true);
    const QPointer<QWidget> guard(context);
    std::optional<T> picked;
    try {
        picked = co_await pickWith<Picker>(context, std::move(title), initial, bounds);
    } catch (...) {
        // A picker that fails leaves the value as it was.
    }
    // The context can be destroyed while the sheet is open. The flag is gone with it, and the
    // callback may refer to it, so neither is touched.
    if (!guard)
        co_return;
    // Cleared before the callback runs, so that the callback can open another picker on the same
    // context.
    context->setProperty(kPicking, false);
    if (picked)
        then(*picked);
}

QCoro::Task<> pickTimeInto(QWidget *context, QString title, QTime initial, TimeBounds bounds,
                           std::function<void(QTime)> then)
{
    return pickInto<TimePicker>(context, std::move(title), initial, bounds, std::move(then));
}

QCoro::Task<> pickDateInto(QWidget *context, QString title, QDate initial, DateBounds bounds,
                           std::function<void(QDate)> then)
{
    return pickInto<DatePicker>(context, std::move(title), initial, bounds, std::move(then));
}
