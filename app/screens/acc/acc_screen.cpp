/*
 * Builds the bookkeeping section: a month switch, the chosen month's cards and the form for the
 * split's settings. AccScreen turns its month into a period, which picks the provider; an
 * AsyncView over that provider creates an AccBody or hands it new data, and the body rebuilds its
 * cards and day lines. A tap on a line travels back through a callback to the screen, which opens
 * the day sheet. The settings sit outside the body, so rebuilding the cards leaves typed text
 * alone. A change of _month must be followed by showMonth, which brings the rest into step.
 */
#include "screens/acc/acc_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "core/formats.h"
#include "core/theme.h"
#include "screens/acc/acc_dist.h"
#include "screens/section.h"
#include "widgets/async_view.h"
#include "widgets/btn.h"
#include "widgets/cards.h"
#include "widgets/clear_layout.h"
#include "widgets/digit_limit.h"
#include "widgets/form_fields.h"
#include "widgets/kit_paint.h"
#include "widgets/money_field.h"
#include "widgets/month_switch.h"
#include "widgets/page_blocks.h"
#include "widgets/responsive.h"
#include "widgets/sheet.h"
#include "widgets/small_views.h"
#include "widgets/text_style.h"
#include "widgets/tiles.h"
#include "widgets/tl_card.h"
#include "widgets/wrap_layout.h"
#include "widgets/write_run.h"

// Runs during static initialisation, before main, so the section is registered without a call from
// elsewhere. The factory ignores its arguments: the page takes nothing from its caller.
static SectionRegistration registration(QStringLiteral("acc"),
                                        [](const Section &, const QString &, GoFn) { return new AccScreen; });

namespace {

constexpr int kTileWidth = 170;
constexpr int kTilesPerRow = 5;
constexpr int kFieldWidth = 260;

// Amber leaves the switch and shares the final return, which also covers a value outside the enum.
// With no default label, a compiler can warn when a new tone is left out.
QColor toneColor(Acc::Tone tone)
{
    switch (tone) {
    case Acc::Tone::Green:
        return Tl::green;
    case Acc::Tone::Grey:
        return Tl::muted;
    case Acc::Tone::Amber:
        break;
    }
    return Tl::amber;
}

// The day's status: its word in its colour on a faint tint of it.
class StatusPill : public QLabel {
public:
    explicit StatusPill(const QString &status) : QLabel(Acc::statusWord(status)), _color(toneColor(Acc::statusTone(status)))
    {
        setObjectName(QStringLiteral("accStatus"));
        setTextStyle(this, Tl::Text::captionStrong.withColor(_color));
        setContentsMargins(Tl::Gap::item, Tl::Gap::hair, Tl::Gap::item, Tl::Gap::hair);
        setAlignment(Qt::AlignCenter);
        // Fixed in both directions, so a layout cannot stretch the pill beyond its text and
        // margins.
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Tl::alpha(_color, 36));
        // A radius of half the height makes the ends full half circles: a pill 24 high gets a
        // radius of 12.
        p.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        // The painter must be closed before QLabel opens its own, as a widget takes one active
        // painter at a time. The tint goes first so that the word lands on top of it.
        p.end();
        QLabel::paintEvent(event);
    }

private:
    QColor _color;
};

// Pairs each part with the stretch at the same index. value() gives 0 past the end of the list, so
// a shorter stretch list leaves the remaining parts unstretched.
QWidget *row(const QList<QWidget *> &parts, const QList<int> &stretch)
{
    auto *w = new QWidget;
    auto *h = plainRow(w, Tl::Gap::line);
    for (qsizetype i = 0; i < parts.size(); ++i)
        h->addWidget(parts.at(i), stretch.value(i));
    return w;
}

QLabel *grey(const QString &text, bool wrap = true)
{
    return textLabel(text, Tl::Text::mutedNote, {.wrap = wrap});
}

// An empty note leaves the subtitle unset, which is how the card for a first, still absent split
// is made.
TitledCard *card(const QString &title, const QString &note)
{
    auto *c = new InfoCard(title);
    if (!note.isEmpty())
        c->setSubtitle(note);
    return c;
}

} // namespace

