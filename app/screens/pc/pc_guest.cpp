/*
 * Loads a guest's balance history and discount in coroutines and puts each answer into widgets
 * already on screen. The history sheet keeps one holder whose content is swapped whole: a wait
 * text, then an error text or the totals with the operation rows. showDays changes the period and
 * loads again, and a counter tells the newest load from older ones. The discount line is read
 * once, from its constructor.
 */
#include "screens/pc/pc_guest.h"

#include <QVBoxLayout>

#include "core/formats.h"
#include "widgets/btn.h"
#include "widgets/cards.h"
#include "widgets/clear_layout.h"
#include "widgets/sheet.h"
#include "widgets/text_style.h"

GuestHistorySheet::GuestHistorySheet(const QString &guestId, const QString &name, QWidget *parent)
    : SheetForm(QStringLiteral("История баланса"), QStringLiteral("Закрыть"), parent), _guestId(guestId)
{
    setObjectName(QStringLiteral("guestHistory"));
    setSubtitle(name.isEmpty() ? QStringLiteral("Гость") : name);
    _holder = new QWidget;
    _holderLayout = new QVBoxLayout(_holder);
    _holderLayout->setContentsMargins(0, 0, 0, 0);
    _holderLayout->setSpacing(Tl::Gap::item);
    addField(_holder);
    setOnSubmit([]() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; });
    load();
}

void GuestHistorySheet::showDays(int days)
{
    _days = days;
    load();
}

void GuestHistorySheet::setContent(QWidget *content)
{
    // The old content may hold the button whose press got here.
    clearLayout(_holderLayout);
    _holderLayout->addWidget(content);
    updateGeometry();
}

QCoro::Task<> GuestHistorySheet::load()
{
    // Taken before the wait: if showDays(90) starts generation 2 while generation 1 is still
    // loading, the late answer of 1 no longer matches and is dropped.
    const quint64 generation = ++_generation;
    // Copies, because _days may change and the sheet may be gone while the request waits; the
    // texts below must name the period that was asked for.
    const int days = _days;
    const QString id = _guestId;
    QPointer<GuestHistorySheet> self(this);
    auto *wait = textLabel(QStringLiteral("Загружаю операции Langame за %1 дн.…").arg(days),
                           Tl::Text::mutedLabel, {.wrap = true});
    wait->setObjectName(QStringLiteral("guestHistoryLoading"));
    setContent(wait);
    std::optional<GuestHistory> data;
    try {
        data = co_await loadGuestHistory(id, days);
    } catch (...) {
        // A throw leaves data empty, and the check after the wait turns that into the failure
        // text.
        data.reset();
    }
    // A closed sheet, or a later load, drops this answer.
    if (!self || generation != _generation)
        co_return;
    if (!data) {
        auto *failed = textLabel(GuestHistoryText::failed, Tl::Text::mutedLabel, {.wrap = true});
        failed->setObjectName(QStringLiteral("guestHistoryError"));
        setContent(failed);
        co_return;
    }
    auto *content = new QWidget;
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(Tl::Gap::item);
    // The tiles show amounts without a sign, since their captions already name the direction: a
    // bonusOut of -150 is formatted from 150.
    auto *tiles = new MiniStats({{money(std::abs(data->topup)), QStringLiteral("Пополнил"), Tl::green},
                                 {money(std::abs(data->bonusIn)), QStringLiteral("Бонусы начислены"), Tl::green},
                                 {money(std::abs(data->bonusOut)), QStringLiteral("Бонусами оплатил"), Tl::text}});
    tiles->setObjectName(QStringLiteral("guestHistoryTiles"));
    col->addWidget(tiles);
    if (data->rows.isEmpty()) {
        auto *none = textLabel(QStringLiteral("За %1 дн. операций с балансом нет.").arg(days),
                               Tl::Text::mutedLabel, {.wrap = true});
        none->setObjectName(QStringLiteral("guestHistoryNone"));
        col->addWidget(none);
    }
    for (const GuestHistoryRow &row : data->rows)
        col->addWidget(new KV(row.what, GuestHistoryText::value(row), GuestHistoryText::at(row.at),
                              GuestHistoryText::color(row)));
    if (days < 90) {
        BtnLook look;
        look.text = true;
        auto *more = new Btn(QStringLiteral("Показать за 90 дней"), [self] {
            if (self)
                self->showDays(90);
        }, look);
        more->setObjectName(QStringLiteral("guestHistory90"));
        col->addWidget(more, 0, Qt::AlignLeft);
    }
    setContent(content);
}

QCoro::Task<> showGuestHistory(QWidget *context, QString guestId, QString name)
{
    co_await showSheet(context, new GuestHistorySheet(guestId, name));
}

// ---- GuestDiscount

GuestDiscount::GuestDiscount(const QString &guestId, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pcDiscountLine"));
    _layout = new QVBoxLayout(this);
    _layout->setContentsMargins(0, 0, 0, 0);
    setLine(QStringLiteral("…"), std::nullopt);
    load(guestId);
}

QString GuestDiscount::value() const { return _line ? _line->value() : QString(); }

void GuestDiscount::setLine(const QString &value, std::optional<QColor> color)
{
    // On the first call _line is null and the delete does nothing; later it removes the old line
    // at once, and its layout item with it, so one line stands at a time.
    delete _line;
    _line = new KV(QStringLiteral("Скидка"), value, {}, color);
    _line->setObjectName(QStringLiteral("pcDiscount"));
    _layout->addWidget(_line);
}

QCoro::Task<> GuestDiscount::load(QString guestId)
{
    // The constructor does not wait for the load, so the widget can be destroyed before the
    // answer; no member is touched until this pointer has been checked.
    QPointer<GuestDiscount> self(this);
    std::optional<GuestDiscountInfo> info;
    try {
        info = co_await loadGuestDiscount(guestId);
    } catch (...) {
        info.reset();
    }
    if (!self)
        co_return;
    if (!info)
        setLine(QStringLiteral("не загрузилось"), std::nullopt);
    else
        setLine(GuestHistoryText::discount(*info), GuestHistoryText::discountColor(*info));
}
