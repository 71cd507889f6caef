// The invoices page against a scripted back end: the receipt tab that comes
// and stays, the search over every tab, the wages tab, «Понятно», the
// transfer number; the upload form's checks, quantities and its clientId
// across a failure; the Langame arrivals sheet; the cashier's notices.

#include <QComboBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "core/data/invoices.h"
#include "core/platform.h"
#include "core/watch.h"
#include "screens/invoices/invoice_notices.h"
#include "screens/invoices/invoices_screen.h"
#include "screens/invoices/lg_arrivals.h"
#include "screens/invoices/upload_form.h"
#include "support/page_host.h"
#include "support/test_scope.h"
#include "widgets/btn.h"
#include "widgets/press_guard.h"
#include "widgets/doc_field.h"
#include "widgets/form_fields.h"
#include "widgets/lazy_grid.h"
#include "widgets/digit_limit.h"
#include "widgets/money_field.h"
#include "widgets/page_blocks.h"
#include "widgets/sheet.h"
#include "widgets/toast.h"

namespace {

// A clipboard that writes what the app copies into a string of the test, so the exact text can be
// compared without touching the system clipboard.
class TextClipboard : public Clipboard {
public:
    // The string belongs to the caller and is not copied, so it must be alive whenever the app may
    // copy.
    explicit TextClipboard(QString *got) : _got(got) {}
    void setText(const QString &text) override { *_got = text; }
    void setImage(const QImage &) override {}

private:
    QString *_got;
};

// Builds an invoice in its quietest form: already seen, no photos, no payment, made by user 4.
// That is the "me" serve() answers with, so it counts as the signed-in user's own until a test
// overrides createdById.
QJsonObject inv(int id, const char *status, const char *supplier, qint64 amount, const char *createdAt = "2025-03-01T10:00:00Z")
{
    return {{"id", id}, {"status", status}, {"supplier", supplier}, {"amount", amount}, {"createdAt", createdAt},
            {"createdBy", "Алия"}, {"createdById", 4}, {"seen", true}, {"photoIds", QJsonArray{}}};
}

// A paid invoice whose payment has no fileId. That absence is what puts it among those waiting for
// a receipt; adding a fileId takes it out again.
QJsonObject paidNoReceipt(int id)
{
    QJsonObject i = inv(id, "PAID", "Напитки", 5000);
    i.insert("paid", QJsonObject{{"by", "Айдар"}, {"at", "2025-03-02T10:00:00Z"}, {"method", "Kaspi ИП"}});
    return i;
}

// Sets the answers the page needs. A later call replaces them, which is how tests change the back
// end under an open page; the page sees the change only after refresh() or a new load. "invoices"
// and "me" are inserted last, so extra cannot override them.
void serve(TestScope &t, const QJsonArray &invoices, QJsonObject extra = {}, bool payWages = false)
{
    extra.insert("invoices", invoices);
    extra.insert("me", 4);
    t.backend.on("GET", "/api/invoices", 200, extra);
    // One paid shift with a fixed date is there by default. A test that needs shifts of the
    // current month sets this route again after calling serve().
    t.backend.on("GET", "/api/wages", 200,
                 QJsonObject{{"canPay", payWages},
                             {"paid", QJsonArray{QJsonObject{{"shiftId", 7}, {"total", 9000},
                                                             {"shift", QJsonObject{{"number", 7}, {"kind", "DAY"}}},
                                                             {"paid", QJsonObject{{"at", "2025-03-02T10:00:00Z"}, {"by", "Айдар"}}}}}}});
    t.backend.on("GET", "/api/shift/current", 200, QJsonObject{{"shift", QJsonValue::Null}});
    t.backend.on("POST", "/api/tech/error", 200, QJsonObject{});
}

// Waits for both lists, because the strip of tabs and the tiles depend on the wages answer as well
// as on the invoices. It tells only that values are there, so after a refresh() the tests poll the
// page itself instead.
bool invoicesLoaded() { return waitUntil([] { return invoicesProvider().hasValue() && wagesProvider().hasValue(); }); }
LazyGrid *invoiceGrid(const InvoicesScreen &screen) { return screen.findChild<LazyGrid *>("invGrid"); }
// A tab is a pair of key and caption. The tests look for keys, since captions carry counts that
// change with the data.
QStringList invoiceTabKeys(const InvoicesScreen &screen)
{
    QStringList keys;
    for (const auto &t : screen.tabs())
        keys << t.first;
    return keys;
}

} // namespace

