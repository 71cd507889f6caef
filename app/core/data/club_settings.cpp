/*
 * Turns a club's settings into tiles, captions and form texts, reads edited texts back into
 * values, and saves them. A tile's key chooses its caption and what a tap does, and is also the
 * section name collectSettings uses to pick the fields to check. putSettings then sends the whole
 * set of values, not just the edited section, so the values must start from the latest known
 * settings. The settings provider is the shared state: a save first puts the booked values into it
 * and then has it read again. The last part writes JSON as indented text for the downloadable
 * copy.
 */
#include "core/data/club_settings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <cmath>

#include "core/api.h"
#include "core/errors.h"
#include "core/figures.h"
#include "core/formats.h"
#include "core/json_reader.h"
#include "core/scope.h"

namespace SettingsTile {

const QList<Record> &all()
{
    static const QList<Record> records{
        {zones, QStringLiteral("Залы"), QStringLiteral("выручка по залам, планировщик"), QStringLiteral("meeting_room")},
        {staff, QStringLiteral("Сотрудники"), QStringLiteral("роли, права, PIN, документы"), QStringLiteral("badge")},
        {tech, QStringLiteral("Техническое"), QStringLiteral("журнал, проверки, блокировка входа"), QStringLiteral("build")},
        {tariffs, QStringLiteral("Тарифы времени"), QStringLiteral("цена часа, пакеты, какие ПК"), QStringLiteral("schedule")},
        {langame, QStringLiteral("Langame"), QStringLiteral("подключение и сверка с Langame"), QStringLiteral("link")},
        {acc, QStringLiteral("1С — бухгалтерия"), QStringLiteral("распределение прихода по суткам"),
         QStringLiteral("receipt_long")},
        {club, QStringLiteral("Клуб"), QStringLiteral("название, адрес, телефон"), QStringLiteral("storefront")},
        {shift, QStringLiteral("Смена и касса"), QStringLiteral("остаток, расхождение, % к ЗП"), QStringLiteral("payments")},
        {deposit, QStringLiteral("Депозит"), QStringLiteral("от скольки и до скольки можно открыть"),
         QStringLiteral("account_balance_wallet")},
        {topup, QStringLiteral("Пополнение ПК"), QStringLiteral("число ПК, быстрые суммы"), QStringLiteral("desktop_windows")},
        {methods, QStringLiteral("Способы оплаты"), QStringLiteral("наличные, POS, Freedom"), QStringLiteral("credit_card")},
        {security, QStringLiteral("Безопасность"), QStringLiteral("PIN, блокировка, автовыход"), QStringLiteral("lock")},
        {backup, QStringLiteral("Перенос данных из текущей Tillora"), QStringLiteral("сотрудники, платежи, история смен…"),
         QStringLiteral("cloud_download")},
        {exportCopy, QStringLiteral("Копия данных клуба"), QStringLiteral("настройки и сотрудники одним файлом"),
         QStringLiteral("download")},
    };
    return records;
}

// The accounting tile is for owners only, and it stays hidden while the settings are not loaded,
// since ownership isn't known yet.
QList<Record> shown(const std::optional<ClubSettings> &settings)
{
    QList<Record> out;
    for (const Record &r : all())
        if (r.key != acc || (settings && settings->isOwner))
            out << r;
    return out;
}

namespace {

QString orDash(std::optional<double> value)
{
    const QString text = settingsNumberText(value);
    return text.isEmpty() ? QStringLiteral("—") : text;
}

} // namespace

// Zero, negative and unset all mean no limit on that side, so a minimum alone gives just the "от"
// part.
QString depositText(const ClubSettings &settings)
{
    const qint64 min = settings.values.depositMin.value_or(0);
    const qint64 max = settings.values.depositMax.value_or(0);
    if (min <= 0 && max <= 0)
        return QStringLiteral("без ограничения");
    QStringList parts;
    if (min > 0)
        parts << QStringLiteral("от ") + money(min);
    if (max > 0)
        parts << QStringLiteral("до ") + money(max);
    return parts.join(QLatin1Char(' '));
}

// Without settings every caption is empty. Keys with no live caption of their own fall through to
// the fixed description in all().
QString sub(const QString &key, const std::optional<ClubSettings> &settings)
{
    if (!settings)
        return {};
    const SettingsValues &v = settings->values;
    if (key == langame) {
        // Unset counts as off here. The order matters: switched off comes first, then working, and
        // only a link that isn't working is split into not answering and not set up.
        if (v.langameOn != true)
            return QStringLiteral("связь выключена");
        if (settings->langame.working)
            return QStringLiteral("подключён")
                   + (settings->langame.at.isValid() ? QStringLiteral(" · ") + hhmm(settings->langame.at) : QString());
        return settings->langame.configured ? QStringLiteral("не отвечает") : QStringLiteral("не подключён на сервере");
    }
    if (key == acc)
        return v.accEnabled == true ? QStringLiteral("включён") : QStringLiteral("выключен");
    if (key == club)
        return v.clubName.value_or(QString());
    if (key == shift)
        return QStringLiteral("допуск ") + money(v.allowedDiff.value_or(0)) + QStringLiteral(" · чек-лист ")
               + (v.requireChecklist == true ? QStringLiteral("обязателен") : QStringLiteral("не обязателен"));
    if (key == deposit)
        return depositText(*settings);
    if (key == topup) {
        QStringList amounts;
        for (const qint64 a : v.quickAmounts.value_or(QList<qint64>{}))
            amounts << money(a);
        return orDash(v.pcCount) + QStringLiteral(" ПК · ") + amounts.join(QStringLiteral(", "));
    }
    if (key == methods) {
        QStringList on;
        const auto add = [&](const QString &method, const QString &word) {
            // An empty method marks one that has no switch, so its word is always listed.
            if (method.isEmpty() || !v.methodsOff.contains(method))
                on << word;
        };
        add(SettingsMethod::cash, QStringLiteral("наличные"));
        add(SettingsMethod::pos, QStringLiteral("POS"));
        add(QString(), QStringLiteral("Kaspi"));
        add(SettingsMethod::freedom, QStringLiteral("Freedom"));
        add(SettingsMethod::langame, QStringLiteral("Langame"));
        return on.join(QStringLiteral(", "));
    }
    if (key == security)
        return QStringLiteral("PIN: ") + orDash(v.pinAttempts) + QStringLiteral(" попыток, блок ") + orDash(v.pinLockMinutes)
               + QStringLiteral(" мин · автовыход ") + orDash(v.autoLogoutMinutes) + QStringLiteral(" мин");
    for (const Record &r : all())
        if (r.key == key)
            return r.description;
    return {};
}

// The order of the checks sets who gets in. Pages that open on their own need no settings;
// everything after them does nothing until the settings are loaded.
Tap tap(const QString &key, const std::optional<ClubSettings> &settings)
{
    if (key == zones || key == staff || key == tech)
        return Tap::Go;
    if (!settings)
        return Tap::Nothing;
    if (key == tariffs)
        return Tap::Tariffs;
    // Export and import depend on ownership, not on canEdit, so they are settled before the
    // general edit check: someone who may edit but isn't an owner is still refused.
    if (key == exportCopy)
        return settings->isOwner ? Tap::Export : Tap::Refused;
    if (key == backup)
        return settings->isOwner ? Tap::Import : Tap::Refused;
    // The Langame sheet opens even for those who can't edit.
    if (!settings->canEdit && key != langame)
        return Tap::Refused;
    return Tap::Sheet;
}

QString refusedText(const QString &key)
{
    if (key == exportCopy)
        return QStringLiteral("Копию данных скачивает директор");
    if (key == backup)
        return QStringLiteral("Перенос данных — директору");
    return QStringLiteral("Менять настройки может директор или управляющий");
}

} // namespace SettingsTile

