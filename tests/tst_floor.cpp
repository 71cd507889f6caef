// The club floor's pure rules: the fixed plan and its lookups, how a seat is
// drawn, the time-left text, the booking helpers over the club's clock, the
// coming bookings' statuses, the tariff form's checks and body, the guest
// history's texts and the hall payload's reading.

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include "core/data/bookings.h"
#include "core/data/floor_plan.h"
#include "core/data/guest_history.h"
#include "core/data/hall.h"
#include "core/data/tariffs.h"
#include "core/data/time_sales.h"
#include "core/errors.h"
#include "core/theme.h"
#include "core/formats.h"

// Lets both structs travel through QVariant as columns of the seatStyle table. The macro
// specialises a Qt template, so it has to stand at global scope and before the first addColumn or
// QFETCH that names the type.
Q_DECLARE_METATYPE(SeatInputs)
Q_DECLARE_METATYPE(SeatStyle)

namespace {

// Both ends are included and the order is ascending: range(4, 13) gives ten numbers. When from is
// greater than to, the loop does not run and the list is empty.
QList<int> range(int from, int to)
{
    QList<int> out;
    for (int i = from; i <= to; ++i)
        out << i;
    return out;
}

// The inputs end in Z, so they are read as UTC. A text without a zone would be read in the
// machine's local time and toUTC would then shift it, making the result depend on where the tests
// run.
QDateTime utc(const QString &iso) { return QDateTime::fromString(iso, Qt::ISODate).toUTC(); }

} // namespace

