/*
 * Builds the stepper's row and keeps its count within the limits of its Look. Both buttons go
 * through step(), which clamps the new count, hands it to setValue() and then emits stepped(), so
 * a count set from code changes the label without a signal.
 */
#include "widgets/small_views.h"
#include "widgets/stepper.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include "widgets/icons.h"
#include "widgets/text_style.h"

namespace {
QToolButton *stepButton(const QString &icon, const QString &key, const QString &name)
{
    auto *b = new QToolButton;
    b->setObjectName(key);
    b->setAccessibleName(name);
    b->setIcon(kitIcon(icon, Tl::bronze));
    b->setIconSize(QSize(18, 18));
    b->setAutoRaise(true);
    b->setFixedSize(32, 32);
    b->setCursor(Qt::PointingHandCursor);
    // Reached with Tab, while a click leaves the keyboard focus where it was.
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}
} // namespace

// The look parameter is moved from, so the limits are read from _look; it is declared before
// _value and therefore ready first.
Stepper::Stepper(int value, Look look, QWidget *parent)
    : QWidget(parent), _look(std::move(look)), _value(qBound(_look.min, value, _look.max))
{
    auto *row = plainRow(this, 2);
    _minus = stepButton(QStringLiteral("remove"), _look.minusKey, QStringLiteral("Меньше"));
    _plus = stepButton(QStringLiteral("add"), _look.plusKey, QStringLiteral("Больше"));
    _count = textLabel(QString::number(_value), _look.bold ? Tl::Text::bodyBold : Tl::Text::body,
                       {.align = Qt::AlignCenter});
    _count->setMinimumWidth(_look.countWidth);
    row->addWidget(_minus);
    row->addWidget(_count);
    row->addWidget(_plus);
    connect(_minus, &QToolButton::clicked, this, [this] { step(-1); });
    connect(_plus, &QToolButton::clicked, this, [this] { step(1); });
}

void Stepper::setValue(int value)
{
    value = qBound(_look.min, value, _look.max);
    if (value == _value)
        return;
    _value = value;
    _count->setText(QString::number(_value));
}

void Stepper::step(int delta)
{
    const int next = qBound(_look.min, _value + delta, _look.max);
    if (next == _value)
        return;
    setValue(next);
    Q_EMIT stepped(_value, delta);
}
