#pragma once
// A shown window that sheets open over, and what is open over it now.

#include <QWidget>

#include "widgets/sheet.h"

// The open sheet's content of type T over a page, if one is open and not closing.
template <class T>
T *openSheetOver(QWidget *over)
{
    for (SheetHost *h : SheetHost::openOver(over))
        if (!h->closing())
            if (auto *c = qobject_cast<T *>(h->content()))
                return c;
    return nullptr;
}
// No sheet is open over the page, or all are closing.
inline bool noSheetOver(QWidget *over)
{
    for (SheetHost *h : SheetHost::openOver(over))
        if (!h->closing())
            return false;
    return true;
}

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
        return openSheetOver<T>(const_cast<QWidget *>(&host));
    }
    bool noSheet() const { return noSheetOver(const_cast<QWidget *>(&host)); }
};
