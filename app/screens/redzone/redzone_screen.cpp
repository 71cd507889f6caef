/*
 * Turns each RedzoneState of the feed into a page of four tab bodies and keeps them current in
 * place. makeBody builds the empty frame, then setData groups and orders the open bills, refreshes
 * the banner, the tiles and the tab labels, and calls the four rebuild functions, which read the
 * shared _shown, _groups and _query. The search field runs the same four functions, but the paid,
 * treat and goods bodies are only marked stale while their tab is hidden. The open list depends on
 * the body's width too, so its first build waits for a resize caught in eventFilter. A change made
 * through RedActions is not patched in here: it invalidates the feed, and the new state comes back
 * by the same path.
 */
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
#include "screens/section.h"
#include "screens/redzone/red_actions.h"
#include "screens/redzone/red_goods.h"
#include "screens/redzone/red_treats.h"
#include "screens/redzone/red_views.h"
#include "widgets/async_view.h"
#include "widgets/btn.h"
#include "widgets/clear_layout.h"
#include "widgets/drag_card.h"
#include "widgets/form_fields.h"
#include "widgets/icons.h"
#include "widgets/lazy_grid.h"
#include "widgets/measured_label.h"
#include "widgets/page_blocks.h"
#include "widgets/page_tabs.h"
#include "widgets/responsive.h"
#include "widgets/skeleton.h"
#include "widgets/small_views.h"
#include "widgets/text_style.h"

// Constructed during static initialisation, so nothing has to refer to it; the factory makes a
// fresh page at each call.
static SectionRegistration registration(QStringLiteral("redzone"),
                                        [](const Section &, const QString &, GoFn) { return new RedzoneScreen; });

