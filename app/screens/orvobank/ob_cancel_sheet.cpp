/*
 * Asks why a history entry should be cancelled, checks the typed reason with obCancelCheck and, if
 * it passes, posts the cancel under the entry's ref.
 */
#include "screens/orvobank/ob_cancel_sheet.h"

#include "core/formats.h"
#include "widgets/form_fields.h"

ObCancelSheet::ObCancelSheet(const ObEntry &entry, QWidget *parent)
    : SheetForm(QStringLiteral("Отменить запись?"), QStringLiteral("Отменить запись"), parent)
{
    setObjectName(QStringLiteral("obCancelSheet"));
    setSubtitle(money(qAbs(entry.amount)) + QStringLiteral(" · ") + entry.what);
    setDanger(true);
    _reason = new FloatingField(QStringLiteral("Причина *"));
    _reason->setObjectName(QStringLiteral("obReason"));
    _reason->setPlaceholderText(QStringLiteral("Например: ошиблись суммой"));
    addField(_reason, QStringLiteral("reason"));
    const QString ref = entry.ref;
    setOnSubmit([this, ref]() {
        // The coroutine takes ref and reason as parameters, not captures: parameters are copied
        // into its frame, while captures would be gone once this temporary lambda is destroyed.
        return [](QString ref, QString reason) -> QCoro::Task<std::optional<Refusal>> {
            if (auto refused = obCancelCheck(reason))
                co_return refused;
            co_await postObCancel(ref, reason);
            co_return std::nullopt;
        }(ref, _reason->text());
    });
}
