#include "widgets/cards.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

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

QLabel *styledLabel(const QString &text, const TextStyle &style, bool wrap = true)
{
    auto *l = new QLabel(text);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(wrap);
    setTextStyle(l, style);
    return l;
}

// A clickable bronze text, for the link of an info card.
class TextLink final : public QAbstractButton {
public:
    TextLink(const QString &text, const TextStyle &style, QWidget *parent = nullptr)
        : QAbstractButton(parent), _style(style)
    {
        setText(text);
        setFont(style.font());
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override
    {
        const QFontMetrics fm(font());
        return {fm.horizontalAdvance(text()) + 2, fm.height() + 8};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setFont(font());
        p.setPen(underMouse() ? Tl::bronzeHover : _style.colorOr(Tl::bronze));
        p.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    TextStyle _style;
};

void paintFrame(QPainter &p, const QRectF &r, const QColor &edge)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(edge, 1));
    p.setBrush(Tl::surface);
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), Tl::cardRadius, Tl::cardRadius);
}

} // namespace

// ---- InfoCard ----

InfoCard::InfoCard(const QString &title, QWidget *parent) : QWidget(parent)
{
    _body = new QVBoxLayout(this);
    _body->setContentsMargins(22, 20, 22, 20);
    _body->setSpacing(0);
    auto *head = new QHBoxLayout;
    head->setContentsMargins(0, 0, 0, 0);
    head->setSpacing(10);
    _titles = new QWidget(this);
    _titlesLayout = new WrapLayout(8, 2, WrapLayout::Align::Start, _titles);
    _titlesLayout->addWidget(styledLabel(title, Tl::Text::cardTitle, false));
    head->addWidget(_titles, 1);
    _body->addLayout(head);
    _body->addSpacing(14);
    _body->addStretch(1); // stretched by an equal-height row, content stays on top
    setGraphicsEffect(new CardShadowEffect(Tl::cardRadius, this));
}

void InfoCard::setLink(const QString &text, std::function<void()> onLink)
{
    if (!_link) {
        _link = new TextLink(text, Tl::Text::note.withColor(Tl::bronze), this);
        static_cast<QHBoxLayout *>(_body->itemAt(0)->layout())->addWidget(_link, 0, Qt::AlignVCenter);
    }
    _link->setText(text);
    _link->disconnect();
    connect(_link, &QAbstractButton::clicked, this, [onLink = std::move(onLink)] {
        if (onLink)
            onLink();
    });
}

void InfoCard::setTrailing(QWidget *trailing)
{
    _titlesLayout->addWidget(trailing);
}

void InfoCard::setAccent(std::optional<QColor> accent)
{
    _accent = accent;
    update();
}

void InfoCard::addWidget(QWidget *child)
{
    _body->insertWidget(_body->count() - 1, child);
}

void InfoCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QColor edge = Tl::cardBorder;
    if (_accent) {
        edge = *_accent;
        edge.setAlphaF(_accent->alphaF() * 0.35);
    }
    paintFrame(p, rect(), edge);
}

// ---- InfoRow ----

InfoRow::InfoRow(const QString &label, const QString &value, const QString &note, std::optional<QColor> color,
                 QWidget *parent)
    : QWidget(parent), _color(color.value_or(Tl::text))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 9, 0, 9);
    row->setSpacing(12);
    auto *left = new QVBoxLayout;
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(0);
    left->addWidget(styledLabel(label, Tl::Text::label.withColor(Tl::muted)));
    if (!note.isEmpty())
        left->addWidget(styledLabel(note, Tl::Text::caption.withColor(Tl::muted)));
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
    return static_cast<MoneyText *>(_value)->text();
}

void InfoRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(QRect(0, 0, width(), 1), Tl::hairline);
}

// ---- RevenueCard ----

