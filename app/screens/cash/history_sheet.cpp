/*
 * Builds the sheets for one payment method's history and for the bonus history, and waits until
 * each is closed. Both go through historySheet, which starts a refresh unless one is on its way
 * and hands the provider and a view function to an AsyncView. The view function, methodView or
 * bonusView, turns a loaded payload into a new widget without a parent. Payments, bonuses and
 * credit entries all end in historyLine, so their time and amount columns look alike. Nothing is
 * written back: the sheet's button only closes it.
 */
#include "screens/cash/history_sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "core/data/history.h"
#include "core/data/pay_method.h"
#include "core/formats.h"
#include "core/theme.h"
#include "widgets/async_view.h"
#include "widgets/kit_paint.h"
#include "widgets/run_text.h"
#include "widgets/sheet.h"
#include "widgets/sheet_form.h"
#include "widgets/skeleton.h"
#include "widgets/small_views.h"
#include "widgets/text_style.h"
#include "widgets/wrap_layout.h"

namespace {

// Fixed, so the middle texts of all lines start at the same x whatever the time reads.
constexpr int kTimeWidth = 44;

// Gives back two things: the new widget as the result and its layout through out, which must not
// be null. The widget has no parent yet, so the caller has to put it into a layout or it is never
// deleted.
QWidget *column(QVBoxLayout **out, int spacing = 0)
{
    auto *box = new QWidget;
    auto *col = plainColumn(box, spacing);
    *out = col;
    return box;
}

// "Label: value" figures in a wrapped line, the label grey and the value bold.
class Figures : public QWidget {
public:
    Figures()
    {
        _wrap = new WrapLayout(Tl::Gap::line, Tl::Gap::tight, WrapLayout::Align::Start, this);
        _wrap->setContentsMargins(0, 0, 0, 0);
    }
    // Label and value go into one RunText, a single item for the wrap layout, so the layout can't
    // place the value on another line than its label. The key becomes the objectName.
    void add(const QString &label, const QString &value, const QString &key)
    {
        const QFont note = Tl::Text::label.font();
        const QFont bold = Tl::Text::bodyStrong.font();
        auto *run = new RunText({{label + QStringLiteral(": "), note, Tl::muted}, {value, bold, Tl::text}});
        run->setObjectName(key);
        _wrap->addWidget(run);
    }
    void addNote(const QString &text, const QString &key)
    {
        QLabel *l = textLabel(text, Tl::Text::mutedLabel);
        l->setObjectName(key);
        _wrap->addWidget(l);
    }

private:
    WrapLayout *_wrap;
};

// A small rounded label in its colour: where a payment was made.
class Pill : public QLabel {
public:
    Pill(const QString &text, const QColor &tone)
        : QLabel(text), _tone(tone)
    {
        setTextStyle(this, Tl::Text::captionStrong.withColor(tone));
        setContentsMargins(Tl::Gap::item, Tl::Gap::hair, Tl::Gap::item, Tl::Gap::hair);
        // Fixed both ways keeps the pill at the size of its text and margins; a growing label
        // would fill the space next to the details.
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent *e) override
    {
        {
            // The painter lives in its own block so that it ends before QLabel::paintEvent opens
            // one on the same widget; two active painters on a widget are not allowed. The box
            // also has to come first, or it would cover the text.
            QPainter p(this);
            // A radius of half the height makes the ends round at any font size.
            paintRoundedBox(p, rect(), height() / 2, Tl::alpha(_tone, 28), Tl::alpha(_tone, 90));
        }
        QLabel::paintEvent(e);
    }

private:
    QColor _tone;
};

// A line of a history: time at the left, its lines in the middle, the amount at the right.
QWidget *historyLine(const QString &time, QWidget *middle, const QString &amount, const QColor &amountColor)
{
    // The row takes over middle through its layout. Only middle stretches; time and amount are
    // aligned to the top, so they stay beside the first line when the middle wraps into several.
    auto *row = new QWidget;
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, Tl::Gap::row, 0, Tl::Gap::row);
    line->setSpacing(Tl::Gap::line);
    QLabel *t = textLabel(time, Tl::Text::mutedCaption, {.align = Qt::AlignLeft | Qt::AlignTop});
    t->setFixedWidth(kTimeWidth);
    line->addWidget(t, 0, Qt::AlignTop);
    line->addWidget(middle, 1);
    QLabel *a = textLabel(amount, Tl::Text::bodyBold.withColor(amountColor), {.align = Qt::AlignRight | Qt::AlignTop});
    a->setObjectName(QStringLiteral("lineAmount"));
    line->addWidget(a, 0, Qt::AlignTop);
    return row;
}

