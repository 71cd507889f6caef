// The shift section: the opening view without tabs while no shift is open;
// with an open shift, the tabs and one tile per allowed cash operation; a
// tile's sheet that posts the operation and a page that follows the re-read
// shift in place; the close tab's note; loading, failure and retry.

#include <QCoreApplication>
#include <QGraphicsEffect>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "core/formats.h"
#include "core/motion.h"
#include "core/session.h"
#include "core/shift.h"
#include "screens/cash/cash_op_sheet.h"
#include "screens/cash/open_shift_view.h"
#include "screens/frame/section_screen.h"
#include "screens/cash/shift_screen.h"
#include "support/demo_scope.h"
#include "support/test_scope.h"
#include "widgets/async_view.h"
#include "widgets/icons.h"
#include "widgets/money_field.h"
#include "widgets/page_tabs.h"
#include "widgets/reveal.h"
#include "widgets/sheet.h"
#include "widgets/skeleton.h"
#include "widgets/tiles.h"
#include "widgets/toast.h"

namespace {

// The two cash rights steer different parts of the page: cash:open_shift brings the desk's own
// tiles on the operations tab, and cash:close_shift removes the note on the close tab. Dropping
// either one changes what several tests expect.
const QStringList kCashier{"bar:sell_products", "cash:open_shift", "cash:close_shift"};

// Builds one entry of the server's allowedOps list. The reason flag defaults to false, so an entry
// whose operation needs a written reason has to pass true.
QJsonObject op(const QString &type, const QString &label, const QJsonValue &reason = false)
{
    return {{"type", type}, {"label", label}, {"reason", reason}};
}

// The order matters twice: the tiles are compared with it, and tests pick entries by index, such
// as kFour[2] for COLLECTION. EXPENSE and CORRECTION are the two that demand a reason.
const QJsonArray kFour{op("DEPOSIT", "Внесение"), op("EXPENSE", "Расход", true), op("COLLECTION", "Инкассация"),
                       op("CORRECTION", "Корректировка", true)};

// The cash argument goes into expectedCash, which is the figure the shift state reports as its
// cash. openingCash stays at 20000 whatever is passed, so a test can move the drawer without
// changing the shift itself.
QJsonObject openShift(const QJsonArray &allowed, double cash = 20000)
{
    return {{"shift", QJsonObject{{"id", 42}, {"number", 42}, {"openingCash", 20000}}},
            {"summary", QJsonObject{{"expectedCash", cash}}},
            {"allowedOps", allowed}};
}

// Starts the scope's answers: the shift as given and quiet club settings.
void serve(TestScope &t, const QJsonObject &shift)
{
    // Clearing comes first, so the new answers replace the earlier ones instead of competing with
    // them. A test that also needs a POST route has to register it again after each call.
    t.backend.clearRoutes();
    t.backend.on("GET", "/api/settings", 200, QJsonObject{});
    t.backend.on("GET", "/api/shift/current", 200, shift);
}

// Shows the screen as soon as it is built, so the routes and the sign-in must be in place before a
// Shown is made. It is declared after the TestScope in each test and is therefore destroyed first,
// while the backend still exists.
struct Shown {
    explicit Shown(int width = 1280) { screen.resize(width, 800); screen.show(); }
    // Gives null while the body holds another view, such as the opening view of a closed shift.
    // Tests use that null to wait for the page to come back, and must ask again after the view has
    // been replaced.
    ShiftPage *page() const { return qobject_cast<ShiftPage *>(screen.body()->view()); }
    // True for a closed shift as well: the opening view is also shown in the Data state. A test
    // that needs the tabs has to check page() too.
    bool ready() const { return screen.body()->state() == AsyncView::State::Data; }
    // The allowed operations' tiles, or with fixed the desk's own ones.
    QStringList tileKeys(bool fixed = false) const
    {
        // The comparison is case sensitive, which keeps the server's op_REFUND apart from the
        // desk's op_refund. With fixed false, op_refund gives true == false and is skipped, while
        // op_REFUND gives false == false and is kept.
        static const QStringList kFixed{"op_refund", "op_defect", "op_owner", "op_treat", "op_advance"};
        QStringList keys;
        for (auto *tile : screen.findChildren<ActionTile *>())
            if (kFixed.contains(tile->objectName()) == fixed)
                keys << tile->objectName();
        return keys;
    }
    // Leaves the two groups unsplit, so a test can see how they are ordered against each other;
    // tileKeys() loses that. The order is that of the object tree, not of the positions on screen.
    QStringList allTileKeys() const
    {
        QStringList keys;
        for (auto *tile : screen.findChildren<ActionTile *>())
            keys << tile->objectName();
        return keys;
    }
    ShiftScreen screen;
};

} // namespace

