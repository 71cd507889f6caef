#pragma once
// The club's one fixed floor: 16 zones and 48 PC seats on a plan of 510 × 734
// units. The program's only source of which PCs exist (1 to 48), where each
// stands and which room it belongs to. Also how a seat is drawn, so the look
// of a seat can be checked without painting it.

#include <QColor>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

struct MapZone {
    QString key;
    QString title; // empty for the two zones without a caption
    double left = 0, top = 0, width = 0, height = 0;
    bool pcRoom = false;
    double labelX = 0, labelY = 0;
    bool labelStart = false; // the caption starts at the anchor instead of centring on it
    QStringList lines;       // caption lines that replace the title (COMMON / ROOM)
};

struct MapSeat {
    int pc = 0;
    double x = 0, y = 0; // centre on the plan
    QString zone;
};

// A fixed note on the plan (the entrance, the exits).
struct MapNote {
    QString text;
    double x = 0, y = 0;
};

namespace FloorPlan {
constexpr double width = 510;
constexpr double height = 734;
// Every y of the tables is drawn this much lower than it reads.
constexpr double shiftY = 12;
constexpr int seatSize = 26;
constexpr int pcCount = 48;
} // namespace FloorPlan

const QList<MapZone> &mapZones();
const QList<MapSeat> &mapSeats();
const QList<MapNote> &mapNotes();
// The zones that hold PCs, in table order.
QList<MapZone> pcRooms();

// The PCs of a zone, ascending; empty for a zone without seats or an unknown key.
QList<int> pcsOfZone(const QString &key);
// The zone of a PC; empty when no seat has that number.
QString zoneOfPc(int pc);
// The zone's title (the key itself for a key not in the table).
QString zoneName(const QString &key);
// "ПК 1–3, 5, 7, 8": runs of three or more as first–last, shorter runs as numbers.
QString zoneRanges(const QList<int> &ascending);
// The room's hardware ("Процессор", "Видеокарта", …): label and value pairs;
// empty for a zone without a row.
QList<QPair<QString, QString>> zoneHardware(const QString &key);

// How one seat is drawn, decided by the first rule that applies.
struct SeatStyle {
    QColor fill;
    QColor outline;
    double outlineWidth = 1;
    QColor number;
    bool struck = false;
    bool dot = false;
    bool tappable = true;
    bool operator==(const SeatStyle &) const = default;
};

struct SeatInputs {
    QColor state; // invalid: free
    bool picked = false;
    bool disabled = false;
    bool booked = false;
    bool dot = false;
    bool highlight = false;
};
SeatStyle seatStyle(const SeatInputs &in);
