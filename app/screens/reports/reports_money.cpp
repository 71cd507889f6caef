/*
 * Shows a period's money by payment channel and by what it went on, and lets the director's
 * withdrawals be booked, listed and cancelled. MoneyTab turns the chosen period and the clock into
 * a query string, and that string selects the report provider whose value build() lays out as two
 * cards. From the cards it opens OwnerOutSheet to book a withdrawal or, once the rows are loaded,
 * OwnerOutList to cancel one. Both get a callback that refreshes the provider of the query shown
 * at opening, so no total is adjusted by hand. An answer may arrive after a widget is gone, so
 * code that runs after a wait relies on QPointer and copied values.
 */
#include "screens/reports/reports_money.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/data/reports.h"
#include "core/data/reports_period.h"
#include "core/errors.h"
#include "core/formats.h"
#include "core/run_reported.h"
#include "core/theme.h"
#include "screens/reports/reports_finance.h"
#include "widgets/btn.h"
#include "widgets/cards.h"
#include "widgets/clear_layout.h"
#include "widgets/form_fields.h"
#include "widgets/money_field.h"
#include "widgets/page_blocks.h"
#include "widgets/page_tabs.h"
#include "widgets/responsive.h"
#include "widgets/sheet.h"
#include "widgets/small_views.h"
#include "widgets/text_style.h"
#include "widgets/time_pickers.h"
#include "widgets/toast.h"
#include "widgets/write_run.h"

namespace {

// The earliest day a withdrawal can carry; setDate() and the day picker share it, so the two agree
// on the range.
const QDate kFirstOwnerOutDay(2024, 1, 1);

// Four equal columns: the label, then in, out and left at the right.
QWidget *moneyColumns(const QList<QLabel *> &cells, const QString &key)
{
    auto *w = new QWidget;
    w->setObjectName(key);
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, Tl::Gap::tight, 0, Tl::Gap::tight);
    h->setSpacing(Tl::Gap::item);
    // Each row is a separate widget, so the columns line up from row to row only because every
    // cell ignores its text's width and has the same stretch.
    for (QLabel *c : cells) {
        // Equal columns whatever the texts; a wrapped label grows its row.
        QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        // The new policy replaces the label's own, and with it the height-for-width flag that word
        // wrap needs, so the flag is set again here.
        policy.setHeightForWidth(c->wordWrap());
        c->setSizePolicy(policy);
        h->addWidget(c, 1);
    }
    return w;
}

QLabel *moneyCell(const QString &text, const TextStyle &style)
{
    // Centred vertically as well, so the figures stay level with the middle of a label that wraps
    // to several lines.
    return textLabel(text, style, {.align = Qt::AlignRight | Qt::AlignVCenter});
}

QWidget *moneyRow(const QString &label, qint64 in, qint64 out, bool bold, const QString &key)
{
    const TextStyle base = Tl::Text::label;
    const TextStyle strong = base.withWeight(QFont::Bold);
    // What is left may be negative: 5000 in and 7000 out give -2000, drawn in red. A zero in or
    // out becomes a dash, while a zero rest is still written as money. Bold reaches the label and
    // the rest but not the in and out cells.
    const qint64 left = in - out;
    QList<QLabel *> cells{textLabel(label, bold ? strong : base, {.wrap = true})};
    cells << moneyCell(in == 0 ? QStringLiteral("—") : money(in), base.withColor(Tl::green));
    cells << moneyCell(out == 0 ? QStringLiteral("—") : money(out), base.withColor(Tl::red));
    auto *rest = moneyCell(money(left), (bold ? strong : base).withColor(left < 0 ? Tl::red : Tl::text));
    // The same name in every row; a lookup has to start from the row's own key to find the right
    // cell.
    rest->setObjectName(QStringLiteral("left"));
    cells << rest;
    return moneyColumns(cells, key);
}