// ---------------------------------------------------------------------------

AccDayLine::AccDayLine(const AccDay &day, std::function<void()> onTap, QWidget *parent)
    : QWidget(parent), _onTap(std::move(onTap))
{
    // Both arrangements are built here once, and place() later only switches which one is visible.
    // A change in the day's data therefore needs a new line, which AccBody::setData creates.
    setObjectName(QStringLiteral("accDay_") + day.date);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    // A day not split yet shows a dash, so it cannot be mistaken for a split that gave 0.
    const QString split = day.rec ? money(day.rec->allocated) : QStringLiteral("—");
    const QString owner = day.rec ? money(day.rec->owner) : QStringLiteral("—");
    QStringList names;
    for (const AccShift &s : day.shifts)
        names << s.name;

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, Tl::Gap::item, 0, Tl::Gap::item);
    outer->setSpacing(0);

    auto *dayWide = textLabel(Acc::day(day.date), Tl::Text::bodyStrong);
    dayWide->setFixedWidth(Tl::accDayColumn);
    auto *namesLabel = textLabel(names.join(QStringLiteral(" + ")), Tl::Text::mutedNote);
    auto *income = textLabel(money(day.income), Tl::Text::bodyStrong, {.align = Qt::AlignRight | Qt::AlignVCenter});
    income->setMinimumWidth(Tl::accIncomeColumn);
    auto *splitLabel = textLabel(split, Tl::Text::mutedLabel, {.align = Qt::AlignRight | Qt::AlignVCenter});
    splitLabel->setMinimumWidth(Tl::accShareColumn);
    auto *ownerLabel = textLabel(owner, Tl::Text::label, {.align = Qt::AlignRight | Qt::AlignVCenter});
    ownerLabel->setMinimumWidth(Tl::accShareColumn);
    // The box has the fixed column width and the pill keeps its own size at the right edge, so the
    // columns before it line up from row to row whatever the status word's length.
    auto *pillBox = new QWidget;
    auto *pillRow = new QHBoxLayout(pillBox);
    pillRow->setContentsMargins(0, 0, 0, 0);
    pillRow->addStretch(1);
    pillRow->addWidget(new StatusPill(day.status));
    pillBox->setFixedWidth(Tl::accStatusColumn);
    // Only the names stretch; they take the spare width and push the money columns to the right.
    _wide = row({dayWide, namesLabel, income, splitLabel, ownerLabel, pillBox}, {0, 1, 0, 0, 0, 0});
    _wide->setObjectName(QStringLiteral("accDayWide"));

    // A local named money would hide the money() function called just below.
    auto *money2 = new QWidget;
    auto *mcol = plainColumn(money2, Tl::Gap::hair);
    mcol->addWidget(textLabel(money(day.income), Tl::Text::bodyStrong));
    mcol->addWidget(grey(QStringLiteral("отложено ") + split + QStringLiteral(" · себе ") + owner));
    auto *dayNarrow = textLabel(Acc::day(day.date), Tl::Text::bodyStrong);
    dayNarrow->setFixedWidth(Tl::accDayColumnNarrow);
    _narrow = row({dayNarrow, money2, new StatusPill(day.status)}, {0, 1, 0});
    _narrow->setObjectName(QStringLiteral("accDayNarrow"));

    outer->addWidget(_wide);
    outer->addWidget(_narrow);
    // Starts narrow, in agreement with _wideShown being false; the first resize corrects it if
    // there is room.
    _wide->hide();
}

// Returns early only if the remembered form and the real visibility agree. For wide = true that
// means _wideShown is true and _wide is not hidden; otherwise both children are set again.
// isHidden() is used because isVisible() is also false while a parent is hidden.
void AccDayLine::place(int width)
{
    const bool wide = width >= Acc::dayLineWide;
    if (wide == _wideShown && (_wide->isHidden() != wide))
        return;
    _wideShown = wide;
    _wide->setVisible(wide);
    _narrow->setVisible(!wide);
}

