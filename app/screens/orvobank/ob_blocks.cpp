/*
 * Builds the blocks of the bank page: pending decisions, history, envelopes, stat tiles and the
 * live feed, along with the sheets opened from them. The cards take an ObState through setData
 * and, except for the history, skip the rebuild when the part they show is unchanged; the feed
 * instead follows its own provider. Taps leave the cards through the callbacks given to their
 * constructors, so the cards book nothing themselves. The cancel and envelope sheets do the
 * posting: they check the input first, and return a Refusal or nullopt to the form.
 */
#include "screens/orvobank/ob_blocks.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "core/formats.h"
#include "core/theme.h"
#include "screens/orvobank/ob_parts.h"
#include "screens/orvobank/ob_sheets.h"
#include "widgets/async_view.h"
#include "widgets/btn.h"
#include "widgets/cards.h"
#include "widgets/clear_layout.h"
#include "widgets/form_fields.h"
#include "widgets/lazy_grid.h"
#include "widgets/money_field.h"
#include "widgets/page_blocks.h"
#include "widgets/page_tabs.h"
#include "widgets/responsive.h"
#include "widgets/text_style.h"
#include "widgets/tiles.h"
#include "widgets/wrap_layout.h"

namespace {

// Shared by the history and the feed rows, so the text after the time starts at the same offset in
// both.
constexpr int kTimeWidth = 44;
constexpr int kProgressHeight = Tl::progressHeight;
constexpr int kStatMinWidth = 160;

// Installs a layout without margins on w, which must not have a layout yet. The layout belongs to
// w, so callers may keep the pointer as long as w lives.
QVBoxLayout *columnOf(QWidget *w, int spacing = 0)
{
    auto *c = new QVBoxLayout(w);
    c->setContentsMargins(0, 0, 0, 0);
    c->setSpacing(spacing);
    return c;
}

// A thin rule between rows.
class Rule : public QWidget {
public:
    Rule() { setFixedHeight(Tl::ruleWidth); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), Tl::hairline);
    }
};

// A thin bronze bar on dark, filled to a share.
class Progress : public QWidget {
public:
    // The share is clamped because an envelope can hold more than its target: 150 000 of 100 000
    // gives 1.5 and draws as a full bar.
    explicit Progress(double share) : _share(std::clamp(share, 0.0, 1.0))
    {
        setObjectName(QStringLiteral("obEnvBar"));
        setFixedHeight(kProgressHeight);
    }
    double share() const { return _share; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        // The track is painted over the full width first, and the fill goes on top of it.
        p.setBrush(Tl::outline);
        p.drawRoundedRect(QRectF(rect()), kProgressHeight / 2.0, kProgressHeight / 2.0);
        p.setBrush(Tl::bronze);
        QRectF fill(rect());
        // At a share of 0.25 a bar 200 pixels wide gets a fill of 50.
        fill.setWidth(fill.width() * _share);
        p.drawRoundedRect(fill, kProgressHeight / 2.0, kProgressHeight / 2.0);
    }

private:
    double _share;
};

} // namespace

// ---- pending ----

ObPendingCard::ObPendingCard(Decide decide, QWidget *parent) : QWidget(parent), _decide(std::move(decide))
{
    setObjectName(QStringLiteral("obPending"));
    QVBoxLayout *outer = columnOf(this);
    _card = new InfoCard(QString());
    _card->setAccent(Tl::amber);
    _card->addWidget(hintLabel(QStringLiteral(
        "Пока не решите: взятое из кассы лежит в «Отложенных деньгах», внесённое в кассу — взято из них. "
        "Инкассация уходит в «Отложенные деньги» сама.")));
    auto *rows = new QWidget;
    _rows = columnOf(rows, Tl::Gap::line);
    _card->addWidget(rows);
    outer->addWidget(_card);
    // Hidden until setData brings at least one item to decide.
    hide();
}

