/*
 * Draws the frame's top bar and holds the sign-out and animation coroutines that its account menu
 * shares with AccountPanel. setState hands the bar its title, person, admin sections and current
 * key, and the menus read these when they open. A click on a chip toggles its TopbarMenu, whose
 * pointer is non-null while the menu is open and is cleared by its closed signal; opening one menu
 * dismisses the other. A chosen section leaves through the _open callback, while the coroutines
 * work on the window, because the bar may go before they end.
 */
#include "screens/frame/frame_topbar.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/club_time.h"
#include "core/data/roles.h"
#include "core/device_prefs.h"
#include "core/errors.h"
#include "core/formats.h"
#include "core/motion.h"
#include "core/run_reported.h"
#include "core/theme.h"
#include "screens/frame/team_chip.h"
#include "screens/frame/topbar_menu.h"
#include "screens/frame/change_password.h"
#include "screens/section.h"
#include "widgets/avatar.h"
#include "widgets/btn.h"
#include "widgets/confirm_dialog.h"
#include "widgets/icons.h"
#include "widgets/nav_badge.h"
#include "widgets/on_screen.h"
#include "widgets/sheet.h"
#include "widgets/sheet_form.h"
#include "widgets/text_style.h"
#include "widgets/toast.h"
#include "widgets/write_run.h"

namespace {

constexpr int kChipPadX = 12, kChipPadY = 7, kChipRadius = 12;
const TextStyle kClockText = Tl::Text::mutedNote;
const TextStyle kRoleText = TextStyle(10).withColor(Tl::muted);

QIcon backIcon()
{
    QPixmap pm(32, 32);
    // A new QPixmap holds undefined pixels; without the fill they would show around the arrow. It
    // is drawn at 32 px though the button shows 16, which leaves detail for a display scale of 2.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    paintKitIcon(p, QRectF(0, 0, 32, 32), QStringLiteral("arrow_back"), Tl::text);
    return QIcon(pm);
}

// A fixed icon.
class IconBox : public QWidget {
public:
    IconBox(const QString &name, int size, const QColor &color) : _name(name), _color(color)
    {
        setFixedSize(size, size);
        // Clicks and hovering pass through to the chip underneath, which would otherwise lose them
        // over the icon.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        paintKitIcon(p, QRectF(rect()), _name, _color);
    }

private:
    QString _name;
    QColor _color;
};

// The small grey chevron that says a menu opens.
class ExpandMark : public QWidget {
public:
    ExpandMark()
    {
        setFixedSize(Tl::markSize, Tl::markSize);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Tl::muted, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const QPointF c(width() / 2.0, height() / 2.0);
        // Offsets from the centre: 8 px wide and 4 px high with the point down, whatever the
        // widget's size.
        p.drawPolyline(QPolygonF({c + QPointF(-4, -2), c + QPointF(0, 2), c + QPointF(4, -2)}));
    }
};

// The user menu's head: name over role; not chosen.
QWidget *whoView(const Me &me)
{
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("accountHead"));
    auto *col = new QVBoxLayout(view);
    col->setContentsMargins(Tl::Gap::line, Tl::Gap::item, Tl::Gap::line, Tl::Gap::item);
    col->setSpacing(Tl::Gap::hair);
    col->addWidget(textLabel(me.name, Tl::Text::note));
    col->addWidget(textLabel(me.roleLabel, kRoleText));
    return view;
}

// The confirmation itself: true only for "Выйти везде"; a dismissal is no.
QCoro::Task<bool> askLogoutAll(QWidget *context)
{
    const ConfirmAsk ask{.title = QStringLiteral("Выйти на всех устройствах?"),
                         .text = QStringLiteral("На всех телефонах и компьютерах нужно будет войти заново."),
                         .no = QStringLiteral("Отмена"),
                         .yes = QStringLiteral("Выйти везде"),
                         .yesKey = QStringLiteral("logoutEverywhere"),
                         .noKey = QStringLiteral("logoutCancel"),
                         .danger = true};
    const ConfirmAnswer answer = co_await askConfirm(context, ask);
    co_return answer.yes;
}

} // namespace

