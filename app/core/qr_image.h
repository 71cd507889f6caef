#pragma once
// QR codes as pictures: automatic symbol version, error correction level L,
// square modules, no quiet zone of their own (the caller's white box is it).

#include <QColor>
#include "core/theme.h"
#include <QImage>
#include <QList>
#include <QString>

// The module matrix of text (its UTF-8 bytes): side × side, row by row, true
// for a dark module. Empty when the text cannot be encoded (too long).
struct QrMatrix {
    int side = 0;
    QList<bool> dark;
    bool at(int x, int y) const { return dark.at(y * side + x); }
};
QrMatrix qrMatrix(const QString &text);

// The code of text drawn into a square of pixels × pixels: dark modules in
// ink on white. A null image when the text cannot be encoded.
QImage qrImage(const QString &text, int pixels, QColor ink = Tl::qrInk);
