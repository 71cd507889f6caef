/*
 * Builds the five forms that change a bill's place, seating time or ending. Each constructor lays
 * out its fields from the bill and registers save() as the submit handler. Where there is input,
 * save() gathers it into a request struct and hands that to checkedPost with a check and a post
 * function; AwaySheet has none and posts directly. Choices that are picked rather than typed
 * (_freeOld, _chosen, _chip) are kept in members by widget callbacks, and save() reads them from
 * there.
 */
#include "screens/bills/place_sheets.h"

#include <QLabel>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPointer>

#include <limits>

#include "core/club_time.h"
#include "core/formats.h"
#include "widgets/btn.h"
#include "widgets/form_fields.h"
#include "widgets/form_steps.h"
#include "widgets/text_style.h"
#include "widgets/time_pickers.h"

namespace {

QWidget *note(const QString &text, Qt::Alignment align = Qt::AlignLeft)
{
    return textLabel(text, Tl::Text::mutedNote, {.wrap = true, .align = align});
}

} // namespace

QString cancelNote(const Tab &tab)
{
    QStringList parts;
    // One line without langame is enough for the stock phrase, so the loop stops at the first. A
    // bill with only langame lines gets no such phrase.
    for (const BarLine &b : tab.items)
        if (!b.langame) {
            parts << QStringLiteral("товары — на склад");
            break;
        }
    if (tab.deposit > 0)
        parts << QStringLiteral("депозит ") + money(tab.deposit) + QStringLiteral(" — гостю");
    // Added unconditionally, so the sentence has an ending even for an empty bill. A bill with bar
    // goods and no deposit gives two parts, joined by a comma.
    parts << QStringLiteral("счёт останется в истории с причиной");
    return QStringLiteral("Всё вернётся как было: ") + parts.join(QStringLiteral(", ")) + QLatin1Char('.');
}

// ---- move ----

MoveSheet::MoveSheet(const Tab &tab, std::function<std::optional<Tab>(std::optional<int>)> busy, QWidget *parent)
    : SheetForm(tab.pcId.isEmpty() ? QStringLiteral("Гость вернулся") : QStringLiteral("Гость пересел"),
                QStringLiteral("Посадить"), parent),
      _tab(tab), _busy(std::move(busy))
{
    setObjectName(QStringLiteral("moveSheet"));
    setSubmitKey(QStringLiteral("moveSubmit"));
    setSubtitle(tab.guest + QStringLiteral(" · сейчас ") + pcName(tab));
    _pc = new IntField(QStringLiteral("Номер ПК *"), QStringLiteral("movePc"));
    addField(_pc, QStringLiteral("pc"));
    _free = new WrapCheck;
    _free->setObjectName(QStringLiteral("moveFree"));
    setTextStyle(_free, Tl::Text::label.withColor(Tl::amber));
    _free->setCursor(Qt::PointingHandCursor);
    // Nothing is typed yet, so there is no one to move off; sync() shows the tick once the number
    // matches an occupied PC.
    _free->hide();
    addField(_free, QStringLiteral("freeOld"));
    connect(_pc, &IntField::changed, this, [this] { sync(); });
    // The tick is the cashier's: it stays as set while the number changes.
    connect(_free, &QCheckBox::toggled, this, [this](bool on) { _freeOld = on; });
    setOnSubmit([this] { return save(); });
}

// Serves both sync() and save(), so the tick on screen and the submitted request find the sitting
// guest by the same rule. An empty field or a missing callback counts as nobody there.
std::optional<Tab> MoveSheet::busyAtTyped() const
{
    const auto pc = _pc->value();
    // The upper bound guards the cast below: narrowed to a 32-bit int, 4294967301 would turn into
    // 5 and the sheet would ask about the wrong PC.
    if (!pc || !_busy || *pc > std::numeric_limits<int>::max())
        return std::nullopt;
    return _busy(int(*pc));
}

void MoveSheet::sync()
{
    const auto other = busyAtTyped();
    if (other) {
        _free->setText(other->guest + QStringLiteral(": гость отошёл — освободить ПК, счёт останется «без ПК»"));
        // Blocked so that putting the kept choice back on screen does not fire toggled as if the
        // cashier had clicked.
        const QSignalBlocker quiet(_free);
        _free->setChecked(_freeOld);
    }
    _free->setVisible(other.has_value());
}

