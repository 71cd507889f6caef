#pragma once
// The section "zones", the page "Залы": what each hall brought in during one
// month, from Langame's figures: the month's totals, a card per hall (a tap
// opens its sheet), and the hall planner under them.
//
// Langame hands the back end a month slowly: the month's provider asks again
// every 2 s while the page shows the loading card, until the figures come.
// Only "Обновить" asks the back end to fetch the month anew; the month switch
// and the button stay off while a load runs. The month is shown through
// AsyncView, a failure in place of the figures until a read clears it.

#include <QDateTime>
#include <QWidget>

#include <functional>
#include <optional>

#include "core/data/zones.h"
#include "widgets/kit_page.h"
#include "widgets/tl_card.h"

class AsyncView;
class Btn;
class HallPlanner;
class MonthSwitch;
class QVBoxLayout;

// One hall's card: rank, name, PCs and takings, its share of the best hall,
// and its lines. The record of no known hall has no rank, bar or hall lines.
class ZoneCard : public TlCard {
    Q_OBJECT
public:
    ZoneCard(const ZoneRecord &zone, int place, qint64 best, std::function<void()> onTap, QWidget *parent = nullptr);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    std::function<void()> _onTap;
};

class ZonesScreen : public KitPage {
    Q_OBJECT
public:
    explicit ZonesScreen(QWidget *parent = nullptr);

    QDate month() const { return _month; }
    Provider<ZonesPayload> &provider() const { return Zones::provider(_month); }
    const std::optional<ZonesPayload> &last() const { return provider().value(); }
    bool busy() const { return Zones::busy(provider()); }
    bool ready() const { return Zones::ready(provider()); }
    // The back end still loads the month and is asked again.
    bool reaskPending() const { return provider().polling(); }
    AsyncView *view() const { return _view; }
    void step(int delta);
    void refresh();
    void openZone(const ZoneRecord &zone);
    MonthSwitch *monthSwitch() const { return _switch; }
    Btn *refreshButton() const { return _refresh; }
    HallPlanner *planner() const { return _planner; }
    // The totals as shown: label and value.
    QList<QPair<QString, QString>> totals() const { return _totals; }

private:
    void showMonth();
    void syncHead();
    QDate clubMonthNow() const;
    QWidget *build(const ZonesPayload &payload);
    QWidget *figures(const ZonesPayload &payload);

    QDate _month;
    MonthSwitch *_switch;
    Btn *_refresh;
    QVBoxLayout *_holder;
    AsyncView *_view = nullptr;
    HallPlanner *_planner;
    QList<QPair<QString, QString>> _totals;
};