namespace {

// Loading, applying and moving must all use this one key, or a drag would be saved under one order
// and read from another.
const QString kRed = QStringLiteral("red");

// How many guests owe: the groups' count without copying every bill.
qint64 openGroupCount(const QList<Debt> &debts)
{
    // The set counts a guest once however many bills are open: open bills of groups A, B, A give
    // 2, and closed bills add nothing.
    QSet<QString> keys;
    for (const Debt &d : debts)
        if (d.isOpen())
            keys.insert(d.group);
    return keys.size();
}

// The warning strip over the tiles: red tint, stronger while anyone owes.
class Banner : public QWidget {
public:
    Banner(const QString &html, bool strong) : _strong(strong)
    {
        setObjectName(QStringLiteral("redBanner"));
        auto *h = new QHBoxLayout(this);
        h->setContentsMargins(Tl::Gap::block, Tl::Gap::line, Tl::Gap::block, Tl::Gap::line);
        h->setSpacing(Tl::Gap::line);
        auto *icon = new QLabel;
        icon->setPixmap(kitIcon(QStringLiteral("report_gmailerrorred"), Tl::red).pixmap(20, 20));
        h->addWidget(icon, 0, Qt::AlignTop);
        _text = new MeasuredLabel(html);
        _text->setObjectName(QStringLiteral("redBannerText"));
        // The string is HTML from bannerHtml, so plain text has to be escaped before it is passed
        // to this label.
        _text->setTextFormat(Qt::RichText);
        _text->setWordWrap(true);
        setTextStyle(_text, Tl::Text::label.withColor(Tl::soft));
        h->addWidget(_text, 1);
    }
    // Keeps the widget and its layout when the state changes. The label redraws its own text; the
    // tint is painted by the banner itself, so it needs update() only when strong flips.
    void set(const QString &html, bool strong)
    {
        _text->setText(html);
        if (strong != _strong) {
            _strong = strong;
            update();
        }
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Alphas out of 255: the border goes from about 20 % to 43 %, and the fill below from
        // about 5 % to 12 %, once somebody owes.
        p.setPen(Tl::alpha(Tl::red, _strong ? 110 : 50));
        p.setBrush(Tl::alpha(Tl::red, _strong ? 30 : 12));
        // A one-pixel pen is centred on the path. The half-pixel inset keeps the whole stroke
        // inside the widget, where otherwise its outer half would be clipped.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    }

private:
    bool _strong;
    MeasuredLabel *_text;
};

// The banner's text: its first sentence bold, red while anyone owes.
QString bannerHtml(const RedzoneState &state, bool owing)
{
    // Escaped before the tags are added: the other way round, the bold tag itself would show as
    // text.
    const QString text = RedzoneScreen::bannerText(state).toHtmlEscaped();
    // The +2 takes the full stop and the space into the bold part. Both texts of bannerText hold
    // such a break; with none, -1 + 2 = 1 would make a single character bold, so keep the break
    // when rewording them.
    const int cut = text.indexOf(QStringLiteral(". ")) + 2;
    return QStringLiteral("<b style=\"color:%1\">").arg((owing ? Tl::red : Tl::text).name()) + text.left(cut)
           + QStringLiteral("</b>") + text.mid(cut);
}

} // namespace

QString RedzoneScreen::guestsWord(qint64 n)
{
    return plural(n, QStringLiteral("клиент"), QStringLiteral("клиента"), QStringLiteral("клиентов"));
}

// The name is tried first, as a substring without regard to case, then the phone. An empty or
// blank query matches every bill, which is how the lists show everything without a search.
bool RedzoneScreen::match(const Debt &debt, const QString &query)
{
    const QString q = query.trimmed().toLower();
    if (q.isEmpty())
        return true;
    if (debt.guest.toLower().contains(q))
        return true;
    // The phone is compared by the digits of the query, so brackets, spaces and dashes typed
    // between them do not matter.
    const QString digits = digitsOf(q);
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
    // sizes holds the bill count of each group and at maps a group key to its index there. Open
    // bills of A, B, A give groupOf 0, 1, 0 and sizes 2, 1, so the second pass fills two lists
    // with two bills and one.
    QList<qsizetype> sizes;
    QHash<QString, qsizetype> at;
    at.reserve(debts.size());
    for (qsizetype i = 0; i < debts.size(); ++i) {
        const Debt &d = debts.at(i);
        // A closed bill keeps its -1 in groupOf, and the second pass skips it by that mark.
        if (!d.isOpen())
            continue;
        const auto it = at.constFind(d.group);
        if (it == at.cend()) {
            // The index is the current length, taken before the append below, so groups are
            // numbered in the order their first open bill appears.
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
    // Walking the bills in their original order keeps that order inside each group, so first() of
    // a group is its earliest open bill in the feed.
    for (qsizetype i = 0; i < debts.size(); ++i)
        if (groupOf.at(i) >= 0)
            out[groupOf.at(i)].append(debts.at(i));
    return out;
}

QList<QList<Debt>> RedzoneScreen::ordered(const QList<QList<Debt>> &groups)
{
    // The key is read from the first bill, so no group may be empty; groupsOf creates a group only
    // when it has a bill to put in.
    return CardOrder::apply(kRed, groups, [](const QList<Debt> &g) { return g.first().group; });
}

// One matching bill brings in the guest's other open bills too, so the sums shown for a guest do
// not shrink during a search.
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

// The groups must come from the same state: the counts and the biggest debt are taken from them,
// while the total and the shift's payments are read from the state.
QList<RedzoneScreen::Tile> RedzoneScreen::tiles(const RedzoneState &state, const QList<QList<Debt>> &groups)
{
    qsizetype openCount = 0;
    for (const QList<Debt> &g : groups)
        openCount += g.size();
    const qint64 total = Red::openLeftOf(state.debts);
    QList<Tile> out;
    // Three guests with five open bills get the note with the number 5. With three bills the two
    // counts are equal, and the note says "сейчас" instead of repeating the figure.
    out << Tile{QStringLiteral("Гостей не оплатили"), QString::number(groups.size()),
                openCount == groups.size() ? QStringLiteral("сейчас") : QStringLiteral("счетов: ") + QString::number(openCount),
                openCount > 0};
    out << Tile{QStringLiteral("Всего не оплачено"), money(total), QStringLiteral("осталось получить"), total > 0};
    // Checked before the search for the biggest debt, which starts from first() and needs at least
    // one group.
    if (groups.isEmpty()) {
        out << Tile{QStringLiteral("Самый большой счёт"), QStringLiteral("—"), QString(), false};
    } else {
        // The first of equal sums stays.
        const QList<Debt> *biggest = &groups.first();
        // Groups are compared by what is left to pay, not by the bills' full amounts, so a large
        // bill that is mostly paid can lose to a smaller untouched one.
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
           + money(Red::openLeftOf(state.debts)) + QStringLiteral(". Когда такой клиент открывает новый счёт, кассир увидит предупреждение.");
}

RedzoneScreen::RedzoneScreen(QWidget *parent) : KitPage(QStringLiteral("Неоплаченные счета"), parent)
{
    setObjectName(QStringLiteral("redzoneScreen"));
    _actions = new RedActions(this, [this] { changed(); }, this);

    // The tabs, the search and the button stand from the start.
    _strip = new PageTabs(stripTabs(), _tab);
    _strip->setObjectName(QStringLiteral("redTabs"));
    connect(_strip, &PageTabs::changed, this, &RedzoneScreen::selectTab);
    _search = new FloatingField(QStringLiteral("Имя или телефон"));
    _search->setObjectName(QStringLiteral("redSearch"));
    _search->setFixedWidth(Tl::searchWidth);
    _search->setClearButtonEnabled(true);
    // No magnifier: the floating label would sit over it.
    connect(_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        // Typing before the feed has arrived only stores the query: the rebuild functions return
        // while there is no body, and the first setData then applies it.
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
    addBlock(new HeadRow(plainStack({_strip}), {_search, add}), {.reveal = false, .gapAfter = Tl::Gap::section});

    // Has to come before the view below can call makeBody, because setData puts the groups in this
    // saved order.
    CardOrder::load(kRed);

    // The first callback makes the body, the second updates one that already stands. That keeps
    // the widgets, and with them the reader's place, when a new state arrives.
    _body = AsyncView::make<RedzoneState>(
        &redzoneProvider(), [this](const RedzoneState &state) { return makeBody(state); },
        [this](QWidget *, const RedzoneState &state) { setData(state); });
    _body->setLook(AsyncView::Look::Block);
    _body->setErrorKey(QStringLiteral("redError"));
    addBlock(_body, {.reveal = false, .gapAfter = 0});
}

int RedzoneScreen::bodyWidth() const
{
    // Falls back to the page's own width while there is no body.
    return _view ? _view->width() : width();
}

bool RedzoneScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (_view && watched == _view && event->type() == QEvent::Resize) {
        const bool wide = bodyWidth() >= tableWidth;
        // Resizing within one kind of view costs nothing: 950 to 920 keeps the table, 920 to 880
        // crosses tableWidth and switches to cards. The empty slot lets the first resize build the
        // list even if the kind has not changed.
        if (wide != _wideBody || _openSlot->isEmpty()) {
            _wideBody = wide;
            rebuildOpen();
        }
    }
    return KitPage::eventFilter(watched, event);
}

// The shift is refreshed along with the feed, so both are read again after an action.
void RedzoneScreen::changed()
{
    redzoneProvider().invalidate();
    shiftController().refresh();
}

QWidget *RedzoneScreen::makeBody(const RedzoneState &state)
{
    auto *root = new QWidget;
    root->setObjectName(QStringLiteral("redBody"));
    auto *column = plainColumn(root);
    _banner = new Banner(QString(), false);
    column->addWidget(_banner);
    column->addSpacing(Tl::Gap::block);
    _stats = new Stats({});
    _stats->setObjectName(QStringLiteral("redStats"));
    column->addWidget(_stats);
    column->addSpacing(Tl::Gap::section);

    // Takes the members by reference, so one call sets both the holder that selectTab shows or
    // hides and the layout that the rebuild functions fill.
    const auto body = [&](QWidget *&holder, QVBoxLayout *&slot, const QString &key) {
        holder = new QWidget;
        if (!key.isEmpty())
            holder->setObjectName(key);
        slot = plainColumn(holder, Tl::Gap::card);
        column->addWidget(holder);
    };
    body(_openBody, _openSlot, QStringLiteral("redOpenBody"));
    body(_paidBody, _paidSlot, QString());
    body(_treatBody, _treatSlot, QString());
    body(_goodsBody, _goodsSlot, QString());
    // Any earlier list belonged to the previous body. Cleared, so that rebuildOpen cannot refill
    // it in place and leave the new slot empty.
    _table = nullptr;
    _cards = nullptr;

    // Set before setData, since the rebuild functions take a null _view as "no body yet" and
    // return.
    _view = root;
    // Before the first layout the body's width is unknown: the resize that
    // brings it builds the open list, once.
    root->installEventFilter(this);
    // The new widgets are empty. Without this reset, a state equal to the last one would make
    // setData return early and leave them so.
    _shown.reset();
    setData(state);
    return root;
}

void RedzoneScreen::setData(const RedzoneState &state)
{
    // A poll that brought nothing new ends here, so lists are not rebuilt under the reader's hand.
    if (_shown && *_shown == state)
        return;
    // Stored first: stripTabs and the rebuild functions below read _shown and _groups, not the
    // argument.
    _shown = state;
    _groups = ordered(groupsOf(_shown->debts));
    _actions->setData(state);
    // A new count changes the label in place (the strip's width follows it).
    _strip->setLabels(stripTabs());

    const bool owing = std::any_of(state.debts.begin(), state.debts.end(), [](const Debt &d) { return d.isOpen(); });
    // The member is a plain QWidget because Banner is local to this file. makeBody is the one
    // place that assigns it, and it assigns a Banner.
    static_cast<Banner *>(_banner)->set(bannerHtml(state, owing), owing);

    QList<Stat> stats;
    for (const Tile &t : tiles(state, _groups))
        stats << Stat{t.label, t.value, t.note, std::optional<QColor>(t.red ? Tl::red : Tl::text), QString()};
    _stats->setItems(stats);

    rebuildOpen();
    rebuildPaid();
    rebuildTreat();
    rebuildGoods();
    // Run last, so that a freshly made body shows just the selected tab's holder.
    selectTab(_tab);
}

PageTabs::Tabs RedzoneScreen::stripTabs() const
{
    const int groups = _shown ? int(openGroupCount(_shown->debts)) : 0;
    return {{QStringLiteral("open"), groups > 0 ? QStringLiteral("Не оплачены · ") + QString::number(groups)
                                                : QStringLiteral("Не оплачены")},
            {QStringLiteral("paid"), QStringLiteral("Оплаченные")},
            {QStringLiteral("treat"), QStringLiteral("🎁 Угостили")},
            {QStringLiteral("goods"), QStringLiteral("Товары в счетах")}};
}

void RedzoneScreen::selectTab(const QString &tab)
{
    // Set before the rebuilds below: deferred compares against _tab and would otherwise postpone
    // the very tab being opened.
    _tab = tab;
    _strip->setSelected(tab);
    // A tab can be chosen before the feed is there; the choice stays in _tab, and setData applies
    // it later.
    if (!_view)
        return;
    _openBody->setVisible(tab == QLatin1String("open"));
    _paidBody->setVisible(tab == QLatin1String("paid"));
    _treatBody->setVisible(tab == QLatin1String("treat"));
    _goodsBody->setVisible(tab == QLatin1String("goods"));
    // The open tab has no branch because rebuildOpen does not call deferred, so "open" never
    // enters this set.
    if (_stale.contains(tab)) {
        if (tab == QLatin1String("paid"))
            rebuildPaid();
        else if (tab == QLatin1String("treat"))
            rebuildTreat();
        else if (tab == QLatin1String("goods"))
            rebuildGoods();
    }
}

// Both asks and records: a hidden tab is put into _stale for selectTab to find, while for the
// selected one the mark is removed, because the caller builds it right away.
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
    // Taken from _groups and not from the filtered list, so a drag during a search still passes
    // the whole order.
    QStringList all;
    for (const QList<Debt> &g : _groups)
        all << g.first().group;
    CardOrder::move(kRed, all, from, to);
    // Reordered at once although the redraw is queued, so a rebuild that comes in between already
    // uses the new order.
    _groups = ordered(_groups);
    // The dropped row goes with the rebuild: after the drop returns.
    QMetaObject::invokeMethod(this, [self = QPointer<RedzoneScreen>(this)] {
        if (self)
            self->rebuildOpen();
    }, Qt::QueuedConnection);
}

void RedzoneScreen::rebuildOpen()
{
    if (!_view || !_shown)
        return;
    // Before the first layout the body's width is unknown: the resize that
    // brings it builds the list, once.
    if (!_view->testAttribute(Qt::WA_Resized))
        return;
    const QList<QList<Debt>> groups = shown(_groups, _query);
    // A list of the kind the width asks for, as long, takes new groups in
    // place (a poll); one that grows or shrinks is made again at its size.
    if (!groups.isEmpty() && _wideBody && _table && _table->count() == groups.size()) {
        _table->setGroups(groups);
        return;
    }
    if (!groups.isEmpty() && !_wideBody && _cards && _cards->count() == groups.size()) {
        fillCards(groups);
        return;
    }
    // Reached when the kind of view or the number of groups has changed, or when nothing is left
    // to show.
    clearLayout(_openSlot);
    _table = nullptr;
    _cards = nullptr;
    if (groups.isEmpty()) {
        // The query is trimmed here as in match, so one made of spaces counts as no search and
        // gets the note about settled debts.
        auto *card = new TlCard(new EmptyNote(_query.trimmed().isEmpty() ? QStringLiteral("Все долги погашены ✓")
                                                                         : QStringLiteral("Никого не найдено")));
        card->setObjectName(QStringLiteral("redEmpty"));
        _openSlot->addWidget(card);
        return;
    }
    if (_wideBody) {
        _table = new RedTable(groups, _actions);
        connect(_table, &RedTable::moved, this, &RedzoneScreen::moveRed);
        _openSlot->addWidget(_table);
        return;
    }
    // Cards are made as the page scrolls to them, as the table's rows are.
    _cards = new LazyGrid(1, 0, Tl::Gap::card);
    _cards->setObjectName(QStringLiteral("redCards"));
    fillCards(groups);
    _openSlot->addWidget(_cards);
}

void RedzoneScreen::fillCards(const QList<QList<Debt>> &groups)
{
    // The callback runs later, as the page scrolls, so it holds its own copy of the list. The copy
    // is implicitly shared and duplicates no bills until one side changes.
    _cards->setCards(int(groups.size()), [this, groups](int i) -> QWidget * {
        // The same key that ordered uses: the drag reports it to moveRed, which looks it up among
        // the groups' keys.
        const QString key = groups.at(i).first().group;
        auto *drag = new DragCard(key, new GroupCard(groups.at(i), _actions));
        drag->setObjectName(QStringLiteral("drag_") + key);
        connect(drag, &DragCard::moved, this, &RedzoneScreen::moveRed);
        return drag;
    });
}

void RedzoneScreen::rebuildPaid()
{
    if (!_view)
        return;
    // Cleared before the deferred check, so a hidden tab drops its outdated lines at once and
    // stays empty until it is selected.
    clearLayout(_paidSlot);
    if (!_shown || deferred(QStringLiteral("paid")))
        return;
    auto *block = new Block(QStringLiteral("Оплаченные"), QStringLiteral("Оплачены деньгами · нажмите — подробно"));
    block->setObjectName(QStringLiteral("redPaid"));
    QList<Debt> paid;
    bool any = false;
    for (const Debt &d : _shown->debts) {
        // Treats are closed bills too but belong to rebuildTreat; the two conditions put each
        // closed bill in exactly one of the tabs.
        if (!d.isClosed() || d.treat)
            continue;
        // Set before the search test, so the note below means that there are no paid bills at all,
        // not that the search found none.
        any = true;
        if (match(d, _query))
            paid << d;
    }
    // Latest closed first; bills closed at the same moment keep the feed's order, so they do not
    // swap places between polls.
    std::stable_sort(paid.begin(), paid.end(), [](const Debt &a, const Debt &b) { return a.closedAt > b.closedAt; });
    // The click handlers hold this guarded pointer and their own copy of the bill, so they depend
    // neither on the life of RedActions nor on _shown, which the next poll replaces.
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
    if (!_view)
        return;
    clearLayout(_treatSlot);
    if (!_shown || deferred(QStringLiteral("treat")))
        return;
    QList<Debt> forgiven;
    for (const Debt &d : _shown->debts)
        if (d.isClosed() && d.treat && match(d, _query))
            forgiven << d;
    const QPointer<RedActions> acts(_actions);
    // The query narrows both sources, the forgiven bills above and the deposits here, so the
    // history shows one consistent search result.
    _treatSlot->addWidget(new TreatHistory(forgiven, Red::depositsMatching(_shown->tabTreats, _query),
                                           [acts](const Debt &d) { if (acts) acts->detail(d); }, this));
}

void RedzoneScreen::rebuildGoods()
{
    if (!_view)
        return;
    clearLayout(_goodsSlot);
    // Gets every open bill together with the query, unlike the other tabs, which filter the bills
    // by guest before handing them on.
    if (_shown && !deferred(QStringLiteral("goods")))
        _goodsSlot->addWidget(new Goods(_shown->open(), _query));
}