// The line of a spending kind that opens something when tapped. Not a
// button: a button's palette would repaint the row's own colours.
class TapLine : public QWidget {
public:
    // The content becomes a child of this widget through the layout. onTap is called without a
    // check, so it must not be empty.
    TapLine(QWidget *content, std::function<void()> onTap) : _onTap(std::move(onTap))
    {
        auto *v = new QVBoxLayout(this);
        v->setContentsMargins(0, 0, 0, 0);
        v->addWidget(content);
        setCursor(Qt::PointingHandCursor);
        // Without a focus policy the widget would never get the keyboard focus, and
        // keyPressEvent() would have nothing to handle.
        setFocusPolicy(Qt::StrongFocus);
        setAccessibleName(QStringLiteral("Инкассация / расход директора"));
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // The tap counts on release and only inside the row, so sliding off before letting go
        // cancels it.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            _onTap();
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        // Return, the keypad's Enter and Space act as a tap; other keys go to the base class,
        // which leaves them for the parent widgets.
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)
            _onTap();
        else
            QWidget::keyPressEvent(event);
    }

private:
    std::function<void()> _onTap;
};

QCoro::Task<> moneyFormRun(QWidget *context, QWidget *form, std::function<void()> after)
{
    // Waits for the form and drops its bool result, which gives callers a task without a value to
    // pass to runReported().
    QCoro::Task<bool> shown = runForm(context, form, std::move(after));
    co_await std::move(shown);
}

QLabel *heading(const QString &text) { return textLabel(text, Tl::Text::title, {.wrap = true}); }

} // namespace

MoneyTab::MoneyTab(QWidget *parent)
    : PeriodChipsTab(QStringLiteral("moneyTab"), Reports::moneyPeriods(), QStringLiteral("month"),
                     QStringLiteral("mp"), parent)
{
    // This can't be done in the base constructor: periodView() is pure virtual there, and this
    // class's override takes effect only once the base part is built.
    setPeriod(period());
}

// The one clock of the tab: both the report's range and the last day allowed in the withdrawal
// form come from it.
QDateTime MoneyTab::now() const { return clockNow(); }

// Worked out anew from the clock on each call, so a caller that needs the same range later has to
// keep the result.
MoneyRange MoneyTab::range() const { return Reports::moneyRange(period(), now()); }

QString MoneyTab::query() const
{
    // The string doubles as the provider's key. openOwnerOut() and showOwnerOuts() store it before
    // they open anything, so that a later change of period doesn't redirect their refresh.
    const MoneyRange r = range();
    return Reports::rangeQuery(r.from, r.to);
}

AsyncView *MoneyTab::periodView()
{
    auto *view = financeLoading<MoneyReport>(&moneyReportProvider(query()), [this](const MoneyReport &r) { return build(r); });
    view->setErrorKey(QStringLiteral("moneyError"));
    return view;
}

