// The road of an invoice in the demo club, as its people walk it: the
// cashier uploads an invoice for a supplier's goods and marks the line's
// Langame arrival; the director then finds it waiting, with «Оплатить». The
// demo's invoices pass the app's reader, every uploader's decision too.

#include <QComboBox>
#include <QJsonArray>
#include <QTest>

#include "core/data/invoices.h"
#include "core/data/wages.h"
#include "screens/invoices/invoices_screen.h"
#include "screens/invoices/lg_arrivals.h"
#include "screens/invoices/upload_form.h"
#include "support/demo_call.h"
#include "support/demo_scope.h"
#include "support/test_scope.h"
#include "widgets/btn.h"
#include "widgets/doc_field.h"
#include "widgets/lazy_grid.h"
#include "widgets/money_field.h"
#include "widgets/sheet.h"

namespace {

template <class T>
T *formOver(QWidget *page)
{
    for (SheetHost *h : SheetHost::openOver(page))
        if (!h->closing())
            if (auto *f = qobject_cast<T *>(h->content()))
                return f;
    return nullptr;
}

} // namespace

class TestInvoicesDemo : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { startScopesStill(); }

    void everyoneReadsTheSampleInvoices()
    {
        DemoScope demo;
        for (const qint64 who : {1, 2, 4, 5}) {
            demo.api->setToken(demo.backend.signIn(who));
            const Answer a = call(*demo.api, "GET", "/api/invoices");
            QCOMPARE(a.status, 200);
            const Invoices inv = Invoices::fromJson(a.body);
            QVERIFY(inv.invoices.size() >= 38);
            QCOMPARE(inv.canPay, who == 1 || who == 2);
            QVERIFY(inv.canCashPay); // the sample shift is open
            QCOMPARE(inv.me.value_or(0), who);
            for (const QString &s : {InvStatus::waiting, InvStatus::later, InvStatus::paid, InvStatus::cancelled})
                QVERIFY(!Inv::ofTab(inv.invoices, s).isEmpty());
            QVERIFY(!Inv::ofTab(inv.invoices, InvTab::noReceipt).isEmpty());
        }
        // The cashier has decisions to see and goods to enter.
        demo.api->setToken(demo.backend.signIn(4));
        const Invoices inv = Invoices::fromJson(call(*demo.api, "GET", "/api/invoices").body);
        const QList<Inv::Notice> notices = Inv::notices(inv.invoices, 4);
        QVERIFY(notices.size() >= 4);
        QCOMPARE(notices.first().kind, Inv::Notice::Kind::Arrival);
        // Only the uploader acknowledges.
        demo.api->setToken(demo.backend.signIn(3));
        QCOMPARE(call(*demo.api, "POST", "/api/invoices/299/seen").status, 403);
    }

    void cashierUploadsAndMarksDirectorSeesItWaiting()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(4));
        InvoicesScreen screen;
        screen.resize(1280, 900);
        screen.show();
        QVERIFY(waitUntil([] { return invoicesProvider().hasValue() && wagesProvider().hasValue(); }));
        QTest::mouseClick(screen.findChild<Btn *>("invAdd"), Qt::LeftButton);
        InvoiceUploadForm *form = nullptr;
        QTRY_VERIFY((form = formOver<InvoiceUploadForm>(&screen)));
        auto *supplier = form->findChild<QComboBox *>("invSupplier");
        supplier->setCurrentIndex(1); // ТОО «Напитки Алматы»
        Q_EMIT supplier->activated(1);
        QTRY_VERIFY(form->findChild<QCheckBox *>("invProd_101"));
        form->findChild<QCheckBox *>("invProd_101")->setChecked(true);
        QTRY_VERIFY(form->findChild<QLineEdit *>("invQty_101"));
        auto *qty = form->findChild<QLineEdit *>("invQty_101");
        qty->selectAll();
        QTest::keyClicks(qty, "24");
        QTest::keyClicks(form->findChild<MoneyField *>("invAmount"), "18600");
        form->findChild<DocField *>()->setDoc(PickedDoc{QStringLiteral("JVBERi0xLjQ="), false, QStringLiteral("накладная.pdf")});
        form->submit();
        QTRY_VERIFY(!formOver<InvoiceUploadForm>(&screen));
        QCOMPARE(screen.tab(), InvStatus::waiting);

        // The new one heads the waiting list, its line waiting for Langame.
        QTRY_VERIFY(screen.findChild<QWidget *>("inv_305"));
        Btn *mark = nullptr;
        QTRY_VERIFY((mark = screen.findChild<Btn *>("invLg_305_0")));
        QTest::mouseClick(mark, Qt::LeftButton);
        LgArrivalsForm *arrivals = nullptr;
        QTRY_VERIFY((arrivals = formOver<LgArrivalsForm>(&screen)));
        QTRY_VERIFY(arrivals->loaded());
        QCOMPARE(arrivals->chosen().size(), 1); // the one that brought 24
        arrivals->submit();
        QTRY_VERIFY(!formOver<LgArrivalsForm>(&screen));
        QTRY_VERIFY(!screen.findChild<Btn *>("invLg_305_0"));
        QTRY_VERIFY(screen.findChild<QLabel *>("invArrival_305"));
        QCOMPARE(screen.findChild<QLabel *>("invArrival_305")->text(), QStringLiteral("✓ Весь приход принят"));

        // The director.
        demo.api->setToken(demo.backend.signIn(1));
        invoicesProvider().invalidate();
        QTRY_VERIFY(invoicesProvider().hasValue() && invoicesProvider().value()->canPay);
        QTRY_VERIFY(screen.findChild<Btn *>("invPay_305"));
        const auto waiting = Inv::ofTab(invoicesProvider().value()->invoices, InvStatus::waiting);
        QCOMPARE(waiting.first().id, QStringLiteral("305"));
        QCOMPARE(waiting.first().amount, 18600);
        QCOMPARE(waiting.first().items.first().qty, 24);
    }
};

QTEST_MAIN(TestInvoicesDemo)
#include "tst_invoices_demo.moc"
