// Keyed forms whose answer was lost on its way back (booked, then the
// connection closed): submitted again with the same values they book once
// and toast what was booked; with changed values they read the list where
// the first attempt would show again and ask, book
// nothing on «Не отправлять» and keep what was typed, and book the new values
// as another write only on «Отправить ещё раз», never toasting values that
// were not booked. Against the demo back end, the repeat gets the first
// answer and books nothing more.

#include <QCheckBox>
#include <QChildEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include "core/data/bills.h"
#include "core/data/cash_adjust.h"
#include "core/data/credits.h"
#include "core/data/invoices.h"
#include "core/data/orvobank.h"
#include "core/data/red_pay.h"
#include "core/data/redzone.h"
#include "core/data/payments.h"
#include "core/data/wage_writes.h"
#include "core/data/wages.h"
#include "core/errors.h"
#include "core/formats.h"
#include "core/json_reader.h"
#include "core/navigation.h"
#include "screens/bar/bar_cart.h"
#include "screens/bar/bar_screen.h"
#include "screens/bills/pay_form.h"
#include "screens/cash/exchange_sheet.h"
#include "screens/credit/credit_sheets.h"
#include "screens/frame/section_screen.h"
#include "screens/invoices/pay_form.h"
#include "screens/lost/lost_add_form.h"
#include "screens/orvobank/ob_env_sheet.h"
#include "screens/payments/pay_sheet.h"
#include "screens/redzone/red_add_form.h"
#include "screens/redzone/red_pay_form.h"
#include "screens/wages/advance_sheets.h"
#include "screens/wages/wage_sheets.h"
#include "support/booker.h"
#include "support/demo_call.h"
#include "support/demo_scope.h"
#include "support/records.h"
#include "support/sheet_page.h"
#include "support/test_scope.h"
#include "support/toast_text.h"
#include "widgets/money_field.h"
#include "widgets/sheet.h"

namespace {

// Malformed text yields an empty object here, not a failure, so a typo in a sample record shows up
// later as absent fields in whatever is built from it.
QJsonObject parsed(const char *json) { return QJsonDocument::fromJson(json).object(); }

// A field of the form by its key, typed anew as a person would.
void retype(QWidget *form, const QString &key, const QString &text)
{
    // The key is the widget's object name, and findChild() searches the whole tree under the form,
    // so the field may sit in any nested layout.
    auto *field = form->findChild<QLineEdit *>(key);
    // QVERIFY2 returns from this helper alone and the caller carries on, which is why the tests
    // check currentTestFailed() right after a form has been opened.
    QVERIFY2(field, qPrintable(key));
    field->clear();
    // insert() counts as an edit and emits textEdited(), which setText() would not, so form code
    // listening for typing runs as it would for a person.
    field->insert(text);
}

QString fieldText(QWidget *form, const QString &key)
{
    // A missing field gives a text naming its key instead of failing here, so the caller's
    // QCOMPARE prints which field was absent.
    auto *field = form->findChild<QLineEdit *>(key);
    return field ? field->text() : QStringLiteral("<no field %1>").arg(key);
}

// One keyed form: where it posts, how it opens filled in, how the user
// changes it, and the toasts of the first and of the changed values.
struct KeyedForm {
    // Only POSTs to this path are counted as writes. For several forms it equals the list path,
    // and the method alone tells a booking from a read.
    QString path;
    QString list; // the list the first attempt would show in, read again before the question
    // The success body is the same for the first and the changed values, so expected toasts can't
    // rely on the answer reflecting the amount that was sent.
    QByteArray answer;
    // Returns the form filled in but not yet shown. The test hands it to openSheet() itself, so
    // some of these functions ignore the page and build the form without it.
    std::function<SheetForm *(QWidget *page)> open;
    // Works on the form that open() returned and must alter at least one value that is sent,
    // otherwise the repeat would count as the same write.
    std::function<void(SheetForm *)> change;
    // An empty string is a real expectation here: it matches only when no toast appears, while the
    // star asks for some toast to appear.
    QString firstToast;   // "*": any toast, its words the area's own
    QString changedToast;
    // Left empty where the change is a tap or a date and no text field holds it; the tests then
    // skip the check of the kept text.
    QString changedKey;  // a field that keeps the changed value when nothing is sent
    // Written as the field displays it, not as it was typed: 6000 typed into a money field reads
    // back as "6 000".
    QString changedText;
};

const char *kWages = R"({"canPay":true,
  "bills":[{"shiftId":41,"number":41,"kind":"DAY","openedAt":"2026-05-03T03:00:00Z","total":22900,
    "list":[{"id":412,"name":"Тимур Жаксылыков","roleLabel":"Оператор","total":22900,"base":7000,"bonus":5000,"percent":5}]}]})";

