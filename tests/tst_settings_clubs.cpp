// The operator's page of club requests and clubs against a scripted back
// end: what is listed, the approval with its welcome, the refusal, and an
// id that travels in the path as one segment.

#include <QLabel>
#include <QTest>

#include "core/data/platform_clubs.h"
#include "core/platform.h"
#include "core/session.h"
#include "screens/settings/clubs_screen.h"
#include "screens/settings/settings_screen.h"
#include "support/sheet_page.h"
#include "support/test_scope.h"
#include "widgets/async_view.h"
#include "widgets/btn.h"
#include "widgets/confirm_dialog.h"
#include "widgets/lazy_grid.h"
#include "widgets/pushed_page.h"
#include "widgets/toast.h"

namespace {

// Keeps a borrowed pointer and writes the copied text straight into the fixture's string, so a
// test reads it without touching the system clipboard. The string has to outlive the clipboard's
// last use. Images are dropped.
class ClubsClipboard : public Clipboard {
public:
    explicit ClubsClipboard(QString *text) : _text(text) {}
    void setText(const QString &text) override { *_text = text; }
    void setImage(const QImage &) override {}

private:
    QString *_text;
};

// Records the address instead of launching it. open() answers true, so the caller goes on as after
// a successful opening.
class ClubsUrls : public UrlLauncher {
public:
    explicit ClubsUrls(QList<QUrl> *opened) : _opened(opened) {}
    bool open(const QUrl &url) override
    {
        _opened->append(url);
        return true;
    }

private:
    QList<QUrl> *_opened;
};

// A request as the back end lists it, with only id, status and phone varying. decidedAt and
// decidedBy are filled for a NEW one too, so the page has to sort by status and not by whether a
// decision is present. There is no "code" key, which is what brings out the dash in the processed
// line.
QJsonObject req(const QString &id, const QString &status, const QString &phone)
{
    return {{"id", id}, {"status", status}, {"clubName", "Арена " + id}, {"city", "Астана"}, {"ownerName", "Нурлан"},
            {"login", "arena" + id}, {"email", ""}, {"phone", phone}, {"comment", ""},
            {"createdAt", "2026-03-07T10:00:00Z"}, {"decidedAt", "2026-03-08T10:00:00Z"}, {"decidedBy", "Айдар"}};
}

// mine marks the operator's own club, which the page leaves out of both the list and the total.
QJsonObject club(const QString &code, bool mine = false)
{
    return {{"name", "Клуб " + code}, {"code", code}, {"address", "Алматы"}, {"owner", QJsonObject{{"name", "Виктор"}}},
            {"createdAt", "2026-01-10T10:00:00Z"}, {"staff", 4}, {"shifts", 12}, {"mine", mine}};
}

// The fixture: a signed-in operator, a window to push the page over, and sinks for what is copied
// and opened. t is declared first, so the scope stands before the window is built and is torn down
// after it.
struct Operator {
    TestScope t;
    QWidget window;
    QString copied;
    QList<QUrl> opened;
    Operator()
    {
        t.signIn("OWNER");
        // The session is changed as a copy and put back with setSession. signIn must come before
        // this, because s.me is dereferenced. The whole club object is replaced by one that holds
        // only the platform flag.
        Session s = sessionController().session();
        s.me->club = QJsonObject{{"platform", true}};
        sessionController().setSession(s);
        // Platform takes ownership of both fakes, while they keep the addresses of this fixture's
        // members. A test therefore builds its own Operator and reads copied and opened from that
        // same object.
        Platform::setClipboard(std::make_unique<ClubsClipboard>(&copied));
        Platform::setUrls(std::make_unique<ClubsUrls>(&opened));
        window.resize(1100, 800);
        window.show();
    }
    // value(0) gives null when no page was pushed, where first() on an empty list would assert.
    // The caller can then fail with a plain QVERIFY.
    PushedPage *open()
    {
        openPlatformClubs(&window);
        return PushedPage::over(&window).value(0);
    }
    // Looks through the window's children at the moment of the call and gives null when the name
    // is absent or the type differs. Content that arrives with an answer must be waited for with
    // QTRY_VERIFY before the result is dereferenced.
    template <class T = QWidget>
    T *find(const QString &name) { return window.findChild<T *>(name); }
};

} // namespace

