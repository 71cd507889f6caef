#pragma once
// A shown window that sheets open over, and what is open over it now.

#include <QWidget>

#include "widgets/sheet.h"

struct SheetPage {
    QWidget host;
    SheetPage()
    {
        host.resize(1000, 800);
        host.show();
    }
    // The open sheet's content of type T, if one is open and not closing.
    template <class T>
    T *sheet() const
    {
        for (SheetHost *h : SheetHost::openOver(&host))
            if (!h->closing())
                if (auto *c = qobject_cast<T *>(h->content()))
                    return c;
        return nullptr;
    }
    bool noSheet() const
    {
        for (SheetHost *h : SheetHost::openOver(&host))
            if (!h->closing())
                return false;
        return true;
    }
};
