/*
 * Shows the entries of one wallet, or of all, as rows grouped by day, a limited number at a time.
 * The state, the chosen wallet and the limit are kept in the card; setData, setWallet and showMore
 * each change one part and then call rebuild(), which filters, cuts and refills the grid. The
 * constructor only puts the widgets in place, so the note, the rows and the button mean nothing
 * until setData has run once. Taps on a row's links leave through the two callbacks in Actions.
 */
#include "screens/orvobank/ob_history.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/formats.h"
#include "screens/orvobank/ob_parts.h"
#include "widgets/btn.h"
#include "widgets/cards.h"
#include "widgets/lazy_grid.h"
#include "widgets/page_blocks.h"
#include "widgets/page_tabs.h"
#include "widgets/small_views.h"
#include "widgets/text_style.h"

QWidget *obHistRow(const ObEntry &e, const QString &heading, const ObHistoryCard::Actions &actions)
{
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("obHistRow"));
    QVBoxLayout *outer = plainColumn(box);
    // A row opens a day with a heading or continues it under a thin rule. The test is for an empty
    // string, so the single space rebuild() passes for an unreadable day still counts as a
    // heading.
    if (!heading.isEmpty()) {
        QLabel *h = textLabel(heading, Tl::Text::noteStrong.withColor(Tl::muted));
        h->setObjectName(QStringLiteral("obHistDay"));
        h->setContentsMargins(0, Tl::Gap::line, 0, Tl::Gap::tight);
        outer->addWidget(h);
    } else {
        outer->addWidget(new ObRule);
    }
    auto *line = new QHBoxLayout;
    line->setContentsMargins(0, Tl::Gap::item, 0, Tl::Gap::item);
    line->setSpacing(Tl::Gap::line);
    QLabel *time = textLabel(hhmm(e.at), Tl::Text::mutedCaption, {.align = Qt::AlignLeft | Qt::AlignTop});
    // The fixed width lines up the middle column from row to row, whatever the time text measures.
    time->setFixedWidth(kObTimeWidth);
    line->addWidget(time, 0, Qt::AlignTop);
    auto *middle = new QVBoxLayout;
    middle->setSpacing(Tl::Gap::hair);
    const QString emoji = ObWallet::emoji(e.wallet);
    middle->addWidget(textLabel(emoji + QLatin1Char(' ') + ObWallet::name(e.wallet), Tl::Text::caption.withColor(Tl::bronze)));
    middle->addWidget(textLabel(e.what, Tl::Text::label, {.wrap = true}));
    // A settle date that is not valid leaves the note without a date instead of dropping it.
    if (e.inTransit)
        middle->addWidget(textLabel(QStringLiteral("⏳ в пути до ") + (e.settle.isValid() ? e.settle.toString(QStringLiteral("dd.MM")) : QString()),
                                    Tl::Text::caption.withColor(Tl::amber)));
    if (!e.by.isEmpty())
        middle->addWidget(textLabel(e.by, Tl::Text::mutedCaption));
    const QList<ObHistLink> links = obHistLinks(e);
    if (!links.isEmpty()) {
        auto *row = new QHBoxLayout;
        row->setSpacing(Tl::Gap::line);
        for (const ObHistLink &l : links) {
            std::function<void()> tap;
            // A link without a target wallet cancels the entry; one with a target moves the entry
            // there by its key. Both lambdas hold copies, since e and l are references that need
            // not outlive this call, and a callback left unset makes the tap do nothing.
            if (l.to.isEmpty())
                tap = [cancel = actions.cancel, e] { if (cancel) cancel(e); };
            else
                tap = [reassign = actions.reassign, key = e.key, to = l.to] { if (reassign) reassign(key, to); };
            auto *link = new ObLink(l.label, tap);
            link->setWordWrap(false);
            link->setObjectName(l.key);
            row->addWidget(link);
        }
        row->addStretch(1);
        middle->addLayout(row);
    }
    line->addLayout(middle, 1);
    QLabel *sum = textLabel(obSigned(e.amount), Tl::Text::bodyStrong.withColor(obTone(e.amount)),
                            {.align = Qt::AlignRight | Qt::AlignTop});
    sum->setObjectName(QStringLiteral("obHistAmount"));
    line->addWidget(sum, 0, Qt::AlignTop);
    outer->addLayout(line);
    return box;
}

