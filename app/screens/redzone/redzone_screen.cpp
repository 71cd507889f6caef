#include "screens/redzone/redzone_screen.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>

#include "core/card_order.h"
#include "core/formats.h"
#include "core/shift.h"
#include "screens/frame/section_screen.h"
#include "screens/redzone/red_actions.h"
#include "screens/redzone/red_goods.h"
#include "screens/redzone/red_treats.h"
#include "screens/redzone/red_views.h"
#include "widgets/async_view.h"
#include "widgets/btn.h"
#include "widgets/drag_card.h"
#include "widgets/form_fields.h"
#include "widgets/icons.h"
#include "widgets/lazy_grid.h"
#include "widgets/measured_label.h"
#include "widgets/page_blocks.h"
#include "widgets/page_tabs.h"
#include "widgets/responsive.h"
#include "widgets/skeleton.h"
#include "widgets/text_style.h"

static SectionRegistration registration(QStringLiteral("redzone"),
                                        [](const Section &, const QString &, GoFn) { return new RedzoneScreen; });

namespace {

const QString kRed = QStringLiteral("red");

// How many guests owe: the groups' count without copying every bill.
qint64 openGroupCount(const QList<Debt> &debts)
{
    QSet<QString> keys;
    for (const Debt &d : debts)
        if (d.isOpen())
            keys.insert(d.group);
    return keys.size();
}

// What the open bills still owe, without copying them out.
qint64 openLeft(const QList<Debt> &debts)
{
    qint64 sum = 0;
    for (const Debt &d : debts)
        if (d.isOpen())
            sum += d.left;
    return sum;
}

QVBoxLayout *slotIn(QWidget *holder, int spacing = Tl::Gap::card)
{
    auto *layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

// The warning strip over the tiles: red tint, stronger while anyone owes.
class Banner : public QWidget {
public:
    Banner(const QString &html, bool strong) : _strong(strong)
    {
        setObjectName(QStringLiteral("redBanner"));
        auto *h = new QHBoxLayout(this);
        h->setContentsMargins(16, 12, 16, 12);
        h->setSpacing(Tl::Gap::line);
        auto *icon = new QLabel;
        icon->setPixmap(kitIcon(QStringLiteral("report_gmailerrorred"), Tl::red).pixmap(20, 20));
        h->addWidget(icon, 0, Qt::AlignTop);
        auto *text = new MeasuredLabel(html);
        text->setObjectName(QStringLiteral("redBannerText"));
        text->setTextFormat(Qt::RichText);
        text->setWordWrap(true);
        setTextStyle(text, Tl::Text::label.withColor(Tl::soft));
        h->addWidget(text, 1);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Tl::alpha(Tl::red, _strong ? 110 : 50));
        p.setBrush(Tl::alpha(Tl::red, _strong ? 30 : 12));
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    }

private:
    bool _strong;
};

} // namespace

QString RedzoneScreen::guestsWord(qint64 n)
{
    return plural(n, QStringLiteral("клиент"), QStringLiteral("клиента"), QStringLiteral("клиентов"));
}

bool RedzoneScreen::match(const Debt &debt, const QString &query)
{
    const QString q = query.trimmed().toLower();
    if (q.isEmpty())
        return true;
    if (debt.guest.toLower().contains(q))
        return true;
    QString digits;
    for (const QChar c : q)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
    // Fewer than three digits would find a phone in almost anyone.
    if (digits.size() < 3)
        return false;
    return debt.phone.contains(digits);
}

QList<QList<Debt>> RedzoneScreen::groupsOf(const QList<Debt> &debts)
{
    // Two passes: each guest's list is sized before it is filled, so no bill
    // is copied again as a list grows.
    QList<qsizetype> groupOf(debts.size(), -1);
    QList<qsizetype> sizes;
    QHash<QString, qsizetype> at;
    at.reserve(debts.size());
    for (qsizetype i = 0; i < debts.size(); ++i) {
        const Debt &d = debts.at(i);
        if (!d.isOpen())
            continue;
        const auto it = at.constFind(d.group);
        if (it == at.cend()) {
            groupOf[i] = sizes.size();
            at.insert(d.group, sizes.size());
            sizes.append(1);
        } else {
            groupOf[i] = *it;
            ++sizes[*it];
        }
    }
    QList<QList<Debt>> out(sizes.size());
    for (qsizetype g = 0; g < sizes.size(); ++g)
        out[g].reserve(sizes.at(g));
    for (qsizetype i = 0; i < debts.size(); ++i)
        if (groupOf.at(i) >= 0)
            out[groupOf.at(i)].append(debts.at(i));
    return out;
}

