// Orvo Bank of the demo club: its answers pass the app's readers and add up
// (every wallet with money, money on its way to Kaspi ИП and to the
// put-aside cash, the put-aside cash never reconciled, the credits' debts);
// only the director's roles reach it; a move changes the balances, the
// flow and the history once per clientId; a reconciliation answers its
// difference; the advice says ok, over safe and short; the restart and the
// start flip the accounting. And the director's walk: starts anew, takes
// Kaspi money for himself past a red advice, reconciles the put-aside cash,
// and the tiles follow.

#include <QComboBox>
#include <QJsonDocument>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>

#include "core/data/orvobank.h"
#include "core/formats.h"
#include "screens/orvobank/ob_move_sheet.h"
#include "screens/orvobank/ob_overview.h"
#include "screens/orvobank/ob_parts.h"
#include "screens/orvobank/ob_start.h"
#include "screens/orvobank/orvobank_screen.h"
#include "support/demo_call.h"
#include "support/demo_scope.h"
#include "support/sheet_page.h"
#include "support/toast_text.h"
#include "widgets/btn.h"
#include "widgets/form_fields.h"
#include "widgets/money_field.h"
#include "widgets/toast.h"

namespace {

ObState read(Api &api) { return ObState::fromJson(call(api, "GET", "/api/orvobank").body); }

QJsonObject transfer(const QString &clientId, qint64 amount)
{
    return {{"clientId", clientId}, {"kind", "transfer"}, {"note", ""}, {"amount", amount},
            {"from", "kaspi"}, {"to", "personal"}};
}

} // namespace

