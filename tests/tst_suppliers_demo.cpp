// The directory and the transfer in the demo club, walked as their people
// walk them: the director adds a supplier with products and the cashier's
// invoice upload offers it with those goods; the rights of each; the owner's
// trial and transfer, a repeated transfer skipping what it wrote.

#include <QComboBox>
#include <QJsonArray>
#include <QSet>
#include <QLineEdit>
#include <QTest>

#include "core/data/data_import.h"
#include "core/data/invoices.h"
#include "core/data/suppliers.h"
#include "core/data/wages.h"
#include "screens/invoices/invoices_screen.h"
#include "screens/invoices/upload_form.h"
#include "screens/suppliers/import_screen.h"
#include "screens/suppliers/supplier_card.h"
#include "screens/suppliers/supplier_sheet.h"
#include "screens/suppliers/suppliers_screen.h"
#include "support/demo_call.h"
#include "support/demo_scope.h"
#include "support/sheet_page.h"
#include "support/test_scope.h"
#include "widgets/btn.h"
#include "widgets/confirm_dialog.h"
#include "widgets/form_fields.h"
#include "widgets/toast.h"

namespace {

// Builds a body with all five keys filled in and one product, id 101, so a write that succeeds or
// fails in the rights test does so because of who is asking and not because of the data.
QJsonObject newSupplier(const QString &name)
{
    return {{"name", name}, {"phone", ""}, {"payPhone", ""}, {"payName", ""}, {"productIds", QJsonArray{101}}};
}

} // namespace

