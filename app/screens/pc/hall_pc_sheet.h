#pragma once
// The hall operator's sheet for one PC: offline, free, to clean or playing,
// who sits or sat there, the guest's money and the PC's open bill, and the
// floor actions: cleaned, a bill for the player, a found item, a breakdown.
// It shows the hall as it was when it opened.

#include <functional>
#include <optional>

#include "core/data/hall.h"
#include "widgets/sheet_form.h"

class HallPcSheet : public SheetForm {
    Q_OBJECT
public:
    struct Actions {
        // Each runs once the sheet has closed.
        std::function<void(int pc, QString guest, QString phone)> openTab;
        std::function<void(int pc, QString guest)> found;
        std::function<void(int pc)> issue;
        // "✓ Убрал": the clean, awaited before the sheet closes.
        std::function<QCoro::Task<bool>(CleanPc)> clean;
    };
    HallPcSheet(int pc, const HallState &hall, Actions actions, QWidget *parent = nullptr);

    static QString subtitleOf(int pc, const HallState &hall, const QDateTime &nowUtc = QDateTime::currentDateTimeUtc());
    // The likely owner of what is found: the player, else the PC's first
    // ended visit; empty without one.
    static QString lastGuest(int pc, const HallState &hall);

private:
    QCoro::Task<std::optional<QString>> submitClean();
    void closeThen(std::function<void()> next);

    Actions _actions;
    std::optional<CleanPc> _cleaning;
};
