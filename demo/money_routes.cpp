// Money review of the sample club: the running shift's payments with their
// marks (one row per movement of the shared store, plus the sample's
// compensations, owner's takings, treats, a payment before opening and the
// Langame cash-outs), a method's payments with where they were recorded,
// the bonuses, and the reconciliation with Langame. Every money figure
// follows from the store's takes, so the tiles add up with the dashboard.

#include <cstdlib>
#include <QDateTime>

#include <algorithm>

#include "demo_backend.h"

using namespace demo;

namespace {
using Reply = DemoBackend::Reply;
using Request = DemoBackend::Request;

// State key of the marks set during the shift: an object from a payment's id to its mark. mark
// writes it, and shiftRows reads it each time it builds the rows.
const QString kMarks = QStringLiteral("moneyMarks");
const QString kRight = QStringLiteral("cash:open_shift");
// Seconds east of UTC: the club's clock is UTC+5, whatever zone the computer running the demo is
// in.
constexpr int kClubOffset = 5 * 3600;

// "14:05" on the club's clock.
QString clock(const QString &iso)
{
    // A time of 09:05 UTC comes out as "14:05". A text that does not parse gives an empty string.
    const QDateTime at = timeOf(iso);
    return at.isValid() ? at.toOffsetFromUtc(kClubOffset).toString(QStringLiteral("HH:mm")) : QString();
}

// An ISO time written on the club's clock, as Langame writes its own.
QString clubIso(const QDateTime &at)
{
    // The text carries its offset, ending in "+05:00", so a reader can still place it exactly in
    // time.
    return at.toOffsetFromUtc(kClubOffset).toString(Qt::ISODate);
}

// The label shown for a payment method. A method without a label here is returned unchanged.
QString payLabel(const QString &method)
{
    if (method == QLatin1String("CASH"))
        return S("Наличные");
    if (method == QLatin1String("BANK"))
        return S("Kaspi");
    if (method == QLatin1String("POS"))
        return S("POS");
    if (method == QLatin1String("FREEDOM"))
        return S("Freedom");
    return method;
}

// Where a sample payment was made, read from its words.
QString srcOf(const Take &t)
{
    // The order matters: words that name the computer win before Kaspi QR is looked at. A bar sale
    // paid by Kaspi QR is taken at the desk, so words starting with "Бар" fall through to "admin"
    // and not to "phone".
    if (t.guest.contains(S("с компьютера")))
        return K("pc");
    if (t.guest.contains(S("Kaspi QR")) && !t.guest.startsWith(S("Бар")))
        return K("phone");
    return K("admin");
}

// The place shown for a source made by srcOf; what is neither "pc" nor "phone" reads as the desk.
QString whereOf(const QString &src)
{
    if (src == QLatin1String("pc"))
        return S("Игровой ПК");
    if (src == QLatin1String("phone"))
        return S("Телефон гостя");
    return S("Касса");
}

// A stable PC of the club and phone for a sample guest.
int pcOf(const QString &guest)
{
    // Adds up the character codes and takes the remainder over the list of PCs, so the same words
    // give the same PC on each call without storing anything. demoPcs must give at least one PC.
    int sum = 0;
    for (const QChar c : guest)
        sum += c.unicode();
    const QList<int> pcs = demoPcs();
    return pcs[sum % pcs.size()];
}

// Built from the guest's PC, so it is just as stable: PC 7 gives 7 * 97 = 679, padded to seven
// digits, which makes "77010000679".
QString phoneOf(const QString &guest)
{
    return QStringLiteral("7701%1").arg(pcOf(guest) * 97 % 10000000, 7, 10, QLatin1Char('0'));
}

// The guest's name is what stands before the first " · ", or the whole text if there is none. Bar
// sales start with the word for the bar and not with a name, so they give nothing and their rows
// get no guest.
QString guestOf(const Take &t)
{
    if (t.kind == Take::Bar)
        return {};
    return t.guest.section(S(" · "), 0, 0);
}

// A sale of the bar page's own: its priced lines, shared out over what was
// paid, the last line taking what rounding leaves so the lines add up to it.
QJsonArray saleLines(const QJsonObject &sale, qint64 amount)
{
    const QJsonArray lines = sale.value(K("lines")).toArray();
    // The sale's total at list prices, which can differ from the amount paid.
    const qint64 total = num(sale.value(K("total")));
    QJsonArray out;
    qint64 left = amount;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QJsonObject l = lines[i].toObject();
        const qint64 whole = num(l.value(K("qty"))) * num(l.value(K("price")));
        // Integer division rounds each share down and the last line takes the rest. With lines of
        // 1000 and 700, a total of 1700 and 1600 paid, the first gets 1000 * 1600 / 1700 = 941 and
        // the last 659. With a total of 0 the earlier lines get 0 and the last takes the whole
        // amount.
        const qint64 part = i + 1 == lines.size() ? left : total > 0 ? whole * amount / total : 0;
        left -= part;
        out.append(QJsonObject{{K("name"), l.value(K("name"))}, {K("qty"), l.value(K("qty"))}, {K("amount"), part}});
    }
    return out;
}

