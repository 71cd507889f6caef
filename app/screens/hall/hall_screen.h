#pragma once
// The section "hall", the page "Зал оператора": the hall operator's running
// task list for the floor: unpaid bills, moved guests, breakdowns, the
// round, PCs to clean, guest orders, ending time, the floor plan coloured
// by state and a searchable list of who sits where. Task cards carry the
// action that settles them; a PC opens its sheet. New floor events ring
// while the page is shown; what is on the floor when it opens is taken in
// silently.
//
// The hall is read right after the page opens and every 20 s while it is
// seen (the hall's shown rhythm); the open bills stay loaded beside it.

#include <QDateTime>
#include <QPointer>

#include <functional>
#include <optional>

#include "core/data/hall.h"
#include "widgets/kept_rows.h"
#include "widgets/kit_page.h"
#include "widgets/write_run.h"

class StateBanner;
class Block;
class ClubMap;
class FloatingField;
class QLabel;
class QPushButton;
class QVBoxLayout;

class HallScreen : public KitPage {
    Q_OBJECT
public:
    explicit HallScreen(QWidget *parent = nullptr);

    // The subtitle for the hall (none: not loaded yet).
    static QString subtitleOf(const std::optional<HallState> &hall);
    // The map's colour of each PC's look.
    static QColor lookColor(PcLook look);

    // The hall and the open bills read again (after every write here).
    static void reload();
    // Marks a PC cleaned; toasts either way; true when booked.
    QCoro::Task<bool> clean(CleanPc entry, Press press);
    // Opens the PC's sheet over the page, with the hall as it is now.
    void pcSheet(int pc);
    std::optional<int> highlighted() const { return _highlight; }
    ClubMap *map() const { return _map; }
    const HallSignals &signalState() const { return _signals; }

private:
    void setData(const std::optional<HallState> &hall);
    void fillSeats();
    void syncMarks();
    QString pendingText() const;
    void signal(const HallState &hall);
    // Runs one write from a card: toasts either way, reloads on success.
    void run(QWidget *control, std::function<QCoro::Task<>()> write, const QString &done);
    static QCoro::Task<bool> cleanFrom(QPointer<HallScreen> self, CleanPc entry);
    static QCoro::Task<> cleanTap(QPointer<HallScreen> self, CleanPc entry, Press press);

    // What an unpaid bill's card shows.
    struct DebtLook {
        int pc = 0;
        QString guest;
        qint64 debt = 0;
        QDateTime since;
        bool operator==(const DebtLook &) const = default;
    };

    std::optional<HallState> _hall;
    std::optional<int> _highlight;
    HallSignals _signals;

    StateBanner *_hallView;
    Block *_debts;
    Block *_moves;
    Block *_issues;
    Block *_round;
    Block *_clean;
    Block *_soon;
    Block *_seats;
    QVBoxLayout *_debtsRows;
    QVBoxLayout *_movesRows;
    QVBoxLayout *_issuesRows;
    QVBoxLayout *_roundRows;
    QVBoxLayout *_cleanRows;
    QVBoxLayout *_soonRows;
    QVBoxLayout *_seatRows;
    QLabel *_debtsCount;
    QLabel *_movesCount;
    QLabel *_issuesCount;
    QLabel *_roundCount;
    QLabel *_cleanCount;
    QLabel *_soonCount;
    QPushButton *_roundStart;
    QLabel *_cleanNone;
    QLabel *_soonNone;
    QLabel *_seatsNone;
    KeptRows<DebtLook> _debtCards;
    KeptRows<HallMove> _moveCards;
    KeptRows<HallIssue> _issueCards;
    KeptRows<RoundDone> _roundLines;
    KeptRows<CleanPc> _cleanCards;
    KeptRows<BusyPc> _soonCards;
    KeptRows<BusyPc> _seatLines;
    FloatingField *_search;
    ClubMap *_map;
};
