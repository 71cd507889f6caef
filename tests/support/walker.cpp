#include "support/walker.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QDir>
#include <QApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <utility>

#include "core/data/calls.h"
#include "core/platform.h"
#include "core/scope.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/watch.h"
#include "core/shift.h"
#include "root.h"
#include "screens/frame/frame_topbar.h"
#include "screens/frame/home_shell.h"
#include "screens/frame/topbar_menu.h"
#include "support/screenshots.h"
#include "support/test_scope.h"
#include "widgets/async_view.h"
#include "widgets/btn.h"
#include "widgets/confirm_dialog.h"
#include "widgets/image_overlay.h"
#include "widgets/pickers.h"
#include "widgets/pushed_page.h"
#include "widgets/sheet.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

namespace {

QByteArray g_step;
// Faults the toolkit logged, each with the step it came in.
QStringList g_faults;
QtMessageHandler g_previous = nullptr;

void onMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (Watch::isFault(type, text))
        g_faults << QString::fromUtf8(g_step) + QStringLiteral(": the toolkit complained: ") + text;
    if (g_previous)
        g_previous(type, context, text);
}

void printStep()
{
    std::fprintf(stderr, "walk: the last step was: %s\n", g_step.constData());
    std::fflush(stderr);
}

// Controls never pressed: they end the sign-in ("logout") or rebuild the
// whole window under another motion policy ("motionToggle"), which no back
// end refusal stops. Everything else may be pressed: a write it tries is
// refused by the walk's proxy and shows as the app's own error.
const QRegularExpression kDenied(QStringLiteral("^(logout|motionToggle)$"));
// A confirmation's "yes" the walk never gives: signing out everywhere ends
// the sign-in whatever the back end answers.
const QRegularExpression kDeniedYes(QStringLiteral("^(logoutEverywhere)$"));

// The ones that take a sheet, menu or page away again: "cancel", "pageBack",
// "confirmNo" (not "closeShift", which does what it says).
const QRegularExpression kCancelName(QStringLiteral("^([Cc]ancel|[Cc]lose|[Bb]ack|[Nn]o)$|[a-z](Cancel|Close|Back|No)$"));
const QStringList kCancelText{QStringLiteral("Отмена"), QStringLiteral("Закрыть"), QStringLiteral("Назад"),
                              QStringLiteral("Нет")};

constexpr int kSameKindMax = 2; // controls of one kind tried per page (list cards)
constexpr int kAppearMs = 3000;
constexpr int kQuietMs = 80;

class NoUrls : public UrlLauncher {
public:
    bool open(const QUrl &) override { return true; }
};
class NoFiles : public FileSaver {
public:
    std::optional<QString> save(const QString &, const QString &, const QByteArray &) override { return std::nullopt; }
};
class NoProcesses : public Processes {
public:
    bool canInstallUpdates() const override { return false; }
    bool startDetached(const QString &, const QStringList &) override { return false; }
    void exitApp(int) override { std::fprintf(stderr, "walk: the app asked to exit\n"); }
};

// How long a step waits for what it opened to close and go, or for the back
// to lead back, before it names a fault: a loaded machine's starved loop may
// take seconds over a close's animation and its deferred delete.
constexpr int kGoneMs = 30000;

