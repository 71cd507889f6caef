/*
 * Builds a payment row once, in its constructor, and paints the rule along its top edge. An outer
 * wrap layout holds two blocks, the text column and the amount with its buttons, so the second can
 * drop below the first when width runs short. The subtitle label is the one child kept as a
 * member, for subtitle() to read back.
 */
#include "widgets/pay_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "core/theme.h"
#include "widgets/money_text.h"
#include "widgets/small_views.h"
#include "widgets/text_style.h"
#include "widgets/wrap_layout.h"

PayRow::PayRow(const QString &title, const QString &subtitle, std::optional<qint64> amount,
               std::optional<QColor> color, const QList<QWidget *> &actions, QWidget *parent)
    : QWidget(parent)
{
    auto *wrap = new WrapLayout(Tl::Gap::line, Tl::Gap::item, WrapLayout::Align::SpaceBetween, this);
    wrap->setGrowFirst(true);
    // The top margin is one pixel larger than the bottom one, matching the pixel row that
    // paintEvent's rule takes up.
    wrap->setContentsMargins(0, Tl::Gap::head + 1, 0, Tl::Gap::head);
    auto *left = new QWidget;
    left->setMinimumWidth(200);
    left->setMaximumWidth(420);
    auto *col = plainColumn(left, Tl::Gap::hair);
    auto *titleLabel = textLabel(title, Tl::Text::body, {.wrap = true});
    titleLabel->setObjectName(QStringLiteral("payTitle"));
    col->addWidget(titleLabel);
    _subtitle = textLabel(subtitle, Tl::Text::note.withColor(color.value_or(Tl::muted)), {.wrap = true});
    _subtitle->setObjectName(QStringLiteral("paySubtitle"));
    col->addWidget(_subtitle);
    wrap->addWidget(left);

    // The sum and the buttons run on as many lines as a narrow window needs.
    auto *right = new QWidget;
    auto *row = new WrapLayout(Tl::Gap::item, Tl::Gap::tight, WrapLayout::Align::End, right);
    row->setContentsMargins(0, 0, 0, 0);
    // Zero is still an amount and gets its figure; an empty optional leaves the figure out.
    if (amount) {
        auto *figure = new MoneyText(*amount, Tl::Text::title);
        figure->setObjectName(QStringLiteral("payAmount"));
        figure->setContentsMargins(0, 0, Tl::Gap::tight, 0);
        row->addWidget(figure);
    }
    for (QWidget *action : actions)
        row->addWidget(action);
    wrap->addWidget(right);
}

QString PayRow::subtitle() const { return _subtitle->text(); }

void PayRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(QPen(Tl::hairline, 1));
    // A one-pixel pen centred on y = 0.5 covers 0 to 1, exactly the top row; at y = 0 it would
    // straddle the widget's edge.
    p.drawLine(QPointF(0, 0.5), QPointF(width(), 0.5));
}
