#include "screens/frame/home_shell.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedLayout>
#include <QVariantAnimation>
#include <QVBoxLayout>

#include <cmath>

#include "core/club_created.h"
#include "core/motion.h"
#include "core/push.h"
#include "core/run_reported.h"
#include "core/scope.h"
#include "core/watch.h"
#include "core/theme.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/shift.h"
#include "core/sign_out.h"
#include "screens/frame/calls_watcher.h"
#include "screens/frame/frame_topbar.h"
#include "screens/frame/orders_watcher.h"
#include "screens/frame/phone_tabs.h"
#include "screens/frame/section_screen.h"
#include "screens/frame/session_ended_bar.h"
#include "screens/frame/sidebar.h"
#include "screens/frame/club_sheets.h"
#include "screens/frame/wage_paid_notice.h"
#include "widgets/aurora.h"
#include "widgets/kit_page.h"
#include "widgets/nav_badge.h"
#include "widgets/page_blocks.h"
#include "widgets/ring_toast.h"
#include "widgets/sheet.h"
#include "widgets/news_toast.h"
#include "widgets/small_views.h"
#include "widgets/toast.h"

namespace {

constexpr int kHistoryMax = 30;
int g_minuteMs = 60000;

// The employee id of a team slot, if any.
std::optional<qint64> slotId(const std::optional<TeamMember> &member)
{
    return member ? member->id : std::nullopt;
}

} // namespace

// Holds the one section page, and slides and fades a new one in.
class PageHost : public QWidget {
public:
    explicit PageHost(QWidget *parent = nullptr) : QWidget(parent)
    {
        _anim.setDuration(180);
        _anim.setEasingCurve(QEasingCurve::OutCubic);
        _anim.setStartValue(0.0);
        _anim.setEndValue(1.0);
        connect(&_anim, &QVariantAnimation::valueChanged, this, [this] { place(); });
        connect(&_anim, &QVariantAnimation::finished, this, [this] {
            if (_page)
                _page->setGraphicsEffect(nullptr);
            place();
        });
    }

    QWidget *page() const { return _page; }

    // The old page goes at once (its timers and watches with it); the new
    // one slides in from the side of direction.
    void setPage(QWidget *page, int direction)
    {
        if (_page) {
            _anim.stop();
            _page->hide();
            // Deferred: the switch may come from a click inside the old page.
            _page->deleteLater();
        }
        _page = page;
        _direction = direction;
        page->setParent(this);
        if (Motion::enabled()) {
            auto *fade = new QGraphicsOpacityEffect(page);
            fade->setOpacity(0);
            page->setGraphicsEffect(fade);
            _anim.start();
        }
        place();
        page->show();
    }

    void place()
    {
        if (!_page)
            return;
        const bool running = _anim.state() == QAbstractAnimation::Running;
        const qreal v = running ? qBound(0.0, _anim.currentValue().toReal(), 1.0) : 1.0;
        _page->setGeometry(rect().translated(int(std::round(_direction * 8 * (1 - v))), 0));
        if (auto *fade = qobject_cast<QGraphicsOpacityEffect *>(_page->graphicsEffect()))
            fade->setOpacity(v);
    }

protected:
    void resizeEvent(QResizeEvent *) override { place(); }

private:
    QPointer<QWidget> _page;
    int _direction = 1;
    QVariantAnimation _anim;
};

namespace {

// The wide layout's content: the drifting glow under the page, the page
// inside TopbarScope (the top bar shows its title).
class ContentArea : public QWidget {
public:
    explicit ContentArea(QWidget *parent = nullptr) : QWidget(parent)
    {
        _aurora = new Aurora(this);
        _scope = new TopbarScope(nullptr, this);
    }
    TopbarScope *scope() const { return _scope; }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        _aurora->setGeometry(rect());
        _scope->setGeometry(rect());
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), Tl::page);
    }

private:
    Aurora *_aurora;
    TopbarScope *_scope;
};

