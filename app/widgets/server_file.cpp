/*
 * Opens a stored file by its id: fetches the link, checks its address, then shows a picture in an
 * overlay or hands the address to the platform. Widgets can go while a coroutine waits, so weak
 * pointers are tested after the waits that precede their use. An exception in openServerFile()
 * ends as a message on the calling widget.
 */
#include "widgets/server_file.h"

#include <QImage>
#include <QPointer>

#include <qcoro/qcorosignal.h>

#include "core/errors.h"
#include "core/platform.h"
#include "core/server_files.h"
#include "widgets/image_overlay.h"
#include "widgets/write_run.h"
#include "widgets/zoom_image.h"

namespace {

// Both parameters are taken by value because they live in the coroutine's frame: the caller has
// returned, and the overlay may be closed, before the image arrives.
QCoro::Task<> loadInto(QPointer<ZoomImage> view, QString path)
{
    // A null image is shown as the reload hint.
    const QImage image = co_await loadFileImage(path);
    if (!view)
        co_return;
    if (image.isNull())
        view->setFailed(QStringLiteral("Не получилось загрузить фото — закройте и откройте ещё раз"));
    else
        view->setImage(image);
}

void tell(const QPointer<QWidget> &context, const QString &text) { sayOn(context, text); }

} // namespace

QString badFileLinkText()
{
    return QStringLiteral("Ссылка на файл ведёт не на сервер клуба — файл не открыт");
}

ImageOverlay *showFileImage(QWidget *context, const QString &path, const QUrl &address, const QString &name)
{
    auto *page = new ImageOverlay(context->window(), {.key = QStringLiteral("fileImage"), .maxZoom = 6,
                                                      .titleBar = true, .title = name, .address = address});
    // Not awaited: the page is returned at once and the picture appears in it later.
    loadInto(page->view(), path);
    return page;
}

QCoro::Task<> openServerFile(QWidget *context, qint64 fileId)
{
    QPointer<QWidget> guard(context);
    try {
        const FileLink link = co_await fileLink(fileId);
        if (!guard)
            co_return;
        const auto address = serverFileAddress(link.url);
        // Tested before pictures and other files part ways, so a refused link is neither fetched
        // nor opened.
        if (!address) {
            tell(guard, badFileLinkText());
            co_return;
        }
        if (link.isImage()) {
            ImageOverlay *page = showFileImage(guard, link.url, *address, link.name);
            co_await qCoro(page, &ImageOverlay::closed);
            co_return;
        }
        // The system sometimes reports nothing opened on the first try.
        if (!Platform::urls().open(*address) && !Platform::urls().open(*address))
            tell(guard, QStringLiteral("Не получилось открыть файл"));
    } catch (...) {
        tell(guard, errorText(std::current_exception()));
    }
}
