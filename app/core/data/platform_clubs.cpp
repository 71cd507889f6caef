/*
 * Reads the service operator's two lists, words them for the page and carries out decisions on
 * requests. Each fromJson turns one answer into plain structs, and clubRead wraps it in a provider
 * that the page watches. The helpers in PlatformAdmin work on those structs alone: they pick the
 * clubs to list, word the last activity and build phone links and the welcome text. A decision is
 * posted first and the providers are invalidated after it, so the lists are read again with the
 * decision already made. Approval also hands back the new club's code, which welcome takes as its
 * second argument.
 */
#include "core/data/platform_clubs.h"

#include <QJsonObject>

#include "core/api.h"
#include "core/data/club_read.h"
#include "core/formats.h"
#include "core/json_reader.h"
#include "core/numbers.h"
#include "core/product_info.h"
#include "core/scope.h"

ClubRequests ClubRequests::fromJson(const QJsonValue &answer)
{
    const JsonReader json = JsonReader::answer(answer, QStringLiteral("/api/platform/requests"));
    ClubRequests out;
    for (const JsonReader &r : json.objects("requests")) {
        ClubRequest q;
        // The id is required because requestPath builds the decision's address from it; the other
        // fields are only shown or compared.
        q.id = r.requiredIdText("id");
        q.status = r.text("status");
        q.clubName = r.text("clubName");
        q.city = r.text("city");
        q.ownerName = r.text("ownerName");
        q.login = r.text("login");
        q.email = r.text("email");
        q.phone = r.text("phone");
        q.comment = r.text("comment");
        q.createdAt = r.text("createdAt");
        q.decidedAt = r.text("decidedAt");
        q.decidedBy = r.text("decidedBy");
        // An absent code stays apart from an empty one. When present it is read as an id, since a
        // code may come as a number or as text.
        q.clubCode = r.has("clubCode") ? std::optional<QString>(r.idText("clubCode")) : std::nullopt;
        out.requests << q;
    }
    return out;
}

PlatformClubs PlatformClubs::fromJson(const QJsonValue &answer)
{
    const JsonReader json = JsonReader::answer(answer, QStringLiteral("/api/platform/clubs"));
    PlatformClubs out;
    for (const JsonReader &r : json.objects("clubs")) {
        PlatformClub c;
        c.name = r.text("name");
        c.code = r.idText("code");
        c.address = r.text("address");
        c.phone = r.text("phone");
        const JsonReader owner = r.object("owner");
        c.ownerName = owner.text("name");
        c.ownerLogin = owner.text("login");
        c.ownerPhone = owner.text("phone");
        c.createdAt = r.text("createdAt");
        c.staff = r.integer("staff");
        c.shifts = r.integer("shifts");
        c.lastSeen = r.time("lastSeen");
        // Only a JSON true marks the operator's own club. A missing key, 1 or "true" compares
        // unequal, so such a club stays in the list that shownClubs gives.
        c.mine = r.object().value(QStringLiteral("mine")) == QJsonValue(true);
        out.clubs << c;
    }
    return out;
}

Provider<ClubRequests> &clubRequestsProvider()
{
    return clubRead<ClubRequests>(QStringLiteral("/api/platform/requests"));
}

Provider<PlatformClubs> &platformClubsProvider()
{
    return clubRead<PlatformClubs>(QStringLiteral("/api/platform/clubs"));
}

