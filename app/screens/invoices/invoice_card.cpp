/*
 * Builds the card of one invoice and the pieces it shares with the sheets, and keeps the table
 * that links an action kind to the sheet it opens. The constructor adds its blocks from top to
 * bottom, leaving out those with nothing to show; the status, the optional records and the rights
 * in payload decide which appear. Buttons keep copies of the data they need and reach a sheet
 * through InvoiceForms::open, so the card does not know the form classes. Nothing is updated in
 * place: a changed invoice needs a new card.
 */
#include "screens/invoices/invoice_card.h"

#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QUrl>
#include <QVBoxLayout>

#include "core/formats.h"
#include "core/phone.h"
#include "core/platform.h"
#include "core/run_reported.h"
#include "core/theme.h"
#include "screens/invoices/lg_arrivals.h"
#include "widgets/btn.h"
#include "widgets/kit_paint.h"
#include "widgets/server_file.h"
#include "widgets/small_views.h"
#include "widgets/text_style.h"
#include "widgets/toast.h"
#include "widgets/wrap_layout.h"

namespace {

// The table is created on first use, so forms that register during start-up find it ready
// whichever source file is initialised first.
QHash<QString, InvoiceForms::Open> &forms()
{
    static QHash<QString, InvoiceForms::Open> table;
    return table;
}

QLabel *line(const QString &text, const QColor &color, const QString &key = {})
{
    auto *label = textLabel(text, Tl::Text::note.withColor(color), {.wrap = true});
    if (!key.isEmpty())
        label->setObjectName(key);
    return label;
}

BtnLook textLook(const QString &icon = {})
{
    BtnLook look;
    look.text = true;
    look.icon = icon;
    return look;
}

} // namespace

// Setting a kind again replaces its earlier opener.
void InvoiceForms::set(const QString &kind, Open open) { forms().insert(kind, std::move(open)); }

// A kind nobody has registered gives an empty opener, and the call then does nothing.
void InvoiceForms::open(const QString &kind, QWidget *context, const Invoice &invoice, const Invoices &payload)
{
    if (const Open o = forms().value(kind))
        o(context, invoice, payload);
}

// Returns null when the invoice has no number to pay to, so the caller must test the result before
// adding it.
QWidget *invoicePayNum(const Invoice &invoice)
{
    if (invoice.payPhone.isEmpty())
        return nullptr;
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("payNum_") + invoice.id);
    auto *row = new WrapLayout(Tl::Gap::item, Tl::Gap::tight, WrapLayout::Align::Start, box);
    row->setContentsMargins(0, 0, 0, 0);
    QString text = QStringLiteral("💸 Номер для перевода: ") + invoice.payPhone;
    if (!invoice.payName.isEmpty())
        text += QStringLiteral(" · ") + invoice.payName;
    row->addWidget(textLabel(text, Tl::Text::note, {.wrap = true}));
    // A number the normaliser cannot read (a card number, a typo) is copied
    // as it stands rather than turned into a wrong phone.
    const QString phone = Phone::dialable(invoice.payPhone);
    const QString number = phone.isEmpty() ? invoice.payPhone.trimmed() : phone;
    auto *copy = new Btn(QStringLiteral("скопировать"), {}, textLook());
    // The handler needs a pointer to its own button, so it is set after construction. The number
    // is copied to the clipboard in any case; only the toast needs the button to be still alive.
    const QPointer<QWidget> guard(copy);
    copy->setOnPressed([guard, number] {
        Platform::clipboard().setText(number);
        if (guard)
            toast(guard, QStringLiteral("Номер скопирован"));
    });
    copy->setObjectName(QStringLiteral("payNumCopy_") + invoice.id);
    row->addWidget(copy);
    return box;
}

// Returns null without a file id. The card collects these results as they come and removes the
// nulls in one place.
QWidget *invoiceFileBtn(std::optional<qint64> fileId, const QString &label)
{
    if (!fileId)
        return nullptr;
    const qint64 id = *fileId;
    auto *button = new Btn(label, {}, textLook(QStringLiteral("receipt_long")));
    const QPointer<QWidget> guard(button);
    button->setOnPressed([guard, id] {
        if (guard)
            runReported(openServerFile(guard, id), QStringLiteral("invoice file"));
    });
    button->setObjectName(QStringLiteral("invFileBtn_%1").arg(id));
    return button;
}

