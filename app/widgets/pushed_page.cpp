/*
 * A child widget laid over the window of the widget that opened it, with a fixed top bar and a
 * scrolling column. The constructor does all the work of appearing: it builds the layout, follows
 * the window's size through an event filter, shows the page and takes focus. The back button, Esc
 * and the destruction of the opener all lead to close(), which also deletes the page.
 */
#include "widgets/pushed_page.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/theme.h"
#include "widgets/kit_page.h"
#include "widgets/icons.h"
#include "widgets/small_views.h"
#include "widgets/text_style.h"

PushedPage::PushedPage(QWidget *context, const QString &title, const QString &key) : QWidget(context->window())
{
    setObjectName(key);
    // Closing deletes the page, so code that keeps a pointer to it must drop that pointer when
    // closed() arrives.
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::StrongFocus);
    auto *column = plainColumn(this);

    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("pushedBar"));
    bar->setFixedHeight(Tl::topbarHeight);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(Tl::Gap::item, 0, Tl::Gap::block, 0);
    row->setSpacing(Tl::Gap::item);
    auto *back = new QToolButton;
    back->setObjectName(QStringLiteral("pageBack"));
    back->setIcon(kitIcon(QStringLiteral("arrow_back"), Tl::text));
    back->setIconSize({22, 22});
    back->setToolTip(QStringLiteral("Назад"));
    back->setAutoRaise(true);
    back->setCursor(Qt::PointingHandCursor);
    connect(back, &QToolButton::clicked, this, &QWidget::close);
    row->addWidget(back);
    _title = textLabel(title, Tl::Text::topbarTitle);
    _title->setObjectName(QStringLiteral("pageTitle"));
    // Ignored leaves the title's own width out of the bar's size hint, so a long title cannot push
    // the bar wider; the stretch gives it what the buttons leave.
    _title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(_title, 1);
    _bar = row;
    column->addWidget(bar);

    _scroll = new QScrollArea;
    keepScrollPlace(_scroll);
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *inner = new QWidget;
    _column = new QVBoxLayout(inner);
    _column->setContentsMargins(Tl::Gap::block, Tl::Gap::block, Tl::Gap::block, Tl::Gap::block);
    _column->setSpacing(0);
    // This stretch stays last and takes the spare height, keeping a short body at the top;
    // setBody() inserts before it.
    _column->addStretch(1);
    _scroll->setWidget(inner);
    column->addWidget(_scroll, 1);

    QWidget *window = context->window();
    // A child outside any layout does not follow its parent's size, so the page watches the
    // window's resizes in eventFilter().
    window->installEventFilter(this);
    // The page belongs to the one that opened it.
    connect(context, &QObject::destroyed, this, &QWidget::close);
    setGeometry(window->rect());
    raise();
    show();
    // Key events go to the focused widget; without this Esc would not reach keyPressEvent() until
    // the user clicked into the page.
    setFocus();
}

// Covers a page deleted without being closed, as when its window is destroyed.
PushedPage::~PushedPage() { announce(); }

void PushedPage::announce()
{
    if (_announced)
        return;
    // Set before the signal, so a slot that closes the page again does not cause a second one.
    _announced = true;
    Q_EMIT closed();
}

void PushedPage::setTitle(const QString &title) { _title->setText(title); }

void PushedPage::addAction(QWidget *action) { _bar->addWidget(action); }

QString PushedPage::title() const { return _title->text(); }

void PushedPage::setBody(QWidget *body)
{
    delete _body.data();
    _body = body;
    _column->insertWidget(0, body);
}

QList<PushedPage *> PushedPage::over(const QWidget *window)
{
    return window ? window->findChildren<PushedPage *>(Qt::FindDirectChildrenOnly) : QList<PushedPage *>{};
}

void PushedPage::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Tl::page);
}

void PushedPage::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PushedPage::closeEvent(QCloseEvent *event)
{
    announce();
    QWidget::closeEvent(event);
}

bool PushedPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parent() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}
