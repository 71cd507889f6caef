#pragma once
// The PC map's two sheets. The PC sheet tells all the desk knows of one PC:
// free, played or off, who plays on what, balance, bonus and discount, when
// the guest stands up, its booking and open bill; from it a bill is opened
// for the player, the guest's history read or the room's hardware shown. The
// zone sheet tells a room's PCs, how many play, are free or off, its hardware
// and its tariffs.

#include <functional>

#include "core/data/hall.h"
#include "widgets/sheet_form.h"

class PcSheet : public SheetForm {
    Q_OBJECT
public:
    struct Actions {
        // The sheet has closed; open the new-bill form for the player.
        std::function<void(int pc, QString guest, QString phone)> openTab;
        // The sheet has closed; open the zone's sheet.
        std::function<void(QString zone)> openZone;
    };
    PcSheet(int pc, const HallState &hall, Actions actions, QWidget *parent = nullptr);

    // "Офлайн", "Играет" or "Свободен", the room and the booking.
    static QString subtitleOf(int pc, const HallState &hall);

private:
    void closeThen(std::function<void()> next);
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
