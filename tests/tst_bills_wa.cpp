// A bill by messenger: the messenger's phone rule, the picture's rows and
// amount label and the greeting for one bill, groups, a treat and part
// payments, the clipboard that refuses (a file instead), the app link that
// fails (the web link instead), and a phone asked for and stored first.

#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

#include "core/data/bookings.h"
#include "core/platform.h"
#include "screens/bills/phone_sheet.h"
#include "screens/bills/tab_actions.h"
#include "core/wa_bill.h"
#include "support/actions_page.h"
#include "support/test_scope.h"
#include "widgets/form_fields.h"
#include "widgets/sheet.h"
#include "widgets/toast.h"

namespace {

// Counts the pictures that were really copied. The counter lives in the test, since Platform takes
// ownership of the fake and the test keeps no handle to it.
class FakeClipboard : public Clipboard {
public:
    FakeClipboard(bool fail, int *images) : _fail(fail), _images(images) {}
    void setText(const QString &) override {}
    void setImage(const QImage &) override
    {
        // Throws before the count goes up, so a refused copy leaves *_images at 0. The exception
        // is how this clipboard tells sendWa that it must save a file instead.
        if (_fail)
            throw std::runtime_error("clipboard busy");
        ++*_images;
    }

private:
    bool _fail;
    int *_images;
};

// Stands in for the system's link opener and keeps every URL it was asked for, in order, so a test
// can check both which links were tried and which came first.
class FakeUrls : public UrlLauncher {
public:
    // webFails: no browser either, so nothing opens at all.
    FakeUrls(bool appFails, QList<QUrl> *opened, bool webFails = false)
        : _appFails(appFails), _webFails(webFails), _opened(opened)
    {
    }
    bool open(const QUrl &url) override
    {
        *_opened << url;
        // True means opened. Any scheme but "whatsapp" counts as the web link. With appFails true
        // and webFails false, the whatsapp link gives false and the https link that follows gives
        // true.
        return !(url.scheme() == QLatin1String("whatsapp") ? _appFails : _webFails);
    }

private:
    bool _appFails, _webFails;
    QList<QUrl> *_opened;
};

// What the save dialog was given, held outside FakeSaver so it can be read once Platform owns the
// saver. asked stays 0 when no file was offered, and the other fields are then empty.
struct Saved {
    int asked = 0;
    QString title;
    QString name;
    QByteArray bytes;
};

// A save dialog that writes nothing to disk: it notes its arguments and answers as a cashier would
// who either picks a place or cancels.
class FakeSaver : public FileSaver {
public:
    FakeSaver(bool cancel, Saved *saved) : _cancel(cancel), _saved(saved) {}
    std::optional<QString> save(const QString &title, const QString &name, const QByteArray &bytes) override
    {
        // Noted ahead of the cancel check, so a cancelled save still counts as asked; the "save
        // cancelled" row expects 1 for this reason.
        ++_saved->asked;
        _saved->title = title;
        _saved->name = name;
        _saved->bytes = bytes;
        if (_cancel)
            return std::nullopt;
        return QStringLiteral("/tmp/") + name;
    }

private:
    bool _cancel;
    Saved *_saved;
};

// A bill with no time, bar lines or deposit; the rows add what they need. The id doubles as the PC
// number, so bill("12", ...) reads "ПК #12" in the subtitle. The total is taken as given and not
// summed from lines, so a row that adds lines has to keep the two in step itself. The phone is a
// usable one, which lets sendWa go on without asking.
Tab bill(const QString &id, const QString &guest, qint64 total)
{
    Tab t;
    t.id = id;
    t.guest = guest;
    t.pcId = id;
    t.total = total;
    t.phone = QStringLiteral("+7 701 555 12 34");
    return t;
}

// Flattens each row to "kind|label|amount" so that a whole picture compares as one string list. A
// row without an amount ends in "-", while one whose amount is an empty string ends in a bare "|":
// "date|Итого ₸ 0|-" against "line|Пока ничего|".
QStringList rowTexts(const QList<BillRow> &rows)
{
    QStringList out;
    for (const BillRow &r : rows)
        out << r.kind + QLatin1Char('|') + r.label + QLatin1Char('|') + r.amount.value_or(QStringLiteral("-"));
    return out;
}

} // namespace

// Lets QVariant carry a Tab, which the QList<Tab> test columns need. The macro specializes a Qt
// template, so it has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Tab)

