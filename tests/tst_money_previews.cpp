// What a form says about a figure while it is typed: the invoice split's
// tally, the monthly payment's total, the cashier's cash and Kaspi filling
// each other, the bill payment's change and tally, the red zone's rest,
// change, tally and button, and the bar's split. For every figure a money
// field refuses, the preview is empty, nothing fills itself in and nothing
// is booked; a whole figure in the same field previews again.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "core/data/invoices.h"
#include "core/data/payments.h"
#include "core/data/redzone.h"
#include "core/figures.h"
#include "core/formats.h"
#include "core/settings.h"
#include "screens/bills/pay_form.h"
#include "screens/invoices/cash_form.h"
#include "screens/invoices/pay_form.h"
#include "screens/payments/pay_sheet.h"
#include "screens/redzone/red_pay_form.h"
#include "support/page_host.h"
#include "support/records.h"
#include "support/refused_figures.h"
#include "support/test_scope.h"
#include "widgets/digit_limit.h"
#include "widgets/form_fields.h"
#include "widgets/money_field.h"
#include "widgets/sheet.h"
#include "widgets/split_pay.h"

namespace {

// Drives real forms through key events and checks that a figure a money field refuses leaves the
// derived texts blank. A table turns a preview's name into a recipe that opens the form, names the
// field to type in and reads back what it shows; one data-driven slot runs each recipe against
// each refused figure. A whole figure goes in before the refused one and again after it, so blank
// text counts as a result rather than as a preview that never worked. The bar's split is a bare
// widget without a form to submit, so slots of its own cover it.
QJsonObject parsed(const char *json) { return QJsonDocument::fromJson(json).object(); }

// Sends a press and a release for each character, as a keyboard would, so the field's own key
// handling and its edit signals run; setText() would skip textEdited. The character travels as the
// event's text beside Key_unknown, so spaces, commas and letters need no key code.
void typeKeys(QLineEdit *field, const QString &text)
{
    field->setFocus();
    for (const QChar c : text) {
        QTest::sendKeyEvent(QTest::Press, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Replaces the field's content as a user would: select all, delete, type. An empty text stops
// after the deletion, which is how a recipe clears a field. QVERIFY2 returns from this helper
// alone, so after a missing field the test is marked failed but the caller runs on.
void retype(QWidget *form, const QString &key, const QString &text)
{
    auto *field = form->findChild<QLineEdit *>(key);
    QVERIFY2(field, qPrintable(key));
    field->selectAll();
    field->del();
    typeKeys(field, text);
}

// Reads a label first and a line edit second, so one key serves both kinds of preview.
QString textOf(QWidget *form, const QString &key)
{
    // isHidden() looks at the label's own flag and not at its ancestors, so a label counts as
    // shown even before its window is on screen. A hidden label reads as empty, whatever text it
    // still holds.
    if (auto *label = form->findChild<QLabel *>(key))
        return label->isHidden() ? QString() : label->text();
    if (auto *field = form->findChild<QLineEdit *>(key))
        return field->text();
    // A key that finds nothing gives a text that is not empty, so a renamed widget fails the blank
    // check for a refused figure instead of passing it.
    return QStringLiteral("<no %1>").arg(key);
}

// click() works without the button being visible or under the mouse, but does nothing on a
// disabled one.
void tap(QWidget *form, const QString &key)
{
    auto *button = form->findChild<QAbstractButton *>(key);
    QVERIFY2(button, qPrintable(key));
    button->click();
}

// One preview: where its form books, how it opens filled in but for the
// figure, the field the figure goes into, and what the form shows of it
// (labels, fields it fills, a button's amount): all empty for a refused figure.
struct Preview {
    QString path;
    // Builds the form and brings it to the state just before the figure is typed. Its captures are
    // held by value, since the recipe outlives the call to preview() that made it.
    std::function<SheetForm *(QWidget *page)> open;
    // The object name of a MoneyField: the test looks it up by that type to read its problem as
    // well as its text.
    QString field;
    // One text for each thing watched. For a refused figure they must all be empty; for a whole
    // one a single filled text is enough.
    std::function<QStringList(SheetForm *)> shown;
    QString whole; // a figure the same field previews
};

// One waiting invoice of 84500 with 200000 in cash. The split recipe types 60000 and 20000, which
// is 80000 and leaves 4500 open, so the tally has a rest to speak of.
const char *kInvoices = R"({"invoices":[{"id":1,"status":"WAITING","supplier":"Напитки","amount":84500,
    "createdAt":"2025-03-01T10:00:00Z","createdBy":"Алия"}],"inCash":200000,
    "payFrom":[{"key":"kaspi","label":"Kaspi ИП"},{"key":"clubcash","label":"Отложенный нал"}]})";

