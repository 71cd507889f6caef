/*
 * Reads the book of found items, filters and counts it for display, and checks, builds and sends
 * the three forms that change it. Each form has a check that returns the first broken rule, a body
 * builder that trims the typed text, and a post coroutine. The posts do not run the checks
 * themselves, so a caller has to do that first. Giving back and disposing mark the shared provider
 * stale after a successful request, so that the book is read again.
 */
#include "core/data/lost.h"

#include <QRegularExpression>

#include "core/api.h"
#include "core/data/club_read.h"
#include "core/formats.h"
#include "core/json_reader.h"
#include "core/scope.h"
#include "core/theme.h"

LostItem LostItem::fromJson(const JsonReader &i)
{
    LostItem out;
    out.id = i.idText("id");
    out.status = i.text("status");
    out.what = i.text("what");
    out.where = i.text("where");
    out.foundAt = i.text("foundAt");
    out.foundBy = i.text("foundBy");
    out.guest = i.text("guest");
    out.note = i.text("note");
    out.photoId = i.optInteger("photoId");
    out.givenTo = i.text("givenTo");
    out.givenPhone = i.text("givenPhone");
    out.closedAt = i.text("closedAt");
    out.closedBy = i.text("closedBy");
    out.closedNote = i.text("closedNote");
    return out;
}

LostState LostState::fromJson(const QJsonValue &answer)
{
    const JsonReader json = JsonReader::answer(answer, QStringLiteral("/api/lost"));
    LostState out;
    for (const JsonReader &i : json.objects("items"))
        out.items << LostItem::fromJson(i);
    return out;
}

Provider<LostState> &lostProvider()
{
    return clubRead<LostState>(QStringLiteral("/api/lost"));
}

QString lostPath(const QString &id, const QString &verb)
{
    // Only the id is escaped; the verb goes in as it is and must be a plain path word.
    return QStringLiteral("/api/lost/") + pathSeg(id) + QLatin1Char('/') + verb;
}

