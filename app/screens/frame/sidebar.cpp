/*
 * Builds the navigation column: the logo, a scrolling list of grouped entries, and a bottom block
 * with the shift, an optional settings entry and the logout. Changes come in through setState,
 * which rebuilds the list only when its groups or keys differ, then updates the selection, the
 * shift line and the settings entry. Clicks leave through _go and _logout. The click handlers here
 * select nothing themselves; the selection follows the shown key of the next setState.
 */
#include "screens/frame/sidebar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/formats.h"
#include "core/theme.h"
#include "screens/frame/nav_icons.h"
#include "screens/frame/nav_item.h"
#include "widgets/clear_layout.h"
#include "widgets/kit_paint.h"
#include "widgets/small_views.h"
#include "widgets/tl_mark.h"
#include "widgets/text_style.h"

namespace {

// "Till" in white, "ora" in light bronze.
class Wordmark : public QLabel {
public:
    Wordmark()
    {
        setTextFormat(Qt::RichText);
        setText(QStringLiteral("Till<span style='color:%1'>ora</span>").arg(Tl::css(Tl::lightBronze)));
        setTextStyle(this, Tl::Text::brandSmall);
    }
};

// Bronze dot with a soft glow, the title in capitals, and a fading line.
class GroupHeading : public QWidget {
public:
    explicit GroupHeading(const QString &title) : _title(title.toUpper())
    {
        setContentsMargins(Tl::Gap::line, Tl::Gap::section, Tl::Gap::tight, Tl::Gap::item);
        _font = Tl::Text::overline.font();
        // The top and bottom margins are part of this sum, so the content area is left exactly
        // Tl::Gap::card high.
        setFixedHeight(Tl::Gap::section + Tl::Gap::card + Tl::Gap::item);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRect r = contentsRect();
        // The half pixel puts mid in the centre of a pixel row. With a centre of 22, mid is 22.5
        // and the 5 px dot spans 20 to 25, on whole pixels.
        const qreal mid = r.center().y() + 0.5;
        const QRectF dot(r.left(), mid - 2.5, 5, 5);
        paintSoftRect(p, dot.adjusted(-1, -1, 1, 1), 3, Tl::glow, 4);
        p.setPen(Qt::NoPen);
        p.setBrush(Tl::bronze);
        p.drawEllipse(dot);
        p.setFont(_font);
        p.setPen(Tl::lightBronze);
        const int tx = r.left() + 5 + 8;
        const int tw = QFontMetrics(_font).horizontalAdvance(_title);
        p.drawText(QRect(tx, r.top(), tw + 2, r.height()), Qt::AlignVCenter | Qt::AlignLeft, _title);
        const qreal lx = tx + tw + 10;
        // The line starts 10 px after the title: with left = 10 and a title 60 px wide, tx is 23
        // and the line begins at 93. A title that fills the row gets no line.
        if (lx < r.right()) {
            QLinearGradient g(QPointF(lx, 0), QPointF(r.right(), 0));
            g.setColorAt(0, Tl::groupLine);
            g.setColorAt(1, Qt::transparent);
            p.fillRect(QRectF(lx, mid, r.right() - lx, 1), g);
        }
    }

private:
    QString _title;
    QFont _font;
};

} // namespace

Sidebar::Sidebar(GoFn go, std::function<void()> logout, BadgeFactory badgeFor, QWidget *parent)
    : QWidget(parent), _go(std::move(go)), _logout(std::move(logout)), _badgeFor(std::move(badgeFor))
{
    setObjectName(QStringLiteral("sidebar"));
    setFixedWidth(Tl::sidebarWidth);
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(Tl::Gap::card, Tl::Gap::tabs, Tl::Gap::card, Tl::Gap::card);
    col->setSpacing(0);

    auto *logo = new QHBoxLayout;
    logo->setSpacing(Tl::Gap::head);
    logo->addWidget(new TlMark(30));
    logo->addWidget(new Wordmark, 1);
    col->addLayout(logo);
    col->addSpacing(Tl::Gap::apart);

    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("sidebarList"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
    _groupsHost = new QWidget;
    _groupsLayout = plainColumn(_groupsHost, Tl::Gap::subtitle);
    // This stretch has to stay the last item: it keeps the entries at the top, and rebuildGroups
    // spares it and inserts before it.
    _groupsLayout->addStretch();
    // setWidget turns on the host's background fill, so switching that off has to come after this
    // call.
    scroll->setWidget(_groupsHost);
    // The list shows the sidebar through it. Not by a style sheet: one on
    // the list would reach every entry and make Qt paint the sidebar under
    // each frame of the selected entry's light band.
    _groupsHost->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    col->addWidget(scroll, 1);

    col->addSpacing(Tl::Gap::head);
    auto *bottom = new QWidget;
    // paintEvent finds the block by this name; under another one its top border would not be
    // drawn.
    bottom->setObjectName(QStringLiteral("sidebarBottom"));
    _bottom = new QVBoxLayout(bottom);
    _bottom->setContentsMargins(0, Tl::Gap::card, 0, 0);
    _bottom->setSpacing(Tl::Gap::subtitle);

    // The shift row.
    auto *shiftRow = new QHBoxLayout;
    shiftRow->setContentsMargins(Tl::Gap::line, 0, Tl::Gap::line, Tl::Gap::head);
    shiftRow->setSpacing(Tl::sidebarShiftGap);
    shiftRow->addWidget(new NavIcon(QStringLiteral("schedule"), 17, Tl::muted), 0, Qt::AlignVCenter);
    auto *shiftCol = new QVBoxLayout;
    shiftCol->setSpacing(Tl::Gap::hair);
    shiftCol->addWidget(textLabel(QStringLiteral("Смена"), Tl::Text::noteMedium));
    auto *stateRow = new QHBoxLayout;
    stateRow->setSpacing(Tl::Gap::note);
    auto *dot = new Dot(Tl::red);
    _shiftDot = dot;
    stateRow->addWidget(dot, 0, Qt::AlignVCenter);
    _shiftLine = textLabel(QStringLiteral("Закрыта"), Tl::Text::mutedCaption);
    _shiftLine->setObjectName(QStringLiteral("sidebarShift"));
    stateRow->addWidget(_shiftLine, 1);
    shiftCol->addLayout(stateRow);
    shiftRow->addLayout(shiftCol, 1);
    _bottom->addLayout(shiftRow);

    auto *logoutItem = new NavItem(logoutSection(), false);
    // _logout and _go are called without a check, so both must be callable, while _badgeFor may be
    // empty.
    connect(logoutItem, &QAbstractButton::clicked, this, [this] { _logout(); });
    // Has to remain the last item, because syncSettings places the settings entry by counting back
    // from the end.
    _bottom->addWidget(logoutItem);
    col->addWidget(bottom);
}

QList<NavItem *> Sidebar::items() const { return _items; }

void Sidebar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Tl::sidebar);
    p.fillRect(QRect(width() - 1, 0, 1, height()), Tl::outline);
    // The bottom block's top border.
    if (auto *bottom = findChild<QWidget *>(QStringLiteral("sidebarBottom")))
        p.fillRect(QRect(14, bottom->y(), width() - 28, 1), Tl::outline);
}

