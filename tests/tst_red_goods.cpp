// The red zone's goods and treat tabs: product lines read from bill labels,
// summed per product and taker with what is still to be written off in
// Langame; the treat history's order; the treat deposit's sheet; both tabs
// on the page, with their own search rules.

#include <QLabel>
#include <QTest>

#include "core/data/redzone.h"
#include "core/data/redzone_goods.h"
#include "core/json_reader.h"
#include "core/theme.h"
#include "screens/redzone/red_goods.h"
#include "screens/redzone/red_treats.h"
#include "screens/redzone/redzone_screen.h"
#include "support/test_scope.h"
#include "widgets/page_blocks.h"
#include "widgets/page_tabs.h"
#include "widgets/sheet.h"
#include "widgets/sheet_form.h"
#include "support/records.h"

namespace {

// Text that is not a JSON array yields an empty list, because the document then has no array to
// give. A typo in a test's raw string therefore shows up as missing rows, not as a parse error.
QList<Debt> debtsOf(const QByteArray &json)
{
    QList<Debt> out;
    const QJsonArray list = QJsonDocument::fromJson(json).array();
    for (const QJsonValue &v : list) {
        out << Debt::fromJson(JsonReader(debtRecord(v.toObject()), QStringLiteral("debt")));
    }
    return out;
}

// Wraps the object in a one-element tabTreats and reads it through RedzoneState, so a deposit in
// these tests goes through the same parser as the page's answer. first() needs the parser to keep
// that one entry.
TreatDeposit depositOf(const QJsonObject &json)
{
    return RedzoneState::fromJson(QJsonObject{{"tabTreats", QJsonArray{json}}}).tabTreats.first();
}

// "label | value | note", and " | red" for a red value, per line of a block.
QStringList linesOf(QWidget *block)
{
    QStringList out;
    // findChildren walks the widget tree in child order, so comparing the resulting list checks
    // the order of the rows as well as their text.
    for (KV *kv : block->findChildren<KV *>()) {
        QStringList texts;
        // The value's own label is left out here because kv->value() supplies it. What remains is
        // the label at 0 and the note at 1, and value() turns a missing note into an empty text,
        // so such a row ends in " | ".
        for (QLabel *l : kv->findChildren<QLabel *>())
            if (l->objectName() != QLatin1String("kvValue"))
                texts << l->text();
        QString line = texts.value(0) + QStringLiteral(" | ") + kv->value() + QStringLiteral(" | ") + texts.value(1);
        if (kv->valueColor() == Tl::red)
            line += QStringLiteral(" | red");
        out << line;
    }
    return out;
}

// Matches a label's whole text, not a part of it, and finds hidden labels too, since findChildren
// ignores visibility.
bool hasText(QWidget *root, const QString &text)
{
    // The list is held in a variable so that begin() and end() belong to the same one; two
    // findChildren calls would give iterators of two different lists.
    const auto labels = root->findChildren<QLabel *>();
    return std::any_of(labels.begin(), labels.end(), [&](QLabel *l) { return l->text() == text; });
}

QString subtitleOf(QWidget *block)
{
    auto *s = block->findChild<QLabel *>(QStringLiteral("cardSubtitle"));
    return s ? s->text() : QString();
}

// Shared by the three search rows. Goods are 2+2 Red Bull, 1 water and 1 pizza, 6 pieces for
// 1500+2400+400+1100 = 5400, and the PC time of 3000 stays outside. The "0" in lgOff is a line's
// position in its bill, so Жанна's Red Bull is written off and her water is not.
const char *kMix = R"([
  {"id":1,"guest":"Санжар","status":"OPEN","lines":[{"label":"Время ПК #7 · 3 ч","amount":3000},{"label":"Red Bull ×2","amount":1500}]},
  {"id":2,"guest":"Жанна","status":"OPEN","lines":[{"label":"Red Bull ×2","amount":2400},{"label":"Вода ×1","amount":400}],
   "lgOff":{"0":{"by":"Мария"}}},
  {"id":3,"guest":"Ильяс","status":"OPEN","lines":[{"label":"Пицца ×1","amount":1100}]}
])";

} // namespace