// The smallest payload the monthly sheet is opened with here: two ways and one category. The keys
// of the ways end the names of the part fields, payPart_cash and payPart_kaspi.
Payments payments()
{
    return Payments::fromJson(QJsonObject{{"today", "2026-03-12"},
                                          {"ways", QJsonArray{QJsonObject{{"key", "cash"}, {"label", "Наличные"}},
                                                              QJsonObject{{"key", "kaspi"}, {"label", "Kaspi"}}}},
                                          {"categories", QJsonArray{"Прочее"}}});
}

// The red zone's labels and the amount its button names ("Принять ₸ 1 000").
QStringList redShown(SheetForm *f)
{
    // With the verb cut out and the spaces trimmed, a button that names no amount leaves an empty
    // text and can be judged like the labels. A new wording on the button has to be followed here,
    // or the leftover words would count as a preview.
    QString button = f->submitButton()->text();
    button.remove(QStringLiteral("Принять"));
    return {textOf(f, "redPayNote"), textOf(f, "redPayChange"), textOf(f, "redPaySum"), button.trimmed()};
}

// Picks the recipe by name. The last one has no test of its name, so any name not matched above it
// gets the red zone's split; a new entry in kPreviews needs its branch before that point.
Preview preview(const QString &name)
{
    if (name == QLatin1String("invoice split tally")) {
        const Invoices payload = Invoices::fromJson(parsed(kInvoices));
        return {"/api/invoices/1/pay",
                [payload](QWidget *page) -> SheetForm * {
                    auto *form = new InvoicePayForm(payload.invoices.first(), payload, page);
                    form->findChild<QCheckBox *>("invPayLater")->setChecked(true);
                    // The part fields are looked up after the mix chip is clicked, and retype()
                    // fails on a field that isn't there, so the choice of mode has to stay ahead
                    // of the typing.
                    QTest::mouseClick(form->findChild<PickChips *>("invPayMode")->chip(QStringLiteral("mix")),
                                      Qt::LeftButton);
                    // A good 60000 stands in the first part, so a refused second part has to blank
                    // the whole line and not leave a tally of the first part alone.
                    retype(form, "invPartSum_0", "60000");
                    return form;
                },
                "invPartSum_1",
                [](SheetForm *f) {
                    // «остаток сюда» would fill a rest from the refused figure.
                    auto *rest = f->findChild<QWidget *>("invPartRest");
                    // A widget has no text to compare, so its being on view is turned into the
                    // word "rest" and its absence into an empty text.
                    return QStringList{textOf(f, "invPartsLine"), rest && !rest->isHidden() ? "rest" : ""};
                },
                "20000"};
    }
    if (name == QLatin1String("monthly payment total")) {
        const Payments payload = payments();
        return {"/api/payments/pay",
                [payload](QWidget *page) -> SheetForm * {
                    auto *sheet = new MonthPaySheet(page, payload, std::nullopt);
                    retype(sheet, "payTitle", "Ремонт кондиционера");
                    // Kaspi already holds 10000 when the cash figure is typed. With 5000 there is
                    // a total to tell; with a refused figure the summary must be blank and not
                    // fall back to the 10000.
                    retype(sheet, "payPart_kaspi", "10000");
                    return sheet;
                },
                "payPart_cash", [](SheetForm *f) { return QStringList{textOf(f, "paySummary")}; }, "5000"};
    }
    const Invoices invoices = Invoices::fromJson(parsed(kInvoices));
    if (name == QLatin1String("invoice cash fills Kaspi")) {
        return {"/api/invoices/1/cash",
                [invoices](QWidget *page) -> SheetForm * {
                    return new InvoiceCashForm(invoices.invoices.first(), invoices, page);
                },
                "invCashSum", [](SheetForm *f) { return QStringList{textOf(f, "invCashKaspi")}; }, "50000"};
    }
    if (name == QLatin1String("invoice Kaspi fills cash")) {
        return {"/api/invoices/1/cash",
                [invoices](QWidget *page) -> SheetForm * {
                    auto *form = new InvoiceCashForm(invoices.invoices.first(), invoices, page);
                    // Clears the field the figure goes into, so that what is typed next is the
                    // whole of its content when the cash field is read.
                    retype(form, "invCashKaspi", "");
                    return form;
                },
                "invCashKaspi", [](SheetForm *f) { return QStringList{textOf(f, "invCashSum")}; }, "50000"};
    }
    // The id matches the 6 in the path the two bill recipes watch; if they differed, the count of
    // bookings would be 0 for the wrong reason. The bill is 2000, so the 5000 received in the
    // first recipe leaves change to show.
    const Tab tab = tabOf(openBill({.id = 6, .total = 2000, .timeLines = true}));
    if (name == QLatin1String("bill change")) {
        return {"/api/tabs/6/pay", [tab](QWidget *) -> SheetForm * { return new PayForm(tab, {}); }, "payReceived",
                [](SheetForm *f) { return QStringList{textOf(f, "payChange")}; }, "5000"};
    }
    if (name == QLatin1String("bill split tally")) {
        return {"/api/tabs/6/pay",
                [tab](QWidget *) -> SheetForm * {
                    auto *form = new PayForm(tab, {});
                    tap(form, "payMethod_MIXED");
                    // BANK holds 1500 before CASH is typed, so the tally has a known part it must
                    // not show alone. The whole figure of 1000 makes 2500 on a bill of 2000: the
                    // recipe needs a preview, not a split that balances.
                    retype(form, "paySplit_BANK", "1500");
                    return form;
                },
                "paySplit_CASH", [](SheetForm *f) { return QStringList{textOf(f, "payTyped")}; }, "1000"};
    }
    const Debt bill = debtOf(R"({"id":5,"guest":"Санжар","amount":3000,"left":3000})");
    if (name == QLatin1String("red zone amount")) {
        return {"/api/redzone/pay",
                [bill](QWidget *page) -> SheetForm * {
                    auto *form = new RedPayForm({bill}, page);
                    // The money given is filled in first, so a change from 5000 is there to be
                    // shown as soon as the amount is good. A refused amount must then blank all
                    // four texts redShown() reads.
                    retype(form, "redPayGiven", "5000");
                    return form;
                },
                "redPayAmount", redShown, "1000"};
    }
    if (name == QLatin1String("red zone change")) {
        return {"/api/redzone/pay",
                [bill](QWidget *page) -> SheetForm * {
                    auto *form = new RedPayForm({bill}, page);
                    // The mirror case: the amount is good and the money given is refused. The
                    // change is the one text read, because the note, the sum and the button rest
                    // on the amount.
                    retype(form, "redPayAmount", "1000");
                    return form;
                },
                "redPayGiven", [](SheetForm *f) { return QStringList{textOf(f, "redPayChange")}; }, "5000"};
    }
    // The red zone's split.
    return {"/api/redzone/pay",
            [bill](QWidget *page) -> SheetForm * {
                auto *form = new RedPayForm({bill}, page);
                form->setMethod(QStringLiteral("MIXED"));
                // 1000 here and the whole figure of 2000 in CASH make up the debt of 3000.
                retype(form, "redPaySplit_BANK", "1000");
                return form;
            },
            "redPaySplit_CASH", [](SheetForm *f) { return QStringList{textOf(f, "redPaySum")}; }, "2000"};
}

