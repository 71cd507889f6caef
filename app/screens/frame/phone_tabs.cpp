/*
 * Draws the bottom tab bar of the narrow layout and turns a drag from the left edge into a step
 * back. The bar builds one tab per section plus a closing "Ещё", reports clicks as signals and
 * leaves it to its owner to call setTabs with the new selection. Badge counts reach the tabs
 * through syncBadges, after a rebuild and whenever the watched data reports a change. The swipe
 * part lays a thin strip over its content, measures drags there and passes plain taps on to the
 * content.
 */
#include "screens/frame/phone_tabs.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>

#include "core/data/orders.h"
#include "core/theme.h"
#include "widgets/nav_badge.h"
#include "screens/frame/nav_icons.h"
#include "widgets/icons.h"

// ---- PhoneTab

PhoneTab::PhoneTab(const QString &key, const QString &title, const QString &icon, QWidget *parent)
    : QAbstractButton(parent), _key(key), _icon(icon)
{
    setObjectName(QStringLiteral("tab_") + key);
    setText(title);
    setCursor(Qt::PointingHandCursor);
    setFont(Tl::Text::captionStrong.font());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

QSize PhoneTab::sizeHint() const { return {72, Tl::phoneBarHeight}; }

void PhoneTab::setSelected(bool on)
{
    if (_selected == on)
        return;
    _selected = on;
    update();
}

void PhoneTab::setBadge(qint64 count, const QColor &color)
{
    // A colour change alone does not matter while nothing is drawn: going from 0 in one colour to
    // 0 in another returns here. The next positive count differs from the stored one, so it brings
    // its own colour along.
    if (_badge == count && (_badgeColor == color || count <= 0))
        return;
    _badge = count;
    _badgeColor = color;
    update();
}

void PhoneTab::paintEvent(QPaintEvent *)
{
    //      ( icon )      ← indicator pill behind the icon when selected
    //       Title
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink = _selected ? Tl::bronze : Tl::muted;
    const qreal cx = width() / 2.0;
    // The parts are stacked from fixed offsets: the pill spans y 9 to 39, the icon centred in it
    // 13 to 35, and the title starts at 42.
    const QRectF pill(cx - 30, 9, 60, 30);
    if (_selected) {
        p.setPen(Qt::NoPen);
        p.setBrush(Tl::phoneBarIndicator);
        p.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    }
    const QRectF icon(cx - 11, pill.center().y() - 11, 22, 22);
    paintKitIcon(p, icon, _icon, ink);
    if (_badge > 0) {
        const QString n = CountPill::textFor(_badge);
        QFont f = Tl::Text::badge.font();
        // Never narrower than the badge's height of 16, so a single figure sits in a circle and
        // longer text stretches it into a pill.
        const qreal w = qMax(16, QFontMetrics(f).horizontalAdvance(n) + 8);
        const QRectF b(icon.right() - 4, icon.top() - 6, w, 16);
        p.setPen(Qt::NoPen);
        p.setBrush(_badgeColor);
        p.drawRoundedRect(b, b.height() / 2, b.height() / 2);
        p.setFont(f);
        // Dark figures on the light amber, white on the darker colours.
        p.setPen(_badgeColor.lightnessF() > 0.45 ? Tl::page : Tl::text);
        p.drawText(b, Qt::AlignCenter, n);
    }
    p.setFont(font());
    p.setPen(ink);
    const QRectF label(2, pill.bottom() + 3, width() - 4, 16);
    p.drawText(label, Qt::AlignHCenter | Qt::AlignTop,
               fontMetrics().elidedText(text(), Qt::ElideRight, int(label.width())));
}

// ---- PhoneTabs

PhoneTabs::PhoneTabs(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("phoneTabs"));
    setFixedHeight(Tl::phoneBarHeight);
    _row = new QHBoxLayout(this);
    _row->setContentsMargins(Tl::Gap::tight, 0, Tl::Gap::tight, 0);
    _row->setSpacing(0);
}

void PhoneTabs::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Tl::phoneBar);
    p.fillRect(QRect(0, 0, width(), 1), Tl::outline);
}