// Waits until ready, waking on every event and at least every few
// milliseconds (a waitUntil naps 10 ms between looks, and a walk waits a
// few thousand times).
bool until(const std::function<bool()> &ready, int timeoutMs = 5000)
{
    timeoutMs = TestTime::scaled(timeoutMs);
    QElapsedTimer clock;
    clock.start();
    QTimer tick;
    tick.start(4);
    while (!ready()) {
        if (clock.elapsed() >= timeoutMs)
            return ready();
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

bool isTappable(const QWidget *w)
{
    if (qobject_cast<const QAbstractButton *>(w))
        return true;
    if (qobject_cast<const QLineEdit *>(w) || qobject_cast<const QAbstractScrollArea *>(w))
        return false;
    return w->testAttribute(Qt::WA_SetCursor) && w->cursor().shape() == Qt::PointingHandCursor;
}

QString textOf(const QWidget *w)
{
    if (auto *b = qobject_cast<const QAbstractButton *>(w); b && !b->text().isEmpty())
        return b->text().simplified().left(40);
    return w->accessibleName().left(40);
}

// "name" or, without one, "Class «text»" inside its nearest named parent.
QString describe(const QWidget *w)
{
    if (!w->objectName().isEmpty())
        return w->objectName();
    QString out = QString::fromLatin1(w->metaObject()->className());
    const QString text = textOf(w);
    if (!text.isEmpty())
        out += QStringLiteral(" «%1»").arg(text);
    for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget())
        if (!p->objectName().isEmpty())
            return p->objectName() + QLatin1Char('/') + out;
    return out;
}

// One kind of control: the class and its name without numbers (the cards of
// one list differ by their ids only).
QString kindOf(const QWidget *w)
{
    static const QRegularExpression digits(QStringLiteral("\\d+"));
    QString name = w->objectName();
    if (name.isEmpty())
        name = textOf(w);
    return QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(':') + name.replace(digits, QStringLiteral("#"));
}

bool loading(const QWidget *root)
{
    for (const AsyncView *v : root->findChildren<AsyncView *>())
        if (v->isVisible() && v->state() == AsyncView::State::Loading)
            return true;
    for (const QWidget *w : root->findChildren<QWidget *>(QStringLiteral("pageSkeleton")))
        if (w->isVisible())
            return true;
    return false;
}

void scrollTo(QWidget *w)
{
    for (QWidget *p = w->parentWidget(); p; p = p->parentWidget())
        if (auto *area = qobject_cast<QScrollArea *>(p)) {
            area->ensureWidgetVisible(w, 0, 0);
            break;
        }
}

void tap(QWidget *w)
{
    scrollTo(w);
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

void escape(QWidget *fallback)
{
    QWidget *target = QApplication::focusWidget();
    if (!target || !target->isVisible())
        target = fallback;
    QTest::keyClick(target, Qt::Key_Escape);
}

QAbstractButton *cancelIn(QWidget *root)
{
    if (auto *confirm = root->findChild<ConfirmDialog *>())
        return confirm->noButton();
    if (auto *c = qobject_cast<ConfirmDialog *>(root))
        return c->noButton();
    for (QAbstractButton *b : root->findChildren<QAbstractButton *>()) {
        if (!b->isVisible() || !b->isEnabled())
            continue;
        if (kCancelName.match(b->objectName()).hasMatch() || kCancelText.contains(b->text().simplified()))
            return b;
    }
    return nullptr;
}

template <class T>
QSet<QWidget *> visibleOf(const QWidget *window)
{
    QSet<QWidget *> out;
    for (T *w : window->findChildren<T *>())
        if (w->isVisible())
            out.insert(w);
    return out;
}

} // namespace

void installWalkPlatform()
{
    Platform::setUrls(std::make_unique<NoUrls>());
    Platform::setFiles(std::make_unique<NoFiles>());
    // A file to attach is never chosen: the system's open dialog would hold
    // the walk in its own loop.
    Pickers::setAskFile([](QWidget *, const QString &, const QString &) { return std::optional<QString>(); });
    // The call shortcut writes no file into the real Downloads.
    CallShortcut::setDownloadsFolder(QString());
    Platform::setProcesses(std::make_unique<NoProcesses>());
    // Over the app's own watch: its reports need a free connection, which
    // reads held for ever may not leave them.
    g_previous = qInstallMessageHandler(onMessage);
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_set_death_callback(printStep);
#endif
}

QByteArray Walker::currentStep() { return g_step; }

Walker::Walker(TilloraApp *app, WalkProxy *proxy, QString role) : _app(app), _proxy(proxy), _role(std::move(role))
{
    _stepClock.start();
}

Walker::~Walker() { g_step.clear(); }

QString Walker::perSection() const
{
    QStringList out;
    for (const auto &[section, c] : _bySection)
        out << QStringLiteral("%1 %2/%3").arg(section).arg(c.first).arg(c.second);
    return out.join(QStringLiteral(", "));
}

QStringList Walker::slowestSteps(int n)
{
    setStep(QStringLiteral("done"));
    std::sort(_spent.begin(), _spent.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    QStringList out;
    for (const auto &[ms, step] : _spent.mid(0, n))
        out << QStringLiteral("%1 ms: %2").arg(ms).arg(step);
    return out;
}

void Walker::setStep(const QString &step)
{
    if (!g_step.isEmpty())
        _spent.append({_stepClock.elapsed(), QString::fromUtf8(g_step)});
    _stepClock.restart();
    _step = step;
    g_step = QStringLiteral("%1 · %2 · %3 · %4")
                 .arg(_role, _section.isEmpty() ? QStringLiteral("-") : _section,
                      _control.isEmpty() ? QStringLiteral("-") : _control, step)
                 .toUtf8();
    static const bool trace = qEnvironmentVariableIsSet("WALK_TRACE");
    if (trace)
        std::fprintf(stderr, "walk: %s\n", g_step.constData());
}

void Walker::fail(const QString &what)
{
    failures << QStringLiteral("%1: %2").arg(QString::fromUtf8(g_step), what);
}

HomeShell *Walker::shell() const { return _app->findChild<HomeShell *>(); }

// Quiet: nothing crossing the proxy, and no answer still on its way into the
// app (under load the app may take longer than the pause to act on one). Held
// reads never answer, so then only the proxy speaks.
bool Walker::quiet() const
{
    const bool appDone = _proxy->reads() == WalkProxy::Reads::Hang || apiProvider().openCalls() == 0;
    return appDone && _proxy->inFlight() == 0 && _proxy->idleMs() >= kQuietMs;
}

bool Walker::signIn(qint64 employeeId, const QString &pin)
{
    _section = QStringLiteral("sign-in");
    setStep(QStringLiteral("club code"));
    QLineEdit *code = nullptr;
    if (!until([&] { return (code = _app->findChild<QLineEdit *>(QStringLiteral("clubCode"))) && code->isVisible(); }, 30000))
        return fail(QStringLiteral("the club code screen did not show")), false;
    code->setFocus();
    QTest::keyClicks(code, QStringLiteral("demo"));
    tap(_app->findChild<QWidget *>(QStringLiteral("clubSubmit")));

    setStep(QStringLiteral("staff card"));
    const QString card = QStringLiteral("staff_%1").arg(employeeId);
    QWidget *staff = nullptr;
    if (!until([&] { return (staff = _app->findChild<QWidget *>(card)) && staff->isVisible(); }, 30000))
        return fail(QStringLiteral("no staff card %1").arg(card)), false;
    tap(staff);

    setStep(QStringLiteral("PIN"));
    for (const QChar digit : pin) {
        QWidget *key = nullptr;
        const QString name = QStringLiteral("pinKey_") + digit;
        if (!until([&] { return (key = _app->findChild<QWidget *>(name)) && key->isVisible() && key->isEnabled(); }))
            return fail(QStringLiteral("no PIN key %1").arg(name)), false;
        tap(key);
    }
    setStep(QStringLiteral("frame"));
    if (!until([&] { return shell() && shell()->page() && shiftProvider().hasValue() && settingsProvider().hasValue(); },
                   20000))
        return fail(QStringLiteral("the frame did not show after the PIN")), false;
    if (!settle(shell()->page()))
        fail(QStringLiteral("the first section never settled"));
    return true;
}

Walker::Seen Walker::seen() const
{
    Seen s;
    for (SheetHost *h : SheetHost::openOver(_app))
        if (!h->closing())
            s.sheets.insert(h);
    for (PushedPage *p : PushedPage::over(_app))
        s.pages.insert(p);
    s.pages += visibleOf<ImageOverlay>(_app);
    s.menus = visibleOf<TopbarMenu>(_app);
    if (QWidget *popup = QApplication::activePopupWidget())
        s.menus.insert(popup);
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != _app && w->isVisible() && !qobject_cast<QMenu *>(w) && !w->inherits("QTipLabel"))
            s.windows.insert(w);
    if (HomeShell *sh = shell()) {
        s.section = sh->shown();
        s.more = sh->moreOpen();
    }
    return s;
}

Walker::Opened Walker::waitOpened(const Seen &before, QPointer<QWidget> *what)
{
    Opened kind = Opened::Nothing;
    QElapsedTimer clock;
    clock.start();
    auto check = [&] {
        if (!_app->root() || _app->root()->kind() != Root::Kind::Home) {
            kind = Opened::SignedOut;
            return true;
        }
        const Seen now = seen();
        auto fresh = [](const QSet<QWidget *> &a, const QSet<QWidget *> &b) -> QWidget * {
            for (QWidget *w : a)
                if (!b.contains(w))
                    return w;
            return nullptr;
        };
        if (QWidget *w = fresh(now.sheets, before.sheets))
            return kind = Opened::Sheet, *what = w, true;
        if (QWidget *w = fresh(now.menus, before.menus))
            return kind = Opened::Menu, *what = w, true;
        if (QWidget *w = fresh(now.pages, before.pages))
            return kind = Opened::Page, *what = w, true;
        if (QWidget *w = fresh(now.windows, before.windows))
            return kind = Opened::Window, *what = w, true;
        if (now.section != before.section || now.more != before.more)
            return kind = Opened::Section, *what = shell()->page(), true;
        // Nothing new once the back end has been quiet for a moment.
        return clock.elapsed() >= kQuietMs && quiet();
    };
    until(check, kAppearMs);
    return kind;
}

bool Walker::settle(QWidget *w, int timeoutMs)
{
    QPointer<QWidget> guard(w);
    // A page not shown yet has no visible placeholder to wait on either.
    if (_proxy->reads() == WalkProxy::Reads::Hang)
        return until([&] { return !guard || (guard->isVisible() && quiet()); }, 3000);
    return until([&] { return !guard || (guard->isVisible() && !loading(guard) && quiet()); }, timeoutMs);
}

void Walker::collectReports()
{
    // A report leaves on the next turn of the loop, then crosses the proxy.
    until([this] { return quiet(); }, 1000);
    failures << std::exchange(g_faults, {});
    for (const QString &report : _proxy->takeReports())
        fail(QStringLiteral("the app reported: ") + report);
    for (const QString &write : _proxy->takeRefused())
        wrote << QStringLiteral("%1 · %2 · %3: %4").arg(_role, _section, _control, write);
}

void Walker::cleanUp(const QString &why)
{
    const Seen left = seen();
    if (left.sheets.isEmpty() && left.menus.isEmpty() && left.pages.isEmpty() && left.windows.isEmpty())
        return;
    fail(QStringLiteral("%1: %2 sheet(s), %3 menu(s), %4 page(s), %5 window(s) still open")
             .arg(why)
             .arg(left.sheets.size())
             .arg(left.menus.size())
             .arg(left.pages.size())
             .arg(left.windows.size()));
    SheetHost::closeAllOver(_app);
    for (QWidget *w : left.menus + left.pages + left.windows)
        w->close();
    until([this] { return seen().sheets.isEmpty(); }, 3000);
}

void Walker::walkFrame()
{
    HomeShell *sh = shell();
    if (!sh)
        return;
    _section = QStringLiteral("frame");
    _control.clear();
    if (auto *topbar = sh->findChild<FrameTopbar *>(); topbar && topbar->isVisible())
        walkControls(topbar, 0);
    collectReports();
}

// WALK_SHOTS=<folder>: the window as it stands, once each section and each
// thing opened has settled, as <folder>/<role>/<n>-<section>[-<control>].png,
// for a person to look over.
void Walker::shoot(const QString &what, bool sheet)
{
    static const QString folder = qEnvironmentVariable("WALK_SHOTS");
    if (folder.isEmpty())
        return;
    if (sheet)
        Shots::sheetInPlace(_app);
    static const QRegularExpression unsafe(QStringLiteral("[^\\w.-]+"));
    QString name = _section;
    if (!what.isEmpty())
        name += QLatin1Char('-') + what;
    name.replace(unsafe, QStringLiteral("_"));
    const QString dir = folder + QLatin1Char('/') + QString(_role).replace(unsafe, QStringLiteral("_"));
    QDir().mkpath(dir);
    _app->grab().save(dir + QStringLiteral("/%1-%2.png").arg(++_shots, 3, 10, QLatin1Char('0')).arg(name.left(80)));
}

void Walker::walkSections()
{
    HomeShell *sh = shell();
    if (!sh)
        return;
    const QStringList keys = keysOf(sh->visible());
    for (const QString &key : keys) {
        if (_signedOut || !(sh = shell()))
            return;
        _section = key;
        _control.clear();
        setStep(QStringLiteral("open the section"));
        sh->go(key);
        if (!until([&] { return shell() && shell()->shown() == key && shell()->page(); }, 30000)) {
            fail(QStringLiteral("the section did not open"));
            continue;
        }
        ++counts.sections;
        _bySection.try_emplace(key);
        setStep(QStringLiteral("settle the section"));
        if (!settle(shell()->page())) {
            fail(QStringLiteral("the page never settled"));
            continue;
        }
        shoot({});
        walkControls(shell()->page(), 0);
        _control.clear();
        setStep(QStringLiteral("leave the section"));
        collectReports();
        cleanUp(QStringLiteral("left over on the page"));
    }
}

void Walker::walkControls(QWidget *root, int depth)
{
    // The page is looked over again after every control: a tab or a filter
    // shows controls that were not there before, and a page made anew (the
    // way back from another section) keeps its place in the walk, since a
    // control is known by its name and its place among its namesakes.
    QPointer<QWidget> guard(root);
    QHash<QString, int> kinds;
    QSet<QString> done;
    const QString section = _section;
    for (;;) {
        // The page left for another section may linger, hidden, until its
        // deletion comes round: the section's page is the one shown now.
        if (depth == 0 && section != QLatin1String("frame") && shell() && shell()->shown() == section
            && guard != shell()->page()) {
            guard = shell()->page();
            if (guard && !settle(guard))
                fail(QStringLiteral("the page made anew never settled"));
        }
        if (!guard || _signedOut)
            return;
        QWidget *next = nullptr;
        QString nextKey;
        QHash<QString, int> namesakes;
        for (QWidget *w : guard->findChildren<QWidget *>()) {
            if (!w->isVisible() || !w->isEnabled() || !isTappable(w) || kDenied.match(w->objectName()).hasMatch())
                continue;
            const QString name = describe(w);
            const QString key = name + QLatin1Char('#') + QString::number(namesakes[name]++);
            if (done.contains(key) || kinds.value(kindOf(w)) >= kSameKindMax)
                continue;
            next = w;
            nextKey = key;
            break;
        }
        if (!next)
            return;
        done.insert(nextKey);
        ++kinds[kindOf(next)];
        tryControl(next, depth);
        _section = section;
        // Back where the walk started: the section it walks.
        if (HomeShell *sh = shell(); sh && depth == 0 && sh->shown() != section && section != QLatin1String("frame")) {
            setStep(QStringLiteral("return to the section"));
            sh->go(section);
            until([&] { return shell() && shell()->shown() == section && shell()->page(); });
            guard = nullptr;
        }
    }
}

void Walker::tryControl(QWidget *control, int depth)
{
    const QString saved = _control;
    _control = (depth > 0 && !saved.isEmpty() ? saved + QStringLiteral(" › ") : QString()) + describe(control);
    Opened kind = Opened::Nothing;
    QPointer<QWidget> c(control);
    ++counts.controls;
    ++_bySection[_section].first;
    bool escaped = false;
    if (openAndClose(c, depth, false, &kind, &escaped) && !escaped && kind != Opened::Nothing
        && kind != Opened::Section && c && c->isVisible() && c->isEnabled())
        openAndClose(c, depth, true, &kind, &escaped);
    if (kind == Opened::Nothing && !_signedOut)
        pressTwice(c);
    else if (kind == Opened::Sheet && _askedConfirm && depth == 0 && !_signedOut)
        confirmTwice(c);
    collectReports();
    if (!_signedOut && depth == 0)
        cleanUp(QStringLiteral("left over after the control"));
    _control = saved;
}

void Walker::pressTwice(QPointer<QWidget> control)
{
    // Reads that fail or hang change what a press does, and held reads may
    // keep a write from the wire: the count is taken where reads pass.
    if (_proxy->reads() != WalkProxy::Reads::Pass)
        return;
    until([this] { return quiet(); }, 3000);
    const QStringList once = _proxy->takeRefused();
    for (const QString &write : once)
        wrote << QStringLiteral("%1 · %2 · %3: %4").arg(_role, _section, _control, write);
    if (once.isEmpty() || !control)
        return;
    // The write was refused, so nothing changed: the control, free again once
    // the write ended, starts the same write.
    setStep(QStringLiteral("wait for the write to end"));
    if (!until([&] { return !control || (control->isVisible() && control->isEnabled() && quiet()); }) || !control)
        return;
    setStep(QStringLiteral("press twice in one turn"));
    scrollTo(control);
    const QPoint at = control->rect().center();
    QTest::mouseClick(control, Qt::LeftButton, {}, at);
    if (control)
        QTest::mouseClick(control, Qt::LeftButton, {}, at);
    until([&] { return (!control || control->isEnabled()) && quiet(); });
    const QStringList twice = _proxy->takeRefused();
    if (twice.size() > once.size())
        fail(QStringLiteral("pressed twice in one turn it wrote %1 time(s) where one press writes %2: %3")
                 .arg(twice.size())
                 .arg(once.size())
                 .arg(twice.join(QStringLiteral(", "))));
}

// The write behind a confirmation: the control asks again, the walk says
// "yes" once, then once more with two presses of "yes" in one turn (the
// proxy refuses each write, so nothing changed between them); a failure when
// the two presses write more than the one does.
void Walker::confirmTwice(QPointer<QWidget> control)
{
    if (_proxy->reads() != WalkProxy::Reads::Pass)
        return;
    const auto sayYes = [&](int presses) -> std::optional<QStringList> {
        until([this] { return quiet(); }, 3000);
        _proxy->takeRefused();
        if (!control || !until([&] { return !control || (control->isVisible() && control->isEnabled()); }) || !control)
            return std::nullopt;
        setStep(presses > 1 ? QStringLiteral("ask, then yes twice in one turn") : QStringLiteral("ask, then yes"));
        const Seen before = seen();
        QPointer<QWidget> what;
        tap(control);
        if (waitOpened(before, &what) != Opened::Sheet || !what)
            return std::nullopt;
        auto *confirm = what->findChild<ConfirmDialog *>();
        if (!confirm || kDeniedYes.match(confirm->yesButton()->objectName()).hasMatch()) {
            bool escaped = false;
            close(Opened::Sheet, what, false, &escaped);
            return std::nullopt;
        }
        QPointer<QWidget> yes(confirm->yesButton());
        const QPoint at = yes->rect().center();
        QTest::mouseClick(yes, Qt::LeftButton, {}, at);
        if (presses > 1 && yes)
            QTest::mouseClick(yes, Qt::LeftButton, {}, at);
        until([&] { return !what && quiet(); });
        // What the yes led to (a form, a page) goes before the next look.
        const Seen left = seen();
        SheetHost::closeAllOver(_app);
        for (QWidget *w : left.menus + left.pages + left.windows)
            w->close();
        until([this] { return seen().sheets.isEmpty() && quiet(); }, 3000);
        return _proxy->takeRefused();
    };
    const std::optional<QStringList> once = sayYes(1);
    if (!once || once->isEmpty())
        return;
    for (const QString &write : *once)
        wrote << QStringLiteral("%1 · %2 · %3 › yes: %4").arg(_role, _section, _control, write);
    const std::optional<QStringList> twice = sayYes(2);
    if (twice && twice->size() > once->size())
        fail(QStringLiteral("its yes pressed twice in one turn wrote %1 time(s) where one yes writes %2: %3")
                 .arg(twice->size())
                 .arg(once->size())
                 .arg(twice->join(QStringLiteral(", "))));
}

bool Walker::openAndClose(QPointer<QWidget> control, int depth, bool byEscape, Opened *kindOut, bool *escaped)
{
    setStep(byEscape ? QStringLiteral("open again") : QStringLiteral("open"));
    const Seen before = seen();
    QPointer<QWidget> what;
    tap(control);
    const Opened kind = waitOpened(before, &what);
    *kindOut = kind;
    if (!byEscape)
        _askedConfirm = kind == Opened::Sheet && what && what->findChild<ConfirmDialog *>();
    switch (kind) {
    case Opened::Nothing:
        return true;
    case Opened::SignedOut:
        _signedOut = true;
        fail(QStringLiteral("the tap ended the sign-in"));
        return false;
    case Opened::Sheet:
        ++counts.sheets;
        ++_bySection[_section].second;
        break;
    case Opened::Menu: ++counts.menus; break;
    case Opened::Page:
    case Opened::Section: ++counts.pages; break;
    case Opened::Window: break;
    }
    setStep(byEscape ? QStringLiteral("settle, opened again") : QStringLiteral("settle"));
    if (!settle(what))
        fail(QStringLiteral("what opened never settled"));
    else if (!byEscape)
        shoot(_control, kind == Opened::Sheet);
    // A pushed page is walked one level deep: the sheets its own controls open.
    if (kind == Opened::Page && depth == 0 && !byEscape && what && qobject_cast<PushedPage *>(what.data()))
        walkControls(static_cast<PushedPage *>(what.data())->body(), 1);
    return close(kind, what, byEscape, escaped);
}

bool Walker::close(Opened kind, QWidget *w, bool byEscape, bool *escaped)
{
    QPointer<QWidget> what(w);
    if (!what)
        return true; // went by itself
    setStep(byEscape ? QStringLiteral("close by Esc") : QStringLiteral("close by its control"));
    const QString before = shell() ? shell()->shown() : QString();
    switch (kind) {
    case Opened::Sheet: {
        auto *host = static_cast<SheetHost *>(what.data());
        QAbstractButton *cancel = byEscape ? nullptr : cancelIn(host->content());
        if (!byEscape && !cancel && host->kind() == SheetHost::Kind::Dialog) {
            // A dialog over a wide window stays when the dim around it is
            // tapped; a form in it has no cancel of its own: Esc is its way out.
            setStep(QStringLiteral("close by Esc, its only way out"));
            *escaped = true;
            ++counts.escapeOnly;
            escape(host->panel());
        } else if (byEscape) {
            escape(host->panel());
        } else if (cancel) {
            tap(cancel);
        } else {
            // A bottom sheet's cancel is a tap on the dimmed window around it.
            const QRect panel = host->panel()->geometry();
            QPoint outside(4, 4);
            if (panel.contains(outside))
                outside = QPoint(host->width() - 4, 4);
            QTest::mouseClick(host, Qt::LeftButton, {}, outside);
        }
        if (!until([&] { return !what || static_cast<SheetHost *>(what.data())->closing(); }, kGoneMs)) {
            fail(QStringLiteral("the sheet did not close"));
            return false;
        }
        break;
    }
    case Opened::Menu:
        if (byEscape)
            QTest::keyClick(what, Qt::Key_Escape);
        else if (auto *menu = qobject_cast<QMenu *>(what.data()))
            QTest::mouseClick(menu, Qt::LeftButton, {}, QPoint(-8, -8));
        else
            QTest::mouseClick(_app, Qt::LeftButton, {}, QPoint(_app->width() / 2, _app->height() - 4));
        break;
    case Opened::Page:
        if (byEscape) {
            escape(what);
        } else if (auto *back = what->findChild<QAbstractButton *>(QStringLiteral("pageBack"))) {
            tap(back);
        } else {
            QTest::keyClick(what, Qt::Key_Escape);
        }
        break;
    case Opened::Window:
        if (byEscape)
            QTest::keyClick(what, Qt::Key_Escape);
        else
            what->close();
        break;
    case Opened::Section:
        if (HomeShell *sh = shell())
            sh->back();
        if (!until([&] { return shell() && shell()->shown() != before; }, kGoneMs)) {
            fail(QStringLiteral("the section's back did not lead back"));
            return false;
        }
        return true;
    case Opened::Nothing:
    case Opened::SignedOut:
        return true;
    }
    if (kind != Opened::Sheet && !until([&] { return !what || !what->isVisible(); }, kGoneMs)) {
        fail(QStringLiteral("it did not close"));
        return false;
    }
    // A closing sheet or page is waited out, so a fault in its teardown comes
    // in this step (a menu stays, hidden, for the next time).
    if ((kind == Opened::Sheet || kind == Opened::Page) && !until([&] { return !what; }, kGoneMs))
        fail(QStringLiteral("it closed but never went"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return true;
}
