/*
 * Reads the red zone's answer into bills and derives the sums, ids and texts that pages and
 * requests need. RedzoneState::fromJson builds the debts through Debt::fromJson, then checks that
 * their figures can be added up before it returns the state. The sums in namespace Red rely on
 * that check, so debts should come from there. linesOf supplies the lines for display and for
 * counting marks, while idsOf and redPath carry a debt's id back to the server.
 */
#include "core/data/redzone.h"

#include <QJsonArray>

#include "core/api.h"
#include "core/data/bills.h"
#include "core/data/club_read.h"
#include "core/data/pay_method.h"
#include "core/formats.h"
#include "core/json_reader.h"

namespace {

// Serves both debts and treat deposits, whose lines have the same shape.
QList<RedLine> linesFrom(const JsonReader &json)
{
    QList<RedLine> out;
    for (const JsonReader &l : json.objects("lines"))
        out << RedLine{l.text("label"), l.money("amount")};
    return out;
}

} // namespace

const RedMark *Debt::mark(int line) const
{
    const QString key = QString::number(line);
    for (const auto &[k, m] : lgOff)
        if (k == key)
            return &m;
    return nullptr;
}

Debt Debt::fromJson(const JsonReader &d)
{
    Debt out;
    out.id = d.idText("id");
    // Kept beside the text form because requests must return the id in its own type: 17 is shown
    // as "17" but sent back as a number.
    out.idValue = d.object().value(QLatin1String("id"));
    out.status = d.text("status");
    out.guest = d.text("guest");
    out.at = d.text("at");
    // What is owed has no default: the page never works it out itself.
    out.left = d.requiredMoney("left");
    out.group = d.text("group");
    out.phone = d.text("phone");
    out.by = d.text("by");
    out.source = d.text("source");
    out.pcId = d.idText("pcId");
    out.comment = d.text("comment");
    out.promise = d.text("promise");
    // Required, as left is: a 0 put in for a missing figure would look like a real one and distort
    // the totals.
    out.amount = d.requiredMoney("amount");
    out.paid = d.requiredMoney("paid");
    out.lines = linesFrom(d);
    const JsonReader off = d.object("lgOff");
    for (const QString &key : off.keys()) {
        // The reader's path ends in the mark's key, as in "lgOff.2", so that a bad entry can be
        // told from its neighbours.
        const JsonReader m = JsonReader::objectOf(off.object().value(key), off.path() + QLatin1Char('.') + key);
        out.lgOff.append({key, RedMark{m.text("by"), m.text("at")}});
    }
    for (const JsonReader &n : d.objects("notices"))
        out.notices << RedNotice{n.text("how"), n.text("by"), n.text("at"), n.text("comment")};
    for (const JsonReader &p : d.objects("payments")) {
        RedPayment pay;
        pay.id = p.idText("id");
        pay.at = p.text("at");
        pay.by = p.text("by");
        pay.amount = p.money("amount");
        pay.method = p.text("method");
        // A split that is absent or null leaves hasSplit false, and payText then shows the
        // method's label.
        if (const auto split = p.object().value(QLatin1String("split")); split.isObject()) {
            pay.hasSplit = true;
            const QJsonObject parts = split.toObject();
            // QJsonObject keeps its keys sorted, so CASH comes before POS whatever order the
            // server wrote them in.
            for (auto it = parts.begin(); it != parts.end(); ++it)
                pay.split.append({it.key(), JsonReader::moneyOf(it.value(), p.path() + QStringLiteral(".split.") + it.key())});
        }
        pay.cancelled = p.isTrue("cancelled");
        pay.canUndo = p.isTrue("canUndo");
        out.payments << pay;
    }
    // Without a "treat" object the optional stays empty, which keeps a debt that was not forgiven
    // apart from one forgiven for 0.
    if (const auto t = d.optObject("treat"))
        out.treat = RedTreat{t->money("amount"), t->text("by"), t->text("at"), t->text("reason")};
    out.closedAt = d.text("closedAt");
    return out;
}

// Returns copies, so the result stays usable after the state is replaced by a newer answer.
QList<Debt> RedzoneState::open() const
{
    QList<Debt> out;
    // Hundreds of bills: one allocation, not one per doubling.
    out.reserve(debts.size());
    for (const Debt &d : debts)
        if (d.isOpen())
            out << d;
    return out;
}

qint64 RedzoneState::owed(const QList<Debt> &debts) { return Red::leftOf(debts); }

