// The wages and advances cards and their sheets against a scripted back end:
// when the cards show, what each sheet sends, what a failure keeps, and that
// a repeat after a lost answer carries the same clientId.

#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "core/data/wage_writes.h"
#include "core/data/wages.h"
#include "screens/wages/advance_sheets.h"
#include "screens/wages/advances_block.h"
#include "screens/wages/wage_sheets.h"
#include "screens/wages/wages_block.h"
#include "support/sheet_page.h"
#include "support/test_scope.h"
#include "widgets/async_view.h"
#include "widgets/btn.h"
#include "widgets/form_fields.h"
#include "widgets/sheet.h"
#include "widgets/titled_card.h"
#include "widgets/toast.h"

namespace {

// Unreadable text gives an empty object. A slip in the answers below would therefore appear as a
// missing card, since an absent right means nothing is shown, and not as a parse error.
QJsonObject parse(const char *json) { return QJsonDocument::fromJson(json).object(); }

const char *kWages = R"({"canPay":true,
  "bills":[{"shiftId":41,"number":41,"kind":"DAY","openedAt":"2026-05-03T03:00:00Z","total":22900,
    "list":[{"id":411,"name":"Алия Нурланова","roleLabel":"Кассир","total":10900,"base":8000,"percent":5,"bonus":5900,"advance":3000},
            {"id":412,"name":"Тимур Жаксылыков","roleLabel":"Оператор","total":12000,"base":7000,"bonus":5000,"percent":5}]}],
  "paid":[{"shiftId":39,"number":39,"kind":"DAY","total":20000,"canFix":true,
    "list":[{"id":391,"name":"Алия Нурланова","roleLabel":"Кассир","total":20000}],
    "paid":{"at":"2026-05-02T10:00:00.000Z","by":"Айдар","method":"CASH","fromCash":true,"cashShift":40,"fileIds":[1,2]}}],
  "shifts":[{"id":41,"number":41,"kind":"DAY"}],
  "staff":[{"id":8,"name":"Руслан","active":false},{"id":4,"name":"Алия","active":true}]})";

// Each history entry stands for one state: 8 is untouched, 7 is written off in part (13000 − 3000
// = 10000 left) and 6 is cancelled. Of the two debtors, 4 is on shift and has a wage of 3000 to
// deduct from, while 3 has automatic deduction turned off. The open debts add up to the total:
// 10000 + 5000 = 15000.
const char *kAdvances = R"({"can":true,"total":15000,
  "open":[{"employeeId":4,"name":"Алия Нурланова","onShift":true,"count":1,"since":"2026-05-01T05:00:00Z","left":10000,
           "wages":[{"id":411,"total":3000,"number":41,"kind":"DAY"}]},
          {"employeeId":3,"name":"Ержан Абенов","count":3,"auto":false,"since":"2026-04-20T05:00:00Z","left":5000}],
  "history":[{"id":8,"name":"Ержан Абенов","amount":5000,"left":5000,"method":"BANK","by":"Айдар Сеитов","at":"2026-04-20T05:00:00Z"},
             {"id":7,"name":"Алия Нурланова","amount":13000,"left":10000,"method":"DRAWER","by":"Айдар Сеитов","at":"2026-04-01T05:00:00Z",
              "history":[{"amount":3000,"how":"WAGE","number":41,"kind":"DAY","at":"2026-05-03T05:00:00Z"}]},
             {"id":6,"name":"Тимур","amount":4000,"left":4000,"method":"CASH","by":"Мария","at":"2026-03-01T05:00:00Z",
              "cancelled":{"by":"Айдар","at":"2026-03-01T06:00:00Z","reason":"ошибка"}}],
  "staff":[{"id":4,"name":"Алия Нурланова"},{"id":3,"name":"Ержан Абенов"}],
  "drawer":{"number":42,"inCash":62000}})";

using Page = SheetPage;

// Searches the whole tree below the widget by object name. A wrong name or type gives null, so
// tests that expect a widget to be absent compare the result with nullptr.
template <class T>
T *child(QWidget *in, const QString &name)
{
    return in->findChild<T *>(name);
}

// Parsed anew on each call, so a test may change its copy without touching another's.
Wages wages() { return Wages::fromJson(parse(kWages)); }
Advances advances() { return Advances::fromJson(parse(kAdvances)); }

} // namespace

