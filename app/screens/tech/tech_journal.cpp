/*
 * Shows the technical journal as a tabbed block whose lines are all painted by one widget.
 * TechJournal::setData() takes the full log and the tab, filters the entries and passes them to
 * TechJournalLines, which sets its scroll range, caches the time texts and repaints. Tab picks and
 * the clear button are only reported through the two callbacks; the owner answers by calling
 * setData() again. Scrolling is counted in pixels, and the painter turns that offset back into
 * line numbers.
 */
#include "screens/tech/tech_journal.h"

#include <QHBoxLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include "core/formats.h"
#include "core/theme.h"
#include "widgets/btn.h"
#include "widgets/page_tabs.h"

TechJournalLines::TechJournalLines(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("techLogLines"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    _bar = new QScrollBar(Qt::Vertical, this);
    _bar->setObjectName(QStringLiteral("techLogBar"));
    _bar->setSingleStep(lineHeight);
    connect(_bar, &QScrollBar::valueChanged, this, [this] { update(); });
}

// A usual wheel notch has an angle delta of 120, which gives 120 * 34 / 40 = 102 pixels, exactly
// three lines. Turning the wheel up gives a positive delta, so it is subtracted.
void TechJournalLines::wheelEvent(QWheelEvent *event)
{
    const int before = _bar->value();
    _bar->setValue(before - event->angleDelta().y() * lineHeight / 40);
    // At an end the page scrolls on.
    if (_bar->value() == before)
        event->ignore();
}

void TechJournalLines::resizeEvent(QResizeEvent *)
{
    // The bar is in no layout, so it is put at the right edge by hand on each resize.
    const int w = _bar->sizeHint().width();
    _bar->setGeometry(width() - w, 0, w, height());
}

void TechJournalLines::setEntries(QList<TechLogEntry> entries)
{
    _entries = std::move(entries);
    // The range is the hidden height in pixels: 20 entries give (20 - 14) * 34 = 204, while 14 or
    // fewer give 0 and hide the bar.
    _bar->setRange(0, qMax(0, int(_entries.size()) - shownLines) * lineHeight);
    _bar->setPageStep(shownLines * lineHeight);
    // New entries start at the top, even when the same tab is just refreshed.
    _bar->setValue(0);
    _bar->setVisible(_bar->maximum() > 0);
    // _times runs parallel to _entries and paintEvent() reads both by the same index, so the two
    // must be refilled together.
    _times.clear();
    for (const TechLogEntry &e : std::as_const(_entries))
        _times << ddmmHhmm(e.at);
    // The height hint depends on the number of entries, so the layout has to be told. The repaint
    // is asked for separately, since new entries may leave both size and scroll offset unchanged.
    updateGeometry();
    update();
}

QSize TechJournalLines::sizeHint() const
{
    // Three entries ask for 102 pixels and twenty for 14 * 34 = 476. With the Fixed vertical
    // policy this hint is the widget's height in a layout.
    return {400, int(qMin<qsizetype>(_entries.size(), shownLines)) * lineHeight};
}

void TechJournalLines::paintEvent(QPaintEvent *event)
{
    if (_entries.isEmpty())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFont small = Tl::Text::caption.font();
    const QFont badgeFont = Tl::Text::captionStrong.font();
    const QFont body = Tl::Text::label.font();
    const QFontMetrics badgeMetrics(badgeFont);
    const QFontMetrics bodyMetrics(body);
    // Only the lines in sight, from the scroll's offset.
    const int offset = _bar->value();
    const QRect area = event->rect().translated(0, offset);
    const int first = qMax(0, area.top() / lineHeight);
    const int last = qMin(int(_entries.size()) - 1, area.bottom() / lineHeight);
    const int right = _bar->isVisible() ? width() - _bar->width() - Tl::Gap::tight : width();
    // Separators, badges and text must not run under the scroll bar.
    p.setClipRect(QRect(0, 0, right, height()));
    for (int i = first; i <= last; ++i) {
        const TechLogEntry &e = _entries.at(i);
        const int top = i * lineHeight - offset;
        if (i > 0) {
            p.setPen(Tl::outline);
            p.drawLine(0, top, right, top);
        }
        p.setFont(small);
        p.setPen(Tl::muted);
        p.drawText(QRect(0, top, timeColumn, lineHeight), Qt::AlignLeft | Qt::AlignVCenter, _times.at(i));

        const Tech::Tinted badge = Tech::badge(e.type);
        // A badge without a colour of its own takes bronze. The same tone serves the text and, at
        // 12 % opacity, the pill behind it.
        const QColor tone = badge.color.value_or(Tl::bronze);
        const int badgeWidth = badgeMetrics.horizontalAdvance(badge.text) + 2 * Tl::Gap::item;
        const QRectF pill(timeColumn, top + (lineHeight - 20) / 2.0, badgeWidth, 20);
        p.setPen(Qt::NoPen);
        p.setBrush(Tl::alphaF(tone, 0.12));
        p.drawRoundedRect(pill, 6, 6);
        p.setFont(badgeFont);
        p.setPen(tone);
        p.drawText(pill, Qt::AlignCenter, badge.text);

        const int textLeft = timeColumn + badgeWidth + Tl::Gap::item;
        // In a narrow widget the badge may use up the whole width; the text then gets width 0
        // instead of a negative one.
        const int textWidth = qMax(0, right - textLeft);
        p.setFont(body);
        p.setPen(Tl::text);
        p.drawText(QRect(textLeft, top, textWidth, lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                   bodyMetrics.elidedText(Tech::journalText(e), Qt::ElideRight, textWidth));
    }
}

TechJournal::TechJournal(std::function<void(const QString &)> onTab, std::function<void()> onClear, QWidget *parent)
    : Block(QStringLiteral("Технический журнал"), {}, parent)
{
    setObjectName(QStringLiteral("techJournal"));
    auto *head = new QHBoxLayout;
    head->setSpacing(Tl::Gap::item);
    _tabs = new PageTabs({{Tech::all, QStringLiteral("Все")},
                          {Tech::login, QStringLiteral("Входы")},
                          {Tech::action, QStringLiteral("Действия")},
                          {Tech::error, QStringLiteral("Ошибки")}},
                         Tech::all, true);
    _tabs->setObjectName(QStringLiteral("techLogTabs"));
    // Either callback may be empty, and calling an empty std::function throws, hence the test.
    connect(_tabs, &PageTabs::changed, this, [onTab](const QString &key) { if (onTab) onTab(key); });
    head->addWidget(_tabs, 1);
    BtnLook text;
    text.text = true;
    text.color = Tl::red;
    _clear = new Btn(QStringLiteral("Очистить ошибки"), [onClear] { if (onClear) onClear(); }, text);
    _clear->setObjectName(QStringLiteral("clearErrors"));
    head->addWidget(_clear, 0, Qt::AlignTop);
    addLayout(head);
    _none = new EmptyNote(QStringLiteral("Записей нет"));
    _none->setObjectName(QStringLiteral("techLogNone"));
    addWidget(_none);
    _lines = new TechJournalLines;
    addWidget(_lines);
}

void TechJournal::setData(const QList<TechLogEntry> &log, const QString &tab)
{
    _tabs->setSelected(tab);
    // Looks at the whole log and not at the tab's share, so the button stays in sight on «Входы»
    // too while the log holds an error.
    _clear->setVisible(Tech::hasErrors(log));
    const QList<TechLogEntry> shown = Tech::journal(log, tab);
    _none->setVisible(shown.isEmpty());
    _lines->setVisible(!shown.isEmpty());
    _lines->setEntries(shown);
}