RevenueCard::RevenueCard(const QString &title, const QString &icon, qint64 total,
                         std::optional<QMap<QString, qint64>> byMethod, QWidget *parent)
    : QWidget(parent)
{
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(24, 22, 24, 22);
    col->setSpacing(0);
    auto *head = new QHBoxLayout;
    head->setContentsMargins(0, 0, 0, 0);
    head->setSpacing(0);
    auto *iconLabel = new QLabel;
    iconLabel->setPixmap(kitIcon(icon, Tl::bronze).pixmap(16, 16));
    iconLabel->setFixedSize(16, 16);
    head->addWidget(iconLabel, 0, Qt::AlignBottom);
    head->addSpacing(8);
    head->addWidget(styledLabel(title, Tl::Text::label.withColor(Tl::muted)), 1, Qt::AlignBottom);
    auto *sum = new MoneyText(money(total), Tl::Text::total);
    sum->setObjectName(QStringLiteral("revenueTotal"));
    sum->setTengeSign(TengeSign::Plain);
    head->addWidget(sum, 0, Qt::AlignBottom);
    col->addLayout(head);
    if (!byMethod) {
        col->addStretch(1);
        return;
    }
    col->addSpacing(14);
    struct Method {
        const char *label;
        const char *key;
    };
    static const Method methods[] = {
        {"Наличные", "CASH"}, {"Kaspi", "BANK"}, {"POS-терминал", "POS"}, {"Freedom", "FREEDOM"},
        {"Langame (с баланса)", "LANGAME"}};
    for (const Method &m : methods) {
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
class MiniTile final : public QWidget {
public:
    explicit MiniTile(const MiniStats::Item &item)
    {
        auto *col = new QVBoxLayout(this);
        col->setContentsMargins(4, 10, 4, 10);
        col->setSpacing(0);
        auto *value = styledLabel(item.value, Tl::Text::miniFigure.withColor(item.color), false);
        value->setAlignment(Qt::AlignHCenter);
        auto *label = styledLabel(item.label, Tl::Text::caption.withColor(Tl::muted));
        label->setAlignment(Qt::AlignHCenter);
        col->addWidget(value);
        col->addWidget(label);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Tl::miniTile);
        p.drawRoundedRect(rect(), Tl::radius, Tl::radius);
    }
};
} // namespace

MiniStats::MiniStats(const QList<Item> &items, QWidget *parent) : QWidget(parent)
{
    auto *row = new EqualRowLayout(8, {}, this);
    for (const Item &item : items)
        row->addWidget(new MiniTile(item));
}

// ---- LinkBtn ----

LinkBtn::LinkBtn(const QString &label, std::function<void()> onTap, QWidget *parent) : QAbstractButton(parent)
{
    setText(label);
    setFont(Tl::Text::hint.font());
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [onTap = std::move(onTap)] {
        if (onTap)
            onTap();
    });
}

QSize LinkBtn::sizeHint() const
{
    const QFontMetrics fm(font());
    return {fm.horizontalAdvance(text()) + 2, fm.height() + 8};
}

void LinkBtn::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setFont(font());
    p.setPen(underMouse() ? Tl::soft : Tl::muted);
    p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, text());
}

// ---- MoneyInput ----

MoneyInput::MoneyInput(const QString &fieldKey, QWidget *parent) : QLineEdit(parent)
{
    if (!fieldKey.isEmpty())
        setObjectName(fieldKey);
    setPlaceholderText(QStringLiteral("₸ 0"));
    setInputMethodHints(Qt::ImhDigitsOnly);
    _suffix = new QLabel(QStringLiteral("₸"), this);
    _suffix->setStyleSheet(QStringLiteral("color:%1;background:transparent;border:none;padding:0;")
                               .arg(Tl::css(Tl::muted)));
    _suffix->setAttribute(Qt::WA_TransparentForMouseEvents);
    setTextMargins(0, 0, 22, 0);
}

void MoneyInput::resizeEvent(QResizeEvent *e)
{
    QLineEdit::resizeEvent(e);
    const QSize s = _suffix->sizeHint();
    _suffix->setGeometry(width() - Tl::fieldPadding - s.width(), (height() - s.height()) / 2, s.width(), s.height());
}
