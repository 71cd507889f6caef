// The decisions on a supplier invoice as pure rules: the split's rows and
// their line, the pay sheet's checks in order and what its body carries, the
// receipt sheet's limit, the cash sheet's two amounts and the documents it
// sends, the postponement's offers in club days and the cancel's reason.

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include "core/data/invoice_writes.h"

namespace {

// The order matters to the tests below: payStart() falls back to the first entry when "kaspi" is
// not offered, and addPart() walks the list from the front. "bed" and "outside" are left out, so
// rows with those keys stand for wallets the list does not offer.
const QList<PayFromWallet> kWallets{{QStringLiteral("kaspi"), QStringLiteral("Kaspi ИП")},
                                    {QStringLiteral("clubcash"), QStringLiteral("Отложенный нал")},
                                    {QStringLiteral("freedom"), QStringLiteral("Freedom")}};

// Content and file name both derive from the one name, so a body can be traced back to the
// document it came from: doc("r1.jpg") travels as "b64-r1.jpg" with the file name "r1.jpg".
PickedDoc doc(const char *name) { return {QStringLiteral("b64-") + QLatin1String(name), true, QLatin1String(name)}; }

// Builds a split draft whose rows pair keys and amounts by index, so amounts needs at least as
// many entries as keys. Amounts stay text, as typed, spaces included; the other fields keep the
// draft's defaults.
Inv::PayDraft mixOf(const QStringList &keys, const QStringList &amounts)
{
    Inv::PayDraft d;
    d.mode = InvPayMode::mix;
    // Whatever rows a fresh draft starts with must go, or the row indexes and sums checked below
    // would shift.
    d.parts.clear();
    for (int i = 0; i < keys.size(); ++i)
        d.parts << Inv::PayPart{keys.at(i), amounts.at(i)};
    return d;
}

// The text must end in "Z": Qt::ISODate then yields a UTC time, while without it the result would
// be in the machine's local zone and the club day tests would depend on where they run.
QDateTime utcAt(const char *iso) { return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate); }

} // namespace

