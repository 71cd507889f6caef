/*
 * Offers keyed tabs as a strip that scrolls sideways, with a pill gliding under the chosen tab, or
 * as filter chips that wrap; the constructor picks one. A click only emits changed(key), and the
 * mark moves when setSelected is called. _tabs and _buttons run in parallel by index, which every
 * lookup relies on. In the strip, measure() compares the chosen button's place with the last one
 * aimed at and moves _pill, which TabRow paints. Event filters on the window, the viewport, the
 * row and the buttons bring in resizes, drags and the wheel.
 */
#include "widgets/page_tabs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>

#include "core/motion.h"
#include "core/theme.h"
#include "widgets/form_fields.h"
#include "widgets/kit_paint.h"
#include "widgets/wrap_layout.h"

namespace {

// A tab of the strip: only its text; the pill underneath marks the selection.
class TabButton : public QAbstractButton {
public:
    TabButton(const QString &label, QWidget *parent) : QAbstractButton(parent)
    {
        setText(label);
        setCursor(Qt::PointingHandCursor);
        setFont(Tl::Text::labelStrong.font());
    }
    void setSelected(bool on)
    {
        _selected = on;
        update();
    }
    void setTall(bool tall)
    {
        _tall = tall;
        // The height in sizeHint depends on this flag, so the layout has to ask again.
        updateGeometry();
    }
    QSize sizeHint() const override
    {
        // 32 leaves 16 on each side of the centred text.
        return {QFontMetrics(font()).horizontalAdvance(text()) + 32, _tall ? 44 : 36};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The selected tab gets no highlight, as the pill is already under it.
        if (underMouse() && !_selected) {
            p.setPen(Qt::NoPen);
            p.setBrush(Tl::pressHighlight);
            p.drawRoundedRect(QRectF(rect()), Tl::tabRadius, Tl::tabRadius);
        }
        p.setPen(_selected ? Tl::text : Tl::muted);
        p.setFont(font());
        p.drawText(rect(), Qt::AlignCenter, text());
    }
    void enterEvent(QEnterEvent *) override { update(); }
    void leaveEvent(QEvent *) override { update(); }

private:
    bool _selected = false;
    bool _tall = false;
};

// The strip's box: padding 4, surface, outline, radius 12; it paints the pill
// under the tab buttons. A strip wider than its place draws its box over the
// part that shows, so the box stays closed at a cut edge.
class TabRow : public QWidget {
public:
    // Gives the pill's place in the row's coordinates, or nothing as long as measure() has not
    // placed it.
    std::function<std::optional<QRectF>()> pill;

    explicit TabRow(QWidget *parent) : QWidget(parent) { setObjectName(QStringLiteral("tabRow")); }
    QRectF box() const
    {
        // Moves the parent's rect into the row's own coordinates. A row 600 wide at x = -100 in a
        // viewport 300 wide shows its part from 100 to 400, and the box is drawn around that.
        const QRect shown = parentWidget() ? rect() & parentWidget()->rect().translated(-pos()) : rect();
        // Half a pixel in, the 1 wide outline covers whole pixels and stays sharp.
        return QRectF(shown).adjusted(0.5, 0.5, -0.5, -0.5);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Tl::outline, 1));
        p.setBrush(Tl::surface);
        p.drawRoundedRect(box(), Tl::tabStripRadius, Tl::tabStripRadius);
        if (auto r = pill ? pill() : std::nullopt)
            Tl::paintPill(p, *r, Tl::tabRadius, true);
    }
};

// Over a cut edge of the strip the tabs fade into the box's surface: there
// is more to scroll to on that side.
class EdgeFade : public QWidget {
public:
    // Set by syncEdges in buildStrip, which also asks for the repaint.
    bool left = false, right = false;
    explicit EdgeFade(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("tabEdgeFade"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!left && !right)
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath inside;
        // One pixel in from the edge, with the radius smaller by the same, so the fade does not
        // cover the box's outline.
        inside.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), Tl::tabStripRadius - 1, Tl::tabStripRadius - 1);
        p.setClipPath(inside);
        constexpr qreal kFade = 32;
        // Runs from clear at `from` to solid at `to`, in either direction. In a width of 300 the
        // right edge is fade(268, 300) and the left one fade(32, 0), where qMin finds the left
        // side of the rect to fill.
        const auto fade = [&](qreal from, qreal to) {
            QLinearGradient g(from, 0, to, 0);
            g.setColorAt(0, Tl::clear(Tl::surface));
            g.setColorAt(1, Tl::surface);
            p.fillRect(QRectF(qMin(from, to), 0, kFade, height()), g);
        };
        if (right)
            fade(width() - kFade, width());
        if (left)
            fade(kFade, 0);
    }
};