// The context is a QPointer taken by value, so it turns null by itself if the page is destroyed
// while the coroutine is suspended. A null context is allowed.
QCoro::Task<> signOut(QPointer<QWidget> context, bool everywhere)
{
    // Told over the window: the frame that asked goes with the session.
    // Without a page the window of the application still holds it: a yes
    // given on a page that went still signs out.
    QPointer<QWidget> window = context ? context->window() : nullptr;
    if (!window && !QApplication::topLevelWidgets().isEmpty())
        window = QApplication::topLevelWidgets().constFirst();
    const WriteReport quiet;
    // One sign-out per window at a time, whichever menu asked.
    const auto sending = [everywhere] { return sessionController().logout(everywhere); };
    // The key is the same for both values of everywhere, so signing out here and signing out on
    // all devices also exclude each other.
    co_await runWrite(window, Press(window.data(), QStringLiteral("logout")),
                      sending, quiet);
}

QCoro::Task<> switchMotion(QPointer<QWidget> context, bool on)
{
    // Held on the window: the row that asked goes with the rebuild the
    // switch starts, and a second press meanwhile switches nothing.
    QPointer<QWidget> window = context ? context->window() : nullptr;
    // A store that fails to remember stays unsaid: the app follows the
    // switch all the same until the next start.
    WriteReport quiet;
    quiet.failed = [](const QString &) {};
    const auto sending = [on] { return devicePrefs().setMotion(on); };
    co_await runWrite(window, Press(window.data(), QStringLiteral("motion")), sending, quiet);
}

QString clubClockText(const QDateTime &utc)
{
    // The time is moved to the club's clock before formatting; both parts are padded, so five past
    // nine reads 09:05.
    return clubClock(utc).toString(QStringLiteral("HH:mm"));
}

QCoro::Task<> confirmLogoutAll(QPointer<QWidget> context)
{
    // Without a page there is nowhere to ask, so nobody is signed out. After a yes it no longer
    // matters whether the page still exists, as signOut finds a window itself.
    if (!context)
        co_return;
    const bool yes = co_await askLogoutAll(context.data());
    if (!yes)
        co_return;
    // Goes on even when the asking page is gone: the person said yes.
    co_await signOut(context, true);
}

// ---- ClubClock

ClubClock::ClubClock(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("clubClock"));
    // The app's one clock wakes on the wall clock's minute, with every other
    // block that follows it, and sleeps while nothing that reads it is seen;
    // back on screen it tells the time at once.
    OnScreen::followsClock(this, [this] { refresh(); }, ClubTime::minuteMs);
    // Fills _text right away, so the first paint already has a time to draw.
    refresh();
}

void ClubClock::refresh()
{
    const QString now = clubClockText(clockNow());
    // A wake within the same displayed minute causes no repaint.
    if (now == _text)
        return;
    _text = now;
    update();
}

QSize ClubClock::sizeHint() const
{
    // Sized for the widest time, so the bar never shifts as it runs.
    return {14 + 6 + QFontMetrics(kClockText.font()).horizontalAdvance(QStringLiteral("00:00")) + 2, 20};
}

void ClubClock::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const qreal mid = height() / 2.0;
    // The 14 px icon is centred on the height: at 20 px the middle is 10 and the icon covers 3 to
    // 17.
    paintKitIcon(p, QRectF(0, mid - 7, 14, 14), QStringLiteral("schedule"), Tl::muted);
    p.setFont(kClockText.font());
    p.setPen(Tl::muted);
    // Each digit in the box of the widest one: the minutes do not jitter.
    const QFontMetrics fm(p.font());
    int digit = 0;
    for (QChar c = QLatin1Char('0'); c <= QLatin1Char('9'); c = QChar(c.unicode() + 1))
        digit = qMax(digit, fm.horizontalAdvance(c));
    // Starts after the icon's 14 px and a gap of 6, the same sum as in sizeHint; change both
    // together. With digits up to 8 px wide and a colon of 3, the characters of 12:05 start at 20,
    // 28, 36, 39 and 47.
    qreal x = 20;
    for (const QChar c : _text) {
        const qreal w = c.isDigit() ? digit : fm.horizontalAdvance(c);
        p.drawText(QRectF(x, 0, w, height()), Qt::AlignCenter, QString(c));
        x += w;
    }
}

// ---- TopChip

TopChip::TopChip(QWidget *parent) : QAbstractButton(parent), _border(Tl::outline)
{
    setCursor(Qt::PointingHandCursor);
    // Makes Qt repaint the chip when the pointer enters or leaves; paintEvent reads underMouse and
    // would otherwise show a stale state.
    setAttribute(Qt::WA_Hover);
}

void TopChip::setBorder(const QColor &color)
{
    // setState passes a colour on every call, so an unchanged one must not cost a repaint.
    if (color == _border)
        return;
    _border = color;
    update();
}

