#include "widgets/goods_parts.h"

#include <QLabel>
#include <QLineEdit>

#include <QPointer>

#include "core/errors.h"
#include "core/theme.h"
#include "widgets/toast.h"
#include "widgets/icons.h"
#include "widgets/text_style.h"

QLineEdit *goodsSearch(const QString &key, bool icon)
{
    auto *field = new QLineEdit;
    field->setObjectName(key);
    field->setPlaceholderText(QStringLiteral("Поиск товара"));
    field->setClearButtonEnabled(true);
    if (icon)
        field->addAction(kitIcon(QStringLiteral("search"), Tl::muted), QLineEdit::LeadingPosition);
    return field;
}

HintField::HintField(const QString &label, const QString &hint, const QString &key, QWidget *parent)
    : FloatingField(label, parent), _hint(hint)
{
    setObjectName(key);
}

void HintField::focusInEvent(QFocusEvent *event)
{
    setPlaceholderText(_hint);
    FloatingField::focusInEvent(event);
}

void HintField::focusOutEvent(QFocusEvent *event)
{
    setPlaceholderText(QString());
    FloatingField::focusOutEvent(event);
}

QCoro::Task<std::optional<QList<Product>>> productsForForm(QWidget *context)
{
    const QPointer<QWidget> page(context);
    QList<Product> products;
    try {
        products = co_await loadDeskProducts();
    } catch (...) {
        // Said where the cashier looks; nothing reaches the event loop.
        if (page && page->isVisible())
            toast(page, errorText(std::current_exception()));
        co_return std::nullopt;
    }
    if (!page || !page->isVisible())
        co_return std::nullopt;
    co_return products;
}