QCoro::Task<std::optional<Refusal>> MoveSheet::save()
{
    TabMove move;
    move.pc = _pc->value();
    // Looked up again instead of reusing what sync() found, so the request reflects the bills as
    // they are at submit, not at the last keystroke.
    move.busy = busyAtTyped();
    move.freeOld = _freeOld;
    return checkedPost(_tab.id, move, tabMoveCheck, postTabMove);
}

// ---- away ----

AwaySheet::AwaySheet(const Tab &tab, QWidget *parent)
    : SheetForm(QStringLiteral("Гость отошёл"), QStringLiteral("Освободить ПК"), parent), _tab(tab)
{
    setObjectName(QStringLiteral("awaySheet"));
    setSubmitKey(QStringLiteral("awaySubmit"));
    setSubtitle(tab.guest + QStringLiteral(" · ") + pcName(tab));
    addField(note(QStringLiteral("ПК освободится, счёт останется открытым «без ПК»."), Qt::AlignCenter));
    setOnSubmit([this] { return save(); });
}

QCoro::Task<std::optional<Refusal>> AwaySheet::save()
{
    // If the post throws, the exception leaves here, so the empty answer, meaning no refusal, is
    // reached only after the write went through.
    co_await postTabAway(_tab.id);
    co_return std::nullopt;
}

// ---- seating time ----

SeatSheet::SeatSheet(const Tab &tab, const QDateTime &nowUtc, QWidget *parent)
    : SheetForm(QStringLiteral("Время посадки · ") + tab.guest + QStringLiteral(" · ") + pcName(tab),
                QStringLiteral("Сохранить"), parent),
      _tab(tab)
{
    setObjectName(QStringLiteral("seatSheet"));
    setSubmitKey(QStringLiteral("seatSubmit"));
    const QDateTime clubNow = clubClock(nowUtc);
    // The club's date is fixed when the sheet opens; the picker changes only the time of day.
    _clubDate = clubNow.date();
    const auto seated = clubTime(tab.seatedAt);
    // A bill whose seating time gives no club time starts the picker at the present moment.
    _chosen = seated ? seated->time() : clubNow.time();
    // Seconds are dropped to match the HH:mm on the button: 18:42:37 becomes 18:42. setChosen()
    // makes the same cut.
    _chosen = QTime(_chosen.hour(), _chosen.minute());
    setSubtitle(QStringLiteral("Сейчас: ") + hhmm(tab.seatedAt));
    _time = new Btn(QString(), [this] { pick(); }, {.icon = QStringLiteral("schedule")});
    _time->setObjectName(QStringLiteral("seatTime"));
    addField(_time);
    _reason = namedField(QStringLiteral("Причина *"), QStringLiteral("seatReason"));
    _reason->setPlaceholderText(QStringLiteral("Например: забыли открыть счёт сразу"));
    addField(_reason, QStringLiteral("reason"));
    // The button was made without text, so this call also gives it its first label; it has to come
    // after _time exists.
    setChosen(_chosen);
    setOnSubmit([this] { return save(); });
}

// Changes the stored time and the button's label together, so the instant that is sent cannot
// differ from the time shown.
void SeatSheet::setChosen(QTime time)
{
    _chosen = QTime(time.hour(), time.minute());
    _time->setText(QStringLiteral("Гость сел в ") + _chosen.toString(QStringLiteral("HH:mm")));
    // The label's width may have changed, so the layout is told to ask for the size again.
    _time->updateGeometry();
}

QDateTime SeatSheet::instant(const QDateTime &nowUtc) const { return seatInstant(_clubDate, _chosen, nowUtc); }

QCoro::Task<> SeatSheet::pick()
{
    return pickTimeInto(this, QStringLiteral("Гость сел в"), _chosen, {}, [this](QTime t) { setChosen(t); });
}

QCoro::Task<std::optional<Refusal>> SeatSheet::save()
{
    TabSeat seat;
    // Now is read at submit while the date stays that of the opening: a sheet opened at 23:58 and
    // sent at 00:03 still hands seatInstant the earlier date.
    seat.at = instant(clockNow());
    seat.reason = _reason->text();
    return checkedPost(_tab.id, seat, tabSeatCheck, postTabSeat);
}

// ---- cancel ----

