/*
 * Builds the sheet for one PC out of a hall state: a subtitle, lines about the player or the visit
 * to clean up after, the bill, and buttons that lead to other forms. The submit button just closes
 * the sheet, unless the PC waits for cleaning, in which case the clean runs first. The other
 * buttons go through closeThen, which closes the sheet and starts the next form afterwards.
 * Whatever they need is therefore copied out of the hall and the sheet beforehand.
 */
#include "screens/pc/hall_pc_sheet.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include "core/data/bills.h"
#include "core/data/bookings.h"
#include "core/formats.h"
#include "core/theme.h"
#include "widgets/btn.h"
#include "widgets/page_blocks.h"
#include "widgets/sheet.h"
#include "widgets/text_style.h"
#include "widgets/tl_card.h"

namespace {

// The key becomes the object name; a note without one stays unnamed.
QLabel *sheetNote(const QString &text, const QString &key = {})
{
    auto *l = textLabel(text, Tl::Text::label.withColor(Tl::muted), {.wrap = true});
    if (!key.isEmpty())
        l->setObjectName(key);
    return l;
}

// Returns a copy, so the sheet can keep the entry after the caller's hall state has changed or
// gone. The first entry for the PC wins.
std::optional<CleanPc> cleaningOf(int pc, const HallState &hall)
{
    for (const CleanPc &c : hall.clean)
        if (c.pc == pc)
            return c;
    return std::nullopt;
}

} // namespace

QString HallPcSheet::lastGuest(int pc, const HallState &hall)
{
    // A player ends the search even when the guest name is empty, so a thing found during a visit
    // is not put down to the previous visitor.
    if (const BusyPc *p = hall.player(pc))
        return p->guest;
    for (const EndedPc &e : hall.ended)
        if (e.pc == pc)
            return e.guest;
    return {};
}

// The order of the tests is the priority: offline hides everything else, playing hides cleaning
// and bookings, and only a free PC mentions its next booking.
QString HallPcSheet::subtitleOf(int pc, const HallState &hall, const QDateTime &nowUtc)
{
    const auto off = hall.offline.constFind(pc);
    // With a reason the text reads «Офлайн — » and the reason; without one the dash is dropped
    // too.
    if (off != hall.offline.constEnd())
        return QStringLiteral("Офлайн") + (off->reason.isEmpty() ? QString() : QStringLiteral(" — ") + off->reason);
    if (hall.player(pc))
        return QStringLiteral("Играет");
    const std::optional<QString> booking = pcBookingText(hall, pc, nowUtc);
    const QString tail = booking ? QStringLiteral(" · ") + *booking : QString();
    if (cleaningOf(pc, hall))
        return QStringLiteral("Свободен — нужно убрать") + tail;
    return QStringLiteral("Свободен") + tail;
}

