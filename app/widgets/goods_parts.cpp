/*
 * Builds the parts of a goods-picking form. A PickedRow keeps no count as its own truth: a step
 * goes into the shared PickedGoods, the stepper and text colour are set from what that store then
 * says, and the form's callback runs last. productsForForm() loads the list in a coroutine and
 * gives nothing if the page has gone meanwhile.
 */
#include "widgets/goods_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

#include <QPointer>

#include "core/errors.h"
#include "core/theme.h"
#include "widgets/toast.h"
#include "widgets/icons.h"
#include "widgets/stepper.h"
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

PickedRow::PickedRow(const Product &product, const QString &text, PickedGoods *picked, const QString &key,
                     std::function<void()> stepped, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(key + QStringLiteral("Row_%1").arg(product.id));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, Tl::Gap::hair, 0, Tl::Gap::hair);
    row->setSpacing(Tl::Gap::item);
    _name = textLabel(text, Tl::Text::label);
    // Ignored width lets a long name shrink to 60 px instead of pushing the stepper out of the
    // row.
    _name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    _name->setMinimumWidth(60);
    _name->setToolTip(product.name);
    _step = new Stepper(picked->count(product.id), {.minusKey = key + QStringLiteral("Minus_%1").arg(product.id),
                                                     .plusKey = key + QStringLiteral("Plus_%1").arg(product.id)});
    row->addWidget(_name, 1);
    row->addWidget(_step);
    paint(picked->count(product.id) > 0);
    // The lambda below keeps the bare picked pointer, so the store must outlive the row; the id is
    // copied because product is only a reference.
    const qint64 id = product.id;
    connect(_step, &Stepper::stepped, this, [this, id, picked, stepped](int, int delta) {
        if (delta > 0)
            picked->add(id);
        else
            picked->take(id);
        // Reads the count back rather than adding delta, so if the store refuses a step the row
        // shows what is really held.
        _step->setValue(picked->count(id));
        paint(picked->count(id) > 0);
        if (stepped)
            stepped();
    });
}

void PickedRow::paint(bool on) { setTextStyle(_name, on ? Tl::Text::label.withColor(Tl::bronze) : Tl::Text::label); }

ScrollRows scrollRows()
{
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *rows = new QWidget;
    auto *column = new QVBoxLayout(rows);
    column->setContentsMargins(0, 0, Tl::Gap::tight, 0);
    column->setSpacing(0);
    scroll->setWidget(rows);
    // Both, or the list shows as a black box on the sheet (setWidget fills).
    scroll->viewport()->setAutoFillBackground(false);
    // The clearing must come after setWidget(), which switches the fill on.
    rows->setAutoFillBackground(false);
    return {scroll, rows, column};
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
    // The page may be deleted while the coroutine waits; QPointer then turns null, where the bare
    // context would dangle.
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
    // An empty list is a real answer and differs from nothing, which means failed or no longer
    // wanted.
    co_return products;
}
