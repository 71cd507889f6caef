/*
 * Reads the club's list of repair contacts, filters it for the page, builds call, chat and map
 * links, and sends the edits. For display, shown settles the tab through shownTab and then puts
 * each contact to matches. For a write, draftOf fills the form, check judges it, and post sends
 * what body makes of it. post doesn't call check itself, so the caller has to do that first. Both
 * writes end by refreshing serviceProvider, the one source of the list.
 */
#include "core/data/service.h"

#include <QJsonArray>

#include <algorithm>

#include "core/api.h"
#include "core/data/bookings.h"
#include "core/data/club_read.h"
#include "core/errors.h"
#include "core/formats.h"
#include "core/json_reader.h"
#include "core/scope.h"
#include "core/wa_bill.h"

namespace {

// The city map service's host (the path after it is fixed).
constexpr const char *kMapHost = "2gis.kz";

} // namespace

ServiceContact ServiceContact::fromJson(const JsonReader &c)
{
    ServiceContact out;
    out.id = c.idText("id");
    out.name = c.text("name");
    out.person = c.text("person");
    out.specs = c.texts("specs");
    out.phone = c.text("phone");
    out.phone2 = c.text("phone2");
    out.address = c.text("address");
    out.hours = c.text("hours");
    out.note = c.text("note");
    return out;
}

ServicePayload ServicePayload::fromJson(const QJsonValue &answer)
{
    const JsonReader json = JsonReader::answer(answer, QStringLiteral("/api/service"));
    ServicePayload out;
    for (const JsonReader &c : json.objects("contacts"))
        out.contacts << ServiceContact::fromJson(c);
    out.specs = json.texts("specs");
    // Only a JSON true grants deletion; a missing key, 1 or "true" leaves it off.
    out.canDelete = json.object().value(QStringLiteral("canDelete")) == QJsonValue(true);
    return out;
}

Provider<ServicePayload> &serviceProvider()
{
    return clubRead<ServicePayload>(QStringLiteral("/api/service"));
}

