// The cash desk's defect, refund and exchange forms: their checks in order,
// the bodies they post, the hint that follows the "Записано" toast, the
// exchange's sums and method, one clientId per opened form, and a failed
// product load that opens nothing but says why.

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QTest>

#include "core/formats.h"
#include "core/shift.h"
#include "screens/cash/adjust_send.h"
#include "screens/cash/defect_sheet.h"
#include "screens/cash/exchange_sheet.h"
#include "screens/cash/refund_sheet.h"
#include "screens/cash/shift_screen.h"
#include "support/test_scope.h"
#include "widgets/async_view.h"
#include "widgets/doc_field.h"
#include "widgets/form_fields.h"
#include "widgets/money_field.h"
#include "widgets/page_blocks.h"
#include "widgets/sheet.h"
#include "widgets/stepper.h"
#include "widgets/tiles.h"
#include "widgets/toast.h"

namespace {

// Drives the three forms that post to one adjustment path, from opening through refusal or sending
// to the toasts that follow. Desk supplies the scripted back end, the signed-in cashier and a page
// to open over; a test fills the form through its widgets, calls submit() and reads the error or
// the recorded bodies. Refusals are expected at once, while sending and closing are waited for.
// Tests that reach the hint start Desk's timer just before submit(), because checkHint measures
// from it. The products below give the prices, costs and Langame marks behind the expected sums
// and hints.
const QJsonObject kOpen{{"shift", QJsonObject{{"id", 42}, {"number", 42}}},
                        {"summary", QJsonObject{{"expectedCash", 20000}}}};

// The id, name and price overwrite such keys in extra, while a stock given there is kept. Cost,
// Langame marks and the active flag stay absent unless passed, which the tests for missing ones
// rely on.
QJsonObject product(int id, const QString &name, int price, QJsonObject extra = {})
{
    extra["id"] = id;
    extra["name"] = name;
    extra["price"] = price;
    if (!extra.contains("stock"))
        extra["stock"] = 6; // every product answer carries its stock
    return extra;
}

// Sorted by name on arrival: Вода, Кола 0,5, Пицца, Сникерс, Чипсы.
const QJsonArray kProducts{
    product(1, "Кола 0,5", 500, {{"cost", 200}, {"langameId", "L-17"}}),
    product(2, "Чипсы", 700),
    product(3, "Сникерс", 1000, {{"cost", 400}, {"langame", true}}),
    product(4, "Вода", 500, {{"cost", 150}}),
    product(5, "Пицца", 750, {{"cost", 300}}),
    product(9, "Снятый", 300, {{"active", false}}),
};

// Used both to set the route and to pick the posts out of the recorded requests, so the two cannot
// drift apart.
const QString kAdjust = QStringLiteral("/api/cash/adjust");

// A signed-in cashier's page with an open shift, the bar's products and a
// back end that records every adjustment.
// Every toast's text as it comes on screen: a starved loop may look only
// after the next one has replaced it.
struct ToastLog : QObject {
    QStringList shown;
    // A filter on the application object sees the events of the other objects in its thread, so
    // toasts are caught whatever page they belong to. Qt drops the filter when this object is
    // destroyed.
    ToastLog() { qApp->installEventFilter(this); }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The text is taken at the moment of showing; a later change of text in the same toast
        // would not be logged. Returning false lets the event go on to the toast.
        if (event->type() == QEvent::Show)
            if (auto *t = qobject_cast<Toast *>(watched))
                shown << t->text();
        return false;
    }
};

// Members are built in the order they are declared: the toast log before the scope and the page,
// so it is listening before anything can be shown. They are destroyed in reverse, the page first,
// while its back end still exists.
struct Desk {
    // Started as the form is sent: the toast and then the hint come after it,
    // so the hint's delay is measured from no later than the toast.
    QElapsedTimer sent;

    // The routes are set before sign-in and before the page shows, so a read started by either
    // finds an answer. Tests that need failures clear these routes and set their own.
    explicit Desk(const QJsonArray &products = kProducts)
    {
        t.backend.on("GET", "/api/shift/current", 200, kOpen);
        t.backend.on("GET", "/api/products", 200, QJsonObject{{"products", products}});
        t.backend.on("POST", kAdjust, 200, QJsonObject{{"text", "записано в журнал"}});
        t.signIn("CASHIER", {"cash:open_shift"});
        page.resize(1280, 800);
        page.show();
    }
    // Looks only in the topmost sheet and does not wait. Null means that no sheet is open or that
    // the sheet holds another kind of form.
    template <class Form>
    Form *form() const
    {
        const auto open = SheetHost::openOver(&page);
        return open.isEmpty() ? nullptr : open.last()->findChild<Form *>();
    }
    // For the defect and exchange forms, which open only after their products have loaded. Gives
    // null when the wait runs out, so callers verify the result before using it.
    template <class Form>
    Form *await()
    {
        if (!waitUntil([&] { return form<Form>() != nullptr; }))
            return nullptr;
        return form<Form>();
    }
    // Goes by the requests received, in order, whatever the answer was: a post refused with 503 is
    // counted too. Requests for the shift or the products are left out.
    QList<QJsonObject> posted() const
    {
        QList<QJsonObject> out;
        for (const auto &r : t.backend.requests)
            if (r.method == "POST" && r.path == kAdjust)
                out << r.json().toObject();
        return out;
    }
    // An empty string when no toast is showing, which comparisons therefore see as a change from
    // the last text.
    QString toastText() const
    {
        Toast *shown = Toast::current(&page);
        return shown ? shown->text() : QString();
    }
    ToastLog toasts;
    // True as soon as the top sheet starts to close, without waiting for it to leave. It is also
    // true when no sheet is open at all, so a test must have its form in hand before this says
    // anything about sending.
    bool closing() const
    {
        const auto open = SheetHost::openOver(&page);
        return open.isEmpty() || open.last()->closing();
    }

