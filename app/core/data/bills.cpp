/*
 * Reads the club's bills from the server's answer and turns them into the figures, texts and
 * selections that pages show. tabsProvider hands out a polled BillsState, whose fromJson builds a
 * Tab for each open and closed bill and checks that their amounts can be added up. The functions
 * after it take those parsed tabs as plain values: they word a bill's place and payment, find
 * bills linked to each other or sitting at a PC, filter the history and work out what is left or
 * owed. They keep no state between calls, so each result depends on the list passed in.
 */
#include "core/data/bills.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

#include "core/api.h"
#include "core/data/club_read.h"
#include "core/data/pay_method.h"
#include "core/formats.h"
#include "core/json_reader.h"
#include "core/phone.h"

namespace {

// The order a payment's parts are listed in.
const QStringList &methodOrder()
{
    static const QStringList order{PayMethod::cash, PayMethod::bank, PayMethod::pos, PayMethod::freedom};
    return order;
}

QString textOf(const JsonReader &json, const char *key)
{
    // Labels and names may come as numbers: shown as they are.
    const QJsonValue v = json.object().value(QLatin1String(key));
    // With 15 significant digits a whole number such as 77012345678 comes out in full; the default
    // precision of 6 would turn it into exponent form.
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', 15);
    return json.text(key);
}

TabPayment paymentOf(const JsonReader &json)
{
    TabPayment p;
    const JsonReader parts = json.object("parts");
    QStringList keys = parts.keys();
    // Known methods first in their fixed order, then any others.
    std::stable_sort(keys.begin(), keys.end(), [](const QString &a, const QString &b) {
        // An unknown method gets rank 4, one past the last known index. Unknown ones therefore tie
        // with each other, and the stable sort leaves them in the order keys() gave.
        const auto rank = [](const QString &k) {
            const qsizetype i = methodOrder().indexOf(k);
            return i < 0 ? methodOrder().size() : i;
        };
        return rank(a) < rank(b);
    });
    for (const QString &key : keys)
        p.parts.append({key, parts.money(key)});
    // group is set whenever the object is there, even with no guests in it: groupText tests for
    // its presence, not for names.
    if (auto group = json.optObject("group")) {
        QStringList guests;
        for (const QJsonValue &g : group->object().value(QStringLiteral("guests")).toArray())
            guests << (g.isDouble() ? QString::number(g.toDouble(), 'g', 15) : g.toString());
        p.group = guests;
    }
    p.deposit = json.money("deposit");
    p.depositBack = json.money("depositBack");
    p.depositKept = json.money("depositKept");
    p.change = json.money("change");
    return p;
}

// Filled by position, so the values must follow the field order of TabSummary. Most are plain
// strings, and a swapped pair would still compile.
TabSummary summaryOf(const JsonReader &json)
{
    return {json.idText("id"), textOf(json, "guest"), json.idText("pcId"), json.idText("awayFromPc"),
            textOf(json, "phone")};
}

} // namespace

