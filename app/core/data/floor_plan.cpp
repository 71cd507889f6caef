/*
 * Holds the club's floor as constant tables and answers questions about it by searching them.
 * Zones and seats are joined by the zone key, which the hardware rows use as well, so a key must
 * be spelled alike in all three places. The lists of a zone's PCs come out sorted, which is the
 * form zoneRanges needs to write them briefly. seatStyle is separate from the tables and turns a
 * seat's state flags into colours and switches without painting.
 */
#include "core/data/floor_plan.h"

#include <QHash>

#include <algorithm>

#include "core/theme.h"

// Each row reads left, top, width, height, then whether the zone holds PCs, then the caption's
// anchor. Neighbours share edges, so moving one means moving the next: bc1 starts at 262 and is 73
// high, which ends it at 335, where bc2 begins. The order of rows is also the order pcRooms
// returns.
const QList<MapZone> &mapZones()
{
    static const QList<MapZone> zones{
        {"admin", "Стойка администратора", 0, 0, 176, 71, false, 88, 52, false, {}},
        {"wait", "Ожидание", 228, 0, 67, 71, false, 261, 38, false, {}},
        {"kitchen", "Кухня", 348, 0, 162, 129, false, 429, 64, false, {}},
        {"duo", "DUO ROOM", 0, 71, 176, 58, true, 104, 117, false, {}},
        {"solo", "SOLO ROOM", 228, 71, 120, 58, true, 288, 86, false, {}},
        {"toilet", "Туалет", 0, 129, 176, 61, false, 88, 160, false, {}},
        {"store", "", 0, 190, 176, 72, false, 0, 0, false, {}},
        {"lounge", "LOUNGE", 228, 129, 282, 133, false, 400, 196, false, {}},
        {"arena", "ARENA", 0, 262, 176, 200, true, 88, 334, false, {}},
        {"staff", "STAFF ONLY", 0, 462, 176, 93, false, 88, 509, false, {}},
        {"bc4", "BOOT CAMP 4", 0, 555, 176, 87, true, 100, 620, false, {}},
        {"exitbox", "", 0, 642, 176, 48, false, 0, 0, false, {}},
        {"bc1", "BOOT CAMP 1", 298, 262, 212, 73, true, 308, 322, true, {}},
        {"bc2", "BOOT CAMP 2", 298, 335, 212, 89, true, 308, 406, true, {}},
        {"bc3", "BOOT CAMP 3", 298, 424, 212, 88, true, 308, 494, true, {}},
        {"common", "COMMON ROOM", 298, 512, 212, 178, true, 308, 594, true, {"COMMON", "ROOM"}},
    };
    return zones;
}

// Positions are seat centres, so a seat of 26 units at x 488 covers 475 to 501 and stays inside
// the plan's 510. Rows follow the layout and not the numbers. Each number must appear once,
// because zoneOfPc stops at the first match.
const QList<MapSeat> &mapSeats()
{
    static const QList<MapSeat> seats{
        {1, 288, 111, "solo"},
        {3, 110, 89, "duo"},     {2, 141, 89, "duo"},
        {13, 18, 277, "arena"},  {12, 18, 309, "arena"},  {11, 18, 339, "arena"},  {10, 18, 370, "arena"},
        {9, 18, 401, "arena"},   {4, 158, 296, "arena"},  {5, 158, 326, "arena"},  {6, 158, 357, "arena"},
        {7, 158, 388, "arena"},  {8, 88, 428, "arena"},
        {14, 347, 277, "bc1"},   {15, 383, 277, "bc1"},   {16, 418, 277, "bc1"},   {17, 453, 277, "bc1"},
        {18, 488, 305, "bc1"},
        {19, 347, 353, "bc2"},   {20, 383, 353, "bc2"},   {21, 418, 353, "bc2"},   {22, 453, 353, "bc2"},
        {23, 488, 387, "bc2"},
        {24, 347, 441, "bc3"},   {25, 383, 441, "bc3"},   {26, 418, 441, "bc3"},   {27, 453, 441, "bc3"},
        {28, 488, 476, "bc3"},
        {29, 365, 537, "common"}, {30, 405, 537, "common"}, {31, 444, 537, "common"}, {32, 484, 537, "common"},
        {35, 405, 581, "common"}, {34, 444, 581, "common"}, {33, 484, 581, "common"}, {36, 405, 617, "common"},
        {37, 444, 617, "common"}, {38, 484, 617, "common"}, {43, 327, 663, "common"}, {42, 365, 663, "common"},
        {41, 405, 663, "common"}, {40, 444, 663, "common"}, {39, 484, 663, "common"},
        {47, 27, 573, "bc4"},    {46, 66, 573, "bc4"},    {45, 105, 573, "bc4"},   {44, 145, 573, "bc4"},
        {48, 17, 620, "bc4"},
    };
    return seats;
}

// The y values are given before the common downward shift of 12, which is why the entrance can sit
// at -1: it is drawn at 11.
const QList<MapNote> &mapNotes()
{
    static const QList<MapNote> notes{{"PS", 30, 99}, {"Вход ↓", 202, -1}, {"Запасной выход ↓", 237, 707}};
    return notes;
}

