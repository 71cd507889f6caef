/*
 * Reads the running shift's payments into rows, decides which rows a filter shows and what can be
 * done with them, and sends a mark that says what a payment really was. Data comes in through the
 * fromJson functions behind shiftHistoryProvider(), and the helpers after them only read the
 * parsed rows. A mark starts as a MarkDraft: markCheck looks for a missing answer, markBody turns
 * the draft into the request, and postMark sends it and has the history, the bills and the shift
 * read again. markBody does no checking, so markCheck has to come first.
 */
#include "core/data/cash_history.h"

#include "core/api.h"
#include "core/data/bills.h"
#include "core/data/pay_method.h"
#include "core/data/roles.h"
#include "core/json_reader.h"
#include "core/scope.h"
#include "core/session.h"
#include "core/shift.h"

namespace {

const QString kPath = QStringLiteral("/api/cash/history");

} // namespace

QString ShiftPay::pcText() const { return JsonReader::shownTextOf(pc); }

// Empty parts are skipped before joining, so no separator is left dangling: with only a PC "7" and
// a guest "Али" the line is "ПК 7 · Али".
QString ShiftPay::placeLine() const
{
    QStringList parts;
    if (!where.isEmpty())
        parts << where;
    if (hasPc())
        parts << QStringLiteral("ПК ") + pcText();
    if (!guest.isEmpty())
        parts << guest;
    if (!who.isEmpty())
        parts << who;
    if (beforeOpen)
        parts << QStringLiteral("до открытия смены");
    return parts.join(QStringLiteral(" · "));
}

ExchangeRow ShiftPay::exchangeRow() const
{
    ExchangeRow row;
    row.time = time;
    row.amount = amount;
    row.what = what;
    for (const Line &l : lines)
        row.lines << ExchangeRow::Line{l.name, l.qty, l.amount};
    return row;
}

// Strict where a wrong value would do harm, lenient elsewhere: a missing sum or a malformed ids
// throws, while an odd pc is dropped.
ShiftPay ShiftPay::fromJson(const JsonReader &r)
{
    ShiftPay row;
    row.key = r.text("key");
    // Absent or null ids leave an empty array; any other non-list throws with the row's path. The
    // elements aren't looked at, since markBody sends them back as they came.
    const QJsonValue ids = r.object().value(QStringLiteral("ids"));
    if (ids.isArray())
        row.ids = ids.toArray();
    else if (!ids.isUndefined() && !ids.isNull())
        throw TypeError(r.path() + QStringLiteral(".ids: не список"));
    row.time = r.text("time");
    row.what = r.text("what");
    row.where = r.text("where");
    row.src = r.text("src");
    // Kept as raw JSON so a mark can return it as the same number or text. For any other type the
    // field keeps its default, null, which hasPc() counts as no PC.
    const QJsonValue pc = r.object().value(QStringLiteral("pc"));
    if (pc.isString() || pc.isDouble())
        row.pc = pc;
    row.guest = r.text("guest");
    row.who = r.text("who");
    // A payment's sum is always sent: a row never shows a missing one as ₸ 0.
    row.amount = r.requiredMoney("amount");
    row.pay = r.text("pay");
    row.method = r.text("method");
    row.kind = r.text("kind");
    row.nonMoney = r.optText("nonMoney");
    row.out = r.flag("out");
    row.outMark = r.optText("outMark");
    row.mark = r.text("mark");
    row.markable = r.flag("markable");
    row.beforeOpen = r.flag("beforeOpen");
    for (const JsonReader &l : r.objects("lines"))
        row.lines << Line{l.text("name"), l.integer("qty"), l.money("amount")};
    // An exchange adds up what it takes back of the lines.
    JsonReader::checkSummable(row.lines, [](const Line &l) { return l.amount; }, r.path() + QStringLiteral(".lines"));
    return row;
}

// One malformed row throws and fails the whole history, so a partly read list is never returned.
ShiftHistory ShiftHistory::fromJson(const QJsonValue &answer)
{
    const JsonReader r = JsonReader::answer(answer, kPath);
    ShiftHistory h;
    h.number = r.requiredInteger("number");
    // Without tiles the figures stay at their zero defaults, and without compReasons the list
    // stays empty.
    if (const auto tiles = r.optObject("tiles")) {
        h.tiles.count = tiles->moneyOrZero("count");
        h.tiles.cash = tiles->moneyOrZero("CASH");
        h.tiles.bank = tiles->moneyOrZero("BANK");
        h.tiles.pos = tiles->moneyOrZero("POS");
        h.tiles.nonMoney = tiles->moneyOrZero("nonMoney");
        h.tiles.unmarkedOuts = tiles->moneyOrZero("unmarkedOuts");
    }
    for (const JsonReader &row : r.objects("rows"))
        h.rows << ShiftPay::fromJson(row);
    if (const auto reasons = r.optObject("compReasons"))
        for (const QString &code : reasons->keys())
            h.compReasons.append({code, reasons->text(code)});
    return h;
}

