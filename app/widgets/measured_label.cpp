#include "widgets/measured_label.h"

int MeasuredLabel::heightForWidth(int width) const
{
    const Key key{width, text(), font(), wordWrap(), textFormat(), alignment(), margin(), indent(), contentsMargins()};
    for (const Measured &m : _measured)
        if (m.key == key)
            return m.height;
    const int height = QLabel::heightForWidth(width);
    _measured[_next] = {key, height};
    _next = (_next + 1) % kKept;
    return height;
}