// Gives pairs of a button label and the target key handed to the decide callback. Money taken out
// of the till has two possible targets, money put in has four; "kassa" and "none" are keys of this
// list rather than wallets.
QList<QPair<QString, QString>> ObPendingCard::choices(const ObPending &item)
{
    if (item.cashOut())
        return {{QStringLiteral("🏢 В отложенные деньги"), ObWallet::clubcash}, {QStringLiteral("👤 На себя"), ObWallet::bed}};
    return {{QStringLiteral("🏢 Из отложенных денег"), ObWallet::clubcash},
            {QStringLiteral("👤 Из своих"), ObWallet::bed},
            {QStringLiteral("💵 В кассу"), QStringLiteral("kassa")},
            {QStringLiteral("✨ Новые"), QStringLiteral("none")}};
}

void ObPendingCard::setData(const ObState &state)
{
    // Set before the early return, so the card shows and hides correctly whether or not the rows
    // are rebuilt.
    setVisible(!state.pending.isEmpty());
    // Unchanged items keep their buttons, so a refresh does not replace one under the pointer.
    if (state.pending == _shown && _rows->count() > 0)
        return;
    _shown = state.pending;
    _card->setTitle(QStringLiteral("Ждут решения (") + QString::number(state.pending.size()) + QLatin1Char(')'));
    clearLayout(_rows);
    bool first = true;
    for (const ObPending &item : state.pending) {
        // The rule goes before each row but the first, so none is left hanging at the end.
        if (!first)
            _rows->addWidget(new Rule);
        first = false;
        auto *row = new QWidget;
        QVBoxLayout *c = columnOf(row, Tl::Gap::tight);
        auto *line = new QHBoxLayout;
        line->addWidget(textLabel(item.what, Tl::Text::label, {.wrap = true}), 1);
        // Shown without its sign; the direction is told by which choices stand below.
        line->addWidget(textLabel(money(qAbs(item.amount)), Tl::Text::bodyStrong));
        c->addLayout(line);
        c->addWidget(textLabel(item.by + QStringLiteral(" · ") + ddmmHhmm(item.at), Tl::Text::caption.withColor(Tl::muted)));
        auto *buttons = new QWidget;
        auto *wrap = new WrapLayout(Tl::Gap::item, Tl::Gap::item, WrapLayout::Align::Start, buttons);
        const QList<QPair<QString, QString>> options = choices(item);
        for (int i = 0; i < options.size(); ++i) {
            const auto &[label, to] = options.at(i);
            BtnLook look;
            // Only "На себя" for money taken out is drawn as primary; money put in gets no
            // highlighted choice.
            look.primary = item.cashOut() && to == ObWallet::bed;
            // The button outlives this loop, while label and to refer into options, which ends
            // with the iteration. Key, target and callback are therefore copied into the click
            // handler.
            const QString key = item.key;
            const QString target = to;
            auto decide = _decide;
            auto *b = new Btn(label, [decide, key, target] {
                if (decide)
                    decide(key, target);
            }, look);
            // An item with key "k1" and the target "kassa" gives "obAssign_k1_kassa", so the name
            // is distinct per item and per choice.
            b->setObjectName(QStringLiteral("obAssign_") + item.key + QLatin1Char('_') + to);
            wrap->addWidget(b);
        }
        c->addWidget(buttons);
        _rows->addWidget(row);
    }
}

// ---- history ----