// A state that matches none of the three falls through to the muted grey, so a new state still
// shows, only without a colour of its own.
QColor creditColor(const QString &state)
{
    if (state == CreditState::wait)
        return Tl::red;
    if (state == CreditState::open)
        return Tl::bronze;
    if (state == CreditState::paid)
        return Tl::green;
    return Tl::muted;
}

QWidget *payLine(const MethodPay &pay)
{
    QVBoxLayout *col = nullptr;
    QWidget *middle = column(&col, Tl::Gap::tight);
    auto *first = new QHBoxLayout;
    first->setSpacing(Tl::Gap::item);
    // Only the phone source is green; every other source text gets bronze.
    auto *pill = new Pill(pay.src, pay.src == kPhoneSrc ? Tl::green : Tl::bronze);
    pill->setObjectName(QStringLiteral("paySrc"));
    first->addWidget(pill, 0, Qt::AlignTop);
    QLabel *details = textLabel(pay.details(), Tl::Text::body, {.wrap = true});
    details->setObjectName(QStringLiteral("payDetails"));
    first->addWidget(details, 1);
    col->addLayout(first);
    // The second line is left out when empty, so that it adds no blank line and no spacing.
    if (!pay.what.isEmpty())
        col->addWidget(textLabel(pay.what, Tl::Text::mutedLabel, {.wrap = true}));
    // Only an amount below zero turns red: −500 is red, 0 and 500 keep the text colour.
    return historyLine(pay.time, middle, money(pay.amount), pay.amount < 0 ? Tl::red : Tl::text);
}

// The sums put on guests' accounts on credit: not in the drawer.
class CreditBox : public QWidget {
public:
    explicit CreditBox(const QList<CreditLine> &lines)
    {
        setObjectName(QStringLiteral("creditBox"));
        auto *col = new QVBoxLayout(this);
        col->setContentsMargins(Tl::Gap::block, Tl::Gap::line, Tl::Gap::block, Tl::Gap::line);
        col->setSpacing(Tl::Gap::tight);
        col->addWidget(textLabel(QStringLiteral("Закинули на аккаунт в долг"), Tl::Text::bodyBold));
        col->addWidget(textLabel(QStringLiteral("в сумму наличных не входит — денег в ящике нет, они в счёте гостя"),
                                 Tl::Text::mutedLabel, {.wrap = true}));
        // The totals come from the same lines that are listed below them, so the figures and the
        // list can't come from different loads.
        const CreditSums sums = creditSums(lines);
        auto *figures = new Figures;
        figures->add(QStringLiteral("Сейчас на открытых счетах"), money(sums.onBills), QStringLiteral("creditOnBills"));
        // The sum on open bills is shown even at 0, while this figure and the paid one appear only
        // above 0.
        if (sums.waiting > 0)
            figures->add(QStringLiteral("из них не пробито в Langame"), money(sums.waiting),
                         QStringLiteral("creditWaiting"));
        if (sums.paid > 0)
            figures->add(QStringLiteral("Счёт уже оплачен"), money(sums.paid), QStringLiteral("creditPaid"));
        col->addWidget(figures);
        for (const CreditLine &l : lines) {
            QVBoxLayout *mid = nullptr;
            QWidget *middle = column(&mid, Tl::Gap::tight);
            QString who = l.guest;
            if (!l.pc.isEmpty())
                who += QStringLiteral(" · ПК ") + pc2(l.pc);
            mid->addWidget(textLabel(who, Tl::Text::body, {.wrap = true}));
            // An empty text for the state drops the whole status line, and the entry is then just
            // the guest and the amount.
            const QString state = creditText(l.state);
            if (!state.isEmpty())
                mid->addWidget(textLabel(state, Tl::Text::label.withColor(creditColor(l.state)), {.wrap = true}));
            col->addWidget(historyLine(l.time, middle, money(l.amount), Tl::text));
        }
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // The fill is transparent, so only the outline is drawn and the sheet's background shows
        // through.
        paintRoundedBox(p, rect(), Tl::noteRadius, Tl::transparent, Tl::outline);
    }
};

