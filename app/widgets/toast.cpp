#include "widgets/toast.h"
#include "widgets/news_toast.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QPropertyAnimation>

#include "core/motion.h"
#include "core/theme.h"
#include "widgets/on_screen.h"
#include "widgets/text_style.h"

namespace {
constexpr int kMargin = 16;    // from the window's edges
constexpr int kMaxWidth = 560; // a desktop window is too wide for an edge-to-edge bar
constexpr char kFloor[] = "tlToastFloor";

constexpr const char *kNews = "news"; // a toast raised by the background

// The news of a window waiting for a toast of the person's own to end.
class NewsQueue : public QObject {
public:
    explicit NewsQueue(QWidget *window) : QObject(window) {}
    static NewsQueue *of(QWidget *window, bool make)
    {
        for (QObject *child : window->children())
            if (auto *queue = dynamic_cast<NewsQueue *>(child))
                return queue;
        return make ? new NewsQueue(window) : nullptr;
    }
    QStringList waiting;
};

void showToast(QWidget *window, const QString &text, bool news)
{
    if (auto *old = Toast::current(window)) {
        old->setObjectName(QString());
        old->hide();
        old->deleteLater();
    }
    auto *t = new Toast(window, text);
    t->setProperty(kNews, news);
    t->show();
    t->raise();
}

} // namespace

void setToastFloor(QWidget *bar) { bar->setProperty(kFloor, true); }

QList<QWidget *> toastFloors(QWidget *window)
{
    QList<QWidget *> out;
    for (QWidget *bar : window->findChildren<QWidget *>())
        if (bar->property(kFloor).toBool())
            out << bar;
    return out;
}

// The top of a shown floor bar, else the window's own bottom.
int toastFloor(QWidget *window, const QList<QWidget *> &bars)
{
    int bottom = window->height();
    for (QWidget *bar : bars)
        if (bar->isVisible())
            bottom = qMin(bottom, bar->mapTo(window, QPoint(0, 0)).y());
    return bottom;
}

void toast(QWidget *context, const QString &text)
{
    if (!context)
        return;
    showToast(context->window(), text, false);
}

void newsToast(QWidget *context, const QString &text)
{
    if (!context)
        return;
    QWidget *window = context->window();
    const Toast *shown = Toast::current(window);
    NewsQueue *queue = NewsQueue::of(window, false);
    // What stands on screen or already waits is not said again later, when
    // it would be stale.
    if ((shown && shown->text() == text) || (queue && queue->waiting.contains(text)))
        return;
    if ((shown && !shown->property(kNews).toBool()) || (queue && !queue->waiting.isEmpty())) {
        NewsQueue::of(window, true)->waiting << text;
        return;
    }
    showToast(window, text, true);
}

void clearToasts(QWidget *window)
{
    if (!window)
        return;
    if (NewsQueue *queue = NewsQueue::of(window, false))
        queue->waiting.clear();
    for (Toast *t : window->findChildren<Toast *>(Qt::FindDirectChildrenOnly)) {
        t->setObjectName(QString());
        t->hide();
        t->deleteLater();
    }
}

Toast *Toast::current(QWidget *window)
{
    if (!window)
        return nullptr;
    return window->findChild<Toast *>(QStringLiteral("toast"), Qt::FindDirectChildrenOnly);
}

Toast::Toast(QWidget *window, const QString &text) : QWidget(window)
{
    setObjectName(QStringLiteral("toast"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(Tl::Gap::block, Tl::Gap::card, Tl::Gap::block, Tl::Gap::card);
    _label = new QLabel(text, this);
    _label->setTextFormat(Qt::PlainText);
    _label->setWordWrap(true);
    setTextStyle(_label, Tl::Text::label);
    layout->addWidget(_label);

    window->installEventFilter(this);
    _timer.setParent(this); // found by its name, as the poll timers are
    _timer.setObjectName(QStringLiteral("toastStay"));
    _timer.setSingleShot(true);
    _timer.setInterval(Tl::toastDurationMs);
    connect(&_timer, &QTimer::timeout, this, &Toast::leave);
    _timer.start();
    place();
}

void Toast::place()
{
    auto *window = parentWidget();
    const int w = qMin(kMaxWidth, window->width() - 2 * kMargin);
    const int h = layout()->heightForWidth(w) > 0 ? layout()->heightForWidth(w) : sizeHint().height();
    setGeometry((window->width() - w) / 2, toastFloor(window, toastFloors(window)) - kMargin - h, w, h);
}

bool Toast::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    // Stays above sheets opened after it. Only a widget can cover it: a
    // raise for any other child would repaint all under the toast.
    if (watched == parentWidget() && event->type() == QEvent::ChildAdded
        && static_cast<QChildEvent *>(event)->child()->isWidgetType())
        raise();
    return false;
}

void Toast::leave()
{
    setObjectName(QString());
    // Its time is up: the next waiting news takes the place at once.
    if (NewsQueue *queue = NewsQueue::of(parentWidget(), false); queue && !queue->waiting.isEmpty()) {
        hide();
        deleteLater();
        showToast(parentWidget(), queue->waiting.takeFirst(), true);
        return;
    }
    // Nobody sees a fade on a minimised or unmapped window: gone at once.
    if (!Motion::enabled() || !OnScreen::seen(this)) {
        deleteLater();
        return;
    }
    auto *effect = new QGraphicsOpacityEffect(this);
    setGraphicsEffect(effect);
    auto *fade = new QPropertyAnimation(effect, "opacity", this);
    fade->setDuration(150);
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    connect(fade, &QPropertyAnimation::finished, this, &QObject::deleteLater);
    fade->start();
}

void Toast::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Tl::outline, 1));
    p.setBrush(Tl::surface);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), Tl::snackRadius, Tl::snackRadius);
}