QWidget *obHistRow(const ObEntry &e, const QString &heading, const ObHistoryCard::Actions &actions)
{
    // Builds one history row without a parent; the caller takes it over. A non-empty heading opens
    // a new day above the row, and an empty one puts a thin rule there instead, so rows of one day
    // are divided by rules.
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("obHistRow"));
    QVBoxLayout *outer = columnOf(box);
    if (!heading.isEmpty()) {
        QLabel *h = textLabel(heading, Tl::Text::noteStrong.withColor(Tl::muted));
        h->setObjectName(QStringLiteral("obHistDay"));
        h->setContentsMargins(0, Tl::Gap::line, 0, Tl::Gap::tight);
        outer->addWidget(h);
    } else {
        outer->addWidget(new Rule);
    }
    auto *line = new QHBoxLayout;
    line->setContentsMargins(0, Tl::Gap::item, 0, Tl::Gap::item);
    line->setSpacing(Tl::Gap::line);
    QLabel *time = textLabel(hhmm(e.at), Tl::Text::caption.withColor(Tl::muted), {.align = Qt::AlignLeft | Qt::AlignTop});
    time->setFixedWidth(kTimeWidth);
    line->addWidget(time, 0, Qt::AlignTop);
    auto *middle = new QVBoxLayout;
    middle->setSpacing(Tl::Gap::hair);
    const QString emoji = ObWallet::emoji(e.wallet);
    middle->addWidget(textLabel(emoji + QLatin1Char(' ') + ObWallet::name(e.wallet), Tl::Text::caption.withColor(Tl::bronze)));
    middle->addWidget(textLabel(e.what, Tl::Text::label, {.wrap = true}));
    if (e.inTransit)
        middle->addWidget(textLabel(QStringLiteral("⏳ в пути до ") + (e.settle.isValid() ? e.settle.toString(QStringLiteral("dd.MM")) : QString()),
                                    Tl::Text::caption.withColor(Tl::amber)));
    if (!e.by.isEmpty())
        middle->addWidget(textLabel(e.by, Tl::Text::caption.withColor(Tl::muted)));
    // The links offered depend on the entry; when there are none, no empty line is added.
    const QList<ObHistLink> links = obHistLinks(e);
    if (!links.isEmpty()) {
        auto *row = new QHBoxLayout;
        row->setSpacing(Tl::Gap::line);
        for (const ObHistLink &l : links) {
            std::function<void()> tap;
            // A link without a target is the cancel link and hands over the whole entry, as the
            // cancel sheet needs its amount, text and ref. The others pass just the key and the
            // new wallet. Both capture copies, since the row outlives the reference e.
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
    QVBoxLayout *outer = columnOf(this);
    auto *card = new InfoCard(QStringLiteral("История"));
    // "all" comes first, followed by five wallets. Their keys are what setWallet receives and what
    // obHistory filters by.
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
    // Created without a label; rebuild writes the count of remaining entries and decides whether
    // the button is seen.
    _more = new Btn(QString(), [this] { showMore(); }, text);
    _more->setObjectName(QStringLiteral("obHistMore"));
    card->addWidget(_more);
    outer->addWidget(card);
}

void ObHistoryCard::setData(const ObState &state)
{
    // The whole state is kept, because a change of wallet and "Показать ещё" rebuild from it
    // without a new read. _wallet and _limit are not reset here, so a refresh keeps the filter and
    // the rows already opened.
    _state = state;
    rebuild();
}

void ObHistoryCard::setWallet(const QString &wallet)
{
    // Called by the chips and open to other callers, so the chip is selected first; a wallet set
    // from code then shows on the chips too.
    _chips->setSelected(wallet);
    if (wallet == _wallet)
        return;
    _wallet = wallet;
    // Another wallet starts again from its first rows instead of inheriting how far the previous
    // list was opened.
    _limit = kFirst;
    rebuild();
}

void ObHistoryCard::showMore()
{
    // The limit grows by a step and is not capped; mid in rebuild copes with a limit beyond the
    // end.
    _limit += kMore;
    rebuild();
}

int ObHistoryCard::shownRows() const { return _grid->count(); }

// Filters the entries by wallet, cuts them to the limit and gives the grid a function that makes
// the row at an index.
void ObHistoryCard::rebuild()
{
    const QList<ObEntry> all = obHistory(_state.entries, _wallet);
    _empty->setVisible(all.isEmpty());
    // mid stops at the end of the list, so a short history simply gives fewer rows.
    const QList<ObEntry> shown = all.mid(0, _limit);
    const QString today = _state.today;
    const Actions actions = _actions;
    // The function holds its own copies of the list, the date and the callbacks, so the grid may
    // call it after rebuild has returned.
    _grid->setCards(int(shown.size()), [shown, today, actions](int i) -> QWidget * {
        const ObEntry &e = shown.at(i);
        // A heading stands where the day differs from the row before: days 05, 05, 04 give
        // headings at 0 and 2. The i == 0 test must come first, as it keeps at(i - 1) from reading
        // index -1.
        const bool head = i == 0 || shown.at(i - 1).day != e.day;
        QString heading = head ? obDayHeading(e.day, today) : QString();
        if (head && heading.isEmpty())
            heading = QStringLiteral(" "); // a day that does not read still opens its group
        return obHistRow(e, heading, actions);
    });
    // With 50 entries and a limit of 20 the button offers 30. A limit past the end makes this
    // negative, and the button is hidden.
    const qsizetype left = all.size() - _limit;
    _more->setVisible(left > 0);
    if (left > 0)
        _more->setText(QStringLiteral("Показать ещё (") + QString::number(left) + QLatin1Char(')'));
}

// Asks for a reason and cancels one entry. It keeps only the entry's ref for the request; the
// amount and the text serve the subtitle.
ObCancelSheet::ObCancelSheet(const ObEntry &entry, QWidget *parent)
    : SheetForm(QStringLiteral("Отменить запись?"), QStringLiteral("Отменить запись"), parent)
{
    setObjectName(QStringLiteral("obCancelSheet"));
    setSubtitle(money(qAbs(entry.amount)) + QStringLiteral(" · ") + entry.what);
    setDanger(true);
    _reason = new FloatingField(QStringLiteral("Причина *"));
    _reason->setObjectName(QStringLiteral("obReason"));
    _reason->setPlaceholderText(QStringLiteral("Например: ошиблись суммой"));
    addField(_reason, QStringLiteral("reason"));
    // Copied out, because entry is a reference that need not live until the form is submitted.
    const QString ref = entry.ref;
    setOnSubmit([this, ref]() {
        // The ref and the reason are passed as parameters, not captured: a coroutine keeps its
        // parameters in its own frame, while the captures of this temporary lambda would be gone
        // after the first suspension. It also fixes the reason as it read when submitted.
        return [](QString ref, QString reason) -> QCoro::Task<std::optional<Refusal>> {
            // A refused reason ends here, before anything is sent.
            if (auto refused = obCancelCheck(reason))
                co_return refused;
            // An exception from the request is not caught here and travels through the task to
            // whoever awaits it; nullopt is reached only when the call returned normally.
            co_await postObCancel(ref, reason);
            co_return std::nullopt;
        }(ref, _reason->text());
    });
}

// ---- envelopes ----

ObEnvelopesCard::ObEnvelopesCard(Actions actions, QWidget *parent) : QWidget(parent), _actions(std::move(actions))
{
    setObjectName(QStringLiteral("obEnvelopes"));
    QVBoxLayout *outer = columnOf(this);
    _card = new InfoCard(QStringLiteral("Конверты"));
    _sum = textLabel(QString(), Tl::Text::label.withColor(Tl::muted));
    _sum->setObjectName(QStringLiteral("obEnvSum"));
    _card->setTrailing(_sum);
    // The link and the buttons copy the callback, so they do not reach back into the card when
    // tapped.
    auto open = _actions.open;
    // An empty name with direction 1 asks for a new envelope; the rows below pass their own name
    // instead.
    _card->setLink(obDrawable(QStringLiteral("＋ Новый конверт"), Tl::Text::note.font()), [open] {
        if (open)
            open(QString(), 1);
    });
    // Guarded, since the card may have no link widget to name.
    if (_card->link())
        _card->link()->setObjectName(QStringLiteral("obEnvNew"));
    _card->addWidget(hintLabel(QStringLiteral("Деньги остаются в своих кошельках — конверт только отмечает, что они "
                                              "уже заняты (аренда, налоги, зарплата).")));
    auto *rows = new QWidget;
    _rows = columnOf(rows, Tl::Gap::line);
    _card->addWidget(rows);
    outer->addWidget(_card);
}

void ObEnvelopesCard::setData(const ObState &state)
{
    // The total is worked out on each call, before the check that may skip the rows.
    qint64 sum = 0;
    for (const ObEnvelope &e : state.envelopes)
        sum += e.amount;
    _sum->setText(money(sum));
    // _built matters when the first state has no envelopes: it would equal the default _shown, and
    // the "Конвертов пока нет" note would never be added.
    if (_built && state.envelopes == _shown)
        return;
    _built = true;
    _shown = state.envelopes;
    clearLayout(_rows);
    if (state.envelopes.isEmpty()) {
        _rows->addWidget(new EmptyNote(QStringLiteral("Конвертов пока нет")));
        return;
    }
    for (const ObEnvelope &e : state.envelopes) {
        auto *row = new QWidget;
        row->setObjectName(QStringLiteral("obEnv_") + e.name);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(Tl::Gap::item);
        auto *left = new QVBoxLayout;
        left->setSpacing(Tl::Gap::tight);
        left->addWidget(textLabel(e.name, Tl::Text::label, {.wrap = true}));
        // Without a target there is neither bar nor caption, which also keeps the division below
        // away from zero.
        if (e.target > 0) {
            // Converted to double before dividing; 30 000 of 120 000 gives 0.25, where whole
            // numbers would give 0.
            left->addWidget(new Progress(double(e.amount) / double(e.target)));
            left->addWidget(textLabel(QStringLiteral("цель ") + money(e.target), Tl::Text::caption.withColor(Tl::muted)));
        }
        line->addLayout(left, 1);
        line->addWidget(textLabel(money(e.amount), Tl::Text::bodyBold));
        const auto open = _actions.open;
        const QString name = e.name;
        BtnLook look;
        look.clear = true;
        // Direction 1 puts money in, and -1 below takes it out; both open the same sheet under
        // this envelope's name.
        auto *put = new Btn(QStringLiteral("+"), [open, name] { if (open) open(name, 1); }, look);
        put->setToolTip(QStringLiteral("Положить"));
        put->setObjectName(QStringLiteral("obEnvPut_") + e.name);
        line->addWidget(put);
        // An envelope with nothing in it gets an empty function, so the button stays in its place
        // but has nothing to run.
        auto *take = new Btn(QStringLiteral("−"), e.amount > 0 ? std::function<void()>([open, name] {
            if (open)
                open(name, -1);
        }) : std::function<void()>(), look);
        take->setToolTip(QStringLiteral("Взять"));
        take->setObjectName(QStringLiteral("obEnvTake_") + e.name);
        line->addWidget(take);
        _rows->addWidget(row);
    }
}

namespace {

// Prepares the draft behind the sheet: the direction becomes exactly -1 or 1, with 0 counted as
// putting in, and each call makes a fresh client id.
ObEnvDraft envDraft(const QString &name, int direction)
{
    ObEnvDraft d;
    d.given = name;
    d.direction = direction < 0 ? -1 : 1;
    d.clientId = newClientId();
    return d;
}

} // namespace

// Serves both a new envelope and a move on an existing one. The base class is built before _draft
// exists, so the title comes from a draft of its own, made and thrown away; the client id that
// gets sent is the one in _draft.
ObEnvSheet::ObEnvSheet(const ObState &state, const QString &name, int direction, QWidget *parent)
    : SheetForm(obDrawable(obEnvTitle(envDraft(name, direction)), Tl::Text::sheetTitle.font()),
                QStringLiteral("Сохранить"), parent),
      _draft(envDraft(name, direction)), _envelopes(state.envelopes)
{
    setObjectName(QStringLiteral("obEnvSheet"));
    setSubmitKey(QStringLiteral("obEnvSubmit"));
    // A name and a target are asked for only when the envelope is new; for an existing one the
    // amount alone is left.
    if (_draft.isNew()) {
        auto *field = new FloatingField(QStringLiteral("Название *"));
        field->setObjectName(QStringLiteral("obEnvName"));
        field->setPlaceholderText(QStringLiteral("Например: Аренда, Налоги, Зарплата"));
        field->setMaxLength(60);
        // Each field writes its raw text into _draft as it changes, so send works from the draft
        // and needs no pointers to the fields.
        connect(field, &QLineEdit::textChanged, this, [this](const QString &t) { _draft.name = t; });
        addField(field, QStringLiteral("name"));
        addField(new FieldLabel(QStringLiteral("Цель — сколько нужно накопить")));
        MoneyField::Options o;
        o.fieldKey = QStringLiteral("obEnvTarget");
        auto *target = new MoneyField(o);
        connect(target, &MoneyField::changed, this, [this](const QString &t) { _draft.target = t; });
        addField(target, QStringLiteral("target"));
    }
    addField(new FieldLabel(_draft.isNew() ? QStringLiteral("Положить сразу") : QStringLiteral("Сумма *")));
    MoneyField::Options o;
    o.fieldKey = QStringLiteral("obEnvAmount");
    // The amount takes the focus when it is the first field of the form, not when the name stands
    // above it.
    o.autofocus = !_draft.isNew();
    auto *amount = new MoneyField(o);
    connect(amount, &MoneyField::changed, this, [this](const QString &t) { _draft.amount = t; });
    addField(amount, QStringLiteral("amount"));
    // Compared with the name passed in, so a new envelope, whose name is empty, gets no line about
    // its present sum.
    for (const ObEnvelope &e : _envelopes)
        if (e.name == name && !name.isEmpty())
            addField(hintLabel(QStringLiteral("Сейчас в конверте ") + money(e.amount), QStringLiteral("obEnvNow")));
    addField(hintLabel(QStringLiteral("Деньги остаются в своих кошельках — конверт только отмечает, что они уже заняты.")));
    setOnSubmit([this] { return send(); });
    // Asked after a lost answer: the envelopes behind show what was booked.
    setOnDoubt([] { orvoBankProvider().refresh(); });
}

QCoro::Task<std::optional<Refusal>> ObEnvSheet::send()
{
    // Checked against the envelopes as they were when the sheet opened; a refusal is returned
    // without sending anything.
    if (auto refused = obEnvCheck(_draft, _envelopes))
        co_return refused;
    QPointer<ObEnvSheet> self(this);
    // The request works from a copy, so typing while it is under way cannot change what is sent.
    const ObEnvDraft draft = _draft;
    co_await postObEnv(draft);
    // The sheet may be gone by the time the answer comes. When postObEnv throws, this line is not
    // reached and the draft keeps its id, so a repeated attempt carries the same one.
    if (self)
        _draft.clientId = newClientId(); // booked: the next move is another
    co_return std::nullopt;
}

// ---- stats ----

ObStatsGrid::ObStatsGrid(Actions actions, QWidget *parent) : QWidget(parent), _actions(std::move(actions))
{
    setObjectName(QStringLiteral("obStats"));
    _column = columnOf(this);
}

void ObStatsGrid::setData(const ObState &state)
{
    // The tiles are compared rather than the state, so a change that alters none of them leaves
    // the grid standing.
    const QList<ObStat> stats = obStats(state);
    if (_grid && stats == _shown)
        return;
    _shown = stats;
    // Deleting the old grid also takes it out of the column and removes its tiles; on the first
    // call there is none, and deleting null does nothing.
    delete _grid;
    _grid = new CardGrid(4, kStatMinWidth);
    // Matched to the stats by position: the order must follow obStats, and it may not return more
    // entries than there are keys.
    const QStringList keys{QStringLiteral("obSafe"), QStringLiteral("obEnvStat"), QStringLiteral("obMonthly"),
                           QStringLiteral("obLeftToPay")};
    for (int i = 0; i < stats.size(); ++i) {
        const ObStat &s = stats.at(i);
        MoneyStatOptions o;
        o.hint = s.note;
        o.tone = s.total ? StatTone::Total : StatTone::Plain;
        // The second and the third tile can be tapped, again by position, so reordering the stats
        // means changing these indexes too.
        if (i == 1)
            o.onTap = _actions.envelopes;
        if (i == 2)
            o.onTap = _actions.monthly;
        auto *tile = new MoneyStat(s.label, s.value, o);
        tile->setObjectName(keys.at(i));
        _grid->addCard(tile);
    }
    _column->addWidget(_grid);
}

// ---- feed ----

ObFeedCard::ObFeedCard(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("obFeed"));
    QVBoxLayout *outer = columnOf(this);
    _card = new InfoCard(QStringLiteral("Прямо сейчас"));
    _line = textLabel(QString(), Tl::Text::caption.withColor(Tl::muted), {.wrap = true});
    _line->setObjectName(QStringLiteral("obFeedLine"));
    _card->addWidget(_line);
    // The rows: the placeholder while the feed first loads, its failure with
    // a retry, and the mark when a later read of shown rows failed.
    _view = AsyncView::make<ObFeed>(
        &obFeedProvider(), [this](const ObFeed &feed) { return buildRows(feed); },
        [this](QWidget *, const ObFeed &feed) { fillRows(feed); });
    _view->setLook(AsyncView::Look::Line);
    _view->setErrorKey(QStringLiteral("obFeedError"));
    _card->addWidget(_view);
    outer->addWidget(_card);
    // The line says whether the rows keep up; a quiet failure announces
    // nothing, so it follows every read's end as well.
    obFeedProvider().watch(this, [this] { syncLine(); });
    connect(&obFeedProvider(), &ProviderBase::settled, this, [this] { syncLine(); });
    // Called once by hand, so the line is right from the start even if the provider already holds
    // a value or an error.
    syncLine();
}

