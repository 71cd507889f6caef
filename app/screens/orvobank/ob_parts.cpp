/*
 * Draws the building blocks of the bank page and keeps them current. A tile makes its widgets
 * once, and setData then puts each new ObTileData into them, so a reload mostly changes text and
 * colour in place. ObFigure paints its own text to fit the width it is given. Taps take the same
 * path in the link and the tile: the press is accepted, and a left release inside the widget runs
 * the stored callback if there is one.
 */
#include "screens/orvobank/ob_parts.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "core/data/orvobank.h"
#include "core/formats.h"
#include "core/theme.h"
#include "widgets/clear_layout.h"
#include "widgets/icons.h"
#include "widgets/kit_paint.h"
#include "widgets/small_views.h"
#include "widgets/money_text.h"
#include "widgets/run_text.h"
#include "widgets/text_style.h"

namespace {

constexpr int kIconSize = 16;
constexpr int kTileRadius = Tl::tileRadius;
constexpr qreal kAdviceFill = 0.08;
constexpr qreal kAdviceEdge = 0.30;

QLabel *greyLine(const QString &text)
{
    QLabel *l = textLabel(text, Tl::Text::mutedCaption, {.wrap = true});
    l->setObjectName(QStringLiteral("obTileLine"));
    return l;
}

} // namespace

QString obDrawable(const QString &text, const QFont &font)
{
    const QString wide = QStringLiteral("＋");
    if (!text.contains(wide) || fontDraws(font, wide))
        return text;
    return QString(text).replace(wide, QStringLiteral("+"));
}

ObRule::ObRule(QWidget *parent) : QWidget(parent) { setFixedHeight(Tl::ruleWidth); }

void ObRule::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Tl::hairline);
}

QColor obTone(qint64 amount)
{
    if (amount > 0)
        return Tl::green;
    if (amount < 0)
        return Tl::red;
    return Tl::muted;
}

ObLink::ObLink(const QString &label, std::function<void()> onTap, QWidget *parent)
    : QLabel(label, parent), _onTap(std::move(onTap))
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setTone(Tl::bronze, true);
    setCursor(Qt::PointingHandCursor);
}

void ObLink::setTone(const QColor &color, bool underline)
{
    // The style goes first and the underline is set on the font read back after it, so the
    // underline lies over the new style.
    setTextStyle(this, Tl::Text::note.withColor(color));
    QFont f = font();
    f.setUnderline(underline);
    setFont(f);
}

// Accepting the press makes this label the one that gets the release, and keeps a press on a
// tile's link from reaching the tile's own handler.
void ObLink::mousePressEvent(QMouseEvent *e) { e->accept(); }

void ObLink::mouseReleaseEvent(QMouseEvent *e)
{
    e->accept();
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && _onTap)
        _onTap();
}

ObGroupHead::ObGroupHead(const QString &title, const QString &value, bool dot, const QString &valueKey,
                         QWidget *parent)
    : QWidget(parent)
{
    _row = new QHBoxLayout(this);
    _row->setContentsMargins(0, 0, 0, 0);
    _row->setSpacing(Tl::Gap::head);
    if (dot)
        _row->addWidget(new Dot(Tl::green, Tl::dotSize, 1), 0, Qt::AlignVCenter);
    _title = textLabel(title, Tl::Text::title, {.wrap = true});
    _title->setObjectName(QStringLiteral("obGroupTitle"));
    _row->addWidget(_title, 1);
    _value = textLabel(value, Tl::Text::title, {.align = Qt::AlignRight | Qt::AlignVCenter});
    if (!valueKey.isEmpty())
        _value->setObjectName(valueKey);
    _row->addWidget(_value);
}

void ObGroupHead::setTitle(const QString &title) { _title->setText(title); }
void ObGroupHead::setValue(const QString &value) { _value->setText(value); }

void ObGroupHead::setTrailing(QWidget *trailing)
{
    // Without this check, passing the current view again would delete it and then insert the dead
    // pointer.
    if (_trailing == trailing)
        return;
    // The row owns its trailing view and deletes it at once, which also takes it out of the
    // layout. A caller that keeps a pointer to it must expect it to die here.
    delete _trailing;
    _trailing = trailing;
    if (trailing)
        _row->insertWidget(_row->indexOf(_value), trailing, 0, Qt::AlignVCenter);
}

