/*
 * Carries the typed drafts for wages and advances to the server. A draft goes through its check,
 * which returns the first refusal or nothing, then through its body builder, and the post sends
 * that body and starts the reloads. The posts don't run the checks themselves, so the caller has
 * to check first. Amounts stay as typed text in the drafts and become numbers through amountOf, in
 * the checks and the bodies alike, so both see the same figure.
 */
#include "core/data/wage_writes.h"

#include <QJsonArray>

#include <algorithm>

#include "core/api.h"
#include "core/booked.h"
#include "core/figures.h"
#include "core/formats.h"
#include "core/json_reader.h"
#include "core/run_reported.h"
#include "core/shift.h"

std::optional<Refusal> wholeTengeRefusal(const QString &text, const QString &field)
{
    if (endsInFraction(text))
        return Refusal(QStringLiteral("Сумма — целыми тенге"), field);
    return std::nullopt;
}

qint64 amountOf(const QString &text) { return previewMoney(text).value_or(0); }

QString peopleText(qint64 n)
{
    return QString::number(n) + (n == 1 ? QStringLiteral(" человек") : QStringLiteral(" человека"));
}

namespace {

// Shared by the manual wage, the advance and the write-off. A figure that moneyRefusal turns down
// keeps its own message; what is left below 1, such as an empty field or a typed 0, asks for an
// amount.
std::optional<Refusal> amountRefusal(const QString &text, const QString &field)
{
    if (auto r = moneyRefusal(text, field))
        return r;
    if (amountOf(text) < 1)
        return Refusal(QStringLiteral("Укажите сумму"), field);
    return std::nullopt;
}

} // namespace

// ---- paying a bill ----

QString wagePayStart(const Wages &payload) { return payload.drawer ? WagePay::drawer : WagePay::cash; }

DayRange wageDayRange(const WageBill &bill, QDate chosen, QDate clubToday)
{
    const auto opened = clubTime(bill.shift.openedAt);
    // Without a readable opening time the range starts 60 days back: 31 March chosen in a common
    // year gives 30 January.
    return {opened ? opened->date() : chosen.addDays(-60), clubToday};
}

std::optional<Refusal> wagePayCheck(const WagePayDraft &draft)
{
    // Only a bank payment needs a document; drawer and other cash pass without one.
    if (draft.method == WagePay::bank && draft.docs.isEmpty())
        return Refusal(QStringLiteral("Загрузите квитанцию Kaspi"), QStringLiteral("docs"));
    return std::nullopt;
}

QJsonObject wagePayBody(const WagePayDraft &draft)
{
    QJsonObject body{{QStringLiteral("shiftId"), draft.shiftId}, {QStringLiteral("method"), draft.method}};
    // The draft may still hold a day and a wallet from an earlier choice of method; a drawer
    // payment sends neither.
    if (draft.method != WagePay::drawer) {
        body.insert(QStringLiteral("date"), draft.day.toString(QStringLiteral("yyyy-MM-dd")));
        if (draft.wallet)
            body.insert(QStringLiteral("wallet"), *draft.wallet);
    }
    // Documents go whatever the method: a hidden list still sends them.
    QJsonArray files;
    for (const PickedDoc &d : draft.docs)
        files.append(d.b64);
    body.insert(QStringLiteral("files"), files);
    // An empty id is left out of the body, not sent as an empty text.
    if (!draft.clientId.isEmpty())
        body.insert(QStringLiteral("clientId"), draft.clientId);
    return body;
}

QCoro::Task<> postWagePay(WagePayDraft draft)
{
    // The draft is taken by value, so the coroutine owns its copy while it waits. If the post
    // throws, the reload below is skipped and the error reaches whoever awaits.
    const QJsonObject body = wagePayBody(draft);
    co_await apiProvider().post(QStringLiteral("/api/wages/pay"), body);
    reloadWages();
}

QString wagePaidToast(const WageBill &bill, const QString &method)
{
    if (method == WagePay::drawer)
        return QStringLiteral("ЗП ") + money(bill.total) + QStringLiteral(" выдана из кассы");
    return QStringLiteral("ЗП за смену ") + wageShift(bill.shift) + QStringLiteral(" оплачена: ") + money(bill.total);
}

