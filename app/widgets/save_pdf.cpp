/*
 * Renders a marked widget to an image, turns that into PDF bytes and hands them to the platform's
 * saver. exportPdf() chains these steps and tells an empty result or an exception in a toast,
 * while the smaller functions leave both to their caller. The mark is a dynamic property, so a
 * widget of any class can carry it.
 */
#include "widgets/save_pdf.h"

#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QWidget>

#include <stdexcept>

#include "core/errors.h"
#include "core/page_pdf.h"
#include "core/platform.h"
#include "widgets/toast.h"

namespace {

const char *const kMark = "tlPdfArea";

} // namespace

void markPdfArea(QWidget *w) { w->setProperty(kMark, true); }

QWidget *pdfArea(QWidget *page)
{
    if (!page)
        return nullptr;
    if (page->property(kMark).toBool())
        return page;
    for (QWidget *w : page->findChildren<QWidget *>())
        if (w->property(kMark).toBool())
            return w;
    return nullptr;
}

std::optional<QByteArray> widgetPdf(QWidget *w)
{
    // A null w also comes from capturePdf() when the page has no marked area, so both cases reach
    // the caller as no value.
    if (!w || w->width() <= 0 || w->height() <= 0)
        return std::nullopt;
    // One image pixel per logical pixel, whatever the screen's scale; the
    // page's own background under it, as the user sees it.
    QImage picture(w->size(), QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(1);
    picture.fill(w->palette().color(w->backgroundRole()));
    w->render(&picture, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    return picturePdf(picture);
}

std::optional<QByteArray> capturePdf(QWidget *page) { return widgetPdf(pdfArea(page)); }

std::optional<QString> savePdf(const QByteArray &pdf, const QString &fileName)
{
    return Platform::files().save(QStringLiteral("Сохранить PDF"), fileName, pdf);
}

void exportPdf(QWidget *page, const QString &fileName)
{
    // Taken before the save dialog runs its event loop, during which the page can be deleted; page
    // may be used afterwards only if this still stands.
    QPointer<QWidget> context(page);
    try {
        const std::optional<QByteArray> pdf = capturePdf(page);
        if (!pdf) {
            toast(page, QStringLiteral("PDF: на странице нечего сохранять"));
            return;
        }
        if (const std::optional<QString> path = savePdf(*pdf, fileName); path && context)
            toast(page, QStringLiteral("PDF сохранён: ") + *path);
    } catch (...) {
        // The dialog is modal: the page may have gone while it was open.
        if (context)
            toast(context, QStringLiteral("PDF: ") + errorText(std::current_exception()));
    }
}