// A bar sale's lines: the bar page's sale it books, or a sample sale's words
// ("Бар · пицца, лимонад"), the sum split so that the lines add up to what
// was paid.
QJsonArray barLines(DemoBackend &b, const Take &t, qint64 amount)
{
    // An id such as "sale-17" points at sale 17 of the bar page. If that sale is not in the list
    // or has no lines, the code goes on to read the goods from the words.
    if (t.id.startsWith(QLatin1String("sale-"))) {
        const qint64 id = t.id.mid(5).toLongLong();
        for (const QJsonValue &v : b.state().value(K("barShift")).toObject().value(K("sales")).toArray())
            if (num(v.toObject().value(K("id"))) == id && !v.toObject().value(K("lines")).toArray().isEmpty())
                return saleLines(v.toObject(), amount);
    }
    QStringList names = t.guest.section(S(" · "), 1).split(S(", "), Qt::SkipEmptyParts);
    // Words after "Бар · " may name the way of paying instead of goods, as with Kaspi or a card.
    // Those, and a sale with no words at all, get two stock goods so the row still has lines to
    // show.
    if (names.isEmpty() || names.first().contains(S("Kaspi")) || names.first() == S("карта"))
        names = QStringList{S("Энергетик"), S("Чипсы")};
    QJsonArray out;
    qint64 left = amount;
    for (qsizetype i = 0; i < names.size(); ++i) {
        QString name = names[i];
        name[0] = name[0].toUpper();
        // Shares are rounded down to whole hundreds and the last line takes the rest: 1900 over
        // two goods is 950 each, so the first gets 900 and the last 1000.
        const qint64 part = i + 1 == names.size() ? left : amount / names.size() / 100 * 100;
        left -= part;
        out.append(QJsonObject{{K("name"), name}, {K("qty"), 1}, {K("amount"), part}});
    }
    return out;
}

// Turns a mark into the words shown on its row; out says whether money was taken from the till.
// The two directions read "owner" differently, since a payment's mark can also name who took it. A
// payment without a mark, or marked "sale", gives an empty text, which callers use to leave the
// field off.
QString markText(const QJsonObject &mark, const QJsonObject &reasons, bool out)
{
    const QString type = mark.value(K("type")).toString();
    const QString note = mark.value(K("note")).toString();
    const auto withNote = [&](const QString &text) { return note.isEmpty() ? text : text + S(" · ") + note; };
    if (out) {
        if (type == QLatin1String("owner"))
            return withNote(S("Взял директор"));
        if (type == QLatin1String("expense"))
            return withNote(S("Расход клуба"));
        if (type == QLatin1String("other"))
            return withNote(S("Другое"));
        // Reached for a cash-out with no mark and also for one marked "sale", so a row for money
        // taken out has a text in either case.
        return S("Изъятие без отметки — на что взяли?");
    }
    if (type == QLatin1String("comp"))
        return withNote(S("Компенсация: ") + reasons.value(mark.value(K("reason")).toString()).toString());
    if (type == QLatin1String("owner")) {
        const QString who = mark.value(K("who")).toString();
        return withNote(who.isEmpty() ? S("Взял директор") : S("Взял директор: ") + who);
    }
    if (type == QLatin1String("later"))
        return S("В счёт гостя: ") + mark.value(K("guest")).toString();
    if (type == QLatin1String("paid"))
        return withNote(S("Уже оплачено раньше"));
    if (type == QLatin1String("method"))
        return S("Способ оплаты изменён");
    if (type == QLatin1String("treat"))
        return S("Угощение клуба");
    return {};
}

// A row as it is sent, with its full time beside it. The JSON holds just "HH:mm", which could not
// sort a shift that runs past midnight.
struct Row {
    QDateTime at;
    QJsonObject json;
};