QWidget *MoneyTab::build(const MoneyReport &r)
{
    // This local hides the function money() for the rest of the method, which is why amounts below
    // are formatted with ::money().
    auto *money = new InfoCard(QStringLiteral("Деньги клуба"));
    money->setObjectName(QStringLiteral("moneyCard"));
    auto *caption = mutedText(Reports::moneyCaption(range(), r), false);
    caption->setObjectName(QStringLiteral("moneyCaption"));
    money->setTrailing(caption);
    money->setLink(QStringLiteral("+ Инкассация / расход"), [this] { openOwnerOut(); });
    if (money->link())
        money->link()->setObjectName(QStringLiteral("ownerOutAdd"));
    const TextStyle head = Tl::Text::mutedNote;
    money->addWidget(moneyColumns({textLabel(QStringLiteral("Способ"), head), moneyCell(QStringLiteral("Пришло"), head),
                                   moneyCell(QStringLiteral("Ушло"), head), moneyCell(QStringLiteral("Осталось"), head)},
                                  QStringLiteral("moneyHead")));
    // All four channels get a row even when nothing moved, so the table keeps its shape between
    // periods. The total row below takes its figures from the report rather than adding up these
    // rows.
    for (const QString &key : {ReportChannel::cash, ReportChannel::bank, ReportChannel::pos, ReportChannel::freedom})
        money->addWidget(moneyRow(Reports::channelName(key), r.incOf(key), r.outOf(key), false, QStringLiteral("money_") + key));
    money->addWidget(hRule());
    money->addWidget(moneyRow(QStringLiteral("Итого"), r.incTotal(), r.outTotal(), true, QStringLiteral("moneyTotal")));
    auto *about = mutedText(QStringLiteral("Пришло — все оплаты гостей за смены периода (день — по дате открытия смены). "
                                           "Ушло — оплаты директора и всё взятое из кассы."));
    about->setContentsMargins(0, Tl::Gap::item, 0, 0);
    money->addWidget(about);

    auto *spent = new InfoCard(QStringLiteral("На что ушло"));
    spent->setObjectName(QStringLiteral("spentCard"));
    const QList<QPair<QString, QString>> kinds{{QStringLiteral("Ежемесячные платежи"), MoneyKind::monthly},
                                               {QStringLiteral("Закуп у поставщиков"), MoneyKind::invoices},
                                               {QStringLiteral("Зарплата сотрудникам"), MoneyKind::wages},
                                               {QStringLiteral("Расходы кассы"), MoneyKind::expenses},
                                               {QStringLiteral("Взято из кассы"), MoneyKind::fromCash},
                                               {QStringLiteral("Возвраты гостям"), MoneyKind::refunds},
                                               {QStringLiteral("Инкассация / расход директора"), MoneyKind::owner}};
    for (const auto &[label, kind] : kinds) {
        const ChannelAmounts channels = r.spentOf(kind);
        // Reduces the kind's channels to one amount; a kind that comes to zero gets no row, and
        // the split by channel goes into the row's note.
        const qint64 sum = Reports::sum(channels);
        if (sum == 0)
            continue;
        auto *row = new InfoRow(label, ::money(sum), Reports::spentNote(channels), Tl::red);
        row->setObjectName(QStringLiteral("spent_") + kind);
        if (kind == MoneyKind::owner) {
            // Copied out of the report because the tap comes long after build() has returned, when
            // the reference r may no longer be valid. The list thus covers the dates of the report
            // on screen, not a range computed at the time of the tap.
            const QString from = r.from, to = r.to;
            auto *tap = new TapLine(row, [this, from, to] { openOwnerOuts(from, to); });
            tap->setObjectName(QStringLiteral("ownerOutList"));
            spent->addWidget(tap);
        } else {
            spent->addWidget(row);
        }
    }
    // Decided by the report's total, not by whether the loop above added a row.
    if (r.outTotal() == 0) {
        auto *none = mutedText(QStringLiteral("За период ничего не ушло"));
        none->setObjectName(QStringLiteral("nothingSpent"));
        spent->addWidget(none);
    }
    auto *nowHead = heading(QStringLiteral("Сейчас"));
    nowHead->setContentsMargins(0, Tl::Gap::card, 0, 0);
    spent->addWidget(nowHead);
    // Names the row and places it in one step. The keys are read as Latin-1, so they should stay
    // plain ASCII.
    auto add = [spent](QWidget *w, const char *key) {
        w->setObjectName(QLatin1String(key));
        spent->addWidget(w);
    };
    // The note has two forms: with 3 items lacking a purchase price it gives that count, and with
    // none it gives the stock's value at sale prices. The count comes first because such items
    // make the cost figure incomplete.
    add(new InfoRow(QStringLiteral("Склад по себестоимости"), ::money(r.stockCost),
                    r.noCost > 0 ? QString::number(r.noCost) + QStringLiteral(" поз. без закупочной цены")
                                 : QStringLiteral("по цене продажи ") + ::money(r.stockSale)),
        "nowStock");
    if (r.laterCount > 0)
        add(new InfoRow(QStringLiteral("Должны поставщикам"), ::money(r.laterTotal),
                        QStringLiteral("оплатить позже · ") + QString::number(r.laterCount) + QStringLiteral(" квит."), Tl::red),
            "nowLater");
    // Shown even at zero, unlike the supplier debts above, but red only when something is owed;
    // nullopt leaves the row its default colour.
    add(new InfoRow(QStringLiteral("Неоплаченные счета"), ::money(r.redTotal), QString::number(r.redCount) + QStringLiteral(" чел."),
                    r.redTotal > 0 ? std::optional<QColor>(Tl::red) : std::nullopt),
        "nowRed");
    add(new InfoRow(QStringLiteral("Открытые счета"), ::money(r.tabsTotal), QString::number(r.tabsCount) + QStringLiteral(" шт.")),
        "nowTabs");
    if (r.deposits > 0)
        add(new InfoRow(QStringLiteral("Депозиты гостей на руках"), ::money(r.deposits), QStringLiteral("в кассе, ещё не выручка")),
            "nowDeposits");
    return new Wrap2(money, spent);
}

