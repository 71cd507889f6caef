/*
 * Draws one credit as a card: static helpers turn the credit into texts, and build() arranges them
 * with the progress bar, the buttons and a folding list of payments. setData() rebuilds the whole
 * body when the credit differs, so nothing outside may hold on to the inner widgets. Whether the
 * payments are unfolded is kept apart from the widgets and outlives a rebuild. Buttons call the
 * actions given at construction and pass them the card's current credit.
 */
#include "screens/credit/loan.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/formats.h"
#include "core/theme.h"
#include "widgets/btn.h"
#include "widgets/clear_layout.h"
#include "widgets/small_views.h"
#include "widgets/text_style.h"
#include "widgets/wrap_layout.h"

namespace {

// Applied to the whole card of a closed credit, texts and progress bar included.
constexpr double kClosedOpacity = 0.6;
// A tinted box: its colour at 8 % behind the text, at 45 % round the edge.
constexpr double kBoxFill = 0.08;
constexpr double kBoxEdge = 0.45;

const QString kSep = QStringLiteral(" · ");

// A server time already in club time as "07.03"; empty when there is none.
QString dayMonth(const QDateTime &clubTime) { return clubTime.isValid() ? clubTime.toString(QStringLiteral("dd.MM")) : QString(); }

// The default number format drops trailing zeros: 50.0 gives "50" and 33.3 gives "33.3".
QString pctText(double pct) { return QString::number(pct); }

// The note under a credit's figures, in one colour, boxed.
class TintBox : public QWidget {
public:
    TintBox(const QString &text, const QColor &color, QWidget *parent = nullptr) : QWidget(parent), _color(color)
    {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(Tl::Gap::line, Tl::Gap::head, Tl::Gap::line, Tl::Gap::head);
        _label = textLabel(text, Tl::Text::note.withColor(color), {.wrap = true});
        column->addWidget(_label);
    }
    QString text() const { return _label->text(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Tl::alphaF(_color, kBoxEdge), 1));
        p.setBrush(Tl::alphaF(_color, kBoxFill));
        // A one-pixel pen is centred on its path, so the rectangle is drawn in by half a pixel. A
        // box 100 wide gets its edges at 0.5 and 99.5, and the line stays sharp and unclipped.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), Tl::noteRadius, Tl::noteRadius);
    }

private:
    QColor _color;
    QLabel *_label;
};

// Returns the same label, so it can be named inside the call that adds it to a layout.
QLabel *named(QLabel *label, const QString &key)
{
    label->setObjectName(key);
    return label;
}

QLabel *struck(QLabel *label)
{
    // font() gives a read-only reference, so the strike-out is set on a copy that is then put
    // back.
    QFont f = label->font();
    f.setStrikeOut(true);
    label->setFont(f);
    return label;
}

} // namespace

QString Loan::title(const Credit &c) { return c.closed ? c.name + QStringLiteral(" · закрыт") : c.name; }

// Joins up to three pieces: the totals, the way of paying and the credit's note. A monthly credit
// of 50000 due by day 15 gets a middle piece with both figures; with no day set the piece ends
// after the sum, and with a monthly sum of 0 it is left out.
QString Loan::terms(const Credit &c)
{
    QStringList parts;
    parts << QStringLiteral("всего вернуть ") + money(c.total) + QStringLiteral(" · выплачено ") + money(c.paid)
                 + QStringLiteral(" (") + pctText(c.pct) + QStringLiteral("%)");
    const QString wallet = creditWalletLabel(c.wallet);
    if (c.type == CreditType::dailyPay) {
        parts << QStringLiteral("плачу ") + money(c.daily) + QStringLiteral(" каждый день (с ") + creditDay(c.from)
                     + QStringLiteral("), пропуск — банк спишет с ") + wallet + QStringLiteral(" за 2 дня");
    } else if (c.type == CreditType::daily) {
        QString piece = QStringLiteral("банк списывает ") + money(c.daily) + QStringLiteral(" каждый день с ") + wallet
                        + QStringLiteral(" (с ") + creditDay(c.from) + QLatin1Char(')');
        // The expected end is added only when there is a valid date, since dayMonth() would give
        // an empty text after the "≈".
        if (c.end.isValid())
            piece += QStringLiteral(" · закончится ≈ ") + dayMonth(c.end);
        parts << piece;
    } else if (c.monthly > 0) {
        QString piece = QStringLiteral("платёж ") + money(c.monthly);
        if (c.day)
            piece += QStringLiteral(" до ") + QString::number(*c.day) + QStringLiteral(" числа");
        parts << piece;
    }
    if (!c.note.isEmpty())
        parts << c.note;
    return parts.join(kSep);
}