class TestSettingsClubs : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { startScopesStill(); }

    void theListShowsWhatWaits()
    {
        Operator o;
        // Two NEW requests and two decided ones: the heading must count 2, and 12 and 15 must stay
        // out of the waiting list. Request 18 has no phone, for the check of its buttons below.
        o.t.backend.on("GET", "/api/platform/requests", 200,
                       QJsonObject{{"requests", QJsonArray{req("17", "NEW", "8 705 123 45 67"), req("18", "NEW", ""),
                                                           req("12", "DONE", "+7 700"), req("15", "REJECTED", "")}}});
        // Three clubs, one of them the operator's own, so the total below is 2 and not 3.
        o.t.backend.on("GET", "/api/platform/clubs", 200,
                       QJsonObject{{"clubs", QJsonArray{club("demo", true), club("club1"), club("club2")}}});
        PushedPage *page = o.open();
        QVERIFY(page);
        QCOMPARE(page->title(), QStringLiteral("Клубы Tillora"));
        QTRY_VERIFY(o.find("request_17"));
        // The clubs and the requests load apart: wait for both.
        QTRY_VERIFY(o.find<QLabel>("clubsTotal"));
        QCOMPARE(o.find<QLabel>("clubsTotal")->text(), QStringLiteral("2"));
        QCOMPARE(o.find<QLabel>("requestsHeading")->text(), QStringLiteral("Заявки с сайта · 2"));
        QVERIFY(o.find("request_18"));
        QVERIFY(!o.find("request_12"));
        QVERIFY(!o.find("clubsNone"));
        QVERIFY(!o.find("club_demo"));
        QTRY_VERIFY(o.find("club_club2"));
        // A request without a phone has no call button.
        QCOMPARE(o.find("request_18")->findChildren<Btn *>().size(), 2);
        // The processed ones fold away; open, a decided one without a code shows a dash.
        QVERIFY(!o.find("processed_12"));
        o.find<Btn>("processedToggle")->click();
        QTRY_VERIFY(o.find("processed_12"));
        // contains() on a QStringList matches a whole label, so the line has to be exact:
        // "08.03.2026" comes from decidedAt 2026-03-08, the dash stands for the missing code, and
        // the name is decidedBy. The joined texts are printed when the check fails.
        const QStringList lines = [&] {
            QStringList out;
            for (QLabel *l : o.find("processed_12")->findChildren<QLabel *>())
                out << l->text();
            return out;
        }();
        QVERIFY2(lines.contains("подключён 08.03.2026 · код — · Айдар"), qPrintable(lines.join('|')));
        // Relies on the decision line being the last label in the card; a label added after it
        // would break this check.
        QVERIFY(o.find("processed_15")->findChildren<QLabel *>().last()->text().startsWith("отклонена 08.03.2026"));
        // The refresh reads both lists again.
        const int reads = o.t.backend.count("GET", "/api/platform/clubs");
        // The count was taken just before the click, so only a read made afterwards can satisfy
        // the wait.
        o.find<QAbstractButton>("clubsRefresh")->click();
        QTRY_VERIFY(o.t.backend.count("GET", "/api/platform/clubs") > reads);
        // F5 too, both lists.
        const int clubsRead = o.t.backend.count("GET", "/api/platform/clubs");
        // Fresh baselines for the key, since the button has already raised the earlier count.
        const int requestsRead = o.t.backend.count("GET", "/api/platform/requests");
        QTest::keyClick(page, Qt::Key_F5);
        QTRY_VERIFY(o.t.backend.count("GET", "/api/platform/clubs") > clubsRead);
        QTRY_VERIFY(o.t.backend.count("GET", "/api/platform/requests") > requestsRead);
        QTest::keyClick(page, Qt::Key_Escape);
        QTRY_VERIFY(PushedPage::over(&o.window).isEmpty());
    }

    // The list holds only the operator's own club, so the total is 0 and the "none" note shows,
    // even though the requests fail at the same time: one failure must not take the other list
    // with it.
    void onlyTheOperatorsOwnClub()
    {
        Operator o;
        o.t.backend.on("GET", "/api/platform/requests", 500, QJsonObject{{"message", "нет"}});
        o.t.backend.on("GET", "/api/platform/clubs", 200, QJsonObject{{"clubs", QJsonArray{club("demo", true)}}});
        o.open();
        QTRY_VERIFY(o.find("clubsNone"));
        QTRY_VERIFY(o.find<QLabel>("clubsTotal"));
        QCOMPARE(o.find<QLabel>("clubsTotal")->text(), QStringLiteral("0"));
        // Requests that failed are not "none": their failure stands above the clubs.
        QVERIFY(!o.find("requestsHeading") && !o.find("processedCard"));
        QTRY_VERIFY(o.find<ErrorRetry>("requestsError"));
        QVERIFY(o.find<ErrorRetry>("requestsError")->text().startsWith("нет"));
    }

    // The reverse case: the requests answer with an empty list and the clubs fail, and the back
    // end's own message must open the error text.
    void theClubsFailedToLoad()
    {
        Operator o;
        o.t.backend.on("GET", "/api/platform/requests", 200, QJsonObject{{"requests", QJsonArray{}}});
        o.t.backend.on("GET", "/api/platform/clubs", 500, QJsonObject{{"message", "Сервер занят"}});
        o.open();
        QTRY_VERIFY(o.find<ErrorRetry>("clubsError"));
        QVERIFY(o.find<ErrorRetry>("clubsError")->text().startsWith("Сервер занят"));
    }

    void approvalGivesTheCodeAndTheWelcome()
    {
        Operator o;
        // An id that would make two path segments stays one.
        o.t.backend.on("GET", "/api/platform/requests", 200,
                       QJsonObject{{"requests", QJsonArray{req("a/17", "NEW", "8 (705) 123-45-67")}}});
        o.t.backend.on("GET", "/api/platform/clubs", 200, QJsonObject{{"clubs", QJsonArray{}}});
        // The answer is scripted under the encoded path only. An unescaped slash would ask for
        // .../a/17, which is not scripted here. Object names keep the raw id, hence
        // "approve_a/17".
        o.t.backend.on("POST", "/api/platform/requests/a%2F17", 200, QJsonObject{{"code", "club7777"}});
        o.open();
        QTRY_VERIFY(o.find("approve_a/17"));
        const int clubReads = o.t.backend.count("GET", "/api/platform/clubs");
        o.find<Btn>("approve_a/17")->click();
        QTRY_VERIFY(openSheetOver<ConfirmDialog>(&o.window));
        // No: nothing is sent.
        openSheetOver<ConfirmDialog>(&o.window)->answer(false);
        QTRY_VERIFY(noSheetOver(&o.window));
        // Checked once the dialog has gone, so the refusal has already been handled when the count
        // is compared with 0.
        QCOMPARE(o.t.backend.count("POST", "/api/platform/requests/a%2F17"), 0);
        // The card is held until the question's answer has come back to it.
        QTRY_VERIFY(o.find<Btn>("approve_a/17")->isEnabled());
        o.find<Btn>("approve_a/17")->click();
        QTRY_VERIFY(openSheetOver<ConfirmDialog>(&o.window));
        openSheetOver<ConfirmDialog>(&o.window)->answer(true);
        QTRY_VERIFY(openSheetOver<NewClubSheet>(&o.window));
        // NewClubSheet shows the code from the answer, so by now the POST has been recorded and
        // constFirst() has an item. The whole body is compared: an extra key beside action would
        // fail.
        QCOMPARE(o.t.backend.sent("POST", "/api/platform/requests/a%2F17").constFirst().json(),
                 QJsonValue(QJsonObject{{"action", "approve"}}));
        auto *sheet = openSheetOver<NewClubSheet>(&o.window);
        QCOMPARE(sheet->findChild<QLabel *>("newClubCode")->text(), QStringLiteral("club7777"));
        QTRY_VERIFY(o.t.backend.count("GET", "/api/platform/clubs") > clubReads);
        sheet->findChild<Btn *>("newClubCopy")->click();
        QCOMPARE(o.copied, sheet->message());
        QVERIFY(o.copied.contains("Код клуба: club7777"));
        QCOMPARE(Toast::current(&o.window)->text(), QStringLiteral("Скопировано"));
        sheet->findChild<Btn *>("newClubWa")->click();
        QCOMPARE(o.opened.size(), 1);
        // The digits of "8 (705) 123-45-67" are 87051234567, and the leading 8 becomes 7, giving
        // 77051234567. FullyEncoded keeps the Cyrillic text percent-encoded, so it can be matched
        // by its first letter, %D0%97.
        QVERIFY2(o.opened.first().toString(QUrl::FullyEncoded).contains("/77051234567?text=%D0%97"),
                 qPrintable(o.opened.first().toString()));
        sheet->findChild<Btn *>("newClubClose")->click();
        QTRY_VERIFY(noSheetOver(&o.window));
    }

    // The sheets are built directly, with no window or back end. Nine digits give no chat button,
    // ten do. The second sheet is built anew after the phone changes, as the first was made from
    // the short one.
    void aPhoneTooShortHasNoChat()
    {
        ClubRequest r;
        r.phone = "705 123 456";
        NewClubSheet sheet(r, "club1");
        QVERIFY(!sheet.findChild<Btn *>("newClubWa"));
        r.phone = "7051234567";
        NewClubSheet ten(r, "club1");
        QVERIFY(ten.findChild<Btn *>("newClubWa"));
    }

    void aFailedApprovalKeepsTheRequest()
    {
        Operator o;
        o.t.backend.on("GET", "/api/platform/requests", 200, QJsonObject{{"requests", QJsonArray{req("17", "NEW", "")}}});
        o.t.backend.on("GET", "/api/platform/clubs", 200, QJsonObject{{"clubs", QJsonArray{}}});
        o.t.backend.on("POST", "/api/platform/requests/17", 409, QJsonObject{{"message", "Заявка уже обработана"}});
        o.open();
        QTRY_VERIFY(o.find("approve_17"));
        o.find<Btn>("approve_17")->click();
        QTRY_VERIFY(openSheetOver<ConfirmDialog>(&o.window));
        openSheetOver<ConfirmDialog>(&o.window)->answer(true);
        // Toast::current is null until a toast appears, and QTRY_COMPARE evaluates this again and
        // again, so null has to read as an empty string.
        QTRY_COMPARE(Toast::current(&o.window) ? Toast::current(&o.window)->text() : QString(),
                     QStringLiteral("Заявка уже обработана"));
        QVERIFY(!openSheetOver<NewClubSheet>(&o.window));
        // The button is enabled again after the failure, so the operator can retry.
        QVERIFY(o.find("approve_17") && o.find("approve_17")->isEnabled());
    }

    void rejection()
    {
        Operator o;
        o.t.backend.on("GET", "/api/platform/requests", 200, QJsonObject{{"requests", QJsonArray{req("17", "NEW", "")}}});
        o.t.backend.on("GET", "/api/platform/clubs", 200, QJsonObject{{"clubs", QJsonArray{}}});
        o.t.backend.on("POST", "/api/platform/requests/17", 200, QJsonObject{{"ok", true}});
        o.open();
        QTRY_VERIFY(o.find("reject_17"));
        // Both counts are taken before the click, because the end of the test expects one to grow
        // and the other to stay as it was.
        const int requestReads = o.t.backend.count("GET", "/api/platform/requests");
        const int clubReads = o.t.backend.count("GET", "/api/platform/clubs");
        o.find<Btn>("reject_17")->click();
        QTRY_VERIFY(openSheetOver<ConfirmDialog>(&o.window));
        QCOMPARE(openSheetOver<ConfirmDialog>(&o.window)->yesButton()->text(), QStringLiteral("Отклонить"));
        openSheetOver<ConfirmDialog>(&o.window)->answer(true);
        QTRY_COMPARE(Toast::current(&o.window) ? Toast::current(&o.window)->text() : QString(),
                     QStringLiteral("Заявка отклонена"));
        QCOMPARE(o.t.backend.sent("POST", "/api/platform/requests/17").constFirst().json(),
                 QJsonValue(QJsonObject{{"action", "reject"}}));
        // Waiting for the second read of the requests comes first; comparing the club count before
        // the refresh had begun would prove nothing.
        QTRY_VERIFY(o.t.backend.count("GET", "/api/platform/requests") > requestReads);
        // Only the requests are read again.
        QCOMPARE(o.t.backend.count("GET", "/api/platform/clubs"), clubReads);
    }
};

// The class with Q_OBJECT is declared in this .cpp, so its moc output is included below it;
// without that include the test would not link.
QTEST_MAIN(TestSettingsClubs)
#include "tst_settings_clubs.moc"
