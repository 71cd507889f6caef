// The money input: what the user sees after each edit and what parseMoney
// reads back from it.

#include <QSignalSpy>
#include <QTest>

#include "core/formats.h"
#include "widgets/money_field.h"

class TestMoneyField : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void typingGroupsAsYouGo()
    {
        MoneyField f({.fieldKey = QStringLiteral("amount")});
        f.show();
        QCOMPARE(f.objectName(), QStringLiteral("amount"));
        const QStringList expected{"1", "12", "123", "1 234", "12 345", "123 456", "1 234 567"};
        for (int i = 0; i < expected.size(); ++i) {
            QTest::keyClick(&f, char('1' + i));
            QCOMPARE(f.text(), expected[i]);
            QCOMPARE(f.cursorPosition(), int(f.text().size()));
        }
        QCOMPARE(f.amount(), std::optional<qint64>(1234567));
    }

    void group_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<std::optional<qint64>>("amount");
        QTest::newRow("letters and symbols dropped") << "12a3-4.5₸" << "12 345" << std::optional<qint64>(12345);
        QTest::newRow("blanks regrouped") << "1 2345" << "12 345" << std::optional<qint64>(12345);
        QTest::newRow("leading zeros kept") << "007" << "007" << std::optional<qint64>(7);
        QTest::newRow("zeros grouped") << "0070" << "0 070" << std::optional<qint64>(70);
        QTest::newRow("nothing but blanks") << "   " << "" << std::optional<qint64>();
        QTest::newRow("no digits") << "abc" << "" << std::optional<qint64>();
        QTest::newRow("zero") << "0" << "0" << std::optional<qint64>(0);
    }
    void group()
    {
        QFETCH(QString, input);
        QFETCH(QString, shown);
        QFETCH(std::optional<qint64>, amount);
        QCOMPARE(MoneyField::group(input), shown);
        QCOMPARE(parseMoney(MoneyField::group(input)), amount);
    }

    void pastingKeepsOnlyDigits()
    {
        MoneyField f;
        f.show();
        QSignalSpy changed(&f, &MoneyField::changed);
        f.insert(QStringLiteral("сумма: 25000 тг"));
        QCOMPARE(f.text(), QStringLiteral("25 000"));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.last().at(0).toString(), QStringLiteral("25 000"));
    }

    // Digits beyond what an amount is held exactly with are refused whole:
    // typed or pasted, the text stays as it was.
    void refusesDigitsBeyondTwelve()
    {
        MoneyField f;
        f.show();
        QSignalSpy changed(&f, &MoneyField::changed);
        QTest::keyClicks(&f, QStringLiteral("999999999999"));
        QCOMPARE(f.text(), QStringLiteral("999 999 999 999"));
        QCOMPARE(changed.count(), 12);
        QTest::keyClick(&f, '9');
        QCOMPARE(f.text(), QStringLiteral("999 999 999 999"));
        QCOMPARE(changed.count(), 12);
        QCOMPARE(f.amount(), std::optional<qint64>(999999999999));

        f.clear();
        f.insert(QStringLiteral("9 007 199 254 740 993"));
        QCOMPARE(f.text(), QString());
        QVERIFY(!f.amount());

        QTest::keyClicks(&f, QStringLiteral("1234567890"));
        f.insert(QStringLiteral("123"));
        QCOMPARE(f.text(), QStringLiteral("1 234 567 890"));
        f.insert(QStringLiteral("12 тг"));
        QCOMPARE(f.text(), QStringLiteral("123 456 789 012"));
        QCOMPARE(f.amount(), std::optional<qint64>(123456789012));
    }

    void deletingEverythingLeavesItEmpty()
    {
        MoneyField f;
        f.show();
        QTest::keyClicks(&f, QStringLiteral("1234"));
        QCOMPARE(f.text(), QStringLiteral("1 234"));
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(&f, Qt::Key_Backspace);
        QCOMPARE(f.text(), QString());
        QVERIFY(!f.amount());
    }

    void backspaceRegroups()
    {
        MoneyField f;
        f.show();
        QTest::keyClicks(&f, QStringLiteral("12345"));
        QTest::keyClick(&f, Qt::Key_Backspace);
        QCOMPARE(f.text(), QStringLiteral("1 234"));
        QTest::keyClick(&f, Qt::Key_Backspace);
        QCOMPARE(f.text(), QStringLiteral("123"));
    }

    void editInTheMiddleMovesCursorToEnd()
    {
        MoneyField f;
        f.show();
        QTest::keyClicks(&f, QStringLiteral("1234"));
        f.setCursorPosition(1); // after "1"
        QTest::keyClick(&f, '9');
        QCOMPARE(f.text(), QStringLiteral("19 234"));
        QCOMPARE(f.cursorPosition(), 6);
    }

    void callerTextStaysUntilTheNextEdit()
    {
        MoneyField f;
        f.show();
        f.setText(QStringLiteral("15000"));
        QCOMPARE(f.text(), QStringLiteral("15000"));
        f.end(false);
        QTest::keyClick(&f, '1');
        QCOMPARE(f.text(), QStringLiteral("150 001"));
    }

    void bigVariantIsLarger()
    {
        MoneyField small;
        MoneyField big({.big = true});
        QCOMPARE(small.font().pixelSize(), 22);
        QCOMPARE(big.font().pixelSize(), 28);
        QCOMPARE(big.placeholderText(), QStringLiteral("₸ 0"));
        QCOMPARE(big.suffix()->text(), QStringLiteral("₸"));
    }
};

QTEST_MAIN(TestMoneyField)
#include "tst_money_field.moc"
