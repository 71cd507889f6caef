/*
 * Cuts a picture into page-high strips, stores each as a JPEG and wraps them in a hand-written
 * PDF. picturePdf joins the two halves: pdfSlices makes the strips, and jpegPdf passes them as
 * numbered objects to Writer, which notes where each begins and ends the file with those offsets.
 * Object 1 is the catalog, 2 the page list, then come three per slice, so numbers and writing
 * order must stay in step.
 */
#include "core/page_pdf.h"

#include <QBuffer>

#include <cmath>
#include <stdexcept>

namespace {

constexpr int kJpegQuality = 88;

QByteArray num(qint64 n) { return QByteArray::number(n); }
// Two decimals of the value's exact binary form ("841.92" for 841.925).
QByteArray dec2(double v) { return QByteArray::number(v, 'f', 2); }

// The offset table carries no object numbers: its nth entry stands for object n. So object() must
// be called for 1, 2, 3 and on, without a gap or a swap.
class Writer {
public:
    void raw(const QByteArray &bytes) { _out += bytes; }
    void object(int number, const QByteArray &body)
    {
        _offsets << _out.size();
        _out += num(number) + " 0 obj\n" + body + "\nendobj\n";
    }
    QByteArray finish()
    {
        const qint64 xref = _out.size();
        const qint64 size = _offsets.size() + 1;
        // The format wants entries of exactly 20 bytes, hence the ten padded digits and the blank
        // before the line feed. The size counts the free entry 0 too: 5 objects give 6.
        _out += "xref\n0 " + num(size) + "\n0000000000 65535 f \n";
        for (qint64 offset : _offsets)
            _out += num(offset).rightJustified(10, '0') + " 00000 n \n";
        _out += "trailer\n<< /Size " + num(size) + " /Root 1 0 R >>\nstartxref\n" + num(xref) + "\n%%EOF\n";
        return _out;
    }

private:
    QByteArray _out;
    QList<qint64> _offsets;
};

} // namespace

int pdfSliceHeight(int width) { return int(std::lround(double(width) * 842.0 / kPdfPageWidth)); }

QList<PdfSlice> pdfSlices(const QImage &picture)
{
    QList<PdfSlice> slices;
    const int w = picture.width(), h = picture.height();
    const int full = pdfSliceHeight(w);
    // An empty picture (a widget laid out to nothing) has nothing to cut:
    // with a slice height of 0 the cutting would never end.
    if (picture.isNull() || w <= 0 || h <= 0 || full <= 0)
        return slices;
    // Colour only: a JPEG keeps no alpha.
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    // A picture of 1190 × 2000 has a full height of 1684, so it gives slices 1684 and 316 tall.
    for (int y = 0; y < h; y += full) {
        const int tall = qMax(1, qMin(h - y, full));
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        if (!rgb.copy(0, y, w, tall).save(&buffer, "JPG", kJpegQuality))
            throw std::runtime_error("JPEG encoding failed");
        slices << PdfSlice{jpeg, w, tall};
    }
    return slices;
}

std::optional<QByteArray> picturePdf(const QImage &picture)
{
    const QList<PdfSlice> slices = pdfSlices(picture);
    if (slices.isEmpty())
        return std::nullopt;
    return jpegPdf(slices);
}

QByteArray jpegPdf(const QList<PdfSlice> &slices)
{
    Writer pdf;
    pdf.raw("%PDF-1.4\n");
    pdf.raw(QByteArray("\x25\xE2\xE3\xCF\xD3\x0A", 6));
    pdf.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    QByteArrayList kids;
    for (int i = 0; i < slices.size(); ++i)
        kids << num(3 * i + 3) + " 0 R";
    pdf.object(2, "<< /Type /Pages /Kids [" + kids.join(' ') + "] /Count " + num(slices.size()) + " >>");
    const QByteArray width = dec2(kPdfPageWidth);
    for (int i = 0; i < slices.size(); ++i) {
        const PdfSlice &s = slices[i];
        // The page shrinks to its slice: 316 pixels at a width of 1190 make 158.00 pt. The width
        // must not be 0, which pdfSlices ensures.
        const QByteArray height = dec2(double(s.height) * kPdfPageWidth / s.width);
        pdf.object(3 * i + 3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + width + " " + height
                                  + "] /Resources << /XObject << /Im" + num(i) + " " + num(3 * i + 5)
                                  + " 0 R >> >> /Contents " + num(3 * i + 4) + " 0 R >>");
        // An image fills a 1 × 1 square until this matrix stretches it over the page.
        const QByteArray draw = "q " + width + " 0 0 " + height + " 0 0 cm /Im" + num(i) + " Do Q";
        pdf.object(3 * i + 4, "<< /Length " + num(draw.size()) + " >>\nstream\n" + draw + "\nendstream");
        pdf.object(3 * i + 5, "<< /Type /XObject /Subtype /Image /Width " + num(s.width) + " /Height "
                                  + num(s.height)
                                  + " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /DCTDecode /Length "
                                  + num(s.jpeg.size()) + " >>\nstream\n" + s.jpeg + "\nendstream");
    }
    return pdf.finish();
}
