#pragma once
// Guests' calls from the PCs (GET /api/calls): the desk answers them in
// «Вызовы» ("Иду", "Готово"), and the frame's calls watcher rings in every
// section for a new one. Also the call shortcut the owner hands out: the
// club's call key (GET /api/calls/key), the link of the back end's call page
// and the Windows command file that opens it on a guest's PC.

#include <QDateTime>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

#include "core/club_time.h"
#include "core/provider.h"
#include "core/ring.h"

namespace CallStatus {
inline const QString fresh = QStringLiteral("NEW");
inline const QString going = QStringLiteral("GOING");
inline const QString done = QStringLiteral("DONE");
} // namespace CallStatus

// The two answers to a call, as the paths name them.
namespace CallVerb {
inline const QString going = QStringLiteral("going");
inline const QString done = QStringLiteral("done");
} // namespace CallVerb

struct Call {
    QString id;
    QString status;
    std::optional<qint64> pc;
    QString name; // the computer's or place's name when there is no PC
    QString label;
    qint64 times = 1;
    // Club wall-clock times (clubTime); invalid when absent.
    QDateTime at, lastAt, doneAt;
    QString by;
    bool operator==(const Call &) const = default;
};

struct CallList {
    QList<Call> calls; // in the server's order
    static CallList fromJson(const QJsonValue &answer);
    bool operator==(const CallList &) const = default;
};

// GET /api/calls; re-read every 15 s while «Вызовы» is shown or the desk's
// ring (CallsRing) listens.
Provider<CallList> &callsProvider();

// "ПК 05", "ПК 123"; without a PC the name, else "Гость".
QString callPlace(const Call &call);
// "только что", "59 мин назад", "1 ч 0 мин назад"; empty for no time.
QString agoText(const QDateTime &clubWall, const QDateTime &nowUtc = clockNow());
// The instant a call's age counts from, its last press (else its first):
// its "мин назад" turns on that instant's seconds. Invalid without one.
QDateTime callAgeFrom(const Call &call);
// Calls not closed, and those made today by the club's calendar.
QList<Call> openCalls(const QList<Call> &calls);
QList<Call> todayCalls(const QList<Call> &calls, const QDateTime &nowUtc = clockNow());

// The desk's ring for one payload: NEW calls whose last press is under 16
// whole minutes old, keyed "id:times" so that pressing again rings again;
// three lines at most; the first payload a memory takes is silent. Calls
// that may not ring are not remembered.
QStringList callsRing(RingMemory &memory, const CallList &data, const QDateTime &nowUtc = clockNow(),
                      QStringList *keys = nullptr);

// The calls watcher's gate: a signed-in seller.
bool callsGateOpen();

// The calls watcher: while its gate is open it keeps the calls provider
// polling on its 15 s, page or no page, and rings for what is new.
class CallsRing : public RingWatch {
    Q_OBJECT
public:
    explicit CallsRing(QObject *parent = nullptr);
    static constexpr int kPeriodMs = 15000;

protected:
    bool gate() const override;
    void watchGate(QObject *context) override;
    void listen(QObject *context) override;
    ProviderBase &source() const override;
    std::optional<QStringList> collect(RingMemory &memory, QStringList *keys) override;
    // A call not yet answered: still NEW.
    bool waits(const QString &key) const override;
};

// POST /api/calls/<id>/<verb>, then the calls are read again. Gives the
// toast: "Гость видит: оператор идёт (ПК 07)", "Вызов закрыт · ПК 07".
QCoro::Task<QString> postCallMark(Call call, QString verb);

// ---- The call shortcut

// GET /api/calls/key: the club's name for the call page and its key.
struct CallKey {
    QString club;
    QString key;
    bool clubIps = false; // the club's network is set on the server
    static CallKey fromJson(const QJsonValue &answer);
    bool operator==(const CallKey &) const = default;
};
QCoro::Task<CallKey> loadCallKey();

namespace CallShortcut {
// The link's values end up in a command file: only [A-Za-z0-9_-], 1 to 64
// characters, may stand there as they come.
bool safeValue(const QString &value);
// The back end's call page for a place ("pc=%COMPUTERNAME%", "pc=18",
// "name=…"); nothing when club or key is not a safe value.
std::optional<QString> link(const QString &base, const CallKey &key, const QString &place);
// The same on the app's back end.
std::optional<QString> linkFor(const CallKey &key, const QString &place);
inline const QString anyPc = QStringLiteral("pc=%COMPUTERNAME%");
QString pcPlace(int pc);
// "name=" and the name percent-encoded, every "%" doubled for the command
// processor.
QString namePlace(const QString &name);
// "@echo off" and the start line, each ending in "\n".
QString cmdText(const QString &link);
// The same with CRLF, as the file is written.
QByteArray cmdFileBytes(const QString &link);

QString commonFileName();
QString pcFileName(int pc);
// Without the characters Windows forbids in a file name.
QString nameFileName(const QString &name);

// What the typed "№ ПК или имя" asks for.
struct Entry {
    QString refusal; // a toast instead of a file
    std::optional<int> pc;
    QString name;
};
Entry entryOf(const QString &typed);

// Where a shortcut went: written to path, or copied (no folder), or failed.
struct Saved {
    enum class Kind { File, Copied, Failed } kind = Kind::File;
    QString path;
    QString error;
};
// Writes the file into folder when it exists (replacing one of the same
// name), else puts the text with plain line feeds on the clipboard.
Saved save(const QString &folder, const QString &link, const QString &fileName);
// The user's Downloads folder (tests put another).
QString downloadsFolder();
void setDownloadsFolder(std::optional<QString> folder);
} // namespace CallShortcut
