// The supplier invoice as the app reads it: due texts in club days, receipts,
// the month's tiles, transfer numbers, the upload's checks and quantities,
// the Langame arrivals' first choice and the cashier's notices.

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include <ctime>

#include "core/data/invoices.h"
#include "core/data/wages.h"
#include "core/errors.h"
#include "core/formats.h"
#include "core/phone.h"
#include "core/theme.h"

namespace {

// The trailing Z in the text is what makes the moment UTC. An ISO text without an offset would be
// read in the computer's own zone, and the expected club days would then depend on where the tests
// run.
QDateTime utc(const char *iso) { return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate); }

// Keeps the due text exactly as given, even when it is empty or no date at all, so that reading it
// is left to the Inv functions under test.
Invoice laterDue(const QString &due)
{
    Invoice i;
    i.status = InvStatus::later;
    // The fields are filled by position: due text first, then a name, then two left empty. A field
    // added to InvoiceLater ahead of these would shift the values.
    i.later = InvoiceLater{due, QStringLiteral("Айдар"), {}, {}};
    return i;
}

// Wraps the list into a whole answer, so tests go through the same parser as a real one. Other
// top-level keys, such as the suppliers, come in through extra, which is a copy and leaves the
// caller's object alone.
Invoices read(const QJsonArray &invoices, QJsonObject extra = {})
{
    // insert replaces an existing key, so an "invoices" entry inside extra would lose to the list
    // passed as the first argument.
    extra.insert(QStringLiteral("invoices"), invoices);
    return Invoices::fromJson(extra);
}

} // namespace