// Lists the goods with their quantities, or returns null when there are none. With marks the rows
// also show how far the arrival has got; the cash sheet passes false and gets names and quantities
// alone. after is handed on to showLgArrivals, which is opened from a waiting row.
QWidget *invoiceItems(const Invoice &invoice, bool marks, std::function<void()> after)
{
    if (invoice.items.isEmpty())
        return nullptr;
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("invItems_") + invoice.id);
    auto *column = plainColumn(box, Tl::Gap::tight);
    // Arrival marks need an invoice that has an arrival state at all, even when the caller asks
    // for them.
    const bool states = marks && !invoice.arrival.isEmpty();
    for (int index = 0; index < invoice.items.size(); ++index) {
        const InvoiceLine &l = invoice.items.at(index);
        auto *row = new QHBoxLayout;
        row->setSpacing(Tl::Gap::item);
        auto *name = textLabel(l.name, Tl::Text::label, {.wrap = true});
        row->addWidget(name, 1);
        if (states) {
            // A line without a langameId has nothing to enter in Langame and counts as in stock.
            // One with an id is either marked as entered or gets a button to enter it.
            if (!l.langameId) {
                row->addWidget(textLabel(QStringLiteral("✓ на складе  "), Tl::Text::note.withColor(Tl::green)));
            } else if (l.lg) {
                row->addWidget(textLabel(QStringLiteral("✓ в Langame  "), Tl::Text::note.withColor(Tl::green)));
            } else {
                auto *wait = new Btn(QStringLiteral("ждёт Langame · уже внесено →"), {}, textLook());
                wait->setObjectName(QStringLiteral("invLg_%1_%2").arg(invoice.id).arg(index));
                // On a cancelled invoice the button keeps its text but gets no handler, so
                // pressing it opens nothing.
                if (invoice.status != InvStatus::cancelled) {
                    const QPointer<QWidget> guard(wait);
                    // The invoice is captured by value, so index keeps pointing at the same line
                    // of the same list whatever happens to the card.
                    wait->setOnPressed([guard, invoice, index, after] {
                        if (guard)
                            showLgArrivals(guard, invoice, index, after);
                    });
                }
                row->addWidget(wait);
            }
        }
        row->addWidget(textLabel(QString::number(l.qty) + QStringLiteral(" шт"), Tl::Text::bodyBold));
        column->addLayout(row);
    }
    return box;
}

