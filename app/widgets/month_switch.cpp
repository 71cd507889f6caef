#include "widgets/month_switch.h"

#include <QHBoxLayout>
#include <QLabel>

#include "core/theme.h"
#include "widgets/btn.h"
#include "widgets/small_views.h"
#include "widgets/text_style.h"

MonthSwitch::MonthSwitch(const QString &prevKey, const QString &nextKey, const QString &titleKey, QWidget *parent)
    : QWidget(parent)
{
    auto *row = plainRow(this, Tl::Gap::item);
    _prev = new Btn(QString(), [this] { if (_prev->isEnabled()) Q_EMIT stepped(-1); }, {.icon = QStringLiteral("chevron_left")});
    _prev->setObjectName(prevKey);
    _prev->setToolTip(QStringLiteral("Предыдущий месяц"));
    _next = new Btn(QString(), [this] { if (_next->isEnabled()) Q_EMIT stepped(1); }, {.icon = QStringLiteral("chevron_right")});
    _next->setObjectName(nextKey);
    _next->setToolTip(QStringLiteral("Следующий месяц"));
    _title = textLabel(QString(), Tl::Text::title, {.align = Qt::AlignCenter});
    _title->setObjectName(titleKey);
    _title->setMinimumWidth(130);
    row->addWidget(_prev);
    row->addWidget(_title);
    row->addWidget(_next);
    row->addStretch(1);
}

void MonthSwitch::setTitle(const QString &title) { _title->setText(title); }
QString MonthSwitch::title() const { return _title->text(); }
void MonthSwitch::setPrevEnabled(bool on) { _prev->setEnabled(on); }
void MonthSwitch::setNextEnabled(bool on) { _next->setEnabled(on); }
bool MonthSwitch::prevEnabled() const { return _prev->isEnabled(); }
bool MonthSwitch::nextEnabled() const { return _next->isEnabled(); }
