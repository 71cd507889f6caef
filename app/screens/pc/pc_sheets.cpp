/*
 * Builds the sheets for one PC and for one room out of a hall state handed to their constructors,
 * which lay out the lines and buttons from top to bottom. Clock-driven lines keep copies of that
 * state and recompute their text from it, so the sheet itself does not ask for a newer hall.
 * Buttons that lead to another sheet go through closeThen, which lets this sheet go first; the
 * guest's history is the exception and opens on top. Submitting closes the sheet, after awaiting
 * the clean callback when there is a PC to clean.
 */
#include "screens/pc/pc_sheets.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include "core/data/bills.h"
#include "core/data/bookings.h"
#include "core/data/floor_plan.h"
#include "core/formats.h"
#include "screens/pc/map_blocks.h"
#include "screens/pc/pc_guest.h"
#include "screens/section.h"
#include "widgets/btn.h"
#include "widgets/cards.h"
#include "widgets/on_screen.h"
#include "widgets/page_blocks.h"
#include "widgets/sheet.h"
#include "widgets/small_views.h"
#include "widgets/text_style.h"
#include "widgets/tl_card.h"

// The hall opens this sheet through the section hooks.
static const bool pcSheetRegistered = [] {
    // Runs while static objects are initialised, so the hook is in place before main; the bool
    // exists to give the lambda a variable to initialise.
    registerPcSheet([](QWidget *context, int pc, const HallState &hall, PcSheetOptions options,
                       std::function<void()> closed) {
        // The sheet's result is dropped: whoever opened it learns that it closed, not how. An
        // empty closed is allowed and tested first, since calling an empty std::function throws.
        openSheet(context, new PcSheet(pc, hall, std::move(options)),
                  [closed = std::move(closed)](std::optional<QVariant>) {
                      if (closed)
                          closed();
                  });
    });
    return true;
}();

namespace {

// Returns a copy of the first entry for the PC, so the result does not depend on how long the hall
// lives.
std::optional<CleanPc> cleaningOf(int pc, const HallState &hall)
{
    for (const CleanPc &c : hall.clean)
        if (c.pc == pc)
            return c;
    return std::nullopt;
}

} // namespace

QString PcSheet::lastGuest(int pc, const HallState &hall)
{
    // Someone playing now outranks any ended visit, even if an earlier guest of the same PC is
    // still listed.
    if (const BusyPc *p = hall.player(pc))
        return p->guest;
    for (const EndedPc &e : hall.ended)
        if (e.pc == pc)
            return e.guest;
    return {};
}

QString PcSheet::subtitleOf(int pc, const HallState &hall, const QDateTime &nowUtc)
{
    // Offline is tested before the player, so a PC that is both reads as offline here, while the
    // body of the sheet tests the player first. The parts are joined in a fixed order: state,
    // room, booking. An offline PC with the reason "ремонт", in a named room and with no booking,
    // gives "Офлайн — ремонт · " and the room's name.
    QString out;
    const auto off = hall.offline.constFind(pc);
    if (off != hall.offline.constEnd())
        out = QStringLiteral("Офлайн") + (off->reason.isEmpty() ? QString() : QStringLiteral(" — ") + off->reason);
    else if (hall.player(pc))
        out = QStringLiteral("Играет");
    else if (cleaningOf(pc, hall))
        out = QStringLiteral("Свободен — нужно убрать");
    else
        out = QStringLiteral("Свободен");
    const QString zone = zoneOfPc(pc);
    if (!zone.isEmpty())
        out += QStringLiteral(" · ") + zoneName(zone);
    if (const auto booking = pcBookingText(hall, pc, nowUtc))
        out += QStringLiteral(" · ") + *booking;
    return out;
}

