#include "widgets/save_pdf.h"

#include <QFileDialog>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QSaveFile>
#include <QWidget>

#include <stdexcept>

#include "core/errors.h"
#include "core/page_pdf.h"
#include "widgets/toast.h"

namespace {

const char *const kMark = "tlPdfArea";

SavePdf::AskPath &askPath()
{
    static SavePdf::AskPath ask;
    return ask;
}

std::optional<QString> ask(QWidget *parent, const QString &title, const QString &suggested)
{
    if (askPath())
        return askPath()(parent, title, suggested);
    const QString path = QFileDialog::getSaveFileName(parent, title, suggested, QStringLiteral("PDF (*.pdf)"));
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

} // namespace

void SavePdf::setAskPath(AskPath a) { askPath() = std::move(a); }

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

std::optional<QString> savePdf(QWidget *parent, const QByteArray &pdf, const QString &fileName)
{
    const std::optional<QString> path = ask(parent, QStringLiteral("Сохранить PDF"), fileName);
    if (!path)
        return std::nullopt;
    QSaveFile file(*path);
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size() || !file.commit())
        throw std::runtime_error(file.errorString().toStdString());
    return path;
}

void exportPdf(QWidget *page, const QString &fileName)
{
    QPointer<QWidget> context(page);
    try {
        const std::optional<QByteArray> pdf = capturePdf(page);
        if (!pdf) {
            toast(page, QStringLiteral("PDF: на странице нечего сохранять"));
            return;
        }
        if (const std::optional<QString> path = savePdf(page, *pdf, fileName); path && context)
            toast(page, QStringLiteral("PDF сохранён: ") + *path);
    } catch (...) {
        // The dialog is modal: the page may have gone while it was open.
        if (context)
            toast(context, QStringLiteral("PDF: ") + errorText(std::current_exception()));
    }
}
