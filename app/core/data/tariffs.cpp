/*
 * Reads the club's tariffs, checks the tariff form and sends its changes. The answer is parsed by
 * tariffsFromJson both for the one-off loadTariffs and for the watched TariffsState. On the way
 * out, tariffCheck and tariffBody pass each typed row through the same packageOf, so they agree on
 * which rows are blank. tariffBody does no checking of its own and turns unreadable prices into 0,
 * so tariffCheck has to pass first. The writes invalidate tariffsProvider once the server has
 * answered.
 */
#include "core/data/tariffs.h"

#include <QJsonArray>

#include <algorithm>

#include "core/api.h"
#include "core/data/club_read.h"
#include "core/figures.h"
#include "core/formats.h"
#include "core/json_reader.h"
#include "core/scope.h"

namespace {

QList<qint64> tariffNumbers(const JsonReader &r, const char *key)
{
    // An absent or null key gives an empty list, while any other value that is not an array is an
    // error. The paths name the spot, ending in ".pcIds" for the list and ".pcIds[2]" for its
    // third item.
    const QJsonValue list = r.object().value(QLatin1String(key));
    if (!list.isUndefined() && !list.isNull() && !list.isArray())
        throw TypeError(r.path() + QLatin1Char('.') + QLatin1String(key) + QStringLiteral(": не список"));
    QList<qint64> out;
    const QJsonArray items = list.toArray();
    for (qsizetype i = 0; i < items.size(); ++i)
        out << JsonReader::moneyOf(items.at(i), r.path() + QStringLiteral(".%1[%2]").arg(QLatin1String(key)).arg(i));
    return out;
}

// Text that does not parse becomes 0, which tariffCheck refuses as a missing price and packageOf
// counts as nothing typed.
qint64 tariffDigits(const QString &text) { return parseMoney(text).value_or(0); }

// Digits typed past what a money field takes: such a price is there, only
// too long, and is refused as such rather than as missing.
bool tooLong(const QString &text)
{
    QString digits;
    for (const QChar c : text)
        if (c.isDigit())
            digits += c;
    // Leading zeros do not count towards the length: "0001 200" leaves 1200, four digits.
    // Characters other than digits were dropped above, so 12 digits pass however they are spaced
    // and 13 do not.
    while (digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);
    return digits.size() > 12;
}

} // namespace

bool Tariff::covers(const QString &pcId) const
{
    // Text that is not a number converts to 0, so without the flag it would match a PC numbered 0.
    bool ok = false;
    const qint64 pc = pcId.toLongLong(&ok);
    return ok && pcIds.contains(pc);
}

QList<Tariff> tariffsFromJson(const QJsonValue &answer)
{
    const JsonReader r = JsonReader::answer(answer, QStringLiteral("/api/tariffs"));
    QList<Tariff> out;
    for (const JsonReader &t : r.objects("tariffs")) {
        Tariff tariff;
        tariff.id = t.idText("id");
        tariff.name = t.text("name");
        tariff.pricePerHour = t.money("pricePerHour");
        tariff.pcIds = tariffNumbers(t, "pcIds");
        tariff.pcText = t.text("pcText");
        // The braces fill TariffPackage by position: price comes before hours, and since both are
        // qint64 a swap would still compile.
        for (const JsonReader &p : t.objects("packages"))
            tariff.packages.append({p.integer("id"), p.text("name"), p.money("price"), p.integer("hours")});
        for (const JsonReader &h : t.objects("priceHistory"))
            tariff.priceHistory.append({h.text("date"), h.money("old"), h.money("new")});
        out << tariff;
    }
    return out;
}

TariffsState TariffsState::fromJson(const QJsonValue &answer)
{
    const JsonReader r = JsonReader::answer(answer, QStringLiteral("/api/tariffs"));
    TariffsState s;
    s.tariffs = tariffsFromJson(answer);
    s.without = tariffNumbers(r, "without");
    s.withoutText = r.text("withoutText");
    s.canEdit = r.flag("canEdit");
    s.pcCount = r.integer("pcCount");
    return s;
}

QCoro::Task<QList<Tariff>> loadTariffs()
{
    // This list is the caller's own copy: it does not come from tariffsProvider, so a later
    // invalidation does not change it.
    co_return tariffsFromJson(co_await apiProvider().get(QStringLiteral("/api/tariffs")));
}

Provider<TariffsState> &tariffsProvider()
{
    return clubRead<TariffsState>(QStringLiteral("/api/tariffs"));
}

namespace {

// Hours come before price here, the reverse of TariffPackage, and the structured bindings below
// rely on this order.
struct Package {
    QString name;
    qint64 hours = 0;
    qint64 price = 0;
};

// A package row as typed; nothing for a row left wholly blank.
std::optional<Package> packageOf(const TariffDraft::Row &row)
{
    // Hours that are not a whole number become 0. A row named "Ночь" with hours "x" is therefore
    // still a package, and tariffCheck refuses it for its hours.
    Package p{row.name.trimmed(), 0, tariffDigits(row.price)};
    bool ok = false;
    p.hours = row.hours.trimmed().toLongLong(&ok);
    if (!ok)
        p.hours = 0;
    if (p.name.isEmpty() && p.hours == 0 && p.price == 0)
        return std::nullopt;
    return p;
}

} // namespace

