/*
 * Shows the audit log as painted lines inside a tab that loads it. The first answer from
 * auditProvider() builds an AuditLines in a card, and later answers go into that same widget
 * through setEntries(). The widget's height is the entry count times lineHeight, and painting
 * divides by the same lineHeight to find the entries to draw, so the two must stay in step.
 */
#include "screens/staff/staff_log.h"

#include <QHBoxLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "core/formats.h"
#include "core/theme.h"
#include "widgets/async_view.h"
#include "widgets/btn.h"
#include "widgets/form_steps.h"
#include "widgets/small_views.h"
#include "widgets/tl_card.h"

AuditLines::AuditLines(QList<AuditEntry> entries, QWidget *parent) : QWidget(parent), _entries(std::move(entries))
{
    setObjectName(QStringLiteral("auditLines"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void AuditLines::setEntries(QList<AuditEntry> entries)
{
    _entries = std::move(entries);
    // The height follows the entry count, so the layout has to ask sizeHint() again; update()
    // alone would repaint at the old height.
    updateGeometry();
    update();
}

QString AuditLines::timeText(const AuditEntry &entry) { return ddmmHhmm(entry.at); }

QColor AuditLines::textColor(const AuditEntry &entry) { return entry.alarming() ? Tl::red : Tl::text; }

QSize AuditLines::sizeHint() const { return {600, int(_entries.size()) * lineHeight}; }

void AuditLines::paintEvent(QPaintEvent *event)
{
    if (_entries.isEmpty())
        return;
    QPainter p(this);
    const QFont small = Tl::Text::caption.font();
    const QFont body = Tl::Text::label.font();
    const QFontMetrics bodyMetrics(body);
    const int first = qMax(0, event->rect().top() / lineHeight);
    const int last = qMin(int(_entries.size()) - 1, event->rect().bottom() / lineHeight);
    const int textLeft = timeColumn;
    const int textWidth = qMax(0, width() - textLeft);
    for (int i = first; i <= last; ++i) {
        const AuditEntry &e = _entries.at(i);
        const int top = i * lineHeight;
        if (i > 0) {
            p.setPen(Tl::outline);
            p.drawLine(0, top, width(), top);
        }
        p.setFont(small);
        p.setPen(Tl::muted);
        p.drawText(QRect(0, top, timeColumn, lineHeight), Qt::AlignLeft | Qt::AlignVCenter, timeText(e));
        p.setFont(body);
        p.setPen(textColor(e));
        p.drawText(QRect(textLeft, top, textWidth, lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                   bodyMetrics.elidedText(e.text, Qt::ElideRight, textWidth));
    }
}

StaffLog::StaffLog(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("staffLog"));
    auto *column = plainColumn(this, Tl::Gap::line);
    column->addLayout(refreshRow(QStringLiteral("auditRefresh"), [] { auditProvider().invalidate(); }));
    _view = AsyncView::make<AuditLog>(
        &auditProvider(),
        [this](const AuditLog &log) -> QWidget * {
            // Kept so the callback below can pass a newer log to this widget.
            _lines = new AuditLines(log.entries);
            auto *card = new TlCard(_lines);
            card->setObjectName(QStringLiteral("auditCard"));
            return card;
        },
        [this](QWidget *, const AuditLog &log) {
            if (_lines)
                _lines->setEntries(log.entries);
        });
    _view->setLook(AsyncView::Look::Block);
    _view->setErrorKey(QStringLiteral("auditError"));
    _view->setRetryShown(false);
    column->addWidget(_view);
}