QSize TopChip::sizeHint() const
{
    // The size is that of the views laid out inside; before a layout is set the chip asks for a
    // height of 20 and no width.
    const QSize inner = layout() ? layout()->sizeHint() : QSize(0, 20);
    return inner;
}

void TopChip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A flat chip draws nothing until it is hovered or pressed, and then only the fill without a
    // border.
    const bool lit = underMouse() || isDown();
    if (_flat && !lit)
        return;
    p.setPen(_flat ? QPen(Qt::NoPen) : QPen(_border, 1));
    p.setBrush(lit ? Tl::chipHover : Tl::surface);
    // Half a pixel in on each side puts the 1 px border on whole pixels: a chip 100 wide is
    // outlined from 0.5 to 99.5, and the line is not cut off at the edge.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kChipRadius, kChipRadius);
}

// ---- TopbarTitle

void TopbarTitle::paintEvent(QPaintEvent *)
{
    // Replaces the label's own painting to cut a long title with an ellipsis at the current width.
    // text() keeps the full title, so widening the bar brings it back.
    QPainter p(this);
    p.setFont(font());
    p.setPen(palette().color(foregroundRole()));
    p.drawText(contentsRect(), Qt::AlignVCenter | Qt::AlignLeft,
               fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width()));
}

// ---- FrameTopbar

const QList<QPair<QString, QStringList>> &FrameTopbar::adminGroups()
{
    // The order here is the order in the menu, for the headings and for the keys under each. The
    // keys must equal Section::key; a section not listed here still appears, but at the end of the
    // menu and without a badge.
    static const QList<QPair<QString, QStringList>> groups{
        {QStringLiteral("Продажа"), {QStringLiteral("bar"), QStringLiteral("cash"), QStringLiteral("bookings")}},
        {QStringLiteral("Счета"), {QStringLiteral("debts"), QStringLiteral("redzone")}},
        {QStringLiteral("Учёт"), {QStringLiteral("recon"), QStringLiteral("inventory"), QStringLiteral("suppliers")}},
        {QStringLiteral("Сервис"), {QStringLiteral("lost"), QStringLiteral("service"), QStringLiteral("calls")}},
    };
    return groups;
}