// Each private slot is one test, and a slot with a _data twin runs once per row of that table. The
// tests build drafts by hand, pass them to the Inv functions and compare the returned refusal,
// request body, text or date; no window or server is involved. Where a sum is needed the invoice
// is 10 000, so the typed amounts can be checked against it by eye.
class TestInvoicesWrites : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void payStartsFromKaspiWhenOffered()
    {
        // Three fallbacks in turn: "kaspi" when it is in the list, else the first wallet of the
        // list (mid(1) drops Kaspi and leaves "clubcash" in front), and "kaspi" again for an empty
        // list, so the draft has a key even then.
        QCOMPARE(Inv::payStart(kWallets).from, QStringLiteral("kaspi"));
        QCOMPARE(Inv::payStart(kWallets.mid(1)).from, QStringLiteral("clubcash"));
        QCOMPARE(Inv::payStart({}).from, QStringLiteral("kaspi"));
        const Inv::PayDraft d = Inv::payStart(kWallets);
        QCOMPARE(d.mode, InvPayMode::one);
        // The two split rows are prepared although the sheet opens in the one-way mode, so
        // switching to the split finds them in place.
        QCOMPARE(d.parts.size(), 2);
        QCOMPARE(d.parts.at(1).from, QStringLiteral("clubcash"));
    }

    // «остаток сюда»: the first row without an amount takes the rest; with
    // every row filled the last one does.
    void restGoesToTheRightRow_data()
    {
        // "amounts" is what the rows hold before the call, "row" the index takeRest() must return,
        // "after" the texts it must leave behind.
        QTest::addColumn<QStringList>("amounts");
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("after");
        // 10 000 − 6 000 = 4 000. The filled amount is written as plain digits, while the row that
        // was not touched keeps its typed space.
        QTest::newRow("second empty") << QStringList{"6 000", ""} << 1 << QStringList{"6 000", "4000"};
        QTest::newRow("first empty") << QStringList{"", "4 000"} << 0 << QStringList{"6000", "4 000"};
        // A typed "0" counts as no amount, so row 0 takes 10 000 − 3 000 = 7 000 instead of the
        // last row being overwritten.
        QTest::newRow("zero is empty") << QStringList{"0", "3 000"} << 0 << QStringList{"7000", "3 000"};
        // No row is empty, so the last one is replaced, not added to: its own 3 000 is left out of
        // the sum and it becomes 10 000 − 6 000 = 4 000.
        QTest::newRow("all filled short") << QStringList{"6 000", "3 000"} << 1 << QStringList{"6 000", "4000"};
        // The same rule also brings an excess down: 8 000 + 3 000 is 1 000 too much, and the last
        // row drops to 2 000.
        QTest::newRow("all filled over") << QStringList{"8 000", "3 000"} << 1 << QStringList{"8 000", "2000"};
    }
    void restGoesToTheRightRow()
    {
        QFETCH(QStringList, amounts);
        QFETCH(int, row);
        QFETCH(QStringList, after);
        Inv::PayDraft d = mixOf({"kaspi", "clubcash"}, amounts);
        // takeRest() changes the draft in place and returns the row it filled, so the two checks
        // after it read the changed draft.
        QCOMPARE(Inv::takeRest(d, 10000), row);
        // The extra parentheses keep the commas inside the braces from being taken as separate
        // macro arguments.
        QCOMPARE((QStringList{d.parts.at(0).amount, d.parts.at(1).amount}), after);
        // Holds for each row of the table: once the rest is placed, the sum is exact and the line
        // turns to its finished form. The figures use no-break spaces (U+00A0), so an ordinary
        // space here would fail the comparison.
        QCOMPARE(Inv::partsLine(d, 10000), QStringLiteral("✓ Набрано ₸\u00A010\u00A0000"));
    }

    void partsLineSaysWhatIsLeftOrTooMuch()
    {
        // An empty row counts as nothing in the sum: 6 000 is gathered and 4 000 is left.
        QCOMPARE(Inv::partsLine(mixOf({"kaspi", "bed"}, {"6 000", ""}), 10000),
                 QStringLiteral("Набрано ₸\u00A06\u00A0000 из ₸\u00A010\u00A0000 · осталось ₸\u00A04\u00A0000"));
        // 6 000 + 5 000 = 11 000, so the difference is named as excess, 1 000, and not as a
        // negative remainder.
        QCOMPARE(Inv::partsLine(mixOf({"kaspi", "bed"}, {"6 000", "5 000"}), 10000),
                 QStringLiteral("Набрано ₸\u00A011\u00A0000 из ₸\u00A010\u00A0000 · лишнее ₸\u00A01\u00A0000"));
    }

    // «ещё способ»: the first offered wallet no row uses, in the list's
    // order; every one used, outside; never a fifth row.
    void anotherWay()
    {
        // The rows use the first two wallets in the opposite order, which shows that the choice
        // depends on which keys are taken, not on how many rows there are.
        Inv::PayDraft d = mixOf({"clubcash", "kaspi"}, {"", ""});
        Inv::addPart(d, kWallets);
        QCOMPARE(d.parts.last().from, QStringLiteral("freedom"));
        // With all three wallets in use the new row gets "outside", a key that is not in the list.
        Inv::addPart(d, kWallets);
        QCOMPARE(d.parts.last().from, QStringLiteral("outside"));
        QCOMPARE(d.parts.size(), 4);
        // Four rows are the limit: a further call leaves the draft as it was and reports nothing.
        Inv::addPart(d, kWallets);
        QCOMPARE(d.parts.size(), 4);
        // Not offered: the key reads as itself.
        QCOMPARE(Inv::walletLabel(kWallets, QStringLiteral("outside")), QStringLiteral("outside"));
        QCOMPARE(Inv::walletLabel(kWallets, QStringLiteral("freedom")), QStringLiteral("Freedom"));
    }

    // The rows fix the order where two rules are broken at once: the receipt rule comes before the
    // rules on rows, and the whole-tenge rule before the total. Rows that test a rule on the split
    // set "later" or add a receipt, so the receipt rule cannot answer first.
    void payChecksInOrder_data()
    {
        QTest::addColumn<bool>("mix");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QStringList>("amounts");
        QTest::addColumn<bool>("later");
        QTest::addColumn<int>("receipts");
        QTest::addColumn<QString>("refusal");
        // An empty text stands for "accepted"; the test turns a missing refusal into the same
        // value.
        const QString none;
        QTest::newRow("no receipt") << false << QStringList{} << QStringList{} << false << 0
                                    << "Загрузите чек оплаты или отметьте «Чек добавлю позже»";
        QTest::newRow("later, no receipt") << false << QStringList{} << QStringList{} << true << 0 << none;
        // These rows also repeat a wallet and have no amounts, yet the receipt is what is asked
        // for.
        QTest::newRow("receipt first, before the rows")
            << true << QStringList{"kaspi", "kaspi"} << QStringList{"", ""} << false << 0
            << "Загрузите чек оплаты или отметьте «Чек добавлю позже»";
        // The total is already 10 000 here, so the refusal comes from the blank row itself, not
        // from the sum.
        QTest::newRow("a row empty") << true << QStringList{"kaspi", "bed"} << QStringList{"10 000", ""} << true << 0
                                     << "Впишите сумму каждого способа (или уберите лишний)";
        QTest::newRow("a row zero") << true << QStringList{"kaspi", "bed"} << QStringList{"10 000", "0"} << true << 0
                                    << "Впишите сумму каждого способа (или уберите лишний)";
        // 4 999,50 + 5 000 also misses 10 000, but the fraction is reported first, because a total
        // built from such an amount would mislead.
        QTest::newRow("kopecks") << true << QStringList{"kaspi", "bed"} << QStringList{"4 999,50", "5 000"} << true << 0
                                 << "Сумма — целыми тенге";
        // The sum is right, 5 000 + 5 000, which leaves the repeated key as the only reason to
        // refuse.
        QTest::newRow("one wallet twice") << true << QStringList{"kaspi", "kaspi"} << QStringList{"5 000", "5 000"} << true
                                          << 0 << "Один и тот же кошелёк выбран дважды";
        // The message gives both figures, 6 000 + 3 000 = 9 000 against the invoice's 10 000.
        QTest::newRow("short") << true << QStringList{"kaspi", "bed"} << QStringList{"6 000", "3 000"} << false << 1
                               << "Набрано ₸\u00A09\u00A0000, а квитанция — ₸\u00A010\u00A0000";
        QTest::newRow("adds up") << true << QStringList{"kaspi", "bed"} << QStringList{"6 000", "4 000"} << false << 1 << none;
    }
    void payChecksInOrder()
    {
        QFETCH(bool, mix);
        QFETCH(QStringList, keys);
        QFETCH(QStringList, amounts);
        QFETCH(bool, later);
        QFETCH(int, receipts);
        QFETCH(QString, refusal);
        // With "mix" off, the keys and amounts columns are not used and the draft is a default
        // one.
        Inv::PayDraft d = mix ? mixOf(keys, amounts) : Inv::PayDraft{};
        d.later = later;
        for (int i = 0; i < receipts; ++i)
            d.receipts << doc("a.jpg");
        const auto r = Inv::payCheck(d, 10000);
        QCOMPARE(r ? r->text : QString(), refusal);
    }

    // One way: only the receipt rule; the rows left behind do not count.
    void oneWayIgnoresTheRows()
    {
        // Both rows break the split's rules, being empty and on the same wallet; only the mode set
        // next makes them irrelevant.
        Inv::PayDraft d = mixOf({"kaspi", "kaspi"}, {"", ""});
        d.mode = InvPayMode::one;
        // Satisfies the receipt rule, so a refusal below could come only from the rows.
        d.later = true;
        QVERIFY(!Inv::payCheck(d, 10000));
        QCOMPARE(Inv::payBody(d).value("from").toString(), QStringLiteral("kaspi"));
        // The rows must stay out of the body as well as out of the check, or the request would
        // describe a split the user had left.
        QVERIFY(!Inv::payBody(d).contains("parts"));
    }

    // What the payment carries of the receipts, and the toast after it.
    void receiptsInThePayment_data()
    {
        QTest::addColumn<int>("receipts");
        QTest::addColumn<bool>("later");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("toast");
        QTest::newRow("later without one") << 0 << true << QString()
                                           << "Оплачено. Чек — в «Чек в обработке», не забудьте добавить";
        // "Later" wins over receipts already picked: the body carries no file and the toast
        // reminds to add one.
        QTest::newRow("three, then later") << 3 << true << QString()
                                           << "Оплачено. Чек — в «Чек в обработке», не забудьте добавить";
        QTest::newRow("one") << 1 << false << "b64-r1.jpg" << "Оплачено — Алия увидит чек";
        // The payment itself carries only the first receipt, while the toast counts the three in
        // the draft.
        QTest::newRow("three") << 3 << false << "b64-r1.jpg" << "Оплачено · чеков: 3 — Алия увидит чек";
    }
    void receiptsInThePayment()
    {
        QFETCH(int, receipts);
        QFETCH(bool, later);
        QFETCH(QString, file);
        QFETCH(QString, toast);
        Inv::PayDraft d;
        d.later = later;
        d.comment = QStringLiteral("  наличными  ");
        // Numbering from 1 gives each receipt its own name, so the body shows which of them was
        // sent. The temporary Latin-1 bytes live until the end of the statement, and doc() copies
        // them into strings before that.
        for (int i = 1; i <= receipts; ++i)
            d.receipts << doc(QStringLiteral("r%1.jpg").arg(i).toLatin1().constData());
        const QJsonObject body = Inv::payBody(d);
        QCOMPARE(body.value("later").toBool(), later);
        QCOMPARE(body.value("file").toString(), file);
        // Without a file the "fileName" key must be absent, not merely empty.
        QCOMPARE(body.contains("fileName"), !file.isEmpty());
        if (!file.isEmpty())
            QCOMPARE(body.value("fileName").toString(), QStringLiteral("r1.jpg"));
        QCOMPARE(body.value("comment").toString(), QStringLiteral("наличными"));
        Invoice inv;
        inv.createdBy = QStringLiteral("Алия");
        // The last argument is the error from loading receipts; nullopt means there was none. The
        // name in the toast is the invoice's createdBy.
        QCOMPARE(Inv::paidToast(inv, d, std::nullopt), toast);
    }

    // For a split, "from" is taken from the first row, so the "clubcash" left in the one-way field
    // must not reach the request.
    void splitBody()
    {
        Inv::PayDraft d = mixOf({"bed", "kaspi", "outside"}, {"4 000", "", "6 000"});
        d.from = QStringLiteral("clubcash"); // the one way, left behind
        const QJsonObject body = Inv::payBody(d);
        QCOMPARE(body.value("from").toString(), QStringLiteral("bed"));
        const QJsonArray parts = body.value("parts").toArray();
        QCOMPARE(parts.size(), 3);
        // Comparing whole objects also proves that a part carries nothing beyond its wallet and
        // amount, and that "4 000" became the number 4000.
        QCOMPARE(parts.at(0).toObject(), (QJsonObject{{"from", "bed"}, {"amount", 4000}}));
        // The blank amount is sent as an explicit null: for a missing key value() returns
        // Undefined, and isNull() is false for that. payBody() does not refuse such a row;
        // payCheck() does, so it has to run first.
        QVERIFY(parts.at(1).toObject().value("amount").isNull());
        QCOMPARE(parts.at(2).toObject().value("amount").toInteger(), 6000);
    }

    // An upload error takes the place of the usual toast, count included, and says the payment
    // itself was recorded, so that nobody pays twice.
    void receiptFailureToast()
    {
        Invoice inv;
        inv.createdBy = QStringLiteral("Алия");
        Inv::PayDraft d;
        d.receipts = {doc("a"), doc("b")};
        QCOMPARE(Inv::paidToast(inv, d, QStringLiteral("Сбой")),
                 QStringLiteral("Оплата записана, но не все чеки загрузились: Сбой — добавьте кнопкой «+ Ещё чек»"));
    }

    // The rows fit a rule of at most 5 at a time up to 10 in total, but not below 1: with 3 held,
    // 7 are free and the limit is 5; with 7 held it is 3; with 10 held nothing is free and the
    // limit is still 1.
    void receiptLimit_data()
    {
        QTest::addColumn<int>("held");
        QTest::addColumn<int>("limit");
        QTest::newRow("none") << 0 << 5;
        QTest::newRow("3") << 3 << 5;
        QTest::newRow("7") << 7 << 3;
        QTest::newRow("9") << 9 << 1;
        QTest::newRow("10") << 10 << 1;
    }
    void receiptLimit()
    {
        QFETCH(int, held);
        QFETCH(int, limit);
        Invoice inv;
        inv.status = InvStatus::paid;
        InvoicePaid paid;
        // Only the number of ids matters to the limit; starting at 100 keeps them distinct from
        // the count.
        for (int i = 0; i < held; ++i)
            paid.fileIds << 100 + i;
        inv.paid = paid;
        QCOMPARE(Inv::receiptLimit(inv), limit);
    }

    // The two amounts keep each other whole.
    void cashAndKaspiFillEachOther()
    {
        QCOMPARE(Inv::cashForKaspi(10000, 3000), 7000);
        // Kaspi above the invoice leaves 0 in cash, not −2 000; cashCheck() is what reports the
        // excess.
        QCOMPARE(Inv::cashForKaspi(10000, 12000), 0);
        QCOMPARE(Inv::cashForKaspi(10000, 0), 10000);
        QCOMPARE(Inv::kaspiForCash(10000, 7000), std::optional<qint64>(3000));
        QCOMPARE(Inv::kaspiForCash(10000, 0), std::optional<qint64>(10000));
        // When cash covers the amount there is no Kaspi part at all, so the result is nullopt
        // rather than 0, and the same holds for cash above the amount. The opposite direction
        // returns a plain 0.
        QVERIFY(!Inv::kaspiForCash(10000, 10000));
        QVERIFY(!Inv::kaspiForCash(10000, 15000));
    }

    // The rows show the order: whole tenge before the total, the total before the documents, and
    // the cash photo before the Kaspi receipt.
    void cashChecksInOrder_data()
    {
        QTest::addColumn<QString>("cash");
        QTest::addColumn<QString>("kaspi");
        QTest::addColumn<bool>("photo");
        QTest::addColumn<bool>("kaspiFile");
        QTest::addColumn<QString>("refusal");
        // The full amount in cash and a blank Kaspi field add up, so only the photo is missing.
        QTest::newRow("opened") << "10 000" << "" << false << false << "Сфотографируйте, что наличные выданы";
        QTest::newRow("split, no photos") << "7 000" << "3 000" << false << false << "Сфотографируйте, что наличные выданы";
        QTest::newRow("split, no Kaspi receipt") << "7 000" << "3 000" << true << false << "Приложите чек Kaspi";
        // These are the two fields after 12 000 is typed for Kaspi, as cashForKaspi() then gives 0
        // for cash. Both documents are there, so the total alone refuses.
        QTest::newRow("Kaspi over the amount") << "0" << "12 000" << true << true
                                               << "Наличные + Kaspi должно быть ₸\u00A010\u00A0000 (сейчас ₸\u00A012\u00A0000)";
        QTest::newRow("sum before photos") << "10 000" << "500" << false << false
                                           << "Наличные + Kaspi должно быть ₸\u00A010\u00A0000 (сейчас ₸\u00A010\u00A0500)";
        QTest::newRow("kopecks") << "9 999,50" << "" << true << false << "Сумма — целыми тенге";
        // No cash part, no cash photo: a document is demanded only for an amount above zero.
        QTest::newRow("all Kaspi, no cash photo asked") << "0" << "10 000" << false << true << QString();
        QTest::newRow("split, both") << "7 000" << "3 000" << true << true << QString();
    }
    void cashChecksInOrder()
    {
        QFETCH(QString, cash);
        QFETCH(QString, kaspi);
        QFETCH(bool, photo);
        QFETCH(bool, kaspiFile);
        QFETCH(QString, refusal);
        // The fields are filled by position: cash, Kaspi, the cash photo, the Kaspi receipt, then
        // the comment. A change in their order in the struct would change what these tests mean.
        Inv::CashDraft d{cash, kaspi, {}, {}, {}, {}};
        if (photo)
            d.photo = doc("cash.jpg");
        if (kaspiFile)
            d.kaspiFile = doc("kaspi.jpg");
        const auto r = Inv::cashCheck(d, 10000);
        QCOMPARE(r ? r->text : QString(), refusal);
    }

    // A document goes only with its part: the photo of cash picked before
    // the whole sum moved to Kaspi stays behind.
    void cashBodySendsOnlyLiveDocuments()
    {
        Inv::CashDraft d{QStringLiteral("0"), QStringLiteral("10 000"), doc("cash.jpg"), doc("kaspi.jpg"),
                         QStringLiteral(" водителю "), {}};
        QJsonObject body = Inv::cashBody(d);
        // The whole body is compared, so the absence of "file" is checked too, although the draft
        // still holds the cash photo. The comment goes trimmed.
        QCOMPARE(body, (QJsonObject{{"cash", 0}, {"kaspi", 10000}, {"kaspiFile", "b64-kaspi.jpg"}, {"comment", "водителю"}}));
        // The same draft is turned round: both documents are still in it, and now the photo goes
        // and the Kaspi receipt stays behind. The selection is thus made when the body is built,
        // not by clearing the draft.
        d.cash = QStringLiteral("10 000");
        d.kaspi.clear();
        body = Inv::cashBody(d);
        QCOMPARE(body.value("file").toString(), QStringLiteral("b64-cash.jpg"));
        QVERIFY(!body.contains("kaspiFile"));
        // The sheet opens with the full amount as cash, in plain digits. The lambda makes an
        // invoice in place with only its amount set.
        QCOMPARE(Inv::cashStart([] {
                     Invoice i;
                     i.amount = 10000;
                     return i;
                 }()).cash,
                 QStringLiteral("10000"));
    }

    // The offers count from the club's day; the chosen one starts a week on.
    void laterOffers_data()
    {
        // The offers stand in a fixed order: 3, 7 and 14 days on, then the month's end. "last" is
        // the latest date allowed, a year on.
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QList<QDate>>("offers");
        QTest::addColumn<QDate>("last");
        // Two offers fall on 31 March and both stay in the list, so a date alone does not identify
        // an offer.
        QTest::newRow("24th: a week on is the month's end")
            << QDate(2025, 3, 24)
            << QList<QDate>{QDate(2025, 3, 27), QDate(2025, 3, 31), QDate(2025, 4, 7), QDate(2025, 3, 31)}
            << QDate(2026, 3, 24);
        // On the last day of a month the month's end is today itself, not the end of the next
        // month.
        QTest::newRow("the month's last day")
            << QDate(2025, 4, 30)
            << QList<QDate>{QDate(2025, 5, 3), QDate(2025, 5, 7), QDate(2025, 5, 14), QDate(2025, 4, 30)}
            << QDate(2026, 4, 30);
        // 2025 has no 29 February and the limit moves on to 1 March; QDate::addYears(1) alone
        // would step back to 28 February.
        QTest::newRow("29 February")
            << QDate(2024, 2, 29)
            << QList<QDate>{QDate(2024, 3, 3), QDate(2024, 3, 7), QDate(2024, 3, 14), QDate(2024, 2, 29)}
            << QDate(2025, 3, 1);
    }
    void laterOffers()
    {
        QFETCH(QDate, today);
        QFETCH(QList<QDate>, offers);
        QFETCH(QDate, last);
        const QList<Inv::LaterOffer> got = Inv::laterOffers(today);
        QList<QDate> dates;
        for (const Inv::LaterOffer &o : got)
            dates << o.date;
        QCOMPARE(dates, offers);
        // Labels are checked by position, so reordering the offers breaks this test even if their
        // dates still match.
        QCOMPARE(got.at(0).label, QStringLiteral("Через 3 дня"));
        QCOMPARE(got.at(3).label, QStringLiteral("Конец месяца"));
        QCOMPARE(Inv::laterStart(today), today.addDays(7));
        QCOMPARE(Inv::laterLast(today), last);
    }

    // At 20:00 UTC the club is already in the next day.
    void laterCountsFromTheClubsDay()
    {
        // The club's clock is five hours ahead of UTC: 20:00 on 31 March is 01:00 on 1 April
        // there.
        const QDate today = Inv::clubToday(utcAt("2025-03-31T20:00:00Z"));
        QCOMPARE(today, QDate(2025, 4, 1));
        QCOMPARE(Inv::laterStart(today), QDate(2025, 4, 8));
        // The month's end follows the club's month; counted from the UTC date it would be 31
        // March, a day already past for the club.
        QCOMPARE(Inv::laterOffers(today).at(3).date, QDate(2025, 4, 30));
        // The other side of midnight: 18:59 UTC is 23:59 at the club, still 31 March.
        QCOMPARE(Inv::clubToday(utcAt("2025-03-31T18:59:00Z")), QDate(2025, 3, 31));
    }

    // A reason needs three characters after trimming. The blanks around "не" would lift it over
    // the limit if raw length counted, and so would its four UTF-8 bytes, so characters are what
    // is counted.
    void cancelReason_data()
    {
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("refused");
        QTest::newRow("empty") << "" << true;
        QTest::newRow("two letters") << "ab" << true;
        QTest::newRow("blanks around two") << "   не  " << true;
        QTest::newRow("three") << "abc" << false;
        QTest::newRow("three Cyrillic, blanks around") << "  дуб  " << false;
    }
    void cancelReason()
    {
        QFETCH(QString, reason);
        QFETCH(bool, refused);
        const auto r = Inv::cancelCheck(reason);
        QCOMPARE(bool(r), refused);
        // The body is looked at only for an accepted reason, and it carries the trimmed text, the
        // same text the length rule measured.
        if (r)
            QCOMPARE(r->text, QStringLiteral("Напишите причину"));
        else
            QCOMPARE(Inv::cancelBody(reason).value("reason").toString(), reason.trimmed());
    }
};

// The class is declared in a .cpp file, so the generated moc code has to be included after it;
// without that the meta-object behind the slots would be missing at link time.
QTEST_MAIN(TestInvoicesWrites)
#include "tst_invoices_writes.moc"
