/*
 * Reads the payments answer into a Payments value and turns that value into what the section
 * shows: labels, groups, tiles and row texts. fromJson is the strict step: it throws on a missing
 * required value and checks that the lists can be added up, so the functions after it can sum
 * without meeting a surprise. Those functions only read the payload, and mostly branch on a
 * reminder's state together with its urgent flag and pending receipts. Writers call reloadPayments
 * to have the shared provider read the answer again.
 */
#include "core/data/payments.h"

#include <QDate>

#include <algorithm>

#include "core/api.h"
#include "core/data/club_read.h"
#include "core/data/pay_method.h"
#include "core/day_text.h"
#include "core/formats.h"
#include "core/json_reader.h"
#include "core/theme.h"

namespace {

QString inDays(qint64 days) { return QString::number(days) + QLatin1Char(' ') + daysWord(days); }

// A missing or null list is empty, while any other non-list throws. With idsAsNumbers, ids that
// arrive as numbers become text and can be compared with Reminder::id; without it, a non-text item
// throws. The index serves only to name the bad item, as in alerts[2].
QList<QString> textList(const JsonReader &json, const char *key, bool idsAsNumbers)
{
    const QJsonValue v = json.object().value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return {};
    if (!v.isArray())
        throw TypeError(QString::fromLatin1(key) + QStringLiteral(": не список"));
    QList<QString> out;
    int i = 0;
    for (const QJsonValue &item : v.toArray()) {
        if (item.isString())
            out << item.toString();
        else if (idsAsNumbers)
            out << QString::number(JsonReader::moneyOf(item, QStringLiteral("%1[%2]").arg(QLatin1String(key)).arg(i)));
        else
            throw TypeError(QStringLiteral("%1[%2]: не текст").arg(QLatin1String(key)).arg(i));
        ++i;
    }
    return out;
}

ReminderStatus statusOf(const JsonReader &s)
{
    ReminderStatus out;
    out.state = s.text("state");
    out.period = s.text("period");
    out.from = s.text("from");
    out.due = s.text("due");
    out.days = s.integer("days");
    out.urgent = s.flag("urgent");
    out.left = s.integer("left");
    // The payment stays unset when the answer has none, even for a paid state, so readers test it
    // before use.
    if (const auto p = s.optObject("payment"))
        // A payment closing the period always names its amount.
        out.payment = ReminderStatus::Payment{p->requiredMoney("amount"), p->text("date"), p->text("period"), p->integer("parts"),
                                              p->text("method")};
    return out;
}

// The index i is used only in the error text, to tell which reminder of the list is broken.
Reminder reminderOf(const JsonReader &r, int i)
{
    Reminder rem;
    rem.id = r.idText("id");
    rem.title = r.idText("title");
    rem.category = r.text("category");
    // Always sent (0 when none was typed): a missing one is no answer to show.
    rem.amount = r.requiredMoney("amount");
    rem.variable = r.flag("variable");
    rem.dayFrom = r.integer("dayFrom");
    rem.day = r.integer("day");
    rem.active = r.flag("active", true);
    rem.usual = r.requiredMoney("usual");
    rem.partialSum = r.requiredObject("partial").requiredMoney("sum");
    // The presence of stats matters beyond its figures: reminderRowText then marks the amount as
    // approximate and words the small line differently.
    if (const auto s = r.optObject("stats"))
        rem.stats = ReminderStats{s->integer("count"), s->money("avg"), s->money("last")};
    rem.last = r.optInteger("last");
    rem.win = r.text("win");
    rem.createdPeriod = r.text("createdPeriod");
    for (const JsonReader &d : r.objects("docs"))
        rem.docs << ReminderDoc{d.text("period"), d.integer("fileId")};
    rem.pending = r.integers("pending");
    // The status is always sent: a reminder without one is no answer to show.
    const auto s = r.optObject("status");
    if (!s)
        throw TypeError(QStringLiteral("reminders[%1].status: нет значения").arg(i));
    rem.status = statusOf(*s);
    return rem;
}

ClubPayment paymentOf(const JsonReader &p)
{
    ClubPayment out;
    out.id = p.integer("id");
    // The id is set only when the answer carries one; a payment without it belongs to no reminder.
    if (p.has("reminderId"))
        out.reminderId = p.idText("reminderId");
    out.title = p.idText("title");
    // A payment is its amount: one without it is no answer to show.
    out.amount = p.requiredMoney("amount");
    out.date = p.text("date");
    out.period = p.text("period");
    out.method = p.text("method");
    out.partial = p.flag("partial");
    // cancelReason is assigned only when the answer has a cancelled object, whose presence marks
    // the cancellation.
    if (const auto c = p.optObject("cancelled"))
        out.cancelReason = c->text("reason");
    out.fileIds = p.integers("fileIds");
    out.by = p.text("by");
    out.comment = p.text("comment");
    return out;
}

QString monthWord(int month)
{
    static const char *names[] = {"Январь", "Февраль", "Март",     "Апрель",  "Май",    "Июнь",
                                  "Июль",   "Август",  "Сентябрь", "Октябрь", "Ноябрь", "Декабрь"};
    // Month text that cannot be parsed arrives as 0, so the range test covers it as well as 13 and
    // gives an empty word instead of reading outside the array.
    return month >= 1 && month <= 12 ? QString::fromUtf8(names[month - 1]) : QString();
}

} // namespace