// The 1 px line under the top bar, brightest in the middle.
class GlowLine : public QWidget {
public:
    GlowLine() { setFixedHeight(Tl::ruleWidth); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        QLinearGradient g(0, 0, width(), 0);
        g.setColorAt(0, Tl::outline);
        g.setColorAt(0.5, Tl::dividerGlow);
        g.setColorAt(1, Tl::outline);
        p.fillRect(rect(), g);
    }
};

} // namespace

int HomeShell::idleMinutes(const ClubSettings &settings)
{
    const double minutes = std::trunc(settings.autoLogoutMinutes.value_or(0));
    // Zero, negative or not a number would sign out at once: the default.
    if (!std::isfinite(minutes) || minutes < 1)
        return 30;
    // QTimer holds at most about 24 days.
    return int(qMin(minutes, 30.0 * 24 * 60));
}

void HomeShell::setMinuteMs(int ms) { g_minuteMs = ms; }

HomeShell::HomeShell(QWidget *parent, const FrameMemory &memory)
    : QWidget(parent), _section(memory.section), _history(memory.history), _moreOpen(memory.moreOpen),
      _greeted(memory.greeted)
{
    setObjectName(QStringLiteral("HomeShell"));
    setAttribute(Qt::WA_StyledBackground, false);
    _idleTimer.setObjectName(QStringLiteral("idleSignOut"));
    _idleTimer.setSingleShot(true);
    _idleTimer.setTimerType(Qt::CoarseTimer);
    connect(&_idleTimer, &QTimer::timeout, this,
            [this] { runReported(signOut(this, false), QStringLiteral("выход по простою")); });

    _layouts = new QStackedLayout(this);
    _layouts->setContentsMargins(0, 0, 0, 0);

    const GoFn goFn = [self = QPointer<HomeShell>(this)](const QString &key) {
        if (self)
            self->go(key);
    };

    // Wide: sidebar | top bar, glowing line, content.
    _wideFrame = new QWidget;
    auto *row = plainRow(_wideFrame);
    _sidebar = new Sidebar(
        goFn, [this] { runReported(signOut(this, false), QStringLiteral("выход")); },
        [](const Section &s) { return sectionBadge(s.key); });
    row->addWidget(_sidebar);
    auto *col = new QVBoxLayout;
    col->setSpacing(0);
    _topbar = new FrameTopbar([this] { back(); }, goFn);
    col->addWidget(_topbar);
    col->addWidget(new GlowLine);
    _contentArea = new ContentArea;
    col->addWidget(_contentArea, 1);
    row->addLayout(col, 1);
    _layouts->addWidget(_wideFrame);

    // Narrow: content (or "Ещё") over the bottom tabs.
    _narrowFrame = new QWidget;
    auto *ncol = plainColumn(_narrowFrame);
    _swipe = new EdgeSwipeBack([this] { closeMoreOrBack(); });
    ncol->addWidget(_swipe, 1);
    _phoneTabs = new PhoneTabs;
    setToastFloor(_phoneTabs);
    connect(_phoneTabs, &PhoneTabs::tabChosen, this, [this](const QString &key) { go(key); });
    connect(_phoneTabs, &PhoneTabs::moreChosen, this, &HomeShell::openMore);
    ncol->addWidget(_phoneTabs);
    _layouts->addWidget(_narrowFrame);

    _host = new PageHost;

    sessionProvider().watch(this, [this] { rebuild(); });
    // New rights: the shown page is made again, so whatever it decided by
    // the old ones when it was built (money shown, tiles, tabs) decides
    // anew; nothing the person may no longer read stays, not even as ₸ 0.
    connect(&sessionController(), &SessionController::rightsChanged, this, [this] {
        _pageKey.clear();
        _direction = 0;
        rebuild();
    });
    connect(&sessionEnd(), &SessionEnd::changed, this, &HomeShell::syncEnded);
    shiftProvider().watch(this, [this] { rebuild(); });
    settingsProvider().watch(this, [this] { rebuild(); });
    _wide = width() >= Tl::wideBreakpoint;
    rebuild();
    start();
    syncEnded();
}