// open makes the reading stricter: deposit and part become required figures, and so does due
// unless the bill is a treat. The white amount is required for a treat whether it is open or
// closed.
Tab Tab::fromJson(const JsonReader &b, bool open)
{
    Tab t;
    t.id = b.idText("id");
    t.guest = textOf(b, "guest");
    t.phone = textOf(b, "phone");
    t.pcId = b.idText("pcId");
    t.awayFromPc = b.idText("awayFromPc");
    t.kind = b.text("kind");
    t.status = b.text("status");
    // The total is looked up inside "bill" first, then on the tab itself. When neither has it, the
    // last branch asks for it as a required figure, so the gap is not passed over as 0.
    const auto inner = b.optObject("bill");
    // The whole bill has no default: read as 0 it would ask the guest for ₸ 0.
    if (inner && inner->has("total"))
        t.total = inner->money("total");
    else if (b.has("total"))
        t.total = b.money("total");
    else
        t.total = b.object("bill").requiredMoney("total");
    if (inner) {
        t.minutes = inner->requiredNumber("minutes");
        t.pcAmount = inner->money("pcAmount");
        t.barAmount = inner->money("barAmount");
    }
    // Read as 0 when missing, these would show a bill as owing or holding nothing.
    const bool treat = t.kind == QLatin1String("white");
    t.deposit = open ? b.requiredMoney("deposit") : b.money("deposit");
    t.part = open ? b.requiredMoney("part") : b.money("part");
    t.due = open && !treat ? b.requiredMoney("due") : b.money("due");
    t.white = treat ? b.requiredMoney("white") : b.money("white");
    t.woSum = b.money("woSum");
    // Inside this block treat is the JSON object and hides the bool of the same name. An amount
    // that was not sent stays nullopt, which keeps it apart from a treat of 0.
    if (auto treat = b.optObject("treat"))
        t.treat = TreatInfo{textOf(*treat, "reason"),
                            treat->has("amount") ? std::optional<qint64>(treat->money("amount")) : std::nullopt,
                            treat->money("kept"), textOf(*treat, "by")};
    for (const JsonReader &l : b.objects("time"))
        t.time << TimeLine{l.idText("id"),  textOf(l, "label"), l.money("amount"), l.text("at"),
                           textOf(l, "by"), l.flag("topup"),    l.idText("lgOpId"),      textOf(l, "lgTime")};
    for (const JsonReader &l : b.objects("items")) {
        BarLine line{l.idText("productId"), textOf(l, "name"), l.money("qty"), l.money("price"),
                     l.money("lgPunched"), l.flag("langame"), {}};
        // The product itself is not kept; the call stands here for its check of quantity times
        // price, with the line's path to name the place.
        JsonReader::product(line.qty, line.price, l.path()); // the line's sum, shown on the bill image
        for (const JsonReader &a : l.objects("adds"))
            line.adds << BarAdd{textOf(a, "by"), a.text("at"), a.money("qty")};
        t.items << line;
    }
    for (const JsonReader &m : b.objects("deposits"))
        t.deposits << MoneyEntry{m.money("amount"), m.text("method"), textOf(m, "by"), m.text("at"),
                                 m.flag("part"), m.flag("kept")};
    for (const JsonReader &w : b.objects("writeoffs")) {
        QStringList what;
        for (const QJsonValue &v : w.object().value(QStringLiteral("what")).toArray())
            what << v.toString();
        t.writeoffs << WriteOff{w.money("amount"), what, textOf(w, "by"), w.text("at")};
    }
    // The deposit's history keeps a running rest over all of these.
    QList<qint64> moves{t.white};
    // Every amount goes in as sent, write-offs included, with no sign turned for money going out.
    for (const MoneyEntry &m : t.deposits)
        moves << m.amount;
    for (const WriteOff &w : t.writeoffs)
        moves << w.amount;
    JsonReader::checkSummable(moves, b.path() + QStringLiteral(".deposits"));
    for (const JsonReader &s : b.objects("seats"))
        t.seats << Seat{s.idText("pc"), s.text("at")};
    t.seatedAt = b.text("seatedAt");
    t.openedBy = textOf(b, "openedBy");
    t.closedAt = b.text("closedAt");
    t.closedBy = textOf(b, "closedBy");
    t.reason = textOf(b, "reason");
    if (auto payment = b.optObject("payment"))
        t.payment = paymentOf(*payment);
    t.linkId = b.idText("linkId");
    for (const JsonReader &d : b.objects("dups"))
        t.dups << summaryOf(d);
    t.canUnpay = b.flag("canUnpay");
    t.canUntreat = b.flag("canUntreat");
    return t;
}

BillsState BillsState::fromJson(const QJsonValue &answer)
{
    const JsonReader json = JsonReader::answer(answer, QStringLiteral("/api/tabs"));
    BillsState s;
    for (const JsonReader &b : json.objects("open"))
        s.open << Tab::fromJson(b, true);
    for (const JsonReader &b : json.objects("history"))
        s.history << Tab::fromJson(b);
    // Pages add these up: the bills to pay together, the tiles, the day's takings.
    const QString open = QStringLiteral("open");
    // A new page total over another field needs its own check here; for closed bills only the
    // total is covered.
    JsonReader::checkSummable(s.open, [](const Tab &t) { return t.total; }, open);
    JsonReader::checkSummable(s.open, [](const Tab &t) { return t.deposit; }, open);
    JsonReader::checkSummable(s.open, [](const Tab &t) { return t.due; }, open);
    JsonReader::checkSummable(s.history, [](const Tab &t) { return t.total; }, QStringLiteral("history"));
    s.shiftOpen = json.flag("shiftOpen", true);
    return s;
}