bool PayState::open(const QString &state) { return state == overdue || state == due || state == soon; }
// An upcoming reminder is unpaid but not open: it shows what was paid in parts, yet stays out of
// the groups and tiles of what is to be paid now.
bool PayState::unpaid(const QString &state) { return open(state) || state == upcoming; }

QString Reminder::rowPeriod() const
{
    // Once paid, the row belongs to the month the payment covered, which may differ from the
    // period the status names.
    if (status.state == PayState::paid && status.payment)
        return status.payment->period;
    return status.period;
}

QList<ReminderDoc> Reminder::docsOf(const QString &period) const
{
    QList<ReminderDoc> out;
    for (const ReminderDoc &d : docs)
        if (d.period == period)
            out << d;
    return out;
}

QList<Reminder> Payments::due() const
{
    QList<Reminder> out;
    // The outer loop runs over alerts, so the result keeps their order and not that of the
    // reminders. An alert with no matching reminder is skipped.
    for (const QString &id : alerts)
        for (const Reminder &r : reminders)
            if (r.id == id)
                out << r;
    return out;
}

// A text too short to hold a year and month gives an empty one, not a fragment that would be taken
// for a month.
QString Payments::currentMonth() const { return today.size() >= 7 ? today.left(7) : QString(); }

// Returns a copy of the first match, so the result stays valid after the payload is replaced.
std::optional<ClubPayment> Payments::payment(qint64 id) const
{
    for (const ClubPayment &p : payments)
        if (p.id == id)
            return p;
    return std::nullopt;
}

std::optional<Reminder> Payments::reminder(const QString &id) const
{
    for (const Reminder &r : reminders)
        if (r.id == id)
            return r;
    return std::nullopt;
}

// The lists are read first and then checked as a whole, so an answer whose sums would leave the
// exact range is refused here and not later while a screen is being drawn.
Payments Payments::fromJson(const QJsonValue &answer)
{
    const JsonReader json = JsonReader::answer(answer, QStringLiteral("/api/payments"));
    Payments out;
    out.today = json.text("today");
    out.alerts = textList(json, "alerts", true);
    int i = 0;
    for (const JsonReader &r : json.objects("reminders"))
        out.reminders << reminderOf(r, i++);
    // What the groups of the screen add up (payGroups) stays within the exact range.
    JsonReader::checkSummable(out.reminders, [](const Reminder &r) { return std::max<qint64>(0, r.usual - r.partialSum); },
                              QStringLiteral("reminders"));
    JsonReader::checkSummable(out.reminders, [](const Reminder &r) { return r.status.payment ? r.status.payment->amount : 0; },
                              QStringLiteral("reminders"));
    for (const JsonReader &p : json.objects("payments"))
        out.payments << paymentOf(p);
    // A month's history adds them up (payHistory).
    JsonReader::checkSummable(out.payments, [](const ClubPayment &p) { return p.amount; }, QStringLiteral("payments"));
    const JsonReader stats = json.object("stats");
    out.paidMonth = stats.money("paidMonth");
    out.paidCount = stats.integer("paidCount");
    out.oneOffPending = json.integers("oneOffPending");
    out.categories = textList(json, "categories", false);
    for (const JsonReader &w : json.objects("ways"))
        out.ways << PayWayOption{w.idText("key"), w.text("label")};
    return out;
}