void PhoneTabs::setTabs(const QList<Section> &tabs, int selected, const QList<Section> &more)
{
    const QStringList keys = keysOf(tabs);
    const QStringList moreKeys = keysOf(more);
    // Tabs are rebuilt only when a key list changes; a mere change of section just moves the
    // selection below. The emptiness test lets the first call build even with two empty lists,
    // since a built bar holds at least "Ещё".
    if (keys != _keys || moreKeys != _moreKeys || _tabs.isEmpty()) {
        _keys = keys;
        _moreKeys = moreKeys;
        // Deferred: this may run inside a click of one of them.
        for (PhoneTab *old : std::as_const(_tabs)) {
            // Deletion waits for the event loop, and until then a hidden tab takes no room in the
            // row beside the new ones.
            old->hide();
            old->deleteLater();
        }
        _tabs.clear();
        for (const Section &s : tabs) {
            auto *tab = new PhoneTab(s.key, s.title, s.icon, this);
            connect(tab, &QAbstractButton::clicked, this, [this, key = s.key] { Q_EMIT tabChosen(key); });
            _row->addWidget(tab);
            _tabs << tab;
        }
        auto *more = new PhoneTab(QStringLiteral("more"), QStringLiteral("Ещё"), QStringLiteral("more_horiz"), this);
        connect(more, &QAbstractButton::clicked, this, &PhoneTabs::moreChosen);
        _row->addWidget(more);
        _tabs << more;

        // Only the data these tabs count is watched (and so loaded).
        delete _badgeFeed;
        _badgeFeed = new QObject(this);
        for (const QString &key : keys + moreKeys)
            NavBadge::watchFor(key, _badgeFeed, [this] { syncBadges(); });
        syncBadges();
    }
    // An index into the built tabs, with "Ещё" right after the sections: given four sections, 4
    // selects "Ещё" and -1 selects none.
    _selected = selected;
    for (int i = 0; i < _tabs.size(); ++i)
        _tabs[i]->setSelected(i == selected);
}

void PhoneTabs::syncBadges()
{
    // The hall's count: the PCs to clean, else the breakdowns.
    const auto shown = [](const QString &key) -> std::pair<qint64, QColor> {
        const BadgeCount c = NavBadge::countFor(key);
        // Issues show only when the main count is below 1: count 0 with 2 issues gives 2 in the
        // urgent colour, count 3 with 2 issues gives 3 in the count's own colour.
        return c.count >= 1 ? std::pair<qint64, QColor>{c.count, c.color} : std::pair<qint64, QColor>{c.issues, NavBadge::urgent};
    };
    for (PhoneTab *tab : std::as_const(_tabs)) {
        if (NavBadge::hasBadge(tab->key())) {
            const auto [count, color] = shown(tab->key());
            tab->setBadge(count, color);
        }
    }
    // "Ещё": what waits behind it (calls, an order), red when any of it is urgent.
    qint64 behind = 0;
    QColor color = NavBadge::ordinary;
    for (const QString &key : std::as_const(_moreKeys)) {
        if (!NavBadge::hasBadge(key))
            continue;
        const auto [count, c] = shown(key);
        if (count <= 0)
            continue;
        // Counts add up while urgency sticks: 2 ordinary and 1 urgent give 3 in the urgent colour,
        // whatever the order of the keys.
        behind += count;
        if (c == NavBadge::urgent)
            color = NavBadge::urgent;
    }
    if (!_tabs.isEmpty() && _tabs.last()->key() == QStringLiteral("more"))
        _tabs.last()->setBadge(behind, color);
}

// ---- EdgeSwipeBack

EdgeSwipeBack::EdgeSwipeBack(std::function<void()> onBack, QWidget *parent)
    : QWidget(parent), _onBack(std::move(onBack))
{
    _strip = new QWidget(this);
    _strip->setObjectName(QStringLiteral("edgeBack"));
    _strip->setAttribute(Qt::WA_NoSystemBackground);
    // The strip is a plain widget, so its mouse events are handled in eventFilter here.
    _strip->installEventFilter(this);
    _strip->hide();
}