HallPcSheet::HallPcSheet(int pc, const HallState &hall, Actions actions, QWidget *parent)
    : SheetForm(QStringLiteral("ПК ") + pc2(pc), QStringLiteral("Закрыть"), parent), _actions(std::move(actions)),
      _cleaning(cleaningOf(pc, hall))
{
    setObjectName(QStringLiteral("hallPcSheet"));
    setSubtitle(subtitleOf(pc, hall));
    setSubmitKey(QStringLiteral("hallPcSubmit"));
    // The same _cleaning decides in submitClean whether there is anything to run before closing.
    if (_cleaning)
        setSubmitLabel(QStringLiteral("✓ Убрал"));
    setOnSubmit([this] { return submitClean(); });

    const BusyPc *player = hall.player(pc);
    auto *lines = new QWidget;
    auto *col = new QVBoxLayout(lines);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    // A current player comes before a pending clean, so the lines about the last visit show only
    // when nobody is sitting there.
    if (!player && _cleaning) {
        col->addWidget(new KV(QStringLiteral("Встал"), _cleaning->stopped + QStringLiteral(" · ") + dur(_cleaning->minutesAgo)
                                                            + QStringLiteral(" назад")));
        col->addWidget(new KV(QStringLiteral("Гость"), guestOr(_cleaning->guest)));
    } else if (!player) {
        // When the live data is down, a missing player proves nothing, so the note says that the
        // occupancy is unknown.
        col->addWidget(sheetNote(hall.liveOk ? QStringLiteral("Сейчас за этим компьютером никто не играет.")
                                             : QStringLiteral("Langame недоступен — занятость неизвестна."),
                                 QStringLiteral("hallPcState")));
    } else {
        const BusyPc &p = *player;
        col->addWidget(new KV(QStringLiteral("Гость"), guestOr(p.guest)));
        if (p.debt > 0)
            col->addWidget(new KV(QStringLiteral("Неоплаченный счёт"), money(p.debt), {}, Tl::red));
        if (!p.phone.isEmpty())
            col->addWidget(new KV(QStringLiteral("Телефон"), QStringLiteral("+") + p.phone));
        col->addWidget(new KV(QStringLiteral("Сидит"), QStringLiteral("с ") + p.since + QStringLiteral(" · ") + dur(p.minutes)));
        col->addWidget(new KV(QStringLiteral("Тариф"), p.packet));
        // Balance and bonuses are optional. A zero is shown as a sum of money, and only a missing
        // value becomes a dash.
        col->addWidget(new KV(QStringLiteral("Баланс"), p.balance ? money(*p.balance) : QStringLiteral("—")));
        col->addWidget(new KV(QStringLiteral("Бонусы"), p.bonus ? money(*p.bonus) : QStringLiteral("—")));
        // The line turns amber from 10 downwards: 10 is amber, 11 keeps the usual colour.
        auto *left = new KV(QStringLiteral("Встанет"), leftText(p), {},
                            leftOr99(p) <= 10 ? std::optional<QColor>(Tl::amber) : std::nullopt);
        left->setObjectName(QStringLiteral("hallPcLeft"));
        col->addWidget(left);
        if (p.byReserve)
            col->addWidget(new KV(QStringLiteral("Бронь"), QStringLiteral("сел по брони")));
    }
    addField(lines);

    // An open bill is shown whether or not anybody is playing. The button to open one needs a
    // player, so a free PC without a bill gets neither.
    const auto bill = hall.tabs.constFind(pc);
    if (bill != hall.tabs.constEnd()) {
        auto *card = new TlCard;
        card->setObjectName(QStringLiteral("hallPcBill"));
        card->setPadding(Tl::Gap::line);
        card->body()->addWidget(new KV(QStringLiteral("Счёт · ") + bill->guest, money(bill->total)));
        card->body()->addWidget(sheetNote(bill->lines.isEmpty() ? QStringLiteral("пока пусто")
                                                                : bill->lines.join(QStringLiteral(" · "))));
        addField(card);
    } else if (player) {
        // player points into the caller's hall state, which may be gone by the time of the click,
        // so the strings are copied now.
        const QString guest = player->guest, phone = player->phone;
        auto *open = new Btn(QStringLiteral("＋ Открыть счёт на ПК ") + pc2(pc), [this, pc, guest, phone] {
            // The callback is copied out of _actions because it runs after the sheet has closed,
            // when this may no longer exist.
            const auto openTab = _actions.openTab;
            closeThen([openTab, pc, guest, phone] {
                if (openTab)
                    openTab(pc, guest, phone);
            });
        });
        open->setObjectName(QStringLiteral("hallOpenTab"));
        addField(open);
    }

    auto *row = new QWidget;
    auto *buttons = new QHBoxLayout(row);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(Tl::Gap::item);
    // Worked out once while the hall state is at hand; it is empty when the PC has neither a
    // player nor an ended visit.
    const QString last = lastGuest(pc, hall);
    auto *found = new Btn(QStringLiteral("🎒 Нашёл вещь"), [this, pc, last] {
        const auto open = _actions.found;
        closeThen([open, pc, last] {
            if (open)
                open(pc, last);
        });
    });
    found->setObjectName(QStringLiteral("pcFound"));
    auto *issue = new Btn(QStringLiteral("🔧 Поломка"), [this, pc] {
        const auto open = _actions.issue;
        closeThen([open, pc] {
            if (open)
                open(pc);
        });
    });
    issue->setObjectName(QStringLiteral("pcIssue"));
    buttons->addWidget(found, 1);
    buttons->addWidget(issue, 1);
    addField(row);
}

// With nothing to clean, or no clean callback, this goes straight to the end and the button is a
// plain close.
QCoro::Task<std::optional<QString>> HallPcSheet::submitClean()
{
    // A failed clean was toasted; the sheet closes all the same.
    if (_cleaning && _actions.clean) {
        // The copy lives in the coroutine's frame, so it does not depend on the sheet while the
        // clean is awaited.
        const CleanPc entry = *_cleaning;
        co_await _actions.clean(entry);
    }
    co_return std::nullopt;
}

// Callers must pass a function that does not use this sheet, since it runs after the close.
void HallPcSheet::closeThen(std::function<void()> next)
{
    // The next form opens over the page once this sheet has gone.
    if (SheetHost *host = SheetHost::of(this)) {
        // Connected before finish(), so a signal sent during that call is not missed, and tied to
        // the host rather than to this sheet. The zero timer lets the other handlers of closed
        // finish before the next form opens.
        connect(host, &SheetHost::closed, host, [next] { QTimer::singleShot(0, next); });
        host->finish(std::nullopt);
        return;
    }
    // Outside a host there is nothing to close, so the next step runs at once.
    next();
}
