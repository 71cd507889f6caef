#include "screens/tech/tech_journal.h"

#include <QHBoxLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>

#include "core/formats.h"
#include "core/theme.h"
#include "widgets/btn.h"
#include "widgets/page_tabs.h"

TechJournalLines::TechJournalLines(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("techLogLines"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void TechJournalLines::setEntries(QList<TechLogEntry> entries)
{
    _entries = std::move(entries);
    updateGeometry();
    update();
}

QSize TechJournalLines::sizeHint() const { return {400, int(_entries.size()) * lineHeight}; }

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
    const int first = qMax(0, event->rect().top() / lineHeight);
    const int last = qMin(int(_entries.size()) - 1, event->rect().bottom() / lineHeight);
    for (int i = first; i <= last; ++i) {
        const TechLogEntry &e = _entries.at(i);
        const int top = i * lineHeight;
        if (i > 0) {
            p.setPen(Tl::outline);
            p.drawLine(0, top, width(), top);
        }
        p.setFont(small);
        p.setPen(Tl::muted);
        p.drawText(QRect(0, top, timeColumn, lineHeight), Qt::AlignLeft | Qt::AlignVCenter, ddmmHhmm(e.at));

        const Tech::Tinted badge = Tech::badge(e.type);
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
        const int textWidth = qMax(0, width() - textLeft);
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
    // Three hundred lines scroll inside the block, so the data viewer under
    // it stays within reach.
    _scroll = new QScrollArea;
    _scroll->setObjectName(QStringLiteral("techLogScroll"));
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->setWidgetResizable(true);
    _scroll->viewport()->setAutoFillBackground(false);
    _scroll->setWidget(_lines);
    addWidget(_scroll);
}

void TechJournal::setData(const QList<TechLogEntry> &log, const QString &tab)
{
    _tabs->setSelected(tab);
    _clear->setVisible(Tech::hasErrors(log));
    const QList<TechLogEntry> shown = Tech::journal(log, tab);
    _none->setVisible(shown.isEmpty());
    _scroll->setVisible(!shown.isEmpty());
    _lines->setEntries(shown);
    _scroll->setFixedHeight(qMin(int(shown.size()) * TechJournalLines::lineHeight, maxHeight));
}
