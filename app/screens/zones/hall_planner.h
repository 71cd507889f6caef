#pragma once
// The hall planner, the last block of "Залы": the month's halls as rows to
// change (PCs, load, prices), halls added or removed, and what the plan would
// bring in a month against the halls as they are, with its payback. Nothing
// is sent anywhere; the plan is one for the whole run (PlannerState).
//
// Typing changes the figures in place, so a field keeps its focus; adding,
// removing, the example and the reset make the rows again.

#include <QFrame>
#include <QPointer>

#include "core/data/zones.h"
#include "widgets/page_blocks.h"

class Btn;
class FloatingField;
class QLabel;
class QVBoxLayout;
class HallPlanner;

// One row of the plan.
class PlanRowEditor : public QFrame {
    Q_OBJECT
public:
    PlanRowEditor(HallPlanner *planner, const PlanRow &row, const std::optional<PlanRow> &fact);
    QString id() const { return _id; }
    // Brings the figures (PCs, month, change) to the row's values.
    void refresh(const PlanRow &row, const std::optional<PlanRow> &fact);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _id;
    bool _new;
    QLabel *_pcs;
    QLabel *_month;
    QLabel *_change;
};

class HallPlanner : public Block {
    Q_OBJECT
public:
    explicit HallPlanner(QWidget *parent = nullptr);
    // The month shown: its fact rows, and the plan from them on first use.
    void setData(const ZonesPayload &payload);

    // What the controls do.
    void edit(const QString &id, const QString &key, const QString &text);
    void stepPcs(const QString &id, int delta);
    void remove(const QString &id);
    void add(const QString &pick);
    void useExample();
    void reset();
    void setInvestment(const QString &text);
    void setCosts(const QString &text);

    const QList<PlanRow> &fact() const { return _fact; }
    Planner::Totals totals() const;
    QList<Stat> tiles() const;
    QString note() const;
    PlanRowEditor *editor(const QString &id) const;

private:
    QList<PlanRow> &plan();
    std::optional<PlanRow> factOf(const QString &id) const;
    void buildRows();
    void refreshFigures();

    QList<PlanRow> _fact;
    double _other = 0;
    QVBoxLayout *_rows;
    QList<QPointer<PlanRowEditor>> _editors;
    FloatingField *_investment;
    FloatingField *_costs;
    Stats *_stats;
    QLabel *_note;
};
