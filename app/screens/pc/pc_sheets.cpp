#include "screens/pc/pc_sheets.h"

#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include "core/data/bills.h"
#include "core/data/bookings.h"
#include "core/data/floor_plan.h"
#include "core/formats.h"
#include "screens/pc/map_blocks.h"
#include "screens/pc/pc_guest.h"
#include "widgets/btn.h"
#include "widgets/cards.h"
#include "widgets/page_blocks.h"
#include "widgets/sheet.h"
#include "widgets/text_style.h"
#include "widgets/tl_card.h"

namespace {

QLabel *sheetGrey(const QString &text, const QString &key = {})
{
    auto *l = textLabel(text, Tl::Text::label.withColor(Tl::muted), {.wrap = true});
    if (!key.isEmpty())
        l->setObjectName(key);
    return l;
}

QString sheetGuest(const QString &guest) { return guest.isEmpty() ? QStringLiteral("гость") : guest; }

} // namespace

QString PcSheet::subtitleOf(int pc, const HallState &hall)
{
    QString out = hall.offline.contains(pc) ? QStringLiteral("Офлайн")
                  : hall.player(pc)         ? QStringLiteral("Играет")
                                            : QStringLiteral("Свободен");
    const QString zone = zoneOfPc(pc);
    if (!zone.isEmpty())
        out += QStringLiteral(" · ") + zoneName(zone);
    if (const auto booking = pcBookingText(hall, pc))
        out += QStringLiteral(" · ") + *booking;
    return out;
}

PcSheet::PcSheet(int pc, const HallState &hall, Actions actions, QWidget *parent)
    : SheetForm(QStringLiteral("ПК ") + p2(pc), QStringLiteral("Закрыть"), parent)
{
    setObjectName(QStringLiteral("pcSheet"));
    setSubtitle(subtitleOf(pc, hall));
    setOnSubmit([]() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; });

    const BusyPc *player = hall.player(pc);
    const auto off = hall.offline.constFind(pc);
    const bool isOff = off != hall.offline.constEnd();
    if (!player) {
        if (!isOff)
            addField(sheetGrey(hall.liveOk ? QStringLiteral("Сейчас за этим компьютером никто не играет.")
                                      : QStringLiteral("Langame недоступен — занятость неизвестна."),
                          QStringLiteral("pcState")));
        else
            addField(sheetGrey(QStringLiteral("Выключен: ") + off->by +
                              (off->reason.isEmpty() ? QString() : QStringLiteral(" — ") + off->reason) +
                              QStringLiteral(". Включить — кнопка «Онлайн / офлайн»."),
                          QStringLiteral("pcState")));
    } else {
        const BusyPc p = *player;
        auto *who = textLabel(QStringLiteral("Играет ") + sheetGuest(p.guest) + QStringLiteral(" · ") + dur(p.minutes) +
                                  QStringLiteral(" (с ") + p.since + QLatin1Char(')'),
                              Tl::Text::bodyBold, {.wrap = true});
        who->setObjectName(QStringLiteral("pcPlayer"));
        addField(who);
        auto *lines = new QWidget;
        auto *col = new QVBoxLayout(lines);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(0);
        if (p.debt > 0)
            col->addWidget(new KV(QStringLiteral("Неоплаченный счёт"), money(p.debt), {}, Tl::red));
        col->addWidget(new KV(QStringLiteral("Тариф"),
                              p.packet + (p.perMinute && p.price > 0
                                              ? QStringLiteral(" · ") + money(p.price) + QStringLiteral("/ч")
                                              : QString())));
        col->addWidget(new KV(QStringLiteral("Баланс"), p.balance ? money(*p.balance) : QStringLiteral("—")));
        col->addWidget(new KV(QStringLiteral("Бонусы"), p.bonus ? money(*p.bonus) : QStringLiteral("—")));
        if (!p.guestId.isEmpty())
            col->addWidget(new GuestDiscount(p.guestId));
        auto *left = new KV(QStringLiteral("Встанет"), leftText(p), {},
                            leftOr99(p) <= 15 ? std::optional<QColor>(Tl::amber) : std::nullopt);
        left->setObjectName(QStringLiteral("pcLeft"));
        col->addWidget(left);
        if (!p.perMinute && p.balanceMin.value_or(0) > 0)
            col->addWidget(new KV(QStringLiteral("Потом"), QStringLiteral("баланса хватит ≈ ") + dur(*p.balanceMin)));
        if (p.byReserve)
            col->addWidget(new KV(QStringLiteral("Бронь"), QStringLiteral("сел по брони")));
        if (!p.phone.isEmpty())
            col->addWidget(new KV(QStringLiteral("Телефон"), QStringLiteral("+") + p.phone));
        addField(lines);
    }

    const auto bill = hall.tabs.constFind(pc);
    if (bill != hall.tabs.constEnd()) {
        auto *card = new TlCard;
        card->setObjectName(QStringLiteral("pcBill"));
        card->setPadding(Tl::Gap::line);
        card->body()->addWidget(new KV(QStringLiteral("Счёт · ") + bill->guest, money(bill->total)));
        card->body()->addWidget(sheetGrey(bill->lines.isEmpty() ? QStringLiteral("пока пусто")
                                                           : bill->lines.join(QStringLiteral(" · "))));
        card->body()->addWidget(sheetGrey(QStringLiteral("Счёт — в «Открытых счетах»")));
        addField(card);
    } else if (player) {
        const QString guest = player->guest, phone = player->phone;
        auto *open = new Btn(QStringLiteral("＋ Открыть счёт на этот ПК"), [this, pc, guest, phone, actions] {
            closeThen([actions, pc, guest, phone] {
                if (actions.openTab)
                    actions.openTab(pc, guest, phone);
            });
        });
        open->setObjectName(QStringLiteral("pcOpenTab"));
        addField(open);
    }
    if (player && !player->guestId.isEmpty()) {
        const QString id = player->guestId, name = player->guest;
        auto *history = new Btn(QStringLiteral("📜 История пополнений и бонусов"), [this, id, name] {
            showGuestHistory(this, id, name);
        });
        history->setObjectName(QStringLiteral("pcGuestHistory"));
        addField(history);
    }
    const QString zone = zoneOfPc(pc);
    if (!zone.isEmpty()) {
        BtnLook look;
        look.text = true;
        auto *hw = new Btn(QStringLiteral("Железо зоны ") + zoneName(zone), [this, zone, actions] {
            closeThen([actions, zone] {
                if (actions.openZone)
                    actions.openZone(zone);
            });
        }, look);
        hw->setObjectName(QStringLiteral("pcZone"));
        addField(hw);
    }
    addField(sheetGrey(QStringLiteral("Время гостю пополняется в Langame.")));
}

