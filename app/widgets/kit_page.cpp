#include "widgets/kit_page.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSpacerItem>
#include <QVBoxLayout>

#include "core/theme.h"
#include "widgets/clear_layout.h"
#include "widgets/kit_paint.h"
#include "widgets/reveal.h"
#include "widgets/small_views.h"
#include "widgets/wrap_layout.h"
#include "widgets/text_style.h"

// ---- TopbarScope ----

TopbarScope::TopbarScope(QWidget *child, QWidget *parent) : QWidget(parent)
{
    plainColumn(this);
    if (child)
        setChild(child);
}

void TopbarScope::setChild(QWidget *child)
{
    clearLayout(layout());
    layout()->addWidget(child);
}

bool TopbarScope::of(const QWidget *w)
{
    for (const QWidget *p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget())
        if (qobject_cast<const TopbarScope *>(p))
            return true;
    return false;
}

// ---- the reader's place ----

namespace {

// A block rebuilt in place is short for a moment: Qt pulls the scroll back
// to the shorter end and leaves it there when the page grows again, so the
// page jumped after a write. The place the reader (or the code) last chose
// comes back as soon as the page is long enough for it.
class ScrollPlace : public QObject {
public:
    explicit ScrollPlace(QScrollBar *bar) : QObject(bar), _bar(bar), _wanted(bar->value())
    {
        setObjectName(QStringLiteral("scrollPlace"));
        connect(bar, &QScrollBar::rangeChanged, this, [this](int, int max) {
            // Emitted before the value is brought within the new range.
            _clampTo = _bar->value() > max ? max : -1;
            if (_clampTo < 0 && max >= _wanted && _bar->value() < _wanted) {
                _restoring = true;
                _bar->setValue(_wanted);
                _restoring = false;
            }
        });
        connect(bar, &QScrollBar::valueChanged, this, [this](int value) {
            const bool clamped = _clampTo >= 0 && value == _clampTo;
            _clampTo = -1;
            if (!clamped && !_restoring)
                _wanted = value;
        });
    }

private:
    QScrollBar *_bar;
    int _wanted;
    int _clampTo = -1;
    bool _restoring = false;
};

} // namespace

void keepScrollPlace(QScrollArea *area) { new ScrollPlace(area->verticalScrollBar()); }

// ---- KitPage ----

void readAgainOnF5(QWidget *page, std::function<void()> read)
{
    auto *f5 = new QShortcut(QKeySequence(Qt::Key_F5), page);
    f5->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(f5, &QShortcut::activated, page, std::move(read));
}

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
    _scroll->installEventFilter(this);
    keepScrollPlace(_scroll);
    outer->addWidget(_scroll);

    _content = new QWidget;
    _content->setAutoFillBackground(false);
    _column = new QVBoxLayout(_content);
    _column->setSpacing(0);

    _header = new QWidget(_content);
    _header->setObjectName(QStringLiteral("kitHeader"));
    _headerLayout = new WrapLayout(Tl::Gap::head, Tl::Gap::head, WrapLayout::Align::SpaceBetween, _header);
    _titleText = title;
    _title = textLabel(title, Tl::Text::pageTitle, {}, _header);
    _title->setObjectName(QStringLiteral("kitTitle"));
    _headerLayout->addWidget(_title);
    _actions = new QWidget(_header);
    _actionsLayout = new WrapLayout(Tl::Gap::item, Tl::Gap::item, WrapLayout::Align::Start, _actions);
    _headerLayout->addWidget(_actions);
    _actions->hide();
    _column->addWidget(_header);

    _subtitleGap = new QSpacerItem(0, Tl::Gap::tight, QSizePolicy::Minimum, QSizePolicy::Fixed);
    _column->addItem(_subtitleGap);
    _subtitle = textLabel(QString(), Tl::Text::mutedLabel, {.wrap = true}, _content);
    _subtitle->setObjectName(QStringLiteral("kitSubtitle"));
    _subtitle->hide();
    _column->addWidget(_subtitle);
    _headGap = new QSpacerItem(0, Tl::Gap::section, QSizePolicy::Minimum, QSizePolicy::Fixed);
    _column->addItem(_headGap);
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

void KitPage::setEdges(Edges edges)
{
    _edges = edges;
    relayout();
}

void KitPage::addAction(QWidget *action)
{
    _actionsLayout->addWidget(action);
    _actions->show();
    refreshScope();
}

void KitPage::addBlock(QWidget *block, KitBlock place)
{
    // Before the closing stretch: the block (rising into place in its turn),
    // then the space under it.
    int at = _column->count() - 1;
    QWidget *wrapper = place.reveal ? new Reveal(block, _revealed++, false) : block;
    _column->insertWidget(at++, wrapper);
    QSpacerItem *gap = nullptr;
    if (place.gapAfter > 0) {
        gap = new QSpacerItem(0, place.gapAfter, QSizePolicy::Minimum, QSizePolicy::Fixed);
        _column->insertItem(at, gap);
    }
    _placed.append({block, wrapper, gap});
}

void KitPage::clearBlocks()
{
    for (const Placed &p : std::as_const(_placed)) {
        if (p.gap) {
            _column->removeItem(p.gap);
            delete p.gap;
        }
        if (!p.wrapper)
            continue;
        _column->removeWidget(p.wrapper);
        p.wrapper->hide();
        p.wrapper->deleteLater();
    }
    _placed.clear();
    _revealed = 0;
}

QList<QWidget *> KitPage::blocks() const
{
    QList<QWidget *> out;
    for (const Placed &p : _placed)
        if (p.block)
            out.append(p.block);
    return out;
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
    _header->setVisible((!_inTopbar && !_titleText.isEmpty()) || hasActions);
    _title->setText(_inTopbar ? QString() : _titleText);
    relayout();
}

bool KitPage::wide() const
{
    return (_edges == Edges::Even ? width() : window()->width()) >= Tl::wideBreakpoint;
}

void KitPage::relayout()
{
    const bool isWide = wide();
    const int s = sideMargin(_scroll->viewport()->width(), isWide, _maxWidth);
    int top = isWide ? Tl::pageTopWide : Tl::pageTopNarrow;
    if (_edges == Edges::Even)
        top = isWide ? Tl::pageMarginWide : Tl::pageMarginNarrow;
    _column->setContentsMargins(s, top, s, Tl::pageBottom);
    // The 4 gap stands only between a header and a subtitle.
    const bool gap = headerShown() && !_subtitle->isHidden();
    _subtitleGap->changeSize(0, gap ? Tl::Gap::tight : 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
    // A page without a title, actions or subtitle has no head to stand under.
    const bool head = !_titleText.isEmpty() || _actionsLayout->count() > 0 || !_subtitle->isHidden();
    _headGap->changeSize(0, head ? Tl::Gap::section : 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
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
    // Every reparenting of a page (or of anything above it) restyles the
    // whole tree, and a scroll area answers each restyle by measuring all
    // of its content again. Before the page is first shown nothing needs
    // measuring: showing it lays the content out once.
    if (watched == _scroll && e->type() == QEvent::StyleChange && !_scroll->isVisible()) {
        _restyledHidden = true;
        return true;
    }
    // Shown at last: the scroll area settles its bars once, as the skipped
    // restyles would have had it do.
    if (watched == _scroll && e->type() == QEvent::Show && _restyledHidden) {
        _restyledHidden = false;
        QCoreApplication::postEvent(_scroll, new QEvent(QEvent::LayoutRequest));
    }
    if (watched == _scroll->viewport() && e->type() == QEvent::Resize)
        relayout();
    return QWidget::eventFilter(watched, e);
}
