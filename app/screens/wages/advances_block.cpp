/*
 * Shows the open staff advances as a card that follows the shared advances provider. An AsyncView
 * builds an AdvancesCardView from the provider's value, or hands a newer value to the one on
 * screen through setData. setData refills the sum, the accent and the rows in place, and returns
 * false when the number of debts differs from the one in the title, which is fixed at
 * construction. Clicks only open sheets: a row opens the write-off of its own debt, the link opens
 * giving an advance, and the text button opens the history.
 */
#include "screens/wages/advances_block.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "core/formats.h"
#include "core/theme.h"
#include "screens/wages/advance_sheets.h"
#include "widgets/async_view.h"
#include "widgets/btn.h"
#include "widgets/small_views.h"
#include "widgets/text_style.h"

namespace {

// A name on one line, cut with an ellipsis when the row is short.
class ElidedName : public QWidget {
public:
    // The font is set here once because both size hints and the painting measure with
    // fontMetrics(), so they agree only while they share the widget's font.
    explicit ElidedName(const QString &text, QWidget *parent = nullptr) : QWidget(parent), _text(text)
    {
        setObjectName(QStringLiteral("advanceName"));
        setFont(Tl::Text::bodyStrong.font());
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // The extra pixel leaves a margin over the measured advance, so a name given its natural width
    // is not elided.
    QSize sizeHint() const override { return {fontMetrics().horizontalAdvance(_text) + 1, fontMetrics().height()}; }
    // Three letters and the ellipsis are the least that may remain, so a long name cannot force
    // the row wider than that.
    QSize minimumSizeHint() const override { return {fontMetrics().horizontalAdvance(QStringLiteral("Ааа…")), fontMetrics().height()}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setPen(Tl::white);
        // The cut is worked out at every paint from the current width, so a resize needs no stored
        // elided text.
        p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, fontMetrics().elidedText(_text, Qt::ElideRight, width()));
    }

private:
    QString _text;
};

// Lets mouse events fall through the label to the row beneath, so a press on the text counts as a
// press on the button. Returns the same label, to be wrapped around a call that makes one.
QLabel *passive(QLabel *label)
{
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

} // namespace

AdvancesCard::AdvancesCard(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("advancesCard"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The lambdas keep the provider's pointer and read its value when they run, so each build or
    // update sees the data of that moment.
    Provider<Advances> *advances = &advancesProvider();
    _view = new AsyncView(
        advances,
        [advances]() -> QWidget * {
            const Advances &a = *advances->value();
            // Without the right to manage advances no card is made at all.
            return a.can ? new AdvancesCardView(a) : nullptr;
        },
        [advances](QWidget *view) {
            auto *card = qobject_cast<AdvancesCardView *>(view);
            // Gives false when the right was withdrawn or setData refuses the new count; either
            // way the present card cannot be kept.
            return card && advances->value()->can && card->setData(*advances->value());
        });
    _view->setLook(AsyncView::Look::Line);
    // Loading or failed, the card still stands and says so: no room taken
    // would read as no advance owed.
    _view->setCardTitle(AdvancesCardView::titleFor(Advances{}));
    _view->setErrorKey(QStringLiteral("advancesError"));
    _view->setGapAfter(Tl::Gap::block);
    layout->addWidget(_view);
}

QString AdvancesCardView::titleFor(const Advances &advances)
{
    // The count is added only when there are debts: none gives "Авансы", three give "Авансы · 3".
    return QStringLiteral("Авансы") + (advances.open.isEmpty() ? QString() : QStringLiteral(" · %1").arg(advances.open.size()));
}

QString AdvancesCardView::debtLine(const OpenAdvance &entry)
{
    QString out;
    // A single advance leaves the count out, so one taken on 05.12 with the automatic deduction on
    // reads "с 05.12 · вычтется из зарплаты при закрытии смены".
    if (entry.count > 1)
        out += QString::number(entry.count) + QStringLiteral(" аванса · ");
    out += QStringLiteral("с ") + ddmm(entry.since) + QStringLiteral(" · ");
    out += entry.autoHold ? QStringLiteral("вычтется из зарплаты при закрытии смены") : QStringLiteral("списывается вручную");
    return out;
}

AdvancesCardView::AdvancesCardView(const Advances &advances, QWidget *parent)
    : InfoCard(titleFor(advances), parent), _count(advances.open.size())
{
    setObjectName(QStringLiteral("advances"));
    // The label must exist before setData runs at the end of this constructor, since setData
    // writes to it straight away.
    _sum = textLabel(QString(), Tl::Text::mutedLabel);
    _sum->setObjectName(QStringLiteral("advancesSum"));
    setTrailing(_sum);
    // Reads _advances at the click, so the sheet gets the payload last stored by setData, not the
    // one the card was built with.
    setLink(QStringLiteral("+ Выдать аванс"), [this] { giveAdvance(this, _advances); });
    link()->setObjectName(QStringLiteral("advGive"));
    setData(advances);
}

bool AdvancesCardView::setData(const Advances &advances)
{
    // The title went to the base class with the old count, so a different count is refused before
    // anything on the card is touched.
    if (advances.open.size() != _count)
        return false;
    // Equal data keeps the present rows. The _rows test matters on the first call: a payload equal
    // to a default Advances would otherwise return here with no rows built.
    if (_rows && advances == _advances)
        return true;
    _advances = advances;
    const bool any = !advances.open.isEmpty();
    _sum->setText(any ? QStringLiteral("не возвращено ") + money(advances.total) : QString());
    _sum->setVisible(any);
    // An empty optional takes the amber accent off again once no debtor is on shift.
    setAccent(advances.debtorOnShift() ? std::optional<QColor>(Tl::amber) : std::nullopt);
    // The old container takes its rows and history button with it; on the first call it is null
    // and the delete does nothing.
    delete _rows;
    _rows = new QWidget;
    auto *column = plainColumn(_rows);
    if (!any)
        column->addWidget(textLabel(QStringLiteral("Невозвращённых авансов нет. Выданный аванс вычитается из зарплаты при "
                                                   "закрытии смены или вручную — как выберете."),
                                    Tl::Text::mutedLabel, {.wrap = true}));
    for (const OpenAdvance &entry : advances.open) {
        auto *row = new AdvanceRow(entry);
        // The entry is captured by copy because the loop's reference points into a payload that
        // may be gone by the time of the click.
        connect(row, &QAbstractButton::clicked, this, [this, entry] { manageAdvance(this, entry); });
        column->addWidget(row);
    }
    auto *history = new Btn(QStringLiteral("История авансов →"), [this] { advancesHistory(this); }, {.text = true});
    history->setObjectName(QStringLiteral("advancesHistory"));
    column->addSpacing(Tl::Gap::item);
    column->addWidget(history, 0, Qt::AlignLeft);
    addWidget(_rows);
    return true;
}

AdvanceRow::AdvanceRow(const OpenAdvance &entry, QWidget *parent) : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("advance_%1").arg(entry.employeeId));
    setAccessibleName(entry.name);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // A button's own policy makes its natural width its narrowest: the row
    // would keep a narrow window as wide as its unwrapped line.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, Tl::Gap::head + 1, 0, Tl::Gap::head);
    row->setSpacing(Tl::Gap::line);
    auto *left = new QVBoxLayout;
    left->setSpacing(Tl::Gap::hair);
    auto *head = new QHBoxLayout;
    head->setSpacing(Tl::Gap::item);
    head->addWidget(new ElidedName(entry.name), 1);
    if (entry.onShift) {
        auto *badge = passive(textLabel(QStringLiteral("⚠ на смене"), Tl::Text::captionStrong.withColor(Tl::amber)));
        badge->setObjectName(QStringLiteral("advanceOnShift"));
        head->addWidget(badge);
    }
    head->addStretch(0);
    left->addLayout(head);
    auto *line = passive(hintLabel(AdvancesCardView::debtLine(entry)));
    line->setObjectName(QStringLiteral("advanceLine"));
    left->addWidget(line);
    row->addLayout(left, 1);
    auto *left_ = passive(textLabel(money(entry.left), Tl::Text::bodyBold.withColor(Tl::red)));
    left_->setObjectName(QStringLiteral("advanceLeft"));
    row->addWidget(left_);
    row->addWidget(passive(textLabel(QStringLiteral("›"), Tl::Text::title.withColor(Tl::muted))));
}

// Both hints come from the layout made in the constructor, so the row must always have one. The
// minimum is the floor down to which the Preferred policy lets the row shrink.
QSize AdvanceRow::sizeHint() const { return layout()->sizeHint(); }
QSize AdvanceRow::minimumSizeHint() const { return layout()->minimumSize(); }

void AdvanceRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The hover fill goes first, or it would cover the hairline.
    if (underMouse())
        p.fillRect(rect(), Tl::graphite);
    p.setPen(QPen(Tl::hairline, 1));
    // A pen one unit wide centred on y = 0.5 covers 0 to 1, so the line lies fully inside the top
    // edge.
    p.drawLine(QPointF(0, 0.5), QPointF(width(), 0.5));
}
