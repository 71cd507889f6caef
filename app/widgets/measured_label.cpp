/*
 * Answers a label's size questions from one table shared by all labels, keyed by everything in
 * Look. Each question first builds the look, then tries the table, and only on a miss lets QLabel
 * measure and stores the result. Labels showing a picture or a movie have no look and go straight
 * to QLabel.
 */
#include "widgets/measured_label.h"

#include <QPicture>
#include <optional>

#include "widgets/shared_measures.h"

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

// Hashes only part of the fields. That is enough: looks that differ only in, say, direction or dpi
// share a hash and are told apart by operator==, which compares every field.
size_t qHash(const Look &l, size_t seed = 0) noexcept
{
    return qHashMulti(seed, l.text, l.font, int(l.format), int(l.align), l.wrap, l.margin, l.indent, l.minimum.width(),
                      l.minimum.height(), l.contents.left(), l.contents.right());
}

// Bounded: see SharedMeasures.
SharedMeasures<Look> &table()
{
    static SharedMeasures<Look> looks(4000);
    return looks;
}

} // namespace

// The label's look; none for a label that shows a picture rather than text.
static std::optional<Look> lookOf(const MeasuredLabel *label)
{
    label->ensurePolished(); // a style sheet may still change the font
    if (!label->pixmap().isNull() || label->movie() || !label->picture().isNull())
        return std::nullopt;
    // Filled by position, so the order must match the fields of Look. Margin, indent, frame and
    // dpi are all int, and a swap among them would compile unnoticed.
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

void MeasuredLabel::measureHints(QSize *hint, QSize *minimumHint) const
{
    const std::optional<Look> look = lookOf(this);
    if (look) {
        const TextMeasures &m = table().of(*look);
        // An invalid hint marks an entry whose hints are not measured yet, for instance one that
        // has only had heights stored by heightForWidth.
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
        // Both hints are stored together, so a valid hint means the minimum is there too.
        TextMeasures &m = table().of(*look);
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
    // The width is not part of the look: one entry keeps heights for the widths asked, next to its
    // hints.
    if (const std::optional<int> kept = table().of(*look).heightFor(width))
        return *kept;
    const int height = QLabel::heightForWidth(width);
    table().of(*look).keepHeight(width, height);
    return height;
}

int MeasuredLabel::cachedLooks()
{
    return table().size();
}

void MeasuredLabel::forgetAll()
{
    table().clear();
}
