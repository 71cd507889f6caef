// Hostile answers through every typed reader: wrong types, null, missing
// keys, huge and fractional numbers, numbers sent as text and nested garbage.
// Each either reads to the right figure or fails with a clear error that
// names the field; none crashes and none reads a wrong figure.

#include <QTest>

#include "core/data/bar.h"
#include "core/data/bills.h"
#include "core/data/hall.h"
#include "core/data/history.h"
#include "core/data/redzone.h"
#include "core/data/shift_state.h"
#include "core/data/staff.h"
#include "core/errors.h"
#include "core/formats.h"
#include "core/json_reader.h"
#include "core/settings.h"
#include "support/read_figure.h"

namespace {

// The answer as the server's text (so 1e300, -0 and 2^63 arrive as sent).
QJsonValue parsed(const QByteArray &text)
{
    // The text is wrapped in a list so that a bare value such as null or "ok" can be parsed as
    // well as an object; the first element is then the answer itself.
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson("[" + text + "]", &error);
    // A typing error in a table must stop the run. Otherwise the readers would be given an
    // undefined value and their error could pass for the expected one.
    if (error.error != QJsonParseError::NoError)
        qFatal("bad test JSON: %s", text.constData());
    return doc.array().at(0);
}

// One figure each reader yields, as text: what a screen would show.
QString figure(const QString &reader, const QJsonValue &answer)
{
    // Each branch takes the answer through one typed reader and reduces it to a short text.
    // Nothing is caught here: a TypeError thrown by a reader goes up to the caller, which compares
    // the field it names.
    if (reader == QLatin1String("shift"))
    {
        // A figure left out is unknown: a dash, never 0.
        const auto cash = ShiftState::fromJson(answer).cash();
        return cash ? QString::number(*cash) : QStringLiteral("—");
    }
    // Reads the same answer as "shift", but the amount under one key of byMethod, to cover figures
    // whose names come from the answer.
    if (reader == QLatin1String("summary"))
        return QString::number(ShiftState::fromJson(answer).summary.methodAmount(QStringLiteral("CASH")));
    if (reader == QLatin1String("settings"))
        return QString::number(ClubSettings::fromJson(answer).defaultOpeningCash);
    // Shows two counts, the PCs in use and those listed under "clean", so one row can check both
    // collections.
    if (reader == QLatin1String("hall")) {
        const HallState h = HallState::fromJson(answer);
        return QString::number(h.busy.size()) + QLatin1Char('/') + QString::number(h.cleanCount);
    }
    // Only the first open bill is shown, as "pcId:total"; a dash means the list was empty.
    if (reader == QLatin1String("bills")) {
        const BillsState b = BillsState::fromJson(answer);
        return b.open.isEmpty() ? QStringLiteral("-") : b.open.first().pcId + QLatin1Char(':') + QString::number(b.open.first().total);
    }
    if (reader == QLatin1String("redzone"))
        return QString::number(RedzoneState::owed(RedzoneState::fromJson(answer).open()));
    // The lounge part is optional, and a dash tells its absence from a punched sum of 0.
    if (reader == QLatin1String("bar")) {
        const BarShiftState b = BarShiftState::fromJson(answer);
        return b.lounge ? QString::number(b.lounge->punched) : QStringLiteral("-");
    }
    // The path is passed in because the reader needs a name for the answer as a whole when its top
    // level is wrong. An empty list and a first sum that reads as 0 both give "0" here.
    if (reader == QLatin1String("history")) {
        const BonusHistory h = BonusHistory::fromJson(answer, QStringLiteral("/api/cash/bonus"));
        return h.list.isEmpty() ? QStringLiteral("0") : QString::number(h.list.first().sum);
    }
    if (reader == QLatin1String("staff")) {
        const QList<StaffMember> s = StaffMember::listFromJson(answer);
        return s.isEmpty() ? QStringLiteral("-") : QString::number(s.first().id);
    }
    // Goes to JsonReader directly, with a made-up path, to test lists of whole numbers apart from
    // any screen's data.
    if (reader == QLatin1String("ids")) {
        QStringList ids;
        for (const qint64 id : JsonReader::answer(answer, QStringLiteral("/api/x")).object("file").integers("fileIds"))
            ids << QString::number(id);
        return ids.join(QLatin1Char(','));
    }
    // The brackets make an empty list visible as "[]" instead of an empty text.
    if (reader == QLatin1String("texts"))
        return QLatin1Char('[') + JsonReader::answer(answer, QStringLiteral("/api/x")).object("card").texts("specs").join(u',')
               + QLatin1Char(']');
    if (reader == QLatin1String("close"))
        return QString::number(ShiftCloseResult::fromJson(answer).diff);
    if (reader == QLatin1String("owner"))
        return RedzoneState::fromJson(answer).isOwner ? QStringLiteral("yes") : QStringLiteral("no");
    // Reached only through a reader name mistyped in a table; qFatal() does not return, so no
    // value is needed after it.
    qFatal("unknown reader");
}

} // namespace

