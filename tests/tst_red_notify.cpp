// Reminding a debtor and the debt entered by hand: the bill's text and
// picture, the greeting, the chat links and their fallbacks, which buttons a
// phone gives, the way of telling that the submit records; the manual bill's
// rules, its body, its day and the key kept across a failure.

#include <QCalendarWidget>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

#include <ctime>

#include "core/api.h"
#include "core/club_time.h"
#include "core/data/red_bill.h"
#include "core/errors.h"
#include "core/formats.h"
#include "core/json_reader.h"
#include "core/platform.h"
#include "core/wa_bill.h"
#include "screens/redzone/red_actions.h"
#include "screens/redzone/red_add_form.h"
#include "screens/redzone/red_notify.h"
#include "support/actions_page.h"
#include "support/demo_scope.h"
#include "support/test_scope.h"
#include "widgets/digit_limit.h"
#include "support/records.h"
#include "widgets/btn.h"
#include "widgets/field_button.h"
#include "widgets/form_fields.h"
#include "widgets/sheet.h"
#include "widgets/time_pickers.h"
#include "widgets/toast.h"

namespace {

// What the form did outside the app: the clipboard, the links, the saves.
struct Outside {
    bool clipboardFails = false;
    // Decides only what a whatsapp: link does: open() returns true, returns false or throws. Other
    // schemes follow webFails.
    enum class App { Opens, Refuses, Throws } app = App::Opens;
    bool webFails = false; // no browser either
    bool saveCancelled = false;
    QString text;
    // Counts only pictures that were really taken; a refused copy leaves it as it was.
    int images = 0;
    // Every link tried, in order, including those that were refused or threw.
    QList<QUrl> opened;
    int saves = 0;
    QString saveTitle, saveName;
    QByteArray saved;
};

// Borrows the Outside it writes to, as the two fakes below do; that object must outlive the fake.
// Only pictures can be refused: setText works even with clipboardFails set.
class FakeClipboard : public Clipboard {
public:
    explicit FakeClipboard(Outside *o) : _o(o) {}
    void setText(const QString &text) override { _o->text = text; }
    void setImage(const QImage &) override
    {
        // Throws before the count goes up, so a refused copy leaves images at 0.
        if (_o->clipboardFails)
            throw std::runtime_error("clipboard busy");
        ++_o->images;
    }

private:
    Outside *_o;
};

// Stands in for the system's link opener: it logs each link and answers as the Outside tells it
// to, without starting anything.
class FakeUrls : public UrlLauncher {
public:
    explicit FakeUrls(Outside *o) : _o(o) {}
    bool open(const QUrl &url) override
    {
        // Logged before the outcome is decided, so a failed app link followed by the web link
        // leaves two entries.
        _o->opened << url;
        // Whatever is not the messenger's own scheme is taken for a link to the browser.
        if (url.scheme() != QLatin1String("whatsapp"))
            return !_o->webFails;
        if (_o->app == Outside::App::Throws)
            throw std::runtime_error("no handler");
        return _o->app == Outside::App::Opens;
    }

private:
    Outside *_o;
};

// Plays the save dialog. Nothing reaches the disk: the bytes stay in Outside for the test to read,
// and the path returned is only a text.
class FakeSaver : public FileSaver {
public:
    explicit FakeSaver(Outside *o) : _o(o) {}
    std::optional<QString> save(const QString &title, const QString &name, const QByteArray &bytes) override
    {
        ++_o->saves;
        _o->saveTitle = title;
        _o->saveName = name;
        _o->saved = bytes;
        // A cancelled dialog gives no path, yet the attempt is counted and its title, name and
        // bytes are kept.
        if (_o->saveCancelled)
            return std::nullopt;
        return QStringLiteral("/tmp/") + name;
    }

private:
    Outside *_o;
};

// Санжар's two bills: the first from PC 7 with a part paid, the second
// entered by hand without lines, late in the evening by UTC (the next day in
// club time).
QList<Debt> twoBills(const QString &firstPhone = QStringLiteral("+7 701 222 33 44"), const QString &secondPhone = {})
{
    // The lines add up to 3000+1500 = 4500; less the 500 paid, 4000 is left. With the second
    // bill's 2000 the total to pay is 6000. One id is a number and the other a text, so both kinds
    // go through the tests.
    Debt a = debtOf(R"({"id":301,"guest":"Санжар","pcId":7,"at":"2026-12-10T10:00:00Z","amount":4500,"paid":500,"left":4000,
        "lines":[{"label":"Время ПК #7 · 3 ч","amount":3000},{"label":"Red Bull ×2","amount":1500}]})");
    Debt b = debtOf(R"({"id":"m-5","guest":"Санжар","at":"2026-11-03T20:30:00Z","amount":2000,"left":2000,
        "comment":"Старый долг из тетради"})");
    // The phones are set after parsing, so a test can give either bill a phone, a short one or
    // none.
    a.phone = firstPhone;
    b.phone = secondPhone;
    return {a, b};
}

