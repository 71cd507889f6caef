#pragma once
// Forms and other content shown over the window: a centred dialog when the
// window is wide (at least 900), a bottom sheet otherwise.
//
//     auto *form = new SheetForm(QStringLiteral("Новый товар"), QStringLiteral("Сохранить"));
//     ...
//     if (auto r = co_await showSheet(this, form)) refresh();
//
// The content closes with a value (a SheetForm with its result, true by
// default); every way of leaving without one (Esc, a tap outside or a drag
// on the bottom sheet) gives nothing. Nothing leaves while a form inside is
// submitting: a write that succeeds must still be reported and refreshed.
//
// A sheet belongs to the page that opened it: it closes, busy or not, when
// that page is destroyed or hidden, and closeAllOver() closes every sheet of a
// window when the session changes. The page is the nearest page around the
// context (a KitPage, a pushed page, a section's screen, or the sheet the
// context sits in), so a card or a button rebuilt by a poll never takes its
// sheet with it; without one the context itself is the page.

#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QVariant>
#include <QVariantAnimation>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class ScaleEffect;

class SheetHost : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Dialog, BottomSheet };
    ~SheetHost() override;

    Kind kind() const { return _kind; }
    QWidget *panel() const { return _panel; }
    QWidget *content() const { return _content; }
    bool closing() const { return _closing; }
    // Fully in, its entrance over.
    bool inPlace() const { return !_closing && _shown >= 1 && _anim.state() != QAbstractAnimation::Running; }
    // False while a form inside is submitting.
    bool dismissible() const;

    // Leaves without a value (Esc, tap outside, drag); ignored while busy.
    // Returns whether the sheet is now closing.
    bool dismiss();
    // Closes with a value (nothing: the same as dismissed), busy or not.
    void finish(std::optional<QVariant> value);

    // The sheet that holds w, if any.
    static SheetHost *of(const QWidget *w);
    // The sheets open over a window, bottom to top.
    static QList<SheetHost *> openOver(const QWidget *window);
    // Closes every sheet over a window without a value, busy or not (the
    // session that opened them is gone).
    static void closeAllOver(const QWidget *window);
    // Closes the sheets page opened, busy or not; next runs once they have
    // gone (at once when none was open), so the sheet it opens does not
    // stand beside the one leaving.
    static void closeAllOf(QWidget *page, std::function<void()> next = {});

    // The page the sheet belongs to (see above).
    QWidget *context() const { return _context; }
    // The page around w, w itself when none holds it.
    static QWidget *pageOf(QWidget *w);
    // Marks w as a page: sheets opened inside it stay until it goes.
    static void markPage(QWidget *w);

Q_SIGNALS:
    // Emitted once when the sheet starts closing.
    void closed(bool completed, const QVariant &value);

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void keyPressEvent(QKeyEvent *) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend SheetHost *openSheet(QWidget *, QWidget *, std::function<void(std::optional<QVariant>)>);
    SheetHost(QWidget *window, QWidget *content);

    void place();
    QRect panelRect() const;
    void setShown(qreal t);
    void animateTo(qreal target, int ms);
    void dragTo(qreal dy);
    void endDrag(qreal velocity);
    void bindTo(QWidget *context);
    // The context was hidden: leave unless it shows again at once.
    void contextHidden();

    Kind _kind;
    QWidget *_window;
    QPointer<QWidget> _context;
    QWidget *_panel;
    QWidget *_content;
    QPointer<QWidget> _focusBefore;
    ScaleEffect *_effect = nullptr;
    QVariantAnimation _anim;
    qreal _shown = 0;   // 0 hidden .. 1 in place
    qreal _drag = 0;    // bottom sheet pulled down by this many pixels
    bool _dragging = false;
    QPointF _dragStart;
    QElapsedTimer _dragClock; // the drag's speed: elapsed time, not the clock's
    bool _closing = false;
    bool _emitted = false;
};

// Whether event presses Escape: what leaves a sheet or a popup menu.
bool escapePressed(const QEvent *event);

// Opens content over the caller's window; onClosed gets the value (nothing
// when dismissed). For tests and callers that do not await.
SheetHost *openSheet(QWidget *context, QWidget *content,
                     std::function<void(std::optional<QVariant>)> onClosed = {});
// Opens content and completes when it closes.
QCoro::Task<std::optional<QVariant>> showSheet(QWidget *context, QWidget *content);
