// The PC map against a scripted back end: the seat colours and counts, the
// side lines kept by id across a re-read, the switch's bodies and toasts,
// "Все онлайн", the PC and zone sheets opened and closed from the page, the
// new bill from a PC sheet (also on the sample club's map), a failed
// bookings read with its retry, and a tariff save the server refuses.

#include <QAbstractButton>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include "core/data/bookings.h"
#include "core/data/hall.h"
#include "core/data/tariffs.h"
#include "core/formats.h"
#include "core/theme.h"
#include "screens/bills/new_tab_form.h"
#include "screens/pc/pc_screen.h"
#include "screens/pc/pc_sheets.h"
#include "screens/pc/tariffs_sheet.h"
#include "support/demo_scope.h"
#include "support/sheet_page.h"
#include "support/test_scope.h"
#include "support/toast_text.h"
#include "widgets/cards.h"
#include "widgets/club_map.h"
#include "widgets/page_blocks.h"
#include "widgets/sheet.h"
#include "widgets/toast.h"

namespace {

// Builds one entry of the hall's busy map. The other fields are fixed, so tests vary the minutes
// left and sometimes the guest, which are the values the colours, side lines and new bill are
// checked against.
QJsonObject player(QJsonValue leftMin, const QString &guest = QStringLiteral("Арман"))
{
    QJsonObject p{{"guest", guest}, {"packet", "Почасовой"}, {"minutes", 30}, {"since", "14:00"}};
    // A null leaves the key out altogether instead of sending a JSON null, so PC 6 stands for an
    // answer that says nothing about the time left.
    if (!leftMin.isNull())
        p.insert("leftMin", leftMin);
    return p;
}

// Six players (15 min left is ending, 16 is playing, none is playing), PC 9
// both off and played, PC 27 off, a bill on PC 12.
QJsonObject hall()
{
    // Many expected numbers come from this answer. Players sit at 4, 5, 6, 9, 12 and 49, so moving
    // one shifts the percentage, the arena's count, the free count and the zone sheet's list
    // together.
    return {{"live", QJsonObject{{"ok", true},
                                 {"at", "2025-03-07T10:00:00Z"},
                                 {"busy", QJsonObject{{"4", player(15)},
                                                      {"5", player(16)},
                                                      {"6", player(QJsonValue::Null)},
                                                      {"9", player(40)},
                                                      {"12", player(80, "Арман")},
                                                      {"49", player(50)}}}}},
            {"offline", QJsonObject{{"9", QJsonObject{{"by", "Тимур"}}}, {"27", QJsonObject{{"by", "Алия"}, {"reason", "монитор"}}}}},
            {"tabs", QJsonObject{{"12", QJsonObject{{"guest", "Арман"}, {"total", 2500}, {"lines", QJsonArray{"Пакет"}}}}}}};
}

// The PC screen over a scripted back end, with the keys it asks to go to collected in gone. The
// scope is declared before the screen, so the screen is destroyed first and never outlives its
// back end.
struct Floor {
    TestScope t;
    std::unique_ptr<PcScreen> screen;
    QStringList gone;

    explicit Floor(const QJsonObject &hallAnswer = hall())
    {
        // Sign-in and all four GET answers come before the screen is built, so none of its first
        // reads finds an unscripted path. Bills, bookings and tariffs are empty to leave the hall
        // as the only source of what is checked.
        t.signIn(QStringLiteral("CASHIER"), {QStringLiteral("bar:sell_products")});
        t.backend.on("GET", "/api/hall", 200, hallAnswer);
        t.backend.on("GET", "/api/tabs", 200, QJsonObject{{"open", QJsonArray{}}, {"history", QJsonArray{}}, {"shiftOpen", true}});
        t.backend.on("GET", "/api/bookings", 200, QJsonObject{{"bookings", QJsonArray{}}});
        t.backend.on("GET", "/api/tariffs", 200, QJsonObject{{"tariffs", QJsonArray{}}});
        // The callback captures this, so a Floor has to stay where it was built for as long as its
        // screen lives.
        screen = std::make_unique<PcScreen>([this](const QString &key) { gone << key; });
        screen->resize(1280, 900);
        screen->show();
    }
    // Waits for both the map and the side line of PC 12, and answers false when the time runs out.
    // Each hall answer given to a Floor must therefore seat a player at PC 12, or the wait cannot
    // succeed.
    bool ready() const
    {
        return waitUntil([&] { return screen->map() && screen->findChild<QWidget *>("playing_12"); });
    }
    // The map is one widget, so a PC is hit by the centre of its seat rectangle and not by a
    // child's name. Call it after ready(), since map() can still be null before that, and only for
    // a PC that has a seat.
    void tap(int pc) const
    {
        ClubMap *map = screen->map();
        QTest::mouseClick(map, Qt::LeftButton, {}, map->seatRect(pc).center().toPoint());
    }
};

} // namespace

