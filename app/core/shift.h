#pragma once
// The running cash shift as the back end reports it. One provider for the
// whole process keeps it fresh every 10 s while someone is signed in; the
// writes that change the shift re-read it so every screen shows the result.

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QTimer>

#include <optional>

#include "core/provider.h"

// The answer of GET /api/shift/current (the empty map while nobody is signed
// in). Each view throws TypeError when its key holds another JSON type.
struct ShiftState {
    QJsonObject data;

    // The open shift; nothing when no shift is open.
    std::optional<QJsonObject> shift() const;
    bool open() const { return shift().has_value(); }
    std::optional<QJsonObject> lastClosed() const;
    // Running totals of the open shift; empty when absent.
    QJsonObject summary() const;
    // Cash that should be in the drawer now (summary.expectedCash, 0 when absent).
    double cash() const;
    // Cash operations the server allows this user in this shift.
    QJsonArray allowedOps() const;
    QJsonArray ops() const;

    bool operator==(const ShiftState &) const = default;
};

class ShiftProvider;

class ShiftController : public QObject {
    Q_OBJECT
public:
    explicit ShiftController(QObject *parent = nullptr);
    ~ShiftController() override;

    Provider<ShiftState> &provider();
    ShiftState state() const;

    // Re-reads the shift. A quiet refresh that fails while a value is shown
    // changes nothing; otherwise a failure becomes the provider's error.
    // Never throws.
    QCoro::Task<> refresh(bool quiet = false);

    // The writes: each throws the request's failure to the caller; on success
    // the shift is re-read (waited for) and the answer returned.
    QCoro::Task<QJsonValue> open(qint64 openingCash);
    QCoro::Task<QJsonValue> setTeam(QJsonObject body);
    QCoro::Task<QJsonValue> addOp(QString clientId, QString type, qint64 amount, QString reason);
    QCoro::Task<QJsonValue> cancelOp(qint64 id, QString reason);
    QCoro::Task<QJsonObject> close(qint64 countedCash, QString comment, QJsonArray wages);

    // The poll period (10 s; tests shorten it) and whether the poll runs.
    void setPollIntervalMs(int ms) { _poll.setInterval(ms); }
    bool polling() const { return _poll.isActive(); }

    // "<club>|<employee id>", "null" for an absent part.
    static QString sessionKey();

private:
    QCoro::Task<ShiftState> build();
    QCoro::Task<QJsonValue> _act(QString path, QJsonObject body);
    static QCoro::Task<ShiftState> read();

    ShiftProvider *_provider;
    QTimer _poll;
    // Bumped by every build; a refresh started under an older one is dropped.
    quint64 _build = 0;
};

ShiftController &shiftController();
Provider<ShiftState> &shiftProvider();
