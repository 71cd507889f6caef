/*
 * Puts the close form and the bar recount on pushed pages, keeping the close page's title in step
 * with the shift and reloading the recount data once its page closes.
 */
#include "screens/cash/close_shift_screen.h"

#include "core/data/bar.h"
#include "core/scope.h"
#include "core/shift.h"
#include "screens/cash/bar_count_view.h"
#include "screens/cash/close_shift_form.h"

CloseShiftScreen::CloseShiftScreen(QWidget *context)
    : PushedPage(context, titleFor({}), QStringLiteral("closeShiftScreen")), _form(new CloseShiftForm(true))
{
    setBody(_form);
    connect(_form, &CloseShiftForm::popRequested, this, &QWidget::close);
    shiftProvider().watch(this, [this] { syncTitle(); });
    // Sets the first title from the state already held, without waiting for the watch above to
    // report a change.
    syncTitle();
}

QString CloseShiftScreen::titleFor(const QString &number)
{
    return number.isEmpty() ? QStringLiteral("Закрытие смены") : QStringLiteral("Закрытие смены №") + number;
}

void CloseShiftScreen::syncTitle()
{
    const ShiftState state = shiftController().state();
    setTitle(titleFor(state.shift ? state.shift->number : QString()));
}

CloseShiftScreen *openCloseShiftScreen(QWidget *context) { return new CloseShiftScreen(context); }

PushedPage *openBarCount(QWidget *context)
{
    auto *page = new PushedPage(context, QStringLiteral("Пересчёт бара"), QStringLiteral("barCountPage"));
    page->setBody(new BarCountView);
    QObject::connect(page, &PushedPage::closed, [] {
        // The page may close when the scope is already gone, and then there is no recount to
        // reload. The handler captures nothing, so it depends on neither the page nor the context.
        if (Scope::exists())
            barCountProvider().invalidate();
    });
    return page;
}
