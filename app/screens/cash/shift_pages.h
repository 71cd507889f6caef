#pragma once
// What the pages of the running shift share: they follow the shift, showing
// the opening card while no shift is open and their own page otherwise,
// brought up to date in place on every poll; F5 re-reads the shift.

#include <QKeyEvent>
#include <functional>

#include "core/shift.h"
#include "screens/cash/open_shift_view.h"
#include "widgets/async_view.h"

// Page needs setState(const ShiftState &). failure is the page's own view of
// a shift that could not be read.
template <class Page>
AsyncView *followShift(QWidget *parent, std::function<Page *(const ShiftState &)> makeOpen,
                       AsyncView::ErrorView failure)
{
    Provider<ShiftState> *provider = &shiftProvider();
    auto *body = new AsyncView(
        provider,
        [provider, makeOpen]() -> QWidget * {
            const ShiftState state = provider->valueOr(ShiftState{});
            if (state.open())
                return makeOpen(state);
            return new OpenShiftView;
        },
        [provider](QWidget *view) {
            const ShiftState state = provider->valueOr(ShiftState{});
            if (auto *page = qobject_cast<Page *>(view); page && state.open()) {
                page->setState(state);
                return true;
            }
            return !state.open() && qobject_cast<OpenShiftView *>(view) != nullptr;
        },
        {}, parent);
    body->setErrorView(std::move(failure));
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