Provider<Payments> &paymentsProvider()
{
    // No timer of its own: read when watched and after every write.
    return clubRead<Payments>(QStringLiteral("/api/payments"));
}

void reloadPayments() { paymentsProvider().refresh(); }

QString daysWord(qint64 n)
{
    return plural(n, QStringLiteral("день"), QStringLiteral("дня"), QStringLiteral("дней"));
}

QString monthName(const QString &month)
{
    // Expects the month at the sixth and seventh characters, as in YYYY-MM; text of another shape
    // is returned unchanged.
    const QString name = monthWord(month.mid(5, 2).toInt());
    return name.isEmpty() ? month : name + QLatin1Char(' ') + month.left(4);
}

// Unlike monthName, gives an empty text for an unreadable month.
QString monthShort(const QString &month) { return monthWord(month.mid(5, 2).toInt()).toLower(); }

QString addMonths(const QString &month, int n)
{
    const int y = month.left(4).toInt(), m = month.mid(5, 2).toInt();
    // Counts months from year 0 with January as 0, so adding n carries over years by itself. For
    // 2025-01 and -2 this is 24300 - 2 = 24298, which gives year 2024 and month 11.
    const int total = y * 12 + (m - 1) + n;
    // Integer division cuts towards zero, so a negative total needs the -11 to round down: -1
    // gives year -1 and month 12, where plain division would give year 0 and month 0.
    const int year = total >= 0 ? total / 12 : (total - 11) / 12;
    const int mon = total - year * 12 + 1;
    // The zero padding keeps the YYYY-MM shape, on which comparing periods as text depends.
    return QStringLiteral("%1-%2").arg(year, 4, 10, QLatin1Char('0')).arg(mon, 2, 10, QLatin1Char('0'));
}

QString payShortDate(const QString &date)
{
    const auto day = clubDayOf(date);
    return day ? day->toString(QStringLiteral("dd.MM")) : QString();
}