// Qt Test runs each private slot as a test. A slot with a twin named with _data is run once per
// row of that twin's table; the others run once. The pair is matched by name alone, so both must
// be renamed together.
class TestInvoicesRecord : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Club today is 2025-03-10 at 12:00 UTC.
    void laterText_data()
    {
        // Columns must be declared before the first row, and each row must stream its values in
        // column order with matching types. A plain literal is stored as a QString, so it fits
        // these text columns.
        QTest::addColumn<QString>("due");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("urgent");
        QTest::newRow("today") << "2025-03-10" << "оплатить сегодня" << true;
        QTest::newRow("1 day") << "2025-03-11" << "оплатить до 11.03.2025 · 1 день" << true;
        // Three days left is the last urgent distance; the next row, with four, is already calm.
        // The rows also walk the Russian plurals: 1 and 21 take "день", 3, 4 and 22 take "дня",
        // while 5, 11 and 12 take "дней".
        QTest::newRow("3 days") << "2025-03-13" << "оплатить до 13.03.2025 · 3 дня" << true;
        QTest::newRow("4 days") << "2025-03-14" << "оплатить до 14.03.2025 · 4 дня" << false;
        QTest::newRow("5 days") << "2025-03-15" << "оплатить до 15.03.2025 · 5 дней" << false;
        QTest::newRow("12 days") << "2025-03-22" << "оплатить до 22.03.2025 · 12 дней" << false;
        QTest::newRow("21 days") << "2025-03-31" << "оплатить до 31.03.2025 · 21 день" << false;
        QTest::newRow("22 days") << "2025-04-01" << "оплатить до 01.04.2025 · 22 дня" << false;
        QTest::newRow("yesterday") << "2025-03-09" << "просрочено на 1 день" << true;
        // February 2025 has 28 days, so from 27 February to 10 March is 1 + 10 = 11 days. Eleven
        // ends in 1 but still takes "дней", unlike 21 in the next row.
        QTest::newRow("11 days ago") << "2025-02-27" << "просрочено на 11 дней" << true;
        QTest::newRow("21 days ago") << "2025-02-17" << "просрочено на 21 день" << true;
        // No day to count from: neither due today nor urgent.
        QTest::newRow("no due day") << "" << "срок не указан" << false;
        // This is today's date in the form shown to people. Stored days are year first, so it must
        // count as no date rather than as due today.
        QTest::newRow("not a day") << "10.03.2025" << "срок не указан" << false;
        // The shape is right but February has no 30th. It must not roll over into March and give a
        // false overdue count.
        QTest::newRow("no such day") << "2025-02-30" << "срок не указан" << false;
    }
    void laterText()
    {
        QFETCH(QString, due);
        QFETCH(QString, text);
        QFETCH(bool, urgent);
        const QDateTime now = utc("2025-03-10T12:00:00Z");
        QCOMPARE(Inv::laterText(laterDue(due), now), text);
        QCOMPARE(Inv::urgent(laterDue(due), now), urgent);
    }

    // 20:00 UTC on 31 December is already 1 January in the club; the
    // computer's own zone and its summer time change nothing.
    void daysCountFromTheClubsDay()
    {
        // Kept so that the zone changes below do not leak into later tests. qgetenv gives a null
        // array when the variable is unset and an empty one when it is set to nothing.
        const QByteArray tz = qgetenv("TZ");
        for (const char *zone : {"UTC", "America/New_York", "Europe/Berlin"}) {
            qputenv("TZ", zone);
            // The C library keeps the zone it read earlier, so changing TZ has no dependable
            // effect on local time until tzset reads it again.
            tzset();
            QCOMPARE(Inv::clubToday(utc("2025-12-31T20:00:00Z")), QDate(2026, 1, 1));
            // Counted by the UTC date this would be 1 day; the club is already on 1 January, so it
            // is 0.
            QCOMPARE(Inv::daysLeft(laterDue(QStringLiteral("2026-01-01")), utc("2025-12-31T20:00:00Z")), 0);
            // One minute before the club's midnight, which falls at 19:00 UTC. The club is still
            // on 31 December, so 2 January is two days away.
            QCOMPARE(Inv::daysLeft(laterDue(QStringLiteral("2026-01-02")), utc("2025-12-31T18:59:00Z")), 2);
            // Over the European change to summer time (30 March 2025).
            QCOMPARE(Inv::daysLeft(laterDue(QStringLiteral("2025-04-01")), utc("2025-03-29T12:00:00Z")), 3);
            // At 23:30 UTC on the 30th the club is on 31 March, so a bill due on the 30th is a day
            // late although the UTC date still matches.
            QCOMPARE(Inv::laterText(laterDue(QStringLiteral("2025-03-30")), utc("2025-03-30T23:30:00Z")),
                     QStringLiteral("просрочено на 1 день"));
        }
        // isNull, not isEmpty: a variable that was set but empty has to be put back as empty, and
        // one that was unset has to be removed again.
        if (tz.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", tz);
        // Without this last call the C library could go on using Europe/Berlin, the last zone of
        // the loop.
        tzset();
    }

    void dates()
    {
        QCOMPARE(Inv::dmy(QStringLiteral("2025-03-07")), QStringLiteral("07.03.2025"));
        QCOMPARE(Inv::ymd(QDate(2025, 3, 7)), QStringLiteral("2025-03-07"));
        // 19:00 UTC is exactly midnight in the club, so this moment already belongs to April. A
        // month is represented by its first day.
        QCOMPARE(clubMonth(utc("2025-03-31T19:00:00Z")), QDate(2025, 4, 1));
    }

    // A payment can carry one receipt in fileId or several in fileIds. The steps build on the same
    // objects, so their order matters: each one changes a single thing from the state before it.
    void receipts()
    {
        InvoicePaid p;
        QCOMPARE(Inv::receiptsOf(std::nullopt), QList<qint64>{});
        QCOMPARE(Inv::receiptsOf(p), QList<qint64>{});
        p.fileId = 7;
        QCOMPARE(Inv::receiptsOf(p), QList<qint64>{7});
        // fileId is still 7 here. Once the list has entries it replaces the single id, so 7 does
        // not appear in the result.
        p.fileIds = {8, 9};
        // The extra parentheses keep the comma inside the braces from being taken as a separator
        // between macro arguments.
        QCOMPARE(Inv::receiptsOf(p), (QList<qint64>{8, 9}));

        Invoice i;
        i.status = InvStatus::paid;
        i.paid = InvoicePaid{};
        QVERIFY(Inv::noReceipt(i));
        i.paid->fromCash = true;
        QVERIFY(!Inv::noReceipt(i)); // from the drawer: its photo is the record
        i.paid->fromCash = false;
        i.paid->fileId = 3;
        QVERIFY(!Inv::noReceipt(i));
        // Back to a payment with no file and not from cash, which was reported as lacking a
        // receipt above. Only the status differs now, so the last check shows that the status
        // alone can clear it.
        i.paid->fileId.reset();
        i.status = InvStatus::later;
        QVERIFY(!Inv::noReceipt(i));

        InvoicePaid how;
        how.method = QStringLiteral("Kaspi ИП");
        QCOMPARE(Inv::paidHow(how), QStringLiteral("Kaspi ИП"));
        // With parts present the method text is left out and the parts are joined by " + ". The
        // sums use no-break spaces, after the currency sign and between thousands, so an ordinary
        // space here would fail the comparison.
        how.parts = {{QStringLiteral("Kaspi ИП"), 30000}, {QStringLiteral("Под кроватью"), 20000}};
        QCOMPARE(Inv::paidHow(how), QStringLiteral("Kaspi ИП ₸\u00A030\u00A0000 + Под кроватью ₸\u00A020\u00A0000"));
    }

    // What «скопировать», «позвонить» and a chat link give; empty: not a
    // phone number, nothing to dial.
    void transferNumbers_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("number");
        // Eleven digits starting with 8 swap the 8 for +7. Eleven starting with 7 just gain the
        // plus, and ten digits gain +7 in front: 7011234567 becomes +77011234567.
        QTest::newRow("trunk 8") << "8 701 555 12 34" << "+77015551234";
        QTest::newRow("+7") << "+7 (705) 222-33-44" << "+77052223344";
        QTest::newRow("7 without plus") << "77052223344" << "+77052223344";
        QTest::newRow("ten-digit local") << "7011234567" << "+77011234567";
        QTest::newRow("local with dashes") << "701-123-45-67" << "+77011234567";
        // The blank at the end is a no-break space, as often comes with pasted text. It has to be
        // dropped like an ordinary one.
        QTest::newRow("blanks around") << "  8(701)1234567\u00A0" << "+77011234567";
        // A leading plus means the country code is already there, so the digits are kept as they
        // are and no +7 is added.
        QTest::newRow("foreign") << "+998 90 123 45 67" << "+998901234567";
        QTest::newRow("short local") << "8 222 33" << "";
        QTest::newRow("eleven digits of no country") << "97011234567" << "";
        QTest::newRow("twelve digits without plus") << "877011234567" << "";
        QTest::newRow("plus too short") << "+7 701 123" << "";
        // Without the plus these would be eleven digits starting with 8 and would pass. A plus
        // anywhere but in front makes the whole text unusable.
        QTest::newRow("plus inside") << "8 701 +1234567" << "";
        QTest::newRow("letters") << "8 701 CALL ME" << "";
        // Sixteen digits are a card, not a phone, and must give nothing to dial.
        QTest::newRow("card number") << "4400 4301 2345 6789" << "";
        QTest::newRow("empty") << "" << "";
    }
    void transferNumbers()
    {
        QFETCH(QString, stored);
        QFETCH(QString, number);
        QCOMPARE(Phone::dialable(stored), number);
    }

    // A payment at 22:00 UTC on the last day of a month is made on the 1st
    // in the club: it counts in the new month's tile, not the old one's.
    void monthTilesInClubTime()
    {
        // Club time is five hours ahead of UTC: invoice 1 is paid at 03:00 on 1 April, invoice 2
        // at 23:00 on 31 March. Both fall on the same UTC date, so a month taken from UTC would
        // put them together.
        const QJsonArray list{
            QJsonObject{{"id", 1}, {"status", "PAID"}, {"amount", 1000}, {"supplier", "A"},
                        {"paid", QJsonObject{{"at", "2025-03-31T22:00:00Z"}, {"fileId", 1}}}},
            QJsonObject{{"id", 2}, {"status", "PAID"}, {"amount", 500}, {"supplier", "B"},
                        {"paid", QJsonObject{{"at", "2025-03-31T18:00:00Z"}, {"fileId", 1}}}},
            QJsonObject{{"id", 3}, {"status", "LATER"}, {"amount", 300}, {"supplier", "a"},
                        {"later", QJsonObject{{"due", "2025-04-03"}}}},
            QJsonObject{{"id", 4}, {"status", "WAITING"}, {"amount", 200}, {"supplier", "A"}},
        };
        const Invoices inv = read(list, {{"suppliers", QJsonArray{QJsonObject{{"id", 9}, {"name", "B"}},
                                                                   QJsonObject{{"id", 8}, {"name", "C"}}}}});
        // Wages follow the same rule as invoices: 20:30 UTC is 01:30 on 1 April in the club, while
        // the other bill's 18:30 UTC is 23:30 on 31 March.
        WageBill april;
        april.total = 7000;
        april.paid = WagePaid{QStringLiteral("2025-03-31T20:30:00Z")};
        WageBill march;
        march.total = 4000;
        march.paid = WagePaid{QStringLiteral("2025-03-31T18:30:00Z")};
        // The moment passed in chooses the month of the paid and wages tiles. The same records are
        // counted again below with a moment in March.
        const Inv::Tiles april1 = Inv::tiles(inv, {april, march}, utc("2025-04-01T06:00:00Z"));
        QCOMPARE(april1.paidMonthSum, 1000);
        QCOMPARE(april1.paidMonthCount, 1);
        QCOMPARE(april1.wagesMonthSum, 7000);
        QCOMPARE(april1.wagesMonthCount, 1);
        QCOMPARE(april1.waitingSum, 200);
        QCOMPARE(april1.laterCount, 1);
        // Due on 3 April, seen on 1 April: two days left, which is within the three-day limit for
        // urgent.
        QCOMPARE(april1.urgentCount, 1);
        // The count joins names from the invoices with names from the supplier list. B is in both
        // and counts once; C has no invoice and still counts.
        QCOMPARE(april1.suppliers, 4); // A, B, a, C: names as written
        const Inv::Tiles march31 = Inv::tiles(inv, {april, march}, utc("2025-03-31T12:00:00Z"));
        // Only invoice 2 counts here. Invoice 1 is left out because its payment falls in the
        // club's April.
        QCOMPARE(march31.paidMonthSum, 500);
        QCOMPARE(march31.wagesMonthSum, 4000);
    }

    void shownAndSorted()
    {
        // Creation dates run 2, 3, 1 from newest to oldest, which differs from the order in the
        // list, so results that merely kept the input order would be caught.
        const QJsonArray list{
            QJsonObject{{"id", 1}, {"status", "LATER"}, {"amount", 1}, {"supplier", "Напитки"}, {"createdAt", "2025-03-01T10:00:00Z"},
                        {"later", QJsonObject{{"due", "2025-03-20"}}}},
            QJsonObject{{"id", 2}, {"status", "LATER"}, {"amount", 1}, {"supplier", "Снеки"}, {"createdAt", "2025-03-05T10:00:00Z"},
                        {"later", QJsonObject{{"due", "2025-03-12"}}}},
            QJsonObject{{"id", 3}, {"status", "PAID"}, {"amount", 1}, {"supplier", "Напитки плюс"}, {"createdAt", "2025-03-03T10:00:00Z"},
                        {"paid", QJsonObject{{"at", "2025-03-04T10:00:00Z"}}}},
        };
        const Invoices inv = read(list);
        // Reduces a result to its ids so that both the choice and the order are compared at once.
        // Ids are numbers in the answer but text in the record.
        const auto ids = [](const QList<Invoice> &l) {
            QStringList out;
            for (const Invoice &i : l)
                out << i.id;
            return out;
        };
        // The second argument takes either a status or one of the InvTab values, which are not
        // statuses but views across them.
        QCOMPARE(ids(Inv::shown(inv.invoices, InvStatus::later, {})), (QStringList{"2", "1"}));
        QCOMPARE(ids(Inv::shown(inv.invoices, InvTab::all, {})), (QStringList{"2", "3", "1"}));
        // Invoice 3 is paid, has no file and is not marked as paid from cash, so it is the only
        // one lacking a receipt.
        QCOMPARE(ids(Inv::shown(inv.invoices, InvTab::noReceipt, {})), (QStringList{"3"}));
        // A search ignores the tab and sorts newest first.
        QCOMPARE(ids(Inv::shown(inv.invoices, InvStatus::later, QStringLiteral("  НАПИТКИ "))), (QStringList{"3", "1"}));
    }

    void malformedAnswers_data()
    {
        QTest::addColumn<QJsonValue>("answer");
        // The values are wrapped in QJsonValue explicitly because a row's type must match its
        // column exactly; a bare array or object would be a different type.
        QTest::newRow("not an object") << QJsonValue(QJsonArray{});
        QTest::newRow("fractional inCash") << QJsonValue(QJsonObject{{"inCash", 1.5}});
        QTest::newRow("invoices not a list") << QJsonValue(QJsonObject{{"invoices", 3}});
        // An entry that is not an object fails the whole answer. An entry that is an object with a
        // bad field is milder and spoils only its own card, as the next test shows.
        QTest::newRow("an invoice not an object") << QJsonValue(QJsonObject{{"invoices", QJsonArray{7}}});
    }
    void malformedAnswers()
    {
        QFETCH(QJsonValue, answer);
        // Passes only if a TypeError is thrown. A normal return or an exception of an unrelated
        // type fails the row.
        QVERIFY_THROWS_EXCEPTION(TypeError, Invoices::fromJson(answer));
    }

    // A record that cannot be read costs its own card, not the page: the
    // others read as usual, it keeps its id and status with the reason, and
    // it counts in no sum.
    void anUnreadableRecordCostsItsCard_data()
    {
        QTest::addColumn<QJsonObject>("record");
        QTest::addColumn<QString>("reason");
        // The reason names the path to the bad field with a zero-based index. The test puts the
        // record second in the list, hence invoices[1]; moving it there would change all these
        // texts.
        QTest::newRow("waiting without amount") << QJsonObject{{"id", 2}, {"status", "WAITING"}, {"supplier", "B"}}
                                                << "invoices[1].amount: нет значения";
        // Text holding digits is not converted to a number, so a quoted 500 is refused.
        QTest::newRow("amount as text") << QJsonObject{{"id", 2}, {"status", "PAID"}, {"amount", "500"}}
                                        << "invoices[1].amount: не число";
        QTest::newRow("photoIds not a list")
            << QJsonObject{{"id", 2}, {"status", "LATER"}, {"amount", 5}, {"photoIds", 3}} << "invoices[1].photoIds";
    }
    void anUnreadableRecordCostsItsCard()
    {
        QFETCH(QJsonObject, record);
        QFETCH(QString, reason);
        const QJsonArray list{
            QJsonObject{{"id", 1}, {"status", "WAITING"}, {"amount", 700}, {"supplier", "A"}, {"createdAt", "2025-03-01T10:00:00Z"}},
            record,
            QJsonObject{{"id", 3}, {"status", "WAITING"}, {"amount", 300}, {"supplier", "C"}, {"createdAt", "2025-03-02T10:00:00Z"}},
        };
        const Invoices inv = read(list);
        QCOMPARE(inv.invoices.size(), 3);
        QVERIFY(inv.invoices[0].readable() && inv.invoices[2].readable());
        const Invoice &broken = inv.invoices[1];
        QCOMPARE(broken.id, QStringLiteral("2"));
        QCOMPARE(broken.status, record.value("status").toString());
        // Only a part of the message is required, so wording around the path may change without
        // breaking the test.
        QVERIFY2(broken.unreadable.contains(reason), qPrintable(broken.unreadable));
        // In the first row the broken record also has the status WAITING, yet it must stay out of
        // this list.
        QCOMPARE(inv.waiting().size(), 2);
        const Inv::Tiles t = Inv::tiles(inv, {}, utc("2025-03-10T12:00:00Z"));
        // 700 + 300 from the two readable neighbours; nothing of the broken record may be added.
        QCOMPARE(t.waitingSum, 1000);
        QCOMPARE(t.waitingCount, 2);
        QCOMPARE(t.laterCount, 0);
        QVERIFY(!Inv::urgent(broken));
    }

    void defaultsOfAMinimalAnswer()
    {
        // Everything optional is left out here. Missing lists read as empty and missing flags as
        // false, so an answer that says nothing about payment rights grants none.
        const Invoices inv = read({QJsonObject{{"id", 5}, {"status", "CANCELLED"}, {"amount", 10}}});
        QCOMPARE(inv.invoices.size(), 1);
        QVERIFY(inv.invoices[0].photoIds.isEmpty());
        QVERIFY(!inv.invoices[0].seen);
        QVERIFY(!inv.canPay && !inv.canCashPay && !inv.me);
        QCOMPARE(Inv::chip(inv.invoices[0]).text, QStringLiteral("Отменено"));
    }

    void quantities_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("qty");
        QTest::newRow("zero") << "0" << 1;
        // A number that can be read is held within 1 to 10000, so 20000 comes down to the upper
        // limit.
        QTest::newRow("too many") << "20000" << 10000;
        QTest::newRow("letters") << "abc" << 1;
        QTest::newRow("empty") << "" << 1;
        QTest::newRow("five") << "5" << 5;
        QTest::newRow("negative") << "-3" << 1;
        // Too large for a 64-bit integer, so it cannot be read as a number and falls back to 1
        // like letters do, not to the upper limit.
        QTest::newRow("huge") << "99999999999999999999" << 1;
    }
    void quantities()
    {
        QFETCH(QString, typed);
        QFETCH(int, qty);
        QCOMPARE(Inv::clampQty(typed), qty);
    }

    // The checks run in the form's order: each row breaks the rule it names
    // and every rule after it.
    void uploadChecksInOrder_data()
    {
        // How many rules, counted from the first, the form already meets. With 2 the supplier and
        // goods are filled in, so the amount is the first thing refused.
        QTest::addColumn<int>("fixedUpTo");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("field");
        QTest::newRow("nothing") << 0 << "Выберите поставщика" << "supplier";
        QTest::newRow("supplier") << 1 << "Выберите, какой товар пришёл" << "goods";
        QTest::newRow("goods") << 2 << "Укажите сумму" << "amount";
        QTest::newRow("amount") << 3 << "Прикрепите квитанцию" << "file";
    }
    void uploadChecksInOrder()
    {
        QFETCH(int, fixedUpTo);
        QFETCH(QString, text);
        QFETCH(QString, field);
        // This supplier has goods, which is what makes the goods rule apply; one with an empty
        // goods list would skip it.
        const QList<InvoiceSupplier> suppliers{{1, QStringLiteral("A"), {}, {{10, QStringLiteral("Cola")}}}};
        Inv::Upload u;
        // A typed zero counts as no amount, so the sum rule is broken until it is replaced.
        u.amount = QStringLiteral("0");
        if (fixedUpTo >= 1)
            u.supplierId = 1;
        if (fixedUpTo >= 2)
            u.qty = {{10, 3}};
        // The grouping space is accepted, so this is read as 12500.
        if (fixedUpTo >= 3)
            u.amount = QStringLiteral("12 500");
        const auto refused = Inv::uploadCheck(u, suppliers);
        QVERIFY(refused);
        QCOMPARE(refused->text, text);
        QCOMPARE(refused->field, field);
        // Added after the first check on purpose, since the file is the last rule. Only the row
        // with three rules met becomes complete; in the others an earlier rule still fails.
        u.file = PickedDoc{QStringLiteral("JVBERi0="), false, QStringLiteral("a.pdf")};
        if (fixedUpTo == 3)
            QVERIFY(!Inv::uploadCheck(u, suppliers));
    }

    void uploadFreeTextAndBody()
    {
        Inv::Upload u;
        u.freeText = true;
        // Blanks around the name are cut before its length is judged, leaving one letter, which is
        // too short.
        u.name = QStringLiteral(" Л ");
        u.amount = QStringLiteral("12 500");
        u.file = PickedDoc{QStringLiteral("AAA="), true, QStringLiteral("фото.jpg")};
        QCOMPARE(Inv::uploadCheck(u, {})->text, QStringLiteral("Напишите название поставщика"));
        u.name = QStringLiteral(" Лёд ");
        QVERIFY(!Inv::uploadCheck(u, {}));
        u.clientId = QStringLiteral("abc");
        const QJsonObject body = Inv::uploadBody(u);
        QCOMPARE(body.value("supplier").toString(), QStringLiteral("Лёд"));
        QCOMPARE(body.value("supplierPhone").toString(), QStringLiteral("+7")); // untouched "+7 "
        QCOMPARE(body.value("amount").toInteger(), 12500);
        // A typed-in supplier is sent by name; the id key must be absent altogether, not sent as
        // zero or null.
        QVERIFY(!body.contains("supplierId"));
        QCOMPARE(body.value("items").toArray().size(), 0);
        QCOMPARE(body.value("fileName").toString(), QStringLiteral("фото.jpg"));
        QCOMPARE(body.value("clientId").toString(), QStringLiteral("abc"));

        // A supplier without goods needs none ticked.
        Inv::Upload picked;
        picked.supplierId = 2;
        picked.amount = QStringLiteral("5");
        picked.file = u.file;
        // The goods list is empty and no quantities are set, yet the form passes, unlike the
        // supplier with Cola in the test above.
        QVERIFY(!Inv::uploadCheck(picked, {{2, QStringLiteral("Лёд"), {}, {}}}));
    }

    void arrivalsFirstChoice()
    {
        // One arrival per reason to be passed over: already used by another invoice, a different
        // count, marked old. The last has none of these, and its key is a number that must be read
        // as text.
        const Inv::LgArrivals a = Inv::LgArrivals::fromJson(QJsonObject{
            {"list", QJsonArray{QJsonObject{{"key", "used"}, {"count", 24}, {"usedBy", "№5"}},
                                QJsonObject{{"key", "half"}, {"count", 12}},
                                QJsonObject{{"key", "old"}, {"count", 24}, {"old", true}},
                                QJsonObject{{"key", 77}, {"count", 24}, {"at", "2025-03-07T14:05:00"}}}}});
        // For 24 pieces "used" and "old" match the count but are skipped, and "half" has only 12,
        // so the choice falls to the fourth arrival.
        QCOMPARE(Inv::lgFirstPick(a, 24), QStringLiteral("77"));
        QCOMPARE(Inv::lgFirstPick(a, 12), QStringLiteral("half"));
        // No arrival has exactly 5 pieces, so nothing is chosen in advance rather than the nearest
        // count.
        QVERIFY(!Inv::lgFirstPick(a, 5));
        QCOMPARE(Inv::lgTime(a.list[3].at), QStringLiteral("07.03 14:05"));
        // A text without a time of day is returned unchanged instead of being shown with an
        // invented one.
        QCOMPARE(Inv::lgTime(QStringLiteral("2025-03-07")), QStringLiteral("2025-03-07"));
        QVERIFY(Inv::lgCheck(false, {}));
        QVERIFY(!Inv::lgCheck(true, {}));
        // When the line is marked as not in Langame the chosen keys are dropped, and the body is
        // empty.
        QCOMPARE(Inv::lgBody(true, {QStringLiteral("x")}), QJsonObject{});
        // Keys are sent in the order they were chosen, not sorted.
        QCOMPARE(Inv::lgBody(false, {QStringLiteral("b"), QStringLiteral("a")}).value("keys").toArray(),
                 (QJsonArray{"b", "a"}));
    }

    // How many pieces may be marked as arrived for one line.
    void arrivalsCount_data()
    {
        QTest::addColumn<bool>("noLangame");
        QTest::addColumn<QStringList>("keys");
        // The row values are written as qint64(12) because a plain 12 is an int and would not
        // match this column's type.
        QTest::addColumn<qint64>("qty");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("footer");
        // Arrivals: a 12, b 6, c 24.
        QTest::newRow("nothing chosen") << false << QStringList{} << qint64(12) << "Выберите приход из Langame"
                                        << "Выберите приход (можно несколько)";
        // Fewer pieces than the line holds are allowed: 6 of 12 gives no refusal. Only going over
        // the line is refused.
        QTest::newRow("less than the line") << false << QStringList{"b"} << qint64(12) << "" << "Выбрано 6 шт из 12";
        QTest::newRow("exactly the line") << false << QStringList{"a"} << qint64(12) << "" << "Выбрано 12 шт из 12";
        QTest::newRow("exactly, in two") << false << QStringList{"b", "a"} << qint64(18) << "" << "Выбрано 18 шт из 18";
        // 12 + 6 = 18 against 17, so a single extra piece is enough to refuse, and the footer says
        // so too.
        QTest::newRow("one piece more")
            << false << QStringList{"a", "b"} << qint64(17) << "Выбрано 18 шт, а в квитанции 17 — снимите лишний приход"
            << "Выбрано 18 шт из 17 — больше, чем в квитанции";
        // Arrival c is marked old, which keeps it from being picked in advance, but once chosen by
        // hand its 24 pieces count in full.
        QTest::newRow("one arrival past the line")
            << false << QStringList{"c"} << qint64(12) << "Выбрано 24 шт, а в квитанции 12 — снимите лишний приход"
            << "Выбрано 24 шт из 12 — больше, чем в квитанции";
        QTest::newRow("no Langame: nothing to count") << true << QStringList{} << qint64(12) << ""
                                                      << "Выберите приход (можно несколько)";
    }
    void arrivalsCount()
    {
        QFETCH(bool, noLangame);
        QFETCH(QStringList, keys);
        QFETCH(qint64, qty);
        QFETCH(QString, refusal);
        QFETCH(QString, footer);
        const Inv::LgArrivals a = Inv::LgArrivals::fromJson(
            QJsonObject{{"list", QJsonArray{QJsonObject{{"key", "a"}, {"count", 12}}, QJsonObject{{"key", "b"}, {"count", 6}},
                                            QJsonObject{{"key", "c"}, {"count", 24}, {"old", true}}}}});
        const qint64 chosen = Inv::lgChosenCount(a, keys);
        // The check and the footer get the same chosen count and quantity, so the refusal and the
        // text under the list cannot disagree about the numbers.
        const auto refused = Inv::lgCheck(noLangame, keys, chosen, qty);
        // No refusal becomes a null QString, which compares equal to the empty text in the table.
        QCOMPARE(refused ? refused->text : QString(), refusal);
        const auto [text, over] = Inv::lgFooter(chosen, !keys.isEmpty(), qty);
        QCOMPARE(text, footer);
        QCOMPARE(over, chosen > qty);
    }

    // Arrival notices first, then the viewer's decisions, each in order.
    void noticeOrder()
    {
        // Each invoice tests one condition for viewer 4. Invoice 3 was created by someone else, 4
        // is not decided yet and 5 has been seen; 1 qualifies both as an arrival and as a
        // decision.
        const Invoices inv = read({
            QJsonObject{{"id", 1}, {"status", "PAID"}, {"amount", 100}, {"supplier", "A"}, {"createdById", 4},
                        {"arrival", "WAITING"}, {"paid", QJsonObject{{"by", "Айдар"}, {"method", ""}}},
                        {"items", QJsonArray{QJsonObject{{"name", "Cola"}, {"qty", 24}, {"langameId", 5}},
                                             QJsonObject{{"name", "Салфетки"}, {"qty", 2}},
                                             QJsonObject{{"name", "Fanta"}, {"qty", 6}, {"langameId", 6}, {"lg", QJsonObject{}}}}}},
            QJsonObject{{"id", 2}, {"status", "CANCELLED"}, {"amount", 50}, {"supplier", "B"}, {"createdById", 4}},
            QJsonObject{{"id", 3}, {"status", "LATER"}, {"amount", 70}, {"supplier", "C"}, {"createdById", 5},
                        {"arrival", "WAITING"}},
            QJsonObject{{"id", 4}, {"status", "WAITING"}, {"amount", 70}, {"supplier", "D"}, {"createdById", 4},
                        {"arrival", "WAITING"}},
            QJsonObject{{"id", 5}, {"status", "LATER"}, {"amount", 70}, {"supplier", "E"}, {"createdById", 4}, {"seen", true}},
        });
        const QList<Inv::Notice> list = Inv::notices(inv.invoices, 4);
        QStringList got;
        for (const Inv::Notice &n : list)
            got << (n.kind == Inv::Notice::Kind::Arrival ? QStringLiteral("a") : QStringLiteral("d")) + n.invoice.id;
        // Invoice 3 is listed as an arrival although viewer 5 created it, so arrivals are open to
        // others while decisions go to the creator. Invoice 4 awaits its arrival too but gives no
        // notice while its status is WAITING.
        QCOMPARE(got, (QStringList{"a1", "a3", "d1", "d2"}));
        // Only Cola is named: the napkins have no langameId, and Fanta already carries an lg
        // record, so neither is left to mark.
        QCOMPARE(Inv::noticeDetail(list[0]), QStringLiteral("Cola — 24 шт"));
        QCOMPARE(Inv::noticeDetail(list[2]), QStringLiteral("Айдар")); // no method, no comment
        // With no reason given a dash stands in its place, so the line is not left hanging after
        // the colon.
        QCOMPARE(Inv::noticeDetail(list[3]), QStringLiteral("Причина: —"));
        QCOMPARE(Inv::noticeTitle(list[3]), QStringLiteral("Директор отменил квитанцию B · ₸\u00A050"));
        QCOMPARE(Inv::noticeColor(list[2]), Tl::green);
        QCOMPARE(Inv::noticeColor(list[3]), Tl::red);
    }
};

// Starts the tests with a core application only, so no display is needed. The include after it
// brings in the generated meta-object code, which a Q_OBJECT class defined in a .cpp needs to
// link.
QTEST_GUILESS_MAIN(TestInvoicesRecord)
#include "tst_invoices_record.moc"
