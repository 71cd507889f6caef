#pragma once
// The section "pc", the page "ПК": the club's 48 PCs on the fixed floor plan,
// each coloured by its state, who plays where and how long is left, each
// room's load, the coming bookings and the PCs freed a moment ago. In manage
// mode a tap switches a PC online or offline. The second tab lists the
// running shift's time sales.
//
// The hall is read right after the page opens and every 20 s while it is
// seen (the hall's shown rhythm); a poll updates the map and the side column
// in place.

#include <QPointer>

#include <functional>
#include <optional>

#include "core/data/hall.h"
#include "widgets/cards.h"
#include "widgets/club_map.h"
#include "widgets/kept_rows.h"
#include "widgets/kit_page.h"
#include "widgets/page_blocks.h"

class AsyncView;
class Btn;
class MapBooks;
class PageTabs;
class QBoxLayout;
class QLabel;
class QVBoxLayout;
class TimeSalesView;

class PcScreen : public KitPage {
    Q_OBJECT
public:
    explicit PcScreen(std::function<void(const QString &)> go, QWidget *parent = nullptr);

    // The seat colours by the first rule that applies: offline, free,
    // ≤ 15 min, playing.
    static QMap<int, QColor> seatColors(const HallState &hall);
    // P: the share of the 48 PCs taken, rounded half away from zero.
    static int busyPercent(int busy);
    // The PCs neither playing nor off.
    static int freeCount(const HallState &hall);

    bool manage() const { return _manage; }
    void setManage(bool on);
    QString tab() const { return _tab; }
    void selectTab(const QString &tab);
    std::optional<int> selected() const { return _selected; }
    ClubMap *map() const { return _map; }

    // A tap on seat n: the PC sheet, or in manage mode the switch.
    void tapPc(int pc);
    void openZone(const QString &zone);
    void allOnline();

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    QWidget *buildFloor(const HallState &hall);
    void setData(const HallState &hall);
    void syncMarks();
    void buildSide(QVBoxLayout *side);
    void fillSide(const HallState &hall);
    static QList<MiniStats::Item> loadItems(const HallState &hall);
    void switchPc(int pc);

    std::function<void(const QString &)> _go;
    bool _manage = false;
    QString _tab = QStringLiteral("map");
    std::optional<int> _selected;

    Btn *_manageBtn;
    Btn *_allOnlineBtn;
    Btn *_doneBtn;
    PageTabs *_tabs;
    QLabel *_notice;
    AsyncView *_floorView;
    TimeSalesView *_sales = nullptr;
    QWidget *_salesHolder;

    // Parts of the floor view, valid while it stands.
    QPointer<ClubMap> _map;
    QPointer<QLabel> _count;
    QPointer<QLabel> _status;
    QPointer<QBoxLayout> _split;
    QPointer<MapBooks> _books;
    QPointer<Block> _load;
    QPointer<MiniStats> _loadTiles;
    QHash<QString, QPointer<KV>> _rooms;
    QPointer<EmptyNote> _nobody;
    KeptRows<BusyPc> _playing;
    QPointer<Block> _endedBlock;
    KeptRows<EndedPc> _ended;
};