// The shift's payments, newest first.
QList<Row> shiftRows(DemoBackend &b)
{
    const QJsonObject marks = b.state().value(kMarks).toObject();
    const QJsonObject reasons = b.state().value(K("compReasons")).toObject();
    const QJsonArray debtGuests = b.state().value(K("moneyDebtGuests")).toArray();
    QList<Row> out;
    for (const Take &t : b.store().takes()) {
        if (t.cancelled || t.kind == Take::Lounge)
            continue;
        const QString src = srcOf(t);
        const QJsonObject mark = marks.value(t.id).toObject();
        bool listed = false; // the sale's goods on a row already
        // A payment split between methods becomes one row per method: 1000 in cash and 500 by
        // Kaspi give two rows with different keys but the same id in "ids". Marking either one
        // therefore marks the whole payment.
        for (const auto &[method, amount] : t.parts) {
            if (amount == 0)
                continue;
            QString kind = t.kind == Take::Bar ? K("bar") : t.kind == Take::Debt ? K("debt") : K("time");
            // For these guests the payment settles a bill, whatever kind the take has. The match
            // is on the whole text of the take, not on the name inside it, and it happens before
            // the kind decides on goods lines below.
            if (debtGuests.contains(QJsonValue(t.guest)))
                kind = K("debt");
            QJsonObject row{
                {K("key"), t.id + QLatin1Char('-') + method},
                {K("ids"), QJsonArray{t.id}},
                {K("time"), clock(t.at)},
                {K("what"), kind == QLatin1String("debt") ? S("Оплата счёта · ") + t.guest : t.guest},
                {K("where"), whereOf(src)},
                {K("src"), src},
                {K("who"), t.by},
                {K("amount"), amount},
                {K("pay"), payLabel(method)},
                {K("method"), method},
                {K("kind"), kind},
                {K("markable"), true},
            };
            const QString guest = guestOf(t);
            if (!guest.isEmpty())
                row.insert(K("guest"), guest);
            if (src == QLatin1String("pc"))
                row.insert(K("pc"), pcOf(t.guest));
            // The type comes from the take itself, while the words come from the stored mark. mark
            // updates both, so they agree.
            if (!t.nonMoney.isEmpty())
                row.insert(K("nonMoney"), t.nonMoney);
            if (const QString text = markText(mark, reasons, false); !text.isEmpty())
                row.insert(K("mark"), text);
            // A sale paid in parts offers its goods once, at their price, on
            // its first part's row; the exchange settles the money.
            if (kind == QLatin1String("bar") && !listed)
                row.insert(K("lines"), barLines(b, t, t.amount()));
            // Set after a bar row has been made, so a part of zero that was skipped above does not
            // use up the one chance to show the goods.
            listed = listed || kind == QLatin1String("bar");
            out.append({timeOf(t.at), row});
        }
    }
    // The extras are sample entries that are not in the store's takes, such as cash-outs. They
    // already look like rows, so this loop settles their mark, time and ids and strips the helper
    // fields.
    for (const QJsonValue &v : b.state().value(K("moneyExtras")).toArray()) {
        QJsonObject x = v.toObject();
        const QString key = x.value(K("key")).toString();
        const bool isOut = x.value(K("out")).toBool();
        QJsonObject mark = marks.value(key).toObject();
        // A mark set during the shift wins over the one the sample came with. Even "sale" makes a
        // non-empty object, so clearing a sample mark stays cleared.
        if (mark.isEmpty()) {
            // The sample's own marks, as if set earlier in the shift.
            if (isOut && x.contains(K("outMark")))
                mark = QJsonObject{{K("type"), x.value(K("outMark"))}, {K("note"), x.value(K("markNote"))}};
            else if (!isOut && x.contains(K("nonMoney")))
                mark = QJsonObject{{K("type"), x.value(K("nonMoney"))}, {K("reason"), x.value(K("reason"))},
                                   {K("who"), x.value(K("markWho"))}, {K("guest"), x.value(K("markGuest"))}};
        }
        const QString type = mark.value(K("type")).toString();
        // Both fields are taken off first and put back from the mark in force. Otherwise an entry
        // marked "sale" would still carry the sample's old type.
        x.remove(K("outMark"));
        x.remove(K("nonMoney"));
        if (isOut) {
            if (!type.isEmpty() && type != QLatin1String("sale"))
                x.insert(K("outMark"), type);
            x.insert(K("mark"), markText(mark, reasons, true));
        } else {
            // "sale" and "method" mean the money does count, so neither sets nonMoney; a changed
            // method replaces the row's method and label just below.
            if (!type.isEmpty() && type != QLatin1String("sale") && type != QLatin1String("method"))
                x.insert(K("nonMoney"), type);
            if (type == QLatin1String("method"))
                x.insert(K("method"), mark.value(K("method"))), x.insert(K("pay"), payLabel(mark.value(K("method")).toString()));
            const QString text = markText(mark, reasons, false);
            if (!text.isEmpty())
                x.insert(K("mark"), text);
        }
        const QString at = x.take(K("at")).toString();
        x.insert(K("time"), clock(at));
        x.insert(K("ids"), QJsonArray{key});
        // These fields served to build the mark above and are not part of a row.
        for (const char *k : {"reason", "markWho", "markGuest", "markNote"})
            x.remove(QLatin1String(k));
        out.append({timeOf(at), x});
    }
    // A stable sort keeps entries of the same moment in the order they were added, so the list
    // does not shuffle between requests.
    std::stable_sort(out.begin(), out.end(), [](const Row &x, const Row &y) { return x.at > y.at; });
    return out;
}