// ---- a wage added by hand ----

QList<WageStaff> manualStaff(const QList<WageStaff> &staff)
{
    QList<WageStaff> out = staff;
    // The order is true only for an active person before an inactive one, so everyone else
    // compares equal. The sort has to be stable, or people within a group could change places.
    std::stable_sort(out.begin(), out.end(), [](const WageStaff &a, const WageStaff &b) { return a.active && !b.active; });
    return out;
}

const QList<QPair<QString, QString>> &manualRoles()
{
    static const QList<QPair<QString, QString>> roles{
        {QStringLiteral("cashier"), QStringLiteral("кассир")},
        {QStringLiteral("operator"), QStringLiteral("оператор")},
        {QStringLiteral("cleaner"), QStringLiteral("клинер")},
        {QStringLiteral("bartender"), QStringLiteral("бармен")},
    };
    return roles;
}

QList<WageStaff> manualStaffFor(const Wages &payload, qint64 shiftId)
{
    const auto known = [](const QString &role) {
        for (const auto &r : manualRoles())
            if (r.first == role)
                return true;
        return false;
    };
    // Picks the place in three steps: the one held on the shift, the usual one, then "cashier".
    // Someone who held an unlisted place but is usually "operator" is offered as operator. The
    // person is a copy, so the payload keeps its own role.
    const auto placed = [&](WageStaff person, const QString &held) {
        person.role = known(held) ? held : known(person.role) ? person.role : QStringLiteral("cashier");
        return person;
    };
    QList<WageStaff> out;
    const auto shift = std::find_if(payload.shifts.cbegin(), payload.shifts.cend(),
                                    [shiftId](const WageShiftOption &s) { return s.id == shiftId; });
    // A shift that isn't in the payload is treated like one with an empty team. Nothing was held
    // there, so an empty place is passed and the usual one decides.
    if (shift == payload.shifts.cend() || shift->team.isEmpty()) {
        for (const WageStaff &person : payload.staff)
            if (person.active)
                out << placed(person, QString());
        return out;
    }
    for (const WageHand &hand : shift->team) {
        const auto person = std::find_if(payload.staff.cbegin(), payload.staff.cend(),
                                         [&hand](const WageStaff &s) { return s.id == hand.employeeId; });
        // A team can name one person twice, for two places. The first place wins: 5 as cashier and
        // 5 as cleaner give one line, as cashier.
        const bool listed = std::any_of(out.cbegin(), out.cend(), [&hand](const WageStaff &s) { return s.id == hand.employeeId; });
        // The end test must come first, since a team member missing from the staff list has
        // nothing to dereference.
        if (person != payload.staff.cend() && person->active && !listed)
            out << placed(*person, hand.role);
    }
    return out;
}

std::optional<Refusal> wageManualCheck(const WageManualDraft &draft)
{
    if (!draft.shiftId)
        return Refusal(QStringLiteral("Выберите смену"), QStringLiteral("shift"));
    if (!draft.employeeId)
        return Refusal(QStringLiteral("Выберите сотрудника"), QStringLiteral("employee"));
    return amountRefusal(draft.amount, QStringLiteral("amount"));
}

QJsonObject wageManualBody(const WageManualDraft &draft)
{
    // Expects a draft that passed wageManualCheck; a shift or employee not chosen would go out as
    // 0.
    return {{QStringLiteral("clientId"), draft.clientId},
            {QStringLiteral("shiftId"), draft.shiftId.value_or(0)},
            {QStringLiteral("employeeId"), draft.employeeId.value_or(0)},
            {QStringLiteral("role"), draft.role},
            {QStringLiteral("amount"), amountOf(draft.amount)}};
}

QCoro::Task<> postWageManual(WageManualDraft draft)
{
    const QJsonObject body = wageManualBody(draft);
    co_await apiProvider().post(QStringLiteral("/api/wages/manual"), body);
    reloadWages();
}

// ---- the correction ----