// A table row names a reader, the JSON text and the expected outcome. parsed() turns the text into
// a value, figure() runs the reader on it, and checkFigure() compares either the text produced or
// the field named by the error. Later tests call JsonReader and ShiftSummary directly, for the
// places where a lenient read and a strict one must differ. The tests share no state, so their
// order does not matter.
class TestJsonReader : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void hostileShapes_data()
    {
        QTest::addColumn<QString>("reader");
        // Rows must wrap the JSON in QByteArray: Qt Test stores a bare literal as QString, which
        // would not match this column's type.
        QTest::addColumn<QByteArray>("answer");
        // Either the figure read, or "error:" and the field the message names.
        QTest::addColumn<QString>("expected");

        // Whole numbers: exact, within ±2^53, -0 is 0.
        QTest::newRow("shift: empty answer") << "shift" << QByteArray("{}") << "—";
        // A null parent reads like a missing one, so the figure inside it is unknown and shows as
        // a dash.
        QTest::newRow("shift: null summary") << "shift" << QByteArray(R"({"summary":null})") << "—";
        QTest::newRow("shift: null figure") << "shift" << QByteArray(R"({"summary":{"expectedCash":null}})") << "—";
        // Negative zero must show as plain "0", whether it is written as a whole number or, in the
        // next row, with a fraction part.
        QTest::newRow("shift: -0") << "shift" << QByteArray(R"({"summary":{"expectedCash":-0}})") << "0";
        QTest::newRow("shift: -0.0") << "shift" << QByteArray(R"({"summary":{"expectedCash":-0.0}})") << "0";
        // The largest accepted value, 2^53 = 9007199254740992: the bound itself is included.
        QTest::newRow("shift: 2^53") << "shift" << QByteArray(R"({"summary":{"expectedCash":9007199254740992}})")
                                     << "9007199254740992";
        QTest::newRow("shift: negative") << "shift" << QByteArray(R"({"summary":{"expectedCash":-1500}})") << "-1500";
        // A double cannot hold this number and rounds it to 9007199254740992, the value accepted
        // just above. Reading it through a double would show a figure that is off by one without
        // any error, so it has to be refused.
        QTest::newRow("shift: 2^53 + 1") << "shift" << QByteArray(R"({"summary":{"expectedCash":9007199254740993}})")
                                         << "error:summary.expectedCash";
        // One more than the largest qint64, so it cannot be held as a whole number in 64 bits at
        // all.
        QTest::newRow("shift: 2^63") << "shift" << QByteArray(R"({"summary":{"expectedCash":9223372036854775808}})")
                                     << "error:summary.expectedCash";
        // A valid JSON number, but far outside qint64; converting such a double in C++ is
        // undefined, so the range has to be checked before the conversion.
        QTest::newRow("shift: 1e300") << "shift" << QByteArray(R"({"summary":{"expectedCash":1e300}})")
                                      << "error:summary.expectedCash";
        QTest::newRow("shift: -1e300") << "shift" << QByteArray(R"({"summary":{"expectedCash":-1e300}})")
                                       << "error:summary.expectedCash";
        // A fraction is refused, not rounded: neither 12 nor 13 is what the server sent.
        QTest::newRow("shift: fraction") << "shift" << QByteArray(R"({"summary":{"expectedCash":12.5}})")
                                         << "error:summary.expectedCash";
        // Text is not converted even when it holds a clean number, so a change of type on the
        // server is noticed at once.
        QTest::newRow("shift: number as text") << "shift" << QByteArray(R"({"summary":{"expectedCash":"62000"}})")
                                               << "error:summary.expectedCash";
        QTest::newRow("shift: bool figure") << "shift" << QByteArray(R"({"summary":{"expectedCash":true}})")
                                            << "error:summary.expectedCash";
        // The error names the level at which the shape broke: the summary itself is wrong here, so
        // expectedCash is not mentioned.
        QTest::newRow("shift: summary a list") << "shift" << QByteArray(R"({"summary":[1]})") << "error:summary";
        QTest::newRow("shift: allowedOps a map") << "shift" << QByteArray(R"({"allowedOps":{"x":1}})") << "error:allowedOps";
        // List entries are named by index, counted from 0, and a field inside an entry is added
        // after a dot, as in the next row.
        QTest::newRow("shift: op not a map") << "shift" << QByteArray(R"({"allowedOps":[5]})") << "error:allowedOps[0]";
        QTest::newRow("shift: op label a number") << "shift" << QByteArray(R"({"allowedOps":[{"type":"X","label":5}]})")
                                                  << "error:allowedOps[0].label";
        QTest::newRow("shift: shift a number") << "shift" << QByteArray(R"({"shift":5})") << "error:shift";
        QTest::newRow("shift: team slot a text") << "shift" << QByteArray(R"({"shift":{"team":{"cashier":"Алия"}}})")
                                                 << "error:shift.team.cashier";
        QTest::newRow("shift: opening cash as text") << "shift" << QByteArray(R"({"shift":{"openingCash":"20000"}})")
                                                     << "error:shift.openingCash";
        QTest::newRow("shift: ops amount nested") << "shift" << QByteArray(R"({"ops":[{"id":1,"amount":{"v":5}}]})")
                                                  << "error:ops[0].amount";
        // With the top level wrong there is no field to name, so the message carries the request
        // path.
        QTest::newRow("shift: a list") << "shift" << QByteArray("[]") << "error:/api/shift/current";
        QTest::newRow("shift: a text") << "shift" << QByteArray(R"("ok")") << "error:/api/shift/current";
        // Null is allowed for a field but not for the whole answer: {} reads as a shift with
        // unknown figures, while null is an error.
        QTest::newRow("shift: null") << "shift" << QByteArray("null") << "error:/api/shift/current";
        QTest::newRow("summary: method as a list") << "summary" << QByteArray(R"({"summary":{"byMethod":{"CASH":[1]}}})")
                                                   << "error:summary.byMethod.CASH";
        QTest::newRow("summary: method 2^63") << "summary"
                                              << QByteArray(R"({"summary":{"byMethod":{"CASH":9223372036854775808}}})")
                                              << "error:summary.byMethod.CASH";
        // A good value through the same path, which shows that the two errors above come from the
        // values and not from the route to them.
        QTest::newRow("summary: method read") << "summary" << QByteArray(R"({"summary":{"byMethod":{"CASH":86500}}})")
                                              << "86500";

        QTest::newRow("settings: cash as text") << "settings" << QByteArray(R"({"defaultOpeningCash":"15000"})")
                                                << "error:defaultOpeningCash";
        QTest::newRow("settings: minutes 1e300") << "settings" << QByteArray(R"({"autoLogoutMinutes":1e300})")
                                                 << "error:autoLogoutMinutes";
        // Here text is an error, not false: "no" taken as a switch could be read either way. The
        // owner flag further down follows a different rule.
        QTest::newRow("settings: switch as text") << "settings" << QByteArray(R"({"accEnabled":"no"})")
                                                  << "error:accEnabled";
        // Only a false switches a method off, whatever else "methods" holds.
        QTest::newRow("settings: methods garbage") << "settings" << QByteArray(R"({"methods":[1],"defaultOpeningCash":5})")
                                                   << "5";

        // PCs are keyed by number written as text, so a key that is not a number is refused even
        // though its entry is a proper map.
        QTest::newRow("hall: PC key not a number") << "hall" << QByteArray(R"({"live":{"busy":{"x":{}}}})")
                                                   << "error:live.busy.x";
        QTest::newRow("hall: PC entry a number") << "hall" << QByteArray(R"({"live":{"busy":{"3":5}}})")
                                                 << "error:live.busy.3";
        QTest::newRow("hall: minutes as text") << "hall" << QByteArray(R"({"live":{"busy":{"3":{"leftMin":"5"}}}})")
                                               << "error:live.busy.3.leftMin";
        // An empty map is still not a list; it must not pass for "nothing to clean".
        QTest::newRow("hall: clean a map") << "hall" << QByteArray(R"({"clean":{}})") << "error:clean";
        // Two busy PCs and two to clean give "2/2". PC 12 has an empty entry and still counts as
        // busy, so the minutes are optional.
        QTest::newRow("hall: read") << "hall"
                                    << QByteArray(R"({"live":{"ok":true,"busy":{"3":{"leftMin":-0},"12":{}}},"clean":[{"n":4},{"n":7}]})")
                                    << "2/2";

        QTest::newRow("bills: total as text") << "bills" << QByteArray(R"({"open":[{"id":1,"bill":{"total":"3500"}}]})")
                                              << "error:open[0].bill.total";
        // The inner total is null, so the bill's outer total, 99, is used. The inner 0 for minutes
        // is a proper value and causes no error. The numeric pcId 12 comes out as text.
        QTest::newRow("bills: null inner total falls back") << "bills"
                                                            << QByteArray(R"({"open":[{"id":1,"pcId":12,"bill":{"total":null,"minutes":0},"total":99,"deposit":0,"part":0,"due":99}]})")
                                                            << "12:99";
        QTest::newRow("bills: PC as a map") << "bills" << QByteArray(R"({"open":[{"id":1,"pcId":{}}]})")
                                            << "error:open[0].pcId";
        // A map with number-like keys is not accepted in place of a list.
        QTest::newRow("bills: open a map") << "bills" << QByteArray(R"({"open":{"1":{}}})") << "error:open";

        QTest::newRow("redzone: owed 1e300") << "redzone" << QByteArray(R"({"debts":[{"status":"OPEN","left":1e300}]})")
                                             << "error:debts[0].left";
        // The status decides whether a debt counts, so a wrong type there must fail; skipping the
        // debt would lower the sum owed without notice.
        QTest::newRow("redzone: status a number") << "redzone" << QByteArray(R"({"debts":[{"status":1,"left":5}]})")
                                                  << "error:debts[0].status";
        // The paid debt still has 900 in "left", and the result is 4 500 rather than 5 400: the
        // status decides, not the remainder.
        QTest::newRow("redzone: only open ones owe") << "redzone"
                                                     << QByteArray(R"({"debts":[{"status":"OPEN","amount":4500,"paid":0,"left":4500},{"status":"PAID","amount":900,"paid":900,"left":900}]})")
                                                     << "4500";

        QTest::newRow("bar: punched a flag") << "bar" << QByteArray(R"({"lounge":{"punched":true}})") << "error:lounge.punched";
        QTest::newRow("bar: lounge a list") << "bar" << QByteArray(R"({"lounge":[]})") << "error:lounge";
        // Null means there is no lounge part, which is a normal state; the list in the row above
        // is a wrong shape and an error.
        QTest::newRow("bar: no lounge") << "bar" << QByteArray(R"({"lounge":null})") << "-";

        // A bonus sum that is not a number shows as ₸ 0.
        QTest::newRow("history: sum as text") << "history" << QByteArray(R"({"bonus":{"list":[{"sum":"500"}]}})")
                                              << "0";
        // The leniency covers the sum only: an entry that is not a map at all still fails the
        // answer.
        QTest::newRow("history: entry garbage") << "history" << QByteArray(R"({"bonus":{"list":[[1,2]]}})")
                                                << "error:bonus.list[0]";
        QTest::newRow("history: no list") << "history" << QByteArray(R"({"bonus":{"list":null}})") << "0";
        // The name in the error is the path figure() passed to fromJson().
        QTest::newRow("history: a list") << "history" << QByteArray("[]") << "error:/api/cash/bonus";

        QTest::newRow("staff: id as text") << "staff" << QByteArray(R"({"staff":[{"id":"4"}]})") << "error:staff[0].id";
        // Unlike the figures above, an id is required, so its absence is an error just like a
        // wrong type; a default of 0 would merge different people into one.
        QTest::newRow("staff: no id") << "staff" << QByteArray(R"({"staff":[{"name":"Алия"}]})") << "error:staff[0].id";
        QTest::newRow("staff: id -0") << "staff" << QByteArray(R"({"staff":[{"id":-0,"name":"Алия"}]})") << "0";

        // The whole-number rules hold inside lists as well: −0 becomes 0 and 2^53 is still
        // accepted.
        QTest::newRow("ids: read") << "ids" << QByteArray(R"({"file":{"fileIds":[7,-0,9007199254740992]}})")
                                   << "7,0,9007199254740992";
        // A null list reads as an empty one, and joining no ids gives an empty text.
        QTest::newRow("ids: absent and null") << "ids" << QByteArray(R"({"file":{"fileIds":null}})") << "";
        QTest::newRow("ids: a map") << "ids" << QByteArray(R"({"file":{"fileIds":{"a":1}}})") << "error:file.fileIds";
        // One bad entry fails the whole list, and its index is named. Dropping it would return a
        // shorter list that looks complete.
        QTest::newRow("ids: a text id") << "ids" << QByteArray(R"({"file":{"fileIds":[1,"2"]}})") << "error:file.fileIds[1]";
        QTest::newRow("ids: a fraction") << "ids" << QByteArray(R"({"file":{"fileIds":[1.5]}})") << "error:file.fileIds[0]";

        QTest::newRow("texts: absent") << "texts" << QByteArray(R"({"card":{}})") << "[]";
        // Null and a missing key both read as an empty list, while a single text, two rows below,
        // is not taken as a list of one.
        QTest::newRow("texts: null") << "texts" << QByteArray(R"({"card":{"specs":null}})") << "[]";
        QTest::newRow("texts: read") << "texts" << QByteArray(R"({"card":{"specs":["ПК","свет"]}})") << "[ПК,свет]";
        QTest::newRow("texts: a text") << "texts" << QByteArray(R"({"card":{"specs":"ПК"}})") << "error:card.specs";
        // The number is not turned into the text "2": the strictness works in both directions.
        QTest::newRow("texts: a number in it") << "texts" << QByteArray(R"({"card":{"specs":["ПК",2]}})")
                                               << "error:card.specs[1]";

        QTest::newRow("close: read") << "close" << QByteArray(R"({"diff":-300,"number":41})") << "-300";
        // Cut to a whole number, −0.5 would become 0 and the shift would seem to balance, so the
        // fraction has to be an error.
        QTest::newRow("close: diff fraction") << "close" << QByteArray(R"({"diff":-0.5})") << "error:diff";
        QTest::newRow("close: not a map") << "close" << QByteArray("[]") << "error:/api/shift/close";

        // A flag read only for true: nothing else, of any type, grants it or fails the answer.
        QTest::newRow("owner: true") << "owner" << QByteArray(R"({"isOwner":true})") << "yes";
        QTest::newRow("owner: false") << "owner" << QByteArray(R"({"isOwner":false})") << "no";
        QTest::newRow("owner: absent") << "owner" << QByteArray("{}") << "no";
        QTest::newRow("owner: null") << "owner" << QByteArray(R"({"isOwner":null})") << "no";
        // Neither the text "true" nor the number 1 counts as true, and the answer is still read,
        // with the owner's rights simply not given.
        QTest::newRow("owner: text true") << "owner" << QByteArray(R"({"isOwner":"true"})") << "no";
        QTest::newRow("owner: one") << "owner" << QByteArray(R"({"isOwner":1})") << "no";
        QTest::newRow("owner: a map") << "owner" << QByteArray(R"({"isOwner":{"v":true}})") << "no";
    }
    void hostileShapes()
    {
        QFETCH(QString, reader);
        QFETCH(QByteArray, answer);
        QFETCH(QString, expected);
        // The read is passed as a lambda so that a throw happens inside checkFigure(), where it
        // can be compared, and not while its arguments are being evaluated.
        checkFigure([&] { return figure(reader, parsed(answer)); }, expected);
    }

    // The non-money rows read a non-number as nothing to show, as documented,
    // but a number there is still read exactly.
    void nonMoneyRowsAreLenientOnlyAboutNonNumbers()
    {
        // Builds the smallest summary with one nonMoney row and puts the given value in its
        // amount, so each check below differs only in that value.
        const auto summary = [](const QJsonValue &amount) {
            return ShiftSummary::fromJson(JsonReader(QJsonObject{
                {"nonMoney", QJsonObject{{"paid", QJsonObject{{"amount", amount}, {"count", 1}}}}}}));
        };
        // The text "700" reads as 0 here, whereas the same kind of value in summary.expectedCash
        // is an error.
        QCOMPARE(summary("700").paid.amount, 0);
        QCOMPARE(summary(QJsonObject{}).paid.amount, 0);
        QCOMPARE(summary(700).paid.amount, 700);
        // Once the value is a number, the strict rules return: one out of range or with a fraction
        // throws instead of turning into 0.
        QVERIFY_THROWS_EXCEPTION(TypeError, summary(1e300));
        QVERIFY_THROWS_EXCEPTION(TypeError, summary(0.5));
    }

    // Times are read once, into the club's wall clock (UTC + 5 h); what is
    // not a time reads as none, and another JSON type names the field.
    void timesReadIntoTheClubClock_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("shown"); // "HH:mm", empty for none
        // 04:05 UTC plus five hours is 09:05 at the club.
        QTest::newRow("UTC") << QByteArray(R"({"at":"2026-12-15T04:05:00Z"})") << "09:05";
        QTest::newRow("with milliseconds") << QByteArray(R"({"at":"2026-12-15T04:05:00.250Z"})") << "09:05";
        // The same moment, already written with the club's offset. The offset has to be honoured
        // before converting; adding five hours to the written digits would give 14:05.
        QTest::newRow("with an offset") << QByteArray(R"({"at":"2026-12-15T09:05:00+05:00"})") << "09:05";
        QTest::newRow("absent") << QByteArray("{}") << "";
        QTest::newRow("null") << QByteArray(R"({"at":null})") << "";
        // Text that cannot be read as a time gives none and does not fail the answer; only another
        // JSON type does, and only in the strict read.
        QTest::newRow("not a time") << QByteArray(R"({"at":"вчера"})") << "";
        QTest::newRow("empty") << QByteArray(R"({"at":""})") << "";
    }
    void timesReadIntoTheClubClock()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, shown);
        const JsonReader r = JsonReader::answer(parsed(answer), QStringLiteral("row"));
        // time() and timeOrNone() must agree on each row of this table: a missing, null or text
        // value gives the same result in both. They part only on other JSON types, which the tests
        // further down cover.
        QCOMPARE(hhmm(r.time("at")), shown);
        QCOMPARE(hhmm(r.timeOrNone("at")), shown);
    }
    // The lenient read takes any other JSON type as no time at all.
    void looseTimesOfAnotherTypeReadAsNone()
    {
        // A number, a map, a flag and a list: one of each JSON type that is neither text nor null.
        for (const char *text : {R"({"at":5})", R"({"at":{"h":9}})", R"({"at":true})", R"({"at":["09:05"]})"}) {
            const JsonReader r = JsonReader::answer(parsed(text), QStringLiteral("row"));
            // The loop has no row names, so the JSON text is passed as the message to show which
            // case failed.
            QVERIFY2(!r.timeOrNone("at").isValid(), text);
        }
    }
    // Instants (a booking's start, a seat's) are kept in UTC, whatever
    // offset the answer wrote them with.
    void instantsReadAsUtc_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("utc"); // ISO, empty for none
        QTest::newRow("UTC") << QByteArray(R"({"at":"2026-12-15T04:05:00Z"})") << "2026-12-15T04:05:00Z";
        // The expected text has no milliseconds because Qt::ISODate does not print them; this row
        // checks that such a text is accepted, not that the fraction is kept.
        QTest::newRow("with milliseconds") << QByteArray(R"({"at":"2026-12-15T04:05:00.250Z"})")
                                           << "2026-12-15T04:05:00Z";
        // 09:05 at +05:00 is 04:05 UTC, so the row expects the same instant as the first.
        QTest::newRow("with an offset") << QByteArray(R"({"at":"2026-12-15T09:05:00+05:00"})") << "2026-12-15T04:05:00Z";
        QTest::newRow("absent") << QByteArray("{}") << "";
        QTest::newRow("not a time") << QByteArray(R"({"at":"вчера"})") << "";
    }
    void instantsReadAsUtc()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, utc);
        const QDateTime at = JsonReader::answer(parsed(answer), QStringLiteral("row")).instant("at");
        QCOMPARE(at.isValid() ? at.toUTC().toString(Qt::ISODate) : QString(), utc);
        // The comparison above converts to UTC itself and would hide an instant kept in another
        // zone, so the stored time spec is checked separately.
        if (at.isValid())
            QCOMPARE(at.timeSpec(), Qt::UTC);
        // instant() is strict about the type, as time() is: a number throws, while text that is no
        // time, as in the table, gives an invalid value.
        QVERIFY_THROWS_EXCEPTION(TypeError, JsonReader::answer(parsed(R"({"at":5})"), QStringLiteral("row")).instant("at"));
    }
    void timeOfAnotherTypeNamesTheField()
    {
        const JsonReader r = JsonReader::answer(parsed(R"({"at":{"h":9}})"), QStringLiteral("row"));
        // Written out by hand because the message matters as well as the exception type: it has to
        // name the field and say that the value is not a time.
        try {
            r.time("at");
            // Reached only if the read returned, that is, if the map was accepted.
            QFAIL("an object read as a time");
        } catch (const TypeError &e) {
            // The exception carries its text as UTF-8 bytes, so it is decoded before the search
            // for the Cyrillic words; the raw message is shown on failure.
            QVERIFY2(QString::fromUtf8(e.what()).contains(QStringLiteral("at: не время")), e.what());
        }
    }
};

// Runs without creating an application object: the readers work on values in memory and need no
// event loop.
QTEST_APPLESS_MAIN(TestJsonReader)
#include "tst_json_reader.moc"
