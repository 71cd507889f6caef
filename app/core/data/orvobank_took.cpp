/*
 * Loads the Orvo Bank takings or treats of a month, words them for the tile and the list, and
 * sends a bonus or its cancellation. A month travels from obTookPath through loadObTook into
 * ObTook::fromJson, and the text functions then work on that value alone. The provider family
 * holds the current month per kind; loadObTook with a positive back reads an earlier one without
 * touching the family. Both writes wait for their answer and only then invalidate the treats, so
 * the next reading includes the change.
 */
#include "core/data/orvobank_took.h"

#include <QJsonArray>
#include <QUrl>

#include <cmath>

#include "core/api.h"
#include "core/figures.h"
#include "core/formats.h"
#include "core/json_reader.h"
#include "core/scope.h"

namespace {

ProviderFamily<QString, ObTook> &tookFamily()
{
    return scopeFamily<QString, ObTook>([](const QString &kind) {
        // The inner lambda keeps its own copy of kind because it runs after the outer call, and
        // its reference, are gone. The 0 ties the family to the current month.
        return [kind]() -> QCoro::Task<ObTook> { co_return co_await loadObTook(kind, 0); };
    });
}

} // namespace

// One shape serves both kinds, so the kind is not looked at here; obTookRecordLabel and
// obTookRecordNote pick the fields that matter for it.
ObTook ObTook::fromJson(const QJsonValue &answer)
{
    const JsonReader r = JsonReader::answer(answer, QStringLiteral("/api/orvobank/took"));
    const JsonReader &o = r;
    ObTook t;
    t.month = o.shownText("month");
    t.total = o.moneyOrZero("total");
    t.today = o.moneyOrZero("today");
    t.bonus = o.moneyOrZero("bonus");
    // qty is read twice: as a number to compare with 1, and as text so that the label prints it
    // just as it was sent.
    for (const JsonReader &i : o.looseObjects("items"))
        t.items << ObTookItem{i.shownText("name"), i.numberOrZero("qty"), i.shownText("qty"), i.moneyOrZero("amount")};
    // n is a count, not money; the money reader is used because it yields a whole number, or 0.
    for (const JsonReader &g : o.looseObjects("guests"))
        t.guests << ObTookGuest{g.shownText("name"), g.moneyOrZero("n"), g.moneyOrZero("amount")};
    for (const JsonReader &x : o.looseObjects("rows")) {
        ObTookRecord rec;
        rec.day = x.shownText("day");
        rec.time = x.shownText("time");
        rec.shift = x.shownText("shift");
        rec.amount = x.moneyOrZero("amount");
        rec.name = x.shownText("name");
        rec.qty = x.numberOrZero("qty");
        rec.qtyText = x.shownText("qty");
        rec.note = x.shownText("note");
        rec.guest = x.shownText("guest");
        rec.what = x.shownText("what");
        rec.who = x.shownText("who");
        rec.bonus = x.isTrue("bonus");
        rec.id = x.shownText("id");
        t.rows << rec;
    }
    return t;
}

Provider<ObTook> &tookProvider(const QString &kind) { return tookFamily().get(kind); }

// Covers both kinds, unlike the bonus writes below, which invalidate the treats alone.
void obTookReloadAll() { tookFamily().invalidateAll(); }

QString obTookPath(const QString &kind, int back)
{
    // Percent-encoding leaves only ASCII, so fromLatin1 loses nothing.
    QString path = QStringLiteral("/api/orvobank/took?kind=") + QString::fromLatin1(QUrl::toPercentEncoding(kind));
    // Without the parameter the request means the current month, so 0 and negative values add
    // nothing.
    if (back > 0)
        path += QStringLiteral("&back=") + QString::number(back);
    return path;
}

// kind is taken by value: a coroutine's reference parameter could dangle once it is suspended.
QCoro::Task<ObTook> loadObTook(QString kind, int back)
{
    const QString path = obTookPath(kind, back);
    co_return ObTook::fromJson(co_await apiProvider().get(path));
}

QString obMonthGenitive(int month)
{
    static const char *names[] = {"января", "февраля", "марта",    "апреля",  "мая",    "июня",
                                  "июля",   "августа", "сентября", "октября", "ноября", "декабря"};
    // The range check guards the array index; the month 0 of an invalid QDate gives an empty
    // string.
    return month >= 1 && month <= 12 ? QString::fromUtf8(names[month - 1]) : QString();
}

QString obMonthFrom(const QDate &date) { return QStringLiteral("с 1 ") + obMonthGenitive(date.month()); }

// The lines come in a fixed order: heading, bonuses (treats only), today, then up to three names.
// The bonus line and the names drop out when there is nothing to show, so callers can't rely on a
// line's index after the heading.
QStringList obTookLines(const QString &kind, const ObTook &t, const QDate &today)
{
    const bool treat = kind == ObTookKind::treat;
    QStringList out;
    if (treat)
        out << QStringLiteral("директор угостил ") + obMonthFrom(today)
                   + QStringLiteral(": бар и время по цене, бонусы · денег не двигает");
    else
        out << QStringLiteral("взял директор ") + obMonthFrom(today)
                   + QStringLiteral(": наличные, переводы себе, товар по цене бара · 1-го числа — с нуля");
    if (treat && t.bonus > 0)
        out << QStringLiteral("из них бонусы ") + money(t.bonus);
    // An amount of 0 or less counts as nothing today, and the wording then depends on the kind.
    out << (t.today > 0 ? QStringLiteral("сегодня ") + money(t.today)
                        : treat ? QStringLiteral("сегодня никого") : QStringLiteral("сегодня ничего"));
    // The first three are taken in the order of the answer, with no sorting here; mid copes with
    // shorter lists.
    QStringList first;
    if (treat)
        for (const ObTookGuest &g : t.guests.mid(0, 3))
            first << g.name + QLatin1Char(' ') + money(g.amount);
    else
        for (const ObTookItem &i : t.items.mid(0, 3))
            first << i.name + QLatin1Char(' ') + money(i.amount);
    if (!first.isEmpty())
        out << first.join(QStringLiteral(" · "));
    return out;
}

