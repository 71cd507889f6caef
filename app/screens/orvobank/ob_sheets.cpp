/*
 * Builds the list sheets of the bank screen from a state that is already loaded: wallet entries,
 * channel flow, all cash, envelope history and monthly payments. Each builder makes an ObListSheet
 * with a title and a summary line, then appends its parts from top to bottom, so the order of
 * calls is the order on screen. Short parts are added as ready widgets, while long lists go
 * through addLines, which takes a count and a function that makes one line. A sheet is a snapshot:
 * nothing here follows later changes of the state, so new data needs a new sheet.
 */
#include "screens/orvobank/ob_sheets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "core/formats.h"
#include "core/theme.h"
#include "screens/orvobank/ob_parts.h"
#include "widgets/btn.h"
#include "widgets/cards.h"
#include "widgets/kit_paint.h"
#include "widgets/lazy_grid.h"
#include "widgets/page_blocks.h"
#include "widgets/page_tabs.h"
#include "widgets/sheet_list_scroll.h"
#include "widgets/small_views.h"
#include "widgets/text_style.h"

namespace {

constexpr int kBarHeight = 4;
// Caps on the lines listed in a sheet. They shorten the list alone; the sums above it still cover
// everything.
constexpr int kWalletLines = 300;
constexpr int kCashRows = 600;
constexpr double kMaxHeightShare = 0.85;

QString walletTitle(const QString &w) { return ObWallet::emoji(w) + QLatin1Char(' ') + ObWallet::name(w); }

// The caller picks the colour, since a row that only moves money is not coloured by its sign.
QWidget *lineOfRow(const ObRow &r, const QColor &color)
{
    return obLine(r.what, obSigned(r.amount), color, obComment(r.at, r.by));
}

} // namespace

ObListSheet::ObListSheet(const QString &title, const QString &subtitle, QWidget *parent)
    : QWidget(parent), _titleText(title), _subtitleText(subtitle)
{
    setObjectName(QStringLiteral("obListSheet"));
    setMaximumWidth(kMaxWidth);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(Tl::Gap::tabs, Tl::Gap::tabs, Tl::Gap::tabs, Tl::Gap::tabs);
    outer->setSpacing(Tl::Gap::tight);
    QLabel *t = textLabel(title, Tl::Text::heading, {.wrap = true, .align = Qt::AlignHCenter});
    t->setObjectName(QStringLiteral("obSheetTitle"));
    outer->addWidget(t);
    QLabel *s = textLabel(subtitle, Tl::Text::mutedNote, {.wrap = true, .align = Qt::AlignHCenter});
    s->setObjectName(QStringLiteral("obSheetSubtitle"));
    outer->addWidget(s);
    outer->addSpacing(Tl::Gap::line);
    auto *inner = new QWidget;
    _column = new QVBoxLayout(inner);
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(0);
    // The closing stretch keeps a short list at the top; add() relies on it being the last item.
    _column->addStretch(1);
    // Only the inner column scrolls; title and subtitle stay in place above it. The stretch factor
    // gives the scroll area all the height that is left.
    outer->addWidget(sheetListScroll(inner, QStringLiteral("obSheetScroll")), 1);
}

// Inserts just before the closing stretch, so views appear in the order they were added. The
// layout reparents the view, and the sheet then owns it.
void ObListSheet::add(QWidget *view) { _column->insertWidget(_column->count() - 1, view); }

// make is kept by the grid and may run after the builder has returned, so it must own what it
// reads. The callers here capture their rows by value for this reason.
LazyGrid *ObListSheet::addLines(int count, std::function<QWidget *(int)> make)
{
    auto *grid = new LazyGrid(1, 0, 0);
    grid->setObjectName(QStringLiteral("obSheetLines"));
    grid->setCards(count, std::move(make));
    add(grid);
    return grid;
}

QSize ObListSheet::sizeHint() const
{
    const QWidget *w = window();
    // The height follows the window the sheet stands in: a window 1000 pixels high gives 850.
    const int high = w ? int(w->height() * kMaxHeightShare) : 600;
    return {kMaxWidth, high};
}

QWidget *obLine(const QString &label, const QString &value, const QColor &color, const QString &comment)
{
    // KV takes the comment before the colour, the other way round from this function's own
    // parameters.
    auto *kv = new KV(label, value, comment, color);
    kv->setObjectName(QStringLiteral("obLine"));
    return kv;
}

// The larger margin on top ties the label to the lines below it rather than to those above.
QWidget *obLabel(const QString &text)
{
    QLabel *l = textLabel(text, Tl::Text::noteStrong.withColor(Tl::muted));
    l->setContentsMargins(0, Tl::Gap::line, 0, Tl::Gap::tight);
    return l;
}

