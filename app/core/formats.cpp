/*
 * Writes amounts, counts, times and names as the texts shown, reads typed figures back, and wakes
 * the blocks whose texts age. A typed money text goes through moneyTextProblem before parseMoney,
 * because parseMoney alone drops signs and separators and joins what is left. A time stamp with an
 * offset is moved to five hours past UTC and keeps the UTC label, so its fields read as the club's
 * wall clock and must not be moved twice. ClubTime serves all its followers with one single-shot
 * timer, which schedule() sets again after each change to them.
 */
#include "core/formats.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTimeZone>

#include <cmath>

#include "core/club_time.h"
#include "core/day_text.h"
#include "core/figures.h"
#include "core/numbers.h"
#include "core/phone.h"
#include "core/scope.h"

namespace {
const QChar kMinus(0x2212);
const QChar kTenge(0x20B8);
// Sign, tenge and digit groups never part at a line's end.
const QChar kKeep(0x00A0);
} // namespace

QString groupByThree(const QString &digits, QChar blank)
{
    QString grouped;
    grouped.reserve(digits.size() + digits.size() / 3);
    for (int i = 0; i < digits.size(); ++i) {
        // A blank goes in where the digits still to come are a multiple of three: in "1234567"
        // before the 2 (six left) and the 5 (three left), giving "1 234 567". A sign in the text
        // would be counted as a digit, so the money functions pass the magnitude alone.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += blank;
        grouped += digits.at(i);
    }
    return grouped;
}

QString fieldDigits(qint64 amount) { return groupByThree(QString::number(amount), QLatin1Char(' ')); }

namespace {

QString moneyOfDigits(const QString &digits, bool negative)
{
    const QString grouped = groupByThree(digits, kKeep);
    QString out;
    if (negative)
        out += QString(kMinus) + kKeep;
    out += QString(kTenge) + kKeep + grouped;
    return out;
}

} // namespace

QString money(qint64 amount)
{
    // The magnitude as unsigned: the most negative amount has no positive twin.
    const quint64 magnitude = amount < 0 ? 0 - quint64(amount) : quint64(amount);
    return moneyOfDigits(QString::number(magnitude), amount < 0);
}

QString money(double amount)
{
    const double rounded = std::round(std::fabs(amount)); // halves away from zero
    // Beyond 2^53 the digits would be the double's, not the amount's.
    if (!heldExactly(rounded))
        return QString(kTenge) + kKeep + QChar(0x2014);
    return moneyOfDigits(QString::number(rounded, 'f', 0), amount < 0);
}

QString signedMoney(qint64 amount)
{
    // Zero gets no sign, and a negative amount already has its minus from money().
    if (amount > 0)
        return QString(QLatin1Char('+')) + kKeep + money(amount);
    return money(amount);
}

QString signedMoney(double amount)
{
    // The same test as in money(): an amount too large to show exactly is a dash there, and it
    // must not get a plus in front.
    if (amount > 0 && heldExactly(std::round(amount)))
        return QString(QLatin1Char('+')) + kKeep + money(amount);
    return money(amount);
}

// The minus is written whatever the sign of amount: 500 and -500 both give a minus and 500.
QString minusMoney(qint64 amount)
{
    const quint64 magnitude = amount < 0 ? 0 - quint64(amount) : quint64(amount);
    return moneyOfDigits(QString::number(magnitude), true);
}

QString decimalText(double value, int digits)
{
    // With 'g' the digits are significant ones, not decimals, and trailing zeros go: 12.345 to 3
    // digits is "12,3", 2.50 is "2,5". A value with more whole digits than that comes out in
    // exponent form.
    return QString::number(value, 'g', digits).replace(QLatin1Char('.'), QLatin1Char(','));
}

QString plusMoney(qint64 amount)
{
    const quint64 magnitude = amount < 0 ? 0 - quint64(amount) : quint64(amount);
    return QString(QLatin1Char('+')) + kKeep + moneyOfDigits(QString::number(magnitude), false);
}