// Sums of what is not money of the shift, by its mark.
void countNonMoney(DemoBackend &b, const QList<Row> &rows)
{
    // Works on copies of the state and its summary, and hands the result back through
    // setShiftState at the end. Amounts and counts are set afresh from the rows, not added to the
    // old ones, so running it twice gives the same result.
    QJsonObject st = b.store().shiftState();
    QJsonObject summary = st.value(K("summary")).toObject();
    QJsonObject nonMoney = summary.value(K("nonMoney")).toObject();
    for (const char *type : {"comp", "owner", "later"}) {
        qint64 amount = 0, count = 0;
        QJsonObject byReason;
        for (const Row &r : rows)
            if (r.json.value(K("nonMoney")).toString() == QLatin1String(type)) {
                amount += num(r.json.value(K("amount")));
                ++count;
            }
        // The existing entry is extended and not replaced, so other fields it may hold survive.
        QJsonObject entry = nonMoney.value(QLatin1String(type)).toObject();
        entry.insert(K("amount"), amount);
        entry.insert(K("count"), count);
        nonMoney.insert(QLatin1String(type), entry);
    }
    summary.insert(K("nonMoney"), nonMoney);
    st.insert(K("summary"), summary);
    b.store().setShiftState(st);
}

// Builds the history page: the rows from shiftRows and the tiles above them. The sums by method
// come ready from the shift's summary, while the counts and the non-money sum are taken from the
// rows here.
QJsonObject historyOf(DemoBackend &b)
{
    const QList<Row> rows = shiftRows(b);
    const QJsonObject byMethod = b.store().shiftState().value(K("summary")).toObject().value(K("byMethod")).toObject();
    qint64 count = 0, nonMoney = 0, unmarked = 0;
    QJsonArray list;
    for (const Row &r : rows) {
        // A cash-out without outMark is still waiting for an explanation and is counted as
        // unmarked. Cash-outs do not count as payments.
        const bool out = r.json.value(K("out")).toBool();
        if (out && !r.json.contains(K("outMark")))
            ++unmarked;
        if (!out)
            ++count;
        if (r.json.contains(K("nonMoney")))
            nonMoney += num(r.json.value(K("amount")));
        // A Langame cash-out said to be for something goes there too, as the
        // sheet that marks it says.
        if (out && r.json.contains(K("outMark")))
            nonMoney += std::abs(num(r.json.value(K("amount"))));
        list.append(r.json);
    }
    return {{K("number"), b.store().shiftNumber()},
            {K("tiles"), QJsonObject{{K("count"), count},
                                     {K("CASH"), byMethod.value(K("CASH"))},
                                     {K("BANK"), byMethod.value(K("BANK"))},
                                     {K("POS"), byMethod.value(K("POS"))},
                                     {K("nonMoney"), nonMoney},
                                     {K("unmarkedOuts"), unmarked}}},
            {K("rows"), list},
            {K("compReasons"), b.state().value(K("compReasons"))}};
}

// Marks a payment may be given. "treat" is not among them: markText can show it when the sample
// has it, but a request cannot set it.
const QStringList &payTypes()
{
    static const QStringList t{K("sale"), K("comp"), K("owner"), K("later"), K("paid"), K("method")};
    return t;
}

// Marks money taken out may be given. "sale" is in both lists because it is how a mark is taken
// off.
const QStringList &outTypes()
{
    static const QStringList t{K("sale"), K("owner"), K("expense"), K("other")};
    return t;
}

