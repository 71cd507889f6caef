/*
 * Turns the money, owner-out and spending answers into plain structs, posts and cancels
 * owner-outs, and works out the ranges, sums and captions drawn from them. The providers and
 * loaders fetch an answer and hand it to the matching fromJson, which reads it through JsonReader
 * and throws TypeError for what it refuses. The money answer alone is also walked as raw text,
 * because the parsed object loses the order of its channels. An owner-out draft has to pass
 * ownerOutCheck first, since postOwnerOut sends it unchecked. The functions in Reports keep no
 * state between calls.
 */
#include "core/data/reports_money.h"

#include <QUrlQuery>

#include "core/api.h"
#include "core/booked.h"
#include "core/data/pay_method.h"
#include "core/data/reports.h"
#include "core/formats.h"
#include "core/json_reader.h"
#include "core/scope.h"

namespace {

// The keys of the object at a path of a JSON text, in the text's order. The
// text passed the client's strict check, so the scan only walks it.
class KeyScan {
public:
    explicit KeyScan(QByteArrayView text) : _t(text) {}

    // Starts from the beginning of the text on each call, so one scan serves several paths. For
    // {"what":{"wages":{"POS":1,"CASH":2}}} the path what, wages gives POS, CASH. A path that
    // leads nowhere, or to something other than an object, gives an empty list.
    QStringList keysAt(const QStringList &path)
    {
        _i = 0;
        QStringList out;
        value(&path, 0, &out);
        return out;
    }

private:
    void ws()
    {
        while (_i < _t.size() && (_t[_i] == ' ' || _t[_i] == '\t' || _t[_i] == '\n' || _t[_i] == '\r'))
            ++_i;
    }

    // Expects _i on the opening quote and leaves it just past the closing one. Escapes are decoded
    // because amountsOf looks the keys up in the parsed object, where they stand decoded.
    QString str()
    {
        ++_i; // the opening quote
        QByteArray raw;
        QString out;
        // Plain bytes are collected and decoded in one run, so a UTF-8 character of several bytes
        // is not split. The run is flushed before an escape is added, which keeps the characters
        // in order.
        auto flush = [&] {
            out += QString::fromUtf8(raw);
            raw.clear();
        };
        while (_i < _t.size() && _t[_i] != '"') {
            if (_t[_i] != '\\') {
                raw += _t[_i++];
                continue;
            }
            flush();
            const char e = _i + 1 < _t.size() ? _t[_i + 1] : '"';
            _i += 2;
            switch (e) {
            case 'n': out += QLatin1Char('\n'); break;
            case 't': out += QLatin1Char('\t'); break;
            case 'r': out += QLatin1Char('\r'); break;
            case 'b': out += QLatin1Char('\b'); break;
            case 'f': out += QLatin1Char('\f'); break;
            case 'u':
                // Adds one UTF-16 unit for each escape, so a character outside the basic plane is
                // built from two escapes in a row.
                if (_i + 4 <= _t.size())
                    out += QChar(char16_t(QByteArray(_t.data() + _i, 4).toUShort(nullptr, 16)));
                _i += 4;
                break;
            // The quote, the backslash and the slash stand for themselves.
            default: out += QLatin1Char(e); break;
            }
        }
        flush();
        ++_i; // the closing quote
        return out;
    }

