#include "widgets/write_run.h"

#include "core/errors.h"
#include "core/platform.h"
#include "core/run_reported.h"
#include "core/watch.h"
#include "widgets/sheet.h"
#include "widgets/toast.h"

namespace {

QCoro::Task<QString> saying(QCoro::Task<> write, QString text)
{
    co_await std::move(write);
    co_return text;
}

QCoro::Task<> unawaited(QPointer<QWidget> context, QCoro::Task<> write, WriteReport report)
{
    co_await runWrite(context, std::move(write), std::move(report));
}

} // namespace

void startWrite(QWidget *context, QCoro::Task<> write, WriteReport report)
{
    runReported(unawaited(context, std::move(write), std::move(report)), QStringLiteral("запись"));
}

void sayOn(QWidget *context, const QString &text)
{
    if (context && context->isVisible() && !text.isEmpty())
        toast(context, text);
}

QCoro::Task<bool> runWrite(QWidget *context, QCoro::Task<> write, WriteReport report)
{
    const QString done = report.done;
    co_return co_await runWrite(context, saying(std::move(write), done), std::move(report));
}

QCoro::Task<bool> runWrite(QWidget *context, QCoro::Task<QString> write, WriteReport report)
{
    const QPointer<QWidget> shown(context);
    if (shown && report.busy)
        report.busy(true);
    QString said;
    QString failure;
    try {
        said = co_await std::move(write);
    } catch (...) {
        failure = errorText(std::current_exception());
        Watch::caught(std::current_exception(), QStringLiteral("запись"));
    }
    if (failure.isEmpty() && report.after)
        report.after();
    if (shown && report.busy)
        report.busy(false);
    if (!failure.isEmpty()) {
        Platform::haptics().pulse();
        sayOn(shown, failure);
        co_return false;
    }
    sayOn(shown, said);
    co_return true;
}

QCoro::Task<bool> runForm(QWidget *context, QWidget *form, std::function<void()> after)
{
    if (!context) {
        delete form;
        co_return false;
    }
    const auto result = co_await showSheet(context, form);
    const bool done = result && (!result->canConvert<bool>() || result->toBool());
    if (done && after)
        after();
    co_return done;
}
