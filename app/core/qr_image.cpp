/*
 * Has libqrencode encode text, copies the symbol into a QrMatrix and paints it as squares; a
 * failed encoding travels as side 0 and ends as a null image.
 */
#include "core/qr_image.h"

#include <QPainter>

#include <qrencode.h>

QrMatrix qrMatrix(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    // Data mode keeps every byte as it is (no case folding, NUL allowed).
    QRcode *code = QRcode_encodeData(int(bytes.size()), reinterpret_cast<const unsigned char *>(bytes.constData()), 0,
                                     QR_ECLEVEL_L);
    QrMatrix matrix;
    if (!code)
        return matrix;
    matrix.side = code->width;
    matrix.dark.resize(qsizetype(code->width) * code->width);
    // Only the lowest bit of a libqrencode module byte says dark; the others mark its role in the
    // symbol.
    for (int i = 0; i < code->width * code->width; ++i)
        matrix.dark[i] = code->data[i] & 1;
    QRcode_free(code);
    return matrix;
}

QImage qrImage(const QString &text, int pixels, QColor ink)
{
    const QrMatrix matrix = qrMatrix(text);
    if (matrix.side == 0 || pixels <= 0)
        return {};
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    // Module edges on whole pixels: no seams or blur between neighbours.
    auto edge = [&](int i) { return int(qRound(qreal(i) * pixels / matrix.side)); };
    // With side 21 and pixels 100 the edges fall at 0, 5, 10, 14, so a module is 4 or 5 pixels
    // wide.
    for (int y = 0; y < matrix.side; ++y)
        for (int x = 0; x < matrix.side; ++x)
            if (matrix.at(x, y))
                p.drawRect(QRect(QPoint(edge(x), edge(y)), QPoint(edge(x + 1) - 1, edge(y + 1) - 1)));
    return image;
}