// Only credits that the bank charges by itself get this line; for the other types the empty result
// tells build() to add no label.
QString Loan::bankLine(const Credit &c)
{
    if (c.type != CreditType::daily)
        return {};
    QString line = QStringLiteral("списано банком: ") + QString::number(c.autoCount) + QStringLiteral(" дн. — ")
                   + money(c.autoTotal);
    if (c.manual > 0)
        line += QStringLiteral(" · внесено досрочно ") + money(c.manual);
    return line;
}

// Applies only to an open credit that the club pays daily and that has a status; otherwise there
// is nothing to show. The line tells about today, while the box warns about the next bank charge.
std::optional<Loan::Today> Loan::today(const Credit &c)
{
    if (c.type != CreditType::dailyPay || c.closed || !c.status)
        return std::nullopt;
    const CreditStatus &s = *c.status;
    Today t;
    if (s.paidToday) {
        t.line = QStringLiteral("✓ За сегодня оплачено");
        t.lineColor = Tl::green;
    } else {
        t.line = QStringLiteral("Сегодня оплатить: ") + money(s.toPay);
        if (c.autoCount > 0)
            t.line += QStringLiteral(" · банк уже списывал за пропуски: ") + QString::number(c.autoCount)
                      + QStringLiteral(" раз, ") + money(c.autoTotal);
        t.lineColor = Tl::soft;
    }
    // A missed day outranks today's state. Paid today but missed before gives the green line with
    // the red box; unpaid with nothing missed gives the amber box; paid with nothing missed leaves
    // the box text empty, and build() then adds no box.
    if (s.missed) {
        t.box = QStringLiteral("⚠ За прошлый день не оплачено — ") + ddmmHhmm(s.bankAt) + QStringLiteral(" банк спишет с ")
                + creditWalletLabel(c.wallet) + QLatin1Char(' ') + money(s.bankWillTake)
                + QStringLiteral(" (за 2 дня). Оплатите до этого времени.");
        t.boxColor = Tl::red;
    } else if (!s.paidToday) {
        t.box = QStringLiteral("Если не оплатить сегодня, ") + ddmmHhmm(s.bankAt) + QStringLiteral(" банк спишет ")
                + money(s.bankWillTake) + QStringLiteral(" — за 2 дня.");
        t.boxColor = Tl::amber;
    }
    return t;
}

QString Loan::payLabel(const Credit &c)
{
    if (c.type == CreditType::daily)
        return QStringLiteral("Внести досрочно");
    if (c.type == CreditType::dailyPay) {
        // Without a status the amount counts as 0, so the button offers a further payment instead
        // of naming a sum for today.
        const qint64 toPay = c.status ? c.status->toPay : 0;
        return toPay > 0 ? QStringLiteral("Оплатить сегодня · ") + money(toPay) : QStringLiteral("Внести ещё");
    }
    return QStringLiteral("Внести платёж");
}

QString Loan::paymentsTitle(const Credit &c)
{
    // The count comes from livePayments() and not from the list's size, so it need not equal the
    // number of rows below.
    return QStringLiteral("Платежи (") + QString::number(c.livePayments()) + QLatin1Char(')');
}

QString Loan::paymentText(const CreditPayment &p)
{
    QString text = creditWalletLabel(p.wallet) + kSep + p.by;
    // cancelReason is optional and is read only under this check, so cancelled() has to mean that
    // a reason is present.
    if (p.cancelled())
        text += QStringLiteral(" · отменён: ") + *p.cancelReason;
    return text;
}