// No instalment: the sheet offers all that is left.
Credit credit()
{
    Credit c;
    c.id = QStringLiteral("7");
    c.name = QStringLiteral("Рассрочка на ПК");
    // The whole 30 000 is offered unless the amount is retyped, so the untouched form expects the
    // toast for a credit paid in full. Changing it to 10 000 leaves 20 000 owed and expects the
    // shorter toast.
    c.left = 30'000;
    c.wallet = CreditWallet::clubcash;
    return c;
}

// A tap on a child button of the form by its key.
void tap(QWidget *form, const QString &key)
{
    // click() does nothing on a disabled button, so a tap that the form doesn't allow passes here
    // silently and shows only in the later checks.
    auto *button = form->findChild<QAbstractButton *>(key);
    QVERIFY2(button, qPrintable(key));
    button->click();
}

// Builds one table entry by comparing names in turn. The red zone's payment is the fall-through at
// the end, so a name in kForms that matches no branch would run that case. The lambdas capture
// their sample data by value because they're called after this function has returned.
KeyedForm keyedForm(const QString &name)
{
    if (name == QLatin1String("exchange")) {
        ExchangeRow row;
        row.time = QStringLiteral("12:40");
        row.amount = 1000;
        row.what = QStringLiteral("Бар");
        // The 2 in this line leaves room for two taps on the same button: one when the form is
        // filled in and one more when it is changed.
        row.lines << ExchangeRow::Line{QStringLiteral("Кола"), 2, 1000};
        Product sprite;
        sprite.id = 3;
        sprite.name = QStringLiteral("Спрайт");
        sprite.price = 500;
        sprite.stock = 10;
        // The change is another tap, not typed text, so the field key and its text stay empty and
        // only the booking counts and toasts are checked.
        return {QStringLiteral("/api/cash/adjust"), QStringLiteral("/api/cash/history"), R"({"amount":500})",
                [row, sprite](QWidget *page) -> SheetForm * {
                    auto *sheet = new ExchangeSheet(row, {sprite}, page);
                    tap(sheet, "backPlus_Кола");
                    tap(sheet, "takePlus_3");
                    return sheet;
                },
                [](SheetForm *f) { tap(f, "backPlus_Кола"); }, "*", "*", {}, {}};
    }
    if (name == QLatin1String("envelope")) {
        const ObState state = ObState::fromJson(parsed(R"({"started":true,"balances":{"kaspi":100000},
            "envelopes":[{"name":"Аренда","target":0,"amount":0}]})"));
        // Both expected toasts are empty: a successful envelope move must close the sheet without
        // saying anything.
        return {QStringLiteral("/api/orvobank/moves"), QStringLiteral("/api/orvobank"), R"({"ok":true})",
                [state](QWidget *) -> SheetForm * {
                    auto *sheet = new ObEnvSheet(state, QStringLiteral("Аренда"), 1);
                    retype(sheet, "obEnvAmount", "5000");
                    return sheet;
                },
                [](SheetForm *f) { retype(f, "obEnvAmount", "6000"); }, "", "", "obEnvAmount", "6 000"};
    }
    if (name == QLatin1String("invoice payment")) {
        const Invoices payload = Invoices::fromJson(parsed(R"({"invoices":[{"id":1,"status":"WAITING","supplier":"Напитки",
            "amount":10000,"createdAt":"2025-03-01T10:00:00Z","createdBy":"Алия"}],
            "payFrom":[{"key":"kaspi","label":"Kaspi ИП"}]})"));
        return {QStringLiteral("/api/invoices/1/pay"), QStringLiteral("/api/invoices"), "{}",
                [payload](QWidget *page) -> SheetForm * {
                    // first() needs a non-empty list, so the sample above must keep at least one
                    // invoice, and its id must stay 1 to match the posted path.
                    auto *form = new InvoicePayForm(payload.invoices.first(), payload, page);
                    form->findChild<QCheckBox *>("invPayLater")->setChecked(true);
                    // The later change alters only this comment, not the sum, so the case shows
                    // that any sent value, not just money, makes the repeat a different write.
                    retype(form, "invPayComment", "перевод");
                    return form;
                },
                [](SheetForm *f) { retype(f, "invPayComment", "перевод с карты"); }, "*", "*", "invPayComment",
                "перевод с карты"};
    }
    if (name == QLatin1String("bill payment")) {
        // The id 6 is repeated in the posted path below, and the two must be changed together.
        const Tab tab = tabOf(openBill({.id = 6, .total = 2000, .timeLines = true}));
        return {QStringLiteral("/api/tabs/6/pay"), QStringLiteral("/api/tabs"), R"({"covered":0,"back":0,"kept":0})",
                [tab](QWidget *) -> SheetForm * {
                    auto *form = new PayForm(tab, {});
                    // The method is part of what is sent, so switching from BANK to POS is enough
                    // to make the second attempt a changed one.
                    tap(form, "payMethod_BANK");
                    return form;
                },
                [](SheetForm *f) { tap(f, "payMethod_POS"); }, "*", "*", {}, {}};
    }
    if (name == QLatin1String("advance")) {
        const Advances payload = Advances::fromJson(parsed(R"({"can":true,"open":[],"history":[],
            "staff":[{"id":4,"name":"Алия Нурланова"},{"id":3,"name":"Ержан Абенов"}]})"));
        return {QStringLiteral("/api/advances"), QStringLiteral("/api/advances"), "{}",
                [payload](QWidget *) -> SheetForm * {
                    auto *sheet = new GiveAdvanceSheet(payload);
                    auto *emp = sheet->findChild<QComboBox *>("advEmp");
                    // setCurrentIndex() alone emits currentIndexChanged() but not activated(),
                    // which Qt keeps for a user's choice. The signal is therefore emitted by hand,
                    // with the same index, so that the sheet reacts as to a pick from the list.
                    emp->setCurrentIndex(1);
                    Q_EMIT emp->activated(1);
                    retype(sheet, "advAmount", "5000");
                    return sheet;
                },
                [](SheetForm *f) { retype(f, "advAmount", "6000"); }, "", "", "advAmount", "6 000"};
    }

    if (name == QLatin1String("wage pay")) {
        const Wages payload = Wages::fromJson(parsed(kWages));
        // The expected words come from wagePaidToast() for payment in cash. They serve for both
        // attempts, since only the day is changed and the day isn't among the values the toast is
        // built from.
        const QString done = wagePaidToast(payload.bills.first(), WagePay::cash);
        return {QStringLiteral("/api/wages/pay"), QStringLiteral("/api/wages"), "{}",
                [payload](QWidget *page) -> SheetForm * {
                    // Fixed dates keep the case independent of the day it runs on; the change then
                    // moves the payment from 10 May to 9 May.
                    return new PayWagesSheet(page, payload.bills.first(), payload, QDate(2026, 5, 10));
                },
                [](SheetForm *f) { static_cast<PayWagesSheet *>(f)->setDay(QDate(2026, 5, 9)); }, done, done, {}, {}};
    }
    if (name == QLatin1String("monthly payment")) {
        const Payments payload = Payments::fromJson(
            QJsonObject{{"today", "2026-03-12"},
                        {"ways", QJsonArray{QJsonObject{{"key", "cash"}, {"label", "Наличные"}},
                                            QJsonObject{{"key", "kaspi"}, {"label", "Kaspi"}}}},
                        {"categories", QJsonArray{"Прочее"}}});
        return {QStringLiteral("/api/payments/pay"), QStringLiteral("/api/payments"), "{}",
                [payload](QWidget *page) -> SheetForm * {
                    auto *sheet = new MonthPaySheet(page, payload, std::nullopt);
                    retype(sheet, "payTitle", "Ремонт кондиционера");
                    // The field name ends in the key of a payment way, so the sample must keep the
                    // way "kaspi" for this field to be found.
                    retype(sheet, "payPart_kaspi", "35000");
                    return sheet;
                },
                [](SheetForm *f) { retype(f, "payPart_kaspi", "40000"); },
                QStringLiteral("Оплачено: Ремонт кондиционера — ") + money(qint64(35000)),
                QStringLiteral("Оплачено: Ремонт кондиционера — ") + money(qint64(40000)), "payPart_kaspi", "40 000"};
    }
    if (name == QLatin1String("credit payment")) {
        // The 7 in the path is the id set in credit().
        return {QStringLiteral("/api/credits/7/pay"), QStringLiteral("/api/credits"), "{}",
                [](QWidget *page) -> SheetForm * { return new CreditPaySheet(page, credit()); },
                [](SheetForm *f) { retype(f, "crPayAmount", "10000"); },
                QStringLiteral("Платёж записан — кредит выплачен полностью"), QStringLiteral("Платёж записан"),
                "crPayAmount", "10 000"};
    }
    if (name == QLatin1String("found item")) {
        // This form posts to one path and its records are read from another, so the repeated read
        // must be looked for under the second.
        return {QStringLiteral("/api/hall/lost"), QStringLiteral("/api/lost"), R"({"id":9})",
                [](QWidget *page) -> SheetForm * {
                    auto *form = new LostForm(page, QStringLiteral("Арман"), {}, 7);
                    retype(form, "lostWhat", "Синий зонт");
                    return form;
                },
                [](SheetForm *f) { retype(f, "lostWhat", "Чёрный зонт"); },
                QStringLiteral("Записано в «Потерянные вещи»: Синий зонт"),
                QStringLiteral("Записано в «Потерянные вещи»: Чёрный зонт"), "lostWhat", "Чёрный зонт"};
    }
    if (name == QLatin1String("manual debt")) {
        return {QStringLiteral("/api/redzone"), QStringLiteral("/api/redzone"), R"({"id":"m1"})",
                [](QWidget *) -> SheetForm * {
                    auto *form = new RedAddForm;
                    retype(form, "redGuest", "Асель");
                    retype(form, "redAmount", "4700");
                    return form;
                },
                [](SheetForm *f) { retype(f, "redAmount", "5000"); },
                QStringLiteral("Асель — в красной зоне на ") + money(qint64(4700)),
                QStringLiteral("Асель — в красной зоне на ") + money(qint64(5000)), "redAmount", "5 000"};
    }
    // The red zone's payment.
    const Debt bill = Debt::fromJson(JsonReader(
        debtRecord(parsed(R"({"id":5,"guest":"Санжар","amount":3000,"left":3000})")), QStringLiteral("debt")));
    // The amount isn't typed in on opening, and the first toast expects the full 3000 of the bill.
    // The change to 1000 then makes it a part payment.
    return {QStringLiteral("/api/redzone/pay"), QStringLiteral("/api/redzone"), R"({"left":0})",
            [bill](QWidget *page) -> SheetForm * { return new RedPayForm({bill}, page); },
            [](SheetForm *f) { retype(f, "redPayAmount", "1000"); },
            Red::payDoneText(QStringLiteral("Санжар"), 3000, 0, 0, false),
            Red::payDoneText(QStringLiteral("Санжар"), 1000, 0, 0, false), "redPayAmount", "1 000"};
}