    TestScope t;
    // Mutable because the const helpers above pass its address to functions that look up sheets
    // and toasts.
    mutable QWidget page;
};

// The posted body without its clientId.
QJsonObject withoutId(QJsonObject body)
{
    body.remove("clientId");
    return body;
}

// Insists that the button exists and is enabled, as click() on a disabled button silently does
// nothing. Tests that push past a limit, where the button may be disabled, call click() directly.
// A failed check returns only from this helper; the test itself runs on, already marked as failed.
void click(QWidget *in, const QString &key)
{
    auto *b = in->findChild<QAbstractButton *>(key);
    QVERIFY2(b, qPrintable(key));
    QVERIFY2(b->isEnabled(), qPrintable(key));
    b->click();
}

void pickChip(QWidget *in, const QString &chips, const QString &value)
{
    auto *c = in->findChild<PickChips *>(chips);
    QVERIFY2(c, qPrintable(chips));
    c->chip(value)->click();
}

// After the "Записано" toast, either the hint in its place about 900 ms
// later, or nothing else at all.
void checkHint(Desk &d, const QString &hint)
{
    // Reads the log and not the toast on screen, which on a slow run may already be the hint.
    QVERIFY(waitUntil([&] { return d.toasts.shown.contains(QStringLiteral("Записано: записано в журнал")); }));
    if (hint.isEmpty()) {
        // Proving that nothing follows takes the full 1500 ms, well beyond the hint's delay. The
        // toast going away also counts as a change, so it has to stay up that long.
        QVERIFY2(!waitUntil([&] { return d.toastText() != QStringLiteral("Записано: записано в журнал"); }, 1500),
                 qPrintable(d.toastText()));
        return;
    }
    QVERIFY(waitUntil([&] { return d.toastText() == hint; }));
    // The caller must have started the timer before submit(). Starting early can only lengthen the
    // measured time, so the lower bound holds on a slow machine; 20 ms are allowed for timer
    // rounding.
    QVERIFY(d.sent.isValid());
    QVERIFY2(d.sent.elapsed() >= kAdjustHintDelayMs - 20, qPrintable(QString::number(d.sent.elapsed())));
}

// A receipt of 1500 for two units, so one unit is worth 1500 / 2 = 750. That sits between the
// products priced 500 and 1000 and equals the one at 750, which gives all three signs of the
// difference.
ExchangeRow colaRow(QList<ExchangeRow::Line> lines = {{"Кола 0,5", 2, 1500}})
{
    return ExchangeRow{"14:05", 1500, "Кола 0,5 ×2", std::move(lines)};
}

// Lists the rows present in the list's content widget, hidden or not. Tests compare right after
// changing the search, so rows that no longer match must have left this widget by then.
QStringList rowKeys(const DefectSheet *sheet)
{
    QStringList keys;
    for (auto *row : sheet->list()->widget()->findChildren<QAbstractButton *>())
        keys << row->objectName();
    return keys;
}

} // namespace

// Lets the prefill travel through a QVariant, which QFETCH and the data columns need. It has to
// stand at global scope, outside the unnamed namespace and ahead of the first use.
Q_DECLARE_METATYPE(RefundPrefill)

