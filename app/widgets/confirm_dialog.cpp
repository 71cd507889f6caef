/*
 * Puts a yes/no question in a sheet and turns its outcome into a value a coroutine can await.
 * askConfirm creates the dialog, hands it to showSheet and suspends; a button or Enter calls
 * answer, which finishes the sheet's host, and the result that comes back becomes a ConfirmAnswer.
 * askSendAnew sends one fixed question down the same path and renews the key on a yes.
 */
#include "widgets/confirm_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "widgets/btn.h"
#include "widgets/form_fields.h"
#include "widgets/sheet.h"
#include "widgets/text_style.h"

ConfirmDialog::ConfirmDialog(const ConfirmAsk &ask, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("confirmDialog"));
    auto *column = new QVBoxLayout(this);
    // The sheet's panel adds no room of its own: the dialog keeps a card's.
    column->setContentsMargins(Tl::cardPadding, Tl::cardPadding, Tl::cardPadding, Tl::cardPadding);
    column->setSpacing(Tl::Gap::line);
    auto *title = textLabel(ask.title, Tl::Text::sheetTitle, {.wrap = true});
    title->setObjectName(QStringLiteral("confirmTitle"));
    column->addWidget(title);
    if (!ask.text.isEmpty()) {
        auto *text = textLabel(ask.text, Tl::Text::body.withColor(Tl::soft), {.wrap = true});
        text->setObjectName(QStringLiteral("confirmText"));
        column->addWidget(text);
    }
    // Without a label no field is built and _field stays null, which answer checks for; fieldText
    // and fieldKey are then ignored.
    if (!ask.fieldLabel.isEmpty()) {
        _field = new FloatingField(ask.fieldLabel);
        _field->setObjectName(ask.fieldKey);
        _field->setText(ask.fieldText);
        column->addWidget(_field);
        connect(_field, &QLineEdit::returnPressed, this, [this] { answer(true); });
    }
    column->addSpacing(Tl::Gap::tight);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(Tl::Gap::item);
    buttons->addStretch(1);
    _no = new Btn(ask.no, [this] { answer(false); });
    _no->setObjectName(ask.noKey);
    BtnLook yesLook;
    yesLook.primary = true;
    yesLook.danger = ask.danger;
    _yes = new Btn(ask.yes, [this] { answer(true); }, yesLook);
    _yes->setObjectName(ask.yesKey);
    buttons->addWidget(_no);
    buttons->addWidget(_yes);
    column->addLayout(buttons);
}

// Yes finishes with a QVariant holding the field's text, or an empty string when there is no
// field; no finishes with nullopt. With no sheet host around the dialog the call does nothing.
void ConfirmDialog::answer(bool yes)
{
    SheetHost *host = SheetHost::of(this);
    if (!host)
        return;
    if (yes)
        host->finish(QVariant(_field ? _field->text() : QString()));
    else
        host->finish(std::nullopt);
}

int ConfirmDialog::heightForWidth(int width) const
{
    return layout() ? layout()->heightForWidth(width) : QWidget::heightForWidth(width);
}

QSize ConfirmDialog::sizeHint() const
{
    // Wrapped labels grow taller as they get narrower, so the hint fixes a width first and asks
    // for the height at that width.
    const int w = 420;
    return {w, heightForWidth(w)};
}

QCoro::Task<ConfirmAnswer> askConfirm(QWidget *context, ConfirmAsk ask)
{
    if (!context)
        co_return ConfirmAnswer{};
    auto *dialog = new ConfirmDialog(ask);
    // Presence of a value, not its text, tells yes from no: a yes with an empty field still has
    // one.
    const auto result = co_await showSheet(context, dialog);
    co_return ConfirmAnswer{result.has_value(), result ? result->toString() : QString()};
}

QCoro::Task<bool> askSendAnew(QWidget *context, const KeyInDoubt &doubt, std::function<void()> reread)
{
    // A coroutine keeps a reference parameter as a reference, so the copy is made before the first
    // suspension: renew runs after the wait and must not depend on the caller's object.
    const KeyInDoubt kept = doubt;
    if (reread)
        reread();
    const ConfirmAsk ask{.title = QStringLiteral("Прошлая попытка могла записаться"),
                         .text = QStringLiteral("Ответ сервера на прошлую отправку не пришёл — она могла записаться "
                                                "с прежними значениями. Проверьте список. Отправить новые значения "
                                                "как ещё одну запись?"),
                         .no = QStringLiteral("Не отправлять"),
                         .yes = QStringLiteral("Отправить ещё раз"),
                         .yesKey = QStringLiteral("anewYes"),
                         .noKey = QStringLiteral("anewNo")};
    const ConfirmAnswer answer = co_await askConfirm(context, ask);
    if (answer.yes)
        kept.renew();
    co_return answer.yes;
}