QList<MapZone> pcRooms()
{
    QList<MapZone> out;
    for (const MapZone &z : mapZones())
        if (z.pcRoom)
            out << z;
    return out;
}

QList<int> pcsOfZone(const QString &key)
{
    QList<int> out;
    if (key.isEmpty())
        return out;
    for (const MapSeat &s : mapSeats())
        if (s.zone == key)
            out << s.pc;
    // The table lists some rooms out of order, such as 3 before 2 in duo, and zoneRanges finds
    // runs only in ascending numbers.
    std::sort(out.begin(), out.end());
    return out;
}

QString zoneOfPc(int pc)
{
    for (const MapSeat &s : mapSeats())
        if (s.pc == pc)
            return s.zone;
    return {};
}

// A zone that is in the table without a caption gives an empty title; the key comes back only when
// no row has it.
QString zoneName(const QString &key)
{
    for (const MapZone &z : mapZones())
        if (z.key == key)
            return z.title;
    return key;
}

// Expects ascending numbers without duplicates, since a run grows only while the next number is
// exactly one higher. For 4, 5, 9, 10, 11 the first run has j - i = 1 and is written as two
// numbers, the second has 2 and becomes a range: "ПК 4, 5, 9–11". An empty list leaves just the
// prefix.
QString zoneRanges(const QList<int> &ascending)
{
    QStringList groups;
    for (qsizetype i = 0; i < ascending.size();) {
        qsizetype j = i;
        while (j + 1 < ascending.size() && ascending[j + 1] == ascending[j] + 1)
            ++j;
        if (j - i >= 2) {
            groups << QString::number(ascending[i]) + QStringLiteral("–") + QString::number(ascending[j]);
        } else {
            for (qsizetype k = i; k <= j; ++k)
                groups << QString::number(ascending[k]);
        }
        i = j + 1;
    }
    return QStringLiteral("ПК ") + groups.join(QStringLiteral(", "));
}

// Values get their labels by position, so each row must keep the order processor, graphics card,
// memory, monitor. Parts beyond the fourth would be labelled "Ещё".
QList<QPair<QString, QString>> zoneHardware(const QString &key)
{
    static const QHash<QString, QString> rows{
        {"solo", "AMD Ryzen 7 9800X3D · RTX 5080 · 32 Gb DDR5 · Zowie 24\" 600 Гц"},
        {"duo", "AMD Ryzen 7 9800X3D · RTX 5070 · 32 Gb DDR5 · Zowie 24\" 600 Гц"},
        {"arena", "Intel i7-13700KF · RTX 4080 Super · 32 Gb DDR5 · Zowie 27\" 240 Гц"},
        {"common", "Intel i5-12400F · RTX 2070 · 32 Gb DDR4 · Asus 27\" 240 Гц"},
        {"bc1", "Intel i5-12400F · RTX 3070 Ti · 32 Gb DDR4 · Zowie 27\" 240 Гц"},
        {"bc2", "Intel i5-13600KF · RTX 3070 · 32 Gb DDR5 · Zowie 27\" 240 Гц"},
        {"bc3", "Intel i5-13400F · RTX 3060 Ti · 32 Gb DDR5 · Zowie 27\" 240 Гц"},
        {"bc4", "AMD Ryzen 7 9800X3D · RTX 5070 · 32 Gb DDR5 · Zowie 24\" 600 Гц"},
    };
    static const QStringList labels{"Процессор", "Видеокарта", "Память", "Монитор"};
    const QStringList parts = rows.value(key).split(QStringLiteral(" · "));
    QList<QPair<QString, QString>> out;
    // Splitting the empty text of an unknown key gives one empty part and not an empty list, so
    // the first part has to be tested as well.
    if (parts.isEmpty() || parts.first().isEmpty())
        return out;
    for (qsizetype i = 0; i < parts.size(); ++i)
        out << qMakePair(i < labels.size() ? labels[i] : QStringLiteral("Ещё"), parts[i]);
    return out;
}

// The flags can be set together, so the order of the tests matters. A seat both picked and
// disabled has the picked fill and number colour, yet is struck through and cannot be tapped. The
// outline is decided separately, with highlight before booked, so a disabled seat still shows its
// booking or the colour of its state.
SeatStyle seatStyle(const SeatInputs &in)
{
    const QColor c = in.state.isValid() ? in.state : Tl::green;
    SeatStyle s;
    s.fill = in.picked ? Tl::bronze : in.disabled ? Tl::field : Tl::alphaF(c, 0.18);
    if (in.highlight) {
        s.outline = Tl::white;
        s.outlineWidth = 2;
    } else if (in.booked) {
        s.outline = Tl::sky;
        s.outlineWidth = 2;
    } else {
        s.outline = Tl::alphaF(c, 0.70);
        s.outlineWidth = 1;
    }
    // Tests the flags in the same order as the fill, so that number and background always belong
    // to the same case; change both together.
    s.number = in.picked ? Tl::black : in.disabled ? Tl::muted : Tl::white;
    s.struck = in.disabled;
    s.dot = in.dot;
    s.tappable = !in.disabled;
    return s;
}
