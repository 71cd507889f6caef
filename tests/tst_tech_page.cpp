// The technical page against a scripted back end: the blocks from one
// payload, the toggle and «Очистить ошибки» ignoring a press while their
// post runs, the unlock's busy button, who sees the wipe, the wipe and
// developer forms opened from the page, and the data viewer's cut text,
// whole download and failed save.

#include <QComboBox>
#include <QJsonArray>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>

#include "core/club_time.h"
#include "core/data/tech.h"
#include "core/formats.h"
#include "core/platform.h"
#include "screens/tech/tech_data_view.h"
#include "screens/tech/tech_forms.h"
#include "screens/tech/tech_journal.h"
#include "screens/tech/tech_screen.h"
#include "support/path_saver.h"
#include "support/page_host.h"
#include "support/test_scope.h"
#include "support/toast_text.h"
#include "widgets/btn.h"
#include "widgets/confirm_dialog.h"
#include "widgets/page_blocks.h"
#include "widgets/toast.h"

namespace {

// Goes through the sheets open over the window and returns the first whose content is a confirm
// dialog, or null. Tests call it anew at each step and keep no pointer, since an answered dialog
// goes away.
ConfirmDialog *dialogOver(QWidget *window)
{
    for (SheetHost *host : SheetHost::openOver(window))
        if (auto *d = qobject_cast<ConfirmDialog *>(host->content()))
            return d;
    return nullptr;
}

// One payload that gives each block something to show: a person with two failed tries but no lock
// time, one check of two that needs attention, and 125 minutes of uptime.
QJsonObject techPayload()
{
    QJsonArray log;
    // Even entries are actions and odd ones sign-ins, except entry 7, which is an error. That
    // leaves 250 - 1 = 249 sign-ins, and 500 entries exceed the journal's cap of 300.
    for (int i = 0; i < 500; ++i)
        log.append(QJsonObject{{"at", "2026-03-05T10:00:00Z"},
                               {"type", i == 7 ? "error" : (i % 2 ? "login" : "action")},
                               {"text", QStringLiteral("запись %1").arg(i)}});
    return {{"dev", QJsonObject{{"on", true}, {"hasPassword", true}, {"login", "dev.support"}}},
            {"security", QJsonObject{{"pinAttempts", 5},
                                     {"pinLockMinutes", 15},
                                     {"locked", QJsonArray{QJsonObject{{"name", "Асель"}, {"failed", 2}}}}}},
            {"state", QJsonObject{{"version", "2.4.1"}, {"uptimeMin", 125}}},
            {"checks", QJsonArray{QJsonObject{{"level", "ok"}, {"title", "Касса"}},
                                  QJsonObject{{"level", "warn"}, {"title", "Цены"}}}},
            {"log", log}};
}

// The rows are one long string, not a list, so the expected text is easy to build: the same
// letters between two quotes. At 70000 letters it is longer than the 60000 characters the box
// shows.
QJsonObject dataAnswer()
{
    return {{"keys", QJsonArray{QJsonObject{{"key", "shift"}, {"count", 200}},
                                QJsonObject{{"key", "lost"}, {"count", 12}}}},
            {"rows", QString(70000, 'a')}};
}

template <class T = QAbstractButton>
T *find(QWidget *in, const QString &key)
{
    return in->findChild<T *>(key);
}

// Fails the save by throwing. The exception's text is what the toast must repeat.
class FailingSaver : public FileSaver {
public:
    std::optional<QString> save(const QString &, const QString &, const QByteArray &) override
    {
        throw std::runtime_error("диск полон");
    }
};

// The order of the bases matters: ServedScope signs in and scripts both answers before ShownPage
// builds the page that asks for them. On the way out the page goes first, while the scope it uses
// still exists.
struct Page : ServedScope, ShownPage<TechScreen> {
    explicit Page(const QString &role = "OWNER")
        : ServedScope([&](TestScope &t) {
              t.signIn(role);
              t.backend.on("GET", "/api/tech", 200, techPayload());
              t.backend.on("GET", "/api/tech/data?key=shift", 200, dataAnswer());
          }),
          ShownPage({1280, 900})
    {
    }
    // This button appears with the first payload, so its presence means the blocks can be looked
    // up.
    bool ready() const { return find("devToggle") != nullptr; }
};

} // namespace