void HomeShell::dropEndedBar()
{
    if (!_endedBar)
        return;
    _layouts->removeWidget(_endedBar);
    _endedBar->hide();
    _endedBar->deleteLater();
    _endedBar = nullptr;
}

bool HomeShell::ended() const { return sessionEnd().ended() && sessionController().session().me; }

void HomeShell::syncEnded()
{
    if (!ended()) {
        if (_endedBar) {
            dropEndedBar();
            rebuild();
        }
        return;
    }
    if (_endedBar)
        return;
    // The ended sign-in's pages, sheets, notices and figures go; its
    // watchers stop ringing. Only the way back to sign-in stays.
    if (QWidget *w = window(); w && w != this) {
        SheetHost::closeAllOver(w);
        clearWindowNotices(w);
    }
    if (QWidget *old = _host->page()) {
        old->hide();
        old->deleteLater();
    }
    _pageKey.clear();
    if (_more) {
        _more->hide();
        _more->deleteLater();
        _more = nullptr;
    }
    if (_orders)
        _orders->ring().setActive(false);
    if (_calls)
        _calls->ring().setActive(false);
    _endedBar = new SessionEndedBar([self = QPointer<HomeShell>(this)] {
        if (!self)
            return;
        SheetHost::closeAllOver(self->window());
        runReported(signOut(self.data(), false), QStringLiteral("войти заново"));
    });
    _layouts->addWidget(_endedBar);
    _layouts->setCurrentWidget(_endedBar);
}

HomeShell::~HomeShell()
{
    // The feed's open listener goes with this object; its message hook here.
    Push::clearOnMessage(this);
    dropEndedBar();
    _idleTimer.stop();
    qApp->removeEventFilter(this);
    // Watch keeps its back-end handle; the feed runs on until sign-out.
}

void HomeShell::start()
{
    if (_started)
        return;
    _started = true;
    touch();
    qApp->installEventFilter(this);
    // The notification feed: its messages become toasts, its "open" key goes
    // through go(); a key set before the frame existed is taken at once.
    QPointer<HomeShell> self(this);
    Push::setOnMessage(this, [self](const QString &text) {
        if (self)
            newsToast(self, text);
    });
    const auto openFromPush = [this] {
        if (const std::optional<QString> key = Push::open().key()) {
            Push::open().set(std::nullopt);
            go(*key);
        }
    };
    connect(&Push::open(), &PushOpen::changed, this, openFromPush);
    Push::registerScopeFeed();
    openFromPush();
    if (!_greeted) {
        _greeted = true;
        QTimer::singleShot(0, this, [this] {
            // After the first frame: the club-created notice, then the wage notice.
            if (const auto code = clubCreated().take())
                runReported(showClubCreated(this, *code), QStringLiteral("новый клуб"));
            runReported(showWagePaidOnce(this), QStringLiteral("зарплата"));
        });
    }
    Watch::useScopeApi();
    // The person is read again after each read of the shift (its poll, a
    // write's re-read): rights the director changes on the server reach this
    // window on that beat, without a click. New rights rebuild the page and,
    // being part of the shift's key, read the shift again with them.
    connect(&shiftProvider(), &ProviderBase::loaded, this, [] { sessionEnd().recheck(); });
    // A ring's notice opens the section where it is answered.
    const auto goFromRing = [self](const QString &key) {
        if (self)
            self->go(key);
    };
    _orders = new OrdersWatcher(this, goFromRing);
    _orders->ring().setActive(_wide || !_moreOpen);
    _calls = new CallsWatcher(this, goFromRing);
    _calls->ring().setActive(_wide || !_moreOpen);
    // The hall data and the navigation counts poll themselves while watched.
}

