/*
 * Lays out an open bill in a single pass of the card's constructor, from the header down through
 * banners, lines, money on hand and the sum to the buttons and chips. The free functions turn bill
 * data into texts or small rows, and an empty text or callback tells a row to leave that piece
 * out. The controls carry their own copy of the bill plus a guarded pointer to the actions object,
 * so a click sends the bill as it stood when the card was built. The texts are set once here, so
 * fresh figures need a fresh card.
 */
#include "screens/bills/tab_card.h"

#include <algorithm>

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/data/pay_method.h"
#include "core/formats.h"
#include "screens/bills/dep_history.h"
#include "screens/bills/tab_actions.h"
#include "screens/bills/tab_chips.h"
#include "widgets/btn.h"
#include "widgets/icons.h"
#include "widgets/small_views.h"
#include "widgets/wrap_layout.h"
#include "widgets/money_text.h"
#include "widgets/run_text.h"
#include "widgets/text_style.h"

namespace {

// The colours a bill speaks in.
const QColor &treatTone() { return Tl::lightBronze; }

// One line of the bill: title and grey sub on the left, the amount bold on
// the right, all in tone when given; rm offers a small close icon at the end.
QWidget *line(const QString &title, const QString &amount, const QString &sub = {},
              std::optional<QColor> tone = std::nullopt, const QString &key = {},
              std::function<void()> rm = {}, const QString &rmKey = {})
{
    // The row starts without a parent; it belongs to the card from the moment the caller adds it
    // to a layout. The same holds for the other helpers here that return a new widget.
    auto *w = new QWidget;
    if (!key.isEmpty())
        w->setObjectName(key);
    auto *row = new QHBoxLayout(w);
    row->setContentsMargins(0, Tl::Gap::tight, 0, Tl::Gap::tight);
    row->setSpacing(Tl::Gap::line);
    auto *left = new QVBoxLayout;
    left->setSpacing(Tl::Gap::hair);
    TextStyle titleStyle = Tl::Text::label;
    // withColor gives back a changed copy, so the shared label style keeps its colour for the
    // other rows.
    if (tone)
        titleStyle = titleStyle.withColor(*tone);
    auto *t = textLabel(title, titleStyle, {.wrap = true});
    t->setObjectName(QStringLiteral("lineTitle"));
    left->addWidget(t);
    // moneySub returns an empty text when no entry matches, and the row then stays one line high
    // instead of keeping a blank caption.
    if (!sub.isEmpty()) {
        auto *s = textLabel(sub, Tl::Text::mutedCaption, {.wrap = true});
        s->setObjectName(QStringLiteral("lineSub"));
        left->addWidget(s);
    }
    // Until this call the left column has no widget behind it; adding it to the row makes its
    // labels children of w. The stretch of 1 gives the title the spare width and pushes the amount
    // to the right edge.
    row->addLayout(left, 1);
    // The "nothing taken" row passes no amount, so its title may use the full width.
    if (!amount.isEmpty()) {
        TextStyle amountStyle = Tl::Text::bodyBold;
        if (tone)
            amountStyle = amountStyle.withColor(*tone);
        auto *a = textLabel(amount, amountStyle, {.align = Qt::AlignRight | Qt::AlignTop});
        a->setObjectName(QStringLiteral("lineAmount"));
        row->addWidget(a, 0, Qt::AlignTop);
    }
    // An empty function counts as false: rows that can't be removed, such as the deposit, the part
    // payment and the treat, get no close button.
    if (rm) {
        auto *x = new QToolButton;
        x->setObjectName(rmKey);
        x->setIcon(kitIcon(QStringLiteral("close"), Tl::muted));
        x->setIconSize(QSize(14, 14));
        x->setAutoRaise(true);
        x->setCursor(Qt::PointingHandCursor);
        x->setToolTip(QStringLiteral("Убрать из счёта"));
        // The button is also the context of the connection, so the callback and the bill copied
        // into it are released along with the button.
        QObject::connect(x, &QToolButton::clicked, x, rm);
        row->addWidget(x, 0, Qt::AlignTop);
    }
    return w;
}

// A tinted box of lines (the banners).
QWidget *banner(const QString &key, const QColor &tone)
{
    auto *box = new QFrame;
    box->setObjectName(key);
    // The rule names the box by its key because QLabel is itself a QFrame: a bare QFrame rule
    // would draw the border and fill around each label inside as well. The first arg call fills %1
    // to %3 in one go, the second fills %4.
    box->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: %4px; }")
                           .arg(key, Tl::css(Tl::alphaF(tone, 0.08)), Tl::css(Tl::alphaF(tone, 0.35)))
                           .arg(Tl::noteRadius));
    auto *col = new QVBoxLayout(box);
    col->setContentsMargins(Tl::Gap::line, Tl::Gap::head, Tl::Gap::line, Tl::Gap::head);
    col->setSpacing(Tl::Gap::tight);
    return box;
}

