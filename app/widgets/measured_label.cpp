#include "widgets/measured_label.h"

#include <QHash>
#include <QPicture>
#include <optional>

namespace {

// What a label's text measurements depend on.
struct Look {
    QString text;
    QFont font;
    Qt::TextFormat format = Qt::PlainText;
    Qt::Alignment align;
    Qt::TextInteractionFlags interaction;
    Qt::LayoutDirection direction = Qt::LeftToRight;
    bool wrap = false;
    bool buddy = false;
    int margin = 0, indent = 0, frame = 0, dpi = 0;
    QMargins contents;
    QSize minimum;
    bool operator==(const Look &) const = default;
};

size_t qHash(const Look &l, size_t seed = 0) noexcept
{
    return qHashMulti(seed, l.text, l.font, int(l.format), int(l.align), l.wrap, l.margin, l.indent, l.minimum.width(),
                      l.minimum.height(), l.contents.left(), l.contents.right());
}

struct Measures {
    QSize hint, minimumHint; // invalid until asked
    // Heights for the last widths asked, newest last.
    static constexpr int kWidths = 6;
    struct Height {
        int width = -1, height = 0;
    } heights[kWidths];
    int next = 0;
};

// Bounded: a page of changing texts (a clock, durations) only ever adds a
// few, and the whole cache is dropped when it fills.
constexpr int kMaxLooks = 4000;

QHash<Look, Measures> &cache()
{
    static QHash<Look, Measures> looks;
    return looks;
}

} // namespace

// The label's look; none for a label that shows a picture rather than text.
static std::optional<Look> lookOf(const MeasuredLabel *label)
{
    label->ensurePolished(); // a style sheet may still change the font
    if (!label->pixmap().isNull() || label->movie() || !label->picture().isNull())
        return std::nullopt;
    return Look{label->text(),
                label->font(),
                label->textFormat(),
                label->alignment(),
                label->textInteractionFlags(),
                label->layoutDirection(),
                label->wordWrap(),
                label->buddy() != nullptr,
                label->margin(),
                label->indent(),
                label->frameWidth(),
                label->logicalDpiY(),
                label->contentsMargins(),
                label->minimumSize()};
}

static Measures &measuresOf(const Look &look)
{
    auto &looks = cache();
    auto it = looks.find(look);
    if (it != looks.end())
        return *it;
    if (looks.size() >= kMaxLooks)
        looks.clear();
    return *looks.insert(look, Measures{});
}

void MeasuredLabel::measureHints(QSize *hint, QSize *minimumHint) const
{
    const std::optional<Look> look = lookOf(this);
    if (look) {
        const Measures &m = measuresOf(*look);
        if (m.hint.isValid()) {
            *hint = m.hint;
            *minimumHint = m.minimumHint;
            return;
        }
    }
    // QLabel works both out at once.
    *minimumHint = QLabel::minimumSizeHint();
    *hint = QLabel::sizeHint();
    if (look) {
        Measures &m = measuresOf(*look);
        m.hint = *hint;
        m.minimumHint = *minimumHint;
    }
}

QSize MeasuredLabel::sizeHint() const
{
    QSize hint, minimumHint;
    measureHints(&hint, &minimumHint);
    return hint;
}

QSize MeasuredLabel::minimumSizeHint() const
{
    QSize hint, minimumHint;
    measureHints(&hint, &minimumHint);
    return minimumHint;
}

int MeasuredLabel::heightForWidth(int width) const
{
    const std::optional<Look> look = lookOf(this);
    if (!look)
        return QLabel::heightForWidth(width);
    for (const Measures::Height &h : measuresOf(*look).heights)
        if (h.width == width)
            return h.height;
    const int height = QLabel::heightForWidth(width);
    // Looked up again: measuring may not add looks today, but a stale
    // reference into a grown table would be a quiet fault.
    Measures &m = measuresOf(*look);
    m.heights[m.next] = {width, height};
    m.next = (m.next + 1) % Measures::kWidths;
    return height;
}

int MeasuredLabel::cachedLooks()
{
    return int(cache().size());
}

void MeasuredLabel::forgetAll()
{
    cache().clear();
}
