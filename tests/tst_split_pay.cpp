// The split-payment editor: which method absorbs the rest as the user types,
// what the status line says, and the request fields a split turns into.

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <limits>

#include "core/figures.h"
#include "core/formats.h"
#include "core/split.h"
#include "support/test_scope.h"
#include "widgets/split_pay.h"

// Lets these types travel through addColumn and QFETCH, which store the cells as QVariant. It has
// to stand at global scope, ahead of the first use as a column.
Q_DECLARE_METATYPE(SplitParts)
Q_DECLARE_METATYPE(SplitResult)

namespace {

// The order counts: the rest goes to the first method in this list that the user has not touched.
// With CASH typed that is BANK, not POS.
const MethodList kMethods{{QStringLiteral("CASH"), QStringLiteral("Наличные")},
                          {QStringLiteral("BANK"), QStringLiteral("Kaspi")},
                          {QStringLiteral("POS"), QStringLiteral("POS")}};

// Each input is named split_ plus its method code, so CASH is found as split_CASH.
QLineEdit *field(QWidget &w, const QString &code)
{
    return w.findChild<QLineEdit *>(QStringLiteral("split_") + code);
}

// Replaces the field's text the way a user does: select all, then type.
void type(QWidget &w, const QString &code, const QString &text)
{
    QLineEdit *f = field(w, code);
    f->setFocus();
    f->selectAll();
    // Typing an empty text would send no key at all and leave the old figure, so the selection is
    // removed with Backspace instead.
    if (text.isEmpty())
        QTest::keyClick(f, Qt::Key_Backspace);
    else
        QTest::keyClicks(f, text);
}

// A failed check here ends only this helper, not the test that called it; the message carries the
// name of the missing button.
void press(QWidget &w, const QString &key)
{
    auto *button = w.findChild<QAbstractButton *>(key);
    QVERIFY2(button, qPrintable(key));
    QTest::mouseClick(button, Qt::LeftButton);
}

// Finds the label by its text, trying the three known messages. An empty result means that none of
// them is shown, which is what the tests expect after a refused figure.
QString statusMessage(QWidget &w)
{
    // The status line's message sits beside `splitLeft`.
    const auto labels = w.findChildren<QLabel *>();
    for (QLabel *l : labels)
        if (l->text() == QStringLiteral("Осталось распределить") || l->text() == QStringLiteral("✓ Сумма сходится")
            || l->text() == QStringLiteral("Больше суммы на"))
            return l->text();
    return {};
}

} // namespace