FrameTopbar::FrameTopbar(std::function<void()> onBack, GoFn open, QWidget *parent)
    : QWidget(parent), _onBack(std::move(onBack)), _open(std::move(open))
{
    setObjectName(QStringLiteral("topbar"));
    setFixedHeight(Tl::topbarHeight);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(Tl::pageMarginWide, 0, Tl::pageMarginWide, 0);
    row->setSpacing(0);

    _back = new QPushButton(backIcon(), QStringLiteral("Назад"));
    _back->setObjectName(QStringLiteral("navBack"));
    _back->setToolTip(QStringLiteral("Назад (Alt + ←)"));
    _back->setIconSize(QSize(16, 16));
    _back->setCursor(Qt::PointingHandCursor);
    _back->setFont(Tl::Text::noteMedium.font());
    _back->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:%2;border:1px solid %3;border-radius:12px;"
                                        "padding:7px 12px;margin-right:12px;}QPushButton:hover{background:%4;}")
                             .arg(Tl::css(Tl::surface), Tl::css(Tl::text), Tl::css(Tl::outline),
                                  Tl::css(Tl::chipHover)));
    // The callback is optional; without one the button does nothing.
    connect(_back, &QPushButton::clicked, this, [this] {
        if (_onBack)
            _onBack();
    });
    row->addWidget(_back);

    _title = new TopbarTitle;
    _title->setObjectName(QStringLiteral("topbarTitle"));
    setTextStyle(_title, Tl::Text::topbarTitle);
    // The title's own width is ignored and the stretch of 1 gives it what the other widgets leave,
    // so a long title is shortened and never pushes the chips out.
    _title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(_title, 1);

    _clock = new ClubClock;
    row->addWidget(_clock);
    row->addSpacing(Tl::Gap::roomy);
    row->addWidget(new TeamChip);

    // "Касса админа": the top roles' floor sections, grouped.
    _adminGap = new QWidget;
    // The gap is a widget, not layout spacing, so that setState can hide it together with the
    // chip.
    _adminGap->setFixedWidth(Tl::Gap::card);
    row->addWidget(_adminGap);
    _admin = new TopChip;
    _admin->setObjectName(QStringLiteral("nav_admin"));
    auto *adminRow = new QHBoxLayout(_admin);
    // Gives margins of 12 left, 4 above, 8 right beside the chevron and 4 below.
    adminRow->setContentsMargins(kChipPadX, kChipPadY - 3, kChipPadX - 4, kChipPadY - 3);
    adminRow->setSpacing(0);
    adminRow->addWidget(new IconBox(QStringLiteral("point_of_sale"), 15, Tl::text));
    adminRow->addSpacing(Tl::Gap::item);
    adminRow->addWidget(textLabel(QStringLiteral("Касса админа"), Tl::Text::noteMedium));
    adminRow->addSpacing(Tl::Gap::tight);
    adminRow->addWidget(new AdminSumBadge(_admin));
    adminRow->addSpacing(Tl::Gap::note);
    adminRow->addWidget(new ExpandMark);
    connect(_admin, &QAbstractButton::clicked, this, &FrameTopbar::toggleAdminMenu);
    row->addWidget(_admin);

    // The account button and its menu.
    row->addSpacing(Tl::Gap::section);
    auto *account = new TopChip;
    account->setObjectName(QStringLiteral("account"));
    account->setFlat(true);
    _account = account;
    auto *accRow = new QHBoxLayout(account);
    accRow->setContentsMargins(Tl::Gap::note, Tl::Gap::tight, Tl::Gap::head, Tl::Gap::tight);
    accRow->setSpacing(Tl::Gap::head);
    // Empty for now, like the two labels under it; setState fills them from the person.
    _avatar = new Avatar(QString(), 32);
    _avatar->setObjectName(QStringLiteral("accountAvatar"));
    accRow->addWidget(_avatar);
    auto *names = new QVBoxLayout;
    names->setSpacing(0);
    _firstName = textLabel(QString(), Tl::Text::note);
    _roleLabel = textLabel(QString(), kRoleText);
    names->addWidget(_firstName);
    names->addWidget(_roleLabel);
    accRow->addLayout(names);
    connect(_account, &QAbstractButton::clicked, this, &FrameTopbar::toggleAccountMenu);
    row->addWidget(_account);
    // Puts the bar into its empty state: no back button, and no admin chip or gap, since the
    // section list is empty.
    setState(false, QString(), Me{}, {}, QString());
}

FrameTopbar::~FrameTopbar()
{
    // Both menus hang on chips of this bar, so they are closed before the chips are destroyed. The
    // members still exist in the destructor's body, so a closed signal sent from here can still
    // clear the pointers.
    if (_adminMenu)
        _adminMenu->dismiss();
    if (_accountMenu)
        _accountMenu->dismiss();
}

void FrameTopbar::setState(bool canGoBack, const QString &title, const Me &me, const QList<Section> &adminSections,
                           const QString &current)
{
    _back->setVisible(canGoBack);
    _title->setText(title);
    // The avatar and labels are touched only when the person differs, so a mere change of section
    // does not set the photo again.
    if (!(me == _me)) {
        _me = me;
        _avatar->setName(me.name);
        _avatar->setPhoto(me.photoId);
        _firstName->setText(TeamChip::firstName(me.name));
        _roleLabel->setText(me.roleLabel);
    }
    _adminSections = adminSections;
    _current = current;
    const bool admin = !adminSections.isEmpty();
    _admin->setVisible(admin);
    _adminGap->setVisible(admin);
    // The chip is outlined in bronze while the open section is one of its own: with bar and cash
    // in the list and cash current it is bronze, with another page it is the plain outline.
    _admin->setBorder(keysOf(adminSections).contains(current) ? Tl::deepBronze : Tl::outline);
    // The menus show what was true when they opened; a new state closes them.
    if (_adminMenu && !admin)
        _adminMenu->dismiss();
}

void FrameTopbar::toggleAdminMenu()
{
    // The pointer doubles as the open flag, so a second click closes the menu instead of opening
    // another.
    if (_adminMenu)
        _adminMenu->dismiss();
    else
        openAdminMenu();
}

void FrameTopbar::toggleAccountMenu()
{
    if (_accountMenu)
        _accountMenu->dismiss();
    else
        openAccountMenu();
}

