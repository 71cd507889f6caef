// Screenshots of the first half of the kit at wide and narrow sizes: a
// gallery of the small blocks with demo-like data, the form inputs and tabs,
// the page placeholder, the error card and a form as dialog and bottom sheet.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedLayout>
#include <QTest>

#include "core/errors.h"
#include "core/formats.h"
#include "core/provider.h"
#include "core/theme.h"
#include "support/screenshots.h"
#include "support/test_scope.h"
#include "widgets/async_view.h"
#include "widgets/aurora.h"
#include "widgets/avatar.h"
#include "widgets/btn.h"
#include "widgets/button_styles.h"
#include "widgets/form_fields.h"
#include "widgets/icons.h"
#include "widgets/live_text.h"
#include "widgets/money_text.h"
#include "widgets/page_tabs.h"
#include "widgets/sheet.h"
#include "widgets/sheet_form.h"
#include "widgets/skeleton.h"
#include "widgets/small_views.h"
#include "widgets/tl_card.h"
#include "widgets/tl_mark.h"
#include "widgets/toast.h"
#include "widgets/wrap_layout.h"

namespace {

// Makes a label with no parent; the layout it is added to hands it over to the card or page. Word
// wrap lets long lines fold in narrow cards, and the transparent background lets the card show
// through.
QLabel *text(const QString &t, int size = 14, QFont::Weight weight = QFont::Normal, const QColor &color = Tl::text)
{
    auto *label = new QLabel(t);
    label->setFont(Tl::font(size, weight));
    label->setStyleSheet(QStringLiteral("color:%1;background:transparent;").arg(Tl::css(color)));
    label->setWordWrap(true);
    return label;
}

// A card listing money lines: the amounts line up in their column.
TlCard *moneyCard(bool highlight)
{
    // The flag picks both the highlight and the title, so the two cards in the gallery can be told
    // apart in the shot.
    auto *card = new TlCard;
    card->setHighlight(highlight);
    card->body()->addWidget(text(highlight ? QStringLiteral("Касса смены") : QStringLiteral("Движение денег"), 16,
                                 QFont::DemiBold));
    // The total below is written by hand, not summed: 184500 + 96200 + 11110 - 4800 = 287010.
    // Change a row and that number has to change with it.
    const QList<QPair<QString, double>> rows{{QStringLiteral("Наличные"), 184500},
                                             {QStringLiteral("Kaspi QR"), 96200},
                                             {QStringLiteral("Терминал"), 11110},
                                             {QStringLiteral("Возврат гостю"), -4800}};
    for (const auto &[label, amount] : rows) {
        auto *row = new QHBoxLayout;
        row->addWidget(text(label, 14, QFont::Normal, Tl::soft));
        // Negative sums go through money() and the rest through signedMoney(), so -4800 takes the
        // first way and 184500 the second. The tone is then chosen from the finished text, not
        // from the number.
        const QString m = amount < 0 ? money(amount) : signedMoney(amount);
        auto *value = new MoneyText(m, TextStyle{15, QFont::DemiBold, moneyTone(m)});
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        row->addWidget(value);
        card->body()->addLayout(row);
    }
    auto *total = new QHBoxLayout;
    total->addWidget(text(QStringLiteral("Итого"), 14, QFont::Bold));
    auto *sum = new LiveText(money(287010), TextStyle{22, QFont::ExtraBold, {}});
    sum->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    total->addWidget(sum);
    card->body()->addLayout(total);
    return card;
}

// The names cover the avatar's different cases: two words, one word, a leading emoji and an empty
// string.
TlCard *peopleCard()
{
    auto *card = new TlCard;
    card->body()->addWidget(text(QStringLiteral("Команда смены"), 16, QFont::DemiBold));
    for (const QString &name : {QStringLiteral("Айгерим Сапарова"), QStringLiteral("Данияр"), QStringLiteral("🎮 Игровой зал"), QString()}) {
        auto *row = new QHBoxLayout;
        row->addWidget(new Avatar(name, 36));
        row->addWidget(text(name.isEmpty() ? QStringLiteral("Без имени") : name, 14));
        row->addStretch();
        card->body()->addLayout(row);
    }
    return card;
}

TlCard *walletsCard()
{
    auto *card = new TlCard;
    card->body()->addWidget(text(QStringLiteral("Кошельки"), 16, QFont::DemiBold));
    const QList<QPair<QString, QString>> wallets{{QStringLiteral("💵"), QStringLiteral("Сейф")},
                                                 {QStringLiteral("🏦"), QStringLiteral("Расчётный счёт")},
                                                 {QStringLiteral("💳"), QStringLiteral("Карта директора")},
                                                 {QStringLiteral("📱"), QStringLiteral("Kaspi Gold")},
                                                 {QStringLiteral("🛏"), QStringLiteral("Аренда")},
                                                 {QStringLiteral("🏢"), QStringLiteral("Склад")},
                                                 {QStringLiteral("✨"), QStringLiteral("Прочее")}};
    // The counter lowers each amount by 17000: the first wallet shows 125000, the second 108000
    // and the seventh 23000. With a ninth wallet the sum would drop below zero, to -11000.
    int i = 0;
    // The two spaces after the name keep it apart from the amount, which is passed separately as
    // formatted HTML.
    for (const auto &[emoji, name] : wallets)
        card->body()->addWidget(new IconLabel(emoIcon(emoji), name + QStringLiteral("  "),
                                              moneyHtml(money(125000 - 17000 * i++), TextStyle{13, QFont::DemiBold, Tl::text})));
    return card;
}

TlCard *brandCard()
{
    auto *card = new TlCard;
    auto *row = new QHBoxLayout;
    row->addWidget(new TlMark(56));
    auto *col = new QVBoxLayout;
    col->addWidget(text(QStringLiteral("Tillora"), 20, QFont::ExtraBold));
    col->addWidget(text(QStringLiteral("Клуб «Demo» · смена №128"), 13, QFont::Normal, Tl::muted));
    row->addLayout(col, 1);
    card->body()->addLayout(row);
    // The button has no text of its own. A layout placed on it holds the BusyLabel, which draws
    // the caption.
    auto *busy = new QPushButton;
    applyFilledButton(busy);
    auto *inButton = new QHBoxLayout(busy);
    auto *label = new BusyLabel(QStringLiteral("Закрыть смену"));
    // Nothing switches this back, so the shots show the busy state, with the ordinary button under
    // it for comparison.
    label->setBusy(true);
    inButton->addWidget(label);
    card->body()->addWidget(busy);
    card->body()->addWidget(new Btn(QStringLiteral("Открыть смену"), [] {}, {.primary = true}));
    return card;
}

// The gallery: cards in lines that wrap with the width, over the aurora.
QWidget *blocksGallery()
{
    auto *page = new QWidget;
    page->setAutoFillBackground(true);
    auto *stack = new QStackedLayout(page);
    // StackAll keeps every layer visible at once; the default mode would show only the current one
    // and hide the aurora or the cards.
    stack->setStackingMode(QStackedLayout::StackAll);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(16);
    auto *grid = new QWidget;
    auto *wrap = new WrapLayout(16, 16, WrapLayout::Align::Start, grid);
    wrap->setContentsMargins(0, 0, 0, 0);
    for (TlCard *card : {moneyCard(true), moneyCard(false), peopleCard(), walletsCard(), brandCard()}) {
        // Cards stay between 340 and 380 wide, so a wider page fits more of them in a line instead
        // of stretching them.
        card->setMinimumWidth(340);
        card->setMaximumWidth(380);
        wrap->addWidget(card);
    }
    column->addWidget(grid);
    column->addStretch();
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(content);
    // The viewport and the content must both leave their background unpainted, or they would cover
    // the aurora. For the content this has to come after setWidget(), because QScrollArea turns
    // the fill on for the widget it is given.
    scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    stack->addWidget(scroll);
    stack->addWidget(new Aurora);
    // The current layer is raised above the others. The aurora was added last, so without this
    // choice the order of the layers would hang on the layout's default.
    stack->setCurrentIndex(0);
    return page;
}

// Puts the inputs in one plain column with fixed sample values; nothing here is read from a
// provider.
QWidget *formsGallery()
{
    auto *page = new QWidget;
    page->setAutoFillBackground(true);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(14);
    // Aligned left, this set of tabs keeps its own width. The second set has no alignment and so
    // gets the whole width of the column.
    column->addWidget(new PageTabs({{QStringLiteral("open"), QStringLiteral("Открытые")},
                                    {QStringLiteral("deposits"), QStringLiteral("Депозиты")},
                                    {QStringLiteral("red"), QStringLiteral("Красная зона")},
                                    {QStringLiteral("lost"), QStringLiteral("Находки")}},
                                   QStringLiteral("deposits")),
                      0, Qt::AlignLeft);
    column->addWidget(new PageTabs({{QStringLiteral("day"), QStringLiteral("Сегодня")},
                                    {QStringLiteral("week"), QStringLiteral("Неделя")},
                                    {QStringLiteral("month"), QStringLiteral("Месяц")},
                                    {QStringLiteral("all"), QStringLiteral("Всё время")}},
                                   QStringLiteral("week"), true));
    auto *card = new TlCard;
    card->setMaximumWidth(520);
    card->body()->setSpacing(12);
    // One field is filled and the next is left empty, so the shot shows a floating label in both
    // states.
    auto *name = new FloatingField(QStringLiteral("Название"));
    name->setText(QStringLiteral("Red Bull 0,25"));
    card->body()->addWidget(name);
    card->body()->addWidget(new IntField(QStringLiteral("Количество"), QStringLiteral("qty")));
    card->body()->addWidget(new FieldLabel(QStringLiteral("Способ оплаты")));
    card->body()->addWidget(new PickChips({{QStringLiteral("cash"), QStringLiteral("Наличные")},
                                           {QStringLiteral("kaspi"), QStringLiteral("Kaspi")},
                                           {QStringLiteral("card"), QStringLiteral("Карта")},
                                           {QStringLiteral("split"), QStringLiteral("Раздельно")}},
                                          QStringLiteral("kaspi")));
    column->addWidget(card);
    auto *skeletons = new QHBoxLayout;
    // Two placeholders of the same first size, one with a second size given and one without, side
    // by side in a row.
    skeletons->addWidget(new Skeleton(44, 120));
    skeletons->addWidget(new Skeleton(44));
    column->addLayout(skeletons);
    column->addStretch();
    return page;
}

// Stands for a failed save: the text a submit returns becomes the form's error line. It never
// suspends and looks at no field, so the answer is the same whatever the form holds.
QCoro::Task<std::optional<QString>> noPrice()
{
    co_return QStringLiteral("Укажите цену");
}

// Builds the form for sheet(). The price is left empty to match the error text, though the error
// does not depend on it.
SheetForm *productForm()
{
    auto *form = new SheetForm(QStringLiteral("Новый товар"), QStringLiteral("Сохранить"));
    form->setSubtitle(QStringLiteral("Товар появится в баре сразу после сохранения"));
    auto *name = new FloatingField(QStringLiteral("Название"));
    name->setText(QStringLiteral("Snickers"));
    form->addField(name);
    form->addField(new IntField(QStringLiteral("Цена, ₸")));
    form->addField(new FieldLabel(QStringLiteral("Категория")));
    // The chips take numbers as keys here and strings in the forms gallery; the last argument is
    // the key chosen at the start, so 2 marks the second chip.
    form->addField(new PickChips({{1, QStringLiteral("Напитки")}, {2, QStringLiteral("Снеки")}, {3, QStringLiteral("Кухня")}}, 2));
    // The lambda only passes on the task of a free function. It is not a coroutine itself, so no
    // captured state has to outlive a suspended submit.
    form->setOnSubmit([] { return noPrice(); });
    auto *remove = new QPushButton(QStringLiteral("Удалить товар"));
    remove->setFlat(true);
    remove->setStyleSheet(QStringLiteral("QPushButton{color:%1;border:none;background:transparent;min-height:36px;}")
                              .arg(Tl::css(Tl::red)));
    // The button is not connected to anything; it is there to show where the extra slot of the
    // form lies.
    form->setExtra(remove);
    return form;
}

} // namespace