    // path: the keys still to follow (null once off the path).
    void value(const QStringList *path, int depth, QStringList *out)
    {
        ws();
        if (_i >= _t.size())
            return;
        const char c = _t[_i];
        if (c == '{') {
            ++_i;
            // While path is not null, depth counts the keys already matched, so depth equal to the
            // path's size means this object is the one asked for.
            const bool here = path && depth == path->size();
            for (;;) {
                ws();
                if (_i >= _t.size() || _t[_i] == '}') {
                    ++_i;
                    return;
                }
                if (_t[_i] == ',') {
                    ++_i;
                    continue;
                }
                const QString key = str();
                // A repeated key keeps its first place and is listed once.
                if (here && !out->contains(key))
                    *out << key;
                ws();
                ++_i; // ':'
                const bool follow = path && depth < path->size() && path->at(depth) == key;
                // The value is walked even off the path, since that is the only way to reach the
                // next key. Inside the wanted object the path is used up, so follow is false and
                // nested objects add no keys.
                value(follow ? path : nullptr, depth + 1, out);
            }
        }
        if (c == '[') {
            ++_i;
            for (;;) {
                ws();
                if (_i >= _t.size() || _t[_i] == ']') {
                    ++_i;
                    return;
                }
                if (_t[_i] == ',') {
                    ++_i;
                    continue;
                }
                // A path has no step for list items, so objects inside a list never match.
                value(nullptr, depth + 1, out);
            }
        }
        if (c == '"') {
            str();
            return;
        }
        // A number, true, false or null: up to the next delimiter.
        auto delimiter = [](char ch) {
            return ch == ',' || ch == '}' || ch == ']' || ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n';
        };
        // Stops on the delimiter without consuming it; the enclosing object's or list's loop needs
        // to see it.
        while (_i < _t.size() && !delimiter(_t[_i]))
            ++_i;
    }

    // A view only: the bytes must outlive the scan.
    QByteArrayView _t;
    qsizetype _i = 0;
};

// The channels allowed inside a kind of "what". The keys of "inc" and "out" are not held against
// this list.
const QStringList &channelKeys()
{
    static const QStringList keys{ReportChannel::cash, ReportChannel::bank, ReportChannel::pos, ReportChannel::freedom,
                                  ReportChannel::outside};
    return keys;
}

JsonReader requiredObject(const JsonReader &j, const char *key, const QString &name)
{
    // A missing key arrives as an undefined value, so absence and a wrong type are both left to
    // objectOf, which is given the dotted name, such as now.red.
    return JsonReader::objectOf(j.object().value(QLatin1String(key)), name);
}

// Lists the keys named in order first, then the object's remaining ones, so order can rearrange
// the channels but not add or drop one. With order POS, CASH and an object holding BANK, CASH and
// POS the result is POS, CASH, BANK.
ChannelAmounts amountsOf(const JsonReader &j, const QStringList &order)
{
    ChannelAmounts out;
    QStringList keys;
    for (const QString &k : order)
        if (j.object().contains(k))
            keys << k;
    for (const QString &k : j.keys())
        if (!keys.contains(k))
            keys << k;
    for (const QString &k : keys)
        out << qMakePair(k, j.moneyOrZero(k));
    JsonReader::checkSummable(out, [](const QPair<QString, qint64> &a) { return a.second; }, j.path());
    return out;
}

// A channel that is not listed gives 0, the same as one listed with 0.
qint64 amountOf(const ChannelAmounts &list, const QString &key)
{
    for (const auto &[k, v] : list)
        if (k == key)
            return v;
    return 0;
}

} // namespace

qint64 MoneyReport::incOf(const QString &channel) const { return amountOf(inc, channel); }
qint64 MoneyReport::outOf(const QString &channel) const { return amountOf(out, channel); }
// Counts each channel in the list, also one that channelLabel has no label for.
qint64 MoneyReport::incTotal() const { return Reports::sum(inc); }
qint64 MoneyReport::outTotal() const { return Reports::sum(out); }

// An unknown kind and a kind without spending both give an empty list.
ChannelAmounts MoneyReport::spentOf(const QString &kind) const
{
    for (const auto &[k, v] : what)
        if (k == kind)
            return v;
    return {};
}