// The filter chips' box paints the bronze glow of the selected chip under it.
class ChipBox : public QWidget {
public:
    // Filled by buildChips. The glow reaches past a chip's edges, where the chip itself cannot
    // paint, so the box has to do it and must be repainted when the selection changes.
    QList<Chip *> chips;
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        for (Chip *chip : chips)
            if (chip->selected())
                paintSoftRect(p, QRectF(chip->geometry()), Tl::radius, Tl::glow, 7);
    }
};

} // namespace

PageTabs::PageTabs(const Tabs &tabs, const QString &selected, bool chips, QWidget *parent)
    : QWidget(parent), _tabs(tabs), _selected(selected), _chips(chips)
{
    setObjectName(QStringLiteral("pageTabs"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    QEasingCurve curve(QEasingCurve::BezierSpline);
    // Two control points and the end of the curve, which has to be (1, 1) for the glide to arrive
    // at its end value.
    curve.addCubicBezierSegment(QPointF(0.2, 0.8), QPointF(0.2, 1.0), QPointF(1, 1));
    _glide.setEasingCurve(curve);
    _glide.setDuration(240);
    connect(&_glide, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        _pill = v.toRectF();
        if (_row)
            _row->update();
    });
    if (chips)
        buildChips();
    else
        buildStrip();
}

void PageTabs::buildStrip()
{
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    _scroll = new QScrollArea(this);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The row keeps its own size and may be wider than the viewport. In return its size must be
    // set by adjustSize() whenever the tabs change theirs.
    _scroll->setWidgetResizable(false);
    _scroll->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    _scroll->viewport()->setAutoFillBackground(false);
    _scroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
    _scroll->viewport()->installEventFilter(this);
    outer->addWidget(_scroll);
    // On a narrow window the strip is wider than its place: it never pushes
    // the page wider, it scrolls.
    _scroll->setMinimumWidth(0);
    setMinimumWidth(0);

    auto *row = new TabRow(nullptr);
    // The row reads _pill at each paint, so moving the pill takes a new _pill and an update of the
    // row.
    row->pill = [this] { return _pill; };
    row->installEventFilter(this);
    _row = row;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(4, 4, 4, 4); // the box's padding; each tab also has a 4 gap after it
    layout->setSpacing(0);
    for (const auto &[key, label] : _tabs) {
        auto *button = new TabButton(label, row);
        button->setObjectName(QStringLiteral("tab_") + key);
        button->setSelected(key == _selected);
        button->installEventFilter(this);
        // Only reports the key: the pill stays until the owner calls setSelected. Motion::hush
        // runs before any listener of changed.
        connect(button, &QAbstractButton::clicked, this, [this, key = key] {
            Motion::hush();
            Q_EMIT changed(key);
        });
        layout->addWidget(button);
        layout->addSpacing(4);
        _buttons.append(button);
    }
    _scroll->setWidget(row);
    row->setAutoFillBackground(false); // setWidget turns it on
    row->adjustSize();
    // A child of the viewport and not of the row, so it stays at the edges while the tabs scroll
    // under it.
    auto *fade = new EdgeFade(_scroll->viewport());
    auto *bar = _scroll->horizontalScrollBar();
    // A bar at 0 of 300 fades on the right only, at 300 on the left only, and a strip that fits
    // has a maximum of 0 and no fade.
    const auto syncEdges = [this, fade, bar] {
        fade->left = bar->value() > 0;
        fade->right = bar->value() < bar->maximum();
        fade->setGeometry(_scroll->viewport()->rect() & _row->geometry());
        fade->raise();
        fade->update();
        // TabRow draws its box around the visible part, which has just moved: without a full
        // repaint the old outline would scroll along with the tabs.
        _row->update();
    };
    connect(bar, &QScrollBar::valueChanged, this, syncEdges);
    connect(bar, &QScrollBar::rangeChanged, this, syncEdges);
    // A window that narrows keeps the chosen tab in view.
    connect(bar, &QScrollBar::rangeChanged, this, [this] {
        if (auto *button = tab(_selected))
            _scroll->ensureWidgetVisible(button, 16, 0);
    });
    // Kept for applyWindowSize, which can change the height without any signal from the bar; it
    // has to be set before the call below.
    _syncEdges = syncEdges;
    applyWindowSize();
}

// Fills _buttons like the strip does, so tab() and setLabels work for both. _scroll and _row are
// not made here, and the other methods check for them.
void PageTabs::buildChips()
{
    // Chips wrap onto more rows on a narrow page: a Fixed height would hold
    // the one-row height and clip the rest.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    auto *box = new ChipBox(this);
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(box);
    auto *wrap = new WrapLayout(6, 6, WrapLayout::Align::Start, box);
    wrap->setContentsMargins(0, 0, 0, 0);
    for (const auto &[key, label] : _tabs) {
        auto *chip = new Chip(label, Chip::Kind::Filter, box);
        chip->setObjectName(QStringLiteral("tab_") + key);
        chip->setSelected(key == _selected);
        connect(chip, &QAbstractButton::clicked, this, [this, key = key] {
            Motion::hush();
            Q_EMIT changed(key);
        });
        wrap->addWidget(chip);
        box->chips.append(chip);
        _buttons.append(chip);
    }
}

// Returns null for an unknown key, which callers have to check.
QAbstractButton *PageTabs::tab(const QString &key) const
{
    for (int i = 0; i < _tabs.size(); ++i)
        if (_tabs[i].first == key)
            return _buttons[i];
    return nullptr;
}

// An unknown key unmarks every tab, while the pill stays where it was. The casts rely on _chips
// telling which class the buttons have.
void PageTabs::setSelected(const QString &key)
{
    _selected = key;
    for (int i = 0; i < _tabs.size(); ++i) {
        const bool on = _tabs[i].first == key;
        if (_chips)
            static_cast<Chip *>(_buttons[i])->setSelected(on);
        else
            static_cast<TabButton *>(_buttons[i])->setSelected(on);
    }
    if (_chips) {
        // The glow belongs to the box, so updating the chips alone would leave it under the old
        // one.
        if (auto *box = _buttons.isEmpty() ? nullptr : _buttons.first()->parentWidget())
            box->update();
        return;
    }
    measure();
    if (auto *button = tab(key))
        _scroll->ensureWidgetVisible(button, 16, 0);
}

// Only changes texts, and ignores a list of another length. The click handlers and object names
// keep the keys they were built with, so the new list must have the same keys in the same order.
void PageTabs::setLabels(const Tabs &tabs)
{
    if (tabs == _tabs || tabs.size() != _tabs.size())
        return;
    _tabs = tabs;
    for (int i = 0; i < _buttons.size(); ++i) {
        _buttons[i]->setText(tabs[i].second);
        _buttons[i]->updateGeometry();
    }
    if (!_row)
        return;
    _row->adjustSize();
    updateGeometry();
    // The pill follows its tab once the row has laid the new widths out.
    QMetaObject::invokeMethod(this, [self = QPointer<PageTabs>(this)] {
        if (self)
            self->measure();
    }, Qt::QueuedConnection);
}

// Brings the pill to the selected tab. It may be called at any time and often: it does nothing
// until the button is visible, and a place already aimed at does not restart the glide.
void PageTabs::measure()
{
    QAbstractButton *button = tab(_selected);
    if (!_row || !button || !button->isVisible())
        return; // an unknown key keeps the pill where it was
    const QRectF rect(button->geometry());
    if (_target && *_target == rect)
        return;
    _target = rect;
    // The first placing has nowhere to glide from, so the pill appears under its tab at once.
    const bool jump = _first || !_pill || !Motion::enabled();
    _glide.stop();
    if (jump) {
        _pill = rect;
        _first = false;
        _row->update();
        return;
    }
    // _pill may be halfway through an earlier glide, so a quick second choice goes on from there.
    _glide.setStartValue(*_pill);
    _glide.setEndValue(rect);
    _glide.start();
}

// Sets the tab height by the window's width, not the strip's own. The order matters: the tabs
// change their size hints, the row takes its size from them, the scroll area takes its height from
// the row, and only then do the fades and the pill have places to follow.
void PageTabs::applyWindowSize()
{
    if (_chips || !_row)
        return;
    const bool tall = window() && window()->width() < Tl::touchBreakpoint;
    for (auto *b : _buttons)
        static_cast<TabButton *>(b)->setTall(tall);
    _row->adjustSize();
    _scroll->setFixedHeight(_row->height());
    updateGeometry();
    if (_syncEdges)
        _syncEdges();
    measure();
}

void PageTabs::showEvent(QShowEvent *)
{
    // The widget may have been moved to another window since it was last shown; the filter goes
    // along, so that resizes of the new one are noticed.
    if (_window != window()) {
        if (_window)
            _window->removeEventFilter(this);
        _window = window();
        _window->installEventFilter(this);
    }
    applyWindowSize();
    measure();
}

// Asks for the full width of the row, so the strip scrolls only when the page gives it less.
QSize PageTabs::sizeHint() const
{
    const QSize own = QWidget::sizeHint();
    if (!_row)
        return own;
    return {_row->sizeHint().width(), qMax(own.height(), _row->sizeHint().height())};
}

int PageTabs::scrollOffset() const { return _scroll ? _scroll->horizontalScrollBar()->value() : 0; }

int PageTabs::scrollRange() const { return _scroll ? _scroll->horizontalScrollBar()->maximum() : 0; }

// Returns true only for moves that scroll, which the tab then does not get. Presses and releases
// pass through, so a plain tap still clicks.
bool PageTabs::dragScroll(QEvent *event)
{
    auto *bar = _scroll->horizontalScrollBar();
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            // Global, because the tabs move under the finger while scrolling and a position within
            // one of them would shift too.
            _pressAt = mouse->globalPosition().toPoint();
            _pressOffset = bar->value();
            _dragging = false;
        }
        return false;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (!_pressAt || !(mouse->buttons() & Qt::LeftButton) || bar->maximum() == 0)
            return false;
        const int dx = mouse->globalPosition().toPoint().x() - _pressAt->x();
        // Small movements below Qt's drag distance still count as a tap.
        if (!_dragging && std::abs(dx) < QApplication::startDragDistance())
            return false;
        if (!_dragging) {
            _dragging = true;
            // The tab under the finger lets go: the drag is no tap.
            for (auto *b : _buttons)
                b->setDown(false);
        }
        // The content follows the finger: pressed at offset 50 and moved 30 to the left, dx is -30
        // and the bar goes to 80. The bar keeps the value within its range.
        bar->setValue(_pressOffset - dx);
        // Were the move passed on, a button still under the pointer would go down again and click
        // on release.
        return true;
    }
    case QEvent::MouseButtonRelease:
        // A tab let go during the drag is no longer down: its release is no click.
        _pressAt.reset();
        _dragging = false;
        return false;
    default:
        return false;
    }
}