ObHistoryCard::ObHistoryCard(Actions actions, QWidget *parent) : QWidget(parent), _actions(std::move(actions))
{
    setObjectName(QStringLiteral("obHistory"));
    QVBoxLayout *outer = plainColumn(this);
    auto *card = new InfoCard(QStringLiteral("История"));
    PageTabs::Tabs tabs{{QStringLiteral("all"), QStringLiteral("Все")}};
    for (const QString &w : {ObWallet::kaspi, ObWallet::clubcash, ObWallet::personal, ObWallet::freedom, ObWallet::bed})
        tabs.append({w, ObWallet::name(w)});
    _chips = new PageTabs(tabs, _wallet, true);
    _chips->setObjectName(QStringLiteral("obHistChips"));
    // The chips' own keys are "tab_<key>"; the page names them obHist_<key>.
    for (const auto &t : tabs)
        if (QAbstractButton *chip = _chips->tab(t.first))
            chip->setObjectName(QStringLiteral("obHist_") + t.first);
    connect(_chips, &PageTabs::changed, this, &ObHistoryCard::setWallet);
    card->addWidget(_chips);
    _empty = new EmptyNote(QStringLiteral("Движений пока нет — они появятся, когда придут деньги со смены, директор "
                                          "что-то оплатит или вы сделаете перевод."));
    _empty->setObjectName(QStringLiteral("obHistEmpty"));
    card->addWidget(_empty);
    _grid = new LazyGrid(1, 0, 0);
    _grid->setObjectName(QStringLiteral("obHistRows"));
    card->addWidget(_grid);
    BtnLook text;
    text.text = true;
    _more = new Btn(QString(), [this] { showMore(); }, text);
    _more->setObjectName(QStringLiteral("obHistMore"));
    card->addWidget(_more);
    outer->addWidget(card);
}

void ObHistoryCard::setData(const ObState &state)
{
    // The wallet and the limit stay as they are, so fresh data does not fold up rows the user has
    // already opened.
    _state = state;
    rebuild();
}

void ObHistoryCard::setWallet(const QString &wallet)
{
    // The chip is set before the early return, so a call from code marks it too. The return keeps
    // the same wallet chosen again from throwing the limit back to kFirst.
    _chips->setSelected(wallet);
    if (wallet == _wallet)
        return;
    _wallet = wallet;
    _limit = kFirst;
    rebuild();
}

void ObHistoryCard::showMore()
{
    _limit += kMore;
    rebuild();
}

int ObHistoryCard::shownRows() const { return _grid->count(); }

void ObHistoryCard::rebuild()
{
    const QList<ObEntry> all = obHistory(_state.entries, _wallet);
    _empty->setVisible(all.isEmpty());
    // mid() stops at the end of the list, so a limit larger than the history is harmless.
    const QList<ObEntry> shown = all.mid(0, _limit);
    const QString today = _state.today;
    const Actions actions = _actions;
    // The row maker owns copies of the list, the day and the callbacks, so a row built after this
    // method returns still reads the list it was counted from, even if _state has been replaced.
    _grid->setCards(int(shown.size()), [shown, today, actions](int i) -> QWidget * {
        const ObEntry &e = shown.at(i);
        // Only the neighbour above is compared, so entries of one day must stand together in
        // obHistory's result; a day split in two would get two headings.
        const bool head = i == 0 || shown.at(i - 1).day != e.day;
        QString heading = head ? obDayHeading(e.day, today) : QString();
        if (head && heading.isEmpty())
            heading = QStringLiteral(" "); // a day that does not read still opens its group
        return obHistRow(e, heading, actions);
    });
    // The label counts all that is left, not the next step. With 200 entries the first view shows
    // 60 and offers 140, one press shows 160 and offers 40, and the next raises the limit to 260,
    // leaves -60 and hides the button.
    const qsizetype left = all.size() - _limit;
    _more->setVisible(left > 0);
    if (left > 0)
        _more->setText(QStringLiteral("Показать ещё (") + QString::number(left) + QLatin1Char(')'));
}