// Reads inv and payload only while building; what the buttons need later they copy. seen may be
// empty and is called by the «Понятно» button alone.
InvoiceCard::InvoiceCard(const Invoice &inv, const Invoices &payload, std::function<void(const Invoice &)> seen,
                         QWidget *parent)
    : TlCard(nullptr, parent)
{
    setObjectName(QStringLiteral("inv_") + inv.id);
    setPadding(Tl::Gap::block);
    auto *body = this->body();
    body->setSpacing(Tl::Gap::item);
    // Leaving here skips every later block, so the code below may take the figures as read.
    if (!inv.readable()) {
        // Only this record failed: say so on its own card and offer nothing
        // that would act on figures nobody could read.
        _outline = Tl::red;
        _outline.setAlphaF(0.6);
        body->addWidget(textLabel(QStringLiteral("Квитанция №") + inv.id, Tl::Text::mutedNote));
        auto *why = textLabel(QStringLiteral("Не удалось прочитать квитанцию: ") + inv.unreadable,
                              Tl::Text::label.withColor(Tl::red), {.wrap = true});
        why->setObjectName(QStringLiteral("invUnreadable_") + inv.id);
        body->addWidget(why);
        return;
    }
    // One chip gives the status text and its colour, and the outline takes the same colour at 60%
    // opacity, so the two agree.
    const Inv::Chip chip = Inv::chip(inv);
    if (Inv::outlined(inv)) {
        _outline = chip.color;
        _outline.setAlphaF(0.6);
    }
    const QString created = ddmmHhmm(inv.created);

    // 1. Head.
    auto *head = new QHBoxLayout;
    head->setSpacing(Tl::Gap::line);
    auto *names = new QVBoxLayout;
    names->setSpacing(Tl::Gap::hair);
    names->addWidget(textLabel(QStringLiteral("Квитанция №") + inv.id + QStringLiteral(" · ") + created,
                               Tl::Text::mutedNote));
    names->addWidget(textLabel(inv.supplier, Tl::Text::titleBold, {.wrap = true}));
    head->addLayout(names, 1);
    auto *sum = textLabel(money(inv.amount), Tl::Text::titleBold);
    sum->setObjectName(QStringLiteral("invSum_") + inv.id);
    head->addWidget(sum, 0, Qt::AlignTop);
    body->addLayout(head);

    // 2. Chip and phone.
    auto *chipRow = new QWidget;
    auto *chips = new WrapLayout(Tl::Gap::line, Tl::Gap::tight, WrapLayout::Align::Start, chipRow);
    chips->setContentsMargins(0, 0, 0, 0);
    auto *status = textLabel(chip.text, Tl::Text::noteStrong.withColor(chip.color));
    status->setObjectName(QStringLiteral("invChip_") + inv.id);
    chips->addWidget(status);
    if (!inv.supplierPhone.isEmpty()) {
        // The link uses the normalised number, while the label shows the phone as it was entered.
        const QString number = Phone::dialable(inv.supplierPhone);
        if (number.isEmpty()) {
            // Nothing to dial: the phone stays readable, not a link to a wrong number.
            chips->addWidget(textLabel(QStringLiteral("📞 ") + inv.supplierPhone, Tl::Text::note));
        } else {
            // The handler captures only the finished address, not the card or the button, so it
            // needs no guard.
            const QUrl tel(QStringLiteral("tel:") + number);
            auto *phone = new Btn(QStringLiteral("📞 ") + inv.supplierPhone, [tel] { Platform::urls().open(tel); },
                                  textLook());
            phone->setObjectName(QStringLiteral("invTel_") + inv.id);
            chips->addWidget(phone);
        }
    }
    body->addWidget(chipRow);

    // 3. Transfer number while it is still to be paid.
    if (inv.status == InvStatus::waiting || inv.status == InvStatus::later)
        if (QWidget *num = invoicePayNum(inv))
            body->addWidget(num);

    // 4. Who uploaded.
    QString by = QStringLiteral("Загрузил ") + inv.createdBy + QStringLiteral(" · ") + created;
    // The shift is optional and is named only when the invoice carries one.
    if (inv.shift)
        by += QStringLiteral(" · смена №") + QString::number(*inv.shift);
    body->addWidget(line(by, Tl::muted));

    // 5. Goods.
    if (QWidget *items = invoiceItems(inv, true, [] { Inv::reloadPage(); }))
        body->addWidget(items);

    // 6. Comment.
    if (!inv.comment.isEmpty())
        body->addWidget(line(inv.comment, Tl::soft, QStringLiteral("invComment_") + inv.id));

    // 7. Postponed.
    if (inv.later) {
        // This depends on the record and not on the status, so an invoice that was postponed and
        // then paid shows both this line and the paid one.
        QString text = QStringLiteral("Товар принят, оплата позже — ") + inv.later->by + QStringLiteral(" · ")
                       + ddmmHhmm(inv.later->at) + QStringLiteral(" · срок ") + Inv::dmy(inv.later->due);
        if (!inv.later->comment.isEmpty())
            text += QLatin1Char('\n') + inv.later->comment;
        body->addWidget(line(text, Tl::muted, QStringLiteral("invLaterLine_") + inv.id));
    }

    // 8. Paid.
    if (inv.status == InvStatus::paid && inv.paid) {
        // The status alone is not enough: the record is optional and may be read only after the
        // test above.
        const InvoicePaid &p = *inv.paid;
        QString text = QStringLiteral("Оплатил ") + p.by + QStringLiteral(" · ") + ddmmHhmm(p.at) + QStringLiteral(" · ")
                       + Inv::paidHow(p);
        // The shift number is added for payments from the till only, and only when it is known.
        if (p.fromCash && inv.paidShift)
            text += QStringLiteral(" · смена №") + QString::number(*inv.paidShift);
        if (!p.comment.isEmpty())
            text += QLatin1Char('\n') + p.comment;
        body->addWidget(line(text, Tl::green, QStringLiteral("invPaidLine_") + inv.id));
    }

    // 9. No receipt yet.
    if (Inv::noReceipt(inv))
        body->addWidget(line(QStringLiteral("⚠️ Чек оплаты ещё не загружен — не забудьте добавить"), Tl::amber,
                             QStringLiteral("invNoReceipt_") + inv.id));

    // 10. Cancelled.
    if (inv.status == InvStatus::cancelled) {
        // A cancelled invoice without its record falls back to an empty one, so the line is still
        // shown and no empty optional is read.
        const InvoiceCancel c = inv.cancel.value_or(InvoiceCancel{});
        body->addWidget(line(QStringLiteral("Отменил ") + c.by + QStringLiteral(" · ") + ddmmHhmm(c.at)
                                 + QStringLiteral(" — ") + c.reason,
                             Tl::red, QStringLiteral("invCancelLine_") + inv.id));
    }

    // 11. The arrival.
    if (inv.status != InvStatus::cancelled) {
        // Any other arrival value adds no line, and neither does a cancelled invoice, whatever its
        // arrival says.
        if (inv.arrival == InvArrival::waiting)
            body->addWidget(line(QStringLiteral("Кассир: внесите приход в Langame и отметьте строки «уже внесено»"),
                                 Tl::amber, QStringLiteral("invArrival_") + inv.id));
        else if (inv.arrival == InvArrival::done)
            body->addWidget(line(QStringLiteral("✓ Весь приход принят"), Tl::green, QStringLiteral("invArrival_") + inv.id));
    }

    // 12. Documents.
    QList<QWidget *> files;
    // The list may hold nulls until removeAll below, because invoiceFileBtn returns null for a
    // missing file.
    files << invoiceFileBtn(inv.fileId, QStringLiteral("Квитанция поставщика"));
    for (int n = 0; n < inv.photoIds.size(); ++n)
        files << invoiceFileBtn(inv.photoIds.at(n), inv.photoIds.size() == 1
                                                         ? QStringLiteral("Фото товара")
                                                         : QStringLiteral("Фото товара %1").arg(n + 1));
    if (inv.paid) {
        const InvoicePaid &p = *inv.paid;
        if (p.fromCash) {
            // For a till payment the label of the first file depends on the parts. A split payment
            // calls it «Фото выдачи» and gets a second button «Чек Kaspi» further down. An unsplit
            // one with a Kaspi file has this single button, named «Чек Kaspi».
            files << invoiceFileBtn(p.fileId, !p.split && p.kaspiFileId ? QStringLiteral("Чек Kaspi")
                                                                        : QStringLiteral("Фото выдачи"));
        } else {
            const QList<qint64> receipts = Inv::receiptsOf(inv.paid);
            // A single receipt gets a name without a number; two become «Чек оплаты 1» and «Чек
            // оплаты 2».
            for (int n = 0; n < receipts.size(); ++n)
                files << invoiceFileBtn(receipts.at(n), receipts.size() == 1 ? QStringLiteral("Чек оплаты директора")
                                                                             : QStringLiteral("Чек оплаты %1").arg(n + 1));
        }
        if (p.split)
            files << invoiceFileBtn(p.kaspiFileId, QStringLiteral("Чек Kaspi"));
    }
    // Must come before the emptiness test, or a list of nulls alone would make an empty block and
    // pass nulls to the layout.
    files.removeAll(nullptr);
    if (!files.isEmpty()) {
        auto *docs = new QWidget;
        docs->setObjectName(QStringLiteral("invDocs_") + inv.id);
        auto *wrap = new WrapLayout(Tl::Gap::item, Tl::Gap::tight, WrapLayout::Align::Start, docs);
        wrap->setContentsMargins(0, 0, 0, 0);
        for (QWidget *f : files)
            wrap->addWidget(f);
        body->addWidget(docs);
    }

    // 13. Actions.
    QList<QWidget *> actions;
    // Open means still to be paid, postponed invoices included. Both ways of paying use it, while
    // postponing and cancelling ask for inv.waiting().
    const bool open = inv.status == InvStatus::waiting || inv.status == InvStatus::later;
    // Makes a press handler for a kind. It holds its own copies of the invoice and payload and
    // passes the card as context, from which the sheet finds its page.
    const auto form = [this, inv, payload](const QString &kind) {
        return [this, kind, inv, payload] { InvoiceForms::open(kind, this, inv, payload); };
    };
    // Names the button and queues it; the order of these calls is the order on the card.
    const auto add = [&actions](Btn *b, const QString &key) {
        b->setObjectName(key);
        actions << b;
    };
    if (open && payload.canPay)
        add(new Btn(QStringLiteral("Оплатить"), form(InvoiceForms::pay), {.primary = true}),
            QStringLiteral("invPay_") + inv.id);
    if (inv.waiting() && payload.canPay) {
        add(new Btn(QStringLiteral("Оплатить позже"), form(InvoiceForms::later)), QStringLiteral("invLater_") + inv.id);
        add(new Btn(QStringLiteral("Отменить"), form(InvoiceForms::cancel), {.danger = true}),
            QStringLiteral("invCancel_") + inv.id);
    }
    // Receipts can be added only to a payment made outside the till, and only while there are
    // fewer than 10: with 9 the button is still there, with 10 it is gone.
    if (inv.status == InvStatus::paid && inv.paid && !inv.paid->fromCash && payload.canPay
        && Inv::receiptsOf(inv.paid).size() < 10) {
        // With no receipt yet, adding one is the main action and the button is primary. Later ones
        // get a plain button with a clip icon.
        const bool none = Inv::noReceipt(inv);
        BtnLook look;
        look.primary = none;
        if (!none)
            look.icon = QStringLiteral("attach_file");
        add(new Btn(none ? QStringLiteral("Добавить чек") : QStringLiteral("+ Ещё чек"), form(InvoiceForms::receipt), look),
            QStringLiteral("invReceipt_") + inv.id);
    }
    // Paying from the till has its own right, separate from canPay, so someone with both rights
    // sees both payment buttons.
    if (open && payload.canCashPay) {
        BtnLook look;
        look.icon = QStringLiteral("payments");
        add(new Btn(QStringLiteral("Оплатить из кассы"), form(InvoiceForms::cash), look), QStringLiteral("invCash_") + inv.id);
    }
    // Offered to the person who uploaded the invoice, once it is no longer waiting and until it is
    // marked as seen. payload.me has to be set as well as equal to the uploader's id.
    if (!inv.waiting() && payload.me && inv.createdById == payload.me && !inv.seen)
        add(new Btn(QStringLiteral("Понятно"), [seen, inv] { if (seen) seen(inv); }, {.primary = true}),
            QStringLiteral("invSeen_") + inv.id);
    if (!actions.isEmpty()) {
        auto *buttons = new QWidget;
        auto *wrap = new WrapLayout(Tl::Gap::item, Tl::Gap::item, WrapLayout::Align::Start, buttons);
        wrap->setContentsMargins(0, Tl::Gap::tight, 0, 0);
        for (QWidget *b : actions)
            wrap->addWidget(b);
        body->addWidget(buttons);
    }
    // Takes up the spare height, so the content stays at the top when the card is made taller than
    // it needs.
    body->addStretch(1);
}

// A colour that was never set is invalid and means no outline, so the base class paints the card.
void InvoiceCard::paintEvent(QPaintEvent *event)
{
    if (!_outline.isValid()) {
        TlCard::paintEvent(event);
        return;
    }
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // An outlined card is painted entirely here, without the base class, so a change to how TlCard
    // looks has to be repeated here. The shadow goes first because the box is drawn over it.
    paintSoftRect(p, shadowRect(box()), Tl::cardRadius, Tl::cardShadow, shadowBlur, true);
    paintRoundedBox(p, box(), Tl::cardRadius, Tl::surface, _outline);
}