// One keyed form over the demo: who fills it in, where it posts, how it opens
// filled in from the demo's data (with the toast its booking says), and a
// figure of the demo's that one booking moves by step.
struct DemoForm {
    // Passed to the demo's sign-in before the form is opened, since both open() and figure() read
    // through the signed-in API.
    qint64 employee = 1;
    QString path;
    QString list;
    // Writes the expected toast through the pointer because its words can depend on live demo
    // data, such as a guest's name or what is left. Returns null when the demo holds no suitable
    // record, which fails the test at its check of the sheet.
    std::function<SheetForm *(Api &, QWidget *page, QString *toast)> open;
    // Read once before the form is sent and once after, so it must reflect the demo's current
    // state and not a value captured on opening.
    std::function<qint64(Api &)> figure;
    // Signed: -1000 for money written off an advance, -1 for a bill that closes, 1 for a record
    // added. A second booking would move the figure by twice as much or otherwise miss the sum.
    qint64 step = 0;
};

QJsonArray listOf(Api &api, const QString &path, const QString &key)
{
    // A missing key or a body that isn't an object gives an empty array, so the size taken from it
    // is 0 rather than an error.
    return call(api, "GET", path).body.toObject().value(key).toArray();
}

// Ержан (3) owes an advance in the sample; Тимур (5) owes nothing, so a
// write-off from him is refused and books nothing.
constexpr qint64 kDebtor = 3;