// Qt Test calls the private slots in the order they are declared. A slot ending in _data fills a
// table, and the slot of the same name without the suffix then runs once per row, fetching the
// columns by name and exact type. Several slots share a name with the free function they check,
// hence the leading :: in those calls: without it the lookup would stop at the slot itself, which
// takes no arguments. The slots keep no state in the object, so one can be moved or run alone.
class TestFloor : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pcsOfZone_data()
    {
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QList<int>>("pcs");
        // QCOMPARE compares lists element by element, so the ascending order of the expected
        // numbers is part of the contract, whatever order the plan lists the seats in.
        QTest::newRow("arena, listed from 13 down") << "arena" << range(4, 13);
        QTest::newRow("common") << "common" << range(29, 43);
        QTest::newRow("bc4") << "bc4" << range(44, 48);
        QTest::newRow("duo") << "duo" << QList<int>{2, 3};
        // A zone without seats, an empty key and an unknown key give the same empty list, so a
        // caller cannot tell them apart by the result.
        QTest::newRow("a zone without seats") << "lounge" << QList<int>{};
        QTest::newRow("empty key") << "" << QList<int>{};
        QTest::newRow("unknown key") << "vip" << QList<int>{};
    }
    void pcsOfZone()
    {
        QFETCH(QString, zone);
        QFETCH(QList<int>, pcs);
        QCOMPARE(::pcsOfZone(zone), pcs);
    }

    void planHoldsEachPcOnce()
    {
        QSet<int> seen;
        for (const MapSeat &s : mapSeats()) {
            // Checked before the insert, since the set would swallow a duplicate silently. The
            // message names the PC that appears twice.
            QVERIFY2(!seen.contains(s.pc), qPrintable(QString::number(s.pc)));
            seen.insert(s.pc);
            QVERIFY(!zoneOfPc(s.pc).isEmpty());
        }
        // With duplicates ruled out above, this count means the plan has exactly 48 seats. Adding
        // a seat to the plan means changing this number and the lookup of 49 below.
        QCOMPARE(seen.size(), 48);
        QStringList rooms;
        for (const MapZone &z : pcRooms())
            rooms << z.key;
        // The order is compared too: bc4 comes before bc1, so sorting the rooms by key would break
        // this.
        QCOMPARE(rooms, (QStringList{"duo", "solo", "arena", "bc4", "bc1", "bc2", "bc3", "common"}));
        QCOMPARE(zoneOfPc(49), QString());
        QCOMPARE(zoneName(QStringLiteral("common")), QStringLiteral("COMMON ROOM"));
    }

    void seatStyle_data()
    {
        // SeatStyle is filled by position, so reordering its fields would silently change what
        // these rows mean. The last three flags are struck, bill dot and tappable, as the row
        // names show.
        QTest::addColumn<SeatInputs>("in");
        QTest::addColumn<SeatStyle>("style");
        // Built with the same helper the expected fills use, because QColor equality compares the
        // stored components and a hand-written alpha could round differently.
        const QColor green70 = Tl::alphaF(Tl::green, 0.7);
        SeatInputs free;
        QTest::newRow("free") << free << SeatStyle{Tl::alphaF(Tl::green, 0.18), green70, 1, Tl::white, false, false, true};
        // The two flags are mixed, not ranked: picked decides the fill and the text colour (bronze
        // and black instead of field and muted), while disabled still strikes the number and takes
        // the tap away.
        SeatInputs both;
        both.picked = both.disabled = true;
        QTest::newRow("picked and disabled: copper, black struck, no tap")
            << both << SeatStyle{Tl::bronze, green70, 1, Tl::black, true, false, false};
        SeatInputs disabled;
        disabled.disabled = true;
        QTest::newRow("disabled") << disabled << SeatStyle{Tl::field, green70, 1, Tl::muted, true, false, false};
        // Both flags ask for a width of 2, so the colour shows who won: white for the highlight,
        // where a booking alone gives sky. The fill still comes from the state colour at 0.18.
        SeatInputs lit;
        lit.highlight = lit.booked = true;
        lit.state = Tl::bronze;
        QTest::newRow("highlight wins over booked")
            << lit << SeatStyle{Tl::alphaF(Tl::bronze, 0.18), Tl::white, 2, Tl::white, false, false, true};
        SeatInputs booked;
        booked.booked = booked.dot = true;
        booked.state = Tl::amber;
        QTest::newRow("booked over the state fill, with a bill dot")
            << booked << SeatStyle{Tl::alphaF(Tl::amber, 0.18), Tl::sky, 2, Tl::white, false, true, true};
    }
    void seatStyle()
    {
        QFETCH(SeatInputs, in);
        QFETCH(SeatStyle, style);
        QCOMPARE(::seatStyle(in), style);
    }

    void zoneRanges_data()
    {
        QTest::addColumn<QList<int>>("pcs");
        QTest::addColumn<QString>("text");
        // zoneRanges joins a run with a dash from three numbers up. In the mixed row 1, 2, 3
        // become 1–3, 5 stands alone, and 7, 8 stay two numbers.
        QTest::newRow("4 to 13") << range(4, 13) << "ПК 4–13";
        QTest::newRow("a pair stays two numbers") << QList<int>{2, 3} << "ПК 2, 3";
        QTest::newRow("one") << QList<int>{1} << "ПК 1";
        QTest::newRow("mixed") << QList<int>{1, 2, 3, 5, 7, 8} << "ПК 1–3, 5, 7, 8";
    }
    void zoneRanges()
    {
        QFETCH(QList<int>, pcs);
        QFETCH(QString, text);
        QCOMPARE(::zoneRanges(pcs), text);
    }

    void pcsText_data()
    {
        QTest::addColumn<QList<int>>("pcs");
        QTest::addColumn<QString>("text");
        QTest::newRow("one") << QList<int>{12} << "ПК 12";
        // Unlike zoneRanges, this one sorts its input first and joins a pair as well: 9, 1, 2, 4,
        // 5, 6 becomes 1–2, 4–6, 9.
        QTest::newRow("runs, a pair too, unsorted") << QList<int>{9, 1, 2, 4, 5, 6} << "ПК 1–2, 4–6, 9";
        QTest::newRow("5, 3, 4, 9") << QList<int>{5, 3, 4, 9} << "ПК 3–5, 9";
        // An empty list still gives the prefix with its trailing space, so a caller that wants no
        // text at all has to check the list first.
        QTest::newRow("none") << QList<int>{} << "ПК ";
    }
    void pcsText()
    {
        QFETCH(QList<int>, pcs);
        QFETCH(QString, text);
        QCOMPARE(::pcsText(pcs), text);
    }

    void leftText_data()
    {
        QTest::addColumn<QJsonObject>("player");
        QTest::addColumn<QString>("text");
        // The overrun text is chosen before the minutes are looked at: the 30 minutes left do not
        // show.
        QTest::newRow("overrun wins") << QJsonObject{{"overrun", "15:10"}, {"leftMin", 30}}
                                      << "пакет по расчёту кончился в 15:10, играет дальше";
        // A missing leftMin means unknown, not zero. The wording then depends on perMinute: an
        // unknown balance for a per-minute player, a dash for a package.
        QTest::newRow("unknown, per minute") << QJsonObject{{"perMinute", true}} << "баланс неизвестен";
        QTest::newRow("unknown, package") << QJsonObject{} << "—";
        // Zero is a known value and must not fall into the unknown case above. Below zero reads
        // the same as zero.
        QTest::newRow("zero") << QJsonObject{{"leftMin", 0}} << "время вышло";
        QTest::newRow("below zero") << QJsonObject{{"leftMin", -4}} << "время вышло";
        // 75 minutes split into 1 h 15 min. The ≈ mark goes with perMinute, and the end time is
        // added when endsAt holds a text; a null there counts as no end, as the last row shows.
        QTest::newRow("per minute with an end")
            << QJsonObject{{"leftMin", 75}, {"perMinute", true}, {"endsAt", "17:40"}} << "≈ 1 ч 15 мин · до 17:40";
        QTest::newRow("package") << QJsonObject{{"leftMin", 9}} << "9 мин";
        QTest::newRow("no end") << QJsonObject{{"leftMin", 20}, {"endsAt", QJsonValue::Null}} << "20 мин";
    }
    void leftText()
    {
        QFETCH(QJsonObject, player);
        QFETCH(QString, text);
        // The player goes through the real payload reader, so this covers the field names too. The
        // busy map is keyed by the PC number written as text.
        const HallState h = HallState::fromJson(QJsonObject{{"live", QJsonObject{{"busy", QJsonObject{{"5", player}}}}}});
        QCOMPARE(h.busy.size(), 1);
        QCOMPARE(::leftText(h.busy.first()), text);
    }

    void hallReadsWithDefaults()
    {
        // An empty object must be read without throwing: liveOk falls to false and the collections
        // stay empty.
        const HallState empty = HallState::fromJson(QJsonObject{});
        QVERIFY(!empty.liveOk);
        QVERIFY(empty.busy.isEmpty() && empty.offline.isEmpty() && empty.tabs.isEmpty() && empty.book.isEmpty());
        // An empty offline record still marks the PC off.
        const HallState h = HallState::fromJson(QJsonObject{
            {"offline", QJsonObject{{"7", QJsonObject{}}}},
            {"tabs", QJsonObject{{"12", QJsonObject{{"guest", "Арман"}, {"total", 3300}, {"lines", QJsonArray{"Пакет"}}}}}},
            {"live", QJsonObject{{"ended", QJsonArray{QJsonObject{{"n", 7}, {"stopped", "15:20"}, {"minutesAgo", 25}}}}}}});
        QVERIFY(h.offline.contains(7));
        // The text key "12" has become the number 12, which is how the other lookups find a PC.
        QCOMPARE(h.tabs.value(12).total, 3300);
        QCOMPARE(h.ended.first().pc, 7);
        // A money field sent as text is a malformed answer.
        QVERIFY_THROWS_EXCEPTION(TypeError, HallState::fromJson(QJsonObject{
            {"live", QJsonObject{{"busy", QJsonObject{{"3", QJsonObject{{"balance", "500"}}}}}}}}));
    }

    void clubClock()
    {
        // 23:30 UTC is 04:30 of the next day at the club, and back.
        const QDateTime late = utc("2025-03-07T23:30:00Z");
        // The club runs five hours ahead of UTC: 23:30 plus 5 h passes midnight, so the date moves
        // as well as the hour.
        QCOMPARE(clubNow(late).toString("yyyy-MM-dd HH:mm"), QStringLiteral("2025-03-08 04:30"));
        QCOMPARE(fromClub(clubNow(late)), late);
        // The club's wall time is carried in a QDateTime marked UTC. The 59 seconds are dropped on
        // the way back: 04:30:59 gives 23:30:00, not 23:30:59.
        QCOMPARE(fromClub(QDateTime(QDate(2025, 3, 8), QTime(4, 30, 59), Qt::UTC)), late);
        QCOMPARE(p2(5), QStringLiteral("05"));
        // Padding sets a minimum of two digits and cuts nothing off a longer number.
        QCOMPARE(p2(123), QStringLiteral("123"));
    }

    void pcBookingText_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<bool>("unlim");
        QTest::addColumn<bool>("going");
        QTest::addColumn<QString>("text");
        // Now is 22:00 at the club (17:00 UTC) on 07.03.
        QTest::newRow("today") << "2025-03-07T18:00:00Z" << false << false << "Бронь 23:00–02:00 · Ира";
        // 20:00 UTC is 01:00 on 08.03 at the club. Comparing UTC dates would call this today, so
        // the day has to be taken after the shift to club time.
        QTest::newRow("after midnight is tomorrow, though the same UTC day")
            << "2025-03-07T20:00:00Z" << false << false << "Бронь завтра 01:00–04:00 · Ира";
        // The day of the month is 7, as it is today, so comparing day numbers without the month
        // would fail here. An unlimited booking shows its start and no end.
        QTest::newRow("another day of another month")
            << "2025-04-07T14:00:00Z" << true << false << "Бронь 07.04 с 19:00 безлимит · Ира";
        QTest::newRow("going") << "2025-03-07T16:30:00Z" << false << true
                               << "Бронь 21:30–00:30 · Ира — время брони идёт";
    }
    void pcBookingText()
    {
        QFETCH(QString, start);
        QFETCH(bool, unlim);
        QFETCH(bool, going);
        QFETCH(QString, text);
        const QDateTime s = utc(start);
        // The end is three hours after the start in all rows, which gives the second time in the
        // texts: 23:00 plus 3 h is 02:00.
        const QJsonObject book{{"start", s.toString(Qt::ISODate)}, {"end", s.addSecs(3 * 3600).toString(Qt::ISODate)},
                               {"unlim", unlim}, {"guest", "Ира"}, {"going", going}};
        const HallState h = HallState::fromJson(QJsonObject{{"book", QJsonObject{{"24", book}}}});
        const QDateTime now = utc("2025-03-07T17:00:00Z");
        // The result is optional, and "none" stands in for an absent one so that a failure prints
        // a readable difference.
        QCOMPARE(::pcBookingText(h, 24, now).value_or("none"), text);
        QVERIFY(!::pcBookingText(h, 25, now));
        QCOMPARE(bookedPcs(&h), (QSet<int>{24}));
        // bookedPcs takes a pointer and accepts null, answering with an empty set.
        QCOMPARE(bookedPcs(nullptr), QSet<int>{});
    }

    void waPhone_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("digits");
        // Blanks, brackets and the plus are dropped before the length and the first digit are
        // judged.
        QTest::newRow("plus and blanks") << "+7 (701) 555 12 34" << "77015551234";
        // A leading 8 is replaced by 7, while a ten-digit number gets a 7 put in front: 7015551234
        // becomes 77015551234.
        QTest::newRow("leading 8") << "8 701 555 12 34" << "77015551234";
        QTest::newRow("national") << "7015551234" << "77015551234";
        QTest::newRow("too short") << "555 12 34" << "none";
        QTest::newRow("12 digits from 4") << "412345678901" << "412345678901";
        // The leading 8 is swapped at twelve digits too, where a number starting with 4 passes
        // through unchanged.
        QTest::newRow("12 digits from 8") << "812345678901" << "712345678901";
    }
    void waPhone()
    {
        QFETCH(QString, phone);
        QFETCH(QString, digits);
        QCOMPARE(::waPhone(phone).value_or("none"), digits);
    }

    void mapBooks_data()
    {
        QTest::addColumn<int>("startMin"); // from now
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("late");
        QTest::addColumn<bool>("soon");
        // Ten minutes after the start the guest is still within the grace time and the line counts
        // as soon; at sixteen it turns late and soon is cleared. The two flags are not set
        // together in any row.
        QTest::newRow("started 10 min ago") << -10 << "время брони идёт" << false << true;
        QTest::newRow("started 16 min ago") << -16 << "опаздывает" << true << false;
        // The limit is inclusive: 30 minutes ahead is soon, 31 is not and falls back to the day
        // wording.
        QTest::newRow("starts in 30 min") << 30 << "скоро" << false << true;
        QTest::newRow("starts in 31 min, same club day") << 31 << "сегодня" << false << false;
        // Now is 22:00 at the club: 3 h ahead is past the club's midnight.
        QTest::newRow("after the club's midnight") << 180 << "завтра" << false << false;
        QTest::newRow("days ahead") << 3 * 24 * 60 << "10.03" << false << false;
    }
    void mapBooks()
    {
        QFETCH(int, startMin);
        QFETCH(QString, status);
        QFETCH(bool, late);
        QFETCH(bool, soon);
        const QDateTime now = utc("2025-03-07T17:00:30Z");
        // The start keeps the 30 seconds of now, so the gap is a whole number of minutes and the
        // limits are hit exactly.
        const QDateTime start = now.addSecs(startMin * 60);
        const QJsonObject b{{"id", 1}, {"status", "BOOKED"}, {"start", start.toString(Qt::ISODate)},
                            {"end", start.addSecs(7200).toString(Qt::ISODate)}, {"pcs", QJsonArray{26, 24}},
                            {"guest", "Ира"}, {"prepay", QJsonObject{{"amount", 3000}}}};
        const QList<MapBookLine> lines = mapBookLines(BookingList::fromJson(QJsonObject{{"bookings", QJsonArray{b}}}), now);
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines[0].status, status);
        QCOMPARE(lines[0].late, late);
        QCOMPARE(lines[0].soon, soon);
        // The PCs were sent as 26, 24 and come out sorted. The sum goes through money() here as
        // well, so a change of the money format does not break this check.
        QCOMPARE(lines[0].note, QStringLiteral("ПК 24, 26 · Ира · предоплата ") + money(3000));
    }

    void mapBooksKeepTwelveWaiting()
    {
        const QDateTime now = utc("2025-03-07T10:00:00Z");
        QJsonArray list;
        // Listed from the latest to the earliest, so the expected ids 1 to 12 come out only if the
        // lines are sorted by start before the cut to twelve. Cutting first would keep 15 down to
        // 4.
        for (int i = 15; i >= 1; --i)
            list << QJsonObject{{"id", i}, {"status", "BOOKED"}, {"start", now.addSecs(i * 3600).toString(Qt::ISODate)},
                                {"end", now.addSecs(i * 3600 + 3600).toString(Qt::ISODate)}, {"unlim", i == 1}};
        // Starts now, earlier than the fifteen waiting ones, so it would head the list if a guest
        // who has come still counted.
        list << QJsonObject{{"id", 90}, {"status", "CAME"}, {"start", now.toString(Qt::ISODate)},
                            {"end", now.addSecs(3600).toString(Qt::ISODate)}};
        // Still marked BOOKED, but its end passed a minute ago, so it has to be dropped as well.
        list << QJsonObject{{"id", 91}, {"status", "BOOKED"}, {"start", now.addSecs(-7200).toString(Qt::ISODate)},
                            {"end", now.addSecs(-60).toString(Qt::ISODate)}};
        const QList<MapBookLine> lines = mapBookLines(BookingList::fromJson(QJsonObject{{"bookings", list}}), now);
        QCOMPARE(lines.size(), 12);
        QCOMPARE(lines.first().id, QStringLiteral("1"));
        // 10:00 UTC plus one hour is 11:00 UTC, which is 16:00 at the club. Booking 1 alone is
        // unlimited, so its label has no end time.
        QCOMPARE(lines.first().label, QStringLiteral("с 16:00 · безлимит"));
        QCOMPARE(lines.last().id, QStringLiteral("12"));
        QCOMPARE(BookingList::fromJson(QJsonObject{}).bookings.size(), 0);
    }

    void tariffCheck_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QStringList>("row"); // name, hours, price
        QTest::addColumn<QString>("refusal");
        QTest::newRow("blank name") << "   " << "1500" << QStringList{} << "Введите название тарифа";
        QTest::newRow("price 0") << "Arena" << "0" << QStringList{} << "Укажите цену за час";
        QTest::newRow("no price") << "Arena" << "" << QStringList{} << "Укажите цену за час";
        // Spaces inside a price are accepted, and a row whose fields are all blank counts as not
        // filled in, even when one of them holds a space.
        QTest::newRow("a blank row is skipped") << "Arena" << "1 500" << QStringList{" ", "", ""} << "";
        // One filled field is enough to make the row count, and then the name is asked for first.
        QTest::newRow("a row with a price only") << "Arena" << "1500" << QStringList{"", "", "900"}
                                                 << "Укажите название каждого пакета";
        // Together with the next two rows this fixes the hours range: 0 and 25 are refused, 24 is
        // accepted.
        QTest::newRow("24 hours") << "Arena" << "1500" << QStringList{"Сутки", "24", "9 000"} << "";
        QTest::newRow("25 hours") << "Arena" << "1500" << QStringList{"Сутки", "25", "9000"}
                                  << "Пакет «Сутки»: укажите количество часов";
        QTest::newRow("0 hours") << "Arena" << "1500" << QStringList{"Ночь", "0", "9000"}
                                 << "Пакет «Ночь»: укажите количество часов";
        // Hours must be a number as a whole. Unlike the price, where a currency sign is tolerated,
        // the digits are not picked out of the text.
        QTest::newRow("hours not a number") << "Arena" << "1500" << QStringList{"Пять", "5 ч", "9000"}
                                            << "Пакет «Пять»: укажите количество часов";
        // A currency sign without digits counts as no price.
        QTest::newRow("no package price") << "Arena" << "1500" << QStringList{"Ночь", "9", "₸"}
                                          << "Пакет «Ночь»: укажите цену";
        // Past twelve digits the price is there, only too long: say the limit.
        QTest::newRow("package price of 12 digits") << "Arena" << "1500"
                                                    << QStringList{"Ночь", "9", "999 999 999 999"} << "";
        QTest::newRow("package price of 13 digits") << "Arena" << "1500"
                                                    << QStringList{"Ночь", "9", "1 000 000 000 000"}
                                                    << "Пакет «Ночь»: цена — не больше 12 цифр";
        // Sixteen characters, but the limit applies to the number without its leading zeros: 900
        // has three digits.
        QTest::newRow("leading zeros are no digits") << "Arena" << "1500"
                                                     << QStringList{"Ночь", "9", "0000000000000900"} << "";
        QTest::newRow("hourly price of 13 digits") << "Arena" << "1234567890123" << QStringList{}
                                                   << "Цена за час — не больше 12 цифр";
    }
    void tariffCheck()
    {
        QFETCH(QString, name);
        QFETCH(QString, price);
        QFETCH(QStringList, row);
        QFETCH(QString, refusal);
        TariffDraft d;
        d.name = name;
        d.price = price;
        // An empty list means a draft without packages; otherwise the row must hold exactly the
        // three texts indexed below.
        if (!row.isEmpty())
            d.rows << TariffDraft::Row{row[0], row[1], row[2]};
        const auto r = ::tariffCheck(d);
        // No refusal is turned into an empty string, which matches the "" in the accepted rows.
        QCOMPARE(r ? r->text : QString(), refusal);
    }

    void tariffBody()
    {
        TariffDraft d;
        d.name = "  Arena ";
        d.price = "₸ 1 500";
        d.pcs = {13, 4, 7};
        // The middle row is blank and must leave no trace in the body, so two packages are
        // expected from three rows.
        d.rows = {{"3 часа", " 3 ", "₸ 2 500"}, {"", "", ""}, {"Ночь", "9", "4500"}};
        const QJsonObject body = ::tariffBody(d);
        // Counting the keys catches an extra field, which the checks below would not notice.
        QCOMPARE(body.keys().size(), 4);
        QCOMPARE(body["name"].toString(), QStringLiteral("Arena"));
        QCOMPARE(body["pricePerHour"].toInteger(), 1500);
        QCOMPARE(body["pcIds"].toArray(), (QJsonArray{4, 7, 13}));
        // Hours and prices must be JSON numbers: a "3" sent as text would not equal 3 here.
        QCOMPARE(body["packages"].toArray(),
                 (QJsonArray{QJsonObject{{"name", "3 часа"}, {"hours", 3}, {"price", 2500}},
                             QJsonObject{{"name", "Ночь"}, {"hours", 9}, {"price", 4500}}}));
    }

    void tariffsRead()
    {
        const TariffsState s = TariffsState::fromJson(QJsonObject{
            {"tariffs", QJsonArray{QJsonObject{{"id", 1}, {"name", "A"}, {"pcIds", QJsonArray{1, 2}},
                                               {"packages", QJsonArray{QJsonObject{{"name", "3 ч"}}}},
                                               {"priceHistory", QJsonArray{QJsonObject{{"date", "2025-03-07"}, {"old", 1200}, {"new", 1500}}}}},
                                   QJsonObject{{"id", 2}, {"name", "B"}, {"pcIds", QJsonArray{2, 3}}}}},
            {"without", QJsonArray{}}, {"canEdit", true}, {"pcCount", 48}});
        // A missing price reads as 0; one sent as text is a malformed answer.
        QCOMPARE(s.tariffs[0].pricePerHour, 0);
        QVERIFY_THROWS_EXCEPTION(TypeError, TariffsState::fromJson(QJsonObject{
            {"tariffs", QJsonArray{QJsonObject{{"id", 1}, {"pricePerHour", "1500"}}}}}));
        QCOMPARE(s.tariffs[0].packages[0].price, 0);
        QVERIFY(s.canEdit);
        // The ISO date is turned into day, month, year, and the old price stands before the new
        // one.
        QCOMPARE(priceHistoryText(s.tariffs[0].priceHistory),
                 QStringLiteral("07.03.2025: ") + money(1200) + QStringLiteral(" → ") + money(1500));
        // The later tariff wins a PC listed twice; the edited one is left out.
        const auto held = heldElsewhere(s.tariffs, QStringLiteral("3"));
        // Id 3 matches no tariff, so both are counted. PC 2 is in A and in B, and B comes later in
        // the list.
        QCOMPARE(held.value(2), QStringLiteral("B"));
        QCOMPARE(heldElsewhere(s.tariffs, QStringLiteral("2")).value(2), QStringLiteral("A"));
    }

    void guestHistoryTexts_data()
    {
        QTest::addColumn<qint64>("balance");
        QTest::addColumn<qint64>("bonus");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("green");
        // The sign is written as a true minus and the sum is formatted without its own sign. A
        // part equal to zero is left out, so two zeros give an empty text.
        QTest::newRow("spent") << qint64(-500) << qint64(0) << "−" + money(500) << false;
        QTest::newRow("bonus in") << qint64(0) << qint64(300) << "бонусы +" + money(300) << true;
        // Spent bonuses do not take the green away when money came in.
        QTest::newRow("both") << qint64(1000) << qint64(-50) << "+" + money(1000) + " · бонусы −" + money(50) << true;
        QTest::newRow("none") << qint64(0) << qint64(0) << "" << false;
    }
    void guestHistoryTexts()
    {
        QFETCH(qint64, balance);
        QFETCH(qint64, bonus);
        QFETCH(QString, value);
        QFETCH(bool, green);
        const GuestHistoryRow row{"x", balance, bonus, "2025-03-07T21:45:10"};
        QCOMPARE(GuestHistoryText::value(row), value);
        QCOMPARE(GuestHistoryText::color(row).has_value(), green);
        // The hour is printed as it came, without the shift to club time, and the seconds are
        // dropped.
        QCOMPARE(GuestHistoryText::at(row.at), QStringLiteral("07.03 21:45"));
        // A text that is not a date is shown unchanged instead of being lost.
        QCOMPARE(GuestHistoryText::at("вчера"), QStringLiteral("вчера"));
    }

    void discountText_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("green");
        QTest::newRow("percent and group") << QJsonObject{{"found", true}, {"percent", 10}, {"group", "VIP"}, {"birthday", 0}}
                                           << "−10% · VIP" << true;
        // Zero percent becomes a word and leaves the line uncoloured. Birthday and hours are added
        // after the group when present; the birthday of 0 in the row above adds nothing.
        QTest::newRow("no percent, birthday and hours")
            << QJsonObject{{"found", true}, {"percent", 0}, {"group", "Гость"}, {"birthday", 15}, {"hours", 12}}
            << "нет · Гость · в ДР +15 · 12 ч за квартал" << false;
        QTest::newRow("unknown guest") << QJsonObject{{"found", false}} << "—" << false;
        // Cut, not rounded: 12.7 shows 12 where rounding would give 13.
        QTest::newRow("a fraction is cut") << QJsonObject{{"found", true}, {"percent", 12.7}, {"group", "VIP"}}
                                           << "−12% · VIP" << true;
    }
    void discountText()
    {
        QFETCH(QJsonObject, answer);
        QFETCH(QString, text);
        QFETCH(bool, green);
        const GuestDiscountInfo d = GuestDiscountInfo::fromJson(answer);
        QCOMPARE(GuestHistoryText::discount(d), text);
        QCOMPARE(GuestHistoryText::discountColor(d).has_value(), green);
    }

    // An empty reply tells nothing yet: the line waits ("…"), it did not fail.
    void discountOfAnEmptyReply()
    {
        // An undefined value must be read without throwing and kept apart from found: false, which
        // shows a dash.
        const GuestDiscountInfo d = GuestDiscountInfo::fromJson(QJsonValue(QJsonValue::Undefined));
        QCOMPARE(GuestHistoryText::discount(d), QStringLiteral("…"));
        QVERIFY(!GuestHistoryText::discountColor(d));
    }

    void timeSalesSumByChannel()
    {
        const TimeSales s = TimeSales::fromJson(QJsonObject{{"rows", QJsonArray{
            QJsonObject{{"amount", 2000}, {"parts", QJsonObject{{"CASH", 1000}, {"LANGAME", 1000}}}},
            QJsonObject{{"amount", 1500}, {"pc", QJsonValue::Null}, {"parts", QJsonObject{{"BANK", 1500}}}}}}});
        // The total is 2000 + 1500. The channels are read from the parts, so the first sale counts
        // 1000 in cash and 1000 in langame.
        QCOMPARE(s.total(), 3500);
        QCOMPARE(s.channel(SaleChannel::cash), 1000);
        QCOMPARE(s.channel(SaleChannel::langame), 1000);
        // A channel without sales gives 0, and the BANK part is not counted under pos.
        QCOMPARE(s.channel(SaleChannel::pos), 0);
        QVERIFY(!s.rows[1].pc);
    }

    void offlineBody()
    {
        // The flag is written even when false, since the same body serves both to mark PCs off and
        // to bring them back.
        QCOMPARE(::offlineBody({27, 46}, false), (QJsonObject{{"pcs", QJsonArray{27, 46}}, {"offline", false}}));
        QCOMPARE(::offlineBody({7}, true), (QJsonObject{{"pcs", QJsonArray{7}}, {"offline", true}}));
    }
};

// Runs on a core application without a display, which is enough because the colours checked here
// are plain values. The moc include after it is needed as the Q_OBJECT class is defined in a .cpp.
QTEST_GUILESS_MAIN(TestFloor)
#include "tst_floor.moc"