PcSheet::PcSheet(int pc, const HallState &hall, Options options, QWidget *parent)
    : SheetForm(QStringLiteral("ПК ") + pc2(pc), QStringLiteral("Закрыть"), parent), _options(std::move(options)),
      _cleaning(cleaningOf(pc, hall))
{
    // The options parameter has been moved from by now, so everything below reads _options.
    setObjectName(QStringLiteral("pcSheet"));
    setSubtitle(subtitleOf(pc, hall));
    // The same two conditions guard submitClean: the button promises a clean exactly when one will
    // be sent. Otherwise it keeps "Закрыть".
    if (_cleaning && _options.clean)
        setSubmitLabel(QStringLiteral("✓ Убрал"));
    setOnSubmit([this] { return submitClean(); });

    // Both lookups read the hall passed by reference. They serve while the constructor runs;
    // whatever a callback needs later is copied out of them.
    const BusyPc *player = hall.player(pc);
    const auto off = hall.offline.constFind(pc);
    const bool isOff = off != hall.offline.constEnd();
    if (!player && isOff) {
        addField(mutedLine(QStringLiteral("Выключен: ") + off->by
                               + (off->reason.isEmpty() ? QString() : QStringLiteral(" — ") + off->reason)
                               + QStringLiteral(". Включить — кнопка «Онлайн / офлайн»."),
                           QStringLiteral("pcState")));
    } else if (!player) {
        // A missing player means a free PC only while the live data is good; with liveOk false the
        // line says the occupancy is unknown.
        addField(mutedLine(hall.liveOk ? QStringLiteral("Сейчас за этим компьютером никто не играет.")
                                       : QStringLiteral("Langame недоступен — занятость неизвестна."),
                           QStringLiteral("pcState")));
        // Free but not cleaned yet: who stood up, and when.
        if (_cleaning) {
            auto *lines = new QWidget;
            auto *col = plainColumn(lines);
            // The age counts on with the club clock while the sheet is open.
            const auto stood = [entry = *_cleaning, hall] {
                // Entry and hall are captured by value, because the clock calls this long after
                // the constructor and its hall reference are gone.
                return entry.stopped + QStringLiteral(" · ") + dur(hall.minutesNow(entry.minutesAgo))
                       + QStringLiteral(" назад");
            };
            auto *stoodLine = new KV(QStringLiteral("Встал"), stood());
            stoodLine->setObjectName(QStringLiteral("pcStood"));
            OnScreen::followsClock(stoodLine, [stoodLine, stood] { stoodLine->setValue(stood()); }, ClubTime::minuteMs,
                                   hall.countedFrom(_cleaning->minutesAgo));
            col->addWidget(stoodLine);
            col->addWidget(new KV(QStringLiteral("Гость"), guestOr(_cleaning->guest)));
            addField(lines);
        }
    } else {
        // A copy for the callbacks below, which outlive the pointer's use here.
        const BusyPc p = *player;
        const auto playing = [p, hall] {
            return QStringLiteral("Играет ") + guestOr(p.guest) + QStringLiteral(" · ") + dur(hall.minutesNow(p.minutes))
                   + QStringLiteral(" (с ") + p.since + QLatin1Char(')');
        };
        auto *who = textLabel(playing(), Tl::Text::bodyBold, {.wrap = true});
        who->setObjectName(QStringLiteral("pcPlayer"));
        OnScreen::followsClock(who, [who, playing] { who->setText(playing()); }, ClubTime::minuteMs,
                               hall.countedFrom(p.minutes));
        addField(who);
        auto *lines = new QWidget;
        auto *col = plainColumn(lines);
        if (p.debt > 0)
            col->addWidget(new KV(QStringLiteral("Неоплаченный счёт"), money(p.debt), {}, Tl::red));
        // The hourly price follows for a per-minute tariff with a price above zero. A package, or
        // a price of 0, shows the packet text alone.
        col->addWidget(new KV(QStringLiteral("Тариф"),
                              p.packet + (p.perMinute && p.price > 0
                                              ? QStringLiteral(" · ") + money(p.price) + QStringLiteral("/ч")
                                              : QString())));
        // An absent value is shown as a dash and a known 0 as money, so "unknown" and "nothing
        // left" stay apart. The bonus line follows the same rule.
        col->addWidget(new KV(QStringLiteral("Баланс"), p.balance ? money(*p.balance) : QStringLiteral("—")));
        col->addWidget(new KV(QStringLiteral("Бонусы"), p.bonus ? money(*p.bonus) : QStringLiteral("—")));
        if (!p.guestId.isEmpty())
            col->addWidget(new GuestDiscount(p.guestId));
        // The time left counts down with the club clock, as the lines above
        // count up, and turns amber when it comes within the ending minutes.
        const double endingMin = _options.endingMin;
        // Shared by the first fill and the clock ticks, so text and colour come from one moment's
        // values. The limit is inclusive: with endingMin at 15, a value of 15 turns the line amber
        // and 16 does not.
        const auto leftLine = [p, hall, endingMin](KV *line) {
            const BusyPc now = hall.playerNow(p);
            line->setLine(QStringLiteral("Встанет"), leftText(now), {},
                          leftOr99(now) <= endingMin ? std::optional<QColor>(Tl::amber) : std::nullopt);
        };
        auto *left = new KV(QStringLiteral("Встанет"), QString());
        leftLine(left);
        left->setObjectName(QStringLiteral("pcLeft"));
        // countedFrom takes minutes already gone, as for the playing time above, so minutes still
        // to come go in negative: 20 left is passed as -20. Without a leftMin there is nothing to
        // count and the line keeps its first text.
        if (p.leftMin)
            OnScreen::followsClock(left, [left, leftLine] { leftLine(left); }, ClubTime::minuteMs,
                                   hall.countedFrom(-*p.leftMin));
        col->addWidget(left);
        // Tells what follows a package. value_or(0) rejects both a missing and a zero balance
        // time, which makes the dereference below valid.
        if (!p.perMinute && p.balanceMin.value_or(0) > 0)
            col->addWidget(new KV(QStringLiteral("Потом"), QStringLiteral("баланса хватит ≈ ") + dur(*p.balanceMin)));
        if (p.byReserve)
            col->addWidget(new KV(QStringLiteral("Бронь"), QStringLiteral("сел по брони")));
        if (!p.phone.isEmpty())
            col->addWidget(new KV(QStringLiteral("Телефон"), QStringLiteral("+") + p.phone));
        addField(lines);
    }

    // An existing bill is shown whether or not anyone plays. Without one, a player gets the button
    // to open it, and an empty PC gets neither.
    const auto bill = hall.tabs.constFind(pc);
    if (bill != hall.tabs.constEnd()) {
        auto *card = new TlCard;
        card->setObjectName(QStringLiteral("pcBill"));
        card->setPadding(Tl::Gap::line);
        card->body()->addWidget(new KV(QStringLiteral("Счёт · ") + bill->guest, money(bill->total)));
        card->body()->addWidget(mutedLine(bill->lines.isEmpty() ? QStringLiteral("пока пусто")
                                                                : bill->lines.join(QStringLiteral(" · "))));
        card->body()->addWidget(mutedLine(QStringLiteral("Счёт — в «Открытых счетах»")));
        addField(card);
    } else if (player) {
        // The bill opens over the page the sheet stood on; both floor pages
        // read the hall and the bills again once it is opened.
        NewTabPrefill prefill;
        prefill.pc = pc;
        prefill.guest = player->guest;
        prefill.phone = player->phone;
        auto *open = new Btn(QStringLiteral("＋ Открыть счёт на этот ПК"), [this, prefill] {
            // The host is looked up at the press, because the sheet is constructed before
            // openSheet puts it into one.
            SheetHost *host = SheetHost::of(this);
            // The page is noted before closing, as the sheet can't be asked afterwards. The
            // QPointer turns null if the page is destroyed before the deferred step runs, and then
            // no bill is opened.
            const QPointer<QWidget> page(host ? host->context() : nullptr);
            closeThen([page, prefill] {
                if (page)
                    openNewBill(page, prefill, [] { reloadHall(); });
            });
        });
        open->setObjectName(QStringLiteral("pcOpenTab"));
        addField(open);
    }
    if (player && !player->guestId.isEmpty()) {
        // Copied for the press, when the player pointer may no longer be valid.
        const QString id = player->guestId, name = player->guest;
        auto *history = new Btn(QStringLiteral("📜 История пополнений и бонусов"), [this, id, name] {
            showGuestHistory(this, id, name);
        });
        history->setObjectName(QStringLiteral("pcGuestHistory"));
        addField(history);
    }
    if (_options.found || _options.issue) {
        auto *row = new QWidget;
        auto *buttons = new QHBoxLayout(row);
        buttons->setContentsMargins(0, 0, 0, 0);
        buttons->setSpacing(Tl::Gap::item);
        if (_options.found) {
            // Worked out now from the hall the sheet opened with, so the name passed on matches
            // what the sheet shows.
            const QString last = lastGuest(pc, hall);
            auto *found = new Btn(QStringLiteral("🎒 Нашёл вещь"), [this, pc, last] {
                // The callback is copied into the closure: by the time it runs, the sheet that
                // owns _options has closed. The breakdown and room buttons do the same.
                closeThen([open = _options.found, pc, last] { open(pc, last); });
            });
            found->setObjectName(QStringLiteral("pcFound"));
            // Equal stretch splits the row in half when both buttons are there; a lone one takes
            // the full width.
            buttons->addWidget(found, 1);
        }
        if (_options.issue) {
            auto *issue = new Btn(QStringLiteral("🔧 Поломка"), [this, pc] {
                closeThen([open = _options.issue, pc] { open(pc); });
            });
            issue->setObjectName(QStringLiteral("pcIssue"));
            buttons->addWidget(issue, 1);
        }
        addField(row);
    }
    const QString zone = zoneOfPc(pc);
    if (!zone.isEmpty() && _options.openZone) {
        BtnLook look;
        look.text = true;
        auto *hw = new Btn(QStringLiteral("Железо зоны ") + zoneName(zone), [this, zone] {
            closeThen([open = _options.openZone, zone] { open(zone); });
        }, look);
        hw->setObjectName(QStringLiteral("pcZone"));
        addField(hw);
    }
    addField(mutedLine(QStringLiteral("Время гостю пополняется в Langame.")));
}