void MoneyTab::openOwnerOut()
{
    // Captured by value in the callback below, which holds no pointer to the tab and so doesn't
    // depend on the tab still existing.
    const QString shown = query();
    auto *form = new OwnerOutSheet(Reports::clubToday(now()), this);
    // Only the period shown when the form opened is read again.
    runReported(moneyFormRun(this, form, [shown] { moneyReportProvider(shown).refresh(); }),
                QStringLiteral("owner-out form"));
}

void MoneyTab::openOwnerOuts(const QString &from, const QString &to)
{
    // The arguments may be references into the tapped row's handler; showOwnerOuts() takes them by
    // value, so its coroutine has its own strings.
    runReported(showOwnerOuts(from, to), QStringLiteral("owner-out list"));
}

QCoro::Task<> MoneyTab::showOwnerOuts(QString from, QString to)
{
    const QString shown = query();
    // load and make are locals of this coroutine and stay alive in its frame until the await at
    // the end is over.
    const std::function<QCoro::Task<OwnerOuts>()> load = [from, to] { return loadOwnerOuts(from, to); };
    // The list is built after the load, when the tab may be gone. The pointer is then null, and
    // OwnerOutList shows its messages on itself instead.
    const QPointer<MoneyTab> self(this);
    const auto make = [from, to, self, shown](OwnerOuts outs) -> QWidget * {
        return new OwnerOutList(from, to, outs, self, [shown] { moneyReportProvider(shown).refresh(); });
    };
    // One list at a time: a second tap while it loads opens nothing.
    Press press(this, QStringLiteral("ownerOuts"));
    // The press is moved into loadForm(), so how long it blocks a second tap is decided there and
    // not by this scope.
    co_await loadForm(this, std::move(press), load, make);
}

// ---------------------------------------------------------------------------

