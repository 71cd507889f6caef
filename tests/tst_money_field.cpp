// The money input: what the user sees after each edit, what it says under
// itself and the amount a form reads back from it; a note stops the write.

#include <QSignalSpy>
#include <QTest>

#include <QLabel>

#include "core/formats.h"
#include "support/test_scope.h"
#include "widgets/digit_limit.h"
#include "widgets/money_field.h"
#include "widgets/sheet_form.h"

namespace {
// One digit over the twelve the field takes. It would still fit a qint64, so it is the digit limit
// that refuses it, not an overflow.
const QString kThirteen = QStringLiteral("1234567890123");
// Twenty nines are more than a qint64 can hold, whose largest value has nineteen digits, so this
// one may not reach the amount as a wrapped or clipped number.
const QString kTwenty = QStringLiteral("99999999999999999999");
} // namespace

// The tests go from the bare field, through the grouping function on its own, to the field inside
// a form. Typing and pasting are run side by side because one edits the text once per character
// and the other all at once.
class TestMoneyField : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void typingGroupsAsYouGo()
    {
        MoneyField f({.fieldKey = QStringLiteral("amount")});
        f.show();
        // The key given in the options becomes the object name, by which tests and forms' callers
        // can find the field with findChild.
        QCOMPARE(f.objectName(), QStringLiteral("amount"));
        const QStringList expected{"1", "12", "123", "1 234", "12 345", "123 456", "1 234 567"};
        for (int i = 0; i < expected.size(); ++i) {
            // Step i types the digit i + 1, from '1' up to '7'. The list may not grow past nine
            // entries, or the character would no longer be a digit.
            QTest::keyClick(&f, char('1' + i));
            QCOMPARE(f.text(), expected[i]);
            // Regrouping rewrites the text, so the cursor has to be put back at the end. After the
            // fourth key the text is "1 234" and the cursor stands at 5; left at 4, the next digit
            // would land before the 4.
            QCOMPARE(f.cursorPosition(), int(f.text().size()));
        }
        QCOMPARE(f.amount(), std::optional<qint64>(1234567));
    }

    void group_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("shown");
        // An empty optional means no amount at all, which is not the same as 0: the blanks row
        // expects the first, the zero row the second.
        QTest::addColumn<std::optional<qint64>>("amount");
        // The old blanks are dropped before grouping starts again from the right: "1 2345" becomes
        // 12345, then "12 345".
        QTest::newRow("blanks regrouped") << "1 2345" << "12 345" << std::optional<qint64>(12345);
        QTest::newRow("leading zeros kept") << "007" << "007" << std::optional<qint64>(7);
        QTest::newRow("zeros grouped") << "0070" << "0 070" << std::optional<qint64>(70);
        QTest::newRow("nothing but blanks") << "   " << "" << std::optional<qint64>();
        QTest::newRow("zero") << "0" << "0" << std::optional<qint64>(0);
        // Text with a point is not regrouped, yet it is read as thousands: "12.500" stays as it is
        // and gives 12500.
        QTest::newRow("a point stays") << "12.500" << "12.500" << std::optional<qint64>(12500);
    }
    void group()
    {
        QFETCH(QString, input);
        QFETCH(QString, shown);
        QFETCH(std::optional<qint64>, amount);
        QCOMPARE(MoneyField::group(input), shown);
        // The parser gets the grouped text, not the raw input, so this also checks that grouping
        // doesn't change the value.
        QCOMPARE(parseMoney(MoneyField::group(input)), amount);
    }

    // The money field, typed key by key or pasted at once: what it shows,
    // what it says under itself, and the amount a form reads from it.
    void moneyFieldKeepsWhatWasTyped_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("pasted");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("note");
        QTest::addColumn<qint64>("amount"); // -1: none
        // Also said when a group after a point or comma is too long: "12.5000" has four digits
        // there, so it can't be thousands and is taken for a fraction.
        const QString fraction = QStringLiteral("Сумма — целыми тенге");
        const QString sign = QStringLiteral("Сумма — без знака");
        // Also said for broken grouping: "1.23.456" has no letter in it, but its two-digit middle
        // group makes it neither thousands nor one fraction.
        const QString letters = QStringLiteral("Только цифры");
        for (const bool pasted : {false, true}) {
            // Returns a pointer because a lambda's plain auto return would copy the QTestData, and
            // that type can't be copied. The rows below dereference it to stream their values in.
            const auto row = [pasted](const char *name) {
                return &QTest::newRow(qPrintable(QString::fromLatin1(name) + (pasted ? " (pasted)" : " (typed)")));
            };
            *row("whole") << "12500" << pasted << "12 500" << QString() << qint64(12500);
            *row("grouped by blanks") << "1 250 000" << pasted << "1 250 000" << QString() << qint64(1250000);
            // A point or a comma stays as typed: one before three digits groups thousands.
            *row("a point groups thousands") << "12.500" << pasted << "12.500" << QString() << qint64(12500);
            *row("a comma groups thousands") << "1,250,000" << pasted << "1,250,000" << QString() << qint64(1250000);
            *row("four digits after a point") << "12.5000" << pasted << "12.5000" << fraction << qint64(-1);
            *row("four digits after a comma") << "12,5000" << pasted << "12,5000" << fraction << qint64(-1);
            *row("a point, then a short group") << "1.23.456" << pasted << "1.23.456" << letters << qint64(-1);
            *row("leading zeros kept") << "007" << pasted << "007" << QString() << qint64(7);
            *row("decimal comma") << "12 500,50" << pasted << "12 500,50" << fraction << qint64(-1);
            *row("decimal point") << "12 500.5" << pasted << "12 500.5" << fraction << qint64(-1);
            *row("minus") << "-5" << pasted << "-5" << sign << qint64(-1);
            *row("plus") << "+5" << pasted << "+5" << sign << qint64(-1);
            *row("letters") << "12a" << pasted << "12a" << letters << qint64(-1);
            *row("twelve digits") << "999999999999" << pasted << "999 999 999 999" << QString()
                                  << qint64(999999999999);
            *row("thirteen digits") << kThirteen << pasted << "1 234 567 890 123" << QStringLiteral("Слишком большое число") << qint64(-1);
            *row("twenty digits") << kTwenty << pasted << "99 999 999 999 999 999 999" << QStringLiteral("Слишком большое число") << qint64(-1);
        }
    }
    void moneyFieldKeepsWhatWasTyped()
    {
        QFETCH(QString, input);
        QFETCH(bool, pasted);
        QFETCH(QString, shown);
        QFETCH(QString, note);
        QFETCH(qint64, amount);
        // The field sits in a shown host, since isVisible on the note is true only when all its
        // parents are shown too.
        QWidget host;
        host.resize(400, 120);
        auto *field = new MoneyField(&host);
        field->resize(360, 58);
        host.show();
        // Kept from before any input, so the end of the test can tell whether the room made for a
        // note was given back.
        const QMargins margins = field->textMargins();
        if (pasted)
            field->insert(input);
        else
            QTest::keyClicks(field, input);
        QCOMPARE(field->text(), shown);
        QCOMPARE(field->problem().value_or(QString()), note);
        // There may be no label until something needs saying, so a null pointer counts as silence
        // here and in the check after clearing.
        QLabel *said = fieldNote(field);
        QCOMPARE(said && said->isVisible(), !note.isEmpty());
        if (said && said->isVisible()) {
            QCOMPARE(said->text(), note);
            // The note has to fit inside the field's own height, 58 here, and not hang below it
            // where a layout could cover it.
            QVERIFY(said->geometry().bottom() < field->height());
        }
        // -1 can stand for no amount because no row expects a negative figure: anything with a
        // sign is refused.
        QCOMPARE(field->amount().value_or(-1), amount);
        // Cleared, the note goes and its room is given back.
        field->clear();
        QVERIFY(!fieldNote(field) || fieldNote(field)->isHidden());
        QCOMPARE(field->textMargins(), margins);
    }

    // A note under a money field stops the form's write: the submit says
    // it and never runs; mended, the same submit sends.
    void moneyNoteStopsTheWrite_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("error");
        QTest::newRow("fraction") << "12 500,50" << "Сумма — целыми тенге";
        QTest::newRow("twenty digits") << kTwenty << QStringLiteral("Слишком большое число");
        QTest::newRow("minus") << "-500" << "Сумма — без знака";
        QTest::newRow("four digits after a point") << "12.5000" << "Сумма — целыми тенге";
        QTest::newRow("letters") << "12a" << "Только цифры";
    }
    void moneyNoteStopsTheWrite()
    {
        QFETCH(QString, typed);
        QFETCH(QString, error);
        TestScope t;
        SheetForm form(QStringLiteral("Сумма"), QStringLiteral("Записать"));
        auto *field = new MoneyField;
        form.addField(field);
        QList<std::optional<qint64>> sent;
        // Stands in for a form's write: it records what the form would read from the field and
        // returns no error, so the submit counts as done.
        form.setOnSubmit([&]() -> QCoro::Task<std::optional<QString>> {
            sent << field->amount();
            co_return std::nullopt;
        });
        form.show();
        field->insert(typed);
        form.submit();
        // Read straight after submit without waiting, so the refusal has to be there before submit
        // returns.
        QCOMPARE(form.error(), std::optional<QString>(error));
        QVERIFY(sent.isEmpty());
        // Needed because insert adds to the text at the cursor; the refused figure would stay in
        // front of the new one.
        field->clear();
        field->insert(QStringLiteral("12 500"));
        form.submit();
        QVERIFY(waitUntil([&] { return !sent.isEmpty(); }));
        // Exactly one write: the submit refused earlier is not sent afterwards.
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first(), std::optional<qint64>(12500));
    }

    void deletingEverythingLeavesItEmpty()
    {
        MoneyField f;
        f.show();
        QTest::keyClicks(&f, QStringLiteral("1234"));
        QCOMPARE(f.text(), QStringLiteral("1 234"));
        // One press more than there are digits. The text goes "123", "12", "1", then empty, and
        // the fifth press falls on an empty field, which has to stay empty.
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
        // Deleting the 5 from "12 345" leaves "12 34", which has to be regrouped to "1 234". The
        // next press leaves "1 23", where the blank goes altogether.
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
        // The cursor goes to the end of "19 234", position 6, and not to the place after the 9
        // just typed.
        QCOMPARE(f.cursorPosition(), 6);
    }

    void callerTextStaysUntilTheNextEdit()
    {
        MoneyField f;
        f.show();
        // A text set by code is shown as given. Only the next key regroups it, and then as a
        // whole: 15000 and a 1 give "150 001".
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
        // pixelSize is -1 for a font sized in points, so this also holds the field to sizes in
        // pixels.
        QCOMPARE(small.font().pixelSize(), 22);
        QCOMPARE(big.font().pixelSize(), 28);
        QCOMPARE(big.placeholderText(), QStringLiteral("₸ 0"));
        QCOMPARE(big.suffix()->text(), QStringLiteral("₸"));
    }
};

QTEST_MAIN(TestMoneyField)
#include "tst_money_field.moc"
