#include "widgets/write_run.h"

#include <QApplication>
#include <QTimer>

#include "core/errors.h"
#include "core/platform.h"
#include "core/run_reported.h"
#include "core/watch.h"
#include "widgets/confirm_dialog.h"
#include "widgets/press_guard.h"
#include "widgets/sheet.h"
#include "widgets/sheet_form.h"
#include "widgets/toast.h"

namespace {

const char *const kHeld = "tilloraWriteHeld";

QCoro::Task<QString> saying(std::function<QCoro::Task<>()> write, QString text)
{
    co_await write();
    co_return text;
}

QCoro::Task<> unawaited(QPointer<QWidget> context, Press press, std::function<QCoro::Task<>()> write,
                        WriteReport report)
{
    co_await runWrite(context, std::move(press), std::move(write), std::move(report));
}

QCoro::Task<> heldGesture(Press press, std::function<QCoro::Task<>(Press)> gesture)
{
    // The gesture lives in this frame: a coroutine lambda's captures stay
    // while it runs.
    co_await gesture(press);
}

} // namespace

struct Press::Hold {
    QPointer<QWidget> control;
    QString key;
    bool wasEnabled = true;
    bool disabled = false;
    bool form = false;
    ~Hold()
    {
        if (!control)
            return;
        QStringList held = control->property(kHeld).toStringList();
        held.removeOne(key);
        control->setProperty(kHeld, held);
        if (form)
            static_cast<SheetForm *>(control.data())->setHeld(false);
        if (disabled && wasEnabled)
            control->setEnabled(true);
    }
};

Press::Press(QWidget *control, Look look) : Press(control, QString(), look) {}

Press::Press(QWidget *control, const QString &key, Look look)
{
    if (!control)
        return;
    QStringList held = control->property(kHeld).toStringList();
    auto *form = key.isEmpty() ? qobject_cast<SheetForm *>(control) : nullptr;
    if (held.contains(key) || (form && form->busy()) || !PressGuard::claimWrite())
        return;
    _hold = std::make_shared<Hold>();
    _hold->control = control;
    _hold->key = key;
    held << key;
    control->setProperty(kHeld, held);
    if (form) {
        // A form shows it as a submit of its own: busy, and nothing leaves.
        _hold->form = true;
        form->setHeld(true);
    } else if (look == Look::Disabled && key.isEmpty()) {
        _hold->wasEnabled = control->isEnabled();
        _hold->disabled = true;
        control->setEnabled(false);
    }
}

bool Press::held(const QWidget *control, const QString &key)
{
    return control && control->property(kHeld).toStringList().contains(key);
}

QWidget *Press::control() const
{
    return _hold ? _hold->control.data() : nullptr;
}

void startWrite(QWidget *context, Press press, std::function<QCoro::Task<>()> write, WriteReport report)
{
    if (!press)
        return;
    runReported(unawaited(context, std::move(press), std::move(write), std::move(report)), QStringLiteral("запись"));
}

void startHeld(Press press, std::function<QCoro::Task<>(Press)> gesture, const QString &what)
{
    if (!press)
        return;
    runReported(heldGesture(std::move(press), std::move(gesture)), what);
}

void launchOnce(QWidget *context, const QString &key, const std::function<void()> &launch)
{
    Press press(context, QStringLiteral("launch:") + key);
    if (!press)
        return;
    launch();
    // Held by the timer's copy; a page that goes takes the timer with it.
    QTimer::singleShot(QApplication::doubleClickInterval(), context, [press] { Q_UNUSED(press); });
}

void sayOn(QWidget *context, const QString &text)
{
    if (context && context->isVisible() && !text.isEmpty())
        toast(context, text);
}

QCoro::Task<bool> runWrite(QWidget *context, Press press, std::function<QCoro::Task<>()> write, WriteReport report)
{
    if (!press)
        co_return false;
    const QString done = report.done;
    // Named apart from the co_await: GCC 12 destroys a temporary closure
    // inside one twice. Callers name theirs too.
    const std::function<QCoro::Task<QString>()> said = [write = std::move(write), done] { return saying(write, done); };
    co_return co_await runWrite(context, std::move(press), said, std::move(report));
}

QCoro::Task<bool> runWrite(QWidget *context, Press press, std::function<QCoro::Task<QString>()> write,
                           WriteReport report)
{
    // A second press while the first one's write runs, or the rest of its
    // gesture, starts nothing.
    if (!press)
        co_return false;
    const QPointer<QWidget> shown(context);
    QString said;
    QString failure;
    bool failed = false;
    try {
        said = co_await write();
    } catch (const CalledOff &) {
        // The user chose not to send: nothing booked, nothing to say.
        failed = true;
    } catch (...) {
        failed = true;
        failure = errorText(std::current_exception());
        Watch::caught(std::current_exception(), QStringLiteral("запись"));
    }
    if (failed) {
        if (!failure.isEmpty() && report.failed) {
            report.failed(failure);
        } else if (!failure.isEmpty()) {
            Platform::haptics().pulse();
            sayOn(shown, failure);
        }
        co_return false;
    }
    if (report.after)
        report.after();
    sayOn(shown, said);
    co_return true;
}

QCoro::Task<bool> runForm(QWidget *context, QWidget *form, std::function<void()> after)
{
    if (!context || !form) {
        delete form;
        co_return false;
    }
    try {
        const auto result = co_await showSheet(context, form);
        const bool done = result && (!result->canConvert<bool>() || result->toBool());
        if (done && after)
            after();
        co_return done;
    } catch (...) {
        // Started by a tap that does not wait: nothing may reach the event loop.
        Watch::caught(std::current_exception(), QStringLiteral("форма"));
    }
    co_return false;
}

void sayLoadFailed(QWidget *context, std::exception_ptr failure)
{
    // Opening nothing in silence would read as a dead button: say why.
    const QString text = errorText(failure);
    Watch::caught(failure, QStringLiteral("загрузка"));
    sayOn(context, text);
}