class TestShotsKitA : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        Shots::prepareApp();
        startScopesStill(); // still frames
    }
    // The motion policy belongs to a scope: a fresh one per test.
    void init() { _scope.emplace(); }
    // Qt Test calls this after each test, a failed one included. The pages are locals of the test
    // function, so they are gone before their scope is.
    void cleanup() { _scope.reset(); }

    void blocks()
    {
        // The gallery comes without a parent, so the unique_ptr is its only owner and also frees
        // it when a check leaves the test early.
        std::unique_ptr<QWidget> page(blocksGallery());
        page->resize(Shots::wide);
        page->show();
        // The toast needs a page with its size already set and shown, so it comes after both and
        // just before the shots.
        toast(page.get(), QStringLiteral("Смена открыта · касса ₸ 20 000"));
        TL_SHOTS(page.get(), "kit-a-blocks");
    }

    void forms() 
    {
        std::unique_ptr<QWidget> page(formsGallery());
        TL_SHOTS(page.get(), "kit-a-forms");
    }

    void pageSkeleton()
    {
        // A bare widget has no page behind it, so it is told to paint its own background.
        PageSkeleton skeleton;
        skeleton.setAutoFillBackground(true);
        TL_SHOTS(&skeleton, "kit-a-skeleton");
    }

    void errorCard()
    {
        // The co_return after the throw is never reached, but it makes the lambda a coroutine.
        // Without it the error would leave the call itself instead of being carried by the task to
        // the provider.
        Provider<int> failing([]() -> QCoro::Task<int> { throw ApiError(QStringLiteral("Нет связи с сервером"), 0); co_return 0; },
                              ProviderBase::Options{false, false});
        // Declared after the provider and so destroyed before it: the view inside the page holds a
        // plain pointer to that provider.
        QWidget page;
        page.setAutoFillBackground(true);
        auto *column = new QVBoxLayout(&page);
        column->setContentsMargins(0, 0, 0, 0);
        // The builder is for a loaded value. This read always throws, so the view turns to its
        // error card instead.
        column->addWidget(AsyncView::make<int>(&failing, [](const int &) { return new QLabel; }));
        page.show();
        QTRY_VERIFY(page.findChild<ErrorRetry *>(QStringLiteral("errorRetry")));
        TL_SHOTS(&page, "kit-a-error");
    }

    // A form with its error line, as a dialog (wide) and as a bottom sheet.
    void sheet_data()
    {
        // The size decides which kind of sheet opens, so each row is one kind, with a shot name of
        // its own.
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("name");
        QTest::newRow("dialog") << Shots::wide << "kit-a-sheet-wide";
        QTest::newRow("bottom sheet") << Shots::narrow << "kit-a-sheet-narrow";
    }
    void sheet()
    {
        QFETCH(QSize, size);
        QFETCH(QString, name);
        std::unique_ptr<QWidget> page(blocksGallery());
        page->resize(size);
        page->show();
        // The page must be on screen before the sheet opens over it.
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        auto *form = productForm();
        SheetHost *host = openSheet(page.get(), form);
        // Compares two yes-or-no answers, so one line checks both rows: a dialog from
        // Tl::wideBreakpoint upwards, that width included, and a bottom sheet below it.
        QCOMPARE(host->kind() == SheetHost::Kind::Dialog, size.width() >= Tl::wideBreakpoint);
        // The submit answers through a task, so the error line is waited for and not expected at
        // once. The shot then includes the sheet with that line in it.
        form->submit();
        QTRY_VERIFY(form->findChild<QLabel *>(QStringLiteral("sheetError")));
        const QImage shot = Shots::take(page.get(), name, size);
        QVERIFY(Shots::inkRatio(shot) > 0.002);
    }

private:
    // Empty until init() fills it, so no scope exists while initTestCase() prepares the
    // application.
    std::optional<TestScope> _scope;
};

QTEST_MAIN(TestShotsKitA)
#include "tst_shots_kit_a.moc"