QString plural(qint64 n, const QString &one, const QString &few, const QString &many)
{
    // Only the last two digits choose the form. 11 to 14 go first, as their last digit would
    // mislead: 112 leaves 12 and takes many, while 21 takes one and 22 takes few.
    const quint64 m = (n < 0 ? 0 - quint64(n) : quint64(n)) % 100;
    if (m >= 11 && m <= 14)
        return many;
    switch (m % 10) {
    case 1:
        return one;
    case 2:
    case 3:
    case 4:
        return few;
    default:
        return many;
    }
}

QString counted(qint64 n, const QString &one, const QString &few, const QString &many)
{
    return QString::number(n) + QLatin1Char(' ') + plural(n, one, few, many);
}

QString unitFor(qint64 n, const QString &unit)
{
    struct Forms {
        const char16_t *one, *few, *many;
    };
    static const Forms nouns[] = {
        {u"рулон", u"рулона", u"рулонов"},    {u"пачка", u"пачки", u"пачек"},
        {u"упаковка", u"упаковки", u"упаковок"}, {u"бутылка", u"бутылки", u"бутылок"},
        {u"коробка", u"коробки", u"коробок"}, {u"банка", u"банки", u"банок"},
        {u"флакон", u"флакона", u"флаконов"}, {u"штука", u"штуки", u"штук"},
    };
    // The unit is matched whole and in lower case against the singular form, so 5 of "бутылка"
    // gives "бутылок". A unit outside the table comes back unchanged for every n.
    for (const Forms &f : nouns)
        if (unit == QStringView(f.one))
            return plural(n, QString::fromUtf16(f.one), QString::fromUtf16(f.few), QString::fromUtf16(f.many));
    return unit;
}

namespace {

// The digits of a figure without its leading zeros ("0" stays "0").
QString significantDigits(const QString &text)
{
    const QString digits = digitsOf(text);
    qsizetype first = 0;
    // Stopping one short of the end keeps the last zero of "000". For a text without digits the
    // bound is -1, so the loop does not run and the result is empty.
    while (first < digits.size() - 1 && digits.at(first) == QLatin1Char('0'))
        ++first;
    return digits.mid(first);
}

} // namespace

// Everything but 0 to 9 is dropped and the rest joined: "-12 500,50" becomes "1250050". A caller
// to whom a sign or a fraction matters has to check the text before this.
QString digitsOf(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            out += c;
    return out;
}

std::optional<qint64> parseMoney(const QString &text)
{
    // Leading zeros do not count towards the limit, so a padded figure is still read; a text
    // without a digit gives nothing rather than 0.
    const QString digits = significantDigits(text);
    // More digits than a money field takes read as nothing, never cut short.
    if (digits.isEmpty() || digits.size() > kMoneyDigits)
        return std::nullopt;
    return digits.toLongLong();
}

bool figureTooLong(const QString &text) { return significantDigits(text).size() > kMoneyDigits; }

QString tooLongText() { return QStringLiteral("Слишком большое число"); }

bool endsInFraction(const QString &text)
{
    // One or two digits after the last separator make a fraction, with or without a tenge sign
    // behind them: "12 500,50" matches, "12,500" does not.
    static const QRegularExpression fraction(QStringLiteral("\\d[.,]\\d{1,2}\\s*(₸\\s*)?$"));
    return fraction.match(text.trimmed()).hasMatch();
}