void HomeShell::touch()
{
    _idleTimer.stop();
    const qint64 ms = qint64(idleMinutes(clubSettings())) * g_minuteMs;
    _idleTimer.start(int(qMin<qint64>(ms, std::numeric_limits<int>::max())));
}

void HomeShell::go(const QString &key)
{
    if (key != _shown) {
        if (!_shown.isEmpty()) {
            _history << _shown;
            while (_history.size() > kHistoryMax)
                _history.removeFirst();
        }
        _direction = 1;
        _section = key;
        _moreOpen = false;
        rebuild();
        // Rights or the person's state may have changed on the server.
        sessionEnd().recheck();
    } else if (_moreOpen) {
        _moreOpen = false;
        rebuild();
    }
}

void HomeShell::back()
{
    if (_history.isEmpty())
        return;
    _direction = -1;
    _section = _history.takeLast();
    _moreOpen = false;
    rebuild();
}

void HomeShell::closeMoreOrBack()
{
    if (_moreOpen) {
        _moreOpen = false;
        rebuild();
    } else {
        back();
    }
}

void HomeShell::openMore()
{
    if (_moreOpen)
        return;
    _moreOpen = true;
    rebuild();
}

QWidget *HomeShell::page() const { return _moreOpen && !_wide ? nullptr : _host->page(); }

bool HomeShell::inside(QObject *o) const
{
    auto *w = qobject_cast<QWidget *>(o);
    return w && (w == this || isAncestorOf(w));
}

bool HomeShell::handleKey(QEvent *event)
{
    touch();
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *e = static_cast<QKeyEvent *>(event);
    // Only the first press: holding Alt+Left must not run down the history.
    if (e->isAutoRepeat())
        return false;
    if (e->key() == Qt::Key_Left && (e->modifiers() & Qt::AltModifier) && !_history.isEmpty()) {
        back();
        return true;
    }
    // The system back of the narrow layout: the platform closes the window
    // only when there is nothing to go back to.
    if (e->key() == Qt::Key_Back && !_wide && (_moreOpen || !_history.isEmpty())) {
        closeMoreOrBack();
        return true;
    }
    return false;
}

bool HomeShell::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && watched == _host->parentWidget() && _wide)
        _host->setGeometry(static_cast<QWidget *>(watched)->rect());
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        // Every key counts, wherever the focus is (a key passed on to parents
        // only restarts the timer again); Alt+Left is taken at its first stop.
        return handleKey(event);
    case QEvent::MouseButtonPress:
        // Pointer activity counts in both layouts: a mouse-only user of a
        // narrow window is working too.
        if (inside(watched)) {
            touch();
            if (static_cast<QMouseEvent *>(event)->buttons() == Qt::BackButton) {
                back();
                return true;
            }
        }
        break;
    case QEvent::MouseMove:
    case QEvent::HoverMove:
    case QEvent::Wheel:
        if (inside(watched))
            touch();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void HomeShell::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    const bool wide = width() >= Tl::wideBreakpoint;
    if (wide != _wide) {
        _wide = wide;
        rebuild();
    }
}

void HomeShell::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    const bool wide = width() >= Tl::wideBreakpoint;
    if (wide != _wide) {
        _wide = wide;
        rebuild();
    }
}

