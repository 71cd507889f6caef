/*
 * Checks and sends changes to a bill's place, its links and its guest's phone. For most writes a
 * check returns the first refusal with the field it concerns, a body function trims and shapes the
 * draft, and postTab() sends it under the bill's path. The body functions do not repeat the
 * checks, so a form has to run the check first. Errors from the request reach the caller, and
 * nothing here re-reads the bills afterwards. postTabPhone() alone uses the server's answer.
 */
#include "core/data/bill_moves.h"

#include "core/api.h"
#include "core/booked.h"
#include "core/data/bill_answers.h"
#include "core/data/bill_writes.h"
#include "core/data/bookings.h"
#include "core/formats.h"
#include "core/scope.h"

namespace {

// Seconds by which club time is ahead of UTC; it is fixed, with no daylight saving.
constexpr qint64 kClubOffset = 5 * 3600;

// The wrappers below are plain functions that return this task. Its arguments are held by value in
// the coroutine, so they outlive the wrapper's locals.
QCoro::Task<> postTab(QString tabId, QString verb, QJsonObject body)
{
    co_await apiProvider().post(tabPath(tabId, verb), body);
}

} // namespace

// ---- the guest's place ----

std::optional<Refusal> tabMoveCheck(const TabMove &move)
{
    // Comes first because the next message reads *move.pc.
    if (!move.pc || *move.pc < 1)
        return Refusal(QStringLiteral("Укажите номер ПК"), QStringLiteral("pc"));
    if (move.busy && !move.freeOld)
        return Refusal(QStringLiteral("На ПК ") + QString::number(*move.pc) + QStringLiteral(" открыт счёт ")
                           + move.busy->guest + QStringLiteral(" — отметьте, что гость отошёл"),
                       QStringLiteral("freeOld"));
    return std::nullopt;
}

QJsonObject tabMoveBody(const TabMove &move)
{
    // The 0 only stands in for a missing PC, which tabMoveCheck() refuses beforehand.
    return {{QStringLiteral("pcId"), move.pc.value_or(0)}, {QStringLiteral("freeOld"), move.freeOld}};
}

QCoro::Task<> postTabMove(QString tabId, TabMove move) { return postTab(tabId, QStringLiteral("move"), tabMoveBody(move)); }

QCoro::Task<> postTabAway(QString tabId)
{
    // Leaving is the same "move" request with an explicit null PC; the key has to be present.
    QJsonObject body;
    body.insert(QStringLiteral("pcId"), QJsonValue::Null);
    return postTab(tabId, QStringLiteral("move"), body);
}

QDateTime seatInstant(QDate clubDate, QTime picked, const QDateTime &nowUtc)
{
    // The picked time is laid out as if it were UTC and then shifted back: 23:50 on the 14th in
    // the club is 18:50 UTC. Seconds are dropped. Picked at 00:10 on the 15th, 23:50 first gives
    // 18:50 UTC on the 15th, which is ahead of now (19:10 UTC on the 14th), so the step below
    // takes a day off.
    QDateTime at = QDateTime(clubDate, QTime(picked.hour(), picked.minute()), Qt::UTC).addSecs(-kClubOffset);
    // A time after midnight that is still to come was last evening's.
    if (at > nowUtc.toUTC().addSecs(60))
        at = at.addSecs(-24 * 3600);
    return at;
}

QString isoMs(const QDateTime &instant)
{
    // The Z is added by hand, so the conversion to UTC has to come first or the text would name
    // another instant.
    return instant.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QLatin1Char('Z');
}

std::optional<Refusal> tabSeatCheck(const TabSeat &seat)
{
    // Counted after trimming, so spaces alone do not pass as a reason.
    if (seat.reason.trimmed().size() < 2)
        return Refusal(QStringLiteral("Укажите причину — это попадёт в журнал"), QStringLiteral("reason"));
    return std::nullopt;
}

QJsonObject tabSeatBody(const TabSeat &seat)
{
    return {{QStringLiteral("seatedAt"), isoMs(seat.at)}, {QStringLiteral("reason"), seat.reason.trimmed()}};
}

QCoro::Task<> postTabSeat(QString tabId, TabSeat seat) { return postTab(tabId, QStringLiteral("seat"), tabSeatBody(seat)); }

QString cancelReason(const QString &typed, const QString &chip)
{
    // Text of blanks only counts as not typed and falls back to the chip; the result is empty when
    // neither is given. The check and the body both use this, so what is checked is what is sent.
    const QString own = typed.trimmed();
    return own.isEmpty() ? chip : own;
}

std::optional<Refusal> tabCancelCheck(const TabCancel &cancel)
{
    if (cancelReason(cancel.typed, cancel.chip).isEmpty())
        return Refusal(QStringLiteral("Выберите причину"), QStringLiteral("reason"));
    return std::nullopt;
}

