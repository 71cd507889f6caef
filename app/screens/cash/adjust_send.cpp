#include "screens/cash/adjust_send.h"

#include <QPointer>
#include <QTimer>

#include "core/data/cash_adjust.h"
#include "widgets/toast.h"
#include "widgets/write_run.h"

namespace {
// The page counts as shown while it lives in a visible window.
bool stillShown(const QPointer<QWidget> &page) { return page && page->isVisible(); }
} // namespace

QCoro::Task<> sendAdjust(QWidget *page, std::function<QCoro::Task<AdjustResult>()> post, std::optional<QString> hint)
{
    const QPointer<QWidget> guard(page);
    // Throws the post's failure; on success the shift re-reads on its own.
    const AdjustResult recorded = co_await post();
    if (!stillShown(guard))
        co_return;
    sayOn(guard, QStringLiteral("Записано: ") + recorded.text);
    if (hint && !hint->isEmpty()) {
        const QString later = *hint;
        QTimer::singleShot(kAdjustHintDelayMs, guard, [guard, later] {
            if (stillShown(guard))
                toast(guard, later);
        });
    }
}