std::optional<QString> moneyTextProblem(const QString &text)
{
    QString t = text.trimmed();
    // The patterns below take only plain blanks between digits, so the non-breaking and the narrow
    // blank are turned into them first.
    t.replace(QChar(0x00A0), QLatin1Char(' ')).replace(QChar(0x202F), QLatin1Char(' '));
    if (t.endsWith(QChar(0x20B8)))
        t = t.chopped(1).trimmed();
    // An empty field, or one with a lone tenge sign, is no problem here; whether a figure is
    // required is for the caller to decide.
    if (t.isEmpty())
        return std::nullopt;
    if (t.front() == QLatin1Char('-') || t.front() == QLatin1Char('+') || t.front() == QChar(0x2212))
        return QStringLiteral("Сумма — без знака");
    // Asked before the patterns below, because "1.500,50" has two separators: the single-separator
    // pattern would miss it and the user would be told "Только цифры". The sign comes earlier
    // still, so "-12,5" is refused for its minus.
    if (endsInFraction(t))
        return QStringLiteral("Сумма — целыми тенге");
    // Digits in groups: blanks anywhere before the first point or comma; from
    // there on groups of exactly three.
    static const QRegularExpression whole(QStringLiteral("^\\d[\\d\\s]*([.,]\\d{3}(\\s+\\d{3})*)*$"));
    if (!whole.match(t).hasMatch()) {
        // "12.5000": digits after a single separator that are no group.
        static const QRegularExpression decimal(QStringLiteral("^\\d[\\d\\s]*[.,]\\d+$"));
        return decimal.match(t).hasMatch() ? QStringLiteral("Сумма — целыми тенге") : QStringLiteral("Только цифры");
    }
    // Length comes last, when only digits and grouping marks are left and joining them gives the
    // figure that was meant: "12.500" is 12500.
    if (figureTooLong(t))
        return tooLongText();
    return std::nullopt;
}

std::optional<qint64> typedMoney(const QString &text)
{
    if (moneyTextProblem(text))
        return std::nullopt;
    // After the check this is empty only when the text holds no digit, that is for an empty field
    // or a lone tenge sign. previewMoney() turns just that case into 0.
    return parseMoney(text);
}

std::optional<qint64> previewMoney(const QString &text)
{
    if (moneyTextProblem(text))
        return std::nullopt;
    return parseMoney(text).value_or(0);
}

std::optional<qint64> previewSum(const QStringList &texts)
{
    qint64 sum = 0;
    for (const QString &t : texts) {
        const auto amount = previewMoney(t);
        if (!amount)
            return std::nullopt;
        // Twelve digits a figure: no count of fields a form holds leaves qint64.
        sum += *amount;
    }
    return sum;
}

std::optional<Refusal> moneyRefusal(const QString &text, const QString &field)
{
    if (const auto problem = moneyTextProblem(text))
        return Refusal(*problem, field);
    return std::nullopt;
}

std::optional<QString> countTextProblem(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // Only a minus has its own wording; a plus falls through to "Только цифры".
    if (t.front() == QLatin1Char('-') || t.front() == QChar(0x2212))
        return belowZeroText();
    static const QRegularExpression digits(QStringLiteral("^\\d+$"));
    // Unlike an amount, a count takes no grouping: "1 000" is refused as "Только цифры", and
    // "1.000" as "Только целое число", since a digit on both sides of a separator reads as a
    // fraction.
    if (!digits.match(t).hasMatch()) {
        static const QRegularExpression fraction(QStringLiteral("\\d[.,]\\d"));
        return fraction.match(t).hasMatch() ? QStringLiteral("Только целое число") : QStringLiteral("Только цифры");
    }
    if (figureTooLong(t))
        return tooLongText();
    return std::nullopt;
}

std::optional<QString> countProblem(const QString &text, qint64 min, qint64 max)
{
    if (auto problem = countTextProblem(text))
        return problem;
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // The conversion cannot overflow, as countTextProblem has already refused more than twelve
    // significant digits. Both bounds are allowed values.
    const qint64 n = t.toLongLong();
    if (n >= min && n <= max)
        return std::nullopt;
    const auto grouped = [](qint64 v) { return groupByThree(QString::number(v), QChar(0x00A0)); };
    return QStringLiteral("От ") + grouped(min) + QStringLiteral(" до ") + grouped(max);
}

std::optional<QString> tooLongRefusal(std::initializer_list<QString> figures)
{
    for (const QString &f : figures)
        if (figureTooLong(f))
            return tooLongText();
    return std::nullopt;
}

