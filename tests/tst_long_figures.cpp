// A figure too long to read: the shared fields refuse it and say so, and the
// forms' checks refuse a too-long text with "Слишком большое число" instead
// of reading it as no figure or as 0 (which sent 0 and wiped a real price).

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <functional>

#include "core/data/hoz.h"
#include "core/data/stock.h"
#include "core/figures.h"
#include "core/formats.h"
#include "core/data/red_writes.h"
#include "screens/redzone/red_add_form.h"
#include "widgets/digit_limit.h"
#include "widgets/form_fields.h"
#include "widgets/money_field.h"

namespace {

const QString kTooLong = QStringLiteral("Слишком большое число");
// Thirteen digits: one past what a figure is kept with.
const QString k13 = QStringLiteral("1234567890123");
const QString k20 = QStringLiteral("99999999999999999999");

Product product()
{
    Product p;
    p.id = 7;
    p.name = QStringLiteral("Кола 0.5");
    p.price = 600;
    p.cost = 350;
    p.stock = 40;
    p.minStock = 5;
    return p;
}

HozItem hozItem()
{
    HozItem i;
    i.id = 3;
    i.name = QStringLiteral("Салфетки");
    i.unit = QStringLiteral("шт");
    i.stock = 10;
    return i;
}

using Check = std::function<std::optional<QString>(const QString &)>;

std::optional<QString> textOf(const std::optional<Refusal> &refused)
{
    return refused ? std::optional<QString>(refused->text) : std::nullopt;
}

} // namespace

Q_DECLARE_METATYPE(Check)

class TestLongFigures : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("tooLong");
        QTest::addColumn<qint64>("read"); // -1: nothing
        QTest::newRow("twelve digits") << "999 999 999 999" << false << 999999999999ll;
        QTest::newRow("leading zeros do not count") << "0000999999999999" << false << 999999999999ll;
        QTest::newRow("thirteen") << k13 << true << -1ll;
        QTest::newRow("past 64 bits") << k20 << true << -1ll;
        QTest::newRow("no digits") << "" << false << -1ll;
    }
    void readers()
    {
        QFETCH(QString, text);
        QFETCH(bool, tooLong);
        QFETCH(qint64, read);
        QCOMPARE(figureTooLong(text), tooLong);
        QCOMPARE(parseMoney(text).value_or(-1), read);
        QCOMPARE(tooLongRefusal({QStringLiteral("5"), text}).value_or(QString()), tooLong ? kTooLong : QString());
    }

    // Every form check that reads a typed figure refuses a too-long one
    // with the same words, before anything is sent.
    void checksRefuse_data()
    {
        QTest::addColumn<Check>("check");
        QTest::newRow("product price") << Check([](const QString &t) {
            ProductEdit e = productEditOf(product());
            e.price = t;
            return productPatch(product(), e, true).error;
        });
        QTest::newRow("product purchase price") << Check([](const QString &t) {
            ProductEdit e = productEditOf(product());
            e.cost = t;
            return productPatch(product(), e, true).error;
        });
        QTest::newRow("product minimum") << Check([](const QString &t) {
            ProductEdit e = productEditOf(product());
            e.min = t;
            return productPatch(product(), e, false).error;
        });
        QTest::newRow("new product price") << Check([](const QString &t) {
            NewProductDraft d;
            d.name = QStringLiteral("Чипсы");
            d.price = t;
            return newProductCheck(d);
        });
        QTest::newRow("new product purchase price") << Check([](const QString &t) {
            NewProductDraft d;
            d.name = QStringLiteral("Чипсы");
            d.price = QStringLiteral("500");
            d.cost = t;
            return newProductCheck(d);
        });
        QTest::newRow("stock move quantity") << Check([](const QString &t) {
            MoveDraft d;
            d.product = product();
            d.type = MoveType::receive;
            d.qty = t;
            return moveCheck(d);
        });
        QTest::newRow("household issue quantity") << Check([](const QString &t) {
            HozIssue i;
            i.itemId = 3;
            i.qty = t;
            i.toId = 1;
            i.reason = QStringLiteral("для уборки");
            return hozIssueCheck(i, {hozItem()});
        });
        QTest::newRow("household receipt price") << Check([](const QString &t) {
            HozReceipt r;
            r.itemId = 3;
            r.qty = QStringLiteral("4");
            r.price = t;
            return hozReceiptCheck(r);
        });
        QTest::newRow("new household stock") << Check([](const QString &t) {
            HozNewItem i;
            i.name = QStringLiteral("Мыло");
            i.stock = t;
            return hozNewCheck(i);
        });
        QTest::newRow("household minimum") << Check([](const QString &t) {
            HozEdit e = hozEditOf(hozItem());
            e.min = t;
            return hozEditCheck(hozItem(), e);
        });
        QTest::newRow("manual red-zone bill amount") << Check([](const QString &t) {
            Red::ManualDebt in;
            in.name = QStringLiteral("Арман");
            in.amount = t;
            return textOf(Red::manualCheck(in));
        });
    }
    void checksRefuse()
    {
        QFETCH(Check, check);
        QCOMPARE(check(k13).value_or(QString()), kTooLong);
        QCOMPARE(check(k20).value_or(QString()), kTooLong);
        // Twelve digits are a figure like any other: not this refusal.
        QVERIFY(check(QStringLiteral("999999999999")).value_or(QString()) != kTooLong);
    }

    // The product sheet without the price right: the purchase price it
    // cannot change never blocks the save.
    void priceFieldsOutOfReachAreNotRead()
    {
        ProductEdit e = productEditOf(product());
        e.cost = k20;
        e.min = QStringLiteral("6");
        const ProductPatch p = productPatch(product(), e, false);
        QVERIFY(!p.error);
        QCOMPARE(p.body, (QJsonObject{{"minStock", 6}}));
    }

    // Typed or pasted, a figure past twelve digits stays in the whole-number
    // field as typed, which says why it is refused until it is mended.
    void intFieldRefusesAndSays()
    {
        QWidget host;
        host.resize(400, 120);
        QLineEdit *field = new IntField(QStringLiteral("Количество"), QStringLiteral("qty"), &host);
        field->resize(360, 58);
        host.show();
        const QMargins margins = field->textMargins();
        QTest::keyClicks(field, QStringLiteral("999999999999"));
        const QString twelve = field->text();
        QVERIFY(!fieldNote(field) || fieldNote(field)->isHidden());
        QTest::keyClick(field, '9');
        QCOMPARE(field->text(), twelve + QLatin1Char('9'));
        QLabel *note = fieldNote(field);
        QVERIFY(note);
        QVERIFY(note->isVisible());
        QCOMPARE(note->text(), kTooLong);
        QVERIFY(note->geometry().bottom() < field->height());
        // The edit that mends it takes the note away.
        QTest::keyClick(field, Qt::Key_Backspace);
        QCOMPARE(field->text(), twelve);
        QVERIFY(note->isHidden());
        // A paste past the limit stays as pasted, with the note.
        field->clear();
        field->insert(k20);
        QCOMPARE(field->text(), k20);
        QVERIFY(note->isVisible());
        QCOMPARE(note->text(), kTooLong);
        field->clear();
        field->insert(QStringLiteral("42"));
        QCOMPARE(parseMoney(field->text()), std::optional<qint64>(42));
        QVERIFY(note->isHidden());
        // The room made for the note is given back.
        QCOMPARE(field->textMargins(), margins);
    }
};

QTEST_MAIN(TestLongFigures)
#include "tst_long_figures.moc"
