#include "screens/bills/place_sheets.h"

#include <QLabel>
#include <QCheckBox>
#include <QJsonObject>
#include <QPlainTextEdit>
#include <QPointer>

#include <limits>

#include "core/api.h"
#include "core/scope.h"
#include "core/formats.h"
#include "widgets/btn.h"
#include "widgets/form_fields.h"
#include "widgets/text_style.h"
#include "widgets/time_pickers.h"

namespace {

constexpr qint64 kClubOffset = 5 * 3600;

QWidget *note(const QString &text, Qt::Alignment align = Qt::AlignLeft)
{
    return textLabel(text, Tl::Text::note.withColor(Tl::muted), {.wrap = true, .align = align});
}

FloatingField *field(const QString &label, const QString &key)
{
    auto *f = new FloatingField(label);
    f->setObjectName(key);
    return f;
}

// Request bodies are made outside the coroutines: GCC 12 cannot compile a
// braced list of QStringLiteral keys inside one.
QJsonObject oneKey(const QString &key, const QJsonValue &value)
{
    QJsonObject o;
    o.insert(key, value);
    return o;
}

QJsonObject moveBody(qint64 pc, bool freeOld)
{
    return QJsonObject{{QStringLiteral("pcId"), pc}, {QStringLiteral("freeOld"), freeOld}};
}

QJsonObject awayBody() { return oneKey(QStringLiteral("pcId"), QJsonValue::Null); }

QJsonObject seatBody(const QDateTime &at, const QString &reason)
{
    return QJsonObject{{QStringLiteral("seatedAt"), isoMs(at)}, {QStringLiteral("reason"), reason}};
}

QJsonObject redBody(const QString &comment, const QString &promise, const QString &phone)
{
    return QJsonObject{{QStringLiteral("comment"), comment}, {QStringLiteral("promise"), promise},
                       {QStringLiteral("phone"), phone}};
}

} // namespace

std::optional<QString> moveRefusal(std::optional<qint64> pc, const std::optional<Tab> &busy, bool freeOld)
{
    if (!pc || *pc < 1)
        return QStringLiteral("Укажите номер ПК");
    if (busy && !freeOld)
        return QStringLiteral("На ПК ") + QString::number(*pc) + QStringLiteral(" открыт счёт ") + busy->guest
               + QStringLiteral(" — отметьте, что он отошёл");
    return std::nullopt;
}

QDateTime seatInstant(QDate clubDate, QTime picked, const QDateTime &nowUtc)
{
    QDateTime at = QDateTime(clubDate, QTime(picked.hour(), picked.minute()), Qt::UTC).addSecs(-kClubOffset);
    // A time after midnight that is still to come was last evening's.
    if (at > nowUtc.toUTC().addSecs(60))
        at = at.addSecs(-24 * 3600);
    return at;
}

QString isoMs(const QDateTime &instant)
{
    return instant.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QLatin1Char('Z');
}

QString cancelReason(const QString &typed, const QString &chip)
{
    const QString own = typed.trimmed();
    return own.isEmpty() ? chip : own;
}

QString cancelNote(const Tab &tab)
{
    QStringList parts;
    for (const BarLine &b : tab.items)
        if (!b.langame) {
            parts << QStringLiteral("товары — на склад");
            break;
        }
    if (tab.deposit > 0)
        parts << QStringLiteral("депозит ") + money(tab.deposit) + QStringLiteral(" — гостю");
    parts << QStringLiteral("счёт останется в истории с причиной");
    return QStringLiteral("Всё вернётся как было: ") + parts.join(QStringLiteral(", ")) + QLatin1Char('.');
}

std::optional<QString> redRefusal(const Tab &tab)
{
    if (tab.deposit <= 0)
        return std::nullopt;
    return QStringLiteral("На счёте депозит ") + money(tab.deposit)
           + QStringLiteral(". Закройте счёт через «Оплатил» (депозит зачтётся), а недоплату запишите в «Неоплаченные счета»");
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
    addField(_pc);
    _free = new WrapCheck;
    _free->setObjectName(QStringLiteral("moveFree"));
    setTextStyle(_free, Tl::Text::label.withColor(Tl::amber));
    _free->setCursor(Qt::PointingHandCursor);
    _free->hide();
    addField(_free);
    connect(_pc, &IntField::changed, this, [this] { sync(); });
    // The tick is the cashier's: it stays as set while the number changes.
    connect(_free, &QCheckBox::toggled, this, [this](bool on) { _freeOld = on; });
    setOnSubmit([this] { return save(); });
}

std::optional<Tab> MoveSheet::busyAtTyped() const
{
    const auto pc = _pc->value();
    if (!pc || !_busy || *pc > std::numeric_limits<int>::max())
        return std::nullopt;
    return _busy(int(*pc));
}

void MoveSheet::sync()
{
    const auto other = busyAtTyped();
    if (other) {
        _free->setText(other->guest + QStringLiteral(" отошёл — освободить ПК, его счёт останется «без ПК»"));
        const QSignalBlocker quiet(_free);
        _free->setChecked(_freeOld);
    }
    _free->setVisible(other.has_value());
}