QLabel *greyNote(const QString &text, const QString &key)
{
    QLabel *l = textLabel(text, Tl::Text::mutedBody, {.wrap = true});
    l->setObjectName(key);
    return l;
}

// Stacks the total, the figures, the payments and the credit box, top to bottom. All sums arrive
// ready in h; nothing is added up here.
QWidget *methodView(const QString &method, const MethodHistory &h)
{
    QVBoxLayout *col = nullptr;
    QWidget *box = column(&col, Tl::Gap::line);
    QLabel *total = textLabel(money(h.total), Tl::Text::statFigure);
    total->setObjectName(QStringLiteral("methodTotal"));
    col->addWidget(total);
    auto *figures = new Figures;
    figures->setObjectName(QStringLiteral("methodFigures"));
    // The split into gaming PC and phone is shown for the bank method alone, and there even when a
    // part is 0.
    if (method == PayMethod::bank) {
        figures->add(QStringLiteral("Игровой ПК"), money(h.pcSum), QStringLiteral("figPc"));
        figures->add(QStringLiteral("Телефон"), money(h.phoneSum), QStringLiteral("figPhone"));
    }
    figures->add(QStringLiteral("Касса Langame"), money(h.lgSum), QStringLiteral("figLg"));
    // Compared with 0 rather than tested for being above it, so a negative sum is still shown.
    if (h.orvoSum != 0)
        figures->add(QStringLiteral("В Tillora"), money(h.orvoSum), QStringLiteral("figOrvo"));
    figures->add(QStringLiteral("Оплат"), QString::number(h.count), QStringLiteral("figCount"));
    // The flag comes with the payload. With 900 listed out of a total of 1000 the note names both
    // sums, so the reader sees that the rows below don't add up to the total.
    if (h.listedDiffers)
        figures->addNote(QStringLiteral("в списке %1 из %2").arg(money(h.listed), money(h.total)),
                         QStringLiteral("figMismatch"));
    col->addWidget(figures);
    // The note stands in for missing payments, but the rows widget is still added below it, empty,
    // so methodRows can be found in both cases.
    if (h.rows.isEmpty())
        col->addWidget(greyNote(QStringLiteral("Оплат этим способом в эту смену ещё не было"),
                                QStringLiteral("methodNone")));
    QVBoxLayout *rowsCol = nullptr;
    QWidget *rows = column(&rowsCol);
    rows->setObjectName(QStringLiteral("methodRows"));
    for (const MethodPay &p : h.rows)
        rowsCol->addWidget(payLine(p));
    col->addWidget(rows);
    // Does not depend on the rows: credit entries are shown even when the shift has no payment by
    // this method.
    if (!h.credit.isEmpty())
        col->addWidget(new CreditBox(h.credit));
    return box;
}

// Needs no early return for an empty list: the note is added and the loop then runs zero times.
// The column has no spacing because each historyLine brings its own margins above and below.
QWidget *bonusView(const BonusHistory &h)
{
    QVBoxLayout *col = nullptr;
    QWidget *box = column(&col);
    if (h.list.isEmpty())
        col->addWidget(greyNote(QStringLiteral("Бонусов за смену не начисляли"), QStringLiteral("bonusNone")));
    for (const BonusEntry &e : h.list) {
        QVBoxLayout *mid = nullptr;
        QWidget *middle = column(&mid, Tl::Gap::tight);
        QLabel *title = textLabel(e.title(), Tl::Text::body, {.wrap = true});
        title->setObjectName(QStringLiteral("bonusGuest"));
        mid->addWidget(title);
        QLabel *how = textLabel(e.how(), Tl::Text::mutedLabel, {.wrap = true});
        how->setObjectName(QStringLiteral("bonusHow"));
        mid->addWidget(how);
        col->addWidget(historyLine(e.clock(), middle, money(e.sum), Tl::text));
    }
    return box;
}

