/*
 * Builds the small blocks that show figures: a label and value row, a framed revenue card made of
 * such rows, a strip of equal tiles and a quiet text link. Each lays out its children once in the
 * constructor and paints only its background, line or text by hand. The revenue card and info rows
 * have no setters for their figures, so new ones need new widgets, while MiniStats refills its
 * tiles in place.
 */
#include "widgets/cards.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

#include "core/formats.h"
#include "core/theme.h"
#include "widgets/equal_row.h"
#include "widgets/icons.h"
#include "widgets/kit_paint.h"
#include "widgets/money_text.h"
#include "widgets/text_style.h"
#include "widgets/tl_card.h"
#include "widgets/wrap_layout.h"

namespace {

void paintFrame(QPainter &p, const QRectF &r, const QColor &edge)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(edge, 1));
    p.setBrush(Tl::surface);
    // Inset by half a pixel so that the 1 px pen falls on whole pixels inside the widget instead
    // of being half cut off at its edge.
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), Tl::cardRadius, Tl::cardRadius);
}

} // namespace

// ---- InfoRow ----

InfoRow::InfoRow(const QString &label, const QString &value, const QString &note, std::optional<QColor> color,
                 QWidget *parent)
    : QWidget(parent), _color(color.value_or(Tl::text))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, Tl::Gap::row, 0, Tl::Gap::row);
    row->setSpacing(Tl::Gap::line);
    auto *left = new QVBoxLayout;
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(0);
    left->addWidget(textLabel(label, Tl::Text::mutedLabel, {.wrap = true}));
    if (!note.isEmpty())
        left->addWidget(textLabel(note, Tl::Text::mutedCaption, {.wrap = true}));
    // The left column takes all the spare width, so a long label wraps while the value stays at
    // the right edge.
    row->addLayout(left, 1);
    auto *v = new MoneyText(value, Tl::Text::label.withColor(_color));
    v->setObjectName(QStringLiteral("infoValue"));
    v->setTengeSign(TengeSign::Plain);
    v->setAlignment(Qt::AlignRight | Qt::AlignTop);
    _value = v;
    row->addWidget(v, 0, Qt::AlignTop);
}

QString InfoRow::value() const
{
    // The cast holds because the constructor puts a MoneyText in _value; a different widget there
    // would have to change this too.
    return static_cast<MoneyText *>(_value)->text();
}

void InfoRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The line runs along the top edge, so stacked rows are divided without one under the last.
    // The row's top margin keeps the text off it.
    p.fillRect(QRect(0, 0, width(), 1), Tl::hairline);
}

// ---- RevenueCard ----

RevenueCard::RevenueCard(const QString &title, const QString &icon, qint64 total,
                         std::optional<QMap<QString, qint64>> byMethod, QWidget *parent)
    : QWidget(parent)
{
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(Tl::revenuePadX, Tl::revenuePadY, Tl::revenuePadX, Tl::revenuePadY);
    col->setSpacing(0);
    auto *head = new QHBoxLayout;
    head->setContentsMargins(0, 0, 0, 0);
    head->setSpacing(0);
    auto *iconLabel = new QLabel;
    iconLabel->setPixmap(kitIcon(icon, Tl::bronze).pixmap(16, 16));
    iconLabel->setFixedSize(16, 16);
    head->addWidget(iconLabel, 0, Qt::AlignBottom);
    head->addSpacing(Tl::Gap::item);
    head->addWidget(textLabel(title, Tl::Text::mutedLabel, {.wrap = true}), 1, Qt::AlignBottom);
    auto *sum = new MoneyText(money(total), Tl::Text::total);
    sum->setObjectName(QStringLiteral("revenueTotal"));
    sum->setTengeSign(TengeSign::Plain);
    head->addWidget(sum, 0, Qt::AlignBottom);
    col->addLayout(head);
    // No map and an empty map differ: without one the card ends at the total, with an empty one it
    // lists the methods at zero. The stretch keeps the heading at the top when the card is made
    // taller.
    if (!byMethod) {
        col->addStretch(1);
        return;
    }
    col->addSpacing(Tl::Gap::card);
    struct Method {
        const char *label;
        const char *key;
    };
    // The order here is the order on the card. The labels hold Cyrillic and are read as UTF-8; the
    // keys are plain ASCII and must match the map's keys exactly.
    static const Method methods[] = {
        {"Наличные", "CASH"}, {"Kaspi", "BANK"}, {"POS-терминал", "POS"}, {"Freedom", "FREEDOM"},
        {"Langame (с баланса)", "LANGAME"}};
    for (const Method &m : methods) {
        // A missing method counts as 0. A map with just CASH at 5000 gives four rows: the cash one
        // in the normal text colour, three muted zeros, and no Langame row. The total above is
        // passed in separately and isn't checked against these amounts.
        const qint64 amount = byMethod->value(QString::fromLatin1(m.key), 0);
        // Paying from the Langame balance is rare: shown only when it happened.
        if (QLatin1String(m.key) == QLatin1String("LANGAME") && amount == 0)
            continue;
        auto *row = new InfoRow(QString::fromUtf8(m.label), money(amount), {}, amount == 0 ? Tl::muted : Tl::text);
        _rows.append(row);
        col->addWidget(row);
    }
    col->addStretch(1);
}

void RevenueCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintFrame(p, rect(), Tl::cardBorder);
}

// ---- MiniStats ----

namespace {
// One tile of the strip: a figure over its caption, both centred, on a rounded fill without a
// border. MiniStats keeps its tiles as plain widgets and casts back to this type.
class MiniTile final : public QWidget {
public:
    explicit MiniTile(const MiniStats::Item &item)
    {
        auto *col = new QVBoxLayout(this);
        col->setContentsMargins(Tl::Gap::tight, Tl::Gap::head, Tl::Gap::tight, Tl::Gap::head);
        col->setSpacing(0);
        _value = textLabel(item.value, Tl::Text::miniFigure.withColor(item.color));
        _value->setAlignment(Qt::AlignHCenter);
        _label = textLabel(item.label, Tl::Text::mutedCaption, {.wrap = true});
        _label->setAlignment(Qt::AlignHCenter);
        col->addWidget(_value);
        col->addWidget(_label);
    }
    void setItem(const MiniStats::Item &item)
    {
        _value->setText(item.value);
        // The colour belongs to the item, so it is applied again with each new value; otherwise
        // the tile would keep the colour of its first one.
        setTextStyle(_value, Tl::Text::miniFigure.withColor(item.color));
        _label->setText(item.label);
    }
    QString value() const { return _value->text(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Tl::miniTile);
        p.drawRoundedRect(rect(), Tl::radius, Tl::radius);
    }

private:
    QLabel *_value;
    QLabel *_label;
};
} // namespace

MiniStats::MiniStats(const QList<Item> &items, QWidget *parent) : QWidget(parent)
{
    auto *row = new EqualRowLayout(Tl::Gap::item, {}, this);
    for (const Item &item : items) {
        auto *tile = new MiniTile(item);
        row->addWidget(tile);
        _tiles << tile;
    }
}

void MiniStats::setItems(const QList<Item> &items)
{
    // The number of tiles is fixed by the constructor. With four tiles, three items leave the
    // fourth as it was, and a fifth item is ignored.
    for (int i = 0; i < std::min(items.size(), _tiles.size()); ++i)
        static_cast<MiniTile *>(_tiles.at(i))->setItem(items.at(i));
}

QString MiniStats::value(int index) const
{
    // An index outside the strip gives an empty string.
    return index >= 0 && index < _tiles.size() ? static_cast<MiniTile *>(_tiles.at(index))->value() : QString();
}

// ---- LinkBtn ----

LinkBtn::LinkBtn(const QString &label, std::function<void()> onTap, QWidget *parent) : QAbstractButton(parent)
{
    setText(label);
    setFont(Tl::Text::hint.font());
    setCursor(Qt::PointingHandCursor);
    // Makes Qt repaint on enter and leave, which paintEvent relies on for its hover colour; there
    // are no enter or leave handlers here.
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The action is moved into the handler and stays for the link's lifetime. An empty one is
    // allowed: the link still lights up, but a click does nothing.
    connect(this, &QAbstractButton::clicked, this, [onTap = std::move(onTap)] {
        if (onTap)
            onTap();
    });
}

QSize LinkBtn::sizeHint() const
{
    const QFontMetrics fm(font());
    // The extra 8 px of height make the link easier to hit: text 16 px high gives a 24 px target,
    // centred vertically by paintEvent.
    return {fm.horizontalAdvance(text()) + 2, fm.height() + 8};
}

void LinkBtn::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setFont(font());
    p.setPen(underMouse() ? Tl::soft : Tl::muted);
    p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, text());
}