class TestAdjustForms : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // ---- Defect ----

    void defectChecksAndBody_data()
    {
        QTest::addColumn<int>("productId"); // 0: none chosen
        // Clicks on plus, not the quantity: the count starts at 1, so 2 clicks post a qty of 3.
        QTest::addColumn<int>("plus");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("comment");
        QTest::addColumn<bool>("file");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QString>("hint");
        const auto body = [](int id, int qty, const char *why, const char *note) {
            return QJsonObject{{"type", "defect"}, {"productId", id}, {"qty", qty}, {"why", why}, {"note", note}};
        };
        // The comment is missing as well, yet the refusal names the product: that check comes
        // before the one on the comment.
        QTest::newRow("no product, even with all else")
            << 0 << 0 << "Другое" << "" << true << "Выберите товар" << QJsonObject{} << "";
        // Four spaces around two letters: the length is judged after trimming, so padding does not
        // help a short comment through.
        QTest::newRow("other with two letters is refused")
            << 4 << 0 << "Другое" << "  ok  " << false << "Напишите, что случилось" << QJsonObject{} << "";
        QTest::newRow("other with a comment posts it trimmed")
            << 4 << 0 << "Другое" << " вздулась " << false << ""
            << body(4, 1, "Другое", "вздулась") << "";
        QTest::newRow("expired: empty note, the Langame id asks for the mirror")
            << 1 << 2 << "Просрочен" << "" << false << ""
            << body(1, 3, "Просрочен", "") << "Спишите Кола 0,5 ×3 и в Langame";
        QTest::newRow("no cost still posts; not in Langame: no hint")
            << 2 << 0 << "Испорчен / повреждён" << "" << false << ""
            << body(2, 1, "Испорчен / повреждён", "") << "";
        // This product carries the langame flag but no langameId, while the "Кола 0,5" row has the
        // id and no flag. Either one is enough for the hint.
        QTest::newRow("the Langame flag alone asks for the mirror")
            << 3 << 0 << "Гостю попался брак — заменили" << "ПК 12" << false << ""
            << body(3, 1, "Гостю попался брак — заменили", "ПК 12") << "Спишите Сникерс ×1 и в Langame";
        // The bodies are compared whole, so the other rows also show that file and fileName are
        // absent, not empty, when nothing is attached.
        QJsonObject withFile = body(4, 1, "Просрочен", "");
        withFile["file"] = "JVBERi0xLjQ=";
        withFile["fileName"] = "акт.pdf";
        QTest::newRow("an attached file travels with its name")
            << 4 << 0 << "Просрочен" << "" << true << "" << withFile << "";
    }
    void defectChecksAndBody()
    {
        QFETCH(int, productId);
        QFETCH(int, plus);
        QFETCH(QString, reason);
        QFETCH(QString, comment);
        QFETCH(bool, file);
        QFETCH(QString, refusal);
        QFETCH(QJsonObject, body);
        QFETCH(QString, hint);
        Desk d;
        // The returned task is held until the test ends, so it outlives the steps taken on its
        // form.
        auto opening = showDefect(&d.page);
        DefectSheet *sheet = d.await<DefectSheet>();
        QVERIFY(sheet);
        if (productId)
            QTest::mouseClick(sheet->findChild<QWidget *>(QStringLiteral("dfp_%1").arg(productId)), Qt::LeftButton);
        for (int i = 0; i < plus; ++i)
            click(sheet, "dfPlus");
        pickChip(sheet, "dfWhy", reason);
        sheet->findChild<QLineEdit *>("dfNote")->setText(comment);
        if (file)
            sheet->findChild<DocField *>()->setDoc(PickedDoc{"JVBERi0xLjQ=", false, "акт.pdf"});
        d.sent.start();
        sheet->submit();
        if (!refusal.isEmpty()) {
            // Read straight after submit(): a refusal is set at once, before anything is sent, and
            // must not leave the form busy.
            QCOMPARE(sheet->error(), std::optional<QString>(refusal));
            QVERIFY(!sheet->busy());
            QCOMPARE(d.posted().size(), 0);
            return;
        }
        QVERIFY(waitUntil([&] { return d.closing(); }));
        QCOMPARE(d.posted().size(), 1);
        // The clientId differs from form to form and cannot be expected by value, so it is taken
        // out first.
        QCOMPARE(withoutId(d.posted()[0]), body);
        checkHint(d, hint);
    }

    // The count stays within 1…99, and the loss follows it.
    void defectCountHeldAndLoss()
    {
        Desk d;
        auto opening = showDefect(&d.page);
        DefectSheet *sheet = d.await<DefectSheet>();
        QVERIFY(sheet);
        auto *loss = sheet->findChild<QLabel *>("dfLoss");
        QCOMPARE(loss->text(), QStringLiteral("—"));
        QCOMPARE(sheet->count(), 1);
        // The button stays enabled at the lower limit, as the helper demands, and the click
        // changes nothing.
        click(sheet, "dfMinus");
        QCOMPARE(sheet->count(), 1);

        QTest::mouseClick(sheet->findChild<QWidget *>("dfp_1"), Qt::LeftButton);
        QCOMPARE(loss->text(), QStringLiteral("потеря ₸ 200"));
        // 120 clicks from 1 would give 121; the count must stop at 99. The clicks bypass the
        // helper, which would fail on a button disabled at the limit. The loss then reads 99 × 200
        // = 19 800.
        for (int i = 0; i < 120; ++i)
            sheet->findChild<QAbstractButton *>("dfPlus")->click();
        QCOMPARE(sheet->count(), 99);
        QCOMPARE(loss->text(), QStringLiteral("потеря ₸ 19 800"));
        click(sheet, "dfMinus");
        QCOMPARE(sheet->count(), 98);

        // A product without a cost says so instead of a loss of nothing.
        QTest::mouseClick(sheet->findChild<QWidget *>("dfp_2"), Qt::LeftButton);
        QCOMPARE(loss->text(), QStringLiteral("себестоимость не задана"));
        sheet->submit();
        QVERIFY(waitUntil([&] { return d.closing(); }));
        // The count of 98 reached with the first product survives the switch to the second one.
        QCOMPARE(d.posted()[0]["qty"].toInt(), 98);
        QCOMPARE(d.posted()[0]["productId"].toInt(), 2);
    }

    // The list: products in use in name order with their cost (or price) at
    // the right; the search filters as typed, and a chosen product stays
    // chosen while the search hides it.
    void defectListAndSearch()
    {
        Desk d;
        auto opening = showDefect(&d.page);
        DefectSheet *sheet = d.await<DefectSheet>();
        QVERIFY(sheet);
        // Five rows for six products: "Снятый" has active set to false and is left out. The order
        // goes by name, not by id or by arrival.
        QCOMPARE(rowKeys(sheet), (QStringList{"dfp_4", "dfp_1", "dfp_5", "dfp_3", "dfp_2"}));
        QCOMPARE(sheet->findChild<QWidget *>("dfp_1")->accessibleDescription(), QStringLiteral("себест. ₸ 200"));
        QCOMPARE(sheet->findChild<QWidget *>("dfp_2")->accessibleDescription(), QStringLiteral("₸ 700"));

        auto *search = sheet->findChild<QLineEdit *>("dfSearch");
        QCOMPARE(search->placeholderText(), QStringLiteral("Поиск товара"));
        // Taken before the search narrows the list, to compare with the height of a single row.
        const int fullHeight = sheet->list()->height();
        // Upper-case Cyrillic must find "Кола 0,5", so matching ignores case beyond plain Latin
        // letters.
        search->insert("КОЛ");
        QCOMPARE(rowKeys(sheet), QStringList{"dfp_1"});
        // The one row is shown and the list shrinks to it, not to nothing.
        QVERIFY(sheet->findChild<QWidget *>("dfp_1")->isVisible());
        QVERIFY(sheet->list()->height() > 0 && sheet->list()->height() < fullHeight);
        QCOMPARE(sheet->list()->height(), sheet->findChild<QWidget *>("dfp_1")->sizeHint().height());
        QTest::mouseClick(sheet->findChild<QWidget *>("dfp_1"), Qt::LeftButton);
        QVERIFY(sheet->findChild<QAbstractButton *>("dfp_1")->isChecked());
        // Tapping the chosen row again keeps it chosen.
        QTest::mouseClick(sheet->findChild<QWidget *>("dfp_1"), Qt::LeftButton);
        QVERIFY(sheet->findChild<QAbstractButton *>("dfp_1")->isChecked());

        search->setText("чип");
        QCOMPARE(rowKeys(sheet), QStringList{"dfp_2"});
        QVERIFY(!sheet->findChild<QAbstractButton *>("dfp_2")->isChecked());
        // The choice is kept by product id, apart from the rows. That is why the loss still shows,
        // why the row comes back checked once the search is cleared, and why submitting under
        // another search posts product 1.
        QCOMPARE(sheet->chosen(), std::optional<qint64>(1));
        QCOMPARE(sheet->findChild<QLabel *>("dfLoss")->text(), QStringLiteral("потеря ₸ 200"));
        search->clear();
        QVERIFY(sheet->findChild<QAbstractButton *>("dfp_1")->isChecked());
        search->setText("чип");
        sheet->submit();
        QVERIFY(waitUntil([&] { return d.closing(); }));
        QCOMPARE(d.posted()[0]["productId"].toInt(), 1);
    }

    void defectListAtMostFortyRowsAnd220High()
    {
        QJsonArray many;
        // Numbers are padded to two digits so that name order equals numeric order: the fortieth
        // row is then product 40.
        for (int i = 1; i <= 55; ++i)
            many.append(product(i, QStringLiteral("Товар %1").arg(i, 2, 10, QLatin1Char('0')), 100 * i));
        Desk d(many);
        auto opening = showDefect(&d.page);
        DefectSheet *sheet = d.await<DefectSheet>();
        QVERIFY(sheet);
        QCOMPARE(rowKeys(sheet).size(), DefectSheet::kMaxRows);
        QCOMPARE(rowKeys(sheet).last(), QStringLiteral("dfp_40"));
        QCOMPARE(sheet->list()->height(), DefectSheet::kMaxListHeight);
        // A short list is only as tall as its rows.
        auto *search = sheet->findChild<QLineEdit *>("dfSearch");
        // Does not match "Товар 05", whose zero stands in between, so exactly 50 to 55 remain.
        // They lie past the fortieth product, which shows that the search runs over all the
        // products and the cap applies to what it finds.
        search->setText("Товар 5");
        QCOMPARE(rowKeys(sheet).size(), 6); // 50 … 55, beyond the cap
        QCOMPARE(sheet->list()->height(), DefectSheet::kMaxListHeight);
        search->setText("Товар 53");
        QCOMPARE(rowKeys(sheet), QStringList{"dfp_53"});
        QCOMPARE(sheet->list()->height(), sheet->findChild<QWidget *>("dfp_53")->sizeHint().height());
    }

    // ---- Refund ----

    void refundPrefill_data()
    {
        QTest::addColumn<RefundPrefill>("prefill");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("guest");
        QTest::addColumn<QString>("part");
        QTest::newRow("empty") << RefundPrefill{} << "" << "" << "time";
        // The amount arrives as a number and is shown with its thousands grouped, as though it had
        // been typed.
        QTest::newRow("3500 reads grouped") << RefundPrefill{3500, "Дамир", "time"} << "3 500" << "Дамир" << "time";
        QTest::newRow("millions") << RefundPrefill{1234567, {}, "bar"} << "1 234 567" << "" << "bar";
        // The field has no sign: a negative payment must not turn into a refund.
        QTest::newRow("negative starts empty") << RefundPrefill{-500, {}, "bar"} << "" << "" << "bar";
        QTest::newRow("zero starts empty") << RefundPrefill{0, {}, "time"} << "" << "" << "time";
        QTest::newRow("unknown part is time") << RefundPrefill{100, {}, "cash"} << "100" << "" << "time";
    }
    void refundPrefill()
    {
        QFETCH(RefundPrefill, prefill);
        QFETCH(QString, amount);
        QFETCH(QString, guest);
        QFETCH(QString, part);
        Desk d;
        auto opening = showRefund(&d.page, prefill);
        // Nothing to load: it is open at once.
        auto *sheet = d.form<RefundSheet>();
        QVERIFY(sheet);
        QCOMPARE(sheet->amountField()->objectName(), QStringLiteral("rfAmount"));
        QCOMPARE(sheet->amountField()->text(), amount);
        QCOMPARE(sheet->findChild<QLineEdit *>("rfGuest")->text(), guest);
        QCOMPARE(sheet->findChild<PickChips *>("rfPart")->selected().toString(), part);
        QCOMPARE(sheet->part(), part);
        // Opening the form, prefilled or not, must not call the back end.
        QCOMPARE(d.t.backend.requests.size(), 0);
    }

    void refundChecks_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("why");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("nothing: the amount first") << "" << "" << "Укажите сумму возврата";
        // A good reason with an amount of 0: zero is refused just like an empty field.
        QTest::newRow("zero") << "0" << "ошибся суммой" << "Укажите сумму возврата";
        QTest::newRow("reason of two letters") << "500" << "  аб  " << "Укажите причину — это попадёт в отчёт директора";
    }
    void refundChecks()
    {
        QFETCH(QString, amount);
        QFETCH(QString, why);
        QFETCH(QString, refusal);
        Desk d;
        auto opening = showRefund(&d.page);
        auto *sheet = d.form<RefundSheet>();
        QVERIFY(sheet);
        // Typed key by key so that the field's own input handling takes part; an empty amount
        // types nothing.
        QTest::keyClicks(sheet->amountField(), amount);
        sheet->findChild<QLineEdit *>("rfWhy")->setText(why);
        sheet->submit();
        QCOMPARE(sheet->error(), std::optional<QString>(refusal));
        QCOMPARE(d.posted().size(), 0);
    }

    void refundPosts_data()
    {
        QTest::addColumn<QString>("part");
        QTest::addColumn<QString>("hint");
        QTest::newRow("time: mirror the balance in Langame") << "time" << "Спишите ₸ 3 500 с баланса гостя в Langame";
        QTest::newRow("bar: no hint") << "bar" << "";
    }
    void refundPosts()
    {
        QFETCH(QString, part);
        QFETCH(QString, hint);
        Desk d;
        // The guest's name is padded on purpose: the posted body must hold it trimmed, like the
        // reason.
        auto opening = showRefund(&d.page, {3500, " Дамир ", "time"});
        auto *sheet = d.form<RefundSheet>();
        QVERIFY(sheet);
        // In the "time" row this chip is already the chosen one, so clicking it again must not
        // clear the choice.
        pickChip(sheet, "rfPart", part);
        sheet->findChild<QLineEdit *>("rfWhy")->setText("  ошибся суммой ");
        d.sent.start();
        sheet->submit();
        QVERIFY(waitUntil([&] { return d.closing(); }));
        // value(0) yields an empty object when nothing was posted, so the comparison fails cleanly
        // where an index would be out of range.
        QCOMPARE(withoutId(d.posted().value(0)),
                 (QJsonObject{{"type", "refund"}, {"amount", 3500}, {"part", part}, {"guest", "Дамир"},
                              {"note", "ошибся суммой"}}));
        checkHint(d, hint);
    }

    // ---- Exchange ----

    void returnLines_data()
    {
        QTest::addColumn<qint64>("qty");
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<qint64>("unit");
        QTest::addColumn<int>("max");
        QTest::newRow("2 paid 1500") << qint64(2) << qint64(1500) << qint64(750) << 2;
        // 1000 / 3 = 333.33, so the unit is 333 and the remaining 1 is lost in it; the whole-line
        // return below makes up for that.
        QTest::newRow("3 paid 1000 rounds down") << qint64(3) << qint64(1000) << qint64(333) << 3;
        QTest::newRow("a half goes up") << qint64(2) << qint64(1001) << qint64(501) << 2;
        // -1001 / 2 = -500.5 becomes -501: halves round away from zero on both sides.
        QTest::newRow("a negative half goes down") << qint64(2) << qint64(-1001) << qint64(-501) << 2;
        // A quantity of 0 must not be divided by; both the unit and the limit come out as 0.
        QTest::newRow("no quantity gives nothing back") << qint64(0) << qint64(500) << qint64(0) << 0;
    }
    void returnLines()
    {
        QFETCH(qint64, qty);
        QFETCH(qint64, amount);
        QFETCH(qint64, unit);
        QFETCH(int, max);
        const ReturnLine line = ReturnLine::of({"Кола", qty, amount});
        QCOMPARE(line.unit, unit);
        QCOMPARE(line.max, max);
        QCOMPARE(line.count, 0);
    }

    // One unit of 750 back, then a product taken instead. BANK is picked
    // while the guest still owes, then the goods change.
    void exchangeDifference_data()
    {
        QTest::addColumn<int>("take");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("red");
        QTest::addColumn<bool>("chips");
        QTest::addColumn<QString>("method");
        // The column holds the product id, not a price: 3 costs 1000, 1 costs 500 and 5 costs 750,
        // set against the 750 given back.
        QTest::newRow("1000 for 750: the guest pays by the picked method")
            << 3 << "Гость доплачивает" << "₸ 250" << false << true << "BANK";
        QTest::newRow("500 for 750: cash back, whatever was picked")
            << 1 << "Вернуть гостю наличными" << "₸ 250" << true << false << "CASH";
        QTest::newRow("750 for 750: even, cash") << 5 << "Без доплаты" << "₸ 0" << false << false << "CASH";
    }
    void exchangeDifference()
    {
        QFETCH(int, take);
        QFETCH(QString, title);
        QFETCH(QString, value);
        QFETCH(bool, red);
        QFETCH(bool, chips);
        QFETCH(QString, method);
        Desk d;
        auto opening = showExchange(&d.page, colaRow());
        auto *sheet = d.await<ExchangeSheet>();
        QVERIFY(sheet);
        QCOMPARE(sheet->lines().value(0).unit, 750);
        click(sheet, "backPlus_Кола 0,5");
        // Taking 1000 against 750 leaves the guest owing 250, and only then are the method chips
        // there to be picked.
        click(sheet, "takePlus_3");
        auto *methods = sheet->findChild<PickChips *>("exMethod");
        QVERIFY(methods->isVisibleTo(sheet));
        pickChip(sheet, "exMethod", "BANK");
        // For a moment nothing is taken and the guest is owed 750. In the first row the same
        // product then returns, and BANK must have outlived that moment; in the other two the
        // method must read CASH despite the pick.
        click(sheet, "takeMinus_3");
        click(sheet, QStringLiteral("takePlus_%1").arg(take));

        QCOMPARE(sheet->findChild<KV *>("exBack")->value(), QStringLiteral("₸ 750"));
        auto *diff = sheet->findChild<KV *>("exDiff");
        QCOMPARE(diff->accessibleName(), title);
        QCOMPARE(diff->value(), value);
        QCOMPARE(diff->valueColor() == Tl::red, red);
        QCOMPARE(methods->isVisibleTo(sheet), chips);
        QCOMPARE(sheet->method(), method);

        sheet->findChild<QLineEdit *>("exNote")->setText(" перепутал вкус ");
        d.sent.start();
        sheet->submit();
        QVERIFY(waitUntil([&] { return d.closing(); }));
        // The product put back to zero must not appear among the items. The price and amount of
        // the returned line are sent along, and ref repeats the time, text and full sum of the
        // receipt, not the part returned.
        QCOMPARE(withoutId(d.posted().value(0)),
                 (QJsonObject{{"type", "exchange"},
                              {"returned", QJsonArray{QJsonObject{
                                               {"name", "Кола 0,5"}, {"qty", 1}, {"price", 750}, {"amount", 750}}}},
                              {"items", QJsonArray{QJsonObject{{"productId", take}, {"qty", 1}}}},
                              {"method", method},
                              {"note", "перепутал вкус"},
                              {"ref", QJsonObject{{"time", "14:05"}, {"what", "Кола 0,5 ×2"}, {"amount", 1500}}}}));
        checkHint(d, "Проведите этот обмен и в Langame: возврат + продажа");
    }

    // The goods search is trimmed; the rows it finds are shown in a list
    // as tall as they are.
    void exchangeSearch()
    {
        Desk d;
        auto opening = showExchange(&d.page, colaRow());
        auto *sheet = d.await<ExchangeSheet>();
        QVERIFY(sheet);
        auto *search = sheet->findChild<QLineEdit *>("exSearch");
        QCOMPARE(search->placeholderText(), QStringLiteral("Поиск товара"));
        // No icon or clear button may sit inside the search field.
        QVERIFY(search->actions().isEmpty());
        search->setText("  сник ");
        auto *plus = sheet->findChild<QWidget *>("takePlus_3");
        QVERIFY(plus && plus->isVisible());
        QVERIFY(!sheet->findChild<QWidget *>("takePlus_1"));
        auto *picker = sheet->findChild<QWidget *>("productPicker");
        // Being marked visible is not enough when the list around a row has collapsed, so the
        // picker's height is compared with the button's.
        QVERIFY(picker->height() >= plus->height());
    }

    void exchangeChecks()
    {
        Desk d;
        auto opening = showExchange(&d.page, colaRow());
        auto *sheet = d.await<ExchangeSheet>();
        QVERIFY(sheet);
        QCOMPARE(sheet->findChild<QLabel *>("sheetSubtitle")->text(), QStringLiteral("Чек 14:05 · ₸ 1 500 · Кола 0,5 ×2"));
        // Goods taken but nothing given back: that comes first.
        click(sheet, "takePlus_3");
        // Only one of the two sides is filled at a time here, so each refusal is seen by itself;
        // none of these attempts may reach the back end.
        sheet->submit();
        QCOMPARE(sheet->error(), std::optional<QString>("Отметьте, что гость вернул"));
        click(sheet, "takeMinus_3");
        click(sheet, "backPlus_Кола 0,5");
        sheet->submit();
        QCOMPARE(sheet->error(),
                 std::optional<QString>(
                     "Выберите, что гость берёт взамен (полный возврат денег — отдельной операцией «Возврат»)"));
        QCOMPARE(d.posted().size(), 0);
        // At most what was bought comes back.
        click(sheet, "backPlus_Кола 0,5");
        // Third click on a line of two units. It goes round the helper because the button may be
        // disabled at the limit.
        sheet->findChild<QAbstractButton *>("backPlus_Кола 0,5")->click();
        QCOMPARE(sheet->lines()[0].count, 2);
    }

    // 3 units paid 1000: the unit reads 333, yet the whole line back is
    // worth 1000, not 999.
    void wholeAndPartialReturns_data()
    {
        QTest::addColumn<int>("back");
        QTest::addColumn<qint64>("credit");
        QTest::addColumn<QString>("diffTitle");
        QTest::newRow("whole line") << 3 << qint64(1000) << "Без доплаты";
        // Part of a line is worth count × unit: 2 × 333 = 666 and 1 × 333 = 333. Only the full
        // count takes the line's own sum of 1000.
        QTest::newRow("two of three") << 2 << qint64(666) << "Гость доплачивает";
        QTest::newRow("one of three") << 1 << qint64(333) << "Гость доплачивает";
    }
    void wholeAndPartialReturns()
    {
        QFETCH(int, back);
        QFETCH(qint64, credit);
        QFETCH(QString, diffTitle);
        Desk d;
        auto opening = showExchange(&d.page, ExchangeRow{"12:00", 1000, "Вода ×3", {{"Вода", 3, 1000}}});
        auto *sheet = d.await<ExchangeSheet>();
        QVERIFY(sheet);
        for (int i = 0; i < back; ++i)
            click(sheet, "backPlus_Вода");
        // Against the 1000 of this product the difference is 0 for the whole line, 334 for two
        // units and 667 for one. Were the whole line worth 3 × 333 = 999, the guest would be asked
        // for 1.
        click(sheet, "takePlus_3"); // 1000
        QCOMPARE(sheet->backSum(), credit);
        QCOMPARE(sheet->findChild<KV *>("exBack")->value(), money(credit));
        QCOMPARE(sheet->findChild<KV *>("exDiff")->accessibleName(), diffTitle);
        sheet->submit();
        QVERIFY(waitUntil([&] { return d.closing(); }));
        const QJsonObject returned = d.posted().value(0)["returned"].toArray().at(0).toObject();
        // The price stays the rounded unit even for the whole line, so amount is not always qty ×
        // price: 3 × 333 is posted with 1000.
        QCOMPARE(returned, (QJsonObject{{"name", "Вода"}, {"qty", back}, {"price", 333}, {"amount", credit}}));
    }

    // Two lines of one name keep their own counters.
    void sameNameLinesCountApart()
    {
        const QList<ReturnLine> lines{ReturnLine::of({"Кола", 1, 500}), ReturnLine::of({"Кола", 2, 1000}),
                                      ReturnLine::of({"Вода", 1, 300}), ReturnLine::of({"Кола", 1, 450})};
        // The first line of a name has the bare key and later ones add their number within that
        // name. A line of another name in between does not disturb the count, so the last "Кола"
        // is #3 and not #4.
        QCOMPARE(ExchangeSheet::plusKeys(lines),
                 (QStringList{"backPlus_Кола", "backPlus_Кола#2", "backPlus_Вода", "backPlus_Кола#3"}));

        Desk d;
        auto opening = showExchange(&d.page, ExchangeRow{"12:00", 1500, "Кола ×3", {{"Кола", 1, 500}, {"Кола", 2, 1000}}});
        auto *sheet = d.await<ExchangeSheet>();
        QVERIFY(sheet);
        // Minus buttons are keyed by the line's index, unlike the plus buttons, which go by name.
        QVERIFY(sheet->findChild<QAbstractButton *>("backMinus_0"));
        QVERIFY(sheet->findChild<QAbstractButton *>("backMinus_1"));
        click(sheet, "backPlus_Кола#2");
        click(sheet, "backPlus_Кола#2");
        sheet->findChild<QAbstractButton *>("backPlus_Кола#2")->click(); // past its 2
        QCOMPARE(sheet->lines()[0].count, 0);
        QCOMPARE(sheet->lines()[1].count, 2);
        // Raises and lowers the first line to show that the second keeps its 2 throughout.
        click(sheet, "backPlus_Кола");
        click(sheet, "backMinus_0");
        QCOMPARE(sheet->lines()[0].count, 0);
        QCOMPARE(sheet->lines()[1].count, 2);
        QCOMPARE(sheet->backSum(), 1000);
        click(sheet, "takePlus_2");
        sheet->submit();
        QVERIFY(waitUntil([&] { return d.closing(); }));
        // The line left at zero is not posted at all; only the second one goes, with 2 × 500 =
        // 1000.
        QCOMPARE(d.posted().value(0)["returned"].toArray(),
                 (QJsonArray{QJsonObject{{"name", "Кола"}, {"qty", 2}, {"price", 500}, {"amount", 1000}}}));
    }

    // ---- Common to the three ----

    // A failed post keeps the form, what was entered and its clientId; the
    // retry sends the same one, and only a success makes a new one.
    void clientIdKeptUntilSuccess_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("defect") << "defect";
        QTest::newRow("refund") << "refund";
        QTest::newRow("exchange") << "exchange";
    }
    void clientIdKeptUntilSuccess()
    {
        QFETCH(QString, kind);
        Desk d;
        // Clearing drops all the routes Desk had set, so the shift and the products are given
        // again and only the post is made to fail.
        d.t.backend.clearRoutes();
        d.t.backend.on("GET", "/api/shift/current", 200, kOpen);
        d.t.backend.on("GET", "/api/products", 200, QJsonObject{{"products", kProducts}});
        d.t.backend.on("POST", kAdjust, 503, QJsonObject{{"message", "Сервер перегружен"}});

        // Declared outside the branches so that the task lives on after the branch that starts it.
        std::optional<QCoro::Task<>> opening;
        SheetForm *sheet = nullptr;
        // The common pointer covers submit, busy and error. The clientId is read through each
        // form's own type, hence the lambdas, which hold a bare pointer to the form.
        std::function<QString()> clientId;
        if (kind == "defect") {
            opening.emplace(showDefect(&d.page));
            auto *f = d.await<DefectSheet>();
            QVERIFY(f);
            QTest::mouseClick(f->findChild<QWidget *>("dfp_1"), Qt::LeftButton);
            sheet = f;
            clientId = [f] { return f->clientId(); };
        } else if (kind == "refund") {
            opening.emplace(showRefund(&d.page, {700, {}, "bar"}));
            auto *f = d.form<RefundSheet>();
            QVERIFY(f);
            f->findChild<QLineEdit *>("rfWhy")->setText("двойная оплата");
            sheet = f;
            clientId = [f] { return f->clientId(); };
        } else {
            opening.emplace(showExchange(&d.page, colaRow()));
            auto *f = d.await<ExchangeSheet>();
            QVERIFY(f);
            click(f, "backPlus_Кола 0,5");
            click(f, "takePlus_1");
            sheet = f;
            clientId = [f] { return f->clientId(); };
        }
        QPointer<SheetForm> alive(sheet);
        const QString first = clientId();
        QCOMPARE(first.size(), 16);
        // Fails twice, to show that the key survives repeated failures and not just the first.
        for (int attempt = 1; attempt <= 2; ++attempt) {
            sheet->submit();
            QVERIFY(waitUntil([&] { return !sheet->busy(); }));
            QCOMPARE(sheet->error(), std::optional<QString>("Сервер перегружен"));
            QVERIFY(!d.closing());
            QCOMPARE(clientId(), first);
        }
        // From here the post succeeds. The products need no route any more, as the open form has
        // already loaded them.
        d.t.backend.clearRoutes();
        d.t.backend.on("GET", "/api/shift/current", 200, kOpen);
        d.t.backend.on("POST", kAdjust, 200, QJsonObject{{"text", "записано в журнал"}});
        sheet->submit();
        QVERIFY(waitUntil([&] { return d.closing(); }));
        const auto sent = d.posted();
        // Two failed posts and the successful one. They carry one key, and the first and last
        // bodies match, so nothing entered was lost on the way.
        QCOMPARE(sent.size(), 3);
        for (const QJsonObject &body : sent)
            QCOMPARE(body["clientId"].toString(), first);
        QCOMPARE(withoutId(sent[0]), withoutId(sent[2]));
        // The form must still exist while its sheet is closing: the lambda called next reads from
        // it through a bare pointer.
        QVERIFY(alive);
        QVERIFY(clientId() != first);
        QCOMPARE(clientId().size(), 16);
    }

    void eachOpeningHasItsOwnKey()
    {
        TestScope t;
        QWidget page;
        // The forms are built directly, without a sheet or a load. They are declared after their
        // parent page and so are destroyed before it, which keeps the page from deleting objects
        // that live on the stack.
        RefundSheet a({}, &page), b({}, &page);
        QVERIFY(a.clientId() != b.clientId());
        DefectSheet c({}, &page), e({}, &page);
        QVERIFY(c.clientId() != e.clientId());
        ExchangeSheet f(colaRow(), {}, &page), g(colaRow(), {}, &page);
        QVERIFY(f.clientId() != g.clientId());
    }

    // A failed product load opens no form and says why.
    void failedProductsLoadIsToasted_data()
    {
        QTest::addColumn<bool>("exchange");
        QTest::newRow("defect") << false;
        QTest::newRow("exchange") << true;
    }
    void failedProductsLoadIsToasted()
    {
        QFETCH(bool, exchange);
        Desk d;
        d.t.backend.clearRoutes();
        // The toast must show the server's own message, so the text here is the one expected
        // below.
        d.t.backend.on("GET", "/api/products", 500, QJsonObject{{"message", "Склад не отвечает"}});
        // Nothing opens that would need handling, so the task is simply run to its end before the
        // toast is read.
        if (exchange)
            finish(showExchange(&d.page, colaRow()));
        else
            finish(showDefect(&d.page));
        QCOMPARE(d.toastText(), QStringLiteral("Склад не отвечает"));
        QVERIFY(SheetHost::openOver(&d.page).isEmpty());
    }

    // The page went away while the products loaded: nothing opens.
    void pageGoneBeforeTheProducts_data()
    {
        QTest::addColumn<bool>("exchange");
        QTest::addColumn<bool>("deleted"); // else only hidden
        QTest::newRow("defect, page deleted") << false << true;
        QTest::newRow("defect, page hidden") << false << false;
        QTest::newRow("exchange, page deleted") << true << true;
    }
    void pageGoneBeforeTheProducts()
    {
        QFETCH(bool, exchange);
        QFETCH(bool, deleted);
        Desk d;
        d.t.backend.clearRoutes();
        // The answer is held back so that the page can go while the request is still under way.
        d.t.backend.delay("GET", "/api/products", 200, 200, QJsonObject{{"products", kProducts}});
        // A page of its own on the heap, because Desk's page is a member and cannot be deleted
        // halfway through.
        auto *page = new QWidget;
        page->resize(800, 600);
        page->show();
        auto opening = exchange ? showExchange(page, colaRow()) : showDefect(page);
        // Makes sure the request has really gone out; removing the page earlier would test a
        // different moment.
        QVERIFY(waitUntil([&] { return d.t.backend.count("GET", "/api/products") == 1; }));
        if (deleted)
            delete page;
        else
            page->hide();
        // Lets the delayed answer arrive and the opening resume, which it must do without touching
        // the page that is gone.
        finish(std::move(opening));
        // Searches the widgets of the whole application, since a deleted page cannot be asked for
        // its sheets.
        const auto widgets = QApplication::allWidgets();
        QVERIFY(std::none_of(widgets.begin(), widgets.end(), [](QWidget *w) {
            return qobject_cast<SheetHost *>(w) != nullptr;
        }));
        if (!deleted)
            delete page;
    }

    // The shift section's refund and defect tiles, for those who keep the till.
    void tilesOpenTheirForms()
    {
        Desk d;
        d.t.backend.on("GET", "/api/settings", 200, QJsonObject{});
        ShiftScreen screen;
        screen.resize(1280, 800);
        screen.show();
        QVERIFY(waitUntil([&] { return screen.body()->state() == AsyncView::State::Data; }));
        // A tile of the page on screen: new rights read the shift again, and
        // the page they replace is hidden at once but stays in the tree
        // until it is freed, tiles and all.
        const auto shown = [&](const char *key) -> ActionTile * {
            // Goes through all the tiles of that name, as findChild could return the one on the
            // hidden page.
            for (ActionTile *tile : screen.findChildren<ActionTile *>(QLatin1String(key)))
                if (tile->isVisibleTo(&screen))
                    return tile;
            return nullptr;
        };
        // Data by itself may still be that of the earlier read, so the provider must also have no
        // read under way.
        const auto landed = [&] {
            return screen.body()->state() == AsyncView::State::Data && !shiftProvider().inFlight();
        };
        // They follow the right of whoever is signed in, without a new shift read.
        QVERIFY(waitUntil([&] { return landed() && shown("op_refund"); }));
        d.t.signIn("CASHIER", {"bar:sell_products"});
        // Asks the tree and not shown(): this waits until the old page has been freed, not merely
        // hidden.
        QVERIFY(waitUntil([&] { return landed() && !screen.findChild<ActionTile *>("op_refund"); }));
        QVERIFY(!screen.findChild<ActionTile *>("op_defect"));
        d.t.signIn("CASHIER", {"cash:open_shift"});
        QVERIFY(waitUntil([&] { return landed() && shown("op_refund"); }));
        auto *refund = shown("op_refund");
        auto *defect = shown("op_defect");
        QVERIFY(refund && defect);
        QCOMPARE(refund->accessibleName(), QStringLiteral("Возврат гостю"));
        QCOMPARE(refund->property("icon").toString(), QStringLiteral("north"));
        QCOMPARE(defect->accessibleName(), QStringLiteral("Брак"));
        QCOMPARE(defect->property("icon").toString(), QStringLiteral("report_problem"));

        QTest::mouseClick(refund, Qt::LeftButton);
        QVERIFY(waitUntil([&] { return !SheetHost::openOver(&screen).isEmpty(); }));
        SheetHost *host = SheetHost::openOver(&screen).last();
        QVERIFY(host->findChild<RefundSheet *>());
        // Waiting for the host to be destroyed, not just dismissed, keeps the next step from
        // taking the refund's sheet for the defect's.
        QPointer<SheetHost> gone(host);
        host->dismiss();
        QVERIFY(waitUntil([&] { return gone.isNull(); }));

        // The shift read again for the new rights has landed: the tile is
        // the one on screen.
        QVERIFY(waitUntil([&] { return (defect = shown("op_defect")) != nullptr; }));
        QTest::mouseClick(defect, Qt::LeftButton);
        QVERIFY(waitUntil([&] {
            const auto open = SheetHost::openOver(&screen);
            // An open sheet is not enough: the wait ends only when the topmost one holds the
            // defect form, which appears after its products have loaded.
            return !open.isEmpty() && open.last()->findChild<DefectSheet *>();
        }));
    }
};

QTEST_MAIN(TestAdjustForms)
#include "tst_adjust_forms.moc"
