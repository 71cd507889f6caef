#include "widgets/run_text.h"

#include <QPainter>
#include <QTextLayout>

#include <cmath>

RunText::RunText(const QList<Run> &runs, QWidget *parent) : QWidget(parent), _runs(runs)
{
    for (const Run &r : runs)
        _text += r.text;
    setAccessibleName(_text);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

RunText::~RunText() = default;

QSizeF RunText::layOut(QTextLayout &layout, qreal width, bool wordsWhole) const
{
    QList<QTextLayout::FormatRange> formats;
    int at = 0;
    for (const Run &r : _runs) {
        QTextCharFormat format;
        format.setFont(r.font);
        format.setForeground(r.color);
        formats.append({at, int(r.text.size()), format});
        at += int(r.text.size());
    }
    layout.setText(_text);
    layout.setFont(_runs.isEmpty() ? font() : _runs.first().font);
    layout.setFormats(formats);
    QTextOption option;
    option.setWrapMode(width < 0   ? QTextOption::NoWrap
                       : wordsWhole ? QTextOption::WordWrap
                                    : QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0, widest = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width < 0 ? 1e6 : width);
        line.setPosition(QPointF(0, y));
        y += line.height();
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    return {widest, y};
}

QSize RunText::sizeHint() const
{
    if (!_oneLine.isValid()) {
        QTextLayout layout;
        const QSizeF s = layOut(layout, -1);
        _oneLine = QSize(int(std::ceil(s.width())), int(std::ceil(s.height())));
    }
    return _oneLine;
}

QSize RunText::minimumSizeHint() const
{
    if (!_longestWord.isValid()) {
        QTextLayout layout;
        const QSizeF s = layOut(layout, 0, true); // a word a line
        _longestWord = QSize(int(std::ceil(s.width())), sizeHint().height());
    }
    return _longestWord;
}

int RunText::heightForWidth(int width) const
{
    for (const Height &h : _heights)
        if (h.width == width)
            return h.height;
    QTextLayout layout;
    const int height = int(std::ceil(layOut(layout, width).height()));
    _heights[_next] = {width, height};
    _next = (_next + 1) % 4;
    return height;
}

void RunText::paintEvent(QPaintEvent *)
{
    QTextLayout layout;
    const QSizeF s = layOut(layout, width());
    QPainter p(this);
    // Centred in a taller row, as a label is.
    layout.draw(&p, QPointF(0, std::max(0.0, (height() - s.height()) / 2)));
}