void Sidebar::setState(const QList<NavGroup> &groups, const QString &shown, bool shiftKnown,
                       const std::optional<OpenShift> &shift, const QList<Section> &settingsArea)
{
    // One string per group, title and keys together: title "G" with hall and lost gives "G:hall
    // lost". A changed title, order or grouping thus forces a rebuild, while a new selection alone
    // does not.
    QStringList keys;
    for (const NavGroup &g : groups)
        keys << g.first + QLatin1Char(':') + keysOf(g.second).join(QLatin1Char(' '));
    if (keys != _groupKeys) {
        _groupKeys = keys;
        rebuildGroups(groups);
    }
    // Entries just rebuilt were created with the previous _shown; the loop below brings old and
    // new ones to the current key.
    _shown = shown;
    for (NavItem *item : _items) {
        item->setSelected(item->section().key == shown);
        // The sweep follows the motion policy at every rebuild.
        item->sync();
    }

    Dot *dot = _shiftDot;
    // Tested first, so until the shift is known the line shows a dash, whatever shift holds.
    if (!shiftKnown) {
        dot->setColor(Tl::muted);
        _shiftLine->setText(QStringLiteral("—"));
    } else if (shift) {
        dot->setColor(Tl::green);
        _shiftLine->setText(QStringLiteral("Открыта ") + hhmm(shift->openedAt));
    } else {
        dot->setColor(Tl::red);
        _shiftLine->setText(QStringLiteral("Закрыта"));
    }

    // Stored before syncSettings, which reads the member, as does the entry's click handler later.
    _settingsArea = settingsArea;
    syncSettings(shown);
}

void Sidebar::syncSettings(const QString &shown)
{
    if (_settingsArea.isEmpty()) {
        if (_settings) {
            // Hidden at once because deleteLater waits for the event loop. That delay also keeps
            // the entry alive if this runs from within its own click.
            _settings->hide();
            _settings->deleteLater();
        }
        _settings = nullptr;
        return;
    }
    if (!_settings) {
        _settings = new NavItem(settingsEntrySection(), false);
        connect(_settings, &QAbstractButton::clicked, this, [this] {
            // Read at click time, since the entry outlives many setState calls and the area may
            // have changed. "settings" is preferred; an area without it opens its first section.
            const QStringList area = keysOf(_settingsArea);
            if (area.isEmpty())
                return;
            _go(area.contains(QStringLiteral("settings")) ? QStringLiteral("settings") : area.first());
        });
        // Above "Выход", below the shift row.
        _bottom->insertWidget(_bottom->count() - 1, _settings);
    }
    // One entry stands for the whole area, so it is selected while any section of it is shown.
    _settings->setSelected(keysOf(_settingsArea).contains(shown));
    _settings->sync();
}

void Sidebar::rebuildGroups(const QList<NavGroup> &groups)
{
    // Everything but the final stretch goes.
    clearLayout(_groupsLayout, 1);
    // These pointers do not own the entries, so they are dropped along with the widgets before
    // setState loops over the list again.
    _items.clear();
    // Counts the insert position from the top: a heading and two entries take 0, 1 and 2, which
    // pushes the stretch to 3.
    int at = 0;
    for (const NavGroup &g : groups) {
        // A group without a title adds its entries with no heading above them.
        if (!g.first.isEmpty())
            _groupsLayout->insertWidget(at++, new GroupHeading(g.first));
        for (const Section &s : g.second) {
            auto *item = new NavItem(s, s.key == _shown, _badgeFor ? _badgeFor(s) : nullptr);
            // Copies the key, because s refers to the caller's list, which need not exist when the
            // click comes.
            connect(item, &QAbstractButton::clicked, this, [this, key = s.key] { _go(key); });
            _groupsLayout->insertWidget(at++, item);
            _items << item;
        }
    }
}