ObFigure::ObFigure(qint64 amount, QWidget *parent)
    : CountUp(double(amount), Tl::Text::figure.withColor(amount < 0 ? Tl::red : Tl::text), parent),
      _style(Tl::Text::figure.withColor(amount < 0 ? Tl::red : Tl::text))
{
    _amount = amount;
    setObjectName(QStringLiteral("obTileAmount"));
}

void ObFigure::setAmount(qint64 amount)
{
    _amount = amount;
    // A colour of its own wins over the sign: -500 is red by default but takes _color once that is
    // set. Clearing _color brings the sign's colour back, because setColor runs the amount through
    // here again.
    _style = Tl::Text::figure.withColor(_color ? *_color : amount < 0 ? Tl::red : Tl::text);
    setValue(double(amount));
    update();
}

void ObFigure::setColor(std::optional<QColor> color)
{
    _color = color;
    setAmount(_amount);
}

void ObFigure::setDash(bool dash)
{
    if (_dash == dash)
        return;
    _dash = dash;
    update();
}

void ObFigure::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (_dash) {
        p.setFont(_style.font());
        p.setPen(Tl::muted);
        p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("—"));
        return;
    }
    const QString t = text();
    // A long figure in a narrow tile shrinks to fit instead of being cut.
    TextStyle style = _style;
    // The size is scaled by the ratio of room to need: text of size 20 that needs 200 in a width
    // of 150 is drawn at 15. At a width of 50 the ratio would give 5, and the floor of 10 holds
    // instead. _style itself is not changed, so a wider tile gets the full size back.
    const qreal need = moneyTextWidth(t, style, TengeSign::Plain);
    if (need > width() && need > 0)
        style = style.withSize(std::max<qreal>(10, style.size * width() / need));
    paintMoney(p, rect(), t, style, Qt::AlignLeft | Qt::AlignVCenter, TengeSign::Plain);
}

ObTile::ObTile(const ObTileData &data, std::function<void()> onTap, std::function<void()> onLink, QWidget *parent)
    : QWidget(parent), _onTap(std::move(onTap))
{
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(Tl::Gap::card, Tl::Gap::card, Tl::Gap::card, Tl::Gap::card);
    column->setSpacing(Tl::Gap::tight);

    auto *head = new QHBoxLayout;
    head->setSpacing(Tl::Gap::item);
    _icon = new QLabel;
    _icon->setFixedSize(kIconSize, kIconSize);
    head->addWidget(_icon, 0, Qt::AlignTop);
    _head = head;
    column->addLayout(head);

    _figure = new ObFigure(data.amount);
    column->addWidget(_figure);

    auto *lines = new QWidget;
    _lines = new QVBoxLayout(lines);
    _lines->setContentsMargins(0, 0, 0, 0);
    _lines->setSpacing(Tl::Gap::hair);
    column->addWidget(lines);

    _transit = textLabel(QString(), Tl::Text::caption.withColor(Tl::amber), {.wrap = true});
    _transit->setObjectName(QStringLiteral("obTileTransit"));
    column->addWidget(_transit);
    _today = textLabel(QString(), Tl::Text::caption, {.wrap = true});
    _today->setObjectName(QStringLiteral("obTileToday"));
    column->addWidget(_today);
    // The parameter onTap was moved into _onTap, so the fallback has to read the member.
    _link = new ObLink(QString(), onLink ? onLink : _onTap);
    _link->setObjectName(QStringLiteral("obTileLink"));
    column->addWidget(_link);
    column->addStretch(1);
    setData(data);
}

