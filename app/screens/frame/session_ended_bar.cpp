#include "screens/frame/session_ended_bar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>

#include "core/theme.h"
#include "widgets/btn.h"
#include "widgets/kit_paint.h"
#include "widgets/text_style.h"

namespace {
constexpr int kMaxWidth = 720; // a line to read, not a stripe across a wide window
} // namespace

SessionEndedBar::SessionEndedBar(QWidget *window, std::function<void()> signIn) : QWidget(window)
{
    setObjectName(QStringLiteral("sessionEnded"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(Tl::Gap::block, Tl::Gap::line, Tl::Gap::line, Tl::Gap::line);
    row->setSpacing(Tl::Gap::line);
    auto *text = textLabel(QStringLiteral("Вход завершён на сервере — например, выходом на всех устройствах. "
                                          "Чтобы продолжить, войдите заново."),
                           Tl::Text::label, {.wrap = true});
    text->setObjectName(QStringLiteral("sessionEndedText"));
    row->addWidget(text, 1);
    auto *button = new Btn(QStringLiteral("Войти заново"), std::move(signIn), {.primary = true});
    button->setObjectName(QStringLiteral("signInAgain"));
    row->addWidget(button, 0, Qt::AlignVCenter);
    window->installEventFilter(this);
    place();
    show();
    raise();
}

void SessionEndedBar::place()
{
    QWidget *window = parentWidget();
    const int w = qMin(kMaxWidth, window->width() - 2 * Tl::Gap::block);
    const int h = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(w) : sizeHint().height();
    setGeometry((window->width() - w) / 2, Tl::Gap::block, w, h);
}

bool SessionEndedBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    // Above sheets opened after it: the way out must stay in reach.
    if (watched == parentWidget() && event->type() == QEvent::ChildAdded)
        raise();
    return false;
}

void SessionEndedBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintRoundedBox(p, rect(), Tl::snackRadius, Tl::surface, Tl::red);
}
