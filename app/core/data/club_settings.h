#pragma once
// The settings page's rules and writes: the tiles' subtitles and what a tap
// does, the section sheets' checks and the one body every save sends (PUT
// /api/settings), the Langame check and the copy of the club's data. The
// values themselves are the process-wide settings (core/settings.h).

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

#include "core/refusal.h"
#include "core/settings.h"

namespace SettingsTile {
inline const QString zones = QStringLiteral("zones");
inline const QString staff = QStringLiteral("staff");
inline const QString tech = QStringLiteral("tech");
inline const QString tariffs = QStringLiteral("tariffs");
inline const QString langame = QStringLiteral("langame");
inline const QString acc = QStringLiteral("acc");
inline const QString club = QStringLiteral("club");
inline const QString shift = QStringLiteral("shift");
inline const QString deposit = QStringLiteral("deposit");
inline const QString topup = QStringLiteral("topup");
inline const QString methods = QStringLiteral("methods");
inline const QString security = QStringLiteral("security");
inline const QString backup = QStringLiteral("backup");
inline const QString exportCopy = QStringLiteral("export");

struct Record {
    QString key;
    QString title;
    QString description;
    QString icon; // kit icon name
};
// The fourteen tiles in page order.
const QList<Record> &all();
// The tiles a person sees: `acc` only for the club's director.
QList<Record> shown(const std::optional<ClubSettings> &settings);

// The tile's grey line; empty for every key while nothing is loaded.
QString sub(const QString &key, const std::optional<ClubSettings> &settings);
// "без ограничения", "от ₸ 500", "до ₸ 9 000", "от ₸ 500 до ₸ 9 000".
QString depositText(const ClubSettings &settings);

// What a tap on a tile does, first matching rule.
enum class Tap {
    Go,          // the frame shows the section of the key
    Nothing,     // the settings are not loaded yet
    Tariffs,     // the tariffs sheet
    Export,      // the copy of the club's data
    Import,      // the transfer from the previous generation
    Refused,     // a toast: refusedText()
    Sheet,       // the settings sheet of the key
};
Tap tap(const QString &key, const std::optional<ClubSettings> &settings);
// The toast of a refused tap.
QString refusedText(const QString &key);
} // namespace SettingsTile

// The methods a club may switch off, in the sheet's order.
namespace SettingsMethod {
inline const QString cash = QStringLiteral("CASH");
inline const QString pos = QStringLiteral("POS");
inline const QString freedom = QStringLiteral("FREEDOM");
inline const QString langame = QStringLiteral("LANGAME");
const QStringList &switchable();
} // namespace SettingsMethod

// The texts of one open section's fields by settings key ("quick0".."quick4"
// for the quick amounts); a key without a field reads from the values.
using SettingsTexts = QHash<QString, QString>;

// A number field's value: commas become points, blanks go, and what is left
// is read as a whole or decimal number; nothing for any other text.
std::optional<double> settingsNumber(const QString &text);
// A value as a number field shows it: "30", "12.5"; empty when absent.
QString settingsNumberText(std::optional<double> value);
// A money field's text: "15 000", empty for 0 or less.
QString settingsMoneyText(std::optional<qint64> amount);

// The counts of the security section (pinAttempts, pinLockMinutes,
// autoLogoutMinutes): their range and the words a number outside it is
// refused with; nothing for any other key.
struct SettingsCountRange {
    qint64 min;
    qint64 max;
    QString refusal;
};
std::optional<SettingsCountRange> settingsCountRange(const QString &key);

// Checks the open section's fields in order and writes them into v; the
// first broken rule's message (naming its field) or nothing.
std::optional<Refusal> collectSettings(const QString &section, const SettingsTexts &texts, SettingsValues &v);
// PUT /api/settings: the fourteen keys (null when absent), the four methods,
// and for the director langameOn and accEnabled.
QJsonObject settingsBody(const SettingsValues &v, bool owner);
// The settings with a booked save's values in place, as they stand until the
// re-read brings the server's own.
ClubSettings withBooked(ClubSettings settings, const SettingsValues &v);
// Sends v's body, keeps v as the settings' values at once and reads the
// settings again; the keys the server changed.
// An answer without a `changed` list is an error.
QCoro::Task<QStringList> putSettings(SettingsValues v, bool owner);
// The toast after a save.
QString settingsSavedText(const QStringList &changed);

// POST /api/shift/langame/sync; the settings are read again either way.
QCoro::Task<> postLangameSync();

// The copy of the club's data as it goes into the file: JSON with one blank
// per level, UTF-8.
QByteArray indentedJson(const QJsonValue &value, int indent = 1);
// GET /api/settings/export written as indentedJson.
QCoro::Task<QByteArray> loadSettingsExport();
// "tillora-копия-2026-03-07.json".
QString settingsExportName(const QDate &day);