// text must be the body that answer was parsed from. It affects only the order of the channels;
// the amounts are taken from answer.
MoneyReport MoneyReport::fromJson(const QJsonValue &answer, const QByteArray &text)
{
    const JsonReader j = JsonReader::answer(answer, QStringLiteral("/api/reports/money"));
    MoneyReport r;
    r.from = j.text("from");
    r.to = j.text("to");
    // No order is passed for inc and out, so their channels stand in the parsed object's key order
    // even when text is given.
    r.inc = amountsOf(requiredObject(j, "inc", QStringLiteral("inc")), {});
    r.out = amountsOf(requiredObject(j, "out", QStringLiteral("out")), {});
    const JsonReader what = requiredObject(j, "what", QStringLiteral("what"));
    KeyScan scan(text);
    const QStringList required{MoneyKind::monthly, MoneyKind::invoices, MoneyKind::wages, MoneyKind::expenses,
                               MoneyKind::fromCash};
    // This sequence becomes the order of r.what: the five required kinds, then refunds and owner,
    // which an answer may leave out.
    for (const QString &kind : required + QStringList{MoneyKind::refunds, MoneyKind::owner}) {
        const QString name = QStringLiteral("what.") + kind;
        const QJsonValue v = what.object().value(kind);
        if (!required.contains(kind) && (v.isUndefined() || v.isNull())) {
            // An omitted optional kind still gets an empty entry, so a parsed report holds all
            // seven kinds in fixed places.
            r.what << qMakePair(kind, ChannelAmounts{});
            continue;
        }
        const JsonReader k = JsonReader::objectOf(v, name);
        // One unlisted channel rejects the whole report, with a message naming the place, such as
        // "what.wages.X: неизвестный способ".
        for (const QString &channel : k.keys())
            if (!channelKeys().contains(channel))
                throw TypeError(name + QStringLiteral(".") + channel + QStringLiteral(": неизвестный способ"));
        const QStringList order = text.isEmpty() ? QStringList() : scan.keysAt({QStringLiteral("what"), kind});
        r.what << qMakePair(kind, amountsOf(k, order));
    }
    const JsonReader now = requiredObject(j, "now", QStringLiteral("now"));
    r.stockCost = now.moneyOrZero("stockCost");
    r.noCost = now.moneyOrZero("noCost");
    r.stockSale = now.moneyOrZero("stockSale");
    r.deposits = now.moneyOrZero("deposits");
    const JsonReader red = requiredObject(now, "red", QStringLiteral("now.red"));
    r.redTotal = red.moneyOrZero("total");
    r.redCount = red.moneyOrZero("count");
    const JsonReader tabs = requiredObject(now, "tabs", QStringLiteral("now.tabs"));
    r.tabsTotal = tabs.moneyOrZero("total");
    r.tabsCount = tabs.moneyOrZero("count");
    const JsonReader later = requiredObject(now, "later", QStringLiteral("now.later"));
    r.laterTotal = later.moneyOrZero("total");
    r.laterCount = later.moneyOrZero("count");
    return r;
}

Provider<MoneyReport> &moneyReportProvider(const QString &query)
{
    return scopeFamily<QString, MoneyReport>([](const QString &key) {
               return [key]() -> QCoro::Task<MoneyReport> {
                   // The raw text keeps the channels' order inside each kind.
                   const QByteArray text = co_await apiProvider().getBytes(QStringLiteral("/api/reports/money?") + key);
                   // The same bytes are used twice, parsed for the amounts and scanned for the
                   // order; text stays alive in the coroutine while KeyScan views it.
                   co_return MoneyReport::fromJson(Api::decodeBody(text), text);
               };
           }).get(query);
}

OwnerOuts OwnerOuts::fromJson(const QJsonValue &answer)
{
    const JsonReader j = JsonReader::answer(answer, QStringLiteral("/api/reports/owner-outs"));
    OwnerOuts out;
    for (const JsonReader &r : j.objects("rows")) {
        OwnerOut o;
        o.id = r.requiredIdText("id");
        o.date = r.text("date");
        o.note = r.text("note");
        o.amount = r.moneyOrZero("amount");
        o.methodLabel = r.text("methodLabel");
        o.by = r.text("by");
        // Only presence is tested: a missing key or null means not cancelled, and any other value,
        // whatever its type, means cancelled.
        o.cancelled = r.object().contains(QStringLiteral("cancelled")) && !r.object().value(QStringLiteral("cancelled")).isNull();
        out.rows << o;
    }
    return out;
}