// Marks one or more payments with the same type. The checks come first and the writing starts
// after the last of them, so a refused request changes nothing. The mark is then kept in two
// places: in the state, for the words on the rows, and on the take, for the sums.
Reply mark(DemoBackend &b, const Request &r)
{
    const QJsonArray ids = r.body.value(K("ids")).toArray();
    const QString type = r.body.value(K("type")).toString();
    if (ids.isEmpty())
        return Reply::error(400, S("Не выбрана оплата"));
    QList<Row> rows = shiftRows(b);
    // Returns a pointer into rows, so rows must stay alive and unchanged while the result is in
    // use.
    const auto rowOf = [&](const QString &id) -> const QJsonObject * {
        for (const Row &row : rows)
            if (row.json.value(K("ids")).toArray().contains(QJsonValue(id)))
                return &row.json;
        return nullptr;
    };
    const QString first = ids.first().toString();
    const QJsonObject *row = rowOf(first);
    if (!row)
        return Reply::error(404, S("Оплата не найдена — обновите историю"));
    // Whether the first chosen row is money in or out decides which list of types applies.
    const bool out = row->value(K("out")).toBool();
    if (!(out ? outTypes() : payTypes()).contains(type))
        return Reply::error(400, S("Неизвестный тип отметки"));
    const QString note = r.body.value(K("note")).toString().trimmed();
    const QJsonObject reasons = b.state().value(K("compReasons")).toObject();
    // The reason must be a key of compReasons, because markText looks up its words there.
    if (type == QLatin1String("comp") && !reasons.contains(r.body.value(K("reason")).toString()))
        return Reply::error(400, S("Выберите причину"));
    const QString method = r.body.value(K("method")).toString();
    if (type == QLatin1String("method") && !QStringList{K("CASH"), K("BANK"), K("POS"), K("FREEDOM")}.contains(method))
        return Reply::error(400, S("Выберите способ"));
    // Money that left the till needs a note saying what for; going back to "sale" does not.
    if (out && type != QLatin1String("sale") && note.isEmpty())
        return Reply::error(400, S("Напишите, на что взяли деньги"));
    if (type == QLatin1String("paid") && note.isEmpty())
        return Reply::error(400, S("Напишите, за что уже заплатили"));
    QString guest = r.body.value(K("guest")).toString().trimmed();
    if (type == QLatin1String("later")) {
        const QJsonValue tabId = r.body.value(K("tabId"));
        // With a tabId the guest's name is read from the open tab, and a name sent along with it
        // is overridden. Without one the typed name is used and must not be empty. A tab closed in
        // the meantime gives 409, so the amount is not put on a bill that is no longer open.
        if (!tabId.isUndefined()) {
            Tabs tabs(b);
            const qsizetype at = tabs.openAt(idText(tabId));
            if (at < 0)
                return Reply::error(409, S("Счёт уже закрыт — выберите другой"));
            guest = tabs.open[at].toObject().value(K("guest")).toString();
        } else if (guest.isEmpty()) {
            return Reply::error(400, S("Укажите гостя"));
        }
    }

    QJsonObject marks = b.state().value(kMarks).toObject();
    DemoStore store = b.store();
    for (const QJsonValue &id : ids) {
        const QString key = id.toString();
        QJsonObject m{{K("type"), type}};
        if (!note.isEmpty())
            m.insert(K("note"), note);
        if (type == QLatin1String("comp"))
            m.insert(K("reason"), r.body.value(K("reason")));
        if (type == QLatin1String("method"))
            m.insert(K("method"), method);
        if (r.body.contains(K("who")))
            m.insert(K("who"), r.body.value(K("who")));
        if (type == QLatin1String("later"))
            m.insert(K("guest"), guest);
        // "sale" is kept too: it overrides a mark the sample came with.
        marks.insert(key, m);
        // Puts the mark on the matching take. The sample's extras are not takes, so for them
        // nothing matches here and the stored mark alone changes their row.
        for (Take t : store.takes()) {
            if (t.id != key)
                continue;
            // An empty nonMoney makes the take count as money again, which is right both for a
            // cleared mark and for a corrected method.
            t.nonMoney = type == QLatin1String("sale") || type == QLatin1String("method") ? QString() : type;
            if (type == QLatin1String("method")) {
                // The money moves to the method it was really paid by.
                for (MethodSums *sums : {&t.parts, &t.pcBy, &t.barBy})
                    for (auto &part : *sums)
                        part.first = method;
            }
            store.replaceTake(t);
        }
    }
    // The marks must be saved before shiftRows runs again two lines down, because it reads them
    // from the state. Counting comes last, so that it sees the new marks and the recomputed store.
    b.state().insert(kMarks, marks);
    store.recompute();
    countNonMoney(b, shiftRows(b));
    return Reply::ok(QJsonObject{{K("ok"), true}});
}

QString methodSrcText(const QString &src)
{
    if (src == QLatin1String("pc"))
        return S("ПК");
    if (src == QLatin1String("phone"))
        return S("телефон");
    return S("касса");
}