namespace Lost {

QString statusWord(const QString &status)
{
    if (status == stored)
        return QStringLiteral("Хранится");
    if (status == given)
        return QStringLiteral("Выдано");
    if (status == disposed)
        return QStringLiteral("Утилизировано");
    return {};
}

QColor statusColor(const QString &status)
{
    if (status == stored)
        return Tl::amber;
    if (status == given)
        return Tl::green;
    return Tl::muted;
}

int days(const QString &value, const QDateTime &now)
{
    // Both sides on the club's clock: the difference is the same in any zone.
    const auto at = clubTime(value);
    if (!at)
        return 0;
    const qint64 ms = clubClock(now).toMSecsSinceEpoch() - at->toMSecsSinceEpoch();
    // Found 23 hours ago gives 0 and 36 hours ago gives 1. A time more than a day ahead of now
    // gives a negative number.
    return int(ms / 86'400'000); // truncated toward zero
}

bool matches(const LostItem &item, const QString &tab, const QString &query)
{
    if (tab != all && item.status != tab)
        return false;
    const QString q = query.trimmed().toLower();
    // An empty search leaves the tab as the only condition.
    if (q.isEmpty())
        return true;
    // The fields are joined into one text, so a search can run across two neighbours: "зонт синий"
    // finds the item "зонт" with the note "синий". The phone and the closing fields are not
    // searched.
    const QString text = QStringList{item.what, item.note, item.guest, item.givenTo, item.where, item.foundBy}
                             .join(QLatin1Char(' '))
                             .toLower();
    return text.contains(q);
}

QList<LostItem> shown(const QList<LostItem> &items, const QString &tab, const QString &query)
{
    QList<LostItem> out;
    for (const LostItem &i : items)
        if (matches(i, tab, query))
            out << i;
    return out;
}

Counts counts(const QList<LostItem> &items, const QDateTime &now)
{
    Counts c;
    // An item with an unknown status enters no tile, so the three counts can add up to less than
    // the list.
    for (const LostItem &i : items) {
        if (i.stored()) {
            ++c.stored;
            // The maximum starts from 0, so a time in the future cannot make it negative and an
            // unreadable one adds nothing.
            c.oldestDays = qMax(c.oldestDays, days(i.foundAt, now));
        } else if (i.given()) {
            ++c.given;
        } else if (i.disposed()) {
            ++c.disposed;
        }
    }
    return c;
}

std::optional<int> pcOfPlace(const QString &place)
{
    // [0-9], not \d: a Unicode digit of another script is a place, not a PC.
    static const QRegularExpression pc(QStringLiteral("^(?:пк\\s*)?([0-9]{1,3})$"),
                                       QRegularExpression::CaseInsensitiveOption);
    // "ПК 12" gives 12 and "007" gives 7, while "1234" and "12а" stay places. At most three digits
    // are captured, so toInt cannot overflow.
    const QRegularExpressionMatch m = pc.match(place.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(1).toInt();
}

std::optional<Refusal> foundCheck(const Found &found)
{
    // Counted after trimming, so spaces around a single letter do not make it long enough.
    if (found.what.trimmed().size() < 2)
        return Refusal(QStringLiteral("Опишите, что нашли"), QStringLiteral("what"));
    return std::nullopt;
}

QJsonObject foundBody(const Found &found)
{
    // The clientId comes from the form and is not made here, so sending the same form again
    // carries the same id.
    QJsonObject body{{QStringLiteral("clientId"), found.clientId}, {QStringLiteral("what"), found.what.trimmed()}};
    // The PC the form was opened for wins over the typed place. A typed "пк12" is sent as pc 12,
    // and the body never holds both pc and place.
    const std::optional<int> pc = found.pc ? found.pc : pcOfPlace(found.place);
    if (pc)
        body.insert(QStringLiteral("pc"), *pc);
    else if (!found.place.trimmed().isEmpty())
        body.insert(QStringLiteral("place"), found.place.trimmed());
    if (!found.guest.trimmed().isEmpty())
        body.insert(QStringLiteral("guest"), found.guest.trimmed());
    if (!found.note.trimmed().isEmpty())
        body.insert(QStringLiteral("note"), found.note.trimmed());
    if (found.photo)
        body.insert(QStringLiteral("photo"), *found.photo);
    return body;
}

// The form is taken by value because the coroutine may still be waiting for the answer after the
// caller's own object is gone.
QCoro::Task<> postFound(Found found)
{
    const QJsonObject body = foundBody(found);
    co_await apiProvider().post(QStringLiteral("/api/hall/lost"), body);
}

std::optional<Refusal> giveCheck(const QString &to, const QString &phone)
{
    if (to.trimmed().size() < 2)
        return Refusal(QStringLiteral("Укажите, кому выдали"), QStringLiteral("to"));
    // Only digits count: "+7 " has one and passes as no phone, "+7 701" has four and is refused.
    const qsizetype digits = digitsOf(phone).size();
    // The prefilled "+7 " alone is no phone; a whole number has 11 digits.
    if (digits >= 2 && digits <= 10)
        return Refusal(QStringLiteral("Телефон введён не полностью"), QStringLiteral("phone"));
    return std::nullopt;
}

QJsonObject giveBody(const QString &to, const QString &phone)
{
    return {{QStringLiteral("to"), to.trimmed()}, {QStringLiteral("phone"), phone.trimmed()}};
}

QCoro::Task<> postGive(QString id, QString to, QString phone)
{
    const QJsonObject body = giveBody(to, phone);
    co_await apiProvider().post(lostPath(id, QStringLiteral("give")), body);
    // Reached only when the request succeeded; if it throws, the book is not marked for reading
    // again and the caller gets the failure.
    lostProvider().invalidate();
}

std::optional<Refusal> disposeCheck(const QString &why)
{
    // Spaces around the reason do not count towards the three characters, and disposeBody drops
    // them as well.
    if (why.trimmed().size() < 3)
        return Refusal(QStringLiteral("Укажите причину — это попадёт в журнал"), QStringLiteral("why"));
    return std::nullopt;
}

QJsonObject disposeBody(const QString &why) { return {{QStringLiteral("why"), why.trimmed()}}; }

QCoro::Task<> postDispose(QString id, QString why)
{
    const QJsonObject body = disposeBody(why);
    co_await apiProvider().post(lostPath(id, QStringLiteral("dispose")), body);
    lostProvider().invalidate();
}

} // namespace Lost
