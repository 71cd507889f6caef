#include "root.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPropertyAnimation>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

#include "core/errors.h"
#include "core/motion.h"
#include "core/run_reported.h"
#include "core/session.h"
#include "core/theme.h"
#include "screens/signin/club_screen.h"
#include "screens/frame/home_shell.h"
#include "screens/signin/login_screen.h"
#include "widgets/app_theme.h"
#include "widgets/async_view.h"
#include "widgets/intro.h"
#include "widgets/ring_toast.h"
#include "widgets/sheet.h"
#include "widgets/toast.h"
#include "widgets/tl_mark.h"
#include "widgets/update_bar.h"

namespace {

QCoro::Task<> forgetClub(QPointer<QWidget> page)
{
    try {
        co_await sessionController().forgetClub();
    } catch (...) {
        // Still stuck here (the store refused the write): say why.
        if (page)
            toast(page, errorText(std::current_exception()));
    }
}

QWidget *plainPage(QWidget *content)
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->addStretch();
    layout->addWidget(content, 0, Qt::AlignCenter);
    layout->addStretch();
    return page;
}

// The failed restore's two ways out: run it again, or leave this club (a
// store that cannot be read, an answer the app cannot use).
QWidget *errorPage(const QString &error)
{
    auto *card = new ErrorRetry(error);
    card->setMaximumWidth(440);
    card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Deferred: either way replaces this page, button and all.
    card->addAction(QStringLiteral("rootRetry"), QStringLiteral("Повторить"), [card] {
        QTimer::singleShot(0, card, [] { sessionProvider().invalidate(); });
    });
    card->addAction(QStringLiteral("otherClub"), QStringLiteral("Другой клуб"), [card] {
        QTimer::singleShot(0, card, [card] { runReported(forgetClub(card), QStringLiteral("другой клуб")); });
    });
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("rootError"));
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(Tl::pageMarginNarrow, 0, Tl::pageMarginNarrow, 0);
    column->addStretch();
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(card, 1);
    row->addStretch();
    column->addLayout(row);
    column->addStretch();
    return page;
}

} // namespace

Root::Root(QWidget *parent, std::optional<FrameMemory> frame) : QWidget(parent), _frame(std::move(frame))
{
    setObjectName(QStringLiteral("root"));
    _column = new QVBoxLayout(this);
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(0);
    _column->addWidget(new UpdateBar(this));
    _pageHost = new QWidget(this);
    _stack = new QStackedLayout(_pageHost);
    _stack->setStackingMode(QStackedLayout::StackAll);
    _column->addWidget(_pageHost, 1);

    // The intro covers the bar and the page, once the session is first known.
    _gate = new IntroGate(this);
    sessionProvider().watch(this, [this] { rebuild(); });
    rebuild();
}

void Root::rebuild()
{
    auto &provider = sessionProvider();
    _gate->setReady(provider.hasValue());
    if (provider.isLoading() && !provider.hasValue()) {
        auto *mark = new TlMark(64);
        auto *page = plainPage(mark);
        page->setObjectName(QStringLiteral("rootLoading"));
        show(Kind::Plain, page);
        return;
    }
    if (provider.hasError() && !provider.hasValue()) {
        show(Kind::Plain, errorPage(provider.errorText()));
        return;
    }
    const Session session = provider.valueOr(Session{});
    if (!session.club) {
        if (_kind != Kind::Club || _first)
            show(Kind::Club, new ClubScreen);
    } else if (!session.me) {
        if (_kind != Kind::Login || _first)
            show(Kind::Login, new LoginScreen);
    } else if (_kind != Kind::Home || _first) {
        // Only the first frame takes over a place: a later one is a new sign-in.
        show(Kind::Home, new HomeShell(nullptr, _frame.value_or(FrameMemory{})));
    }
    _frame.reset();
}

std::optional<FrameMemory> Root::frameMemory() const
{
    if (auto *shell = qobject_cast<HomeShell *>(_page.data()))
        return shell->memory();
    return std::nullopt;
}

void Root::show(Kind kind, QWidget *page)
{
    // A new kind of page means a new session (or none): the old one's sheets,
    // notices and toasts go now, not when the old page has faded out.
    if (kind != _kind && !_first) {
        SheetHost::closeAllOver(window());
        clearWindowNotices(window());
    }

    const bool fade = kind != _kind && !_first && Motion::enabled();
    _first = false;
    _kind = kind;
    QPointer<QWidget> old = _page;
    _page = page;
    _stack->addWidget(page);
    _stack->setCurrentWidget(page);
    page->raise();

    if (!fade) {
        delete old.data();
        return;
    }
    // The new page fades in over the old one, which goes when it is covered.
    auto *effect = new QGraphicsOpacityEffect(page);
    effect->setOpacity(0);
    page->setGraphicsEffect(effect);
    auto *anim = new QPropertyAnimation(effect, "opacity", page);
    anim->setDuration(200);
    anim->setStartValue(0.0);
    anim->setEndValue(1.0);
    connect(anim, &QPropertyAnimation::finished, page, [page, old] {
        page->setGraphicsEffect(nullptr);
        delete old.data();
    });
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}

TilloraApp::TilloraApp(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("tilloraApp"));
    setWindowTitle(QStringLiteral("Tillora"));
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    build();
    // Switching animations rebuilds everything under the new policy; the
    // session stays as it is, and so does the frame's place. Queued: the
    // switch is pressed inside the tree that goes.
    if (Motion *motion = Motion::current())
        connect(motion, &Motion::changedTo, this, &TilloraApp::build, Qt::QueuedConnection);
}

void TilloraApp::build()
{
    if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance()))
        Tl::applyTheme(*app);
    std::optional<FrameMemory> frame;
    if (_root) {
        frame = _root->frameMemory();
        _root->hide();
        _root->deleteLater();
    }
    _root = new Root(this, frame);
    layout()->addWidget(_root);
}