QList<QList<Debt>> RedzoneScreen::ordered(const QList<QList<Debt>> &groups)
{
    return CardOrder::apply(kRed, groups, [](const QList<Debt> &g) { return g.first().group; });
}

QList<QList<Debt>> RedzoneScreen::shown(const QList<QList<Debt>> &groups, const QString &query)
{
    QList<QList<Debt>> out;
    for (const QList<Debt> &g : groups)
        if (std::any_of(g.begin(), g.end(), [&](const Debt &d) { return match(d, query); }))
            out << g;
    return out;
}

QList<RedzoneScreen::Tile> RedzoneScreen::tiles(const RedzoneState &state)
{
    return tiles(state, ordered(groupsOf(state.debts)));
}

QList<RedzoneScreen::Tile> RedzoneScreen::tiles(const RedzoneState &state, const QList<QList<Debt>> &groups)
{
    qsizetype openCount = 0;
    for (const QList<Debt> &g : groups)
        openCount += g.size();
    const qint64 total = openLeft(state.debts);
    QList<Tile> out;
    out << Tile{QStringLiteral("Гостей не оплатили"), QString::number(groups.size()),
                openCount == groups.size() ? QStringLiteral("сейчас") : QStringLiteral("счетов: ") + QString::number(openCount),
                openCount > 0};
    out << Tile{QStringLiteral("Всего не оплачено"), money(total), QStringLiteral("осталось получить"), total > 0};
    if (groups.isEmpty()) {
        out << Tile{QStringLiteral("Самый большой счёт"), QStringLiteral("—"), QString(), false};
    } else {
        // The first of equal sums stays.
        const QList<Debt> *biggest = &groups.first();
        qint64 most = Red::leftOf(*biggest);
        for (const QList<Debt> &g : groups) {
            const qint64 left = Red::leftOf(g);
            if (left > most) {
                biggest = &g;
                most = left;
            }
        }
        out << Tile{QStringLiteral("Самый большой счёт"), money(most), Red::namesOf(*biggest), false};
    }
    out << Tile{QStringLiteral("Погашено за смену"), money(state.shiftPaidTotal),
                QStringLiteral("платежей: ") + QString::number(state.shiftPaidCount), false};
    return out;
}

QString RedzoneScreen::bannerText(const RedzoneState &state)
{
    const qint64 n = openGroupCount(state.debts);
    if (n == 0)
        return QStringLiteral("Неоплаченных счетов нет. Сюда попадают гости, ушедшие без оплаты, — из «Открытых счетов» или вручную.");
    return QStringLiteral("В красной зоне ") + QString::number(n) + QLatin1Char(' ') + guestsWord(n) + QStringLiteral(" на ")
           + money(openLeft(state.debts)) + QStringLiteral(". Когда такой клиент открывает новый счёт, кассир увидит предупреждение.");
}

