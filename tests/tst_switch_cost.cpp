// What opening a dashboard must not pay for: a mini card built before its
// row opens no window of its own; a kit label measures a width once and
// still follows its text and font; a frame's paint overhang is looked up by
// address and forgotten with the frame.

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include "screens/cash/cash_mini_cards.h"
#include "support/screenshots.h"
#include "support/test_scope.h"
#include "widgets/text_style.h"
#include "widgets/tl_card.h"

namespace {

bool anyWindowOf(const char *className)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->inherits(className))
            return true;
    return false;
}

} // namespace

class TestSwitchCost : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Shots::prepareApp(); }

    // Built parentless, as the dashboard builds its rows, a mini card with a
    // card to show stays out of sight until its parent shows it; one with
    // nothing to show stays hidden after its parent shows.
    void miniCardBuiltAloneOpensNoWindow()
    {
        TestScope t;
        t.signIn(QStringLiteral("CASHIER"));
        auto *tabs = new TabsMini([] {}); // a card at once: the bills' placeholder
        auto *club = new ClubNowCard([] {}); // no hall yet: no card
        QVERIFY(tabs->card());
        QVERIFY(!club->card());
        QVERIFY(!tabs->isVisible());
        QVERIFY(!anyWindowOf("TabsMini"));

        QWidget parent;
        auto *column = new QVBoxLayout(&parent);
        column->addWidget(tabs);
        column->addWidget(club);
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        QVERIFY(tabs->isVisible());
        QVERIFY(!tabs->isWindow());
        QVERIFY(club->isHidden());
    }

    void labelFollowsItsText_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("longer text") << QStringLiteral("text");
        QTest::newRow("larger font") << QStringLiteral("font");
        QTest::newRow("wider margin") << QStringLiteral("margin");
        QTest::newRow("wrap off") << QStringLiteral("wrap");
    }
    // The height of a width is kept, but any change to what it depends on
    // measures again, and matches a fresh label's answer.
    void labelFollowsItsText()
    {
        QFETCH(QString, change);
        const QString shortText = QStringLiteral("Погашено за смену");
        const QString longText = QStringLiteral("Погашено за смену · входит в общий приход сверху · история смены");
        QLabel *label = textLabel(shortText, Tl::Text::label, {.wrap = true});
        const int before = label->heightForWidth(70);
        QCOMPARE(label->heightForWidth(70), before);

        if (change == QLatin1String("text"))
            label->setText(longText);
        else if (change == QLatin1String("font"))
            label->setFont(Tl::Text::heroFigure.font());
        else if (change == QLatin1String("margin"))
            label->setMargin(12);
        else
            label->setWordWrap(false);
        QLabel fresh(label->text());
        fresh.setTextFormat(label->textFormat());
        fresh.setFont(label->font());
        fresh.setWordWrap(label->wordWrap());
        fresh.setMargin(label->margin());
        fresh.setAlignment(label->alignment());
        QCOMPARE(label->heightForWidth(70), fresh.heightForWidth(70));
        QVERIFY(label->heightForWidth(70) != before);
        // Another width is measured, not taken from the kept one.
        QCOMPARE(label->heightForWidth(600), fresh.heightForWidth(600));
        delete label;
    }

    // A frame that reached past its cell and is gone leaves nothing behind
    // for a new frame that gets its address.
    void overhangGoesWithItsFrame()
    {
        for (int i = 0; i < 20; ++i) {
            auto *card = new QFrame;
            setPaintOverhang(card, QMargins(0, 0, 0, 24));
            QCOMPARE(paintOverhang(card), QMargins(0, 0, 0, 24));
            delete card;
            auto *plain = new QFrame;
            QCOMPARE(paintOverhang(plain), QMargins());
            delete plain;
        }
        TlCard card;
        QCOMPARE(paintOverhang(&card), TlCard::shadowRoom());
    }
};

QTEST_MAIN(TestSwitchCost)
#include "tst_switch_cost.moc"
