#pragma once
// A report page saved as PDF by photographing it: the part of the page
// marked with markPdfArea() is rendered at one image pixel per logical pixel,
// cut into A4-wide pages (core/page_pdf.h) and stored where the user says.
//
//     markPdfArea(table);                         // in the page's constructor
//     exportPdf(this, QStringLiteral("смена.pdf")); // on "PDF"

#include <QByteArray>
#include <QString>

#include <optional>

class QWidget;

// Marks w as what its page's PDF shows.
void markPdfArea(QWidget *w);
// The marked widget: page itself or the first marked one inside it.
QWidget *pdfArea(QWidget *page);

// The PDF of w as it looks now; nothing when it has no pixels (zero width or
// height). Throws when a picture cannot be encoded.
std::optional<QByteArray> widgetPdf(QWidget *w);
// The PDF of page's marked area; nothing without one, or when it is empty.
std::optional<QByteArray> capturePdf(QWidget *page);

// Asks where to store pdf ("Сохранить PDF", suggesting fileName) through the
// platform's file saver and writes it there: the chosen path, or nothing when
// cancelled. A write that fails
// throws std::runtime_error with the reason.
std::optional<QString> savePdf(const QByteArray &pdf, const QString &fileName);

// The whole road for a page's "PDF" action, told in toasts: an empty page
// says there is nothing to save, a failure says why, a saved file says so.
void exportPdf(QWidget *page, const QString &fileName);
