/*
 * Tells a guest what is owed, by chat, picture file or copied text, and separately records that
 * the guest was told. The buttons for chat and picture go through later() to sendBillWa() and
 * saveBillImage(), which report by toasts on the form; copyText() runs straight from its button.
 * Sending and copying also set the way of telling to "bill" through setHow(). The submit button
 * leads to save(), which posts the form's own copy of the bills with that way and the comment.
 */
#include "screens/redzone/red_notify.h"

#include <QPointer>
#include <QVBoxLayout>

#include "core/data/bookings.h"
#include "core/data/red_bill.h"
#include "core/data/red_writes.h"
#include "core/errors.h"
#include "core/formats.h"
#include "core/platform.h"
#include "core/theme.h"
#include "core/wa_bill.h"
#include "widgets/btn.h"
#include "widgets/equal_row.h"
#include "widgets/form_fields.h"
#include "widgets/small_views.h"
#include "widgets/text_style.h"
#include "widgets/write_run.h"

namespace {

// A toast from the form, only while the cashier still sees it.
void say(const QPointer<QWidget> &form, const QString &text) { sayOn(form, text); }

// Takes the full width it is given but keeps its own height. The key becomes the object name, by
// which the button can be found.
Btn *wideButton(const QString &key, const QString &label, std::function<void()> run, BtnLook look = {})
{
    auto *b = new Btn(label, std::move(run), look);
    b->setObjectName(key);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return b;
}

} // namespace

std::optional<QString> notifyDigits(const QList<Debt> &bills)
{
    // Guards first(), which must not be called on an empty list. Later bills are not searched for
    // a phone when the first has none.
    if (bills.isEmpty())
        return std::nullopt;
    return waPhone(bills.first().phone);
}

QString notifyMessage(const QList<Debt> &bills)
{
    // The name comes from the first bill but the sum covers them all, so the list has to belong to
    // one guest.
    return waGreeting(bills.isEmpty() ? QString() : bills.first().guest)
           + QStringLiteral("Zelmor — счёт на оплату. К оплате: ") + money(Red::leftOf(bills))
           + QStringLiteral(". Подробно — на картинке. Скинули вам счёт на оплату.");
}

void saveBillImage(QWidget *form, const QList<Debt> &bills)
{
    const QPointer<QWidget> guard(form);
    try {
        // Drawn inside the try, so a picture that fails to draw ends in the same toast as a file
        // that fails to save.
        const QByteArray png = Red::billImage(bills);
        // The dialog runs its own loop: the form may be gone when it returns.
        const auto path = Platform::files().save(QStringLiteral("Сохранить картинку счёта"),
                                                 QStringLiteral("schet-zelmor.png"), png);
        // No path means nothing was saved, and then nothing is said.
        if (path)
            say(guard, QStringLiteral("Картинка счёта сохранена — прикрепите её в WhatsApp"));
    } catch (...) {
        // Caught here because the call starts from a Qt event, and an exception must not pass out
        // through the event loop.
        say(guard, QStringLiteral("Не получилось: ") + errorText(std::current_exception()));
    }
}

void sendBillWa(QWidget *form, const QList<Debt> &bills, bool picture)
{
    const QPointer<QWidget> guard(form);
    const auto digits = notifyDigits(bills);
    // Comes before the look at picture: without digits even the text button's path ends in saving
    // the image.
    if (!digits) {
        saveBillImage(form, bills);
        return;
    }
    // Remembered to the end: it decides on the fallback save, the wording when the chat fails to
    // open, and the closing hint about Ctrl+V. A text-only message leaves it false, so that hint
    // is not shown.
    bool copied = false;
    if (picture) {
        try {
            copied = copyImage(Red::billImage(bills));
        } catch (...) {
            // A picture that cannot be drawn cannot be copied either: the
            // save below says why.
            copied = false;
        }
        // The save dialog needs a form still on screen. It also holds this function up, so the
        // chat opens after the dialog is closed.
        if (!copied && guard && guard->isVisible())
            saveBillImage(guard, bills);
    }
    // The chat opens even when the picture went nowhere: the message
    // still tells the guest what is owed.
    if (!openWaChat(*digits, picture ? notifyMessage(bills) : Red::billText(bills))) {
        say(guard, picture ? waNotOpened(copied)
                           : QStringLiteral("WhatsApp не открылся: на компьютере нет ни WhatsApp, ни браузера. "
                                            "Напишите гостю сами"));
        return;
    }
    if (copied)
        say(guard, QStringLiteral("Картинка счёта скопирована — в чате нажмите Ctrl+V и «Отправить»"));
}