Loan::Loan(const Credit &credit, Actions actions, QWidget *parent)
    : TlCard(nullptr, parent), _credit(credit), _actions(std::move(actions))
{
    // The base gets no content of its own; everything goes into body(), which build() fills now
    // and after each change.
    body()->setSpacing(Tl::Gap::line);
    build();
}

void Loan::setData(const Credit &credit)
{
    // An equal credit keeps its widgets, so a refresh that brought nothing new does not rebuild
    // the card.
    if (credit == _credit)
        return;
    _credit = credit;
    clearLayout(body());
    // These point to widgets that went with the old body. build() returns early for a credit
    // without payments and would not set them again, so setPaymentsOpen() would otherwise use dead
    // pointers.
    _paysHead = nullptr;
    _paysRows = nullptr;
    build();
}

void Loan::setPaymentsOpen(bool open)
{
    // Stored before the early return, so the choice also holds while there is no list and applies
    // once payments arrive.
    _paysOpen = open;
    if (!_paysHead)
        return;
    // The header text is written only here, so the arrow and the count change together.
    _paysHead->setText((open ? QStringLiteral("▾ ") : QStringLiteral("▸ ")) + paymentsTitle(_credit));
    _paysRows->setVisible(open);
}

void Loan::build()
{
    const Credit &c = _credit;
    const QString id = c.id;
    setObjectName(QStringLiteral("crLoan_") + id);
    if (c.closed) {
        // Setting an effect deletes the one before it, so repeated builds do not pile effects up.
        // For an open credit the null below removes it, which restores full strength if a closed
        // credit is opened again.
        auto *dim = new QGraphicsOpacityEffect(this);
        dim->setOpacity(kClosedOpacity);
        setGraphicsEffect(dim);
    } else {
        setGraphicsEffect(nullptr);
    }

    auto *head = new QHBoxLayout;
    head->setSpacing(Tl::Gap::line);
    head->addWidget(named(textLabel(title(c), Tl::Text::title, {.wrap = true}), QStringLiteral("crTitle_") + id), 1);
    head->addWidget(named(textLabel(money(c.left), Tl::Text::titleBold, {.align = Qt::AlignRight | Qt::AlignTop}),
                          QStringLiteral("crLeft_") + id),
                    0, Qt::AlignTop);
    body()->addLayout(head);

    const TextStyle grey = Tl::Text::mutedNote;
    body()->addWidget(named(textLabel(terms(c), grey, {.wrap = true}), QStringLiteral("crTerms_") + id));
    if (const QString bank = bankLine(c); !bank.isEmpty())
        body()->addWidget(named(textLabel(bank, grey, {.wrap = true}), QStringLiteral("crBank_") + id));
    if (const auto t = today(c)) {
        body()->addWidget(named(textLabel(t->line, Tl::Text::noteStrong.withColor(t->lineColor), {.wrap = true}),
                                QStringLiteral("crToday_") + id));
        if (!t->box.isEmpty()) {
            auto *box = new TintBox(t->box, t->boxColor);
            box->setObjectName(QStringLiteral("crBox_") + id);
            box->setAccessibleName(t->box);
            body()->addWidget(box);
        }
    }

    // The credit holds a percentage and the bar gets a fraction: 25 becomes 0.25.
    auto *progress = new ProgressBar(c.pct / 100.0);
    progress->setObjectName(QStringLiteral("crProgress_") + id);
    body()->addWidget(progress);

    if (!c.closed) {
        auto *buttons = new QWidget;
        buttons->setObjectName(QStringLiteral("crButtons_") + id);
        auto *row = new WrapLayout(Tl::Gap::item, Tl::Gap::item, WrapLayout::Align::Start, buttons);
        row->setContentsMargins(0, 0, 0, 0);
        BtnLook payLook;
        // For a credit the bank charges by itself, paying is an optional extra, so its button is
        // not emphasised.
        payLook.primary = c.type != CreditType::daily;
        // Stays empty when nothing is left to repay, so the button then has no payment to start.
        std::function<void()> pay;
        if (c.left > 0)
            pay = [this] { if (_actions.pay) _actions.pay(_credit); };
        auto *payBtn = new Btn(payLabel(c), pay, payLook);
        payBtn->setObjectName(QStringLiteral("crPay_") + id);
        row->addWidget(payBtn);
        // The buttons read _credit when pressed instead of keeping a copy from build time.
        auto *edit = new Btn(QStringLiteral("Изменить"), [this] { if (_actions.edit) _actions.edit(_credit); });
        edit->setObjectName(QStringLiteral("crEdit_") + id);
        row->addWidget(edit);
        // Closing is offered only at exactly zero left, which is why closeCredit() can post
        // without asking.
        if (c.left == 0) {
            auto *close = new Btn(QStringLiteral("Закрыть кредит"), [this] { if (_actions.close) _actions.close(_credit); });
            close->setObjectName(QStringLiteral("crClose_") + id);
            row->addWidget(close);
        }
        body()->addWidget(buttons);
    }

    // Nothing may be added to the body after this point for credits without payments; anything
    // meant for all cards belongs above it.
    if (c.payments.isEmpty())
        return;
    auto *header = new QPushButton;
    header->setObjectName(QStringLiteral("crPays_") + id);
    header->setFlat(true);
    header->setCursor(Qt::PointingHandCursor);
    header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setTextStyle(header, Tl::Text::labelStrong.withColor(Tl::soft));
    header->setStyleSheet(QStringLiteral("QPushButton { text-align: left; border: none; background: transparent; "
                                         "padding: 4px 0; }"));
    // Flips the stored state, so the header works in both directions without looking at the rows.
    connect(header, &QPushButton::clicked, this, [this] { setPaymentsOpen(!_paysOpen); });
    body()->addWidget(header);
    _paysHead = header;

    _paysRows = new QWidget;
    _paysRows->setObjectName(QStringLiteral("crPaysRows_") + id);
    auto *list = plainColumn(_paysRows, Tl::Gap::item);
    for (const CreditPayment &p : c.payments) {
        auto *line = new QWidget;
        line->setObjectName(QStringLiteral("crPayRow_") + p.id);
        auto *r = plainRow(line, Tl::Gap::line);
        const bool gone = p.cancelled();
        const QColor tone = gone ? Tl::muted : Tl::soft;
        QLabel *day = textLabel(dayMonth(p.at), Tl::Text::mutedNote);
        // The width is measured from a sample date in the label's own font, so the texts start at
        // the same place in every row, even where a payment has no date.
        day->setFixedWidth(day->fontMetrics().horizontalAdvance(QStringLiteral("00.00")) + Tl::Gap::tight);
        r->addWidget(day);
        QLabel *what = named(textLabel(paymentText(p), Tl::Text::note.withColor(tone), {.wrap = true}),
                             QStringLiteral("crPayText_") + p.id);
        QLabel *amount = named(textLabel(money(p.amount), Tl::Text::bodyStrong.withColor(gone ? Tl::muted : Tl::text),
                                         {.align = Qt::AlignRight | Qt::AlignVCenter}),
                               QStringLiteral("crPayAmount_") + p.id);
        if (gone) {
            struck(what);
            struck(amount);
        }
        r->addWidget(what, 1);
        r->addWidget(amount);
        // A cancelled payment cannot be cancelled again, and a closed credit's payments are fixed.
        if (!gone && !c.closed) {
            // The payment is captured by value: p refers into _credit, whose list is replaced by
            // the next setData().
            auto *cancel = new Btn(QStringLiteral("отменить"), [this, p] { if (_actions.cancel) _actions.cancel(_credit, p); },
                                   {.text = true, .color = Tl::muted});
            cancel->setObjectName(QStringLiteral("crCancel_") + p.id);
            r->addWidget(cancel);
        }
        list->addWidget(line);
    }
    body()->addWidget(_paysRows);
    // Gives the header its first text and shows or hides the new rows according to the state kept
    // from before the rebuild.
    setPaymentsOpen(_paysOpen);
}
