/*
 * Shows the state of the link to Langame inside a settings sheet and runs a check of it on demand.
 * The constructor lays the rows out once; sync() then brings the switch's subtitle, the status
 * row, the check row and the button's text in line with _link, _on and _checking. A flip of the
 * switch, a fresh read of the settings and the start and end of check() each change one of those
 * three and then call sync(). The switch's value leaves the panel through the callback it was
 * given; nothing here saves it.
 */
#include "screens/settings/langame_panel.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

#include "core/data/club_settings.h"
#include "core/errors.h"
#include "core/formats.h"
#include "core/run_reported.h"
#include "core/theme.h"
#include "screens/settings/settings_switch.h"
#include "widgets/btn.h"
#include "widgets/page_blocks.h"
#include "widgets/small_views.h"
#include "widgets/text_style.h"
#include "widgets/toast.h"
#include "widgets/write_run.h"

// The switch outranks the link's own state, and working outranks configured. An error therefore
// changes the text only while working is set: with working false, configured alone picks between
// the last two texts.
QString LangamePanel::statusText(const LangameLink &link, bool on)
{
    if (!on)
        return QStringLiteral("отключён");
    if (link.working)
        return link.error ? QStringLiteral("ошибка") : QStringLiteral("подключён");
    return link.configured ? QStringLiteral("не подключён к этому клубу") : QStringLiteral("ключ Langame не задан на сервере");
}

// Tests in the same order as statusText(), so the two must be changed together or the colour and
// the words part ways.
QColor LangamePanel::statusColor(const LangameLink &link, bool on)
{
    if (!on)
        return Tl::muted;
    if (link.working)
        return link.error ? Tl::red : Tl::green;
    return Tl::amber;
}

LangamePanel::LangamePanel(const LangameLink &link, bool on, bool canSwitch, std::function<void(bool)> onChanged,
                           QWidget *parent)
    : QWidget(parent), _link(link), _on(on), _onChanged(std::move(onChanged))
{
    setObjectName(QStringLiteral("langamePanel"));
    auto *column = plainColumn(this);
    std::function<void(bool)> change;
    // Without the right to switch, change stays empty and _on keeps the value it was made with.
    if (canSwitch)
        change = [this](bool value) {
            // Set before sync(), which reads _on for the subtitle, the status and the check row.
            _on = value;
            if (_onChanged)
                _onChanged(value);
            sync();
        };
    _switch = new SettingsSwitch(QStringLiteral("setf_langameOn"), QStringLiteral("Связь с Langame"), on, change);
    column->addWidget(_switch);
    // The status line's colour goes with its text: it is made again on a switch.
    _statusSlot = new QVBoxLayout;
    _statusSlot->setContentsMargins(0, 0, 0, 0);
    column->addLayout(_statusSlot);
    auto *checked = new KV(QStringLiteral("Последняя проверка"), checkedText(link));
    checked->setObjectName(QStringLiteral("langameAt"));
    column->addWidget(checked);
    auto *paid = new KV(QStringLiteral("Оплат через Langame за смену"), paidText(link), {}, Tl::text);
    paid->setObjectName(QStringLiteral("langamePaid"));
    column->addWidget(paid);
    if (link.error) {
        auto *why = new KV(QStringLiteral("Причина"), *link.error, {}, Tl::amber);
        why->setObjectName(QStringLiteral("langameError"));
        column->addWidget(why);
    }
    column->addSpacing(Tl::Gap::item);
    column->addWidget(hintLabel(QStringLiteral("Раз в минуту забираем из Langame все оплаты за текущую смену. Наличные — "
                                               "в «Наличные», карта и QR — в «Kaspi». Оплата сессии с баланса гостя не "
                                               "считается повторно.")));
    _checkRow = new QWidget;
    auto *row = new QHBoxLayout(_checkRow);
    row->setContentsMargins(0, Tl::Gap::head, 0, 0);
    // One handler for the button's life: check() itself ignores a press
    // while a check runs, so nothing replaces the handler as it runs.
    _check = new Btn(QStringLiteral("Проверить сейчас"),
                     [this] { runReported(check(), QStringLiteral("langame check")); });
    _check->setObjectName(QStringLiteral("langameCheck"));
    row->addWidget(_check);
    row->addStretch(1);
    column->addWidget(_checkRow);
    // Makes the first status row. It has to come after the switch, the slot, the check row and the
    // button, since sync() uses all four.
    sync();
    // A check (here or by the back end's own minute) re-reads the settings:
    // the figures follow the link as read, the switch stays the sheet's.
    const QPointer<KV> checkedRow(checked), paidRow(paid);
    settingsProvider().select(this, [](const ClubSettings &s) { return s.langame; },
                              [this, checkedRow, paidRow](const LangameLink &now) {
                                  // sync() builds the status from _link, so the new link is stored
                                  // first. The two figures are set here because sync() does not
                                  // touch them.
                                  _link = now;
                                  if (checkedRow)
                                      checkedRow->setValue(checkedText(now));
                                  if (paidRow)
                                      paidRow->setValue(paidText(now));
                                  sync();
                              });
}

QString LangamePanel::checkedText(const LangameLink &link)
{
    return link.at.isValid() ? hhmm(link.at) : QStringLiteral("—");
}

QString LangamePanel::paidText(const LangameLink &link)
{
    return QString::number(link.count) + QStringLiteral(" · ") + money(link.total);
}

void LangamePanel::sync()
{
    _switch->setSubtitle(_on ? QStringLiteral("Включена — оплаты, карта ПК, товары и остатки подтягиваются раз в минуту")
                             : QStringLiteral("Отключена — Tillora не обращается к Langame. Оплаты, карта ПК, бар и "
                                              "история не обновляются"));
    // A deleted widget leaves its layout by itself, so the slot holds one status row at a time. On
    // the first call _status is null and the delete does nothing.
    delete _status;
    _status = new KV(QStringLiteral("Статус"), statusText(_link, _on), {}, statusColor(_link, _on));
    _status->setObjectName(QStringLiteral("langameStatus"));
    _statusSlot->addWidget(_status);
    _checkRow->setVisible(_on);
    _check->setText(_checking ? QStringLiteral("Проверяю…") : QStringLiteral("Проверить сейчас"));
}

// Success and failure both end as a text in said, so there is one way out that shows the toast and
// frees the button.
QCoro::Task<> LangamePanel::check()
{
    // The Press lives in the coroutine's frame, so it lasts across the await. A call made while
    // _checking is set returns before it changes anything.
    const Press press(this, QStringLiteral("sync"));
    if (!press || _checking)
        co_return;
    // The sheet can close while the request runs, so no member may be touched after the await
    // until self has been tested.
    QPointer<LangamePanel> self(this);
    _checking = true;
    sync();
    QString said;
    try {
        co_await postLangameSync();
        said = QStringLiteral("Langame проверен");
    } catch (...) {
        said = errorText(std::current_exception());
    }
    if (!self)
        co_return;
    toast(this, said);
    _checking = false;
    sync();
}
