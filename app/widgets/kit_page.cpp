#include "widgets/kit_page.h"

#include <QEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpacerItem>
#include <QVBoxLayout>

#include "core/theme.h"
#include "widgets/kit_paint.h"
#include "widgets/reveal.h"
#include "widgets/wrap_layout.h"
#include "widgets/text_style.h"

namespace {
constexpr int kAfterHeader = 18;
constexpr int kBetweenBlocks = 16;
constexpr int kSubtitleGap = 4;
} // namespace

// ---- TopbarScope ----

TopbarScope::TopbarScope(QWidget *child, QWidget *parent) : QWidget(parent)
{
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    if (child)
        setChild(child);
}

void TopbarScope::setChild(QWidget *child)
{
    while (QLayoutItem *item = layout()->takeAt(0)) {
        if (item->widget())
            item->widget()->deleteLater();
        delete item;
    }
    layout()->addWidget(child);
}

bool TopbarScope::of(const QWidget *w)
{
    for (const QWidget *p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget())
        if (qobject_cast<const TopbarScope *>(p))
            return true;
    return false;
}

// ---- KitPage ----

KitPage::KitPage(const QString &title, QWidget *parent) : QWidget(parent)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    _scroll = new QScrollArea(this);
    _scroll->setObjectName(QStringLiteral("kitList"));
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->viewport()->setAutoFillBackground(false);
    _scroll->viewport()->installEventFilter(this);
    outer->addWidget(_scroll);

    _content = new QWidget;
    _content->setAutoFillBackground(false);
    _column = new QVBoxLayout(_content);
    _column->setSpacing(0);

    _header = new QWidget(_content);
    _header->setObjectName(QStringLiteral("kitHeader"));
    _headerLayout = new WrapLayout(10, 10, WrapLayout::Align::SpaceBetween, _header);
    _titleText = title;
    _title = new QLabel(title, _header);
    _title->setObjectName(QStringLiteral("kitTitle"));
    _title->setFont(Tl::Text::pageTitle.font());
    _title->setTextFormat(Qt::PlainText);
    _headerLayout->addWidget(_title);
    _actions = new QWidget(_header);
    _actionsLayout = new WrapLayout(8, 8, WrapLayout::Align::Start, _actions);
    _headerLayout->addWidget(_actions);
    _actions->hide();
    _column->addWidget(_header);

    _subtitleGap = new QSpacerItem(0, kSubtitleGap, QSizePolicy::Minimum, QSizePolicy::Fixed);
    _column->addItem(_subtitleGap);
    _subtitle = new QLabel(_content);
    _subtitle->setObjectName(QStringLiteral("kitSubtitle"));
    _subtitle->setWordWrap(true);
    setTextStyle(_subtitle, Tl::Text::label.withColor(Tl::muted));
    _subtitle->hide();
    _column->addWidget(_subtitle);
    _column->addSpacing(kAfterHeader);
    _column->addStretch(1);

    _scroll->setWidget(_content);
    refreshScope();
}

void KitPage::setSubtitle(const QString &subtitle)
{
    _subtitle->setText(subtitle);
    _subtitle->setVisible(!subtitle.isEmpty());
    relayout();
}

void KitPage::setMaxWidth(std::optional<int> maxWidth)
{
    _maxWidth = maxWidth;
    relayout();
}

void KitPage::addAction(QWidget *action)
{
    _actionsLayout->addWidget(action);
    _actions->show();
    relayout();
}

void KitPage::addBlock(QWidget *block)
{
    // Before the closing stretch: the block rising into place in its turn,
    // then its 16 gap.
    const int at = _column->count() - 1;
    _column->insertWidget(at, new Reveal(block, int(_blocks.size()), false));
    _column->insertSpacing(at + 1, kBetweenBlocks);
    _blocks.append(block);
}

void KitPage::clearBlocks()
{
    for (QWidget *block : std::as_const(_blocks)) {
        QWidget *wrapper = block->parentWidget();
        const int at = _column->indexOf(wrapper);
        if (at < 0)
            continue;
        delete _column->takeAt(at + 1); // its gap
        _column->removeWidget(wrapper);
        wrapper->hide();
        wrapper->deleteLater();
    }
    _blocks.clear();
}

int KitPage::sideMargin(int width, bool wide, std::optional<int> maxWidth)
{
    const int s = wide ? Tl::pageMarginWide : Tl::pageMarginNarrow;
    if (maxWidth && width - 2 * s > *maxWidth)
        return (width - *maxWidth) / 2;
    return s;
}

int KitPage::margin() const
{
    return _column->contentsMargins().left();
}

bool KitPage::headerShown() const
{
    return !_header->isHidden();
}

void KitPage::refreshScope()
{
    _inTopbar = TopbarScope::of(this);
    const bool hasActions = _actionsLayout->count() > 0;
    // Inside the top bar the title is left out; the header stays only to push
    // the actions to the right.
    _header->setVisible(!_inTopbar || hasActions);
    _title->setText(_inTopbar ? QString() : _titleText);
    relayout();
}

void KitPage::relayout()
{
    const bool wide = window()->width() >= Tl::wideBreakpoint;
    const int s = sideMargin(_scroll->viewport()->width(), wide, _maxWidth);
    _column->setContentsMargins(s, wide ? Tl::pageTopWide : Tl::pageTopNarrow, s, Tl::pageBottom);
    // The 4 gap stands only between a header and a subtitle.
    const bool gap = headerShown() && !_subtitle->isHidden();
    _subtitleGap->changeSize(0, gap ? kSubtitleGap : 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
    _column->invalidate();
}

bool KitPage::event(QEvent *e)
{
    if (e->type() == QEvent::ParentChange || e->type() == QEvent::Show)
        refreshScope();
    return QWidget::event(e);
}

bool KitPage::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == _scroll->viewport() && e->type() == QEvent::Resize)
        relayout();
    return QWidget::eventFilter(watched, e);
}
