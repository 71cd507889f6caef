// The pay sheet and the reminder form against a scripted back end: the pay
// sheet's start (Kaspi with what is due, the paid-in-full box following the
// total until touched, the period choices), the receipts dropped for cash,
// the one-off body, the toast without `closes`, the clientId kept across a
// failed submit; the reminder form's rules in order, its body, and an edit's
// key made once per opened form.

#include <QComboBox>
#include <QJsonArray>
#include <QLineEdit>
#include <QTest>

#include "core/data/payment_writes.h"
#include "core/formats.h"
#include "screens/payments/pay_sheet.h"
#include "screens/payments/reminder_form.h"
#include "support/sheet_page.h"
#include "support/test_scope.h"
#include "widgets/btn.h"
#include "widgets/doc_field.h"
#include "widgets/form_fields.h"
#include "widgets/sheet.h"
#include "widgets/toast.h"

using OptText = std::optional<QString>;
// Lets an optional string travel through QVariant, as a test table column does;
// reminderRules_data() uses it so. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(OptText)

namespace {

// The keys end up in the names of the sum fields, payPart_cash, payPart_kaspi and payPart_outside,
// which the tests look up. Changing a key here breaks those lookups.
const QJsonArray kWays{QJsonObject{{"key", "cash"}, {"label", "Наличные"}}, QJsonObject{{"key", "kaspi"}, {"label", "Kaspi"}},
                       QJsonObject{{"key", "outside"}, {"label", "Оплата извне"}}};

// One monthly reminder where usual fills both amount and usual, and paid is what has already been
// paid in, so usual - paid is still due. A different period changes only that key; the window
// stays 10 to 15 March 2026.
QJsonObject reminderJson(qint64 usual, qint64 paid, const QString &period = QStringLiteral("2026-03"))
{
    return {{"id", "rent"},
            {"title", "Аренда"},
            {"amount", usual},
            {"usual", usual},
            {"partial", QJsonObject{{"sum", paid}}},
            {"win", "с 10 по 15 число"},
            {"docs", QJsonArray{}},
            {"pending", QJsonArray{}},
            {"last", 40000},
            {"status", QJsonObject{{"state", "due"}, {"period", period}, {"from", "2026-03-10"}, {"due", "2026-03-15"}}}};
}

// Wraps one reminder with the ways and categories the two forms offer. Today is fixed at 12 March
// 2026, which the default date and the period choices are measured from.
Payments payloadWith(const QJsonObject &reminder)
{
    return Payments::fromJson(QJsonObject{{"today", "2026-03-12"},
                                          {"reminders", QJsonArray{reminder}},
                                          {"ways", kWays},
                                          {"categories", QJsonArray{"Аренда", "Интернет", "Прочее"}}});
}

// Searches all levels below the widget by object name and gives null when no widget has both that
// name and type T. The tests use the null to check that a field is not there.
template <class T>
T *child(QWidget *in, const QString &name)
{
    return in->findChild<T *>(name);
}

// Replaces the whole text of a field. setText emits textChanged but not textEdited. A failed check
// returns from this helper alone, so the calling test goes on to its next line.
void type(QWidget *in, const QString &name, const QString &text)
{
    auto *f = child<QLineEdit>(in, name);
    QVERIFY2(f, qPrintable(name));
    f->setText(text);
}

// A document field by its button's key.
DocField *docField(QWidget *in, const QString &key)
{
    // The object name sits on the button inside the field, so the field is reached as the button's
    // direct parent. A missing button or a parent of another type gives null, which the tests read
    // as no such field.
    QWidget *button = in->findChild<QWidget *>(key);
    return button ? qobject_cast<DocField *>(button->parentWidget()) : nullptr;
}

// One picture serves for all the uploads, because the tests count files and do not look inside
// them.
const PickedDoc kPhoto{QStringLiteral("/9j/4AAQ"), true, QStringLiteral("фото.jpg")};

} // namespace

