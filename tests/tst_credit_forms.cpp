// The credit form and the payment and cancel sheets against a scripted back
// end: the form's start for a new and an edited credit, its rules in order,
// the body per type, the type switch keeping what was typed, the date's
// bounds, the payment's prefill and limits, its toast, the clientId kept
// across a lost answer, and a wallet the list does not know.

#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QTest>

#include "core/data/credits.h"
#include "core/formats.h"
#include "screens/credit/credit_sheets.h"
#include "support/sheet_page.h"
#include "support/test_scope.h"
#include "widgets/btn.h"
#include "widgets/money_field.h"
#include "widgets/sheet.h"
#include "widgets/toast.h"

using OptText = std::optional<QString>;
// Qt Test carries column values as QVariant, so types used in addColumn and QFETCH are declared to
// the meta-type system. An empty OptText in a row means that no refusal is expected.
Q_DECLARE_METATYPE(OptText)
Q_DECLARE_METATYPE(Credit)

namespace {

// A fixed day keeps the expected dates and button texts the same whenever the tests run.
const QDate kToday(2026, 3, 10);

// Searches the whole tree below the widget by object name and type. It gives null when nothing
// fits, and several tests use that to prove a field is absent.
template <class T>
T *child(QWidget *in, const QString &name)
{
    return in->findChild<T *>(name);
}

// Replaces the whole text, as setText does, and emits textChanged but not textEdited. If the field
// is missing, QVERIFY2 marks the test as failed but returns only from this helper, not from the
// test that called it.
void type(QWidget *in, const QString &name, const QString &text)
{
    auto *f = child<QLineEdit>(in, name);
    QVERIFY2(f, qPrintable(name));
    f->setText(text);
}

// Chooses by the stored key, so the order of the entries does not matter. The form has to follow
// the change of index alone, since setCurrentIndex does not emit activated.
void pickType(CreditForm *form, const QString &type)
{
    auto *box = child<QComboBox>(form, "crType");
    box->setCurrentIndex(box->findData(type));
}

// The 30 000 left is deliberately below the monthly 50 000, so the prefill has to be cut to what
// is left. It is also the limit that payLimits tests from both sides.
Credit monthlyCredit()
{
    Credit c;
    c.id = QStringLiteral("7");
    c.name = QStringLiteral("Рассрочка на ПК");
    c.type = CreditType::monthly;
    c.total = 150'000;
    c.monthly = 50'000;
    c.day = 25;
    c.left = 30'000;
    c.wallet = CreditWallet::clubcash;
    c.note = QStringLiteral("12 месяцев");
    return c;
}

// No status is set here; payPrefill adds one where a row needs it. The start date is text, as in
// the credit's own field, and the form turns it into a QDate.
Credit dailyPayCredit()
{
    Credit c;
    c.id = QStringLiteral("8");
    c.name = QStringLiteral("Kaspi Red");
    c.type = CreditType::dailyPay;
    c.total = 240'000;
    c.daily = 4'000;
    c.left = 220'000;
    c.from = QStringLiteral("2026-02-01");
    c.hour = 11;
    c.wallet = CreditWallet::kaspi;
    return c;
}

// Reduces the result of creditCheck to its text, so it can be compared with a table column. Empty
// means the draft passed.
OptText refusalOf(const CreditDraft &d)
{
    const auto r = creditCheck(d);
    return r ? OptText(r->text) : OptText();
}

} // namespace

