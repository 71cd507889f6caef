// Screenshots of the page frame, the page blocks, the responsive containers
// and the dashboard tiles, filled the way the cash desk fills them.

#include <QLabel>
#include <QTest>

#include "core/formats.h"
#include "core/theme.h"
#include "support/screenshots.h"
#include "support/test_scope.h"
#include "widgets/btn.h"
#include "widgets/cards.h"
#include "widgets/kit_page.h"
#include "widgets/page_tabs.h"
#include "widgets/page_blocks.h"
#include "widgets/responsive.h"
#include "widgets/tiles.h"

namespace {

// Builds four pages of fixed sample data and shoots each in its own test. The gallery functions
// return a bare pointer, and the test slot puts it into a unique_ptr at once, so a page lives only
// as long as its slot. The application and the still-image policy are set up once before the first
// test, while a fresh TestScope surrounds each test and outlives the page built in it. The
// galleries do no work when clicked: noop only fills the places where a widget takes a handler.
void noop() {}

// Test-only galleries: each a KitPage holding one family of blocks.
KitPage *pageGallery()
{
    auto *page = new KitPage(QStringLiteral("Смена №214"));
    page->setSubtitle(QStringLiteral("Открыта в 09:00 · кассир Айгерим Садыкова"));
    page->addAction(new Btn(QStringLiteral("Касса"), noop, {.icon = QStringLiteral("payments")}));
    page->addAction(new Btn(QStringLiteral("Удалить"), noop, {.danger = true}));
    page->addAction(new Btn(QStringLiteral("Закрыть смену"), noop, {.primary = true}));
    // The five entries differ on purpose in what they leave out: text and icon, icon only, a
    // negative amount with neither, and a zero amount with text but no icon. Empty braces hold the
    // place of a skipped field, because the fields are matched by position.
    page->addBlock(new Stats({
        {QStringLiteral("Выручка за смену"), money(486500), QStringLiteral("ПК и бар"), {}, QStringLiteral("payments")},
        {QStringLiteral("Наличные в кассе"), money(152300), {}, {}, QStringLiteral("account_balance_wallet")},
        {QStringLiteral("Kaspi"), money(201700), QStringLiteral("38 оплат"), {}, QStringLiteral("smartphone")},
        {QStringLiteral("Расходы"), money(-12400), {}, {}, {}},
        {QStringLiteral("Долги гостей"), money(0), QStringLiteral("нет открытых"), {}, {}},
    }));
    auto *kv = new Block(QStringLiteral("Касса"), QStringLiteral("сверка с Langame"));
    kv->setTrailing(new Btn(QStringLiteral("Пересчитать"), noop));
    // The four rows cover a plain amount, a negative amount with a hint, a row with a handler and
    // a coloured value. The optional arguments are positional, so std::nullopt holds the colour's
    // place before the handler, and {} holds the hint's place before the colour.
    kv->addWidget(new KV(QStringLiteral("Начальный остаток"), money(50000)));
    kv->addWidget(new KV(QStringLiteral("Разница с Langame"), money(-1500), QStringLiteral("проверьте чеки бара")));
    kv->addWidget(new KV(QStringLiteral("Долги"), money(23000), QStringLiteral("4 гостя"), std::nullopt, noop));
    kv->addWidget(new KV(QStringLiteral("Смена"), QStringLiteral("открыта"), {}, Tl::green));
    auto *empty = new Block(QStringLiteral("Находки"));
    empty->setHighlight(true);
    empty->addWidget(new EmptyNote(QStringLiteral("Когда гость что-то забудет, запишите это здесь."),
                                   QStringLiteral("Пока пусто")));
    // Both blocks reach the page through TwoCols, so neither is passed to addBlock itself.
    page->addBlock(new TwoCols(kv, empty, {3, 2}));
    auto *count = new Block(QStringLiteral("Итого за день"));
    // A running count would give a different picture on each run; the still policy set in
    // initTestCase is what makes this number repeatable.
    count->addWidget(new CountUp(734200, {28, QFont::DemiBold}));
    auto *buttons = new QWidget;
    // Giving the layout its widget here installs it, so the buttons added below become children of
    // that widget and are deleted with it.
    auto *row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 12, 0, 0);
    // The one button on this page built without a handler, next to others that get noop.
    row->addWidget(new Btn(QStringLiteral("Без действия")));
    // Sets primary and danger together, a combination that the header buttons show only
    // separately.
    row->addWidget(new Btn(QStringLiteral("Списать"), noop, {.primary = true, .danger = true}));
    // The stretch takes the spare width, which keeps the two buttons at their own size on the
    // left.
    row->addStretch(1);
    count->addWidget(buttons);
    page->addBlock(count);
    return page;
}