namespace {

std::optional<Refusal> reasonRefusal(const QString &reason)
{
    // Spaces at the ends don't count: two letters with blanks around them are refused, three
    // letters pass. The bodies trim the same way, so what was measured is what is sent.
    if (reason.trimmed().size() < 3)
        return Refusal(QStringLiteral("Напишите причину"), QStringLiteral("reason"));
    return std::nullopt;
}

} // namespace

std::optional<Refusal> wageFixCheck(const WageFixDraft &draft) { return reasonRefusal(draft.reason); }

QJsonObject wageFixBody(const WageFixDraft &draft)
{
    QJsonObject body{{QStringLiteral("shiftId"), draft.shiftId},
                     {QStringLiteral("at"), draft.at},
                     {QStringLiteral("reason"), draft.reason.trimmed()}};
    // Without a chosen wallet the key is absent, so the server can tell "not chosen" from a value.
    if (draft.wallet)
        body.insert(QStringLiteral("wallet"), *draft.wallet);
    return body;
}

QCoro::Task<> postWageFix(WageFixDraft draft)
{
    const QJsonObject body = wageFixBody(draft);
    co_await apiProvider().post(QStringLiteral("/api/wages/fix-kaspi"), body);
    reloadWages();
}

// ---- advances ----

QCoro::Task<> postAdvanceRelease(qint64 wageId)
{
    const QJsonObject body{{QStringLiteral("wageId"), wageId}};
    co_await apiProvider().post(QStringLiteral("/api/advances/release"), body);
    reloadAdvanceData();
}

QString releaseToast(const Wage &wage)
{
    return QStringLiteral("Аванс ") + money(wage.advance) + QStringLiteral(" не удержан — ") + firstWord(wage.name)
           + QStringLiteral(" получит полную зарплату, аванс снова в «Авансах»");
}

QString advanceStart(const Advances &payload) { return payload.drawer ? WagePay::drawer : WagePay::cash; }

std::optional<Refusal> advanceCheck(const AdvanceDraft &draft)
{
    // The employee is asked for before the amount, so an empty sheet points to the person first.
    if (!draft.employeeId)
        return Refusal(QStringLiteral("Выберите сотрудника"), QStringLiteral("employee"));
    return amountRefusal(draft.amount, QStringLiteral("amount"));
}

QJsonObject advanceBody(const AdvanceDraft &draft)
{
    QJsonObject body{{QStringLiteral("clientId"), draft.clientId},
                     {QStringLiteral("employeeId"), draft.employeeId.value_or(0)},
                     {QStringLiteral("amount"), amountOf(draft.amount)},
                     {QStringLiteral("method"), draft.method},
                     {QStringLiteral("auto"), true}};
    // A note of spaces alone counts as no note and is not sent.
    if (const QString note = draft.note.trimmed(); !note.isEmpty())
        body.insert(QStringLiteral("note"), note);
    return body;
}

QCoro::Task<> postAdvance(AdvanceDraft draft)
{
    const QJsonObject body = advanceBody(draft);
    co_await apiProvider().post(QStringLiteral("/api/advances"), body);
    reloadAdvanceData();
}

HoldDraft holdStart(const OpenAdvance &entry)
{
    HoldDraft d;
    // The debt and the wage lines must be in the draft before holdChoose runs, because it works
    // out the amount from them through holdMax.
    d.employeeId = entry.employeeId;
    d.left = entry.left;
    d.wages = entry.wages;
    if (entry.wages.isEmpty())
        holdChoose(d, AdvanceHow::returned);
    else
        holdChoose(d, AdvanceHow::wage, entry.wages.first().id);
    return d;
}

// A wage line can't give more than it holds, nor more than is owed: a line of 30000 against a debt
// of 45000 allows 30000, against 20000 it allows 20000. For money returned, or when no line
// matches the chosen id, the whole debt is the limit.
qint64 holdMax(const HoldDraft &draft)
{
    if (draft.how == AdvanceHow::wage)
        for (const AdvanceWage &w : draft.wages)
            if (draft.wageId && w.id == *draft.wageId)
                return std::min(w.total, draft.left);
    return draft.left;
}

