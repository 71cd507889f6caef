// The Orvo Bank moves sheet against a scripted back end: each kind's rules
// in order, its body and its toast; the wallets each drop-down offers; the
// transfer's preview and the reconciled wallet's balance; the clientId kept
// across a lost answer and renewed after a booked move; and the take-out
// advice: one question after quick typing, no box for an empty amount or a
// move between club wallets, an old answer dropped, a dead back end keeping
// the last advice, and the texts of each answer.

#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QTest>

#include "core/data/orvobank.h"
#include "core/errors.h"
#include "core/formats.h"
#include "screens/orvobank/ob_move_sheet.h"
#include "screens/orvobank/ob_overview.h"
#include "screens/orvobank/ob_parts.h"
#include "screens/orvobank/orvobank_screen.h"
#include "support/poll_beat.h"
#include "support/sheet_page.h"
#include "support/test_scope.h"
#include "widgets/btn.h"
#include "widgets/form_fields.h"
#include "widgets/money_field.h"
#include "widgets/toast.h"

namespace {

// Text that is not valid JSON, or whose top level is no object, comes back as an empty object
// without an error, so a typo in a scripted answer shows up later as missing fields.
QJsonObject parse(const char *json) { return QJsonDocument::fromJson(json).object(); }

// The tests below count on these balances: kaspi 1 200 000 is the limit for the «столько не взять»
// warning, personal 140 000 and clubcash 525 000 appear in the preview and balance lines, and
// freedom must stay 0. Change a figure here and the expected texts have to change with it.
const char *kState = R"({"started":true,"since":"2026-03-01T04:00:00Z","today":"2026-03-31","debts":0,
  "balances":{"cash":62000,"clubcash":525000,"kaspi":1200000,"freedom":0,"bed":350000,"personal":140000,"transit":{}},
  "flow":{"CASH":{},"BANK":{},"POS":{},"FREEDOM":{}},"wallet":{"kaspi":{},"clubcash":{},"freedom":{}},"lastRec":{}})";

// Tests append the typed amount, so each amount is a request of its own to the back end; the bare
// prefix also serves to count questions about whatever amount.
const QString kAdvice = QStringLiteral("/api/orvobank/advice?amount=");

// The two unknown payments add the second line to the advice text; answers without that field show
// none.
QJsonObject okAdvice() { return parse(R"({"ok":true,"safe":80000,"unknown":2})"); }
// Seven in the morning UTC is still 5 April from seven hours behind UTC to fourteen ahead, so the
// expected "05.04" does not hang on the machine's time zone.
QJsonObject shortAdvice()
{
    return parse(R"({"ok":false,"safe":80000,"shortage":{"at":"2026-04-05T07:00:00Z","gap":40000,"title":"Аренда"}})");
}

// Searches the whole tree below the widget and gives null when nothing has that type and name.
// Most callers use the result at once; offered() is the one that checks it, as some kinds have no
// such box.
template <class T>
T *child(QWidget *in, const QString &name)
{
    return in->findChild<T *>(name);
}

// One signed-in owner with the screen open, built afresh by each test that needs a sheet. Members
// are destroyed in reverse order, so the page with its widgets goes before the scope and back end
// they talk to. The two pointers own nothing, and sheet is null until open() or a test sets it.
struct Sheet {
    TestScope t;
    SheetPage page;
    OrvoBankScreen *screen = nullptr;
    ObMoveSheet *sheet = nullptr;

    // The answers are scripted before the screen is created, so its first read already finds them;
    // the feed is an empty list because no test here looks at it.
    Sheet()
    {
        t.signIn(QStringLiteral("OWNER"));
        t.backend.on("GET", "/api/orvobank", 200, parse(kState));
        t.backend.on("GET", "/api/orvobank/feed", 200, QJsonObject{{"list", QJsonArray{}}});
        screen = new OrvoBankScreen({}, &page.host);
        screen->resize(page.host.size());
        screen->show();
    }
    // Waits for the overview first, as it appears only once the state has been read. The sheet
    // pointer is set inside the wait, so on true it points to the open sheet. When reopening, wait
    // for noSheet() first, or the search could find the sheet that is still closing.
    bool open(const QString &kind, const QString &wallet = {})
    {
        if (!waitUntil([&] { return screen->overview(); }))
            return false;
        screen->openMove(kind, wallet);
        return waitUntil([&] { return (sheet = page.sheet<ObMoveSheet>()); });
    }
    // setCurrentIndex alone does not emit activated, which Qt keeps for a choice made by the user,
    // so it is emitted by hand to reach handlers listening for that. A wallet the box does not
    // offer gives index -1 and clears the selection.
    void pick(const QString &box, const QString &wallet)
    {
        auto *b = child<QComboBox>(sheet, box);
        const int i = b->findData(wallet);
        b->setCurrentIndex(i);
        Q_EMIT b->activated(i);
    }
    // Everything is selected first so the new figure replaces the old one. Keys go in one at a
    // time, so "5000" passes through 5, 50 and 500, and the sheet reacts to each. An empty amount
    // needs the Backspace, since keyClicks with an empty string sends nothing.
    void type(const QString &amount)
    {
        auto *f = child<MoneyField>(sheet, "obAmount");
        f->setFocus();
        f->selectAll();
        if (amount.isEmpty())
            QTest::keyClick(f, Qt::Key_Backspace);
        else
            QTest::keyClicks(f, amount);
    }
    // Gives the wallet keys in the order shown. A box that does not exist and a box without items
    // both give an empty list, which is how the tests see that a kind has no such drop-down.
    QStringList offered(const QString &box) const
    {
        QStringList out;
        if (auto *b = child<QComboBox>(sheet, box))
            for (int i = 0; i < b->count(); ++i)
                out << b->itemData(i).toString();
        return out;
    }
    // No toast on screen reads as an empty string, so a test can wait for a text or check for
    // silence with the same call. The cast is needed because Toast::current takes a non-const
    // widget while this method is const.
    QString toast() const
    {
        Toast *t = Toast::current(const_cast<QWidget *>(&page.host));
        return t ? t->text() : QString();
    }
    ObAdviceBox *box() const { return child<ObAdviceBox>(sheet, "obAdvice"); }
};

} // namespace