// The tests here that show the screen set their routes, sign in, build it and then wait, because
// the shift arrives asynchronously. Controllers and providers are reached through global
// functions, so a test can refresh the shift behind the screen's back and watch the page react.
class TestShiftScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void registeredForTheCashSection()
    {
        TestScope t;
        serve(t, QJsonObject{{"shift", QJsonValue::Null}});
        t.signIn("CASHIER", kCashier);
        QVERIFY(hasSectionScreen("cash"));
        // The factory hands over a bare pointer, and the unique_ptr deletes the page before the
        // scope above it ends.
        std::unique_ptr<QWidget> page(sectionScreen(sectionByKey("cash"), {}, [](const QString &) {}));
        // A registered key alone would not prove much, so the concrete type of the built page is
        // checked as well.
        QVERIFY(dynamic_cast<ShiftScreen *>(page.get()));
    }

    void noShiftShowsOnlyTheOpeningView()
    {
        TestScope t;
        // The operations are sent even though the shift is null. This way the missing tiles follow
        // from the absent shift and not from an empty list.
        serve(t, QJsonObject{{"shift", QJsonValue::Null}, {"allowedOps", kFour}});
        t.signIn("CASHIER", kCashier);
        Shown s;
        QVERIFY(waitUntil([&] { return s.ready(); }));
        QVERIFY(qobject_cast<OpenShiftView *>(s.screen.body()->view()));
        QVERIFY(!s.screen.findChild<PageTabs *>());
        QVERIFY(s.screen.findChildren<ActionTile *>().isEmpty());
    }

    void opIcons_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("icon");
        QTest::newRow("withdrawal") << "WITHDRAWAL" << "person_outline";
        QTest::newRow("refund") << "REFUND" << "north";
        QTest::newRow("deposit") << "DEPOSIT" << "south";
        QTest::newRow("expense") << "EXPENSE" << "remove";
        QTest::newRow("collection") << "COLLECTION" << "account_balance";
        QTest::newRow("correction") << "CORRECTION" << "swap_vert";
        // Types are matched exactly, so "deposit" gets the icon of an unknown type. That icon,
        // swap_vert, is the one CORRECTION has too, so the CORRECTION row cannot tell a real match
        // from the fallback.
        QTest::newRow("lower case is another type") << "deposit" << "swap_vert";
        QTest::newRow("empty") << "" << "swap_vert";
    }
    void opIcons()
    {
        QFETCH(QString, type);
        QFETCH(QString, icon);
        QCOMPARE(ShiftScreen::opIcon(type), icon);
        // Drawn by the kit, not its wallet fallback.
        QVERIFY2(hasKitIcon(icon), qPrintable(icon));
    }

    // One tile per allowed operation in the server's order, for anyone who
    // sees the page; after them, for those who may open a shift, the
    // desk's own records: refund, defect, the director's take and treat.
    void tilesFollowAllowedOps_data()
    {
        // The column keys holds the tiles expected from the server's list and fixed those expected
        // from the user's role and rights; each is compared in order.
        QTest::addColumn<QString>("role");
        QTest::addColumn<QStringList>("rights");
        QTest::addColumn<QJsonArray>("allowed");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QStringList>("fixed");
        const QStringList desk{"op_refund", "op_defect", "op_owner", "op_treat"};
        QTest::newRow("cashier, four kinds")
            << "CASHIER" << kCashier << kFour
            << QStringList{"op_DEPOSIT", "op_EXPENSE", "op_COLLECTION", "op_CORRECTION"} << desk;
        // SAFE_IN has no icon of its own, yet it must get a tile with the server's label. REFUND
        // stands beside the desk's own op_refund here, and both tiles have to appear.
        QTest::newRow("server order kept, unknown type")
            << "CASHIER" << kCashier
            << QJsonArray{op("SAFE_IN", "Из сейфа"), op("WITHDRAWAL", "Выдача"), op("REFUND", "Возврат")}
            << QStringList{"op_SAFE_IN", "op_WITHDRAWAL", "op_REFUND"} << desk;
        QTest::newRow("nothing allowed: the desk's own tiles alone")
            << "CASHIER" << kCashier << QJsonArray{} << QStringList{} << desk;
        // A manager gives advances without the cash right: that tile comes last.
        QTest::newRow("manager without the cash right") << "MANAGER" << QStringList{} << QJsonArray{op("DEPOSIT", "Внесение")}
                                                        << QStringList{"op_DEPOSIT"} << QStringList{"op_advance"};
        QTest::newRow("nothing allowed, no cash right: empty grid")
            << "OPERATOR" << QStringList{"bar:sell_products"} << QJsonArray{} << QStringList{} << QStringList{};
    }
    void tilesFollowAllowedOps()
    {
        QFETCH(QString, role);
        QFETCH(QStringList, rights);
        QFETCH(QJsonArray, allowed);
        QFETCH(QStringList, keys);
        QFETCH(QStringList, fixed);
        TestScope t;
        serve(t, openShift(allowed));
        t.signIn(role, rights);
        Shown s;
        QVERIFY(waitUntil([&] { return s.ready(); }));
        QVERIFY(s.page());
        QCOMPARE(s.page()->content()->objectName(), QStringLiteral("ops"));
        QCOMPARE(s.tileKeys(), keys);
        // The expected icon comes from opIcon() itself, so this loop proves that a tile uses that
        // function; whether the function picks the right icon is settled by the opIcons test.
        for (const QJsonValue &v : allowed) {
            const QJsonObject o = v.toObject();
            auto *tile = s.screen.findChild<ActionTile *>("op_" + o["type"].toString());
            QVERIFY(tile);
            QCOMPARE(tile->accessibleName(), o["label"].toString());
            QCOMPARE(tile->property("icon").toString(), ShiftScreen::opIcon(o["type"].toString()));
        }
        QCOMPARE(s.tileKeys(true), fixed);
        // The two split lists were right on their own; joined, they must equal the unsplit one.
        // This fails if a fixed tile slips in between or before the allowed operations.
        QCOMPARE(s.allTileKeys(), keys + fixed);
        // Goes through the whole set of fixed tiles, not just the expected ones, so a tile the
        // user should not get fails the row too. For the manager, four of the five must be absent
        // and op_advance present.
        for (const auto &[key, label, icon] : {std::tuple{"op_refund", "Возврат гостю", "north"},
                                              std::tuple{"op_defect", "Брак", "report_problem"},
                                              std::tuple{"op_owner", "Взял директор", "person_outline"},
                                              std::tuple{"op_treat", "Угостил директор", "card_giftcard"},
                                              std::tuple{"op_advance", "Выдать аванс", "savings"}}) {
            auto *tile = s.screen.findChild<ActionTile *>(key);
            QCOMPARE(bool(tile), fixed.contains(QLatin1String(key)));
            if (tile) {
                // The label is Cyrillic and needs decoding from UTF-8, whereas the object names
                // are plain ASCII and get by with QLatin1String.
                QCOMPARE(tile->accessibleName(), QString::fromUtf8(label));
                QCOMPARE(tile->property("icon").toString(), QString::fromUtf8(icon));
                QVERIFY2(hasKitIcon(icon), icon);
            }
        }
    }

    // A tile opens the sheet for its own entry; the save posts it and the
    // page follows the re-read shift without being rebuilt.
    void tileOpensItsSheetAndThePageFollows()
    {
        TestScope t;
        serve(t, openShift(kFour));
        t.backend.on("POST", "/api/cash/ops", 200, QJsonObject{{"id", 601}});
        t.signIn("CASHIER", kCashier);
        Shown s;
        QVERIFY(waitUntil([&] { return s.ready(); }));
        ShiftPage *page = s.page();
        QVERIFY(page);
        // The build count backs up the later pointer comparison: a rebuilt page could happen to
        // land at the same address and look unchanged.
        const int builds = s.screen.body()->builds();
        // A QPointer turns null when its object is destroyed, so it can later show that the tile
        // was really deleted and not merely taken off the page.
        QPointer<QWidget> collection = s.screen.findChild<ActionTile *>("op_COLLECTION");
        QPointer<Reveal> reveal = page->findChild<Reveal *>();

        // After the save the server allows one kind less.
        serve(t, openShift(QJsonArray{kFour[0], kFour[1], kFour[3]}, 16500));
        // serve() has just dropped the POST route along with the others; without this line the
        // save would find no answer.
        t.backend.on("POST", "/api/cash/ops", 200, QJsonObject{{"id", 601}});
        QTest::mouseClick(s.screen.findChild<ActionTile *>("op_EXPENSE"), Qt::LeftButton);
        QVERIFY(waitUntil([&] { return !SheetHost::openOver(&s.screen).isEmpty(); }));
        auto *sheet = SheetHost::openOver(&s.screen).first()->findChild<OpSheet *>();
        QVERIFY(sheet);
        QCOMPARE(sheet->findChild<QLabel *>("sheetTitle")->text(), QStringLiteral("Расход"));
        // The flag comes from the "reason": true of the EXPENSE entry, so this also shows that the
        // sheet was given the entry of the clicked tile.
        QVERIFY(sheet->reasonRequired());
        // The digits go in key by key and so pass through the field's own input handling; the
        // reason below is set directly.
        QTest::keyClicks(sheet->amountField(), "3500");
        sheet->reasonField()->setText("Вода для кулера");
        sheet->submit();
        QVERIFY(waitUntil([&] { return t.backend.count("POST", "/api/cash/ops") == 1; }));
        // Keeps the last POST in the log. The wait above has seen one such request, so this is the
        // operation just saved.
        QJsonObject sent;
        for (const auto &r : t.backend.requests)
            if (r.method == "POST")
                sent = r.json().toObject();
        QCOMPARE(sent["type"].toString(), QStringLiteral("EXPENSE"));
        // toInt() gives 0 for a JSON string, so an amount sent as "3500" would fail here just like
        // a wrong number.
        QCOMPARE(sent["amount"].toInt(), 3500);
        QCOMPARE(sent["reason"].toString(), QStringLiteral("Вода для кулера"));
        // The save's answer and the re-read of the shift arrive separately. The disappearing tile
        // marks the moment the re-read has reached the page, and the checks of the page below
        // depend on it.
        QVERIFY(waitUntil([&] { return !s.screen.findChild<QWidget *>("op_COLLECTION"); }));
        QVERIFY(waitUntil([&] { return Toast::current(&s.screen) != nullptr; }));
        // The toast joins the operation's label and the amount grouped by thousands: 3500 becomes
        // 3 500.
        QCOMPARE(Toast::current(&s.screen)->text(), QStringLiteral("Расход: ₸ 3 500"));
        QCOMPARE(s.page(), page);
        QCOMPARE(s.screen.body()->builds(), builds);
        // The extra parentheses keep the commas of the braced list from being read as further
        // macro arguments.
        QCOMPARE(s.tileKeys(), (QStringList{"op_DEPOSIT", "op_EXPENSE", "op_CORRECTION"}));
        QVERIFY(!collection);
        // The tab's entrance is not replayed for new tiles.
        QVERIFY(reveal);
    }

    // A poll that brings the same operations touches nothing on the page.
    void samePollKeepsTheTiles()
    {
        TestScope t;
        serve(t, openShift(kFour));
        t.signIn("CASHIER", kCashier);
        Shown s;
        QVERIFY(waitUntil([&] { return s.ready(); }));
        QPointer<QWidget> tile = s.screen.findChild<ActionTile *>("op_DEPOSIT");
        QPointer<Reveal> reveal = s.page()->findChild<Reveal *>();
        QVERIFY(tile && reveal);
        serve(t, openShift(kFour, 99000)); // only the cash moved
        finish(shiftController().refresh(true));
        // Proves that the new answer was taken in. Without this check the untouched tiles could
        // simply mean that the poll had not arrived.
        QCOMPARE(shiftController().state().cash(), std::optional<qint64>(99000));
        // A replaced widget would be deleted later: let that happen first.
        QCoreApplication::processEvents();
        // deleteLater() merely posts an event, and processEvents() may leave that event waiting
        // when no loop is running. Sending the deferred deletions explicitly, with a null receiver
        // for every object, makes a replaced tile or entrance vanish before the pointers are
        // checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(tile);
        QVERIFY(reveal);
    }

    // Tiles paint without their hover effect while the tab's entrance runs
    // (nested effects misplace them) and get it back once it is over.
    void tileEffectsReturnAfterTheEntrance()
    {
        TestScope t;
        serve(t, openShift(kFour));
        t.signIn("CASHIER", kCashier);
        // Animations have to be on before the screen is built, otherwise there would be no running
        // entrance to observe.
        Motion::setOff(false);
        Shown s;
        QVERIFY(waitUntil([&] { return s.ready(); }));
        auto *tile = s.screen.findChild<ActionTile *>("op_DEPOSIT");
        auto *reveal = s.page()->findChild<Reveal *>();
        QVERIFY(tile && reveal);
        // The system may ask for reduced motion, and the moving part of the
        // entrance may be over by the time the page is ready.
        if (reveal->started() && reveal->moving())
            QVERIFY(!tile->graphicsEffect()->isEnabled());
        QVERIFY(waitUntil([&] { return reveal->finished(); }));
        // Waits on its own instead of checking at once, because the effect may return a moment
        // after the entrance reports its end. The pointer is tested first, as a tile may have no
        // effect object at that time.
        QVERIFY(waitUntil([&] { return tile->graphicsEffect() && tile->graphicsEffect()->isEnabled(); }));
    }

    void closeTab_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QStringList>("rights");
        QTest::addColumn<bool>("note");
        // Having the right to open a shift is not enough to close one: this user holds
        // cash:open_shift and still gets the note.
        QTest::newRow("operator may not close") << "OPERATOR" << QStringList{"cash:open_shift"} << true;
        QTest::newRow("bartender") << "BARTENDER" << QStringList{} << true;
        QTest::newRow("cashier closes") << "CASHIER" << kCashier << false;
    }
    void closeTab()
    {
        QFETCH(QString, role);
        QFETCH(QStringList, rights);
        QFETCH(bool, note);
        TestScope t;
        serve(t, openShift(kFour));
        t.signIn(role, rights);
        Shown s;
        QVERIFY(waitUntil([&] { return s.ready(); }));
        QTest::mouseClick(s.page()->tabStrip()->tab("close"), Qt::LeftButton);
        // Checked without waiting, so the click must swap the tab's content before it returns.
        QCOMPARE(s.page()->content()->objectName(), QStringLiteral("close"));
        auto *text = s.page()->content()->findChild<QLabel *>("closeLaterText");
        // One comparison covers both directions: the label must exist when the note is expected
        // and be missing when the user may close the shift.
        QCOMPARE(text != nullptr, note);
        if (text)
            QCOMPARE(text->text(), QStringLiteral("Закрывает смену кассир"));
        QVERIFY(!s.page()->content()->findChild<ActionTile *>());
    }

    void tabSwitching()
    {
        TestScope t;
        serve(t, openShift(kFour));
        t.signIn("CASHIER", kCashier);
        {
            // The inner block destroys this screen before the second one is made, while the scope
            // and its signed-in user live on. What the second screen shows therefore owes nothing
            // to the first one being alive.
            Shown s;
            QVERIFY(waitUntil([&] { return s.ready(); }));
            PageTabs *tabs = s.page()->tabStrip();
            QCOMPARE(tabs->chips(), false);
            QStringList labels;
            // Each label is looked up by its key, so the test ties the keys to their texts as well
            // as fixing the order of the tabs.
            for (const auto &[key, label] : ShiftScreen::tabs())
                labels << tabs->tab(key)->text();
            QCOMPARE(labels, (QStringList{"Кассовые операции", "История смены", "Пересчёт бара", "Закрытие смены"}));
            QCOMPARE(tabs->selected(), QStringLiteral("ops"));

            // Held to see the old entrance go: the pointer turns null once the switch has deleted
            // it.
            QPointer<Reveal> first = s.page()->findChild<Reveal *>();
            QTest::mouseClick(tabs->tab("history"), Qt::LeftButton);
            QCOMPARE(tabs->selected(), QStringLiteral("history"));
            QCOMPARE(s.screen.tab(), QStringLiteral("history"));
            QCOMPARE(s.page()->content()->objectName(), QStringLiteral("history"));
            QVERIFY(!s.page()->content()->findChild<ActionTile *>());
            QVERIFY(waitUntil([&] { return !first; })); // a new entrance per switch

            // Closing the shift shows the opening view; a shift opened while
            // the section is still shown comes back on the chosen tab.
            serve(t, QJsonObject{{"shift", QJsonValue::Null}});
            // The refresh ends when the answer is in; the view may change later, hence the
            // separate wait that follows.
            finish(shiftController().refresh(false));
            QVERIFY(waitUntil([&] { return qobject_cast<OpenShiftView *>(s.screen.body()->view()) != nullptr; }));
            serve(t, openShift(kFour));
            finish(shiftController().refresh(false));
            QVERIFY(waitUntil([&] { return s.page() != nullptr; }));
            // The page is asked for again because the earlier one went away with the closed shift,
            // and the tabs pointer taken at the start belonged to it. The choice of tab survived
            // since the screen outlives its pages.
            QCOMPARE(s.page()->tabStrip()->selected(), QStringLiteral("history"));
            QCOMPARE(s.page()->content()->objectName(), QStringLiteral("history"));

            QTest::mouseClick(s.page()->tabStrip()->tab("ops"), Qt::LeftButton);
            QCOMPARE(s.tileKeys().size(), 4); // the four operations
        }
        // The section made again starts on the operations.
        serve(t, openShift(kFour));
        // A fresh screen in the same session: it falls back to "ops" even though its predecessor
        // had been moved to another tab, because the choice is kept with the screen.
        Shown again;
        QVERIFY(waitUntil([&] { return again.ready(); }));
        QCOMPARE(again.screen.tab(), QStringLiteral("ops"));
        QCOMPARE(again.page()->content()->objectName(), QStringLiteral("ops"));
    }

    void marginsByWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("side");
        QTest::newRow("wide") << 1280 << 28;
        // The limit lies between these two rows: 900 still counts as wide and gets 28, while 899
        // is narrow and gets 16.
        QTest::newRow("just wide") << 900 << 28;
        QTest::newRow("narrow") << 899 << 16;
        QTest::newRow("phone") << 400 << 16;
    }
    void marginsByWidth()
    {
        QFETCH(int, width);
        QFETCH(int, side);
        TestScope t;
        serve(t, openShift(kFour));
        t.signIn("CASHIER", kCashier);
        Shown s(width);
        QVERIFY(waitUntil([&] { return s.ready(); }));
        // The position means something only after the page has been laid out, so the test waits
        // until the strip is visible.
        QVERIFY(waitUntil([&] { return s.page()->tabStrip()->isVisible(); }));
        // Measured in the page's own coordinates, so the left and the top margin are checked
        // together: (28, 28) when wide and (16, 16) when narrow.
        const QPoint at = s.page()->tabStrip()->mapTo(s.page(), QPoint(0, 0));
        QCOMPARE(at, QPoint(side, side));
    }

    void loadingFailedAndRetry()
    {
        TestScope t;
        t.backend.on("GET", "/api/settings", 200, QJsonObject{});
        // The answer is held back before it fails with status 500. That leaves time to see the
        // Loading state, which is checked right after the screen is built, without any wait.
        t.backend.delay("GET", "/api/shift/current", 300, 500, QJsonObject{{"message", "Сервер недоступен"}});
        t.signIn("CASHIER", kCashier);
        Shown s;
        QCOMPARE(s.screen.body()->state(), AsyncView::State::Loading);
        QVERIFY(s.screen.findChild<PageSkeleton *>());
        QVERIFY(waitUntil([&] { return s.screen.body()->state() == AsyncView::State::Error; }));
        auto *retry = s.screen.findChild<ErrorRetry *>("errorRetry");
        QVERIFY(retry);
        // The server's own message is shown, followed by the invitation to retry.
        QCOMPARE(retry->text(), QStringLiteral("Сервер недоступен — повторить"));

        // The good answer has to replace the failing one before the click, since the retry reads
        // the shift again at once.
        serve(t, openShift(kFour));
        QTest::mouseClick(retry, Qt::LeftButton);
        QVERIFY(waitUntil([&] { return s.ready(); }));
        QVERIFY(s.page());
        QCOMPARE(s.tileKeys().size(), 4); // the four operations
    }

    // A malformed answer is the shift's error: on the first load the page
    // shows it and offers a retry instead of hanging on its skeleton.
    void malformedFirstAnswerShowsTheError()
    {
        TestScope t;
        t.backend.on("GET", "/api/settings", 200, QJsonObject{});
        QJsonObject bad = openShift(kFour);
        // An object stands where a list belongs. The status is still 200, so the error must come
        // from reading the body and not from the HTTP layer.
        bad["allowedOps"] = QJsonObject{{"x", 1}};
        t.backend.on("GET", "/api/shift/current", 200, bad);
        t.signIn("CASHIER", kCashier);
        Shown s;
        QVERIFY(waitUntil([&] { return s.screen.body()->state() == AsyncView::State::Error; }));
        auto *retry = s.screen.findChild<ErrorRetry *>("errorRetry");
        QVERIFY(retry);
        // The message names the offending field; what follows the name is left open, so its
        // wording can change without breaking the test.
        QVERIFY2(retry->text().startsWith(QStringLiteral("Неверный ответ сервера: allowedOps")), qPrintable(retry->text()));

        serve(t, openShift(kFour));
        QTest::mouseClick(retry, Qt::LeftButton);
        QVERIFY(waitUntil([&] { return s.ready(); }));
        QCOMPARE(s.tileKeys().size(), 4); // the four operations
    }

    // A malformed poll keeps the shown shift and breaks nobody's watch: the
    // next good answer reaches the page and a watcher that came after it.
    void malformedPollKeepsTheShiftAndEveryWatcher()
    {
        TestScope t;
        serve(t, openShift(kFour));
        t.signIn("CASHIER", kCashier);
        Shown s;
        QVERIFY(waitUntil([&] { return s.ready(); }));
        ShiftPage *page = s.page();
        QObject later;
        int laterCalls = 0;
        // The watch is tied to the local object and counts through a reference to a local
        // variable, so both have to stay in scope while refreshes run.
        shiftProvider().watch(&later, [&] { ++laterCalls; });

        QJsonObject bad = openShift(kFour);
        bad["allowedOps"] = QJsonObject{{"x", 1}};
        serve(t, bad);
        finish(shiftController().refresh(true));
        // The provider keeps its Data status after the bad answer. Turning to an error here would
        // replace a usable page, unlike on the first load, where there is nothing to keep.
        QCOMPARE(shiftProvider().status(), ProviderBase::Status::Data);
        QCOMPARE(s.page(), page);
        QCOMPARE(s.tileKeys().size(), 4); // the four operations
        QCOMPARE(shiftController().state().cash(), std::optional<qint64>(20000));

        serve(t, openShift(QJsonArray{kFour[0], kFour[1]}, 31000));
        finish(shiftController().refresh(true));
        QCOMPARE(shiftController().state().cash(), std::optional<qint64>(31000));
        // At least one call is asked for, not an exact number, so extra notifications do no harm.
        QVERIFY(laterCalls >= 1);
        QCOMPARE(s.page(), page);
        // The state is already up to date at this point, but the tiles may follow later, so this
        // comparison is retried.
        QTRY_COMPARE(s.tileKeys().size(), 2);
    }

    // The demo's cashier opens the day's shift and records each kind the
    // section offers; the drawer follows every one.
    void demoShiftOffersTheFourKinds()
    {
        DemoScope demo;
        // This is a copy of the stored object. The changes below take effect once it is written
        // back into the backend's state.
        QJsonObject st = demo.backend.state()["shiftState"].toObject();
        st["shift"] = QJsonValue::Null;
        st.remove("allowedOps"); // the opening decides them
        demo.backend.state()["shiftState"] = st;
        demo.onDevice(4);
        sessionProvider().ensureStarted();
        // The signed-in user must be known before the shift is opened, and the session loads
        // asynchronously.
        QVERIFY(waitUntil([] { return sessionController().session().me.has_value(); }));
        finish(shiftController().open(20000));
        QTRY_VERIFY(shiftController().state().open());
        QStringList types;
        // The reason flag is folded into the text, so a single list comparison checks the kinds,
        // their order and which of them need a reason.
        for (const AllowedOp &op : shiftController().state().allowedOps)
            types << op.type + (op.reasonRequired ? "+reason" : "");
        QCOMPARE(types, (QStringList{"DEPOSIT", "EXPENSE+reason", "COLLECTION", "CORRECTION+reason"}));
        QCOMPARE(shiftController().state().cash(), std::optional<qint64>(20000));

        // The last number is the drawer after the step, carried on from the previous one: 20000 +
        // 1000 = 21000, - 500 = 20500, - 5000 = 15500, + 200 = 15700. The amounts are all
        // positive, and the type decides the direction, so reordering the steps means working out
        // the totals again.
        const QList<std::tuple<QString, qint64, QString, qint64>> steps{
            {"DEPOSIT", 1000, "", 21000}, {"EXPENSE", 500, "Вода", 20500},
            {"COLLECTION", 5000, "", 15500}, {"CORRECTION", 200, "Пересчёт", 15700}};
        for (const auto &[type, amount, reason, cash] : steps) {
            // Each operation gets a new client id, so the four writes stay distinct from one
            // another.
            finish(shiftController().addOp(newClientId(), type, amount, reason));
            // The write returns on the answer; the re-read lands after it.
            QTRY_COMPARE(shiftController().state().cash(), std::optional<qint64>(cash));
        }
    }

    // F5 stands in for the pull-down refresh.
    void f5ReadsTheShiftAgain()
    {
        TestScope t;
        serve(t, openShift(kFour));
        t.signIn("CASHIER", kCashier);
        Shown s;
        QVERIFY(waitUntil([&] { return s.ready(); }));
        // Taken after the page has loaded, so the test measures the one read added by the key and
        // does not depend on how many the start needed.
        const int reads = t.backend.count("GET", "/api/shift/current");
        QTest::keyClick(&s.screen, Qt::Key_F5);
        QVERIFY(waitUntil([&] { return t.backend.count("GET", "/api/shift/current") == reads + 1; }));
    }
};

// Supplies main() with the application object that widgets need. The .moc include after it is
// required because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestShiftScreen)
#include "tst_shift_screen.moc"
