/*
 * Lays a black page with one zoomable picture over a whole window and removes it again on closing.
 * The constructor builds, sizes, raises, shows and focuses the page, so creating the object is
 * enough to display it. The back or close button, Esc and, without a title bar, a tap on the
 * picture all lead to close(), which runs closeEvent and then deletes the object. An event filter
 * on the window keeps the page at the window's size.
 */
#include "widgets/image_overlay.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/platform.h"
#include "core/theme.h"
#include "widgets/icons.h"
#include "widgets/small_views.h"
#include "widgets/text_style.h"
#include "widgets/zoom_image.h"

namespace {

// The button starts without a parent and gets one from the layout it is added to.
QToolButton *iconButton(const QString &key, const QString &icon, const QString &tip)
{
    auto *b = new QToolButton;
    b->setObjectName(key);
    b->setIcon(kitIcon(icon, Tl::text));
    b->setIconSize({22, 22});
    b->setToolTip(tip);
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

} // namespace

ImageOverlay::ImageOverlay(QWidget *window, const Options &options)
    : QWidget(window), _view(new ZoomImage(options.maxZoom))
{
    setObjectName(options.key);
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::StrongFocus);
    auto *column = plainColumn(this);
    if (options.titleBar) {
        auto *bar = new QHBoxLayout;
        bar->setContentsMargins(8, 8, 8, 8);
        auto *back = iconButton(options.key + QStringLiteral("Close"), QStringLiteral("arrow_back"),
                                QStringLiteral("Назад"));
        connect(back, &QToolButton::clicked, this, &QWidget::close);
        bar->addWidget(back);
        auto *title = new QLabel;
        // Otherwise QLabel could read a title that contains tags as markup.
        title->setTextFormat(Qt::PlainText);
        setTextStyle(title, Tl::Text::title);
        const QString text = options.title.isEmpty() ? QStringLiteral("Фото") : options.title;
        title->setText(text);
        title->setToolTip(text);
        title->setMinimumWidth(40);
        // Ignored keeps the text's own width out of the layout, so a long title is cut off instead
        // of widening the page; the tooltip holds it whole.
        title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        bar->addWidget(title, 1);
        auto *open = iconButton(options.key + QStringLiteral("Open"), QStringLiteral("open_in_new"),
                                QStringLiteral("Открыть в браузере (сохранить, распечатать)"));
        // Copied, because options is a reference that may be gone by the time of the click.
        const QUrl address = options.address;
        connect(open, &QToolButton::clicked, this, [address] { Platform::urls().open(address); });
        bar->addWidget(open);
        column->addLayout(bar);
    } else {
        connect(_view, &ZoomImage::tapped, this, &QWidget::close);
        // A tap closing it is not something one guesses: a visible way out too.
        auto *bar = new QHBoxLayout;
        bar->setContentsMargins(Tl::Gap::item, Tl::Gap::item, Tl::Gap::item, Tl::Gap::item);
        bar->addStretch(1);
        auto *close = iconButton(options.key + QStringLiteral("Close"), QStringLiteral("close"),
                                 QStringLiteral("Закрыть (Esc)"));
        connect(close, &QToolButton::clicked, this, &QWidget::close);
        bar->addWidget(close);
        column->addLayout(bar);
    }
    column->addWidget(_view, 1);
    window->installEventFilter(this);
    setGeometry(window->rect());
    raise();
    show();
    // Esc reaches keyPressEvent only while the focus is on this page or inside it.
    setFocus();
}

ImageOverlay::~ImageOverlay()
{
    announceClosed();
}

// Called from closeEvent and from the destructor, so a page deleted along with its window reports
// too. The flag is set before the signal, so a slot that closes the page again causes no second
// one.
void ImageOverlay::announceClosed()
{
    if (_announced)
        return;
    _announced = true;
    Q_EMIT closed();
}

void ImageOverlay::closeEvent(QCloseEvent *event)
{
    announceClosed();
    QWidget::closeEvent(event);
}

void ImageOverlay::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), Tl::black);
}

void ImageOverlay::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool ImageOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}
