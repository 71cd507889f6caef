/*
 * Shows a widget as a modal sheet inside its window, either a centred dialog or a panel rising
 * from the bottom edge. openSheet() creates the host and binds it to the calling page, and
 * showSheet() wraps that for coroutines. Dismissals, results and a vanished page all go through
 * finish(), which gives the focus back, reports closed() and then takes the host away, animated or
 * at once. The value _shown, from 0 to 1, drives the barrier and the fade or slide. An
 * application-wide event filter keeps keys and focus inside the topmost sheet.
 */
#include "widgets/sheet.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>

#include <coroutine>
#include <memory>

#include "core/motion.h"
#include "core/theme.h"
#include "widgets/kit_page.h"
#include "widgets/icons.h"
#include "widgets/kit_paint.h"
#include "widgets/pressable.h"
#include "widgets/pushed_page.h"
#include "widgets/sheet_form.h"

namespace {

constexpr int kDialogMargin = 24;
constexpr int kHandleZone = 36; // the bottom sheet's drag handle area

// The rounded surface the content sits on.
class Panel : public QWidget {
public:
    Panel(SheetHost::Kind kind, QWidget *parent) : QWidget(parent), _kind(kind)
    {
        setObjectName(kind == SheetHost::Kind::Dialog ? QStringLiteral("sheetDialog")
                                                      : QStringLiteral("bottomSheet"));
        // The panel can hold the focus itself, so Escape reaches the host's filter even when the
        // content has nothing to focus.
        setFocusPolicy(Qt::StrongFocus);
        auto *layout = new QVBoxLayout(this);
        // The handle's strip is a margin above the content; panelRect() adds the same kHandleZone
        // to the height.
        layout->setContentsMargins(0, kind == SheetHost::Kind::BottomSheet ? kHandleZone : 0, 0, 0);
        layout->setSpacing(0);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Half a pixel in, so that the 1 px outline runs along pixel centres and is not cut at the
        // widget's edge.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        if (_kind == SheetHost::Kind::Dialog) {
            p.setPen(QPen(Tl::outline, 1));
            p.setBrush(Tl::surface);
            p.drawRoundedRect(r, Tl::dialogRadius, Tl::dialogRadius);
            return;
        }
        // Top corners rounded, the bottom runs off the window's edge.
        QPainterPath path;
        // The shape reaches one radius below the widget and is clipped there, which hides its
        // lower rounded corners.
        path.addRoundedRect(r.adjusted(0, 0, 0, Tl::sheetRadius), Tl::sheetRadius, Tl::sheetRadius);
        p.setPen(Qt::NoPen);
        p.setBrush(Tl::surface);
        p.setClipRect(rect());
        p.drawPath(path);
        p.setBrush(Tl::dragHandle);
        // The bar is 4 high at y 16, the middle of the 36 px strip.
        p.drawRoundedRect(QRectF((width() - 32) / 2.0, 16, 32, 4), 2, 2);
    }

private:
    SheetHost::Kind _kind;
};

// The visible way out beside Esc, a tap outside and a drag: a cross in the
// panel's top right corner (in the handle's strip on a bottom sheet).
class CloseMark : public QAbstractButton {
public:
    explicit CloseMark(QWidget *parent) : QAbstractButton(parent)
    {
        setObjectName(QStringLiteral("sheetClose"));
        setAccessibleName(QStringLiteral("Закрыть"));
        setToolTip(QStringLiteral("Закрыть"));
        // A click on the cross leaves the focus where it was, and Tab passes it by.
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
        setFixedSize(kSize, kSize);
    }
    static constexpr int kSize = 32;
    static constexpr int kInset = 8;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (underMouse() || isDown()) {
            p.setPen(Qt::NoPen);
            p.setBrush(Tl::pressHighlight);
            p.drawEllipse(QRectF(rect()));
        }
        const qreal icon = 18;
        paintKitIcon(p, QRectF((width() - icon) / 2, (height() - icon) / 2, icon, icon), QStringLiteral("close"),
                     isEnabled() ? Tl::muted : Tl::dimmed);
    }
};