class TestSplitPay : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Steps: "CODE=text" types, "rest:CODE" presses "Остаток", "total=N"
    // is the caller's new total. Fields are CASH, BANK, POS.
    void absorbs_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QString>("message");
        // The amount beside the message changes its meaning with it: what is missing, the whole
        // total when the sum is even, or what is over.
        QTest::addColumn<qint64>("shown");
        const QString left = QStringLiteral("Осталось распределить");
        const QString even = QStringLiteral("✓ Сумма сходится");
        const QString over = QStringLiteral("Больше суммы на");
        QTest::newRow("nothing typed") << QStringList{} << QStringList{"", "", ""} << left << qint64(10000);
        // 10000 less 3000 leaves 7000, which goes to BANK as the first untouched method. POS stays
        // empty.
        QTest::newRow("first untouched takes the rest")
            << QStringList{"CASH=3000"} << QStringList{"3 000", "7 000", ""} << even << qint64(10000);
        // After the first step BANK held 7000. It was filled, not typed, so it still counts as
        // untouched and is worked out again: 10000 - 3000 - 2000 = 5000.
        QTest::newRow("untouched one refilled after a later edit")
            << QStringList{"CASH=3000", "POS=2000"} << QStringList{"3 000", "5 000", "2 000"} << even
            << qint64(10000);
        // Typing into BANK ends its role as the filler. Now 3000 + 2000 + 9000 = 14000, which is
        // 4000 over.
        QTest::newRow("all typed: nothing fills, over the total")
            << QStringList{"CASH=3000", "POS=2000", "BANK=9000"} << QStringList{"3 000", "9 000", "2 000"} << over
            << qint64(4000);
        // The rest would be -2000; it is held at zero, and a zero rest is shown as an empty field.
        QTest::newRow("rest never below zero")
            << QStringList{"CASH=12000"} << QStringList{"12 000", "", ""} << over << qint64(2000);
        // CASH and BANK make POS fill with 6000, then POS is cleared by hand. The button sets BANK
        // to what the others leave, 10000 - 3000 - 0 = 7000, and its own old 1000 does not count.
        QTest::newRow("rest button fills what is missing")
            << QStringList{"CASH=3000", "BANK=1000", "POS=", "rest:BANK"} << QStringList{"3 000", "7 000", ""}
            << even << qint64(10000);
        QTest::newRow("rest button with nothing missing gives 0")
            << QStringList{"CASH=3000", "rest:POS"} << QStringList{"3 000", "7 000", ""} << even << qint64(10000);
        // CASH was set by the button, so it is no longer a filler and keeps its 10 000 when BANK
        // gets 4000. Hence 4000 over, not a CASH lowered to 6000.
        QTest::newRow("rest button counts as an edit")
            << QStringList{"rest:CASH", "BANK=4000"} << QStringList{"10 000", "4 000", ""} << over << qint64(4000);
        // Never silently changed: a letter stays in sight, and its field
        // refuses it; nothing fills itself from it and no sum is told.
        QTest::newRow("a letter stays in sight")
            << QStringList{"CASH=1 2a3"} << QStringList{"12a3", "", ""} << QString() << qint64(0);
        // BANK was filled with 7 000 from CASH. Once POS cannot be read, the rest is unknown, so
        // the filled figure goes away, while the typed ones stay.
        QTest::newRow("a refused figure empties the rest it filled")
            << QStringList{"CASH=3000", "POS=-5"} << QStringList{"3 000", "", "-5"} << QString() << qint64(0);
        QTest::newRow("mended, the rest fills again")
            << QStringList{"CASH=3000", "POS=-5", "POS=500"} << QStringList{"3 000", "6 500", "500"} << even
            << qint64(10000);
        // Clearing still counts as an edit: CASH does not become a filler again, and BANK takes
        // the whole 10 000.
        QTest::newRow("cleared field is 0 and stays empty")
            << QStringList{"CASH=3000", "CASH="} << QStringList{"", "10 000", ""} << even << qint64(10000);
        // Before the first edit no field is a filler, so a new total only changes what is left.
        QTest::newRow("new total before typing changes no part")
            << QStringList{"total=12000"} << QStringList{"", "", ""} << left << qint64(12000);
        QTest::newRow("new total after typing refills the untouched")
            << QStringList{"CASH=3000", "total=12000"} << QStringList{"3 000", "9 000", ""} << even << qint64(12000);
        // The parts matched the old total of 10000. With no untouched field to lower, the new
        // total of 9000 leaves them 1000 over.
        QTest::newRow("new total with every method typed changes no part")
            << QStringList{"CASH=3000", "BANK=3000", "POS=4000", "total=9000"}
            << QStringList{"3 000", "3 000", "4 000"} << over << qint64(1000);
    }
    void absorbs()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, fields);
        QFETCH(QString, message);
        QFETCH(qint64, shown);
        TestScope scope;
        // Every row starts from a total of 10000 with no parts given.
        SplitPay split(10000, kMethods);
        split.show();
        QSignalSpy changed(&split, &SplitPay::changed);
        int userSteps = 0;
        for (const QString &step : steps) {
            if (step.startsWith(QStringLiteral("rest:"))) {
                press(split, QStringLiteral("splitRest_") + step.mid(5));
                ++userSteps;
            } else if (step.startsWith(QStringLiteral("total="))) {
                split.setTotal(step.mid(6).toLongLong());
            } else {
                // The text after the equals sign may be empty: POS= gives the code POS and no
                // text, which clears the field.
                const QString code = step.section(QLatin1Char('='), 0, 0);
                const QString text = step.section(QLatin1Char('='), 1);
                type(split, code, text);
                ++userSteps;
            }
        }
        const QStringList codes{"CASH", "BANK", "POS"};
        for (int i = 0; i < codes.size(); ++i) {
            QCOMPARE(field(split, codes[i])->text(), fields[i]);
            // What the field shows is what the parts hold; a refused figure holds nothing.
            QCOMPARE(split.parts().value(codes[i]), previewMoney(fields[i]).value_or(0));
        }
        QCOMPARE(statusMessage(split), message);
        // No message must also mean no amount; a figure left standing there would tell a sum that
        // cannot be known.
        QCOMPARE(split.findChild<QLabel *>(QStringLiteral("splitLeft"))->text(),
                 message.isEmpty() ? QString() : money(shown));
        // Every user change is announced (typing once per key), a new total never.
        QVERIFY(changed.count() >= userSteps);
        if (userSteps == 0)
            QCOMPARE(changed.count(), 0);
    }

    // A field takes twelve digits at most, so no sum of parts leaves qint64;
    // parts a caller passes beyond that show as far over, without overflow.
    void amountsAreCapped()
    {
        TestScope scope;
        SplitPay split(10000, kMethods);
        split.show();
        // Past the limit the figure stays as typed (its field says so) and counts nothing.
        type(split, QStringLiteral("CASH"), QStringLiteral("99999999999999999999"));
        QCOMPARE(field(split, QStringLiteral("CASH"))->text(), QStringLiteral("99 999 999 999 999 999 999"));
        QCOMPARE(split.parts().value(QStringLiteral("CASH")), 0);

        // The largest qint64, used as the total and as two parts. Adding the parts plainly would
        // overflow, so the sum must be refused or capped before that.
        const qint64 huge = std::numeric_limits<qint64>::max();
        SplitPay wild(huge, kMethods, {{"CASH", huge}, {"BANK", huge}});
        // Figures past what money can be are refused: they preview nothing.
        QCOMPARE(statusMessage(wild), QString());
        press(wild, QStringLiteral("splitRest_POS"));
        QCOMPARE(wild.parts().value(QStringLiteral("POS")), qint64(0));
        // The rest for BANK would be the largest qint64 plus 5, which does not fit. The answer is
        // the cap kMaxSplitPart instead.
        QCOMPARE(splitRest({"CASH", "BANK"}, {{"CASH", -5}}, QStringLiteral("BANK"), huge), kMaxSplitPart);
        QVERIFY(!splitOk(wild.parts(), huge));
    }

    // The ok column belongs to splitOk and the other two to splitResult, which never sees the
    // total. That is why a split that does not add up still has a result.
    void result_data()
    {
        QTest::addColumn<SplitParts>("parts");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<SplitResult>("result");
        QTest::addColumn<QJsonObject>("json");
        // The parts do add up to 0, but a zero total is refused all the same. With no positive
        // part the method is MIXED with an empty list.
        QTest::newRow("total 0 never adds up") << SplitParts{{"CASH", 0}, {"BANK", 0}} << qint64(0) << false
                                               << SplitResult{"MIXED", SplitParts{}} << QJsonObject{};
        // A single positive part needs no split: the result names CASH alone, has no parts, and
        // its JSON is empty.
        QTest::newRow("one positive part: its method")
            << SplitParts{{"CASH", 5000}, {"BANK", 0}} << qint64(5000) << true
            << SplitResult{"CASH", std::nullopt} << QJsonObject{};
        QTest::newRow("several: MIXED with them in order")
            << SplitParts{{"CASH", 3000}, {"BANK", 7000}} << qint64(10000) << true
            << SplitResult{"MIXED", SplitParts{{"CASH", 3000}, {"BANK", 7000}}}
            << QJsonObject{{"CASH", 3000}, {"BANK", 7000}};
        // POS is dropped for its zero and the two others keep their order.
        QTest::newRow("zeros left out of the split")
            << SplitParts{{"CASH", 3000}, {"POS", 0}, {"BANK", 7000}} << qint64(10000) << true
            << SplitResult{"MIXED", SplitParts{{"CASH", 3000}, {"BANK", 7000}}}
            << QJsonObject{{"CASH", 3000}, {"BANK", 7000}};
        // 3000 + 6999 = 9999, one short, so even the smallest difference is refused.
        QTest::newRow("short of the total") << SplitParts{{"CASH", 3000}, {"BANK", 6999}} << qint64(10000) << false
                                            << SplitResult{"MIXED", SplitParts{{"CASH", 3000}, {"BANK", 6999}}}
                                            << QJsonObject{{"CASH", 3000}, {"BANK", 6999}};
        // The largest qint64 plus 2 cannot be held, so the check has to notice this and say no
        // instead of comparing a wrapped sum.
        QTest::newRow("a sum beyond qint64 is no match")
            << SplitParts{{"CASH", std::numeric_limits<qint64>::max()}, {"BANK", 2}} << qint64(1) << false
            << SplitResult{"MIXED", SplitParts{{"CASH", std::numeric_limits<qint64>::max()}, {"BANK", 2}}}
            << QJsonObject{{"CASH", std::numeric_limits<qint64>::max()}, {"BANK", 2}};
    }
    void result()
    {
        QFETCH(SplitParts, parts);
        QFETCH(qint64, total);
        QFETCH(bool, ok);
        QFETCH(SplitResult, result);
        QFETCH(QJsonObject, json);
        QCOMPARE(splitOk(parts, total), ok);
        const SplitResult got = splitResult(parts);
        // Compared first on its own, as QCOMPARE prints both values on failure, while the QVERIFY
        // below only tells that something differs.
        QCOMPARE(got.method, result.method);
        QVERIFY(got == result);
        QCOMPARE(got.splitJson(), json);
    }
};

QTEST_MAIN(TestSplitPay)
#include "tst_split_pay.moc"