// A bill of 1500 without lines, comment or PC. Guest and phone are written straight into the
// struct, so blanks around a name reach the tested code just as the test wrote them.
QList<Debt> oneBill(const QString &guest, const QString &phone)
{
    Debt d = debtOf(R"({"id":9,"at":"2026-12-01T10:00:00Z","amount":1500,"left":1500})");
    d.guest = guest;
    d.phone = phone;
    return {d};
}

// One text per row: kind, label, amount. The "-" marks a row that has no amount, which keeps it
// apart from an amount that is empty.
QStringList rowTexts(const QList<BillRow> &rows)
{
    QStringList out;
    for (const BillRow &r : rows)
        out << r.kind + QLatin1Char('|') + r.label + QLatin1Char('|') + r.amount.value_or(QStringLiteral("-"));
    return out;
}

using Page = ActionsPage<RedActions>;

// The bodies of all POSTs to exactly this path, in the order sent. The path must be equal, so
// "/api/redzone" does not pick up the notices sent to "/api/redzone/notify".
QList<QJsonObject> bodies(const TestScope &t, const QString &path)
{
    QList<QJsonObject> out;
    for (const auto &r : t.backend.requests)
        if (r.method == "POST" && r.path == path)
            out << r.json().toObject();
    return out;
}

// The demo back end's answer: its status and body.
QPair<int, QJsonValue> call(Api &api, const QString &path, std::optional<QJsonObject> body = std::nullopt)
{
    // With a body it posts, without one it gets. Any success is reported as 200, and an ApiError
    // becomes its status with a null value, so callers can compare statuses without catching.
    try {
        return {200, body ? finish(api.post(path, QJsonValue(*body))) : finish(api.get(path))};
    } catch (const ApiError &e) {
        return {e.status, {}};
    }
}

// A failed QVERIFY2 returns from this helper only: the test is marked as failed, but the caller
// carries on with its next line.
void press(QWidget *form, const char *key)
{
    auto *b = form->findChild<QAbstractButton *>(QLatin1String(key));
    QVERIFY2(b, key);
    b->click();
}

} // namespace

// The tests share one _out, which the three fakes write to and init() clears. Tests may therefore
// change its switches freely and count from zero.
class TestRedNotify : public QObject {
    Q_OBJECT

    Outside _out;

private Q_SLOTS:
    void initTestCase()
    {
        startScopesStill();
        // The club's clock, five hours east of UTC: noon local is 07:00Z.
        qputenv("TZ", "UTC-5");
        // A POSIX TZ value counts the hours west of UTC, so "UTC-5" lies five hours to the east.
        // tzset makes the running process take up the new value.
        tzset();
    }

    void init()
    {
        // Runs before every test and every data row. The struct is overwritten in place, so its
        // address, which the fakes hold, does not change.
        _out = Outside{};
        Platform::setClipboard(std::make_unique<FakeClipboard>(&_out));
        Platform::setUrls(std::make_unique<FakeUrls>(&_out));
        Platform::setFiles(std::make_unique<FakeSaver>(&_out));
    }
    // Takes away only the saver; the clipboard and link fakes stay until the next init() replaces
    // them.
    void cleanup() { Platform::setFiles(nullptr); }

    // ---- the bill for the guest ----

    void billTextOfTwoBills()
    {
        // The first bill lists its lines and what was paid. The second has no lines, so its
        // comment becomes the line with the bill's amount, and with nothing paid there is no "Уже
        // оплачено". 20:30Z on 3 November is 01:30 on the 4th at the club.
        QCOMPARE(Red::billText(twoBills()), QStringLiteral(
            "*Zelmor · счёт на оплату*\n"
            "Здравствуйте, Санжар! Напоминаем о неоплаченном счёте в клубе.\n"
            "\n"
            "📅 *10.12.2026* · ПК 7\n"
            "• Время ПК #7 · 3 ч — ₸ 3 000\n"
            "• Red Bull ×2 — ₸ 1 500\n"
            "Уже оплачено: ₸ 500\n"
            "Осталось: ₸ 4 000\n"
            "\n"
            "📅 *04.11.2026*\n"
            "• Старый долг из тетради — ₸ 2 000\n"
            "Осталось: ₸ 2 000\n"
            "\n"
            "💰 *К оплате: ₸ 6 000*\n"
            "Оплатить можно на кассе клуба. Спасибо!"));
    }