void EdgeSwipeBack::setContent(QWidget *content)
{
    _content = content;
    if (content) {
        content->setParent(this);
        content->show();
    }
    place();
}

void EdgeSwipeBack::setEnabledBack(bool on)
{
    _enabled = on;
    // With back off the strip is hidden, and presses at the left edge reach the content directly.
    _strip->setVisible(on);
    place();
}

void EdgeSwipeBack::resizeEvent(QResizeEvent *) { place(); }

void EdgeSwipeBack::place()
{
    if (_content && _content->parentWidget() == this)
        _content->setGeometry(rect());
    _strip->setGeometry(0, 0, 24, height());
    // Newly parented content is stacked on top of its siblings, so the strip has to be raised
    // again or it would get no presses.
    _strip->raise();
}

void EdgeSwipeBack::dragStart()
{
    _dragDx = 0;
    _speed = 0;
}

void EdgeSwipeBack::dragUpdate(qreal dx) { _dragDx += dx; }

void EdgeSwipeBack::dragEnd(qreal speed)
{
    // Distance or speed is enough, and only to the right: 40 px at 600 px/s goes back, 40 px at
    // 300 px/s does not, and a leftward flick has a negative speed.
    const bool back = _dragDx > 60 || speed > 500;
    _dragDx = 0;
    // Checked again here because back can be switched off in the middle of a drag.
    if (back && _enabled && _onBack)
        _onBack();
}

void EdgeSwipeBack::passTap(QPointF globalPos)
{
    // The strip lies over the content: a press that turned out not to be a
    // swipe is handed to whatever lies under it.
    if (!_content)
        return;
    // The search starts at the content, which does not contain the strip, so the tap cannot come
    // back to the strip. Where no child lies under the point, the content itself takes it.
    QWidget *target = _content->childAt(_content->mapFromGlobal(globalPos).toPoint());
    if (!target)
        target = _content;
    const QPointF local = target->mapFromGlobal(globalPos);
    QMouseEvent press(QEvent::MouseButtonPress, local, globalPos, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QPointer<QWidget> alive(target);
    if (!alive)
        return;
    QMouseEvent release(QEvent::MouseButtonRelease, local, globalPos, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

bool EdgeSwipeBack::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != _strip)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (e->button() != Qt::LeftButton)
            return false;
        dragStart();
        _pressAt = e->globalPosition();
        _lastX = _pressAt.x();
        _lastAt = e->timestamp();
        _dragging = false;
        _pressed = true;
        return true;
    }
    case QEvent::MouseMove: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (!_pressed)
            return false;
        const qreal x = e->globalPosition().x();
        // Once past the slop it stays a drag, so a finger that returns to its start is not taken
        // for a tap. Only sideways movement counts.
        if (!_dragging && qAbs(x - _pressAt.x()) > kSlop)
            _dragging = true;
        // Speed comes from the events' own times, not from when they were
        // handled; moves without measurable time between them carry none.
        const qint64 ms = qint64(e->timestamp()) - qint64(_lastAt);
        _lastAt = e->timestamp();
        // For example, 12 px in 16 ms is 750 px/s, enough for a flick. Each move replaces the
        // speed, so the last one decides.
        _speed = ms >= 1 ? (x - _lastX) * 1000.0 / ms : 0;
        dragUpdate(x - _lastX);
        _lastX = x;
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (!_pressed || e->button() != Qt::LeftButton)
            return false;
        const bool dragging = _dragging;
        // A pause before letting go means no flick.
        const qreal speed = qint64(e->timestamp()) - qint64(_lastAt) < 80 ? _speed : 0;
        _pressed = false;
        _dragging = false;
        if (dragging) {
            dragEnd(speed);
        } else {
            // Movement within the slop was added up too, so it is dropped before the press is
            // treated as a tap.
            _dragDx = 0;
            passTap(e->globalPosition());
        }
        return true;
    }
    default:
        return QWidget::eventFilter(watched, event);
    }
}
