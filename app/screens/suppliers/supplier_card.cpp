/*
 * Builds a supplier's card in one pass: a head with the name and the edit button, the contact and
 * payment lines, then either a hint that no goods are chosen or a wrapping row of chips. The
 * constructor copies what it needs into widgets and nothing here updates them later, so changed
 * data calls for a new card.
 */
#include "screens/suppliers/supplier_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "core/theme.h"
#include "widgets/btn.h"
#include "widgets/kit_paint.h"
#include "widgets/text_style.h"
#include "widgets/wrap_layout.h"

namespace {

QLabel *greyLine(const QString &text, const QString &key)
{
    QLabel *l = hintLabel(text);
    l->setObjectName(key);
    return l;
}

} // namespace

SupplierChip::SupplierChip(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    setObjectName(QStringLiteral("supChip"));
    // A name holding something like "<b>" is shown as typed; by default QLabel would guess that it
    // is rich text.
    setTextFormat(Qt::PlainText);
    setTextStyle(this, Tl::Text::captionStrong.withColor(Tl::soft));
    setContentsMargins(Tl::Gap::head, Tl::Gap::tight, Tl::Gap::head, Tl::Gap::tight);
}

void SupplierChip::paintEvent(QPaintEvent *event)
{
    {
        // The inner block ends this painter before QLabel opens its own on the same widget. The
        // box goes first so the text lands on top; half the height as radius rounds the ends
        // fully, 12 for a chip 24 high.
        QPainter p(this);
        paintRoundedBox(p, rect(), height() / 2, Tl::field, Tl::outline);
    }
    QLabel::paintEvent(event);
}

SupplierCard::SupplierCard(const Supplier &supplier, const QList<Product> &products, std::function<void()> onEdit,
                           QWidget *parent)
    : TlCard(nullptr, parent)
{
    setObjectName(QStringLiteral("sup_%1").arg(supplier.id));
    QVBoxLayout *col = body();
    col->setSpacing(Tl::Gap::item);

    auto *head = new QHBoxLayout;
    head->setSpacing(Tl::Gap::head);
    QLabel *name = textLabel(supplier.name, Tl::Text::bodyBold, {.wrap = true});
    name->setObjectName(QStringLiteral("supCardName"));
    head->addWidget(name, 1);
    BtnLook text;
    text.text = true;
    auto *edit = new Btn(QStringLiteral("Изменить"), std::move(onEdit), text);
    edit->setObjectName(QStringLiteral("supEdit_") + supplier.name);
    head->addWidget(edit, 0, Qt::AlignTop);
    col->addLayout(head);

    // An empty line adds no widget, so the column gets no doubled spacing.
    if (const QString contact = Sup::contactLine(supplier); !contact.isEmpty())
        col->addWidget(greyLine(contact, QStringLiteral("supContact")));
    if (const QString pay = Sup::payLine(supplier); !pay.isEmpty())
        col->addWidget(greyLine(pay, QStringLiteral("supPay")));

    if (supplier.productIds.isEmpty()) {
        col->addWidget(greyLine(QStringLiteral("Товары не выбраны — кассир сможет только написать, что пришло"),
                                QStringLiteral("supNoGoods")));
    } else {
        auto *chips = new QWidget;
        chips->setObjectName(QStringLiteral("supChips"));
        auto *wrap = new WrapLayout(Tl::Gap::note, Tl::Gap::note,
                                    WrapLayout::Align::Start, chips);
        wrap->setContentsMargins(0, 0, 0, 0);
        for (const qint64 id : supplier.productIds) {
            // An id that is missing from products still gets its chip, so the chips match the
            // stored ids one for one.
            const QString n = Sup::productName(id, products);
            _chips << n;
            wrap->addWidget(new SupplierChip(n));
        }
        col->addWidget(chips);
    }
    // Takes up spare height when the card is made taller than its content, keeping the lines at
    // the top.
    col->addStretch(1);
}
