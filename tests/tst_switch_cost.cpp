// What opening a dashboard must not pay for: a mini card built before its
// row opens no window of its own; a kit label measures a width once and
// still follows its text and font; a frame's paint overhang is looked up by
// address and forgotten with the frame. Labels that look the same share
// their measurements, and still answer as Qt's own label does. Only the few
// widgets the palette cannot dress wear a style sheet, a chip follows the
// window's width, and runs of text wrap without a text document.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>

#include "screens/cash/cash_mini_cards.h"
#include "support/screenshots.h"
#include "support/test_scope.h"
#include "widgets/form_fields.h"
#include "widgets/measured_label.h"
#include "widgets/run_text.h"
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
        QTest::newRow("style sheet padding") << QStringLiteral("sheet");
        QTest::newRow("minimum width") << QStringLiteral("minimum");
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
        else if (change == QLatin1String("sheet"))
            label->setStyleSheet(QStringLiteral("padding:9px 4px;"));
        else if (change == QLatin1String("minimum"))
            label->setMinimumWidth(150);
        else
            label->setWordWrap(false);
        QLabel fresh(label->text());
        fresh.setTextFormat(label->textFormat());
        fresh.setFont(label->font());
        fresh.setWordWrap(label->wordWrap());
        fresh.setMargin(label->margin());
        fresh.setAlignment(label->alignment());
        fresh.setStyleSheet(label->styleSheet());
        fresh.setMinimumSize(label->minimumSize());
        fresh.ensurePolished(); // as a layout has it, through its size hint
        QCOMPARE(label->heightForWidth(70), fresh.heightForWidth(70));
        QVERIFY(label->heightForWidth(70) != before);
        // Another width is measured, not taken from the kept one.
        QCOMPARE(label->heightForWidth(600), fresh.heightForWidth(600));
        QCOMPARE(label->sizeHint(), fresh.sizeHint());
        QCOMPARE(label->minimumSizeHint(), fresh.minimumSizeHint());
        delete label;
    }

    void sameLooksShareMeasures_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Qt::TextFormat>("format");
        QTest::addColumn<bool>("wrap");
        const QString rich = QStringLiteral("<b>ПК #12 · Арман</b> <span style=\"color:#9ca1a8;font-size:12.5px\">"
                                            "· 2 ч 15 мин</span>");
        const QString plain = QStringLiteral("нал + Kaspi + POS + Freedom · все оплаты наличными за смену · история →");
        QTest::newRow("rich, wrapped") << rich << Qt::RichText << true;
        QTest::newRow("rich, one line") << rich << Qt::RichText << false;
        QTest::newRow("plain, wrapped") << plain << Qt::PlainText << true;
        QTest::newRow("plain, one line") << plain << Qt::PlainText << false;
    }
    // A label built again with the same look (a page opened again) gives
    // Qt's own answers without adding to the shared measures.
    void sameLooksShareMeasures()
    {
        QFETCH(QString, text);
        QFETCH(Qt::TextFormat, format);
        QFETCH(bool, wrap);
        const auto make = [&](QLabel *l) {
            l->setText(text);
            l->setTextFormat(format);
            l->setWordWrap(wrap);
            l->setFont(Tl::Text::label.font());
        };
        QLabel reference;
        make(&reference);
        const QList<int> widths{0, 70, 200, 600};
        const auto answers = [&](QLabel *l) {
            QList<int> out{l->sizeHint().width(), l->sizeHint().height(), l->minimumSizeHint().width(),
                           l->minimumSizeHint().height()};
            for (int w : widths)
                out << l->heightForWidth(w);
            return out;
        };
        QLabel *first = textLabel(QString(), Tl::Text::label);
        make(first);
        QCOMPARE(answers(first), answers(&reference));
        const int looks = MeasuredLabel::cachedLooks();
        QLabel *again = textLabel(QString(), Tl::Text::label);
        make(again);
        QCOMPARE(answers(again), answers(&reference));
        QCOMPARE(MeasuredLabel::cachedLooks(), looks);
        delete first;
        delete again;
    }

    // A kit label showing a picture measures the picture, not a kept text.
    void pictureIsMeasuredItself()
    {
        QLabel *label = textLabel(QStringLiteral("Касса"), Tl::Text::label);
        const QSize textHint = label->sizeHint();
        QPixmap picture(40, 90);
        picture.fill(Qt::red);
        label->setPixmap(picture);
        QCOMPARE(label->sizeHint(), QSize(40, 90));
        label->setText(QStringLiteral("Касса"));
        QCOMPARE(label->sizeHint(), textHint);
        delete label;
    }

    void fewWidgetsWearSheets_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("dressed");
        QTest::newRow("label") << "label" << false;
        QTest::newRow("button") << "button" << false;
        QTest::newRow("plain widget") << "widget" << false;
        QTest::newRow("line edit") << "edit" << true;
        QTest::newRow("text edit") << "text" << true;
        QTest::newRow("spin box") << "spin" << true;
        QTest::newRow("spin box's own editor") << "spinEditor" << false;
        QTest::newRow("combo box") << "combo" << true;
        QTest::newRow("check box") << "check" << true;
        QTest::newRow("scroll bar") << "scroll" << true;
        QTest::newRow("menu") << "menu" << true;
    }
    // No sheet for the whole application (it restyled every moved tree);
    // the widgets the palette cannot dress wear the theme's rules, the rest
    // none, and a box's own editor is left to its box.
    void fewWidgetsWearSheets()
    {
        QFETCH(QString, kind);
        QFETCH(bool, dressed);
        QVERIFY(qApp->styleSheet().isEmpty());
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        QWidget *w = nullptr;
        if (kind == "label")
            w = new QLabel(QStringLiteral("Касса"));
        else if (kind == "button")
            w = new QPushButton(QStringLiteral("Касса"));
        else if (kind == "widget")
            w = new QWidget;
        else if (kind == "edit")
            w = new QLineEdit;
        else if (kind == "text")
            w = new QPlainTextEdit;
        else if (kind == "spin" || kind == "spinEditor")
            w = new QSpinBox;
        else if (kind == "combo")
            w = new QComboBox;
        else if (kind == "check")
            w = new QCheckBox(QStringLiteral("Бар"));
        else if (kind == "scroll")
            w = new QScrollBar(Qt::Vertical);
        else
            w = new QMenu;
        if (kind != "menu")
            column->addWidget(w);
        window.show();
        w->ensurePolished();
        if (kind == "spinEditor") {
            w = w->findChild<QLineEdit *>();
            QVERIFY(w);
            w->ensurePolished();
        }
        QCOMPARE(!w->styleSheet().isEmpty(), dressed);
        if (kind == "menu")
            delete w;
    }

    // A field's own rules come after the theme's, so they still win.
    void ownRulesFollowTheTheme()
    {
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        const QString own = QStringLiteral("QLineEdit{padding:0 12px;}");
        auto *edit = new QLineEdit;
        edit->setStyleSheet(own);
        column->addWidget(edit);
        window.show();
        edit->ensurePolished();
        QVERIFY(edit->styleSheet().endsWith(own));
        QVERIFY(edit->styleSheet().size() > own.size());
        // Styling it again (a text style) keeps the theme's rules.
        setTextStyle(edit, Tl::Text::body);
        QVERIFY(edit->styleSheet().endsWith(own));
    }

    // Moving a built block into its page restyles nothing inside it.
    void movingABlockRestylesNothing()
    {
        QWidget page;
        new QVBoxLayout(&page);
        page.show();
        auto *block = new QWidget;
        auto *inner = new QVBoxLayout(block);
        QLabel *label = textLabel(QStringLiteral("Остаток на начало смены"), Tl::Text::label);
        inner->addWidget(label);
        label->ensurePolished();
        struct Count : QObject {
            int restyles = 0;
            bool eventFilter(QObject *, QEvent *e) override
            {
                restyles += e->type() == QEvent::StyleChange;
                return false;
            }
        } count;
        label->installEventFilter(&count);
        auto *wrap = new QWidget;
        (new QVBoxLayout(wrap))->addWidget(block);
        page.layout()->addWidget(wrap);
        QTRY_VERIFY(label->isVisible());
        QCOMPARE(count.restyles, 0);
    }

    // A chip is taller on a narrow window, also one built while it was wide.
    void chipFollowsTheWindowWidth()
    {
        QWidget window;
        window.resize(900, 600);
        auto *column = new QVBoxLayout(&window);
        auto *chips = new PickChips({{QVariant(1), QStringLiteral("Наличные")}, {QVariant(2), QStringLiteral("Kaspi")}}, 1);
        column->addWidget(chips);
        column->addStretch(1);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QWidget *chip = chips->chip(1);
        QTRY_VERIFY(chip->height() > 0);
        const int wide = chip->height();
        window.resize(400, 600);
        QTRY_VERIFY(chip->height() > wide);
        window.resize(900, 600);
        QTRY_COMPARE(chip->height(), wide);
    }

    // Runs of their own font and colour wrap as one text: one line when the
    // width holds it, more lines as it narrows, never narrower than a word.
    void runTextWraps()
    {
        QFont bold = Tl::Text::label.font();
        bold.setWeight(QFont::Bold);
        RunText text({{QStringLiteral("Без ПК · Нурлан Б."), bold, Tl::text},
                      {QStringLiteral(" "), Tl::Text::label.font(), Tl::text},
                      {QStringLiteral("· 12ч 1м"), Tl::Text::label.font(), Tl::muted}});
        QCOMPARE(text.text(), QStringLiteral("Без ПК · Нурлан Б. · 12ч 1м"));
        const QSize line = text.sizeHint();
        QVERIFY(line.width() > 0 && line.height() > 0);
        QCOMPARE(text.heightForWidth(line.width()), line.height());
        QCOMPARE(text.heightForWidth(line.width() * 3), line.height());
        const int twoLines = text.heightForWidth(line.width() * 2 / 3);
        QVERIFY(twoLines > line.height());
        QVERIFY(text.heightForWidth(text.minimumSizeHint().width()) >= twoLines);
        const QFontMetrics fm(bold);
        QVERIFY(text.minimumSizeHint().width() >= fm.horizontalAdvance(QStringLiteral("Нурлан")));
        QVERIFY(text.minimumSizeHint().width() < line.width());
        // Asked again, the same answers.
        QCOMPARE(text.heightForWidth(line.width() * 2 / 3), twoLines);
        // The same words in a larger font share nothing with these.
        RunText large({{QStringLiteral("Без ПК · Нурлан Б."), Tl::Text::heroFigure.font(), Tl::text},
                       {QStringLiteral(" "), Tl::Text::label.font(), Tl::text},
                       {QStringLiteral("· 12ч 1м"), Tl::Text::label.font(), Tl::muted}});
        QVERIFY(large.sizeHint().width() > line.width());
        QVERIFY(large.sizeHint().height() > line.height());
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