void PcSheet::closeThen(std::function<void()> next)
{
    // The next sheet opens over the page once this one has gone.
    if (SheetHost *host = SheetHost::of(this)) {
        QPointer<SheetHost> guard(host);
        connect(host, &SheetHost::closed, host, [next] { QTimer::singleShot(0, next); });
        host->finish(std::nullopt);
        return;
    }
    next();
}

// ---- ZoneSheet

ZoneSheet::Counts ZoneSheet::counts(const QString &zone, const HallState &hall)
{
    Counts c;
    for (int pc : pcsOfZone(zone)) {
        const bool playing = hall.player(pc) != nullptr;
        const bool off = hall.offline.contains(pc);
        c.playing += playing;
        c.off += off;
        if (!playing && !off) {
            ++c.free;
            c.freePcs << pc;
        }
    }
    return c;
}

ZoneSheet::ZoneSheet(const QString &zone, const HallState &hall, QWidget *parent)
    : SheetForm(zoneName(zone), QStringLiteral("Закрыть"), parent)
{
    setObjectName(QStringLiteral("zoneSheet"));
    const QList<int> pcs = pcsOfZone(zone);
    setSubtitle(QString::number(pcs.size()) + QStringLiteral(" ПК · ") + zoneRanges(pcs));
    setOnSubmit([]() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; });
    const Counts c = counts(zone, hall);
    auto *tiles = new MiniStats({{QString::number(c.playing), QStringLiteral("играют"), Tl::bronze},
                                 {QString::number(c.free), QStringLiteral("свободно"), Tl::green},
                                 {QString::number(c.off), QStringLiteral("выключено"), Tl::text}});
    tiles->setObjectName(QStringLiteral("zoneTiles"));
    addField(tiles);
    if (!c.freePcs.isEmpty()) {
        QStringList numbers;
        for (int pc : c.freePcs)
            numbers << QString::number(pc);
        addField(sheetGrey(QStringLiteral("Свободны: ") + numbers.join(QStringLiteral(", ")), QStringLiteral("zoneFree")));
    }
    addField(textLabel(QStringLiteral("Характеристики"), Tl::Text::title));
    const auto hardware = zoneHardware(zone);
    if (hardware.isEmpty()) {
        addField(sheetGrey(QStringLiteral("Не указаны")));
    } else {
        auto *lines = new QWidget;
        auto *col = new QVBoxLayout(lines);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(0);
        for (const auto &[label, value] : hardware)
            col->addWidget(new KV(label, value));
        addField(lines);
    }
    addField(textLabel(QStringLiteral("Тарифы"), Tl::Text::title));
    addField(new ZoneTariffs(pcs));
}
