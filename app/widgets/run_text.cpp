#include "widgets/run_text.h"

#include <QHash>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

// What the measurements depend on: each run's text and font.
struct RunLook {
    QStringList texts;
    QList<QFont> fonts;
    bool operator==(const RunLook &) const = default;
};

static size_t qHash(const RunLook &l, size_t seed = 0) noexcept
{
    for (const QString &t : l.texts)
        seed = qHashMulti(seed, t);
    for (const QFont &f : l.fonts)
        seed = qHashMulti(seed, f);
    return seed;
}

struct RunText::Measures {
    QSize oneLine, longestWord; // invalid until asked
    struct Height {
        int width = -1, height = 0;
    } heights[6];
    int next = 0;
};

// Bounded like the labels' table: dropped whole when it fills.
static constexpr int kMaxLooks = 2000;

QHash<RunLook, RunText::Measures> &RunText::looks()
{
    static QHash<RunLook, Measures> table;
    return table;
}

void RunText::forgetAll()
{
    looks().clear();
}

RunText::Measures &RunText::measures() const
{
    auto &looks = RunText::looks();
    RunLook look;
    for (const Run &r : _runs) {
        look.texts << r.text;
        look.fonts << r.font;
    }
    auto it = looks.find(look);
    if (it != looks.end())
        return *it;
    if (looks.size() >= kMaxLooks)
        looks.clear();
    return *looks.insert(look, Measures{});
}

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

// Measuring touches no other RunText, so a reference into the table stays
// good while it is filled in.
QSize RunText::sizeHint() const
{
    Measures &m = measures();
    if (!m.oneLine.isValid()) {
        QTextLayout layout;
        const QSizeF s = layOut(layout, -1);
        m.oneLine = QSize(int(std::ceil(s.width())), int(std::ceil(s.height())));
    }
    return m.oneLine;
}

QSize RunText::minimumSizeHint() const
{
    Measures &m = measures();
    if (!m.longestWord.isValid()) {
        QTextLayout layout;
        const QSizeF s = layOut(layout, 0, true); // a word a line
        m.longestWord = QSize(int(std::ceil(s.width())), sizeHint().height());
    }
    return m.longestWord;
}

int RunText::heightForWidth(int width) const
{
    Measures &m = measures();
    for (const Measures::Height &h : m.heights)
        if (h.width == width)
            return h.height;
    QTextLayout layout;
    const int height = int(std::ceil(layOut(layout, width).height()));
    m.heights[m.next] = {width, height};
    m.next = (m.next + 1) % 6;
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
