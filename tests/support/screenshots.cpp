#include "support/screenshots.h"
#include "support/test_group.h"

#include <QAbstractAnimation>
#include <QApplication>
#include <QDir>
#include <QHash>
#include <QPointer>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <utility>

#include "core/theme.h"
#include "support/test_scope.h"
#include "widgets/app_theme.h"
#include "widgets/pressable.h"
#include "widgets/reveal.h"
#include "widgets/server_photo.h"
#include "widgets/sheet.h"

#ifndef TILLORA_SCREENSHOT_DIR
#define TILLORA_SCREENSHOT_DIR "screenshots"
#endif

namespace Shots {

namespace {

// The sheet has risen or faded in all the way.
bool settledSheet(QWidget *window, const SheetHost *host)
{
    const QRect panel = host->panel()->geometry();
    if (host->kind() == SheetHost::Kind::BottomSheet)
        return panel.bottom() + 1 == window->height();
    // A dialog stands in place from the start and fades in.
    const auto *fade = qobject_cast<const ScaleEffect *>(host->panel()->graphicsEffect());
    return window->rect().contains(panel) && (!fade || fade->opacity() >= 1.0);
}

} // namespace

bool sheetInPlace(QWidget *window)
{
    return waitUntil([window] {
        const QList<SheetHost *> hosts = SheetHost::openOver(window);
        return hosts.size() == 1 && settledSheet(window, hosts.first());
    });
}

bool sheetShots(QWidget *screen, const std::function<QWidget *()> &make, const QString &name)
{
    for (const auto &[size, suffix] : {std::pair{wide, "wide"}, std::pair{narrow, "narrow"}}) {
        const QString shotName = name + QLatin1Char('-') + QLatin1String(suffix);
        screen->resize(size);
        QCoreApplication::processEvents();
        SheetHost *host = openSheet(screen, make());
        if (!sheetInPlace(screen)) {
            qWarning("%s: the sheet never settled", qPrintable(shotName));
            return false;
        }
        const QImage shot = take(screen, shotName, size);
        if (inkRatio(shot) <= 0.002) {
            qWarning("%s is blank", qPrintable(shotName));
            return false;
        }
        QPointer<SheetHost> gone(host);
        host->finish(std::nullopt);
        if (!waitUntil([&] { return gone.isNull(); }))
            return false;
    }
    return true;
}

void prepareApp()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    Tl::applyTheme(*qApp);
}

QString folder()
{
    QDir().mkpath(QStringLiteral(TILLORA_SCREENSHOT_DIR));
    return QStringLiteral(TILLORA_SCREENSHOT_DIR);
}

QImage take(QWidget *w, const QString &name, QSize size)
{
    prepareApp();
    w->resize(size);
    if (!w->isVisible())
        w->show();
    if (!QTest::qWaitForWindowExposed(w))
        return {};
    // Settled once no one-off animation runs (fades, entrances; looping
    // ones never end), every open sheet is in place (a sheet may wait a turn
    // before it starts to rise), every photo shown has come or failed (its
    // fetch takes more than a turn, and an empty square is no picture of the
    // page) and two pictures a turn of the event loop apart are the same:
    // layouts and answers already in flight have landed.
    const auto moving = [w] {
        const QList<SheetHost *> hosts = SheetHost::openOver(w);
        if (std::any_of(hosts.begin(), hosts.end(), [w](SheetHost *h) { return !settledSheet(w, h); }))
            return true;
        const auto photos = w->findChildren<ServerPhoto *>();
        if (std::any_of(photos.begin(), photos.end(),
                        [](ServerPhoto *p) { return p->isVisible() && !p->loaded() && !p->failed(); }))
            return true;
        const auto animations = w->findChildren<QAbstractAnimation *>();
        const auto reveals = w->findChildren<Reveal *>();
        return std::any_of(animations.begin(), animations.end(),
                           [](QAbstractAnimation *a) {
                               return a->state() == QAbstractAnimation::Running && a->loopCount() != -1;
                           })
            || std::any_of(reveals.begin(), reveals.end(), [](Reveal *r) { return r->isVisible() && !r->finished(); });
    };
    QImage image;
    const bool settled = QTest::qWaitFor([&] {
        // A window still in its wide layout may refuse a phone's width until
        // it has switched to the narrow one: ask again.
        if (w->isWindow() && w->size() != size) {
            w->resize(size);
            return false;
        }
        if (moving())
            return false;
        QImage next = w->grab().toImage();
        const bool same = !image.isNull() && next == image;
        image = std::move(next);
        return same;
    }, TestTime::waitMs());
    if (!settled)
        qWarning("%s: the picture did not settle", qPrintable(name));
    image.save(folder() + QLatin1Char('/') + name + QStringLiteral(".png"));
    return image;
}

double inkRatio(const QImage &source)
{
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    if (image.isNull() || image.width() == 0)
        return 0;
    QHash<QRgb, int> counts;
    const int step = 2;
    int total = 0;
    for (int y = 0; y < image.height(); y += step) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); x += step) {
            ++counts[line[x]];
            ++total;
        }
    }
    int most = 0;
    for (int c : counts)
        most = qMax(most, c);
    return total ? 1.0 - double(most) / total : 0;
}

} // namespace Shots
