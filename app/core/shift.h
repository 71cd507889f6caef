#pragma once
// The running cash shift as the back end reports it. One provider for the
// whole process keeps it fresh every 10 s while someone is signed in; the
// writes that change the shift re-read it so every screen shows the result.

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>

#include <optional>

#include "core/data/shift_state.h"
#include "core/provider.h"

class ShiftController : public QObject {
    Q_OBJECT
public:
    explicit ShiftController(QObject *parent = nullptr);
    ~ShiftController() override;

    Provider<ShiftState> &provider();
    ShiftState state() const;

    // Re-reads the shift (a fresh load that replaces any under way). A quiet
    // refresh that fails while a value is shown changes nothing; otherwise a
    // failure becomes the provider's error. Completes when the load landed;
    // never throws.
    QCoro::Task<> refresh(bool quiet = false);

    // The writes: each throws the request's failure to the caller. On success
    // they return as soon as the back end answered and re-read the shift in
    // the background (the provider shows the outcome). Opening and closing
    // carry a clientId: a repeat after a lost answer books once, and changed
    // figures after one throw KeyInDoubt unsent.
    QCoro::Task<QJsonValue> open(qint64 openingCash);
    QCoro::Task<QJsonValue> setTeam(QJsonObject body);
    // One place of the team (its key in POST /api/shift/team) given to a
    // person, or emptied (null) without one.
    QCoro::Task<QJsonValue> setTeamPlace(QString key, std::optional<qint64> person);
    QCoro::Task<QJsonValue> addOp(QString clientId, QString type, qint64 amount, QString reason);
    QCoro::Task<QJsonValue> cancelOp(qint64 id, QString reason);
    // An adjustment of the cash desk (owner, defect, refund, exchange):
    // `fields` are its kind's keys, the form's clientId goes in too.
    QCoro::Task<AdjustResult> adjust(QString clientId, QJsonObject fields);
    // A close answer that is not an object is a TypeError.
    QCoro::Task<ShiftCloseResult> close(qint64 countedCash, QString comment, QJsonArray wages);

    // The poll period (10 s; tests shorten it) and whether the poll runs.
    void setPollIntervalMs(int ms);
    bool polling() const;

    // "<club>|<employee id>", "null" for an absent part; signed in, led by
    // "<role>|<rights>|" (the answer depends on them).
    static QString sessionKey();

Q_SIGNALS:
    // A refresh that was not quiet (F5, a retry, the re-read after a write)
    // failed while a shift is shown: the shift stays, this tells why it is
    // not fresh.
    void refreshFailed(const QString &error);

private:
    QCoro::Task<ShiftState> build();
    QCoro::Task<QJsonValue> _act(QString path, QJsonObject body);
    // Opening and closing are keyed by the controller, not by a view that a
    // re-read may rebuild: the key stays until that write is booked.
    enum class Keyed { Open, Close };
    QCoro::Task<QJsonValue> _actKeyed(Keyed which, QString path, QJsonObject body);
    QString _openKey;
    QString _closeKey;

    Provider<ShiftState> *_provider;
    int _pollMs = 10000;
};

ShiftController &shiftController();
Provider<ShiftState> &shiftProvider();

// Wires a provider of the running shift's records, once per instance (a
// disposed one comes back new): every read of the shift (its poll, a write's
// re-read) reads the records again quietly, the shown ones staying until the
// new ones land, and another sign-in resets them.
void followShiftReads(ProviderBase &records);
