#include "widgets/titled_card.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "core/theme.h"
#include "widgets/kit_paint.h"
#include "widgets/arranged_layout.h"
#include "widgets/text_style.h"
#include "widgets/wrap_layout.h"

namespace {

// A clickable bronze text, the link of a card's head.
class TextLink final : public QAbstractButton {
public:
    TextLink(const QString &text, QWidget *parent = nullptr) : QAbstractButton(parent)
    {
        setText(text);
        setFont(Tl::Text::note.font());
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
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
        p.setPen(underMouse() ? Tl::bronzeHover : Tl::bronze);
        p.drawText(rect(), Qt::AlignCenter, text());
    }
};

} // namespace

// The head: the titles on the left; the views at the right (a trailing view,
// the link) stand on the same line while the titles keep their narrowest
// width beside them, else on a line of their own under the titles, so a
// narrow window never gets a card wider than itself.
class CardHeadLayout final : public ArrangedLayout {
public:
    static constexpr int runGap = Tl::Gap::tight;

    void setTitles(QLayout *titles)
    {
        addChildLayout(titles);
        _items.prepend(titles);
        invalidate();
    }
    void insertRight(int at, QWidget *view)
    {
        addChildWidget(view);
        _items.insert(qBound(1, at, int(_items.size())), new QWidgetItem(view));
        invalidate();
    }
    int indexOf(const QWidget *view) const
    {
        for (int i = 0; i < _items.size(); ++i)
            if (_items[i]->widget() == view)
                return i;
        return -1;
    }

protected:
    int arrange(const QRect &r, bool apply) const override
    {
        const QList<QLayoutItem *> items = visibleItems();
        if (items.isEmpty())
            return 0;
        QLayoutItem *titles = items.first();
        const QList<QLayoutItem *> right = items.mid(1);
        const int rightW = rightWidth(right, r.width());
        const bool oneLine = right.isEmpty() || titles->minimumSize().width() + Tl::Gap::head + rightW <= r.width();
        const int titlesW = oneLine && !right.isEmpty() ? r.width() - rightW - Tl::Gap::head : r.width();
        const int titlesH = itemHeight(titles, titlesW);
        if (oneLine) {
            int lineH = titlesH;
            for (QLayoutItem *item : right)
                lineH = qMax(lineH, itemHeight(item, itemWidth(item, r.width())));
            if (apply) {
                titles->setGeometry(QRect(r.x(), r.y(), titlesW, lineH));
                placeLine(right, r.x() + r.width() - rightW, r.y(), lineH, r.width());
            }
            return lineH;
        }
        // Under the titles, the views run in lines of their own, as many as
        // the width needs: a link beside a long sum goes under it.
        if (apply)
            titles->setGeometry(QRect(r.x(), r.y(), titlesW, titlesH));
        int top = titlesH + runGap;
        for (qsizetype first = 0; first < right.size();) {
            qsizetype end = first;
            int used = 0;
            int lineH = 0;
            while (end < right.size()) {
                const int w = itemWidth(right[end], r.width());
                if (end > first && used + Tl::Gap::head + w > r.width())
                    break;
                used += (end > first ? Tl::Gap::head : 0) + w;
                lineH = qMax(lineH, itemHeight(right[end], w));
                ++end;
            }
            if (apply)
                placeLine(right.mid(first, end - first), r.x(), r.y() + top, lineH, r.width());
            top += lineH + (end < right.size() ? runGap : 0);
            first = end;
        }
        return top;
    }
    // Left to right from x, each centred in a line lineH tall.
    static void placeLine(const QList<QLayoutItem *> &line, int x, int y, int lineH, int available)
    {
        for (QLayoutItem *item : line) {
            const int w = itemWidth(item, available);
            const int h = itemHeight(item, w);
            item->setGeometry(QRect(x, y + (lineH - h) / 2, w, h));
            x += w + Tl::Gap::head;
        }
    }
    int preferredWidth() const override
    {
        const QList<QLayoutItem *> items = visibleItems();
        if (items.isEmpty())
            return 0;
        const int rightW = rightWidth(items.mid(1), QWIDGETSIZE_MAX);
        return items.first()->sizeHint().width() + (rightW > 0 ? Tl::Gap::head + rightW : 0);
    }
    int narrowestWidth() const override
    {
        const QList<QLayoutItem *> items = visibleItems();
        if (items.isEmpty())
            return 0;
        // Under the titles each view may take a line of its own.
        int rightW = 0;
        for (QLayoutItem *item : items.mid(1))
            rightW = qMax(rightW, item->minimumSize().width());
        return qMax(items.first()->minimumSize().width(), rightW);
    }

private:
    static int rightWidth(const QList<QLayoutItem *> &right, int available)
    {
        int w = 0;
        for (QLayoutItem *item : right)
            w += (w > 0 ? Tl::Gap::head : 0) + itemWidth(item, available);
        return w;
    }
};

