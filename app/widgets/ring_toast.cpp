#include "widgets/ring_toast.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include "core/alert_sound.h"
#include "core/platform.h"
#include "core/ring.h"
#include "core/theme.h"
#include "widgets/btn.h"
#include "widgets/news_toast.h"
#include "widgets/text_style.h"
#include "widgets/toast.h"

namespace {
constexpr int kMargin = 16;    // from the window's edges
constexpr int kMaxWidth = 440; // beside the toasts of a wide window, not over them
constexpr int kMostLines = 3;
constexpr char kKind[] = "tlRingKind";

// Sound and pulse now, the rest after them; nothing when context went.
void ringAfterFrame(QWidget *context, std::function<void(QWidget *)> then)
{
    QPointer<QWidget> guard(context);
    QTimer::singleShot(0, context, [guard, then = std::move(then)] {
        if (!guard)
            return;
        AlertSound::play();
        Platform::haptics().pulse();
        then(guard);
    });
}
} // namespace

void ringToast(QWidget *context, const QString &text)
{
    ringAfterFrame(context, [text](QWidget *c) { toast(c, text); });
}

void clearWindowNotices(QWidget *window)
{
    if (!window)
        return;
    for (RingNotice *n : window->findChildren<RingNotice *>(Qt::FindDirectChildrenOnly))
        if (!n->objectName().isEmpty())
            n->dismiss();
    clearToasts(window);
}

void ringNotice(QWidget *context, const QString &kind, RingWatch *ring, const QStringList &lines,
                const QStringList &keys, RingAnswer answer)
{
    QPointer<RingWatch> watch(ring);
    ringAfterFrame(context, [kind, watch, lines, keys, answer = std::move(answer)](QWidget *c) {
        if (!watch)
            return;
        QWidget *window = c->window();
        RingNotice *notice = RingNotice::current(window, kind);
        if (!notice)
            notice = new RingNotice(window, kind, watch, answer);
        notice->add(lines, keys);
        notice->show();
        notice->raise();
    });
}

void noticeRings(RingWatch *ring, QObject *owner, QWidget *context, const QString &kind, RingAnswer answer)
{
    const QPointer<QWidget> guard(context);
    QObject::connect(ring, &RingWatch::rang, owner,
                     [ring, guard, kind, answer](const QStringList &lines, const QStringList &keys) {
                         if (guard)
                             ringNotice(guard, kind, ring, lines, keys, answer);
                     });
}