QWidget *obScopeChips(const ObState &state, const QString &scope, std::function<void(const QString &)> choose)
{
    const QString since = state.since.isValid() ? state.since.toString(QStringLiteral("dd.MM")) : QString();
    auto *tabs = new PageTabs({{QStringLiteral("all"), QStringLiteral("За всё время")},
                               {QStringLiteral("bank"), QStringLiteral("С ") + since + QStringLiteral(" (Orvo Bank)")}},
                              scope, true);
    tabs->setObjectName(QStringLiteral("obScope"));
    // A tap on the scope the chips were built with is ignored, as is any tap when choose is empty:
    // built with all, only bank reaches choose. Both captures are copies, and tabs is the context
    // object, so the connection ends with the chips.
    QObject::connect(tabs, &PageTabs::changed, tabs, [choose, scope](const QString &key) {
        if (key != scope && choose)
            choose(key);
    });
    return tabs;
}

ObListSheet *obWalletSheet(const ObState &state, const QString &wallet)
{
    QList<ObEntry> lines;
    // Entries keep the order they have in the state, and the list further down depends on it.
    for (const ObEntry &e : state.entries)
        if (e.wallet == wallet)
            lines << e;
    const auto [came, went] = obCameWent(state.entries, wallet);
    auto *sheet = new ObListSheet(walletTitle(wallet) + QStringLiteral(" · с начала учёта"),
                                  QStringLiteral("сейчас ") + money(state.balance(wallet)) + QStringLiteral(" · пришло ")
                                      + money(came) + QStringLiteral(" · ушло ") + money(went));
    sheet->setObjectName(QStringLiteral("obWalletSheet"));
    if (lines.isEmpty()) {
        sheet->add(new EmptyNote(QStringLiteral("Движений пока нет.")));
        return sheet;
    }
    sheet->add(obLabel(QStringLiteral("По позициям")));
    // Groups are formed from all of the wallet's lines, before the cap below. A position met once
    // shows its name alone; one met three times gets ×3 after the name.
    for (const ObGroup &g : obGroups(lines))
        sheet->add(obLine(g.count > 1 ? g.position + QStringLiteral(" ×") + QString::number(g.count) : g.position,
                          obSigned(g.sum), obTone(g.sum)));
    sheet->add(obLabel(QStringLiteral("Все записи")));
    // Keeps the first kWalletLines in the state's order: of 450 entries, 300 are listed while the
    // groups above still sum all 450.
    const QList<ObEntry> shown = lines.mid(0, kWalletLines);
    sheet->addLines(int(shown.size()), [shown](int i) -> QWidget * {
        const ObEntry &e = shown.at(i);
        return obLine(obPosition(e.what), obSigned(e.amount), obTone(e.amount), obComment(e.at, e.by));
    });
    return sheet;
}

ObListSheet *obFlowSheet(const ObState &state, const QString &channel, const QString &title, QWidget *chips)
{
    const ObFlow f = state.channel(channel);
    const QString since = state.since.isValid() ? state.since.toString(QStringLiteral("dd.MM")) : QString();
    // Both totals are plain amounts and the minus is written in the text: in 1000 and out 700 read
    // as 1000, −700 and a difference of 300.
    auto *sheet = new ObListSheet(title + QStringLiteral(" · с ") + since,
                                  QStringLiteral("пришло ") + money(f.in) + QStringLiteral(" · потрачено −") + money(f.out)
                                      + QStringLiteral(" · разница ") + money(f.in - f.out));
    sheet->setObjectName(QStringLiteral("obFlowSheet"));
    // The chips are optional. Once added they belong to the sheet, so the caller must not reuse
    // them in another one.
    if (chips)
        sheet->add(chips);
    // The note explains what counts as spending in this channel. A channel other than these three
    // leaves it empty and gets no note at all.
    QString note;
    if (channel == ObChannel::bank)
        note = QStringLiteral("Траты — всё, что оплачено с Kaspi ИП (туда же приходят деньги POS-терминала).");
    else if (channel == ObChannel::pos)
        note = QStringLiteral("Деньги с терминала зачисляются на Kaspi ИП — траты с него видны в «Kaspi». Здесь — "
                              "только комиссия банка.");
    else if (channel == ObChannel::cash)
        note = QStringLiteral("Траты: расходы кассы, оплаты из «Отложенного нала». Инкассация — не трата: деньги "
                              "переложены в «Отложенный нал».");
    if (!note.isEmpty()) {
        QLabel *l = hintLabel(note);
        l->setContentsMargins(0, Tl::Gap::item, 0, Tl::Gap::item);
        sheet->add(l);
    }
    if (f.rows.isEmpty()) {
        sheet->add(new EmptyNote(QStringLiteral("Пока ничего не было.")));
        return sheet;
    }
    // Unlike the wallet and cash sheets, this one lists all rows without a cap.
    const QList<ObRow> rows = f.rows;
    sheet->addLines(int(rows.size()), [rows](int i) -> QWidget * {
        return lineOfRow(rows.at(i), obTone(rows.at(i).amount));
    });
    return sheet;
}

