// Money, club time and idempotency keys.

#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include "core/formats.h"

class TestFormats : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void money_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.0 << QStringLiteral("₸ 0");
        QTest::newRow("three digits") << 999.0 << QStringLiteral("₸ 999");
        QTest::newRow("thousand") << 1000.0 << QStringLiteral("₸ 1 000");
        QTest::newRow("hundred thousand") << 100000.0 << QStringLiteral("₸ 100 000");
        QTest::newRow("millions") << 1234567.0 << QStringLiteral("₸ 1 234 567");
        QTest::newRow("negative") << -5000.0 << QStringLiteral("− ₸ 5 000");
        QTest::newRow("minus one") << -1.0 << QStringLiteral("− ₸ 1");
        QTest::newRow("half rounds up") << 2.5 << QStringLiteral("₸ 3");
        QTest::newRow("negative half rounds away") << -2.5 << QStringLiteral("− ₸ 3");
        QTest::newRow("fraction down") << 1234.4 << QStringLiteral("₸ 1 234");
    }
    void money()
    {
        QFETCH(double, amount);
        QFETCH(QString, text);
        QCOMPARE(::money(amount), text);
    }

    void signedMoney_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero carries no sign") << 0.0 << QStringLiteral("₸ 0");
        QTest::newRow("positive") << 250.0 << QStringLiteral("+ ₸ 250");
        QTest::newRow("negative") << -250.0 << QStringLiteral("− ₸ 250");
    }
    void signedMoney()
    {
        QFETCH(double, amount);
        QFETCH(QString, text);
        QCOMPARE(::signedMoney(amount), text);
    }

    void parseMoney_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("value"); // -1: nothing
        QTest::newRow("empty") << QString() << qint64(-1);
        QTest::newRow("letters only") << QStringLiteral("abc") << qint64(-1);
        QTest::newRow("grouped") << QStringLiteral("12 500") << qint64(12500);
        QTest::newRow("sign dropped") << QStringLiteral("-300") << qint64(300);
        QTest::newRow("formatted negative") << QStringLiteral("− ₸ 1 200") << qint64(1200);
        QTest::newRow("too long for 64 bits") << QStringLiteral("99999999999999999999") << qint64(-1);
    }
    void parseMoney()
    {
        QFETCH(QString, text);
        QFETCH(qint64, value);
        const auto parsed = ::parseMoney(text);
        if (value < 0)
            QVERIFY(!parsed);
        else
            QCOMPARE(parsed.value_or(-1), value);
    }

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
        const QJsonValue value = server.isNull() ? QJsonValue() : QJsonValue(server);
        QCOMPARE(hhmm(value), hm);
        QCOMPARE(ddmm(value), dm);
        QCOMPARE(ddmmHhmm(value), full);
    }

    void localTimeWithoutOffset()
    {
        // A text without an offset is the computer's local time.
        qputenv("TZ", "Asia/Tokyo");
        const auto t = clubTime(QStringLiteral("2026-03-07T09:00:00"));
        QVERIFY(t);
        QCOMPARE(t->toString(QStringLiteral("HH:mm")), QStringLiteral("05:00"));
        qunsetenv("TZ");
    }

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
};

QTEST_GUILESS_MAIN(TestFormats)
#include "tst_formats.moc"