RedzoneScreen::RedzoneScreen(QWidget *parent) : KitPage(QStringLiteral("Неоплаченные счета"), parent)
{
    setObjectName(QStringLiteral("redzoneScreen"));
    _actions = new RedActions(this, [this] { changed(); }, this);

    auto *errorHolder = new QWidget;
    _errorSlot = slotIn(errorHolder);
    addBlock(errorHolder, {.reveal = false, .gapAfter = 0});

    auto *stripHolder = new QWidget;
    _stripSlot = slotIn(stripHolder);
    _search = new FloatingField(QStringLiteral("Имя или телефон"));
    _search->setObjectName(QStringLiteral("redSearch"));
    _search->setFixedWidth(240);
    _search->setClearButtonEnabled(true);
    // No magnifier: the floating label would sit over it.
    connect(_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        _query = text;
        rebuildOpen();
        rebuildPaid();
        rebuildTreat();
        rebuildGoods();
    });
    BtnLook filled;
    filled.primary = true;
    filled.icon = QStringLiteral("add");
    auto *add = new Btn(QStringLiteral("Добавить неоплаченный счёт"), [this] { _actions->add(); }, filled);
    add->setObjectName(QStringLiteral("redAdd"));
    addBlock(new HeadRow(stripHolder, {_search, add}), {.reveal = false, .gapAfter = Tl::Gap::section});

    auto *bannerHolder = new QWidget;
    _bannerSlot = slotIn(bannerHolder);
    addBlock(bannerHolder, {.reveal = false, .gapAfter = Tl::Gap::block});

    auto *statsHolder = new QWidget;
    statsHolder->setObjectName(QStringLiteral("redStatsHolder"));
    _statsSlot = slotIn(statsHolder);
    _statsHolder = statsHolder;
    statsHolder->installEventFilter(this);
    addBlock(statsHolder, {.reveal = false, .gapAfter = Tl::Gap::section});

    _skeleton = new PageSkeleton;
    addBlock(_skeleton, {.reveal = false, .gapAfter = 0});

    _openBody = new QWidget;
    _openBody->setObjectName(QStringLiteral("redOpenBody"));
    _openSlot = slotIn(_openBody);
    addBlock(_openBody, {.reveal = false, .gapAfter = 0});
    _paidBody = new QWidget;
    _paidSlot = slotIn(_paidBody);
    addBlock(_paidBody, {.reveal = false, .gapAfter = 0});
    _treatBody = new QWidget;
    _treatSlot = slotIn(_treatBody);
    addBlock(_treatBody, {.reveal = false, .gapAfter = 0});
    _goodsBody = new QWidget;
    _goodsSlot = slotIn(_goodsBody);
    addBlock(_goodsBody, {.reveal = false, .gapAfter = 0});

    CardOrder::load(kRed);

    _timer.setInterval(30000);
    connect(&_timer, &QTimer::timeout, this, [] { redzoneProvider().invalidate(); });

    redzoneProvider().watch(this, [this] { sync(); });
    sync();
}

void RedzoneScreen::showEvent(QShowEvent *event)
{
    KitPage::showEvent(event);
    _timer.start();
}

void RedzoneScreen::hideEvent(QHideEvent *event)
{
    KitPage::hideEvent(event);
    _timer.stop();
}

int RedzoneScreen::bodyWidth() const
{
    return _statsHolder ? _statsHolder->width() : width();
}

void RedzoneScreen::resizeEvent(QResizeEvent *event)
{
    KitPage::resizeEvent(event);
}

bool RedzoneScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (_statsHolder && watched == _statsHolder && event->type() == QEvent::Resize) {
        const bool wide = bodyWidth() >= tableWidth;
        if (wide != _wideBody || (_openSlot && _openSlot->isEmpty())) {
            _wideBody = wide;
            rebuildOpen();
        }
    }
    return KitPage::eventFilter(watched, event);
}

void RedzoneScreen::changed()
{
    redzoneProvider().invalidate();
    shiftController().refresh();
}