// A test scripts the answers of a fake back end, puts a card or a sheet on a page, and works it
// through the object names of its widgets, many of which end in a record's id, such as wagePay_41.
// Requests are answered through the event loop, so results are waited for with QTRY macros, and
// the recorded requests are then compared with the expected bodies. The TestScope is declared
// before the page, so the page and its widgets are destroyed first, while the scope still exists.
class TestWagesBlocks : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { startScopesStill(); }

    // Nothing when not allowed; compact hides all-paid. A failed or
    // malformed read keeps the card's place and says so, at home too: no
    // card would read as no wages to pay.
    void wagesCardShows_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("compact");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("failure");
        QTest::newRow("bills") << 200 << kWages << true << true << false;
        // The bill is there but the right is not: neither the card nor an error line may appear.
        QTest::newRow("no right") << 200 << R"({"canPay":false,"bills":[{"shiftId":1,"total":5}]})" << false << false
                                  << false;
        // The same state as the next row, nothing left to pay. The compact card disappears, while
        // the full one stays and says that all is paid.
        QTest::newRow("all paid at home") << 200 << R"({"canPay":true,"bills":[]})" << true << false << false;
        QTest::newRow("all paid on invoices") << 200 << R"({"canPay":true})" << false << true << false;
        QTest::newRow("failed") << 500 << R"({"message":"сбой"})" << false << false << true;
        // The request succeeds but the total is text, so the reader throws. The card must treat
        // this as a failed read, not as an empty list.
        QTest::newRow("malformed") << 200 << R"({"canPay":true,"bills":[{"total":"5"}]})" << false << false << true;
        QTest::newRow("malformed at home") << 200 << R"({"canPay":true,"bills":[{"total":"5"}]})" << true << false
                                           << true;
    }
    void wagesCardShows()
    {
        QFETCH(int, status);
        QFETCH(QString, body);
        QFETCH(bool, compact);
        QFETCH(bool, shown);
        QFETCH(bool, failure);
        TestScope t;
        t.signIn(QStringLiteral("OWNER"));
        // Answers are scripted before the card exists, because the card starts reading as soon as
        // it watches the provider.
        t.backend.on("GET", "/api/wages", status, QJsonDocument::fromJson(body.toUtf8()).object());
        Page page;
        auto *card = new WagesCard(compact, &page.host);
        card->show();
        // Some rows expect nothing to appear, so there is no widget to wait for. The test waits
        // until the provider has settled either way, and the events processed next let the card
        // rebuild itself.
        QVERIFY(waitUntil([] { return wagesProvider().hasValue() || wagesProvider().hasError(); }));
        QCoreApplication::processEvents();
        auto *view = card->findChild<WagesCardView *>();
        QCOMPARE(view != nullptr, shown);
        auto *error = card->findChild<ErrorLine *>("wagesError");
        // Visibility is asked relative to the card, so the result does not depend on whether the
        // page's window is on screen.
        QCOMPARE(error && error->isVisibleTo(card), failure);
        if (failure) {
            // In the card's own place, under its title, with a way to read again.
            QVERIFY(card->findChild<TitledCard *>());
            QCOMPARE(card->findChild<TitledCard *>()->title(), QStringLiteral("Зарплата за смены"));
            // The back end recovers, and emitting the signal stands in for a press on the retry
            // control. The same card must then show its content.
            t.backend.on("GET", "/api/wages", 200, QJsonDocument::fromJson(kWages).object());
            Q_EMIT error->retry();
            QTRY_VERIFY(card->findChild<WagesCardView *>());
        }
        // Rows without a view end here. The lines below dereference the provider's value, which
        // does not exist after a failed read.
        if (!view)
            return;
        const Wages w = *wagesProvider().value();
        QCOMPARE(view->title(), WagesCardView::titleFor(w));
        // Adding a manual wage is offered on the full card only.
        QCOMPARE(view->findChild<QWidget *>("wageAdd") != nullptr, !compact);
        if (w.bills.isEmpty()) {
            QVERIFY(view->findChild<QWidget *>("wagesAllPaid"));
        } else {
            QCOMPARE(view->title(), QStringLiteral("Зарплата за смены · 1"));
            QVERIFY(view->findChild<Btn *>("wagePay_41"));
            // The spaces within one person's part are no-break ones, so a narrow card wraps
            // between people and does not separate a name from its amount.
            QCOMPARE(WagesCardView::linesText(w.bills.first()),
                     QStringLiteral("Алия\u00A0(Кассир)\u00A0₸\u00A010\u00A0900 · Тимур\u00A0(Оператор)\u00A0₸\u00A012\u00A0000"));
        }
    }

    void payFromCardAndBodies_data()
    {
        QTest::addColumn<bool>("drawer");
        QTest::addColumn<QString>("pick");
        QTest::addColumn<QStringList>("methods");
        // An open drawer takes the place of plain cash in the list of methods; the two are not
        // offered together.
        QTest::newRow("with a drawer") << true << "DRAWER" << QStringList{"DRAWER", "BANK"};
        QTest::newRow("closed shift") << false << "CASH" << QStringList{"CASH", "BANK"};
        QTest::newRow("kaspi") << true << "BANK" << QStringList{"DRAWER", "BANK"};
    }
    void payFromCardAndBodies()
    {
        QFETCH(bool, drawer);
        QFETCH(QString, pick);
        QFETCH(QStringList, methods);
        TestScope t;
        t.signIn(QStringLiteral("OWNER"));
        QJsonObject answer = parse(kWages);
        // The shared answer has no drawer, so the rows that need one add it here.
        if (drawer)
            answer.insert("drawer", QJsonObject{{"number", 42}, {"inCash", 62000}});
        t.backend.on("GET", "/api/wages", 200, answer);
        t.backend.on("POST", "/api/wages/pay", 200, QJsonObject{});
        t.backend.on("GET", "/api/shift/current", 200, QJsonObject{});
        Page page;
        auto *card = new WagesCard(true, &page.host);
        card->show();
        Btn *pay = nullptr;
        // The doubled parentheses hold an assignment. The search is repeated until it finds the
        // button, and the pointer is then ready to use.
        QTRY_VERIFY((pay = card->findChild<Btn *>("wagePay_41")));
        pay->click();
        PayWagesSheet *sheet = nullptr;
        QTRY_VERIFY((sheet = page.sheet<PayWagesSheet>()));
        // The sheet starts with the first method it offers: DRAWER with a drawer, CASH without.
        QCOMPARE(sheet->draft().method, methods.first());
        auto *method = child<QComboBox>(sheet, "wageMethod");
        QStringList offered;
        for (int i = 0; i < method->count(); ++i)
            offered << method->itemData(i).toString();
        QCOMPARE(offered, methods);
        // Setting the index from code emits currentIndexChanged but not activated, so the sheet
        // has to follow the former for the picked method to reach the body.
        method->setCurrentIndex(method->findData(pick));
        // Money from the drawer belongs to the current shift's cash, so the day and wallet fields
        // exist only for the other methods.
        const bool dated = pick != QLatin1String("DRAWER");
        QCOMPARE(child<QWidget>(sheet, "wageDay") != nullptr, dated);
        QCOMPARE(child<QWidget>(sheet, "wageWallet") != nullptr, dated);
        // A document attached before the method changes still goes.
        sheet->addDoc(PickedDoc{QStringLiteral("QUJD"), true, QStringLiteral("фото.jpg")});
        sheet->submit();
        QTRY_VERIFY(page.noSheet());
        // The day is sent only with the methods that show it. The wallet key stays out in all
        // rows, since the test picks no wallet.
        const QJsonObject body = t.backend.sent("POST", "/api/wages/pay").first().json().toObject();
        QCOMPARE(body.value("method").toString(), pick);
        QCOMPARE(body.contains("date"), dated);
        QVERIFY(!body.contains("wallet"));
        QCOMPARE(body.value("files").toArray(), QJsonArray{"QUJD"});
        QVERIFY(Toast::current(&page.host));
        // The expected text is computed from the untouched shared bill and the method picked, so
        // the toast has to name the method that was really sent.
        QCOMPARE(Toast::current(&page.host)->text(), wagePaidToast(wages().bills.first(), pick));
        // The wages read again and the shift too.
        QTRY_VERIFY(t.backend.count("GET", "/api/wages") >= 2);
        QTRY_VERIFY(t.backend.count("GET", "/api/shift/current") >= 1);
    }

    // Kaspi needs a receipt; four documents end the "Добавить файл" button;
    // a server refusal keeps the sheet with its message.
    void payRulesAndFailure()
    {
        TestScope t;
        t.signIn(QStringLiteral("OWNER"));
        t.backend.on("POST", "/api/wages/pay", 409, parse(R"({"message":"Уже оплачено"})"));
        Page page;
        // Today is passed in, so the sheet's dates do not depend on the day the test runs.
        auto *sheet = new PayWagesSheet(&page.host, wages().bills.first(), wages(), QDate(2026, 5, 10));
        openSheet(&page.host, sheet);
        QVERIFY(sheet->findChild<QWidget *>("wageRelease_411"));
        QVERIFY(!sheet->findChild<QWidget *>("wageRelease_412"));
        auto *method = child<QComboBox>(sheet, "wageMethod");
        method->setCurrentIndex(method->findData(QStringLiteral("BANK")));
        // The missing receipt is caught before anything is sent, which the request count of 0
        // below confirms.
        sheet->submit();
        QTRY_VERIFY(sheet->error());
        QCOMPARE(*sheet->error(), QStringLiteral("Загрузите квитанцию Kaspi"));
        QCOMPARE(t.backend.count("POST", "/api/wages/pay"), 0);
        // The button has to be there before each of the four documents and gone after the last
        // one.
        for (int i = 0; i < 4; ++i) {
            QVERIFY(sheet->findChild<QWidget *>("wageDocAdd"));
            sheet->addDoc(PickedDoc{QString::number(i), true, QStringLiteral("фото.jpg")});
        }
        QVERIFY(!sheet->findChild<QWidget *>("wageDocAdd"));
        sheet->submit();
        // The receipt error may still be set when the second press starts, so waiting for just any
        // error could end too early. The wait is for the server's own text.
        QTRY_VERIFY(sheet->error() && *sheet->error() == QStringLiteral("Уже оплачено"));
        QVERIFY(!page.noSheet());
        // The refused request had carried all four documents.
        QCOMPARE(t.backend.sent("POST", "/api/wages/pay").first().json().toObject().value("files").toArray().size(), 4);
    }

    void payDayStaysInBounds()
    {
        TestScope t;
        Page page;
        const QDate today(2026, 5, 10);
        auto *sheet = new PayWagesSheet(&page.host, wages().bills.first(), wages(), today);
        openSheet(&page.host, sheet);
        // The shift opened at 03:00 UTC, 08:00 in the club, so both calendars agree on 3 May here.
        QCOMPARE(sheet->dayRange().min, QDate(2026, 5, 3));
        QCOMPARE(sheet->dayRange().max, today);
        // A day outside the range is moved to the nearer end, not refused: 20 May becomes 10 May,
        // today, and 1 April becomes 3 May, the day the shift opened.
        sheet->setDay(QDate(2026, 5, 20));
        QCOMPARE(sheet->draft().day, today);
        sheet->setDay(QDate(2026, 4, 1));
        QCOMPARE(sheet->draft().day, QDate(2026, 5, 3));
        // The button shows the corrected day, so what the user sees is what will be sent.
        QCOMPARE(child<Btn>(sheet, "wageDay")->text(), QStringLiteral("Когда выдали: 03.05.2026"));
    }

    void subtitles_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<QString>("subtitle");
        QTest::newRow("1") << 1 << "1 человек";
        QTest::newRow("2") << 2 << "2 человека";
        QTest::newRow("5") << 5 << "5 человека";
    }
    void subtitles()
    {
        QFETCH(int, lines);
        QFETCH(QString, subtitle);
        WageBill bill;
        // Each line needs only an id and a name here, as the test looks at how many people there
        // are.
        for (int i = 0; i < lines; ++i)
            bill.list << Wage{i, QStringLiteral("Имя %1").arg(i)};
        TestScope t;
        Page page;
        auto *sheet = new PayWagesSheet(&page.host, bill, Wages{});
        openSheet(&page.host, sheet);
        QVERIFY(sheet->findChildren<QLabel *>().size() > 0);
        // The subtitle is looked for by its text among all the labels of the sheet, so the test
        // does not depend on where it stands.
        bool found = false;
        for (QLabel *l : sheet->findChildren<QLabel *>())
            found = found || l->text() == subtitle;
        QVERIFY(found);
    }

    // Releasing closes the pay sheet and toasts; a failure keeps it.
    void release()
    {
        TestScope t;
        t.signIn(QStringLiteral("OWNER"));
        int calls = 0;
        t.backend.onHandler("POST", "/api/advances/release", [&](const FakeBackend::Request &) {
            // The first call is refused and later ones succeed, so one handler covers both the
            // failure and the repeat.
            return ++calls == 1 ? FakeBackend::Answer{409, R"({"message":"Не получилось"})"} : FakeBackend::Answer{200, "{}"};
        });
        t.backend.on("GET", "/api/wages", 200, parse(kWages));
        t.backend.on("GET", "/api/shift/current", 200, QJsonObject{});
        Page page;
        // Opened through the function the card uses and not by building the sheet, so the sheet
        // gets the same wiring as in the program.
        payWages(&page.host, wages().bills.first(), wages());
        PayWagesSheet *sheet = nullptr;
        QTRY_VERIFY((sheet = page.sheet<PayWagesSheet>()));
        child<Btn>(sheet, "wageRelease_411")->click();
        // Releasing reports its failure in a toast, not in the sheet's error line, and the sheet
        // must still be open afterwards.
        QTRY_VERIFY(Toast::current(&page.host) && Toast::current(&page.host)->text() == QStringLiteral("Не получилось"));
        QVERIFY(page.sheet<PayWagesSheet>());
        // The button has to work again after the failure: the same sheet is used for the second
        // try.
        child<Btn>(sheet, "wageRelease_411")->click();
        QTRY_VERIFY(page.noSheet());
        // The last request is the accepted one. It names the wage line, 411, and not the employee.
        QCOMPARE(t.backend.sent("POST", "/api/advances/release").last().json().toObject(), parse(R"({"wageId":411})"));
        // The toast uses the first name only and the amount of the advance from the line, 3000.
        QCOMPARE(Toast::current(&page.host)->text(),
                 QStringLiteral("Аванс ₸\u00A03\u00A0000 не удержан — Алия получит полную зарплату, аванс снова в «Авансах»"));
    }

    // A manual wage and an advance repeated after a lost answer carry the
    // clientId of their first try.
    void retriesKeepClientId_data()
    {
        QTest::addColumn<bool>("advance");
        QTest::newRow("manual wage") << false;
        QTest::newRow("advance") << true;
    }
    void retriesKeepClientId()
    {
        QFETCH(bool, advance);
        TestScope t;
        t.signIn(QStringLiteral("OWNER"));
        const QString path = advance ? QStringLiteral("/api/advances") : QStringLiteral("/api/wages/manual");
        // The request arrives but gets no answer, which for the client looks the same as an answer
        // lost on the way.
        t.backend.never("POST", path);
        Page page;
        SheetForm *sheet;
        if (advance) {
            auto *s = new GiveAdvanceSheet(advances());
            // Qt emits activated only when a user picks an entry. Setting the index alone would
            // not tell the sheet whom the advance is for, so the signal is emitted by hand.
            auto *emp = child<QComboBox>(s, "advEmp");
            emp->setCurrentIndex(1);
            Q_EMIT emp->activated(1);
            child<QLineEdit>(s, "advAmount")->setText(QStringLiteral("5000"));
            sheet = s;
        } else {
            auto *s = new AddWageSheet(wages());
            QCOMPARE(s->draft().employeeId, 4); // active staff first
            child<QLineEdit>(s, "wageAmount")->setText(QStringLiteral("5000"));
            sheet = s;
        }
        // The two kinds of sheet share the same form base, so from here on one path submits and
        // repeats both.
        openSheet(&page.host, sheet);
        // The short limit makes the unanswered first try fail quickly.
        t.api->setTimeoutMs(TestScope::kLostAnswerMs);
        sheet->submit();
        QTRY_VERIFY(sheet->error().has_value());
        // Answered this time: a busy machine must not time the retry out as well.
        t.api->setTimeoutMs(15000);
        t.backend.on("POST", path, 200, QJsonObject{});
        // The repeat comes from the same open sheet. Its clientId must belong to the sheet's
        // draft: one made anew for each press would let the back end book the money twice.
        sheet->submit();
        QTRY_VERIFY(page.noSheet());
        const auto sent = t.backend.sent("POST", path);
        // The unanswered request is recorded too, so both tries are there to compare.
        QCOMPARE(sent.size(), 2);
        const QString first = sent[0].json().toObject().value("clientId").toString();
        // The length is checked first; otherwise two missing ids would compare as equal empty
        // strings.
        QCOMPARE(first.size(), 16);
        QCOMPARE(sent[1].json().toObject().value("clientId").toString(), first);
    }

    // The sheet offers the chosen shift's people and takes each one's place;
    // the body follows what is shown.
    void manualOffersWhoWorked()
    {
        TestScope t;
        // The two shifts share nobody, so a change of shift must replace both the list and the
        // chosen person. Руслан worked on shift 40 but is inactive.
        const Wages payload = Wages::fromJson(parse(R"({"canPay":true,
          "shifts":[{"id":41,"number":41,"kind":"DAY","team":[{"employeeId":6,"role":"bartender"},{"employeeId":7,"role":"cleaner"}]},
                    {"id":40,"number":40,"kind":"NIGHT","team":[{"employeeId":8,"role":"operator"},{"employeeId":4,"role":"cashier"}]}],
          "staff":[{"id":4,"name":"Алия","active":true,"role":"cashier"},{"id":6,"name":"Дана","active":true,"role":"bartender"},
                   {"id":7,"name":"Гульнара","active":true,"role":"cleaner"},{"id":8,"name":"Руслан","active":false,"role":"operator"}]})"));
        Page page;
        auto *sheet = new AddWageSheet(payload);
        openSheet(&page.host, sheet);
        auto *emp = child<QComboBox>(sheet, "wageEmp");
        auto *role = child<QComboBox>(sheet, "wageRole");
        // Reads the same combo box again on each call, so the sheet has to refill that box when
        // the shift changes and not put a new one in its place.
        const auto names = [emp] {
            QStringList out;
            for (int i = 0; i < emp->count(); ++i)
                out << emp->itemText(i);
            return out;
        };
        // The first shift, 41, is chosen at the start, and its team is listed in team order.
        QCOMPARE(names(), (QStringList{"Дана", "Гульнара"}));
        QCOMPARE(role->currentText(), QStringLiteral("бармен"));
        QCOMPARE(sheet->draft().role, QStringLiteral("bartender"));
        // Picking another person must move the role along with them. The index and the activated
        // signal are set together, because Qt sends the signal only for a user's choice.
        emp->setCurrentIndex(1);
        Q_EMIT emp->activated(1);
        QCOMPARE(role->currentText(), QStringLiteral("клинер"));
        QCOMPARE(sheet->draft().employeeId, 7);

        auto *shift = child<QComboBox>(sheet, "wageShift");
        shift->setCurrentIndex(1);
        Q_EMIT shift->activated(1);
        QCOMPARE(names(), QStringList{"Алия"}); // the dismissed operator is not offered
        QCOMPARE(role->currentText(), QStringLiteral("кассир"));
        // Гульнара, chosen before, is not on shift 40. The draft has to move to the person now
        // shown, or the body would name someone who is no longer in the list.
        QCOMPARE(sheet->draft().shiftId, 40);
        QCOMPARE(sheet->draft().employeeId, 4);
        QCOMPARE(sheet->draft().role, QStringLiteral("cashier"));
    }

    // «В кассе нет столько наличных» is about the drawer: it goes as soon as
    // another source is picked, and the next press sends from there.
    void overCashGoesWithAnotherSource()
    {
        TestScope t;
        t.signIn(QStringLiteral("OWNER"));
        // This refusal carries its text under "error", while other answers in this class use
        // "message"; the sheet shows either.
        t.backend.on("POST", "/api/advances", 400,
                     QJsonObject{{"error", "В кассе нет столько наличных: сейчас ₸ 62 000"}, {"code", "OVER_CASH"}});
        Page page;
        auto *s = new GiveAdvanceSheet(advances());
        auto *emp = child<QComboBox>(s, "advEmp");
        emp->setCurrentIndex(1);
        Q_EMIT emp->activated(1);
        // The amount is typed key by key, as a user would, and 90000 is more than the 62000 in the
        // drawer.
        QTest::keyClicks(child<QLineEdit>(s, "advAmount"), QStringLiteral("90000"));
        openSheet(&page.host, s);
        // The shared answer has a drawer, so the advance starts from it without a choice.
        QCOMPARE(s->draft().method, QStringLiteral("DRAWER"));
        s->submit();
        QTRY_VERIFY(s->error() && s->error()->startsWith(QStringLiteral("В кассе нет столько наличных")));
        child<QAbstractButton>(s, "advBank")->click();
        QCOMPARE(s->draft().method, QStringLiteral("BANK"));
        // Checked without waiting, so both the error and its label must be gone by the time the
        // click returns.
        QVERIFY(!s->error());
        QVERIFY(!s->findChild<QLabel *>("sheetError"));
    }

    void noClosedShiftNoSheet()
    {
        TestScope t;
        Page page;
        // An empty Wages has no shifts, and a manual wage needs a closed one. The function shows a
        // toast instead of opening a form that could not be sent.
        addWage(&page.host, Wages{});
        QVERIFY(page.noSheet());
        QCOMPARE(Toast::current(&page.host)->text(), QStringLiteral("Закрытых смен пока нет"));
    }

    void paidListAndFix()
    {
        TestScope t;
        t.signIn(QStringLiteral("OWNER"));
        t.backend.on("GET", "/api/wages", 200, parse(kWages));
        t.backend.on("POST", "/api/wages/fix-kaspi", 200, QJsonObject{});
        t.backend.on("GET", "/api/shift/current", 200, QJsonObject{});
        Page page;
        auto *list = new WagesPaidList(&page.host);
        list->resize(800, 600);
        list->show();
        Btn *fix = nullptr;
        QTRY_VERIFY((fix = list->findChild<Btn *>("wageFix_39")));
        // Each file id of the payment gets its own widget, named by the id.
        QVERIFY(list->findChild<QWidget *>("wageFile_1"));
        QVERIFY(list->findChild<QWidget *>("wageFile_2"));
        fix->click();
        FixKaspiSheet *sheet = nullptr;
        QTRY_VERIFY((sheet = page.sheet<FixKaspiSheet>()));
        auto *reason = child<QLineEdit>(sheet, "wageFixReason");
        // Two letters remain after trimming, so the sheet refuses the reason itself.
        reason->setText(QStringLiteral(" ок "));
        sheet->submit();
        QTRY_VERIFY(sheet->error());
        QCOMPARE(*sheet->error(), QStringLiteral("Напишите причину"));
        reason->setText(QStringLiteral("платил Kaspi"));
        sheet->submit();
        QTRY_VERIFY(page.noSheet());
        // The first recorded request is already the one with the full reason, so the refused press
        // sent nothing. The time has to come back exactly as received, milliseconds included,
        // because it names the payment.
        QCOMPARE(t.backend.sent("POST", "/api/wages/fix-kaspi").first().json().toObject(),
                 parse(R"({"shiftId":39,"at":"2026-05-02T10:00:00.000Z","reason":"платил Kaspi"})"));
    }

    // A paid line keeps the advance withheld from it, so its parts add up.
    void paidLineKeepsItsAdvance()
    {
        TestScope t;
        t.signIn(QStringLiteral("OWNER"));
        QJsonObject wages = parse(kWages);
        // Moves the unpaid bill 41 over to the paid ones and gives it a payment, which leaves its
        // lines and the advance of 3000 as they were.
        QJsonObject bill = wages.value("bills").toArray().at(0).toObject();
        bill.insert("paid", QJsonObject{{"at", "2026-05-03T10:00:00.000Z"}, {"by", "Айдар"}, {"method", "BANK"}});
        wages.insert("bills", QJsonArray{});
        wages.insert("paid", QJsonArray{bill});
        t.backend.on("GET", "/api/wages", 200, wages);
        Page page;
        auto *list = new WagesPaidList(&page.host);
        list->resize(800, 600);
        list->show();
        QWidget *card = nullptr;
        QTRY_VERIFY((card = list->findChild<QWidget *>("wagePaid_41")));
        QStringList notes;
        // The parts may stand in any label of the card, so the texts of all of them are gathered
        // and searched together. When the search fails, the joined texts are printed.
        for (QLabel *label : card->findChildren<QLabel *>())
            notes << label->text();
        // Without the advance the parts would give 8000 + 5900 = 13900, while the line's total is
        // 10900. The 3000 withheld explains the difference.
        QVERIFY2(notes.join('|').contains(QStringLiteral("ставка ₸\u00A08\u00A0000 + 5% ₸\u00A05\u00A0900 · − аванс ₸\u00A03\u00A0000")),
                 qPrintable(notes.join('|')));
    }

    void advancesCard()
    {
        TestScope t;
        t.signIn(QStringLiteral("OWNER"));
        t.backend.on("GET", "/api/advances", 200, parse(kAdvances));
        Page page;
        auto *card = new AdvancesCard(&page.host);
        card->show();
        AdvancesCardView *view = nullptr;
        QTRY_VERIFY((view = card->findChild<AdvancesCardView *>()));
        QCOMPARE(view->objectName(), QStringLiteral("advances"));
        // The title counts employees in debt, not advances: two people here, although Ержан alone
        // has three advances.
        QCOMPARE(view->title(), QStringLiteral("Авансы · 2"));
        QVERIFY(view->findChild<QWidget *>("advance_4")->findChild<QWidget *>("advanceOnShift"));
        // The answer says nothing about a shift for this person, which counts as not being on one.
        QVERIFY(!view->findChild<QWidget *>("advance_3")->findChild<QWidget *>("advanceOnShift"));
        // The number of advances is told only when there is more than one. "auto" is false here,
        // so the line says the debt is written off by hand.
        QCOMPARE(AdvancesCardView::debtLine(advances().open[1]),
                 QStringLiteral("3 аванса · с 20.04 · списывается вручную"));
        // A single advance gets no count, and without "auto" in the answer the debt is deducted
        // when the shift closes.
        QCOMPARE(AdvancesCardView::debtLine(advances().open[0]),
                 QStringLiteral("с 01.05 · вычтется из зарплаты при закрытии смены"));
        QVERIFY(view->findChild<QWidget *>("advancesHistory"));
    }

    // Nothing when not allowed; a malformed read keeps the card's place and
    // says so, with a way to read again.
    void advancesCardWithoutData_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("failure");
        // The answer contains a debt, but without the right none of it may be shown.
        QTest::newRow("no right") << R"({"can":false,"open":[{"employeeId":4,"left":5}]})" << false;
        QTest::newRow("malformed") << R"({"can":true,"open":[{"left":"5"}]})" << true;
    }
    void advancesCardWithoutData()
    {
        QFETCH(QString, body);
        QFETCH(bool, failure);
        TestScope t;
        t.signIn(QStringLiteral("OWNER"));
        t.backend.on("GET", "/api/advances", 200, QJsonDocument::fromJson(body.toUtf8()).object());
        Page page;
        auto *card = new AdvancesCard(&page.host);
        card->show();
        // One row expects an empty card, so the wait is for the provider to settle either way and
        // then for the card to act on it.
        QVERIFY(waitUntil([] { return advancesProvider().hasValue() || advancesProvider().hasError(); }));
        QCoreApplication::processEvents();
        QVERIFY(!card->findChild<AdvancesCardView *>());
        auto *error = card->findChild<ErrorLine *>("advancesError");
        QCOMPARE(error != nullptr, failure);
        if (!failure) {
            // Not even a title or an empty frame may be left behind when the right is missing.
            QVERIFY(!card->findChild<QLabel *>());
            return;
        }
        QVERIFY(error->isVisibleTo(card));
        QCOMPARE(card->findChild<TitledCard *>()->title(), QStringLiteral("Авансы"));
        t.backend.on("GET", "/api/advances", 200, parse(kAdvances));
        // The card must recover in place: the answer is corrected first, and then the signal
        // stands in for a press on the retry control.
        Q_EMIT error->retry();
        QTRY_VERIFY(card->findChild<AdvancesCardView *>());
    }

    // One failed read does not hide the home's card until the next poll:
    // the provider tries again while the card watches it.
    void advancesCardComesBackAfterAFailedRead()
    {
        TestScope t;
        t.signIn(QStringLiteral("OWNER"));
        int reads = 0;
        t.backend.onHandler("GET", "/api/advances", [&reads](const FakeBackend::Request &) {
            FakeBackend::Answer a;
            // Only the first read fails. The counter is raised as it is compared, so it also tells
            // how many reads there were.
            if (reads++ == 0) {
                a.status = 500;
                a.body = FakeBackend::encode(QJsonObject{{"message", "Сбой"}});
            } else {
                a.body = QByteArray(kAdvances);
            }
            return a;
        });
        Page page;
        auto *card = new AdvancesCard(&page.host);
        card->show();
        // Waits for a value only. The provider passes through an error first, and a wait that also
        // accepted errors would end there. Nothing in the test asks for the second read; it has to
        // come from the provider.
        QVERIFY(waitUntil([] { return advancesProvider().hasValue(); }));
        QVERIFY(reads >= 2);
        QTRY_VERIFY(card->findChild<AdvancesCardView *>());
    }

    void giveChips()
    {
        TestScope t;
        Advances a = advances();
        // The starting state can be read from the sheet without opening it on a page.
        GiveAdvanceSheet with(a);
        QVERIFY(with.findChild<QWidget *>("advDrawer"));
        QCOMPARE(with.draft().method, QStringLiteral("DRAWER"));
        // The note follows the chosen source: for the drawer it says that the advance will be
        // recorded as an expense of that shift.
        QVERIFY(with.noteText().startsWith(QStringLiteral("Из кассы смены №42 — запишется расходом кассы «Аванс». ")));
        // The first sheet has already been built from its answer. Taking the drawer away affects
        // only the second sheet, which must offer cash instead and start from it.
        a.drawer.reset();
        GiveAdvanceSheet without(a);
        QVERIFY(!without.findChild<QWidget *>("advDrawer"));
        QVERIFY(without.findChild<QWidget *>("advCash"));
        QCOMPARE(without.draft().method, QStringLiteral("CASH"));
        QVERIFY(without.noteText().startsWith(QStringLiteral("Когда сотрудник")));
    }

    // The switch posts at once and keeps its value when that fails; the
    // write-off toasts what is left.
    void manageAdvance()
    {
        TestScope t;
        t.signIn(QStringLiteral("OWNER"));
        // The switch fails at first and is scripted anew further down, so one sheet goes through
        // both outcomes.
        t.backend.on("POST", "/api/advances/auto", 500, parse(R"({"message":"сбой"})"));
        t.backend.on("POST", "/api/advances/hold", 200, parse(R"({"left":7000})"));
        t.backend.on("GET", "/api/advances", 200, parse(kAdvances));
        t.backend.on("GET", "/api/wages", 200, parse(kWages));
        t.backend.on("GET", "/api/shift/current", 200, QJsonObject{});
        Page page;
        ::manageAdvance(&page.host, advances().open.first());
        ManageAdvanceSheet *sheet = nullptr;
        QTRY_VERIFY((sheet = page.sheet<ManageAdvanceSheet>()));
        auto *toggle = child<WrapCheck>(sheet, "advAutoToggle");
        // The answer has no "auto" for this employee, which means automatic deduction is on.
        QVERIFY(toggle->isChecked());
        toggle->click();
        QTRY_VERIFY(Toast::current(&page.host) && Toast::current(&page.host)->text() == QStringLiteral("сбой"));
        // The click asked for off, but the back end refused, so the switch must show the value
        // that still holds there.
        QVERIFY(toggle->isChecked());
        // The request carries the value asked for, not the one shown before the click.
        QCOMPARE(t.backend.sent("POST", "/api/advances/auto").first().json().toObject(),
                 parse(R"({"employeeId":4,"auto":false})"));
        t.backend.on("POST", "/api/advances/auto", 200, QJsonObject{});
        toggle->click();
        // The value changes only once the answer arrives, so it is waited for; the switch must
        // then agree with it.
        QTRY_VERIFY(!sheet->autoOn());
        QVERIFY(!toggle->isChecked());

        auto *amount = child<QLineEdit>(sheet, "advHoldAmount");
        // The amount is filled in with the smaller of the debt, 10000, and the wage of 3000 it
        // would be taken from.
        QCOMPARE(amount->text(), QStringLiteral("3 000"));
        // One tenge over the wage is refused, although the debt itself is larger.
        amount->setText(QStringLiteral("3001"));
        sheet->submit();
        QTRY_VERIFY(sheet->error());
        QCOMPARE(*sheet->error(), QStringLiteral("Больше ₸\u00A03\u00A0000 списать нельзя"));
        // Money returned is limited by the debt alone, so the amount becomes 10 000. Going back to
        // the wage brings 3 000 again and drops the 3001 typed before.
        child<QAbstractButton>(sheet, "advHoldReturned")->click();
        QCOMPARE(amount->text(), QStringLiteral("10 000"));
        child<QAbstractButton>(sheet, "advHoldWage_411")->click();
        QCOMPARE(amount->text(), QStringLiteral("3 000"));
        sheet->submit();
        QTRY_VERIFY(page.noSheet());
        // The write-off carries its key, so a repeat after a lost answer books once.
        QJsonObject hold = t.backend.sent("POST", "/api/advances/hold").first().json().toObject();
        // The key differs from run to run. Taking it out of the body checks that it is there and
        // lets the rest be compared exactly.
        QVERIFY(!hold.take(QStringLiteral("clientId")).toString().isEmpty());
        QCOMPARE(hold, parse(R"({"employeeId":4,"amount":3000,"how":"WAGE","wageId":411})"));
        // The 7000 left is the figure from the back end's answer.
        QCOMPARE(Toast::current(&page.host)->text(), QStringLiteral("Списано ₸\u00A03\u00A0000 · осталось ₸\u00A07\u00A0000"));
    }

    // The write-off's answer tells what is left only as a whole figure; any
    // other left leaves it untold, never cut to a whole one.
    void holdAnswer_data()
    {
        // The answers are kept as bytes because some of them are not JSON or hold a number that
        // would not survive being written from a JSON object.
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<std::optional<qint64>>("left");
        QTest::newRow("7000") << QByteArray(R"({"left":7000})") << std::optional<qint64>(7000);
        // Minus zero is still a whole number and means that nothing is left.
        QTest::newRow("-0") << QByteArray(R"({"left":-0})") << std::optional<qint64>(0);
        QTest::newRow("1500.5") << QByteArray(R"({"left":1500.5})") << std::optional<qint64>();
        // Cutting this to 0 would announce that the advance is settled, so it must stay unknown.
        QTest::newRow("-0.5") << QByteArray(R"({"left":-0.5})") << std::optional<qint64>();
        QTest::newRow("as text") << QByteArray(R"({"left":"7000"})") << std::optional<qint64>();
        // Past what the client reads exactly: booked all the same, left untold.
        QTest::newRow("past 2^53") << QByteArray(R"({"left":9007199254740993})") << std::optional<qint64>();
        // The status says the write-off was accepted. An unreadable body must not turn that into a
        // failure, or the user would be led to write it off again.
        QTest::newRow("not JSON") << QByteArray("<html>ok</html>") << std::optional<qint64>();
    }
    void holdAnswer()
    {
        QFETCH(QByteArray, answer);
        QFETCH(std::optional<qint64>, left);
        TestScope t;
        t.signIn(QStringLiteral("OWNER"));
        // Sends the bytes exactly as given, with no JSON object in between that could change them.
        t.backend.onRaw("POST", "/api/advances/hold", 200, answer);
        HoldDraft draft;
        draft.employeeId = 4;
        draft.how = QStringLiteral("RETURNED");
        draft.amount = QStringLiteral("1000");
        // Runs the event loop until the coroutine ends and throws on whatever it threw, so an
        // answer that made the request fail would fail the row.
        QCOMPARE(QCoro::waitFor(postAdvanceHold(draft)), left);
    }

    // The history opened from the advances card stays when cancelling an
    // employee's only open advance makes the card anew, and shows that
    // advance cancelled.
    void historyOutlivesItsCard()
    {
        TestScope t;
        t.signIn(QStringLiteral("OWNER"));
        t.backend.on("GET", "/api/advances", 200, parse(kAdvances));
        t.backend.on("GET", "/api/wages", 200, parse(kWages));
        t.backend.on("GET", "/api/shift/current", 200, QJsonObject{});
        t.backend.on("POST", "/api/advances/8/cancel", 200, QJsonObject{});
        Page page;
        SheetHost::markPage(&page.host);
        auto *card = new AdvancesCard(&page.host);
        card->show();
        AdvancesCardView *view = nullptr;
        QTRY_VERIFY((view = card->findChild<AdvancesCardView *>()));
        // A QPointer turns null when its object is deleted. That is how the test sees that the
        // card really built a new view; a plain pointer would be left dangling.
        const QPointer<AdvancesCardView> first(view);
        // The history is opened from a button inside the view that will be deleted, so it must not
        // depend on that view for its life.
        view->findChild<Btn *>("advancesHistory")->click();
        AdvancesHistory *history = nullptr;
        QTRY_VERIFY((history = page.sheet<AdvancesHistory>()));
        QTRY_VERIFY(history->findChild<QWidget *>("advCancel_8"));
        history->findChild<Btn *>("advCancel_8")->click();
        CancelAdvanceSheet *cancel = nullptr;
        QTRY_VERIFY((cancel = page.sheet<CancelAdvanceSheet>()));

        // Ержан's only open advance goes: one open advance is left.
        QJsonObject after = parse(kAdvances);
        // JSON objects and arrays are values: each change is made on a copy, which must be put
        // back into its parent to count.
        after.insert("open", QJsonArray{after.value("open").toArray().at(0)});
        QJsonArray list = after.value("history").toArray();
        QJsonObject cancelled = list[0].toObject();
        cancelled.insert("cancelled", QJsonObject{{"by", "Айдар"}, {"at", "2026-05-05T05:00:00Z"}, {"reason", "ошибка"}});
        list[0] = cancelled;
        after.insert("history", list);
        // The new answer has to be in place before the cancellation is sent, because its success
        // makes the advances be read again.
        t.backend.on("GET", "/api/advances", 200, after);
        child<QLineEdit>(cancel, "advCancelReason")->setText(QStringLiteral("выдал по ошибке"));
        cancel->submit();
        QTRY_VERIFY(!page.sheet<CancelAdvanceSheet>());
        // Only now is it certain that the view which opened the history has gone. The card's view
        // is therefore searched for again below.
        QTRY_VERIFY(!first);
        QTRY_COMPARE(card->findChild<AdvancesCardView *>()->title(), QStringLiteral("Авансы · 1"));
        // It must be the very same history sheet, not a new one opened in its place.
        QCOMPARE(page.sheet<AdvancesHistory>(), history);
        QTRY_VERIFY(!history->findChild<QWidget *>("advCancel_8"));
        QCOMPARE(history->findChild<QWidget *>("advHist_8")->findChild<QLabel *>("advHistState")->text(),
                 QStringLiteral("отменён"));
    }

    // "Отменить" only on an advance nothing was written off from; the
    // history follows the advances while open.
    void historyAndCancel()
    {
        TestScope t;
        t.signIn(QStringLiteral("OWNER"));
        t.backend.on("GET", "/api/advances", 200, parse(kAdvances));
        t.backend.on("GET", "/api/wages", 200, parse(kWages));
        t.backend.on("GET", "/api/shift/current", 200, QJsonObject{});
        t.backend.on("POST", "/api/advances/8/cancel", 200, QJsonObject{});
        Page page;
        advancesHistory(&page.host);
        AdvancesHistory *history = nullptr;
        QTRY_VERIFY((history = page.sheet<AdvancesHistory>()));
        // The sheet opens before its data is there: no card has read the advances in this test, so
        // the history has to load them itself.
        QTRY_VERIFY(history->findChild<QWidget *>("advHist_8"));
        // Entry 8 still owes its full 5000 and is not cancelled, so it is the only one of the
        // three that can be cancelled. The cancelled entry stays in the list.
        QVERIFY(history->findChild<QWidget *>("advCancel_8"));
        QVERIFY(!history->findChild<QWidget *>("advCancel_7")); // written off in part
        QVERIFY(!history->findChild<QWidget *>("advCancel_6")); // cancelled
        QVERIFY(history->findChild<QWidget *>("advHist_6"));
        history->findChild<Btn *>("advCancel_8")->click();
        CancelAdvanceSheet *cancel = nullptr;
        QTRY_VERIFY((cancel = page.sheet<CancelAdvanceSheet>()));
        // Two letters are too few for a reason, so the sheet refuses without sending.
        child<QLineEdit>(cancel, "advCancelReason")->setText(QStringLiteral("no"));
        cancel->submit();
        QTRY_VERIFY(cancel->error());
        QCOMPARE(*cancel->error(), QStringLiteral("Напишите причину"));
        QJsonObject after = parse(kAdvances);
        QJsonArray list = after.value("history").toArray();
        QJsonObject first = list[0].toObject();
        first.insert("cancelled", QJsonObject{{"by", "Айдар"}, {"at", "2026-05-05T05:00:00Z"}, {"reason", "ошибка"}});
        list[0] = first;
        after.insert("history", list);
        // Scripted before the second press, because the reading that follows a success must
        // already find the advance cancelled.
        t.backend.on("GET", "/api/advances", 200, after);
        child<QLineEdit>(cancel, "advCancelReason")->setText(QStringLiteral("выдал по ошибке"));
        cancel->submit();
        QTRY_VERIFY(!page.sheet<CancelAdvanceSheet>());
        // The first recorded request has the full reason, so the refused press sent nothing. The
        // advance is named by the path, and the body holds only the reason and a key, which is
        // taken out before the comparison.
        QJsonObject cancelled = t.backend.sent("POST", "/api/advances/8/cancel").first().json().toObject();
        QVERIFY(!cancelled.take(QStringLiteral("clientId")).toString().isEmpty());
        QCOMPARE(cancelled, parse(R"({"reason":"выдал по ошибке"})"));
        // Still open, the history shows the advance as cancelled.
        QTRY_VERIFY(!history->findChild<QWidget *>("advCancel_8"));
        QVERIFY(page.sheet<AdvancesHistory>());
    }
};

// Unlike the test of the rules, this one needs a full application object, because it creates
// widgets.
QTEST_MAIN(TestWagesBlocks)
#include "tst_wages_blocks.moc"