// The tests that talk to the demo club build their own DemoScope and depend on starting from its
// untouched sample: the rights rows, for instance, expect ten suppliers again after each row has
// added and deleted one.
class TestSuppliersDemo : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { startScopesStill(); }

    void sampleDirectoryReadsAndAddsUp()
    {
        DemoScope demo;
        demo.api->setToken(demo.backend.signIn(4));
        const Answer a = call(*demo.api, "GET", "/api/suppliers");
        QCOMPARE(a.status, 200);
        const SuppliersState dir = SuppliersState::fromJson(a.body);
        QCOMPARE(dir.suppliers.size(), 10);
        const ProductsFeed feed = ProductsFeed::fromJson(call(*demo.api, "GET", "/api/products").body);
        // The comparisons below add 0 or 1 to these counters. A phone can raise both twelve and
        // grouped, while a product id raises either unknown or retired but not both.
        int twelve = 0, grouped = 0, none = 0, retired = 0, unknown = 0;
        for (const Supplier &s : dir.suppliers) {
            // The phone may be absent, so it is tested before it is dereferenced. A value such as
            // +77010001122 has the twelve characters counted here.
            twelve += s.phone && s.phone->size() == 12;
            grouped += s.phone && s.phone->contains(' ');
            none += s.productIds.isEmpty();
            for (const qint64 id : s.productIds) {
                // Reaching end() means that the feed has no product with this id. The retired line
                // repeats the test first because active() may not be read through an end iterator.
                const auto it = std::find_if(feed.products.begin(), feed.products.end(),
                                             [id](const Product &p) { return p.id == id; });
                unknown += it == feed.products.end();
                retired += it != feed.products.end() && !it->active();
            }
        }
        // The sample has to keep the awkward cases the screens must cope with. Four of them are
        // lower bounds and leave room for more suppliers, but exactly one supplier may have no
        // products.
        QVERIFY(twelve >= 2 && grouped >= 2 && none == 1 && retired >= 1 && unknown >= 1);
        // The invoices carry the directory: same suppliers, known goods only.
        const Invoices inv = Invoices::fromJson(call(*demo.api, "GET", "/api/invoices").body);
        QCOMPARE(inv.suppliers.size(), dir.suppliers.size());
        QCOMPARE(inv.suppliers.first().name, dir.suppliers.first().name);
        for (const InvoiceSupplier &s : inv.suppliers)
            for (const SupplierProduct &p : s.products)
                QVERIFY(!p.name.startsWith(QStringLiteral("Товар #")) && !p.name.isEmpty());
    }

    // One status serves both writes of a row: users 1 and 2 may add and delete, users 3 and 4 are
    // refused both.
    void writesNeedTheRight_data()
    {
        QTest::addColumn<qint64>("who");
        QTest::addColumn<int>("status");
        // The cast is needed because QTest checks the type of the value against its column, and a
        // bare 1 is an int, not a qint64.
        QTest::newRow("owner") << qint64(1) << 200;
        QTest::newRow("manager") << qint64(2) << 200;
        QTest::newRow("senior admin") << qint64(3) << 403;
        QTest::newRow("cashier") << qint64(4) << 403;
    }

    void writesNeedTheRight()
    {
        QFETCH(qint64, who);
        QFETCH(int, status);
        DemoScope demo;
        demo.api->setToken(demo.backend.signIn(who));
        QCOMPARE(call(*demo.api, "POST", "/api/suppliers", newSupplier("Пробный")).status, status);
        // Runs after the add in the same club, so a permitted user ends with 10 + 1 - 1 = 10
        // suppliers and a refused one with the original 10.
        QCOMPARE(call(*demo.api, "POST", "/api/suppliers/5/delete").status, status);
        // Refused or not, the directory reads for everyone.
        QCOMPARE(call(*demo.api, "GET", "/api/suppliers").status, 200);
        QStringList names;
        for (const Supplier &s : SuppliersState::fromJson(call(*demo.api, "GET", "/api/suppliers").body).suppliers)
            names << s.name;
        QCOMPARE(names.size(), 10); // one added and one removed, or neither
        // The total is the same in both outcomes, so only these two names tell them apart: the new
        // one must be there and the deleted one gone exactly when the status was 200.
        QCOMPARE(names.contains(QStringLiteral("Пробный")), status == 200);
        QCOMPARE(names.contains(QStringLiteral("ИП Ахметова (лёд)")), status != 200);
        // Those with the right get 400 for this body and the others still get 403, which pins the
        // order: the right is decided before the body is judged.
        QCOMPARE(call(*demo.api, "POST", "/api/suppliers", QJsonObject{{"name", " x "}}).status,
                 status == 200 ? 400 : 403);
    }

    void directorAddsASupplierAndTheUploadOffersIt()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(2));
        {
            // The inner block destroys this screen before the token passes to the cashier, so the
            // two people's screens never live side by side.
            SuppliersScreen screen;
            screen.resize(1280, 900);
            screen.show();
            // The card of supplier 10 shows that the directory has loaded. The supplier added
            // below is then expected under the next id, 11.
            QTRY_VERIFY(screen.findChild<SupplierCard *>("sup_10"));
            screen.findChild<Btn *>("supNew")->click();
            SupplierSheet *form = nullptr;
            // The assignment is evaluated anew on each retry until the sheet is found, so form is
            // not null once this line has passed. The inner parentheses mark the assignment as
            // intended.
            QTRY_VERIFY((form = openSheetOver<SupplierSheet>(&screen)));
            form->findChild<QLineEdit *>("supName")->setText(QStringLiteral("ТОО «Лимонады»"));
            form->findChild<QLineEdit *>("supPhone")->setText(QStringLiteral("+77010001122"));
            form->findChild<QLineEdit *>("supPayPhone")->setText(QStringLiteral("+7 701 000 11 22"));
            form->findChild<QLineEdit *>("supPayName")->setText(QStringLiteral("Лимонады ТОО"));
            form->findChild<QLineEdit *>("supSearch")->setText(QStringLiteral("lipton"));
            QTRY_VERIFY(form->findChild<QCheckBox *>("supProd_112"));
            form->findChild<QCheckBox *>("supProd_112")->setChecked(true);
            // The second search changes the list while 112 is ticked. The chips compared below
            // hold both goods, so a tick has to outlive the search it was made under.
            form->findChild<QLineEdit *>("supSearch")->setText(QStringLiteral("кола 0,5"));
            QTRY_VERIFY(form->findChild<QCheckBox *>("supProd_133"));
            form->findChild<QCheckBox *>("supProd_133")->setChecked(true);
            form->submit();
            QTRY_VERIFY(noSheetOver(&screen));
            QTRY_VERIFY(screen.findChild<SupplierCard *>("sup_11"));
            QCOMPARE(screen.findChild<SupplierCard *>("sup_11")->chips(),
                     (QStringList{"Lipton Ice Tea 0,5", "Кола 0,5 стекло"}));
            QTRY_VERIFY(Toast::current(&screen));
            QCOMPARE(Toast::current(&screen)->text(), QStringLiteral("Поставщик добавлен"));
        }

        // The cashier's upload offers it with its two goods.
        demo.api->setToken(demo.backend.signIn(4));
        InvoicesScreen invoices;
        invoices.resize(1280, 900);
        invoices.show();
        // The button is pressed only after both the invoices and the wages have arrived, so the
        // form does not open on data that is still loading.
        QTRY_VERIFY(invoicesProvider().hasValue() && wagesProvider().hasValue());
        QTest::mouseClick(invoices.findChild<Btn *>("invAdd"), Qt::LeftButton);
        InvoiceUploadForm *upload = nullptr;
        QTRY_VERIFY((upload = openSheetOver<InvoiceUploadForm>(&invoices)));
        auto *supplier = upload->findChild<QComboBox *>("invSupplier");
        // The label counts the goods, two here for 112 and 133. findText gives -1 when nothing
        // matches, and index 0 is refused as well, so the supplier must stand below the first
        // entry.
        const int at = supplier->findText(QStringLiteral("ТОО «Лимонады» · 2 тов."));
        QVERIFY(at > 0);
        supplier->setCurrentIndex(at);
        // QComboBox emits activated only for a choice made by the user, not for setCurrentIndex,
        // so the signal is sent by hand.
        Q_EMIT supplier->activated(at);
        QTRY_VERIFY(upload->findChild<QCheckBox *>("invProd_112"));
        QVERIFY(upload->findChild<QCheckBox *>("invProd_133"));
    }

    void ownerTriesThenTransfersAndARepeatSkips()
    {
        DemoScope demo;
        demo.api->setToken(demo.backend.signIn(2));
        // User 2 may write suppliers but not import: reading the counts and even a trial run are
        // refused.
        QCOMPARE(call(*demo.api, "GET", "/api/import").status, 403);
        QCOMPARE(call(*demo.api, "POST", "/api/import", {{"dryRun", true}}).status, 403);
        QVERIFY(demo.signIn(1));

        SheetPage page;
        showImport(&page.host);
        ImportSheet *sheet = nullptr;
        QTRY_VERIFY((sheet = page.sheet<ImportSheet>()));
        QTRY_VERIFY(sheet->counts() && sheet->counts()->ready);
        sheet->findChild<Btn *>("importCheck")->click();
        QTRY_VERIFY(sheet->results().has_value());
        QVERIFY(sheet->shownDry());
        qint64 total = 0, added = 0;
        const QList<ImportResult> tried = *sheet->results();
        for (const ImportResult &r : tried) {
            total += r.total;
            added += r.added;
            QCOMPARE(r.added + r.skipped, r.total);
        }
        QVERIFY(total > 0);
        // Each row has added + skipped = total, so equal sums mean that no section skipped
        // anything.
        QCOMPARE(added, total); // nothing written yet
        // What each section's list holds, by the names its records carry.
        const auto names = [&demo](const QString &section) {
            const QString path = section == "employees" ? "/api/employees" : "/api/" + section;
            const QJsonValue body = call(*demo.api, "GET", path).body;
            const QJsonArray list = body.isArray() ? body.toArray() : body.toObject().value(section).toArray();
            QSet<QString> out;
            for (const QJsonValue &v : list)
                out << v.toObject().value(section == "tasks" ? "text" : "name").toString();
            return out;
        };
        // Taken after the trial and before the transfer, as the baseline from which the growth of
        // each section is measured.
        QHash<QString, QSet<QString>> before;
        for (const ImportResult &r : tried)
            before.insert(r.section, names(r.section));
        // Equal sizes prove that no two employees share a name, without which the growth counted
        // from sets would come out short.
        QCOMPARE(call(*demo.api, "GET", "/api/employees").body.toArray().size(), before.value("employees").size());
        sheet->findChild<Btn *>("importRun")->click();
        ConfirmDialog *ask = nullptr;
        QTRY_VERIFY((ask = page.sheet<ConfirmDialog>()));
        ask->answer(true);
        // The trial's results stay up while the transfer runs, so shownDry turns false only when
        // the new results are in.
        QTRY_VERIFY(!sheet->shownDry() && !sheet->busy());
        QCOMPARE(sheet->findChild<QLabel *>("importRes_employees")->text(),
                 QStringLiteral("перенесено 3 · пропуск 0 · всего 3"));
        // The transfer reports what it wrote: each section's list grew by
        // what it says was carried over, and the source counts say as much.
        const QJsonObject source = call(*demo.api, "GET", "/api/import").body.toObject().value("source").toObject();
        const QList<ImportResult> done = *sheet->results();
        for (const ImportResult &r : done) {
            const QSet<QString> now = names(r.section);
            QVERIFY2(now.contains(before.value(r.section)), qPrintable(r.section));
            // For employees the set must grow by the 3 that the row reports. The check above it
            // makes sure that no earlier name was lost on the way.
            QCOMPARE(now.size() - before.value(r.section).size(), r.added);
            QVERIFY(r.added > 0);
        }
        QCOMPARE(source.value("employees").toInteger(), 3);
        QCOMPARE(source.value("tasks").toInteger(), 3);
        QCOMPARE(source.value("wages").toInteger(), 0);

        // Again: everything is skipped, grey.
        sheet->findChild<Btn *>("importRun")->click();
        QTRY_VERIFY((ask = page.sheet<ConfirmDialog>()));
        ask->answer(true);
        // The first transfer already left shownDry false, so it cannot signal the second one. The
        // wait is on the text instead, which changes from 3 carried over to 3 skipped.
        QTRY_COMPARE(sheet->findChild<QLabel *>("importRes_employees")->text(),
                     QStringLiteral("перенесено 0 · пропуск 3 · всего 3"));
        const QList<ImportResult> again = *sheet->results();
        for (const ImportResult &r : again)
            QCOMPARE(r.added, 0);
    }
};

QTEST_MAIN(TestSuppliersDemo)
#include "tst_suppliers_demo.moc"