TitledCard::Look TitledCard::infoLook()
{
    return {QMargins(Tl::infoCardPadX, Tl::infoCardPadY, Tl::infoCardPadX, Tl::infoCardPadY), Tl::Text::cardTitle,
            Tl::Gap::card, true};
}

TitledCard::Look TitledCard::blockLook()
{
    return {QMargins(Tl::cardPadding, Tl::cardPadding, Tl::cardPadding, Tl::cardPadding), Tl::Text::title,
            Tl::Gap::block, false};
}

TitledCard::TitledCard(const QString &title, const Look &look, QWidget *parent) : TlCard(nullptr, parent), _look(look)
{
    setPadding(look.padding);
    body()->setSpacing(0);
    _head = new CardHeadLayout;
    _titles = new QVBoxLayout;
    _titles->setContentsMargins(0, 0, 0, 0);
    _titles->setSpacing(Tl::Gap::subtitle);
    _title = textLabel(title, look.title, {.wrap = !look.trailingBesideTitle});
    _title->setObjectName(QStringLiteral("cardTitle"));
    if (look.trailingBesideTitle) {
        // The title and its trailing view share a line while they fit.
        auto *titleRow = new QWidget(this);
        _titleWrap = new WrapLayout(Tl::Gap::item, Tl::Gap::hair, WrapLayout::Align::Start, titleRow);
        _titleWrap->addWidget(_title);
        _titles->addWidget(titleRow);
    } else {
        _titles->addWidget(_title);
    }
    _head->setTitles(_titles);
    body()->addLayout(_head);
    // Stretched by an equal-height row, the card keeps its rows on top.
    body()->addStretch(1);
}

QString TitledCard::title() const
{
    return _title->text();
}

void TitledCard::setTitle(const QString &title)
{
    _title->setText(title);
}

void TitledCard::setSubtitle(const QString &subtitle)
{
    if (!_subtitle) {
        _subtitle = textLabel(QString(), Tl::Text::hint.withColor(Tl::muted), {.wrap = true});
        _subtitle->setObjectName(QStringLiteral("cardSubtitle"));
        _titles->addWidget(_subtitle);
    }
    _subtitle->setText(subtitle);
    _subtitle->setVisible(!subtitle.isEmpty());
}

void TitledCard::setTrailing(QWidget *trailing)
{
    if (_titleWrap) {
        _titleWrap->addWidget(trailing);
        return;
    }
    // At the far right, before a link when there is one.
    const int at = _link ? _head->indexOf(_link) : _head->count();
    _head->insertRight(at, trailing);
}

void TitledCard::setLink(const QString &text, std::function<void()> onLink)
{
    if (!_link) {
        _link = new TextLink(text, this);
        _link->setObjectName(QStringLiteral("cardLink"));
        _head->insertRight(_head->count(), _link);
    }
    _link->setText(text);
    _link->updateGeometry();
    _link->disconnect(this);
    connect(_link, &QAbstractButton::clicked, this, [onLink = std::move(onLink)] {
        if (onLink)
            onLink();
    });
}

void TitledCard::setAccent(std::optional<QColor> accent)
{
    _accent = accent;
    update();
}

void TitledCard::openRows()
{
    if (_hasRows)
        return;
    _hasRows = true;
    body()->insertSpacing(body()->count() - 1, _look.gap);
}

void TitledCard::addWidget(QWidget *child)
{
    openRows();
    body()->insertWidget(body()->count() - 1, child);
}

void TitledCard::addLayout(QLayout *child)
{
    openRows();
    body()->insertLayout(body()->count() - 1, child);
}

void TitledCard::paintEvent(QPaintEvent *e)
{
    if (!_accent) {
        TlCard::paintEvent(e);
        return;
    }
    // The accent changes only the edge: the box keeps the shadow's room under
    // it, or its bottom edge would run into the gap before the next card.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paintSoftRect(p, shadowRect(box()), Tl::cardRadius, Tl::cardShadow, shadowBlur, true);
    paintRoundedBox(p, box(), Tl::cardRadius, highlight() ? Tl::cardHighlight : Tl::surface,
                    Tl::alphaF(*_accent, Tl::accentEdgeOpacity));
}