std::optional<OpenAdvance> advanceOf(Api &api, qint64 employee)
{
    // The loop keeps the temporary Advances alive because open is a member reached directly.
    // Through a getter returning a reference, the object would be gone before the first step in
    // standards before C++23.
    for (const OpenAdvance &o : Advances::fromJson(call(api, "GET", "/api/advances").body).open)
        if (o.employeeId == employee)
            return o;
    // No entry means nothing is owed any more, which the write-off's figure counts as 0.
    return std::nullopt;
}

// The demo counterpart of keyedForm(), with the same fall-through: a name that matches no branch
// gets the red zone's payment. Expected values are taken from the demo's own records where they
// exist, so its sample can change without these cases being rewritten.
DemoForm demoForm(const QString &name)
{
    if (name == QLatin1String("advance write-off"))
        return {1, QStringLiteral("/api/advances/hold"), QStringLiteral("/api/advances"),
                [](Api &api, QWidget *page, QString *toast) -> SheetForm * {
                    const std::optional<OpenAdvance> owed = advanceOf(api, kDebtor);
                    // The strict bound makes this a part write-off with something still owed. With
                    // 5000 left, for example, the toast is built from 1000 and 4000, and the
                    // figure goes from 5000 to 4000.
                    if (!owed || owed->left <= 1000)
                        return nullptr;
                    auto *sheet = new ManageAdvanceSheet(page, *owed);
                    retype(sheet, "advHoldAmount", "1000");
                    *toast = holdToast(1000, owed->left - 1000);
                    return sheet;
                },
                [](Api &api) {
                    const std::optional<OpenAdvance> owed = advanceOf(api, kDebtor);
                    return owed ? owed->left : qint64(0);
                },
                -1000};
    if (name == QLatin1String("found item"))
        return {4, QStringLiteral("/api/hall/lost"), QStringLiteral("/api/lost"),
                [](Api &, QWidget *page, QString *toast) -> SheetForm * {
                    auto *form = new LostForm(page, QStringLiteral("Арман"), {}, 7);
                    retype(form, "lostWhat", "Синий зонт");
                    *toast = QStringLiteral("Записано в «Потерянные вещи»: Синий зонт");
                    return form;
                },
                [](Api &api) { return qint64(listOf(api, "/api/lost", "items").size()); }, 1};
    if (name == QLatin1String("manual debt"))
        return {1, QStringLiteral("/api/redzone"), QStringLiteral("/api/redzone"),
                [](Api &, QWidget *, QString *toast) -> SheetForm * {
                    auto *form = new RedAddForm;
                    retype(form, "redGuest", "Асель");
                    retype(form, "redAmount", "4700");
                    *toast = QStringLiteral("Асель — в красной зоне на ") + money(qint64(4700));
                    return form;
                },
                [](Api &api) { return qint64(listOf(api, "/api/redzone", "debts").size()); }, 1};
    // The red zone's payment of a whole bill: the bill closes, so a repeat
    // the route answered afresh would find no open bill.
    return {1, QStringLiteral("/api/redzone/pay"), QStringLiteral("/api/redzone"),
            [](Api &api, QWidget *page, QString *toast) -> SheetForm * {
                // Only open bills are taken, and the figure below counts the same list, so paying
                // the chosen bill whole lowers the count by exactly one.
                const QList<Debt> open = RedzoneState::fromJson(call(api, "GET", "/api/redzone").body).open();
                if (open.isEmpty())
                    return nullptr;
                const Debt bill = open.first();
                auto *form = new RedPayForm({bill}, page);
                // The amount stays as the form offers it and just the method is set; the expected
                // toast therefore uses everything left on the bill.
                form->setMethod(QStringLiteral("BANK"));
                *toast = Red::payDoneText(bill.guest, bill.left, 0, 0, false);
                return form;
            },
            [](Api &api) { return qint64(RedzoneState::fromJson(call(api, "GET", "/api/redzone").body).open().size()); },
            -1};
}

