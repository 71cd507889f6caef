/*
 * Drives the real app window over the demo back end, by typed text and mouse clicks, until the
 * cash dashboard is at rest. The constructor's steps each wait for the state the next one needs;
 * the first to fail returns early and leaves started false. The motion and intro switches live
 * outside the object, so the destructor puts them back.
 */
#include "support/real_start.h"

#include <QLineEdit>
#include <QTest>

#include "core/motion.h"
#include "core/session.h"
#include "core/shift.h"
#include "core/updater.h"
#include "root.h"
#include "screens/frame/home_shell.h"
#include "screens/signin/login_screen.h"
#include "support/test_scope.h"
#include "widgets/intro.h"
#include "widgets/live_text.h"
#include "widgets/reveal.h"
#include "widgets/skeleton.h"

namespace {
// Reports whether the click was made, so waitUntil can retry it until the widget exists, shows and
// is enabled.
bool press(QWidget *in, const QString &name)
{
    auto *w = in ? in->findChild<QWidget *>(name) : nullptr;
    if (!w || !w->isVisible() || !w->isEnabled())
        return false;
    QTest::mouseClick(w, Qt::LeftButton);
    return true;
}
} // namespace

RealStart::RealStart(bool motionOn, int newsEveryMs) : _newsEveryMs(newsEveryMs)
{
    setDemoNews(demo.backend, newsEveryMs);
    if (!motionOn)
        demo.store->values.insert(QStringLiteral("motion"), QStringLiteral("0"));
    Motion::setOff(!motionOn);
    IntroGate::resetPlayed();
    IntroGate::arm();
    updater().start();
    app = std::make_unique<TilloraApp>();
    app->resize(1280, 800);
    app->show();
    // Asked anew at each poll, since root and page change as the app moves on; no root reads as
    // Plain, which no wait below accepts.
    auto page = [this] { return app->root() ? app->root()->page() : nullptr; };
    auto kind = [this] { return app->root() ? app->root()->kind() : Root::Kind::Plain; };
    // The intro covers the club page first; it ends by itself.
    if (!waitUntil([&] { return kind() == Root::Kind::Club && !app->findChild<Intro *>(); }))
        return;
    auto *code = page()->findChild<QLineEdit *>(QStringLiteral("clubCode"));
    if (!code)
        return;
    code->setText(QStringLiteral("demo"));
    if (!press(page(), QStringLiteral("clubSubmit")))
        return;
    if (!waitUntil([&] {
            auto *login = qobject_cast<LoginScreen *>(page());
            return kind() == Root::Kind::Login && login && login->staffLoaded();
        }))
        return;
    if (!waitUntil([&] { return press(page(), QStringLiteral("staff_4")); }))
        return;
    // Types the PIN 4444; each digit has its own wait, so a key disabled for a moment is retried,
    // not lost.
    for (int i = 0; i < 4; ++i)
        if (!waitUntil([&] { return press(page(), QStringLiteral("pinKey_4")); }))
            return;
    if (!waitUntil([&] { return updater().available().has_value(); }))
        return;
    started = waitUntil([this] { return ready(); });
}

RealStart::~RealStart()
{
    // The window goes first, so no live widget sees the switches change; demo, a member, still
    // exists here.
    app.reset();
    IntroGate::arm(false);
    IntroGate::resetPlayed();
    Motion::setOff(false);
}

void RealStart::postponeNews()
{
    setDemoNews(demo.backend, _newsEveryMs);
    demo.postponeScripted();
}

HomeShell *RealStart::shell() const
{
    return app ? app->findChild<HomeShell *>() : nullptr;
}

bool RealStart::ready() const
{
    // These checks come first because the loops below dereference the page.
    HomeShell *s = shell();
    if (!s || s->shown() != QLatin1String("orvo") || !s->page() || !shiftProvider().hasValue())
        return false;
    for (QWidget *w : s->page()->findChildren<QWidget *>())
        if (w->isVisible() && (qobject_cast<Skeleton *>(w) || qobject_cast<PageSkeleton *>(w)))
            return false;
    // Unlike a skeleton, a hidden Reveal that has not finished also counts as unsettled.
    for (Reveal *r : s->page()->findChildren<Reveal *>())
        if (!r->finished())
            return false;
    for (LiveText *t : s->page()->findChildren<LiveText *>())
        if (t->animating())
            return false;
    return !s->page()->graphicsEffect();
}