std::optional<Refusal> tariffCheck(const TariffDraft &d)
{
    if (d.name.trimmed().isEmpty())
        return Refusal(QStringLiteral("Введите название тарифа"), QStringLiteral("name"));
    // This must come before the test for a price under 1: should an overlong price fail to parse,
    // it would count as 0 and be reported as missing.
    if (tooLong(d.price))
        return Refusal(QStringLiteral("Цена за час — не больше 12 цифр"), QStringLiteral("price"));
    if (auto refused = moneyRefusal(d.price, QStringLiteral("price")))
        return refused;
    if (tariffDigits(d.price) < 1)
        return Refusal(QStringLiteral("Укажите цену за час"), QStringLiteral("price"));
    for (const TariffDraft::Row &typed : d.rows) {
        const auto row = packageOf(typed);
        if (!row)
            continue;
        const auto &[name, hours, price] = *row;
        if (name.isEmpty())
            return Refusal(QStringLiteral("Укажите название каждого пакета"));
        // Hours left empty or unreadable arrive as 0 and are refused here too. The package
        // messages name the package and carry no field key.
        if (hours < 1 || hours > 24)
            return Refusal(QStringLiteral("Пакет «") + name + QStringLiteral("»: укажите количество часов"));
        if (tooLong(typed.price))
            return Refusal(QStringLiteral("Пакет «") + name + QStringLiteral("»: цена — не больше 12 цифр"));
        // The message is put in lower case because it continues a sentence after the colon.
        if (auto problem = moneyTextProblem(typed.price))
            return Refusal(QStringLiteral("Пакет «") + name + QStringLiteral("»: ") + problem->toLower());
        if (price < 1)
            return Refusal(QStringLiteral("Пакет «") + name + QStringLiteral("»: укажите цену"));
    }
    return std::nullopt;
}

QJsonObject tariffBody(const TariffDraft &d)
{
    // std::unique drops only neighbouring duplicates, so the copy is sorted first: taps 7, 3, 7
    // become 3, 7, 7 and then 3, 7. The draft keeps its tap order.
    QList<int> pcs = d.pcs;
    std::sort(pcs.begin(), pcs.end());
    pcs.erase(std::unique(pcs.begin(), pcs.end()), pcs.end());
    QJsonArray pcIds;
    for (int pc : pcs)
        pcIds << pc;
    QJsonArray packages;
    for (const TariffDraft::Row &typed : d.rows) {
        const auto row = packageOf(typed);
        if (!row)
            continue;
        const auto &[name, hours, price] = *row;
        packages << QJsonObject{{QStringLiteral("name"), name}, {QStringLiteral("hours"), hours},
                                {QStringLiteral("price"), price}};
    }
    return {{QStringLiteral("name"), d.name.trimmed()},
            {QStringLiteral("pricePerHour"), tariffDigits(d.price)},
            {QStringLiteral("pcIds"), pcIds},
            {QStringLiteral("packages"), packages}};
}

QCoro::Task<> postTariff(TariffDraft draft)
{
    // The body is built before the first suspension, and the parameter is a copy owned by the
    // coroutine. If the request throws, the invalidation below is not reached and the held list
    // stays.
    const QJsonObject body = tariffBody(draft);
    if (draft.id.isEmpty())
        co_await apiProvider().post(QStringLiteral("/api/tariffs"), body);
    else
        co_await apiProvider().put(QStringLiteral("/api/tariffs/") + pathSeg(draft.id), body);
    tariffsProvider().invalidate();
}

QCoro::Task<> deleteTariff(QString id)
{
    co_await apiProvider().del(QStringLiteral("/api/tariffs/") + pathSeg(id));
    tariffsProvider().invalidate();
}

QString priceHistoryText(const QList<PriceChange> &history)
{
    QStringList parts;
    // The walk goes back from the end, where the latest change stands. Of seven entries it takes
    // indexes 6 down to 2.
    for (qsizetype i = history.size() - 1; i >= 0 && parts.size() < 5; --i) {
        const PriceChange &c = history[i];
        QStringList date = c.date.split(QLatin1Char('-'));
        // Reversing the parts turns "2025-03-07" into "07.03.2025".
        std::reverse(date.begin(), date.end());
        parts << date.join(QLatin1Char('.')) + QStringLiteral(": ") + money(c.oldPrice) + QStringLiteral(" → ") +
                     money(c.newPrice);
    }
    return parts.join(QStringLiteral(" · "));
}

QMap<qint64, QString> heldElsewhere(const QList<Tariff> &tariffs, const QString &exceptId)
{
    QMap<qint64, QString> out;
    for (const Tariff &t : tariffs) {
        // An empty exceptId leaves nobody out, which suits a tariff not yet saved. For an edited
        // one, skipping its own id keeps its PCs from showing as taken.
        if (!exceptId.isEmpty() && t.id == exceptId)
            continue;
        // QMap::insert replaces an earlier value, so a PC listed by two tariffs ends up with the
        // name of the later one.
        for (qint64 pc : t.pcIds)
            out.insert(pc, t.name);
    }
    return out;
}