// Keeps keys and focus inside the topmost sheet of a window.
class ModalGuard : public QObject {
public:
    // Created with the first sheet and shared by all later ones. Installed on the application, it
    // sees an event before the widget it is meant for.
    static ModalGuard &instance()
    {
        static ModalGuard *guard = [] {
            auto *g = new ModalGuard;
            qApp->installEventFilter(g);
            return g;
        }();
        return *guard;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const auto type = event->type();
        if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride
            && type != QEvent::FocusIn)
            return false;
        auto *w = qobject_cast<QWidget *>(watched);
        // A key is first delivered to the native window object, which is no widget; it passes here
        // and is judged when it comes to the widget.
        if (!w)
            return false;
        const auto hosts = SheetHost::openOver(w->window());
        if (hosts.isEmpty())
            return false;
        // The constructor raises each new host to the end of the window's children, so the last
        // one is on top.
        SheetHost *top = hosts.last();
        if (top == w || top->isAncestorOf(w))
            return false;
        if (type == QEvent::FocusIn) {
            // The focus has already moved when this event comes, so it is taken back on the next
            // turn of the event loop. With top as the context, the call is dropped if the sheet is
            // deleted before then.
            QTimer::singleShot(0, top, [top] { if (!top->closing()) top->panel()->setFocus(); });
            return false;
        }
        if (escapePressed(event)) {
            top->dismiss();
            // Escape is consumed even when a busy form refuses the dismissal, so the page beneath
            // does not act on it.
            return true;
        }
        return true; // the page under a sheet gets no keys
    }
};

} // namespace

// The kind is settled once, at opening; a later resize of the window does not turn a dialog into a
// bottom sheet. The content becomes a child of the panel and is destroyed with the host.
SheetHost::SheetHost(QWidget *window, QWidget *content)
    : QWidget(window),
      // A form may ask to rise from the bottom on every width.
      _kind(window->width() >= Tl::wideBreakpoint && !content->property("bottomSheet").toBool()
                ? Kind::Dialog
                : Kind::BottomSheet),
      _window(window),
      _content(content)
{
    setObjectName(QStringLiteral("sheetHost"));
    ModalGuard::instance();
    // Must be read before the panel takes the focus below, or finish() would have nothing on the
    // page to give it back to.
    _focusBefore = QApplication::focusWidget();
    _panel = new Panel(_kind, this);
    _panel->layout()->addWidget(content);
    _panel->installEventFilter(this);
    window->installEventFilter(this);
    auto *close = new CloseMark(_panel);
    connect(close, &QAbstractButton::clicked, this, [this] { dismiss(); });

    connect(&_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) { setShown(v.toReal()); });

    setGeometry(window->rect());
    place();
    show();
    raise();
    _panel->setFocus();
    if (Motion::enabled()) {
        // Sets the starting position before the first paint, so the sheet does not flash fully
        // open.
        setShown(0);
        animateTo(1, _kind == Kind::Dialog ? 200 : 250);
    } else {
        setShown(1);
    }
}

SheetHost::~SheetHost()
{
    // A sheet torn down with its window still reports, so no caller waits forever.
    if (!_emitted) {
        // finish() sets the same flag, so a sheet closed the usual way is not reported a second
        // time. Connections still stand at this point, because the QObject part is destroyed
        // later.
        _emitted = true;
        Q_EMIT closed(false, QVariant());
    }
}

SheetHost *SheetHost::of(const QWidget *w)
{
    for (const QWidget *p = w; p; p = p->parentWidget())
        if (auto *host = qobject_cast<SheetHost *>(const_cast<QWidget *>(p)))
            return host;
    return nullptr;
}

// Goes straight to finish() without asking dismissible(), so a busy form does not keep its sheet
// open.
void SheetHost::closeAllOver(const QWidget *window)
{
    for (SheetHost *host : openOver(window))
        host->finish(std::nullopt);
}

bool escapePressed(const QEvent *event)
{
    return event->type() == QEvent::KeyPress && static_cast<const QKeyEvent *>(event)->key() == Qt::Key_Escape;
}

// Runs next once the last of the page's sheets has been destroyed, not merely closed. With no such
// sheet, or a null page, it runs at once.
void SheetHost::closeAllOf(QWidget *page, std::function<void()> next)
{
    auto left = std::make_shared<int>(0);
    for (SheetHost *host : openOver(page ? page->window() : nullptr)) {
        if (host->context() != page)
            continue;
        ++*left;
        // Queued, so the count cannot drop to 0 while the loop is still adding to it: two sheets
        // count up to 2, then down to 0, and next runs once. With page as the receiver, nothing
        // runs if the page goes first.
        connect(host, &QObject::destroyed, page, [left, next] {
            if (--*left == 0 && next)
                next();
        }, Qt::QueuedConnection);
        host->finish(std::nullopt);
    }
    if (*left == 0 && next)
        next();
}