Provider<BillsState> &tabsProvider()
{
    return clubRead<BillsState>(QStringLiteral("/api/tabs"), {.pollMs = 30000, .pollWhileShown = true});
}

// The id goes through pathSeg but the verb is inserted as it is, so pass a fixed word: "pay" gives
// /api/tabs/<id>/pay.
QString tabPath(const QString &id, const QString &verb)
{
    return QStringLiteral("/api/tabs/") + pathSeg(id) + QLatin1Char('/') + verb;
}

// Part minutes are cut off, not rounded: 59.9 gives "59 мин" and 125 gives "2 ч 05 мин". NaN and
// infinity count as 0, because casting them to an integer is undefined.
QString dur(double minutes)
{
    const qint64 whole = std::isfinite(minutes) ? qint64(std::trunc(minutes)) : 0;
    const qint64 h = whole / 60;
    const qint64 m = whole % 60;
    if (h <= 0)
        return QString::number(m) + QStringLiteral(" мин");
    return QString::number(h) + QStringLiteral(" ч ") + QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'))
           + QStringLiteral(" мин");
}

namespace {

// A current PC wins over the one the guest left; the verb for having left agrees with the guest's
// name.
QString placeOf(const QString &pcId, const QString &away, const QString &guest)
{
    if (!pcId.isEmpty())
        return QStringLiteral("ПК #") + pcId;
    if (away.isEmpty())
        return QStringLiteral("Без ПК");
    return QStringLiteral("Без ПК · ") + agreeing(guest, QStringLiteral("отошёл"), QStringLiteral("отошла"))
           + QStringLiteral(" с ПК #") + away;
}

} // namespace

qint64 depositRest(qint64 rest, qint64 change)
{
    return JsonReader::sum(rest, change, QStringLiteral("deposits"));
}

// figure is a plain function pointer, so a lambda passed here cannot capture anything.
qint64 sumOfTabs(const QList<Tab> &tabs, qint64 (*figure)(const Tab &))
{
    return JsonReader::sumOf(tabs, figure, QStringLiteral("tabs"));
}

QString countBills(qint64 n)
{
    return counted(n, QStringLiteral("счёт"), QStringLiteral("счёта"), QStringLiteral("счетов"));
}

QString pcName(const Tab &tab) { return placeOf(tab.pcId, tab.awayFromPc, tab.guest); }
QString pcName(const TabSummary &tab) { return placeOf(tab.pcId, tab.awayFromPc, tab.guest); }

bool isDep(const Tab &tab) { return tab.kind == QLatin1String("deposit") || tab.kind == QLatin1String("white"); }

int openBillCount(const QList<Tab> &open)
{
    return int(std::count_if(open.cbegin(), open.cend(), [](const Tab &t) { return !isDep(t); }));
}

// Only parts above 0 count. No such part, or no payment at all, reads as paid from the deposit; a
// single part gives just the method's name; several give name and amount each, joined by " + ", in
// the order paymentOf sorted them.
QString methodText(const std::optional<TabPayment> &payment)
{
    QList<QPair<QString, qint64>> paid;
    if (payment)
        for (const auto &part : payment->parts)
            if (part.second > 0)
                paid << part;
    if (paid.isEmpty())
        return QStringLiteral("депозитом");
    const auto name = [](const QString &key) { return payMethodLabel(key, PayLabel::Chip); };
    if (paid.size() == 1)
        return name(paid.first().first);
    QStringList out;
    for (const auto &[key, amount] : paid)
        out << name(key) + QLatin1Char(' ') + money(amount);
    return out.join(QStringLiteral(" + "));
}

// The text starts with its own separator, so it can be appended straight to another one; it is
// empty for a bill paid alone.
QString groupText(const Tab &tab)
{
    if (!tab.payment || !tab.payment->group)
        return {};
    return QStringLiteral(" · 🔗 вместе: ") + tab.payment->group->join(QStringLiteral(", "));
}

// For a line of 3 pieces, 3 punched gives the tick, 1 gives "Langame 1 из 3" and 0 gives "не
// пробито".
QString lgMark(const BarLine &line)
{
    if (line.lgPunched >= line.qty)
        return QStringLiteral("✓ Langame");
    if (line.lgPunched > 0)
        return QStringLiteral("Langame %1 из %2").arg(line.lgPunched).arg(line.qty);
    return QStringLiteral("не пробито");
}