class TestOrvoBankDemo : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { startScopesStill(); }

    void sampleAddsUp()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(1));
        const ObState s = read(*demo.api);
        QVERIFY(s.started);
        for (const QString &w : {ObWallet::kaspi, ObWallet::clubcash, ObWallet::freedom, ObWallet::bed,
                                 ObWallet::personal, ObWallet::cash})
            QVERIFY2(s.balance(w) > 0, qPrintable(w));
        QVERIFY(s.inTransit(ObWallet::kaspi) > 0);
        QVERIFY(s.inTransit(ObWallet::clubcash) > 0);
        QVERIFY(s.lastRec.contains(ObWallet::kaspi));
        QVERIFY(!s.lastRec.contains(ObWallet::clubcash));
        QVERIFY(s.debts > 0);
        QCOMPARE(s.debts, call(*demo.api, "GET", "/api/credits").body["debts"].toInteger());
        QVERIFY(s.entries.size() > 60);
        QVERIFY(s.channel(ObChannel::pos).out > 0);
        QVERIFY(s.channel(ObChannel::bank).todayIn > 0);
        // The drawer is the running shift's expected cash.
        QCOMPARE(s.cashNow, call(*demo.api, "GET", "/api/shift/current").body["summary"]["expectedCash"].toInteger());
        QVERIFY(s.shiftOpen);
        const ObFeed feed = ObFeed::fromJson(call(*demo.api, "GET", "/api/orvobank/feed").body);
        QVERIFY(!feed.closed);
        QVERIFY(!feed.list.isEmpty());
    }

    // The warning a move sheet shows at once for more than a wallet holds is
    // the refusal its save gets, word for word; an expense is told the same.
    void shortWarningIsTheSaveRefusal_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("transfer") << ObMoveKind::transfer;
        QTest::newRow("expense") << ObMoveKind::expense;
    }
    void shortWarningIsTheSaveRefusal()
    {
        QFETCH(QString, kind);
        DemoScope demo;
        QVERIFY(demo.signIn(1));
        const ObState s = read(*demo.api);
        ObMove m = ObMove::opened(kind);
        m.note = QStringLiteral("ремонт");
        m.amountText = QString::number(s.balance(ObWallet::kaspi) + 1);
        const std::optional<QString> warned = obMoveShort(s, m);
        QVERIFY(warned);
        const Answer refused = call(*demo.api, "POST", "/api/orvobank/moves", obMoveBody(m));
        QCOMPARE(refused.status, 400);
        // Word for word; the back end groups digits with plain spaces.
        QCOMPARE(refused.message, QString(*warned).replace(QChar(0x00A0), QLatin1Char(' ')));
        // All it holds is no warning, and the save books it.
        m.amountText = QString::number(s.balance(ObWallet::kaspi));
        QVERIFY(!obMoveShort(s, m));
        QCOMPARE(call(*demo.api, "POST", "/api/orvobank/moves", obMoveBody(m)).status, 200);
    }

    void onlyTheDirectorsRoles_data()
    {
        QTest::addColumn<qint64>("employee");
        QTest::addColumn<int>("status");
        QTest::newRow("owner") << qint64(1) << 200;
        QTest::newRow("manager") << qint64(2) << 403;
        QTest::newRow("cashier") << qint64(4) << 403;
    }
    void onlyTheDirectorsRoles()
    {
        QFETCH(qint64, employee);
        QFETCH(int, status);
        DemoScope demo;
        QVERIFY(demo.signIn(employee));
        for (const char *path : {"/api/orvobank", "/api/orvobank/feed", "/api/orvobank/advice?amount=100"})
            QCOMPARE(call(*demo.api, "GET", path).status, status);
        const int posted = call(*demo.api, "POST", "/api/orvobank/moves", transfer(newClientId(), 100)).status;
        QCOMPARE(posted, status);
    }

    void moveBooksOncePerClientId()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(1));
        const ObState before = read(*demo.api);
        const QString id = newClientId();
        QCOMPARE(call(*demo.api, "POST", "/api/orvobank/moves", transfer(id, 10000)).status, 200);
        QCOMPARE(call(*demo.api, "POST", "/api/orvobank/moves", transfer(id, 10000)).status, 200);
        const ObState after = read(*demo.api);
        QCOMPARE(after.balance(ObWallet::kaspi), before.balance(ObWallet::kaspi) - 10000);
        QCOMPARE(after.balance(ObWallet::personal), before.balance(ObWallet::personal) + 10000);
        QCOMPARE(after.entries.size(), before.entries.size() + 2);
        QCOMPARE(after.walletFlow(ObWallet::kaspi).out, before.walletFlow(ObWallet::kaspi).out + 10000);
        QCOMPARE(after.entries.first().what, QStringLiteral("Перевод → На себя"));
        QCOMPARE(obTotal(after), obTotal(before) - 10000);
    }

    // An envelope takes no more than the club has free (its wallets as the
    // page adds them, less what the envelopes hold): past it, nothing is
    // put and «Можно взять» stays; all of it is taken. A take is not judged
    // by what is free.
    void envelopePutsWithinFree_data()
    {
        QTest::addColumn<qint64>("past"); // the put's amount beyond what is free
        QTest::addColumn<bool>("booked");
        QTest::newRow("all that is free") << qint64(0) << true;
        QTest::newRow("a tenge past it") << qint64(1) << false;
        QTest::newRow("ten million past it") << qint64(10'000'000) << false;
    }
    void envelopePutsWithinFree()
    {
        QFETCH(qint64, past);
        QFETCH(bool, booked);
        DemoScope demo;
        QVERIFY(demo.signIn(1));
        const ObState before = read(*demo.api);
        const qint64 free = obEnvFree(before);
        QVERIFY(free > 0);
        const QJsonObject put{{"clientId", newClientId()}, {"kind", "env"}, {"env", "Отпуск"}, {"amount", free + past}};
        const Answer a = call(*demo.api, "POST", "/api/orvobank/moves", put);
        const ObState after = read(*demo.api);
        if (booked) {
            QCOMPARE(a.status, 200);
            QCOMPARE(obEnvSum(after.envelopes), obEnvSum(before.envelopes) + free);
            QCOMPARE(obEnvFree(after), 0);
            return;
        }
        QCOMPARE(a.status, 409);
        QString digits = QString::number(free);
        for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
            digits.insert(at, QLatin1Char(' '));
        QCOMPARE(a.message, QStringLiteral("Свободно только ₸ %1 — больше не отложить").arg(digits));
        QCOMPARE(after.envelopes, before.envelopes);
        QCOMPARE(after.envMoves, before.envMoves);
        QCOMPARE(after.safe, before.safe);
        // A take past what is free is the envelope's to judge, not this rule.
        const QJsonObject take{{"clientId", newClientId()}, {"kind", "env"}, {"env", "Аренда"}, {"amount", -1}};
        QCOMPARE(call(*demo.api, "POST", "/api/orvobank/moves", take).status, 200);
    }

    // The sample's daily rows have no ref. A cancel with an empty ref must
    // touch none of them (the client refuses to send it; the demo refuses it
    // too), and a cancel by ref touches only its own entries.
    void aCancelNamesItsOwnEntries()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(1));
        const ObState before = read(*demo.api);
        int unnamed = 0;
        QString named;
        for (const ObEntry &e : before.entries) {
            unnamed += e.ref.isEmpty() ? 1 : 0;
            if (named.isEmpty() && !e.ref.isEmpty() && e.kind == QLatin1String("move"))
                named = e.ref;
        }
        QVERIFY(unnamed > 1);
        QVERIFY(!named.isEmpty());
        const QJsonObject reason{{"reason", "ошибка"}};

        // Straight to the demo, past the client's refusal.
        QNetworkAccessManager raw;
        QNetworkRequest request(QUrl(demo.api->base() + "/api/orvobank/moves//cancel"));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        request.setRawHeader("Authorization", "Bearer " + demo.api->token().value_or(QString()).toUtf8());
        std::unique_ptr<QNetworkReply> reply(raw.post(request, QJsonDocument(reason).toJson()));
        QVERIFY(waitUntil([&] { return reply->isFinished(); }));
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        QVERIFY2(status >= 400 && status < 500, qPrintable(QString::number(status)));
        QVERIFY(read(*demo.api).entries == before.entries);

        const Answer refused = call(*demo.api, "POST", obCancelPath(QString()), reason);
        QCOMPARE(refused.status, 0);
        QVERIFY(read(*demo.api).entries == before.entries);

        int own = 0;
        for (const ObEntry &e : before.entries)
            own += e.ref == named ? 1 : 0;
        QCOMPARE(call(*demo.api, "POST", obCancelPath(named), reason).status, 200);
        const ObState after = read(*demo.api);
        QCOMPARE(after.entries.size(), before.entries.size() - own);
        int unnamedAfter = 0;
        for (const ObEntry &e : after.entries)
            unnamedAfter += e.ref.isEmpty() ? 1 : 0;
        QCOMPARE(unnamedAfter, unnamed);
    }

    void reconcileAnswersTheDifference()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(1));
        const qint64 box = read(*demo.api).balance(ObWallet::clubcash);
        const QJsonObject body{{"clientId", newClientId()}, {"kind", "reconcile"}, {"note", ""},
                               {"wallet", "clubcash"}, {"actual", box - 3000}};
        const Answer a = call(*demo.api, "POST", "/api/orvobank/moves", body);
        QCOMPARE(a.body["amount"].toInteger(), -3000);
        const ObState after = read(*demo.api);
        QCOMPARE(after.balance(ObWallet::clubcash), box - 3000);
        QVERIFY(after.lastRec.contains(ObWallet::clubcash));
        const QJsonObject again{{"clientId", newClientId()}, {"kind", "reconcile"}, {"note", ""},
                                {"wallet", "clubcash"}, {"actual", box - 3000}};
        QCOMPARE(call(*demo.api, "POST", "/api/orvobank/moves", again).body["amount"].toInteger(-1), 0);
    }

    void advice()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(1));
        const ObAdvice small = ObAdvice::fromJson(call(*demo.api, "GET", "/api/orvobank/advice?amount=1000").body);
        QVERIFY(small.ok);
        QVERIFY(small.safe > 1000);
        qint64 noAmount = 0;
        for (const QJsonValue &r : call(*demo.api, "GET", "/api/payments").body["reminders"].toArray())
            noAmount += r["active"].toBool(true) && r["usual"].toInteger() <= 0;
        QCOMPARE(small.unknown, noAmount);
        const qint64 over = small.safe + 1;
        const ObAdvice overSafe =
            ObAdvice::fromJson(call(*demo.api, "GET", "/api/orvobank/advice?amount=" + QString::number(over)).body);
        QVERIFY(!overSafe.ok);
        QVERIFY(!overSafe.shortage);
        const ObAdvice shortOf = ObAdvice::fromJson(call(*demo.api, "GET", "/api/orvobank/advice?amount=900000000").body);
        QVERIFY(!shortOf.ok);
        QVERIFY(shortOf.shortage);
        // Short first: the earliest payment still to pay, as the planner lists them.
        QString first;
        for (const ObPlanRow &row : read(*demo.api).plan)
            if (first.isEmpty() && row.have < row.amount)
                first = row.title;
        QCOMPARE(shortOf.shortage->title, first);
        QVERIFY(shortOf.shortage->gap > 0);
    }

    void resetAndStartFlip()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(1));
        QCOMPARE(call(*demo.api, "POST", "/api/orvobank/reset", {{"confirm", "сброс"}}).status, 400);
        QCOMPARE(call(*demo.api, "POST", "/api/orvobank/reset", {{"confirm", "Заново"}}).status, 200);
        QVERIFY(!read(*demo.api).started);
        QVERIFY(!call(*demo.api, "GET", "/api/credits").body["bankStarted"].toBool());
        QCOMPARE(call(*demo.api, "POST", "/api/orvobank/moves", transfer(newClientId(), 100)).status, 409);
        const QJsonObject body = obStartBody({{ObWallet::kaspi, "500 000"}, {ObWallet::clubcash, "80 000"}});
        QCOMPARE(call(*demo.api, "POST", "/api/orvobank/start", body).status, 200);
        const ObState s = read(*demo.api);
        QVERIFY(s.started);
        QCOMPARE(s.balance(ObWallet::kaspi), 500'000);
        QCOMPARE(s.balance(ObWallet::bed), 0);
        QVERIFY(s.entries.isEmpty());
        QVERIFY(call(*demo.api, "GET", "/api/credits").body["bankStarted"].toBool());
    }

    // The director starts anew, takes Kaspi money for himself past a red
    // advice, reconciles the put-aside cash, and the tiles follow.
    void directorsWalk()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(1));
        SheetPage page;
        auto *screen = new OrvoBankScreen({}, &page.host);
        screen->resize(page.host.size());
        screen->show();
        QTRY_VERIFY(screen->overview());

        screen->findChild<Btn *>("obReset")->click();
        ObResetSheet *reset = nullptr;
        QTRY_VERIFY((reset = page.sheet<ObResetSheet>()));
        reset->word()->setText("заново");
        reset->submit();
        QTRY_VERIFY(screen->startPage());

        ObStartPage *start = screen->startPage();
        QTest::keyClicks(start->field(ObWallet::kaspi), "600000");
        QTest::keyClicks(start->field(ObWallet::clubcash), "200000");
        QTest::keyClicks(start->field(ObWallet::bed), "50000");
        ToastLog toasts(&page.host);
        start->findChild<Btn *>("obStart")->click();
        QTRY_VERIFY(screen->overview());
        QTRY_VERIFY(toasts.shown.contains("Учёт начат"));
        ObOverview *o = screen->overview();
        QCOMPARE(o->tile("obW_kaspi")->data().amount, 600'000);

        screen->findChild<Btn *>("ob_transfer")->click();
        ObMoveSheet *sheet = nullptr;
        QTRY_VERIFY((sheet = page.sheet<ObMoveSheet>()));
        QCOMPARE(sheet->findChild<QComboBox *>("obFrom")->currentData().toString(), ObWallet::kaspi);
        QCOMPARE(sheet->findChild<QComboBox *>("obTo")->currentData().toString(), ObWallet::personal);
        auto *amount = sheet->findChild<MoneyField *>("obAmount");
        amount->setFocus();
        QTest::keyClicks(amount, "550000");
        auto *advice = sheet->findChild<ObAdviceBox *>("obAdvice");
        QTRY_VERIFY(advice->isVisible());
        QCOMPARE(advice->tone(), Tl::red);
        QVERIFY(advice->text().startsWith("⚠ Если взять " + money(qint64(550000))));
        sheet->submit();
        QTRY_VERIFY(page.noSheet());
        QTRY_VERIFY(toasts.shown.contains("Записано"));
        QTRY_COMPARE(o->tile("obW_kaspi")->data().amount, 50'000);

        QTest::mouseClick(o->tile("obW_clubcash")->findChild<QLabel *>("obTileLink"), Qt::LeftButton);
        QTRY_VERIFY((sheet = page.sheet<ObMoveSheet>()));
        QCOMPARE(sheet->balanceLine(), "По учёту Orvo Bank сейчас: " + money(qint64(200000)));
        amount = sheet->findChild<MoneyField *>("obAmount");
        amount->setFocus();
        QTest::keyClicks(amount, "185000");
        sheet->submit();
        QTRY_VERIFY(page.noSheet());
        QTRY_VERIFY(toasts.shown.contains("Сверка: разница " + money(qint64(-15000))));
        QTRY_COMPARE(o->tile("obW_clubcash")->data().amount, 185'000);
        QTRY_VERIFY(o->tile("obW_clubcash")->linkText().startsWith("сверено "));
        QCOMPARE(o->tile("obOrvo_CASH")->data().amount, obCash(*orvoBankProvider().value()));
        QCOMPARE(o->head()->value(), money(obTotal(*orvoBankProvider().value())));
    }
};

QTEST_MAIN(TestOrvoBankDemo)
#include "tst_orvobank_demo.moc"
