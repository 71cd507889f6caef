#pragma once
// A page as a PDF: the picture cut into A4-wide slices, each a JPEG on a page
// of its own, written as a minimal PDF 1.4 by hand (no PDF library; the
// bytes are exact, see jpegPdf).

#include <QByteArray>
#include <QImage>
#include <QList>

#include <optional>

struct PdfSlice {
    QByteArray jpeg;
    int width = 0;
    int height = 0;
};

// Every page is 595 pt wide (A4); a full slice of a picture w pixels wide is
// round(w × 842 / 595) pixels tall, so its page is about 842 pt (A4 tall).
constexpr int kPdfPageWidth = 595;
int pdfSliceHeight(int width);

// The slices of a picture, top to bottom: full ones, then what is left. A
// picture without pixels has none.
QList<PdfSlice> pdfSlices(const QImage &picture);

// The PDF of a picture; nothing for a picture without pixels (there is no
// page to make of it). Throws std::runtime_error when a JPEG cannot be made.
std::optional<QByteArray> picturePdf(const QImage &picture);

// The PDF 1.4 file of the slices, one per page, byte for byte as the
// technical page and the tests expect it.
QByteArray jpegPdf(const QList<PdfSlice> &slices);