QCoro::Task<std::optional<QString>> MoveSheet::save()
{
    const auto pc = _pc->value();
    if (auto refused = moveRefusal(pc, busyAtTyped(), _freeOld))
        co_return refused;
    co_await apiProvider().post(tabPath(_tab.id, QStringLiteral("move")), moveBody(*pc, _freeOld));
    co_return std::nullopt;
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

QCoro::Task<std::optional<QString>> AwaySheet::save()
{
    co_await apiProvider().post(tabPath(_tab.id, QStringLiteral("move")), awayBody());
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
    _clubDate = clubNow.date();
    const auto seated = clubTime(tab.seatedAt);
    _chosen = seated ? seated->time() : clubNow.time();
    _chosen = QTime(_chosen.hour(), _chosen.minute());
    setSubtitle(QStringLiteral("Сейчас: ") + hhmm(tab.seatedAt));
    _time = new Btn(QString(), [this] { pick(); }, {.icon = QStringLiteral("schedule")});
    _time->setObjectName(QStringLiteral("seatTime"));
    addField(_time);
    _reason = field(QStringLiteral("Причина *"), QStringLiteral("seatReason"));
    _reason->setPlaceholderText(QStringLiteral("Например: забыли открыть счёт сразу"));
    addField(_reason);
    setChosen(_chosen);
    setOnSubmit([this] { return save(); });
}

void SeatSheet::setChosen(QTime time)
{
    _chosen = QTime(time.hour(), time.minute());
    _time->setText(QStringLiteral("Гость сел в ") + _chosen.toString(QStringLiteral("HH:mm")));
    _time->updateGeometry();
}

QDateTime SeatSheet::instant(const QDateTime &nowUtc) const { return seatInstant(_clubDate, _chosen, nowUtc); }

QCoro::Task<> SeatSheet::pick()
{
    const QPointer<SeatSheet> self(this);
    const QString title = QStringLiteral("Гость сел в");
    const auto picked = co_await pickTime(this, title, _chosen);
    if (self && picked)
        setChosen(*picked);
}

QCoro::Task<std::optional<QString>> SeatSheet::save()
{
    const QString reason = _reason->text().trimmed();
    if (reason.size() < 2)
        co_return QStringLiteral("Укажите причину — это попадёт в журнал");
    const QJsonObject body = seatBody(instant(QDateTime::currentDateTimeUtc()), reason);
    co_await apiProvider().post(tabPath(_tab.id, QStringLiteral("seat")), body);
    co_return std::nullopt;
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
    for (const char *r : {"Открыл по ошибке", "Гость передумал", "Пробил не то"})
        reasons << qMakePair(QVariant(QString::fromUtf8(r)), QString::fromUtf8(r));
    _chips = new PickChips(reasons, _chip);
    _chips->setObjectName(QStringLiteral("cancelChips"));
    connect(_chips, &PickChips::picked, this, [this](const QVariant &v) { _chip = v.toString(); });
    addField(_chips);
    _text = field(QStringLiteral("Или своими словами"), QStringLiteral("cancelText"));
    addField(_text);
    addField(note(cancelNote(tab)));
    setOnSubmit([this] { return save(); });
}

QCoro::Task<std::optional<QString>> CancelSheet::save()
{
    const QString reason = cancelReason(_text->text(), _chip);
    if (reason.isEmpty())
        co_return QStringLiteral("Выберите причину");
    const QJsonObject body = oneKey(QStringLiteral("reason"), reason);
    co_await apiProvider().post(tabPath(_tab.id, QStringLiteral("cancel")), body);
    co_return std::nullopt;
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
    _phone = field(QStringLiteral("Телефон клиента"), QStringLiteral("redPhone"));
    _phone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    _phone->setText(tab.phone.isEmpty() ? QStringLiteral("+7 ") : tab.phone);
    addField(_phone);
    _promise = field(QStringLiteral("Что обещал"), QStringLiteral("redPromise"));
    _promise->setPlaceholderText(QStringLiteral("Например: занесёт завтра"));
    addField(_promise);
    addField(new FieldLabel(QStringLiteral("Что произошло *")));
    _comment = new QPlainTextEdit;
    _comment->setObjectName(QStringLiteral("redComment"));
    _comment->setPlaceholderText(QStringLiteral("Например: ушёл, пока кассир был в баре"));
    _comment->setTabChangesFocus(true);
    const int line = _comment->fontMetrics().lineSpacing();
    _comment->setFixedHeight(2 * line + 22);
    addField(_comment);
    setOnSubmit([this] { return save(); });
}

QCoro::Task<std::optional<QString>> RedSheet::save()
{
    const QString comment = _comment->toPlainText().trimmed();
    if (comment.size() < 2)
        co_return QStringLiteral("Опишите, что произошло — это попадёт в журнал");
    const QJsonObject body = redBody(comment, _promise->text().trimmed(), _phone->text().trimmed());
    co_await apiProvider().post(tabPath(_tab.id, QStringLiteral("red")), body);
    co_return std::nullopt;
}
