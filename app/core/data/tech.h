#pragma once
// The technical page's data (GET /api/tech): the developer's own sign-in,
// the lock the back end puts on employees after wrong PINs, the system
// state, the server's data checks and its technical journal; the raw data
// viewer's answers (GET /api/tech/data). The page's texts and rules, and
// its writes (the developer's login, the toggle, the unlock, the wipe of
// the statistics, clearing the journal's errors), live here.

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

#include "core/provider.h"
#include "core/refusal.h"

class JsonReader;
struct Lag;

struct TechDev {
    bool on = false;
    bool hasPassword = false;
    QString login; // empty: none set
    bool operator==(const TechDev &) const = default;
};

struct TechLocked {
    QString name;
    qint64 failed = 0;
    QDateTime until; // club time; null: not locked now
    bool operator==(const TechLocked &) const = default;
};

struct TechSecurity {
    QList<TechLocked> locked;
    qint64 pinAttempts = 0;
    qint64 pinLockMinutes = 0;
    bool operator==(const TechSecurity &) const = default;
};

struct TechState {
    QString version;
    double uptimeMin = 0;
    struct Langame {
        bool on = false;
        bool configured = false;
        bool ok = false;
        qint64 ms = 0;
        QString error;
        bool operator==(const Langame &) const = default;
    } langame;
    struct Sync {
        std::optional<QString> error;
        QDateTime at; // club time; null: never yet
        bool operator==(const Sync &) const = default;
    };
    std::optional<Sync> sync; // none while no shift is open
    qint64 employees = 0;
    qint64 products = 0;
    qint64 shiftsClosed = 0;
    struct Shift {
        QString number;
        QDateTime openedAt;
        bool operator==(const Shift &) const = default;
    };
    std::optional<Shift> shift;
    qint64 audit = 0;
    bool operator==(const TechState &) const = default;
};

struct TechCheck {
    QString level; // "ok", "warn", anything else failed
    QString title;
    QString detail;
    bool operator==(const TechCheck &) const = default;
};

struct TechLogEntry {
    QDateTime at; // club time
    QString type; // "login", "action", "error"; others read as actions
    bool dev = false;
    QString text;
    bool operator==(const TechLogEntry &) const = default;
};

struct TechPayload {
    TechDev dev;
    TechSecurity security;
    TechState state;
    QList<TechCheck> checks;
    QList<TechLogEntry> log;

    // Throws TypeError for a malformed answer (security and state are required).
    static TechPayload fromJson(const QJsonValue &answer);
    bool operator==(const TechPayload &) const = default;
};

// GET /api/tech; read when the page opens, on «Обновить» and after its writes.
Provider<TechPayload> &techProvider();

namespace Tech {

// The journal's tabs.
inline const QString all = QStringLiteral("all");
inline const QString login = QStringLiteral("login");
inline const QString action = QStringLiteral("action");
inline const QString error = QStringLiteral("error");

// A text and the colour it is shown in (none: the default).
struct Tinted {
    QString text;
    std::optional<QColor> color;
    bool operator==(const Tinted &) const = default;
};

// ---- developer access and the lock
Tinted devPassword(const TechDev &dev);
Tinted devStatus(const TechDev &dev);
// "Сейчас": who is locked until when, or "вход открыт".
Tinted lockNow(const TechSecurity &security);
// "Неверных попыток подряд".
QString lockAttempts(const TechSecurity &security);
bool canUnlock(const TechSecurity &security);

// ---- the state block
// "версия 2.4.1 · работает 2 ч 05 мин".
QString serverLine(const TechState &state);
Tinted langameLine(const TechState &state);
QString syncLine(const TechState &state);
QString shiftLine(const TechState &state);

// ---- the checks
// Those whose level is not "ok".
int checksToMind(const QList<TechCheck> &checks);
Tinted checksHead(const QList<TechCheck> &checks);
// "✓" green for ok, "!" amber for warn, "✕" red for anything else.
Tinted checkMark(const TechCheck &check);

// ---- slow frames of this computer
inline constexpr int lagsShown = 20;
inline constexpr int lagAmberMs = 1000;
// "1.2 с": ms in seconds with one decimal.
QString lagSeconds(int ms);
// "07.03 21:40 · cash", "—" for no section.
QString lagWhere(const Lag &lag);

// ---- the journal
inline constexpr int journalShown = 300;
// The entries of a tab, the first 300 of them, in the server's order.
QList<TechLogEntry> journal(const QList<TechLogEntry> &log, const QString &tab);
bool hasErrors(const QList<TechLogEntry> &log);
// "вход" green, "ошибка" red, "действие" bronze.
Tinted badge(const QString &type);
// The text, after "🛠 разработчик · " for the developer's entries.
QString journalText(const TechLogEntry &entry);

// ---- writes
struct DevDraft {
    QString login;
    QString password;
    QString repeat;
};
// Login trimmed ^[A-Za-z0-9._-]{3,30}$ (field login), the password as typed
// at least 10 characters (password), the repeat equal (repeat).
std::optional<Refusal> devCheck(const DevDraft &draft);
QJsonObject devBody(const DevDraft &draft);
// POST /api/tech/dev, then the page is read again.
QCoro::Task<> postDev(DevDraft draft);
// POST /api/tech/dev/toggle, then the page is read again.
QCoro::Task<> postDevToggle();
// POST /api/tech/unlock, then the page is read again.
QCoro::Task<> postUnlock();
// POST /api/tech/errors/clear, then the page is read again.
QCoro::Task<> postClearErrors();

// The wipe's word: "СТЕРЕТЬ" in any case, blanks around it aside.
inline const QString wipeWord = QStringLiteral("СТЕРЕТЬ");
std::optional<Refusal> wipeCheck(const QString &typed);
QJsonObject wipeBody(const QString &typed);
// POST /api/tech/clear-stats, the page read again, the shift re-read and
// waited for.
QCoro::Task<> postClearStats(QString typed);

// ---- the data viewer
struct DataKey {
    QString key;
    qint64 count = 0;
    bool operator==(const DataKey &) const = default;
};
struct DataAnswer {
    QList<DataKey> keys;
    QJsonValue rows; // as the answer holds them; the download writes them whole
    QString shown;   // rows as the box shows them (dataShown), written only that far
    // An answer that is not an object is no data: throws TypeError.
    static DataAnswer fromJson(const QJsonValue &answer);
};
// GET /api/tech/data?key=<key>, the key percent-encoded.
QString dataPath(const QString &key);
QCoro::Task<DataAnswer> loadData(QString key);
// JSON of any value with two blanks of indent a level. With a limit the
// writing stops once the text is longer than it (the rest is never written).
QString jsonText(const QJsonValue &value, qsizetype limit = -1);
inline constexpr int dataShownMax = 60000;
// The text as the box shows it: cut at 60 000 UTF-16 units with
// "\n… (обрезано)".
QString dataShown(const QString &text);
// "tillora-<key>-YYYY-MM-DD.json", the key kept to [A-Za-z0-9._-].
QString dataFileName(const QString &key, const QDate &day);

} // namespace Tech
