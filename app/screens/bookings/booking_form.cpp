/*
 * Keeps one draft of a booking and lets every control on the sheet write into it. Text fields
 * store their text directly, while the day, time, hours, PC, room and prepayment choices go
 * through setters that end in sync(). That method works out the busy PCs again, removes them from
 * the selection and redraws the dependent views from the draft. Submitting runs sync() once more,
 * checks a copy of the draft and posts it.
 */
#include "screens/bookings/booking_form.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>

#include "core/club_time.h"
#include "core/data/floor_plan.h"
#include "core/formats.h"
#include "core/run_reported.h"
#include "core/theme.h"
#include "widgets/btn.h"
#include "widgets/club_map.h"
#include "widgets/form_fields.h"
#include "widgets/money_field.h"
#include "widgets/sheet.h"
#include "widgets/text_style.h"
#include "widgets/time_pickers.h"
#include "widgets/wrap_layout.h"
#include "widgets/write_run.h"

namespace {

constexpr double kMapHeight = 420;
const QList<int> kHourChips{1, 2, 3, 4, 5, 6, 8, 10, 12};

QString dayText(QDate d) { return p2(d.day()) + QLatin1Char('.') + p2(d.month()) + QLatin1Char('.') + QString::number(d.year()); }
QString timeText(QTime t) { return p2(t.hour()) + QLatin1Char(':') + p2(t.minute()); }

} // namespace

// Whether edit holds a booking decides the title, the button text and how the draft is made. The
// list is copied once, so busy PCs are counted against the bookings as they stood when the sheet
// opened.
BookingForm::BookingForm(const BookingList &list, const std::optional<Booking> &edit, const QSet<int> &pcs, QWidget *parent)
    : SheetForm(edit ? QStringLiteral("Изменить бронь") : QStringLiteral("Новая бронь"),
                edit ? QStringLiteral("Сохранить") : QStringLiteral("Забронировать"), parent),
      _list(list), _draft(edit ? editBookingDraft(*edit, pcs) : newBookingDraft(pcs, clockNow())),
      _today(clubNow().date())
{
    setObjectName(QStringLiteral("bookingForm"));
    setSubtitle(QStringLiteral("ПК, занятые другой бронью на это время, недоступны"));
    setSubmitKey(QStringLiteral("bkSubmit"));
    setContentMaxWidth(560);

    auto *guest = new FloatingField(QStringLiteral("Имя гостя *"));
    guest->setObjectName(QStringLiteral("bkGuest"));
    guest->setPlaceholderText(QStringLiteral("Например: Арман"));
    guest->setMaxLength(80);
    // Filled before textChanged is connected, so showing the draft's own value does not write it
    // back.
    guest->setText(_draft.guest);
    connect(guest, &QLineEdit::textChanged, this, [this](const QString &t) { _draft.guest = t; });
    addField(guest, QStringLiteral("guest"));

    auto *phone = new FloatingField(QStringLiteral("Телефон"));
    phone->setObjectName(QStringLiteral("bkPhone"));
    phone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    phone->setMaxLength(30);
    phone->setText(_draft.phone);
    connect(phone, &QLineEdit::textChanged, this, [this](const QString &t) { _draft.phone = t; });
    addField(phone, QStringLiteral("phone"));

    auto *when = new QWidget;
    auto *whenRow = new QHBoxLayout(when);
    whenRow->setContentsMargins(0, 0, 0, 0);
    whenRow->setSpacing(Tl::Gap::item);
    BtnLook dayLook;
    dayLook.icon = QStringLiteral("calendar_today");
    _day = new Btn(dayText(_draft.day), [this] { runReported(pickDay(), QStringLiteral("дата брони")); }, dayLook);
    _day->setObjectName(QStringLiteral("bkDay"));
    BtnLook timeLook;
    timeLook.icon = QStringLiteral("schedule");
    _time = new Btn(timeText(_draft.time), [this] { runReported(pickTimeOfDay(), QStringLiteral("время брони")); }, timeLook);
    _time->setObjectName(QStringLiteral("bkTime"));
    whenRow->addWidget(_day, 1);
    whenRow->addWidget(_time, 1);
    addField(when, QStringLiteral("time"));

    PickChips::Options hours;
    // The draft holds hours as text, so the chip values are strings: 3 gives the value "3", the
    // label "3 ч" and the object name bkHours_3.
    for (int h : kHourChips)
        hours.append({QString::number(h), QString::number(h) + QStringLiteral(" ч")});
    hours.append({kUnlimHours, QStringLiteral("Безлимит")});
    _hours = new PickChips(hours, _draft.hours);
    for (const auto &[value, label] : hours)
        _hours->chip(value)->setObjectName(QStringLiteral("bkHours_") + value.toString());
    connect(_hours, &PickChips::picked, this, [this](const QVariant &v) { setHours(v.toString()); });
    addField(_hours);

    auto *comment = new FloatingField(QStringLiteral("Комментарий"));
    comment->setObjectName(QStringLiteral("bkComment"));
    comment->setPlaceholderText(QStringLiteral("Например: день рождения, 5 человек"));
    comment->setMaxLength(200);
    comment->setText(_draft.comment);
    connect(comment, &QLineEdit::textChanged, this, [this](const QString &t) { _draft.comment = t; });
    addField(comment);

    _pcsLine = textLabel(QString(), Tl::Text::title);
    _pcsLine->setObjectName(QStringLiteral("bkPcsLine"));
    addField(_pcsLine, QStringLiteral("pcs"));

    auto *zones = new QWidget;
    auto *zoneWrap = new WrapLayout(Tl::Gap::item, Tl::Gap::item);
    zones->setLayout(zoneWrap);
    for (const MapZone &z : pcRooms()) {
        auto *chip = new Chip(z.title, Chip::Kind::Choice);
        chip->setObjectName(QStringLiteral("bkZone_") + z.key);
        // The key is copied because the click comes long after the loop, when z no longer exists.
        const QString key = z.key;
        connect(chip, &QAbstractButton::clicked, this, [this, key] { tapZone(key); });
        zoneWrap->addWidget(chip);
    }
    addField(zones);

    _map = new ClubMap([this](int pc) { tapPc(pc); }, kMapHeight);
    _map->setObjectName(QStringLiteral("bkMap"));
    addField(_map);

    addField(textLabel(QStringLiteral("Предоплата — если гость заплатил вперёд"), Tl::Text::title));
    PickChips::Options methods;
    for (const auto &[key, label] : PrepayMethod::all())
        methods.append({key, label});
    _methods = new PickChips(methods, _draft.method);
    for (const auto &[key, label] : PrepayMethod::all())
        _methods->chip(key)->setObjectName(key);
    connect(_methods, &PickChips::picked, this, [this](const QVariant &v) { setMethod(v.toString()); });
    addField(_methods);

    _amount = new MoneyField(MoneyField::Options{.fieldKey = QStringLiteral("bkPrepay")});
    if (!_draft.amount.isEmpty())
        _amount->setText(MoneyField::group(_draft.amount));
    connect(_amount, &MoneyField::changed, this, [this](const QString &t) { _draft.amount = t; });
    // The box holds the label together with the field, so sync() can hide both with one call.
    _amountBox = labelledField(QStringLiteral("Сумма предоплаты"), _amount);
    addField(_amountBox, QStringLiteral("amount"));

    addField(hintLabel(QStringLiteral("Предоплата здесь — только запись. Деньги пробейте в Langame, как обычно.")));

    setOnSubmit([this] { return send(); });
    // Has to come after the fields are built: sync() uses the buttons, chips, map and amount box
    // through pointers that are unset until then.
    sync();
}