std::optional<QDateTime> clubTime(const QString &value)
{
    if (value.isEmpty())
        return std::nullopt;
    QDateTime parsed = QDateTime::fromString(value, Qt::ISODateWithMs);
    if (!parsed.isValid())
        parsed = QDateTime::fromString(value, Qt::ISODate);
    if (!parsed.isValid())
        return std::nullopt;
    // Without an offset the text is read as the computer's local time.
    return parsed.toUTC().addSecs(5 * 3600);
}

std::optional<QDateTime> clubTime(const QJsonValue &value)
{
    if (value.isString())
        return clubTime(value.toString());
    if (value.isDouble())
        return clubTime(QString::number(value.toDouble(), 'f', 0));
    return std::nullopt;
}

std::optional<QDateTime> wallClockOf(const QString &text)
{
    // Insists on a date, a T and at least hours and minutes, so that a day alone is not taken for
    // its midnight.
    static const QRegularExpression stamp(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}"));
    if (!stamp.match(text).hasMatch())
        return std::nullopt;
    QDateTime t = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!t.isValid())
        t = QDateTime::fromString(text, Qt::ISODate);
    if (!t.isValid())
        return std::nullopt;
    // No offset in the text leaves the local-time label, and converting from it would bring in the
    // computer's zone. The fields are kept and only relabelled UTC, so both ways out return the
    // same kind of value: "2025-03-07T23:30" stays 23:30, while "2025-03-07T20:30:00Z" becomes
    // 01:30 of the next day.
    if (t.timeSpec() == Qt::LocalTime)
        return QDateTime(t.date(), t.time(), Qt::UTC); // the wall clock as written
    return clubClock(t);
}

std::optional<QDate> clubDayOf(const QString &text)
{
    // Ten characters can only be a day alone and are taken as written. A longer text is read as a
    // stamp first, so its day is the club's: "2025-03-07T20:30:00Z" falls on 8 March.
    if (text.size() == 10) {
        const QDate day = QDate::fromString(text, Qt::ISODate);
        return day.isValid() ? std::optional<QDate>(day) : std::nullopt;
    }
    if (const auto t = wallClockOf(text))
        return t->date();
    return std::nullopt;
}

QString hhmm(const QJsonValue &value)
{
    const auto t = clubTime(value);
    return t ? t->toString(QStringLiteral("HH:mm")) : QString();
}

// The forms that take a QDateTime print its fields as they are and expect a time already on the
// club's clock; the forms that take JSON do the move themselves.
QString hhmm(const QDateTime &clubTime)
{
    return clubTime.isValid() ? clubTime.toString(QStringLiteral("HH:mm")) : QString();
}

QString ddmmHhmm(const QDateTime &clubTime)
{
    return clubTime.isValid() ? clubTime.toString(QStringLiteral("dd.MM HH:mm")) : QString();
}

QString ddmm(const QDateTime &clubTime)
{
    return clubTime.isValid() ? clubTime.toString(QStringLiteral("dd.MM")) : QString();
}

QString ddmmHhmm(const QJsonValue &value)
{
    const auto t = clubTime(value);
    return t ? t->toString(QStringLiteral("dd.MM HH:mm")) : QString();
}

// A fixed five hours, with no time zone data asked. toUTC() comes first, so instant may carry any
// label; passing a result in again would add another five hours.
QDateTime clubClock(const QDateTime &instant) { return instant.toUTC().addSecs(5 * 3600); }

QDate clubMonth(const QDateTime &now)
{
    // The month is taken after the move: 31 March 19:30 UTC is already 00:30 on 1 April in the
    // club, so the result is 1 April.
    const QDate d = clubClock(now).date();
    return QDate(d.year(), d.month(), 1);
}

