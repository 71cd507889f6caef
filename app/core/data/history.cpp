/*
 * Parses the history of one payment method and the list of bonuses, and words their rows for
 * display. The two providers at the end fetch and parse; MethodHistory and BonusHistory hold the
 * result, and the text methods and creditSums work on it without further requests. Totals may
 * carry fractions and are rounded here, whereas counts and Kaspi's parts go through the reader's
 * strict calls.
 */
#include "core/data/history.h"

#include <QUrlQuery>

#include <cmath>

#include "core/api.h"
#include "core/data/pay_method.h"
#include "core/json_reader.h"

namespace {

const QString kBonusPath = QStringLiteral("/api/cash/bonus");
const QString kCredit = QStringLiteral("credit");

// The method goes through QUrlQuery so that letters outside ASCII are percent-encoded before they
// enter the path.
QString methodPath(const QString &method)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("m"), method);
    return QStringLiteral("/api/cash/method?") + query.toString(QUrl::FullyEncoded);
}
} // namespace

// Only the parts that are present are joined, so no stray separators appear. The test for an empty
// pc is needed because pc2 would pad it to "00".
QString MethodPay::details() const
{
    QStringList parts;
    if (!guest.isEmpty())
        parts << guest;
    if (!phone.isEmpty())
        parts << phoneText(phone);
    if (!pc.isEmpty())
        parts << QStringLiteral("ПК ") + pc2(pc);
    if (!who.isEmpty())
        parts << who;
    return parts.join(QStringLiteral(" · "));
}

namespace {

// A figure the back end may send with fractions of a tenge; anything but a
// number counts as 0.
double rawFigure(const JsonReader &r, const char *key)
{
    const QJsonValue v = r.object().value(QLatin1String(key));
    return v.isDouble() && std::isfinite(v.toDouble()) ? v.toDouble() : 0.0;
}

qint64 whole(double value)
{
    // Halves away from zero, as money() rounds; beyond exact integers the
    // reader's money rule refuses it.
    const double r = std::round(value);
    // The limit is tested before the cast, because converting a double beyond qint64's range is
    // undefined.
    if (std::abs(r) > 9007199254740991.0)
        throw TypeError(QStringLiteral("сумма вне диапазона"));
    return qint64(r);
}

} // namespace

MethodHistory MethodHistory::fromJson(const QJsonValue &answer, const QString &path)
{
    const JsonReader r = JsonReader::answer(answer, path);
    MethodHistory h;
    // The raw figures are kept unrounded until listed is formed. With 0.5 and 0.5 the sum rounds
    // to 1, while adding the two rounded figures would give 2 and report a difference that is not
    // there.
    const double total = rawFigure(r, "total"), lg = rawFigure(r, "lgSum"), orvo = rawFigure(r, "orvoSum");
    h.total = whole(total);
    h.lgSum = whole(lg);
    h.orvoSum = whole(orvo);
    h.listed = whole(lg + orvo);
    // Compared after rounding, so a total of 100.4 against a listed 100 is no difference.
    h.listedDiffers = h.listed != h.total;
    // A count of payments and Kaspi's parts are whole figures: a fraction or
    // a text is a malformed answer, never a rounded figure.
    h.count = r.integer("count");
    h.pcSum = r.money("pcSum");
    h.phoneSum = r.money("phoneSum");
    for (const JsonReader &p : r.objects("rows"))
        h.rows << MethodPay{p.text("time"), p.text("src"), p.text("guest"), p.shownText("phone"),
                            p.shownText("pc"), p.text("who"), p.text("what"), p.moneyOrZero("amount")};
    for (const JsonReader &c : r.objects("credit"))
        h.credit << CreditLine{c.text("time"), c.text("guest"), c.shownText("pc"), c.text("state"),
                               c.moneyOrZero("amount")};
    // The credit amounts are checked while parsing, so a bad set fails the load and not the later
    // adding up in creditSums.
    JsonReader::checkSummable(h.credit, [](const CreditLine &l) { return l.amount; }, kCredit);
    return h;
}

// A waiting line is also on a bill, so it counts twice over: open 100, wait 200 and paid 300 give
// onBills 300, waiting 200 and paid 300. A line in another state enters no sum.
CreditSums creditSums(const QList<CreditLine> &lines)
{
    CreditSums s;
    for (const CreditLine &l : lines) {
        if (l.state == CreditState::open || l.state == CreditState::wait)
            s.onBills = JsonReader::sum(s.onBills, l.amount, kCredit);
        if (l.state == CreditState::wait)
            s.waiting = JsonReader::sum(s.waiting, l.amount, kCredit);
        if (l.state == CreditState::paid)
            s.paid = JsonReader::sum(s.paid, l.amount, kCredit);
    }
    return s;
}