QString obTookItemLabel(const QString &name, double qty, const QString &qtyText)
{
    // The number decides and the text is printed: a qty of 1.5 sent as "1.5" gives "×1.5", while 1
    // or 0.5 leaves the bare name.
    if (qty > 1 && !name.startsWith(QStringLiteral("Наличн")))
        return name + QStringLiteral(" ×") + qtyText;
    return name;
}

QString obTookGuestLabel(const ObTookGuest &g)
{
    if (g.n > 1)
        return g.name + QStringLiteral(" · ") + QString::number(g.n) + QStringLiteral(" раза");
    return g.name;
}

QString obDm(const QString &day)
{
    const QStringList parts = day.split(QLatin1Char('-'));
    // The check keeps at(1) and at(2) within the list. The parts are not tested for being numbers.
    if (parts.size() != 3)
        return {};
    return parts.at(2) + QLatin1Char('.') + parts.at(1);
}

QString obTookRecordLabel(const QString &kind, const ObTookRecord &r)
{
    if (kind == ObTookKind::treat)
        return (r.bonus ? QStringLiteral("🎁 ") : QString()) + r.guest + QStringLiteral(": ") + r.what;
    return obTookItemLabel(r.name, r.qty, r.qtyText);
}

QString obTookRecordNote(const QString &kind, const ObTookRecord &r)
{
    // Both kinds share this start; when obDm returns nothing, the line begins with the blank
    // before the time.
    QString out = obDm(r.day) + QLatin1Char(' ') + r.time + QStringLiteral(" · ") + r.shift;
    if (kind == ObTookKind::treat) {
        if (!r.who.isEmpty())
            out += QStringLiteral(" · ") + (r.bonus ? QStringLiteral("записал") : QStringLiteral("угостил"))
                   + QLatin1Char(' ') + r.who;
        // The cancel path is built from the id, so the word for deleting appears only on a record
        // that has one.
        if (!r.id.isEmpty())
            out += QStringLiteral(" · удалить");
    } else if (!r.note.isEmpty()) {
        out += QStringLiteral(" · ") + r.note;
    }
    return out;
}

QString obTookEmpty(const QString &kind, int back)
{
    // Only back 0 speaks of the time since the month began; any other value speaks of the month as
    // a whole.
    return (back == 0 ? QStringLiteral("С начала месяца") : QStringLiteral("В этом месяце"))
           + (kind == ObTookKind::treat ? QStringLiteral(" гостей не угощали.") : QStringLiteral(" директор ничего не брал."));
}

QString obTookMonthLine(const ObTook &t)
{
    if (t.month.isEmpty())
        return {};
    return t.month.left(1).toUpper() + t.month.mid(1) + QStringLiteral(" · ") + money(t.total);
}

// Returns the first refusal, with the field it belongs to: guest, then the form of the amount,
// then its size.
std::optional<Refusal> obBonusCheck(const ObBonusDraft &d)
{
    if (d.guest.trimmed().isEmpty())
        return Refusal(QStringLiteral("Впишите гостя"), QStringLiteral("guest"));
    if (auto refused = moneyRefusal(d.amount, QStringLiteral("amount")))
        return refused;
    // Text that passed moneyRefusal but parses to nothing counts as 0 here, and is refused along
    // with 0 and negative amounts.
    if (parseMoney(d.amount).value_or(0) <= 0)
        return Refusal(QStringLiteral("Впишите, сколько бонусов"), QStringLiteral("amount"));
    return std::nullopt;
}

// Run obBonusCheck first: an amount that does not parse would go out as 0 here instead of being
// refused.
QJsonObject obBonusBody(const ObBonusDraft &d)
{
    return {{QStringLiteral("clientId"), d.clientId},
            {QStringLiteral("guest"), d.guest.trimmed()},
            {QStringLiteral("amount"), parseMoney(d.amount).value_or(0)},
            {QStringLiteral("note"), d.note.trimmed()}};
}

QCoro::Task<> postObBonus(ObBonusDraft draft)
{
    const QJsonObject body = obBonusBody(draft);
    co_await apiProvider().post(QStringLiteral("/api/orvobank/bonus"), body);
    // Reached only when the post did not throw, so a failed write leaves the provider as it was.
    // The owner's takings hold no bonuses and are not reloaded.
    tookProvider(ObTookKind::treat).invalidate();
}

QString obBonusCancelPath(const QString &id)
{
    // pathSeg keeps the id within its one segment, so its characters can't alter the route.
    return QStringLiteral("/api/orvobank/bonus/") + pathSeg(id) + QStringLiteral("/cancel");
}

QCoro::Task<> postObBonusCancel(QString id)
{
    const QString path = obBonusCancelPath(id);
    co_await apiProvider().post(path);
    tookProvider(ObTookKind::treat).invalidate();
}

QString obBonusAsk(const ObTookRecord &r)
{
    return QStringLiteral("Удалить бонусы ") + r.guest + QLatin1Char(' ') + money(r.amount) + QLatin1Char('?');
}