// The messenger's own green.
QColor waGreen() { return Tl::messenger; }

// A button in the text look; without a colour it is bronze, while the duplicate links pass amber
// to match their banner.
QWidget *linkButton(const QString &text, const QString &key, std::function<void()> onTap,
                    const QColor &color = Tl::bronze)
{
    auto *b = new Btn(text, std::move(onTap), {.text = true, .color = color});
    b->setObjectName(key);
    return b;
}

// The bill's possible duplicates less those linked with it: linked, the
// cashier has already said whose they are.
QList<TabSummary> dupsLeft(const Tab &tab, const QList<Tab> &mates)
{
    // Compares by bill id and keeps the order of tab.dups. With duplicates A, B, C and B linked, A
    // and C remain; with no links the whole list comes back.
    QList<TabSummary> out;
    for (const TabSummary &dup : tab.dups)
        if (std::none_of(mates.cbegin(), mates.cend(), [&dup](const Tab &m) { return m.id == dup.id; }))
            out << dup;
    return out;
}

// "Объединить сюда" and "Связать" under a possible duplicate.
QWidget *dupLinks(const Tab &tab, const TabSummary &dup, const QPointer<TabActions> &owner)
{
    auto *w = new QWidget;
    auto *row = plainRow(w, Tl::Gap::item);
    // Both ids go into the key, since one card can show several duplicates: bill 7 with duplicate
    // 9 gives merge_7_9, with duplicate 12 merge_7_12.
    row->addWidget(linkButton(QStringLiteral("Объединить сюда"), QStringLiteral("merge_") + tab.id + QLatin1Char('_') + dup.id,
                              [owner, tab, dup] {
                                  // Tested at the click and not when the row is built, because the
                                  // actions object may be gone by then.
                                  if (owner)
                                      owner->merge(tab, dup);
                              }, Tl::amber));
    row->addWidget(linkButton(QStringLiteral("Связать"), QStringLiteral("dupLink_") + tab.id + QLatin1Char('_') + dup.id,
                              [owner, tab, dup] {
                                  if (owner)
                                      owner->linkTo(tab, dup);
                              }, Tl::amber));
    row->addStretch(1);
    return w;
}

// A top-up's Langame state and the link that ties or unties it.
QWidget *lgRow(QLabel *state, const Tab &tab, const TimeLine &line, const QPointer<TabActions> &owner)
{
    // The caller makes and names the state label; adding it to the row hands it over to this
    // widget.
    auto *w = new QWidget;
    auto *row = plainRow(w, Tl::Gap::item);
    row->addWidget(state);
    // Worked out once and copied into the handler, so the click does what the button's text says:
    // a line with an operation id is untied, one without is tied.
    const bool tied = !line.lgOpId.isEmpty();
    row->addWidget(linkButton(tied ? QStringLiteral("отвязать") : QStringLiteral("связать"), QStringLiteral("lgLink_") + line.id,
                              [owner, tab, line, tied] {
                                  if (!owner)
                                      return;
                                  if (tied)
                                      owner->unlinkLg(tab, line);
                                  else
                                      owner->linkLg(tab, line);
                              }));
    row->addStretch(1);
    return w;
}

// The first match wins, so the order matters: a treat is called a treat before its money is looked
// at, and a deposit comes ahead of a part payment.
QString kindBadge(const Tab &tab)
{
    if (tab.isTreat())
        return QStringLiteral("🎁 Угостил гостя");
    if (tab.isDeposit())
        return QStringLiteral("Депозит");
    if (tab.isPart())
        return QStringLiteral("Оплачен частично");
    return QStringLiteral("Счёт");
}

} // namespace