Provider<ShiftHistory> &shiftHistoryProvider()
{
    // The fixed key makes every call within one scope reach the same provider. The loading
    // coroutine is a lambda without captures, so nothing it uses can die while it is suspended;
    // kPath lives as long as the program.
    Provider<ShiftHistory> &p = scopeFamily<QString, ShiftHistory>([](const QString &) {
                                    return []() -> QCoro::Task<ShiftHistory> {
                                        co_return ShiftHistory::fromJson(co_await apiProvider().get(kPath));
                                    };
                                }).get(QString());
    followShiftReads(p);
    return p;
}

namespace ShiftPays {

const Labels &payFilters()
{
    static const Labels table{
        {PayFilter::all, QStringLiteral("Все")},
        {PayMethod::cash, payMethodLabel(PayMethod::cash, PayLabel::Chip)},
        {PayMethod::bank, payMethodLabel(PayMethod::bank, PayLabel::Chip)},
        {PayMethod::pos, payMethodLabel(PayMethod::pos, PayLabel::Chip)},
        {PayFilter::none, QStringLiteral("Не деньги")},  {PayFilter::owner, QStringLiteral("Директор")},
        {PayFilter::treat, QStringLiteral("Угощения")},  {PayFilter::debt, QStringLiteral("Долги")},
    };
    return table;
}

const Labels &places()
{
    static const Labels table{
        {PaySrc::all, QStringLiteral("Все места")},
        {PaySrc::admin, QStringLiteral("Касса")},
        {PaySrc::pc, QStringLiteral("Компьютер")},
        {PaySrc::phone, QStringLiteral("Телефон")},
    };
    return table;
}

// The filters overlap on purpose of the data: a sale marked "comp" passes both "none" and "treat"
// but no method filter. An empty optional never equals a text, so unmarked rows fail those
// comparisons.
bool payOk(const ShiftPay &row, const QString &filter)
{
    if (filter == PayMethod::cash || filter == PayMethod::bank || filter == PayMethod::pos)
        return !row.nonMoney && !row.out && row.method == filter;
    // The exact opposite of the first two conditions above: a row that is refused by every method
    // filter for not being money is found here.
    if (filter == PayFilter::none)
        return row.nonMoney || row.out;
    if (filter == PayFilter::owner)
        return row.nonMoney == MarkType::owner || row.outMark == MarkType::owner;
    if (filter == PayFilter::treat)
        return row.nonMoney == MarkType::treat || row.nonMoney == MarkType::comp;
    // Holds both sides of a debt: rows whose kind is debt, and payments marked to be paid later.
    if (filter == PayFilter::debt)
        return row.kind == PayKind::debt || row.nonMoney == MarkType::later;
    // PayFilter::all ends here, and so does any unknown key, which therefore hides nothing.
    return true;
}

bool placeOk(const ShiftPay &row, const QString &place)
{
    return place == PaySrc::all || row.src == place;
}

QList<ShiftPay> shown(const QList<ShiftPay> &rows, const QString &filter, const QString &place)
{
    QList<ShiftPay> out;
    for (const ShiftPay &row : rows)
        if (payOk(row, filter) && placeOk(row, place))
            out << row;
    return out;
}

// Marking follows the back end's flag alone. A bar sale of 900 without lines can be refunded but
// not exchanged, because an exchange needs lines to take back.
Actions actions(const ShiftPay &row)
{
    const bool money = !row.nonMoney;
    return {.mark = row.markable,
            .exchange = row.kind == PayKind::bar && money && !row.lines.isEmpty(),
            .refund = row.amount > 0 && money && !row.out};
}

QString refundPart(const ShiftPay &row)
{
    return row.kind == PayKind::bar ? QStringLiteral("bar") : QStringLiteral("time");
}

} // namespace ShiftPays