// Every keyed form of the table.
const char *const kForms[] = {"wage pay", "monthly payment", "credit payment", "found item", "manual debt",
                              "red-zone payment", "exchange", "envelope", "invoice payment", "bill payment", "advance"};

bool toastIs(const QString &toast, const QString &expected)
{
    // With an empty expectation the plain comparison holds only for an empty toast, so silence is
    // checked as strictly as words are.
    return expected == QLatin1String("*") ? !toast.isEmpty() : toast == expected;
}

} // namespace

// Runs the table of forms through lost, refused and key-reuse answers against a scripted back end,
// then repeats the lost answer over the demo, which does its own bookkeeping. Each row builds its
// own scope, page and form, so no bookings carry over from one row to the next.
class TestKeyedForms : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this once, before the first test function, so what it sets up holds for all
    // the rows.
    void initTestCase() { startScopesStill(); }

    // Crosses each form with each way, so a name added to kForms gets all three rows here and a
    // row in the refusal and key-reuse tests as well.
    void answerLost_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("way"); // same, kept (changed, not sent), anew (changed, sent)
        for (const char *form : kForms)
            for (const char *way : {"same", "kept", "anew"})
                QTest::addRow("%s, %s", form, way) << QString::fromUtf8(form) << QString::fromLatin1(way);
    }
    // Sends the form once with its answer lost, applies the change if the way has one, sends again
    // and then checks the record of the run. Bookings and POSTs are counted apart, because a
    // repeat under the same key is a second request but not a second booking.
    void answerLost()
    {
        QFETCH(QString, form);
        QFETCH(QString, way);
        const KeyedForm k = keyedForm(form);
        TestScope t;
        t.signIn(QStringLiteral("OWNER"));
        Booker booker;
        booker.serve(t.backend, k.path, k.answer);
        // Declared after the scope and the booker, so it is destroyed before them and its widgets
        // never outlive the back end they post to.
        SheetPage page;
        SheetForm *sheet = k.open(&page.host);
        // Catches a failed retype() or tap() inside open(), which could only return from the
        // helper and not from this test.
        QVERIFY(!QTest::currentTestFailed());
        openSheet(&page.host, sheet);
        // An empty function stands for no change at all, which the "same" way needs.
        const std::function<void()> change = way == QLatin1String("same") ? std::function<void()>()
                                                                           : [&] { k.change(sheet); };
        // The last argument is true only for "anew", the one way in which the question is answered
        // with sending.
        const LostAnswerRun run = lostAnswer(&page.host, sheet, booker, t.backend, k.path, k.list, change,
                                             way == QLatin1String("anew"));
        QVERIFY2(run.error.isEmpty(), qPrintable(run.error));
        QCOMPARE(run.firstError, ApiError::noConnectionText());
        if (way == QLatin1String("same")) {
            QVERIFY(!run.asked);
            QCOMPARE(booker.booked, 1);
            QVERIFY(run.closed);
            QVERIFY2(toastIs(run.toast, k.firstToast), qPrintable(run.toast));
            // Two requests but one booking: the repeat really went out and was recognised, not
            // held back by the form.
            QCOMPARE(t.backend.count("POST", k.path), 2);
            return;
        }
        // Changed: nothing goes before the answer to the question, and the
        // list behind it is read again first, so it shows what was booked.
        QVERIFY(run.asked);
        QVERIFY(run.reread);
        QCOMPARE(run.yes, QStringLiteral("Отправить ещё раз"));
        // Just the first attempt has gone out when the question appears; the changed values must
        // wait for the answer.
        QCOMPARE(run.sentAtQuestion, 1);
        if (way == QLatin1String("kept")) {
            // The one booking is the first attempt's, made before its answer was lost. Declining
            // must add neither a booking nor a request.
            QCOMPARE(booker.booked, 1);
            QCOMPARE(t.backend.count("POST", k.path), 1);
            QVERIFY(!run.closed);
            QVERIFY2(run.toast.isEmpty(), qPrintable(run.toast));
            // The form is left as if ready to send again, with no error text remaining from the
            // lost attempt.
            QVERIFY(!sheet->error());
            if (!k.changedKey.isEmpty())
                QCOMPARE(fieldText(sheet, k.changedKey), k.changedText);
            return;
        }
        // One booking with the original values and one with the changed values, as the user was
        // told and agreed to.
        QCOMPARE(booker.booked, 2);
        QVERIFY(run.closed);
        QVERIFY2(toastIs(run.toast, k.changedToast), qPrintable(run.toast));
    }

    // Refused (a 4xx), then changed: another write under another key, sent
    // without the question, booked once.
    void refusedThenChanged_data()
    {
        QTest::addColumn<QString>("form");
        for (const char *form : kForms)
            QTest::newRow(form) << QString::fromUtf8(form);
    }
    // A refusal is a definite answer, unlike a lost one: nothing was booked, so there is nothing
    // to ask about and the changed form goes straight out under a new key.
    void refusedThenChanged()
    {
        QFETCH(QString, form);
        const KeyedForm k = keyedForm(form);
        TestScope t;
        t.signIn(QStringLiteral("OWNER"));
        int calls = 0;
        // The counter is raised before the choice, so the first call gets the 409 and every later
        // one succeeds. The handler holds references to calls and k, which therefore have to
        // outlive its use.
        t.backend.onHandler("POST", k.path, [&calls, &k](const FakeBackend::Request &) {
            return ++calls == 1 ? FakeBackend::Answer{409, R"({"message":"Отказано"})"} : FakeBackend::Answer{200, k.answer};
        });
        SheetPage page;
        SheetForm *sheet = k.open(&page.host);
        QVERIFY(!QTest::currentTestFailed());
        // The form may be deleted once it succeeds, and this pointer then turns null instead of
        // dangling.
        QPointer<SheetForm> guard(sheet);
        SheetHost *host = openSheet(&page.host, sheet);
        sheet->submit();
        // Waiting for the exact text as well as for the end of the request makes sure that the
        // refusal has reached the form before anything is changed.
        QVERIFY(waitUntil([&] { return !sheet->busy() && sheet->error() == std::optional<QString>(QStringLiteral("Отказано")); }));
        k.change(sheet);
        sheet->submit();
        // Stops at either outcome, the question or a finished form, so a wrong question fails at
        // the next line and not by timeout. The guard is tested before the host, which is left
        // alone once the sheet is gone.
        QVERIFY(waitUntil([&] { return openSheetOver<ConfirmDialog>(&page.host) || !guard || host->closing(); }));
        QVERIFY(!openSheetOver<ConfirmDialog>(&page.host));
        QCOMPARE(calls, 2);
        const auto sent = t.backend.sent("POST", k.path);
        // clientId is the key of the write. Both entries exist, since exactly two calls were
        // checked just above.
        QVERIFY(sent[0].json()["clientId"].toString() != sent[1].json()["clientId"].toString());
    }

    // The back end refuses a key sent again with other values (422): the
    // form says so as the back end words it and keeps what was typed.
    void keyReused_data()
    {
        QTest::addColumn<QString>("form");
        for (const char *form : kForms)
            QTest::newRow(form) << QString::fromUtf8(form);
    }
    // The 422 is scripted for the very first submit, so no earlier attempt is needed. The change
    // comes before sending, and the changed text is what must still be in the field afterwards.
    void keyReused()
    {
        QFETCH(QString, form);
        const KeyedForm k = keyedForm(form);
        const QString message = QStringLiteral("Этот ключ записи уже использован с другими значениями");
        TestScope t;
        t.signIn(QStringLiteral("OWNER"));
        t.backend.on("POST", k.path, 422, QJsonObject{{"message", message}, {"code", "KEY_REUSED"}});
        SheetPage page;
        SheetForm *sheet = k.open(&page.host);
        QVERIFY(!QTest::currentTestFailed());
        SheetHost *host = openSheet(&page.host, sheet);
        k.change(sheet);
        sheet->submit();
        QVERIFY(waitUntil([&] { return !sheet->busy() && sheet->error().has_value(); }));
        QCOMPARE(*sheet->error(), message);
        QVERIFY(!host->closing());
        // The refusal must end as an error in the form and must not lead to the question about
        // sending again.
        QVERIFY(!openSheetOver<ConfirmDialog>(&page.host));
        if (!k.changedKey.isEmpty())
            QCOMPARE(fieldText(sheet, k.changedKey), k.changedText);
    }

    // Against the demo back end: a keyed form whose answer was lost, sent
    // again as it was, books once; the repeat gets the first answer (what
    // the toast tells comes from it) and the success shows once.
    void demoRepeatsTheFirstAnswer_data()
    {
        QTest::addColumn<QString>("form");
        for (const char *form : {"advance write-off", "found item", "manual debt", "red-zone payment"})
            QTest::newRow(form) << QString::fromUtf8(form);
    }
    void demoRepeatsTheFirstAnswer()
    {
        QFETCH(QString, form);
        const DemoForm f = demoForm(form);
        DemoScope demo;
        QVERIFY(demo.signIn(f.employee));
        bool lose = false;
        int reads = 0;
        // The flag is tested last, so a read or a POST elsewhere can't use it up. std::exchange()
        // clears it as it is read, and one arming loses exactly one answer.
        demo.backend.setAnswerDrop([&lose, &reads, &f](const DemoBackend::Request &r) {
            if (r.method == "GET" && r.path == f.list)
                ++reads;
            return r.method == "POST" && r.path == f.path && std::exchange(lose, false);
        });
        SheetPage page;
        // Listens from before the form opens, so that the final comparison covers each toast of
        // the run and not just the latest.
        ToastLog toasts(&page.host);
        QString toast;
        SheetForm *sheet = f.open(*demo.api, &page.host, &toast);
        QVERIFY(sheet);
        QVERIFY(!QTest::currentTestFailed());
        // Taken before anything is sent, since the check at the end compares against this value
        // plus one step.
        const qint64 before = f.figure(*demo.api);
        openSheet(&page.host, sheet);

        const auto loseNext = [&lose] { lose = true; };
        const auto sent = [&demo, &f] { return demo.backend.booked(f.path); };
        // The empty argument means no change and the false means no consent to sending anew, so
        // the run has to succeed purely as a repeat.
        const LostAnswerRun run = lostAnswer(&page.host, sheet, loseNext, sent, [&reads] { return reads; }, {}, false);
        QVERIFY2(run.error.isEmpty(), qPrintable(run.error));
        QCOMPARE(run.firstError, ApiError::noConnectionText());
        QVERIFY(!run.asked);
        QVERIFY(run.closed);
        QCOMPARE(demo.backend.booked(f.path), 1);
        // Checks the demo's data and not only its counter: a write-off booked twice would lower
        // the figure by 2000 instead of 1000.
        QCOMPARE(f.figure(*demo.api), before + f.step);
        QCOMPARE(run.toast, toast);
        // Exactly one toast is expected, so the lost connection must be told in the form itself
        // and not as a toast.
        QCOMPARE(toasts.shown, QStringList{toast});
    }

    // The bar's sale through its page, over the demo: the cart sent again
    // after a lost answer is sold once and says so once.
    void demoSellsTheCartOnce()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(4));
        bool lose = false;
        demo.backend.setAnswerDrop([&lose](const DemoBackend::Request &r) {
            return r.method == "POST" && r.path == QLatin1String("/api/bar/sales") && std::exchange(lose, false);
        });
        QWidget window;
        window.resize(1280, 720);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        // The cast gives null if the section is built as another type of screen, which the next
        // line turns into a failure.
        auto *screen = qobject_cast<BarScreen *>(sectionScreen(sectionByKey("bar"), "Алия", [](const QString &) {}));
        QVERIFY(screen);
        layout->addWidget(screen);
        ToastLog toasts(&window);
        window.show();
        // A product in stock, on the showcase.
        QAbstractButton *product = nullptr;
        // The goods and their buttons may appear only after a while, so the search is repeated
        // until a priced product with more than one in stock has an enabled button. The lambda
        // stores that button in product as it reports success.
        QVERIFY(waitUntil([&] {
            for (const Product &p : screen->cart()->offered())
                if (p.stock > 1 && p.price > 0)
                    if (auto *b = screen->findChild<QAbstractButton *>(QStringLiteral("product_%1").arg(p.id));
                        b && b->isEnabled())
                        return (product = b) != nullptr;
            return false;
        }));
        product->click();
        QVERIFY(!screen->cart()->cart().isEmpty());
        // Read before the sale, because a successful sale empties the cart and the expected toast
        // still needs the sum.
        const std::optional<qint64> total = screen->cart()->total();
        QVERIFY(total);
        const qint64 amount = *total;
        const QString sold = QStringLiteral("Продажа на ") + money(amount) + QStringLiteral(" проведена · пробейте её в Langame");
        auto *submit = screen->findChild<QAbstractButton *>("barSubmit");
        QVERIFY(submit);

        lose = true;
        submit->click();
        QVERIFY(waitUntil([&] { return !screen->cart()->busy() && toastText(screen) == ApiError::noConnectionText(); }));
        // The sale is already booked although the user sees a connection error, which is exactly
        // the state the second click must cope with.
        QCOMPARE(demo.backend.booked("/api/bar/sales"), 1);
        QVERIFY(!screen->cart()->cart().isEmpty());

        // A click on a button that is still disabled would be ignored, and the wait for the empty
        // cart would then run out.
        QVERIFY(waitUntil([&] { return submit->isEnabled(); }));
        submit->click();
        QVERIFY(waitUntil([&] { return !screen->cart()->busy() && screen->cart()->cart().isEmpty(); }));
        QVERIFY(!openSheetOver<ConfirmDialog>(&window));
        QCOMPARE(demo.backend.booked("/api/bar/sales"), 1);
        QCOMPARE(toastText(screen), sold);
        // Here the connection error is itself a toast, so two are expected, in this order, with
        // the sale told only once.
        QCOMPARE(toasts.shown, (QStringList{ApiError::noConnectionText(), sold}));
    }
};

// Provides main() with an application object, which widgets require. The .moc include after it is
// needed because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(TestKeyedForms)
#include "tst_keyed_forms.moc"