void holdChoose(HoldDraft &draft, const QString &how, std::optional<qint64> wageId)
{
    draft.how = how;
    // Another way leaves the old line id in the draft. It does no harm there, as holdMax and
    // holdBody look at it only when the way is a wage.
    if (how == AdvanceHow::wage)
        draft.wageId = wageId;
    // Comes last, since holdMax reads the way and the line just set. Whatever was typed before is
    // overwritten.
    draft.amount = QString::number(holdMax(draft));
}

std::optional<Refusal> holdCheck(const HoldDraft &draft)
{
    if (auto r = amountRefusal(draft.amount, QStringLiteral("amount")))
        return r;
    // The limit is worked out again from the current choice, and the limit itself is allowed: with
    // 30000 as the most, 30000 passes and 30001 is refused.
    const qint64 most = holdMax(draft);
    if (amountOf(draft.amount) > most)
        return Refusal(QStringLiteral("Больше ") + money(most) + QStringLiteral(" списать нельзя"),
                       QStringLiteral("amount"));
    return std::nullopt;
}

QJsonObject holdBody(const HoldDraft &draft)
{
    QJsonObject body{{QStringLiteral("employeeId"), draft.employeeId},
                     {QStringLiteral("amount"), amountOf(draft.amount)},
                     {QStringLiteral("how"), draft.how}};
    // The line goes along only for a write-off from a wage, so an id left over from an earlier
    // choice stays out.
    if (draft.how == AdvanceHow::wage && draft.wageId)
        body.insert(QStringLiteral("wageId"), *draft.wageId);
    if (const QString note = draft.note.trimmed(); !note.isEmpty())
        body.insert(QStringLiteral("note"), note);
    if (!draft.clientId.isEmpty())
        body.insert(QStringLiteral("clientId"), draft.clientId);
    return body;
}

QCoro::Task<std::optional<qint64>> postAdvanceHold(HoldDraft draft)
{
    const QJsonObject body = holdBody(draft);
    const QJsonValue answer = co_await apiProvider().post(QStringLiteral("/api/advances/hold"), body);
    // The write is already booked at this point, so the reload starts before the answer is read;
    // trouble in reading it can't leave the old debt on screen.
    reloadAdvanceData();
    // A left that is no whole number leaves the debt untold rather than shown cut to one.
    const auto left = [](const QJsonValue &a) { return JsonReader(a.toObject()).optInteger("left"); };
    co_return readBooked<std::optional<qint64>>(answer, left, QStringLiteral("/api/advances/hold"));
}

QString holdToast(qint64 amount, std::optional<qint64> left)
{
    // An answer that does not say what is left says nothing of it.
    const QString done = QStringLiteral("Списано ") + money(amount);
    if (!left)
        return done;
    // Zero or less counts as paid off; 5000 left is told as the sum remaining.
    return done + QStringLiteral(" · ") + (*left > 0 ? QStringLiteral("осталось ") + money(*left) : QStringLiteral("аванс погашен ✓"));
}

QCoro::Task<> postAdvanceAuto(qint64 employeeId, bool on)
{
    const QJsonObject body{{QStringLiteral("employeeId"), employeeId}, {QStringLiteral("auto"), on}};
    co_await apiProvider().post(QStringLiteral("/api/advances/auto"), body);
    reloadAdvanceData();
}

std::optional<Refusal> advanceCancelCheck(const AdvanceCancelDraft &draft) { return reasonRefusal(draft.reason); }

QCoro::Task<> postAdvanceCancel(AdvanceCancelDraft draft)
{
    QJsonObject body{{QStringLiteral("reason"), draft.reason.trimmed()}};
    if (!draft.clientId.isEmpty())
        body.insert(QStringLiteral("clientId"), draft.clientId);
    // The advance's id travels in the path, so the body holds just the reason and, when set, the
    // client id.
    const QString path = QStringLiteral("/api/advances/") + pathSeg(draft.id) + QStringLiteral("/cancel");
    co_await apiProvider().post(path, body);
    reloadAdvanceData();
}

void reloadWages()
{
    wagesProvider().invalidate();
    runReported(shiftController().refresh(false), QStringLiteral("wages"));
}

void reloadAdvanceData()
{
    reloadAdvances();
    // A wage line carries the advance withheld from it, so a change to advances can change wages
    // too.
    reloadWages();
}
