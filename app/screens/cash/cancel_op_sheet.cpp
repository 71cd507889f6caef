#include "screens/cash/cancel_op_sheet.h"

#include <QHBoxLayout>
#include <QTimer>

#include "core/formats.h"
#include "core/shift.h"
#include "core/theme.h"
#include "widgets/btn.h"
#include "widgets/form_fields.h"
#include "widgets/sheet.h"

CancelOpSheet::CancelOpSheet(const CashOp &op, QWidget *parent)
    : SheetForm(titleFor(op), QStringLiteral("Отменить операцию"), parent), _id(op.id)
{
    setObjectName(QStringLiteral("cancelOpSheet"));
    setSubmitKey(QStringLiteral("cancelOpYes"));
    setBusyText(QStringLiteral("Отменяю…"));
    setDanger(true);
    _reason = new FloatingField(QStringLiteral("Причина, например: ошибся суммой"));
    _reason->setObjectName(QStringLiteral("cancelReason"));
    addField(_reason);
    BtnLook look;
    look.text = true;
    look.color = Tl::muted;
    auto *no = new Btn(QStringLiteral("Нет"), [this] {
        if (SheetHost *host = SheetHost::of(this))
            host->dismiss();
    }, look);
    no->setObjectName(QStringLiteral("cancelOpNo"));
    auto *noRow = new QWidget;
    auto *noBox = new QHBoxLayout(noRow);
    noBox->setContentsMargins(0, 0, 0, 0);
    noBox->addWidget(no, 0, Qt::AlignHCenter);
    setExtra(noRow);
    setOnSubmit([this] { return save(); });
}

QString CancelOpSheet::titleFor(const CashOp &op)
{
    // The amount stays on one line when the title wraps.
    QString amount = money(op.amount);
    amount.replace(QLatin1Char(' '), QChar(0x00A0));
    return QStringLiteral("Отменить: ") + op.label + QLatin1Char(' ') + amount + QLatin1Char('?');
}

void CancelOpSheet::showEvent(QShowEvent *event)
{
    SheetForm::showEvent(event);
    // The reason is what the cashier types first.
    QTimer::singleShot(0, _reason, [field = QPointer<FloatingField>(_reason)] {
        if (field)
            field->setFocus(Qt::OtherFocusReason);
    });
}

QCoro::Task<std::optional<QString>> CancelOpSheet::save()
{
    // An empty reason goes as it is: the back end decides whether it will do.
    // Throws on failure: the form shows the text and keeps the reason.
    co_await shiftController().cancelOp(_id, _reason->text().trimmed());
    co_return std::nullopt;
}

QCoro::Task<bool> cancelCashOp(QWidget *context, CashOp op)
{
    const auto closed = co_await showSheet(context, new CancelOpSheet(op));
    co_return closed.has_value();
}
