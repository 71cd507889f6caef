#pragma once
// The writes on where a bill's guest sits and how bills hang together:
// another PC, away from the PC, the time they sat down, a bill opened in
// error, a leaver sent to the red zone; links between bills and to Langame's
// top-ups, a duplicate merged in; the guest's phone. Drafts, pure checks and
// bodies, and a post…() per write, as in bill_writes.h.

#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QTime>

#include <qcoro/qcorotask.h>

#include <optional>

#include "core/data/bills.h"
#include "core/refusal.h"

// ---- the guest's place ----

struct TabMove {
    std::optional<qint64> pc;
    // The open bill at that PC, this one left out.
    std::optional<Tab> busy;
    // The other bill's guest went away: their PC is freed.
    bool freeOld = false;
};
// Fields: pc, freeOld.
std::optional<Refusal> tabMoveCheck(const TabMove &move);
QJsonObject tabMoveBody(const TabMove &move);
QCoro::Task<> postTabMove(QString tabId, TabMove move);
// The guest left the PC; the bill stays open without one.
QCoro::Task<> postTabAway(QString tabId);

// The instant of a seating time picked on the club's date: the wall-clock time
// in club time; a time more than a minute ahead of now means yesterday.
QDateTime seatInstant(QDate clubDate, QTime picked, const QDateTime &nowUtc);
// "2026-12-14T18:50:00.000Z".
QString isoMs(const QDateTime &instant);

struct TabSeat {
    QDateTime at;
    QString reason;
};
// Field: reason.
std::optional<Refusal> tabSeatCheck(const TabSeat &seat);
QJsonObject tabSeatBody(const TabSeat &seat);
QCoro::Task<> postTabSeat(QString tabId, TabSeat seat);

struct TabCancel {
    QString typed; // the reason in the cashier's words
    QString chip;  // or the reason picked
};
// The reason a cancel sends: the typed text when there is one, else the chip.
QString cancelReason(const QString &typed, const QString &chip);
// Field: reason.
std::optional<Refusal> tabCancelCheck(const TabCancel &cancel);
QJsonObject tabCancelBody(const TabCancel &cancel);
QCoro::Task<> postTabCancel(QString tabId, TabCancel cancel);

// Why a bill may not go to the red zone (it holds a deposit); nothing when
// the sheet may open.
std::optional<QString> redRefusal(const Tab &tab);

struct TabToRed {
    QString comment;
    QString promise;
    QString phone;
};
// Field: comment.
std::optional<Refusal> tabToRedCheck(const TabToRed &red);
QJsonObject tabToRedBody(const TabToRed &red);
QCoro::Task<> postTabToRed(QString tabId, TabToRed red);

// ---- links ----

// Field: bills.
std::optional<Refusal> tabLinkCheck(const QStringList &ids);
QJsonObject tabLinkBody(const QStringList &ids);
QCoro::Task<> postTabLink(QString tabId, QStringList ids);
QCoro::Task<> postTabUnlink(QString tabId);
// Moves everything of the duplicate dupId into this bill and closes it.
QCoro::Task<> postTabMerge(QString tabId, QString dupId);

// Ties a top-up line to a Langame top-up (opId), or unties it.
struct LgLink {
    QString lineId;
    std::optional<QString> opId;
};
// Field: op.
std::optional<Refusal> lgLinkCheck(const LgLink &link);
QCoro::Task<> postLgLink(QString tabId, LgLink link);
QCoro::Task<> postLgUnlink(QString tabId, QString lineId);

// ---- the guest's phone ----

// Field: phone.
std::optional<Refusal> tabPhoneCheck(const QString &typed);
// Returns the phone as the server stored it, the typed one when it did not say.
QCoro::Task<QString> postTabPhone(QString tabId, QString typed);