// These names must match the ones preview() compares with, letter for letter; a misspelt one would
// quietly run the red zone's split under another title.
const QStringList kPreviews{"invoice split tally", "monthly payment total", "invoice cash fills Kaspi",
                            "invoice Kaspi fills cash", "bill change",  "bill split tally",
                            "red zone amount",       "red zone change",       "red zone split"};

// True for an empty list too, so a recipe that reads nothing would fail at the whole figure, where
// the test asks for the opposite.
bool allEmpty(const QStringList &texts)
{
    return std::all_of(texts.cbegin(), texts.cend(), [](const QString &t) { return t.isEmpty(); });
}

// The keys end the names of the split's widgets, such as split_CASH and splitRest_BANK.
const MethodList kMethods{{"CASH", "Наличные"}, {"BANK", "Kaspi"}, {"POS", "POS"}};

} // namespace

class TestMoneyPreviews : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { startScopesStill(); }

    // The one rule every preview reads through: no figure is 0, a whole one
    // its amount, a refused one nothing, and a sum with a refused figure in
    // it nothing.
    void previewReadsWhatTheFieldAccepts()
    {
        // Blank text is a zero and not a refusal, which lets an untouched part stand in a sum:
        // 12500 + 0 + 500 gives 13000 below.
        QCOMPARE(previewMoney(QString()), std::optional<qint64>(0));
        QCOMPARE(previewMoney(QStringLiteral("  ")), std::optional<qint64>(0));
        QCOMPARE(previewMoney(QStringLiteral("12 500")), std::optional<qint64>(12500));
        // A point before three digits groups thousands here; it does not start a fraction.
        QCOMPARE(previewMoney(QStringLiteral("12.500")), std::optional<qint64>(12500));
        QCOMPARE(previewSum({QStringLiteral("12 500"), QString(), QStringLiteral("500")}), std::optional<qint64>(13000));
        for (const auto &[typed, note] : refusedFigures()) {
            QVERIFY2(!previewMoney(typed), qPrintable(typed));
            QVERIFY2(!previewSum({QStringLiteral("10 000"), typed}), qPrintable(typed));
            // Ties the preview to the field's own judgement: exactly one of a value and a problem
            // exists for a text, so the two cannot drift apart.
            QCOMPARE(previewMoney(typed).has_value(), !moneyTextProblem(typed).has_value());
        }
    }

    void refusedFigurePreviewsNothing_data()
    {
        // Each preview meets each refused figure, and the row's title carries both, so a failure
        // names the form and the text. Values must be streamed in the order the columns are added.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("note");
        for (const QString &name : kPreviews)
            for (const auto &[typed, note] : refusedFigures())
                QTest::newRow(qPrintable(name + QStringLiteral(" · ") + typed)) << name << typed << note;
    }
    void refusedFigurePreviewsNothing()
    {
        QFETCH(QString, name);
        QFETCH(QString, typed);
        QFETCH(QString, note);
        const Preview p = preview(name);
        TestScope t;
        t.signIn(QStringLiteral("OWNER"));
        // A booking would be answered with success, so one that slipped through shows up in the
        // count below and not as a failed request.
        t.backend.on("POST", p.path, 200, QJsonObject{});
        ShownHost page;
        SheetForm *form = p.open(&page.host);
        openSheet(&page.host, form);
        QTRY_VERIFY(openSheetOver<SheetForm>(&page.host));

        // Without this step a preview that is blank for any input would pass the test.
        retype(form, p.field, p.whole);
        QVERIFY2(!allEmpty(p.shown(form)), "a whole figure previews");
        retype(form, p.field, typed);
        auto *field = form->findChild<MoneyField *>(p.field);
        QCOMPARE(field->problem().value_or(QString()), note);
        const QStringList shown = p.shown(form);
        QVERIFY2(allEmpty(shown), qPrintable(shown.join(QStringLiteral(" | "))));

        form->submit();
        // The form's error must be the field's own note, so the user reads the same reason in both
        // places.
        QTRY_COMPARE(form->error().value_or(QString()), note);
        // Lets events already queued run before the count, since a request posted to the event
        // loop would otherwise be missed.
        QCoreApplication::processEvents();
        QCOMPARE(t.backend.count("POST", p.path), 0);
        // The refused text stays in the field, grouped as the field groups any typing: it is
        // neither cleared nor turned into a number.
        QCOMPARE(field->text(), MoneyField::group(typed));
        // Mended, the preview is back.
        retype(form, p.field, p.whole);
        QVERIFY(!allEmpty(p.shown(form)));
    }

    // The bar's split: a refused figure fills no other method and tells no
    // sum; the field keeps the whole figure in sight.
    void refusedSplitFigurePreviewsNothing_data()
    {
        QTest::addColumn<QString>("typed");
        for (const auto &[typed, note] : refusedFigures())
            QTest::newRow(qPrintable(typed)) << typed;
    }
    void refusedSplitFigurePreviewsNothing()
    {
        QFETCH(QString, typed);
        TestScope scope;
        QWidget panel;
        auto *split = new SplitPay(900, kMethods, {}, &panel);
        auto *column = new QVBoxLayout(&panel);
        column->addWidget(split);
        // The bar's order panel at a phone's width.
        panel.resize(340, 400);
        panel.show();
        auto *cash = split->findChild<MoneyField *>("split_CASH");
        auto *bank = split->findChild<MoneyField *>("split_BANK");
        auto *left = split->findChild<QLabel *>("splitLeft");
        typeKeys(cash, typed);
        QVERIFY(split->refused());
        QCOMPARE(cash->text(), MoneyField::group(typed));
        QCOMPARE(bank->text(), QString());
        // value() gives 0 for a missing key as well, so the split may either leave BANK out or
        // hold it at zero.
        QCOMPARE(split->parts().value("BANK"), 0);
        QCOMPARE(left->text(), QString());
        // «Остаток» on another method fills nothing from a refused part.
        QTest::mouseClick(split->findChild<QAbstractButton *>("splitRest_BANK"), Qt::LeftButton);
        QCOMPARE(bank->text(), QString());
        QCOMPARE(left->text(), QString());
        // What was typed stays in sight whole.
        QTRY_VERIFY2(cash->width() >= cash->widthFor(cash->text()),
                     qPrintable(QStringLiteral("%1 < %2").arg(cash->width()).arg(cash->widthFor(cash->text()))));
        // Mended, the rest fills itself again.
        cash->selectAll();
        cash->del();
        typeKeys(cash, QStringLiteral("100"));
        QVERIFY(!split->refused());
        // 900 less the typed 100 goes to BANK, and the label then reads 900, the two parts
        // together.
        QCOMPARE(bank->text(), QStringLiteral("800"));
        QCOMPARE(left->text(), money(qint64(900)));
    }

    // «12 500,50» in a split field at the bar's width shows all of itself.
    void splitFieldShowsTheWholeFigure()
    {
        TestScope scope;
        QWidget panel;
        auto *split = new SplitPay(18500, kMethods, {}, &panel);
        auto *column = new QVBoxLayout(&panel);
        column->addWidget(split);
        panel.resize(340, 400);
        panel.show();
        auto *cash = split->findChild<MoneyField *>("split_CASH");
        typeKeys(cash, QStringLiteral("12 500,50"));
        QCOMPARE(cash->text(), QStringLiteral("12 500,50"));
        // The layout settles in the event loop, so the width is retried and not read once.
        QTRY_VERIFY(cash->width() >= cash->widthFor(QStringLiteral("12 500,50")));
        // Proves that the needed width grows with the text; if it were constant, the check above
        // would say nothing. The next line holds the other side: the growth stays within the
        // panel's 340.
        QVERIFY(cash->widthFor(QStringLiteral("12 500,50")) > cash->widthFor(QStringLiteral("0")));
        QVERIFY(split->width() <= panel.width());
    }
};

// Supplies main() with a QApplication, which widgets need. The moc include after it is required
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestMoneyPreviews)
#include "tst_money_previews.moc"