ObListSheet *obCashAllSheet(const ObCashAll &cash, QWidget *chips)
{
    QString title = QStringLiteral("💵 Наличные · за всё время");
    if (cash.from.isValid())
        title += QStringLiteral(" · с ") + cash.from.toString(QStringLiteral("dd.MM"));
    auto *sheet = new ObListSheet(title, QStringLiteral("пришло ") + money(cash.in) + QStringLiteral(" · ушло −")
                                             + money(cash.out) + QStringLiteral(" · в «Отложенный нал» ")
                                             + money(cash.moved));
    sheet->setObjectName(QStringLiteral("obCashAllSheet"));
    if (chips)
        sheet->add(chips);
    QLabel *note = hintLabel(QStringLiteral(
        "Все смены с начала работы. Недостача — при закрытии смены пересчитали меньше, чем должно было быть в кассе. "
        "Инкассация — не трата: деньги переложены в «Отложенный нал», траты из него — отдельной статьёй."));
    note->setContentsMargins(0, Tl::Gap::item, 0, Tl::Gap::line);
    sheet->add(note);
    // One scale is taken from all categories before they are split, so bar lengths can be compared
    // between the groups and not only within one.
    const qint64 scale = obCashScale(cash.cats);
    const ObCashGroups g = obCashGroups(cash.cats);
    // An empty group adds neither label nor bars, so no heading stands over nothing. Capturing by
    // reference is fine here because the lambda is used only within this call.
    const auto group = [&](const QString &label, const QList<ObCashCat> &cats, const QColor &color) {
        if (cats.isEmpty())
            return;
        sheet->add(obLabel(label));
        for (const ObCashCat &c : cats)
            sheet->add(new ObBar(c, scale, color));
    };
    // The colour goes with the group, not with the sign of each sum: moved cash is muted because
    // it was not spent.
    group(QStringLiteral("Куда ушли наличные"), g.spent, Tl::red);
    group(QStringLiteral("Переложили (не трата)"), g.moved, Tl::muted);
    group(QStringLiteral("Откуда пришли"), g.came, Tl::green);
    // This note concerns the single rows alone; category bars may already stand above it.
    if (cash.rows.isEmpty()) {
        sheet->add(new EmptyNote(QStringLiteral("Пока ничего не было.")));
        return sheet;
    }
    const QList<ObRow> rows = cash.rows.mid(0, kCashRows);
    sheet->addLines(int(rows.size()), [rows](int i) -> QWidget * {
        const ObRow &r = rows.at(i);
        const QString day = ddmmHhmm(r.at).left(5);
        // The first five characters of the formatted time serve as the day. A heading appears on
        // the first row and wherever the day differs from the row before, so rows of one day must
        // be neighbours or its heading repeats. Each line looks only at its own index and the
        // previous one, so lines can be made in any order.
        const bool head = i == 0 || ddmmHhmm(rows.at(i - 1).at).left(5) != day;
        QWidget *line = lineOfRow(r, r.move ? Tl::muted : obTone(r.amount));
        // A line within the same day goes out bare; only the first of a day is wrapped in a box
        // with its heading.
        if (!head)
            return line;
        auto *box = new QWidget;
        auto *column = new QVBoxLayout(box);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        QLabel *h = textLabel(day, Tl::Text::noteStrong.withColor(Tl::bronze));
        h->setObjectName(QStringLiteral("obDayHead"));
        h->setContentsMargins(0, Tl::Gap::line, 0, Tl::Gap::tight);
        column->addWidget(h);
        column->addWidget(line);
        return box;
    });
    return sheet;
}