void BookingForm::sync()
{
    // The busy set comes first because the selection is cut by it: with PCs 4, 5, 6 chosen and 5
    // busy, 4 and 6 remain and the line ends in "выбрано: 2". A PC dropped here does not return
    // when the time is moved back; it must be tapped again.
    _busy = busyPcs(_list, _draft);
    _draft.pcs.subtract(_busy);
    _day->setText(dayText(_draft.day));
    _time->setText(timeText(_draft.time));
    _hours->setSelected(_draft.hours);
    _pcsLine->setText(QStringLiteral("Какие ПК *")
                      + (_draft.pcs.isEmpty() ? QString() : QStringLiteral(" · выбрано: ") + QString::number(_draft.pcs.size())));
    ClubMap::Marks marks;
    marks.picked = _draft.pcs;
    marks.disabled = _busy;
    _map->setMarks(marks);
    _methods->setSelected(_draft.method);
    _amountBox->setVisible(_draft.method != PrepayMethod::none);
}

void BookingForm::setDay(QDate day)
{
    _draft.day = day;
    sync();
}

void BookingForm::setTime(QTime time)
{
    // Seconds are dropped, so 18:30:45 is kept as 18:30.
    _draft.time = QTime(time.hour(), time.minute());
    sync();
}

void BookingForm::setHours(const QString &hours)
{
    _draft.hours = hours;
    sync();
}

void BookingForm::tapPc(int pc)
{
    if (_busy.contains(pc))
        return;
    // remove() returns false when the PC was not chosen, which makes this a toggle: from {3}, a
    // tap on 7 gives {3, 7} and a tap on 3 gives an empty set.
    if (!_draft.pcs.remove(pc))
        _draft.pcs.insert(pc);
    clearError();
    sync();
}

void BookingForm::tapZone(const QString &key)
{
    // The sync() that follows subtracts the busy set again, so no busy PC stays chosen whatever
    // toggleZone returns.
    _draft.pcs = toggleZone(_draft.pcs, pcsOfZone(key), _busy);
    sync();
}

void BookingForm::setMethod(const QString &method)
{
    _draft.method = method;
    // Without a prepayment the amount field is hidden, so its sum is cleared in the draft as well
    // as in the field; otherwise an unseen amount would be posted. Choosing a method again starts
    // from an empty sum.
    if (method == PrepayMethod::none) {
        _draft.amount.clear();
        _amount->clear();
    }
    sync();
}

QCoro::Task<> BookingForm::pickDay()
{
    // A booking begun before today keeps its date on offer.
    const QDate min = _draft.day < _today ? _draft.day : _today;
    // If today is 10 May, a booking on 8 May may be moved from 8 May onwards, and one on 12 May
    // from 10 May. The upper end is a year from the day the form was opened.
    const DateBounds bounds{min, _today.addYears(1)};
    return pickDateInto(this, QStringLiteral("Дата брони"), _draft.day, bounds, [this](QDate d) { setDay(d); });
}

QCoro::Task<> BookingForm::pickTimeOfDay()
{
    return pickTimeInto(this, QStringLiteral("Время брони"), _draft.time, {}, [this](QTime t) { setTime(t); });
}

QCoro::Task<std::optional<Refusal>> BookingForm::send()
{
    sync();
    // A copy, so typing while the request is under way does not change what was checked and sent.
    // A refusal from the check returns before anything is posted.
    const BookingDraft draft = _draft;
    if (auto refused = bookingCheck(draft, clockNow()))
        co_return refused;
    // The sheet can be destroyed while postBooking is awaited, so after that point the form is
    // reached only through this pointer.
    const QPointer<BookingForm> self(this);
    const QString done = co_await postBooking(draft);
    // Told on the page that opened the form, if it still stands.
    if (self)
        if (SheetHost *host = SheetHost::of(self))
            sayOn(host->context(), done);
    co_return std::nullopt;
}
