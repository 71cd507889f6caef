/*
 * Lays out one reminder as a grid, with texts on the left, amounts on the right and a wrapping
 * strip of buttons beneath, and paints the state dot and the divider itself. reminderRowText
 * supplies the wording and the colour, while the state, the pending payments and the month's
 * documents decide which buttons exist. All of this is settled in the constructor, so changed data
 * needs a new row; only the divider can be switched later. The buttons capture copies of the
 * callbacks and data they need, and test each callback before calling it.
 */
#include "screens/payments/reminder_row.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

#include "core/theme.h"
#include "widgets/btn.h"
#include "widgets/icons.h"
#include "widgets/run_text.h"
#include "widgets/text_style.h"
#include "widgets/wrap_layout.h"

namespace {
constexpr int kDot = 8; // the state dot's width
} // namespace

ReminderRow::ReminderRow(const Reminder &r, const Payments &payload, Actions actions, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("rem_") + r.id);
    const ReminderRowText text = reminderRowText(r, payload);
    // Kept as a member because paintEvent draws the dot in the same colour as the state line.
    _color = text.label.color;
    const QString &state = r.status.state;

    auto *grid = new QGridLayout(this);
    // The left margin leaves room for the dot, which is painted at x = 0 and is not a widget in
    // the grid.
    grid->setContentsMargins(kDot + Tl::Gap::head, Tl::Gap::line, 0, Tl::Gap::line);
    grid->setHorizontalSpacing(Tl::Gap::line);
    grid->setVerticalSpacing(Tl::Gap::tight);

    QList<RunText::Run> title{{r.title, Tl::Text::bodyBold.font(), Tl::text}};
    if (!r.win.isEmpty())
        title << RunText::Run{QStringLiteral("  ") + r.win, Tl::Text::note.font(), Tl::muted};
    _title = new RunText(title);
    grid->addWidget(_title, 0, 0);
    _label = textLabel(text.label.text + text.period, Tl::Text::note.withColor(_color), {.wrap = true});
    _label->setObjectName(QStringLiteral("remLabel_") + r.id);
    grid->addWidget(_label, 1, 0);
    _amount = textLabel(text.amount, Tl::Text::bodyBold, {.align = Qt::AlignRight | Qt::AlignVCenter});
    _amount->setObjectName(QStringLiteral("remAmount_") + r.id);
    grid->addWidget(_amount, 0, 1);
    _small = textLabel(text.small, Tl::Text::mutedCaption, {.align = Qt::AlignRight | Qt::AlignTop});
    _small->setObjectName(QStringLiteral("remSmall_") + r.id);
    grid->addWidget(_small, 1, 1);
    // The text column takes all spare width, which keeps the amounts at the right edge.
    grid->setColumnStretch(0, 1);

    auto *acts = new QWidget;
    auto *row = new WrapLayout(Tl::Gap::item, Tl::Gap::tight, WrapLayout::Align::Start, acts);
    row->setContentsMargins(0, Tl::Gap::tight, 0, 0);
    BtnLook textLook;
    textLook.text = true;
    // A paused reminder loses its bills and the document button, but can still show the receipt
    // button and always keeps the edit button.
    if (state != PayState::paused) {
        // The period is fixed when the row is built. The listed bills and the document sheet
        // opened from here therefore concern the same month.
        const QString period = r.rowPeriod();
        const QList<ReminderDoc> docs = r.docsOf(period);
        for (int i = 0; i < docs.size(); ++i) {
            const qint64 file = docs.at(i).fileId;
            // One document reads «Счёт», two read «Счёт 1» and «Счёт 2». The object name carries
            // the number in both cases, starting from 1.
            const QString label = docs.size() == 1 ? QStringLiteral("Счёт") : QStringLiteral("Счёт %1").arg(i + 1);
            auto *open = new Btn(label, [actions, file] { if (actions.open) actions.open(file); }, textLook);
            open->setObjectName(QStringLiteral("remBill_%1_%2").arg(r.id).arg(i + 1));
            row->addWidget(open);
        }
        BtnLook plus = textLook;
        plus.icon = QStringLiteral("add");
        auto *doc = new Btn(docs.isEmpty() ? QStringLiteral("Счёт на оплату") : QStringLiteral("Ещё документ"),
                            [actions, r, period] { if (actions.doc) actions.doc(r, period); }, plus);
        doc->setObjectName(QStringLiteral("remDoc_") + r.id);
        row->addWidget(doc);
    }
    if (!r.pending.isEmpty()) {
        BtnLook filled;
        filled.primary = true;
        // Only the first pending payment gets a button, even when several wait for a receipt.
        const qint64 first = r.pending.first();
        // Without its payment in the list there is nothing to attach to.
        if (payload.payment(first)) {
            auto *attach = new Btn(QStringLiteral("Загрузить чек"), [actions, first] { if (actions.attach) actions.attach(first); },
                                   filled);
            attach->setObjectName(QStringLiteral("remAttach_") + r.id);
            row->addWidget(attach);
        }
    }
    if (PayState::unpaid(state)) {
        BtnLook look;
        // An upcoming payment gets a quiet button; the other unpaid states get the primary one.
        look.primary = state != PayState::upcoming;
        // Once part of the sum is paid, the button asks for the remainder instead of the payment.
        auto *pay = new Btn(r.partialSum > 0 ? QStringLiteral("Доплатить") : QStringLiteral("Оплатить"),
                            [actions, r] { if (actions.pay) actions.pay(r); }, look);
        pay->setObjectName(QStringLiteral("remPay_") + r.id);
        row->addWidget(pay);
    }
    auto *edit = new QToolButton;
    edit->setObjectName(QStringLiteral("remEdit_") + r.id);
    edit->setToolTip(QStringLiteral("Изменить"));
    edit->setIcon(kitIcon(QStringLiteral("edit"), Tl::muted));
    edit->setAutoRaise(true);
    edit->setCursor(Qt::PointingHandCursor);
    connect(edit, &QToolButton::clicked, this, [actions, r] { if (actions.edit) actions.edit(r); });
    row->addWidget(edit);
    // The strip spans both columns, so the buttons wrap at the full row width.
    grid->addWidget(acts, 2, 0, 1, 2);
}

void ReminderRow::setDivider(bool on)
{
    _divider = on;
    update();
}

QString ReminderRow::labelText() const { return _label->text(); }
QString ReminderRow::amountText() const { return _amount->text(); }
QString ReminderRow::smallText() const { return _small->text(); }

// The divider is filled before antialiasing is turned on, and the pen is removed so that the dot
// has no outline.
void ReminderRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (_divider)
        p.fillRect(QRect(0, 0, width(), Tl::ruleWidth), Tl::outline);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(_color);
    // Centres the dot on the title's current height below the top margin. With a title 20 pixels
    // high the dot starts 10 - 4 = 6 pixels below that margin.
    const int y = Tl::Gap::line + _title->height() / 2 - kDot / 2;
    p.drawEllipse(QRectF(0, y, kDot, kDot));
}