// Some tests build a sheet with no host and read its draft() and child widgets. Others open it on
// a SheetPage, script the answers in a TestScope and check the body that was sent. Route scripts
// must be in place before submit(), and what follows a submit is awaited with the QTRY macros,
// since it arrives through the event loop.
class TestPaymentsForms : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { startScopesStill(); }

    void partPaidStart()
    {
        const Payments p = payloadWith(reminderJson(40000, 15000));
        MonthPaySheet sheet(nullptr, p, p.reminders.first());
        // The Kaspi line starts with what is still due: 40000 - 15000 = 25000. The other lines
        // start empty.
        QCOMPARE(child<QLineEdit>(&sheet, "payPart_kaspi")->text(), QStringLiteral("25 000"));
        QCOMPARE(child<QLineEdit>(&sheet, "payPart_cash")->text(), QString());
        QCOMPARE(sheet.submitLabel(), QStringLiteral("Внести"));
        // The box starts ticked because the prefilled 25000 covers the whole remainder.
        QVERIFY(sheet.draft().full);
        QCOMPARE(sheet.draft().clientId.size(), 16);
        bool told = false;
        // The note is looked for by its text among all labels, so it may move within the sheet
        // without breaking the test.
        for (QLabel *l : sheet.findChildren<QLabel *>())
            told = told || l->text() == "Уже внесено " + money(15000) + " из " + money(40000) + " — осталось " + money(25000);
        QVERIFY(told);
        // With nothing paid yet the button says it is paid.
        const Payments fresh = payloadWith(reminderJson(40000, 0));
        MonthPaySheet other(nullptr, fresh, fresh.reminders.first());
        QCOMPARE(other.submitLabel(), QStringLiteral("Оплачено"));
        // Reading checked as a property needs just a QWidget, so the class of the box does not
        // matter here.
        QCOMPARE(child<QWidget>(&other, "payFull")->property("checked").toBool(), true);
    }

    void fullFollowsTotal()
    {
        const Payments p = payloadWith(reminderJson(40000, 0));
        MonthPaySheet sheet(nullptr, p, p.reminders.first());
        auto *full = child<WrapCheck>(&sheet, "payFull");
        auto *summary = child<QLabel>(&sheet, "paySummary");
        type(&sheet, "payPart_kaspi", "10 000");
        QVERIFY(!sheet.draft().full);
        QVERIFY(!full->isChecked());
        // 40000 - 10000 = 30000 stays due. The total was short of the sum, so the box unticked
        // itself just before.
        QCOMPARE(summary->text(), "останется " + money(30000));
        // The box has not been clicked, so reaching 40000 ticks it again, and the summary has
        // nothing left to tell.
        type(&sheet, "payPart_kaspi", "40000");
        QVERIFY(sheet.draft().full);
        QVERIFY(summary->isHidden());
        // Two parts: the total, and what stays while the box is off.
        type(&sheet, "payPart_kaspi", "12.500");
        // The dot in "12.500" is a thousands mark, not a decimal point: 12500 + 5000 = 17500,
        // leaving 40000 - 17500 = 22500. With two lines filled the summary also names the total.
        type(&sheet, "payPart_cash", "5 000");
        QCOMPARE(monthPayTotal(sheet.draft()), 17500);
        QCOMPARE(summary->text(), "Итого " + money(17500) + " · останется " + money(22500));
    }

    void untickedStaysOff()
    {
        const Payments p = payloadWith(reminderJson(40000, 0));
        MonthPaySheet sheet(nullptr, p, p.reminders.first());
        auto *full = child<WrapCheck>(&sheet, "payFull");
        // click() acts like the user and marks the draft as touched. From then on the box no
        // longer follows the total, so typing the full 40 000 below must not tick it.
        full->click();
        QVERIFY(!sheet.draft().full);
        QVERIFY(sheet.draft().touched);
        type(&sheet, "payPart_kaspi", "40 000");
        QVERIFY(!sheet.draft().full);
        QVERIFY(!full->isChecked());
        // The body has to carry the user's choice, not a fresh comparison of the sums: here the
        // full amount goes out with full false.
        QCOMPARE(monthPayBody(sheet.draft()).value("full").toBool(), false);
    }

    void receiptsFollowWays()
    {
        const Payments p = payloadWith(reminderJson(40000, 0));
        SheetPage page;
        // Created on the heap under the host, as the opened sheet is closed by the page and not by
        // this function.
        auto *sheet = new MonthPaySheet(&page.host, p, p.reminders.first());
        openSheet(&page.host, sheet);
        auto *receipts = child<QWidget>(sheet, "payReceipts");
        // The Kaspi line is prefilled with 40000, and the note belongs to that way, so it is there
        // from the start.
        QVERIFY(child<QWidget>(sheet, "payNoReceipt"));
        for (int n = 0; n < 3; ++n) {
            // Looked up again on every turn, because after an upload the field goes by a numbered
            // name and a different one answers to payFileAdd.
            auto *add = docField(sheet, "payFileAdd");
            QVERIFY(add);
            add->setDoc(kPhoto);
            // The test emits changed itself to play the part of the user's pick.
            Q_EMIT add->changed();
            QTRY_COMPARE(sheet->draft().files.size(), n + 1);
            QTRY_VERIFY(docField(sheet, QStringLiteral("payFile_%1").arg(n + 1)));
        }
        // A fourth cannot be added.
        QTRY_VERIFY(!docField(sheet, "payFileAdd"));
        QCOMPARE(monthPayBody(sheet->draft()).value("files").toArray().size(), 3);
        // Cash alone: no receipt block and no files sent.
        type(sheet, "payPart_kaspi", "");
        type(sheet, "payPart_cash", "40000");
        QVERIFY(receipts->isHidden());
        // The files are left out of the body but stay in the draft, which is how all three return
        // once another way gets a sum.
        QCOMPARE(monthPayBody(sheet->draft()).value("files").toArray(), QJsonArray());
        // Another way again: the block and the files are back, without the Kaspi note.
        type(sheet, "payPart_outside", "1000");
        QVERIFY(!receipts->isHidden());
        QTRY_VERIFY(!child<QWidget>(sheet, "payNoReceipt"));
        QCOMPARE(monthPayBody(sheet->draft()).value("files").toArray().size(), 3);
        // A removed file goes from the list.
        auto *second = docField(sheet, "payFile_2");
        // An empty optional is how a field reports that its file was taken away.
        second->setDoc(std::nullopt);
        Q_EMIT second->changed();
        QTRY_COMPARE(sheet->draft().files.size(), 2);
        // Two files are below the limit of three, so the field for adding one is offered again.
        QTRY_VERIFY(docField(sheet, "payFileAdd"));
    }

    void periods()
    {
        // The choices run from two months before today's month to one after it, here across the
        // new year.
        QCOMPARE(monthPayPeriods("2026-01", "2026-01"), (QStringList{"2025-11", "2025-12", "2026-01", "2026-02"}));
        // A period three months back stands first.
        const Payments p = payloadWith(reminderJson(40000, 0, QStringLiteral("2025-12")));
        MonthPaySheet sheet(nullptr, p, p.reminders.first());
        auto *box = child<QComboBox>(&sheet, "payPeriod");
        // Four regular choices for a today in March, 2026-01 to 2026-04, plus the reminder's own
        // 2025-12, which is outside that span and is put in front.
        QCOMPARE(box->count(), 5);
        QCOMPARE(box->itemData(0).toString(), QStringLiteral("2025-12"));
        QCOMPARE(box->itemText(0), QStringLiteral("за декабрь 2025"));
        QCOMPARE(box->itemData(1).toString(), QStringLiteral("2026-01"));
        QCOMPARE(box->currentIndex(), 0);
        QCOMPARE(sheet.draft().period, QStringLiteral("2025-12"));
        // The date is held to the last year up to today.
        sheet.setDate(QDate(2026, 4, 1));
        // 1 April lies after today, 12 March 2026, and is pulled back to it.
        QCOMPARE(sheet.draft().date, QStringLiteral("2026-03-12"));
        sheet.setDate(QDate(2024, 1, 1));
        // A date too far back is raised to the same day a year before today.
        QCOMPARE(sheet.draft().date, QStringLiteral("2025-03-12"));
    }

    void oneOff()
    {
        TestScope t;
        t.signIn(QStringLiteral("OWNER"));
        // The noReceipt answer is what adds the receipt sentence to the toast checked at the end.
        t.backend.on("POST", "/api/payments/pay", 200, QJsonObject{{"noReceipt", true}});
        t.backend.on("GET", "/api/payments", 200, QJsonObject{});
        const Payments p = payloadWith(reminderJson(40000, 0));
        SheetPage page;
        // No reminder makes it a one-off payment: a title and a category are asked for, and the
        // paid-in-full box and the period are gone, having nothing to refer to.
        auto *sheet = new MonthPaySheet(&page.host, p, std::nullopt);
        openSheet(&page.host, sheet);
        QCOMPARE(sheet->submitLabel(), QStringLiteral("Оплачено"));
        QVERIFY(!child<QWidget>(sheet, "payFull"));
        QVERIFY(!child<QWidget>(sheet, "payPeriod"));
        // Without a reminder no sum is due, so nothing is prefilled.
        QCOMPARE(child<QLineEdit>(sheet, "payPart_kaspi")->text(), QString());
        QCOMPARE(child<QComboBox>(sheet, "payCategory")->currentText(), QStringLiteral("Прочее"));
        // One letter is too short for a title. The sums are empty as well at this point, so the
        // refusal also shows that the title is checked first.
        type(sheet, "payTitle", "Р");
        sheet->submit();
        QTRY_COMPARE(sheet->error(), OptText("Напишите, за что платёж"));
        type(sheet, "payTitle", "  Ремонт кондиционера ");
        sheet->submit();
        QTRY_COMPARE(sheet->error(), OptText("Впишите сумму хотя бы в одну строку"));
        // Both refusals were made in the sheet; no request went out.
        QCOMPARE(t.backend.count("POST", "/api/payments/pay"), 0);
        type(sheet, "payPart_kaspi", "35 000");
        type(sheet, "payComment", " срочно ");
        sheet->submit();
        QTRY_VERIFY(page.noSheet());
        const QJsonObject body = t.backend.sent("POST", "/api/payments/pay").first().json().toObject();
        // keys() comes sorted, so the expected list must be alphabetical. A one-off has no period
        // key, while reminderId is sent as an explicit null.
        QCOMPARE(body.keys(), (QStringList{"category", "clientId", "comment", "date", "files", "full", "parts", "reminderId", "title"}));
        QVERIFY(body.value("reminderId").isNull());
        // There is no box to tick on a one-off, yet the body still has to say it is paid in full.
        QCOMPARE(body.value("full").toBool(), true);
        QCOMPARE(body.value("title").toString(), QStringLiteral("Ремонт кондиционера"));
        QCOMPARE(body.value("category").toString(), QStringLiteral("Прочее"));
        QCOMPARE(body.value("comment").toString(), QStringLiteral("срочно"));
        QCOMPARE(body.value("date").toString(), QStringLiteral("2026-03-12"));
        // Ways left empty are not sent, and "35 000" goes out as the number 35000.
        QCOMPARE(body.value("parts").toArray(), (QJsonArray{QJsonObject{{"way", "kaspi"}, {"amount", 35000}}}));
        QTRY_VERIFY(Toast::current(&page.host));
        QCOMPARE(Toast::current(&page.host)->text(),
                 "Оплачено: Ремонт кондиционера — " + money(35000) + ". Не забудьте загрузить чек!");
        // A successful payment reloads the list, which may happen after the sheet has closed,
        // hence the wait.
        QTRY_VERIFY(t.backend.count("GET", "/api/payments") >= 1);
    }

    void toasts_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<QString>("toast");
        QTest::newRow("no closes") << QJsonObject{} << "Оплачено: Аренда — " + money(10000);
        QTest::newRow("a part") << QJsonObject{{"closes", false}} << "Внесено " + money(10000) + " — «Аренда» ждёт доплаты";
        QTest::newRow("a part without a receipt")
            << QJsonObject{{"closes", false}, {"noReceipt", true}}
            << "Внесено " + money(10000) + " — «Аренда» ждёт доплаты. Не забудьте загрузить чек!";
    }
    void toasts()
    {
        QFETCH(QJsonObject, answer);
        QFETCH(QString, toast);
        MonthPayDraft d = monthPayStart(payloadWith(reminderJson(40000, 0)), payloadWith(reminderJson(40000, 0)).reminders.first());
        // Replaces all prefilled sums, so the total is 10000 of the 40000 due.
        d.amounts = {{"kaspi", "10000"}};
        MonthPayAnswer a;
        // Just an explicit false means the month stays open. A missing key counts as closed, so
        // the first row expects "Оплачено" even though 10000 is less than 40000.
        a.closes = !(answer.value("closes").isBool() && !answer.value("closes").toBool());
        a.noReceipt = answer.value("noReceipt").toBool();
        QCOMPARE(monthPayToast(d, a), toast);
    }

    // A failed submit keeps the sheet, its input and its clientId.
    void retryKeepsClientId()
    {
        TestScope t;
        t.signIn(QStringLiteral("OWNER"));
        t.backend.on("POST", "/api/payments/pay", 500, QJsonObject{{"message", "Сервер занят"}});
        t.backend.on("GET", "/api/payments", 200, QJsonObject{});
        const Payments p = payloadWith(reminderJson(40000, 15000));
        SheetPage page;
        auto *sheet = new MonthPaySheet(&page.host, p, p.reminders.first());
        openSheet(&page.host, sheet);
        sheet->submit();
        QTRY_COMPARE(sheet->error(), OptText("Сервер занят"));
        QCOMPARE(child<QLineEdit>(sheet, "payPart_kaspi")->text(), QStringLiteral("25 000"));
        // A failed payment changes nothing, so the list is not loaded again.
        QCOMPARE(t.backend.count("GET", "/api/payments"), 0);
        // Scripting the same route again changes the answer for the second submit of the same open
        // sheet.
        t.backend.on("POST", "/api/payments/pay", 200, QJsonObject{{"closes", true}});
        sheet->submit();
        QTRY_VERIFY(page.noSheet());
        const auto sent = t.backend.sent("POST", "/api/payments/pay");
        QCOMPARE(sent.size(), 2);
        const QJsonObject first = sent[0].json().toObject(), second = sent[1].json().toObject();
        // The same key on both tries lets a back end recognise the second as a repeat of the
        // first, so that a payment whose answer was lost is not entered twice.
        QCOMPARE(first.value("clientId"), second.value("clientId"));
        QCOMPARE(second.value("reminderId").toString(), QStringLiteral("rent"));
        QCOMPARE(second.value("period").toString(), QStringLiteral("2026-03"));
        // A payment for a reminder is tied to it by reminderId; the title belongs to one-offs.
        QVERIFY(!second.contains("title"));
        QCOMPARE(second.value("full").toBool(), true);
    }

    // ---- the reminder form ----

    void reminderRules_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("day");
        QTest::addColumn<OptText>("refusal");
        // Both the title and the day are wrong here; the title's refusal must be the one that
        // comes out.
        QTest::newRow("title before any day") << "  " << "10" << "0" << OptText("Напишите название");
        QTest::newRow("по 0") << "Аренда" << "1" << "0" << OptText("Число — от 1 до 31");
        QTest::newRow("по 32") << "Аренда" << "1" << "32" << OptText("Число — от 1 до 31");
        QTest::newRow("по empty") << "Аренда" << "1" << "" << OptText("Число — от 1 до 31");
        QTest::newRow("с after по") << "Аренда" << "10" << "5" << OptText("«С» не может быть позже «по»");
        // An empty start day is allowed; newReminder() shows that it is sent as the end day.
        QTest::newRow("с empty") << "Аренда" << "" << "20" << OptText();
        // Equal days are the edge that still passes: a window of one day.
        QTest::newRow("one day") << "Аренда" << "20" << "20" << OptText();
    }
    void reminderRules()
    {
        QFETCH(QString, title);
        QFETCH(QString, from);
        QFETCH(QString, day);
        QFETCH(OptText, refusal);
        // Takes the defaults of a new reminder and then overwrites the three fields under test, so
        // the rest can't cause a refusal.
        ReminderDraft d = reminderDraftOf(std::nullopt);
        d.title = title;
        d.from = from;
        d.day = day;
        const auto r = reminderCheck(d);
        // Turns the result into an optional string, so that no refusal differs from a refusal with
        // an empty text.
        QCOMPARE(r ? OptText(r->text) : OptText(), refusal);
    }

    void newReminder()
    {
        TestScope t;
        t.signIn(QStringLiteral("OWNER"));
        t.backend.on("POST", "/api/payments/reminders", 200, QJsonObject{{"id", "r1"}});
        t.backend.on("GET", "/api/payments", 200, QJsonObject{});
        const Payments p = payloadWith(reminderJson(40000, 0));
        SheetPage page;
        auto *form = new ReminderForm(&page.host, p, std::nullopt);
        openSheet(&page.host, form);
        QCOMPARE(child<QLineEdit>(form, "remFrom")->text(), QStringLiteral("1"));
        QCOMPARE(child<QLineEdit>(form, "remDay")->text(), QStringLiteral("5"));
        QCOMPARE(child<QComboBox>(form, "remCategory")->currentText(), QStringLiteral("Аренда"));
        // Switching off and deleting make sense for a reminder that exists already, so a new one
        // has neither control.
        QVERIFY(!child<QWidget>(form, "remActive"));
        QVERIFY(!child<QWidget>(form, "remDelete"));
        QCOMPARE(form->submitLabel(), QStringLiteral("Добавить"));
        auto *label = child<QLabel>(form, "remAmountLabel");
        QCOMPARE(label->text(), QStringLiteral("Обычная сумма"));
        child<WrapCheck>(form, "remVariable")->click();
        // A sum that varies can't be exact, so the box changes the label of the amount field at
        // once.
        QCOMPARE(label->text(), QStringLiteral("Примерная сумма"));
        type(form, "remTitle", " Интернет ");
        type(form, "remFrom", "");
        type(form, "remDay", "20");
        type(form, "remAmount", "12 500 ₸");
        form->submit();
        QTRY_VERIFY(page.noSheet());
        const QJsonObject body = t.backend.sent("POST", "/api/payments/reminders").first().json().toObject();
        QCOMPARE(body.keys(), (QStringList{"active", "amount", "category", "clientId", "day", "dayFrom", "title", "variable"}));
        QCOMPARE(body.value("title").toString(), QStringLiteral("Интернет"));
        // The start day was cleared, so it takes the end day, 20, and the window is one day long.
        QCOMPARE(body.value("dayFrom").toInt(), 20);
        QCOMPARE(body.value("day").toInt(), 20);
        // Spaces and the currency sign are dropped: "12 500 ₸" is sent as 12500.
        QCOMPARE(body.value("amount").toInteger(), 12500);
        QCOMPARE(body.value("variable").toBool(), true);
        // Sent as true although the form had no box for it.
        QCOMPARE(body.value("active").toBool(), true);
        QCOMPARE(body.value("clientId").toString().size(), 16);
        QVERIFY(!Toast::current(&page.host));
    }

    // Every edit sends its own key: a key fixed per reminder would have a
    // back end answer a later edit with the first one's answer and drop it.
    void editKey()
    {
        TestScope t;
        t.signIn(QStringLiteral("OWNER"));
        // The id "a/b" is escaped to a%2Fb, since a bare slash would split it into two path
        // segments and miss the route.
        t.backend.on("PATCH", "/api/payments/reminders/a%2Fb", 200, QJsonObject{});
        t.backend.on("GET", "/api/payments", 200, QJsonObject{});
        QJsonObject record = reminderJson(0, 0);
        record["id"] = "a/b";
        record["dayFrom"] = 10;
        record["day"] = 15;
        record["category"] = "Свет";
        record["active"] = false;
        const Payments p = payloadWith(record);
        SheetPage page;
        QStringList keys;
        // Two forms are opened in turn on the same unchanged record, so the bodies can differ in
        // nothing but the key.
        for (int n = 0; n < 2; ++n) {
            auto *form = new ReminderForm(&page.host, p, p.reminders.first());
            openSheet(&page.host, form);
            QCOMPARE(form->submitLabel(), QStringLiteral("Сохранить"));
            // A zero sum shows as an empty field, not as "0".
            QCOMPARE(child<QLineEdit>(form, "remAmount")->text(), QString());
            // A category the list lacks stays as it is.
            QCOMPARE(child<QComboBox>(form, "remCategory")->currentText(), QStringLiteral("Свет"));
            QVERIFY(!child<WrapCheck>(form, "remActive")->isChecked());
            form->submit();
            QTRY_VERIFY(page.noSheet());
            const auto sent = t.backend.sent("PATCH", "/api/payments/reminders/a%2Fb");
            // The back end keeps all requests sent so far, so the count grows by one per turn and
            // the newest is last.
            QCOMPARE(sent.size(), n + 1);
            const QJsonObject body = sent.last().json().toObject();
            QCOMPARE(body.keys(), (QStringList{"active", "amount", "category", "clientId", "day", "dayFrom", "title", "variable"}));
            QCOMPARE(body.value("active").toBool(), false);
            QCOMPARE(body.value("dayFrom").toInt(), 10);
            keys << body.value("clientId").toString();
        }
        QVERIFY(keys[0] != keys[1]);
        // This prefix would mark a key put together from the reminder instead of made anew for the
        // opened form.
        QVERIFY(!keys[0].startsWith("rem-edit-"));
    }

    void deleteAsksAgain()
    {
        TestScope t;
        t.signIn(QStringLiteral("OWNER"));
        t.backend.on("POST", "/api/payments/reminders/rent/delete", 200, QJsonObject{});
        t.backend.on("GET", "/api/payments", 200, QJsonObject{});
        const Payments p = payloadWith(reminderJson(40000, 0));
        SheetPage page;
        auto *form = new ReminderForm(&page.host, p, p.reminders.first());
        openSheet(&page.host, form);
        child<Btn>(form, "remDelete")->click();
        // The button itself deletes nothing: it swaps the form for a sheet that asks again, and
        // the request is sent on that sheet's submit.
        QTRY_VERIFY(page.sheet<ReminderDeleteSheet>());
        QVERIFY(!page.sheet<ReminderForm>());
        auto *ask = page.sheet<ReminderDeleteSheet>();
        QCOMPARE(ask->submitLabel(), QStringLiteral("Удалить"));
        ask->submit();
        QTRY_VERIFY(page.noSheet());
        // Exactly one request, so neither the first button nor the closing sheet sends a second.
        QCOMPARE(t.backend.count("POST", "/api/payments/reminders/rent/delete"), 1);
        QTRY_VERIFY(Toast::current(&page.host));
        QCOMPARE(Toast::current(&page.host)->text(), QStringLiteral("«Аренда» удалён из списка"));
    }
};

// These tests create widgets and so need a QApplication, which this macro sets up when Qt Widgets
// is linked.
QTEST_MAIN(TestPaymentsForms)
#include "tst_payments_forms.moc"
