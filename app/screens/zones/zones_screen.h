#pragma once
// The section "zones", the page "Залы": what each hall brought in during one
// month, from Langame's figures: the month's totals, a card per hall (a tap
// opens its sheet), and the hall planner under them.
//
// Langame hands the back end a month slowly: the page's load cycle shows the
// loading card and asks again every 2 s until the figures come. Only
// "Обновить" asks the back end to fetch the month anew; the month switch and
// the button stay off while a load runs.

#include <QDateTime>
#include <QWidget>

#include <functional>
#include <optional>

#include "core/data/zones.h"
#include "widgets/kit_page.h"
#include "widgets/tl_card.h"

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
    explicit ZonesScreen(QWidget *parent = nullptr, std::optional<QDateTime> now = std::nullopt);

    ZonesLoad *cycle() const { return _load; }
    void step(int delta);
    void refresh();
    void openZone(const ZoneRecord &zone);
    MonthSwitch *monthSwitch() const { return _switch; }
    Btn *refreshButton() const { return _refresh; }
    HallPlanner *planner() const { return _planner; }
    // The totals as shown: label and value.
    QList<QPair<QString, QString>> totals() const { return _totals; }

private:
    void render();
    QDate clubMonthNow() const;
    QWidget *statusCard() const;
    QWidget *figures();

    std::optional<QDateTime> _now;
    ZonesLoad *_load;
    MonthSwitch *_switch;
    Btn *_refresh;
    QWidget *_statusHolder;
    QVBoxLayout *_statusLayout;
    QWidget *_figuresHolder;
    QVBoxLayout *_figuresLayout;
    HallPlanner *_planner;
    QList<QPair<QString, QString>> _totals;
    bool _figuresShown = false;
};