qint64 toWriteOff(const Tab &tab) { return tab.total - tab.woSum; }

QList<Tab> linkedOf(const QList<Tab> &open, const Tab &tab)
{
    QList<Tab> out;
    // An empty linkId means no link. Without this return, all other unlinked bills would match
    // each other on the empty string.
    if (tab.linkId.isEmpty())
        return out;
    for (const Tab &other : open)
        if (other.linkId == tab.linkId && other.id != tab.id)
            out << other;
    return out;
}

// Treats stay in linkedOf but are dropped here, so a caller that needs every linked bill must use
// linkedOf.
QList<Tab> matesOf(const QList<Tab> &open, const Tab &tab)
{
    QList<Tab> out = linkedOf(open, tab);
    out.removeIf([](const Tab &t) { return t.isTreat(); });
    return out;
}

// The number is compared as decimal text with the bill's pcId, and the first match wins. exceptId
// lets a bill be skipped in the search for its own PC; left empty, it skips none.
std::optional<Tab> busyAt(const QList<Tab> &open, std::optional<int> pc, const QString &exceptId)
{
    if (!pc)
        return std::nullopt;
    const QString wanted = QString::number(*pc);
    for (const Tab &t : open)
        if (t.pcId == wanted && (exceptId.isEmpty() || t.id != exceptId))
            return t;
    return std::nullopt;
}

// Tries the name, then the phone, then the PC. The phone needs at least 3 digits, so "12" does not
// hit every number containing it. The PC must be equal as a whole: "#12" finds PC 12 but not 112.
// A bill without a PC is matched by the one its guest left.
bool historyMatch(const Tab &tab, const QString &query)
{
    const QString q = query.trimmed().toLower();
    if (q.isEmpty())
        return true;
    const QString d = digitsOf(q);
    if (tab.guest.toLower().contains(q))
        return true;
    if (d.size() >= 3 && tab.phone.contains(d))
        return true;
    // A PC written as 12, #12, пк 12 or пк#12 (ASCII digits only).
    static const QRegularExpression pcPattern(QStringLiteral("^(пк|#)?\\s*#?[0-9]{1,3}$"));
    if (pcPattern.match(q).hasMatch()) {
        const QString place = tab.pcId.isEmpty() ? tab.awayFromPc : tab.pcId;
        return !place.isEmpty() && place == d;
    }
    return false;
}

// Both moments are compared as dates on the club's clock, so the day turns at the club's midnight,
// not at UTC's. A paid bill whose closing time cannot be read is left out.
QList<Tab> closedToday(const QList<Tab> &history, const QDateTime &nowUtc)
{
    const QDate today = clubClock(nowUtc).date();
    QList<Tab> out;
    for (const Tab &t : history) {
        if (t.status != QLatin1String("PAID"))
            continue;
        const auto at = clubTime(t.closedAt);
        if (at && at->date() == today)
            out << t;
    }
    return out;
}

// The part figure p picks only the wording, never the amount. With a total of 3000, a deposit of
// 5000 and p = 0 leaves 2000 on the deposit. A deposit of 1000 leaves 2000 to pay: with p = 0 the
// text says the deposit ran out, with p = 1000 it just asks for the remainder. The treat and
// deposit branches subtract the smaller figure from the larger, so the label alone tells whether
// money is left or owed.
TabDue tabDue(const Tab &tab)
{
    const qint64 t = tab.total, d = tab.deposit, p = tab.part;
    if (tab.isTreat()) {
        const qint64 w = tab.white;
        if (w >= t)
            return {QStringLiteral("Осталось угощения · взял на ") + money(t), w - t};
        return {QStringLiteral("Взял больше угощения на"), t - w};
    }
    if (d > 0) {
        if (d >= t)
            return {d > p ? QStringLiteral("Осталось на депозите") : QStringLiteral("Оплачено полностью"), d - t};
        return {d > p ? QStringLiteral("Депозит кончился — доплатить") : QStringLiteral("Осталось доплатить"), t - d};
    }
    return {QStringLiteral("К оплате сейчас"), t};
}