void AccDayLine::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place(width());
}

// Acts on release, and only inside the line, so dragging off before letting go cancels the tap. An
// empty callback is allowed and does nothing.
void AccDayLine::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onTap)
        _onTap();
}

// The hover fill relies on WA_Hover, set in the constructor, which repaints the line as the
// pointer enters and leaves. The rule along the top edge separates it from the line above.
void AccDayLine::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(Tl::outline);
    p.drawLine(0, 0, width(), 0);
    if (underMouse())
        p.fillRect(rect(), Tl::pressHighlight);
}

// ---------------------------------------------------------------------------

AccBody::AccBody(std::function<void(const AccDay &)> openDay, QWidget *parent)
    : QWidget(parent), _openDay(std::move(openDay))
{
    setObjectName(QStringLiteral("accBody"));
    _column = plainColumn(this, Tl::Gap::block);
}

// Serves the first fill and each later one: the column is emptied and rebuilt from m, so no child
// widget may be remembered across calls. With the split disabled, one card is left and nothing
// else is built; a bank not yet started only adds a warning above the usual cards.
void AccBody::setData(const AccMonth &m)
{
    clearLayout(_column);
    if (!m.enabled) {
        auto *off = new TlCard(new EmptyNote(QStringLiteral("Приход по суткам сейчас не делится. Включить — Настройки → 1С."),
                                             QStringLiteral("1С выключен")));
        off->setObjectName(QStringLiteral("accOff"));
        _column->addWidget(off);
        return;
    }
    if (!m.bankStarted) {
        auto *bank = new TlCard(textLabel(
            QStringLiteral("Orvo Bank ещё не начат — 1С считает, как делить приход, но в конверты не кладёт. "
                           "Начните учёт в Orvo Bank."),
            Tl::Text::label.withColor(Tl::amber), {.wrap = true}));
        bank->setObjectName(QStringLiteral("accNoBank"));
        _column->addWidget(bank);
    }

    // Today and the last split.
    auto *today = card(QStringLiteral("Сейчас · ") + Acc::day(m.todayDate), QStringLiteral("делится после каждой смены"));
    today->setObjectName(QStringLiteral("accToday"));
    // The preview is nested under the shifts, so a day with no shifts shows none even if m.preview
    // is set.
    if (m.todayShifts.isEmpty()) {
        today->addWidget(grey(QStringLiteral("Смен за эти сутки ещё нет.")));
    } else {
        auto *chips = new QWidget;
        auto *wrap = new WrapLayout(Tl::Gap::item, Tl::Gap::item);
        chips->setLayout(wrap);
        for (const AccShift &s : m.todayShifts) {
            auto *chip = textLabel(s.name + QStringLiteral(" · ") + money(s.income)
                                       + (s.closed ? QStringLiteral(" ✓") : QStringLiteral(" · идёт")),
                                   Tl::Text::labelMedium);
            chip->setContentsMargins(Tl::Gap::line, Tl::Gap::tight, Tl::Gap::line, Tl::Gap::tight);
            // A label does not paint its background by default; without this the Window colour set
            // below would not show.
            chip->setAutoFillBackground(true);
            QPalette pal = chip->palette();
            pal.setColor(QPalette::Window, Tl::field);
            chip->setPalette(pal);
            wrap->addWidget(chip);
        }
        today->addWidget(chips);
        if (m.preview) {
            today->addWidget(grey(QStringLiteral("Если бы смена закрылась сейчас, разделилось бы так:")));
            today->addWidget(new AccDistView(*m.preview, true));
        }
    }
    TitledCard *last;
    if (!m.last) {
        last = card(QStringLiteral("Распределение"), {});
        last->addWidget(grey(QStringLiteral("Первое распределение появится, когда закроется смена. "
                                            "Делится само — нажимать ничего не нужно.")));
    } else {
        last = card(QStringLiteral("Разделено за ") + Acc::day(m.lastDate), QStringLiteral("само, после каждой смены"));
        last->addWidget(new AccDistView(*m.last, false));
        last->addWidget(grey(QStringLiteral("Отложенное лежит в конвертах Orvo Bank и само освобождается, когда "
                                            "платёж оплачен.")));
    }
    // Named after the branches, so the card is found under the same name whether or not a split
    // exists.
    last->setObjectName(QStringLiteral("accLast"));
    _column->addWidget(new Wrap2(today, last));

    // The month's tiles.
    auto *tiles = new CardGrid(kTilesPerRow, kTileWidth);
    tiles->setObjectName(QStringLiteral("accTiles"));
    // Captures the grid pointer by value; key becomes the tile's object name.
    auto tile = [tiles](const QString &label, qint64 amount, const QString &hint, const QString &key) {
        MoneyStatOptions o;
        o.hint = hint;
        auto *t = new MoneyStat(label, amount, o);
        t->setObjectName(key);
        tiles->addCard(t);
    };
    tile(QStringLiteral("Приход"), m.incomeTotal, QString::number(m.days.size()) + QStringLiteral(" сут."),
         QStringLiteral("accIncome"));
    tile(QStringLiteral("Расходы"), m.expTotal, QStringLiteral("касса, поставщики, платежи, зарплата"),
         QStringLiteral("accExpenses"));
    tile(QStringLiteral("На себя"), m.ownerSelf, Acc::ownerNote(m), QStringLiteral("accSelf"));
    tile(QStringLiteral("Чистыми"), m.net, QStringLiteral("приход − расходы − взял директор"), QStringLiteral("accNet"));
    tile(QStringLiteral("Отложено (1С)"), m.allocated,
         QStringLiteral("за ") + QString::number(m.distributedDays) + QStringLiteral(" сут. · себе по плану ")
             + money(m.distributedOwner),
         QStringLiteral("accAllocated"));
    _column->addWidget(tiles);

    // Income and expenses.
    auto *income = card(QStringLiteral("Приход"), money(m.incomeTotal));
    income->setObjectName(QStringLiteral("accIncomeCard"));
    income->addWidget(new FieldLabel(QStringLiteral("По способу")));
    for (const auto &[key, amount] : m.byMethod)
        if (amount > 0)
            income->addWidget(new InfoRow(Acc::channelLabel(key), money(amount)));
    // One positive figure is enough to show both rows, so a month with time 80 000 and bar 0 still
    // lists the bar at 0. The list by method above drops its zero rows instead.
    if (m.incomeTime > 0 || m.incomeBar > 0) {
        income->addWidget(new FieldLabel(QStringLiteral("По виду")));
        income->addWidget(new InfoRow(QStringLiteral("Время (пополнения)"), money(m.incomeTime)));
        income->addWidget(new InfoRow(QStringLiteral("Бар"), money(m.incomeBar)));
    }
    // The owner's takings stay out of the expenses figure and are appended to it: 300 000 of
    // expenses and 50 000 taken read as "300 000 + директор 50 000".
    QString expNote = money(m.expTotal);
    if (m.ownerTotal > 0)
        expNote += QStringLiteral(" + директор ") + money(m.ownerTotal);
    auto *expenses = card(QStringLiteral("Расходы"), expNote);
    expenses->setObjectName(QStringLiteral("accExpensesCard"));
    if (m.expenses.isEmpty()) {
        expenses->addWidget(grey(QStringLiteral("Расходов за месяц нет")));
    } else {
        for (const Acc::ExpenseGroup &g : Acc::expenseGroups(m.expenses)) {
            auto *head = row({textLabel(g.name, Tl::Text::bodyBold, {.wrap = true}),
                              textLabel(money(g.total), Tl::Text::bodyBold)},
                             {1, 0});
            head->setObjectName(QStringLiteral("accGroup"));
            expenses->addWidget(head);
            for (const AccExpense &e : g.shown)
                expenses->addWidget(new InfoRow(e.title, money(e.amount)));
        }
    }
    if (m.ownerTotal > 0)
        expenses->addWidget(new InfoRow(QStringLiteral("Директор · взял из кассы"), money(m.ownerFromShifts)));
    _column->addWidget(new Wrap2(income, expenses));

    // The days.
    auto *days = card(QStringLiteral("По суткам"), QStringLiteral("нажмите — как разделилось"));
    days->setObjectName(QStringLiteral("accDays"));
    if (m.days.isEmpty())
        days->addWidget(grey(QStringLiteral("Смен в этом месяце нет")));
    for (const AccDay &d : m.days) {
        // The tap handler owns copies of the callback and the day, so it depends on neither m,
        // which is the caller's, nor this body.
        const auto open = _openDay;
        days->addWidget(new AccDayLine(d, [open, d] { open(d); }));
    }
    _column->addWidget(days);
}