CancelSheet::CancelSheet(const Tab &tab, QWidget *parent)
    : SheetForm(QStringLiteral("Закрыть счёт ") + tab.guest + QStringLiteral(" · ") + pcName(tab) + QLatin1Char('?'),
                QStringLiteral("Закрыть счёт"), parent),
      _tab(tab)
{
    setObjectName(QStringLiteral("cancelSheet"));
    setSubmitKey(QStringLiteral("cancelSubmit"));
    setDanger(true);
    // Nothing on the bill: the likeliest reason is chosen already.
    if (tab.total == 0 && tab.deposit == 0)
        _chip = QStringLiteral("Открыл по ошибке");
    setSubtitle(tab.total > 0 ? tab.guest + QStringLiteral(" · в счёте ") + money(tab.total)
                              : tab.guest + QStringLiteral(" · счёт пустой"));
    addField(new FieldLabel(QStringLiteral("Почему")));
    PickChips::Options reasons;
    // The Russian text is both the value and the label of a chip, so _chip holds the very wording
    // that is sent.
    for (const char *r : {"Открыл по ошибке", "Гость передумал", "Пробил не то"})
        reasons << qMakePair(QVariant(QString::fromUtf8(r)), QString::fromUtf8(r));
    // _chip goes in as the initial selection, which is why the default for an empty bill has to be
    // set above this line.
    _chips = new PickChips(reasons, _chip);
    _chips->setObjectName(QStringLiteral("cancelChips"));
    connect(_chips, &PickChips::picked, this, [this](const QVariant &v) { _chip = v.toString(); });
    addField(_chips, QStringLiteral("reason"));
    _text = namedField(QStringLiteral("Или своими словами"), QStringLiteral("cancelText"));
    addField(_text);
    addField(note(cancelNote(tab)));
    setOnSubmit([this] { return save(); });
}

QCoro::Task<std::optional<Refusal>> CancelSheet::save()
{
    TabCancel cancel;
    // Typing does not clear the chip, so both may be filled; they are passed on separately and no
    // choice between them is made here.
    cancel.typed = _text->text();
    cancel.chip = _chip;
    return checkedPost(_tab.id, cancel, tabCancelCheck, postTabCancel);
}

// ---- red zone ----

RedSheet::RedSheet(const Tab &tab, QWidget *parent)
    : SheetForm(QStringLiteral("В красную зону · ") + tab.guest, QStringLiteral("Отправить в красную зону"), parent),
      _tab(tab)
{
    setObjectName(QStringLiteral("redSheet"));
    setSubmitKey(QStringLiteral("redSubmit"));
    setDanger(true);
    setSubtitle(pcName(tab) + QStringLiteral(" освободится, долг ") + money(tab.total)
                + QStringLiteral(" перейдёт в «Неоплаченные счета»"));
    _phone = namedField(QStringLiteral("Телефон клиента"), QStringLiteral("redPhone"));
    _phone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    _phone->setText(tab.phone.isEmpty() ? QStringLiteral("+7 ") : tab.phone);
    addField(_phone);
    _promise = namedField(QStringLiteral("Что обещал"), QStringLiteral("redPromise"));
    _promise->setPlaceholderText(QStringLiteral("Например: занесёт завтра"));
    addField(_promise);
    addField(new FieldLabel(QStringLiteral("Что произошло *")));
    _comment = new QPlainTextEdit;
    _comment->setObjectName(QStringLiteral("redComment"));
    _comment->setPlaceholderText(QStringLiteral("Например: ушёл, пока кассир был в баре"));
    // The Tab key moves on to the next control instead of putting a tab character into the text.
    _comment->setTabChangesFocus(true);
    const int line = _comment->fontMetrics().lineSpacing();
    // The height follows the font: with 20-pixel lines it is 40 plus the gap, enough for two lines
    // of text.
    _comment->setFixedHeight(2 * line + Tl::Gap::roomy);
    addField(_comment, QStringLiteral("comment"));
    setOnSubmit([this] { return save(); });
}

QCoro::Task<std::optional<Refusal>> RedSheet::save()
{
    TabToRed red;
    red.comment = _comment->toPlainText();
    red.promise = _promise->text();
    red.phone = _phone->text();
    return checkedPost(_tab.id, red, tabToRedCheck, postTabToRed);
}