// Without an entry or a callback this does nothing but let the sheet close.
QCoro::Task<std::optional<QString>> PcSheet::submitClean()
{
    // A failed clean was toasted; the sheet closes all the same.
    if (_cleaning && _options.clean) {
        // The copy lives in the coroutine's frame, so the argument stays valid across the await.
        const CleanPc entry = *_cleaning;
        co_await _options.clean(entry);
    }
    co_return std::nullopt;
}

void PcSheet::closeThen(std::function<void()> next)
{
    // The next sheet opens over the page once this one has gone.
    if (SheetHost *host = SheetHost::of(this)) {
        // Connected before finish, so that a closed signal sent from within finish is not missed.
        // The host is the context object because the sheet is on its way out. The zero timer puts
        // next into the event loop, after the handlers of closed have returned.
        connect(host, &SheetHost::closed, host, [next] { QTimer::singleShot(0, next); });
        host->finish(std::nullopt);
        return;
    }
    // A sheet standing outside a host has nothing to close, so the step runs at once.
    next();
}

// ---- ZoneSheet

ZoneSheet::Counts ZoneSheet::counts(const QString &zone, const HallState &hall)
{
    Counts c;
    // The bools add 0 or 1, and the two tallies are independent. In a room of five where PCs 1 and
    // 2 are played and 2 and 3 are off, playing is 2, off is 2 and free is 2 (PCs 4 and 5): the
    // sum, 6, exceeds the room's size.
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
    // Nothing here can be saved, so submitting just closes.
    setOnSubmit([]() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; });
    const Counts c = counts(zone, hall);
    auto *tiles = new MiniStats({{QString::number(c.playing), QStringLiteral("играют"), Tl::bronze},
                                 {QString::number(c.free), QStringLiteral("свободно"), Tl::green},
                                 {QString::number(c.off), QStringLiteral("выключено"), Tl::text}});
    tiles->setObjectName(QStringLiteral("zoneTiles"));
    addField(tiles);
    // freePcs is filled in the same branch as the free tally, so this line is absent exactly when
    // the tile shows 0.
    if (!c.freePcs.isEmpty()) {
        QStringList numbers;
        for (int pc : c.freePcs)
            numbers << QString::number(pc);
        addField(mutedLine(QStringLiteral("Свободны: ") + numbers.join(QStringLiteral(", ")), QStringLiteral("zoneFree")));
    }
    addField(textLabel(QStringLiteral("Характеристики"), Tl::Text::title));
    const auto hardware = zoneHardware(zone);
    if (hardware.isEmpty()) {
        addField(mutedLine(QStringLiteral("Не указаны")));
    } else {
        auto *lines = new QWidget;
        auto *col = plainColumn(lines);
        for (const auto &[label, value] : hardware)
            col->addWidget(new KV(label, value));
        addField(lines);
    }
    addField(textLabel(QStringLiteral("Тарифы"), Tl::Text::title));
    // Gets the room's PC numbers rather than its name, as tariffs are tied to PCs.
    addField(new ZoneTariffs(pcs));
}