QString monthTitle(const QDate &month, TitleCase letters)
{
    static const QStringList names{
        QStringLiteral("Январь"), QStringLiteral("Февраль"), QStringLiteral("Март"),    QStringLiteral("Апрель"),
        QStringLiteral("Май"),    QStringLiteral("Июнь"),    QStringLiteral("Июль"),    QStringLiteral("Август"),
        QStringLiteral("Сентябрь"), QStringLiteral("Октябрь"), QStringLiteral("Ноябрь"), QStringLiteral("Декабрь")};
    // value() gives an empty name for the month 0 of an invalid date, where at() would be out of
    // range.
    const QString name = names.value(month.month() - 1);
    return (letters == TitleCase::Lower ? name.toLower() : name) + QLatin1Char(' ') + QString::number(month.year());
}

QString ddmm(const QJsonValue &value)
{
    // Cuts "07.03 14:05" at the blank; an unreadable value is empty already and stays so.
    const QString full = ddmmHhmm(value);
    return full.section(QLatin1Char(' '), 0, 0);
}

QString newClientId()
{
    quint32 words[2];
    QRandomGenerator::system()->fillRange(words, 2);
    const auto *bytes = reinterpret_cast<const unsigned char *>(words);
    QString out;
    out.reserve(16);
    // Each byte is padded to two hex digits (5 becomes "05"), so the id is always 16 characters
    // long.
    for (int i = 0; i < 8; ++i)
        out += QStringLiteral("%1").arg(bytes[i], 2, 16, QLatin1Char('0'));
    return out;
}

// ---- ClubTime

ClubTime &ClubTime::get()
{
    return Scope::current().single<ClubTime>([] { return new ClubTime; });
}

ClubTime::ClubTime()
{
    // Named, so that a count of what wakes the app can tell it apart.
    _timer.setObjectName(QStringLiteral("clubTimeTick"));
    // The wait differs from one wake to the next, as the followers have steps of their own, so the
    // timer does not repeat and schedule() works out each wait.
    _timer.setSingleShot(true);
    // One wake a step, on the wall clock's step: a coarse timer of a minute
    // is rounded to whole seconds and may come before the minute turns,
    // which costs a second wake to catch it.
    _timer.setTimerType(Qt::PreciseTimer);
    connect(&_timer, &QTimer::timeout, this, [this] { tick(); });
}

// A time set through setNow() changes only what this returns. The steps and the timer run on the
// machine's clock, so blocks still wake while the time is fixed.
QDateTime ClubTime::now() const { return _fixed.isValid() ? _fixed : QDateTime::currentDateTimeUtc(); }

// Outside a scope (a pure check run on its own) there is no test clock to
// follow: the machine's.
QDateTime clockNow() { return Scope::exists() ? ClubTime::get().now() : QDateTime::currentDateTimeUtc(); }

qint64 ClubTime::Follower::stepAtOrBefore(qint64 ms) const
{
    // Steps are counted from fromMs. The second remainder keeps the result from going negative
    // when ms lies before fromMs: with fromMs 10000, a step of 60000 and ms 5000 it is 55000, so
    // the step before is -50000 and not one that is still to come.
    const qint64 into = ((ms - fromMs) % stepMs + stepMs) % stepMs;
    return ms - into;
}

void ClubTime::follow(QObject *context, int stepMs, std::function<void()> onTick, bool shown, const QDateTime &from)
{
    Q_ASSERT(context && stepMs > 0);
    const bool known = _followers.contains(context);
    // Following again under the same context replaces the step, the callback and the start. A step
    // under a second is raised to one second.
    Follower f{qMax(1000, stepMs), std::move(onTick), shown};
    // Without a start the steps are counted from the epoch, so a step of 60000 falls on whole
    // minutes.
    f.fromMs = from.isValid() ? from.toMSecsSinceEpoch() : 0;
    // The block counts as up to date from now on: onTick is not called here, and first runs at the
    // next step.
    f.derivedMs = QDateTime::currentMSecsSinceEpoch();
    _followers.insert(context, std::move(f));
    // Connected only for a new context, or each repeated follow() would add one more handler. The
    // entry has to go with the object, since its callback may use it.
    if (!known)
        connect(context, &QObject::destroyed, this, [this, context] {
            _followers.remove(context);
            schedule();
        });
    schedule();
}

