#pragma once
// The PC sheet and the zone sheet. The PC sheet tells all the desk knows of
// one PC, on the map and in the hall alike: free, to clean, played or off,
// who plays on what, balance, bonus and discount, when the guest stands up,
// its booking and open bill; from it a bill is opened for the player and the
// guest's history read, and what the opening page offers besides: the
// room's hardware, a found item, a breakdown, "✓ Убрал". It shows the hall
// as it was when it opened. The zone sheet tells a room's PCs, how many
// play, are free or off, its hardware and its tariffs.

#include <functional>
#include <optional>

#include "core/club_time.h"
#include "core/data/hall.h"
#include "screens/section.h"
#include "widgets/sheet_form.h"

class PcSheet : public SheetForm {
    Q_OBJECT
public:
    // What the opening page offers (screens/section.h: the hall opens this
    // sheet through its hook).
    using Options = PcSheetOptions;
    PcSheet(int pc, const HallState &hall, Options options, QWidget *parent = nullptr);

    // "Офлайн[ — why]", "Играет", "Свободен[ — нужно убрать]", then the room
    // and the booking.
    static QString subtitleOf(int pc, const HallState &hall, const QDateTime &nowUtc = clockNow());
    // The likely owner of what is found: the player, else the PC's first
    // ended visit; empty without one.
    static QString lastGuest(int pc, const HallState &hall);

private:
    QCoro::Task<std::optional<QString>> submitClean();
    void closeThen(std::function<void()> next);

    Options _options;
    std::optional<CleanPc> _cleaning;
};

class ZoneSheet : public SheetForm {
    Q_OBJECT
public:
    ZoneSheet(const QString &zone, const HallState &hall, QWidget *parent = nullptr);

    struct Counts {
        int playing = 0, free = 0, off = 0;
        QList<int> freePcs;
        bool operator==(const Counts &) const = default;
    };
    // A PC both off and played counts as playing and as off, never as free.
    static Counts counts(const QString &zone, const HallState &hall);
};