QString ObFeedCard::stateLine() const { return _line->text(); }

// Picks the line from the provider's present state and can be called at any time. A missing value
// is handled first, since the later cases read the feed itself.
void ObFeedCard::syncLine()
{
    const Provider<ObFeed> &p = obFeedProvider();
    const auto &value = p.value();
    if (!value) {
        // Never loaded: not a quiet shift, a feed that did not come.
        _line->setText(p.hasError() ? QStringLiteral("лента не загрузилась") : QString());
        return;
    }
    // A closed shift outranks a failed read: the failure is not mentioned once the last feed says
    // the shift has ended.
    if (value->closed)
        _line->setText(QStringLiteral("смена закрыта"));
    else if (p.readFailed())
        _line->setText(QStringLiteral("оплаты и движения идущей смены — не обновилось"));
    else
        _line->setText(QStringLiteral("оплаты и движения идущей смены — обновляется само"));
}

// Sets _rows to the column of the new widget, so it has to run before fillRows is used for an
// update.
QWidget *ObFeedCard::buildRows(const ObFeed &feed)
{
    auto *rows = new QWidget;
    _rows = columnOf(rows, Tl::Gap::item);
    fillRows(feed);
    return rows;
}

void ObFeedCard::fillRows(const ObFeed &feed)
{
    // Old rows are cleared first, and the quiet hint with them, so payments arriving later do not
    // stand below it.
    clearLayout(_rows);
    if (feed.list.isEmpty()) {
        _rows->addWidget(hintLabel(QStringLiteral("Пока тихо — оплаты появятся здесь сразу, как пройдут."),
                                   QStringLiteral("obFeedQuiet")));
        return;
    }
    for (const ObFeedItem &i : feed.list) {
        auto *row = new QWidget;
        row->setObjectName(QStringLiteral("obFeedRow"));
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(Tl::Gap::line);
        QLabel *time = textLabel(hhmm(i.at), Tl::Text::caption.withColor(Tl::muted));
        time->setFixedWidth(kTimeWidth);
        line->addWidget(time, 0, Qt::AlignTop);
        auto *middle = new QVBoxLayout;
        middle->setSpacing(Tl::Gap::hair);
        middle->addWidget(textLabel(i.what, Tl::Text::label, {.wrap = true}));
        // The three known wallets get their own labels; for another value the text from the feed
        // is shown as it came.
        QString wallet = i.wallet;
        if (i.wallet == ObWallet::cash)
            wallet = QStringLiteral("💵 Наличные");
        else if (i.wallet == ObWallet::kaspi)
            wallet = QStringLiteral("🏦 Kaspi");
        else if (i.wallet == ObWallet::freedom)
            wallet = QStringLiteral("💳 Freedom");
        middle->addWidget(textLabel(wallet, Tl::Text::caption.withColor(Tl::muted)));
        line->addLayout(middle, 1);
        // Only a sum above zero gets the plus and the green; zero and below read red, with no sign
        // added here.
        const bool in = i.amount > 0;
        QLabel *sum = textLabel(in ? QStringLiteral("+ ") + money(i.amount) : money(i.amount),
                                Tl::Text::bodyBold.withColor(in ? Tl::green : Tl::red));
        sum->setObjectName(QStringLiteral("obFeedAmount"));
        line->addWidget(sum, 0, Qt::AlignTop);
        _rows->addWidget(row);
    }
}

