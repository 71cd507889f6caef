#pragma once
// The kit's label: a QLabel that remembers its height for the last few
// widths. QLabel lays its text out again on every heightForWidth() call (rich
// text through a whole text document), and a page's layouts ask the same
// widths over and over while it is built and shown: that was most of the cost
// of opening a dashboard. Anything the height depends on is part of the key,
// so a changed text, font or wrap measures anew.

#include <QFont>
#include <QLabel>
#include <QMargins>
#include <QString>

class MeasuredLabel final : public QLabel {
public:
    using QLabel::QLabel;
    int heightForWidth(int width) const override;

private:
    struct Key {
        int width = -1;
        QString text;
        QFont font;
        bool wrap = false;
        Qt::TextFormat format = Qt::PlainText;
        Qt::Alignment align;
        int margin = 0, indent = 0;
        QMargins contents;
        bool operator==(const Key &) const = default;
    };
    struct Measured {
        Key key;
        int height = 0;
    };
    static constexpr int kKept = 4;
    mutable Measured _measured[kKept];
    mutable int _next = 0;
};