// A state not listed here gets an empty text.
QString creditText(const QString &state)
{
    if (state == CreditState::wait)
        return QStringLiteral("Записано в счёт — пробейте в Langame наличными и нажмите «связать» в счёте");
    if (state == CreditState::open)
        return QStringLiteral("в открытом счёте");
    if (state == CreditState::paid)
        return QStringLiteral("счёт оплачен — деньги пришли оплатой счёта");
    return {};
}

// Cuts "21:45" out of "2025-03-07T21:45:10"; a text too short to hold the time gives an empty one.
QString BonusEntry::clock() const
{
    return at.size() >= 16 ? at.mid(11, 5) : QString();
}

// Without a name the guest is shown by id, and by a dash when the id is unknown too.
QString BonusEntry::title() const
{
    QStringList parts;
    if (!guest.isEmpty())
        parts << guest;
    else
        parts << QStringLiteral("гость #") + (guestId ? QString::number(*guestId) : QStringLiteral("—"));
    if (!phone.isEmpty())
        parts << phoneText(phone);
    return parts.join(QStringLiteral(" · "));
}

// An automatic bonus shows neither admin nor comment, even if the record carries them.
QString BonusEntry::how() const
{
    if (automatic)
        return QStringLiteral("за пополнение");
    QStringList parts{QStringLiteral("вручную")};
    if (!admin.isEmpty())
        parts << admin;
    if (!comment.isEmpty())
        parts << comment;
    return parts.join(QStringLiteral(" · "));
}

BonusHistory BonusHistory::fromJson(const QJsonValue &answer, const QString &path)
{
    const JsonReader r = JsonReader::answer(answer, path);
    BonusHistory h;
    // An answer without "bonus" gives an empty list and no error.
    if (const auto bonus = r.optObject("bonus"))
        for (const JsonReader &e : bonus->objects("list")) {
            BonusEntry b;
            b.at = e.text("at");
            b.guest = e.text("guest");
            // Some records send the id as text: a wrong type costs the id,
            // not the whole list.
            const QJsonValue id = e.object().value(QStringLiteral("guestId"));
            // Text such as " 42 " is trimmed and read as 42; text that is no whole number leaves
            // guestId untouched.
            if (id.isString()) {
                bool ok = false;
                const qint64 n = id.toString().trimmed().toLongLong(&ok);
                if (ok)
                    b.guestId = n;
            } else {
                b.guestId = e.optInteger("guestId");
            }
            b.phone = e.shownText("phone");
            b.automatic = e.flag("auto");
            b.admin = e.text("admin");
            b.comment = e.text("comment");
            b.sum = e.moneyOrZero("sum");
            h.list << b;
        }
    return h;
}

// Only the length is tested: 11 characters are grouped, "70001234567" becoming "+7 000 123 45 67",
// and any other length is returned unchanged.
QString phoneText(const QString &p)
{
    if (p.size() != 11)
        return p;
    return QStringLiteral("+") + p.left(1) + QLatin1Char(' ') + p.mid(1, 3) + QLatin1Char(' ') + p.mid(4, 3)
           + QLatin1Char(' ') + p.mid(7, 2) + QLatin1Char(' ') + p.mid(9, 2);
}

// Works on text, so a PC name that is no number passes through; only "7" and the like are padded,
// to "07".
QString pc2(const QString &pc)
{
    return pc.size() < 2 ? pc.rightJustified(2, QLatin1Char('0')) : pc;
}

// methodHistoryProvider does not consult this, so a caller has to ask before requesting a method's
// history.
bool hasMethodHistory(const QString &method)
{
    return method == PayMethod::cash || method == PayMethod::bank || method == PayMethod::pos
           || method == PayMethod::lounge;
}

// Each method has its own provider, and the path is built once, when that provider's loader is
// made. The same text serves as the request and as the path given to the parser.
Provider<MethodHistory> &methodHistoryProvider(const QString &method)
{
    return scopeFamily<QString, MethodHistory>([](const QString &key) {
               const QString path = methodPath(key);
               return [path]() -> QCoro::Task<MethodHistory> {
                   const QString p = path; // the lambda may be gone while the call runs
                   co_return MethodHistory::fromJson(co_await apiProvider().get(p), p);
               };
           }).get(method);
}

// The inner lambda captures nothing, as kBonusPath lives for the whole program, so it needs no
// local copy like the one above.
Provider<BonusHistory> &bonusHistoryProvider()
{
    return scopeFamily<QString, BonusHistory>([](const QString &) {
               return []() -> QCoro::Task<BonusHistory> {
                   co_return BonusHistory::fromJson(co_await apiProvider().get(kBonusPath), kBonusPath);
               };
           }).get(QString());
}