// ---- sheets of the stats ----

QWidget *obEnvHistorySheet(const ObState &state)
{
    // Builds the sheet in two parts, the envelopes as they stand now and then their moves. The
    // result has no parent, so the caller owns it.
    qint64 sum = 0;
    for (const ObEnvelope &e : state.envelopes)
        sum += e.amount;
    auto *sheet = new ObListSheet(QStringLiteral("Конверты · история"), QStringLiteral("сейчас отложено ") + money(sum));
    sheet->setObjectName(QStringLiteral("obEnvHistory"));
    for (const ObEnvelope &e : state.envelopes)
        sheet->add(obLine(e.name, money(e.amount), Tl::text,
                          e.target > 0 ? QStringLiteral("цель ") + money(e.target) : QString()));
    // An empty label divides the envelopes from the moves.
    sheet->add(obLabel(QString()));
    if (state.envMoves.isEmpty()) {
        sheet->add(new EmptyNote(QStringLiteral("Пока пусто")));
        return sheet;
    }
    // A move shows its note, or who made it when the note is empty.
    for (const ObEnvMove &m : state.envMoves)
        sheet->add(obLine(m.env, obSigned(m.amount), obTone(m.amount),
                          ddmmHhmm(m.at) + QStringLiteral(" · ") + (m.note.isEmpty() ? m.by : m.note)));
    return sheet;
}

