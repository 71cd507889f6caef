/*
 * Paints a small rounded button by hand and builds on it a second one that opens a menu of actions
 * on a bill. Measuring and painting share the same constants, so a change to the layout has to be
 * made in both. The menu is put together once, from the state of the bill at construction; its
 * entries call member functions of the actions object through a guarded pointer, each with a copy
 * of the bill.
 */
#include "screens/bills/tab_chips.h"

#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include "screens/bills/tab_actions.h"
#include "widgets/icons.h"
#include "widgets/text_style.h"

namespace {
constexpr int kHeight = 30;
constexpr int kIcon = 15;
constexpr int kPad = 10;
constexpr int kGap = 6;
} // namespace

TabChip::TabChip(const QString &label, const QString &icon, std::function<void()> onTap, const QColor &color,
                 QWidget *parent)
    : QAbstractButton(parent), _icon(icon), _color(color)
{
    setAttribute(Qt::WA_Hover); // repaints on entering and leaving; paint asks underMouse()
    setText(label);
    setCursor(Qt::PointingHandCursor);
    setTextStyle(this, Tl::Text::labelMedium);
    // Focus comes by the Tab key and not by a click. Since paint treats focus like hover, a
    // clicked chip would otherwise stay in the stronger tint.
    setFocusPolicy(Qt::TabFocus);
    // Calling an empty function would throw, so it isn't connected. TabMore relies on this: it
    // passes none and connects its own click.
    if (onTap)
        connect(this, &QAbstractButton::clicked, this, [onTap = std::move(onTap)] { onTap(); });
}

// With an icon and a text 60 wide: 10 + 15 + 6 + 60 + 10 = 101. Without an icon its gap goes too,
// which leaves 80.
QSize TabChip::sizeHint() const
{
    const int textWidth = fontMetrics().horizontalAdvance(text());
    return {kPad + (_icon.isEmpty() ? 0 : kIcon + kGap) + textWidth + kPad, kHeight};
}

void TabChip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in on each side, so the border, one pixel wide, lies inside the widget instead
    // of being cut at the edge.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(box, 9, 9);
    p.fillPath(path, Tl::alphaF(_color, underMouse() || hasFocus() ? 0.14 : 0.07));
    p.setPen(QPen(Tl::alphaF(_color, 0.35), 1));
    p.drawPath(path);
    qreal x = kPad;
    if (!_icon.isEmpty()) {
        paintKitIcon(p, QRectF(x, (height() - kIcon) / 2.0, kIcon, kIcon), _icon, _color);
        x += kIcon + kGap;
    }
    p.setPen(_color);
    p.setFont(font());
    // At the hinted width this leaves the text its own width and one pixel of slack.
    p.drawText(QRectF(x, 0, width() - x - kPad + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
}

TabMore::TabMore(const Tab &tab, TabActions *actions, bool hasMates, QWidget *parent)
    : TabChip(QStringLiteral("Ещё"), QStringLiteral("more_horiz"), {}, Qt::white, parent), _menu(new QMenu(this))
{
    setObjectName(QStringLiteral("more_") + tab.id);
    setToolTip(QStringLiteral("Ещё действия"));
    _menu->setObjectName(QStringLiteral("moreMenu_") + tab.id);
    _menu->setMinimumWidth(240);
    _menu->setMaximumWidth(360);
    _menu->setStyleSheet(QStringLiteral("QMenu::item { min-height: 28px; padding: 6px 16px 6px 12px; }"));
    const QPointer<TabActions> owner(actions);
    // A pointer to member lets one helper serve the whole menu, so an action listed here must take
    // a Tab and return a QCoro task. The inner handler copies what it uses and stays valid after
    // this constructor returns. The task isn't kept: QCoro starts it at the call.
    const auto add = [this, owner, tab](const QString &key, const QString &text, const QString &icon, const QColor &color,
                                        QCoro::Task<> (TabActions::*action)(Tab)) {
        QAction *item = _menu->addAction(kitIcon(icon, color), text);
        item->setObjectName(key);
        connect(item, &QAction::triggered, this, [owner, tab, action] {
            if (owner)
                (owner->*action)(tab);
        });
    };
    // Both branches use the same key and the same action, move, and differ in wording; leaving the
    // PC is offered only to a guest who has one.
    const bool seated = !tab.pcId.isEmpty();
    if (!seated)
        add(QStringLiteral("moveItem"), QStringLiteral("Гость вернулся — посадить на ПК"), QStringLiteral("desktop_windows"),
            Tl::text, &TabActions::move);
    else {
        add(QStringLiteral("moveItem"), QStringLiteral("Гость пересел — другой ПК"), QStringLiteral("swap_vert"), Tl::text,
            &TabActions::move);
        add(QStringLiteral("awayItem"), QStringLiteral("Гость отошёл — освободить ПК"), QStringLiteral("power_settings_new"),
            Tl::text, &TabActions::away);
    }
    add(QStringLiteral("seatItem"), QStringLiteral("Изменить время посадки"), QStringLiteral("schedule"), Tl::text,
        &TabActions::seat);
    if (hasMates)
        add(QStringLiteral("unlinkItem"), QStringLiteral("Развязать — платит сам"), QStringLiteral("person_outline"),
            Tl::text, &TabActions::unlink);
    _menu->addSeparator();
    if (!tab.isTreat()) {
        add(QStringLiteral("redItem"), QStringLiteral("Ушёл без оплаты → в красную зону"),
            QStringLiteral("report_problem"), Tl::red, &TabActions::red);
    }
    add(QStringLiteral("cancelItem"), QStringLiteral("Закрыть счёт (открыт по ошибке)"), QStringLiteral("close"), Tl::muted,
        &TabActions::cancel);
    // popup returns at once, unlike exec. The point is the chip's lower left corner in screen
    // coordinates.
    connect(this, &QAbstractButton::clicked, this, [this] { _menu->popup(mapToGlobal(QPoint(0, height()))); });
}

// Six texts at most, for a seated guest with linked bills who isn't treated; three for an
// unseated, unlinked treat.
QStringList TabMore::itemTexts() const
{
    QStringList out;
    for (QAction *a : _menu->actions())
        if (!a->isSeparator())
            out << a->text();
    return out;
}