namespace {
const char *const kPage = "tilloraPage";
}

void SheetHost::markPage(QWidget *w)
{
    if (w)
        w->setProperty(kPage, true);
}

// Finds the nearest enclosing page, so that a sheet follows the page's life and not that of the
// button that opened it. Without one before the window ends the walk, w itself is returned.
QWidget *SheetHost::pageOf(QWidget *w)
{
    for (QWidget *p = w; p; p = p->parentWidget()) {
        if (p->property(kPage).toBool() || qobject_cast<KitPage *>(p) || qobject_cast<PushedPage *>(p))
            return p;
        if (p->isWindow())
            break;
        // The content of a sheet: a sheet opened from it stays while it does.
        QWidget *panel = p->parentWidget();
        // The content sits two levels below its host, with the panel between them, hence the
        // parent's parent.
        if (auto *host = qobject_cast<SheetHost *>(panel ? panel->parentWidget() : nullptr); host && host->content() == p)
            return p;
    }
    return w;
}

void SheetHost::bindTo(QWidget *context)
{
    context = pageOf(context);
    _context = context;
    // A sheet is a child of its window and goes with it, so the window needs no watching as a
    // page.
    if (!context || context == _window)
        return;
    // The page went: its sheet must not outlive it (a save from it would
    // write for a page, or a session, that is no longer there).
    connect(context, &QObject::destroyed, this, [this] {
        _focusBefore = nullptr; // it may be going with the page
        finish(std::nullopt);
    });
    context->installEventFilter(this);
}

void SheetHost::contextHidden()
{
    // Deferred: a widget moved between parents hides and shows again.
    QTimer::singleShot(0, this, [this] {
        // Hiding the whole window hides the page as well; the sheet closes only when the page is
        // hidden in a window that still shows.
        if (_context && !_context->isVisible() && _window->isVisible())
            finish(std::nullopt);
    });
}

QList<SheetHost *> SheetHost::openOver(const QWidget *window)
{
    QList<SheetHost *> out;
    if (!window)
        return out;
    // A host playing its closing animation is left out, so the sheet or page beneath gets its keys
    // back at once.
    for (QObject *child : window->children())
        if (auto *host = qobject_cast<SheetHost *>(child); host && !host->_closing)
            out.append(host);
    return out;
}

bool SheetHost::dismissible() const
{
    if (_closing)
        return false;
    for (const SheetForm *form : _content->findChildren<SheetForm *>())
        if (form->busy())
            return false;
    // findChildren() does not include the content itself, which may be the form.
    if (auto *form = qobject_cast<SheetForm *>(_content); form && form->busy())
        return false;
    return true;
}

// Returns false when the sheet is already closing or a form in it is busy; endDrag() relies on
// this to put the panel back.
bool SheetHost::dismiss()
{
    if (!dismissible())
        return false;
    finish(std::nullopt);
    return true;
}

// No value means dismissed, while a value, even an invalid QVariant, means completed. Calls after
// the first do nothing.
void SheetHost::finish(std::optional<QVariant> value)
{
    if (_closing)
        return;
    // Set before anything is reported, so a handler of closed() that closes the sheet again
    // returns at the check above.
    _closing = true;
    // Clicks reach the page beneath while the sheet is still fading or sliding away.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Done before closed() is sent, so a handler that moves the focus elsewhere has the last word.
    if (_focusBefore && !isAncestorOf(_focusBefore))
        _focusBefore->setFocus();
    _emitted = true;
    // A handler may delete the host, for example together with its window; no member may be
    // touched then.
    QPointer<SheetHost> self(this);
    Q_EMIT closed(value.has_value(), value.value_or(QVariant()));
    if (!self)
        return;
    if (Motion::enabled()) {
        // Closing finishes within the first 60 % of the opening time.
        animateTo(0, _kind == Kind::Dialog ? 120 : 200);
        // Connected for the closing run alone; the end of the opening run deletes nothing.
        connect(&_anim, &QVariantAnimation::finished, this, &QObject::deleteLater);
    } else {
        hide();
        deleteLater();
    }
}