// Fills the dashboard tiles. Amounts go in as plain numbers here, unlike the ready strings from
// money() in pageGallery, so their formatting is left to MoneyStat.
KitPage *tilesGallery()
{
    auto *page = new KitPage(QStringLiteral("Касса"));
    // Covers the option combinations: the Total tone, tiles with and without onTap, a zero, a
    // negative amount, a positive one with signedAmount, and a last tile with no options at all.
    // Designated initializers have to keep the order in which the struct declares its fields.
    QList<MoneyStat *> tiles{
        new MoneyStat(QStringLiteral("Итого в кассе"), 352000,
                      {.hint = QStringLiteral("наличные и безнал"), .icon = QStringLiteral("account_balance"),
                       .tone = StatTone::Total, .onTap = noop}),
        new MoneyStat(QStringLiteral("Наличные"), 152300,
                      {.hint = QStringLiteral("12 операций · история →"), .icon = QStringLiteral("payments"),
                       .onTap = noop}),
        new MoneyStat(QStringLiteral("Kaspi"), 201700, {.icon = QStringLiteral("smartphone"), .onTap = noop}),
        new MoneyStat(QStringLiteral("POS-терминал"), 0, {.icon = QStringLiteral("credit_card")}),
        new MoneyStat(QStringLiteral("Возвраты гостям"), -4500, {.hint = QStringLiteral("2 возврата")}),
        new MoneyStat(QStringLiteral("Излишек"), 1200, {.hint = QStringLiteral("после пересчёта"), .signedAmount = true}),
        new MoneyStat(QStringLiteral("Freedom"), 18500, {}),
    };
    page->addBlock(new MoneyGrid(tiles));
    auto *actions = new ActionGrid(118, 7);
    const QList<QPair<QString, QString>> acts{
        {QStringLiteral("Приход"), QStringLiteral("add")},       {QStringLiteral("Расход"), QStringLiteral("payments")},
        {QStringLiteral("Инкассация"), QStringLiteral("account_balance")},
        {QStringLiteral("Возврат гостю"), QStringLiteral("refresh")},
        {QStringLiteral("Обмен"), QStringLiteral("credit_card")}, {QStringLiteral("Команда"), QStringLiteral("info")},
    };
    // Six ordinary actions come from the list; the seventh is added after the loop because it
    // needs the extra flag that these do not pass.
    for (const auto &a : acts)
        actions->addTile(new ActionTile(a.first, a.second, noop));
    actions->addTile(new ActionTile(QStringLiteral("Брак"), QStringLiteral("close"), noop, true));
    page->addBlock(actions);
    // The values are strings, so "0" is given as text, and each entry names its own colour.
    page->addBlock(new MiniStats({{QStringLiteral("12"), QStringLiteral("ПК заняты"), Tl::green},
                                  {QStringLiteral("3"), QStringLiteral("брони"), Tl::text},
                                  {QStringLiteral("1"), QStringLiteral("вызов"), Tl::amber},
                                  {QStringLiteral("0"), QStringLiteral("поломки"), Tl::muted}}));
    return page;
}

// Shows information cards and revenue cards, set side by side in pairs through Wrap2.
KitPage *cardsGallery()
{
    auto *page = new KitPage(QStringLiteral("Отчёт дня"));
    page->setMaxWidth(1100);
    auto *team = new InfoCard(QStringLiteral("Команда смены"));
    team->setLink(QStringLiteral("Изменить"), noop);
    auto *badge = new QLabel(QStringLiteral("3 человека"));
    // A bare QLabel gets its colour from this style sheet; taking it from Tl::muted keeps it in
    // step with the theme instead of fixing a value here.
    badge->setStyleSheet(QStringLiteral("color:%1;").arg(Tl::css(Tl::muted)));
    team->setTrailing(badge);
    team->addWidget(new InfoRow(QStringLiteral("Кассир"), QStringLiteral("Айгерим Садыкова")));
    team->addWidget(new InfoRow(QStringLiteral("Оператор зала"), QStringLiteral("Дамир Ахметов"),
                                QStringLiteral("с 12:00")));
    team->addWidget(new InfoRow(QStringLiteral("Бармен"), QStringLiteral("Ерлан Жумабаев")));
    auto *owed = new InfoCard(QStringLiteral("Долги гостей"));
    owed->setAccent(Tl::red);
    // The colour is given for this row on its own, apart from the card's accent; the row below
    // passes none.
    owed->addWidget(new InfoRow(QStringLiteral("Красная зона"), money(-23000), QStringLiteral("4 счёта"), Tl::red));
    owed->addWidget(new InfoRow(QStringLiteral("Погашено сегодня"), money(8000)));
    page->addBlock(new Wrap2(team, owed));
    // The split adds up to the card's total: 98000 + 164000 + 0 + 21000 + 29000 = 312000. Keep it
    // so when changing a number, or the picture shows a card that contradicts itself. The zero for
    // POS puts an unused method in the data.
    auto *pc = new RevenueCard(QStringLiteral("Время ПК"), QStringLiteral("king_bed"), 312000,
                               QMap<QString, qint64>{{QStringLiteral("CASH"), 98000},
                                                     {QStringLiteral("BANK"), 164000},
                                                     {QStringLiteral("POS"), 0},
                                                     {QStringLiteral("FREEDOM"), 21000},
                                                     {QStringLiteral("LANGAME"), 29000}});
    // A two-method split, again matching its total: 54300 + 30200 = 84500.
    auto *bar = new RevenueCard(QStringLiteral("Бар"), QStringLiteral("inventory_2"), 84500,
                                QMap<QString, qint64>{{QStringLiteral("CASH"), 54300}, {QStringLiteral("BANK"), 30200}});
    page->addBlock(new Wrap2(pc, bar));
    return page;
}

