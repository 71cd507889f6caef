#include "screens/frame/wage_paid_notice.h"

#include "core/formats.h"
#include "core/prefs.h"
#include "core/session.h"
#include "core/theme.h"
#include "widgets/sheet.h"
#include "widgets/sheet_form.h"
#include "widgets/text_style.h"

namespace {

// The highest id told before, or nothing when this device never told.
std::optional<qint64> storedSeen(const QString &key)
{
    const std::optional<QString> text = prefStore().read(key);
    if (!text)
        return std::nullopt;
    bool ok = false;
    const qint64 seen = text->trimmed().toLongLong(&ok);
    // A value nobody can read counts as never told: store afresh, silently.
    return ok ? std::optional<qint64>(seen) : std::nullopt;
}

QCoro::Task<> showNotice(QPointer<QWidget> context, QList<PaidWage> fresh)
{
    auto *form = new SheetForm(wagePaidTitle(fresh), QStringLiteral("Понятно"));
    form->setObjectName(QStringLiteral("wagePaidNotice"));
    for (const PaidWage &w : fresh) {
        auto *line = textLabel(wagePaidLine(w), Tl::Text::body.withColor(Tl::soft), {.wrap = true});
        line->setObjectName(QStringLiteral("wagePaidLine"));
        form->addField(line);
    }
    form->setOnSubmit([]() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; });
    co_await showSheet(context, form);
}

} // namespace

QString wagePaidTitle(const QList<PaidWage> &fresh)
{
    return QStringLiteral("💰 Зарплата поступила: ") + money(paidWagesSum(fresh));
}

QString wagePaidLine(const PaidWage &wage)
{
    QString line = QStringLiteral("За смену ") + wage.shift + QStringLiteral(" — ") + money(wage.total)
                   + QStringLiteral(" · ") + wage.method;
    if (wage.advance > 0)
        line += QStringLiteral(" · удержан аванс ") + money(wage.advance);
    if (wage.deduction > 0)
        line += QStringLiteral(" · удержано ") + money(wage.deduction);
    return line;
}

QCoro::Task<> showWagePaidOnce(QPointer<QWidget> context)
{
    try {
        const Session session = sessionController().session();
        if (!session.me)
            co_return;
        const QString key = wageSeenKey(session.club.value_or(QString()), session.me->id);
        const PaidWages paid = co_await loadPaidWages();
        const qint64 newest = paid.newest();
        const std::optional<qint64> seen = storedSeen(key);
        if (!seen) {
            // Never told on this device: old payments are no news.
            prefStore().write(key, QString::number(newest));
            co_return;
        }
        QList<PaidWage> fresh;
        for (const PaidWage &w : paid.wages)
            if (w.id > *seen)
                fresh << w;
        if (fresh.isEmpty() || !context || !context->isVisible())
            co_return;
        // Written before the dialog: what is stored is never told again.
        prefStore().write(key, QString::number(newest));
        if (!context)
            co_return;
        co_await showNotice(context, fresh);
    } catch (...) {
        // No connection, an error answer, a bad entry or no preference
        // store: nothing to say; the next sign-in tries again.
    }
}