    // The picture's rows follow the text; a bill without a PC has no "ПК"
    // part, and the sub-line takes the first phone any bill has.
    void billPicture()
    {
        // Only the second bill has a phone here. Unlike the text, the rows have no "Осталось" per
        // bill; the sum left of both stands in the picture's amount.
        const Red::BillPicture p = Red::billPicture(twoBills(QString(), QStringLiteral("+7 702 555 10 20")));
        QCOMPARE(rowTexts(p.rows), (QStringList{"date|10.12.2026  ·  ПК 7|-",
                                                "line|Время ПК #7 · 3 ч|₸ 3 000",
                                                "line|Red Bull ×2|₸ 1 500",
                                                "paid|Уже оплачено|− ₸ 500",
                                                "date|04.11.2026|-",
                                                "line|Старый долг из тетради|₸ 2 000"}));
        QCOMPARE(p.guest, QStringLiteral("Санжар"));
        QCOMPARE(p.subline, QStringLiteral("+7 702 555 10 20  ·  счетов: 2"));
        QCOMPARE(p.amount, QStringLiteral("₸ 6 000"));
        // Without any phone the sub-line starts with the count and has no separator in front of
        // it.
        QCOMPARE(Red::billPicture(twoBills(QString())).subline, QStringLiteral("счетов: 2"));
        // Only the PNG signature is checked, not the drawing itself.
        QVERIFY(Red::billImage(twoBills()).startsWith("\x89PNG"));
    }

    // "без имени" in any case gets no name in the short message; the bill
    // text always names the guest as written.
    void greeting_data()
    {
        QTest::addColumn<QString>("guest");
        QTest::addColumn<QString>("opening");
        // This row holds the short message up to its closing words. The rows below give only its
        // beginning, up to the club's name, since the test compares with startsWith.
        QTest::newRow("a name") << "Санжар" << "Здравствуйте, Санжар! Zelmor — счёт на оплату. К оплате: ₸ 1 500. "
                                               "Подробно — на картинке. Скинули вам счёт на оплату.";
        QTest::newRow("без имени") << "без имени" << "Здравствуйте! Zelmor";
        // The name is trimmed and its case ignored before it is compared with "без имени".
        QTest::newRow("mixed case, blanks") << "  Без ИМЕНИ " << "Здравствуйте! Zelmor";
        QTest::newRow("no name") << "" << "Здравствуйте! Zelmor";
        QTest::newRow("name trimmed") << " Айгерим " << "Здравствуйте, Айгерим! Zelmor";
    }
    void greeting()
    {
        QFETCH(QString, guest);
        QFETCH(QString, opening);
        const QList<Debt> bills = oneBill(guest, {});
        QVERIFY2(notifyMessage(bills).startsWith(opening), qPrintable(notifyMessage(bills)));
        // The full text does no trimming and knows no exception: for an empty guest it really
        // reads "Здравствуйте, ! Напоминаем".
        QVERIFY(Red::billText(bills).contains(QStringLiteral("Здравствуйте, ") + guest + QStringLiteral("! Напоминаем")));
    }

