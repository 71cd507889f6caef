#pragma once
// A list's scroll area inside a sheet: no frame, no sideways scrolling, and
// see-through, so the rows sit on the sheet's surface with its padding rather
// than on a dark box of their own that starts at the rows' edge.

#include <QScrollArea>

inline QScrollArea *sheetListScroll(QWidget *inner, const QString &name)
{
    auto *scroll = new QScrollArea;
    scroll->setObjectName(name);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(inner);
    inner->setAutoFillBackground(false); // setWidget turns it on
    return scroll;
}
