// The monthly payments as the section reads them, without widgets: the
// state label of every row of its table, the day word, month steps over
// year ends, the order of the list and the tiles, the receipt-pending count
// with one-off payments, and what a reminder's row says.

#include <QJsonArray>
#include <QTest>

#include "core/data/pay_method.h"
#include "core/data/payments.h"
#include "core/errors.h"
#include "core/formats.h"
#include "core/theme.h"

namespace {

// Builds a reminder's status with a payment window of 10 to 15 March 2026, which is why rows that
// leave the dates alone expect 10.03 and 15.03 in their text. Keys in extra go in last and insert
// replaces an equal key, so a row can move from or due as well as add days, left or payment.
QJsonObject status(const char *state, QJsonObject extra = {})
{
    QJsonObject s{{"state", state}, {"period", "2026-03"}, {"from", "2026-03-10"}, {"due", "2026-03-15"}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        s.insert(it.key(), it.value());
    return s;
}

// Starts from zero sums and empty lists, then lets extra replace top-level keys whole. A row that
// passes partial therefore has to give the complete nested object, since the two objects are not
// merged.
QJsonObject reminder(const char *id, const char *title, QJsonObject st, QJsonObject extra = {})
{
    QJsonObject r{{"id", id}, {"title", title}, {"amount", 0}, {"usual", 0}, {"partial", QJsonObject{{"sum", 0}}},
                  {"docs", QJsonArray{}}, {"pending", QJsonArray{}}, {"status", st}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        r.insert(it.key(), it.value());
    return r;
}

// Runs the JSON through Payments::fromJson, so the tests work on parsed records. Today is fixed at
// 12 March 2026 to keep results off the real clock, and the stats are the source of the paid
// tile's 52000 and 3.
Payments payload(QJsonArray reminders, QJsonArray payments = {}, QJsonArray oneOffPending = {})
{
    return Payments::fromJson(QJsonObject{{"today", "2026-03-12"},
                                          {"reminders", reminders},
                                          {"payments", payments},
                                          {"oneOffPending", oneOffPending},
                                          {"stats", QJsonObject{{"paidMonth", 52000}, {"paidCount", 3}}}});
}

// Reduces a group to its titles, so that one comparison checks both membership and order and a
// failure prints both lists.
QStringList titles(const QList<Reminder> &list)
{
    QStringList out;
    for (const Reminder &r : list)
        out << r.title;
    return out;
}

} // namespace

// Qt Test runs the private slots as tests and pairs a slot with the table named after it plus
// _data. No state is shared between slots: a payload is built, passed to the free functions and
// compared, so tests can be added or moved freely.
class TestPaymentsCore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void labels_data()
    {
        // The column names and types must match the QFETCH lines in labels(), and a row streams
        // its cells in this column order.
        QTest::addColumn<QJsonObject>("status");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("color");
        // Urgency wins over the state: this status is overdue by 4 days, yet left 0 is expected to
        // give the last-day text.
        QTest::newRow("urgent, last day, whatever the state")
            << status("overdue", {{"urgent", true}, {"left", 0}, {"days", 4}}) << "Сегодня последний день оплаты!"
            << QColor(Tl::red);
        // The verb changes with the number too: "Остался 1 день" but "Осталось 3 дня" in the next
        // row.
        QTest::newRow("urgent, one day") << status("due", {{"urgent", true}, {"left", 1}})
                                         << "Остался 1 день — до 15.03" << QColor(Tl::red);
        QTest::newRow("urgent, three days") << status("due", {{"urgent", true}, {"left", 3}})
                                            << "Осталось 3 дня — до 15.03" << QColor(Tl::red);
        // 21 takes the singular "день" because it ends in 1 and is not 11.
        QTest::newRow("overdue") << status("overdue", {{"days", 21}}) << "Просрочено на 21 день · срок был 15.03"
                                 << QColor(Tl::red);
        QTest::newRow("due today") << status("due", {{"days", 0}}) << "Оплатить сегодня — последний день"
                                   << QColor(Tl::amber);
        // The count comes from the sent days, not from the calendar: from 12.03 to 15.03 is 3
        // days, yet the text is expected to say 5.
        QTest::newRow("due") << status("due", {{"days", 5}}) << "Пора оплатить · до 15.03 (5 дней)" << QColor(Tl::amber);
        // Here from equals due, so the window is a single day and the label names one date instead
        // of a range.
        QTest::newRow("soon, one day, tomorrow")
            << status("soon", {{"days", 1}, {"from", "2026-03-15"}}) << "Оплатить до 15.03 — завтра" << QColor(Tl::amber);
        QTest::newRow("soon, one day") << status("soon", {{"days", 4}, {"from", "2026-03-15"}})
                                       << "Оплатить до 15.03 — через 4 дня" << QColor(Tl::amber);
        // Same days as the one-day row above, but from stays at 10.03, so the text gives the range
        // from 10.03 to 15.03.
        QTest::newRow("soon, tomorrow") << status("soon", {{"days", 1}}) << "Оплата с 10.03 по 15.03 — завтра"
                                        << QColor(Tl::amber);
        // A paid status may come without its payment; the label then drops the date and the sum.
        QTest::newRow("paid without its payment") << status("paid") << "Оплачено" << QColor(Tl::green);
        QTest::newRow("paid") << status("paid", {{"payment", QJsonObject{{"amount", 18000}, {"date", "2026-03-02"}}}})
                              << "Оплачено 02.03.2026 · " + money(18000) << QColor(Tl::green);
        QTest::newRow("paused") << status("paused") << "Платёж выключен" << QColor(Tl::muted);
        // An upcoming payment one day off reads "через 1 день", where a soon one reads "завтра".
        // The state picks the wording, not the number of days.
        QTest::newRow("upcoming, one day window")
            << status("upcoming", {{"days", 1}, {"from", "2026-03-15"}}) << "До 15.03 — через 1 день" << QColor(Tl::bronze);
        QTest::newRow("upcoming, no tomorrow") << status("upcoming", {{"days", 1}}) << "С 10.03 по 15.03 — через 1 день"
                                               << QColor(Tl::bronze);
    }
    void labels()
    {
        // This local hides the helper function status() for the rest of the body, so the helper
        // can't be called here.
        QFETCH(QJsonObject, status);
        QFETCH(QString, text);
        QFETCH(QColor, color);
        const Payments p = payload({reminder("a", "Аренда", status)});
        const ReminderLabel label = reminderLabel(p.reminders.first().status);
        QCOMPARE(label.text, text);
        QCOMPARE(label.color, color);
    }

    void daysWords_data()
    {
        QTest::addColumn<qint64>("n");
        QTest::addColumn<QString>("word");
        // The braces hold plain ints; naming the loop variable qint64 makes it fit both the %lld
        // of the row name and the type of the column.
        for (qint64 n : {1, 21, 101})
            QTest::addRow("%lld", n) << n << "день";
        // -3 checks that the sign does not matter: the word is the one for 3.
        for (qint64 n : {2, 22, -3})
            QTest::addRow("%lld", n) << n << "дня";
        // 11, 14 and 111 are the exception: the last two digits decide before the last one, so 111
        // takes "дней" although it ends in 1.
        for (qint64 n : {0, 5, 11, 14, 19, 111})
            QTest::addRow("%lld", n) << n << "дней";
    }
    void daysWords()
    {
        QFETCH(qint64, n);
        QFETCH(QString, word);
        QCOMPARE(daysWord(n), word);
    }

    void months()
    {
        QCOMPARE(addMonths("2025-12", 1), QStringLiteral("2026-01"));
        QCOMPARE(addMonths("2025-01", -1), QStringLiteral("2024-12"));
        // Counting months from zero, March 2025 is 2025*12+2 = 24302. Less 14 that is 24288 =
        // 2024*12+0, so January 2024. A negative step has to borrow a year without ever giving
        // month 00.
        QCOMPARE(addMonths("2025-03", -14), QStringLiteral("2024-01"));
        QCOMPARE(addMonths("2025-11", 26), QStringLiteral("2028-01"));
        QCOMPARE(monthName("2025-03"), QStringLiteral("Март 2025"));
        QCOMPARE(monthShort("2025-12"), QStringLiteral("декабрь"));
        QCOMPARE(payShortDate("2025-03-07"), QStringLiteral("07.03"));
        QCOMPARE(payFullDate("2025-03-07"), QStringLiteral("07.03.2025"));
        QCOMPARE(payMethodLabel("OUTSIDE"), QStringLiteral("Оплата извне"));
        // A key with no label of its own comes back unchanged, so a new method still shows
        // something.
        QCOMPARE(payMethodLabel("CRYPTO"), QStringLiteral("CRYPTO"));
    }

    void keysWithDefaults()
    {
        // Lists the answer lacks read as empty; a reminder's figures are
        // always sent, and one without them fails naming the field.
        const Payments p = Payments::fromJson(QJsonObject{{"reminders", QJsonArray{reminder("7", "A", status("due"))}}});
        QCOMPARE(p.reminders.first().id, QStringLiteral("7"));
        QCOMPARE(p.reminders.first().partialSum, 0);
        QVERIFY(p.oneOffPending.isEmpty());
        // Without today in the answer there is no current month, and the result is an empty string
        // instead of the machine's date.
        QCOMPARE(p.currentMonth(), QString());
        // A wrong type is no answer to show.
        QVERIFY_THROWS_EXCEPTION(TypeError, Payments::fromJson(QJsonObject{{"oneOffPending", "12"}}));
        // The sums are whole numbers: 1.5 is refused instead of being rounded.
        QVERIFY_THROWS_EXCEPTION(TypeError, Payments::fromJson(QJsonObject{
            {"reminders", QJsonArray{reminder("a", "A", status("due"), {{"usual", 1.5}})}}}));
        QVERIFY_THROWS_EXCEPTION(TypeError, Payments::fromJson(QJsonObject{
            {"reminders", QJsonArray{QJsonObject{{"id", 7}, {"status", status("due")}}}}}));
    }

    void ranksAndTiles()
    {
        // The records come in an order that none of the expected groups simply repeats, so the
        // sorting has to do the work.
        const Payments p = payload({
            reminder("soon", "Langame", status("soon", {{"due", "2026-03-20"}})),
            reminder("due2", "Свет", status("due", {{"due", "2026-03-18"}, {"days", 6}}), {{"usual", 30000}}),
            reminder("urgent", "Аренда", status("due", {{"urgent", true}, {"left", 2}, {"due", "2026-03-14"}}),
                     {{"usual", 400000}, {"partial", QJsonObject{{"sum", 100000}}}}),
            reminder("due1", "Вода", status("due", {{"due", "2026-03-16"}, {"days", 4}})),
            reminder("late", "Интернет", status("overdue", {{"due", "2026-02-15"}, {"days", 25}})),
            reminder("up2", "Касса", status("upcoming", {{"from", "2026-03-28"}})),
            reminder("up1", "Охрана", status("upcoming", {{"from", "2026-03-22"}})),
            reminder("off", "ТВ", status("paused")),
        });
        const PayGroups g = payGroups(p);
        // Overdue, then the urgent one, then due by date, then soon.
        QCOMPARE(titles(g.toPay), (QStringList{"Интернет", "Аренда", "Вода", "Свет", "Langame"}));
        // What is left to pay is added up, not the usual sum: "Аренда" gives 400000 - 100000 =
        // 300000 and "Свет" 30000. The other three have no usual sum and add 0.
        QCOMPARE(g.toPayTotal, 300000 + 30000);
        // Upcoming ones go by the start of their window, 22.03 before 28.03.
        QCOMPARE(titles(g.later), (QStringList{"Охрана", "Касса"}));
        QCOMPARE(titles(g.paused), QStringList{"ТВ"});
        const QList<PayTile> tiles = payTiles(p);
        QCOMPARE(tiles[0].label, QStringLiteral("Оплачено за март"));
        // The sum is taken from the sent stats; the list of payments is empty here.
        QCOMPARE(tiles[0].value, money(52000));
        QCOMPARE(tiles[0].note, QStringLiteral("оплат: 3"));
        // The urgent due one counts in the red zone only.
        QCOMPARE(tiles[1].value, QStringLiteral("2"));
        // Notes keep the order of the payload, "Свет" before "Вода", while the toPay group sorts
        // the same two by due date.
        QCOMPARE(tiles[1].note, QStringLiteral("Свет, Вода"));
        QCOMPARE(tiles[1].color, std::optional<QColor>(Tl::amber));
        QCOMPARE(tiles[2].value, QStringLiteral("2"));
        QCOMPARE(tiles[2].note, QStringLiteral("Аренда, Интернет"));
        QCOMPARE(tiles[2].color, std::optional<QColor>(Tl::red));
        QCOMPARE(tiles[3].value, QStringLiteral("1"));
        const QList<PayTile> none = payTiles(payload({}));
        QCOMPARE(none[1].note, QStringLiteral("сейчас ничего"));
        QCOMPARE(none[2].note, QStringLiteral("просрочено или ≤ 3 дней — нет"));
        // With nothing in the zone the tile must not look alarming; which other colour it has, if
        // any, is left open.
        QVERIFY(none[2].color != std::optional<QColor>(Tl::red));
    }

    void pendingCount()
    {
        // Both reminders carry this same paid status, so the pending list alone decides which
        // group each one falls into.
        const QJsonObject paidStatus = status("paid", {{"payment", QJsonObject{{"amount", 60000}, {"date", "2026-03-02"}}}});
        const Payments p = payload(
            {reminder("clean", "Клининг", paidStatus, {{"pending", QJsonArray{41}}}),
             reminder("water", "Вода", paidStatus)},
            {QJsonObject{{"id", 41}, {"title", "Клининг"}, {"amount", 60000}, {"date", "2026-03-02"}, {"fileIds", QJsonArray{}}},
             QJsonObject{{"id", 50}, {"title", "Кондиционер"}, {"amount", 35000}, {"date", "2026-03-05"}, {"fileIds", QJsonArray{}}}},
            // 99 is not in the list: nothing to attach to, not counted.
            {50, 99});
        const PayGroups g = payGroups(p);
        QCOMPARE(titles(g.pending), QStringList{"Клининг"});
        QCOMPARE(titles(g.paid), QStringList{"Вода"});
        // The sum covers "Вода" alone. "Клининг" has the same 60000 but waits in the pending
        // group; counting it as well would give 120000.
        QCOMPARE(g.paidTotal, 60000);
        QCOMPARE(g.oneOffs.size(), 1);
        // One reminder without a receipt plus one one-off payment, id 50.
        QCOMPARE(g.pendingCount(), 2);
        // The whole payload goes along because a reminder's pending list holds ids, and the
        // payments they point to are in p.
        const ReminderRowText row = reminderRowText(p.reminders.first(), p);
        QCOMPARE(row.label.text, QStringLiteral("Оплачено 02.03.2026 — загрузите чек"));
        QCOMPARE(row.label.color, QColor(Tl::amber));
    }

    void rowTexts_data()
    {
        // The label column holds the label text and the period suffix joined, as rowTexts()
        // compares them.
        QTest::addColumn<QJsonObject>("record");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("small");
        // The large figure is what has been paid in, and the small text gives the rest: 100000 -
        // 40000 = 60000.
        QTest::newRow("40 000 of 100 000")
            << reminder("a", "A", status("due", {{"days", 3}}), {{"usual", 100000}, {"partial", QJsonObject{{"sum", 40000}}}})
            << "Пора оплатить · до 15.03 (3 дня)" << money(40000)
            << "внесено из " + money(100000) + " · осталось " + money(60000);
        // With usual at 0 there is no total to subtract from, so no remainder is named.
        QTest::newRow("parts with no usual")
            << reminder("a", "A", status("due", {{"days", 3}}), {{"partial", QJsonObject{{"sum", 40000}}}})
            << "Пора оплатить · до 15.03 (3 дня)" << money(40000) << "внесено частями";
        // The period is February while today is in March, which adds the "за февраль" suffix.
        QTest::newRow("last month's, still due")
            << reminder("a", "A", status("overdue", {{"days", 25}, {"period", "2026-02"}, {"due", "2026-02-15"}}),
                        {{"amount", 25000}, {"usual", 25000}})
            << "Просрочено на 25 дней · срок был 15.02 · за февраль" << money(25000) << "обычно";
        // The average over 3 payments is shown with "≈"; the last sum, 36900, appears nowhere in
        // the row.
        QTest::newRow("variable, averaged")
            << reminder("a", "A", status("due", {{"days", 5}}),
                        {{"usual", 38000}, {"stats", QJsonObject{{"count", 3}, {"avg", 38000}, {"last", 36900}}}})
            << "Пора оплатить · до 15.03 (5 дней)" << "≈ " + money(38000) << "меняется · среднее за 3 мес.";
        QTest::newRow("no amount, no last") << reminder("a", "A", status("soon", {{"days", 3}}))
                                            << "Оплата с 10.03 по 15.03 — через 3 дня" << "—" << "сумма при оплате";
        // With more than one part the small text counts the parts and leaves out the method,
        // although CASH is sent.
        QTest::newRow("paid in two parts")
            << reminder("a", "A",
                        status("paid", {{"payment", QJsonObject{{"amount", 40000}, {"date", "2026-03-05"}, {"parts", 2},
                                                                {"method", "CASH"}, {"period", "2026-03"}}}}),
                        {{"usual", 40000}, {"stats", QJsonObject{{"count", 0}}}})
            << "Оплачено 05.03.2026 · " + money(40000) << money(40000) << "2 части";
        QTest::newRow("paid by an unknown way")
            << reminder("a", "A",
                        status("paid", {{"payment", QJsonObject{{"amount", 8000}, {"date", "2026-03-05"}, {"parts", 1},
                                                                {"method", "CRYPTO"}}}}))
            << "Оплачено 05.03.2026 · " + money(8000) << money(8000) << "CRYPTO";
        QTest::newRow("paused") << reminder("a", "A", status("paused"), {{"amount", 6000}, {"usual", 6000}})
                                << "Платёж выключен" << money(6000) << "обычно";
    }
    void rowTexts()
    {
        QFETCH(QJsonObject, record);
        QFETCH(QString, label);
        QFETCH(QString, amount);
        QFETCH(QString, small);
        const Payments p = payload({record});
        const ReminderRowText row = reminderRowText(p.reminders.first(), p);
        // The suffix is kept apart from the label text in the row, so the two are joined before
        // comparing.
        QCOMPARE(row.label.text + row.period, label);
        QCOMPARE(row.amount, amount);
        QCOMPARE(row.small, small);
    }

    void pendingMissing()
    {
        // A pending id the list does not carry: the amber label with no date.
        const Payments p = payload({reminder("a", "A", status("paid"), {{"pending", QJsonArray{77}}})});
        // The status has no payment object either, so a date can't be had from there.
        const ReminderRowText row = reminderRowText(p.reminders.first(), p);
        QCOMPARE(row.label.text, QStringLiteral("Оплачено — загрузите чек"));
        QCOMPARE(row.label.color, QColor(Tl::amber));
    }
};

// Supplies main(). The .moc include after it is needed because the Q_OBJECT class is defined in a
// .cpp file.
QTEST_MAIN(TestPaymentsCore)
#include "tst_payments_core.moc"