void ClubTime::setShown(QObject *context, bool shown)
{
    auto it = _followers.find(context);
    if (it == _followers.end() || it->shown == shown)
        return;
    // Set before tickOne(), which passes over hidden blocks. A block coming back into view is
    // derived at once, because the steps that went by while it was hidden were not run for it. The
    // iterator is not used after that call, as the callback may change the followers.
    it->shown = shown;
    if (shown)
        tickOne(context);
    schedule();
}

void ClubTime::setFrom(QObject *context, const QDateTime &from)
{
    auto it = _followers.find(context);
    if (it == _followers.end())
        return;
    const qint64 fromMs = from.isValid() ? from.toMSecsSinceEpoch() : 0;
    if (it->fromMs == fromMs)
        return;
    // Moves the step marks and the next wake, but does not run the callback; the caller refreshes
    // its own text if the new start changes it.
    it->fromMs = fromMs;
    schedule();
}

void ClubTime::setNow(const QDateTime &at)
{
    // An invalid time lets go of the fixed one, and now() follows the machine again.
    _fixed = at.isValid() ? at.toUTC() : QDateTime();
    // Every shown block re-derives at once, whatever its step.
    ++_ticks;
    // keys() is a copy, so a callback may add or remove followers during the loop; tickOne() looks
    // each context up anew and skips one that has gone.
    for (QObject *context : _followers.keys())
        tickOne(context);
    schedule();
}

void ClubTime::tickOne(QObject *context)
{
    auto it = _followers.find(context);
    if (it == _followers.end() || !it->shown)
        return;
    // Noted before the callback runs, because the iterator may no longer be valid after it.
    it->derivedMs = QDateTime::currentMSecsSinceEpoch();
    // A copy: the tick may unfollow or follow anew.
    const std::function<void()> onTick = it->onTick;
    onTick();
}

void ClubTime::tick()
{
    ++_ticks;
    // One wake for every shown block whose step came: a block whose texts
    // still hold sleeps on.
    const qint64 ms = QDateTime::currentMSecsSinceEpoch();
    for (QObject *context : _followers.keys()) {
        const auto it = _followers.constFind(context);
        // Due when a step mark lies between the last derivation and now. With a step of 60000 and
        // texts derived at 61000, a wake at 119990 finds the mark 60000 and does nothing, while
        // one at 120050 finds 120000 and runs the callback.
        if (it != _followers.constEnd() && it->shown && it->stepAtOrBefore(ms) > it->derivedMs)
            tickOne(context);
    }
    schedule();
}

void ClubTime::schedule()
{
    const qint64 ms = QDateTime::currentMSecsSinceEpoch();
    qint64 next = -1;
    for (const Follower &f : std::as_const(_followers))
        if (f.shown) {
            // The mark after the current one is always later than ms, by one step at most, so the
            // wait is positive and fits an int. The nearest mark among the shown blocks wins.
            const qint64 due = f.stepAtOrBefore(ms) + f.stepMs;
            if (next < 0 || due < next)
                next = due;
        }
    // With nothing shown the timer stops altogether; follow() or setShown() starts it again
    // through this method.
    if (next < 0) {
        _timer.stop();
        return;
    }
    // Just past the step, so the texts change with it.
    _timer.start(int(next - ms) + 50);
}