// Lists the payments of one method and splits their sum by where they were recorded. Since each
// row goes to either lg or orvo, lgSum + orvoSum equals total. A method without payments gives
// zeros and empty lists.
QJsonObject methodOf(DemoBackend &b, const QString &method)
{
    qint64 total = 0, count = 0, lg = 0, orvo = 0, pc = 0, phone = 0;
    QJsonArray rows;
    // Adds one row and its amount to the sums. src serves the PC and phone sums, and langame picks
    // the side the amount is booked on.
    const auto add = [&](const QJsonObject &row, const QString &src, bool langame) {
        const qint64 amount = num(row.value(K("amount")));
        total += amount;
        ++count;
        (langame ? lg : orvo) += amount;
        if (src == QLatin1String("pc"))
            pc += amount;
        if (src == QLatin1String("phone"))
            phone += amount;
        rows.append(row);
    };
    // Lounge takes are skipped by shiftRows, so they are read from the store here and sorted
    // newest first in the same way.
    if (method == QLatin1String("LOUNGE")) {
        QList<Take> takes = b.store().takes();
        std::stable_sort(takes.begin(), takes.end(), [](const Take &x, const Take &y) { return timeOf(x.at) > timeOf(y.at); });
        for (const Take &t : takes)
            if (t.kind == Take::Lounge && !t.cancelled)
                add(QJsonObject{{K("time"), clock(t.at)}, {K("src"), S("лаунж")}, {K("what"), t.guest},
                                {K("who"), t.by}, {K("amount"), t.amount()}},
                    K("admin"), true);
    } else {
        for (const Row &r : shiftRows(b)) {
            const QJsonObject &x = r.json;
            // Leaves out what is not this shift's money: marked payments, cash-outs and payments
            // made before opening. The method compared is the row's current one, so a payment
            // whose method was corrected is listed under the new one.
            if (x.value(K("method")).toString() != method || x.contains(K("nonMoney")) || x.value(K("out")).toBool()
                || x.value(K("beforeOpen")).toBool())
                continue;
            const QString src = x.value(K("src")).toString();
            QJsonObject row{{K("time"), x.value(K("time"))}, {K("src"), methodSrcText(src)},
                            {K("who"), x.value(K("who"))}, {K("amount"), x.value(K("amount"))}};
            if (x.contains(K("guest")))
                row.insert(K("guest"), x.value(K("guest")));
            if (x.contains(K("pc")))
                row.insert(K("pc"), x.value(K("pc")));
            // The number is made from the guest's name, so the same guest shows the same phone
            // each time.
            if (src == QLatin1String("phone"))
                row.insert(K("phone"), phoneOf(x.value(K("guest")).toString()));
            row.insert(K("what"), x.value(K("what")));
            // Langame's desk records time and the guests' PCs; the bar and
            // the phones come through Tillora.
            add(row, src, src != QLatin1String("phone") && x.value(K("kind")).toString() != QLatin1String("bar"));
        }
    }
    QJsonArray credit;
    // A method with no credit entries gives an empty list. The times are turned into the club's
    // "HH:mm" as they are copied, and the state keeps the full ones.
    for (const QJsonValue &v : b.state().value(K("moneyCredit")).toObject().value(method).toArray()) {
        QJsonObject c = v.toObject();
        c.insert(K("time"), clock(c.value(K("time")).toString()));
        credit.append(c);
    }
    QJsonObject out{{K("total"), total}, {K("count"), count}, {K("lgSum"), lg}, {K("orvoSum"), orvo},
                    {K("rows"), rows}, {K("credit"), credit}};
    // Kaspi is the method that can be paid from a guest's phone, so its answer also says how much
    // came from the PCs and how much from phones.
    if (method == QLatin1String("BANK")) {
        out.insert(K("pcSum"), pc);
        out.insert(K("phoneSum"), phone);
    }
    return out;
}

// Joins the bonus history with the guests' details by name. A guest missing from bonusGuests still
// gets a row, with an empty phone and comment.
QJsonObject bonusOf(DemoBackend &b)
{
    const QJsonObject guests = b.state().value(K("bonusGuests")).toObject();
    QJsonArray list;
    for (const QJsonValue &v : b.state().value(K("bonusHistory")).toObject().value(K("items")).toArray()) {
        const QJsonObject e = v.toObject();
        const QString by = e.value(K("by")).toString();
        // An automatic bonus is known by the text in its "by" field, not by a flag. Changing that
        // wording in the sample would show it as the name of an administrator.
        const bool automatic = by == S("автоначисление");
        const QJsonObject g = guests.value(e.value(K("guest")).toString()).toObject();
        list.append(QJsonObject{{K("at"), clubIso(timeOf(e.value(K("at")).toString()))},
                                {K("guest"), e.value(K("guest"))},
                                {K("guestId"), g.value(K("guestId"))},
                                {K("phone"), g.value(K("phone")).toString()},
                                {K("auto"), automatic},
                                {K("admin"), automatic ? QString() : by},
                                {K("comment"), g.value(K("comment")).toString()},
                                {K("sum"), e.value(K("amount"))}});
    }
    return {{K("bonus"), QJsonObject{{K("list"), list}}}};
}

