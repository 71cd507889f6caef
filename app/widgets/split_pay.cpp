#include "widgets/split_pay.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QtNumeric>

#include <limits>

#include "core/figures.h"
#include "core/formats.h"
#include "core/theme.h"
#include "widgets/btn.h"
#include "widgets/money_field.h"
#include "widgets/text_style.h"

namespace {

// The grouped digits alone; nothing for 0.
QString fieldText(qint64 amount)
{
    return amount > 0 ? MoneyField::group(QString::number(amount)) : QString();
}

} // namespace

SplitPay::SplitPay(qint64 total, MethodList methods, SplitParts parts, QWidget *parent)
    : QWidget(parent), _total(total), _methods(std::move(methods)), _parts(std::move(parts)),
      _message(new QLabel), _left(new QLabel)
{
    _message->setTextFormat(Qt::PlainText);
    _left->setTextFormat(Qt::PlainText);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(8);
    grid->setColumnStretch(1, 1);

    auto *caption = new QLabel(QStringLiteral("Сколько каждым способом"));
    setTextStyle(caption, Tl::Text::mutedCaption);
    grid->addWidget(caption, 0, 0, 1, 3);

    int row = 1;
    for (const auto &method : _methods) {
        const QString code = method.first;
        auto *name = new QLabel(method.second);
        setTextStyle(name, Tl::Text::label);
        auto *field = new MoneyField({.hint = QStringLiteral("0"), .fieldKey = QStringLiteral("split_") + code});
        field->setText(fieldText(_parts.value(code)));
        // Narrow windows: the field gives up width before the labels and
        // buttons do, but never below what it holds, so the whole figure
        // stays in sight ("12 500,50", not "2 500,50").
        field->setSizePolicy(QSizePolicy::Ignored, field->sizePolicy().verticalPolicy());
        const auto fit = [field] { field->setMinimumWidth(field->widthFor(field->text())); };
        connect(field, &QLineEdit::textChanged, field, fit);
        fit();
        // Reads the field's text after it regrouped itself (its own handler
        // runs first).
        connect(field, &QLineEdit::textEdited, this, [this, code] { typed(code); });
        _fields.insert(code, field);
        BtnLook textButton;
        textButton.text = true;
        auto *rest = new Btn(QStringLiteral("Остаток"), [this, code] { takeRest(code); }, textButton);
        rest->setObjectName(QStringLiteral("splitRest_") + code);
        grid->addWidget(name, row, 0);
        grid->addWidget(field, row, 1);
        grid->addWidget(rest, row, 2);
        ++row;
    }

    _left->setObjectName(QStringLiteral("splitLeft"));
    _left->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *status = new QHBoxLayout;
    status->setContentsMargins(0, 4, 0, 0);
    status->addWidget(_message, 1);
    status->addWidget(_left);
    grid->addLayout(status, row, 0, 1, 3);
    showStatus();
}

QStringList SplitPay::codes() const
{
    QStringList out;
    for (const auto &entry : _methods)
        out << entry.first;
    return out;
}

bool SplitPay::refused() const
{
    for (const MoneyField *field : _fields)
        if (field->problem())
            return true;
    return false;
}

void SplitPay::touch(const QString &code)
{
    _touched.removeAll(code);
    _touched.append(code);
}

void SplitPay::absorb(const QString &except)
{
    // A rest counted with a refused part in it is no rest: the methods that
    // fill themselves stay empty until the figure is mended.
    if (refused()) {
        for (const QString &code : codes())
            if (code != except && !_touched.contains(code))
                _parts.set(code, 0);
        return;
    }
    for (const QString &code : codes()) {
        if (code == except || _touched.contains(code))
            continue;
        _parts.set(code, splitRest(codes(), _parts, code, _total));
        return;
    }
}

bool SplitPay::refusedBesides(const QString &code) const
{
    for (auto it = _fields.cbegin(); it != _fields.cend(); ++it)
        if (it.key() != code && it.value()->problem())
            return true;
    return false;
}

void SplitPay::typed(const QString &code)
{
    // A refused figure counts nothing (the field says why) and nothing else
    // fills itself from it. Twelve digits at most are read: a part never
    // passes kMaxSplitPart, so the sum cannot overflow.
    _parts.set(code, qMin(previewMoney(_fields.value(code)->text()).value_or(0), kMaxSplitPart));
    touch(code);
    absorb(code);
    // The field typed in keeps its text and caret.
    refresh(code);
    showStatus();
    Q_EMIT changed();
}

void SplitPay::takeRest(const QString &code)
{
    // The rest of a total with a refused part in it is no rest.
    if (refusedBesides(code))
        return;
    _parts.set(code, splitRest(codes(), _parts, code, _total));
    touch(code);
    // The pressed field takes the rest even over a refused figure.
    _fields.value(code)->setText(fieldText(_parts.value(code)));
    refresh();
    showStatus();
    Q_EMIT changed();
}

void SplitPay::setTotal(qint64 total)
{
    if (total == _total)
        return;
    _total = total;
    if (!_touched.isEmpty()) {
        absorb({});
        refresh();
    }
    showStatus();
}

void SplitPay::refresh(const QString &except)
{
    for (auto it = _fields.cbegin(); it != _fields.cend(); ++it) {
        // A refused figure stays as typed until the user mends it.
        if (it.key() == except || it.value()->problem())
            continue;
        const QString wanted = fieldText(_parts.value(it.key()));
        if (it.value()->text() != wanted)
            it.value()->setText(wanted);
    }
}

void SplitPay::showStatus()
{
    // Nothing is told about a sum with a refused part in it.
    if (refused()) {
        _message->clear();
        _left->clear();
        return;
    }
    // Parts are capped and the total is the caller's amount: the difference
    // is taken with overflow checks all the same (an unheld one shows as
    // far over).
    const auto sum = _parts.sum();
    qint64 left = 0;
    if (!sum || qSubOverflow(_total, *sum, &left))
        left = std::numeric_limits<qint64>::min();
    QString message;
    QColor color;
    qint64 shown = 0;
    if (left > 0) {
        message = QStringLiteral("Осталось распределить");
        color = Tl::amber;
        shown = left;
    } else if (left == 0) {
        message = QStringLiteral("✓ Сумма сходится");
        color = Tl::green;
        shown = _total;
    } else {
        message = QStringLiteral("Больше суммы на");
        color = Tl::red;
        shown = left == std::numeric_limits<qint64>::min() ? std::numeric_limits<qint64>::max() : -left;
    }
    _message->setText(message);
    setTextStyle(_message, Tl::Text::note.withColor(color));
    _left->setText(money(shown));
    setTextStyle(_left, Tl::Text::noteStrong.withColor(color));
}