class TestCreditForms : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { startScopesStill(); }

    void newFormStart()
    {
        CreditForm form(std::nullopt, kToday);
        const CreditDraft &d = form.draft();
        QVERIFY(d.isNew());
        QCOMPARE(d.type, CreditType::monthly);
        QCOMPARE(d.hour, QStringLiteral("9"));
        QCOMPARE(d.wallet, CreditWallet::kaspi);
        QCOMPARE(d.gotWallet, CreditWallet::kaspi);
        QCOMPARE(d.from, kToday);
        // The id exists as soon as the form does, before anything is submitted, which lets a
        // repeated submit carry the same one.
        QCOMPARE(d.clientId.size(), 16);
        QVERIFY(child<QWidget>(&form, "crGot"));
        QVERIFY(child<QComboBox>(&form, "crGotWallet"));
        // The form is never shown here, so isVisible() would be false for both parts. isHidden()
        // reports whether a part was hidden explicitly, which is what the type decides.
        QVERIFY(!child<QWidget>(&form, "crMonthlyPart")->isHidden());
        QVERIFY(child<QWidget>(&form, "crDailyPart")->isHidden());
        QCOMPARE(child<Btn>(&form, "crFrom")->text(), QStringLiteral("Списывают с 10.03.2026"));
        // Without a date given, the club's own today.
        CreditForm now(std::nullopt);
        QCOMPARE(now.draft().from, creditClubToday());
    }

    void editFormStart()
    {
        CreditForm form(dailyPayCredit(), kToday);
        const CreditDraft &d = form.draft();
        QCOMPARE(d.id, OptText(QStringLiteral("8")));
        QCOMPARE(child<QLineEdit>(&form, "crTotal")->text(), QStringLiteral("240 000"));
        QCOMPARE(child<QLineEdit>(&form, "crDaily")->text(), QStringLiteral("4 000"));
        QCOMPARE(child<QLineEdit>(&form, "crMonthly")->text(), QString()); // 0 stays empty
        QCOMPARE(child<QLineEdit>(&form, "crHour")->text(), QStringLiteral("11"));
        // The date comes from the credit; kToday is passed in as well but must not replace it.
        QCOMPARE(d.from, QDate(2026, 2, 1));
        QCOMPARE(child<QComboBox>(&form, "crType")->currentData().toString(), CreditType::dailyPay);
        QVERIFY(child<QWidget>(&form, "crMonthlyPart")->isHidden());
        QVERIFY(!child<QWidget>(&form, "crDailyPart")->isHidden());
        // Editing never offers the money received.
        QVERIFY(!child<QWidget>(&form, "crGot"));
        QVERIFY(!child<QWidget>(&form, "crGotWallet"));
    }

    void rules_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("daily");
        QTest::addColumn<QString>("hour");
        QTest::addColumn<OptText>("refusal");
        const QString m = CreditType::monthly, d = CreditType::daily, p = CreditType::dailyPay;
        // Trimmed, the name is one letter. The total is empty and the day is 0 too, so this row
        // also proves that the name is checked first.
        QTest::newRow("name too short") << m << " К " << "" << "0" << "" << "9" << OptText("Напишите название");
        QTest::newRow("no total") << m << "Кредит" << "" << "" << "" << "9" << OptText("Впишите, сколько вернуть всего");
        QTest::newRow("day 0") << m << "Кредит" << "100 000" << "0" << "" << "9" << OptText("Число месяца — от 1 до 31");
        QTest::newRow("day 32") << m << "Кредит" << "100 000" << "32" << "" << "9" << OptText("Число месяца — от 1 до 31");
        // Blanks count as no day, and a monthly credit may go without one. The hour is empty as
        // well and is not asked for with this type.
        QTest::newRow("day empty") << m << "Кредит" << "100 000" << "  " << "" << "" << OptText();
        QTest::newRow("day 31") << m << "Кредит" << "100 000" << "31" << "" << "" << OptText();
        // The day of 0 would be refused for a monthly credit, but here the daily amount is what
        // stops the draft.
        QTest::newRow("daily 0") << d << "Кредит" << "100 000" << "0" << "0" << "9" << OptText("Впишите сумму в день");
        // An emptied hour is refused rather than replaced by the 9 a new form starts with.
        QTest::newRow("hour emptied") << d << "Кредит" << "100 000" << "" << "2 000" << "" << OptText("Час — от 0 до 23");
        QTest::newRow("hour 24") << p << "Кредит" << "100 000" << "" << "2 000" << "24" << OptText("Час — от 0 до 23");
        // Hour 0 is the lower end of the range and passes. A day of 99 does no harm, because the
        // day is not checked for this type.
        QTest::newRow("hour 0") << p << "Кредит" << "100 000" << "99" << "2 000" << "0" << OptText();
    }
    void rules()
    {
        QFETCH(QString, type);
        QFETCH(QString, name);
        QFETCH(QString, total);
        QFETCH(QString, day);
        QFETCH(QString, daily);
        QFETCH(QString, hour);
        QFETCH(OptText, refusal);
        // Starts from the defaults of a new credit, so the fields not in the table, such as the
        // date and the wallets, hold valid values and cannot cause the refusal.
        CreditDraft d = creditDraftOf(std::nullopt, kToday);
        d.type = type;
        d.name = name;
        d.total = total;
        d.day = day;
        d.daily = daily;
        d.hour = hour;
        QCOMPARE(refusalOf(d), refusal);
    }

    // What the form posts, per type; the money received only for a new
    // credit and only when above 0; an edit patches its credit.
    void bodies()
    {
        TestScope t;
        t.signIn(QStringLiteral("OWNER"));
        t.backend.on("POST", "/api/credits", 200, QJsonObject{{"id", 9}});
        t.backend.on("PATCH", "/api/credits/8", 200, QJsonObject{});
        // A successful save makes the page read the credits again, so that request needs an answer
        // too.
        t.backend.on("GET", "/api/credits", 200, QJsonObject{});
        SheetPage page;

        auto *monthly = new CreditForm(std::nullopt, kToday);
        openSheet(&page.host, monthly);
        type(monthly, "crName", "  Рассрочка  ");
        type(monthly, "crTotal", "100 000");
        type(monthly, "crMonthly", "10 000");
        type(monthly, "crDay", "");
        type(monthly, "crNote", " без % ");
        // Zero counts as no money received: neither got nor gotWallet may appear in the body.
        type(monthly, "crGot", "0");
        monthly->submit();
        QTRY_VERIFY(page.noSheet());
        QJsonObject body = t.backend.sent("POST", "/api/credits").last().json().toObject();
        // QJsonObject returns its keys sorted, so the list is alphabetical. Comparing the whole
        // list also proves what is absent: the day left empty, the date, the hour and the wallet.
        QCOMPARE(body.keys(), (QStringList{"clientId", "monthly", "name", "note", "total", "type"}));
        QCOMPARE(body.value("name").toString(), QStringLiteral("Рассрочка"));
        QCOMPARE(body.value("total").toInteger(), 100000);
        QCOMPARE(body.value("monthly").toInteger(), 10000);
        QCOMPARE(body.value("note").toString(), QStringLiteral("без %"));
        QTRY_VERIFY(t.backend.count("GET", "/api/credits") >= 1); // the page reads again

        auto *daily = new CreditForm(std::nullopt, kToday);
        openSheet(&page.host, daily);
        pickType(daily, CreditType::daily);
        type(daily, "crName", "Halyk");
        type(daily, "crTotal", "900 000");
        type(daily, "crDaily", "15 000");
        type(daily, "crMonthly", "5 000"); // typed before the switch: not sent
        type(daily, "crHour", "10");
        type(daily, "crGot", "500 000");
        auto *got = child<QComboBox>(daily, "crGotWallet");
        got->setCurrentIndex(got->findData(CreditWallet::freedom));
        // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user,
        // so the test emits it to act as one.
        Q_EMIT got->activated(got->currentIndex());
        daily->setFrom(QDate(2026, 2, 20));
        daily->submit();
        QTRY_VERIFY(page.noSheet());
        // The first form posted to the same path, so the newest request is the one to look at.
        body = t.backend.sent("POST", "/api/credits").last().json().toObject();
        QCOMPARE(body.keys(), (QStringList{"clientId", "daily", "from", "got", "gotWallet", "hour", "name", "note", "total",
                                           "type", "wallet"}));
        QCOMPARE(body.value("type").toString(), CreditType::daily);
        QCOMPARE(body.value("from").toString(), QStringLiteral("2026-02-20"));
        QCOMPARE(body.value("hour").toInteger(), 10);
        // The wallet that is charged stays at its default while the money received goes to
        // another: the two choices are independent.
        QCOMPARE(body.value("wallet").toString(), CreditWallet::kaspi);
        QCOMPARE(body.value("got").toInteger(), 500000);
        QCOMPARE(body.value("gotWallet").toString(), CreditWallet::freedom);

        auto *edit = new CreditForm(dailyPayCredit(), kToday);
        openSheet(&page.host, edit);
        // One field is changed, but the patch carries the full set for the type. The checks below
        // show the untouched date and hour going back as they were loaded.
        type(edit, "crDaily", "5 000");
        edit->submit();
        QTRY_VERIFY(page.noSheet());
        body = t.backend.sent("PATCH", "/api/credits/8").last().json().toObject();
        // An edit carries a clientId as well, but no got or gotWallet, since the form has no such
        // fields for an existing credit.
        QCOMPARE(body.keys(), (QStringList{"clientId", "daily", "from", "hour", "name", "note", "total", "type", "wallet"}));
        QCOMPARE(body.value("daily").toInteger(), 5000);
        QCOMPARE(body.value("from").toString(), QStringLiteral("2026-02-01"));
        QCOMPARE(body.value("hour").toInteger(), 11);
        QCOMPARE(body.value("type").toString(), CreditType::dailyPay);
    }

    // A monthly day typed is sent as a number; a switch of type and back
    // keeps every text typed.
    void typeSwitchKeepsTexts()
    {
        CreditForm form(std::nullopt, kToday);
        type(&form, "crName", "Кредит");
        type(&form, "crMonthly", "12 000");
        type(&form, "crDay", "15");
        pickType(&form, CreditType::dailyPay);
        QVERIFY(child<QWidget>(&form, "crMonthlyPart")->isHidden());
        // Typed while the daily part is shown, then hidden by the switch back. The draft keeps it,
        // as the check further down shows.
        type(&form, "crDaily", "3 000");
        pickType(&form, CreditType::monthly);
        QCOMPARE(child<QLineEdit>(&form, "crMonthly")->text(), QStringLiteral("12 000"));
        QCOMPARE(child<QLineEdit>(&form, "crDay")->text(), QStringLiteral("15"));
        QCOMPARE(form.draft().daily, QStringLiteral("3 000"));
        // The body is chosen by the current type, not by which texts are filled: "15" becomes the
        // number 15, and the 3 000 kept in the draft is left out.
        QCOMPARE(creditBody(form.draft()).value("day").toInteger(), 15);
        QVERIFY(!creditBody(form.draft()).contains("daily"));
    }

    void fromStaysInBounds()
    {
        CreditForm form(std::nullopt, kToday);
        // A date out of range is moved to the nearest bound instead of being refused: June 2019
        // becomes 1 January 2020, and 2040 becomes 1 January 2035.
        form.setFrom(QDate(2019, 6, 1));
        QCOMPARE(form.draft().from, QDate(2020, 1, 1));
        form.setFrom(QDate(2040, 1, 1));
        QCOMPARE(form.draft().from, QDate(2035, 1, 1));
        // The button shows the date after the limit was applied, not the one passed in.
        QCOMPARE(child<Btn>(&form, "crFrom")->text(), QStringLiteral("Списывают с 01.01.2035"));
    }

    // A failure keeps the form with the message and its input; the repeat
    // carries the same clientId, so the credit and its money go in once.
    void retryKeepsClientId_data()
    {
        QTest::addColumn<bool>("payment");
        QTest::newRow("credit form") << false;
        QTest::newRow("payment") << true;
    }
    void retryKeepsClientId()
    {
        QFETCH(bool, payment);
        TestScope t;
        t.signIn(QStringLiteral("OWNER"));
        const QString path = payment ? QStringLiteral("/api/credits/7/pay") : QStringLiteral("/api/credits");
        // The request is left without an answer, so the sheet can learn of the failure only
        // through the timeout.
        t.backend.never("POST", path);
        t.backend.on("GET", "/api/credits", 200, QJsonObject{});
        SheetPage page;
        // Both cases go through the base type from here on, so the retry rule is tested by the
        // same steps for the form and the payment.
        SheetForm *sheet;
        if (payment) {
            sheet = new CreditPaySheet(&page.host, monthlyCredit());
        } else {
            auto *form = new CreditForm(std::nullopt, kToday);
            type(form, "crName", "Кредит");
            type(form, "crTotal", "100 000");
            // Money received is part of the case: booking the credit twice would bring in that
            // amount twice.
            type(form, "crGot", "100 000");
            sheet = form;
        }
        openSheet(&page.host, sheet);
        // Set before submitting, so that the unanswered request fails quickly.
        t.api->setTimeoutMs(TestScope::kLostAnswerMs);
        sheet->submit();
        QTRY_VERIFY(sheet->error().has_value());
        QCOMPARE(*sheet->error(), QStringLiteral("Нет связи с сервером — проверьте интернет"));
        QVERIFY(!page.noSheet());
        // Answered this time: a busy machine must not time the retry out as well.
        t.api->setTimeoutMs(15000);
        t.backend.on("POST", path, 200, QJsonObject{});
        // The same sheet is submitted again. A newly opened one would have a clientId of its own,
        // and the repeat could not be recognised.
        sheet->submit();
        QTRY_VERIFY(page.noSheet());
        const auto sent = t.backend.sent("POST", path);
        // The log counts the unanswered request too, which allows the two bodies to be compared.
        QCOMPARE(sent.size(), 2);
        const QString first = sent[0].json().toObject().value("clientId").toString();
        QCOMPARE(first.size(), 16);
        QCOMPARE(sent[1].json().toObject().value("clientId").toString(), first);
    }

    void payPrefill_data()
    {
        QTest::addColumn<Credit>("credit");
        QTest::addColumn<QString>("amount");
        const Credit m = monthlyCredit();
        // The instalment is 50 000 but only 30 000 is left, so the smaller figure is offered.
        QTest::newRow("monthly 50 000, 30 000 left") << m << "30 000";
        Credit p = dailyPayCredit();
        CreditStatus s;
        // Half of the day's 4 000 is still due. The amount due today comes before the daily
        // amount, so 2 000 is offered.
        s.toPay = 2'000;
        s.daily = 4'000;
        p.status = s;
        QTest::newRow("daily_pay, 2 000 today") << p << "2 000";
        // With nothing due today the prefill turns to the daily 4 000, and the 1 500 left cuts it
        // down.
        p.status->toPay = 0;
        p.left = 1'500;
        QTest::newRow("daily_pay paid today, little left") << p << "1 500";
        // Once there is a status, its daily amount counts: at 0 the field stays empty, although
        // the credit itself still says 4 000.
        p.status->daily = 0;
        QTest::newRow("status without a daily amount") << p << "";
        Credit d = dailyPayCredit();
        // Without a status the credit's own daily amount is used; 4 000 is well below the 220 000
        // left.
        d.type = CreditType::daily;
        QTest::newRow("daily without status") << d << "4 000";
        Credit none = monthlyCredit();
        // With no monthly amount there is no instalment to offer, so the whole 30 000 left is
        // filled in.
        none.monthly = 0;
        QTest::newRow("no instalment: all that is left") << none << "30 000";
    }
    void payPrefill()
    {
        QFETCH(Credit, credit);
        QFETCH(QString, amount);
        SheetPage page;
        auto *sheet = new CreditPaySheet(&page.host, credit);
        openSheet(&page.host, sheet);
        QCOMPARE(child<QLineEdit>(sheet, "crPayAmount")->text(), amount);
        QCOMPARE(sheet->draft().wallet, credit.wallet);
        QWidget *field = child<QWidget>(sheet, "crPayAmount");
        // Asks the window which widget holds its focus, which does not need the window to be
        // active on the desktop. The check is repeated because focus may arrive after the sheet
        // opens.
        QTRY_COMPARE(sheet->window()->focusWidget(), field);
        QCOMPARE(sheet->submitLabel(), QStringLiteral("Оплачено"));
    }

    // Exactly what is left: the toast says the credit is repaid; a tenge
    // more is refused before anything is sent.
    void payLimits_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<OptText>("refusal");
        QTest::addColumn<QString>("toast");
        // 30 000 less 30 000 leaves 0, which selects the longer toast; 10 000 would leave 20 000
        // and gives the short one.
        QTest::newRow("exactly left") << "30 000" << OptText() << "Платёж записан — кредит выплачен полностью";
        QTest::newRow("less") << "10 000" << OptText() << "Платёж записан";
        QTest::newRow("one more") << "30 001" << OptText("Больше, чем осталось вернуть (₸ 30 000)") << QString();
        QTest::newRow("nothing") << "" << OptText("Впишите сумму") << QString();
    }
    void payLimits()
    {
        QFETCH(QString, amount);
        QFETCH(OptText, refusal);
        QFETCH(QString, toast);
        TestScope t;
        t.signIn(QStringLiteral("OWNER"));
        t.backend.on("POST", "/api/credits/7/pay", 200, QJsonObject{});
        t.backend.on("GET", "/api/credits", 200, QJsonObject{});
        SheetPage page;
        auto *sheet = new CreditPaySheet(&page.host, monthlyCredit());
        openSheet(&page.host, sheet);
        type(sheet, "crPayAmount", amount);
        auto *wallet = child<QComboBox>(sheet, "crPayWallet");
        // Picks a wallet other than the credit's own clubcash, so the body below proves that the
        // choice was taken over.
        wallet->setCurrentIndex(wallet->findData(CreditWallet::bed));
        Q_EMIT wallet->activated(wallet->currentIndex());
        sheet->submit();
        if (refusal) {
            QTRY_VERIFY(sheet->error());
            // The amount in the message contains no-break spaces, and the table has plain ones.
            QCOMPARE(sheet->error()->replace(QChar(0x00A0), ' '), *refusal);
            QCOMPARE(t.backend.count("POST", "/api/credits/7/pay"), 0);
            // A refused row ends here: the sheet stays open and there is no request or toast to
            // check.
            return;
        }
        QTRY_VERIFY(page.noSheet());
        const QJsonObject body = t.backend.sent("POST", "/api/credits/7/pay").first().json().toObject();
        QCOMPARE(body.keys(), (QStringList{"amount", "clientId", "wallet"}));
        // The text typed is read with parseMoney, so "30 000" must arrive as the number 30000.
        QCOMPARE(body.value("amount").toInteger(), parseMoney(amount).value_or(0));
        QCOMPARE(body.value("wallet").toString(), CreditWallet::bed);
        QTRY_VERIFY(Toast::current(&page.host));
        QCOMPARE(Toast::current(&page.host)->text(), toast);
        QTRY_VERIFY(t.backend.count("GET", "/api/credits") >= 1);
    }

    // A wallet the list does not know shows as its key and goes back
    // unchanged until another is picked.
    void unknownWalletKept()
    {
        Credit c = monthlyCredit();
        // The key is not one of the CreditWallet values, as may happen when the back end knows
        // more wallets than the list.
        c.wallet = QStringLiteral("halyk");
        SheetPage page;
        auto *sheet = new CreditPaySheet(&page.host, c);
        openSheet(&page.host, sheet);
        auto *box = child<QComboBox>(sheet, "crPayWallet");
        QCOMPARE(box->currentText(), QStringLiteral("halyk"));
        QCOMPARE(box->count(), 6);
        QCOMPARE(creditPayBody(sheet->draft()).value("wallet").toString(), QStringLiteral("halyk"));
        // After a real choice the draft must drop the unknown key and take the new one.
        box->setCurrentIndex(box->findData(CreditWallet::personal));
        Q_EMIT box->activated(box->currentIndex());
        QCOMPARE(sheet->draft().wallet, CreditWallet::personal);

        // The credit form follows the same rule as the payment sheet: saving an edit must not
        // quietly move the credit to another wallet.
        Credit d = dailyPayCredit();
        d.wallet = QStringLiteral("halyk");
        CreditForm form(d, kToday);
        QCOMPARE(child<QComboBox>(&form, "crWallet")->currentText(), QStringLiteral("halyk"));
        QCOMPARE(creditBody(form.draft()).value("wallet").toString(), QStringLiteral("halyk"));
    }

    void cancelPayment()
    {
        TestScope t;
        t.signIn(QStringLiteral("OWNER"));
        t.backend.on("POST", "/api/credits/7/payments/71/cancel", 200, QJsonObject{});
        t.backend.on("GET", "/api/credits", 200, QJsonObject{});
        CreditPayment p;
        p.id = QStringLiteral("71");
        p.amount = 84'000;
        p.at = *clubTime(QStringLiteral("2026-03-09T20:00:00Z")); // the 10th in club time
        SheetPage page;
        auto *sheet = new CreditCancelSheet(monthlyCredit(), p);
        openSheet(&page.host, sheet);
        QCOMPARE(sheet->submitLabel(), QStringLiteral("Отменить платёж"));
        // Blanks alone are trimmed to nothing and refused before a request is sent. The sheet
        // stays usable, and the second submit below goes through it.
        type(sheet, "crReason", "   ");
        sheet->submit();
        QTRY_VERIFY(sheet->error());
        QCOMPARE(*sheet->error(), QStringLiteral("Напишите причину"));
        QCOMPARE(t.backend.count("POST", "/api/credits/7/payments/71/cancel"), 0);
        type(sheet, "crReason", "  ошиблись суммой ");
        sheet->submit();
        QTRY_VERIFY(page.noSheet());
        // The reason is trimmed and is the whole body. Unlike a payment, a cancel carries no
        // clientId.
        QCOMPARE(t.backend.sent("POST", "/api/credits/7/payments/71/cancel").first().json().toObject(),
                 (QJsonObject{{"reason", "ошиблись суммой"}}));
        // Unlike a payment, a cancel ends without a toast; the sheet just closes.
        QVERIFY(!Toast::current(&page.host));
    }

    // A refusal of the back end stays in the form with what was typed.
    void failureKeepsInput()
    {
        TestScope t;
        t.signIn(QStringLiteral("OWNER"));
        // The form shows the message from the answer's body as its error, in place of a text of
        // its own.
        t.backend.on("PATCH", "/api/credits/7", 409, QJsonObject{{"message", "Кредит уже закрыт"}});
        SheetPage page;
        auto *form = new CreditForm(monthlyCredit(), kToday);
        openSheet(&page.host, form);
        type(form, "crName", "Новое имя");
        form->submit();
        QTRY_VERIFY(form->error());
        QCOMPARE(*form->error(), QStringLiteral("Кредит уже закрыт"));
        QCOMPARE(child<QLineEdit>(form, "crName")->text(), QStringLiteral("Новое имя"));
        // The sheet must stay open, or the name typed would be lost with it.
        QVERIFY(!page.noSheet());
    }
};

// Generates main() with a QApplication, which the widgets need. The moc include after it is
// required because a class with Q_OBJECT is defined in a .cpp file.
QTEST_MAIN(TestCreditForms)
#include "tst_credit_forms.moc"
