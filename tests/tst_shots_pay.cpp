// Screenshots of a bill's money sheets against the demo club: adding time
// (a PC a tariff lists; a guest without a PC), a deposit and a part payment,
// paying (one bill, a linked pair, a deposit with its rest), closing a treat,
// writing off and removing a line, wide and narrow.

#include <QCoreApplication>
#include <QPointer>
#include <QTest>

#include "core/data/bills.h"
#include "screens/bills/debts_screen.h"
#include "screens/bills/deposit_form.h"
#include "screens/bills/pay_form.h"
#include "screens/bills/time_form.h"
#include "screens/bills/treat_sheets.h"
#include "support/demo_scope.h"
#include "support/screenshots.h"
#include "support/test_scope.h"
#include "widgets/sheet.h"

// Opens money forms one at a time over the debts screen, photographs them at two sizes and
// dismisses them. The rows of sheets_data hold factories instead of finished forms, since sheets
// needs a new form for each size. The factories get the open bills and the page, and pick their
// bill by id through byId. The function type is registered as a metatype because QTest keeps
// column values by metatype, and both addColumn and QFETCH rely on it.
Q_DECLARE_METATYPE(std::function<SheetForm *(const QList<Tab> &, QWidget *)>)

namespace {
using Make = std::function<SheetForm *(const QList<Tab> &, QWidget *)>;

// Returns a copy of the bill. An unknown id gives a default-built Tab instead of a failure, so the
// ids used in the rows have to exist among the demo club's open bills.
Tab byId(const QList<Tab> &open, const QString &id)
{
    for (const Tab &t : open)
        if (t.id == id)
            return t;
    return {};
}
} // namespace

class TestShotsPay : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        Shots::prepareApp();
        startScopesStill();
    }

    void sheets_data()
    {
        QTest::addColumn<Make>("make");
        // The lambda is wrapped in Make because the type streamed into a row must match the
        // column's type; a bare lambda has a type of its own.
        QTest::newRow("time") << Make([](const QList<Tab> &open, QWidget *) { return new TimeForm(byId(open, "205"), nullptr); });
        QTest::newRow("time-nopc") << Make([](const QList<Tab> &open, QWidget *) { return new TimeForm(byId(open, "208"), nullptr); });
        QTest::newRow("deposit") << Make([](const QList<Tab> &open, QWidget *) { return new DepositForm(byId(open, "203"), false); });
        QTest::newRow("part") << Make([](const QList<Tab> &open, QWidget *) { return new DepositForm(byId(open, "202"), true); });
        QTest::newRow("pay-single") << Make([](const QList<Tab> &open, QWidget *) { return new PayForm(byId(open, "201"), {}); });
        // The second argument lists the bills paid together with 205, worked out from the same
        // list of open bills. The single-bill rows pass an empty list.
        QTest::newRow("pay-group") << Make([](const QList<Tab> &open, QWidget *) {
            return new PayForm(byId(open, "205"), matesOf(open, byId(open, "205")));
        });
        QTest::newRow("pay-deposit-rest") << Make([](const QList<Tab> &open, QWidget *) { return new PayForm(byId(open, "203"), {}); });
        QTest::newRow("treat") << Make([](const QList<Tab> &open, QWidget *page) { return new TreatSheet(byId(open, "204"), page); });
        QTest::newRow("writeoff") << Make([](const QList<Tab> &open, QWidget *page) {
            return new WriteoffSheet(byId(open, "203"), page, nullptr);
        });
        QTest::newRow("remove") << Make([](const QList<Tab> &open, QWidget *) {
            // The bill needs at least one line, because first() may not be called on an empty
            // list.
            const Tab t = byId(open, "202");
            return new RemoveLineSheet(t, t.items.first());
        });
    }
    void sheets()
    {
        QFETCH(Make, make);
        DemoScope demo;
        QVERIFY(demo.signIn(2));
        DebtsScreen screen;
        screen.show();
        QVERIFY(waitUntil([] { return tabsProvider().hasValue(); }));
        // This copy of the list serves both sizes, so a later refresh of the provider cannot
        // change the bills between the two shots.
        const QList<Tab> open = tabsProvider().value()->open;
        for (const auto &[size, suffix] : {std::pair{Shots::wide, "wide"}, std::pair{Shots::narrow, "narrow"}}) {
            screen.resize(size);
            // Lets the resize and its layout work run before the sheet opens over the page.
            QCoreApplication::processEvents();
            SheetForm *form = make(open, &screen);
            SheetHost *host = openSheet(&screen, form);
            // The cast gives null for the other forms, so the wait for tariffs applies to the time
            // form alone.
            if (auto *time = qobject_cast<TimeForm *>(form))
                QVERIFY(waitUntil([time] { return time->tariffsLoaded(); }));
            // The row tag and the suffix make the name: row "time" at the wide size becomes
            // "pay-time-wide".
            const QImage shot = Shots::take(&screen, QStringLiteral("pay-%1-%2").arg(QString::fromLatin1(QTest::currentDataTag()),
                                                                                     QString::fromLatin1(suffix)), size);
            QVERIFY(Shots::inkRatio(shot) > 0.002);
            // QPointer turns null when the host is destroyed. Waiting for that keeps the wide
            // sheet from still lying over the page when the narrow one opens.
            QPointer<SheetHost> gone(host);
            host->dismiss();
            QVERIFY(waitUntil([&] { return gone.isNull(); }));
        }
    }
};

QTEST_MAIN(TestShotsPay)
#include "tst_shots_pay.moc"