RedzoneState RedzoneState::fromJson(const QJsonValue &answer)
{
    const JsonReader json = JsonReader::answer(answer, QStringLiteral("/api/redzone"));
    RedzoneState s;
    QList<qint64> lefts;
    for (const JsonReader &d : json.objects("debts")) {
        s.debts << Debt::fromJson(d);
        lefts << s.debts.last().left;
    }
    // The page adds up any group of debts (Red::leftOf) and of their lines (RedGoods).
    JsonReader::checkSummable(lefts, QStringLiteral("debts"));
    // Amounts and paid sums are checked on their own, since amountOf and paidOf add up one field
    // at a time.
    JsonReader::checkSummable(s.debts, [](const Debt &d) { return d.amount; }, QStringLiteral("debts"));
    JsonReader::checkSummable(s.debts, [](const Debt &d) { return d.paid; }, QStringLiteral("debts"));
    // The lines of all debts go into one list because sums over them may cross bills; checking
    // bill by bill would not cover such a total.
    QList<qint64> lines;
    for (const Debt &d : s.debts)
        for (const RedLine &l : d.lines)
            lines << l.amount;
    JsonReader::checkSummable(lines, QStringLiteral("debts"));
    const JsonReader paid = json.object("shiftPaid");
    s.shiftPaidTotal = paid.money("total");
    s.shiftPaidCount = paid.integer("count");
    for (const JsonReader &t : json.objects("tabTreats")) {
        TreatDeposit dep;
        dep.id = t.idText("id");
        dep.guest = t.text("guest");
        dep.phone = t.text("phone");
        dep.amount = t.money("amount");
        dep.limit = t.money("limit");
        dep.lines = linesFrom(t);
        dep.openedBy = t.text("openedBy");
        dep.openedAt = t.text("openedAt");
        dep.by = t.text("by");
        dep.at = t.text("at");
        dep.reason = t.text("reason");
        s.tabTreats << dep;
    }
    s.isOwner = json.isTrue("isOwner");
    s.canTreat = json.isTrue("canTreat");
    s.canFix = json.isTrue("canFix");
    // A missing key yields an undefined value, which differs from false, so the shift then counts
    // as open; so does null.
    s.shiftOpen = json.object().value(QLatin1String("shiftOpen")) != QJsonValue(false);
    return s;
}

Provider<RedzoneState> &redzoneProvider()
{
    return clubRead<RedzoneState>(QStringLiteral("/api/redzone"), {.pollMs = 30000, .pollWhileShown = true});
}

// Id "17" with verb "lg" gives "/api/redzone/17/lg".
QString redPath(const QString &id, const QString &verb)
{
    return QStringLiteral("/api/redzone/") + pathSeg(id) + QLatin1Char('/') + verb;
}

namespace Red {

// An id that came as a string or a number goes back as it was. For any other type the text form is
// sent, so the array keeps one entry per debt.
QJsonArray idsOf(const QList<Debt> &debts)
{
    QJsonArray out;
    for (const Debt &d : debts)
        out.append(d.idValue.isString() || d.idValue.isDouble() ? d.idValue : QJsonValue(d.id));
    return out;
}

qint64 leftOf(const QList<Debt> &debts)
{
    // Debts come from RedzoneState, which refuses lists whose sizes add up
    // past the exact range: no group of them can overflow.
    return JsonReader::sumOf(debts, [](const Debt &d) { return d.left; }, QStringLiteral("debts"));
}

// Gives what leftOf would give for the open debts alone. Closed ones are skipped here, so a mixed
// list may be passed.
qint64 openLeftOf(const QList<Debt> &debts)
{
    qint64 sum = 0;
    for (const Debt &d : debts)
        if (d.isOpen())
            sum = JsonReader::sum(sum, d.left, QStringLiteral("debts"));
    return sum;
}

qint64 amountOf(const QList<Debt> &debts)
{
    return JsonReader::sumOf(debts, [](const Debt &d) { return d.amount; }, QStringLiteral("debts"));
}

qint64 paidOf(const QList<Debt> &debts)
{
    return JsonReader::sumOf(debts, [](const Debt &d) { return d.paid; }, QStringLiteral("debts"));
}

// The date is taken after the change to club time, so it can differ from the one in the text: for
// a club at UTC+5, 20:30 UTC on 2 March shows as 3 March.
QString ddmm(const QString &value)
{
    if (value.isEmpty())
        return {};
    const auto club = clubTime(value);
    if (!club)
        return {};
    return club->date().toString(QStringLiteral("dd.MM.")) + QString::number(club->date().year());
}

// Names are compared exactly, so two spellings of one guest both appear.
QString namesOf(const QList<Debt> &debts)
{
    QStringList names;
    for (const Debt &d : debts)
        if (!names.contains(d.guest))
            names << d.guest;
    return names.join(QStringLiteral(" / "));
}

QString payText(const RedPayment &payment)
{
    const auto name = [](const QString &key) { return payMethodLabel(key, PayLabel::Chip); };
    if (payment.method == QLatin1String("MIXED") && payment.hasSplit) {
        QStringList parts;
        for (const auto &[key, amount] : payment.split)
            parts << name(key) + QLatin1Char(' ') + money(amount);
        return parts.join(QStringLiteral(" + "));
    }
    // Also reached by a MIXED payment that came without a split.
    return name(payment.method);
}

QList<RedLine> linesOf(const Debt &debt)
{
    if (!debt.lines.isEmpty())
        return debt.lines;
    return {RedLine{debt.comment.isEmpty() ? QStringLiteral("Счёт") : debt.comment, debt.amount}};
}

int offCount(const Debt &debt)
{
    // Counts over the lines, not over lgOff, so a mark whose position has no line is left out:
    // with two lines and marks "0" and "5" the result is 1.
    const qsizetype n = linesOf(debt).size();
    int count = 0;
    for (qsizetype i = 0; i < n; ++i)
        if (debt.mark(int(i)))
            ++count;
    return count;
}

QString noticeText(const QString &how)
{
    if (how == QLatin1String("bill"))
        return QStringLiteral("счёт отправлен");
    if (how == QLatin1String("person"))
        return QStringLiteral("сообщили лично");
    if (how == QLatin1String("call"))
        return QStringLiteral("позвонили");
    // An unknown key is shown as it came, and an empty one gets a general word so that the notice
    // does not appear blank.
    return how.isEmpty() ? QStringLiteral("уведомили") : how;
}

} // namespace Red