// One line of the reconciliation table. The total is computed from the parts, so it cannot
// disagree with them.
QJsonObject amounts(qint64 cash, qint64 pos, qint64 bank)
{
    return {{K("total"), cash + pos + bank}, {K("CASH"), cash}, {K("POS"), pos}, {K("BANK"), bank}, {K("FREEDOM"), 0}};
}

// Compares the shift's money with Langame's. The demo works backwards: it takes the store's sums
// as they are, gathers the causes of the difference, and subtracts them to get Langame's figures.
QJsonObject reconOf(DemoBackend &b)
{
    DemoStore store = b.store();
    // Without an open shift there is nothing to compare, so the answer says that Langame is
    // connected but has no work shift.
    if (!store.shiftOpen())
        return {{K("open"), false}, {K("ready"), false},
                {K("langame"), QJsonObject{{K("on"), true}, {K("workShift"), QJsonValue()}}}};
    const QJsonObject sample = b.state().value(K("reconSample")).toObject();
    const QJsonObject byMethod = store.shiftState().value(K("summary")).toObject().value(K("byMethod")).toObject();
    const qint64 cash = num(byMethod.value(K("CASH"))), pos = num(byMethod.value(K("POS"))),
                 bank = num(byMethod.value(K("BANK")));
    const QDateTime now = demo::demoNow();

    // Kaspi from the guests' phones came through Tillora: Langame has none of it.
    qint64 phone = 0;
    QJsonArray phoneItems;
    // Counts the phone payments still taken as Kaspi money. A marked payment, or one moved to
    // another method, drops out, so marking a payment also changes the reconciliation.
    for (const Row &r : shiftRows(b))
        if (r.json.value(K("src")).toString() == QLatin1String("phone") && !r.json.contains(K("nonMoney"))
            && r.json.value(K("method")).toString() == QLatin1String("BANK")) {
            phone += num(r.json.value(K("amount")));
            phoneItems.append(QJsonObject{{K("time"), r.at.toString(Qt::ISODate)}, {K("text"), r.json.value(K("what"))},
                                          {K("sub"), S("оплата с телефона гостя")}, {K("pay"), S("Kaspi")},
                                          {K("who"), r.json.value(K("guest"))}, {K("amount"), r.json.value(K("amount"))}});
        }
    QJsonArray missing, missingItems;
    qint64 missingSum = 0;
    for (const QJsonValue &v : sample.value(K("missing")).toArray()) {
        QJsonObject m = v.toObject();
        const QDateTime at = timeOf(m.value(K("time")).toString());
        m.insert(K("time"), at.toString(Qt::ISODate));
        missing.append(m);
        // The same entry goes out in two shapes: missing keeps the sample's own fields, and
        // missingItems is the list shown under its cause. The sum is taken once for both.
        missingSum += num(m.value(K("amount")));
        missingItems.append(QJsonObject{{K("time"), clock(at.toString(Qt::ISODate))}, {K("text"), m.value(K("text"))},
                                        {K("pay"), S("Наличные")}, {K("who"), m.value(K("who"))},
                                        {K("amount"), m.value(K("amount"))}});
    }
    QJsonArray dups;
    for (const QJsonValue &v : sample.value(K("dups")).toArray()) {
        QJsonObject d = v.toObject();
        d.insert(K("time"), timeOf(d.value(K("time")).toString()).toString(Qt::ISODate));
        dups.append(d);
    }
    // The sample states the gap from Langame's side, so the sign is turned: a sample value of 500
    // becomes -500 here, meaning Tillora has 500 less.
    const qint64 rest = -num(sample.value(K("rest")));
    const QJsonArray rows{
        QJsonObject{{K("key"), K("phone")}, {K("title"), S("Kaspi с телефона гостя")},
                    {K("hint"), S("Гость заплатил со своего телефона — в Langame этих оплат нет")},
                    {K("acc"), amounts(0, 0, phone)}, {K("items"), phoneItems}},
        QJsonObject{{K("key"), K("missing")}, {K("title"), S("Не пробито в Langame")},
                    {K("hint"), S("Продали в Tillora, а чека в Langame нет")},
                    {K("acc"), amounts(missingSum, 0, 0)}, {K("items"), missingItems}},
        QJsonObject{{K("key"), K("rest")}, {K("title"), S("Необъяснённая разница")},
                    {K("hint"), S("Ни одна причина её не объясняет — пересчитайте кассу")},
                    {K("acc"), amounts(rest, 0, 0)}},
    };
    // Langame's report is Tillora's money less every cause.
    const qint64 lgCash = cash - missingSum - rest, lgBank = bank - phone;
    // The work shift's start is kept as minutes before now and worked out on each request. The
    // report's own time is set three minutes back.
    const QJsonObject ws = sample.value(K("workShift")).toObject();
    return {
        {K("open"), true},
        {K("ready"), true},
        {K("langame"), QJsonObject{{K("on"), true},
                                   {K("workShift"), QJsonObject{{K("id"), ws.value(K("id"))},
                                                                {K("start"), clubIso(now.addSecs(-60 * num(ws.value(K("startAgo")))))}}},
                                   {K("at"), now.addSecs(-180).toString(Qt::ISODate)}}},
        {K("lg"), amounts(lgCash, pos, lgBank)},
        {K("orvo"), amounts(cash, pos, bank)},
        {K("diff"), phone + missingSum + rest},
        {K("unexplained"), rest != 0},
        {K("rows"), rows},
        {K("missing"), missing},
        {K("dups"), dups},
    };
}

} // namespace

