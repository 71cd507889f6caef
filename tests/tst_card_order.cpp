// The saved order of a card list: applying it to the server's list, moving a
// card up and down, and what a broken or failing store gives. Plus the
// drop target of a draggable card.

#include <QApplication>
#include <QDragEnterEvent>
#include <QRegularExpression>
#include <QLabel>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

#include "core/card_order.h"
#include "core/prefs.h"
#include "support/test_scope.h"
#include "widgets/drag_card.h"

namespace {

// The strings act as their own keys here, so a test can compare the returned list directly with
// the keys in the stored JSON.
QStringList applied(const QString &name, const QStringList &items)
{
    return CardOrder::apply(name, items, [](const QString &s) { return s; });
}

// An item that is not its own key: the id is a number while saved keys are texts, so the caller
// has to supply the conversion.
struct Bill {
    qint64 id;
    QString guest;
};

} // namespace

// Each test makes its own TestScope and seeds or reads scope.prefs->values, where a list's order
// lies under "order." plus its name. Seeding has to come before CardOrder::load, because a list is
// read only once in a scope.
class TestCardOrder : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs applies() once per row. An empty optional means the store has no entry at all,
    // which is a different case from a stored "[]".
    void applies_data()
    {
        QTest::addColumn<std::optional<QString>>("stored");
        QTest::addColumn<QStringList>("server");
        QTest::addColumn<QStringList>("shown");
        using S = std::optional<QString>;
        QTest::newRow("nothing stored: the server's order") << S() << QStringList{"1", "2", "3"}
                                                            << QStringList{"1", "2", "3"};
        // Saved 3, 1 against server 1, 2, 3: the saved keys come first in their own order, then 2,
        // which has no saved place.
        QTest::newRow("new card goes last") << S(R"(["3","1"])") << QStringList{"1", "2", "3"}
                                            << QStringList{"3", "1", "2"};
        QTest::newRow("new cards keep the server's order among them")
            << S(R"(["3"])") << QStringList{"5", "3", "4"} << QStringList{"3", "5", "4"};
        QTest::newRow("a vanished card is skipped") << S(R"(["3","9","1"])") << QStringList{"1", "3"}
                                                    << QStringList{"3", "1"};
        // Key 1 is saved at places 0 and 2, and key 2 at place 1. The later place wins, so 2 comes
        // before 1, and the card still shows once.
        QTest::newRow("a key saved twice: its later place counts")
            << S(R"(["1","2","1"])") << QStringList{"1", "2"} << QStringList{"2", "1"};
        QTest::newRow("empty saved order") << S("[]") << QStringList{"2", "1"} << QStringList{"2", "1"};
        QTest::newRow("not JSON") << S("3,1") << QStringList{"1", "3"} << QStringList{"1", "3"};
        QTest::newRow("not a list") << S(R"({"a":1})") << QStringList{"1", "3"} << QStringList{"1", "3"};
        // One number among the texts voids the whole saved order. Keeping just the readable "3"
        // would give 3, 1 instead of the expected 1, 3.
        QTest::newRow("not all texts") << S(R"(["3",1])") << QStringList{"1", "3"} << QStringList{"1", "3"};
    }
    void applies()
    {
        QFETCH(std::optional<QString>, stored);
        QFETCH(QStringList, server);
        QFETCH(QStringList, shown);
        TestScope scope;
        if (stored)
            scope.prefs->values.insert(QStringLiteral("order.tabs"), *stored);
        // Before the load the server's order shows.
        QCOMPARE(applied(QStringLiteral("tabs"), server), server);
        // The stored text takes effect only from this call on; the comparison above ran with the
        // same store already filled.
        CardOrder::load(QStringLiteral("tabs"));
        QCOMPARE(applied(QStringLiteral("tabs"), server), shown);
        // Another list is another order.
        CardOrder::load(QStringLiteral("red"));
        QCOMPARE(applied(QStringLiteral("red"), server), server);
    }

    // Keys 15, 3, 9 are saved, so those bills come out in that order, and 21, which was never
    // saved, goes last. The items returned are whole bills, not keys.
    void appliesToAnyItems()
    {
        TestScope scope;
        scope.prefs->values.insert(QStringLiteral("order.tabs"), QStringLiteral(R"(["15","3","9"])"));
        CardOrder::load(QStringLiteral("tabs"));
        const QList<Bill> bills{{3, "Ерлан"}, {9, "Дана"}, {15, "Арман"}, {21, "Нурлан"}};
        // The key must be spelled exactly as in the store: id 15 has to become "15" to match.
        const auto sorted = CardOrder::apply(QStringLiteral("tabs"), bills, [](const Bill &b) {
            return QString::number(b.id);
        });
        QStringList guests;
        for (const Bill &b : sorted)
            guests << b.guest;
        // The extra parentheses are needed: the preprocessor does not treat braces as grouping, so
        // the commas in the list would split the macro's arguments.
        QCOMPARE(guests, (QStringList{"Арман", "Ерлан", "Дана", "Нурлан"}));
    }

    void moves_data()
    {
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("dragged");
        QTest::addColumn<QString>("target");
        QTest::addColumn<std::optional<QString>>("stored");
        using S = std::optional<QString>;
        const QStringList abcd{"A", "B", "C", "D"};
        // The direction of the move decides the side. A starts above C, so it lands below it: B,
        // C, A, D. In the next row D starts below B, so it lands above it: A, D, B, C.
        QTest::newRow("down: lands after the target") << abcd << "A" << "C" << S(R"(["B","C","A","D"])");
        QTest::newRow("up: lands before the target") << abcd << "D" << "B" << S(R"(["A","D","B","C"])");
        QTest::newRow("onto the next one down") << abcd << "B" << "C" << S(R"(["A","C","B","D"])");
        QTest::newRow("onto the one above") << abcd << "C" << "B" << S(R"(["A","C","B","D"])");
        QTest::newRow("onto the last") << abcd << "A" << "D" << S(R"(["B","C","D","A"])");
        QTest::newRow("onto the first") << abcd << "D" << "A" << S(R"(["D","A","B","C"])");
        // An empty optional here means that nothing may be written to the store, not that an empty
        // order is saved.
        QTest::newRow("onto itself: nothing") << abcd << "B" << "B" << S();
        QTest::newRow("target not shown: nothing") << abcd << "A" << "Z" << S();
    }
    void moves()
    {
        QFETCH(QStringList, shown);
        QFETCH(QString, dragged);
        QFETCH(QString, target);
        QFETCH(std::optional<QString>, stored);
        TestScope scope;
        CardOrder::load(QStringLiteral("tabs"));
        CardOrder::move(QStringLiteral("tabs"), shown, dragged, target);
        // Looked up with constFind because value() would return an empty string for a missing key
        // and hide the difference between no write and an empty one.
        const auto saved = scope.prefs->values.constFind(QStringLiteral("order.tabs"));
        QCOMPARE(saved == scope.prefs->values.cend() ? std::optional<QString>() : std::optional<QString>(*saved),
                 stored);
        // Stripping all but capital letters turns ["B","C","A","D"] into BCAD, to match the joined
        // list. This works only while the keys in the rows are capital letters.
        if (stored)
            QCOMPARE(applied(QStringLiteral("tabs"), shown).join(QString()),
                     QString(*stored).remove(QRegularExpression(QStringLiteral("[^A-Z]"))));
        else
            QCOMPARE(applied(QStringLiteral("tabs"), shown), shown);
    }

    // A move rewrites the stored order from the cards shown: a vanished key
    // goes, a new card gets its place.
    void moveRewritesFromWhatIsShown()
    {
        TestScope scope;
        scope.prefs->values.insert(QStringLiteral("order.red"), QStringLiteral(R"(["3","9","1"])"));
        CardOrder::load(QStringLiteral("red"));
        const QStringList shown = applied(QStringLiteral("red"), {"1", "2", "3"});
        QCOMPARE(shown, (QStringList{"3", "1", "2"}));
        // Card 2 moves up from the last place onto 3 and lands before it, giving 2, 3, 1. Key 9 is
        // not among the cards passed in, so it drops out of the store.
        CardOrder::move(QStringLiteral("red"), shown, QStringLiteral("2"), QStringLiteral("3"));
        QCOMPARE(scope.prefs->values.value(QStringLiteral("order.red")), QStringLiteral(R"(["2","3","1"])"));
    }

    // The store is read once per list; a store that cannot be read or written
    // leaves the server's order, then the order moved in this run.
    void storeFailures()
    {
        TestScope scope;
        scope.prefs->values.insert(QStringLiteral("order.tabs"), QStringLiteral(R"(["2","1"])"));
        // Set before the load, so that the list's single read is the one that fails.
        scope.prefs->failReads = true;
        CardOrder::load(QStringLiteral("tabs"));
        QCOMPARE(applied(QStringLiteral("tabs"), {"1", "2"}), (QStringList{"1", "2"}));
        scope.prefs->failReads = false;
        // The failed read counts as the read for this list, so the stored 2, 1 stays unused even
        // though the store works again.
        CardOrder::load(QStringLiteral("tabs")); // cached: not read again
        QCOMPARE(applied(QStringLiteral("tabs"), {"1", "2"}), (QStringList{"1", "2"}));

        scope.prefs->failWrites = true;
        // The write fails but the move still holds in memory: 3 goes above 1 and shows as 3, 1, 2,
        // while the store keeps its old text.
        CardOrder::move(QStringLiteral("tabs"), {"1", "2", "3"}, QStringLiteral("3"), QStringLiteral("1"));
        QCOMPARE(applied(QStringLiteral("tabs"), {"1", "2", "3"}), (QStringList{"3", "1", "2"}));
        QCOMPARE(scope.prefs->values.value(QStringLiteral("order.tabs")), QStringLiteral(R"(["2","1"])"));
    }

    // The order outlives the scope's cache: a new run reads what was moved.
    void survivesARestart()
    {
        QHash<QString, QString> kept;
        {
            // The inner block ends the first scope before the second begins, so only the copied
            // values pass from one run to the next.
            TestScope scope;
            CardOrder::load(QStringLiteral("deps"));
            CardOrder::move(QStringLiteral("deps"), {"a", "b"}, QStringLiteral("b"), QStringLiteral("a"));
            kept = scope.prefs->values;
        }
        TestScope scope;
        scope.prefs->values = kept;
        CardOrder::load(QStringLiteral("deps"));
        // Card c was not there at the time of the move, so it follows the saved b, a.
        QCOMPARE(applied(QStringLiteral("deps"), {"a", "b", "c"}), (QStringList{"b", "a", "c"}));
    }

    // The card under test has key 15. Both the format and the key decide: a foreign format is
    // refused even with another card's key.
    void dropTarget_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("dragged");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("another card") << DragCard::mimeType() << "7" << true;
        QTest::newRow("the card itself") << DragCard::mimeType() << "15" << false;
        QTest::newRow("anything else dragged") << "text/plain" << "7" << false;
    }
    void dropTarget()
    {
        QFETCH(QString, format);
        QFETCH(QString, dragged);
        QFETCH(bool, accepted);
        TestScope scope;
        DragCard card(QStringLiteral("15"), new QLabel(QStringLiteral("Стол 15")));
        card.resize(320, 80);
        card.show();
        QSignalSpy moved(&card, &DragCard::moved);
        // The events keep only a pointer to this object, so it has to outlive both of them.
        QMimeData data;
        data.setData(format, dragged.toUtf8());
        QDragEnterEvent enter(QPoint(10, 10), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&card, &enter);
        QCOMPARE(enter.isAccepted(), accepted);
        // The outline shows under an acceptable card only.
        QTRY_COMPARE(card.outline(), accepted ? 1.0 : 0.0);
        // The drop is sent directly even after a refused enter, which Qt would not do in a real
        // drag. The card must therefore check the data again on the drop and emit nothing.
        QDropEvent drop(QPointF(10, 10), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&card, &drop);
        QCOMPARE(moved.count(), accepted ? 1 : 0);
        // The signal carries the dragged key first and the card's own key second, the same order
        // in which CardOrder::move takes them.
        if (accepted)
            QCOMPARE(moved.first(), (QVariantList{dragged, QStringLiteral("15")}));
        // After a drop the outline has to fade again; waiting with QTRY_COMPARE allows for a
        // gradual change.
        QTRY_COMPARE(card.outline(), 0.0);
    }
};

// Supplies main() with the application object that widgets need. The moc include below is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestCardOrder)
#include "tst_card_order.moc"
