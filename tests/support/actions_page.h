#pragma once
// A shown page with a screen's actions over it (the bills' or the red
// zone's); changes counts their onChanged calls.

#include <QWidget>

#include "support/test_scope.h"
#include "widgets/sheet.h"
#include "widgets/toast.h"

template <class Actions>
struct ActionsPage {
    QWidget page;
    int changes = 0;
    Actions actions{&page, [this] { ++changes; }};

    ActionsPage()
    {
        page.resize(1000, 800);
        page.show();
    }
    QString toastText() const
    {
        auto *t = Toast::current(page.window());
        return t ? t->text() : QString();
    }
    template <class T>
    T *sheet() const
    {
        return page.findChild<T *>();
    }
    // The form of the one sheet open over the page, once it is open.
    template <class T>
    T *openForm()
    {
        if (!waitUntil([this] { return SheetHost::openOver(&page).size() == 1; }))
            return nullptr;
        return qobject_cast<T *>(SheetHost::openOver(&page).first()->content());
    }
};
