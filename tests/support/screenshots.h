#pragma once
// Screenshots of real widgets under the offscreen platform: each is written
// as a PNG under the build folder and checked for not being blank.

#include <QImage>
#include <QSize>
#include <QString>

#include <functional>

class QWidget;

namespace Shots {
// The smallest window the product is laid out for, and a phone.
inline const QSize wide{1280, 720};
inline const QSize narrow{400, 800};

// Applies the app's theme once (font, palette, style sheet).
void prepareApp();
// Resizes, shows and lets w settle, renders it, writes <dir>/<name>.png and
// returns the image. Fails the calling test (QVERIFY) when it is blank.
QImage take(QWidget *w, const QString &name, QSize size);
// The share of pixels that differ from the most common colour.
double inkRatio(const QImage &image);
QString folder();
// Waits until the one sheet over window has risen into place (its entrance
// is an animation a shot would catch half-way or not at all).
bool sheetInPlace(QWidget *window);
// Opens make()'s form as a sheet over screen at the wide and the narrow size,
// shoots <name>-wide and <name>-narrow once it is in place, and closes it.
// False (with a warning) when a shot is blank or the sheet never settles.
bool sheetShots(QWidget *screen, const std::function<QWidget *()> &make, const QString &name);
} // namespace Shots

// Take a wide and a narrow shot of w, failing the test on a blank one.
#define TL_SHOTS(widget, name)                                                   \
    do {                                                                         \
        const QImage _w = Shots::take((widget), QString(name) + "-wide", Shots::wide);     \
        QVERIFY2(Shots::inkRatio(_w) > 0.002, qPrintable(QString(name) + " wide is blank")); \
        const QImage _n = Shots::take((widget), QString(name) + "-narrow", Shots::narrow); \
        QVERIFY2(Shots::inkRatio(_n) > 0.002, qPrintable(QString(name) + " narrow is blank")); \
    } while (0)