QWidget *obMonthlySheet(const ObState &state, std::function<void()> goPayments)
{
    // A reference is enough, because the sheet is filled completely before returning and no
    // callback keeps hold of the state.
    const ObMonthly &m = state.monthly;
    auto *sheet = new ObListSheet(QStringLiteral("Ежемесячные платежи · ") + obMonthOf(m.period),
                                  QStringLiteral("оплачено ") + money(m.paid) + QStringLiteral(" из ") + money(m.total)
                                      + QStringLiteral(" · осталось ") + money(m.left));
    sheet->setObjectName(QStringLiteral("obMonthlySheet"));
    sheet->add(obLabel(QStringLiteral("Оплаты этого месяца")));
    if (m.pays.isEmpty())
        sheet->add(hintLabel(QStringLiteral("В этом месяце ещё ничего не оплачено")));
    // A partial payment is marked after its title, so it is not taken for the full sum.
    for (const ObMonthlyPay &p : m.pays)
        sheet->add(obLine(p.partial ? p.title + QStringLiteral(" · часть") : p.title, money(p.amount), Tl::text,
                          p.date + QStringLiteral(" · ") + p.by));
    sheet->add(obLabel(QStringLiteral("Ещё не оплачено")));
    // Remembers whether an unpaid row was met, so "Всё оплачено" appears only when none was.
    bool any = false;
    for (const ObMonthlyRow &r : m.rows) {
        if (r.done)
            continue;
        any = true;
        // With 50 000 wanted and 20 000 paid the row shows 30 000, and the note tells of the 20
        // 000. With no wanted sum there is nothing to subtract from, so a muted text stands in its
        // place, while money already paid is still noted.
        sheet->add(obLine(r.title, r.want > 0 ? money(r.want - r.paid) : QStringLiteral("сумма не вписана"),
                          r.want > 0 ? Tl::text : Tl::muted,
                          r.paid > 0 ? QStringLiteral("внесено ") + money(r.paid) : QString()));
    }
    if (!any)
        sheet->add(textLabel(QStringLiteral("Всё оплачено ✓"), Tl::Text::label.withColor(Tl::green)));
    BtnLook text;
    text.text = true;
    // The callback is moved into the button, so goPayments must not be used after this line.
    auto *go = new Btn(QStringLiteral("Ежемесячные платежи →"), std::move(goPayments), text);
    go->setObjectName(QStringLiteral("obToPayments"));
    sheet->add(go);
    return sheet;
}
