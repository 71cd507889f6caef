#pragma once
// What the pages of the running shift share: they follow the shift, showing
// the page placeholder until this sign-in's shift has loaded, the kit's error
// card when it could not be read, the opening card while no shift is open
// and their own page otherwise, brought up to date in place on every poll;
// F5 re-reads the shift.

#include <QKeyEvent>
#include <QPointer>
#include <functional>

#include "core/shift.h"
#include "screens/cash/open_shift_view.h"
#include "widgets/async_view.h"
#include "widgets/toast.h"

// Page needs setState(const ShiftState &).
template <class Page>
AsyncView *followShift(QWidget *parent, std::function<Page *(const ShiftState &)> makeOpen)
{
    Provider<ShiftState> *provider = &shiftProvider();
    // Only a loaded shift decides between the opening card and the page: the
    // view shows its placeholder while there is none.
    auto *body = new AsyncView(
        provider,
        [provider, makeOpen]() -> QWidget * {
            const ShiftState &state = *provider->value();
            if (state.open())
                return makeOpen(state);
            return new OpenShiftView;
        },
        [provider](QWidget *view) {
            const ShiftState &state = *provider->value();
            if (auto *page = qobject_cast<Page *>(view); page && state.open()) {
                page->setState(state);
                return true;
            }
            return !state.open() && qobject_cast<OpenShiftView *>(view) != nullptr;
        },
        {}, parent);
    // The error card's tap reads the shift again, as F5 does.
    body->setOnRetry([] { shiftController().refresh(false); });
    // A refresh the user asked for (or the re-read after a write) that fails
    // keeps the shown shift; the page says so instead of staying silent.
    QObject::connect(&shiftController(), &ShiftController::refreshFailed, body, [body](const QString &error) {
        if (body->isVisible())
            toast(body, error);
    });
    return body;
}

// The desktop's pull-to-refresh: F5 re-reads the shift, showing a failure.
// True when the key was taken.
inline bool refreshShiftOnKey(QKeyEvent *event)
{
    if (event->key() != Qt::Key_F5)
        return false;
    shiftController().refresh(false);
    return true;
}