KitPage *layoutsGallery()
{
    auto *page = new KitPage(QStringLiteral("Залы"));
    // Each tab is a pair of id and label; the last argument refers to a tab by its id, so it has
    // to match one of the ids above.
    auto *lead = new PageTabs({{QStringLiteral("halls"), QStringLiteral("Залы")},
                               {QStringLiteral("zones"), QStringLiteral("Зоны")},
                               {QStringLiteral("plan"), QStringLiteral("План")}},
                              QStringLiteral("halls"));
    page->addBlock(new HeadRow(lead, {new LinkBtn(QStringLiteral("Вся история"), noop),
                                      new Btn(QStringLiteral("Новый зал"), noop, {.primary = true})}));
    auto *grid = new CardGrid(3, 280);
    const QStringList halls{QStringLiteral("Общий зал"), QStringLiteral("VIP"), QStringLiteral("Bootcamp"),
                            QStringLiteral("PS5"), QStringLiteral("Турнирный")};
    // Runs parallel to halls: the loop uses one index for both and stops at the size of halls, so
    // a new hall needs a sum here too.
    const QList<int> sums{148000, 96500, 61000, 32000, 0};
    for (int i = 0; i < halls.size(); ++i) {
        // Only the second card gets a subtitle, and only the first gets a second row below, so the
        // grid holds cards with unequal content.
        auto *b = new Block(halls[i], i == 1 ? QStringLiteral("10 ПК · 4 заняты") : QString());
        b->addWidget(new KV(QStringLiteral("Выручка"), money(sums[i])));
        if (i == 0)
            b->addWidget(new KV(QStringLiteral("Загрузка"), QStringLiteral("82 %")));
        grid->addCard(b);
    }
    page->addBlock(grid);
    auto *input = new Block(QStringLiteral("Сумма"));
    // No amount is set, so the field is shown as it looks before input.
    input->addWidget(new MoneyInput({.fieldKey = QStringLiteral("amount")}));
    page->addBlock(input);
    return page;
}

} // namespace

class TestShotsKitB : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        Shots::prepareApp();
        startScopesStill(); // still images: no entrances, no counting
    }
    // The motion policy belongs to a scope: a fresh one per test.
    void init() { _scope.emplace(); }
    // Qt Test calls this after each test function, a failed one included, so no scope is carried
    // into the next test.
    void cleanup() { _scope.reset(); }

    void page()
    {
        // The page has no parent widget, so the unique_ptr is what frees it, along with its child
        // widgets, even if the test returns early.
        std::unique_ptr<KitPage> w(pageGallery());
        TL_SHOTS(w.get(), "kit-b-page");
    }
    void tiles()
    {
        std::unique_ptr<KitPage> w(tilesGallery());
        TL_SHOTS(w.get(), "kit-b-tiles");
    }
    void cards()
    {
        std::unique_ptr<KitPage> w(cardsGallery());
        TL_SHOTS(w.get(), "kit-b-cards");
    }
    void layouts()
    {
        std::unique_ptr<KitPage> w(layoutsGallery());
        TL_SHOTS(w.get(), "kit-b-layouts");
    }

private:
    // Optional because the test object lives for the whole run, while a scope has to begin and end
    // with each test.
    std::optional<TestScope> _scope;
};

// Supplies main() with the application object. The .moc include after it is needed because the
// Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestShotsKitB)
#include "tst_shots_kit_b.moc"