// The share is worked out once from the sum and the common scale, so a bar never changes after it
// is built.
ObBar::ObBar(const ObCashCat &cat, qint64 scale, const QColor &color, QWidget *parent)
    : QWidget(parent), _share(obBarShare(cat.sum, scale)), _color(color)
{
    setObjectName(QStringLiteral("obBar"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, Tl::Gap::tight, 0, Tl::Gap::tight);
    column->setSpacing(Tl::Gap::tight);
    auto *line = new QHBoxLayout;
    line->addWidget(textLabel(cat.cat + QStringLiteral(" · ") + QString::number(cat.n), Tl::Text::label), 1);
    line->addWidget(textLabel(obSigned(cat.sum), Tl::Text::bodyStrong.withColor(color)));
    column->addLayout(line);
    // An empty widget that only reserves the place and height of the bar in the layout; paintEvent
    // below does the drawing.
    _strip = new QWidget;
    _strip->setFixedHeight(kBarHeight);
    column->addWidget(_strip);
}

void ObBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The strip's geometry is in this widget's coordinates, so it can be painted into directly and
    // follows every resize. The strip has no background of its own and does not cover what is
    // drawn beneath it.
    paintProgress(p, _strip->geometry(), _share, _color);
}

QWidget *obEnvHistorySheet(const ObState &state)
{
    auto *sheet = new ObListSheet(QStringLiteral("Конверты · история"),
                                  QStringLiteral("сейчас отложено ") + money(obEnvSum(state.envelopes)));
    sheet->setObjectName(QStringLiteral("obEnvHistory"));
    // The current amounts come first, in neutral colour; the target is mentioned only when one
    // above zero is set.
    for (const ObEnvelope &e : state.envelopes)
        sheet->add(obLine(e.name, money(e.amount), Tl::text,
                          e.target > 0 ? QStringLiteral("цель ") + money(e.target) : QString()));
    // A label without text, used as a gap between the envelopes and their moves.
    sheet->add(obLabel(QString()));
    if (state.envMoves.isEmpty()) {
        sheet->add(new EmptyNote(QStringLiteral("Пока пусто")));
        return sheet;
    }
    // The comment ends with the note when there is one and otherwise with who made the move.
    for (const ObEnvMove &m : state.envMoves)
        sheet->add(obLine(m.env, obSigned(m.amount), obTone(m.amount),
                          ddmmHhmm(m.at) + QStringLiteral(" · ") + (m.note.isEmpty() ? m.by : m.note)));
    return sheet;
}

QWidget *obMonthlySheet(const ObState &state, std::function<void()> goPayments)
{
    const ObMonthly &m = state.monthly;
    auto *sheet = new ObListSheet(QStringLiteral("Ежемесячные платежи · ") + obMonthOf(m.period),
                                  QStringLiteral("оплачено ") + money(m.paid) + QStringLiteral(" из ") + money(m.total)
                                      + QStringLiteral(" · осталось ") + money(m.left));
    sheet->setObjectName(QStringLiteral("obMonthlySheet"));
    sheet->add(obLabel(QStringLiteral("Оплаты этого месяца")));
    // Only a hint is added here; the sheet goes on, because the unpaid part matters even when
    // nothing has been paid yet.
    if (m.pays.isEmpty())
        sheet->add(hintLabel(QStringLiteral("В этом месяце ещё ничего не оплачено")));
    for (const ObMonthlyPay &p : m.pays)
        sheet->add(obLine(p.partial ? p.title + QStringLiteral(" · часть") : p.title, money(p.amount), Tl::text,
                          p.date + QStringLiteral(" · ") + p.by));
    sheet->add(obLabel(QStringLiteral("Ещё не оплачено")));
    // Stays false when each row is done, and also when there are no rows; both cases end in the
    // closing line below.
    bool any = false;
    for (const ObMonthlyRow &r : m.rows) {
        if (r.done)
            continue;
        any = true;
        // With a wanted sum the line shows what remains: want 10000 and paid 4000 give 6000, with
        // the 4000 in the comment. Without one there is nothing to subtract from, so a muted text
        // takes the place of the amount, though a payment already made is still mentioned.
        sheet->add(obLine(r.title, r.want > 0 ? money(r.want - r.paid) : QStringLiteral("сумма не вписана"),
                          r.want > 0 ? Tl::text : Tl::muted,
                          r.paid > 0 ? QStringLiteral("внесено ") + money(r.paid) : QString()));
    }
    if (!any)
        sheet->add(textLabel(QStringLiteral("Всё оплачено ✓"), Tl::Text::label.withColor(Tl::green)));
    BtnLook text;
    text.text = true;
    // goPayments is moved into the button, so it must not be used after this line.
    auto *go = new Btn(QStringLiteral("Ежемесячные платежи →"), std::move(goPayments), text);
    go->setObjectName(QStringLiteral("obToPayments"));
    sheet->add(go);
    return sheet;
}