// Tests that need the page build their own Floor or demo scope, so no scripted answer carries
// over. The free count needs only static functions, and the refused tariff puts its form on a bare
// widget.
class TestPcScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { startScopesStill(); }

    void coloursAndCounts()
    {
        Floor f;
        QVERIFY(f.ready());
        const QMap<int, QColor> colors = f.screen->map()->marks().colors;
        QCOMPARE(colors.value(4), Tl::amber);   // 15 min left
        QCOMPARE(colors.value(5), Tl::bronze);  // 16 min left
        QCOMPARE(colors.value(6), Tl::bronze);  // nothing known: playing
        QCOMPARE(colors.value(9), Tl::muted);   // off wins over playing
        QCOMPARE(colors.value(27), Tl::muted);
        QCOMPARE(colors.value(1), Tl::green);
        QCOMPARE(colors.size(), 48); // PC 49 has no seat
        // The dot marks a PC with an open bill, and only PC 12 has one in the tabs.
        QCOMPARE(f.screen->map()->marks().dots, (QSet<int>{12}));
        // Six players: 6 of 48 is 13 %.
        QCOMPARE(f.screen->findChild<QLabel *>("pcCount")->text(), QStringLiteral("Играют 6 из 48 · 13%"));
        // PC 49 without a seat still has its line.
        QVERIFY(f.screen->findChild<QWidget *>("playing_49"));
        // The arena holds PCs 4 to 13, ten seats. Players sit at 4, 5, 6, 9 and 12, so it reads 5
        // of 10: PC 9 counts as played here although the map paints it as off. The spaces around
        // the slash are non-breaking.
        QCOMPARE(f.screen->findChild<KV *>("room_arena")->value(), QStringLiteral("5\u00A0/\u00A010"));
    }

    // A re-read keeps each side line by its PC or room and brings it up to
    // date in place; a PC that stood up takes its line along.
    void sideReadKeepsRowsById()
    {
        Floor f;
        QVERIFY(f.ready());
        // Guarded pointers serve two checks: a kept line must be the same object after the
        // re-read, and a removed one turns null by itself.
        QPointer<KV> twelve = f.screen->findChild<KV *>("playing_12");
        QPointer<KV> four = f.screen->findChild<KV *>("playing_4");
        QPointer<KV> arena = f.screen->findChild<KV *>("room_arena");
        QPointer<MiniStats> tiles = f.screen->findChild<MiniStats *>("pcLoadTiles");
        QVERIFY(twelve && four && arena && tiles);
        QCOMPARE(twelve->value(), dur(80));
        QCOMPARE(twelve->valueColor(), Tl::text);
        QCOMPARE(tiles->value(0), QStringLiteral("6"));

        QJsonObject later = hall();
        QJsonObject live = later.value("live").toObject();
        QJsonObject busy = live.value("busy").toObject();
        // 10 minutes falls within the ending limit that 15 already meets, so the value and its
        // colour both have to change on the existing line.
        busy.insert("12", player(10, "Арман"));
        busy.remove("4");
        live.insert("busy", busy);
        later.insert("live", live);
        f.t.backend.on("GET", "/api/hall", 200, later);
        // The spy stands before the refresh, so an answer that lands early is still recorded.
        QSignalSpy loaded(&hallProvider(), &ProviderBase::loaded);
        hallProvider().refresh(true);
        QVERIFY(loaded.wait(TestTime::waitMs()));

        QCOMPARE(f.screen->findChild<KV *>("playing_12"), twelve.data());
        QCOMPARE(twelve->value(), dur(10));
        QCOMPARE(twelve->valueColor(), Tl::amber);
        QCOMPARE(f.screen->findChild<KV *>("room_arena"), arena.data());
        // PC 4 was one of the arena's five players, so the room drops to 4 and the first tile from
        // 6 to 5.
        QCOMPARE(arena->value(), QStringLiteral("4\u00A0/\u00A010"));
        QCOMPARE(f.screen->findChild<MiniStats *>("pcLoadTiles"), tiles.data());
        QCOMPARE(tiles->value(0), QStringLiteral("5"));
        // Waited for, because a widget removed from a layout may be deleted only on a later turn
        // of the event loop.
        QVERIFY(waitUntil([&] { return !four; }));
        QVERIFY(!f.screen->findChild<KV *>("playing_4"));
    }

    void freeCountNeverBelowZero()
    {
        // Every PC played and every PC off: nothing is free, and nothing less.
        QJsonObject busy, offline;
        for (int pc = 1; pc <= 48; ++pc) {
            busy.insert(QString::number(pc), player(60));
            // An empty object is enough: the PC's key in the offline map marks it as off, with or
            // without a name and a reason.
            offline.insert(QString::number(pc), QJsonObject{});
        }
        const HallState h = HallState::fromJson(QJsonObject{{"live", QJsonObject{{"ok", true}, {"busy", busy}}}, {"offline", offline}});
        // Subtracting players and off PCs one after the other would give 48 - 48 - 48 = -48.
        QCOMPARE(PcScreen::freeCount(h), 0);
        // The seats taken are 4, 5, 6, 9, 12 and 27, six in all, so 48 - 6 = 42. PC 9 is taken
        // once though both played and off, and PC 49 takes no seat.
        QCOMPARE(PcScreen::freeCount(HallState::fromJson(hall())), 42);
        QCOMPARE(PcScreen::busyPercent(0), 0);
        // 6 of 48 is 12.5 %, which rounds up to 13.
        QCOMPARE(PcScreen::busyPercent(6), 13);
        QCOMPARE(PcScreen::busyPercent(24), 50);
    }

    void switchingPcs()
    {
        Floor f;
        QVERIFY(f.ready());
        f.t.backend.on("POST", "/api/hall/offline", 200, QJsonObject{{"ok", true}});
        f.screen->findChild<QAbstractButton *>("pcManage")->click();
        QVERIFY(f.screen->manage());
        // Off with an open bill: the request, then the reminder.
        f.tap(12);
        // The click only starts the request, so its count is waited for before the body is read.
        QTRY_COMPARE(f.t.backend.count("POST", "/api/hall/offline"), 1);
        QCOMPARE(f.t.backend.sent("POST", "/api/hall/offline").last().json().toObject(),
                 (QJsonObject{{"pcs", QJsonArray{12}}, {"offline", true}}));
        QTRY_COMPARE(toastText(f.screen.get()),
                     QStringLiteral("На ПК #12 открыт счёт (Арман) — не забудьте его закрыть"));
        // On again: the other body and no reminder; no sheet opens in manage mode.
        f.tap(27);
        // The count runs over the whole test, so 2 means one more request after that of PC 12. The
        // direction comes from the hall: 27 is off there, so the same tap now sends offline as
        // false.
        QTRY_COMPARE(f.t.backend.count("POST", "/api/hall/offline"), 2);
        QCOMPARE(f.t.backend.sent("POST", "/api/hall/offline").last().json().toObject(),
                 (QJsonObject{{"pcs", QJsonArray{27}}, {"offline", false}}));
        QVERIFY(noSheetOver(f.screen.get()));
        // A refused switch says why.
        f.t.backend.on("POST", "/api/hall/offline", 400, QJsonObject{{"message", "Langame не отвечает"}});
        // PC 3 is neither played nor billed, so the only toast to expect is the message from the
        // refused answer.
        f.tap(3);
        QTRY_COMPARE(toastText(f.screen.get()), QStringLiteral("Langame не отвечает"));
        f.screen->findChild<QAbstractButton *>("pcManageDone")->click();
        QVERIFY(!f.screen->manage());
    }

    void allOnline()
    {
        {
            // No offline map at all reads as nobody being off. PC 12 plays only because ready()
            // waits for its line.
            Floor f(QJsonObject{{"live", QJsonObject{{"ok", true}, {"busy", QJsonObject{{"12", player(10)}}}}}});
            QVERIFY(f.ready());
            f.screen->setManage(true);
            f.screen->findChild<QAbstractButton *>("pcAllOnline")->click();
            QCOMPARE(toastText(f.screen.get()), QStringLiteral("Все компьютеры уже онлайн"));
            // A zero count straight after the click could miss a request still on its way, so the
            // answers are drained first.
            f.t.drainAnswers();
            QCOMPARE(f.t.backend.count("POST", "/api/hall/offline"), 0);
        }
        Floor f;
        QVERIFY(f.ready());
        f.t.backend.on("POST", "/api/hall/offline", 200, QJsonObject{});
        f.screen->setManage(true);
        f.screen->findChild<QAbstractButton *>("pcAllOnline")->click();
        QTRY_COMPARE(f.t.backend.count("POST", "/api/hall/offline"), 1);
        // One request carries all the off PCs, in the order of their numbers. The order matters to
        // the comparison: as JSON keys, "27" sorts before "9". PC 9 is sent too, although somebody
        // plays on it.
        QCOMPARE(f.t.backend.sent("POST", "/api/hall/offline").last().json().toObject(),
                 (QJsonObject{{"pcs", QJsonArray{9, 27}}, {"offline", false}}));
        QTRY_COMPARE(toastText(f.screen.get()), QStringLiteral("Все компьютеры онлайн"));
    }

    void pcSheetOpensAndCloses()
    {
        Floor f;
        QVERIFY(f.ready());
        f.tap(12);
        QTRY_VERIFY(openSheetOver<PcSheet>(f.screen.get()));
        PcSheet *sheet = openSheetOver<PcSheet>(f.screen.get());
        // 0 is no PC's number, so an empty selection fails the comparison instead of being
        // dereferenced.
        QCOMPARE(f.screen->selected().value_or(0), 12);
        QCOMPARE(f.screen->map()->marks().highlight.value_or(0), 12);
        QVERIFY(sheet->findChild<QWidget *>("pcBill"));
        QVERIFY(!sheet->findChild<QWidget *>("pcOpenTab")); // the bill is there already
        QVERIFY(!sheet->findChild<QWidget *>("pcGuestHistory")); // no guest id
        sheet->findChild<QAbstractButton *>("sheetSubmit")->click();
        QTRY_VERIFY(noSheetOver(f.screen.get()));
        // The selection may be cleared a little after the sheet has gone, so it is waited for; the
        // map's highlight must be gone by that same moment.
        QTRY_VERIFY(!f.screen->selected());
        QVERIFY(!f.screen->map()->marks().highlight);

        // An off PC without a player tells who switched it off and why.
        f.tap(27);
        QTRY_VERIFY(openSheetOver<PcSheet>(f.screen.get()));
        QCOMPARE(openSheetOver<PcSheet>(f.screen.get())->findChild<QLabel *>("pcState")->text(),
                 QStringLiteral("Выключен: Алия — монитор. Включить — кнопка «Онлайн / офлайн»."));
    }

    void openTabFromPcSheet()
    {
        QJsonObject p = player(50, "Данияр");
        p.insert("phone", "77015551234");
        // PC 5 is the one under test, and PC 12 is there for ready().
        Floor f(QJsonObject{{"live", QJsonObject{{"ok", true}, {"busy", QJsonObject{{"12", player(10)}, {"5", p}}}}}});
        QVERIFY(f.ready());
        f.tap(5);
        QTRY_VERIFY(openSheetOver<PcSheet>(f.screen.get()));
        openSheetOver<PcSheet>(f.screen.get())->findChild<QAbstractButton *>("pcOpenTab")->click();
        // The PC sheet goes first, then the new bill opens with the player.
        QTRY_VERIFY(openSheetOver<NewTabForm>(f.screen.get()));
        QVERIFY(!openSheetOver<PcSheet>(f.screen.get()));
        auto *form = openSheetOver<NewTabForm>(f.screen.get());
        QCOMPARE(form->findChild<QLineEdit *>("ntGuest")->text(), QStringLiteral("Данияр"));
        // Only digits are compared, so the way the field groups the phone number is free to
        // change.
        QString digits = form->findChild<QLineEdit *>("ntPhone")->text();
        digits.remove(QRegularExpression(QStringLiteral("\\D")));
        QCOMPARE(digits, QStringLiteral("77015551234"));
    }

    // The sample club's map, as the cashier taps it: a playing PC without a
    // bill offers the bill for its player, one with a bill shows that bill,
    // a free PC tells it is free and offers no bill.
    void demoMapSheetOffersTheBill_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("playing, no bill") << "playing";
        QTest::newRow("playing, a bill") << "billed";
        QTest::newRow("free") << "free";
    }
    void demoMapSheetOffersTheBill()
    {
        QFETCH(QString, kind);
        DemoScope demo;
        QVERIFY(demo.signIn(4));
        SheetPage page;
        auto *screen = new PcScreen([](const QString &) {}, &page.host);
        screen->resize(1280, 900);
        screen->show();
        // The demo club has its own players, so this waits for the map and a hall value instead of
        // the line of PC 12.
        QVERIFY(waitUntil([&] { return screen->map() && hallProvider().hasValue(); }));
        // A copy, so a later re-read cannot change what the sheet is compared with.
        const HallState hall = *hallProvider().value();
        std::optional<int> pc;
        // Takes the lowest PC that fits the row, so the test does not depend on fixed demo
        // numbers. An off PC fits no kind, as its sheet has a different text.
        for (int n = 1; n <= 48 && !pc; ++n) {
            const bool playing = hall.player(n) && !hall.offline.contains(n);
            const bool billed = hall.tabs.contains(n);
            if ((kind == QLatin1String("playing") && playing && !billed)
                || (kind == QLatin1String("billed") && playing && billed)
                || (kind == QLatin1String("free") && !playing && !billed && !hall.offline.contains(n)))
                pc = n;
        }
        // If the demo club has no such PC, the failure names the kind, and pc is not dereferenced
        // while empty.
        QVERIFY2(pc, qPrintable(kind));
        ClubMap *map = screen->map();
        QTest::mouseClick(map, Qt::LeftButton, {}, map->seatRect(*pc).center().toPoint());
        QTRY_VERIFY(page.sheet<PcSheet>());
        PcSheet *sheet = page.sheet<PcSheet>();
        // Null when the sheet has no such button, which is what the free and billed rows expect.
        auto *open = sheet->findChild<QAbstractButton *>("pcOpenTab");
        if (kind == QLatin1String("free")) {
            QVERIFY(!open);
            QVERIFY(!sheet->findChild<QWidget *>("pcBill"));
            QCOMPARE(sheet->findChild<QLabel *>("pcState")->text(),
                     QStringLiteral("Сейчас за этим компьютером никто не играет."));
            return;
        }
        if (kind == QLatin1String("billed")) {
            QVERIFY(!open);
            QVERIFY(sheet->findChild<QWidget *>("pcBill"));
            return;
        }
        QVERIFY(open);
        QCOMPARE(open->text(), QStringLiteral("＋ Открыть счёт на этот ПК"));
        open->click();
        QTRY_VERIFY(page.sheet<NewTabForm>());
        QCOMPARE(page.sheet<NewTabForm>()->findChild<QLineEdit *>("ntGuest")->text(), hall.player(*pc)->guest);
        QVERIFY(!page.sheet<PcSheet>());
    }

    void zoneSheetFromARoomLine()
    {
        Floor f;
        QVERIFY(f.ready());
        f.screen->setManage(true); // the room lines still open their sheet
        QTest::mouseClick(f.screen->findChild<KV *>("room_arena"), Qt::LeftButton);
        QTRY_VERIFY(openSheetOver<ZoneSheet>(f.screen.get()));
        auto *sheet = openSheetOver<ZoneSheet>(f.screen.get());
        // The counts are worked out again from the same hall answer, apart from the sheet, so the
        // numbers and the text it shows are checked separately.
        const ZoneSheet::Counts c = ZoneSheet::counts(QStringLiteral("arena"), HallState::fromJson(hall()));
        // PC 9 is off and played: in both counts, not free.
        QCOMPARE(c.playing, 5);
        QCOMPARE(c.off, 1);
        // 5 playing, 1 off and 5 free make 11 for ten seats, because PC 9 is counted twice. PC 27
        // is off too but belongs to another room.
        QCOMPARE(c.free, 5);
        QCOMPARE(c.freePcs, (QList<int>{7, 8, 10, 11, 13}));
        QCOMPARE(sheet->findChild<QLabel *>("zoneFree")->text(), QStringLiteral("Свободны: 7, 8, 10, 11, 13"));
        sheet->findChild<QAbstractButton *>("sheetSubmit")->click();
        QTRY_VERIFY(noSheetOver(f.screen.get()));
    }

    void failedBookingsShowARetry()
    {
        Floor f;
        // Replaces the empty list before ready() starts to wait, so the error line comes from the
        // page's first bookings read.
        f.t.backend.on("GET", "/api/bookings", 400, QJsonObject{{"message", "Нет доступа к броням"}});
        QVERIFY(f.ready());
        QTRY_VERIFY(f.screen->findChild<QWidget *>("mapBooksError"));
        QVERIFY(!f.screen->findChild<QWidget *>("mapBooksNone")); // a failure never reads as "none"
        // The good answer is scripted before the click, because the error line itself is the retry
        // and reads again when clicked.
        f.t.backend.on("GET", "/api/bookings", 200, QJsonObject{{"bookings", QJsonArray{}}});
        QTest::mouseClick(f.screen->findChild<QWidget *>("mapBooksError"), Qt::LeftButton);
        QTRY_VERIFY(f.screen->findChild<QWidget *>("mapBooksNone"));
        // The card's link leaves the page through the callback given to the screen, so the key
        // ends up in gone, exactly once.
        QTest::mouseClick(f.screen->findChild<TitledCard *>("mapBooks")->link(), Qt::LeftButton);
        QCOMPARE(f.gone, QStringList{"bookings"});
    }

    void refusedTariffKeepsTheForm()
    {
        TestScope t;
        t.signIn(QStringLiteral("OWNER"));
        t.backend.on("PUT", "/api/tariffs/2", 403, QJsonObject{{"message", "Тарифы меняют владелец и управляющий"}});
        QWidget page;
        page.resize(1000, 800);
        page.show();
        TariffsState state;
        state.pcCount = 48;
        Tariff arena;
        arena.id = "2";
        arena.name = "Arena";
        arena.pricePerHour = 1000;
        // The form starts with PCs 4 and 5 ticked, so clicking 7 should give 4, 5, 7 both in the
        // draft and in the request.
        arena.pcIds = {4, 5};
        state.tariffs = {arena};
        auto *form = new TariffForm(state, arena);
        openSheet(&page, form);
        QTRY_VERIFY(openSheetOver<TariffForm>(&page));
        // Parsed back to a number, so the check does not depend on how the field writes 1000.
        QCOMPARE(parseMoney(form->findChild<QLineEdit *>("tariffPrice")->text()), 1000);
        form->findChild<QAbstractButton *>("tariffPc_7")->click();
        form->submit();
        QTRY_COMPARE(form->error().value_or(QString()), QStringLiteral("Тарифы меняют владелец и управляющий"));
        QVERIFY(openSheetOver<TariffForm>(&page));
        // After the refusal the draft still holds the added PC, so the user can submit again
        // without redoing the edit.
        QCOMPARE(form->draft().pcs, (QList<int>{4, 5, 7}));
        QCOMPARE(t.backend.sent("PUT", "/api/tariffs/2").last().json().toObject().value("pcIds").toArray(),
                 (QJsonArray{4, 5, 7}));
        // A rule broken on the client sends nothing.
        form->findChild<QLineEdit *>("tariffName")->setText("  ");
        form->submit();
        QTRY_COMPARE(form->error().value_or(QString()), QStringLiteral("Введите название тарифа"));
        // Still the one refused request from before: a name of two spaces counts as empty, and the
        // form stops before it sends.
        QCOMPARE(t.backend.count("PUT", "/api/tariffs/2"), 1);
    }
};

// Real widgets are shown and clicked here, so the test needs the full application object and not
// the one without a GUI.
QTEST_MAIN(TestPcScreen)
#include "tst_pc_screen.moc"