class TestTechPage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { startScopesStill(); }

    void blocksFromThePayload()
    {
        Page p;
        QTRY_VERIFY(p.ready());
        // 125 minutes are 2 hours and 5 minutes. The minutes are padded to two digits after an
        // hour.
        QCOMPARE(find<KV>(&p.host, "stateServer")->value(), QStringLiteral("версия 2.4.1 · работает 2 ч 05 мин"));
        // Failed tries without a lock time leave the sign-in open. The unlock button is enabled
        // all the same, because there is a count to reset.
        QCOMPARE(find<KV>(&p.host, "lockNow")->value(), QStringLiteral("вход открыт"));
        QCOMPARE(find<KV>(&p.host, "lockAttempts")->value(), QStringLiteral("Асель: 2"));
        QVERIFY(find(&p.host, "techUnlock")->isEnabled());
        QCOMPARE(find<QLabel>(&p.host, "checksHead")->text(), QStringLiteral("требует внимания: 1"));
        auto *lines = p.host.findChild<TechJournalLines *>();
        // The payload has 500 entries and the list takes 300 of them.
        QCOMPARE(lines->entries().size(), 300);
        // The lines scroll inside the block: fourteen in sight, the rest under the bar.
        QTRY_COMPARE(lines->height(), TechJournalLines::shownLines * TechJournalLines::lineHeight);
        // The bar's range is the height out of sight: all the lines less those shown, 300 - 14 =
        // 286 lines.
        QCOMPARE(lines->bar()->maximum(), (300 - TechJournalLines::shownLines) * TechJournalLines::lineHeight);
        QTRY_VERIFY(find(&p.host, "clearErrors")->isVisibleTo(&p.host));
        // The login tab keeps the clear button: the error (entry 7) is on another tab.
        p.host.selectLogTab(Tech::login);
        // The lines are looked up again in case the tab switch built them anew. The 249 sign-ins
        // are below the cap, so none is cut off.
        QCOMPARE(p.host.findChild<TechJournalLines *>()->entries().size(), 249);
        QVERIFY(find(&p.host, "clearErrors")->isVisibleTo(&p.host));
        QVERIFY(find(&p.host, "clearStats"));
    }

    void developerSeesNoWipe()
    {
        Page p("DEVELOPER");
        QTRY_VERIFY(p.ready());
        // The absence of the button proves something only after the page is ready, and the
        // developer button found next shows that the rest of the block was built.
        QVERIFY(!find(&p.host, "clearStats"));
        QVERIFY(find(&p.host, "devSet"));
    }

    // Both buttons follow the same rule, but clearing errors first asks for a yes. The third
    // column tells the test whether to answer a dialog.
    void secondPressWhilePostingIsIgnored_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("asks");
        QTest::newRow("toggle") << "devToggle" << "/api/tech/dev/toggle" << false;
        QTest::newRow("clear errors") << "clearErrors" << "/api/tech/errors/clear" << true;
    }

    void secondPressWhilePostingIsIgnored()
    {
        QFETCH(QString, key);
        QFETCH(QString, path);
        QFETCH(bool, asks);
        Page p;
        QTRY_VERIFY(p.ready());
        // The answer is held back for 300 ms, so the post is still running when the second press
        // arrives.
        p.t.backend.delay("POST", path, 300, 200, QJsonObject{});
        // A gesture that asks first sends nothing until the yes.
        const auto yes = [&](int before) {
            if (!asks)
                return;
            // The count is compared while the dialog is open: it must still be what it was before
            // the press, 0 in the first round and 1 in the second.
            QTRY_VERIFY(dialogOver(p.host.window()));
            QCOMPARE(p.t.backend.count("POST", path), before);
            dialogOver(p.host.window())->answer(true);
        };
        // Two clicks in a row with no wait between them. The second falls on a running post or,
        // for the button that asks, on a question already raised.
        find(&p.host, key)->click();
        find(&p.host, key)->click();
        yes(0);
        QTRY_COMPARE(p.t.backend.count("POST", path), 1);
        // Once the post has ended a press posts again.
        QTRY_VERIFY(p.t.backend.count("GET", "/api/tech") >= 2);
        // The button is found again by its name, since the reload may have replaced it.
        QTRY_VERIFY(find(&p.host, key));
        find(&p.host, key)->click();
        yes(1);
        // A second post shows that the guard is released after the first and does not block the
        // button for good.
        QTRY_COMPARE(p.t.backend.count("POST", path), 2);
    }

    // «Очистить ошибки» answered no sends nothing.
    void clearingErrorsAsksFirst()
    {
        Page p;
        QTRY_VERIFY(p.ready());
        // The post has a scripted answer although none is expected, so a request sent by mistake
        // would succeed and show up in the count below.
        p.t.backend.on("POST", "/api/tech/errors/clear", 200, QJsonObject{});
        find(&p.host, "clearErrors")->click();
        QTRY_VERIFY(dialogOver(p.host.window()));
        QCOMPARE(dialogOver(p.host.window())->yesButton()->text(), QStringLiteral("Очистить"));
        dialogOver(p.host.window())->answer(false);
        QTRY_VERIFY(!dialogOver(p.host.window()));
        // The count is taken after the dialog has gone and the button is enabled again, when the
        // refused gesture is over.
        QTRY_VERIFY(find(&p.host, "clearErrors")->isEnabled());
        QCOMPARE(p.t.backend.count("POST", "/api/tech/errors/clear"), 0);
    }

    void unlockIsBusyThenTold()
    {
        Page p;
        QTRY_VERIFY(p.ready());
        // The delay keeps the busy state on the button long enough for the two checks after the
        // click to see it.
        p.t.backend.delay("POST", "/api/tech/unlock", 300, 200, QJsonObject{});
        find(&p.host, "techUnlock")->click();
        QTRY_COMPARE(find(&p.host, "techUnlock")->text(), QStringLiteral("Снимаю…"));
        QVERIFY(!find(&p.host, "techUnlock")->isEnabled());
        QTRY_COMPARE(toastText(&p.host), QStringLiteral("Блокировка снята — можно входить"));
        // The usual label comes back after the toast, so the button does not stay busy once the
        // post has ended.
        QTRY_COMPARE(find(&p.host, "techUnlock")->text(), QStringLiteral("Снять блокировку и обнулить попытки"));
        QCOMPARE(p.t.backend.count("POST", "/api/tech/unlock"), 1);
    }

    void wipeFromThePage()
    {
        Page p;
        QTRY_VERIFY(p.ready());
        p.t.backend.on("POST", "/api/tech/clear-stats", 200, QJsonObject{});
        // A wipe also changes the current shift, which the page reads again afterwards. This
        // answer serves that read, and its count is checked at the end.
        p.t.backend.on("GET", "/api/shift/current", 200, QJsonObject{});
        find(&p.host, "clearStats")->click();
        TechWipeForm *form = nullptr;
        QTRY_VERIFY((form = openSheetOver<TechWipeForm>(p.host.window())));
        form->submit();
        // An empty word is stopped by the form: the refusal is shown in the sheet and no request
        // leaves.
        QTRY_COMPARE(form->error().value_or(QString()), QStringLiteral("Напишите СТЕРЕТЬ"));
        QCOMPARE(p.t.backend.count("POST", "/api/tech/clear-stats"), 0);
        // Case and outer blanks do not matter to the check. What is sent is trimmed but keeps its
        // lower case, as the comparison below shows.
        find<QLineEdit>(form, "clearWord")->setText(" стереть ");
        form->submit();
        QTRY_VERIFY(noSheetOver(p.host.window()));
        QCOMPARE(p.t.backend.sent("POST", "/api/tech/clear-stats").first().json()["confirm"].toString(),
                 QStringLiteral("стереть"));
        QVERIFY(p.t.backend.count("GET", "/api/shift/current") >= 1);
        QTRY_COMPARE(toastText(&p.host), QStringLiteral("Статистика стёрта"));
    }

    void devFormFromThePage()
    {
        Page p;
        QTRY_VERIFY(p.ready());
        p.t.backend.on("POST", "/api/tech/dev", 200, QJsonObject{});
        find(&p.host, "devSet")->click();
        TechDevForm *form = nullptr;
        QTRY_VERIFY((form = openSheetOver<TechDevForm>(p.host.window())));
        // The form opens with the login from the payload, so changing just the password does not
        // mean typing the login again.
        QCOMPARE(find<QLineEdit>(form, "devLogin")->text(), QStringLiteral("dev.support"));
        find<QLineEdit>(form, "devLogin")->setText("  support2 ");
        // The outer blanks are part of the password. With them it has 11 characters and passes the
        // minimum of 10; trimmed it would have 9 and be refused.
        find<QLineEdit>(form, "devPwd")->setText(" long pass ");
        find<QLineEdit>(form, "devPwd2")->setText(" long pass ");
        form->submit();
        QTRY_VERIFY(noSheetOver(p.host.window()));
        const QJsonValue body = p.t.backend.sent("POST", "/api/tech/dev").first().json();
        // The login loses its outer blanks on the way, while the password is sent as typed. The
        // toast then names the trimmed login.
        QCOMPARE(body["login"].toString(), QStringLiteral("support2"));
        QCOMPARE(body["password"].toString(), QStringLiteral(" long pass "));
        QTRY_COMPARE(toastText(&p.host), QStringLiteral("Доступ разработчика включён · логин support2"));
        // Before any login the form offers "dev".
        TechDevForm fresh(TechDev{}, nullptr);
        QCOMPARE(find<QLineEdit>(&fresh, "devLogin")->text(), QStringLiteral("dev"));
    }

    void dataViewCutsAndDownloadsWhole()
    {
        Page p;
        QTRY_VERIFY(p.ready());
        auto *view = p.host.findChild<TechDataView *>();
        QTRY_VERIFY(find<QPlainTextEdit>(view, "dataJson")->isVisibleTo(view));
        // As JSON the string gets a quote at each end, so the whole text is 70002 characters. The
        // box shows the opening quote, 59999 letters and the mark.
        const QString whole = '"' + QString(70000, 'a') + '"';
        QCOMPARE(find<QPlainTextEdit>(view, "dataJson")->toPlainText(), whole.left(60000) + "\n… (обрезано)");
        QCOMPARE(find<QComboBox>(view, "dataKey")->count(), 2);
        // An entry shows the key and its count of records.
        QCOMPARE(find<QComboBox>(view, "dataKey")->currentText(), QStringLiteral("shift · 200"));

        QTemporaryDir dir;
        QString asked;
        PathSaver::install([&](const QString &title, const QString &name) -> std::optional<QString> {
            // The dialog's title and the proposed name are joined into one string so that a single
            // comparison covers both.
            asked = title + "|" + name;
            return dir.filePath(name);
        });
        find(view, "dataDownload")->click();
        const QString name = Tech::dataFileName("shift", clubClock(clockNow()).date());
        QCOMPARE(asked, "Скачать раздел|" + name);
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The download is compared with the whole text, not with what the box shows.
        QCOMPARE(QString::fromUtf8(file.readAll()), whole);

        // The saver is replaced after the good download has been checked. The same button now
        // meets a failure, which must reach the user as a toast and not escape from the click.
        Platform::setFiles(std::make_unique<FailingSaver>());
        find(view, "dataDownload")->click();
        QTRY_COMPARE(toastText(&p.host), QStringLiteral("Не сохранилось: диск полон"));
    }

    // While another key loads, the shown rows are still the old key's: a
    // download names the file after them, not after the key being read.
    void downloadWhileAnotherKeyLoads()
    {
        TestScope t;
        t.signIn("OWNER");
        t.backend.on("GET", "/api/tech/data?key=shift", 200,
                     QJsonObject{{"keys", QJsonArray{QJsonObject{{"key", "shift"}, {"count", 1}},
                                                     QJsonObject{{"key", "tabs"}, {"count", 2}}}},
                                 {"rows", QJsonArray{QJsonObject{{"id", 1}}}}});
        // This request is left without an answer, which holds the view between the two keys for
        // the rest of the test.
        t.backend.never("GET", "/api/tech/data?key=tabs");
        TechDataView view;
        view.show();
        QTRY_VERIFY(find(&view, "dataDownload")->isVisible());
        // The text is taken before the switch, because the file must match what was on the screen
        // at that moment.
        const QString rows = view.wholeText();
        view.pick("tabs");
        // Waiting until the request has been sent makes sure that the download below falls into
        // the loading and not before it.
        QTRY_COMPARE(t.backend.count("GET", "/api/tech/data?key=tabs"), 1);
        QTemporaryDir dir;
        QString asked;
        PathSaver::install([&](const QString &, const QString &name) -> std::optional<QString> {
            asked = name;
            return dir.filePath(name);
        });
        find(&view, "dataDownload")->click();
        QCOMPARE(asked, Tech::dataFileName("shift", clubClock(clockNow()).date()));
        QFile file(dir.filePath(asked));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(file.readAll()), rows);
    }

    // The file is named after the club's day: at 19:30 UTC the club is in
    // the next one, whatever zone the computer keeps.
    void downloadNamesTheClubsDay()
    {
        TestScope t;
        t.signIn("OWNER");
        t.backend.on("GET", "/api/tech/data?key=shift", 200,
                     QJsonObject{{"keys", QJsonArray{QJsonObject{{"key", "shift"}, {"count", 1}}}},
                                 {"rows", QJsonArray{QJsonObject{{"id", 1}}}}});
        // The club's clock is five hours ahead of UTC, so 19:30 becomes 00:30 of the next day. The
        // time is fixed before the view is built and used.
        ClubTime::get().setNow(QDateTime(QDate(2026, 3, 5), QTime(19, 30), Qt::UTC));
        TechDataView view;
        view.show();
        QTRY_VERIFY(find(&view, "dataDownload")->isVisible());
        QTemporaryDir dir;
        QString asked;
        PathSaver::install([&](const QString &, const QString &name) -> std::optional<QString> {
            asked = name;
            return dir.filePath(name);
        });
        find(&view, "dataDownload")->click();
        QCOMPARE(asked, Tech::dataFileName("shift", QDate(2026, 3, 6)));
        // ClubTime is one object shared by the whole program. An empty value takes the fixed time
        // away, so that later tests do not run on it.
        ClubTime::get().setNow({});
    }

    void dataLoadFailureShowsItsText()
    {
        TestScope t;
        t.signIn("OWNER");
        // The refusal carries its own message, and the view must show that text and not one of its
        // own.
        t.backend.on("GET", "/api/tech/data?key=shift", 500, QJsonObject{{"message", "Нет данных"}});
        TechDataView view;
        view.show();
        QTRY_VERIFY(find<QLabel>(&view, "dataError")->isVisible());
        QCOMPARE(find<QLabel>(&view, "dataError")->text(), QStringLiteral("Нет данных"));
        // The first read failed, so there are no keys to choose from and no rows to save. Both
        // controls stay hidden.
        QVERIFY(!find<QComboBox>(&view, "dataKey")->isVisible());
        QVERIFY(!find(&view, "dataDownload")->isVisible());
    }
};

QTEST_MAIN(TestTechPage)
#include "tst_tech_page.moc"