namespace Marks {

// The key "sale" is in both lists under different labels: an ordinary sale for a payment, not
// marked yet for a cash-out.
const Labels &types(bool out)
{
    static const Labels pays{
        {MarkType::sale, QStringLiteral("Обычная продажа")},
        {MarkType::comp, QStringLiteral("Компенсация гостю")},
        {MarkType::owner, QStringLiteral("Взял директор")},
        {MarkType::later, QStringLiteral("Оплатит позже (в счёт)")},
        {MarkType::paid, QStringLiteral("Уже оплачено раньше")},
        {MarkType::method, QStringLiteral("Другой способ оплаты")},
    };
    static const Labels outs{
        {MarkType::sale, QStringLiteral("Не отмечено")},
        {MarkType::owner, QStringLiteral("Взял директор")},
        {MarkType::expense, QStringLiteral("Расход клуба")},
        {MarkType::other, QStringLiteral("Другое")},
    };
    return out ? outs : pays;
}

const Labels &methods()
{
    static const Labels table{
        {PayMethod::cash, QStringLiteral("Наличные")},
        {PayMethod::bank, QStringLiteral("Kaspi")},
        {PayMethod::pos, QStringLiteral("POS")},
        {PayMethod::freedom, QStringLiteral("Freedom")},
    };
    return table;
}

QString typeOf(const ShiftPay &row)
{
    if (row.nonMoney)
        return *row.nonMoney;
    // Compares with the back end's display text, so a change of that wording would make such
    // payments open as "sale".
    if (row.mark == MarkType::methodChanged)
        return MarkType::method;
    return MarkType::sale;
}

// An unmarked cash-out opens on "owner", a type for which markCheck demands a note, so the preset
// can't be sent without an explanation.
QString initialType(const ShiftPay &row)
{
    if (row.out)
        return row.outMark.value_or(MarkType::owner);
    return typeOf(row);
}

QStringList takers(const QList<Employee> &staff)
{
    QStringList names;
    for (const Employee &e : staff)
        if ((e.role == Role::owner || e.role == Role::manager) && e.activeStatus())
            names << e.name;
    return names;
}

QString explain(const QString &type)
{
    if (type == MarkType::sale)
        return QStringLiteral("Обычная оплата — деньги смены.");
    if (type == MarkType::later)
        return QStringLiteral("Сумма уйдёт в счёт гостя и не будет считаться деньгами смены, пока счёт не оплатят.");
    if (type == MarkType::method)
        return QStringLiteral("Сумма перейдёт в выбранный способ оплаты.");
    // Reached by each type not named above, among them comp, owner, paid and a cash-out's expense
    // and other.
    return QStringLiteral("Сумма не считается деньгами смены и попадёт в «Не деньги».");
}

} // namespace Marks

// The second argument of a refusal names the field at fault. Texts are trimmed first, so spaces
// alone count as empty.
std::optional<Refusal> markCheck(const MarkDraft &d)
{
    const QString note = d.note.trimmed();
    if (d.type == MarkType::comp && !d.reason)
        return Refusal(QStringLiteral("Выберите причину"), QStringLiteral("reason"));
    if (d.type == MarkType::method && !d.method)
        return Refusal(QStringLiteral("Выберите способ"), QStringLiteral("method"));
    // "sale" is exempt because for a cash-out it means not marked, so there is nothing to explain.
    if (d.row.out && d.type != MarkType::sale && note.isEmpty())
        return Refusal(QStringLiteral("Напишите, на что взяли деньги"), QStringLiteral("note"));
    if (d.type == MarkType::paid && note.isEmpty())
        return Refusal(QStringLiteral("Напишите, за что уже заплатили — например, «заказал по QR Ред-Булл Жёлтый, "
                                      "выдали Классик»"),
                       QStringLiteral("note"));
    // A chosen bill already says who owes the money; a guest's name is needed only without one.
    if (d.type == MarkType::later && !d.tabId && d.guest.trimmed().isEmpty())
        return Refusal(QStringLiteral("Укажите гостя"), QStringLiteral("guest"));
    return std::nullopt;
}

QJsonObject markBody(const MarkDraft &d)
{
    QJsonObject body{{QStringLiteral("ids"), d.row.ids}, {QStringLiteral("type"), d.type}};
    if (d.type == MarkType::comp && d.reason)
        body.insert(QStringLiteral("reason"), *d.reason);
    if (d.type == MarkType::method && d.method)
        body.insert(QStringLiteral("method"), *d.method);
    const QString note = d.note.trimmed();
    if (!note.isEmpty())
        body.insert(QStringLiteral("note"), note);
    // A cash-out marked "owner" never carries who, even if the draft holds a name.
    if (d.type == MarkType::owner && !d.row.out && d.who)
        body.insert(QStringLiteral("who"), *d.who);
    if (d.type == MarkType::comp && d.reason == MarkType::pcBroken) {
        body.insert(QStringLiteral("pcFrom"), d.pcFrom.trimmed());
        body.insert(QStringLiteral("pcTo"), d.pcTo.trimmed());
    }
    if (d.type == MarkType::later) {
        if (d.tabId) {
            // The id is held as text but sent as a number when it reads as one: "42" goes out as
            // 42, while "a42" goes out unchanged as text.
            bool number = false;
            const qint64 id = d.tabId->toLongLong(&number);
            body.insert(QStringLiteral("tabId"), number ? QJsonValue(id) : QJsonValue(*d.tabId));
        } else {
            // With no bill chosen the guest is described instead. Phone and PC are added only when
            // known, so the back end gets no empty values for them.
            body.insert(QStringLiteral("guest"), d.guest.trimmed());
            const QString phone = d.phone.trimmed();
            if (!phone.isEmpty())
                body.insert(QStringLiteral("phone"), phone);
            if (d.row.hasPc())
                body.insert(QStringLiteral("pcId"), d.row.pc);
        }
    }
    return body;
}

// Takes the draft by value because the coroutine may outlive the caller's object. If the post
// throws, nothing below it runs and the shown data stays as it was.
QCoro::Task<> postMark(MarkDraft draft)
{
    const QJsonObject body = markBody(draft);
    co_await apiProvider().post(QStringLiteral("/api/cash/mark"), body);
    shiftHistoryProvider().invalidate();
    tabsProvider().invalidate();
    co_await shiftController().refresh();
}