// Clears the records that belong to the sample's running shift, so a newly opened one does not
// begin with its cash-outs, marks and differences.
void demoFreshShiftRecords(DemoBackend &b)
{
    b.state().insert(K("moneyExtras"), QJsonArray{});
    b.state().insert(kMarks, QJsonObject{});
    b.state().insert(K("moneyCredit"), QJsonObject{{K("CASH"), QJsonArray{}}, {K("BANK"), QJsonArray{}}});
    // The object is read, changed and put back, so its workShift stays. With rest at 0, reconOf
    // reports nothing unexplained.
    QJsonObject recon = b.state().value(K("reconSample")).toObject();
    recon.insert(K("missing"), QJsonArray{});
    recon.insert(K("dups"), QJsonArray{});
    recon.insert(K("rest"), 0);
    b.state().insert(K("reconSample"), recon);
}

void addMoneyRoutes(DemoBackend &b)
{
    const QDateTime now = demo::demoNow();
    // Turns the sample's relative times into real ones once, when the routes are added. If this
    // were done on each request, the entries would move along with the clock and never grow older.
    for (const char *key : {"moneyExtras", "moneyCredit", "reconSample"})
        b.state().insert(QLatin1String(key), resolveTimes(b.state().value(QLatin1String(key)), now));
    // Guests whose payments shiftRows shows as settling a bill. The text must equal the whole text
    // of the take.
    b.state().insert(K("moneyDebtGuests"), QJsonArray{S("Даулет")});

    b.route("GET", QStringLiteral("/api/cash/history"), [&b](Request &r) {
        // The right is checked before the shift, so a person without it gets 403 whether or not a
        // shift is open.
        if (!b.can(*r.me, kRight))
            return Reply::error(403, S("Историю смены видит кассир"), QStringLiteral("FORBIDDEN"));
        if (!b.store().shiftOpen())
            return Reply::error(409, S("Смена не открыта"), QStringLiteral("NO_SHIFT"));
        return Reply::ok(historyOf(b));
    });
    b.route("POST", QStringLiteral("/api/cash/mark"), [&b](Request &r) {
        if (!b.can(*r.me, kRight))
            return Reply::error(403, S("Отмечать оплаты может кассир"), QStringLiteral("FORBIDDEN"));
        // Marks belong to the running shift's payments, so without an open shift the request is
        // refused before the body is read.
        if (!b.store().shiftOpen())
            return Reply::error(409, S("Смена не открыта"), QStringLiteral("NO_SHIFT"));
        return mark(b, r);
    });
    b.route("GET", QStringLiteral("/api/cash/method"), [&b](Request &r) {
        if (!b.store().shiftOpen())
            return Reply::error(409, S("Смена не открыта"), QStringLiteral("NO_SHIFT"));
        return Reply::ok(methodOf(b, r.query.queryItemValue(QStringLiteral("m"))));
    });
    b.route("GET", QStringLiteral("/api/cash/bonus"), [&b](Request &) { return Reply::ok(bonusOf(b)); });
    // Unlike the history, this route does not refuse when no shift is open; reconOf answers that
    // case itself with open set to false.
    b.route("GET", QStringLiteral("/api/recon"), [&b](Request &r) {
        if (!b.can(*r.me, kRight))
            return Reply::error(403, S("Сверку видит кассир"), QStringLiteral("FORBIDDEN"));
        return Reply::ok(reconOf(b));
    });
}