namespace PlatformAdmin {

QList<PlatformClub> shownClubs(const QList<PlatformClub> &clubs)
{
    QList<PlatformClub> out;
    for (const PlatformClub &c : clubs)
        if (!c.mine)
            out << c;
    return out;
}

QString ago(const QDateTime &lastSeen, const QDateTime &now)
{
    // Must come first: a null time has no distance to now, and the arithmetic below would give a
    // meaningless figure.
    if (!lastSeen.isValid())
        return QStringLiteral("ещё не входили");
    // Both as the club's wall clock, so the zone of this computer plays no part.
    const qint64 minutes = lastSeen.secsTo(clubClock(now)) / 60;
    // The division drops the remainder, so 3599 seconds are 59 minutes and still count as now. A
    // lastSeen ahead of the clock gives a negative number, which lands here too.
    if (minutes < 60)
        return QStringLiteral("сейчас в работе");
    // A span of 24 hours, not a calendar day: a club last seen at 23:00 and looked at 08:00 the
    // next morning is 540 minutes away and still reads "сегодня".
    if (minutes < 1440)
        return QStringLiteral("сегодня");
    // Whole days, rounded down: 2879 minutes are 1 day and read "вчера", 2880 are 2 and read "2
    // дн. назад". It is at least 1 here, as shorter spans have returned above.
    const qint64 days = minutes / 1440;
    return days == 1 ? QStringLiteral("вчера") : QString::number(days) + QStringLiteral(" дн. назад");
}

std::optional<QString> chatNumber(const QString &phone)
{
    const QString digits = digitsOf(phone);
    if (digits.size() < 10)
        return std::nullopt;
    // Only the domestic form with a leading 8 is rewritten. Other lengths and other first digits
    // go through as they are, so ten digits come back as ten.
    if (digits.size() == 11 && digits.startsWith(QLatin1Char('8')))
        return QStringLiteral("7") + digits.right(10);
    return digits;
}

QUrl telLink(const QString &phone)
{
    // Keeps ASCII digits and "+" and drops spaces, brackets and dashes. A phone with none of them
    // gives a bare "tel:".
    QString dial;
    for (const QChar c : phone)
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('+'))
            dial += c;
    return QUrl(QStringLiteral("tel:") + dial);
}

QString connectPage() { return ProductInfo::site + QStringLiteral("/connect"); }
QString downloadPage() { return ProductInfo::site + QStringLiteral("/download"); }

QString welcome(const ClubRequest &request, const QString &code)
{
    // The password is not repeated here; the text points to the one given in the request. The code
    // is printed exactly as passed in.
    return QStringList{
        QStringLiteral("Здравствуйте, ") + request.ownerName + QStringLiteral("! Клуб «") + request.clubName
            + QStringLiteral("» подключён к Tillora."),
        QStringLiteral("Код клуба: ") + code,
        QStringLiteral("Скачайте приложение: ") + downloadPage(),
        QStringLiteral("Откройте Tillora, введите код клуба, нажмите «Войти по логину и паролю» и войдите логином ")
            + request.login + QStringLiteral(" и паролем, который вы указали в заявке."),
    }
        .join(QLatin1Char('\n'));
}

namespace {

QString requestPath(const QString &id) { return QStringLiteral("/api/platform/requests/") + pathSeg(id); }

} // namespace

// The id is taken by value so that the coroutine holds its own copy while it is suspended. If the
// post throws, the invalidation is skipped and the exception reaches the caller.
QCoro::Task<> rejectRequest(QString id)
{
    const QJsonObject body{{QStringLiteral("action"), QStringLiteral("reject")}};
    co_await apiProvider().post(requestPath(id), body);
    clubRequestsProvider().invalidate();
}

QCoro::Task<QString> approveRequest(QString id)
{
    const QJsonObject body{{QStringLiteral("action"), QStringLiteral("approve")}};
    const QJsonValue answer = co_await apiProvider().post(requestPath(id), body);
    // Approval changes the request and adds a club, so both lists are stale. They are invalidated
    // before the code is looked at, so no form of the answer can leave them old.
    clubRequestsProvider().invalidate();
    platformClubsProvider().invalidate();
    // The club exists now whatever the answer says; a code that cannot be
    // read shows as a dash rather than as a failure inviting a second approval.
    const QJsonValue code = answer.toObject().value(QStringLiteral("code"));
    // A code sent as text is returned untouched, which keeps any leading zeros; a number such as
    // 1042 becomes "1042" below. An answer that is not an object yields no code and ends at the
    // dash.
    if (code.isString())
        co_return code.toString();
    if (const auto number = exactInteger(code))
        co_return QString::number(*number);
    co_return QStringLiteral("—");
}

} // namespace PlatformAdmin