// Joins the Langame mark with one piece for each add. The count appears only when there are two
// adds or more, because the row's title already gives the total. Adds of 2 and 1 read "A 19:05 ×2
// · B 19:40"; a single add of 3 reads just "A 19:05".
QString barLineSub(const BarLine &line)
{
    QStringList adds;
    const bool counted = line.adds.size() >= 2;
    for (const BarAdd &a : line.adds) {
        QString text = a.by + QLatin1Char(' ') + hhmm(a.at);
        if (counted && a.qty > 1)
            text += QStringLiteral(" ×") + QString::number(a.qty);
        // An add without a name would begin with the space that parts name and time; trimming
        // leaves the bare time.
        adds << text.trimmed();
    }
    const QString mark = lgMark(line);
    return adds.isEmpty() ? mark : mark + QStringLiteral(" · ") + adds.join(QStringLiteral(" · "));
}

// The same list holds both kinds of money, so the card calls this twice, with parts true and then
// false, and each call skips the other kind. Two matching entries are joined by " + "; none gives
// an empty text.
QString moneySub(const QList<MoneyEntry> &entries, bool parts)
{
    QStringList out;
    for (const MoneyEntry &m : entries) {
        if (m.part != parts)
            continue;
        // A part payment shows sum, method and time. A deposit also names who took it and says
        // when the money was kept over from an earlier bill.
        if (parts)
            out << money(m.amount) + QLatin1Char(' ') + payMethodLabel(m.method, PayLabel::Chip) + QStringLiteral(" в ") + hhmm(m.at);
        else
            out << money(m.amount) + QLatin1Char(' ') + payMethodLabel(m.method, PayLabel::Chip) + QStringLiteral(" · ") + m.by
                       + QLatin1Char(' ') + hhmm(m.at)
                       + (m.kept ? QStringLiteral(" · остаток с прошлого счёта") : QString());
    }
    return out.join(QStringLiteral(" + "));
}

// mates leaves out the bill being paid, hence the one added: one mate gives a count of 2, four
// mates give 5. Zero or less gives the plain text.
QString payButtonText(int mates)
{
    if (mates <= 0)
        return QStringLiteral("Оплатил");
    const int n = mates + 1;
    return QStringLiteral("Оплатил за всех · ") + countBills(n);
}

// A single seat would only repeat the place line of the header. From two seats on they are joined
// in the order the bill stores them.
QString seatsLine(const Tab &tab)
{
    if (tab.seats.size() <= 1)
        return {};
    QStringList seats;
    for (const Seat &s : tab.seats)
        seats << QStringLiteral("ПК ") + s.pc + QStringLiteral(" с ") + hhmm(s.at);
    return QStringLiteral("Сидел: ") + seats.join(QStringLiteral(" → "));
}