// The first tests call the rule functions directly, without a screen, save for the over-balance
// check, which opens a sheet. The later ones drive a real sheet through its fields and look at
// what reached the back end. Since each row of a data-driven test builds its own Sheet, no
// scripted answer or typed text carries over.
class TestOrvoBankMoves : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { startScopesStill(); }

    // ---- pure rules ----

    void checks_data()
    {
        // An empty from or to keeps the wallet the move opened with, and an empty refusal means
        // the move passes.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("refusal");
        // This row breaks two rules at once, no amount and the same wallet on both sides;
        // expecting the amount's message fixes the order of the checks.
        QTest::newRow("transfer, empty amount first") << "transfer" << "" << "" << "kaspi" << "kaspi" << "Впишите сумму";
        QTest::newRow("transfer, same wallet") << "transfer" << "500" << "" << "kaspi" << "kaspi"
                                               << "Выберите разные кошельки";
        QTest::newRow("transfer, empty note passes") << "transfer" << "500" << "" << "kaspi" << "personal" << "";
        // Blanks alone do not count as a note. The amount is fine here, so the note's rule is the
        // one that answers.
        QTest::newRow("expense, blanks for a note") << "expense" << "500" << "   " << "kaspi" << "" << "Напишите, на что";
        QTest::newRow("expense, amount before note") << "expense" << "" << "" << "kaspi" << "" << "Впишите сумму";
        // Zero is refused for an income just as an empty field is, while a reconciliation takes
        // zero below, because a wallet can really be empty; there only an empty field is refused.
        QTest::newRow("income, zero") << "income" << "0" << "" << "" << "kaspi" << "Впишите сумму";
        QTest::newRow("income passes") << "income" << "1" << "" << "" << "clubcash" << "";
        QTest::newRow("reconcile, empty") << "reconcile" << "" << "" << "" << "" << "Впишите, сколько на самом деле";
        QTest::newRow("reconcile, zero is a balance") << "reconcile" << "0" << "" << "" << "" << "";
    }
    void checks()
    {
        QFETCH(QString, kind);
        QFETCH(QString, amount);
        QFETCH(QString, note);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, refusal);
        ObMove m = ObMove::opened(kind);
        m.amountText = amount;
        m.note = note;
        if (!from.isEmpty())
            m.from = from;
        if (!to.isEmpty())
            m.to = to;
        const auto refused = obMoveCheck(m);
        // A null QString equals an empty one, so a move that passes matches the rows with an empty
        // refusal.
        QCOMPARE(refused ? refused->text : QString(), refusal);
    }

    void bodies_data()
    {
        QTest::addColumn<QString>("kind");
        // Keys stand in alphabetical order because QJsonObject::keys() returns them sorted. The
        // whole list is compared, so an extra key fails as well as a missing one: an income must
        // not send from, nor an expense to.
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("transfer") << "transfer" << QStringList{"amount", "clientId", "from", "kind", "note", "to"};
        QTest::newRow("income") << "income" << QStringList{"amount", "clientId", "kind", "note", "to"};
        QTest::newRow("expense") << "expense" << QStringList{"amount", "clientId", "from", "kind", "note"};
        QTest::newRow("reconcile") << "reconcile" << QStringList{"actual", "clientId", "kind", "note", "wallet"};
    }
    void bodies()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, keys);
        // Only the reconciliation names its wallet; the others open with none, so the checks at
        // the end also pin the defaults, kaspi for an income's destination and personal for a
        // transfer's.
        ObMove m = ObMove::opened(kind, kind == "reconcile" ? QStringLiteral("clubcash") : QString());
        m.amountText = QStringLiteral("12 500");
        m.note = QStringLiteral("  по выписке ");
        const QJsonObject body = obMoveBody(m);
        QCOMPARE(body.keys(), keys);
        QCOMPARE(body["kind"].toString(), kind);
        QCOMPARE(body["note"].toString(), QStringLiteral("по выписке"));
        QCOMPARE(body["clientId"].toString().size(), 16);
        // The grouped text "12 500" must go out as the number 12500. toInteger() gives 0 for a
        // string, so an amount sent as text would fail here. A reconciliation carries its figure
        // as actual, not as amount.
        QCOMPARE(body[kind == "reconcile" ? "actual" : "amount"].toInteger(), 12'500);
        if (kind == "reconcile")
            QCOMPARE(body["wallet"].toString(), QStringLiteral("clubcash"));
        if (kind == "income")
            QCOMPARE(body["to"].toString(), QStringLiteral("kaspi"));
        if (kind == "transfer")
            QCOMPARE(body["to"].toString(), QStringLiteral("personal"));
    }

    void done_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<qint64>("difference");
        QTest::addColumn<QString>("text");
        QTest::newRow("transfer") << "transfer" << qint64(0) << "Записано";
        QTest::newRow("reconcile matches") << "reconcile" << qint64(0) << "Сверка: сходится";
        // For a surplus the plus sign stands in the toast's own text; for a shortfall the minus
        // comes from money() itself, so the next row has no sign before it.
        QTest::newRow("reconcile more") << "reconcile" << qint64(500) << "Сверка: разница +" + money(qint64(500));
        QTest::newRow("reconcile less") << "reconcile" << qint64(-500) << "Сверка: разница " + money(qint64(-500));
    }
    void done()
    {
        QFETCH(QString, kind);
        QFETCH(qint64, difference);
        QFETCH(QString, text);
        QCOMPARE(obMoveDone(kind, difference), text);
    }

    void adviceAsks_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("asks");
        // Together the rows give the rule: a question is due when there is an amount and the money
        // leaves kaspi, clubcash or freedom for personal, for bed or for an expense. Moves between
        // club wallets, money coming in and reconciliations ask nothing.
        QTest::newRow("kaspi to himself") << "transfer" << "kaspi" << "personal" << "5000" << true;
        // The source here is freedom, which counts as a club wallet, while bed does not: moving
        // money there asks, and an expense paid from bed further down does not.
        QTest::newRow("kaspi to the bed") << "transfer" << "freedom" << "bed" << "5000" << true;
        QTest::newRow("kaspi to clubcash") << "transfer" << "kaspi" << "clubcash" << "5000" << false;
        QTest::newRow("from his own") << "transfer" << "personal" << "kaspi" << "5000" << false;
        QTest::newRow("no amount") << "transfer" << "kaspi" << "personal" << "" << false;
        QTest::newRow("expense from the club") << "expense" << "clubcash" << "" << "5000" << true;
        QTest::newRow("expense from the bed") << "expense" << "bed" << "" << "5000" << false;
        QTest::newRow("income") << "income" << "" << "personal" << "5000" << false;
        QTest::newRow("reconcile") << "reconcile" << "" << "" << "5000" << false;
    }
    void adviceAsks()
    {
        QFETCH(QString, kind);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, amount);
        QFETCH(bool, asks);
        ObMove m = ObMove::opened(kind);
        if (!from.isEmpty())
            m.from = from;
        if (!to.isEmpty())
            m.to = to;
        m.amountText = amount;
        QCOMPARE(obAdviceAsks(m), asks);
    }

    void adviceTexts_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<QString>("text");
        const QString safe = money(qint64(80000));
        const QString tail = "\nУ 2 ежемесячных платежей нет суммы — впишите в «Ежемесячных», иначе расчёт неполный.";
        QTest::newRow("ok, two unknown") << okAdvice()
                                         << "✓ Можно. На все платежи ближайших 35 дней хватит. Безопасно взять до " + safe
                                                + "." + tail;
        // A shortage that is no object is read as no shortage, so an answer that is not ok falls
        // back to the text about going over the safe amount.
        QTest::newRow("over safe") << parse(R"({"ok":false,"safe":80000,"shortage":5})")
                                   << "⚠ Больше безопасного (" + safe
                                          + "): платежи покроются, но тронете запас и отложенное в конверты.";
        // The 120 000 is the amount the test passes in, not a part of the answer; the date, the
        // gap and the title come from the shortage.
        QTest::newRow("short") << shortAdvice()
                               << "⚠ Если взять " + money(qint64(120000)) + ", то 05.04 не хватит " + money(qint64(40000))
                                      + " на платёж «Аренда». Безопасно — до " + safe + ".";
        // Only a real JSON true counts as ok. The string "true" reads as false, so a malformed
        // answer leans to the warning and never to «Можно».
        QTest::newRow("ok as text is not ok") << parse(R"({"ok":"true","safe":80000})")
                                              << "⚠ Больше безопасного (" + safe
                                                     + "): платежи покроются, но тронете запас и отложенное в конверты.";
    }
    void adviceTexts()
    {
        QFETCH(QJsonObject, answer);
        QFETCH(QString, text);
        QCOMPARE(obAdviceText(120000, ObAdvice::fromJson(answer)), text);
    }

    // An advice whose figure is no whole number is no advice: never a "safe
    // to take ₸ 0" (the sheet keeps the advice it showed).
    void adviceFiguresStrict_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        QTest::newRow("safe as text") << parse(R"({"ok":"true","safe":"много"})");
        QTest::newRow("safe with a fraction") << parse(R"({"ok":true,"safe":100.5})");
        // The check reaches into the shortage too: a gap that is text makes the whole answer fail,
        // even though safe is a proper number.
        QTest::newRow("gap as text") << parse(R"({"ok":false,"safe":0,"shortage":{"at":"2025-04-05","gap":"x"}})");
        QTest::newRow("unknown with a fraction") << parse(R"({"ok":true,"safe":0,"unknown":1.5})");
    }
    void adviceFiguresStrict()
    {
        QFETCH(QJsonObject, answer);
        // The exception comes from fromJson itself, so a caller has to catch it to keep what it
        // showed before. A missing unknown is no error, as the rows without it in adviceTexts
        // show; a figure that is present but not whole is.
        QVERIFY_THROWS_EXCEPTION(TypeError, ObAdvice::fromJson(answer));
    }

    // The safe amount offered for money taken from a wallet never passes
    // what that wallet holds.
    void adviceOffersNoMoreThanTheWalletHolds_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<qint64>("holds");
        QTest::addColumn<QString>("safe");
        const QJsonObject shortOf = parse(R"({"ok":false,"safe":2066167,
            "shortage":{"at":"2026-04-05T07:00:00Z","gap":40000,"title":"Аренда"}})");
        // The text offers the smaller of the safe amount and the balance: 1 500 000 held against 2
        // 066 167 safe gives 1 500 000, and 3 000 000 held gives 2 066 167.
        QTest::newRow("short, the wallet holds less than safe") << shortOf << qint64(1500000) << money(qint64(1500000));
        QTest::newRow("short, the wallet holds more") << shortOf << qint64(3000000) << money(qint64(2066167));
        QTest::newRow("ok, the wallet holds less") << parse(R"({"ok":true,"safe":2066167})") << qint64(900000)
                                                   << money(qint64(900000));
        // A balance below zero offers 0, not a negative sum.
        QTest::newRow("an empty wallet") << shortOf << qint64(-5000) << money(qint64(0));
    }
    void adviceOffersNoMoreThanTheWalletHolds()
    {
        QFETCH(QJsonObject, answer);
        QFETCH(qint64, holds);
        QFETCH(QString, safe);
        const QString text = obAdviceText(120000, ObAdvice::fromJson(answer), holds);
        // The word before the figure and the full stop after it pin the whole number, so a longer
        // figure that merely contains the expected digits does not match.
        QVERIFY2(text.contains(QStringLiteral("до ") + safe + QLatin1Char('.')), qPrintable(text));
        // Where the balance is the limit, the uncapped figure must not turn up elsewhere in the
        // text either.
        if (safe != money(qint64(2066167)))
            QVERIFY(!text.contains(money(qint64(2066167))));
    }

    // A transfer or an expense past what its wallet holds says so at once,
    // in the words the save is refused with, and asks no advice.
    void takingMoreThanTheWalletHoldsWarnsAtOnce_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("warned");
        QTest::newRow("transfer past Kaspi") << ObMoveKind::transfer << "3000000" << true;
        QTest::newRow("transfer of all Kaspi holds") << ObMoveKind::transfer << "1200000" << false;
        QTest::newRow("expense past Kaspi") << ObMoveKind::expense << "3000000" << true;
        // The edge is exact: 1 200 001 is warned about, while 1 200 000, all that the wallet
        // holds, passes in the row for the transfer.
        QTest::newRow("expense one tenge past") << ObMoveKind::expense << "1200001" << true;
        QTest::newRow("expense within") << ObMoveKind::expense << "5000" << false;
    }
    void takingMoreThanTheWalletHoldsWarnsAtOnce()
    {
        QFETCH(QString, kind);
        QFETCH(QString, typed);
        QFETCH(bool, warned);
        Sheet s;
        // The answer is scripted for the warned rows too, so a question sent by mistake would get
        // a usable reply. Its safe amount is above the 1 200 000 in Kaspi, which lets the last
        // checks see the cap at work.
        s.t.backend.on("GET", kAdvice + typed, 200, parse(R"({"ok":false,"safe":2066167})"));
        QVERIFY(s.open(kind));
        s.type(typed);
        const QString words = QStringLiteral("В «Kaspi ИП» только ") + money(qint64(1200000)) + QStringLiteral(" — столько не взять");
        QCOMPARE(s.sheet->shortLine(), warned ? words : QString());
        // Typing 3000000 passes through 300000, which Kaspi can cover and which starts the wait;
        // the last digit takes it past the balance and has to stop the timer again, not just leave
        // it unstarted.
        QCOMPARE(s.sheet->askTimer().isActive(), !warned);
        if (warned) {
            QVERIFY(!s.box()->isVisible());
            return;
        }
        QTRY_VERIFY(s.box()->isVisible());
        // Even the advice for an amount within offers no more than the wallet holds.
        QVERIFY(s.box()->text().contains(money(qint64(1200000))));
        QVERIFY(!s.box()->text().contains(money(qint64(2066167))));
    }

    // ---- the sheet ----

    void walletsOffered()
    {
        Sheet s;
        QVERIFY(s.open(ObMoveKind::income));
        // An income can go only to these three; freedom and bed are offered for transfers alone.
        QCOMPARE(s.offered("obTo"), (QStringList{"kaspi", "clubcash", "personal"}));
        QVERIFY(s.offered("obFrom").isEmpty());
        SheetHost::of(s.sheet)->dismiss();
        // The next open() searches for a sheet by type, so the old one must be gone before it
        // runs.
        QTRY_VERIFY(s.page.noSheet());
        QVERIFY(s.open(ObMoveKind::transfer));
        const QStringList all{"kaspi", "clubcash", "personal", "freedom", "bed"};
        QCOMPARE(s.offered("obFrom"), all);
        // Both boxes list all five wallets, so the same one can be picked twice; obMoveCheck
        // refuses that on submit, not the drop-downs.
        QCOMPARE(s.offered("obTo"), all);
        QCOMPARE(child<QComboBox>(s.sheet, "obTo")->currentData().toString(), QStringLiteral("personal"));
        SheetHost::of(s.sheet)->dismiss();
        QTRY_VERIFY(s.page.noSheet());
        QVERIFY(s.open(ObMoveKind::expense));
        QVERIFY(s.offered("obTo").isEmpty());
        QCOMPARE(child<FloatingField>(s.sheet, "obNote")->label(), QStringLiteral("На что *"));
    }

    // A figure the field refuses previews nothing and moves nothing.
    void refusedFigurePreviewsNothing_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("note");
        QTest::newRow("decimal comma") << "12 500,50" << "Сумма — целыми тенге";
        QTest::newRow("minus") << "-5" << "Сумма — без знака";
        QTest::newRow("twenty digits") << "99999999999999999999" << "Слишком большое число";
        QTest::newRow("letters") << "12a" << "Только цифры";
        // A point followed by four digits is no thousands group, so the text is refused as a
        // fraction and not read as 125 000.
        QTest::newRow("four digits after a point") << "12.5000" << "Сумма — целыми тенге";
    }
    void refusedFigurePreviewsNothing()
    {
        QFETCH(QString, typed);
        QFETCH(QString, note);
        Sheet s;
        QVERIFY(s.open(ObMoveKind::transfer));
        // The preview of an empty sheet is the baseline. Typing passes through valid beginnings,
        // such as 12 before "12a", so the preview has to come back to this text once the figure
        // turns bad.
        const QString untouched = s.sheet->preview();
        s.type(typed);
        QCOMPARE(s.sheet->preview(), untouched);
        QCOMPARE(s.sheet->move().amount(), qint64(0));
        s.sheet->submit();
        // The amount counts as 0 here, yet the message is the field's own note about what is wrong
        // with the figure, not «Впишите сумму».
        QCOMPARE(s.sheet->error().value_or(QString()), note);
        QCOMPARE(s.t.backend.count("POST", "/api/orvobank/moves"), 0);
    }

    void previewAndBalance()
    {
        Sheet s;
        QVERIFY(s.open(ObMoveKind::transfer));
        QCOMPARE(s.sheet->preview(), "Kaspi ИП: " + money(qint64(1200000)) + " · На себя: " + money(qint64(140000)));
        s.type("5000");
        // The amount leaves the first wallet and joins the second: 1 200 000 - 5 000 = 1 195 000
        // and 140 000 + 5 000 = 145 000. Without an amount, only the present balances stand there.
        QCOMPARE(s.sheet->preview(), "Kaspi ИП: " + money(qint64(1200000)) + " → станет " + money(qint64(1195000))
                                         + " · На себя: " + money(qint64(140000)) + " → станет " + money(qint64(145000)));
        SheetHost::of(s.sheet)->dismiss();
        QTRY_VERIFY(s.page.noSheet());

        // The put-aside cash's link opens its reconciliation.
        QTest::mouseClick(child<QLabel>(s.screen->overview()->tile("obW_clubcash"), "obTileLink"), Qt::LeftButton);
        QTRY_VERIFY((s.sheet = s.page.sheet<ObMoveSheet>()));
        QCOMPARE(s.sheet->move().kind, ObMoveKind::reconcile);
        QCOMPARE(child<QComboBox>(s.sheet, "obWallet")->currentData().toString(), QStringLiteral("clubcash"));
        QCOMPARE(s.sheet->balanceLine(), "По учёту Orvo Bank сейчас: " + money(qint64(525000)));
        // Picking another wallet in the open sheet must change the balance line at once; freedom
        // holds 0 in the scripted state.
        s.pick("obWallet", "freedom");
        QCOMPARE(s.sheet->balanceLine(), "По учёту Orvo Bank сейчас: " + money(qint64(0)));
    }

    // Each kind from its button: the post, the re-read, the toast, closed.
    void submits_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QJsonObject>("reply");
        QTest::addColumn<QString>("toast");
        // A name starting with obW_ is a wallet tile, whose link opens that wallet's
        // reconciliation; the others are buttons on the screen.
        QTest::newRow("transfer") << "ob_transfer" << "5000" << "" << QJsonObject{} << "Записано";
        QTest::newRow("income") << "ob_income" << "7000" << "вернули долг" << QJsonObject{} << "Записано";
        QTest::newRow("expense") << "ob_expense" << "3000" << "ремонт ПК" << QJsonObject{{"ok", true}} << "Записано";
        QTest::newRow("reconcile, even") << "obW_kaspi" << "0" << "" << QJsonObject{{"amount", 0}}
                                         << "Сверка: сходится";
        QTest::newRow("reconcile, short") << "obW_kaspi" << "1 199 500" << "" << QJsonObject{{"amount", -500}}
                                          << "Сверка: разница " + money(qint64(-500));
        // The toast reports the back end's difference and does not work one out: 10 typed against
        // 1 200 000 still reads «сходится» when the reply has no amount, and so does an amount
        // sent as text.
        QTest::newRow("reconcile, no amount in reply") << "obW_kaspi" << "10" << "" << QJsonObject{} << "Сверка: сходится";
        QTest::newRow("reconcile, amount as text in reply") << "obW_kaspi" << "10" << "" << QJsonObject{{"amount", "-500"}}
                                                            << "Сверка: сходится";
        // A difference that is no whole tenge is not shown cut to one: the move is booked, its difference untold.
        QTest::newRow("reconcile, amount 1500.5 in reply") << "obW_kaspi" << "10" << "" << QJsonObject{{"amount", 1500.5}}
                                                           << "Записано";
        QTest::newRow("reconcile, amount -0.5 in reply") << "obW_kaspi" << "10" << "" << QJsonObject{{"amount", -0.5}}
                                                         << "Записано";
    }
    void submits()
    {
        QFETCH(QString, button);
        QFETCH(QString, amount);
        QFETCH(QString, note);
        QFETCH(QJsonObject, reply);
        QFETCH(QString, toast);
        Sheet s;
        s.t.backend.on("POST", "/api/orvobank/moves", 200, reply);
        // The transfer row types 5000, which starts the wait for advice; with this script a
        // question that gets out before the sheet closes finds an answer.
        s.t.backend.on("GET", kAdvice + "5000", 200, okAdvice());
        QTRY_VERIFY(s.screen->overview());
        if (button.startsWith("obW_"))
            QTest::mouseClick(child<QLabel>(s.screen->overview()->tile(button), "obTileLink"), Qt::LeftButton);
        else
            child<Btn>(s.screen, button)->click();
        QTRY_VERIFY((s.sheet = s.page.sheet<ObMoveSheet>()));
        s.type(amount);
        child<FloatingField>(s.sheet, "obNote")->setText(note);
        // Counted just before the submit, so a higher count afterwards proves the state was read
        // again because of the move and not by the screen's first load.
        const int reads = s.t.backend.count("GET", "/api/orvobank");
        s.sheet->submit();
        QTRY_VERIFY(s.page.noSheet());
        QCOMPARE(s.t.backend.count("POST", "/api/orvobank/moves"), 1);
        QTRY_COMPARE(s.toast(), toast);
        QTRY_VERIFY(s.t.backend.count("GET", "/api/orvobank") > reads);
    }

    // A lost answer keeps the clientId (the repeat books once); a booked
    // move renews it.
    void clientIdKeptAcrossALostAnswer()
    {
        Sheet s;
        s.t.backend.never("POST", "/api/orvobank/moves");
        QVERIFY(s.open(ObMoveKind::income));
        s.type("7000");
        const QString first = s.sheet->move().clientId;
        QCOMPARE(first.size(), 16);
        // Only the post that is never answered runs under the short wait.
        s.t.api->setTimeoutMs(TestScope::kLostAnswerMs);
        s.sheet->submit();
        // The request has reached the back end before the error is awaited. That is the case that
        // matters: the move may be booked although the client never hears of it.
        QTRY_COMPARE(s.t.backend.count("POST", "/api/orvobank/moves"), 1);
        QTRY_VERIFY(s.sheet->error().has_value());
        QCOMPARE(*s.sheet->error(), ApiError::noConnectionText());
        QCOMPARE(s.sheet->move().clientId, first);
        // The normal wait is restored before the second try, or its answer could be cut off by the
        // short one.
        s.t.api->setTimeoutMs(TestTime::scaled(TestScope::kAnswerMs));
        s.t.backend.on("POST", "/api/orvobank/moves", 200, QJsonObject{});
        // The sheet closes after a booked move and may be deleted with it, so the last check looks
        // at the renewed clientId only if the object is still there.
        QPointer<ObMoveSheet> sheet(s.sheet);
        s.sheet->submit();
        QTRY_VERIFY(s.page.noSheet());
        const QList<FakeBackend::Request> sent = s.t.backend.sent("POST", "/api/orvobank/moves");
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent[0].json()["clientId"].toString(), first);
        QCOMPARE(sent[1].json()["clientId"].toString(), first);
        if (sheet)
            QVERIFY(sheet->move().clientId != first);
    }

    void localRefusalSendsNothing()
    {
        Sheet s;
        QVERIFY(s.open(ObMoveKind::transfer));
        s.pick("obTo", "kaspi");
        s.type("500");
        s.sheet->submit();
        QTRY_COMPARE(s.sheet->error(), std::optional<QString>(QStringLiteral("Выберите разные кошельки")));
        QCOMPARE(s.t.backend.count("POST", "/api/orvobank/moves"), 0);
    }

    // A refusal's message goes with the user's next change: another wallet
    // picked, or a figure the field itself refuses (whose own note then
    // speaks, never beside the old «Впишите сумму»).
    void staleMessageGoes_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("next");
        // The change is either the word wallet, meaning another destination is picked, or the text
        // to type. An empty next means the second press is expected to send the move.
        QTest::newRow("another wallet") << "500" << "Выберите разные кошельки" << "wallet" << "";
        QTest::newRow("a figure too long") << "" << "Впишите сумму" << "1234567890123" << "Слишком большое число";
        QTest::newRow("a sign") << "" << "Впишите сумму" << "-5" << "Сумма — без знака";
        // Both ends are still kaspi, so once the amount is in, the rule behind it speaks.
        QTest::newRow("an amount") << "" << "Впишите сумму" << "700" << "Выберите разные кошельки";
    }
    void staleMessageGoes()
    {
        QFETCH(QString, amount);
        QFETCH(QString, refusal);
        QFETCH(QString, change);
        QFETCH(QString, next);
        Sheet s;
        QVERIFY(s.open(ObMoveKind::transfer));
        s.pick("obTo", "kaspi");
        s.pick("obFrom", "kaspi");
        s.type(amount);
        s.sheet->submit();
        QTRY_COMPARE(s.sheet->error(), std::optional<QString>(refusal));
        if (change == QLatin1String("wallet"))
            s.pick("obTo", "clubcash");
        else
            s.type(change);
        // Checked right after the change, without waiting: the old message has to go in the same
        // step, not with the next submit.
        QVERIFY(!s.sheet->error());
        QVERIFY(!s.sheet->findChild<QLabel *>("sheetError"));
        // The next press says what is wrong now, or sends.
        if (next.isEmpty())
            s.t.backend.on("POST", "/api/orvobank/moves", 200, QJsonObject{{"ok", true}});
        s.sheet->submit();
        if (next.isEmpty()) {
            QTRY_COMPARE(s.t.backend.count("POST", "/api/orvobank/moves"), 1);
            return;
        }
        QTRY_COMPARE(s.sheet->error(), std::optional<QString>(next));
        QCOMPARE(s.t.backend.count("POST", "/api/orvobank/moves"), 0);
    }

    // ---- the advice in the sheet ----

    void quickTypingAsksOnce()
    {
        Sheet s;
        s.t.backend.on("GET", kAdvice + "5000", 200, okAdvice());
        QVERIFY(s.open(ObMoveKind::transfer));
        // Typed digit by digit: every keystroke starts the wait over, and
        // nothing is asked before the pause after the last one.
        s.type("5000");
        QVERIFY(s.sheet->askTimer().isActive());
        QVERIFY(!s.box()->isVisible());
        // The pause ends (as the wait running out would end it): one ask,
        // for what stands typed.
        QVERIFY(runOut(s.sheet->askTimer()));
        QVERIFY(!s.sheet->askTimer().isActive());
        QTRY_VERIFY(s.box()->isVisible());
        QCOMPARE(s.t.backend.count("GET", kAdvice + "5000"), 1);
        // Counts questions about every amount, so one sent for 5, 50 or 500 on the way to 5000
        // would show up too.
        int asked = 0;
        for (const auto &r : s.t.backend.requests)
            asked += r.path.startsWith(kAdvice);
        QCOMPARE(asked, 1);
        QVERIFY(s.box()->text().startsWith("✓ Можно."));
        QVERIFY(s.box()->text().contains("\nУ 2 ежемесячных платежей нет суммы"));
        QCOMPARE(s.box()->tone(), Tl::green);

        // Cleared: the box goes at once and nothing is asked.
        s.type("");
        QVERIFY(!s.box()->isVisible());
        QVERIFY(!s.sheet->askTimer().isActive());
    }

    void clubToClubNeverAsks()
    {
        Sheet s;
        QVERIFY(s.open(ObMoveKind::transfer));
        s.pick("obTo", "clubcash");
        s.type("5000");
        QVERIFY(!s.sheet->askTimer().isActive());
        QVERIFY(!s.box()->isVisible());
        // Back to himself: asked again after the pause.
        s.t.backend.on("GET", kAdvice + "5000", 200, shortAdvice());
        // The typed 5000 stays in the field; a change of wallet alone is enough to start the wait
        // over.
        s.pick("obTo", "personal");
        QVERIFY(s.sheet->askTimer().isActive());
        QTRY_VERIFY(s.box()->isVisible());
        QCOMPARE(s.box()->tone(), Tl::red);
        QVERIFY(s.sheet->adviceBad());
    }

    // An answer about what the sheet no longer holds is dropped.
    void lateAnswerDropped()
    {
        Sheet s;
        // The answer is held back for 600 ms to leave time to change the destination while the
        // question is under way.
        s.t.backend.delay("GET", kAdvice + "5000", 600, 200, shortAdvice());
        QVERIFY(s.open(ObMoveKind::transfer));
        // Heard from the start: on a slow machine the late answer can come
        // before the pick below.
        QSignalSpy answered(&s.t.backend, &FakeBackend::answered);
        s.type("5000");
        // The question must be out before the wallet changes; otherwise the pick would just stop
        // the wait and no late answer would exist to drop.
        QTRY_COMPARE(s.t.backend.count("GET", kAdvice + "5000"), 1);
        s.pick("obTo", "clubcash"); // no advice due now
        QVERIFY(!answered.isEmpty() || answered.wait(TestTime::waitMs()));
        // The answer has to be fully delivered and handled before the checks, or they would pass
        // merely because it had not arrived yet.
        s.t.drainAnswers();
        QCoreApplication::processEvents();
        QVERIFY(!s.box()->isVisible());
        QVERIFY(s.sheet->adviceText().isEmpty());
    }

    // A verdict about 5 000 is none about 50 000: it goes while the new ask
    // runs, and a failed ask brings none back. The failure itself is quiet.
    void noVerdictWhileAskingOrAfterAFailure()
    {
        Sheet s;
        s.t.backend.on("GET", kAdvice + "5000", 200, okAdvice());
        s.t.backend.on("GET", kAdvice + "50000", 503, parse(R"({"message":"нет"})"));
        QVERIFY(s.open(ObMoveKind::expense));
        s.type("5000");
        QTRY_VERIFY(s.box()->isVisible());
        // One more zero is added to the figure instead of calling type(), which would replace it
        // and pass through 5, 50 and 500 again.
        QTest::keyClicks(child<MoneyField>(s.sheet, "obAmount"), "0");
        QVERIFY(!s.box()->isVisible());
        QVERIFY(s.sheet->adviceText().isEmpty());
        QTRY_COMPARE(s.t.backend.count("GET", kAdvice + "50000"), 1);
        s.t.drainAnswers();
        QCoreApplication::processEvents();
        QVERIFY(!s.box()->isVisible());
        QVERIFY(s.sheet->adviceText().isEmpty());
        QVERIFY(!s.sheet->error());
        // A failed question leaves neither an error in the sheet nor a toast, since the advice is
        // only a hint and the move can still be sent.
        QVERIFY(s.toast().isEmpty());
        // Back to the amount asked before: asked again, the verdict returns.
        QTest::keyClick(child<MoneyField>(s.sheet, "obAmount"), Qt::Key_Backspace);
        QTRY_VERIFY(s.box()->isVisible());
        QCOMPARE(s.box()->tone(), Tl::green);
    }

    // Closed, the sheet asks nothing more.
    void closingStopsTheTimer()
    {
        Sheet s;
        QVERIFY(s.open(ObMoveKind::transfer));
        s.type("5000");
        QVERIFY(s.sheet->askTimer().isActive());
        QPointer<ObMoveSheet> sheet(s.sheet);
        SheetHost::of(s.sheet)->dismiss();
        // Asked straight after the dismissal, while the sheet may still be closing, and again once
        // it is gone. Either the object no longer exists or its timer has stopped; the guarded
        // pointer lets both count.
        QVERIFY(!sheet || !sheet->askTimer().isActive());
        QTRY_VERIFY(s.page.noSheet());
        QVERIFY(!sheet || !sheet->askTimer().isActive());
    }
};

QTEST_MAIN(TestOrvoBankMoves)
#include "tst_orvobank_moves.moc"