bool PageTabs::eventFilter(QObject *watched, QEvent *event)
{
    const auto isTab = [this](QObject *o) {
        return std::any_of(_buttons.begin(), _buttons.end(), [o](QAbstractButton *b) { return b == o; });
    };
    // Presses land on the buttons, on the row between them or on the bare viewport, so all three
    // are watched. dragScroll uses _scroll, which the chips do not have.
    if (_scroll && (watched == _scroll->viewport() || watched == _row || isTab(watched)) && dragScroll(event))
        return true;
    if (watched == _window && event->type() == QEvent::Resize) {
        applyWindowSize();
        // Chips follow the window's width themselves (TouchWatch).
        for (auto *b : _buttons)
            b->updateGeometry();
        return false;
    }
    if (_scroll && watched == _scroll->viewport() && event->type() == QEvent::Wheel) {
        // A vertical wheel scrolls a strip that is wider than its place.
        auto *wheel = static_cast<QWheelEvent *>(event);
        auto *bar = _scroll->horizontalScrollBar();
        if (bar->maximum() > 0) {
            // A usual wheel step of 120 scrolls by 60; turning up goes to the left. The event is
            // taken even at the end of the range, so the page does not start to scroll there.
            bar->setValue(bar->value() - wheel->angleDelta().y() / 2);
            return true;
        }
        return false;
    }
    // The layout has moved or resized the chosen tab, for example after new labels, and the pill
    // has to follow.
    if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && watched == tab(_selected))
        measure();
    return false;
}

// The same conditions by which syncEdges sets the fades; with chips both answers are false.
bool PageTabs::fadesLeft() const { return _scroll && _scroll->horizontalScrollBar()->value() > 0; }

bool PageTabs::fadesRight() const
{
    return _scroll && _scroll->horizontalScrollBar()->value() < _scroll->horizontalScrollBar()->maximum();
}
