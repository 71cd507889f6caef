#pragma once
// The frame a bench measures on a page: laid out again at a new width (one
// pixel narrower every other time, so every row lays out anew) and painted in
// full.

#include <QCoreApplication>
#include <QPixmap>
#include <QTest>
#include <QWidget>

inline void benchFrames(QWidget &page, QSize size = {1280, 720})
{
    QPixmap canvas(page.size());
    QBENCHMARK {
        page.resize(page.width() == size.width() ? size.width() - 1 : size.width(), size.height());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        page.render(&canvas);
    }
}