OwnerOutSheet::OwnerOutSheet(const QDate &today, QWidget *toastOn, QWidget *parent)
    : SheetForm(QStringLiteral("Инкассация / расход директора"), QStringLiteral("Записать"), parent), _today(today),
      _toastOn(toastOn)
{
    setObjectName(QStringLiteral("ownerOutSheet"));
    setSubtitle(QStringLiteral("Деньги сняли или потратили не из кассы — уменьшится только у директора"));
    setSubmitKey(QStringLiteral("ownerOutSubmit"));
    // Made once per form, not per submit: if a post throws, send() never reaches the line that
    // renews the id, and the next try goes out with the same one.
    _draft.clientId = newClientId();

    addField(new FieldLabel(QStringLiteral("Сумма *")));
    MoneyField::Options amountLook;
    amountLook.autofocus = true;
    amountLook.fieldKey = QStringLiteral("ooAmount");
    auto *amount = new MoneyField(amountLook);
    // send() reads nothing but _draft, so every input has to write its changes there; a new field
    // needs such a connection too.
    connect(amount, &MoneyField::changed, this, [this](const QString &t) { _draft.amount = t; });
    addField(amount, QStringLiteral("amount"));

    auto *from = new QComboBox;
    from->setObjectName(QStringLiteral("ooMethod"));
    for (const QString &key : {ReportChannel::cash, ReportChannel::bank, ReportChannel::pos, ReportChannel::freedom})
        from->addItem(Reports::channelName(key), key);
    // activated comes from a choice by the user, not from filling the box. Until then the draft
    // keeps its initial method, which has to match the first item, cash.
    connect(from, &QComboBox::activated, this, [this, from](int i) { _draft.method = from->itemData(i).toString(); });
    addField(labelledField(QStringLiteral("Откуда"), from));

    BtnLook dateLook;
    dateLook.icon = QStringLiteral("calendar_today");
    // Created without text because setDate() writes the caption; the button must therefore exist
    // before setDate() is first called.
    _date = new Btn(QString(), [this] { runReported(pickDay(), QStringLiteral("owner-out day")); }, dateLook);
    _date->setObjectName(QStringLiteral("ooDate"));
    addField(_date);
    setDate(today);

    auto *note = new FloatingField(QStringLiteral("На что / куда *"));
    note->setObjectName(QStringLiteral("ooNote"));
    note->setMaxLength(200);
    note->setPlaceholderText(QStringLiteral("Например: сдал в банк, ремонт, личные"));
    connect(note, &QLineEdit::textChanged, this, [this](const QString &t) { _draft.note = t; });
    addField(note, QStringLiteral("note"));

    addField(hintLabel(QStringLiteral("Касса смены не меняется. Если взяли наличные из кассы — это делает кассир кнопкой "
                                      "«Взял директор».")));
    setOnSubmit([this] { return send(); });
}

void OwnerOutSheet::setDate(const QDate &day)
{
    // Days outside the range move to its nearest end: 31.12.2023 becomes 01.01.2024, and a day
    // after _today becomes _today. The caption is built from the stored date, so it shows what
    // will be sent.
    _draft.date = clampDate(day, kFirstOwnerOutDay, _today);
    _date->setText(QStringLiteral("Дата: ") + _draft.date.toString(QStringLiteral("dd.MM.yyyy")));
}

QCoro::Task<> OwnerOutSheet::pickDay()
{
    // The same limits as in setDate(), so a day that can be picked is not shifted afterwards.
    const DateBounds bounds{kFirstOwnerOutDay, _today};
    return pickDateInto(this, QStringLiteral("Дата"), _draft.date, bounds, [this](QDate d) { setDate(d); });
}

QCoro::Task<std::optional<Refusal>> OwnerOutSheet::send()
{
    // A draft that fails the check returns its refusal before anything is posted, and keeps its
    // clientId.
    if (auto refused = ownerOutCheck(_draft))
        co_return refused;
    const QPointer<OwnerOutSheet> self(this);
    // Copied to a local because the sheet, and its members with it, may be destroyed during the
    // wait, while the toast should still appear.
    const QPointer<QWidget> toastOn = _toastOn;
    const OwnerOutDraft draft = _draft;
    // The same clientId on a repeat after a lost answer: booked once, and
    // the toast names what was booked, not what the form holds now.
    const std::optional<qint64> booked = co_await postOwnerOut(draft);
    // The booking went through, so another entry from the same sheet needs a new id or it would
    // count as a repeat of this one.
    if (self)
        _draft.clientId = newClientId();
    // The amount is optional in the answer; without it the toast confirms the booking and names no
    // sum.
    sayOn(toastOn, booked ? QStringLiteral("Записано: ") + money(*booked) : QStringLiteral("Записано"));
    co_return std::nullopt;
}

// ---------------------------------------------------------------------------