// Each test makes its own TestScope, signs in, sets the answers and only then shows a page,
// because the page asks for its data as it comes up. The page is declared after the scope, so it
// is destroyed first and never outlives its back end. A slot with a _data twin runs once for each
// row.
class TestInvoicesScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { startScopesStill(); }
    // Runs after each test and each data row. The clipboard set by a test points to a local string
    // that is gone by now, so it must not stay installed for the next one.
    void cleanup() { Platform::setClipboard(nullptr); }

    // The receipt tab shows with the first payment that waits for its
    // receipt, and stays while chosen even once none waits.
    void noReceiptTabComesAndStays()
    {
        TestScope t;
        t.signIn("OWNER");
        serve(t, {inv(1, "WAITING", "A", 100)}, {{"canPay", true}});
        ShownPage<InvoicesScreen> p({1100, 900});
        QVERIFY(invoicesLoaded());
        QVERIFY(!invoiceTabKeys(p.host).contains("NORCPT"));

        // The page stays open while the answers change, so the tab has to appear by itself and not
        // because a new page was built.
        serve(t, {inv(1, "WAITING", "A", 100), paidNoReceipt(2)}, {{"canPay", true}});
        invoicesProvider().refresh();
        QTRY_VERIFY(invoiceTabKeys(p.host).contains("NORCPT"));
        p.host.selectTab("NORCPT");
        QTRY_COMPARE(invoiceGrid(p.host)->count(), 1);
        QVERIFY(p.host.findChild<QWidget *>("invNoReceipt_2"));
        QVERIFY(p.host.findChild<Btn *>("invReceipt_2"));

        // QJsonObject values are copies: the nested "paid" object is taken out, given its fileId
        // and put back whole, or the invoice would keep the old payment.
        QJsonObject done = paidNoReceipt(2);
        QJsonObject pay = done.value("paid").toObject();
        pay.insert("fileId", 9);
        done.insert("paid", pay);
        serve(t, {inv(1, "WAITING", "A", 100), done}, {{"canPay", true}});
        invoicesProvider().refresh();
        // isVisibleTo() asks whether the note would show within the page, whatever the state of
        // the window itself.
        QTRY_VERIFY(p.host.findChild<EmptyNote *>("invNone")->isVisibleTo(&p.host));
        QVERIFY(invoiceTabKeys(p.host).contains("NORCPT"));
        // The kept tab stands third and its caption goes down to zero, so it is the choice that
        // holds it there and not a stale count.
        QCOMPARE(p.host.tabs().at(2).second, QStringLiteral("Чек в обработке · 0"));
        // No waiting here: the tab must go in the same call that moves the choice elsewhere.
        p.host.selectTab("PAID");
        QVERIFY(!invoiceTabKeys(p.host).contains("NORCPT"));
    }

    // Leaving the emptied receipt tab by a tap on the strip rebuilds the
    // strip inside its own click: the old one must outlive that click.
    void leavingTheReceiptTabByTheStrip()
    {
        TestScope t;
        t.signIn("OWNER");
        serve(t, {inv(1, "WAITING", "A", 100), paidNoReceipt(2)}, {{"canPay", true}});
        ShownPage<InvoicesScreen> p({1100, 900});
        QVERIFY(invoicesLoaded());
        QTRY_VERIFY(invoiceTabKeys(p.host).contains("NORCPT"));
        p.host.selectTab("NORCPT");
        QJsonObject done = paidNoReceipt(2);
        QJsonObject pay = done.value("paid").toObject();
        pay.insert("fileId", 9);
        done.insert("paid", pay);
        serve(t, {inv(1, "WAITING", "A", 100), done}, {{"canPay", true}});
        invoicesProvider().refresh();
        QTRY_VERIFY(p.host.findChild<EmptyNote *>("invNone")->isVisibleTo(&p.host));
        // The strip and its button are looked up only after the refresh, which may have rebuilt
        // them. Neither pointer may be used after the click below, as that click replaces the
        // strip.
        auto *strip = p.host.findChild<QWidget *>("invTabs");
        QVERIFY(strip);
        auto *paid = strip->findChild<QAbstractButton *>("tab_PAID");
        QVERIFY(paid);
        // A real click and not selectTab(): the rebuild has to run while the button is still
        // handling its own mouse release.
        QTest::mouseClick(paid, Qt::LeftButton);
        QTRY_VERIFY(!invoiceTabKeys(p.host).contains("NORCPT"));
        // Exactly one strip may remain. A second would mean the old one was left in the page
        // beside the new one.
        QCOMPARE(p.host.findChildren<QWidget *>("invTabs").size(), 1);
        QVERIFY(p.host.findChild<QWidget *>("invTabs")->findChild<QAbstractButton *>("tab_PAID"));
    }

    void searchGoesOverEveryTab()
    {
        TestScope t;
        t.signIn("CASHIER", {"cash:open_shift"});
        // One invoice for each of three statuses, two of them with a supplier that matches «напит»
        // in different letter case. The matching one in LATER is the newest, which lets the order
        // be checked across tabs.
        serve(t, {inv(1, "WAITING", "Напитки Алматы", 1000, "2025-03-01T10:00:00Z"),
                  inv(2, "CANCELLED", "ИП Снеки", 500),
                  inv(3, "LATER", "напитки-2", 2500, "2025-03-03T10:00:00Z")});
        ShownPage<InvoicesScreen> p({1100, 900});
        QVERIFY(invoicesLoaded());
        // Before the search the list is limited to the open tab, which holds one of the three.
        QTRY_COMPARE(invoiceGrid(p.host)->count(), 1);
        auto *found = p.host.findChild<QLabel *>("invFound");
        QVERIFY(!found->isVisibleTo(&p.host));

        // Spaces around the text and its letter case do not count: «  НАПИТ» finds «Напитки
        // Алматы» and «напитки-2». The results are compared at once, so the filter must work
        // without a delay.
        p.host.findChild<QLineEdit *>("invSearch")->setText(QStringLiteral("  НАПИТ"));
        QCOMPARE(invoiceGrid(p.host)->count(), 2);
        QVERIFY(found->isVisibleTo(&p.host));
        // The sum is that of the found invoices, 1000 + 2500 = 3500. The digits are grouped with
        // non-breaking spaces, so plain spaces here would not compare equal.
        QCOMPARE(found->text(), QStringLiteral("Найдено: 2 · ₸\u00A03\u00A0500 — по всем вкладкам"));
        // Newest first, whatever the tab.
        QCOMPARE(invoiceGrid(p.host)->card(0)->objectName(), QStringLiteral("inv_3"));
        // Choosing a tab during a search is remembered but does not narrow the results; the choice
        // takes effect once the search is cleared.
        p.host.selectTab("CANCELLED");
        QCOMPARE(invoiceGrid(p.host)->count(), 2);
        QCOMPARE(p.host.tab(), QStringLiteral("CANCELLED"));

        // The note quotes the trimmed text, «кофе» without the spaces typed around it.
        p.host.setSearch(" кофе ");
        QCOMPARE(invoiceGrid(p.host)->count(), 0);
        QCOMPARE(p.host.findChild<EmptyNote *>("invNone")->findChild<QLabel *>()->text(),
                 QStringLiteral("Платежей поставщику «кофе» нет"));
        p.host.setSearch(QString());
        QCOMPARE(invoiceGrid(p.host)->count(), 1); // the cancelled tab again
        QVERIFY(!found->isVisibleTo(&p.host));
    }

    void wagesTabOnlyForThoseWhoPay()
    {
        TestScope t;
        t.signIn("OWNER");
        serve(t, {inv(1, "WAITING", "A", 100)}, {}, false);
        {
            // The inner block destroys this page before the second one is made, so the two never
            // share the providers at the same time.
            ShownPage<InvoicesScreen> p({1100, 900});
            QVERIFY(invoicesLoaded());
            QVERIFY(!invoiceTabKeys(p.host).contains("WAGES"));
            QTRY_COMPARE(p.host.findChild<Stats *>("invStats")->items().size(), 4);
        }
        serve(t, {inv(1, "WAITING", "A", 100)}, {}, true);
        // The wages provider outlives the page and still holds the answer with canPay false.
        // Without this the second page could start from that value.
        wagesProvider().invalidate();
        ShownPage<InvoicesScreen> p({1100, 900});
        QVERIFY(invoicesLoaded());
        QTRY_VERIFY(invoiceTabKeys(p.host).contains("WAGES"));
        // The right to pay wages adds a fifth tile along with the tab.
        QTRY_COMPARE(p.host.findChild<Stats *>("invStats")->items().size(), 5);
        p.host.selectTab("WAGES");
        // The wages tab has its own list, so both the invoice search and the invoice grid must
        // give way to it.
        QVERIFY(!p.host.findChild<QLineEdit *>("invSearch")->isVisibleTo(&p.host));
        QVERIFY(!invoiceGrid(p.host)->isVisibleTo(&p.host));
        QVERIFY(p.host.findChild<QWidget *>("wagesPaidList")->isVisibleTo(&p.host));
    }

    // The month's wages tile counts its shifts in the word's right form.
    void wagesTileCountsShifts_data()
    {
        // Russian picks the form by the last digit: 1 takes «смена», 2 to 4 «смены», the rest
        // «смен», except that 11 to 14 always take «смен». So 22 reads «22 смены», while 11 reads
        // «11 смен» although it ends in 1.
        QTest::addColumn<int>("shifts");
        QTest::addColumn<QString>("note");
        QTest::newRow("1") << 1 << "1 смена";
        QTest::newRow("4") << 4 << "4 смены";
        QTest::newRow("5") << 5 << "5 смен";
        QTest::newRow("11") << 11 << "11 смен";
        QTest::newRow("22") << 22 << "22 смены";
    }
    void wagesTileCountsShifts()
    {
        QFETCH(int, shifts);
        QFETCH(QString, note);
        TestScope t;
        t.signIn("OWNER");
        serve(t, {inv(1, "WAITING", "A", 100)}, {}, true);
        QJsonArray paid;
        // The tile sums up the current month, so the payments must be dated now; a fixed date
        // would drop out of the count.
        const QString at = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
        for (int i = 0; i < shifts; ++i)
            paid.append(QJsonObject{{"shiftId", 100 + i}, {"total", 1000},
                                    {"shift", QJsonObject{{"number", 100 + i}, {"kind", "DAY"}}},
                                    {"paid", QJsonObject{{"at", at}, {"by", "Айдар"}}}});
        // Must come after serve(), which sets its own answer for the same route.
        t.backend.on("GET", "/api/wages", 200, QJsonObject{{"canPay", true}, {"paid", paid}});
        wagesProvider().invalidate();
        ShownPage<InvoicesScreen> p({1100, 900});
        QVERIFY(invoicesLoaded());
        // Finds the tile by its label and not by position. An empty string while the tile is
        // missing lets the caller keep polling.
        const auto wagesNote = [&] {
            for (const Stat &s : p.host.findChild<Stats *>("invStats")->items())
                if (s.label == QStringLiteral("Зарплата в этом месяце"))
                    return s.note;
            return QString();
        };
        QTRY_COMPARE(wagesNote(), note);
    }

    // «Понятно» shows only to the uploader after a decision; a refusal is a
    // toast and the card stays.
    void seenButtonAndItsFailure()
    {
        TestScope t;
        t.signIn("CASHIER", {"cash:open_shift"});
        // Each invoice differs by one condition: 5 is the user's own, decided and unseen; 6 was
        // made by user 9; 7 is still waiting for a decision. Only 5 may offer the button.
        QJsonObject mine = inv(5, "CANCELLED", "A", 100);
        mine.insert("seen", false);
        QJsonObject theirs = inv(6, "CANCELLED", "B", 100);
        theirs.insert("seen", false);
        theirs.insert("createdById", 9);
        QJsonObject waiting = inv(7, "WAITING", "C", 100);
        waiting.insert("seen", false);
        serve(t, {mine, theirs, waiting});
        t.backend.on("POST", "/api/invoices/5/seen", 500, QJsonObject{{"message", "Сервер занят"}});
        ShownPage<InvoicesScreen> p({1100, 900});
        QVERIFY(invoicesLoaded());
        // The three invoices have different statuses, so only this tab lists them together.
        // Without it a missing button could just mean a missing card.
        p.host.selectTab("all");
        QTRY_COMPARE(invoiceGrid(p.host)->count(), 3);
        QVERIFY(!p.host.findChild<Btn *>("invSeen_6"));
        QVERIFY(!p.host.findChild<Btn *>("invSeen_7"));
        auto *seen = p.host.findChild<Btn *>("invSeen_5");
        QVERIFY(seen);
        QTest::mouseClick(seen, Qt::LeftButton);
        QTRY_COMPARE(p.toast(), QStringLiteral("Сервер занят"));
        // Looked up again and not through the old pointer, as the card may have been rebuilt. The
        // button stays because the refused request left the invoice unseen.
        QVERIFY(p.host.findChild<Btn *>("invSeen_5"));
    }

    void transferNumberCopiedWithItsCountryCode()
    {
        QString copied;
        // Platform takes ownership of the clipboard; the test keeps only the string it writes to.
        Platform::setClipboard(std::make_unique<TextClipboard>(&copied));
        TestScope t;
        t.signIn("CASHIER", {"cash:open_shift"});
        QJsonObject i = inv(1, "WAITING", "A", 100);
        // Eleven digits with the domestic prefix 8: the 8 is replaced by +7 and the spaces go,
        // which gives +77015551234.
        i.insert("payPhone", "8 701 555 12 34");
        i.insert("payName", "Айгерим");
        serve(t, {i});
        ShownPage<InvoicesScreen> p({1100, 900});
        QVERIFY(invoicesLoaded());
        QTRY_VERIFY(p.host.findChild<Btn *>("payNumCopy_1"));
        QTest::mouseClick(p.host.findChild<Btn *>("payNumCopy_1"), Qt::LeftButton);
        QCOMPARE(copied, QStringLiteral("+77015551234"));
        QTRY_COMPARE(p.toast(), QStringLiteral("Номер скопирован"));
    }

    // A number that is not a phone is copied as written and never dialled:
    // a wrong "+" number would call a stranger.
    void phonesOfTheCard()
    {
        QString copied;
        Platform::setClipboard(std::make_unique<TextClipboard>(&copied));
        TestScope t;
        t.signIn("CASHIER", {"cash:open_shift"});
        QJsonObject local = inv(1, "WAITING", "A", 100);
        // Ten digits with no prefix at all: +7 is put in front, so "701 555 12 34" becomes
        // +77015551234.
        local.insert("payPhone", "701 555 12 34");
        local.insert("supplierPhone", "7015551234");
        QJsonObject odd = inv(2, "WAITING", "B", 100, "2025-03-02T10:00:00Z");
        // Sixteen digits cannot be a phone, so the text must reach the clipboard unchanged, spaces
        // included.
        odd.insert("payPhone", "4400 4301 2345 6789");
        // Six digits are too few for a phone, so this card must have no call button, while the
        // complete number of the first card gets one.
        odd.insert("supplierPhone", "8 222 33");
        serve(t, {local, odd});
        ShownPage<InvoicesScreen> p({1100, 900});
        QVERIFY(invoicesLoaded());
        QTRY_VERIFY(p.host.findChild<Btn *>("payNumCopy_1") && p.host.findChild<Btn *>("payNumCopy_2"));
        QTest::mouseClick(p.host.findChild<Btn *>("payNumCopy_1"), Qt::LeftButton);
        QCOMPARE(copied, QStringLiteral("+77015551234"));
        QTest::mouseClick(p.host.findChild<Btn *>("payNumCopy_2"), Qt::LeftButton);
        QCOMPARE(copied, QStringLiteral("4400 4301 2345 6789"));
        QVERIFY(p.host.findChild<Btn *>("invTel_1"));
        QVERIFY(!p.host.findChild<Btn *>("invTel_2"));
    }

    // One record the app cannot read shows as its own card saying so; the
    // rest of the page and its sums stand.
    void anUnreadableInvoiceCostsOnlyItsCard()
    {
        TestScope t;
        t.signIn("OWNER");
        QJsonObject broken = inv(2, "WAITING", "B", 0, "2025-03-02T10:00:00Z");
        // The field is removed, not set to zero: the case under test is a value that is missing
        // altogether.
        broken.remove("amount");
        serve(t, {inv(1, "WAITING", "A", 100), broken}, {{"canPay", true}});
        ShownPage<InvoicesScreen> p({1100, 900});
        QVERIFY(invoicesLoaded());
        QTRY_VERIFY(invoiceGrid(p.host) && invoiceGrid(p.host)->count() == 2);
        // The grid makes its cards lazily. They are asked for here so that the check on both
        // invoices does not depend on what fits the window.
        invoiceGrid(p.host)->makeUpTo(1);
        QTRY_VERIFY(p.host.findChild<QLabel *>("invUnreadable_2"));
        QVERIFY(p.host.findChild<QLabel *>("invUnreadable_2")->text().contains("amount: нет значения"));
        QVERIFY(p.host.findChild<QWidget *>("invSum_1"));
        // With no amount known, the card must neither state a sum nor offer to pay one.
        QVERIFY(!p.host.findChild<QWidget *>("invSum_2"));
        QVERIFY(!p.host.findChild<QWidget *>("invPay_2"));
    }

    // The receipt goes to whoever decides its payment: a director uploading
    // one is not sending it to himself.
    void uploadSaysWhereItGoes_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("canPay");
        QTest::addColumn<QString>("button");
        // The two rows differ in canPay from the invoices answer, which decides both the button's
        // text and whether the subtitle speaks of the director.
        QTest::newRow("cashier") << "CASHIER" << false << "Отправить директору";
        QTest::newRow("director") << "OWNER" << true << "Загрузить";
    }
    void uploadSaysWhereItGoes()
    {
        QFETCH(QString, role);
        QFETCH(bool, canPay);
        QFETCH(QString, button);
        TestScope t;
        t.signIn(role, {"cash:open_shift"});
        serve(t, {inv(1, "PAID", "A", 100)}, {{"canPay", canPay}});
        ShownPage<InvoicesScreen> p({1100, 900});
        QVERIFY(invoicesLoaded());
        QTest::mouseClick(p.host.findChild<Btn *>("invAdd"), Qt::LeftButton);
        InvoiceUploadForm *form = nullptr;
        // The assignment sits inside the polled condition, so the lookup is repeated until the
        // sheet is there and form is set when the wait ends.
        QTRY_VERIFY((form = p.sheet<InvoiceUploadForm>()));
        QCOMPARE(form->submitLabel(), button);
        // Compared with !canPay so that one line checks both ways: the director is mentioned to
        // the cashier and left out for the director himself.
        QCOMPARE(form->findChild<QLabel *>("sheetSubtitle")->text().contains(QStringLiteral("директор")), !canPay);
    }

    // The checks answer in order; quantities keep what was typed, with a note;
    // a failed send keeps the clientId; a success selects the waiting tab.
    void uploadForm()
    {
        TestScope t;
        t.signIn("CASHIER", {"cash:open_shift"});
        serve(t, {inv(1, "PAID", "A", 100)},
              {{"suppliers", QJsonArray{QJsonObject{{"id", 3}, {"name", "Напитки"}, {"phone", "+7 700 1"},
                                                    {"products", QJsonArray{QJsonObject{{"id", 31}, {"name", "Cola"}},
                                                                            QJsonObject{{"id", 32}, {"name", "Fanta"}}}}}}}});
        t.backend.on("POST", "/api/invoices", 500, QJsonObject{{"message", "Сбой сервера"}});
        ShownPage<InvoicesScreen> p({1100, 900});
        QVERIFY(invoicesLoaded());
        // Starts away from the waiting tab, so finding it chosen at the end proves that the upload
        // moved the page there.
        p.host.selectTab("PAID");
        QTest::mouseClick(p.host.findChild<Btn *>("invAdd"), Qt::LeftButton);
        InvoiceUploadForm *form = nullptr;
        QTRY_VERIFY((form = p.sheet<InvoiceUploadForm>()));
        QVERIFY(!form->findChild<QLineEdit *>("invSupName")->isVisibleTo(form));

        // Submits and waits until the form is idle with the given error. The same helper serves
        // the form's own checks, which send nothing, and the refusal that comes back from the
        // server.
        const auto submitted = [&](const QString &error) {
            form->submit();
            return waitUntil([&] { return !form->busy() && form->error() == error; });
        };
        QVERIFY(submitted("Выберите поставщика"));
        auto *supplier = form->findChild<QComboBox *>("invSupplier");
        supplier->setCurrentIndex(1);
        // Setting the index from code does not emit activated(), which Qt keeps for a choice made
        // by the user, so the test emits it by hand.
        Q_EMIT supplier->activated(1);
        QVERIFY(submitted("Выберите, какой товар пришёл"));
        QTRY_VERIFY(form->findChild<QCheckBox *>("invProd_32"));
        // Only the second product is ticked, so the request must hold one item with productId 32.
        form->findChild<QCheckBox *>("invProd_32")->setChecked(true);
        QLineEdit *qty = nullptr;
        QTRY_VERIFY((qty = form->findChild<QLineEdit *>("invQty_32")));
        QCOMPARE(qty->text(), QStringLiteral("1"));
        // Empties the field, types the text and returns it as it stood before and after editing
        // ended, joined by '>'. "20000>20000" thus shows that the value was clamped neither while
        // typing nor on leaving the field.
        const auto typed = [&](const QString &text) {
            qty->setFocus();
            qty->selectAll();
            QTest::keyClick(qty, Qt::Key_Backspace);
            QTest::keyClicks(qty, text);
            const QString whileTyping = qty->text();
            Q_EMIT qty->editingFinished();
            return whileTyping + QLatin1Char('>') + qty->text();
        };
        // What was typed stays; a count out of range or no count says so under it.
        QCOMPARE(typed("0"), QStringLiteral("0>0"));
        QCOMPARE(fieldNote(qty)->text(), QStringLiteral("От 1 до 10\u00A0000"));
        QCOMPARE(typed("20000"), QStringLiteral("20000>20000"));
        QCOMPARE(fieldNote(qty)->text(), QStringLiteral("От 1 до 10\u00A0000"));
        QCOMPARE(typed("ab"), QStringLiteral("ab>ab"));
        QCOMPARE(fieldNote(qty)->text(), QStringLiteral("Только цифры"));
        QCOMPARE(typed("5"), QStringLiteral("5>5")); // cleared, then 5: never 15
        // A valid count has to take the earlier note away, not leave it under a correct value.
        QVERIFY(fieldNote(qty)->isHidden());
        // The plus button counts on from the typed 5; the resulting 6 is the qty expected in the
        // request below.
        QTest::mouseClick(form->findChild<Btn *>("invPlus_32"), Qt::LeftButton);
        QCOMPARE(qty->text(), QStringLiteral("6"));

        QVERIFY(submitted("Укажите сумму"));
        QTest::keyClicks(form->findChild<MoneyField *>("invAmount"), "12500");
        QVERIFY(submitted("Прикрепите квитанцию"));
        // The document is handed to the field directly, which spares the test a file dialog. It is
        // the last thing missing, so the next submit reaches the server.
        form->findChild<DocField *>()->setDoc(PickedDoc{QStringLiteral("JVBERi0xLjQ="), false, QStringLiteral("a.pdf")});
        QVERIFY(submitted("Сбой сервера"));
        t.backend.on("POST", "/api/invoices", 200, QJsonObject{{"id", 50}});
        // Nothing is filled in again: after the failure the form must still hold everything needed
        // for a second try.
        form->submit();
        QTRY_VERIFY(!p.sheet<InvoiceUploadForm>());
        const auto sent = t.backend.sent("POST", "/api/invoices");
        // The failed request is recorded too, which is what makes the two bodies comparable.
        QCOMPARE(sent.size(), 2);
        const QJsonObject first = sent[0].json().toObject(), second = sent[1].json().toObject();
        // Both tries carry one clientId, so the repeat can be recognised as the same upload and
        // not as a second one.
        QCOMPARE(second.value("clientId"), first.value("clientId"));
        QCOMPARE(second.value("clientId").toString().size(), 16);
        QCOMPARE(second.value("supplierId").toInteger(), 3);
        QCOMPARE(second.value("items").toArray(), (QJsonArray{QJsonObject{{"productId", 32}, {"qty", 6}}}));
        QCOMPARE(second.value("amount").toInteger(), 12500);
        QCOMPARE(p.host.tab(), QStringLiteral("WAITING"));
        QTRY_COMPARE(p.toast(), QStringLiteral("Квитанция отправлена директору"));
    }

    // The arrivals sheet opened from a card stays with its choice when a
    // cash sale changes the invoices and every card is made anew.
    void arrivalsSheetOutlivesItsCard()
    {
        TestScope t;
        t.signIn("CASHIER", {"cash:open_shift"});
        QJsonObject i = inv(8, "PAID", "Напитки", 100, "2025-03-05T09:00:00Z");
        i.insert("arrival", "WAITING");
        i.insert("items", QJsonArray{QJsonObject{{"name", "Салфетки"}, {"qty", 2}},
                                     QJsonObject{{"name", "Cola"}, {"qty", 24}, {"langameId", 5}}});
        serve(t, {i}, QJsonObject{{"inCash", 5000}});
        t.backend.on("GET", "/api/invoices/8/lg/1/arrivals", 200,
                     QJsonObject{{"list", QJsonArray{QJsonObject{{"key", "a"}, {"count", 24}, {"at", "2025-03-05T14:05:00"}},
                                                     QJsonObject{{"key", "c"}, {"count", 12}}}}});
        ShownPage<InvoicesScreen> p({1100, 900});
        QVERIFY(invoicesLoaded());
        p.host.selectTab("PAID");
        QTRY_VERIFY(p.host.findChild<Btn *>("invLg_8_1"));
        // A QPointer turns null when its button is destroyed. That is how the test knows the cards
        // were really remade; a plain pointer would be left dangling.
        const QPointer<Btn> opener = p.host.findChild<Btn *>("invLg_8_1");
        QTest::mouseClick(opener.data(), Qt::LeftButton);
        LgArrivalsForm *form = nullptr;
        QTRY_VERIFY((form = p.sheet<LgArrivalsForm>()));
        QTRY_VERIFY(form->loaded());
        ArrivalChip *chip = nullptr;
        // PressGuard may ignore a press on a chip that has just appeared or moved, so the chip
        // must be visible and settled before the click.
        QTRY_VERIFY((chip = form->findChild<ArrivalChip *>("arr_c")) && chip->isVisible() && !PressGuard::settling(chip));
        QTest::mouseClick(chip, Qt::LeftButton);
        // "a" was chosen on loading and the tap adds "c" after it. The total, 24 + 12 = 36,
        // exceeds the line's 24, yet the choice itself is allowed; only submitting checks the sum.
        QTRY_COMPARE(form->chosen(), (QStringList{"a", "c"}));

        // Only inCash differs from the first answer. The invoices are the same, but the changed
        // answer is enough to rebuild the cards.
        serve(t, {i}, QJsonObject{{"inCash", 7500}});
        invoicesProvider().refresh();
        QTRY_VERIFY(!opener);
        QVERIFY(p.host.findChild<Btn *>("invLg_8_1"));
        // The very same form is compared by pointer: a sheet reopened with an equal choice would
        // not pass.
        QCOMPARE(p.sheet<LgArrivalsForm>(), form);
        QCOMPARE(form->chosen(), (QStringList{"a", "c"}));
    }

    void arrivalsSheet_data()
    {
        QTest::addColumn<bool>("noLangame");
        // Both rows get the same list of arrivals. Only the flag differs, so with it set the form
        // must leave the chips out even though arrivals were sent.
        QTest::newRow("langame") << false;
        QTest::newRow("no langame") << true;
    }
    void arrivalsSheet()
    {
        QFETCH(bool, noLangame);
        TestScope t;
        t.signIn("CASHIER", {"cash:open_shift"});
        QJsonObject i = inv(8, "PAID", "Напитки", 100, "2025-03-05T09:00:00Z");
        i.insert("arrival", "WAITING");
        i.insert("items", QJsonArray{QJsonObject{{"name", "Салфетки"}, {"qty", 2}},
                                     QJsonObject{{"name", "Cola"}, {"qty", 24}, {"langameId", 5}}});
        serve(t, {i});
        // The four arrivals cover the cases for a line of 24: "a" matches in full, "b" matches but
        // is used by another invoice, "c" and "d" give 12 each, and "d" is marked old.
        t.backend.on("GET", "/api/invoices/8/lg/1/arrivals", 200,
                     QJsonObject{{"noLangame", noLangame},
                                 {"list", QJsonArray{QJsonObject{{"key", "a"}, {"count", 24}, {"at", "2025-03-05T14:05:00"}},
                                                     QJsonObject{{"key", "b"}, {"count", 24}, {"usedBy", "№3"}},
                                                     QJsonObject{{"key", "c"}, {"count", 12}},
                                                     QJsonObject{{"key", "d"}, {"count", 12}, {"old", true}}}}});
        t.backend.on("POST", "/api/invoices/8/lg/1", 200, QJsonObject{});
        ShownPage<InvoicesScreen> p({1100, 900});
        QVERIFY(invoicesLoaded());
        p.host.selectTab("PAID");
        QTRY_VERIFY(p.host.findChild<Btn *>("invLg_8_1"));
        QVERIFY(!p.host.findChild<Btn *>("invLg_8_0")); // not kept by Langame
        QTest::mouseClick(p.host.findChild<Btn *>("invLg_8_1"), Qt::LeftButton);
        LgArrivalsForm *form = nullptr;
        QTRY_VERIFY((form = p.sheet<LgArrivalsForm>()));
        QTRY_VERIFY(form->loaded());
        QCOMPARE(t.backend.count("GET", "/api/invoices/8/lg/1/arrivals"), 1);
        if (noLangame) {
            QVERIFY(form->findChild<QLabel *>("arrNoLangame"));
            QVERIFY(!form->findChild<ArrivalChip *>());
            form->submit();
            QTRY_VERIFY(!p.sheet<LgArrivalsForm>());
            // With no Langame there is nothing to choose, so the line is marked with an empty body
            // and no "keys" at all.
            QCOMPARE(t.backend.sent("POST", "/api/invoices/8/lg/1").at(0).json().toObject(), QJsonObject{});
            return;
        }
        // "a" is chosen without a tap: its 24 equals the line's quantity. "b" has the same count
        // but is taken, so it is not chosen.
        QCOMPARE(form->chosen(), QStringList{"a"});
        QCOMPARE(form->findChild<QLabel *>("arrFooter")->text(), QStringLiteral("Выбрано 24 шт из 24"));
        // A used arrival is shown but cannot be pressed, whereas an old one has no chip until old
        // arrivals are asked for.
        QVERIFY(!form->findChild<ArrivalChip *>("arr_b")->isEnabled());
        QVERIFY(!form->findChild<ArrivalChip *>("arr_d"));
        // Every choice lays the chips out anew and the sheet may grow: a chip
        // takes a press only once it has settled where it stands.
        const auto tapChip = [&](const char *key) {
            ArrivalChip *chip = nullptr;
            QTRY_VERIFY((chip = form->findChild<ArrivalChip *>(key)) && chip->isVisible() && !PressGuard::settling(chip));
            QTest::mouseClick(chip, Qt::LeftButton);
        };
        QTest::mouseClick(form->findChild<Btn *>("arrOld"), Qt::LeftButton);
        QTRY_VERIFY(form->findChild<ArrivalChip *>("arr_d"));
        // Off, then two in the order chosen.
        tapChip("arr_a");
        // A second tap takes a chosen arrival off. Submitting an empty choice is then refused,
        // unlike in the case without Langame.
        QTRY_COMPARE(form->chosen(), QStringList{});
        form->submit();
        QTRY_COMPARE(form->error(), std::optional<QString>(QStringLiteral("Выберите приход из Langame")));
        tapChip("arr_c");
        QTRY_COMPARE(form->chosen(), QStringList{"c"});
        tapChip("arr_d");
        QTRY_COMPARE(form->chosen(), (QStringList{"c", "d"}));
        // Two partial deliveries may make up the line: 12 + 12 = 24.
        QCOMPARE(form->findChild<QLabel *>("arrFooter")->text(), QStringLiteral("Выбрано 24 шт из 24"));
        // More than the line holds: said in the footer and refused, nothing sent.
        tapChip("arr_a");
        // The keys stand in the order of the taps, not of the list: "a" comes last although the
        // server sent it first. The sum is now 12 + 12 + 24 = 48.
        QTRY_COMPARE(form->chosen(), (QStringList{"c", "d", "a"}));
        QCOMPARE(form->findChild<QLabel *>("arrFooter")->text(),
                 QStringLiteral("Выбрано 48 шт из 24 — больше, чем в квитанции"));
        form->submit();
        QTRY_COMPARE(form->error(),
                     std::optional<QString>(QStringLiteral("Выбрано 48 шт, а в квитанции 24 — снимите лишний приход")));
        // The refusal comes from the form itself, before any request.
        QCOMPARE(t.backend.count("POST", "/api/invoices/8/lg/1"), 0);
        tapChip("arr_a");
        QTRY_COMPARE(form->chosen(), (QStringList{"c", "d"}));
        QVERIFY(!form->error()); // the choice changed: the refusal went
        form->submit();
        QTRY_VERIFY(!p.sheet<LgArrivalsForm>());
        // The keys are sent in the order they were chosen, and the removed "a" is not among them.
        QCOMPARE(t.backend.sent("POST", "/api/invoices/8/lg/1").at(0).json().toObject().value("keys").toArray(),
                 (QJsonArray{"c", "d"}));
        QTRY_COMPARE(p.toast(), QStringLiteral("Отмечено: Cola — приход уже в Langame"));
    }

    void cancelledLineCannotBeMarked()
    {
        TestScope t;
        t.signIn("CASHIER", {"cash:open_shift"});
        QJsonObject i = inv(8, "CANCELLED", "Напитки", 100);
        i.insert("arrival", "WAITING");
        i.insert("items", QJsonArray{QJsonObject{{"name", "Cola"}, {"qty", 24}, {"langameId", 5}}});
        serve(t, {i});
        ShownPage<InvoicesScreen> p({1100, 900});
        QVERIFY(invoicesLoaded());
        p.host.selectTab("CANCELLED");
        QTRY_VERIFY(p.host.findChild<Btn *>("invLg_8_0"));
        // The button is present but disabled: the line still belongs to the card, though a
        // cancelled invoice can take no arrival.
        QVERIFY(!p.host.findChild<Btn *>("invLg_8_0")->isEnabled());
    }

    void noticesNeedTheRightToOpenAShift_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QStringList>("rights");
        QTest::addColumn<bool>("shown");
        QTest::newRow("cashier") << "CASHIER" << QStringList{"cash:open_shift"} << true;
        // An owner sees the notices with an empty list of rights, so the role alone is enough
        // here.
        QTest::newRow("owner") << "OWNER" << QStringList{} << true;
        QTest::newRow("operator without the right") << "OPERATOR" << QStringList{"bar:sell_products"} << false;
    }
    void noticesNeedTheRightToOpenAShift()
    {
        QFETCH(QString, role);
        QFETCH(QStringList, rights);
        QFETCH(bool, shown);
        TestScope t;
        t.signIn(role, rights);
        QJsonObject mine = inv(5, "CANCELLED", "A", 100);
        mine.insert("seen", false);
        serve(t, {mine});
        QWidget host;
        auto *notices = new InvoiceNotices({}, &host);
        host.show();
        QVERIFY(waitUntil([] { return invoicesProvider().hasValue(); }));
        // When nothing is meant to show, there is no change to wait for. The pending events are
        // run once so that the widget has handled the loaded list before it is checked.
        QCoreApplication::processEvents();
        QCOMPARE(notices->isVisibleTo(&host), shown);
        // The decision card is looked up as well as the visibility, so a block that is shown but
        // empty would not pass for the cashier or the owner.
        QCOMPARE(notices->findChild<QWidget *>("noticeDecision_5") != nullptr, shown);
    }

    // Two cards for one invoice, the arrival first; without a way into the
    // section neither «Квитанция» nor «История →»; a failed «Понятно» is
    // caught (handed to the error reporter), shows nothing and can be
    // pressed again.
    void noticesOrderAndAFailedAcknowledgement()
    {
        TestScope t;
        t.signIn("CASHIER", {"cash:open_shift"});
        Watch::reset();
        // Watch reports through this scope's api, so a report would reach the scripted back end
        // and be counted. Without it the zero expected below would prove nothing.
        Watch::setApi(t.api);
        // Paid and not yet seen gives the decision card; the waiting arrival of a Langame product
        // gives the other. One invoice thus yields both.
        QJsonObject i = paidNoReceipt(5);
        i.insert("seen", false);
        i.insert("arrival", "WAITING");
        i.insert("items", QJsonArray{QJsonObject{{"name", "Cola"}, {"qty", 24}, {"langameId", 5}}});
        serve(t, {i});
        t.backend.on("POST", "/api/invoices/5/seen", 500, QJsonObject{{"message", "Сбой"}});
        QWidget host;
        host.resize(440, 600);
        // The empty first argument leaves the notices without a way into the invoices section, so
        // no button may lead there.
        auto *notices = new InvoiceNotices({}, &host);
        (new QVBoxLayout(&host))->addWidget(notices, 0, Qt::AlignTop);
        host.show();
        QTRY_VERIFY(notices->findChild<QWidget *>("noticeDecision_5"));
        // findChildren() follows the order of the object tree, which is taken here as the order of
        // the cards.
        const QList<TlCard *> cards = notices->findChildren<TlCard *>(Qt::FindChildrenRecursively);
        QCOMPARE(cards.size(), 2);
        QCOMPARE(cards[0]->objectName(), QStringLiteral("noticeArrival_5"));
        for (Btn *b : notices->findChildren<Btn *>())
            QVERIFY(b->text() != QStringLiteral("Квитанция") && b->text() != QStringLiteral("История →"));
        QTest::mouseClick(notices->findChild<Btn *>("noticeSeen_5"), Qt::LeftButton);
        QTRY_COMPARE(t.backend.count("POST", "/api/invoices/5/seen"), 1);
        // The request is counted when it is sent, while its answer may still be on the way. The
        // answer has to arrive first, or the checks that nothing shows could pass too early.
        t.drainAnswers();
        QCoreApplication::processEvents();
        // A refusal of the back end is no fault of the app: Watch keeps it
        // to itself, and nothing shows.
        QCOMPARE(t.backend.count("POST", "/api/tech/error"), 0);
        QVERIFY(!Toast::current(&host));
        QVERIFY(notices->findChild<Btn *>("noticeSeen_5"));
        // The same press again is a new try.
        QTest::mouseClick(notices->findChild<Btn *>("noticeSeen_5"), Qt::LeftButton);
        QTRY_COMPARE(t.backend.count("POST", "/api/invoices/5/seen"), 2);
        t.drainAnswers();

        // Both the accepted answer and the list with the invoice seen are set before the press, so
        // that anything read after it finds the new state.
        t.backend.on("POST", "/api/invoices/5/seen", 200, QJsonObject{});
        i.insert("seen", true);
        serve(t, {i});
        QTest::mouseClick(notices->findChild<Btn *>("noticeSeen_5"), Qt::LeftButton);
        QTRY_VERIFY(!notices->findChild<QWidget *>("noticeDecision_5"));
        // Acknowledging the decision removes that card only; the arrival is a separate matter and
        // still waits.
        QVERIFY(notices->findChild<QWidget *>("noticeArrival_5"));
        // Watch is shared by the whole program, so this scope's api is taken out before the scope
        // ends.
        Watch::setApi(nullptr);
    }
};

// QTEST_MAIN supplies main() with an application object, which widgets need. The moc output is
// included below because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(TestInvoicesScreen)
#include "tst_invoices_screen.moc"
