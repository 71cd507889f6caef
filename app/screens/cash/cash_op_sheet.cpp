#include "screens/cash/cash_op_sheet.h"

#include <QKeyEvent>
#include <QLineEdit>

#include "core/figures.h"
#include "core/formats.h"
#include "core/shift.h"
#include "widgets/money_field.h"
#include "widgets/sheet.h"
#include "widgets/toast.h"

OpSheet::OpSheet(const AllowedOp &op, QWidget *context, QWidget *parent)
    : SheetForm(op.label, QStringLiteral("Сохранить"), parent), _op(op), _context(context),
      _reasonRequired(op.reasonRequired),
      _clientId(newClientId())
{
    setObjectName(QStringLiteral("opSheet"));
    // Money put in does not come out of the drawer.
    setSubtitle(op.type == OpType::deposit ? QStringLiteral("Наличными в кассу") : QStringLiteral("Наличными из кассы"));
    setSubmitKey(QStringLiteral("opSave"));
    setBusyText(QStringLiteral("Сохраняю…"));
    setBottomSheet(true);
    // Narrower than other forms; the reason sits 16 above the button and 10
    // above an error line, which stands 16 above the button.
    setContentMaxWidth(440);
    setGaps({.field = 12, .errorAbove = 10, .errorBelow = 16, .submitAbove = 16});

    _amount = new MoneyField({.hint = QStringLiteral("₸ 0"), .big = false, .autofocus = true,
                              .fieldKey = QStringLiteral("opAmount")});
    addField(_amount);

    _reason = new QLineEdit;
    _reason->setObjectName(QStringLiteral("opReason"));
    _reason->setPlaceholderText(_reasonRequired ? QStringLiteral("За что (обязательно): вода для кулера, 2 бутыли")
                                                : QStringLiteral("Комментарий (необязательно)"));
    addField(_reason);
    // Enter saves from the reason field, through the form's submit, which does
    // nothing while a save runs: the button and Enter obey one busy flag, so
    // a held or repeated Enter cannot post twice. In the amount field Enter
    // only moves on to the reason, which may still be missing.
    _amount->installEventFilter(this);

    setOnSubmit([this] { return save(); });
    // Asked after a lost answer: the shift's operations show what was booked.
    setOnDoubt([] { shiftProvider().refresh(); });
}

bool OpSheet::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _amount && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            _reason->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return SheetForm::eventFilter(watched, event);
}

std::optional<QString> OpSheet::check(const QString &amountText, const QString &reason, bool reasonRequired)
{
    const auto amount = typedMoney(amountText);
    if (!amount || *amount <= 0)
        return QStringLiteral("Введите сумму");
    if (reasonRequired && reason.trimmed().isEmpty())
        return QStringLiteral("Напишите, за что расход");
    return std::nullopt;
}

QCoro::Task<std::optional<QString>> OpSheet::save()
{
    if (auto refused = check(_amount->text(), _reason->text(), _reasonRequired))
        co_return refused;
    const qint64 amount = *_amount->amount();
    const QString label = _op.label;
    const QPointer<OpSheet> self(this);
    const QPointer<QWidget> context = _context;
    // Throws on failure: the form shows the text and keeps this clientId.
    co_await shiftController().addOp(_clientId, _op.type, amount,
                                     _reason->text().trimmed());
    if (self)
        _clientId = newClientId();
    if (context)
        toast(context, label + QStringLiteral(": ") + money(amount));
    co_return std::nullopt;
}

QCoro::Task<> showOpSheet(QWidget *context, AllowedOp op)
{
    co_await showSheet(context, new OpSheet(op, context));
}