QCoro::Task<OwnerOuts> loadOwnerOuts(QString from, QString to)
{
    const QString path = QStringLiteral("/api/reports/owner-outs?") + Reports::rangeQuery(from, to);
    co_return OwnerOuts::fromJson(co_await apiProvider().get(path));
}

// Reports the first failure only. An amount that does not parse counts as 0 and is refused like a
// typed 0. The note is measured without its outer spaces, so " ab " has 2 characters and fails.
// Method and date are not checked here.
std::optional<Refusal> ownerOutCheck(const OwnerOutDraft &draft)
{
    if (parseMoney(draft.amount).value_or(0) < 1)
        return Refusal(QStringLiteral("Укажите сумму"), QStringLiteral("amount"));
    if (draft.note.trimmed().size() < 3)
        return Refusal(QStringLiteral("Напишите, на что или куда"), QStringLiteral("note"));
    return std::nullopt;
}

// Checks nothing: an amount that does not parse would go out as 0, and an invalid date as an empty
// text. The clientId is copied from the draft, not made here, so sending the same draft again
// carries the same id.
QJsonObject ownerOutBody(const OwnerOutDraft &draft)
{
    return {{QStringLiteral("clientId"), draft.clientId},
            {QStringLiteral("amount"), parseMoney(draft.amount).value_or(0)},
            {QStringLiteral("method"), draft.method},
            {QStringLiteral("date"), draft.date.toString(Qt::ISODate)},
            {QStringLiteral("note"), draft.note.trimmed()}};
}

QCoro::Task<std::optional<qint64>> postOwnerOut(OwnerOutDraft draft)
{
    const QJsonObject body = ownerOutBody(draft);
    const QString path = QStringLiteral("/api/reports/owner-outs");
    const QJsonValue answer = co_await apiProvider().post(path, body);
    // The reference to path stays valid after the co_await, as path lives in the coroutine's
    // frame.
    const auto read = [&path](const QJsonValue &a) {
        return std::optional<qint64>(JsonReader::answer(a, path).requiredMoney("amount"));
    };
    co_return readBooked<std::optional<qint64>>(answer, read, path);
}

QString ownerOutCancelPath(const QString &id)
{
    return QStringLiteral("/api/reports/owner-outs/") + pathSeg(id) + QStringLiteral("/cancel");
}

// The answer is dropped and rows already loaded stay as they were; they have to be loaded again to
// show the cancellation.
QCoro::Task<> postOwnerOutCancel(QString id)
{
    const QString path = ownerOutCancelPath(id);
    co_await apiProvider().post(path);
}

SpendReport SpendReport::fromJson(const QJsonValue &answer)
{
    const JsonReader j = JsonReader::answer(answer, QStringLiteral("/api/reports/spend"));
    SpendReport out;
    QList<qint64> amounts;
    for (const JsonReader &r : j.objects("rows")) {
        SpendRecord s;
        s.amount = r.moneyOrZero("amount");
        amounts << s.amount;
        // Without a method or kind the field stays unset, and methodKey or kindKey then gives
        // "null".
        if (r.has("method"))
            s.method = r.text("method");
        if (r.has("kind"))
            s.kind = r.text("kind");
        s.date = r.requiredText("date");
        // Both tests are needed: the length turns away a date with a time behind it, such as
        // 2025-03-01T10:00, and the parse turns away a day that does not exist, such as
        // 2025-02-30.
        if (s.date.size() != 10 || !QDate::fromString(s.date, Qt::ISODate).isValid())
            throw TypeError(QStringLiteral("rows.date: не дата"));
        s.what = r.text("what");
        s.who = r.text("who");
        const QJsonValue files = r.object().value(QStringLiteral("files"));
        // A missing or null list means no files; anything else that is not a list rejects the
        // whole report.
        if (!files.isUndefined() && !files.isNull()) {
            if (!files.isArray())
                throw TypeError(QStringLiteral("rows.files: не список"));
            for (const QJsonValue &f : files.toArray())
                s.files << JsonReader::moneyOf(f, QStringLiteral("rows.files"));
        }
        out.rows << s;
    }
    // Runs over all rows together, because spendTotal later adds up the whole list.
    JsonReader::checkSummable(amounts, QStringLiteral("rows"));
    return out;
}