// Expects the first name, then the surname, then a patronymic. A surname that fits none of the
// rules stays as it is, such as a woman's "Ким" or one in "-ко"; so does a further word that does
// not end as a patronymic.
QString nameGenitive(const QString &fullName)
{
    const QStringList words = fullName.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return {};
    QStringList out{firstNameGenitive(fullName)};
    if (words.size() > 1) {
        const QString surname = words.at(1);
        const QString low = surname.toLower();
        const auto ends = [&low](std::initializer_list<const char16_t *> list) {
            for (const char16_t *e : list)
                if (low.endsWith(QString::fromUtf16(e)))
                    return true;
            return false;
        };
        // The sex is judged from the whole name, as the same surname declines differently: a man's
        // "Ким" becomes "Кима", a woman's stays.
        const bool woman = nameIsWoman(fullName);
        const auto cut = [&surname](int n, const QString &ending) { return surname.left(surname.size() - n) + ending; };
        QString declined = surname;
        if (woman) {
            // "-ская" loses two letters and "-ова" one before "ой" is added: "Ивановская" gives
            // "Ивановской", "Иванова" gives "Ивановой".
            if (ends({u"ская", u"цкая"}))
                declined = cut(2, QStringLiteral("ой"));
            else if (ends({u"ова", u"ева", u"ёва", u"ина", u"ына"}))
                declined = cut(1, QStringLiteral("ой"));
        } else if (ends({u"ский", u"цкий"})) {
            declined = cut(2, QStringLiteral("ого"));
        } else if (ends({u"ь"})) {
            // Has to come before the consonant rule, which would take ь for a consonant and write
            // "Ковальа" instead of "Коваля".
            declined = cut(1, QStringLiteral("я"));
        } else if (surname.back().isLetter() && !QStringLiteral("аеёиоуыэюяйАЕЁИОУЫЭЮЯЙ").contains(surname.back())) {
            declined = surname + QStringLiteral("а");
        }
        out << declined;
        // A patronymic: "Маратовна" → "Маратовны", "Маратович" → "Маратовича".
        for (const QString &word : words.mid(2))
            out << (word.endsWith(QStringLiteral("вна")) ? word.left(word.size() - 1) + QStringLiteral("ы")
                    : word.endsWith(QStringLiteral("ич")) ? word + QStringLiteral("а")
                                                          : word);
    }
    return out.join(QLatin1Char(' '));
}

QString firstNameGenitive(const QString &fullName)
{
    const QStringList words = fullName.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return {};
    const QString first = words.first();
    const bool woman = nameIsWoman(fullName);
    const QString low = first.toLower();
    const auto swap = [&](int cut, const QString &ending) { return first.left(first.size() - cut) + ending; };
    // A single letter is left alone; the rule for "а" below looks at the letter before the last
    // one.
    if (first.size() < 2)
        return first;
    if (low.endsWith(QStringLiteral("ия")))
        return swap(1, QStringLiteral("и"));
    if (low.endsWith(QStringLiteral("я")))
        return swap(1, QStringLiteral("и"));
    if (low.endsWith(QStringLiteral("а"))) {
        // After г, к, х and the hushing sounds Russian writes и, not ы.
        const QChar before = low.at(low.size() - 2);
        return swap(1, QStringLiteral("гкхжчшщ").contains(before) ? QStringLiteral("и") : QStringLiteral("ы"));
    }
    if (low.endsWith(QStringLiteral("й")))
        return swap(1, QStringLiteral("я"));
    // The one ending where the sex changes the result: "Игорь" gives "Игоря", "Асель" gives
    // "Асели".
    if (low.endsWith(QStringLiteral("ь")))
        return swap(1, woman ? QStringLiteral("и") : QStringLiteral("я"));
    const QChar last = low.back();
    // What is left ends in a consonant, another vowel or no letter at all. Only a man's name in a
    // consonant declines, "Марат" to "Марата"; "Айгерим" stays.
    if (QStringLiteral("оеиуюыэё").contains(last) || !last.isLetter() || woman)
        return first;
    return first + QStringLiteral("а");
}