// Each slot ending in _data fills a table, and the slot of the same name runs once per row. Every
// test builds its own widgets, so nothing carries over between rows.
class TestRedGoods : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { startScopesStill(); }

    // ---- which labels are goods ----

    void productLine_data()
    {
        // The name and quantity columns are read only for labels that count as products; the
        // refused rows fill them with "" and 0.
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("product");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("qty");
        QTest::newRow("plain") << "Red Bull ×2" << true << "Red Bull" << 2;
        QTest::newRow("latin x is no sign") << "Red Bull x2" << false << "" << 0;
        QTest::newRow("sign without digits") << "Red Bull ×" << false << "" << 0;
        QTest::newRow("no blank before the sign") << "Red Bull×2" << false << "" << 0;
        QTest::newRow("text after the digits") << "Red Bull ×2 шт" << false << "" << 0;
        // In a regular expression "$" also matches just before a final newline, so this row pins
        // down that the label must end right at the digits.
        QTest::newRow("trailing newline") << "Red Bull ×2\n" << false << "" << 0;
        QTest::newRow("two blanks: name trimmed") << "Red Bull  ×3" << true << "Red Bull" << 3;
        // Only the final "×3" is cut off as the quantity; the earlier "×2" stays in the product's
        // name.
        QTest::newRow("the last sign counts") << "Сок ×2 ×3" << true << "Сок ×2" << 3;
        QTest::newRow("leading zeros") << "Кола ×007" << true << "Кола" << 7;
        // Twenty digits do not fit even a 64-bit integer. The label is then no product at all,
        // rather than a product with a quantity of zero or a wrapped one.
        QTest::newRow("quantity past any shelf") << "Кола ×99999999999999999999" << false << "" << 0;
    }
    void productLine()
    {
        QFETCH(QString, label);
        QFETCH(bool, product);
        const auto line = RedGoods::productLine(label);
        QCOMPARE(line.has_value(), product);
        // A refused label has no pair to look into, and dereferencing an empty optional is
        // undefined, hence the guard.
        if (product) {
            QTEST(line->first, "name");
            QTEST(line->second, "qty");
        }
    }

    // ---- the goods tab ----

    void goods_data()
    {
        // An empty text in the "empty" column means that no EmptyNote may exist; any other text
        // must be found in the note's place.
        QTest::addColumn<QByteArray>("debts");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QString>("empty");

        // Stands in every expected subtitle, even for 0 pieces. The further sentence about time
        // and services is expected only in rows where some bill line is not a product.
        const QString tail = QStringLiteral(". Гости забрали и не оплатили — когда оплатят, спишите товар в Langame.");
        // The write-off key "1" counts all lines of the bill, time included, so it points at Red
        // Bull and not at the first product. 2+2 pieces make 4 for 1500+2400 = 3900, and 2 of them
        // are still to be written off.
        QTest::newRow("two takers ×2, one written off")
            << QByteArray(R"([
                 {"id":1,"guest":"Санжар","status":"OPEN","lines":[{"label":"Red Bull ×2","amount":1500}]},
                 {"id":2,"guest":"Жанна","status":"OPEN","lines":[{"label":"Время","amount":900},{"label":"Red Bull ×2","amount":2400}],
                  "lgOff":{"1":{"by":"Мария"}}}])")
            << ""
            << QStringList{"Red Bull · 4 шт | ₸ 3 900 | не списано 2 шт · Санжар ×2, Жанна ✓ ×2 | red"}
            << "4 шт на ₸ 3 900" + tail + " Кроме товаров — время и услуги на ₸ 900." << "";
        QTest::newRow("one guest, two bills: named once")
            << QByteArray(R"([
                 {"id":1,"guest":"Жанна","status":"OPEN","lines":[{"label":"Вода ×1","amount":400}]},
                 {"id":2,"guest":"Жанна","status":"OPEN","lines":[{"label":"Вода ×1","amount":400}]}])")
            << "" << QStringList{"Вода · 2 шт | ₸ 800 | не списано 2 шт · Жанна ×2 | red"} << "2 шт на ₸ 800" + tail << "";
        // Lines that fail the label rule move to the services sum: 900+500 = 1400. The name with
        // two blanks is trimmed and joins the other "Пиво", giving 3+1 pieces for 1500+500 = 2000.
        QTest::newRow("x, no digits, two blanks")
            << QByteArray(R"([{"id":1,"guest":"Санжар","status":"OPEN","lines":[
                 {"label":"Пиво x2","amount":900},{"label":"Пиво ×","amount":500},{"label":"Пиво  ×3","amount":1500},
                 {"label":"Пиво ×1","amount":500}]}])")
            << "" << QStringList{"Пиво · 4 шт | ₸ 2 000 | не списано 4 шт · Санжар ×4 | red"}
            << "4 шт на ₸ 2 000" + tail + " Кроме товаров — время и услуги на ₸ 1 400." << "";
        // Neither the bill's amount nor a product-like comment counts: only lines are read, so
        // even the services sentence is absent.
        QTest::newRow("a bill without lines adds nothing")
            << QByteArray(R"([{"id":1,"guest":"Бекзат","status":"OPEN","amount":1500,"left":1500,"comment":"Red Bull ×2"}])")
            << "" << QStringList{} << "0 шт на ₸ 0" + tail << "Сейчас в неоплаченных счетах нет товаров из бара";
        // An empty object under the line's position is already a write-off; "by" is not needed.
        // With nothing left to write off the value loses its red.
        QTest::newRow("all written off: default colour")
            << QByteArray(R"([{"id":1,"guest":"Санжар","status":"OPEN","lines":[{"label":"Вода ×1","amount":400}],"lgOff":{"0":{}}},
                 {"id":2,"guest":"Санжар","status":"OPEN","lines":[{"label":"Вода ×1","amount":400}],"lgOff":{"0":{}}}])")
            << "" << QStringList{"Вода · 2 шт | ₸ 800 | всё списано · Санжар ✓ ×2"} << "2 шт на ₸ 800" + tail << "";
        // Three pieces come before one, and Кола stays ahead of Вода because the bill names it
        // first. A taker of a single piece is listed without "×1".
        QTest::newRow("by quantity, ties first met")
            << QByteArray(R"([{"id":1,"guest":"А","status":"OPEN","lines":[
                 {"label":"Кола ×1","amount":1},{"label":"Пицца ×3","amount":3},{"label":"Вода ×1","amount":1}]}])")
            << ""
            << QStringList{"Пицца · 3 шт | ₸ 3 | не списано 3 шт · А ×3 | red", "Кола · 1 шт | ₸ 1 | не списано 1 шт · А | red",
                           "Вода · 1 шт | ₸ 1 | не списано 1 шт · А | red"}
            << "5 шт на ₸ 5" + tail << "";
        // The search is trimmed and ignores case. It picks whole products, so Жанна stays in the
        // note although only Санжар matches, and the subtitle still counts all 6 pieces.
        QTest::newRow("a taker shows the product with every taker, totals stay")
            << QByteArray(kMix) << "  САНЖАР "
            << QStringList{"Red Bull · 4 шт | ₸ 3 900 | не списано 2 шт · Санжар ×2, Жанна ✓ ×2 | red"}
            << "6 шт на ₸ 5 400" + tail + " Кроме товаров — время и услуги на ₸ 3 000." << "";
        QTest::newRow("by product name")
            << QByteArray(kMix) << "пицц" << QStringList{"Пицца · 1 шт | ₸ 1 100 | не списано 1 шт · Ильяс | red"}
            << "6 шт на ₸ 5 400" + tail + " Кроме товаров — время и услуги на ₸ 3 000." << "";
        // A search without a match has its own note, different from the one for bills that hold no
        // goods, while the totals above stay as they were.
        QTest::newRow("nothing found")
            << QByteArray(kMix) << "Ерлан" << QStringList{}
            << "6 шт на ₸ 5 400" + tail + " Кроме товаров — время и услуги на ₸ 3 000." << "Ничего не найдено";
    }
    void goods()
    {
        QFETCH(QByteArray, debts);
        QFETCH(QString, search);
        QFETCH(QString, empty);
        Goods view(debtsOf(debts), search);
        QTEST(linesOf(&view), "lines");
        QTEST(subtitleOf(&view), "subtitle");
        // Checks both directions: a note that is missing and a note that should not be there.
        QCOMPARE(bool(view.findChild<EmptyNote *>()), !empty.isEmpty());
        if (!empty.isEmpty())
            QVERIFY(hasText(&view, empty));
    }

    // ---- the treat history ----

    // Newest first by the time text; a forgiven debt and a deposit of the
    // same moment keep the forgiven debt first, as collected.
    void treatOrder()
    {
        // Debt 8 shares its moment with deposits t-1 and t-3 below, which is what puts the tie
        // rule to the test; debt 7 is the oldest of all five.
        const QList<Debt> forgiven = debtsOf(R"([
            {"id":7,"guest":"Данияр","status":"CLOSED","treat":{"amount":1800,"by":"Айдар","at":"2026-12-10T10:00:00Z","reason":"День рождения"}},
            {"id":8,"guest":"Карина","status":"CLOSED","phone":"+7 705 1","treat":{"amount":2600,"by":"Айдар","at":"2026-12-12T09:00:00Z","reason":"Сломался ПК"}}])");
        QList<TreatDeposit> deposits;
        deposits << depositOf({{"id", "t-1"}, {"guest", "Орлы"}, {"amount", 4200}, {"limit", 5000}, {"by", "Мария"}, {"at", "2026-12-12T09:00:00Z"}})
                 << depositOf({{"id", "t-2"}, {"guest", "Алмас"}, {"amount", 0}, {"by", "Мария"}, {"at", "2026-12-11T08:00:00Z"}})
                 << depositOf({{"id", "t-3"}, {"guest", "Кайрат"}, {"amount", 300}, {"by", "Мария"}, {"at", "2026-12-12T09:00:00Z"}});
        // A row does not copy its entry but points to it: the flag tells which list, the index
        // tells the place in it. So {true, 1} is forgiven[1], debt 8, and {false, 2} is
        // deposits[2], t-3.
        const QList<TreatRow> rows = Red::treatRows(forgiven, deposits);
        QList<QPair<bool, qsizetype>> order;
        for (const TreatRow &r : rows)
            order << QPair<bool, qsizetype>{r.forgiven, r.index};
        QCOMPARE(order, (QList<QPair<bool, qsizetype>>{{true, 1}, {false, 0}, {false, 2}, {false, 1}, {true, 0}}));

        // Declared before the view, so it outlives the callback that holds a reference to it.
        QList<Debt> opened;
        TreatHistory view(forgiven, deposits, [&](const Debt &d) { opened << d; });
        QStringList keys;
        for (KV *kv : view.findChildren<KV *>())
            keys << kv->objectName();
        // The same order again, now as drawn: each row's object name carries the id of its debt or
        // deposit.
        QCOMPARE(keys, (QStringList{"treatDebt_8", "treatTab_t-1", "treatTab_t-3", "treatTab_t-2", "treatDebt_7"}));
        const QStringList lines = linesOf(&view);
        // 09:00Z is shown as 14:00, club time. The phone joins the name and the reason follows a
        // dash.
        QCOMPARE(lines[0], QStringLiteral("Карина · +7 705 1 | ₸ 2 600 | простили долг · Айдар · 12.12 14:00 — Сломался ПК"));
        // A deposit of zero still gets its row, and without a reason the note stops at the time.
        QCOMPARE(lines[3], QStringLiteral("Алмас | ₸ 0 | депозит «Угостил гостя» ₸ 0 · Мария · 11.12 13:00"));
        QVERIFY(view.findChild<KV *>("treatDebt_8")->tappable());

        TreatHistory none({}, {}, {});
        QVERIFY(hasText(&none, "Пока никого не угощали"));
        QCOMPARE(none.findChildren<KV *>().size(), 0);
    }

    // The sheet of a deposit: its lines or "Ничего не брал", who opened and
    // closed it, and "За что" only with a reason.
    void depositSheet_data()
    {
        QTest::addColumn<QJsonObject>("deposit");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("nothing");
        QTest::addColumn<bool>("why");
        // The club's clock is five hours ahead of these stamps: 05:00Z reads as 10:00 and 07:30Z
        // as 12:30.
        const QJsonObject base{{"id", "t-9"}, {"guest", "Орлы"}, {"amount", 4200}, {"limit", 5000}, {"openedBy", "Айдар"},
                               {"openedAt", "2026-12-12T05:00:00Z"}, {"by", "Мария"}, {"at", "2026-12-12T07:30:00Z"}};
        QJsonObject full = base;
        full.insert("lines", QJsonArray{QJsonObject{{"label", "Время ПК #1 · 1 ч"}, {"amount", 3000}},
                                        QJsonObject{{"label", "Red Bull ×1"}, {"amount", 1200}}});
        full.insert("reason", "Победа в турнире");
        QTest::newRow("lines and a reason")
            << full << QStringList{"Время ПК #1 · 1 ч | ₸ 3 000 | ", "Red Bull ×1 | ₸ 1 200 | ", "Открыл | Айдар, 12.12 10:00 | ",
                                   "Закрыл | Мария, 12.12 12:30 | ", "За что | Победа в турнире | "}
            << false << true;
        QJsonObject bare = base;
        bare.insert("lines", QJsonArray{});
        // A deposit without a limit is expected to read "из ₸ 0" in the sheet's subtitle, not to
        // drop that part.
        bare.remove("limit");
        QTest::newRow("no lines, no reason, no limit")
            << bare << QStringList{"Открыл | Айдар, 12.12 10:00 | ", "Закрыл | Мария, 12.12 12:30 | "} << true << false;
    }
    void depositSheet()
    {
        QFETCH(QJsonObject, deposit);
        QFETCH(bool, nothing);
        QFETCH(bool, why);
        const TreatDeposit t = depositOf(deposit);
        // No host opens this sheet, so the unique_ptr deletes it at the end of the row.
        std::unique_ptr<SheetForm> sheet(TreatHistory::depositSheet(t));
        QTEST(linesOf(sheet.get()), "lines");
        QCOMPARE(bool(sheet->findChild<QLabel *>("treatNothing")), nothing);
        QCOMPARE(bool(sheet->findChild<KV *>("treatWhy")), why);
        QCOMPARE(sheet->findChild<QLabel *>("sheetSubtitle")->text(),
                 QStringLiteral("Угостили на ₸ 4 200 из ") + (deposit.contains("limit") ? "₸ 5 000" : "₸ 0"));
        QCOMPARE(sheet->submitLabel(), QStringLiteral("Закрыть"));
        // The list's note ends after the date when there is no reason.
        QCOMPARE(TreatHistory::depositNote(t).endsWith(QStringLiteral("12.12 12:30")), !why);
    }

    // ---- on the page ----

    // Both tabs join the strip; the treat tab searches deposits by any text
    // of name and phone (two digits too) while forgiven debts follow the
    // page's search; a deposit's row opens its sheet and a forgiven debt's
    // row the bill's; a reload keeps the tab.
    void tabsOnThePage()
    {
        // Declared before the screen, so the fake back end is still there while the screen is
        // being destroyed.
        TestScope t;
        t.signIn("CASHIER");
        // Debt 2 is closed but carries a treat, which puts it in the treat history. Of the
        // deposits only t-1 has a phone, so a search by digits can tell the two apart.
        const QJsonObject answer = QJsonDocument::fromJson(R"({
            "debts":[
              {"id":1,"group":"a","guest":"Санжар","status":"OPEN","amount":1500,"paid":0,"left":1500,"lines":[{"label":"Red Bull ×2","amount":1500}]},
              {"id":2,"group":"b","guest":"Карина","phone":"+7 705 000","status":"CLOSED","amount":900,"paid":0,"left":0,
               "treat":{"amount":900,"by":"Айдар","at":"2026-12-12T09:00:00Z","reason":"Сломался ПК"}}],
            "tabTreats":[
              {"id":"t-1","guest":"Алмас","phone":"+7 705 111","amount":0,"limit":3000,"lines":[],"by":"Мария","at":"2026-12-11T08:00:00Z"},
              {"id":"t-2","guest":"Орлы","amount":300,"by":"Мария","at":"2026-12-10T08:00:00Z"}]})").object();
        t.backend.on("GET", "/api/redzone", 200, answer);
        RedzoneScreen screen;
        screen.resize(1200, 900);
        screen.show();
        // The list arrives asynchronously; the first bill's row is the sign that the answer has
        // been drawn.
        QTRY_VERIFY(screen.findChild<QWidget *>("red_1"));
        auto *strip = screen.findChild<PageTabs *>("redTabs");
        QCOMPARE(strip->tab("treat")->text(), QStringLiteral("🎁 Угостили"));
        QCOMPARE(strip->tab("goods")->text(), QStringLiteral("Товары в счетах"));

        strip->tab("goods")->click();
        // The tab's widget may not exist yet on the first polls, so the null check must come
        // before isVisible().
        QTRY_VERIFY(screen.findChild<Goods *>() && screen.findChild<Goods *>()->isVisible());
        QVERIFY(screen.findChild<KV *>("redGood_Red Bull")->isVisible());
        // The bills' row is hidden, not deleted: the pointer found here is dereferenced.
        QVERIFY(!screen.findChild<QWidget *>("red_1")->isVisible());

        strip->tab("treat")->click();
        QTRY_VERIFY(screen.findChild<TreatHistory *>() && screen.findChild<TreatHistory *>()->isVisible());
        QVERIFY(!screen.findChild<Goods *>()->isVisible());
        QVERIFY(screen.findChild<KV *>("treatDebt_2"));
        QVERIFY(screen.findChild<KV *>("treatTab_t-2"));

        // "70": too few digits for a debt's phone, but a deposit's text holds it.
        screen.findChild<QLineEdit *>("redSearch")->setText("70");
        // Waiting for the debt's row to go shows that the search was applied, so the two checks
        // after it can look at once.
        QTRY_VERIFY(!screen.findChild<KV *>("treatDebt_2"));
        QVERIFY(screen.findChild<KV *>("treatTab_t-1"));
        QVERIFY(!screen.findChild<KV *>("treatTab_t-2"));
        screen.findChild<QLineEdit *>("redSearch")->setText("705");
        QTRY_VERIFY(screen.findChild<KV *>("treatDebt_2"));

        // A reload redraws the tab and keeps it.
        const int before = t.backend.count("GET", "/api/redzone");
        redzoneProvider().invalidate();
        QTRY_VERIFY(t.backend.count("GET", "/api/redzone") > before);
        QCOMPARE(screen.tab(), QStringLiteral("treat"));
        // Widgets are looked up afresh after the reload, since a pointer taken before may belong
        // to a deleted row.
        QTRY_VERIFY(screen.findChild<TreatHistory *>() && screen.findChild<TreatHistory *>()->isVisible());

        // The search still holds "705", which both t-1 and debt 2 match, so both rows are there to
        // be clicked.
        QTest::mouseClick(screen.findChild<KV *>("treatTab_t-1"), Qt::LeftButton);
        QTRY_COMPARE(SheetHost::openOver(&screen).size(), 1);
        auto *sheet = SheetHost::openOver(&screen).first()->content();
        QCOMPARE(sheet->objectName(), QStringLiteral("treatSheet"));
        QVERIFY(hasText(sheet, "Ничего не брал"));
        // Closing sends nothing.
        qobject_cast<SheetForm *>(sheet)->submit();
        QTRY_VERIFY(SheetHost::openOver(&screen).isEmpty());
        // Looks through all requests since the start of the test, so the searches and tab changes
        // are covered along with the closing.
        QVERIFY(std::none_of(t.backend.requests.begin(), t.backend.requests.end(),
                             [](const auto &r) { return r.method == "POST"; }));

        // The same history leads to a different sheet here: a forgiven debt opens the bill's
        // details.
        QTest::mouseClick(screen.findChild<KV *>("treatDebt_2"), Qt::LeftButton);
        QTRY_COMPARE(SheetHost::openOver(&screen).size(), 1);
        QCOMPARE(SheetHost::openOver(&screen).first()->content()->objectName(), QStringLiteral("redDetail"));
        SheetHost::openOver(&screen).first()->finish(std::nullopt);
        QTRY_VERIFY(SheetHost::openOver(&screen).isEmpty());
    }
};

QTEST_MAIN(TestRedGoods)
#include "tst_red_goods.moc"