// ---------------------------------------------------------------------------

AccScreen::AccScreen(QWidget *parent) : KitPage(QStringLiteral("1С"), parent)
{
    setObjectName(QStringLiteral("accScreen"));
    setSubtitle(QStringLiteral("Бухгалтерия и распределение прихода по суткам С1 + С2"));
    // Set before anything asks for period(), which is derived from it. showMonth() comes last in
    // the constructor because it uses the switch, the holder and the settings fields.
    _month = clubMonthNow();

    _switch = new MonthSwitch(QStringLiteral("accPrev"), QStringLiteral("accNext"), QStringLiteral("accMonth"));
    connect(_switch, &MonthSwitch::stepped, this, &AccScreen::step);
    addBlock(_switch, {.reveal = false, .gapAfter = Tl::Gap::section});

    _holder = new QWidget;
    _holderLayout = new QVBoxLayout(_holder);
    _holderLayout->setContentsMargins(0, 0, 0, 0);
    addBlock(_holder, {.reveal = false});

    _settings = new Block(QStringLiteral("Настройки распределения"));
    _settings->setObjectName(QStringLiteral("accSettings"));
    auto *fields = new CardGrid(2, kFieldWidth);
    auto labelled = [](const QString &label, QWidget *field) {
        auto *box = new QWidget;
        auto *col = plainColumn(box, Tl::Gap::item);
        auto *l = new FieldLabel(label);
        l->setWordWrap(true);
        col->addWidget(l);
        col->addWidget(field);
        col->addStretch(1);
        return box;
    };
    _keep = new MoneyField({.hint = QStringLiteral("0"), .fieldKey = QStringLiteral("accKeep")});
    _ownerMax = new MoneyField({.hint = QStringLiteral("без ограничения"), .fieldKey = QStringLiteral("accOwnerMax")});
    fields->addCard(labelled(QStringLiteral("Оставлять клубу с каждых суток, ₸ (закуп, текущие расходы)"), _keep));
    fields->addCard(labelled(QStringLiteral("Себе — не больше, ₸ в сутки"), _ownerMax));
    _settings->addWidget(fields);
    BtnLook filled;
    filled.primary = true;
    _save = new Btn(QStringLiteral("Сохранить"), [this] { save(); }, filled);
    _save->setObjectName(QStringLiteral("accSave"));
    auto *saveRow = new QWidget;
    auto *saveLayout = new QHBoxLayout(saveRow);
    saveLayout->setContentsMargins(0, 0, 0, 0);
    saveLayout->addWidget(_save);
    saveLayout->addStretch(1);
    _settings->addWidget(saveRow);
    _settings->addWidget(grey(QStringLiteral(
        "Как делится приход: сначала то, что банк спишет сам (ежедневный кредит), потом зарплата смен, потом "
        "каждому ежемесячному платежу и кредиту — «осталось набрать ÷ дней до срока» (в конверт), потом «оставить "
        "клубу». Остаток — вам. Суммы платежей берутся из «Ежемесячных платежей» и «Кредита»; у платежа без суммы "
        "откладывать не из чего — впишите сумму там.")));
    addBlock(_settings, {.reveal = false, .gapAfter = 0});
    // Hidden until syncSettings() finds a month with data and the split enabled.
    _settings->hide();

    // period() is worked out at the key press, so the month on screen then is the one refreshed,
    // not the one the page opened with.
    readAgainOnF5(this, [this] { accProvider(period()).refresh(); });

    showMonth();
}

