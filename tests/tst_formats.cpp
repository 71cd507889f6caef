// Money, club time and idempotency keys.

#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QTextBoundaryFinder>

#include "core/data/home.h"
#include "core/data/invoices.h"
#include "core/data/payments.h"
#include "core/formats.h"
#include "core/json_reader.h"
#include "core/phone.h"
#include "core/numbers.h"

#include <limits>

// Checks the formatting, parsing, phone, name and club-time helpers against tables of expected
// results. Qt Test runs the private slots in turn: a slot ending in _data fills a table, and the
// slot of the same name then runs once for each row, fetching its columns by name. A slot often
// shares its name with the free function under test, so the call needs a leading :: to get past
// the member. Rows keep no state for each other; the one process-wide change is the TZ variable in
// localTimeWithoutOffset. In several tables an impossible value such as -1 or an empty text stands
// for "no result".
class TestFormats : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QCOMPARE compares the strings character by character, so the separators in the expected
    // texts have to be the very ones money() writes. moneyHasNoBreakPoint then demands that those
    // separators allow no line break.
    void money_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.0 << QStringLiteral("₸ 0");
        QTest::newRow("three digits") << 999.0 << QStringLiteral("₸ 999");
        QTest::newRow("thousand") << 1000.0 << QStringLiteral("₸ 1 000");
        QTest::newRow("hundred thousand") << 100000.0 << QStringLiteral("₸ 100 000");
        QTest::newRow("millions") << 1234567.0 << QStringLiteral("₸ 1 234 567");
        QTest::newRow("negative") << -5000.0 << QStringLiteral("− ₸ 5 000");
        QTest::newRow("minus one") << -1.0 << QStringLiteral("− ₸ 1");
        // 2.5 is exact in binary, so this row tests the rounding rule itself and not a stored
        // approximation. Rounding half to even would give 2; the rule here is half away from zero,
        // which gives 3, and -3 for the row below.
        QTest::newRow("half rounds up") << 2.5 << QStringLiteral("₸ 3");
        QTest::newRow("negative half rounds away") << -2.5 << QStringLiteral("− ₸ 3");
        QTest::newRow("fraction down") << 1234.4 << QStringLiteral("₸ 1 234");
        // 2^53 - 1 is the last amount written out in digits. The next whole number already shows
        // the dash.
        QTest::newRow("largest exact") << 9007199254740991.0 << QStringLiteral("₸ 9 007 199 254 740 991");
        QTest::newRow("largest exact negative") << -9007199254740991.0 << QStringLiteral("− ₸ 9 007 199 254 740 991");
        // Past 2^53 the digits would be the double's: none are shown.
        QTest::newRow("2^53") << 9007199254740992.0 << QStringLiteral("₸ —");
        // 1e19 is also above the signed 64-bit maximum, about 9.22e18, so the range has to be
        // checked before any conversion to an integer.
        QTest::newRow("1e19") << 1e19 << QStringLiteral("₸ —");
        // The dash carries no minus: a negative amount out of range reads the same as a positive
        // one.
        QTest::newRow("-1e19") << -1e19 << QStringLiteral("₸ —");
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << QStringLiteral("₸ —");
        // Any ordered comparison with NaN is false, so a test such as "amount > limit" would let
        // it through. The range check has to be one that NaN fails.
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << QStringLiteral("₸ —");
    }
    void money()
    {
        QFETCH(double, amount);
        QFETCH(QString, text);
        // Without the :: the name would find this slot, which takes no arguments, and the call
        // would not compile.
        QCOMPARE(::money(amount), text);
    }

    // A narrow line must not leave the tenge sign or a digit group alone at
    // its end: the only place a line may break is after the whole amount.
    void moneyHasNoBreakPoint_data()
    {
        // The column holds text already formatted while the table is built, so the test slot only
        // looks for break points and knows nothing about amounts.
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << ::money(0);
        QTest::newRow("thousands") << ::money(5000);
        QTest::newRow("millions") << ::money(1234567);
        QTest::newRow("negative") << ::money(-5000);
        QTest::newRow("signed positive") << ::signedMoney(250);
        QTest::newRow("largest exact") << ::money(9007199254740991.0);
        QTest::newRow("beyond exact") << ::money(1e19);
    }
    void moneyHasNoBreakPoint()
    {
        QFETCH(QString, text);
        QTextBoundaryFinder lines(QTextBoundaryFinder::Line, text);
        // The start and the end of the text are left out, since a break after the whole amount is
        // allowed. For "₸ 0", three characters long, positions 1 and 2 are checked.
        for (qsizetype at = 1; at < text.size(); ++at) {
            // isAtBoundary() answers for the current position only, so the finder is moved to each
            // position in turn.
            lines.setPosition(at);
            QVERIFY2(!lines.isAtBoundary(), qPrintable(QStringLiteral("breaks before %1 in «%2»").arg(at).arg(text)));
        }
    }

    // Fractions as the club writes them, the way they were typed: «2,5»
    // shown back after a save is «2,5», never «2.5».
    void decimalText_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("2.5") << 2.5 << "2,5";
        QTest::newRow("whole") << 12.0 << "12";
        QTest::newRow("0.125") << 0.125 << "0,125";
        // The sign here is the plain hyphen, unlike the longer minus that money() puts before the
        // tenge sign.
        QTest::newRow("below 0") << -1.5 << "-1,5";
        // As a double the sum is 0.30000000000000004. Twelve significant digits cut that tail off,
        // and the zeros left behind are not shown.
        QTest::newRow("0.1 + 0.2 to 12 digits") << 0.1 + 0.2 << "0,3";
    }
    void decimalText()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(::decimalText(value), text);
    }

    // The last digit picks the form: 1 takes the first, 2 to 4 the second, the rest the third. A
    // number ending in 11 to 14 takes the third whatever its last digit, so 21 gives "день" but
    // 111 gives "дней".
    void plural_data()
    {
        QTest::addColumn<qint64>("n");
        QTest::addColumn<QString>("days");
        QTest::addColumn<QString>("times");
        // The cast is needed because a row value must have exactly the type its column was
        // declared with; a bare 0 is an int and Qt Test would reject it.
        QTest::newRow("0") << qint64(0) << "0 дней" << "0 раз";
        QTest::newRow("1") << qint64(1) << "1 день" << "1 раз";
        QTest::newRow("2") << qint64(2) << "2 дня" << "2 раза";
        QTest::newRow("4") << qint64(4) << "4 дня" << "4 раза";
        QTest::newRow("5") << qint64(5) << "5 дней" << "5 раз";
        QTest::newRow("11") << qint64(11) << "11 дней" << "11 раз";
        QTest::newRow("12") << qint64(12) << "12 дней" << "12 раз";
        QTest::newRow("14") << qint64(14) << "14 дней" << "14 раз";
        QTest::newRow("21") << qint64(21) << "21 день" << "21 раз";
        QTest::newRow("22") << qint64(22) << "22 дня" << "22 раза";
        QTest::newRow("25") << qint64(25) << "25 дней" << "25 раз";
        QTest::newRow("101") << qint64(101) << "101 день" << "101 раз";
        QTest::newRow("111") << qint64(111) << "111 дней" << "111 раз";
        QTest::newRow("112") << qint64(112) << "112 дней" << "112 раз";
        // The sign stays in the text but does not affect the form. In C++ -3 % 10 is -3, which
        // falls outside 2 to 4, so the form has to be chosen from the absolute value.
        QTest::newRow("-3") << qint64(-3) << "-3 дня" << "-3 раза";
    }
    void plural()
    {
        QFETCH(qint64, n);
        QFETCH(QString, days);
        QFETCH(QString, times);
        QCOMPARE(::counted(n, QStringLiteral("день"), QStringLiteral("дня"), QStringLiteral("дней")), days);
        // The first and third forms are the same for this word, so this line checks only where the
        // second form starts and stops. The line above tells all three apart.
        QCOMPARE(::counted(n, QStringLiteral("раз"), QStringLiteral("раза"), QStringLiteral("раз")), times);
    }

    // Unlike counted(), unitFor() returns the word alone, without the number. It takes the unit in
    // its singular form and looks for the form that fits n.
    void unitFor_data()
    {
        QTest::addColumn<qint64>("n");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("word");
        QTest::newRow("one roll") << qint64(1) << "рулон" << "рулон";
        QTest::newRow("three rolls") << qint64(3) << "рулон" << "рулона";
        QTest::newRow("twelve rolls") << qint64(12) << "рулон" << "рулонов";
        QTest::newRow("two packs") << qint64(2) << "пачка" << "пачки";
        QTest::newRow("five packs") << qint64(5) << "пачка" << "пачек";
        // Abbreviations have no plural forms here, so they come back as given for any of these
        // counts.
        QTest::newRow("pieces stay") << qint64(5) << "шт" << "шт";
        QTest::newRow("litres stay") << qint64(2) << "л" << "л";
        // A word with no known forms is returned unchanged instead of being guessed at, even
        // though 3 would call for another ending.
        QTest::newRow("unknown word stays") << qint64(3) << "ведро" << "ведро";
    }
    void unitFor()
    {
        QFETCH(qint64, n);
        QFETCH(QString, unit);
        QFETCH(QString, word);
        QCOMPARE(::unitFor(n, unit), word);
    }

    void signedMoney_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("text");
        // Zero is neither income nor expense in this notation, so it gets no plus.
        QTest::newRow("zero carries no sign") << 0.0 << QStringLiteral("₸ 0");
        QTest::newRow("positive") << 250.0 << QStringLiteral("+ ₸ 250");
        QTest::newRow("negative") << -250.0 << QStringLiteral("− ₸ 250");
        // No plus goes before the dash: a value that cannot be shown has no sign either.
        QTest::newRow("beyond exact") << 1e19 << QStringLiteral("₸ —");
    }
    void signedMoney()
    {
        QFETCH(double, amount);
        QFETCH(QString, text);
        QCOMPARE(::signedMoney(amount), text);
    }

    // The parser works on the digits it finds, passing over spaces, the sign and the tenge mark. A
    // result is therefore never negative in this table, which leaves -1 free to mean "nothing".
    void parseMoney_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("value"); // -1: nothing
        QTest::newRow("empty") << QString() << qint64(-1);
        QTest::newRow("letters only") << QStringLiteral("abc") << qint64(-1);
        QTest::newRow("grouped") << QStringLiteral("12 500") << qint64(12500);
        QTest::newRow("sign dropped") << QStringLiteral("-300") << qint64(300);
        // Text made by money(-1200) reads back as 1200. The sign is lost, so a caller that needs
        // it has to keep it separately.
        QTest::newRow("formatted negative") << QStringLiteral("− ₸ 1 200") << qint64(1200);
        QTest::newRow("too long for 64 bits") << QStringLiteral("99999999999999999999") << qint64(-1);
        // Twelve digits is the longest number accepted; the row below has thirteen and gives
        // nothing.
        QTest::newRow("twelve digits") << QStringLiteral("999 999 999 999") << qint64(999999999999);
        QTest::newRow("thirteen digits") << QStringLiteral("1 000 000 000 000") << qint64(-1);
        // A double cannot hold 2^53 + 1 and would turn it into 2^53. With sixteen digits it is
        // over the limit and refused, so no wrong neighbour comes back.
        QTest::newRow("2^53 + 1 is not read as its neighbour")
            << QStringLiteral("9 007 199 254 740 993") << qint64(-1);
        // Fifteen digits are typed but only one is significant. The limit of twelve applies after
        // the leading zeros are dropped.
        QTest::newRow("leading zeros do not count") << QStringLiteral("000 000 000 000 001") << qint64(1);
        // Dropping every leading zero must still leave the value 0, which is a result and differs
        // from the empty text above.
        QTest::newRow("zeros only") << QStringLiteral("0 000") << qint64(0);
    }

    // A JSON number passes only if it is whole and its magnitude is below 2^53. The limit is the
    // same whether the JSON value was built from a double or from a 64-bit integer.
    void exactInteger_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<qint64>("whole"); // -1: nothing (no row expects -1 itself)
        QTest::newRow("zero") << QJsonValue(0) << qint64(0);
        QTest::newRow("minus zero") << QJsonValue(-0.0) << qint64(0);
        QTest::newRow("2^53 - 1") << QJsonValue(9007199254740991.0) << qint64(9007199254740991);
        QTest::newRow("integer 2^53 - 1") << QJsonValue(qint64(9007199254740991)) << qint64(9007199254740991);
        QTest::newRow("-(2^53 - 1)") << QJsonValue(-9007199254740991.0) << qint64(-9007199254740991);
        QTest::newRow("fraction") << QJsonValue(1.5) << qint64(-1);
        QTest::newRow("2^53") << QJsonValue(9007199254740992.0) << qint64(-1);
        // A qint64 holds this number exactly, yet it is refused. Read as a double it would become
        // 2^53, so the bound has to be checked on the integer itself or include 2^53.
        QTest::newRow("integer 2^53 + 1") << QJsonValue(qint64(9007199254740993)) << qint64(-1);
        QTest::newRow("integer -(2^53 + 1)") << QJsonValue(qint64(-9007199254740993)) << qint64(-1);
        QTest::newRow("1e19") << QJsonValue(1e19) << qint64(-1);
        // 2^63 is one more than the largest qint64, and converting it would be undefined
        // behaviour. It has to be refused before the cast.
        QTest::newRow("2^63") << QJsonValue(9223372036854775808.0) << qint64(-1);
        QTest::newRow("infinity") << QJsonValue(std::numeric_limits<double>::infinity()) << qint64(-1);
        // Text is not converted, even when it spells a number.
        QTest::newRow("number as text") << QJsonValue(QStringLiteral("5")) << qint64(-1);
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << qint64(-1);
    }
    void exactInteger()
    {
        QFETCH(QJsonValue, value);
        QFETCH(qint64, whole);
        const auto read = ::exactInteger(value);
        if (whole == -1)
            QVERIFY(!read);
        else
            QCOMPARE(read.value_or(-1), whole);
        QCOMPARE(heldExactly(value.toDouble()), !value.isDouble() || std::fabs(value.toDouble()) < 9007199254740992.0);
    }
    void parseMoney()
    {
        QFETCH(QString, text);
        QFETCH(qint64, value);
        const auto parsed = ::parseMoney(text);
        // An empty optional is expected for the -1 rows. In the other branch value_or(-1) makes a
        // missing result fail the comparison instead of being dereferenced.
        if (value < 0)
            QVERIFY(!parsed);
        else
            QCOMPARE(parsed.value_or(-1), value);
    }

    // The club's clock is five hours ahead of UTC, so its day starts at 19:00 UTC. The first two
    // rows are one second apart and fall on different club days.
    void clubClock_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("hm");
        QTest::addColumn<QString>("dm");
        QTest::addColumn<QString>("full");
        QTest::newRow("last second of the day") << QStringLiteral("2026-03-07T18:59:59Z") << QStringLiteral("23:59")
                                                << QStringLiteral("07.03") << QStringLiteral("07.03 23:59");
        QTest::newRow("next club day") << QStringLiteral("2026-03-07T19:00:00Z") << QStringLiteral("00:00")
                                       << QStringLiteral("08.03") << QStringLiteral("08.03 00:00");
        QTest::newRow("milliseconds") << QStringLiteral("2026-03-07T04:05:00.123Z") << QStringLiteral("09:05")
                                      << QStringLiteral("07.03") << QStringLiteral("07.03 09:05");
        // 12:00 at +03:00 is 09:00 UTC and so 14:00 at the club. The text's own offset has to be
        // applied before the club's.
        QTest::newRow("with offset") << QStringLiteral("2026-03-07T12:00:00+03:00") << QStringLiteral("14:00")
                                     << QStringLiteral("07.03") << QStringLiteral("07.03 14:00");
        QTest::newRow("unparsable") << QStringLiteral("вчера") << QString() << QString() << QString();
        QTest::newRow("empty") << QString() << QString() << QString() << QString();
    }
    void clubClock()
    {
        QFETCH(QString, server);
        QFETCH(QString, hm);
        QFETCH(QString, dm);
        QFETCH(QString, full);
        // A null QString becomes a JSON null, so the "empty" row tests a missing time and not an
        // empty string.
        const QJsonValue value = server.isNull() ? QJsonValue() : QJsonValue(server);
        QCOMPARE(hhmm(value), hm);
        QCOMPARE(ddmm(value), dm);
        QCOMPARE(ddmmHhmm(value), full);
        // A record's time read once by the reader shows the same.
        const QDateTime read = JsonReader(QJsonObject{{QStringLiteral("at"), value}}).time("at");
        // These overloads take a QDateTime. For the null and unparsable rows they too must give
        // empty text, whatever the reader returned.
        QCOMPARE(hhmm(read), hm);
        QCOMPARE(ddmm(read), dm);
        QCOMPARE(ddmmHhmm(read), full);
    }

    // The club's month turns at 19:00 UTC on the last day, whatever the
    // instant's own offset; the title names it.
    void clubMonth_data()
    {
        // A month is represented by the date of its first day.
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDate>("month");
        QTest::addColumn<QString>("title");
        QTest::newRow("last evening of March") << QDateTime(QDate(2026, 3, 31), QTime(19, 30), Qt::UTC) << QDate(2026, 4, 1)
                                               << QStringLiteral("Апрель 2026");
        QTest::newRow("a minute before") << QDateTime(QDate(2026, 3, 31), QTime(18, 59), Qt::UTC) << QDate(2026, 3, 1)
                                         << QStringLiteral("Март 2026");
        QTest::newRow("new year at the club") << QDateTime(QDate(2025, 12, 31), QTime(19, 0), Qt::UTC) << QDate(2026, 1, 1)
                                              << QStringLiteral("Январь 2026");
        // 23:30 at +03:00 is 20:30 UTC, which is 01:30 on 1 January at the club. Taking the month
        // from the instant's own date would give December.
        QTest::newRow("an offset of its own")
            << QDateTime(QDate(2025, 12, 31), QTime(23, 30), Qt::OffsetFromUTC, 3 * 3600) << QDate(2026, 1, 1)
            << QStringLiteral("Январь 2026");
        QTest::newRow("December") << QDateTime(QDate(2025, 12, 15), QTime(12, 0), Qt::UTC) << QDate(2025, 12, 1)
                                  << QStringLiteral("Декабрь 2025");
    }
    void clubMonth()
    {
        QFETCH(QDateTime, now);
        QFETCH(QDate, month);
        QFETCH(QString, title);
        QCOMPARE(::clubMonth(now), month);
        QCOMPARE(monthTitle(month), title);
        // The lower-case title may differ from the default one in letter case only.
        QCOMPARE(monthTitle(month, TitleCase::Lower), title.toLower());
    }

    void localTimeWithoutOffset()
    {
        // A text without an offset is the computer's local time.
        qputenv("TZ", "Asia/Tokyo");
        // Tokyo is nine hours ahead of UTC, so 09:00 there is 00:00 UTC and 05:00 at the club.
        // Reading the text as UTC would give 14:00, and reading it as club time 09:00, so the
        // three readings cannot be confused.
        const auto t = clubTime(QStringLiteral("2026-03-07T09:00:00"));
        // QVERIFY leaves the slot when it fails, so the line below never dereferences an empty
        // result.
        QVERIFY(t);
        QCOMPARE(t->toString(QStringLiteral("HH:mm")), QStringLiteral("05:00"));
        // The variable belongs to the whole process, so it is removed before the slots that
        // follow.
        qunsetenv("TZ");
    }

    // An id is sixteen lower-case hex digits, that is 64 bits. The set drops repeats, so a single
    // duplicate among the 200 leaves its size below 200. If the bits are random, that happens by
    // chance about once in 10^15 runs.
    void clientIds()
    {
        static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{16}$"));
        QSet<QString> seen;
        for (int i = 0; i < 200; ++i) {
            const QString id = newClientId();
            QVERIFY2(hex.match(id).hasMatch(), qPrintable(id));
            seen.insert(id);
        }
        QCOMPARE(seen.size(), 200);
    }
    // The one phone rule: what a form takes and saves, what it refuses.
    void phoneRule_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("saved"); // empty: refused
        QTest::newRow("spaced with the country") << "+7 707 400 44 44" << "+7 707 400 44 44";
        // A leading 8 without a plus stands for the country code and is saved as +7. Ten digits
        // with no prefix get +7 added, as two rows below.
        QTest::newRow("eight in front") << "87074004444" << "+7 707 400 44 44";
        QTest::newRow("brackets and dashes") << "8 (707) 400-44-44" << "+7 707 400 44 44";
        QTest::newRow("ten digits") << "7074004444" << "+7 707 400 44 44";
        QTest::newRow("blanks around") << "  +77074004444 " << "+7 707 400 44 44";
        QTest::newRow("letters") << "abc" << "";
        QTest::newRow("letters after the country") << "+7 abc" << "";
        QTest::newRow("a letter among digits") << "+7 707 4OO 44 44" << "";
        QTest::newRow("twenty digits") << "12345678901234567890" << "";
        QTest::newRow("too short") << "+7 707 400" << "";
        // This has eleven digits, the right length, but begins with 1. Counting digits is not
        // enough; the country has to match as well.
        QTest::newRow("another country's eleven") << "+1 202 555 01 23" << "";
        // The 8 replaces the country code only when dialled without a plus; "+8" is a different
        // prefix and is refused.
        QTest::newRow("plus before an eight") << "+8 707 400 44 44" << "";
        QTest::newRow("plus in the middle") << "7 707+400 44 44" << "";
    }
    void phoneRule()
    {
        QFETCH(QString, typed);
        QFETCH(QString, saved);
        QCOMPARE(Phone::normal(typed).value_or(QString()), saved);
        // For text that is not blank, refusal() and normal() have to agree: there is a reason
        // exactly when there is no number to save.
        QCOMPARE(Phone::refusal(typed).has_value(), saved.isEmpty());
    }

    // A blank field is not an error unless the second argument makes the phone required. No
    // refusal therefore does not prove that a number was typed, and a caller has to handle blank
    // input itself.
    void phoneRuleEmpty()
    {
        QVERIFY(!Phone::refusal(QString()).has_value());
        QVERIFY(!Phone::refusal(QStringLiteral("   ")).has_value());
        QCOMPARE(Phone::refusal(QString(), true), std::optional<QString>(QStringLiteral("Впишите телефон")));
    }

    // A search finds a phone by its digits however either side writes them.
    void phoneSearch_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("found");
        QTest::newRow("eleven digits with the eight") << "+7 707 400 44 44" << "87074004444" << true;
        QTest::newRow("eleven digits with the seven") << "+7 707 400 44 44" << "77074004444" << true;
        QTest::newRow("the beginning") << "+7 707 400 44 44" << "7707" << true;
        QTest::newRow("the operator's code") << "+7 707 400 44 44" << "707" << true;
        QTest::newRow("the end, spaced") << "+7 707 400 44 44" << "44 44" << true;
        // The stored side is normalised too: its leading 8 becomes 7 before the digits are
        // compared.
        QTest::newRow("written with an eight, asked with a plus") << "8 707 400-44-44" << "+7 707 400" << true;
        QTest::newRow("its start the local way") << "+7 702 200 22 22" << "8 (702) 200-22" << true;
        // Read as a local prefix, the 8 turns the query into 7220, which does not occur in
        // 77022002222. Simply dropping the 8 would leave 220, which does occur, and the search
        // would find a wrong guest.
        QTest::newRow("an eight inside is no start") << "+7 702 200 22 22" << "8220" << false;
        // The digits do occur in the phone, but fewer than three are too few to search by.
        QTest::newRow("two digits find nothing") << "+7 707 400 44 44" << "44" << false;
        QTest::newRow("another number") << "+7 707 400 44 44" << "87015550000" << false;
        // A query without digits leaves an empty string, which every phone contains. It has to be
        // turned away before the comparison.
        QTest::newRow("no digits") << "+7 707 400 44 44" << "Алия" << false;
    }
    void phoneSearch()
    {
        QFETCH(QString, phone);
        QFETCH(QString, query);
        QFETCH(bool, found);
        QCOMPARE(Phone::matches(phone, query), found);
    }
    void firstNameGenitive_data()
    {
        // Only the first word of the name is declined and returned; the surname is dropped, but it
        // can still show whether the person is a man or a woman.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("genitive");
        QTest::newRow("ия") << "Алия Нурланова" << "Алии";
        QTest::newRow("ия, Мария") << "Мария Ким" << "Марии";
        QTest::newRow("а after a hard sound") << "Дана Омарова" << "Даны";
        // After "к" Russian spelling does not allow "ы", so the ending is "и".
        QTest::newRow("а after к") << "Аружка Бекова" << "Аружки";
        QTest::newRow("man's consonant") << "Тимур Жаксылыков" << "Тимура";
        QTest::newRow("man's consonant, one word") << "Ержан" << "Ержана";
        // The surname in "-ова" marks a woman, and a woman's name ending in a consonant does not
        // change. "Тимур" above ends in a consonant too but takes "а".
        QTest::newRow("woman's consonant stays") << "Айгерим Сапарова" << "Айгерим";
        QTest::newRow("й") << "Сергей Ли" << "Сергея";
        // The soft sign gives "и" for a woman and "я" for a man, as the next row shows, so the sex
        // has to be settled before the ending is chosen.
        QTest::newRow("woman's ь") << "Асель Маратова" << "Асели";
        QTest::newRow("man's ь") << "Игорь Петров" << "Игоря";
        QTest::newRow("vowel stays") << "Нуржамалы Ахметова" << "Нуржамалы";
        QTest::newRow("empty") << "" << "";
    }
    void firstNameGenitive()
    {
        QFETCH(QString, name);
        QFETCH(QString, genitive);
        QCOMPARE(::firstNameGenitive(name), genitive);
    }
    void nameGenitive_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("genitive");
        QTest::newRow("woman, -ова") << "Алия Нурланова" << "Алии Нурлановой";
        QTest::newRow("woman, -ева") << "Гульнара Исаева" << "Гульнары Исаевой";
        QTest::newRow("woman, -ская") << "Анна Островская" << "Анны Островской";
        // The same surname stays for a woman and becomes "Кима" for a man further down. The first
        // name has to decide, since "Ким" says nothing about sex.
        QTest::newRow("woman, other surname stays") << "Мария Ким" << "Марии Ким";
        QTest::newRow("man, -ов") << "Тимур Жаксылыков" << "Тимура Жаксылыкова";
        QTest::newRow("man, -ин") << "Ержан Абдулин" << "Ержана Абдулина";
        QTest::newRow("man, -ский") << "Дмитрий Островский" << "Дмитрия Островского";
        QTest::newRow("man, consonant surname") << "Виктор Ким" << "Виктора Кима";
        QTest::newRow("vowel surname stays") << "Сергей Ли" << "Сергея Ли";
        QTest::newRow("one word") << "Ержан" << "Ержана";
        // The patronymic is the third word and takes "-ны", while the surname in "-ова" takes
        // "-ой". Though both end in "а", they need separate rules.
        QTest::newRow("her patronymic") << "Алия Нурланова Маратовна" << "Алии Нурлановой Маратовны";
        QTest::newRow("his patronymic") << "Тимур Жаксылыков Ерланович" << "Тимура Жаксылыкова Ерлановича";
        // Spaces around the name are trimmed and runs between words shrink to one.
        QTest::newRow("extra spaces") << "  Мария   Ким " << "Марии Ким";
        QTest::newRow("empty") << "" << "";
    }
    void nameGenitive()
    {
        QFETCH(QString, name);
        QFETCH(QString, genitive);
        QCOMPARE(::nameGenitive(name), genitive);
    }

    // A name declined and a word agreeing with the person, as the staff and
    // guest texts need them: "на Алию", "отошла", "должен".
    void nameForms_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("accusative");
        QTest::addColumn<bool>("woman");
        QTest::newRow("ия") << "Алия Нурланова" << "Алию" << true;
        QTest::newRow("ия, one word") << "Алия" << "Алию" << true;
        QTest::newRow("а") << "Дана" << "Дану" << true;
        // The ending "а" alone does not make a woman's name. The accusative is formed in the same
        // way, but the sex has to come out as a man's.
        QTest::newRow("а, a man's name") << "Никита" << "Никиту" << false;
        QTest::newRow("я, a man's name") << "Илья Петров" << "Илью" << false;
        QTest::newRow("man's consonant") << "Тимур Жаксылыков" << "Тимура" << false;
        QTest::newRow("man's consonant, one word") << "Арман" << "Армана" << false;
        QTest::newRow("й") << "Сергей Ли" << "Сергея" << false;
        QTest::newRow("man's ь") << "Игорь Петров" << "Игоря" << false;
        QTest::newRow("woman's consonant stays") << "Айгерим Сапарова" << "Айгерим" << true;
        // Here the accusative equals the plain name, while the genitive of the same name is
        // "Асели". The two cases cannot share one rule for women.
        QTest::newRow("woman's ь stays") << "Асель Маратова" << "Асель" << true;
        // A guest known by her first name alone: the name itself tells.
        QTest::newRow("woman's ь, one word") << "Асель" << "Асель" << true;
        QTest::newRow("woman's consonant, one word") << "Айгерим" << "Айгерим" << true;
        QTest::newRow("-гуль") << "Айгуль" << "Айгуль" << true;
        QTest::newRow("woman's consonant, surname of another kind") << "Жанар Ким" << "Жанар" << true;
        QTest::newRow("man's ь, one word") << "Игорь" << "Игоря" << false;
        QTest::newRow("her surname of another kind") << "Мария Ким" << "Марию" << true;
        QTest::newRow("his surname of another kind") << "Виктор Ким" << "Виктора" << false;
        // With no name to judge by, the answer is "not a woman", so agreeing() falls back to the
        // masculine form.
        QTest::newRow("empty") << "" << "" << false;
    }
    void nameForms()
    {
        QFETCH(QString, name);
        QFETCH(QString, accusative);
        QFETCH(bool, woman);
        QCOMPARE(::firstNameAccusative(name), accusative);
        QCOMPARE(::nameIsWoman(name), woman);
        // agreeing() takes the masculine form first and the feminine second, and its choice has to
        // match nameIsWoman() for the same name.
        QCOMPARE(::agreeing(name, QStringLiteral("отошёл"), QStringLiteral("отошла")),
                 woman ? QStringLiteral("отошла") : QStringLiteral("отошёл"));
    }

    // A day the back end sends as text is shown only once it reads as a day
    // or a time stamp, in the club's terms: a sample's relative time or a
    // broken value shows nothing rather than itself cut into pieces.
    void daysShownOnlyWhenRead_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shortDay"); // dayMonth, payShortDate
        QTest::addColumn<QString>("full");    // payFullDate
        QTest::addColumn<QString>("langame"); // Inv::lgTime
        // A bare day has no time to show, so Inv::lgTime returns it as it came while the other
        // functions reformat it.
        QTest::newRow("day") << "2025-03-07" << "07.03" << "07.03.2025" << "2025-03-07";
        QTest::newRow("wall clock") << "2025-03-07T14:05:00" << "07.03" << "07.03.2025" << "07.03 14:05";
        // 21:30 UTC is 02:30 of the next day at the club (UTC+5).
        QTest::newRow("instant, next club day") << "2025-03-07T21:30:00Z" << "08.03" << "08.03.2025" << "08.03 02:30";
        QTest::newRow("instant with offset") << "2025-03-07T10:00:00.000+05:00" << "07.03" << "07.03.2025" << "07.03 10:00";
        QTest::newRow("relative sample time") << "now-43200m" << "" << "" << "";
        QTest::newRow("relative, future") << "now+40m" << "" << "" << "";
        QTest::newRow("month only") << "2025-03" << "" << "" << "";
        // The text has the right shape but names no real day. Cutting it up by position would show
        // "30.02", so the date itself has to be validated.
        QTest::newRow("no such day") << "2025-02-30" << "" << "" << "";
        QTest::newRow("words") << "вчера" << "" << "" << "";
        QTest::newRow("empty") << "" << "" << "" << "";
    }
    void daysShownOnlyWhenRead()
    {
        QFETCH(QString, text);
        QFETCH(QString, shortDay);
        QFETCH(QString, full);
        QFETCH(QString, langame);
        // dayMonth and payShortDate share one expected column: the two have to agree on every row.
        QCOMPARE(dayMonth(text), shortDay);
        QCOMPARE(payShortDate(text), shortDay);
        QCOMPARE(payFullDate(text), full);
        QCOMPARE(Inv::lgTime(text), langame);
    }
};

// This main() creates a QCoreApplication, so the tests run without a display. The moc file is
// included below because the Q_OBJECT class is declared in a .cpp file, and its meta-object is how
// Qt Test finds the slots.
QTEST_GUILESS_MAIN(TestFormats)
#include "tst_formats.moc"
