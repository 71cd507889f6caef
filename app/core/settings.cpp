/*
 * Loads the club's settings for the signed-in employee and turns the JSON answer into one
 * ClubSettings value. The provider runs loadSettings, which passes the answer to fromJson;
 * clubSettings and methodsOn then read the provider's value without a request of their own. The
 * answer is read into two layers: the outer fields hold the rules in force with defaults filled
 * in, while `values` keeps what the server sent, for editing.
 */
#include "core/settings.h"

#include "core/errors.h"
#include "core/api.h"
#include "core/data/pay_method.h"
#include "core/json_reader.h"
#include "core/scope.h"
#include "core/session.h"

namespace {

const MethodList &allMethods()
{
    // Built once, on the first call; the order given here is the order methodsOn keeps.
    static const MethodList all =
        payMethodLabels({PayMethod::cash, PayMethod::bank, PayMethod::pos, PayMethod::freedom}, PayLabel::Chip);
    return all;
}

QCoro::Task<ClubSettings> loadSettings()
{
    // A session still loading or failed reads as the empty one, so it too gets the defaults
    // without a request.
    const Session session = sessionController().session();
    if (!session.me)
        co_return ClubSettings{};
    const QJsonValue answer = co_await apiProvider().get(QStringLiteral("/api/settings"));
    co_return ClubSettings::fromJson(answer);
}

// Only the id counts: a new name or new rights for the same employee leave the key equal, while
// signing out turns it into a null QVariant.
QVariant employeeKey()
{
    const Session session = sessionController().session();
    return session.me ? QVariant(session.me->id) : QVariant();
}

} // namespace

ClubSettings ClubSettings::fromJson(const QJsonValue &answer)
{
    const JsonReader json = JsonReader::answer(answer, QStringLiteral("/api/settings"));
    ClubSettings s;
    // Only a false switches a method off: a missing map, a missing code or
    // any other value leaves it on.
    const QJsonObject methods = json.object().value(QStringLiteral("methods")).toObject();
    for (const auto &m : allMethods()) {
        const QJsonValue flag = methods.value(m.first);
        if (flag.isBool() && !flag.toBool())
            s.methodsOff << m.first;
    }
    s.autoLogoutMinutes = json.optNumber("autoLogoutMinutes");
    s.defaultOpeningCash = json.money("defaultOpeningCash");
    s.accEnabled = json.flag("accEnabled", true);
    // A missing key, null, 0 or the text "false" all differ from a JSON false, so the checklist
    // stays required.
    s.requireChecklist = json.object().value(QStringLiteral("requireChecklist")) != QJsonValue(false);
    s.depositMin = json.money("depositMin");
    s.depositMax = json.money("depositMax");

    const QJsonObject o = json.object();
    // The opposite leaning to the checklist: a missing key, 1 or the text "true" grants nothing.
    s.isOwner = o.value(QStringLiteral("isOwner")) == QJsonValue(true);
    s.canEdit = o.value(QStringLiteral("canEdit")) == QJsonValue(true);
    const JsonReader link = json.object("langame");
    const QJsonObject l = link.object();
    s.langame.working = l.value(QStringLiteral("working")) == QJsonValue(true);
    s.langame.configured = l.value(QStringLiteral("configured")) == QJsonValue(true);
    s.langame.error = link.optText("error");
    s.langame.at = link.time("at");
    s.langame.count = link.integer("count");
    s.langame.total = link.money("total");

    // From here absence is kept apart from a default: without a requireChecklist key,
    // s.requireChecklist is true but v.requireChecklist stays empty.
    SettingsValues &v = s.values;
    v.clubName = json.optText("clubName");
    v.address = json.optText("address");
    v.phone = json.optText("phone");
    v.pcCount = json.optNumber("pcCount");
    if (json.has("quickAmounts")) {
        const QJsonValue list = o.value(QStringLiteral("quickAmounts"));
        if (!list.isArray())
            throw TypeError(QStringLiteral("quickAmounts: не список"));
        QList<qint64> amounts;
        const QJsonArray items = list.toArray();
        // The index goes into the name passed along, so the third entry is read as
        // quickAmounts[2].
        for (qsizetype i = 0; i < items.size(); ++i)
            amounts << JsonReader::moneyOf(items.at(i), QStringLiteral("quickAmounts[%1]").arg(i));
        v.quickAmounts = amounts;
    }
    v.defaultOpeningCash = json.optInteger("defaultOpeningCash");
    v.allowedDiff = json.optInteger("allowedDiff");
    v.depositMin = json.optInteger("depositMin");
    v.depositMax = json.optInteger("depositMax");
    const QJsonValue checklist = o.value(QStringLiteral("requireChecklist"));
    if (checklist.isBool())
        v.requireChecklist = checklist.toBool();
    v.wagePercent = json.optNumber("wagePercent");
    v.pinAttempts = json.optNumber("pinAttempts");
    v.pinLockMinutes = json.optNumber("pinLockMinutes");
    v.autoLogoutMinutes = json.optNumber("autoLogoutMinutes");
    // Not the allMethods() list: a false for LANGAME lands only here, and a false for BANK only in
    // s.methodsOff.
    for (const char *key : {"CASH", "POS", "FREEDOM", "LANGAME"})
        if (methods.value(QLatin1String(key)) == QJsonValue(false))
            v.methodsOff << QLatin1String(key);
    for (const char *key : {"langameOn", "accEnabled"}) {
        const QJsonValue flag = o.value(QLatin1String(key));
        // The conditional picks which of the two optionals is assigned; a value that is not a bool
        // leaves its optional empty.
        if (flag.isBool())
            (QLatin1String(key) == QLatin1String("langameOn") ? v.langameOn : v.accEnabled) = flag.toBool();
    }
    return s;
}

// Retries failed loads by itself, unlike the shift's provider, which leaves that to its poll.
SettingsProvider::SettingsProvider()
    : Provider<ClubSettings>([] { return loadSettings(); }, Options{.autoDispose = false, .retry = true})
{
    // Another employee's settings (or the signed-out defaults) do not stand
    // in for this one's while they load.
    dependOn(&sessionProvider(), employeeKey, OnKeyChange::Reset);
}

Provider<ClubSettings> &settingsProvider()
{
    return Scope::current().single<SettingsProvider>([] { return new SettingsProvider; });
}

ClubSettings clubSettings() { return settingsProvider().valueOr(ClubSettings{}); }

// Filters the fixed list instead of walking methodsOff, so the order holds and unknown codes are
// ignored: with POS off the result is CASH, BANK, FREEDOM.
MethodList methodsOn(const ClubSettings &settings)
{
    MethodList on;
    for (const auto &m : allMethods())
        if (!settings.methodsOff.contains(m.first))
            on << m;
    return on;
}

// Until settings have loaded, the defaults have nothing switched off, so all four methods are
// listed.
MethodList methodsOn() { return methodsOn(clubSettings()); }