class TestBillsWa : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QtTest runs this after each test row. It drops the FakeSaver, whose pointer leads to a Saved
    // that was local to the finished test.
    void cleanup() { Platform::setFiles(nullptr); }

    // Numbers come out as bare digits with a country code: ten digits get a 7 in front, and a
    // leading 8 turns into 7, even in a number longer than eleven digits. Nine digits are too few
    // and give no number. A number that starts with 4 keeps its digits.
    void phoneRule_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("digits"); // empty: no number
        QTest::newRow("country code, blanks, brackets") << "+7 (701) 555-12-34" << "77015551234";
        QTest::newRow("a leading 8") << "8 701 555 12 34" << "77015551234";
        QTest::newRow("ten digits") << "7015551234" << "77015551234";
        QTest::newRow("nine digits") << "701 555 12 3" << "";
        QTest::newRow("absent") << "" << "";
        QTest::newRow("twelve from 4 unchanged") << "+49 1512 3456789" << "4915123456789";
        QTest::newRow("twelve from 8") << "870155512345" << "770155512345";
    }
    void phoneRule()
    {
        QFETCH(QString, phone);
        // "No number" becomes a null QString, which Qt compares equal to the "" in the table.
        QTEST(waPhone(phone).value_or(QString()), "digits");
    }

    void pictureAndGreeting_data()
    {
        QTest::addColumn<QList<Tab>>("group");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");

        Tab one = bill("1", "Арман", 3400);
        TimeLine t;
        t.label = "Пакет 3 часа";
        t.amount = 2500;
        // Time 2500 and one bar item at 900 make up the 3400 given as the total.
        one.time << t;
        one.items << BarLine{"11", "Red Bull 0,25", 1, 900};
        QTest::newRow("one bill") << QList<Tab>{one} << "К оплате" << "₸ 3 400" << "компьютерный клуб · ваш счёт"
                                  << "Здравствуйте, Арман! Zelmor — ваш счёт, к оплате ₸ 3 400. Подробно — на картинке.";

        // The amounts add up, 1000 + 1500 = 2500. The greeting addresses the first guest alone but
        // lists them all, with the blanks around " Тимур " trimmed.
        QTest::newRow("two bills") << QList<Tab>{bill("1", "Мирас", 1000), bill("2", " Тимур ", 1500)} << "К оплате"
                                   << "₸ 2 500" << "компьютерный клуб · общий счёт"
                                   << "Здравствуйте, Мирас! Zelmor — общий счёт на 2 гостя (Мирас, Тимур), к оплате ₸ 2 500. "
                                      "Подробно — на картинке.";
        QList<Tab> five;
        for (int i = 1; i <= 5; ++i)
            five << bill(QString::number(i), QStringLiteral("Г%1").arg(i), 100);
        // Five takes another Russian plural than two: "5 гостей" here, "2 гостя" above.
        QTest::newRow("five bills") << five << "К оплате" << "₸ 500" << "компьютерный клуб · общий счёт"
                                    << "Здравствуйте, Г1! Zelmor — общий счёт на 5 гостей (Г1, Г2, Г3, Г4, Г5), к оплате "
                                       "₸ 500. Подробно — на картинке.";

        Tab treat = bill("1", "Ерлан", 3200);
        treat.kind = "white";
        // On a treat the club's 5000 covers the bill, so the amount is what is left of it: 5000 -
        // 3200 = 1800. The greeting names both figures.
        treat.white = 5000;
        QTest::newRow("treat") << QList<Tab>{treat} << "Остаток депозита" << "₸ 1 800" << "компьютерный клуб · ваш счёт"
                               << "Здравствуйте, Ерлан! Zelmor — ваш счёт, депозит от клуба ₸ 5 000, остаток депозита "
                                  "₸ 1 800. Подробно — на картинке.";

        Tab part = bill("1", "Даулет", 3900);
        // deposit equal to part means that all the money came as part payments, which selects
        // "Осталось доплатить": 3900 - 2000 = 1900.
        part.deposit = part.part = 2000;
        QTest::newRow("part-paid") << QList<Tab>{part} << "Осталось доплатить" << "₸ 1 900" << "компьютерный клуб · ваш счёт"
                                   << "Здравствуйте, Даулет! Zelmor — ваш счёт, осталось доплатить ₸ 1 900. Подробно — на "
                                      "картинке.";

        Tab deposit = bill("1", "Алишер", 4000);
        // The same sum as for part payments, 4000 - 3000 = 1000, but part stays unset, so the
        // label is the shorter "Доплатить". The greeting's wording is the same in both cases.
        deposit.deposit = 3000;
        QTest::newRow("a deposit short") << QList<Tab>{deposit} << "Доплатить" << "₸ 1 000" << "компьютерный клуб · ваш счёт"
                                         << "Здравствуйте, Алишер! Zelmor — ваш счёт, осталось доплатить ₸ 1 000. Подробно — "
                                            "на картинке.";

        // "без имени" is a placeholder for a missing name and is recognised in any mix of case and
        // with blanks around it; the greeting then leaves out the name and its comma.
        QTest::newRow("без имени") << QList<Tab>{bill("1", "  БЕЗ имени ", 0)} << "К оплате" << "₸ 0"
                                   << "компьютерный клуб · ваш счёт"
                                   << "Здравствуйте! Zelmor — ваш счёт, к оплате ₸ 0. Подробно — на картинке.";

        // Paid in parts more than it owes: a rest, never "to pay".
        Tab over = bill("1", "Айдана", 1500);
        // 2000 paid against 1500 owed leaves 500. The sign of the difference picks the label, and
        // the amount is shown without a minus.
        over.deposit = over.part = 2000;
        QTest::newRow("paid more than owed") << QList<Tab>{over} << "Остаток депозита" << "₸ 500"
                                             << "компьютерный клуб · ваш счёт"
                                             << "Здравствуйте, Айдана! Zelmor — ваш счёт, остаток депозита ₸ 500. Подробно "
                                                "— на картинке.";
    }
    void pictureAndGreeting()
    {
        QFETCH(QList<Tab>, group);
        const WaBill w = waBill(group, QStringLiteral("+7 701 555 12 34"));
        QTEST(w.amountLabel, "label");
        // The picture's total label and the bill's amount label must agree in every row, so that
        // the guest doesn't read two different words for one sum.
        QCOMPARE(w.texts.totalLabel, w.amountLabel);
        QTEST(w.amount, "amount");
        QTEST(w.texts.title, "title");
        QTEST(w.message, "message");
        QCOMPARE(w.texts.foot, QStringLiteral("Спасибо, что вы с нами!"));
    }

    // The rows' order matters: a "head" per guest in a shared bill only, then the lines, the
    // total, and last what was already paid. A bill without lines still gets one "Пока ничего"
    // row.
    void pictureRows_data()
    {
        QTest::addColumn<QList<Tab>>("group");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("subtitle");
        Tab empty = bill("12", "Арман", 0);
        QTest::newRow("nothing yet") << QList<Tab>{empty}
                                     << QStringList{"line|Пока ничего|", "date|Итого ₸ 0|-"} << "ПК #12  ·  +7 701";
        Tab a = bill("3", "Мирас", 900);
        // Quantity times price: 3 × 300 gives the line's ₸ 900, which is also the bill's total.
        a.items << BarLine{"1", "Вода", 3, 300};
        Tab b = bill("4", "Тимур", 0);
        // The deposit belongs to the second bill only, yet it is shown once under the total for
        // all. The total stays 900, as the deposit isn't taken off it.
        b.deposit = 2000;
        QTest::newRow("shared with a deposit")
            << QList<Tab>{a, b}
            << QStringList{"head|Мирас · ПК #3|₸ 900", "line|Вода ×3|₸ 900", "head|Тимур · ПК #4|₸ 0",
                           "line|Пока ничего|", "date|Итого за всех (2) ₸ 900|-", "paid|Депозит|− ₸ 2 000"}
            << "общий счёт на 2 гостя  ·  +7 701";
        Tab treat = bill("8", "Ерлан", 900);
        treat.kind = "white";
        // The paid row shows the whole 5000 of the treat, not the 900 used so far.
        treat.white = 5000;
        QTest::newRow("a treat's own amount") << QList<Tab>{treat}
                                              << QStringList{"line|Пока ничего|", "date|Итого ₸ 900|-",
                                                             "paid|Депозит от клуба|− ₸ 5 000"}
                                              << "ПК #8  ·  +7 701";
        Tab parts = bill("5", "Даулет", 900);
        // With deposit equal to part the row is called "Оплачено" and not "Депозит".
        parts.deposit = parts.part = 500;
        QTest::newRow("all part payments") << QList<Tab>{parts}
                                           << QStringList{"line|Пока ничего|", "date|Итого ₸ 900|-", "paid|Оплачено|− ₸ 500"}
                                           << "ПК #5  ·  +7 701";
    }
    void pictureRows()
    {
        QFETCH(QList<Tab>, group);
        // This phone is too short to send to, but the subtitle prints it just as given.
        const WaBill w = waBill(group, QStringLiteral("+7 701"));
        QTEST(rowTexts(w.rows), "rows");
        QTEST(w.subtitle, "subtitle");
    }

    // Encoding follows JavaScript's encodeURIComponent: ! ( ) ~ * ' stay as they are, while %, +,
    // & and = are escaped. A bare & in the message would end the text parameter early, and a bare
    // + could be read as a blank. The app link is compared in encoded form to show that QUrl
    // leaves the escapes alone; the web link is decoded back to the message.
    void links()
    {
        const QString message = QStringLiteral("Привет! 50% (ok) a+b & c=d ~*'");
        QCOMPARE(uriComponent(message),
                 QByteArray("%D0%9F%D1%80%D0%B8%D0%B2%D0%B5%D1%82!%2050%25%20(ok)%20a%2Bb%20%26%20c%3Dd%20~*'"));
        QCOMPARE(waAppLink("77015551234", message).toEncoded(),
                 "whatsapp://send?phone=77015551234&text=" + uriComponent(message));
        const QUrl web = waWebLink("77015551234", message);
        QCOMPARE(web.scheme(), QStringLiteral("https"));
        QCOMPARE(web.path(), QStringLiteral("/77015551234"));
        QCOMPARE(QUrlQuery(web).queryItemValue("text", QUrl::FullyDecoded), message);
    }

    // Where the picture goes and which link opens, and what the cashier reads.
    void fallbacks_data()
    {
        QTest::addColumn<bool>("clipboardFails");
        QTest::addColumn<bool>("saveCancelled");
        QTest::addColumn<bool>("appFails");
        QTest::addColumn<bool>("webFails");
        QTest::addColumn<int>("saves");
        QTest::addColumn<QStringList>("schemes");
        QTest::addColumn<QString>("toast");
        const QString copied = QStringLiteral("Картинка счёта скопирована — в чате нажмите Ctrl+V и «Отправить»");
        const QString saved = QStringLiteral("Картинку скопировать не удалось — она сохранена файлом, прикрепите её в чат");
        QTest::newRow("copied, app opens") << false << false << false << false << 0 << QStringList{"whatsapp"} << copied;
        // The app link is tried first and the web link only after it fails. The cashier reads the
        // same words, since the picture is on the clipboard either way.
        QTest::newRow("copied, web instead") << false << false << true << false << 0 << QStringList{"whatsapp", "https"}
                                             << copied;
        QTest::newRow("saved to a file") << true << false << false << false << 1 << QStringList{"whatsapp"} << saved;
        // Without a picture there is nothing to send, so cancelling ends it all: no link is tried
        // and no toast appears.
        QTest::newRow("save cancelled: nothing") << true << true << false << false << 1 << QStringList{} << QString();
        // Neither the messenger nor a browser: the cashier is told so, never
        // sent to paste into a chat that did not open.
        const QString none = QStringLiteral("WhatsApp не открылся: на компьютере нет ни WhatsApp, ни браузера. "
                                            "Откройте чат с гостем сами");
        // The ending depends on where the picture went: paste it if it was copied, attach the file
        // if it was saved.
        QTest::newRow("copied, nothing opens")
            << false << false << true << true << 0 << QStringList{"whatsapp", "https"}
            << none + QStringLiteral(" — картинка счёта скопирована, вставьте её (Ctrl+V)");
        QTest::newRow("saved, nothing opens") << true << false << true << true << 1 << QStringList{"whatsapp", "https"}
                                              << none + QStringLiteral(" и прикрепите сохранённую картинку счёта");
    }
    void fallbacks()
    {
        QFETCH(bool, clipboardFails);
        QFETCH(bool, saveCancelled);
        QFETCH(bool, appFails);
        QFETCH(bool, webFails);
        QFETCH(QStringList, schemes);
        TestScope t;
        int images = 0;
        QList<QUrl> opened;
        Saved saved;
        Platform::setClipboard(std::make_unique<FakeClipboard>(clipboardFails, &images));
        Platform::setUrls(std::make_unique<FakeUrls>(appFails, &opened, webFails));
        Platform::setFiles(std::make_unique<FakeSaver>(saveCancelled, &saved));
        ActionsPage<TabActions> p;
        finish(p.actions.sendWa(bill("1", "Арман", 1200)));
        QTEST(saved.asked, "saves");
        if (saved.asked) {
            QCOMPARE(saved.title, QStringLiteral("Сохранить картинку счёта"));
            QCOMPARE(saved.name, QStringLiteral("schet-zelmor.png"));
            // The first four bytes of the PNG signature. The \x89 escape ends by itself at the P,
            // which is no hex digit.
            QVERIFY(saved.bytes.startsWith("\x89PNG"));
        }
        QCOMPARE(images, clipboardFails ? 0 : 1);
        QStringList got;
        for (const QUrl &u : opened)
            got << u.scheme();
        QCOMPARE(got, schemes);
        // The list is empty when the save was cancelled, and first() needs an entry.
        if (!opened.isEmpty())
            QCOMPARE(QUrlQuery(opened.first()).queryItemValue("phone"), QStringLiteral("77015551234"));
        QTEST(p.toastText(), "toast");
        // The bill's phone was usable, so nothing was stored, the page had no reason to refresh,
        // and the back end was not called.
        QCOMPARE(p.changes, 0);
        QVERIFY(t.backend.requests.isEmpty());
    }

    // No usable phone: it is asked for and stored before anything is drawn;
    // the page refreshes even though the save is then cancelled.
    void phoneAskedFirst()
    {
        TestScope t;
        t.signIn("CASHIER");
        t.backend.on("POST", "/api/tabs/1/phone", 200, QJsonObject{{"phone", "+7 701 555 12 34"}});
        int images = 0;
        QList<QUrl> opened;
        Saved saved;
        // The clipboard refuses and the save is cancelled, so the flow stops right after the
        // picture and no link or toast follows.
        Platform::setClipboard(std::make_unique<FakeClipboard>(true, &images));
        Platform::setUrls(std::make_unique<FakeUrls>(false, &opened));
        Platform::setFiles(std::make_unique<FakeSaver>(true, &saved));
        ActionsPage<TabActions> p;
        Tab tab = bill("1", "", 1200);
        // Six digits, too few for a number, so the sheet opens as it would for no phone at all.
        tab.phone = "+7 701 55";
        bool done = false;
        // The test has to work the sheet while sendWa waits for it, so the coroutine is started
        // and left running, and done tells when it ends. Everything comes in as parameters, not
        // captures: parameters are kept in the coroutine's frame, while captures would vanish with
        // the temporary lambda at the end of this statement.
        [](TabActions &a, Tab tab, bool *done) -> QCoro::Task<> {
            co_await a.sendWa(tab);
            *done = true;
        }(p.actions, tab, &done);
        QTRY_VERIFY(p.page.findChild<PhoneSheet *>());
        auto *sheet = p.page.findChild<PhoneSheet *>();
        // The field starts from the bare country code, not from the unusable number on the bill.
        QCOMPARE(sheet->field()->text(), QStringLiteral("+7 "));
        sheet->field()->setText("+7 701 555");
        sheet->submit();
        QTRY_COMPARE(sheet->error().value_or(QString()), QStringLiteral("Введите телефон полностью"));
        // The short number is turned down in the sheet itself, before any request.
        QVERIFY(t.backend.requests.isEmpty());
        sheet->field()->setText("8 701 555 12 34");
        sheet->submit();
        QTRY_VERIFY(done);
        QCOMPARE(t.backend.requests.size(), 1);
        // The phone is sent as typed; the leading 8 isn't rewritten to 7 on the way.
        QCOMPARE(t.backend.requests.first().json().toObject().value("phone").toString(), QStringLiteral("8 701 555 12 34"));
        QCOMPARE(p.changes, 1);
        // The one save request shows that the flow went on to the picture after the phone was
        // stored.
        QCOMPARE(saved.asked, 1);
        QVERIFY(opened.isEmpty());
        QVERIFY(p.toastText().isEmpty());
    }

    // Closing the phone sheet ends the whole send: no picture, no request, no toast and no
    // refresh.
    void phoneAskCancelled()
    {
        TestScope t;
        Saved saved;
        Platform::setFiles(std::make_unique<FakeSaver>(true, &saved));
        ActionsPage<TabActions> p;
        Tab tab = bill("1", "Арман", 1200);
        tab.phone.clear();
        bool done = false;
        [](TabActions &a, Tab tab, bool *done) -> QCoro::Task<> {
            co_await a.sendWa(tab);
            *done = true;
        }(p.actions, tab, &done);
        QTRY_VERIFY(p.page.findChild<PhoneSheet *>());
        SheetHost::of(p.page.findChild<PhoneSheet *>())->dismiss();
        // A dismissed sheet must still let sendWa return; otherwise the coroutine would wait for
        // good and this would time out.
        QTRY_VERIFY(done);
        QCOMPARE(p.changes, 0);
        QCOMPARE(saved.asked, 0);
        QVERIFY(p.toastText().isEmpty());
        QVERIFY(t.backend.requests.isEmpty());
    }
};

// Starts the tests with an application object, which the widgets need. The .moc include after it
// is required because a Q_OBJECT class is declared in a .cpp.
QTEST_MAIN(TestBillsWa)
#include "tst_bills_wa.moc"
