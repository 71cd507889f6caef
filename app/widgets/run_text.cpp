/*
 * Joins runs of differing font and colour into one string, and measures and paints it through the
 * same layout routine. The size hints and the heights for given widths are kept in a process-wide
 * table keyed by the runs' texts and fonts, so a widget with an equal look reuses them. Painting
 * lays the text out afresh at the current width and takes nothing from the table.
 */
#include "widgets/run_text.h"

#include <QPainter>
#include <QTextLayout>

#include <cmath>

#include "widgets/shared_measures.h"

SharedMeasures<RunText::Look> &RunText::table()
{
    // Holds up to 2000 looks; a new look arriving at a full table empties it first.
    static SharedMeasures<Look> looks(2000);
    return looks;
}

void RunText::forgetAll()
{
    table().clear();
}

RunText::RunText(const QList<Run> &runs, QWidget *parent) : QWidget(parent), _runs(runs)
{
    for (const Run &r : runs) {
        _text += r.text;
        // Colour stays out of the look: it changes no measurement, so texts that differ just in
        // colour share an entry.
        _look.texts << r.text;
        _look.fonts << r.font;
    }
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
        // Ranges count positions in the joined text: runs of 5 and 3 characters give {0, 5} and
        // {5, 3}.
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

// Each is measured first, then kept: the table's entry is looked up again.
QSize RunText::sizeHint() const
{
    if (const QSize kept = table().of(_look).hint; kept.isValid())
        return kept;
    QTextLayout layout;
    const QSizeF s = layOut(layout, -1);
    const QSize hint(int(std::ceil(s.width())), int(std::ceil(s.height())));
    table().of(_look).hint = hint;
    return hint;
}

QSize RunText::minimumSizeHint() const
{
    if (const QSize kept = table().of(_look).minimumHint; kept.isValid())
        return kept;
    QTextLayout layout;
    const QSizeF s = layOut(layout, 0, true); // a word a line
    // The height is that of one line. sizeHint() may itself add to the table or empty it, so the
    // entry is fetched after this call.
    const QSize hint(int(std::ceil(s.width())), sizeHint().height());
    table().of(_look).minimumHint = hint;
    return hint;
}

int RunText::heightForWidth(int width) const
{
    if (const std::optional<int> kept = table().of(_look).heightFor(width))
        return *kept;
    QTextLayout layout;
    const int height = int(std::ceil(layOut(layout, width).height()));
    // Six widths are remembered per look; a seventh overwrites the oldest.
    table().of(_look).keepHeight(width, height);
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