void HomeShell::rebuild()
{
    const Session session = sessionController().session();
    if (!session.me) {
        // Signed out: the root view replaces the frame; show nothing meanwhile.
        _host->hide();
        return;
    }
    // An ended sign-in shows only the way back in, whatever changes meanwhile.
    if (_endedBar)
        return;
    const Me &me = *session.me;
    Watch::setWhere(_section.value_or(QString()));

    const ShiftState state = shiftController().state();
    const ShiftTeam team = state.shift ? state.shift->team : ShiftTeam{};
    _operatorMode = ::operatorMode(me, slotId(team.cashier), slotId(team.hallOperator));

    // While the settings load, or without the key, the bookkeeping stays.
    auto &settings = settingsProvider();
    const bool accEnabled = !settings.hasValue() || settings.value()->accEnabled;
    _nav = frameNav(me, _operatorMode, accEnabled, _section);
    _shown = _nav.shown;

    // Content: a new key always makes a new page; the old one is disposed.
    const bool showPage = _wide || !_moreOpen;
    if (showPage && (_pageKey != _shown || !_host->page())) {
        _pageKey = _shown;
        QWidget *page;
        if (_shown.isEmpty()) {
            auto *kit = new KitPage(QString());
            kit->addBlock(new EmptyNote(QStringLiteral("Попросите директора выдать права в разделе «Сотрудники»."),
                                        QStringLiteral("Нет доступных разделов")));
            page = kit;
        } else {
            const GoFn goFn = [self = QPointer<HomeShell>(this)](const QString &key) {
                if (self)
                    self->go(key);
            };
            page = sectionScreen(sectionByKey(_shown), me.name, goFn);
        }
        _host->setPage(page, _direction);
    }
    // The bar-order watcher rings over every section, not under "Ещё".
    if (_orders)
        _orders->ring().setActive(showPage);
    if (_calls)
        _calls->ring().setActive(showPage);

    if (_wide) {
        _sidebar->setState(_nav.groups, _shown, shiftProvider().hasValue(), state.shift, _nav.settingsArea);
        _topbar->setState(!_history.isEmpty(), _shown.isEmpty() ? QString() : sectionByKey(_shown).barTitle(), me,
                          _nav.adminMenu, _shown);
    } else {
        int selected = _nav.tabs.size();
        if (!_moreOpen)
            for (int i = 0; i < _nav.tabs.size(); ++i)
                if (_nav.tabs[i].key == _shown)
                    selected = i;
        _phoneTabs->setTabs(_nav.tabs, selected, _nav.more);
        _swipe->setEnabledBack(_moreOpen || !_history.isEmpty());
    }
    placeContent();
}

void HomeShell::placeContent()
{
    _layouts->setCurrentWidget(_wide ? _wideFrame : _narrowFrame);
    // The frame not shown asks for no room: a stack counts every page's
    // minimum, and the wide frame's kept a phone-wide window from 400 px.
    // Shown, the wide frame asks for no width either: its pages' minimum
    // (915 px on some) held the window above the breakpoint, so dragging the
    // edge never reached the narrow layout.
    const QSizePolicy shown(QSizePolicy::Preferred, QSizePolicy::Preferred);
    const QSizePolicy hidden(QSizePolicy::Ignored, QSizePolicy::Ignored);
    _wideFrame->setSizePolicy(_wide ? QSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred) : hidden);
    _narrowFrame->setSizePolicy(_wide ? hidden : shown);
    if (_wide || !_moreOpen) {
        if (_more) {
            _more->hide();
            _more->deleteLater();
            _more = nullptr;
        }
        if (_wide) {
            auto *scope = static_cast<ContentArea *>(_contentArea)->scope();
            if (_host->parentWidget() != scope) {
                _host->setParent(scope);
                scope->installEventFilter(this);
            }
            _host->setGeometry(scope->rect());
        } else if (_host->parentWidget() != _swipe || _swipe->content() != _host) {
            _swipe->setContent(_host);
        }
        _host->show();
        return;
    }
    // Narrow with "Ещё" open: the section page (and its watchers) are not built.
    if (QWidget *old = _host->page()) {
        old->hide();
        old->deleteLater();
    }
    _pageKey.clear();
    if (!_more) {
        const GoFn goFn = [self = QPointer<HomeShell>(this)](const QString &key) {
            if (self)
                self->go(key);
        };
        _more = new MoreScreen(*sessionController().session().me, _nav.more, goFn);
    } else {
        static_cast<MoreScreen *>(_more.data())->setSections(_nav.more);
    }
    _host->hide();
    _swipe->setContent(_more);
}