RingNotice::RingNotice(QWidget *window, const QString &kind, RingWatch *ring, RingAnswer answer)
    : QWidget(window), _ring(ring)
{
    setObjectName(QStringLiteral("ringNotice_") + kind);
    setProperty(kKind, kind);
    // A toast stands above the notices, never over their answer button.
    setToastFloor(this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(Tl::Gap::block, Tl::Gap::card, Tl::Gap::card, Tl::Gap::card);
    column->setSpacing(Tl::Gap::item);
    auto *top = new QHBoxLayout;
    top->setSpacing(Tl::Gap::item);
    _label = textLabel(QString(), Tl::Text::label, {.wrap = true});
    _label->setObjectName(QStringLiteral("ringText_") + kind);
    top->addWidget(_label, 1);
    auto *hideButton = new Btn(QString(), [this] { dismiss(); },
                               BtnLook{.icon = QStringLiteral("close"), .text = true, .color = Tl::muted});
    hideButton->setObjectName(QStringLiteral("ringClose_") + kind);
    hideButton->setToolTip(QStringLiteral("Скрыть"));
    top->addWidget(hideButton, 0, Qt::AlignTop);
    column->addLayout(top);
    auto *row = new QHBoxLayout;
    auto *open = new Btn(answer.label, [this, go = answer.open] {
        // Opened where it is answered, the notice has said what it had to.
        const QPointer<RingNotice> self(this);
        if (go)
            go();
        if (self)
            dismiss();
    }, BtnLook{.primary = true});
    open->setObjectName(QStringLiteral("ringAnswer_") + kind);
    row->addWidget(open);
    row->addStretch(1);
    column->addLayout(row);

    window->installEventFilter(this);
    // The phone's tabs come and go with the window's width: the notice
    // stands above them, never over their labels.
    for (QWidget *bar : toastFloors(window)) {
        // The notices are a toast's floor, not each other's.
        if (qobject_cast<RingNotice *>(bar))
            continue;
        _floors << bar;
        bar->installEventFilter(this);
    }
    if (ring) {
        connect(ring, &RingWatch::read, this, &RingNotice::prune);
        // The watcher ends with its frame (a sign-out): so does what it rang.
        connect(ring, &QObject::destroyed, this, &RingNotice::dismiss);
    }
}

RingNotice *RingNotice::current(QWidget *window, const QString &kind)
{
    if (!window)
        return nullptr;
    return window->findChild<RingNotice *>(QStringLiteral("ringNotice_") + kind, Qt::FindDirectChildrenOnly);
}

QString RingNotice::text() const { return _label->text(); }

QStringList RingNotice::keys() const
{
    QStringList out;
    for (const auto &[key, line] : _items)
        out << key;
    return out;
}

void RingNotice::add(const QStringList &lines, const QStringList &keys)
{
    QList<QPair<QString, QString>> fresh;
    for (qsizetype i = 0; i < lines.size(); ++i)
        fresh << qMakePair(keys.value(i), lines.at(i));
    for (const auto &item : std::as_const(_items))
        if (!keys.contains(item.first))
            fresh << item;
    _items = fresh;
    sync();
}

void RingNotice::prune()
{
    if (!_ring)
        return;
    QList<QPair<QString, QString>> left;
    for (const auto &item : std::as_const(_items))
        if (_ring->waits(item.first))
            left << item;
    if (left == _items)
        return;
    _items = left;
    if (_items.isEmpty())
        dismiss();
    else
        sync();
}

void RingNotice::dismiss()
{
    QWidget *window = parentWidget();
    setObjectName(QString());
    hide();
    deleteLater();
    if (window)
        place(window);
}

void RingNotice::sync()
{
    QStringList shown;
    for (const auto &item : std::as_const(_items).mid(0, kMostLines))
        shown << item.second;
    _label->setText(shown.join(QLatin1Char('\n')));
    place(parentWidget());
}

// The notices of a window stand in the bottom right corner, above the
// phone's tabs, one above the other.
void RingNotice::place(QWidget *window)
{
    if (!window)
        return;
    // Only the window's direct children: place also runs while the window's
    // tree is being torn down (a sign-out ends the rings).
    int bottom = -1;
    for (RingNotice *n : window->findChildren<RingNotice *>(Qt::FindDirectChildrenOnly)) {
        if (n->objectName().isEmpty())
            continue;
        if (bottom < 0) {
            QList<QWidget *> bars;
            for (const QPointer<QWidget> &bar : std::as_const(n->_floors))
                if (bar)
                    bars << bar;
            bottom = toastFloor(window, bars) - kMargin;
        }
        const int w = qMin(kMaxWidth, window->width() - 2 * kMargin);
        const int h = n->layout()->hasHeightForWidth() ? n->layout()->totalHeightForWidth(w) : n->sizeHint().height();
        n->setGeometry(window->width() - kMargin - w, bottom - h, w, h);
        bottom -= h + Tl::Gap::item;
    }
}

bool RingNotice::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place(parentWidget());
    // The bottom tabs it sits above moved, came or went.
    if (watched != parentWidget()
        && (event->type() == QEvent::Show || event->type() == QEvent::Hide || event->type() == QEvent::Move
            || event->type() == QEvent::Resize))
        place(parentWidget());
    // Stays above sheets opened after it. Only a widget can cover it: a
    // raise for any other child would repaint all under the notice.
    if (watched == parentWidget() && event->type() == QEvent::ChildAdded
        && static_cast<QChildEvent *>(event)->child()->isWidgetType())
        raise();
    return false;
}

void RingNotice::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Tl::amber, 1));
    p.setBrush(Tl::surface);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), Tl::snackRadius, Tl::snackRadius);
}