namespace Service {

QString contactPath(const QString &id, const QString &verb)
{
    QString path = QStringLiteral("/api/service/") + pathSeg(id);
    if (!verb.isEmpty())
        path += QLatin1Char('/') + verb;
    return path;
}

Tabs tabs(const ServicePayload &payload)
{
    Tabs out{{all, QStringLiteral("Все · ") + QString::number(payload.contacts.size())}};
    for (const QString &spec : payload.specs) {
        const bool used = std::any_of(payload.contacts.begin(), payload.contacts.end(),
                                      [&](const ServiceContact &c) { return c.specs.contains(spec); });
        // Looking through the tabs already added drops a repeated speciality, and also one whose
        // text equals the key of the first tab.
        if (used && !std::any_of(out.begin(), out.end(), [&](const auto &t) { return t.first == spec; }))
            out.append({spec, spec});
    }
    return out;
}

// A tab can vanish when a refresh removes the last contact with that speciality; the filter then
// falls back to all instead of showing an empty list.
QString shownTab(const ServicePayload &payload, const QString &chosen)
{
    for (const auto &t : tabs(payload))
        if (t.first == chosen)
            return chosen;
    return all;
}

// The tab is a hard condition; the query then needs just one hit, in a text field or a speciality,
// ignoring case, or in the phones.
bool matches(const ServiceContact &contact, const QString &tab, const QString &query)
{
    if (tab != all && !contact.specs.contains(tab))
        return false;
    const QString q = query.trimmed().toLower();
    if (q.isEmpty())
        return true;
    QStringList texts{contact.name, contact.person, contact.address, contact.note};
    texts << contact.specs;
    for (const QString &t : std::as_const(texts))
        if (t.toLower().contains(q))
            return true;
    const QString d = digitsOf(q);
    // Phones are compared by digits, so spacing in the query doesn't matter: "707 12" looks for
    // 70712. The minimum of three also stops a query without digits, whose empty string would be
    // contained in every phone.
    if (d.size() < 3)
        return false;
    return (digitsOf(contact.phone) + digitsOf(contact.phone2)).contains(d);
}

QList<ServiceContact> shown(const ServicePayload &payload, const QString &chosen, const QString &query)
{
    const QString tab = shownTab(payload, chosen);
    QList<ServiceContact> out;
    for (const ServiceContact &c : payload.contacts)
        if (matches(c, tab, query))
            out << c;
    return out;
}

QString callLink(const QString &phone)
{
    return QStringLiteral("tel:+") + waPhone(phone).value_or(digitsOf(phone));
}

QString greeting(const QString &clubName)
{
    const QString name = clubName.trimmed();
    if (name.isEmpty())
        return QStringLiteral("Здравствуйте! ");
    return QStringLiteral("Здравствуйте! Это компьютерный клуб ") + name + QStringLiteral(". ");
}

std::optional<QUrl> chatLink(const QString &phone, const QString &clubName)
{
    const std::optional<QString> number = waPhone(phone);
    if (!number)
        return std::nullopt;
    return waWebLink(*number, greeting(clubName));
}

QUrl mapLink(const QString &address)
{
    // uriComponent has already encoded the address, so the bytes are parsed as an encoded URL.
    return QUrl::fromEncoded(QByteArray("https://") + kMapHost + "/almaty/search/" + uriComponent(address),
                             QUrl::StrictMode);
}

// A contact without a phone gets the same "+7 " start as a new form. clientId isn't set here and
// stays empty in the returned draft.
Draft draftOf(const ServiceContact &contact)
{
    Draft d;
    d.editId = contact.id;
    d.name = contact.name;
    d.person = contact.person;
    d.phone = contact.phone.isEmpty() ? QStringLiteral("+7 ") : contact.phone;
    d.phone2 = contact.phone2;
    d.address = contact.address;
    d.hours = contact.hours;
    d.note = contact.note;
    d.specs = contact.specs;
    return d;
}

std::optional<Refusal> check(const Draft &draft)
{
    if (draft.name.trimmed().isEmpty())
        return Refusal(QStringLiteral("Впишите имя или название мастерской"), QStringLiteral("name"));
    // Counts digits only: "+7" and ten more make 11, while the untouched "+7 " has one.
    if (digitsOf(draft.phone).size() < 11)
        return Refusal(QStringLiteral("Впишите телефон полностью"), QStringLiteral("phone"));
    return std::nullopt;
}

QJsonObject body(const Draft &draft, const QStringList &allSpecs)
{
    QJsonArray specs;
    // Walking the full list rather than the draft's gives the order and leaves out choices the
    // list no longer has.
    for (const QString &s : allSpecs)
        if (draft.specs.contains(s) && !specs.contains(s))
            specs.append(s);
    return {{QStringLiteral("clientId"), draft.clientId},   {QStringLiteral("name"), draft.name.trimmed()},
            {QStringLiteral("person"), draft.person.trimmed()}, {QStringLiteral("specs"), specs},
            {QStringLiteral("phone"), draft.phone.trimmed()},   {QStringLiteral("phone2"), draft.phone2.trimmed()},
            {QStringLiteral("address"), draft.address.trimmed()}, {QStringLiteral("hours"), draft.hours.trimmed()},
            {QStringLiteral("note"), draft.note.trimmed()}};
}

// The arguments are taken by value because the coroutine outlives the call while it waits. If the
// request throws, the refresh is not reached and the exception goes to the awaiting caller.
QCoro::Task<> post(Draft draft, QStringList allSpecs)
{
    const QJsonObject sent = body(draft, allSpecs);
    if (draft.editId)
        co_await apiProvider().patch(contactPath(*draft.editId), sent);
    else
        co_await apiProvider().post(QStringLiteral("/api/service"), sent);
    serviceProvider().refresh();
}

QCoro::Task<> postDelete(QString id)
{
    const QJsonObject none;
    co_await apiProvider().post(contactPath(id, QStringLiteral("delete")), none);
    serviceProvider().refresh();
}

} // namespace Service