// A sheet that shows one history as it loads; its only button closes it.
template <class T>
SheetForm *historySheet(const QString &title, const QString &subtitle, Provider<T> &source,
                        std::function<QWidget *(const T &)> view)
{
    auto *sheet = new SheetForm(title, QStringLiteral("Закрыть"));
    sheet->setObjectName(QStringLiteral("historySheet"));
    sheet->setSubtitle(subtitle);
    sheet->setSubmitKey(QStringLiteral("historyClose"));
    // There is nothing to send, so the handler finishes at once with an empty optional.
    sheet->setOnSubmit([]() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; });
    // Each opening reads the history afresh (one on its way is fresh): from
    // the placeholder when nothing is held, over the last list otherwise,
    // which the fresh one replaces in place.
    if (!source.inFlight())
        source.refresh();
    // The view function is moved into the AsyncView and called after this function has returned,
    // so it must own what it uses and not refer to locals of the caller.
    auto *list = AsyncView::make<T>(&source, std::move(view));
    list->setObjectName(QStringLiteral("historyList"));
    list->setLook(AsyncView::Look::Line);
    list->setPlaceholder([]() -> QWidget * { return new PageSkeleton; });
    list->setErrorKey(QStringLiteral("historyError"));
    sheet->addField(list);
    return sheet;
}

} // namespace

// A method without a branch gives an empty title. A new method needs one here and one in
// methodSheetSubtitle, as the two chains are separate.
QString methodSheetTitle(const QString &method)
{
    if (method == PayMethod::cash)
        return QStringLiteral("Наличные за смену");
    if (method == PayMethod::bank)
        return QStringLiteral("Kaspi за смену");
    if (method == PayMethod::pos)
        return QStringLiteral("POS-терминал за смену");
    if (method == PayMethod::lounge)
        return QStringLiteral("Лаунж за смену");
    return {};
}

QString methodSheetSubtitle(const QString &method)
{
    if (method == PayMethod::cash)
        return QStringLiteral("Все оплаты наличными: на кассе Langame и в Tillora");
    if (method == PayMethod::bank)
        return QStringLiteral("Гость платит сам через Kaspi QR — с игрового компьютера или с телефона; и Kaspi на "
                              "кассе");
    if (method == PayMethod::pos)
        return QStringLiteral("Карты и QR, которые кассир провёл на терминале");
    if (method == PayMethod::lounge)
        return QStringLiteral("Кофе, чай, милкшейки — пробито в Langame и в Tillora");
    return {};
}

QCoro::Task<> showMethodHistory(QWidget *context, QString method)
{
    // Checked before the provider is asked for, so an unsupported method starts no load and
    // creates no sheet.
    if (!hasMethodHistory(method))
        co_return;
    // The lambda copies method because the view is built when data arrives, and again when a fresh
    // payload replaces a held one.
    SheetForm *sheet = historySheet<MethodHistory>(
        methodSheetTitle(method), methodSheetSubtitle(method), methodHistoryProvider(method),
        [method](const MethodHistory &h) { return methodView(method, h); });
    // Every history sheet has the same objectName; this property tells which method one shows.
    sheet->setProperty("method", method);
    co_await showSheet(context, sheet);
}

QCoro::Task<> showBonusHistory(QWidget *context)
{
    SheetForm *sheet = historySheet<BonusHistory>(QStringLiteral("История бонусов"),
                                                  QStringLiteral("Кому начислили бонусы в Langame за смену"),
                                                  bonusHistoryProvider(), &bonusView);
    co_await showSheet(context, sheet);
}