// The methods that can be turned on and off. Saving, checking and the local update all walk this
// list, so a method added here reaches all three.
const QStringList &SettingsMethod::switchable()
{
    static const QStringList keys{cash, pos, freedom, langame};
    return keys;
}

// Accepts a comma as the decimal sign and ignores whitespace: "1 000,5" becomes "1000.5" and reads
// as 1000.5. Empty text, letters, an exponent or a second separator give nullopt, not zero.
std::optional<double> settingsNumber(const QString &text)
{
    QString t = text;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    t.remove(QRegularExpression(QStringLiteral("\\s")));
    static const QRegularExpression number(QStringLiteral("^-?(\\d+(\\.\\d*)?|\\.\\d+)$"));
    if (!number.match(t).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double d = t.toDouble(&ok);
    // A long enough run of digits passes the pattern and still doesn't fit a double, so the result
    // is checked too.
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

QString settingsNumberText(std::optional<double> value)
{
    if (!value)
        return {};
    // Below 2^53 a double holds every whole number exactly, so the cast loses nothing and 20.0 is
    // shown as "20". The size check also keeps the cast within qint64.
    if (std::trunc(*value) == *value && std::fabs(*value) < 9007199254740992.0)
        return QString::number(qint64(*value));
    return decimalText(*value, 15);
}

// Zero is shown as an empty field, the same as an unset amount.
QString settingsMoneyText(std::optional<qint64> amount)
{
    return amount && *amount > 0 ? fieldDigits(*amount) : QString();
}

namespace {

// Maps a form key to its member, so one lookup serves both to read the stored value and to tell
// number fields from the rest: nullptr means the key isn't one of them.
std::optional<double> SettingsValues::*numberKey(const QString &key)
{
    if (key == QLatin1String("wagePercent"))
        return &SettingsValues::wagePercent;
    if (key == QLatin1String("pcCount"))
        return &SettingsValues::pcCount;
    if (key == QLatin1String("pinAttempts"))
        return &SettingsValues::pinAttempts;
    if (key == QLatin1String("pinLockMinutes"))
        return &SettingsValues::pinLockMinutes;
    if (key == QLatin1String("autoLogoutMinutes"))
        return &SettingsValues::autoLogoutMinutes;
    return nullptr;
}

// Text that can't be read as money counts as 0, so callers that need a real amount have to refuse
// 0 themselves.
qint64 moneyOfText(const QString &text) { return parseMoney(text).value_or(0); }

// False for a missing number. Callers rely on this: after a passed check the value can be
// dereferenced.
bool within(std::optional<double> n, double low, double high) { return n && *n >= low && *n <= high; }

} // namespace

std::optional<SettingsCountRange> settingsCountRange(const QString &key)
{
    if (key == QLatin1String("pinAttempts"))
        return SettingsCountRange{3, 10, QStringLiteral("Попыток ввода PIN — от 3 до 10")};
    if (key == QLatin1String("pinLockMinutes"))
        return SettingsCountRange{1, 120, QStringLiteral("Блокировка — от 1 до 120 минут")};
    if (key == QLatin1String("autoLogoutMinutes"))
        return SettingsCountRange{5, 240, QStringLiteral("Автовыход — от 5 до 240 минут")};
    return std::nullopt;
}

// Checks one section and writes its fields into v, returning the first refusal with the field it
// belongs to. Values are written as the checks go on, so after a refusal v may already hold some
// of the new ones and shouldn't be sent. An unknown section changes nothing and passes, apart from
// the check for minus signs.
std::optional<Refusal> collectSettings(const QString &section, const SettingsTexts &texts, SettingsValues &v)
{
    // A field missing from the form falls back to the stored value, passed through its text form
    // so both ways are parsed alike. If that is unset too, the result is nullopt and the range
    // check refuses it.
    const auto n = [&](const QString &key) -> std::optional<double> {
        if (texts.contains(key))
            return settingsNumber(texts.value(key));
        const auto member = numberKey(key);
        return member ? settingsNumber(settingsNumberText(v.*member)) : std::nullopt;
    };
    // Unlike n(), this has no fallback to v: a key missing from the form reads as empty text, so a
    // club form without "address" would clear the address.
    const auto text = [&](const char *key) { return texts.value(QLatin1String(key)); };
    // Runs over all the given texts, whatever the section, so "-5" gets the message about negative
    // numbers before any range message. Money fields aren't in numberKey and are not covered here.
    for (auto it = texts.cbegin(); it != texts.cend(); ++it)
        if (numberKey(it.key()) && it.value().trimmed().startsWith(QLatin1Char('-')))
            return Refusal(belowZeroText(), it.key());
    if (section == SettingsTile::club) {
        v.clubName = text("clubName").trimmed();
        v.address = text("address").trimmed();
        v.phone = text("phone").trimmed();
        if (v.clubName->isEmpty())
            return Refusal(QStringLiteral("Укажите название клуба"), QStringLiteral("clubName"));
    } else if (section == SettingsTile::shift) {
        v.defaultOpeningCash = moneyOfText(text("defaultOpeningCash"));
        v.allowedDiff = moneyOfText(text("allowedDiff"));
        const auto percent = n(QStringLiteral("wagePercent"));
        if (!within(percent, 0, 20))
            return Refusal(QStringLiteral("Процент к ЗП — от 0 до 20"), QStringLiteral("wagePercent"));
        v.wagePercent = percent;
    } else if (section == SettingsTile::deposit) {
        const qint64 min = moneyOfText(text("depositMin"));
        const qint64 max = moneyOfText(text("depositMax"));
        // A maximum of 0 means no upper limit, so 5000 with 0 passes while 5000 with 3000 is
        // refused.
        if (max > 0 && max < min)
            return Refusal(QStringLiteral("«От» больше, чем «до»"), QStringLiteral("depositMax"));
        v.depositMin = min;
        v.depositMax = max;
    } else if (section == SettingsTile::topup) {
        const auto pcs = n(QStringLiteral("pcCount"));
        // The range check comes first because it also rules out a missing number before the
        // dereference. Fractions such as 12.5 are inside the range but refused as well.
        if (!within(pcs, 1, 200) || std::trunc(*pcs) != *pcs)
            return Refusal(QStringLiteral("Количество ПК — от 1 до 200"), QStringLiteral("pcCount"));
        v.pcCount = *pcs;
        QList<qint64> quick;
        // The form names its five amounts quick0 to quick4, and all five are required: the refusal
        // points at the first one below 1.
        for (int i = 0; i < 5; ++i) {
            const QString key = QStringLiteral("quick%1").arg(i);
            const qint64 amount = moneyOfText(texts.value(key));
            if (amount < 1)
                return Refusal(QStringLiteral("Быстрые суммы должны быть больше нуля"), key);
            quick << amount;
        }
        v.quickAmounts = quick;
    } else if (section == SettingsTile::methods) {
        // Looks at v.methodsOff, not at the texts, so the switches must already be applied to v.
        // The refusal names no field because it concerns them all.
        bool any = false;
        for (const QString &m : SettingsMethod::switchable())
            any = any || !v.methodsOff.contains(m);
        if (!any)
            return Refusal(QStringLiteral("Должен быть включён хотя бы один способ оплаты"));
    } else if (section == SettingsTile::security) {
        // Counts: "3,5" is refused, never cut to 3 and saved.
        for (const QString &key : {QStringLiteral("pinAttempts"), QStringLiteral("pinLockMinutes"),
                                  QStringLiteral("autoLogoutMinutes")}) {
            if (texts.contains(key))
                if (auto problem = countTextProblem(texts.value(key)))
                    return Refusal(*problem, key);
            // The dereference relies on settingsCountRange knowing each of the three keys in this
            // loop; a key added here needs a range there.
            const SettingsCountRange range = *settingsCountRange(key);
            if (const auto count = n(key); !within(count, double(range.min), double(range.max)) || std::trunc(*count) != *count)
                return Refusal(range.refusal, key);
        }
        // Written only after the whole loop has passed, so a refused security form leaves these
        // three as they were.
        v.pinAttempts = n(QStringLiteral("pinAttempts"));
        v.pinLockMinutes = n(QStringLiteral("pinLockMinutes"));
        v.autoLogoutMinutes = n(QStringLiteral("autoLogoutMinutes"));
    }
    return std::nullopt;
}

// Unset values go out as explicit nulls, so each key listed here is present in every request.
QJsonObject settingsBody(const SettingsValues &v, bool owner)
{
    const auto text = [](const std::optional<QString> &t) { return t ? QJsonValue(*t) : QJsonValue(QJsonValue::Null); };
    const auto number = [](const std::optional<double> &d) { return d ? QJsonValue(*d) : QJsonValue(QJsonValue::Null); };
    const auto whole = [](const std::optional<qint64> &m) { return m ? QJsonValue(*m) : QJsonValue(QJsonValue::Null); };
    const auto flag = [](const std::optional<bool> &b) { return b ? QJsonValue(*b) : QJsonValue(QJsonValue::Null); };
    QJsonValue quick(QJsonValue::Null);
    if (v.quickAmounts) {
        QJsonArray list;
        for (const qint64 a : *v.quickAmounts)
            list.append(a);
        quick = list;
    }
    QJsonObject methods;
    // The values hold what is off while the request says what is on, hence the negation: with only
    // pos in methodsOff, pos is false and the other three are true.
    for (const QString &m : SettingsMethod::switchable())
        methods.insert(m, !v.methodsOff.contains(m));
    QJsonObject body{
        {QStringLiteral("clubName"), text(v.clubName)},
        {QStringLiteral("address"), text(v.address)},
        {QStringLiteral("phone"), text(v.phone)},
        {QStringLiteral("pcCount"), number(v.pcCount)},
        {QStringLiteral("quickAmounts"), quick},
        {QStringLiteral("defaultOpeningCash"), whole(v.defaultOpeningCash)},
        {QStringLiteral("allowedDiff"), whole(v.allowedDiff)},
        {QStringLiteral("depositMin"), whole(v.depositMin)},
        {QStringLiteral("depositMax"), whole(v.depositMax)},
        {QStringLiteral("requireChecklist"), flag(v.requireChecklist)},
        {QStringLiteral("wagePercent"), number(v.wagePercent)},
        {QStringLiteral("pinAttempts"), number(v.pinAttempts)},
        {QStringLiteral("pinLockMinutes"), number(v.pinLockMinutes)},
        {QStringLiteral("autoLogoutMinutes"), number(v.autoLogoutMinutes)},
        {QStringLiteral("methods"), methods},
    };
    // These two switches are left out entirely for anyone but an owner, not sent as null.
    if (owner) {
        body.insert(QStringLiteral("langameOn"), flag(v.langameOn));
        body.insert(QStringLiteral("accEnabled"), flag(v.accEnabled));
    }
    return body;
}

// Takes the settings by value and returns the changed copy; the provider's own value is replaced
// only when the caller sets it.
ClubSettings withBooked(ClubSettings settings, const SettingsValues &v)
{
    settings.values = v;
    // The figures other pages read follow the values they come from.
    settings.defaultOpeningCash = v.defaultOpeningCash.value_or(0);
    settings.depositMin = v.depositMin.value_or(0);
    settings.depositMax = v.depositMax.value_or(0);
    // An unset flag compares unequal to false, so the checklist counts as required unless it was
    // turned off explicitly.
    settings.requireChecklist = v.requireChecklist != false;
    settings.autoLogoutMinutes = v.autoLogoutMinutes;
    if (v.accEnabled)
        settings.accEnabled = *v.accEnabled;
    for (const QString &m : SettingsMethod::switchable()) {
        // Langame's own entry in the outer methodsOff is left as it was. For the others, removing
        // before adding keeps a method from being listed twice.
        if (m == SettingsMethod::langame)
            continue;
        settings.methodsOff.removeAll(m);
        if (v.methodsOff.contains(m))
            settings.methodsOff << m;
    }
    return settings;
}

// Returns the keys the back end reports as changed. If the put throws, the provider isn't touched;
// once it has returned, the provider is updated before the answer is parsed, so a malformed answer
// still throws but leaves no stale settings behind.
QCoro::Task<QStringList> putSettings(SettingsValues v, bool owner)
{
    const QJsonObject body = settingsBody(v, owner);
    const QJsonValue answer = co_await apiProvider().put(QStringLiteral("/api/settings"), body);
    // What was booked is what the next sheet starts from: every save sends
    // every key, so a sheet opened before the re-read lands would otherwise
    // send this save's old values back.
    if (const std::optional<ClubSettings> &shown = settingsProvider().value())
        settingsProvider().setValue(withBooked(*shown, v));
    // Whatever the answer says, the settings may have changed.
    settingsProvider().invalidate();
    const JsonReader json = JsonReader::answer(answer, QStringLiteral("/api/settings"));
    const QJsonValue changed = json.object().value(QStringLiteral("changed"));
    if (!changed.isArray())
        throw TypeError(changed.isUndefined() || changed.isNull() ? QStringLiteral("changed: нет значения")
                                                                   : QStringLiteral("changed: не список"));
    QStringList keys;
    // An entry that isn't text is kept as an empty string, so the list's length still tells
    // whether something changed, which is all settingsSavedText looks at.
    for (const QJsonValue &k : changed.toArray())
        keys << (k.isString() ? k.toString() : QString());
    co_return keys;
}

QString settingsSavedText(const QStringList &changed)
{
    return changed.isEmpty() ? QStringLiteral("Ничего не изменилось") : QStringLiteral("Настройки сохранены");
}

// Has the settings read again after a failure too, then passes the error on, so the shown link
// state is refreshed either way.
QCoro::Task<> postLangameSync()
{
    try {
        co_await apiProvider().post(QStringLiteral("/api/shift/langame/sync"));
    } catch (...) {
        settingsProvider().invalidate();
        throw;
    }
    settingsProvider().invalidate();
}

namespace {

void writeString(QByteArray &out, const QString &text)
{
    out += '"';
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        switch (u) {
        case u'"': out += "\\\""; break;
        case u'\\': out += "\\\\"; break;
        case u'\b': out += "\\b"; break;
        case u'\f': out += "\\f"; break;
        case u'\n': out += "\\n"; break;
        case u'\r': out += "\\r"; break;
        case u'\t': out += "\\t"; break;
        default:
            if (u < 0x20)
                out += QStringLiteral("\\u%1").arg(int(u), 4, 16, QLatin1Char('0')).toLatin1();
            else
                out += QString(c).toUtf8();
        }
    }
    out += '"';
}

void writeNumber(QByteArray &out, double d)
{
    if (std::trunc(d) == d && std::fabs(d) < 9007199254740992.0) {
        out += QByteArray::number(qint64(d));
        return;
    }
    // The toolkit's shortest form that reads back as the same double.
    QByteArray one = QJsonDocument(QJsonArray{d}).toJson(QJsonDocument::Compact);
    // The number is wrapped in an array to be serialised, so the brackets are cut off again:
    // "[0.1]" has 5 characters, and the 3 from position 1 are "0.1".
    out += one.mid(1, one.size() - 2);
}

// Writes a value at the current position and recurses with depth + 1. The caller has already
// padded the line, so only inner lines and the closing bracket are padded here: with indent 2, an
// element at depth 1 gets 2 spaces and its closing bracket at depth 0 none.
void writeValue(QByteArray &out, const QJsonValue &v, int indent, int depth)
{
    const auto pad = [&](int level) { out += QByteArray(qsizetype(indent) * level, ' '); };
    switch (v.type()) {
    case QJsonValue::Bool:
        out += v.toBool() ? "true" : "false";
        return;
    case QJsonValue::Double:
        writeNumber(out, v.toDouble());
        return;
    case QJsonValue::String:
        writeString(out, v.toString());
        return;
    case QJsonValue::Array: {
        const QJsonArray a = v.toArray();
        // Empty arrays, like empty objects below, stay on one line instead of opening an empty
        // block.
        if (a.isEmpty()) {
            out += "[]";
            return;
        }
        out += "[\n";
        for (qsizetype i = 0; i < a.size(); ++i) {
            pad(depth + 1);
            writeValue(out, a.at(i), indent, depth + 1);
            out += i + 1 < a.size() ? ",\n" : "\n";
        }
        pad(depth);
        out += ']';
        return;
    }
    case QJsonValue::Object: {
        const QJsonObject o = v.toObject();
        if (o.isEmpty()) {
            out += "{}";
            return;
        }
        out += "{\n";
        qsizetype i = 0;
        // QJsonObject iterates in key order, so the file lists keys sorted, whatever order they
        // arrived in. The counter beside the iterator only tells the last member, which gets no
        // comma.
        for (auto it = o.begin(); it != o.end(); ++it, ++i) {
            pad(depth + 1);
            writeString(out, it.key());
            out += ": ";
            writeValue(out, it.value(), indent, depth + 1);
            out += i + 1 < o.size() ? ",\n" : "\n";
        }
        pad(depth);
        out += '}';
        return;
    }
    // Null and undefined both end up here, so the output stays valid JSON.
    default:
        out += "null";
    }
}

} // namespace

QByteArray indentedJson(const QJsonValue &value, int indent)
{
    QByteArray out;
    writeValue(out, value, indent, 0);
    return out;
}

// The answer is parsed and written out anew, so the bytes returned are this writer's layout and
// not the server's. A failed request throws to the caller.
QCoro::Task<QByteArray> loadSettingsExport()
{
    const QJsonValue answer = co_await apiProvider().get(QStringLiteral("/api/settings/export"));
    co_return indentedJson(answer);
}

// Year, month and day come in that order with leading zeros, so copies sort by day when listed by
// name.
QString settingsExportName(const QDate &day)
{
    return QStringLiteral("tillora-копия-") + day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".json");
}