void SheetHost::animateTo(qreal target, int ms)
{
    _anim.stop();
    // Starts from the present state: a sheet closed when 0.4 open runs from 0.4 to 0 without
    // jumping to fully open.
    _anim.setStartValue(_shown);
    _anim.setEndValue(target);
    _anim.setDuration(ms);
    QEasingCurve curve(QEasingCurve::BezierSpline);
    if (target >= _shown)
        curve.addCubicBezierSegment(QPointF(0.215, 0.61), QPointF(0.355, 1), QPointF(1, 1)); // ease-out-cubic
    else
        // Ease-in played backwards from the open state: the value follows
        // easeIn(1 - p), which is the ease-out curve run forwards.
        curve.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
    _anim.setEasingCurve(curve);
    _anim.start();
}

void SheetHost::setShown(qreal t)
{
    _shown = t;
    if (_kind == Kind::Dialog) {
        // The fade and scale only while the dialog moves: an effect paints the
        // panel's whole tree through a picture, and a scroll area inside then
        // repaints only the strips it scrolled or the mouse passed, over
        // pieces of the page behind.
        if (t >= 1 && !_closing) {
            // The closing run begins at 1 too, so _closing is tested above to keep the effect for
            // it.
            if (_effect) {
                _panel->setGraphicsEffect(nullptr); // deletes it
                _effect = nullptr;
            }
        } else {
            if (!_effect) {
                _effect = new ScaleEffect(_panel);
                // The panel owns the effect from here on; the host just keeps a pointer to it.
                _panel->setGraphicsEffect(_effect);
            }
            _effect->setOpacity(t);
            // Half way, at t 0.5, the dialog is drawn at opacity 0.5 and scale 0.975.
            _effect->setScale(0.95 + 0.05 * t);
        }
    }
    place();
    update();
}

// Derives the panel's place from the host's size, the content's wanted height, _shown and the
// drag, so place() can be called whenever one of them changes. Content taller than the room is
// held to the room.
QRect SheetHost::panelRect() const
{
    const QRect area = rect();
    auto contentHeight = [this](int w) {
        return _content->hasHeightForWidth() ? _content->heightForWidth(w) : _content->sizeHint().height();
    };
    if (_kind == Kind::Dialog) {
        const QRect avail = area.adjusted(kDialogMargin, kDialogMargin, -kDialogMargin, -kDialogMargin);
        const int w = qMin(Tl::dialogMaxWidth, avail.width());
        const int h = qMin(contentHeight(w), avail.height());
        // In a 1000 by 800 window the room is 952 by 752 from (24, 24); a dialog 300 high gets its
        // top at 24 + 226 = 250.
        return {avail.left() + (avail.width() - w) / 2, avail.top() + (avail.height() - h) / 2, w, h};
    }
    const int w = qMin(Tl::sheetMaxWidth, area.width());
    // At least 24 px stay free above a bottom sheet, leaving some barrier to tap.
    const int h = qMin(contentHeight(w) + kHandleZone, area.height() - kDialogMargin);
    // A panel 400 high that is a quarter shown is pushed 300 down; fully shown and dragged by 50,
    // it is pushed 50 down.
    const int lift = qRound(h * (1 - _shown) + _drag);
    return {(area.width() - w) / 2, area.height() - h + lift, w, h};
}

void SheetHost::place()
{
    _panel->setGeometry(panelRect());
    auto *close = _panel->findChild<QAbstractButton *>(QStringLiteral("sheetClose"), Qt::FindDirectChildrenOnly);
    if (!close)
        return;
    const int inset = CloseMark::kInset;
    const int top = _kind == Kind::BottomSheet ? (kHandleZone - CloseMark::kSize) / 2 : inset;
    close->move(_panel->width() - CloseMark::kSize - inset, top);
    // The cross is outside the panel's layout, so it is moved by hand after each change of
    // geometry and raised above the content, which would cover it.
    close->raise();
}

void SheetHost::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QColor barrier = _kind == Kind::Dialog ? Tl::dialogBarrier : Tl::sheetBarrier;
    p.fillRect(rect(), withAlphaF(barrier, _shown));
}

void SheetHost::mousePressEvent(QMouseEvent *event)
{
    // A tap on the barrier: the bottom sheet leaves, the dialog stays.
    if (_kind == Kind::BottomSheet && !_panel->geometry().contains(event->pos()))
        dismiss();
    // Accepted for both kinds, otherwise the press would go on to the window beneath.
    event->accept();
}

void SheetHost::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        dismiss();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void SheetHost::dragTo(qreal dy)
{
    // An upward drag counts as 0, so the panel does not leave the window's bottom edge.
    _drag = qMax<qreal>(0, dy);
    place();
}