QJsonObject tabCancelBody(const TabCancel &cancel)
{
    QJsonObject body;
    body.insert(QStringLiteral("reason"), cancelReason(cancel.typed, cancel.chip));
    return body;
}

QCoro::Task<> postTabCancel(QString tabId, TabCancel cancel)
{
    return postTab(tabId, QStringLiteral("cancel"), tabCancelBody(cancel));
}

std::optional<QString> redRefusal(const Tab &tab)
{
    // Only a deposit above 0 blocks the way; the text sends the cashier to the normal payment,
    // where the deposit is counted.
    if (tab.deposit <= 0)
        return std::nullopt;
    return QStringLiteral("На счёте депозит ") + money(tab.deposit)
           + QStringLiteral(". Закройте счёт через «Оплатил» (депозит зачтётся), а недоплату запишите в «Неоплаченные счета»");
}

std::optional<Refusal> tabToRedCheck(const TabToRed &red)
{
    if (red.comment.trimmed().size() < 2)
        return Refusal(QStringLiteral("Опишите, что произошло — это попадёт в журнал"), QStringLiteral("comment"));
    return std::nullopt;
}

QJsonObject tabToRedBody(const TabToRed &red)
{
    // Promise and phone are sent even when empty; only the comment is required.
    return {{QStringLiteral("comment"), red.comment.trimmed()},
            {QStringLiteral("promise"), red.promise.trimmed()},
            {QStringLiteral("phone"), red.phone.trimmed()}};
}

QCoro::Task<> postTabToRed(QString tabId, TabToRed red) { return postTab(tabId, QStringLiteral("red"), tabToRedBody(red)); }

// ---- links ----

std::optional<Refusal> tabLinkCheck(const QStringList &ids)
{
    if (ids.isEmpty())
        return Refusal(QStringLiteral("Выберите хотя бы один счёт"), QStringLiteral("bills"));
    return std::nullopt;
}

QJsonObject tabLinkBody(const QStringList &ids)
{
    QJsonObject body;
    // idList() sends ids that are plain numbers as JSON numbers and the rest as text.
    body.insert(QStringLiteral("ids"), idList(ids));
    return body;
}

QCoro::Task<> postTabLink(QString tabId, QStringList ids) { return postTab(tabId, QStringLiteral("link"), tabLinkBody(ids)); }

QCoro::Task<> postTabUnlink(QString tabId) { return postTab(tabId, QStringLiteral("unlink"), QJsonObject()); }

QCoro::Task<> postTabMerge(QString tabId, QString dupId)
{
    QJsonObject body;
    // The direction matters: the bill in the path stays, and fromId names the one that is emptied
    // and closed.
    body.insert(QStringLiteral("fromId"), idValue(dupId));
    return postTab(tabId, QStringLiteral("merge"), body);
}

std::optional<Refusal> lgLinkCheck(const LgLink &link)
{
    if (!link.opId)
        return Refusal(QStringLiteral("Выберите пополнение"), QStringLiteral("op"));
    return std::nullopt;
}

QCoro::Task<> postLgLink(QString tabId, LgLink link)
{
    QJsonObject body;
    body.insert(QStringLiteral("opId"), link.opId.value_or(QString()));
    // A line's link sits one level deeper than the other writes, so the line id is part of what
    // postTab() gets as the verb.
    return postTab(tabId, QStringLiteral("lines/") + pathSeg(link.lineId) + QStringLiteral("/link"), body);
}

QCoro::Task<> postLgUnlink(QString tabId, QString lineId)
{
    return postTab(tabId, QStringLiteral("lines/") + pathSeg(lineId) + QStringLiteral("/unlink"), QJsonObject());
}

// ---- the guest's phone ----

std::optional<Refusal> tabPhoneCheck(const QString &typed)
{
    if (!waPhone(typed))
        return Refusal(QStringLiteral("Введите телефон полностью"), QStringLiteral("phone"));
    return std::nullopt;
}

QCoro::Task<QString> postTabPhone(QString tabId, QString typed)
{
    QJsonObject body;
    // Sent just as typed, and the server may store it in another form, hence the look at the
    // answer below.
    body.insert(QStringLiteral("phone"), typed);
    const QJsonValue answer = co_await apiProvider().post(tabPath(tabId, QStringLiteral("phone")), body);
    // An answer without a phone gives an empty text here, and the trimmed input is returned
    // instead.
    const QString stored = readBooked<PhoneAnswer>(answer, &PhoneAnswer::fromJson, QStringLiteral("phone")).phone;
    co_return stored.isEmpty() ? typed.trimmed() : stored;
}