// links feeds four things here: the link banner, the filter on duplicates, the count on the pay
// button and the wording of the link chip and menu.
TabCard::TabCard(const Tab &tab, TabActions *actions, const QList<Tab> &links, QWidget *parent)
    : TlCard(nullptr, parent), _tab(tab)
{
    // Becomes null once the actions object is destroyed, which is what the handlers test. owner is
    // a second name for the same pointer; a lambda that captures it by value copies the guarded
    // pointer and not a reference to this local.
    const QPointer<TabActions> act(actions);
    const QPointer<TabActions> &owner = act;
    setObjectName(QStringLiteral("tab_") + tab.id);
    // The card reads the deposit figure as including the part payments, so d - p is the deposit
    // proper. With d = 1500 and p = 500, the lines below take off 500 as paid earlier and 1000 as
    // deposit.
    const qint64 d = tab.deposit, p = tab.part;
    setHighlight(d > 0);
    QVBoxLayout *body = this->body();
    body->setSpacing(Tl::Gap::item);

    // Header: who, where, since when; the kind on the right.
    auto *head = new QHBoxLayout;
    head->setSpacing(Tl::Gap::line);
    auto *who = new QVBoxLayout;
    who->setSpacing(Tl::Gap::tight);
    auto *guest = textLabel(tab.guest, Tl::Text::lead, {.wrap = true});
    guest->setObjectName(QStringLiteral("tabGuest"));
    who->addWidget(guest);
    // The place in bold, the phone grey beside it.
    const QFont label = Tl::Text::label.font(), labelBold = Tl::Text::label.withWeight(QFont::Bold).font();
    QList<RunText::Run> place{{pcName(tab), labelBold, Tl::text}};
    if (!tab.phone.isEmpty())
        place << RunText::Run{QStringLiteral(" · ") + tab.phone, label, Tl::muted};
    auto *placeLine = new RunText(place);
    placeLine->setObjectName(QStringLiteral("tabPlace"));
    who->addWidget(placeLine);
    // A green dot, then how long ago in bold.
    const QFont note = Tl::Text::note.font(), noteBold = Tl::Text::note.withWeight(QFont::Bold).font();
    // The duration is tab.minutes as given; nothing in this card moves it on as time passes.
    auto *since = new RunText({{QStringLiteral("●"), note, Tl::green},
                               {QStringLiteral(" Открыт "), note, Tl::soft},
                               {dur(tab.minutes), noteBold, Tl::soft},
                               {QStringLiteral(" назад · в ") + hhmm(tab.seatedAt), note, Tl::soft}});
    since->setObjectName(QStringLiteral("tabSince"));
    who->addWidget(since);
    who->addWidget(textLabel(QStringLiteral("Открыл(а): ") + (tab.openedBy.isEmpty() ? QStringLiteral("—") : tab.openedBy),
                             Tl::Text::mutedNote, {.wrap = true}));
    if (const QString seats = seatsLine(tab); !seats.isEmpty()) {
        auto *s = textLabel(seats, Tl::Text::mutedNote, {.wrap = true});
        s->setObjectName(QStringLiteral("tabSeats"));
        who->addWidget(s);
    }
    head->addLayout(who, 1);
    // The tone is chosen apart from the badge's text: a treat comes first, then money on hand of
    // either kind turns the badge green, and a bill with none stays bronze.
    const QColor badgeTone = tab.isTreat() ? treatTone() : d > 0 ? Tl::green : Tl::bronze;
    auto *badge = textLabel(kindBadge(tab), Tl::Text::captionStrong.withColor(badgeTone));
    badge->setObjectName(QStringLiteral("tabKind"));
    badge->setMargin(Tl::Gap::tight);
    badge->setStyleSheet(QStringLiteral("QLabel#tabKind { background: %1; border: 1px solid %2; border-radius: 8px; "
                                        "padding: 0 4px; }")
                             .arg(Tl::css(Tl::alphaF(badgeTone, 0.1)), Tl::css(Tl::alphaF(badgeTone, 0.4))));
    head->addWidget(badge, 0, Qt::AlignTop);
    body->addLayout(head);

    // Treats are named here too, although the pay button leaves them out of its count.
    if (!links.isEmpty()) {
        QStringList names;
        for (const Tab &m : links)
            names << m.guest + QStringLiteral(" (") + pcName(m) + QStringLiteral(") — ") + money(m.total);
        QWidget *box = banner(QStringLiteral("linkBanner_") + tab.id, Tl::bronze);
        box->layout()->addWidget(textLabel(QStringLiteral("🔗 Связан с: ") + names.join(QStringLiteral(", "))
                                               + QStringLiteral("\nОплата закроет все счета сразу"),
                                           Tl::Text::note.withColor(Tl::lightBronze), {.wrap = true}));
        body->addWidget(box);
    }

    // Filtered before the test, so the warning disappears as a whole once each duplicate is
    // linked, instead of leaving an empty box.
    if (const QList<TabSummary> dups = dupsLeft(tab, links); !dups.isEmpty()) {
        QWidget *box = banner(QStringLiteral("dup_") + tab.id, Tl::amber);
        box->layout()->addWidget(textLabel(QStringLiteral("⚠️ Похоже на дубль — у гостя есть ещё открытый счёт:"),
                                           Tl::Text::noteStrong.withColor(Tl::amber), {.wrap = true}));
        // Three rows at most keep the card from growing without end; each has its own pair of
        // links. Five duplicates give three rows and "и ещё 2".
        for (qsizetype i = 0; i < dups.size() && i < 3; ++i) {
            const TabSummary &dup = dups.at(i);
            QString text = dup.guest + QStringLiteral(" · ") + pcName(dup);
            if (!dup.phone.isEmpty())
                text += QStringLiteral(" · ") + dup.phone;
            auto *row = textLabel(text, Tl::Text::note, {.wrap = true});
            row->setObjectName(QStringLiteral("dupRow_") + dup.id);
            box->layout()->addWidget(row);
            box->layout()->addWidget(dupLinks(tab, dup, owner));
        }
        if (dups.size() > 3) {
            auto *more = textLabel(QStringLiteral("и ещё ") + QString::number(dups.size() - 3),
                                   Tl::Text::mutedNote);
            more->setObjectName(QStringLiteral("dupMore"));
            box->layout()->addWidget(more);
        }
        body->addWidget(box);
    }

    body->addWidget(hRule());

    for (const TimeLine &t : tab.time) {
        const QString sub = t.by.isEmpty() ? hhmm(t.at) : hhmm(t.at) + QStringLiteral(" · ") + t.by;
        // The line is copied into the handler along with the bill, so the removal still knows its
        // line after this loop has ended.
        body->addWidget(line(t.label, money(t.amount), sub, std::nullopt, QStringLiteral("time_") + t.id,
                             [act, tab, t] { if (act) act->removeTime(tab, t); }, QStringLiteral("rmTime_") + t.id));
        // The Langame state belongs to top-ups alone; a package line has no such row. Tied shows
        // the operation's time in green, untied a notice in amber.
        if (t.topup) {
            const bool tied = !t.lgOpId.isEmpty();
            auto *state = textLabel(tied ? QStringLiteral("✓ Langame ") + t.lgTime : QStringLiteral("не связано с Langame"),
                                    Tl::Text::caption.withColor(tied ? Tl::green : Tl::amber));
            state->setObjectName(QStringLiteral("lgState_") + t.id);
            body->addWidget(lgRow(state, tab, t, owner));
        }
    }
    // The amount is count times unit price: 3 at 150 gives 450. The price is part of the remove
    // button's key, so two lines of one product at different prices still get different buttons.
    for (const BarLine &b : tab.items)
        body->addWidget(line(b.name + QStringLiteral(" ×") + QString::number(b.qty), money(b.qty * b.price),
                             barLineSub(b), std::nullopt, QStringLiteral("item_") + b.productId,
                             [act, tab, b] { if (act) act->removeItem(tab, b); },
                             QStringLiteral("rmItem_") + b.productId + QLatin1Char('_') + QString::number(b.price)));
    // Needs both lists empty: a bill with time but no bar items gets no such row.
    if (tab.time.isEmpty() && tab.items.isEmpty())
        body->addWidget(line(QStringLiteral("Бар — ничего не брал"), QString(), QString(), Tl::muted,
                             QStringLiteral("tabEmpty")));
    // Shown with a minus, as money already taken off the sum. A zero on either side of the deposit
    // drops its line.
    if (p > 0)
        body->addWidget(line(QStringLiteral("Оплачено ранее (на руках)"), minusMoney(p),
                             moneySub(tab.deposits, true), Tl::green, QStringLiteral("tabPart")));
    if (d - p > 0)
        body->addWidget(line(QStringLiteral("Депозит"), minusMoney(d - p),
                             moneySub(tab.deposits, false), Tl::green, QStringLiteral("tabDeposit")));
    if (tab.isTreat()) {
        QString sub;
        // The treat record is tested before its reason is read, since a bill can count as a treat
        // without one. With no reason the line says just that the guest doesn't pay.
        if (tab.treat && !tab.treat->reason.isEmpty())
            sub = tab.treat->reason + QStringLiteral(" · ");
        body->addWidget(line(QStringLiteral("🎁 Угощение от клуба"), money(tab.white),
                             sub + QStringLiteral("гость не платит"), treatTone(), QStringLiteral("tabTreat")));
    }

    // Cards of a row share one height: the summary stands at the bottom.
    body->addStretch(1);
    body->addWidget(hRule());

    // Caption and amount come from one result, so the wording can't drift from the figure beside
    // it.
    const TabDue due = tabDue(tab);
    auto *summary = new QHBoxLayout;
    summary->setSpacing(Tl::Gap::line);
    auto *caption = textLabel(due.caption, Tl::Text::mutedLabel, {.wrap = true});
    caption->setObjectName(QStringLiteral("tabCaption_") + tab.id);
    summary->addWidget(caption, 1);
    auto *total = new MoneyText(money(due.amount), Tl::Text::figure);
    total->setObjectName(QStringLiteral("tabTotal_") + tab.id);
    total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    summary->addWidget(total);
    body->addLayout(summary);

    // What the cashier does with the bill: add, then pay or write off.
    BtnLook add;
    add.icon = QStringLiteral("add");
    auto *adds = new QHBoxLayout;
    adds->setSpacing(Tl::Gap::line);
    auto *addTime = new Btn(QStringLiteral("Время"), [act, tab] { if (act) act->addTime(tab); }, add);
    addTime->setObjectName(QStringLiteral("addTime_") + tab.id);
    adds->addWidget(addTime, 1);
    auto *addBar = new Btn(QStringLiteral("Бар"), [act, tab] { if (act) act->addBar(tab); }, add);
    addBar->setObjectName(QStringLiteral("addBar_") + tab.id);
    adds->addWidget(addBar, 1);
    // A treat takes no deposit. The false passed below marks plain deposit money; the part-payment
    // chip further down calls the same action with true.
    if (!tab.isTreat()) {
        auto *addDep = new Btn(QStringLiteral("Депозит"), [act, tab] { if (act) act->deposit(tab, false); }, add);
        addDep->setObjectName(QStringLiteral("addDep_") + tab.id);
        adds->addWidget(addDep, 1);
    }
    body->addLayout(adds);

    BtnLook filled;
    filled.primary = true;
    // The same isDep test decides three places: write-off instead of pay here, the deposit history
    // below, and the absence of the part-payment chip. Keep them on one test, or the card would
    // offer actions of both kinds.
    if (isDep(tab)) {
        const qint64 left = toWriteOff(tab);
        // With nothing left to write off the button stays, but without a sum: 300 left adds the
        // sum after a space, 0 leaves the bare word.
        auto *off = new Btn(QStringLiteral("Списать") + (left > 0 ? QLatin1Char(' ') + money(left) : QString()),
                            [act, tab] { if (act) act->writeoff(tab); }, filled);
        off->setObjectName(QStringLiteral("writeoff_") + tab.id);
        body->addWidget(off);
    } else {
        // A treat isn't paid by the guest, so it is left out: with two linked bills, one of them a
        // treat, mates is 1 and the button speaks of 2 bills.
        const auto mates = std::count_if(links.cbegin(), links.cend(), [](const Tab &t) { return !t.isTreat(); });
        auto *pay = new Btn(payButtonText(int(mates)), [act, tab] { if (act) act->pay(tab); }, filled);
        pay->setObjectName(QStringLiteral("pay_") + tab.id);
        body->addWidget(pay);
    }

    // The deposit's story, then the chips: messenger, links, the menu.
    if (isDep(tab))
        body->addWidget(new DepHistory(tab));
    auto *chips = new QWidget;
    chips->setObjectName(QStringLiteral("tabChips_") + tab.id);
    auto *chipRow = new WrapLayout(Tl::Gap::item, Tl::Gap::item, WrapLayout::Align::Start, chips);
    chipRow->setContentsMargins(0, 0, 0, 0);
    if (!isDep(tab)) {
        auto *part = new TabChip(QStringLiteral("Оплатил часть"), QStringLiteral("payments"), [owner, tab] {
            if (owner)
                owner->deposit(tab, true);
        });
        part->setObjectName(QStringLiteral("part_") + tab.id);
        chipRow->addWidget(part);
    }
    auto *wa = new TabChip(QStringLiteral("WhatsApp"), QStringLiteral("smartphone"), [owner, tab] {
        if (owner)
            owner->sendWa(tab);
    }, waGreen());
    wa->setObjectName(QStringLiteral("wa_") + tab.id);
    chipRow->addWidget(wa);
    if (!tab.isTreat()) {
        // On a linked bill the chip offers to link one more; a treat gets no link chip.
        auto *link = new TabChip(links.isEmpty() ? QStringLiteral("Связать счета") : QStringLiteral("Связать ещё"),
                                 QStringLiteral("attach_file"), [owner, tab] {
                                     if (owner)
                                         owner->link(tab);
                                 });
        link->setObjectName(QStringLiteral("link_") + tab.id);
        chipRow->addWidget(link);
    }
    // Takes the plain pointer and guards it by itself. The last argument adds the unlink entry to
    // the menu when there is something to unlink.
    chipRow->addWidget(new TabMore(tab, actions, !links.isEmpty()));
    body->addWidget(chips);
}