void SheetHost::endDrag(qreal velocity)
{
    _dragging = false;
    // A panel 300 high leaves after more than 100 px, or after a quick flick: 80 px in 100 ms is
    // 0.8.
    const bool away = _drag > _panel->height() / 3.0 || velocity > 0.7; // px per ms
    // On leaving, _drag is kept, so the slide out goes on from where the pointer let go. When a
    // busy form refuses, the panel returns to its place below.
    if (away && dismiss())
        return;
    _drag = 0;
    place();
}

// Serves three objects: the bound page, whose hiding may close the sheet; the window, whose size
// the host copies; and the panel, for Escape, layout changes and drags. Events of the page and the
// window are passed on, while Escape and the drag's mouse events on the panel are consumed.
bool SheetHost::eventFilter(QObject *watched, QEvent *event)
{
    // A minimised window hides its widgets spontaneously; that is no page going.
    if (watched == _context && watched != _window) {
        if (event->type() == QEvent::Hide && !event->spontaneous())
            contextHidden();
        return false;
    }
    if (watched == _window) {
        if (event->type() == QEvent::Resize) {
            setGeometry(_window->rect());
            place();
        }
        return false;
    }
    if (watched != _panel)
        return false;
    if (escapePressed(event)) {
        dismiss();
        return true;
    }
    switch (event->type()) {
    case QEvent::LayoutRequest:
        place(); // the content grew or shrank (an error line came or went)
        break;
    case QEvent::MouseButtonPress:
        // A press comes to the panel from the handle's strip, and also from content that does not
        // accept it, so a drag can start there as well.
        if (_kind == Kind::BottomSheet) {
            _dragging = true;
            // Global coordinates, because the panel moves under the pointer and local ones would
            // shift with it.
            _dragStart = static_cast<QMouseEvent *>(event)->globalPosition();
            _dragClock.start();
            return true;
        }
        break;
    case QEvent::MouseMove:
        if (_dragging) {
            dragTo(static_cast<QMouseEvent *>(event)->globalPosition().y() - _dragStart.y());
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (_dragging) {
            const qreal dy = static_cast<QMouseEvent *>(event)->globalPosition().y() - _dragStart.y();
            // At least 1 ms, so the division below cannot be by zero. The speed is the average
            // over the whole drag, not that of its last moment.
            const qint64 ms = qMax<qint64>(1, _dragClock.elapsed());
            endDrag(dy / ms);
            return true;
        }
        break;
    default:
        break;
    }
    return false;
}

SheetHost *openSheet(QWidget *context, QWidget *content, std::function<void(std::optional<QVariant>)> onClosed)
{
    // With a null argument no sheet is made, onClosed is not called and the content stays with the
    // caller.
    if (!context || !content)
        return nullptr;
    auto *host = new SheetHost(context->window(), content);
    host->bindTo(context);
    if (onClosed)
        QObject::connect(host, &SheetHost::closed, host, [onClosed](bool completed, const QVariant &value) {
            onClosed(completed ? std::optional<QVariant>(value) : std::nullopt);
        });
    return host;
}

namespace {
// Suspends until the sheet reports; resumes on a later turn of the event loop.
struct SheetWait {
    QPointer<SheetHost> host;
    std::optional<QVariant> result;
    bool done = false;

    // Without a host no closed() would ever come, so the caller goes on at once and gets no value.
    bool await_ready() const noexcept { return !host; }
    void await_suspend(std::coroutine_handle<> handle)
    {
        QObject::connect(host, &SheetHost::closed, qApp, [this, handle](bool completed, const QVariant &value) {
            // Resuming the same suspension twice is undefined, so a second report is ignored.
            if (done)
                return;
            done = true;
            if (completed)
                result = value;
            // closed() is sent from inside finish() or the destructor; waiting a turn lets those
            // return before the caller's code runs.
            QTimer::singleShot(0, qApp, [handle] { handle.resume(); });
        });
    }
    std::optional<QVariant> await_resume() { return result; }
};
} // namespace

QCoro::Task<std::optional<QVariant>> showSheet(QWidget *context, QWidget *content)
{
    // A named awaiter: GCC 12 destroys a temporary one twice.
    SheetWait wait;
    // The awaiter lives in this coroutine's frame, and the handler of closed() keeps its address,
    // so it must stay in place until the sheet has reported.
    wait.host = openSheet(context, content);
    std::optional<QVariant> result = co_await wait;
    co_return result;
}