RedNotifyForm::RedNotifyForm(const QList<Debt> &bills, QWidget *parent)
    : SheetForm(QStringLiteral("Уведомить о счёте · ") + Red::namesOf(bills), QStringLiteral("✓ Отметить: уведомлён"), parent),
      _bills(bills)
{
    setObjectName(QStringLiteral("redNotifyForm"));
    setSubmitKey(QStringLiteral("notifySubmit"));
    // The sum as it was when the form opened; a reload does not change it.
    const qint64 sum = Red::leftOf(bills);
    QString sub = QStringLiteral("К оплате ") + money(sum);
    // Two bills and no phone read as "К оплате … · счетов: 2 · телефона нет"; a single bill goes
    // without the count.
    if (bills.size() >= 2)
        sub += QStringLiteral(" · счетов: ") + QString::number(bills.size());
    const QString phone = bills.isEmpty() ? QString() : bills.first().phone;
    sub += phone.isEmpty() ? QStringLiteral(" · телефона нет") : QStringLiteral(" · ") + phone;
    setSubtitle(sub);

    // Usable digits decide, not a filled-in phone: a number too short for the chat also gets the
    // picture button alone. The copy button below is there in both cases.
    if (!notifyDigits(bills)) {
        addField(wideButton(QStringLiteral("billImg"), QStringLiteral("📸 Картинка счёта"),
                            [this] { later([](RedNotifyForm *f) { saveBillImage(f, f->_bills); }); }));
        addField(hintLabel(QStringLiteral("У гостя нет телефона — чат в WhatsApp не откроется. Номер можно добавить, открыв счёт.")));
    } else {
        BtnLook filled;
        filled.primary = true;
        addField(wideButton(QStringLiteral("waImg"), QStringLiteral("📸 Отправить счёт в WhatsApp"), [this] {
            // Set at the tap, before the chat is tried, so the mark stays even if the chat does
            // not open. The cashier can still pick another chip before submitting.
            setHow(QStringLiteral("bill"));
            later([](RedNotifyForm *f) { sendBillWa(f, f->_bills, true); });
        }, filled));
        addField(hintLabel(QStringLiteral("Откроется чат с этим гостем, картинка счёта уже скопирована — нажмите «Вставить» (на компьютере Ctrl+V) и «Отправить».")));
        auto *pair = new QWidget;
        auto *row = new EqualRowLayout(Tl::Gap::item);
        pair->setLayout(row);
        row->addWidget(wideButton(QStringLiteral("waText"), QStringLiteral("💬 Только текстом"), [this] {
            setHow(QStringLiteral("bill"));
            later([](RedNotifyForm *f) { sendBillWa(f, f->_bills, false); });
        }));
        // Saving leaves the way of telling as it is.
        row->addWidget(wideButton(QStringLiteral("billImg"), QStringLiteral("⬇ Скачать картинку"),
                                  [this] { later([](RedNotifyForm *f) { saveBillImage(f, f->_bills); }); }));
        addField(pair);
    }
    BtnLook copy;
    copy.icon = QStringLiteral("content_copy");
    addField(wideButton(QStringLiteral("billCopy"), QStringLiteral("📲 Скопировать счёт для WhatsApp"),
                        [this] { copyText(); }, copy));

    // Made after the buttons whose taps reach it through setHow(). That order works because a tap
    // can only arrive once the constructor is done; calling setHow() earlier in here would use an
    // unset pointer.
    _chips = new PickChips({{QStringLiteral("bill"), QStringLiteral("Отправили счёт")},
                            {QStringLiteral("person"), QStringLiteral("Сообщили лично")},
                            {QStringLiteral("call"), QStringLiteral("Позвонили")}},
                           _how);
    _chips->setObjectName(QStringLiteral("notifyHow"));
    connect(_chips, &PickChips::picked, this, [this](const QVariant &v) { setHow(v.toString()); });
    auto *how = new QWidget;
    auto *column = plainColumn(how, Tl::Gap::note);
    column->addWidget(new FieldLabel(QStringLiteral("Как сообщили")));
    column->addWidget(_chips);
    addField(how);

    _comment = new FloatingField(QStringLiteral("Комментарий"));
    _comment->setObjectName(QStringLiteral("notifyComment"));
    _comment->setPlaceholderText(QStringLiteral("Например: обещал занести в пятницу"));
    addField(_comment);

    setOnSubmit([this] { return save(); });
}

void RedNotifyForm::setHow(const QString &how)
{
    // The field is what save() posts and the chips are what the cashier sees; set both here so
    // they cannot disagree.
    _how = how;
    _chips->setSelected(how);
}

void RedNotifyForm::later(std::function<void(RedNotifyForm *)> run)
{
    const QPointer<RedNotifyForm> self(this);
    // Queued, so the click handler returns first and run starts from the event loop. A form
    // destroyed in between is not run at all.
    QMetaObject::invokeMethod(this, [self, run] {
        if (self)
            run(self);
    }, Qt::QueuedConnection);
}

void RedNotifyForm::copyText()
{
    try {
        Platform::clipboard().setText(Red::billText(_bills));
    } catch (...) {
        say(this, QStringLiteral("Не получилось: ") + errorText(std::current_exception()));
        return;
    }
    // Only after the copy has worked: a failed one returns above and leaves the earlier choice
    // alone.
    setHow(QStringLiteral("bill"));
    say(this, QStringLiteral("Счёт скопирован — вставьте гостю в WhatsApp"));
}

QCoro::Task<std::optional<QString>> RedNotifyForm::save()
{
    // Filled before the wait, and no member is read after it, so there is no check here that the
    // form still exists.
    Red::Notice notice;
    notice.bills = _bills;
    notice.how = _how;
    notice.comment = _comment->text();
    // Throws on failure: the form keeps its way and comment for a retry.
    co_await Red::postNotice(notice);
    co_return std::nullopt;
}