void RedzoneScreen::clear(QVBoxLayout *slot)
{
    while (QLayoutItem *item = slot->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
}

void RedzoneScreen::sync()
{
    Provider<RedzoneState> &feed = redzoneProvider();
    const auto &value = feed.value();
    // A failed first load: the error card; a failed reload keeps the page.
    const bool failed = feed.hasError() && !value;
    clear(_errorSlot);
    if (failed) {
        auto *card = new ErrorRetry(feed.errorText());
        card->setObjectName(QStringLiteral("redError"));
        connect(card, &ErrorRetry::retry, this, [] { redzoneProvider().invalidate(); });
        _errorSlot->addWidget(card);
    }
    _skeleton->setVisible(!value && !failed);
    if (!value) {
        _shown.reset();
        _groups.clear();
        rebuild();
        return;
    }
    if (_shown && *_shown == *value)
        return;
    _shown = *value;
    _groups = ordered(groupsOf(_shown->debts));
    rebuild();
}

void RedzoneScreen::rebuild()
{
    const RedzoneState empty;
    const RedzoneState &state = _shown ? *_shown : empty;
    _actions->setData(state);
    rebuildHead();

    clear(_bannerSlot);
    const bool owing = std::any_of(state.debts.begin(), state.debts.end(), [](const Debt &d) { return d.isOpen(); });
    const QString text = bannerText(state).toHtmlEscaped();
    const int cut = text.indexOf(QStringLiteral(". ")) + 2;
    const QString html = owing ? QStringLiteral("<b style=\"color:%1\">").arg(Tl::red.name()) + text.left(cut) + QStringLiteral("</b>") + text.mid(cut)
                               : QStringLiteral("<b style=\"color:%1\">").arg(Tl::text.name()) + text.left(cut) + QStringLiteral("</b>") + text.mid(cut);
    _bannerSlot->addWidget(new Banner(html, owing));

    clear(_statsSlot);
    QList<Stat> stats;
    for (const Tile &t : tiles(state, _groups))
        stats << Stat{t.label, t.value, t.note, std::optional<QColor>(t.red ? Tl::red : Tl::text), QString()};
    auto *row = new Stats(stats);
    row->setObjectName(QStringLiteral("redStats"));
    _statsSlot->addWidget(row);

    _wideBody = bodyWidth() >= tableWidth;
    rebuildOpen();
    rebuildPaid();
    rebuildTreat();
    rebuildGoods();
    selectTab(_tab);
}

void RedzoneScreen::rebuildHead()
{
    const int groups = _shown ? int(openGroupCount(_shown->debts)) : 0;
    const QString openLabel = groups > 0 ? QStringLiteral("Не оплачены · ") + QString::number(groups) : QStringLiteral("Не оплачены");
    if (_stripSlot->count() > 0 && openLabel == _headLabel)
        return;
    _headLabel = openLabel;
    clear(_stripSlot);
    auto *strip = new PageTabs({{QStringLiteral("open"), openLabel},
                                {QStringLiteral("paid"), QStringLiteral("Оплаченные")},
                                {QStringLiteral("treat"), QStringLiteral("🎁 Угостили")},
                                {QStringLiteral("goods"), QStringLiteral("Товары в счетах")}},
                               _tab);
    strip->setObjectName(QStringLiteral("redTabs"));
    connect(strip, &PageTabs::changed, this, &RedzoneScreen::selectTab);
    _stripSlot->addWidget(strip);
}

void RedzoneScreen::selectTab(const QString &tab)
{
    _tab = tab;
    if (auto *strip = findChild<PageTabs *>(QStringLiteral("redTabs")))
        strip->setSelected(tab);
    const bool loaded = _shown.has_value();
    _openBody->setVisible(loaded && tab == QLatin1String("open"));
    _paidBody->setVisible(loaded && tab == QLatin1String("paid"));
    _treatBody->setVisible(loaded && tab == QLatin1String("treat"));
    _goodsBody->setVisible(loaded && tab == QLatin1String("goods"));
    if (_stale.contains(tab)) {
        if (tab == QLatin1String("paid"))
            rebuildPaid();
        else if (tab == QLatin1String("treat"))
            rebuildTreat();
        else if (tab == QLatin1String("goods"))
            rebuildGoods();
    }
}

bool RedzoneScreen::deferred(const QString &tab)
{
    if (_tab == tab) {
        _stale.remove(tab);
        return false;
    }
    _stale.insert(tab);
    return true;
}

void RedzoneScreen::moveRed(const QString &from, const QString &to)
{
    if (!_shown)
        return;
    QStringList all;
    for (const QList<Debt> &g : _groups)
        all << g.first().group;
    CardOrder::move(kRed, all, from, to);
    _groups = ordered(_groups);
    // The dropped row goes with the rebuild: after the drop returns.
    QMetaObject::invokeMethod(this, [self = QPointer<RedzoneScreen>(this)] {
        if (self)
            self->rebuildOpen();
    }, Qt::QueuedConnection);
}

void RedzoneScreen::rebuildOpen()
{
    clear(_openSlot);
    if (!_shown)
        return;
    // Before the first layout the body's width is unknown: the resize that
    // brings it builds the list, once.
    if (!_statsHolder->testAttribute(Qt::WA_Resized))
        return;
    const QList<QList<Debt>> groups = shown(_groups, _query);
    if (groups.isEmpty()) {
        auto *card = new TlCard(new EmptyNote(_query.trimmed().isEmpty() ? QStringLiteral("Все долги погашены ✓")
                                                                         : QStringLiteral("Никого не найдено")));
        card->setObjectName(QStringLiteral("redEmpty"));
        _openSlot->addWidget(card);
        return;
    }
    if (_wideBody) {
        auto *table = new RedTable(groups, _actions);
        connect(table, &RedTable::moved, this, &RedzoneScreen::moveRed);
        _openSlot->addWidget(table);
        return;
    }
    // Cards are made as the page scrolls to them, as the table's rows are.
    auto *cards = new LazyGrid(1, 0, Tl::Gap::card);
    cards->setObjectName(QStringLiteral("redCards"));
    cards->setCards(int(groups.size()), [this, groups](int i) -> QWidget * {
        const QString key = groups.at(i).first().group;
        auto *drag = new DragCard(key, new GroupCard(groups.at(i), _actions));
        drag->setObjectName(QStringLiteral("drag_") + key);
        connect(drag, &DragCard::moved, this, &RedzoneScreen::moveRed);
        return drag;
    });
    _openSlot->addWidget(cards);
}

void RedzoneScreen::rebuildPaid()
{
    clear(_paidSlot);
    if (!_shown || deferred(QStringLiteral("paid")))
        return;
    auto *block = new Block(QStringLiteral("Оплаченные"), QStringLiteral("Оплачены деньгами · нажмите — подробно"));
    block->setObjectName(QStringLiteral("redPaid"));
    QList<Debt> paid;
    bool any = false;
    for (const Debt &d : _shown->debts) {
        if (!d.isClosed() || d.treat)
            continue;
        any = true;
        if (match(d, _query))
            paid << d;
    }
    std::stable_sort(paid.begin(), paid.end(), [](const Debt &a, const Debt &b) { return a.closedAt > b.closedAt; });
    const QPointer<RedActions> acts(_actions);
    for (const Debt &d : paid) {
        auto *line = new KV(d.phone.isEmpty() ? d.guest : d.guest + QStringLiteral(" · ") + d.phone, money(d.amount),
                            QStringLiteral("не оплатил ") + Red::ddmm(d.at) + QStringLiteral(" · закрыт ") + ddmmHhmm(d.closedAt),
                            Tl::text, [acts, d] { if (acts) acts->detail(d); });
        line->setObjectName(QStringLiteral("redPaid_") + d.id);
        block->addWidget(line);
    }
    if (!any)
        block->addWidget(new EmptyNote(QStringLiteral("Оплаченных счетов пока нет")));
    _paidSlot->addWidget(block);
}

void RedzoneScreen::rebuildTreat()
{
    clear(_treatSlot);
    if (!_shown || deferred(QStringLiteral("treat")))
        return;
    QList<Debt> forgiven;
    for (const Debt &d : _shown->debts)
        if (d.isClosed() && d.treat && match(d, _query))
            forgiven << d;
    const QPointer<RedActions> acts(_actions);
    _treatSlot->addWidget(new TreatHistory(forgiven, Red::depositsMatching(_shown->tabTreats, _query),
                                           [acts](const Debt &d) { if (acts) acts->detail(d); }, this));
}

void RedzoneScreen::rebuildGoods()
{
    clear(_goodsSlot);
    if (_shown && !deferred(QStringLiteral("goods")))
        _goodsSlot->addWidget(new Goods(_shown->open(), _query));
}