void FrameTopbar::openAdminMenu()
{
    // An empty list would give a menu without rows.
    if (_adminSections.isEmpty())
        return;
    if (_accountMenu)
        _accountMenu->dismiss();
    auto *menu = new TopbarMenu(_admin);
    menu->setObjectName(QStringLiteral("adminMenu"));
    const QPointer<FrameTopbar> self(this);
    auto addSection = [&](const Section &s, bool badge) {
        // The handler keeps its own copy of the key: s refers into _adminSections, which setState
        // may replace while the menu is open. The menu closes over self, not this, for the case
        // that the bar is gone.
        menu->addRow(
            QStringLiteral("nav_") + s.key, s.title, s.icon,
            [self, key = s.key] {
                if (self && self->_open)
                    self->_open(key);
            },
            {.color = std::nullopt, .current = s.key == _current, .rich = true, .trailing = badge ? new NavBadge(s.key) : nullptr});
    };
    QStringList grouped;
    for (const auto &[heading, keys] : adminGroups()) {
        // Remembered for the last loop, which shows what no group claimed.
        grouped << keys;
        bool any = false;
        for (const Section &s : std::as_const(_adminSections))
            any = any || keys.contains(s.key);
        // A heading appears only if at least one of its sections is available to this person.
        if (!any)
            continue;
        menu->addHeading(heading);
        // Going through the keys first gives the group's order, not the list's: with cash before
        // bar in _adminSections, bar still comes first.
        for (const QString &key : keys)
            for (const Section &s : std::as_const(_adminSections))
                if (s.key == key)
                    addSection(s, true);
    }
    // Sections outside the groups follow in their own order. Given cash, debts and a key no group
    // has, the menu shows cash and debts under their headings, skips the other two headings, and
    // puts the third section last.
    for (const Section &s : std::as_const(_adminSections))
        if (!grouped.contains(s.key))
            addSection(s, false);
    _adminMenu = menu;
    // Without this the pointer would still say open after the menu closed by itself, and the next
    // click would dismiss it instead of opening a new one.
    connect(menu, &TopbarMenu::closed, this, [this] { _adminMenu = nullptr; });
    menu->popup();
}

void FrameTopbar::openAccountMenu()
{
    // At most one of the two menus is open at a time.
    if (_adminMenu)
        _adminMenu->dismiss();
    auto *menu = new TopbarMenu(_account);
    menu->setObjectName(QStringLiteral("accountMenu"));
    const QPointer<FrameTopbar> self(this);
    menu->addView(whoView(_me));
    const bool owner = isOwner(_me);
    if (owner)
        // The owner's check of shifts against the current system, a page pushed over the frame.
        menu->addRow(QStringLiteral("shadow"), QStringLiteral("Сверка с текущей Tillora"), QStringLiteral("fact_check"),
                     [self] {
                         if (self)
                             runPlacedAction(PlacedActionKey::Shadow, self);
                     });
    // Read once for the label, the icon and the action. The old value of off is also the wanted
    // value of on: when the animation is off, true is passed and turns it on.
    const bool off = Motion::off();
    menu->addRow(QStringLiteral("motionToggle"),
                 off ? QStringLiteral("Анимация: выключена") : QStringLiteral("Анимация: включена"),
                 off ? QStringLiteral("motion_photos_off") : QStringLiteral("auto_awesome"),
                 [self, off] { runReported(switchMotion(self.data(), off), QStringLiteral("анимации")); });
    if (isDirector(_me))
        menu->addRow(QStringLiteral("changePassword"), QStringLiteral("Сменить пароль"), QStringLiteral("lock"),
                     [self] {
                         if (self)
                             showChangePassword(self);
                     });
    menu->addRow(QStringLiteral("logoutAll"), QStringLiteral("Выйти на всех устройствах"),
                 QStringLiteral("smartphone"),
                 [self] { runReported(confirmLogoutAll(self.data()), QStringLiteral("выход везде")); });
    menu->addDivider(12);
    // self may be null by the time the row runs; signOut accepts that and falls back to a window
    // of the application.
    menu->addRow(QStringLiteral("logout"), QStringLiteral("Выйти"), QStringLiteral("power_settings_new"),
                 [self] { runReported(signOut(self.data(), false), QStringLiteral("выход")); }, {.color = Tl::muted});
    _accountMenu = menu;
    connect(menu, &TopbarMenu::closed, this, [this] { _accountMenu = nullptr; });
    menu->popup();
}

void FrameTopbar::paintEvent(QPaintEvent *)
{
    // A plain QWidget subclass paints no background of its own, so the bar fills itself before its
    // children are drawn.
    QPainter p(this);
    p.fillRect(rect(), Tl::topbar);
}