QString payFullDate(const QString &date)
{
    const auto day = clubDayOf(date);
    return day ? day->toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

// The first matching branch wins, so the order matters: urgent comes before the state and has its
// own wording. The days field reads differently by state: days past the date when overdue, days
// still ahead when due, soon or upcoming. The urgent texts count by left instead.
ReminderLabel reminderLabel(const ReminderStatus &s)
{
    const QString due = payShortDate(s.due), from = payShortDate(s.from);
    const QString &state = s.state;
    if (s.urgent) {
        if (s.left == 0)
            return {QStringLiteral("Сегодня последний день оплаты!"), Tl::red};
        if (s.left == 1)
            return {QStringLiteral("Остался 1 день — до ") + due, Tl::red};
        return {QStringLiteral("Осталось ") + inDays(s.left) + QStringLiteral(" — до ") + due, Tl::red};
    }
    if (state == PayState::overdue)
        return {QStringLiteral("Просрочено на ") + inDays(s.days) + QStringLiteral(" · срок был ") + due, Tl::red};
    if (state == PayState::due) {
        if (s.days == 0)
            return {QStringLiteral("Оплатить сегодня — последний день"), Tl::amber};
        return {QStringLiteral("Пора оплатить · до ") + due + QStringLiteral(" (") + inDays(s.days) + QLatin1Char(')'),
                Tl::amber};
    }
    if (state == PayState::soon) {
        const QString when = s.days == 1 ? QStringLiteral("завтра") : QStringLiteral("через ") + inDays(s.days);
        // Equal dates mean a window of one day, so a single date is named instead of a range from
        // a day to itself.
        if (s.from == s.due)
            return {QStringLiteral("Оплатить до ") + due + QStringLiteral(" — ") + when, Tl::amber};
        return {QStringLiteral("Оплата с ") + from + QStringLiteral(" по ") + due + QStringLiteral(" — ") + when,
                Tl::amber};
    }
    if (state == PayState::paid) {
        // A paid status may come without its payment; the short label then avoids reading the
        // empty optional.
        if (!s.payment)
            return {QStringLiteral("Оплачено"), Tl::green};
        return {QStringLiteral("Оплачено ") + payFullDate(s.payment->date) + QStringLiteral(" · ") + money(s.payment->amount),
                Tl::green};
    }
    if (state == PayState::paused)
        return {QStringLiteral("Платёж выключен"), Tl::muted};
    // Reached by upcoming and by a state not tested above, so an unfamiliar state still gets a
    // dated label.
    if (s.from == s.due)
        return {QStringLiteral("До ") + due + QStringLiteral(" — через ") + inDays(s.days), Tl::bronze};
    return {QStringLiteral("С ") + from + QStringLiteral(" по ") + due + QStringLiteral(" — через ") + inDays(s.days),
            Tl::bronze};
}

// ---- how the section shows the payload ----

int payRank(const ReminderStatus &s)
{
    // Tested before overdue, so a status that is both urgent and overdue ranks 1 and not 0. Lower
    // ranks come first; 9 is not met in toPay, which holds only open states.
    if (s.urgent)
        return 1;
    if (s.state == PayState::overdue)
        return 0;
    if (s.state == PayState::due)
        return 2;
    if (s.state == PayState::soon)
        return 3;
    return 9;
}

// Puts a reminder into at most one group; a state that none of the branches names is left out. The
// totals go through JsonReader::sum with the same terms that fromJson has checked.
PayGroups payGroups(const Payments &payload)
{
    static const QString kReminders = QStringLiteral("reminders");
    PayGroups g;
    for (const Reminder &r : payload.reminders) {
        const QString &state = r.status.state;
        if (PayState::open(state)) {
            g.toPay << r;
            // A usual 50000 with 20000 paid in parts adds 30000; parts above the usual amount add
            // 0, so one overpaid reminder does not lower what the others still need.
            g.toPayTotal = JsonReader::sum(g.toPayTotal, std::max<qint64>(0, r.usual - r.partialSum), kReminders);
        } else if (state == PayState::paid && !r.pending.isEmpty()) {
            g.pending << r;
        } else if (state == PayState::paid) {
            g.paid << r;
            g.paidTotal = JsonReader::sum(g.paidTotal, r.status.payment ? r.status.payment->amount : 0, kReminders);
        } else if (state == PayState::upcoming) {
            g.later << r;
        } else if (state == PayState::paused) {
            g.paused << r;
        }
    }
    // Sorts by rank, then by due date compared as text. Being stable, the sort leaves reminders
    // with equal keys in the payload's order.
    std::stable_sort(g.toPay.begin(), g.toPay.end(), [](const Reminder &a, const Reminder &b) {
        const int ra = payRank(a.status), rb = payRank(b.status);
        return ra != rb ? ra < rb : a.status.due < b.status.due;
    });
    std::stable_sort(g.later.begin(), g.later.end(),
                     [](const Reminder &a, const Reminder &b) { return a.status.from < b.status.from; });
    // Goes through the payments and not the ids, so the payload's order is kept and an id without
    // a payment adds nothing.
    for (const ClubPayment &p : payload.payments)
        if (payload.oneOffPending.contains(p.id))
            g.oneOffs << p;
    return g;
}

QList<PayTile> payTiles(const Payments &payload)
{
    QStringList due, red, soon;
    for (const Reminder &r : payload.reminders) {
        const QString &state = r.status.state;
        if (!PayState::open(state))
            continue;
        // Tested first, so an urgent reminder that is also due counts as red only. An open
        // reminder thus appears in exactly one of the three counts.
        if (state == PayState::overdue || r.status.urgent)
            red << r.title;
        else if (state == PayState::due)
            due << r.title;
        else
            soon << r.title;
    }
    const auto count = [](const QStringList &l) { return QString::number(l.size()); };
    // The order here is the order of the tiles. An empty due or red list takes the plain text
    // colour and a phrase in place of the titles; the paid tile sets no colour of its own.
    return {
        {QStringLiteral("Оплачено за ") + monthShort(payload.currentMonth()), money(payload.paidMonth),
         QStringLiteral("оплат: ") + QString::number(payload.paidCount), std::nullopt, QStringLiteral("check")},
        {QStringLiteral("Пора оплатить"), count(due), due.isEmpty() ? QStringLiteral("сейчас ничего") : due.join(QStringLiteral(", ")),
         due.isEmpty() ? std::optional<QColor>(Tl::text) : std::optional<QColor>(Tl::amber), QStringLiteral("payments")},
        {QStringLiteral("Красная зона"), count(red),
         red.isEmpty() ? QStringLiteral("просрочено или ≤ 3 дней — нет") : red.join(QStringLiteral(", ")),
         red.isEmpty() ? std::optional<QColor>(Tl::text) : std::optional<QColor>(Tl::red), QStringLiteral("shield")},
        {QStringLiteral("Скоро (за неделю)"), count(soon), QStringLiteral("напоминание за 7 дней до оплаты"),
         std::optional<QColor>(Tl::text), QStringLiteral("schedule")},
    };
}

// Fills the label first, lets a missing receipt replace it, and then words the amount by one of
// two paths: money paid in parts returns early, everything else goes on to the amount and small
// line below.
ReminderRowText reminderRowText(const Reminder &r, const Payments &payload)
{
    ReminderRowText out;
    const QString &state = r.status.state;
    out.label = reminderLabel(r.status);
    if (!r.pending.isEmpty()) {
        // A payment named in pending but missing from the list has no date
        // to tell: the amber label stands without one.
        const std::optional<ClubPayment> p = payload.payment(r.pending.first());
        out.label = {p ? QStringLiteral("Оплачено ") + payFullDate(p->date) + QStringLiteral(" — загрузите чек")
                       : QStringLiteral("Оплачено — загрузите чек"),
                     Tl::amber};
    }
    // The month is named only when it differs from the current one: an unpaid September row seen
    // in October says so, while an October row stays short.
    if (PayState::unpaid(state) && !r.status.period.isEmpty() && r.status.period != payload.currentMonth())
        out.period = QStringLiteral(" · за ") + monthShort(r.status.period);

    const bool paidPayment = state == PayState::paid && r.status.payment;
    // Once part is paid, the row shows that part as its amount. With 20000 of a usual 50000 the
    // small line tells of 50000 and the 30000 left; without a usual amount there is nothing to
    // subtract from, so it only says that parts were paid.
    if (r.partialSum > 0 && PayState::unpaid(state)) {
        out.amount = money(r.partialSum);
        out.small = r.usual > 0 ? QStringLiteral("внесено из ") + money(r.usual) + QStringLiteral(" · осталось ")
                                      + money(std::clamp<qint64>(r.usual - r.partialSum, 0, r.usual))
                                : QStringLiteral("внесено частями");
        return out;
    }
    // A paid row shows the sum really paid; one without its payment falls back to the usual
    // amount. The approximate sign needs stats and a state other than paid, since a booked sum is
    // no estimate.
    const qint64 shown = paidPayment ? r.status.payment->amount : r.usual;
    if (shown > 0)
        out.amount = (r.stats && state != PayState::paid ? QStringLiteral("≈ ") : QString()) + money(shown);
    else
        out.amount = QStringLiteral("—");
    if (state == PayState::paid) {
        // Several parts may have used different methods, so their number is shown; a single part
        // names its method.
        if (r.status.payment)
            out.small = r.status.payment->parts > 1 ? QString::number(r.status.payment->parts) + QStringLiteral(" части")
                                                    : payMethodLabel(r.status.payment->method);
    } else if (!r.stats) {
        // Says where the amount comes from, in order of preference: one typed for the reminder,
        // then the last payment, and otherwise that it is set when paying.
        out.small = r.amount > 0 ? QStringLiteral("обычно")
                    : r.last      ? QStringLiteral("в прошлый раз")
                                  : QStringLiteral("сумма при оплате");
    } else {
        // A count of 0 means there is no month to average over yet, so the average is not
        // mentioned.
        out.small = r.stats->count > 0 ? QStringLiteral("меняется · среднее за ") + QString::number(r.stats->count)
                                             + QStringLiteral(" мес.")
                                       : QStringLiteral("меняется");
    }
    return out;
}