OwnerOutList::OwnerOutList(const QString &from, const QString &to, const OwnerOuts &outs, QWidget *toastOn,
                           std::function<void()> onChanged, QWidget *parent)
    : QWidget(parent), _toastOn(toastOn), _onChanged(std::move(onChanged))
{
    setObjectName(QStringLiteral("ownerOuts"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto *inner = new QWidget;
    inner->setAutoFillBackground(false);
    auto *v = new QVBoxLayout(inner);
    v->setContentsMargins(Tl::Gap::tabs, Tl::Gap::tabs, Tl::Gap::tabs, Tl::Gap::tabs);
    v->setSpacing(Tl::Gap::item);
    v->addWidget(textLabel(QStringLiteral("Инкассация / расход директора"), Tl::Text::sheetTitle,
                           {.wrap = true, .align = Qt::AlignHCenter}));
    v->addWidget(textLabel(Reports::date(from) + QStringLiteral(" — ") + Reports::date(to), Tl::Text::mutedLabel,
                           {.align = Qt::AlignHCenter}));
    // With no rows the note stands alone, since both loops below then add nothing.
    if (outs.rows.isEmpty()) {
        auto *none = new EmptyNote(QStringLiteral("Записей нет"));
        none->setObjectName(QStringLiteral("ownerOutsNone"));
        v->addWidget(none);
    }
    for (const OwnerOut &o : outs.rows) {
        // Cancelled entries stay in the list, marked in the note and faded, but get no cancel
        // button further down.
        QString note = o.methodLabel + QStringLiteral(" · ") + o.by;
        if (o.cancelled)
            note += QStringLiteral(" · отменена");
        auto *row = new InfoRow(Reports::date(o.date) + QStringLiteral(" · ") + o.note, money(o.amount), note);
        row->setObjectName(QStringLiteral("ownerOut_") + o.id);
        if (o.cancelled) {
            auto *fade = new QGraphicsOpacityEffect(row);
            fade->setOpacity(0.45);
            // The row takes ownership of the effect. An effect serves one widget at a time, so
            // each row needs its own.
            row->setGraphicsEffect(fade);
        }
        v->addWidget(row);
    }
    BtnLook red;
    red.text = true;
    red.color = Tl::red;
    // A second pass puts the buttons together below all the rows. Each one repeats the note and
    // the amount, as it no longer stands next to its entry.
    for (const OwnerOut &o : outs.rows) {
        if (o.cancelled)
            continue;
        auto *cancel = new Btn(QStringLiteral("Отменить: ") + o.note + QLatin1Char(' ') + money(o.amount), {}, red);
        cancel->setObjectName(QStringLiteral("ownerOutCancel_") + o.id);
        // Set after construction because the handler needs the button's own pointer. Inside the
        // lambda the name cancel means that button, so the method is reached through this->. The
        // entry is copied, as outs does not outlive the constructor's caller for certain.
        cancel->setOnPressed([this, o, cancel] { this->cancel(o, cancel); });
        v->addWidget(cancel, 0, Qt::AlignLeft);
    }
    v->addStretch(1);
    scroll->setWidget(inner);
    outer->addWidget(scroll);
    // Measured after the content is complete, since the hints come from its layout. The list asks
    // for as much room as it needs up to 480 by 560: a content height of 900 gives 560, and the
    // rest is scrolled.
    setMinimumWidth(std::min(480, inner->sizeHint().width()));
    setMinimumHeight(std::min(560, inner->sizeHint().height() + Tl::Gap::block));
}

void OwnerOutList::cancel(const OwnerOut &out, Btn *button)
{
    const QPointer<QWidget> self(this);
    const QPointer<Btn> pressed(button);
    WriteReport report;
    report.done = QStringLiteral("Запись отменена");
    // The callback is copied from the member so that the refresh runs even if the list has been
    // closed meanwhile; self guards only the closing. The refresh comes first because finishing
    // the host may destroy this list.
    report.after = [self, onChanged = _onChanged] {
        if (onChanged)
            onChanged();
        if (self)
            if (SheetHost *host = SheetHost::of(self))
                host->finish(true);
    };
    // One post a tap: the button is off until the back end answered.
    startWrite(_toastOn ? _toastOn.data() : this, pressed.data(), [id = out.id] { return postOwnerOutCancel(id); },
               report);
}