// Asked of the clock at each call, not stored, so a page left open past the end of a month can
// step into the new one.
QDate AccScreen::clubMonthNow() const { return clubMonth(clockNow()); }

// Stops at the current month going forward and has no limit going back. With June current, May + 1
// gives June and is shown, while June + 1 gives July and is ignored.
void AccScreen::step(int delta)
{
    const QDate next = _month.addMonths(delta);
    if (delta > 0 && next > clubMonthNow())
        return;
    _month = next;
    showMonth();
}

void AccScreen::showMonth()
{
    _switch->setTitle(monthTitle(_month));
    _switch->setNextEnabled(_month < clubMonthNow());
    // The provider's address identifies the month, so asking for the one already shown keeps its
    // view.
    if (_view && _view->provider() == &accProvider(period()))
        return;
    if (_view) {
        // deleteLater() waits for the event loop, so the old view is taken out and hidden now;
        // otherwise it would share the holder with the new one for a moment.
        _holderLayout->removeWidget(_view);
        _view->hide();
        _view->deleteLater();
    }
    Provider<AccMonth> *provider = &accProvider(period());
    const QPointer<AccScreen> self(this);
    // The first function builds the view and the second updates it in place. The static_cast holds
    // only while the first returns an AccBody, so change the two together.
    _view = AsyncView::make<AccMonth>(
        provider,
        [self](const AccMonth &m) -> QWidget * {
            auto *body = new AccBody([self](const AccDay &d) { if (self) self->openDay(d); });
            body->setData(m);
            return body;
        },
        [](QWidget *view, const AccMonth &m) { static_cast<AccBody *>(view)->setData(m); });
    _view->setLook(AsyncView::Look::Block);
    _view->setErrorKey(QStringLiteral("accError"));
    _holderLayout->addWidget(_view);
    // Registered with the view, not the page, as each month gets a new view. The handler does not
    // care which provider called it: syncSettings() looks up the current month itself.
    provider->watch(_view, [self] { if (self) self->syncSettings(); });
    // Also run directly, so a month that is already loaded has its settings shown without waiting
    // for a change.
    syncSettings();
}

