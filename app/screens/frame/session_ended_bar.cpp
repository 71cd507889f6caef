/*
 * Lays out one bordered card in the middle of the page, with a wrapped message and a button that
 * runs the signIn callback. The widget keeps no state of its own: the callback moves into the
 * button, and what follows a click is up to it.
 */
#include "screens/frame/session_ended_bar.h"

#include <QPainter>
#include <QVBoxLayout>

#include "core/theme.h"
#include "widgets/btn.h"
#include "widgets/kit_paint.h"
#include "widgets/text_style.h"

namespace {

constexpr int kMaxWidth = 520; // a card to read, not a stripe across a wide window

// The card in the middle of the empty frame.
class EndedCard : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        paintRoundedBox(p, rect(), Tl::snackRadius, Tl::surface, Tl::red);
    }
};

} // namespace

SessionEndedBar::SessionEndedBar(std::function<void()> signIn, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("sessionEnded"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(Tl::Gap::block, Tl::Gap::block, Tl::Gap::block, Tl::Gap::block);
    auto *card = new EndedCard;
    // An upper limit only: in a window narrower than this the card shrinks and its text wraps onto
    // more lines.
    card->setMaximumWidth(kMaxWidth);
    auto *col = new QVBoxLayout(card);
    col->setContentsMargins(Tl::Gap::block, Tl::Gap::block, Tl::Gap::block, Tl::Gap::block);
    col->setSpacing(Tl::Gap::line);
    auto *text = textLabel(QStringLiteral("Вход завершён на сервере — например, выходом на всех устройствах. "
                                          "Чтобы продолжить, войдите заново."),
                           Tl::Text::label, {.wrap = true});
    text->setObjectName(QStringLiteral("sessionEndedText"));
    col->addWidget(text);
    auto *button = new Btn(QStringLiteral("Войти заново"), std::move(signIn), {.primary = true});
    button->setObjectName(QStringLiteral("signInAgain"));
    // The alignment keeps the button at its natural width instead of stretching it across the
    // card.
    col->addWidget(button, 0, Qt::AlignLeft);
    // Equal stretches above and below the card centre it vertically.
    outer->addStretch(1);
    outer->addWidget(card, 0, Qt::AlignHCenter);
    outer->addStretch(1);
}