void ObTile::setData(const ObTileData &data)
{
    // A missing title marks the first fill. The comparison alone would not do: data with all
    // defaults equals the initial _data, and the tile would be left without a title or icon.
    const bool first = !_title;
    if (!first && data == _data)
        return;
    if (first || data.title != _data.title || data.subtitle != _data.subtitle) {
        // The title gets its runs when constructed, so a new title or subtitle replaces the
        // widget. Deleting the old one also takes it out of the head row.
        delete _title;
        QList<RunText::Run> runs{{data.title, Tl::Text::labelStrong.font(), Tl::text}};
        if (!data.subtitle.isEmpty())
            runs << RunText::Run{QStringLiteral(" · ") + data.subtitle, Tl::Text::caption.font(), Tl::muted};
        _title = new RunText(runs);
        _title->setObjectName(QStringLiteral("obTileTitle"));
        _head->addWidget(_title, 1);
    }
    if (first || data.emoji != _data.emoji)
        _icon->setPixmap(kitIcon(emoIcon(data.emoji)).pixmap(kIconSize, kIconSize));
    // Stored after the comparisons with the old values and before the texts below, since
    // transitText, todayText and todayColor read _data.
    _data = data;
    _figure->setAmount(data.amount);
    _figure->setDash(data.failed);
    // The lines follow in place: the n-th keeps its label, a line gone
    // takes its own along.
    for (int i = 0; i < data.lines.size(); ++i) {
        // The cast holds because greyLine makes the widgets of this layout. Going from two lines
        // to three rewrites two labels and adds one.
        if (i < _lines->count())
            static_cast<QLabel *>(_lines->itemAt(i)->widget())->setText(data.lines.at(i));
        else
            _lines->addWidget(greyLine(data.lines.at(i)));
    }
    // Surplus labels go from the end, so the indexes of the kept ones stand. The loop counts on
    // dropLater taking the label out of the layout at once, as the layout's count is what ends it.
    while (_lines->count() > data.lines.size())
        dropLater(_lines->itemAt(_lines->count() - 1)->widget());
    _transit->setText(transitText());
    _transit->setVisible(data.inTransit != 0);
    _today->setText(todayText());
    setTextStyle(_today, Tl::Text::caption.withColor(todayColor()));
    _today->setVisible(data.today.has_value());
    _link->setText(data.linkText);
    _link->setVisible(!data.linkText.isEmpty());
}

QString ObTile::transitText() const
{
    return _data.inTransit != 0 ? QStringLiteral("⏳ в пути ") + obSigned(_data.inTransit) : QString();
}

QString ObTile::todayText() const
{
    // No value and 0 differ: without a value the line is empty and setData hides it, while 0 says
    // there was no movement.
    if (!_data.today)
        return {};
    if (*_data.today == 0)
        return QStringLiteral("сегодня без движений");
    return QStringLiteral("сегодня ") + obSigned(*_data.today);
}

QColor ObTile::todayColor() const { return obTone(_data.today.value_or(0)); }

// isHidden looks at the link's own hide flag, so the text is right even while the tile is not on
// screen; isVisible would be false then.
QString ObTile::linkText() const { return _link->isHidden() ? QString() : _link->text(); }

void ObTile::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const bool hot = underMouse();
    // The box is one pixel short on the right and bottom, so its edge stays inside the widget. The
    // enter and leave events ask for the repaint that switches the hover colours.
    paintRoundedBox(p, rect().adjusted(0, 0, -1, -1), kTileRadius, hot ? Tl::graphite : Tl::surface,
                    hot ? Tl::tileGlow : Tl::tileRest);
}

void ObTile::mousePressEvent(QMouseEvent *e) { e->accept(); }

void ObTile::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && _onTap)
        _onTap();
}

ObAdviceBox::ObAdviceBox(QWidget *parent) : QWidget(parent), _tone(Tl::green)
{
    setObjectName(QStringLiteral("obAdvice"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(Tl::Gap::line, Tl::Gap::head, Tl::Gap::line, Tl::Gap::head);
    _text = textLabel(QString(), Tl::Text::note.withColor(_tone), {.wrap = true});
    _text->setObjectName(QStringLiteral("obAdviceText"));
    column->addWidget(_text);
}

void ObAdviceBox::setAdvice(const QString &text, bool bad, bool warn)
{
    // bad outranks warn when both are set.
    _tone = bad ? Tl::red : warn ? Tl::amber : Tl::green;
    _text->setText(text);
    setTextStyle(_text, Tl::Text::note.withColor(_tone));
    update();
}

void ObAdviceBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintRoundedBox(p, rect().adjusted(0, 0, -1, -1), Tl::noteRadius, Tl::alphaF(_tone, kAdviceFill),
                    Tl::alphaF(_tone, kAdviceEdge));
}