// The state is tested first, so value() is read only when there is data. While a month has none
// the card is hidden but its fields live on, and typed text is there again when it returns.
void AccScreen::syncSettings()
{
    Provider<AccMonth> &provider = accProvider(period());
    const bool shown = AsyncView::stateOf(provider) == AsyncView::State::Data && provider.value()->enabled;
    _settings->setVisible(shown);
    if (shown)
        fill(*provider.value());
}

// Works once per page. After the first fill _filled stays true, so neither another month nor a
// reload overwrites what the user has typed.
void AccScreen::fill(const AccMonth &m)
{
    if (_filled || !m.enabled)
        return;
    _keep->setText(Acc::fieldText(m.keep));
    _ownerMax->setText(Acc::fieldText(m.ownerMax));
    _filled = true;
}

void AccScreen::save()
{
    Acc::Settings settings{_keep->text(), _ownerMax->text()};
    // A figure its field refuses is not saved as 0 or as another figure: the
    // note under the field says why, and nothing is sent.
    if (const auto refused = Acc::settingsCheck(settings)) {
        // Any field name but "keep" falls to _ownerMax; a third setting would need its own case
        // here.
        MoneyField *field = refused->field == QLatin1String("keep") ? _keep : _ownerMax;
        setFieldNote(field, refused->text);
        field->setFocus(Qt::OtherFocusReason);
        return;
    }
    WriteReport report;
    report.done = QStringLiteral("Настройки 1С сохранены");
    // The texts and the period are copied at the press, so typing on or stepping to another month
    // during the write does not change what is sent.
    startWrite(this, _save, [settings, period = period()] { return Acc::putSettings(settings, period); }, report);
}

// The sheet gets the period as it is now, so a re-split still names the month the day was opened
// from. The page itself is passed as the place for the toast.
void AccScreen::openDay(const AccDay &day)
{
    auto *sheet = new AccDaySheet(day, period(), this);
    openSheet(this, sheet);
}