    // The app link carries the messenger digits and the message encoded as a
    // URI component; when the app cannot open, the web link carries the same.
    void chatLinks_data()
    {
        QTest::addColumn<QString>("phone");
        // Holds an Outside::App as a plain int; the test casts it back.
        QTest::addColumn<int>("app");
        QTest::addColumn<QString>("digits");
        QTest::newRow("app opens") << "+7 701 222 33 44" << int(Outside::App::Opens) << "77012223344";
        QTest::newRow("app refuses: web") << "+7 701 222 33 44" << int(Outside::App::Refuses) << "77012223344";
        QTest::newRow("launcher throws: web") << "+7 701 222 33 44" << int(Outside::App::Throws) << "77012223344";
        // Ten digits are taken for a number without its country digit: 7012223344 becomes
        // 77012223344.
        QTest::newRow("ten digits get a 7") << "701 222 33 44" << int(Outside::App::Opens) << "77012223344";
        // Here the number is already eleven digits long, so the leading 8 is replaced and nothing
        // is put in front.
        QTest::newRow("8 becomes 7") << "8 (701) 222-33-44" << int(Outside::App::Refuses) << "77012223344";
    }
    void chatLinks()
    {
        QFETCH(QString, phone);
        QFETCH(int, app);
        QFETCH(QString, digits);
        _out.app = Outside::App(app);
        const bool appFails = _out.app != Outside::App::Opens;
        QWidget form;
        form.show();
        const QList<Debt> bills = oneBill(QStringLiteral("Арман"), phone);
        // The last argument asks for the picture; with false the whole bill goes into the link as
        // text.
        sendBillWa(&form, bills, false);
        // The web link is tried only after the app link has failed, and a launcher that throws
        // counts as a failure like one that refuses.
        QCOMPARE(_out.opened.size(), appFails ? 2 : 1);
        const QByteArray text = uriComponent(Red::billText(bills));
        // Blanks must be %20: a "+" means a blank only in form encoding, and a reader of a URI
        // component would show it as a plus. The "!" stays as it is, as in a URI component.
        QVERIFY(text.contains("%20") && !text.contains('+') && !text.contains(' ') && text.contains('!'));
        // Compares the encoded form, so a text that was encoded twice, with %25 in place of %,
        // would fail here.
        QCOMPARE(_out.opened.first().toEncoded(), "whatsapp://send?phone=" + digits.toLatin1() + "&text=" + text);
        QCOMPARE(QUrlQuery(_out.opened.first()).queryItemValue("text", QUrl::FullyDecoded), Red::billText(bills));
        if (appFails) {
            const QUrl web = _out.opened.last();
            QCOMPARE(web.scheme(), QStringLiteral("https"));
            QCOMPARE(web.path(), QLatin1Char('/') + digits);
            // With scheme, host and path removed only the query is left, and it must carry the
            // same bytes as the app link.
            QCOMPARE(web.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemovePath), "?text=" + text);
        }
        // Text only: nothing copied, nothing saved.
        QCOMPARE(_out.images, 0);
        QCOMPARE(_out.saves, 0);
    }

    // With the picture: copied and a short message; a clipboard that refuses
    // asks where to save it and the chat still opens with the same message.
    void pictureFallsBackToSave_data()
    {
        QTest::addColumn<bool>("clipboardFails");
        QTest::addColumn<QString>("toast");
        QTest::newRow("copied") << false << "Картинка счёта скопирована — в чате нажмите Ctrl+V и «Отправить»";
        QTest::newRow("clipboard refuses") << true << "Картинка счёта сохранена — прикрепите её в WhatsApp";
    }
    void pictureFallsBackToSave()
    {
        QFETCH(bool, clipboardFails);
        _out.clipboardFails = clipboardFails;
        QWidget form;
        form.resize(600, 400);
        form.show();
        const QList<Debt> bills = twoBills();
        sendBillWa(&form, bills, true);
        // Exactly one of the two happens: either the picture is on the clipboard or the save
        // dialog is asked, never both.
        QCOMPARE(_out.images, clipboardFails ? 0 : 1);
        QCOMPARE(_out.saves, clipboardFails ? 1 : 0);
        if (clipboardFails) {
            QCOMPARE(_out.saveTitle, QStringLiteral("Сохранить картинку счёта"));
            QCOMPARE(_out.saveName, QStringLiteral("schet-zelmor.png"));
            QVERIFY(_out.saved.startsWith("\x89PNG"));
        }
        // The failed copy does not stop the chat, and as the app opens by default, there is one
        // link and no web fallback.
        QCOMPARE(_out.opened.size(), 1);
        // The link carries the short message, not the full bill text, because the details are in
        // the picture.
        QCOMPARE(QUrlQuery(_out.opened.first()).queryItemValue("text", QUrl::FullyDecoded), notifyMessage(bills));
        auto *t = Toast::current(&form);
        // A missing toast becomes an empty text, so the row fails with a readable difference
        // instead of a crash on null.
        QTEST(t ? t->text() : QString(), "toast");
    }

    // Neither the messenger nor a browser opens: the cashier reads that
    // nothing opened, not a hint to paste into a chat.
    void nothingOpensIsSaid_data()
    {
        QTest::addColumn<bool>("picture");
        QTest::addColumn<QString>("toast");
        const QString none = QStringLiteral("WhatsApp не открылся: на компьютере нет ни WhatsApp, ни браузера. ");
        // The clipboard works in this row, so the picture is ready to paste and the toast may say
        // so.
        QTest::newRow("picture copied") << true
                                        << none + "Откройте чат с гостем сами — картинка счёта скопирована, вставьте её (Ctrl+V)";
        QTest::newRow("text only") << false << none + "Напишите гостю сами";
    }
    void nothingOpensIsSaid()
    {
        QFETCH(bool, picture);
        // Both ways must be shut: with only the app refusing, the web link would open and count as
        // a success.
        _out.app = Outside::App::Refuses;
        _out.webFails = true;
        QWidget form;
        form.resize(600, 400);
        form.show();
        sendBillWa(&form, twoBills(), picture);
        // The app and then the browser were tried before the cashier is told that nothing opened.
        QCOMPARE(_out.opened.size(), 2);
        auto *t = Toast::current(&form);
        QTEST(t ? t->text() : QString(), "toast");
    }

    // The chat follows the first bill's phone; the picture names the first
    // phone found. A phone too short for the messenger is shown but offers
    // only the picture.
    void buttonsFollowTheFirstPhone_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("chat");
        QTest::addColumn<QString>("subtitleEnd");
        // The form says there is no phone, although the picture of the same bills shows the second
        // one's.
        QTest::newRow("only the second has one") << "" << "+7 702 555 10 20" << false << " · телефона нет";
        QTest::newRow("the first has one") << "+7 701 222 33 44" << "" << true << " · +7 701 222 33 44";
        // "+7 701 22" has six digits. The second bill's full phone does not step in for it: no
        // chat is offered, and the short phone is shown as written.
        QTest::newRow("too short") << "+7 701 22" << "+7 702 555 10 20" << false << " · +7 701 22";
    }
    void buttonsFollowTheFirstPhone()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, chat);
        QFETCH(QString, subtitleEnd);
        const QList<Debt> bills = twoBills(first, second);
        RedNotifyForm form(bills);
        QCOMPARE(form.findChild<QLabel *>("sheetTitle")->text(), QStringLiteral("Уведомить о счёте · Санжар"));
        QCOMPARE(form.findChild<QLabel *>("sheetSubtitle")->text(), QStringLiteral("К оплате ₸ 6 000 · счетов: 2") + subtitleEnd);
        // Both chat buttons stand or fall together with the first bill's phone.
        QCOMPARE(bool(form.findChild<QWidget *>("waImg")), chat);
        QCOMPARE(bool(form.findChild<QWidget *>("waText")), chat);
        auto *img = form.findChild<Btn *>("billImg");
        QVERIFY(img);
        // With a chat the picture button is a plain download beside the other two; without one it
        // becomes the main way and changes its label.
        QCOMPARE(img->text(), chat ? QStringLiteral("⬇ Скачать картинку") : QStringLiteral("📸 Картинка счёта"));
        QVERIFY(form.findChild<QWidget *>("billCopy"));
        QVERIFY(Red::billPicture(bills).subline.startsWith(first.isEmpty() ? second : first));
        // Without messenger digits, sending only offers the save.
        if (!chat) {
            form.show();
            // Asks for the picture to be sent, as the chat button would. Without usable digits
            // this ends in one save dialog and no link at all, not even to the browser.
            sendBillWa(&form, bills, true);
            QCOMPARE(_out.saves, 1);
            QVERIFY(_out.opened.isEmpty());
        }
    }

    // ---- the notification form ----

    // "Только текстом" sets the way back to a sent bill; saving the picture
    // leaves it; a failed notice keeps the form with the way and comment.
    void textOnlyRecordsBill()
    {
        TestScope t;
        t.signIn("CASHIER");
        // Replaced by a 200 further down, once the failed attempt has been checked.
        t.backend.on("POST", "/api/redzone/notify", 500, QJsonObject{{"message", "База недоступна"}});
        Page p;
        // The call returns while the form is still waiting for an answer, so the test can go on
        // and work the form itself.
        auto running = p.actions.notify(twoBills());
        auto *form = p.openForm<RedNotifyForm>();
        QVERIFY(form);
        QCOMPARE(form->how(), QStringLiteral("bill"));
        form->findChild<PickChips *>("notifyHow")->chip(QStringLiteral("person"))->click();
        QCOMPARE(form->how(), QStringLiteral("person"));
        // Saving is not sending: "person", chosen just before, must survive it.
        press(form, "billImg");
        QTRY_COMPARE(_out.saves, 1);
        QCOMPARE(form->how(), QStringLiteral("person"));
        // The way is "call" right before the press, so the "bill" checked next can only come from
        // the press itself.
        form->findChild<PickChips *>("notifyHow")->chip(QStringLiteral("call"))->click();
        press(form, "waText");
        QCOMPARE(form->how(), QStringLiteral("bill"));
        // The chips must show the new way too, not just how(), or the cashier would see one way
        // and record another.
        QCOMPARE(form->findChild<PickChips *>("notifyHow")->selected().toString(), QStringLiteral("bill"));
        QTRY_COMPARE(_out.opened.size(), 1);
        QVERIFY(t.backend.requests.isEmpty()); // sending records nothing

        // The blanks at both ends are gone from the body checked at the end.
        form->findChild<QLineEdit *>("notifyComment")->setText(QStringLiteral("  обещал в пятницу  "));
        form->submit();
        // The server's own message is shown in the form, which stays open with its contents so
        // that it can be submitted again.
        QTRY_COMPARE(form->error().value_or(QString()), QStringLiteral("База недоступна"));
        QVERIFY(form->isVisible());
        QCOMPARE(form->how(), QStringLiteral("bill"));
        // A change is counted only after a notice was accepted; the count turns 1 after the second
        // submit.
        QCOMPARE(p.changes, 0);

        t.backend.on("POST", "/api/redzone/notify", 200, QJsonObject{});
        form->submit();
        QTRY_COMPARE(p.changes, 1);
        const auto sent = bodies(t, "/api/redzone/notify");
        QCOMPARE(sent.size(), 2);
        // Each id goes back in the kind it came in, 301 as a number and "m-5" as a text. The
        // first, failed attempt is in the list as well, hence two bodies.
        QCOMPARE(sent.last(), (QJsonObject{{"ids", QJsonArray{301, "m-5"}}, {"how", "bill"}, {"comment", "обещал в пятницу"}}));
        QTRY_VERIFY(SheetHost::openOver(&p.page).isEmpty());
    }

    void copyTextForMessenger()
    {
        QWidget page;
        page.resize(1000, 800);
        page.show();
        auto *form = new RedNotifyForm(oneBill(QStringLiteral("Арман"), {}));
        openSheet(&page, form);
        QTRY_VERIFY(form->isVisible());
        // Moved off "bill" first, so that the press is seen to bring it back.
        form->setHow(QStringLiteral("call"));
        press(form, "billCopy");
        // This guest has no phone, yet the copied text is the full bill, the same that a chat link
        // would carry.
        QCOMPARE(_out.text, Red::billText(oneBill(QStringLiteral("Арман"), {})));
        QCOMPARE(form->how(), QStringLiteral("bill"));
        QCOMPARE(Toast::current(&page)->text(), QStringLiteral("Счёт скопирован — вставьте гостю в WhatsApp"));
        SheetHost::openOver(&page).first()->finish(std::nullopt);
    }

    // ---- the manual bill ----

    void addRules_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("amount");
        // An empty refusal means the bill is accepted; only then are the two "sent" columns
        // compared.
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("sentName");
        QTest::addColumn<QString>("sentPhone"); // "-": none sent
        const QString incomplete = QStringLiteral("Телефон введён не полностью: +7 XXX XXX XX XX (или оставьте пустым)");
        QTest::newRow("one letter in blanks") << "  А  " << "+7 " << "500" << "Введите имя клиента" << "name" << "" << "";
        // Name, phone and amount are all wrong in this row, and only the name is reported: the
        // rules run in the form's order and stop at the first refusal.
        QTest::newRow("name wins over phone") << "А" << "+7 701" << "" << "Введите имя клиента" << "name" << "" << "";
        // "+7 " is what the form puts into the field by itself, so it counts as no phone and not
        // as an incomplete one.
        QTest::newRow("untouched phone: none") << "Арман" << "+7 " << "500" << "" << "" << "Арман" << "-";
        QTest::newRow("empty phone: none") << "Арман" << "" << "500" << "" << "" << "Арман" << "-";
        QTest::newRow("4 digits") << "Арман" << "+7 701" << "500" << incomplete << "phone" << "" << "";
        // The country digit is counted: 7, 701, 222, 33 and 4 make ten digits, one short of a full
        // number.
        QTest::newRow("10 digits") << "Арман" << "+7 701 222 33 4" << "500" << incomplete << "phone" << "" << "";
        // The phone is sent with its plus and blanks as typed, not reduced to digits.
        QTest::newRow("11 digits as typed") << "Арман" << "+7 701 222 33 44" << "500" << "" << "" << "Арман" << "+7 701 222 33 44";
        // The tab at the end is trimmed like a blank, and the two blanks inside become one.
        QTest::newRow("two blanks collapse") << "  Асель  Нурлан\t" << "+7 " << "12000" << "" << "" << "Асель Нурлан" << "-";
        QTest::newRow("empty amount") << "Арман" << "+7 " << "" << "Укажите сумму счёта" << "amount" << "" << "";
        QTest::newRow("zero amount") << "Арман" << "+7 " << "0" << "Укажите сумму счёта" << "amount" << "" << "";
    }
    void addRules()
    {
        QFETCH(QString, name);
        QFETCH(QString, phone);
        QFETCH(QString, amount);
        QFETCH(QString, refusal);
        QFETCH(QString, field);
        QFETCH(QString, sentName);
        QFETCH(QString, sentPhone);
        Red::ManualDebt in;
        in.name = name;
        in.phone = phone;
        in.amount = amount;
        in.comment = QStringLiteral(" из тетради ");
        in.clientId = QStringLiteral("k1");
        const std::optional<Refusal> refused = Red::manualCheck(in);
        QCOMPARE(refused ? refused->text : QString(), refusal);
        QCOMPARE(refused ? refused->field : QString(), field);
        // A body is built only from input that passed the check, so refused rows end here.
        if (!refusal.isEmpty())
            return;
        const QJsonObject body = Red::manualBody(in);
        QCOMPARE(body.value("guest").toString(), sentName);
        // A guest without a phone has no "phone" key at all, rather than an empty text under it.
        QCOMPARE(body.contains("phone"), sentPhone != "-");
        if (sentPhone != "-")
            QCOMPARE(body.value("phone").toString(), sentPhone);
        QCOMPARE(body.value("amount").toInteger(), amount.toLongLong());
        QCOMPARE(body.value("clientId").toString(), QStringLiteral("k1"));
        QCOMPARE(body.value("comment").toString(), QStringLiteral("из тетради"));
        QCOMPARE(body.value("promise").toString(), QString());
        QVERIFY(!body.contains("at")); // no day picked
    }

    void dayAndEarliest()
    {
        // A picked day is sent as noon at the club, which is 07:00 by UTC.
        QCOMPARE(Red::atOf(QDate(2025, 3, 15)), QStringLiteral("2025-03-15T07:00:00.000Z"));
        // The limit is 1 January three years back, whatever the day: 2025 gives 2022 both in June
        // and on New Year's Day.
        QCOMPARE(Red::earliestDay(QDate(2025, 6, 1)), QDate(2022, 1, 1));
        QCOMPARE(Red::earliestDay(QDate(2025, 1, 1)), QDate(2022, 1, 1));
    }

    // Through the form: the amount keeps what was typed and refuses a letter
    // with a note, the day comes from the bounded picker, a failure keeps the
    // key and the next attempt sends it again; success toasts and reloads the
    // red zone.
    void addFormKeepsKey()
    {
        TestScope t;
        t.signIn("CASHIER");
        t.backend.on("POST", "/api/redzone", 500, QJsonObject{{"message", "Сервер занят"}});
        Page p;
        auto running = p.actions.add();
        auto *form = p.openForm<RedAddForm>();
        QVERIFY(form);
        // The prefix is left untouched in this test, which is why the body at the end must have no
        // phone.
        QCOMPARE(form->findChild<QLineEdit *>("redPhone")->text(), QStringLiteral("+7 "));
        form->findChild<QLineEdit *>("redGuest")->setText(QStringLiteral("Асель  Нурлан"));
        // Typed key by key, so the field's own filtering takes part. The blank is dropped, but the
        // letter stays visible for the cashier to correct, and the digits are not grouped while it
        // is there.
        QTest::keyClicks(form->findChild<QLineEdit *>("redAmount"), "12 0a00");
        QCOMPARE(form->findChild<QLineEdit *>("redAmount")->text(), QStringLiteral("120a00"));
        QCOMPARE(fieldNote(form->findChild<QLineEdit *>("redAmount"))->text(), QStringLiteral("Только цифры"));
        form->submit();
        QCOMPARE(form->error().value_or(QString()), QStringLiteral("Только цифры"));
        // The letter is refused on the spot; nothing goes to the server.
        QVERIFY(bodies(t, "/api/redzone").isEmpty());
        form->findChild<QLineEdit *>("redAmount")->clear();
        QTest::keyClicks(form->findChild<QLineEdit *>("redAmount"), "12000");
        QCOMPARE(form->findChild<QLineEdit *>("redAmount")->text(), QStringLiteral("12 000"));
        QCOMPARE(form->dayButton()->text(), QStringLiteral("Когда: сегодня"));

        const QDate today = clubClock(clockNow()).date();
        form->dayButton()->click();
        DatePicker *picker = nullptr;
        // The picker opens as a second sheet above the form, so there must be two, with the picker
        // last. The pointer is set anew on each poll and is null until then.
        QVERIFY(waitUntil([&] {
            const auto open = SheetHost::openOver(&p.page);
            picker = open.size() == 2 ? qobject_cast<DatePicker *>(open.last()->content()) : nullptr;
            return picker != nullptr;
        }));
        QCOMPARE(picker->calendar()->minimumDate(), QDate(today.year() - 3, 1, 1));
        // A debt cannot be dated in the future: the last day offered is the club's today, which is
        // also the day preselected.
        QCOMPARE(picker->calendar()->maximumDate(), today);
        QCOMPARE(picker->value(), today);
        // 15 March of last year is inside the picker's bounds on any day the test runs.
        const QDate day(today.year() - 1, 3, 15);
        picker->setValue(day);
        picker->accept();
        QTRY_COMPARE(form->dayButton()->text(), QStringLiteral("Когда: 15.03.") + QString::number(day.year()));

        // Taken before the first submit, to be compared after the failure and again with what was
        // sent.
        const QString key = form->clientId();
        form->submit();
        QTRY_COMPARE(form->error().value_or(QString()), QStringLiteral("Сервер занят"));
        QCOMPARE(form->clientId(), key);
        // The server now accepts the bill, so the second submit of the same form goes through.
        t.backend.on("POST", "/api/redzone", 200, QJsonObject{{"id", 400}});
        form->submit();
        QTRY_COMPARE(p.changes, 1);
        QCOMPARE(p.toastText(), QStringLiteral("Асель Нурлан — в красной зоне на ₸ 12 000"));
        const auto sent = bodies(t, "/api/redzone");
        QCOMPARE(sent.size(), 2);
        // The whole body is repeated, key included, so a back end that did book the first attempt
        // can tell that this is the same bill and not a second debt.
        QCOMPARE(sent[0], sent[1]);
        QCOMPARE(sent[0].value("clientId").toString(), key);
        QCOMPARE(sent[0].value("guest").toString(), QStringLiteral("Асель Нурлан"));
        QCOMPARE(sent[0].value("at").toString(), QString::number(day.year()) + QStringLiteral("-03-15T07:00:00.000Z"));
        QVERIFY(!sent[0].contains("phone"));
    }

    // The sample club records a notice on every listed bill and books a
    // manual bill once per key, leaving the shift's money alone.
    void demoRecords()
    {
        DemoScope demo;
        // The calls below go straight through the Api without a login form, so the token has to be
        // set first.
        demo.api->setToken(demo.backend.signIn(4));
        Api &api = *demo.api;
        // The parts of the shift's summary that a notice or an old debt must not move: money by
        // method, all money and the debt total.
        const auto money = [&] {
            const QJsonValue summary = call(api, "/api/shift/current").second["summary"];
            return QJsonArray{summary["byMethod"], summary["allMoney"], summary["debtTotal"]};
        };
        const QJsonArray moneyBefore = money();
        // Without this, three missing values would equal three missing values and the final
        // comparison would prove nothing.
        QVERIFY(moneyBefore.first().isObject());
        const auto zone = [&] { return RedzoneState::fromJson(call(api, "/api/redzone").second); };
        const qsizetype before = zone().debts.size();

        // "post" is not among the ways of telling that are accepted; the same bill with "person"
        // goes through next.
        QCOMPARE(call(api, "/api/redzone/notify", QJsonObject{{"ids", QJsonArray{304}}, {"how", "post"}}).first, 400);
        QCOMPARE(call(api, "/api/redzone/notify",
                      QJsonObject{{"ids", QJsonArray{304}}, {"how", "person"}, {"comment", "зайдёт вечером"}}).first, 200);
        for (const Debt &d : zone().debts)
            if (d.id == QLatin1String("304")) {
                // The newest notice stands at the end of the list. Its "by" is filled in by the
                // back end, since the body names nobody.
                QCOMPARE(d.notices.last().how, QStringLiteral("person"));
                QCOMPARE(d.notices.last().comment, QStringLiteral("зайдёт вечером"));
                QVERIFY(!d.notices.last().by.isEmpty());
            }

        const QJsonObject manual{{"clientId", "0123456789abcdef"}, {"guest", "Гость из тетради"}, {"amount", 3000},
                                 {"at", "2025-03-15T07:00:00.000Z"}, {"comment", "старый долг"}, {"promise", ""}};
        QCOMPARE(call(api, "/api/redzone", manual).first, 200);
        // The same key once more: it is answered with success, not with an error, but the count
        // below grows by one only.
        QCOMPARE(call(api, "/api/redzone", manual).first, 200);
        const RedzoneState after = zone();
        QCOMPARE(after.debts.size(), before + 1);
        // A new bill is put at the head of the list, even though its date lies far in the past.
        const Debt &added = after.debts.first();
        QCOMPARE(added.guest, QStringLiteral("Гость из тетради"));
        QCOMPARE(added.source, QStringLiteral("manual"));
        QCOMPARE(added.left, 3000);
        QCOMPARE(added.at, QStringLiteral("2025-03-15T07:00:00.000Z"));
        QVERIFY(added.isOpen());
        // Even the debt total is unchanged, although 3000 was just added: a debt from the notebook
        // is not part of this shift.
        QCOMPARE(money(), moneyBefore);
    }

    // The day picker takes the club's today, not the computer's: at 19:30
    // UTC it is already the next day at the club, whatever zone the PC is in.
    void dayPickerTakesTheClubsToday()
    {
        TestScope t;
        t.signIn("CASHIER");
        // Five hours ahead of UTC this is 00:30 on 6 March, so the two zones disagree about the
        // date.
        ClubTime::get().setNow(QDateTime(QDate(2026, 3, 5), QTime(19, 30), Qt::UTC));
        Page p;
        auto running = p.actions.add();
        auto *form = p.openForm<RedAddForm>();
        QVERIFY(form);
        form->dayButton()->click();
        DatePicker *picker = nullptr;
        QVERIFY(waitUntil([&] {
            const auto open = SheetHost::openOver(&p.page);
            picker = open.size() == 2 ? qobject_cast<DatePicker *>(open.last()->content()) : nullptr;
            return picker != nullptr;
        }));
        // The 6th is both the last day allowed and the day preselected; by UTC either would be the
        // 5th.
        QCOMPARE(picker->calendar()->maximumDate(), QDate(2026, 3, 6));
        QCOMPARE(picker->value(), QDate(2026, 3, 6));
        // The club's clock is shared by the whole program, so the fixed time is taken off again
        // for the tests that follow.
        ClubTime::get().setNow({});
    }

    // A new form makes a new key.
    void newFormNewKey()
    {
        // Both forms are alive at once and neither was submitted, so the key is made with the form
        // and not at sending.
        RedAddForm a, b;
        QCOMPARE(a.clientId().size(), 16);
        QVERIFY(a.clientId() != b.clientId());
    }
};

QTEST_MAIN(TestRedNotify)
#include "tst_red_notify.moc"