namespace {

const QStringList &surnameEndingsOfMen()
{
    static const QStringList endings{QStringLiteral("ов"), QStringLiteral("ев"), QStringLiteral("ёв"),
                                     QStringLiteral("ин"), QStringLiteral("ын"), QStringLiteral("ий"),
                                     QStringLiteral("ой"), QStringLiteral("ый")};
    return endings;
}

// Men's first names that end as a woman's do.
bool mansNameInA(const QString &lowFirst)
{
    static const QStringList names{QStringLiteral("никита"), QStringLiteral("илья"), QStringLiteral("кузьма"),
                                   QStringLiteral("фома"),   QStringLiteral("лука"), QStringLiteral("савва"),
                                   QStringLiteral("данила"), QStringLiteral("муса"), QStringLiteral("иса"),
                                   QStringLiteral("мирза")};
    return names.contains(lowFirst);
}

// Women's first names of another ending, as the club's guests and staff
// bear them: Kazakh and Tatar names in a consonant or ь (Асель, Айгерим,
// Жанар, Гульнур), and those of the "-гуль" kind (Айгуль, Назгуль).
bool womansNameOfOtherEnding(const QString &lowFirst)
{
    static const QStringList names{
        QStringLiteral("асель"),    QStringLiteral("айгерим"),  QStringLiteral("асем"),     QStringLiteral("жанар"),
        QStringLiteral("гульнур"),  QStringLiteral("шолпан"),   QStringLiteral("салтанат"), QStringLiteral("меруерт"),
        QStringLiteral("жибек"),    QStringLiteral("карлыгаш"), QStringLiteral("гульшат"),  QStringLiteral("алтынай"),
        QStringLiteral("айжан"),    QStringLiteral("аружан"),   QStringLiteral("балжан"),   QStringLiteral("гульжан"),
        QStringLiteral("акерке"),   QStringLiteral("томирис"),  QStringLiteral("жулдыз"),   QStringLiteral("камшат"),
        QStringLiteral("райхан"),   QStringLiteral("гузель"),   QStringLiteral("айсулу"),
        QStringLiteral("нинель"),   QStringLiteral("любовь"),   QStringLiteral("адель"),
        QStringLiteral("айым"),     QStringLiteral("нурсулу"),  QStringLiteral("аяулым"),   QStringLiteral("гаухар")};
    return names.contains(lowFirst) || lowFirst.endsWith(QStringLiteral("гуль")) || lowFirst.endsWith(QStringLiteral("гүл"));
}

} // namespace

bool nameIsWoman(const QString &fullName)
{
    const QStringList words = fullName.simplified().toLower().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return false;
    // The surname is asked before the first name because it is the surer sign: "Саша Иванов" is a
    // man and "Саша Иванова" a woman. A surname such as "Ким" settles nothing and leaves it to the
    // first name.
    if (words.size() > 1) {
        const QString &surname = words.at(1);
        for (const QString &ending : surnameEndingsOfMen())
            if (surname.endsWith(ending))
                return false;
        // "ая" needs its own test, since "-ская" ends in я and not in а.
        if (surname.endsWith(QStringLiteral("а")) || surname.endsWith(QStringLiteral("ая")))
            return true;
    }
    const QString &first = words.first();
    if (womansNameOfOtherEnding(first))
        return true;
    // Without a telling surname, а or я at the end means a woman unless the name is on the men's
    // list: "Анна" is one, "Илья" is not. An empty name counts as a man's throughout.
    return !mansNameInA(first) && (first.endsWith(QStringLiteral("а")) || first.endsWith(QStringLiteral("я")));
}

QString agreeing(const QString &fullName, const QString &man, const QString &woman)
{
    return nameIsWoman(fullName) ? woman : man;
}

QString firstNameAccusative(const QString &fullName)
{
    const QStringList words = fullName.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return {};
    const QString first = words.first();
    if (first.size() < 2)
        return first;
    const QString low = first.toLower();
    // Here the ending decides and not the sex, so men's names in а and я change as women's do:
    // "Илья" gives "Илью", "Никита" gives "Никиту".
    if (low.endsWith(QStringLiteral("я")))
        return first.left(first.size() - 1) + QStringLiteral("ю");
    if (low.endsWith(QStringLiteral("а")))
        return first.left(first.size() - 1) + QStringLiteral("у");
    // Of another ending a woman's name stays; a man's is as in the genitive.
    return nameIsWoman(fullName) ? first : firstNameGenitive(fullName);
}