Provider<SpendReport> &spendReportProvider(const QString &month)
{
    return scopeFamily<QString, SpendReport>([](const QString &key) {
               return [key]() -> QCoro::Task<SpendReport> {
                   QUrlQuery q;
                   q.addQueryItem(QStringLiteral("period"), key);
                   const QString path = QStringLiteral("/api/reports/spend?") + q.toString(QUrl::FullyEncoded);
                   co_return SpendReport::fromJson(co_await apiProvider().get(path));
               };
           }).get(month);
}

namespace Reports {

std::optional<QString> channelLabel(const QString &key)
{
    static const QStringList channels{ReportChannel::cash, ReportChannel::bank, ReportChannel::pos,
                                      ReportChannel::freedom, ReportChannel::outside};
    // Only the five channels reach payMethodLabel; for any other key channelName falls back to the
    // key itself.
    if (!channels.contains(key))
        return std::nullopt;
    return payMethodLabel(key);
}

QString channelName(const QString &key) { return channelLabel(key).value_or(key); }

QList<QPair<QString, QString>> moneyPeriods()
{
    return {{QStringLiteral("today"), QStringLiteral("Сегодня")},
            {QStringLiteral("yesterday"), QStringLiteral("Вчера")},
            {QStringLiteral("week"), QStringLiteral("7 дней")},
            {QStringLiteral("month"), QStringLiteral("Этот месяц")},
            {QStringLiteral("prevMonth"), QStringLiteral("Прошлый месяц")},
            {QStringLiteral("all"), QStringLiteral("За всё время")}};
}

MoneyRange moneyRange(const QString &key, const QDateTime &now)
{
    // The day is the club's, not the machine's: at 20:00 UTC on 31 March it is already 1 April
    // there, and "month" starts on that day.
    const QDate today = clubClock(now).date();
    auto ymd = [](const QDate &d) { return d.toString(Qt::ISODate); };
    QString label;
    for (const auto &p : moneyPeriods())
        if (p.first == key)
            label = p.second;
    if (key == QLatin1String("today"))
        return {ymd(today), ymd(today), label};
    if (key == QLatin1String("yesterday"))
        return {ymd(today.addDays(-1)), ymd(today.addDays(-1)), label};
    // Both ends count, so 6 days back makes 7: on 15 March the range is 9 to 15 March.
    if (key == QLatin1String("week"))
        return {ymd(today.addDays(-6)), ymd(today), label};
    if (key == QLatin1String("prevMonth")) {
        // Going back from the first of the month also crosses the year: on 10 January 2025 it
        // gives 1 December 2024. The last day is the first plus the month's length less one, here
        // 31 December.
        const QDate first = QDate(today.year(), today.month(), 1).addMonths(-1);
        return {ymd(first), ymd(first.addDays(first.daysInMonth() - 1)), label};
    }
    if (key == QLatin1String("all"))
        return {QStringLiteral("all"), ymd(today), label};
    // Also the answer for an unknown key; the label is written out because the loop above found
    // none for it.
    return {ymd(QDate(today.year(), today.month(), 1)), ymd(today), QStringLiteral("Этот месяц")};
}

QString rangeQuery(const QString &from, const QString &to)
{
    QUrlQuery q;
    // Encoded before it is added, since QUrlQuery leaves a "+" as it is but keeps an existing %2B.
    q.addQueryItem(QStringLiteral("from"), QString::fromLatin1(QUrl::toPercentEncoding(from)));
    q.addQueryItem(QStringLiteral("to"), QString::fromLatin1(QUrl::toPercentEncoding(to)));
    return q.toString(QUrl::FullyEncoded);
}

// The start date is the report's, not the range's, whose from may be the word "all".
QString moneyCaption(const MoneyRange &range, const MoneyReport &report)
{
    QString out = range.label.toLower();
    if (report.from != report.to)
        out += QStringLiteral(" · с ") + date(report.from);
    return out;
}

// Gives an empty text when no channel is above 0.
QString spentNote(const ChannelAmounts &channels)
{
    QStringList parts;
    for (const auto &[key, amount] : channels)
        if (amount > 0)
            parts << channelName(key).toLower() + QLatin1Char(' ') + money(amount);
    return parts.join(QStringLiteral(" · "));
}

qint64 sum(const ChannelAmounts &amounts)
{
    qint64 total = 0;
    for (const auto &a : amounts)
        total = JsonReader::sum(total, a.second, QStringLiteral("channels"));
    return total;
}

// These keys are not those of MoneyKind: here it is "invoice", "wage" and "refund", there
// "invoices", "wages" and "refunds". The two sets can't be swapped.
QList<QPair<QString, QString>> spendKinds()
{
    return {{QStringLiteral("monthly"), QStringLiteral("Ежемесячный платёж")},
            {QStringLiteral("invoice"), QStringLiteral("Закуп у поставщика")},
            {QStringLiteral("wage"), QStringLiteral("Зарплата")},
            {QStringLiteral("owner"), QStringLiteral("Инкассация / расход директора")},
            {QStringLiteral("collection"), QStringLiteral("Инкассация из кассы")},
            {QStringLiteral("fromCash"), QStringLiteral("Взял директор из кассы")},
            {QStringLiteral("cashExp"), QStringLiteral("Расход кассы")},
            {QStringLiteral("refund"), QStringLiteral("Возврат гостю")}};
}

std::optional<QString> spendKindLabel(const QString &key)
{
    for (const auto &k : spendKinds())
        if (k.first == key)
            return k.second;
    return std::nullopt;
}

// For CASH 100, no method 50 and CASH 30, summed by method, the result is CASH 130, null 50.
ChannelAmounts spendBy(const QList<SpendRecord> &rows, SpendField field)
{
    ChannelAmounts out;
    // Holds each key's position in out. Positions stay right as out only grows at its end, while a
    // pointer into it could be lost when it reallocates.
    QHash<QString, qsizetype> at;
    for (const SpendRecord &r : rows) {
        const QString key = field == SpendField::Method ? r.methodKey() : r.kindKey();
        const auto it = at.constFind(key);
        if (it == at.constEnd()) {
            at.insert(key, out.size());
            out << qMakePair(key, r.amount);
        } else {
            out[*it].second = JsonReader::sum(out[*it].second, r.amount, QStringLiteral("rows"));
        }
    }
    return out;
}

// Counts rows without a kind or method too, so it matches the sum of spendBy's amounts for either
// field.
qint64 spendTotal(const QList<SpendRecord> &rows)
{
    qint64 total = 0;
    for (const SpendRecord &r : rows)
        total = JsonReader::sum(total, r.amount, QStringLiteral("rows"));
    return total;
}

QList<SpendRecord> spendShown(const QList<SpendRecord> &rows, const QString &filter)
{
    if (filter == allKinds)
        return rows;
    QList<SpendRecord> out;
    // Tests the kind itself, not kindKey, so a record without one is listed only under "all".
    for (const SpendRecord &r : rows)
        if (r.kind && *r.kind == filter)
            out << r;
    return out;
}

} // namespace Reports
